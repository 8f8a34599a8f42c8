// The finance dialog's parts as the workspace hands them: the cash movement dialog in its header
// and the statement tab. Kept apart from the dialog so that the dialog needs neither to build.
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"

#include "layouts/panelPage/modules/finance/accountStatementView.h"
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"

namespace korvane {

AccountFinanceServices accountFinanceServices()
{
    AccountFinanceServices services;
    services.openCashMovement = &AccountCashMovementDialog::ask;
    services.loadStatement = &loadAccountStatement;
    services.statementView = &makeAccountStatementView;
    return services;
}

} // namespace korvane
