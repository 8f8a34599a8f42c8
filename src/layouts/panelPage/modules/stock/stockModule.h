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

// A balance row: product, warehouse and available quantity, the on-hand quantity at the right,
// and the entry/exit menu with the stock right.
class StockBalanceCard : public PanelCard
{
    Q_OBJECT
public:
    StockBalanceCard(const Json &row, bool canManage, QWidget *parent = nullptr);

    const Json &row() const { return m_row; }
    const StockBalanceCardTexts &texts() const { return m_texts; }
    QToolButton *menuButton() const { return m_menuButton; } // null without the stock right
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    // "in" or "out".
    void movementRequested(const QString &choice);

private:
    Json m_row;
    StockBalanceCardTexts m_texts;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
};

class BalanceList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit BalanceList(PanelController &controller, QWidget *parent = nullptr);

    // The card menu's choice for `row`: the movement dialog preset to it; none for a row missing
    // its product or warehouse.
    StockMovementDialog *openMovement(const Json &row, const QString &choice);
    std::vector<StockBalanceCard *> cards() const { return cardsOf<StockBalanceCard>(); }

private:
    void rebuild();
};

class StockMovementCard : public PanelCard
{
    Q_OBJECT
public:
    StockMovementCard(const Json &row, QWidget *parent = nullptr);

    const StockMovementCardTexts &texts() const { return m_texts; }
    QLabel *quantityLabel() const { return m_quantity; }

private:
    StockMovementCardTexts m_texts;
    QLabel *m_quantity = nullptr;
};

class MovementList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit MovementList(PanelController &controller, QWidget *parent = nullptr);

    QPushButton *movementButton() const { return m_movement; }
    std::vector<StockMovementCard *> cards() const { return cardsOf<StockMovementCard>(); }

private:
    void rebuild();

    QPushButton *m_movement = nullptr;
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
    BalanceList *balanceList() const { return m_balances; }
    MovementList *movementList() const { return m_movements; }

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
    BalanceList *m_balances = nullptr;
    MovementList *m_movements = nullptr;
};

// Opens the stock movement dialog without presets when a product and a warehouse are held,
// else warns "Önce Kartları Oluşturun"; `closesOnOutsideClick` as the opener wants it.
StockMovementDialog *openStockMovementIfReady(PanelController &controller, QWidget *context, bool closesOnOutsideClick);

} // namespace korvane
