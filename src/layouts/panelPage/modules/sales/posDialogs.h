#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The point-of-sale screen's two small forms: "Yeni POS Terminali" (a terminal sells from one
// warehouse and belongs to that warehouse's branch) and "POS Satışını Geri Al" (a completed sale
// is reversed with a reason, never deleted).

#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/posRules.h"

namespace korvane {

// "Satış Deposu *" chooses the warehouse and with it the branch.
class PosTerminalDialog final : public DraftFormDialog<PosTerminalInput>
{
    Q_OBJECT
public:
    PosTerminalDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
};

// The reason typed, for the sale opened with.
class PosVoidDialog final : public DraftFormDialog<QString>
{
    Q_OBJECT
public:
    PosVoidDialog(WorkspaceCore &core, SalesFamily &sales, QString saleId, QWidget *context);
};

} // namespace korvane
