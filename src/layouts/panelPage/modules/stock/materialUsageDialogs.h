#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Yeni Fire / Sarf Kaydı": the warning that the form is no draft, the type, warehouse, product,
// optional open work order, quantity, unit cost, reason code and note. "Stoka İşle" checks the
// form, then the controller asks before the stock moves; declined or refused, the form stays open
// with its input. A retry of the same record keeps its idempotency key.

#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/materialUsageRules.h"

namespace korvane {

class MaterialUsageCreateDialog final : public DraftFormDialog<MaterialUsageDraft>
{
    Q_OBJECT
public:
    MaterialUsageCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

} // namespace korvane
