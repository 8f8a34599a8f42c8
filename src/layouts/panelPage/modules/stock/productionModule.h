#pragma once

// "İş Emri & Vardiya Takibi", the entry screen of "isemri": the company's work orders in a smart
// table with a server-side filter, or its production shifts as cards, one view at a time under two
// chips. The lists are the workspace controller's `workOrders` and `productionShifts` with the one
// production loading flag; the module loader fills them, the screen reads, filters and opens the
// work-order form, a work order's detail (which leads on to the posting) and the shift form.

#include "components/panelComponent/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/productionRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class ProductionBadge;
class ProductionShiftDialog;
class WorkOrderCreateDialog;
class WorkOrderDetailDialog;

// One shift: a clock, the code and name with the hours under them, and the status badge.
class ProductionShiftCard : public PanelCard
{
    Q_OBJECT
public:
    explicit ProductionShiftCard(const Json &shift, QWidget *parent = nullptr);

    const ShiftCardTexts &texts() const { return m_texts; }
    ProductionBadge *badge() const { return m_badge; }

private:
    ShiftCardTexts m_texts;
    ProductionBadge *m_badge = nullptr;
};

class ProductionShiftList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ProductionShiftList(PanelController &controller, QWidget *parent = nullptr);

    std::vector<ProductionShiftCard *> cards() const { return cardsOf<ProductionShiftCard>(); }

private:
    void rebuild();
};

class ProductionModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    enum class View { Orders, Shifts };

    explicit ProductionModule(PanelController &controller, QWidget *parent = nullptr);
    ~ProductionModule() override;

    View view() const { return m_view; }
    // A chip: the view shows and its list is read again, the work orders without the filter card's
    // values, which stay as they are.
    void choose(View view);
    // "Yenile", "Filtrele" and Enter in the search: the view's list read again, the work orders
    // with the chosen status and the search text.
    void refresh();
    // A table row opened: remembered as a recent record, then its detail.
    WorkOrderDetailDialog *openRow(const Json &row);
    WorkOrderDetailDialog *openDetail(const Json &row);
    WorkOrderCreateDialog *openCreate();
    ProductionShiftDialog *openShift();

    // ---- What tests look at ----
    // "Yeni İş Emri" on the orders view, "Yeni Vardiya" on the shifts view; only one shows.
    PanelPrimaryButton *createButton() const { return m_create; }
    PanelPrimaryButton *shiftButton() const { return m_newShift; }
    PanelCard *filterCard() const { return m_filterCard; }
    PanelTextField *searchField() const { return m_search; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QPushButton *filterButton() const { return m_filter; }
    ModuleListScreen *orderList() const { return m_orders; }
    SmartDataTable *table() const { return m_table; }
    ProductionShiftList *shiftList() const { return m_shifts; }

private:
    ModuleListScreen *buildOrders();
    QWidget *buildFilters();
    void showView();
    void rebuildOrders();
    // The orders with the labels of what they name by id.
    void showOrderRows();
    bool canManage() const;

    View m_view = View::Orders;
    PanelPrimaryButton *m_create = nullptr;
    PanelPrimaryButton *m_newShift = nullptr;
    PanelCard *m_filterCard = nullptr;
    PanelTextField *m_search = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QPushButton *m_filter = nullptr;
    ModuleListScreen *m_orders = nullptr;
    SmartDataTable *m_table = nullptr;
    ProductionShiftList *m_shifts = nullptr;
};

} // namespace korvane
