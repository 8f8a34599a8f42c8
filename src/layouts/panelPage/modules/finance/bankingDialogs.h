#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The four forms of the banking screen: a bank account (new, or an existing one whose IBAN is
// shown but never sent), a movement entered by hand, the match of a movement to a current
// account and the reversal of a match. Each checks its input, builds its request and calls one
// operation of the workspace; it closes when the change was taken or kept in the
// outbox, and stays open with its input otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <optional>

namespace korvane {

class BankAccountDialog final : public DraftFormDialog<BankAccountDraft>
{
    Q_OBJECT
public:
    // `account`: the account to change; none for a new one.
    BankAccountDialog(WorkspaceCore &core, FinanceFamily &finance, std::optional<Json> account, QWidget *context);
};

class ManualBankTransactionDialog final : public DraftFormDialog<ManualBankDraft>
{
    Q_OBJECT
public:
    ManualBankTransactionDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);
};

class BankMatchDialog final : public DraftFormDialog<BankMatchDraft>
{
    Q_OBJECT
public:
    BankMatchDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &transaction, QWidget *context);
};

// Its draft is the reason typed.
class BankReverseDialog final : public DraftFormDialog<QString>
{
    Q_OBJECT
public:
    BankReverseDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &transaction, QWidget *context);
};

} // namespace korvane
