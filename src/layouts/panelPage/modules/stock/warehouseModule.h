#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Depolar", the entry screen of "depo": one card per warehouse with its code, city, default
// flag, status and number of stocked items, and every warehouse action: create and edit, status
// changes (confirmed first), the provider sync, its current stock and the transfer. All data is
// the workspace's; warehouses are never deleted.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/warehouseModuleRules.h"

#include <QCoro/QCoroTask>

namespace korvane {

class WarehouseCard : public PanelCard
{
    Q_OBJECT
public:
    WarehouseCard(WorkspaceCore &core, const Json &warehouse, QWidget *parent = nullptr);

    const Json &warehouse() const { return m_warehouse; }
    bool faded() const { return m_faded; }
    QPushButton *stockButton() const { return m_stock; }     // null without the stock read right
    QToolButton *menuButton() const { return m_menuButton; } // null without manage or sync
    // The menu's entries as it offers them now ("" for the divider), built as it opens.
    QStringList menuEntries();

Q_SIGNALS:
    void stockRequested();
    // The value of the chosen entry: "edit", "sync", "active", "passive", "archive".
    void entryChosen(const QString &value);

private:
    void fillMenu();

    WorkspaceCore &m_core;
    Json m_warehouse;
    bool m_faded = false;
    QPushButton *m_stock = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
};

class WarehouseModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit WarehouseModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~WarehouseModule() override;

    // What choosing a menu entry of `warehouse`'s card does; nothing for a card without an id.
    QCoro::Task<void> runEntry(Json warehouse, QString value);
    void openTransfer();
    void openCreate();
    void openStock(const Json &warehouse);

    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *transferButton() const { return m_transfer; }
    PanelPrimaryButton *createButton() const { return m_create; }
    std::vector<WarehouseCard *> cards() const { return cardsOf<WarehouseCard>(); }

private:
    void rebuild();

    // The provider sync of each warehouse ("sync/<id>"), kept until an answer settles it.
    StockFamily &m_stock;
    RetrySafeActionKeys m_keyFor;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_transfer = nullptr;
    PanelPrimaryButton *m_create = nullptr;
};

} // namespace korvane
