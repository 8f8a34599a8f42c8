#pragma once

#include "components/panelComponent/panelCard.h"
#include "layouts/panelPage/modules/kit/formPickers.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

// The financial reports' filter card: the start and end days, picked and never typed, the
// branch, and "Raporu Getir". A changed filter loads nothing: it only holds the choice that the
// next fetch reads.

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

class FinancialReportFilter : public PanelCard
{
    Q_OBJECT
public:
    FinancialReportFilter(WorkspaceCore &core, QWidget *parent);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormPickers m_picker;
    PanelTextField *m_start = nullptr;
    PanelTextField *m_end = nullptr;
    QComboBox *m_branchCombo = nullptr;
    std::optional<QString> m_branch;
};

} // namespace korvane
