#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

// "Finansal Raporlar" / "Nakit Akışı", the entry screen of "karzarar" and "nakit": the date
// range and branch of the reports, the tab strip bound to the finance family's
// `financialReportTab`, and the report of the current tab (or the general ledger of a chosen
// account). Changing a filter or a tab loads nothing: "Raporu Getir" and "Yenile" refresh,
// and the screen refreshes once itself after it is first shown. The filter's days and branch are
// the workspace's, so the module switch reads the reports for them too.

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace korvane {

class FinancialReportFilter;

class FinancialReportsModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    explicit FinancialReportsModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~FinancialReportsModule() override;

    // Tests answer the date picker themselves; the default shows a calendar.
    void setDatePicker(DatePicker *picker);

    // The six reports for the range and branch on screen, then, on the ledger tab with an
    // account chosen, that account's ledger.
    QCoro::Task<void> refresh();
    // Opens the picker for the start (or the end) input; a chosen day is written into it.
    QCoro::Task<void> pickDate(bool start);
    // Keeps the report on screen as a snapshot; on the ledger tab only warns.
    void takeSnapshot();
    // The ledger's account list reported a choice: loads that ledger, or empties it for none.
    void chooseLedgerAccount(std::optional<QString> accountId);

    std::optional<QString> chosenBranch() const;
    std::optional<QString> chosenLedgerAccount() const { return m_ledgerAccount; }
    // The report of the current tab, or the loading state while the reports load.
    QWidget *reportView() const { return viewOf(shownKey()); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTab();
    void refreshBusy();
    // The report of `tab` as the controller holds it now, or the loading state while it reads.
    QWidget *makeReport(const QString &tab);

    FinanceFamily &m_finance;
    std::optional<QString> m_ledgerAccount;
    bool m_firstRefreshDue = true;

    QLabel *m_title = nullptr;
    QWidget *m_actions = nullptr; // the snapshot and refresh buttons, off while the reports load
    FinancialReportFilter *m_filter = nullptr;
    QWidget *m_ledgerNote = nullptr;
};

} // namespace korvane
