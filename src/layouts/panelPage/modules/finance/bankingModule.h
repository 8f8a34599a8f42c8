#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Açık Bankacılık", the entry screen of "banka": the company's bank accounts as cards and their
// movements in one table under a filter bar. Whoever holds `finance.bank.manage` adds and edits
// accounts, enters movements by hand, matches a movement to a current account and takes a match
// back; with access to every branch also pulls the provider's new movements. The lists are the
// workspace's; a tab, "Filtrele" and "Yenile" read them again.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;

namespace korvane {

class BankAccountDialog;
class BankMatchDialog;
class BankReverseDialog;
class ManualBankTransactionDialog;
class ModuleListScreen;

class BankAccountCard : public PanelCard
{
    Q_OBJECT
public:
    BankAccountCard(const Json &account, bool canManage, QWidget *parent = nullptr);

    const Json &account() const { return m_account; }
    const BankAccountTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }
    QToolButton *editButton() const { return m_edit; } // null unless offered

Q_SIGNALS:
    void editRequested();

private:
    Json m_account;
    BankAccountTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QToolButton *m_edit = nullptr;
};

class BankingModule : public EnumTabsScreen<BankingTab>
{
    Q_OBJECT
public:
    explicit BankingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);

    // The accounts on their tab, else the movements with the filter bar's values.
    void refresh();
    // Asks before the provider's movements are pulled; only "Yenile" sends.
    QCoro::Task<void> confirmSync();

    BankAccountDialog *openAccount(const std::optional<Json> &account = std::nullopt);
    ManualBankTransactionDialog *openManual();
    BankMatchDialog *openMatch(const Json &transaction);
    BankReverseDialog *openReverse(const Json &transaction);

    // ---- What tests look at ----
    QPushButton *syncButton() const { return m_sync; }
    PanelPrimaryButton *addAccountButton() const { return m_addAccount; }
    PanelPrimaryButton *manualButton() const { return m_manual; }
    ModuleListScreen *accountList() const { return m_accounts; }
    ModuleListScreen *transactionList() const { return m_transactions; }
    SmartDataTable *table() const { return m_table; }
    QComboBox *accountFilter() const { return m_accountFilter; }
    QComboBox *matchFilter() const { return m_matchFilter; }
    QComboBox *directionFilter() const { return m_directionFilter; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<BankAccountCard *> accountCards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ModuleListScreen *buildTransactions();
    QWidget *buildFilters();
    // The header's buttons and the filter bar for the width there is.
    void arrangeFilters();
    void rebuildAccounts();
    void rebuildTransactions();
    void showTab();
    // The chosen tab (the current one too) shows and its list is read again.
    void tabChosen() override;
    bool canManage() const;

    // The provider sync's keys, kept until an answer settles the sync.
    FinanceFamily &m_finance;
    std::shared_ptr<RetrySafeActionKey> m_syncKey;
    QBoxLayout *m_actionRows = nullptr;
    QPushButton *m_sync = nullptr;
    PanelPrimaryButton *m_addAccount = nullptr;
    PanelPrimaryButton *m_manual = nullptr;
    ModuleListScreen *m_accounts = nullptr;
    ModuleListScreen *m_transactions = nullptr;
    SmartDataTable *m_table = nullptr;
    PanelCard *m_filterCard = nullptr;
    QComboBox *m_accountFilter = nullptr;
    QComboBox *m_matchFilter = nullptr;
    QComboBox *m_directionFilter = nullptr;
    QPushButton *m_filter = nullptr;
    std::vector<QWidget *> m_filterBoxes;
};

} // namespace korvane
