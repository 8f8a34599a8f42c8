#pragma once

// "Stok & Ürün Yönetimi", the entry screen of "stok": four tabs (products, recipes, balances,
// movements) shown by the user's rights, over the workspace controller's lists. The tab chosen
// lives in the controller, so it survives leaving the module and switching companies; the
// screen keeps no copy of any list and opens the product, movement, transfer and recipe dialogs.

#include "components/panelComponent/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/stockModuleRules.h"

#include <QPushButton>

#include <map>

namespace korvane {

class ProductBomDialog;
class ProductBomList;
class ProductEditDialog;
class StockMovementDialog;

// One tab of the tab bar: filled in the primary blue while chosen.
class StockTabButton : public QPushButton
{
    Q_OBJECT
public:
    StockTabButton(const QString &value, const QString &label, const QIcon &icon, QWidget *parent = nullptr);

    const QString &value() const { return m_value; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }

private:
    QString m_value;
    QIcon m_icon;
    bool m_selected = false;
};

// The products tab: "Yeni Ürün" and the product table.
class ProductList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ProductList(PanelController &controller, QWidget *parent = nullptr);

    // Opening a row: remembered as a recent product, then its edit dialog with the update right.
    ProductEditDialog *openRow(const Json &row);
    ProductBomDialog *openRecipe(const Json &row);

    SmartDataTable *table() const { return m_table; }
    PanelPrimaryButton *createButton() const { return m_create; }

private:
    void refreshRows();

    SmartDataTable *m_table = nullptr;
    PanelPrimaryButton *m_create = nullptr;
};

class StockModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit StockModule(PanelController &controller, QWidget *parent = nullptr);
    ~StockModule() override;

    // What pressing a tab does: the controller's tab, and the recipe scan for "recipes".
    void chooseTab(const QString &tab);
    // The header's buttons.
    void openTransfer();
    StockMovementDialog *openMovement();

    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *transferButton() const { return m_transfer; }
    PanelPrimaryButton *movementButton() const { return m_movement; }
    // The tab buttons now shown, in order.
    std::vector<StockTabButton *> shownTabs() const;
    StockTabButton *tabButton(const QString &tab) const;
    // The body now under the tab bar; null when the chosen tab's rights do not hold.
    QWidget *shownBody() const;
    ProductList *productList() const { return m_products; }
    ProductBomList *recipeList() const { return m_recipes; }
    // The balances and movements as cards ("stockBalanceCard", "stockMovementCard").
    ModuleListScreen *balanceList() const { return m_balances; }
    ModuleListScreen *movementList() const { return m_movements; }

private:
    void refreshTabs();

    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_transfer = nullptr;
    PanelPrimaryButton *m_movement = nullptr;
    PanelCard *m_tabBar = nullptr;
    std::map<QString, StockTabButton *> m_tabs;
    std::map<QString, QWidget *> m_bodies;
    ProductList *m_products = nullptr;
    ProductBomList *m_recipes = nullptr;
    ModuleListScreen *m_balances = nullptr;
    ModuleListScreen *m_movements = nullptr;
};

// Opens the stock movement dialog without presets when a product and a warehouse are held,
// else warns "Önce Kartları Oluşturun"; `closesOnOutsideClick` as the opener wants it.
StockMovementDialog *openStockMovementIfReady(PanelController &controller, QWidget *context, bool closesOnOutsideClick);

} // namespace korvane
