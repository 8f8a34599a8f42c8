#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "POS & Perakende Satış", the entry screen of "pos": the retail sales of the company's point-of-
// sale terminals and the terminals themselves, one tab at a time under two chips (switching reads
// nothing). The sales are the first 100 of the last read, read again with the status and terminal
// filters only on "Filtrele"; a completed sale offers its void to users who manage the POS, who
// also get "Yeni Terminal" and "Yeni Satış" (the latter only once a terminal exists).

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/posRules.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace korvane {

class EdocFilterBar;
class PosSaleDialog;
class PosTerminalDialog;
class PosVoidDialog;

// One terminal: its code and name, the warehouse it sells from, its status as stored.
class PosTerminalCard : public PanelCard
{
    Q_OBJECT
public:
    explicit PosTerminalCard(const Json &terminal, QWidget *parent = nullptr);

    const PosTerminalCardTexts &texts() const { return m_texts; }
    QLabel *warehouseLabel() const { return m_warehouse; }
    PanelStatusBadge *statusBadge() const { return m_badge; }

private:
    PosTerminalCardTexts m_texts;
    QLabel *m_warehouse = nullptr;
    PanelStatusBadge *m_badge = nullptr;
};

// One sale: its number and status, the terminal, the grand total, and "Satışı Geri Al" while the
// stored status is exactly "COMPLETED" for a user who manages the POS.
class PosSaleCard : public PanelCard
{
    Q_OBJECT
public:
    PosSaleCard(const Json &sale, bool canManage, QWidget *parent = nullptr);

    const PosSaleCardTexts &texts() const { return m_texts; }
    PanelStatusBadge *statusBadge() const { return m_badge; }
    QLabel *terminalLabel() const { return m_terminal; }
    QLabel *totalLabel() const { return m_total; }
    QToolButton *voidButton() const { return m_void; } // null when not offered

Q_SIGNALS:
    void voidRequested(const QString &saleId);

private:
    PosSaleCardTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_terminal = nullptr;
    QLabel *m_total = nullptr;
    QToolButton *m_void = nullptr;
};

class PosModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    enum class Tab { Sales, Terminals };

    explicit PosModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~PosModule() override;

    Tab tab() const { return m_tab; }
    // A chip: the tab shows; nothing is read.
    void choose(Tab tab);
    // "Filtrele": the sales with the chosen status and terminal (the terminals on their tab).
    void refresh();
    PosTerminalDialog *openTerminal();
    PosSaleDialog *openSale();
    PosVoidDialog *openVoid(const QString &saleId);

    QString statusFilter() const { return m_status.value_or(QString()); }
    QString terminalFilter() const { return m_terminal.value_or(QString()); }

    // ---- What tests look at ----
    QPushButton *terminalButton() const { return m_newTerminal; }
    PanelPrimaryButton *saleButton() const { return m_newSale; }
    EdocFilterBar *filterBar() const { return m_filter; }
    ModuleListScreen *salesList() const { return m_saleList; }
    ModuleListScreen *terminalList() const { return m_terminals; }
    std::vector<PosSaleCard *> saleCards() const { return m_saleList->cardsOf<PosSaleCard>(); }
    std::vector<PosTerminalCard *> terminalCards() const { return m_terminals->cardsOf<PosTerminalCard>(); }

private:
    ModuleListScreen *buildSales();
    void showTab();
    void showHeaderActions();
    void rebuildSales();
    void rebuildTerminals();
    bool canManage() const;

    SalesFamily &m_sales;
    Tab m_tab = Tab::Sales;
    std::optional<QString> m_status;
    std::optional<QString> m_terminal;
    QPushButton *m_newTerminal = nullptr;
    PanelPrimaryButton *m_newSale = nullptr;
    EdocFilterBar *m_filter = nullptr;
    ModuleListScreen *m_saleList = nullptr;
    ModuleListScreen *m_terminals = nullptr;
};

} // namespace korvane
