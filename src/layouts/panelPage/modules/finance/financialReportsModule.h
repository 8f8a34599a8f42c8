#pragma once

#include "layouts/panelPage/modules/kit/screenForward.h"

// "Finansal Raporlar" / "Nakit Akışı", the entry screen of "karzarar" and "nakit": the date
// range and branch of the reports, the tab strip bound to the controller's
// `financialReportTab`, and the report of the current tab (or the general ledger of a chosen
// account). Changing a filter or a tab loads nothing: "Raporu Getir" and "Yenile" refresh,
// and the screen refreshes once itself after it is first shown (the module switch read the
// reports without a range).

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace korvane {

class ModuleTabButton;

class FinancialReportsModule : public QWidget
{
    Q_OBJECT
public:
    explicit FinancialReportsModule(PanelController &controller, QWidget *parent = nullptr);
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

    std::optional<QString> chosenBranch() const { return m_branch; }
    std::optional<QString> chosenLedgerAccount() const { return m_ledgerAccount; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *snapshotButton() const { return m_snapshot; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *fetchButton() const { return m_fetch; }
    PanelTextField *startField() const { return m_start; }
    PanelTextField *endField() const { return m_end; }
    QComboBox *branchCombo() const { return m_branchCombo; }
    ModuleTabButton *tabButton(const QString &key) const;
    QWidget *ledgerNote() const { return m_ledgerNote; }
    QWidget *reportView() const { return m_view; } // the loading state while the reports load

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab();
    void rebuildView();
    void rebuildBranches();
    void refreshBusy();

    PanelController &m_controller;
    std::unique_ptr<DatePicker> m_dialogPicker;
    DatePicker *m_picker = nullptr;
    std::optional<QString> m_branch;
    std::optional<QString> m_ledgerAccount;
    bool m_firstRefreshDue = true;

    PanelModuleHeader *m_header = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_snapshot = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_fetch = nullptr;
    PanelTextField *m_start = nullptr;
    PanelTextField *m_end = nullptr;
    QComboBox *m_branchCombo = nullptr;
    std::vector<ModuleTabButton *> m_tabs;
    QWidget *m_ledgerNote = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_view = nullptr;
};

} // namespace korvane
