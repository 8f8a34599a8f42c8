#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Stok & Ürün Yönetimi", the entry screen of "stok": four tabs (products, recipes, balances,
// movements) shown by the user's rights, over the workspace's lists. The tab chosen
// lives in the controller, so it survives leaving the module and switching companies; the
// screen keeps no copy of any list and opens the product, movement, transfer and recipe dialogs.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/stockModuleRules.h"

namespace korvane {

class ProductBomDialog;
class ProductEditDialog;
class StockMovementDialog;

// The products tab: "Yeni Ürün" and the product table.
class ProductList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ProductList(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);

    // Opening a row: remembered as a recent product, then its edit dialog with the update right.
    ProductEditDialog *openRow(const Json &row);
    ProductBomDialog *openRecipe(const Json &row);

    SmartDataTable *table() const { return m_table; }
    PanelPrimaryButton *createButton() const { return m_create; }

private:
    void refreshRows();

    StockFamily &m_stock;
    SmartDataTable *m_table = nullptr;
    PanelPrimaryButton *m_create = nullptr;
};

class StockModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    explicit StockModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~StockModule() override;

    // What pressing a tab does: the controller's tab, and the recipe scan for "recipes".
    void chooseTab(const QString &tab);
    // The header's "Stok Hareketi".
    StockMovementDialog *openMovement();

private:
    StockFamily &m_stock;
};

// Opens the stock movement dialog without presets when a product and a warehouse are held,
// else warns "Önce Kartları Oluşturun"; `closesOnOutsideClick` as the opener wants it.
StockMovementDialog *openStockMovementIfReady(WorkspaceCore &core, QWidget *context, bool closesOnOutsideClick);

} // namespace korvane
