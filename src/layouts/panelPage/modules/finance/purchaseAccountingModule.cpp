/*
 * Draws the supplier purchase documents as a filtered list of cards and opens the dialogs for a
 * new document and for the detail of an existing one. Data comes in through signals: the finance
 * family's purchase store and its loading flag, and the workspace's accounts and products, report
 * a change and the affected part is rebuilt from them. The filter buttons only start a load, and
 * its result is shown when those stores report back. The chosen filter values are kept in the
 * screen itself, beside the combo boxes that display them. Texts, badge tones and the question
 * whether a detail is offered come from the rules functions, so the widgets here just place the
 * answers.
 */
#include "layouts/panelPage/modules/finance/purchaseAccountingModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"
#include "layouts/panelPage/modules/finance/purchaseDetailDialog.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// One right covers both doors: it decides about the create button and is handed to the detail
// dialog for posting and reversal.
const QString kPurchaseManage = QStringLiteral("accounting.purchase.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

} // namespace

// ---- Badge ----

PurchaseBadge::PurchaseBadge(const QString &label, PurchaseBadgeTone tone, QWidget *parent)
    : TintBadge(label, QSize(20, 8), 9, parent), m_tone(tone)
{
    setObjectName(QStringLiteral("purchaseBadge"));
}

QColor PurchaseBadge::ink() const
{
    switch (m_tone) {
    case PurchaseBadgeTone::Posted:
        return QColor::fromRgba(tone::emerald500);
    case PurchaseBadgeTone::Draft:
        return QColor::fromRgba(tone::amber500);
    // There is no default label, so a compiler with switch warnings on can point out a tone added
    // later. Other leaves the switch and takes the blue below, which is also the screen's accent.
    case PurchaseBadgeTone::Other:
        break;
    }
    return QColor::fromRgba(tone::blue500);
}

// ---- Card ----

PurchaseCard::PurchaseCard(const Json &document, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(purchaseCardTexts(document))
{
    setObjectName(QStringLiteral("purchaseCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Cart, Qt::black), 26,
                                                     accent(), m_texts.title, QStringLiteral("purchaseCardTitle"));
    // The texts were computed in the initializer list, so label and tone are ready here and come
    // from the same reading of the document.
    m_badge = new PurchaseBadge(m_texts.statusText, m_texts.tone, this);
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    QVBoxLayout *texts = layout.texts;
    QLabel *supplier = moduleText(m_texts.supplierLine, 13, QFont::DemiBold, true, this);
    supplier->setWordWrap(true);
    texts->addWidget(supplier);
    QLabel *totals = moduleText(m_texts.totalsLine, 13, QFont::Bold, false, this);
    totals->setWordWrap(true);
    texts->addWidget(totals);

    // Without an id there is nothing to ask the detail for. The constructor ends early and
    // m_detail stays null, so code that uses detailButton() has to check it.
    if (!purchaseDetailOffered(document))
        return;
    m_detail = moduleCardAction(moduleGlyph(ModuleGlyph::Eye, accent()), QStringLiteral("Detay"),
                                QStringLiteral("purchaseCardDetail"), this);
    // The id is read from the card's own texts at the click, so the signal does not depend on the
    // document reference, which is only a constructor argument.
    connect(m_detail, &QToolButton::clicked, this, [this] { Q_EMIT detailRequested(m_texts.id); });
    layout.row->addWidget(m_detail, 0, Qt::AlignTop);
}

// ---- Screen ----

namespace {

ModuleListOptions purchaseListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("purchaseAccountingModule"), workspaceGlyph(WorkspaceGlyph::Receipt, Qt::black),
        QStringLiteral("Alış belgesi bulunamadı"),
        QStringLiteral("Filtrelerinizi değiştirin veya yetkiniz varsa yeni bir tedarikçi alış belgesi oluşturun."));
    options.styleSheet = moduleStyleSheet;
    // A reload shows the loading state even over the documents already listed.
    options.policy.loadingHidesRows = true;
    options.states.loadingTitle = QStringLiteral("Alış belgeleri yükleniyor");
    options.states.loadingMessage = QStringLiteral("Tedarikçi ve muhasebe kayıtları hazırlanıyor.");
    return options;
}

} // namespace

PurchaseAccountingModule::PurchaseAccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : ModuleListScreen(core, purchaseListOptions(), parent), m_finance(finance),
      m_prompts(std::make_unique<PurchaseReasonPrompter>(this))
{
    // The catalogue entry of the open module gives the icon and the note.
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("purchaseRefresh"), QStringLiteral("Yeni Alış Belgesi"),
         workspaceGlyph(WorkspaceGlyph::Cart, Qt::white), QStringLiteral("purchaseCreate"),
         moduleHeaderSpec({QStringLiteral("alis")}, QStringLiteral("Alış Muhasebesi"),
                          QStringLiteral("Tedarikçi alışlarını taslak olarak kaydedin; stok, cari ve muhasebe "
                                         "etkilerini kontrollü şekilde işletme kayıtlarına alın."),
                          WorkspaceGlyph::Cart, QStringLiteral("purchaseModuleHeader"))},
        [this] { filter(); }, [this] { openCreate(); }, [this] { return canManage(); });
    // Has to come before rebuildSuppliers() below: the combo box that it fills is null until the
    // filters are built.
    buildFilters();

    // Rows and loading flag are watched separately, because the start of a load can change the
    // flag while the rows are still the old ones, and the body depends on both.
    connect(&finance.accountingPurchases, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildBody);
    connect(&finance.accountingPurchasesLoading, &ObservableBase::changed, this,
            &PurchaseAccountingModule::rebuildBody);
    connect(&core.accounts, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildSuppliers);
    // A new document names its supplier and products by id; their labels come from these lists.
    connect(&core.accounts, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildBody);
    connect(&core.products, &ObservableBase::changed, this, &PurchaseAccountingModule::rebuildBody);
    // The connections report later changes only. These two calls show what the stores already hold
    // when the screen opens.
    rebuildSuppliers();
    rebuildBody();
}

PurchaseAccountingModule::~PurchaseAccountingModule() = default;

void PurchaseAccountingModule::buildFilters()
{
    PanelCard *filterCard = moduleFilterCard(QStringLiteral("purchaseFilterCard"), this);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(12);
    cardColumn(filterCard)->addLayout(filters);
    // formDropdown() hands the combo box back through the pointer argument, so m_statusCombo is
    // usable from the next statement on. The stretch factors 2 and 3 share the free width between
    // the two dropdowns, and the buttons with factor 0 take none of it.
    filters->addWidget(formDropdown(QStringLiteral("Belge Durumu"), purchaseStatusFilterChoices(), &m_statusCombo,
                                    filterCard),
                       2, Qt::AlignBottom);
    m_statusCombo->setObjectName(QStringLiteral("purchaseStatusFilter"));
    // Starts without choices, since the suppliers depend on the accounts; rebuildSuppliers() fills
    // them in and does so again whenever the accounts change.
    filters->addWidget(formDropdown(QStringLiteral("Tedarikçi"), {}, &m_supplierCombo, filterCard), 3, Qt::AlignBottom);
    m_supplierCombo->setObjectName(QStringLiteral("purchaseSupplierFilter"));
    // Long names are cut, not allowed to widen the card.
    m_supplierCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_supplierCombo->setMinimumContentsLength(12);
    m_filter = moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("purchaseFilterApply"),
                                  filterCard);
    m_clear = moduleClearButton(QStringLiteral("purchaseFilterClear"), filterCard);
    filters->addWidget(m_filter, 0, Qt::AlignBottom);
    filters->addWidget(m_clear, 0, Qt::AlignBottom);
    addTopBlock(filterCard);
    // Choosing only stores the choice; "Filtrele" applies it.
    connect(m_statusCombo, &QComboBox::activated, this, [this] { m_status = formComboValue(m_statusCombo); });
    // QComboBox emits activated for a user's choice only, not for setCurrentIndex(). A change of
    // index made by code therefore leaves m_supplier as it is.
    connect(m_supplierCombo, &QComboBox::activated, this, [this] { m_supplier = formComboValue(m_supplierCombo); });
    connect(m_filter, &QPushButton::clicked, this, &PurchaseAccountingModule::filter);
    connect(m_clear, &QPushButton::clicked, this, &PurchaseAccountingModule::clearFilter);
}

void PurchaseAccountingModule::setReasonPrompter(TextPrompter *prompter) { m_prompts.choose(prompter); }

// Asks the workspace at each call and stores nothing, so a changed right counts from the next call
// on.
bool PurchaseAccountingModule::canManage() const { return core().hasPermission(kPurchaseManage); }

// A filter that is not set goes out as an empty string. The stored choices are used, not the ones
// last applied: after picking "Taslak" without pressing "Filtrele", a refresh already reads drafts
// only.
void PurchaseAccountingModule::filter()
{
    m_finance.loadAccountingPurchases(m_status.value_or(QString()), m_supplier.value_or(QString()));
}

void PurchaseAccountingModule::clearFilter()
{
    // The stored values need their own reset, because moving the combo boxes by code does not run
    // the handlers that write them. Index 0 is the "all" entry, which both choice lists must keep
    // in first place.
    m_status.reset();
    m_supplier.reset();
    m_statusCombo->setCurrentIndex(0);
    m_supplierCombo->setCurrentIndex(0);
    m_finance.loadAccountingPurchases();
}

PurchaseCreateDialog *PurchaseAccountingModule::openCreate()
{
    // Nothing is read when it closes: the create operation reloads the list itself.
    auto *dialog = new PurchaseCreateDialog(core(), m_finance, this);
    // open() does not wait for an answer, so the caller gets the dialog while it is still on
    // screen.
    dialog->open();
    return dialog;
}

PurchaseDetailDialog *PurchaseAccountingModule::openDetail(const QString &id)
{
    // The right is read once, here, and travels as a plain bool; a dialog that is already open
    // does not learn of a later change through it.
    auto *dialog = new PurchaseDetailDialog(core(), m_finance, m_prompts, id, canManage(), this);
    dialog->open();
    return dialog;
}

void PurchaseAccountingModule::rebuildSuppliers()
{
    // The entries come from the accounts, not from the listed documents, so a supplier without any
    // document in the list can still be chosen.
    formRefillChoices(m_supplierCombo, purchaseSupplierFilterChoices(core().accounts.rows()), m_supplier);
}

void PurchaseAccountingModule::rebuildBody()
{
    const ModuleListRead read = readOf(m_finance.accountingPurchases, &m_finance.accountingPurchasesLoading);
    // No second refresh can be started from the button while a read is running. The rebuild on the
    // loading flag's change is what enables it again.
    m_top.refresh->setEnabled(!read.loading);
    // The local name hides the core() method, hence the explicit this.
    const WorkspaceCore &core = this->core();
    const FinanceFamily &finance = m_finance;
    // The labels are filled into a copy of each document, so the store keeps its records as they
    // were read, and a later change of accounts or products starts again from those.
    const std::vector<Json> documents =
        chosenLabelRows(finance.accountingPurchases.get(), [&core, &finance](const Json &document) {
            return purchaseWithChosenLabels(document, core.accounts.rows(), core.products.get());
        });
    // A card passes on just the id, so the detail dialog is not given the labelled copy made for
    // the list.
    showCards(read, documents, [this](const Json &document) {
        auto *card = new PurchaseCard(document, this);
        connect(card, &PurchaseCard::detailRequested, this, [this](const QString &id) { openDetail(id); });
        return card;
    });
}

KORVANE_MODULE_SCREEN(PurchaseAccountingModule, FinanceFamily)

} // namespace korvane
