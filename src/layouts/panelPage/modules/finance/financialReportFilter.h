#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

// The financial reports' filter card: the start and end days, typed or picked, the branch, and
// "Raporu Getir". It shows the workspace's report days and branch and writes every choice back
// there, so that any read of the reports asks for what it shows. A changed filter loads nothing:
// it only holds the choice that the next fetch reads.

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

class DateField;

class FinancialReportFilter : public PanelCard
{
    Q_OBJECT
public:
    FinancialReportFilter(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent);

    // Tests answer the date picker themselves; the default shows a calendar.
    void setDatePicker(DatePicker *picker);
    // Opens the picker for the start (or the end) input; a chosen day is written into it.
    QCoro::Task<void> pickDate(bool start);

    // The days as the server takes them ("yyyy-MM-dd") and the chosen branch.
    QString from() const;
    QString to() const;
    std::optional<QString> branch() const { return m_branch; }

Q_SIGNALS:
    void fetchRequested();

private:
    // The days on screen become the workspace's report days (on every change of either input).
    void keepDays();

    FinanceFamily &m_finance;
    DateField *m_start = nullptr;
    DateField *m_end = nullptr;
    QComboBox *m_branchCombo = nullptr;
    std::optional<QString> m_branch;
};

} // namespace korvane
