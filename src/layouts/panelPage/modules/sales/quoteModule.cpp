/*
 * Draws the loaded quotes as cards and turns the user's clicks into reads and dialogs. The filter
 * bar's choices are kept in m_status and m_type, and applyFilters hands them with the search text
 * to the SalesFamily. Results come back only through the change signals of its stores, which run
 * rebuild; the permissions and accounts of the core do the same. A card knows nothing of dialogs:
 * it emits its quote's id, and the screen opens the conversion for it.
 */
#include "layouts/panelPage/modules/sales/quoteModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/quoteConvertDialog.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"
#include "layouts/panelPage/modules/sales/salesRecordLabels.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

namespace {

// Checked in two places, for the header's create action and for the cards' conversion, so both
// follow the same right.
const QString kManage = QStringLiteral("sales.quote.manage");

// The quote tile's blue.
QColor accent() { return QColor(0xFF3B82F6); }

ModuleListOptions quoteListOptions()
{
    return recordListOptions(
        {QStringLiteral("quoteModule"), workspaceGlyph(WorkspaceGlyph::Quote, accent()),
         QStringLiteral("Teklif / proforma bulunamadı"),
         QStringLiteral("İlk teklifinizi oluşturarak satış sürecini Korvane üzerinden takip etmeye başlayabilirsiniz."),
         QStringLiteral("quote"), QStringLiteral("Teklifler hazırlanıyor"),
         QStringLiteral("Güncel teklif ve proforma kayıtları okunuyor.")});
}

EdocFilterBar::Options filterOptions()
{
    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("quoteFilterBar");
    filter.search = true;
    filter.searchLabel = QStringLiteral("Teklif Ara");
    filter.searchHint = QStringLiteral("Teklif numarası veya cari adı...");
    filter.statusChoices = quoteStatusFilterChoices();
    filter.kindLabel = QStringLiteral("Belge Türü");
    filter.kindChoices = quoteTypeFilterChoices();
    filter.clear = false;
    filter.breakpoint = 980;
    // The search twice as wide as each choice.
    filter.searchShare = 2;
    filter.choiceShare = 1;
    return filter;
}

} // namespace

// ---- Card ----

QuoteCard::QuoteCard(const Json &quote, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(quoteCardTexts(quote))
{
    setObjectName(QStringLiteral("quoteCard"));
    // The returned layout has three parts filled below: head for the line with title and badge,
    // texts for the lines under it, row for the whole card.
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Quote, accent()), 42,
                                                     accent(), m_texts.title, QStringLiteral("quoteCardTitle"));
    m_badge = new PanelStatusBadge(m_texts.statusText, this);
    m_badge->setObjectName(QStringLiteral("quoteCardStatus"));
    layout.head->addWidget(m_badge);
    // The stretch takes the spare width, so the badge stays beside the title.
    layout.head->addStretch(1);
    m_details = edocCardLine(m_texts.details, "quoteCardDetails", true, this);
    m_total = edocCardLine(m_texts.total, "quoteCardTotal", false, this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_total);
    // Without an offer m_convert stays null, so users of convertButton() must test it. A
    // "REJECTED" quote, for example, gets no button whoever looks at it.
    if (quoteConversionOffered(quote, canManage)) {
        m_convert = moduleCardAction(workspaceGlyph(WorkspaceGlyph::Receipt, accent()),
                                     QStringLiteral("Fatura Taslağına Dönüştür"), QStringLiteral("quoteCardConvert"),
                                     this);
        // The id comes from the card's own m_texts, so the click does not need the Json row the
        // card was built from.
        connect(m_convert, &QToolButton::clicked, this, [this] { Q_EMIT convertRequested(m_texts.id); });
        layout.row->addWidget(m_convert, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

QuoteModule::QuoteModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleListScreen(core, quoteListOptions(), parent), m_sales(sales)
{
    // The screen's own description, not the catalogue's shorter one.
    setRecordListHeader(
        *this,
        {QStringLiteral("quoteRefresh"), QStringLiteral("Yeni Teklif / Proforma"),
         workspaceGlyph(WorkspaceGlyph::Quote, Qt::white), QStringLiteral("quoteCreate"),
         moduleHeaderSpec({QStringLiteral("teklif")}, QStringLiteral("Teklif & Proforma"),
                          QStringLiteral("Müşteriye teklif veya proforma hazırlayın; kabul edilen "
                                         "belgeyi tekrar veri girmeden satış faturası taslağına "
                                         "dönüştürün."),
                          WorkspaceGlyph::Quote, QStringLiteral("quoteModuleHeader"))},
        [this] { applyFilters(); }, [this] { openCreate(); }, [this] { return this->core().hasPermission(kManage); });

    // Must exist before the rebuild() at the end of this constructor, because rebuild and
    // applyFilters use m_filter without a null test.
    m_filter = new EdocFilterBar(filterOptions(), this);
    addTopBlock(m_filter);
    // A choice waits for "Filtrele" or Enter; nothing is read until then.
    connect(m_filter, &EdocFilterBar::statusChosen, this, [this](const QString &status) { m_status = status; });
    // Until a choice is made both remembered filters are empty strings, and that is what
    // applyFilters passes on.
    connect(m_filter, &EdocFilterBar::kindChosen, this, [this](const QString &type) { m_type = type; });
    connect(m_filter, &EdocFilterBar::applyRequested, this, &QuoteModule::applyFilters);

    // Passing this as the context makes Qt drop the connections with the screen, so a later change
    // in a store cannot reach a destroyed one.
    connect(&sales.quotes, &ObservableBase::changed, this, &QuoteModule::rebuild);
    connect(&sales.quotesLoading, &ObservableBase::changed, this, &QuoteModule::rebuild);
    connect(&core.permissions, &ObservableBase::changed, this, &QuoteModule::rebuild);
    connect(&core.accounts, &ObservableBase::changed, this, &QuoteModule::rebuild); // the cards' account
    // The signals report only later changes; this first call shows what the stores already hold.
    rebuild();
}

QuoteModule::~QuoteModule() = default;

// The search text is taken from the bar at this moment, while status and kind come from the last
// choices remembered. The header's refresh runs through here too, so it also applies choices not
// yet confirmed.
void QuoteModule::applyFilters()
{
    // One read at a time: "Filtrele" is off while one runs, Enter does nothing then.
    if (m_sales.quotesLoading.get())
        return;
    // Nothing is drawn here: the new rows arrive through the quotes and quotesLoading signals,
    // which call rebuild.
    m_sales.loadQuotes(m_filter->searchText(), m_status, m_type);
}

// Makes the cards from the current store contents each time, so a pointer to a card must not be
// kept across a change of quotes, loading state, permissions or accounts.
void QuoteModule::rebuild()
{
    const bool loading = m_sales.quotesLoading.get();
    // Matches the guard in applyFilters. The guard is still needed, since Enter does not pass
    // through this button.
    m_filter->filterButton()->setEnabled(!loading);
    const bool canManage = core().hasPermission(kManage);
    const QPointer<QuoteModule> self(this);
    // The row function captures locals by reference, so it is valid only while this call runs and
    // must not be stored.
    showCards(readOf(m_sales.quotes, &m_sales.quotesLoading), m_sales.quotes.get(), [&](const Json &row) -> QWidget * {
        // The row is combined with the account rows first, which is why a change of accounts also
        // has to rebuild the cards.
        auto *card = new QuoteCard(quoteShown(row, core().accounts.rows()), canManage, this);
        // This handler outlives rebuild, so it captures the guarded pointer by value instead of
        // the surrounding locals.
        connect(card, &QuoteCard::convertRequested, this, [self](const QString &id) {
            if (self)
                self->openConvert(id);
        });
        return card;
    });
}

QuoteCreateDialog *QuoteModule::openCreate()
{
    auto *dialog = new QuoteCreateDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

// Takes only the id, not the card or its row, because a rebuild may replace the card while the
// dialog is open.
QuoteConvertDialog *QuoteModule::openConvert(const QString &quoteId)
{
    auto *dialog = new QuoteConvertDialog(core(), m_sales, quoteId, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(QuoteModule, SalesFamily)

} // namespace korvane
