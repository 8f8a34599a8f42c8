#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleEntryAware.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QGridLayout;
class QTimer;

namespace korvane {

class AccountChoiceField;
struct SmartTableColumn;

// "Cari Hesaplar", the entry screen of "cari": the selected company's current accounts with a
// server-side search, type and status filter and sort, the smart table over the loaded rows,
// and the doors to an account's finance view, its edit dialog and the create dialog. The rows
// are the workspace's `accounts`; the screen chooses filters, reads the list and
// opens dialogs. Every visit starts with no filter and the name order.
class AccountModule : public ModuleListScreen, public PanelRecordOpening
{
    Q_OBJECT
public:
    // `entry` is the active catalogue entry (icon, title, description, note). `financeServices`:
    // what an account's finance dialog is handed (the workspace hands accountFinanceServices()).
    AccountModule(WorkspaceCore &core, FinanceFamily &finance, const Json &entry, QWidget *parent = nullptr,
                  AccountFinanceServices financeServices = {});
    ~AccountModule() override;

    // The filtered reload; once at a time.
    QCoro::Task<void> applyFilters();
    // Every control back to its start, then one reload.
    QCoro::Task<void> clearFilters();
    // What opening a row does (click, Enter, the menu's "Aç").
    void openRow(const Json &row);
    // An account asked for from outside the module: its edit dialog for a user who may change it
    // (what is asked for is mostly an account whose fields are to be checked again), else as its
    // row opens. Nothing for an account not listed.
    void openRecordById(const QString &recordId) override;

    bool filtering() const { return m_filtering; }
    AccountFilters filters() const;

    // ---- What tests look at ----
    const AccountFinanceServices &financeServices() const { return m_financeServices; }
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *createButton() const { return m_create; }
    QLineEdit *searchField() const;
    AccountChoiceField *typeField() const { return m_type; }
    AccountChoiceField *statusField() const { return m_status; }
    AccountChoiceField *sortField() const { return m_sort; }
    QPushButton *filterButton() const { return m_filter; }
    QPushButton *clearButton() const { return m_clear; }
    SmartDataTable *table() const { return m_table; }
    bool filtersInOneRow() const { return m_oneRow; }
    // Below the one-row width the drop-downs fold behind this toggle, so the rows stay in sight.
    QPushButton *moreFiltersButton() const { return m_more; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    void buildTable();
    void arrangeFilters(bool oneRow);
    void showMoreFilters();
    void refreshAccess();
    void refreshRows();
    void refreshEmptyTexts();
    void setFiltering(bool filtering);
    std::vector<SmartTableColumn> columns(bool ledger) const;
    QCoro::Task<void> openFinance(Json row);
    void openEdit(const Json &row);
    bool ledger() const;
    bool canUpdate() const;

    FinanceFamily &m_finance;
    const AccountFinanceServices m_financeServices;
    bool m_filtering = false;
    bool m_oneRow = true;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_create = nullptr;
    PanelCard *m_filterCard = nullptr;
    QGridLayout *m_filterGrid = nullptr;
    PanelTextField *m_search = nullptr;
    AccountChoiceField *m_type = nullptr;
    AccountChoiceField *m_status = nullptr;
    AccountChoiceField *m_sort = nullptr;
    QWidget *m_buttons = nullptr;
    QPushButton *m_filter = nullptr;
    QTimer *m_filterSpin = nullptr; // turns the progress ring drawn as the button's icon
    int m_filterAngle = 0;
    QPushButton *m_clear = nullptr;
    QPushButton *m_more = nullptr;
    SmartDataTable *m_table = nullptr;
    QString m_sortChoice = QStringLiteral("accountName:asc");
    bool m_columnsLedger = false;
};

} // namespace korvane
