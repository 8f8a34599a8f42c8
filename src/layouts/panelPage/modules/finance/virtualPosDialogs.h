#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The three forms of the virtual POS screen: an account at a payment provider, a collection
// recorded for a later charge, and the refund of a charged collection. Nothing is kept offline.
// The provider's API token and callback secret live only in the account form's masked fields:
// they leave once, in the creating request, and are emptied when the form closes. The collection
// and refund forms keep the keys of their action while open, so a press after a lost answer is
// the same collection or refund to the server.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/virtualPosRules.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

namespace korvane {

class VirtualPosAccountDialog final : public DraftFormDialog<VirtualPosAccountDraft>
{
    Q_OBJECT
public:
    VirtualPosAccountDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);
};

class PaymentIntentDialog final : public DraftFormDialog<PaymentIntentDraft>
{
    Q_OBJECT
public:
    PaymentIntentDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);
};

// What the refund form holds: the amount and the reason, as typed.
struct PaymentRefundDraft
{
    QString amount;
    QString reason;
};

class PaymentRefundDialog final : public DraftFormDialog<PaymentRefundDraft>
{
    Q_OBJECT
public:
    PaymentRefundDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &intent, QWidget *context);
};

} // namespace korvane
