#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Yeni Alış Belgesi": a supplier's purchase document saved as a draft. A header (supplier,
// number, dates, branch, receiving warehouse, currency, rate, note) and one or more lines with
// their totals worked out as the user types.

#include "core/datePicker.h"
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"

#include <memory>

namespace korvane {

class PurchaseCreateDialog final : public DraftFormDialog<PurchaseDraftInput>
{
    Q_OBJECT
public:
    PurchaseCreateDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);

    // Tests answer the date pickers themselves; the default asks in a calendar.
    void setDatePicker(DatePicker *picker);
    // What tapping a date input does.
    QCoro::Task<void> pickInto(PanelTextField *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<DatePicker> m_dialogPicker;
    DatePicker *m_picker = nullptr;
    PanelTextField *m_issueDate = nullptr;
    PanelTextField *m_dueDate = nullptr;
};

} // namespace korvane
