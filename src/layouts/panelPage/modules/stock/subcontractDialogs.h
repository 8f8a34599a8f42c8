#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The subcontracting forms: a new operation ("Yeni Fason Operasyon") and the receipt of output
// into the target warehouse ("Fason Ürün Kabulü"). Each sends its one operation, closes when the
// controller answered true (accepted, or kept in the outbox) and stays open with its input
// otherwise; a press after an answer that may not have arrived sends the same request again
// under the same keys, while a new dialog is a new action.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/subcontractRules.h"

#include <vector>

namespace korvane {

class SubcontractCreateDialog final : public DraftFormDialog<SubcontractDraft>
{
    Q_OBJECT
public:
    SubcontractCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

// One row per output of `record` as the detail shows it, prefilled with what is left to receive;
// the rows are not recomputed while the dialog is open.
class SubcontractReceiveDialog final : public DraftFormDialog<std::vector<SubcontractReceiveRow>>
{
    Q_OBJECT
public:
    SubcontractReceiveDialog(WorkspaceCore &core, StockFamily &stock, const Json &record, QWidget *context);
};

} // namespace korvane
