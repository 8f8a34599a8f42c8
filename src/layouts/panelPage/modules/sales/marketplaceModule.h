#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Pazaryeri Yönetimi", the entry screen of "pazaryeri": the marketplace orders imported by hand
// in this session and the company's marketplace connections, one tab at a time under two chips.
// Users who manage marketplaces add connections and import orders (once a connection exists), and
// turn an order into an E-Arşiv invoice draft from its card: while that runs the card's action is
// off, and once it went through (or waits in the outbox) the order no longer offers it.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/marketplaceRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class MarketplaceConnectionDialog;
class MarketplaceImportOrderDialog;

// One connection: provider and name, the shop or seller code, the status as stored.
class MarketplaceConnectionCard : public PanelCard
{
    Q_OBJECT
public:
    explicit MarketplaceConnectionCard(const Json &connection, QWidget *parent = nullptr);

    const MarketplaceConnectionCardTexts &texts() const { return m_texts; }
    QLabel *merchantLabel() const { return m_merchant; }
    PanelStatusBadge *statusBadge() const { return m_badge; }

private:
    MarketplaceConnectionCardTexts m_texts;
    QLabel *m_merchant = nullptr;
    PanelStatusBadge *m_badge = nullptr;
};

// One imported order, with "Fatura Taslağına Dönüştür" while it may still be converted.
class MarketplaceOrderCard : public PanelCard
{
    Q_OBJECT
public:
    // `converting`: the order's conversion is on its way; its action shows but is off.
    MarketplaceOrderCard(const Json &order, bool canManage, bool converting, QWidget *parent = nullptr);

    const MarketplaceOrderCardTexts &texts() const { return m_texts; }
    PanelStatusBadge *statusBadge() const { return m_badge; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *totalLabel() const { return m_total; }
    QToolButton *convertButton() const { return m_convert; } // null when not offered

Q_SIGNALS:
    void convertRequested(const QString &orderId);

private:
    MarketplaceOrderCardTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_total = nullptr;
    QToolButton *m_convert = nullptr;
};

class MarketplaceModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    explicit MarketplaceModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~MarketplaceModule() override;

    MarketplaceConnectionDialog *openConnection();
    MarketplaceImportOrderDialog *openImport();
    // A card's "Fatura Taslağına Dönüştür".
    void convertOrder(const QString &orderId);

    // ---- What tests look at ----
    // The tabs are "orders" and "connections"; a chip only shows its tab, nothing is read.
    QPushButton *connectionButton() const { return m_newConnection; }
    PanelPrimaryButton *importButton() const { return m_import; }
    ModuleListScreen *orderList() const;
    std::vector<MarketplaceOrderCard *> orderCards() const { return orderList()->cardsOf<MarketplaceOrderCard>(); }
    std::vector<MarketplaceConnectionCard *> connectionCards() const;

private:
    ModuleListScreen *buildOrders();
    void showHeaderActions();
    void rebuildOrders();
    void rebuildConnections();
    bool canManage() const;

    SalesFamily &m_sales;
    QPushButton *m_newConnection = nullptr;
    PanelPrimaryButton *m_import = nullptr;
};

} // namespace korvane
