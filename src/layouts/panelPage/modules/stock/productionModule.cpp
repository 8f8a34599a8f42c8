/*
 * Builds the production screen: a tab with the work-order table, a tab with the shift cards, and
 * the dialogs opened from them. Nothing here keeps its own copy of the records; loads are started
 * on the shared StockFamily, and the views redraw when its observables or those of WorkspaceCore
 * change. A tab change or a refresh therefore only starts a read, and the result comes back
 * through the watches set up in the constructor. Both lists share one loading flag, so a read of
 * either puts both views in the loading state. The table and the filter fields are created while
 * the orders tab is built, and the methods that use them rely on that having happened.
 */
#include "layouts/panelPage/modules/stock/productionModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/lists/listTable.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"
#include "layouts/panelPage/modules/stock/workOrderCreateDialog.h"
#include "layouts/panelPage/modules/stock/workOrderDetailDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// One permission covers both create buttons and, through canManage, what the work-order detail
// dialog is told.
const QString kManage = QStringLiteral("production.workorder.manage");
// These keys tie addTabs, choose, refresh and listOf together, so a tab has to be registered under
// the same key that the others compare with.
const QString kOrdersTab = QStringLiteral("orders");
const QString kShiftsTab = QStringLiteral("shifts");

// Both views show the loading state while either list is read: the one flag cannot tell whose.
ModuleListOptions productionListOptions(const QString &objectName, WorkspaceGlyph glyph, const QString &emptyTitle,
                                        const QString &emptyMessage, const QString &loadingTitle,
                                        const QString &loadingMessage)
{
    return recordListOptions({objectName, workspaceGlyph(glyph, productionBlue()), emptyTitle, emptyMessage, objectName,
                              loadingTitle, loadingMessage});
}

// ---- Shifts ----

// One shift: a clock, the code and name with the hours under them, and the status badge.
class ProductionShiftCard : public PanelCard
{
public:
    ProductionShiftCard(const Json &shift, QWidget *parent);
};

ProductionShiftCard::ProductionShiftCard(const Json &shift, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent)
{
    const ShiftCardTexts texts = shiftCardTexts(shift);
    setObjectName(QStringLiteral("productionShiftCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Clock, productionBlue()), 22,
                                                     productionBlue(), texts.title,
                                                     QStringLiteral("productionShiftTitle"));
    // The title comes from the shift record. A QLabel guesses the format by default, so plain text
    // keeps a name containing markup shown exactly as typed.
    layout.title->setTextFormat(Qt::PlainText);
    layout.head->addStretch(1);
    QLabel *hours = moduleText(texts.hours, 12, QFont::Normal, true, this);
    hours->setObjectName(QStringLiteral("productionShiftHours"));
    hours->setTextFormat(Qt::PlainText);
    layout.texts->addWidget(hours);
    // The badge is not muted for any status, so only its text tells an active shift from another
    // one.
    auto *badge = new ProductionBadge(texts.status, false, this);
    badge->setObjectName(QStringLiteral("productionShiftStatus"));
    layout.row->addWidget(badge, 0, Qt::AlignVCenter);
}

// The shifts view, redrawn as a whole from the shared list whenever the list or the loading flag
// changes. It starts no read itself; ProductionModule does that on a tab change or a refresh.
class ProductionShiftList : public ModuleListScreen
{
public:
    ProductionShiftList(WorkspaceCore &core, StockFamily &stock, QWidget *parent);

private:
    void rebuild();

    StockFamily &m_stock;
};

ProductionShiftList::ProductionShiftList(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core,
                       productionListOptions(QStringLiteral("productionShiftList"), WorkspaceGlyph::Clock,
                                             QStringLiteral("Vardiya bulunamadı"),
                                             QStringLiteral("Üretim saatlerini planlamak için vardiya "
                                                            "oluşturabilirsiniz."),
                                             QStringLiteral("Vardiyalar yükleniyor"),
                                             QStringLiteral("Üretim vardiyaları hazırlanıyor.")),
                       parent),
      m_stock(stock)
{
    // With this object as the receiver, Qt drops both connections when the view is destroyed,
    // although the stock object may live on.
    connect(&stock.productionShifts, &ObservableBase::changed, this, &ProductionShiftList::rebuild);
    connect(&stock.productionLoading, &ObservableBase::changed, this, &ProductionShiftList::rebuild);
    // The signals report later changes only, so this first call shows what the list already holds.
    rebuild();
}

void ProductionShiftList::rebuild()
{
    StockFamily &stock = m_stock;
    // The read state goes in with the rows, so the kit can tell a list still being read from one
    // that is really empty. The lambda makes one card for each shift it is given.
    showCards(readOf(stock.productionShifts, &stock.productionLoading), stock.productionShifts.get(),
              [this](const Json &row) { return new ProductionShiftCard(row, this); });
}

} // namespace

// ---- Screen ----

ProductionModule::ProductionModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("productionModule"), false, parent), m_stock(stock)
{
    // Both primary buttons are made before addTabs because it takes their pointers, one for each
    // tab, together with the permission that goes with it.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("productionRefresh"), QStringLiteral("Yeni İş Emri"),
        workspaceGlyph(WorkspaceGlyph::Factory, Qt::white), QStringLiteral("workOrderCreate"), [this] { openCreate(); },
        [this] { refresh(); });
    PanelPrimaryButton *newShift = addPrimary(
        QStringLiteral("Yeni Vardiya"), [this] { openShift(); }, workspaceGlyph(WorkspaceGlyph::Clock, Qt::white),
        QStringLiteral("productionShiftCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("isemri")}, QStringLiteral("İş Emri & Vardiya Takibi"),
                               QStringLiteral("Üretilecek mamulü, kullanılacak malzemeleri ve "
                                              "operasyonları planlayın; üretim tamamlandıkça stok "
                                              "etkisini kontrollü olarak kaydedin."),
                               WorkspaceGlyph::Factory, QStringLiteral("productionHeader")));

    addTabs(kOrdersTab,
            {{kOrdersTab, QStringLiteral("İş Emirleri"), [this] { return buildOrders(); }, actions.primary, {kManage}},
             {kShiftsTab,
              QStringLiteral("Vardiyalar"),
              [&] { return new ProductionShiftList(core, stock, this); },
              newShift,
              {kManage}}},
            [this](const QString &key) { choose(key); });

    // A new order names its warehouse and products by id; their labels come from these lists.
    watch({&stock.workOrders, &core.warehouses, &core.products}, [this] {
        // Rows go in before the state is redrawn, so the table already holds the new orders when
        // rebuildOrders passes on their count. A change in warehouses or products also comes here,
        // since it can alter the labels in rows already shown.
        showOrderRows();
        rebuildOrders();
    });
    // A change of the loading flag alters no row, so only the view state is redrawn.
    watch({&stock.productionLoading}, [this] { rebuildOrders(); });
    // Permissions can change while the screen is open. Showing the current tab again applies them
    // without moving the user to another tab or reading a list.
    watch({&core.permissions}, [this] { showKey(shownKey()); });
    // The watches cover later changes; these calls fill the table and its state from what is
    // already loaded. They dereference m_table and the orders view, so they have to stay after
    // addTabs.
    showOrderRows();
    rebuildOrders();
    showKey(kOrdersTab);
}

// Builds the orders view and, on the way, sets m_search, m_statusCombo and m_table. showOrderRows
// and refresh use those pointers without a null check.
ModuleListScreen *ProductionModule::buildOrders()
{
    auto *orders = new ModuleListScreen(
        core(),
        productionListOptions(QStringLiteral("workOrderList"), WorkspaceGlyph::Factory,
                              QStringLiteral("İş emri bulunamadı"),
                              QStringLiteral("Yeni üretim planlamak için ilk iş emrinizi oluşturabilirsiniz."),
                              QStringLiteral("İş emirleri yükleniyor"),
                              QStringLiteral("Üretim planı ve gerçekleşen miktarlar hazırlanıyor.")),
        this);
    orders->addTopBlock(buildFilters());
    SmartDataTableOptions table = listTableOptions(QStringLiteral("work_orders"), workOrderColumns(),
                                                   QStringLiteral("İş emri kodu, başlık veya mamul..."),
                                                   QStringLiteral("İş emri bulunamadı"), kListFilteredEmptyMessage,
                                                   QStringLiteral("code"));
    // The callbacks are stored in the table's options, so they hold a QPointer, which turns null
    // when the module is destroyed, and do nothing after that.
    const QPointer<ProductionModule> self(this);
    table.onOpen = [self](const Json &row) {
        if (self)
            self->openRow(row);
    };
    SmartTableAction detail;
    detail.label = QStringLiteral("İş Emri Detayı");
    detail.icon = workspaceGlyph(WorkspaceGlyph::Open, productionBlue());
    // The co_return makes this lambda a coroutine, as the action type expects; it ends as soon as
    // the dialog is open. It calls openDetail directly, so unlike opening the row it does not
    // record a recent entity.
    detail.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            self->openDetail(row);
        co_return;
    };
    table.actions.push_back(std::move(detail));
    // The options are moved into the table here, so every column, callback and action must be set
    // before this line.
    m_table = new SmartDataTable(std::move(table), orders);
    m_table->setObjectName(QStringLiteral("workOrderTable"));
    orders->setTable(m_table);
    return orders;
}

void ProductionModule::showOrderRows()
{
    const WorkspaceCore &core = this->core();
    const StockFamily &stock = m_stock;
    // The table receives rows with labels added, while the orders in the stock list stay as they
    // were read.
    m_table->setRows(chosenLabelRows(stock.workOrders.get(), [&core, &stock](const Json &order) {
        return workOrderWithChosenLabels(order, core.warehouses.get(), core.products.get());
    }));
}

ProductionModule::~ProductionModule() = default;

QWidget *ProductionModule::buildFilters()
{
    // Choosing a status only records it; "Filtrele", Enter or "Yenile" reads with it.
    const ModuleSearchFilter filter = productionSearchFilter(
        QStringLiteral("workOrder"), QStringLiteral("İş emri ara"), QStringLiteral("Kod, başlık veya mamul"),
        workOrderStatusFilterChoices(), [this] { refresh(); }, this);
    m_search = filter.search;
    m_statusCombo = filter.choice;
    return filter.card;
}

bool ProductionModule::canManage() const { return core().hasPermission(kManage); }

void ProductionModule::choose(const QString &key)
{
    // The tab is switched first, so the user sees the chosen view while its list is still being
    // read.
    showKey(key);
    // Started, not awaited: the lists and the loading flag tell the views how it went.
    if (key == kOrdersTab)
        m_stock.loadWorkOrders();
    else
        m_stock.loadProductionShifts();
}

void ProductionModule::refresh()
{
    // The refresh button serves both tabs, so the shown key decides which list is read. The shifts
    // have no filter card and are read whole.
    if (shownKey() == kShiftsTab) {
        m_stock.loadProductionShifts();
        return;
    }
    // The text and status are taken from the fields at this moment. A combo with no value passes a
    // default QString instead of an empty optional.
    m_stock.loadWorkOrders(m_search->text(), formComboValue(m_statusCombo).value_or(QString()));
}

void ProductionModule::rebuildOrders()
{
    ModuleListScreen *orders = listOf(kOrdersTab);
    const ModuleListRead read = orders->readOf(m_stock.workOrders, &m_stock.productionLoading);
    // The button is shared by the tabs and the flag by the lists, so a shift read disables it too,
    // which holds back a second refresh until the first ends.
    refreshButton()->setEnabled(!read.loading);
    // The count is that of all loaded orders, not of the rows left after the table's own search.
    orders->showTable(read, m_stock.workOrders.get().size());
}

WorkOrderDetailDialog *ProductionModule::openRow(const Json &row)
{
    // Remembered whatever follows; not waited for.
    core().rememberRecentEntity(workOrderEntityRef(row));
    return openDetail(row);
}

WorkOrderDetailDialog *ProductionModule::openDetail(const Json &row)
{
    // The permission is read once, when the dialog is made, and handed over as a plain bool.
    // open() does not block, so the caller gets the pointer while the dialog is showing.
    auto *dialog = new WorkOrderDetailDialog(core(), m_stock, workOrderId(row), canManage(), this);
    dialog->open();
    return dialog;
}

WorkOrderCreateDialog *ProductionModule::openCreate()
{
    auto *dialog = new WorkOrderCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

ProductionShiftDialog *ProductionModule::openShift()
{
    auto *dialog = new ProductionShiftDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(ProductionModule, StockFamily)

} // namespace korvane
