/*
 * Shows usage records as cards and lets the user filter, create and reverse them. Data goes round
 * in a loop: refresh() asks the stock family to load with the chosen filters, the observed fields
 * change, and rebuild() makes the cards again from them. A card holds only prepared texts and
 * reports an undo click by the record's id. The screen then runs reverse(), which waits for a
 * reason, checks it and sends the reversal with a key kept per record.
 */
#include "layouts/panelPage/modules/stock/materialUsageModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/materialUsageDialogs.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The one right behind both actions: the base class shows the create button by it, and rebuild()
// passes its answer to the cards for their undo.
const QString kManage = QStringLiteral("production.usage.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions usageListOptions()
{
    return recordListOptions({QStringLiteral("materialUsageModule"),
                              materialQualityGlyph(MaterialQualityGlyph::Recycle, accent()),
                              QStringLiteral("Fire / sarf kaydı bulunamadı"),
                              QStringLiteral("Üretimde kullanılan veya fireye ayrılan malzemeler burada görünür."),
                              QStringLiteral("materialUsage"), QStringLiteral("Fire ve sarf kayıtları yükleniyor"),
                              QStringLiteral("Stok hareketleri hazırlanıyor.")});
}

QLabel *cardLine(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, 13, QFont::Normal, true, parent);
    // QLabel would otherwise detect markup by itself; plain text shows a note containing something
    // like "<b>" exactly as it was written.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Card ----

MaterialUsageCard::MaterialUsageCard(const Json &usage, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(materialUsageCardTexts(usage, canManage))
{
    // m_texts is already filled by the initialiser list, and everything below reads only from it.
    // The card never looks at the record again; a changed record gets a new card from rebuild().
    setObjectName(QStringLiteral("materialUsageCard"));
    // Only scrap gets the orange and the broom; any other usage type falls to the accent colour
    // and the spanner.
    const QColor tint = m_texts.scrap ? materialScrapOrange() : accent();
    m_tile =
        moduleCardTile(materialQualityGlyph(m_texts.scrap ? MaterialQualityGlyph::Sweep : MaterialQualityGlyph::Tool,
                                            tint),
                       tint, 42, QStringLiteral("materialUsageTile"), this);
    m_tile->setProperty("scrap", m_texts.scrap);
    const ModuleCardLayout layout = moduleCardLayout(this, m_tile, m_texts.title, QStringLiteral("materialUsageTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    // A long product name wraps rather than holding the card wider than a narrow window.
    layout.title->setWordWrap(true);
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.details, "materialUsageDetails", this));
    // Without a note no label is made and m_note stays null, so noteLabel() has to be tested
    // before use.
    if (!m_texts.note.isEmpty()) {
        m_note = cardLine(m_texts.note, "materialUsageNote", this);
        layout.texts->addWidget(m_note);
    }
    // Grey once reversed, the success green while the movement stands.
    const QColor tag = m_texts.reversed ? ThemaColor::textSecondary(this) : ThemaColor::success(this);
    m_status = moduleCardChip(m_texts.status, tag, QStringLiteral("materialUsageStatus"), this);
    layout.row->addWidget(m_status, 0, Qt::AlignTop);
    // m_undo also stays null when the record can't be reversed; the button is left out, not
    // disabled.
    if (m_texts.reversible) {
        m_undo = moduleCardAction(moduleGlyph(ModuleGlyph::Undo, accent()), QStringLiteral("Kaydı Geri Al"),
                                  QStringLiteral("materialUsageUndo"), this);
        connect(m_undo, &QToolButton::clicked, this, [this] { Q_EMIT reverseRequested(m_texts.id); });
        layout.row->addWidget(m_undo, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

MaterialUsageModule::MaterialUsageModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : TypeStatusListScreen(core, usageListOptions(),
                           {QStringLiteral("materialUsage"), kManage, QStringLiteral("Yeni Fire / Sarf"),
                            QStringLiteral("fire"), QStringLiteral("Fire & Sarf Malzeme Takibi"),
                            QStringLiteral("Üretim sırasında stoktan çıkan sarf ve fireleri ayrı kaydedin. Her kayıt "
                                           "gerçek stok hareketi oluşturur ve gerektiğinde ters kayıtla geri "
                                           "alınabilir."),
                            QStringLiteral("Kayıt Türü"), materialUsageTypeFilterChoices(),
                            materialUsageStatusFilterChoices()},
                           parent),
      m_stock(stock), m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    // A card offers its undo by the manage right, as the create button does.
    // The cards name products and warehouses from their lists, which may come after the usages.
    onFieldsChanged(this,
                    {&stock.materialUsages, &stock.materialUsagesLoading, &core.permissions, &core.products,
                     &core.warehouses},
                    [this] { rebuild(); });
    // Draws what the fields already hold, so a screen opened after the lists arrived doesn't wait
    // for the next change.
    rebuild();
}

MaterialUsageModule::~MaterialUsageModule() = default;

// An unset filter goes out as an empty string: scrap with any status calls
// loadMaterialUsages("SCRAP", ""). No cards are touched here; they follow when the observed fields
// change.
void MaterialUsageModule::refresh()
{
    m_stock.loadMaterialUsages(typeFilter().value_or(QString()), statusFilter().value_or(QString()));
}

void MaterialUsageModule::rebuild()
{
    StockFamily &stock = m_stock;
    // The loading flag is among the observed fields, so this runs both when a read starts and when
    // it ends, and the button comes back by itself.
    refreshButton()->setEnabled(!stock.materialUsagesLoading.get());
    // Asked once per rebuild, so all cards of one pass agree on whether undo is offered.
    const bool manage = canManage();
    const QPointer<MaterialUsageModule> self(this);
    // The card builder captures locals by reference and is valid only during this call. The click
    // handler inside it outlives the call and so copies `self` instead.
    showCards(readOf(stock.materialUsages, &stock.materialUsagesLoading), stock.materialUsages.get(),
              [&](const Json &row) -> QWidget * {
                  auto *card =
                      new MaterialUsageCard(materialUsageShown(row, core().products.get(), core().warehouses.get()),
                                            manage, this);
                  connect(card, &MaterialUsageCard::reverseRequested, this, [self](const QString &id) {
                      if (self)
                          self->reverse(id);
                  });
                  return card;
              });
}

// open() returns at once, so the caller gets the dialog while it is still showing.
MaterialUsageCreateDialog *MaterialUsageModule::openCreate()
{
    // Nothing is read when it closes: the save reloads the list itself.
    auto *dialog = new MaterialUsageCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

// The id is taken by value on purpose: the signal passes a reference to the card's own text, and a
// rebuild during the prompt may replace that card. The click handler doesn't wait for the task; it
// runs on after the handler returns.
QCoro::Task<void> MaterialUsageModule::reverse(QString usageId)
{
    // The screen may be destroyed while the prompt is open. No member may be touched after the
    // wait until `self` has been tested.
    const QPointer<MaterialUsageModule> self(this);
    const std::optional<QString> reason = co_await m_prompter.current().ask(materialUsageReversePrompt());
    if (!self || !materialUsageReasonAccepted(reason))
        co_return;
    // operator[] adds a null entry for a record's first reversal, which is filled just below. A
    // later attempt on the same id finds the key made then, as entries are never removed while the
    // screen lives.
    std::shared_ptr<RetrySafeActionKey> &key = m_reverseKeys[usageId];
    if (!key)
        key = std::make_shared<RetrySafeActionKey>();
    // `key` refers to the map's own entry. Moving from it would empty that entry and give a retry
    // a new key, so a copy is made and moved instead.
    std::shared_ptr<RetrySafeActionKey> held = key;
    StockFamily &stock = m_stock;
    // Nothing follows this wait, so the screen may go away before the answer comes.
    co_await stock.reverseMaterialUsage(usageId, *reason, std::move(held));
}

KORVANE_MODULE_SCREEN(MaterialUsageModule, StockFamily)

} // namespace korvane
