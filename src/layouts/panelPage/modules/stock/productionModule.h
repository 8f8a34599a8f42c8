#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "İş Emri & Vardiya Takibi", the entry screen of "isemri": the company's work orders in a smart
// table with a server-side filter, or its production shifts as cards, one view at a time under two
// chips. The lists are the workspace's `workOrders` and `productionShifts` with the one
// production loading flag; the module loader fills them, the screen reads, filters and opens the
// work-order form, a work order's detail (which leads on to the posting) and the shift form.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QWidget>

namespace korvane {

class ProductionShiftDialog;
class WorkOrderCreateDialog;
class WorkOrderDetailDialog;

class ProductionModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    explicit ProductionModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~ProductionModule() override;

    // "Yenile", "Filtrele" and Enter in the search: the view's list read again, the work orders
    // with the chosen status and the search text.
    void refresh();
    // A table row opened: remembered as a recent record, then its detail.
    WorkOrderDetailDialog *openRow(const Json &row);
    WorkOrderDetailDialog *openDetail(const Json &row);
    WorkOrderCreateDialog *openCreate();
    ProductionShiftDialog *openShift();

    // ---- What tests look at ----
    // "Yeni İş Emri" ("workOrderCreate") shows on the orders view, "Yeni Vardiya"
    // ("productionShiftCreate") on the shifts view; the filter card applies by "workOrderFilterApply".
    PanelTextField *searchField() const { return m_search; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    SmartDataTable *table() const { return m_table; }

private:
    ModuleListScreen *buildOrders();
    QWidget *buildFilters();
    // A chip: the view shows and its list is read again, the work orders without the filter
    // card's values, which stay as they are.
    void choose(const QString &key);
    void rebuildOrders();
    // The orders with the labels of what they name by id.
    void showOrderRows();
    bool canManage() const;

    StockFamily &m_stock;
    PanelTextField *m_search = nullptr;
    QComboBox *m_statusCombo = nullptr;
    SmartDataTable *m_table = nullptr;
};

} // namespace korvane
