#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Yeni İş Emri": the product to make, the production warehouse, an optional shift, the planned
// quantity with its unit and priority, a description, the steps one a line and the material plan
// row by row. Every new work order is a draft; the workspace sends it (or keeps it in
// the outbox) and tells the user, and the dialog closes on either.

#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

namespace korvane {

class WorkOrderCreateDialog final : public DraftFormDialog<WorkOrderDraft>
{
    Q_OBJECT
public:
    WorkOrderCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

} // namespace korvane
