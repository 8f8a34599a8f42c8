/*
 * Puts the subcontract operations on a card list screen with a search and status filter, and opens
 * the create and detail dialogs from it. refresh() asks the stock family to load with the current
 * filter, and the base finds the rows through the list and loading flag named in the spec.
 * makeCard() joins a row with the supplier and warehouse lists before the card is built. Changes
 * to those two lists therefore call rebuild(), which needs no new read of the operations.
 */
#include "layouts/panelPage/modules/stock/subcontractModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"
#include "layouts/panelPage/modules/stock/subcontractDetailDialog.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QIcon subcontractGlyph() { return workspaceGlyph(WorkspaceGlyph::Factory, logisticsBlue()); }

// The spec carries the addresses of the stock family's list and loading flag, not copies. The
// screen thus follows the live data, and the family has to outlive it.
RecordCardListSpec subcontractListSpec(const StockFamily &stock)
{
    return {{QStringLiteral("subcontractModule"), subcontractGlyph(), QStringLiteral("Fason operasyon bulunamadı"),
             QStringLiteral("Dış üretim yaptırdığınız işler burada takip edilir."), QStringLiteral("subcontract"),
             QStringLiteral("Fason operasyonlar yükleniyor"), QStringLiteral("Tedarikçi ve stok durumu hazırlanıyor.")},
            {QStringLiteral("subcontractRefresh"), QStringLiteral("Yeni Fason Operasyon"),
             workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white), QStringLiteral("subcontractCreate"),
             moduleHeaderSpec({QStringLiteral("fason")}, QStringLiteral("Dış Tedarik & Fason Operasyon"),
                              QStringLiteral("Malzemeyi dış üreticiye gönderin, fason çıktıları hedef depoya "
                                             "kabul edin ve her stok hareketini izlenebilir şekilde yönetin."),
                              WorkspaceGlyph::Factory, QStringLiteral("subcontractModuleHeader"))},
            QStringLiteral("procurement.subcontract.manage"),
            &stock.subcontracts,
            &stock.subcontractsLoading};
}

} // namespace

// ---- Card ----

SubcontractCard::SubcontractCard(const Json &record, QWidget *parent)
    : RecordCard(parent), m_texts(subcontractCardTexts(record))
{
    // Called from the constructor body because it needs m_texts, which is filled only after the
    // base part exists. The badge function captures `this` and reads the status from m_texts when
    // it runs.
    buildFace({QStringLiteral("subcontractCard"),
               subcontractGlyph(),
               logisticsBlue(),
               m_texts.title,
               // Tinted by its words: a draft orange, an accepted or completed one green.
               [this](QWidget *card) { return new PanelStatusBadge(m_texts.status, card); },
               {{{m_texts.route, "subcontractCardRoute"}, {m_texts.charge, "subcontractCardCharge"}}},
               m_texts.id,
               logisticsGlyph(LogisticsGlyph::Open, logisticsBlue())});
}

// ---- Screen ----

SubcontractModule::SubcontractModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : RecordCardListScreen(core, subcontractListSpec(stock), parent), m_stock(stock)
{
    // Choosing a status only records it; "Filtrele", Enter or "Yenile" reads with it.
    const ModuleSearchFilter filter = productionSearchFilter(
        QStringLiteral("subcontract"), QStringLiteral("Ara"), QStringLiteral("Kod veya başlık"),
        subcontractStatusChoices(), [this] { refresh(); }, this);
    // Kept as members because refresh() reads the search text and the status from these widgets;
    // they have to be set before the first refresh.
    m_search = filter.search;
    m_statusCombo = filter.choice;
    m_filter = filter.apply;
    addTopBlock(filter.card);
    // The cards name the supplier and the warehouses from their lists, which may come later.
    connect(&core.accounts, &ObservableBase::changed, this, &SubcontractModule::rebuild);
    // A card holds finished texts and watches no list itself, so a warehouse name that arrives
    // late appears only when the cards are made again.
    connect(&core.warehouses, &ObservableBase::changed, this, &SubcontractModule::rebuild);
    // The first drawing is started here because makeCard() is overridden in this class and could
    // not be reached from the base constructor. It comes last, when the filter block is in place.
    rebuild();
}

SubcontractModule::~SubcontractModule() = default;

// Reads both filter widgets at the moment of the call, so typing or choosing alone changes
// nothing. With no status value in the dropdown an empty text is passed in its place. Nothing is
// returned: the loaded rows reach the screen through the list given in the spec.
void SubcontractModule::refresh()
{
    m_stock.loadSubcontracts(m_search->text(), formComboValue(m_statusCombo).value_or(QString()));
}

// The row is completed with the supplier and warehouse lists as they are now. If either is still
// empty the card is made anyway, and the connections in the constructor have it made again later.
RecordCard *SubcontractModule::makeCard(const Json &row)
{
    return new SubcontractCard(subcontractShown(row, core().accounts.rows(), core().warehouses.get()), this);
}

SubcontractCreateDialog *SubcontractModule::openCreate()
{
    return opened(new SubcontractCreateDialog(core(), m_stock, this));
}

// Only the id is handed on, not the row behind the card. The dialog reads the record itself, so it
// can show a newer state than the list.
SubcontractDetailDialog *SubcontractModule::openDetail(const QString &subcontractId)
{
    return openedDetail<SubcontractDetailDialog>(subcontractId, m_stock);
}

KORVANE_MODULE_SCREEN(SubcontractModule, StockFamily)

} // namespace korvane
