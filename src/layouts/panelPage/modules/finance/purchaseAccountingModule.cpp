#include "layouts/panelPage/modules/finance/purchaseAccountingModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/finance/accountingPieces.h"
#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"
#include "layouts/panelPage/modules/finance/purchaseDetailDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kPurchaseManage = QStringLiteral("accounting.purchase.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }


} // namespace

// Hands every prompt to whichever prompter the module holds at that moment: detail dialogs
// keep one reference while tests swap the prompter.
class PurchaseAccountingModule::ForwardingPrompter final : public TextPrompter
{
public:
    explicit ForwardingPrompter(PurchaseAccountingModule &module) : m_module(module) {}
    QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) override
    {
        return m_module.m_prompter->ask(std::move(request));
    }

private:
    PurchaseAccountingModule &m_module;
};

// ---- Badge ----

PurchaseBadge::PurchaseBadge(const QString &label, PurchaseBadgeTone tone, QWidget *parent)
    : QWidget(parent), m_label(label), m_tone(tone)
{
    setObjectName(QStringLiteral("purchaseBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QColor PurchaseBadge::color() const
{
    switch (m_tone) {
    case PurchaseBadgeTone::Posted:
        return QColor::fromRgba(tone::emerald500);
    case PurchaseBadgeTone::Draft:
        return QColor::fromRgba(tone::amber500);
    case PurchaseBadgeTone::Other:
        break;
    }
    return QColor::fromRgba(tone::blue500);
}

QFont PurchaseBadge::badgeFont() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return font;
}

QSize PurchaseBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(m_label) + 20, metrics.height() + 8};
}

void PurchaseBadge::paintEvent(QPaintEvent *)
{
    QColor fill = color();
    fill.setAlphaF(0.10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.setPen(color());
    painter.setFont(badgeFont());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

// ---- Card ----

PurchaseCard::PurchaseCard(const Json &document, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(purchaseCardTexts(document))
{
    setObjectName(QStringLiteral("purchaseCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    cardColumn(this)->addLayout(row);
    row->addWidget(new PanelIconLabel(workspaceGlyph(WorkspaceGlyph::Cart, Qt::black), 26,
                                      [](const QWidget *) { return accent(); }, this),
                   0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *title = accountingText(m_texts.title, 15, QFont::ExtraBold, false, this);
    title->setObjectName(QStringLiteral("purchaseCardTitle"));
    head->addWidget(title);
    m_badge = new PurchaseBadge(m_texts.statusText, m_texts.tone, this);
    head->addWidget(m_badge);
    head->addStretch(1);
    texts->addLayout(head);
    QLabel *supplier = accountingText(m_texts.supplierLine, 13, QFont::DemiBold, true, this);
    supplier->setWordWrap(true);
    texts->addWidget(supplier);
    QLabel *totals = accountingText(m_texts.totalsLine, 13, QFont::Bold, false, this);
    totals->setWordWrap(true);
    texts->addWidget(totals);
    row->addLayout(texts, 1);

    if (!purchaseDetailOffered(document))
        return;
    m_detail = new QToolButton(this);
    m_detail->setObjectName(QStringLiteral("purchaseCardDetail"));
    m_detail->setProperty("accountingAction", true);
    m_detail->setIcon(accountingGlyph(AccountingGlyph::Eye, accent()));
    m_detail->setIconSize(QSize(20, 20));
    m_detail->setToolTip(QStringLiteral("Detay"));
    m_detail->setAccessibleName(QStringLiteral("Detay"));
    m_detail->setCursor(Qt::PointingHandCursor);
    connect(m_detail, &QToolButton::clicked, this, [this] { Q_EMIT detailRequested(m_texts.id); });
    row->addWidget(m_detail, 0, Qt::AlignTop);
}

// ---- Screen ----

PurchaseAccountingModule::PurchaseAccountingModule(PanelController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_dialogPrompter(std::make_unique<PurchaseReasonPrompter>(this)),
      m_forwarder(std::make_unique<ForwardingPrompter>(*this))
{
    setObjectName(QStringLiteral("purchaseAccountingModule"));
    m_prompter = m_dialogPrompter.get();
    setStyleSheet(accountingStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    const ModuleHeaderActions headerActions = moduleHeaderActions(
        QStringLiteral("purchaseRefresh"), QStringLiteral("Yenile"), QStringLiteral("Yeni Alış Belgesi"),
        workspaceGlyph(WorkspaceGlyph::Cart, Qt::white), QStringLiteral("purchaseCreate"), [this] { openCreate(); });
    QWidget *actions = headerActions.box;
    m_refresh = headerActions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &PurchaseAccountingModule::filter);
    m_create = headerActions.primary;

    // The catalogue entry of the open module gives the icon and the note.
    m_header = financeModuleHeader(controller, {"alis"}, WorkspaceGlyph::Cart, QStringLiteral("Alış Muhasebesi"),
                                   QStringLiteral("Tedarikçi alışlarını taslak olarak kaydedin; stok, cari ve muhasebe "
                                                  "etkilerini kontrollü şekilde işletme kayıtlarına alın."),
                                   actions, this);
    m_header->setObjectName(QStringLiteral("purchaseModuleHeader"));
    column->addWidget(m_header);

    auto *filterCard = new PanelCard(nullptr, {16, 16, 16, 16}, 20, this);
    filterCard->setObjectName(QStringLiteral("purchaseFilterCard"));
    auto *filters = new QHBoxLayout;
    filters->setSpacing(12);
    cardColumn(filterCard)->addLayout(filters);
    filters->addWidget(accountingDropdown(QStringLiteral("Belge Durumu"), purchaseStatusFilterChoices(),
                                          &m_statusCombo, filterCard),
                       2, Qt::AlignBottom);
    m_statusCombo->setObjectName(QStringLiteral("purchaseStatusFilter"));
    filters->addWidget(accountingDropdown(QStringLiteral("Tedarikçi"), {}, &m_supplierCombo, filterCard), 3,
                       Qt::AlignBottom);
    m_supplierCombo->setObjectName(QStringLiteral("purchaseSupplierFilter"));
    // Long names are cut, not allowed to widen the card.
    m_supplierCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_supplierCombo->setMinimumContentsLength(12);
    m_filter = new QPushButton(accountingGlyph(AccountingGlyph::Filter, Qt::white), QStringLiteral("Filtrele"),
                               filterCard);
    m_filter->setObjectName(QStringLiteral("purchaseFilterApply"));
    m_filter->setProperty("panelButton", QStringLiteral("filled"));
    m_filter->setAutoDefault(false);
    m_clear = new QPushButton(QStringLiteral("Temizle"), filterCard);
    m_clear->setObjectName(QStringLiteral("purchaseFilterClear"));
    m_clear->setProperty("panelButton", QStringLiteral("text"));
    m_clear->setAutoDefault(false);
    filters->addWidget(m_filter, 0, Qt::AlignBottom);
    filters->addWidget(m_clear, 0, Qt::AlignBottom);
    column->addWidget(filterCard);
    // Choosing only stores the choice; "Filtrele" applies it.
    connect(m_statusCombo, &QComboBox::activated, this, [this] { m_status = accountingComboValue(m_statusCombo); });
    connect(m_supplierCombo, &QComboBox::activated, this,
            [this] { m_supplier = accountingComboValue(m_supplierCombo); });
    connect(m_filter, &QPushButton::clicked, this, &PurchaseAccountingModule::filter);
    connect(m_clear, &QPushButton::clicked, this, &PurchaseAccountingModule::clearFilter);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&controller.accountingPurchases, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildBody);
    connect(&controller.accountingPurchasesLoading, &ObservableBase::changed, this,
            &PurchaseAccountingModule::rebuildBody);
    connect(&controller.accounts, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildSuppliers);
    connect(&controller.permissions, &ObservableBase::changed, this, &PurchaseAccountingModule::refreshAccess);
    rebuildSuppliers();
    refreshAccess();
}

PurchaseAccountingModule::~PurchaseAccountingModule() = default;

void PurchaseAccountingModule::setReasonPrompter(TextPrompter *prompter)
{
    m_prompter = prompter ? prompter : m_dialogPrompter.get();
}

bool PurchaseAccountingModule::canManage() const { return m_controller.hasPermission(kPurchaseManage); }

void PurchaseAccountingModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a real change of colours: setting the sheet changes the palette once more.
    if (event->type() == QEvent::PaletteChange) {
        const QString sheet = accountingStyleSheet(this);
        if (sheet != styleSheet())
            setStyleSheet(sheet);
    }
}

void PurchaseAccountingModule::filter()
{
    m_controller.loadAccountingPurchases(m_status.value_or(QString()), m_supplier.value_or(QString()));
}

void PurchaseAccountingModule::clearFilter()
{
    m_status.reset();
    m_supplier.reset();
    m_statusCombo->setCurrentIndex(0);
    m_supplierCombo->setCurrentIndex(0);
    m_controller.loadAccountingPurchases();
}

PurchaseCreateDialog *PurchaseAccountingModule::openCreate()
{
    // Nothing is read when it closes: the create operation reloads the list itself.
    auto *dialog = new PurchaseCreateDialog(m_controller, this);
    dialog->open();
    return dialog;
}

PurchaseDetailDialog *PurchaseAccountingModule::openDetail(const QString &id)
{
    auto *dialog = new PurchaseDetailDialog(m_controller, *m_forwarder, id, canManage(), this);
    dialog->open();
    return dialog;
}

std::vector<PurchaseCard *> PurchaseAccountingModule::cards() const
{
    return accountingCardsIn<PurchaseCard>(m_body);
}

void PurchaseAccountingModule::rebuildSuppliers()
{
    accountingRefillChoices(m_supplierCombo, purchaseSupplierFilterChoices(m_controller.accounts.get()), m_supplier);
}

void PurchaseAccountingModule::refreshAccess()
{
    m_create->setVisible(canManage());
    rebuildBody();
}

void PurchaseAccountingModule::rebuildBody()
{
    const bool loading = m_controller.accountingPurchasesLoading.get();
    m_refresh->setEnabled(!loading);
    // Later, not now: a card may be the sender of the signal that led here.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (loading) {
        m_loading = new PanelLoadingState(QStringLiteral("Alış belgeleri yükleniyor"),
                                          QStringLiteral("Tedarikçi ve muhasebe kayıtları hazırlanıyor."), this);
        m_body->addWidget(m_loading);
        return;
    }
    const std::vector<Json> &documents = m_controller.accountingPurchases.get();
    if (documents.empty()) {
        m_empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Receipt, Qt::black),
                                 QStringLiteral("Alış belgesi bulunamadı"),
                                 QStringLiteral("Filtrelerinizi değiştirin veya yetkiniz varsa yeni bir tedarikçi "
                                                "alış belgesi oluşturun."),
                                 {}, {}, this);
        m_body->addWidget(m_empty);
        return;
    }
    for (const Json &document : documents) {
        auto *card = new PurchaseCard(document, this);
        connect(card, &PurchaseCard::detailRequested, this, [this](const QString &id) { openDetail(id); });
        m_body->addWidget(card);
    }
}

} // namespace korvane
