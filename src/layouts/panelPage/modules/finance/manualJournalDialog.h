#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"

namespace korvane {

// "Manuel Yevmiye Kaydı": date, cash-flow class, optional branch, description and two or more
// lines of debit or credit on chart accounts, with live totals. Sends through the workspace
// (which asks for confirmation) and closes only when the entry was accepted. A
// click beside it does not close it: the lines are work. Deleted on close.
class ManualJournalDialog final : public DraftFormDialog<ManualJournalInput>
{
    Q_OBJECT
public:
    ManualJournalDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);
};

} // namespace korvane
