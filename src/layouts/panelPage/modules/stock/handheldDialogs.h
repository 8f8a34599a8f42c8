#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The handheld forms: a new device ("Yeni El Terminali / Cihaz") and a new scan session ("Yeni
// Tarama Oturumu"). Each sends its one operation, closes when the controller answered true
// (accepted, or kept in the outbox) and stays open with its input otherwise; a press after an
// answer that may not have arrived sends the same request again under the same key.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/handheldRules.h"

namespace korvane {

// A field a barcode reader types into: the QR-code glyph in front, and Enter submits it without
// moving the focus on, ready for the next code.
PanelTextField *handheldScanField(const QString &label, const QString &hint, const char *objectName, QWidget *parent);

class HandheldDeviceDialog final : public DraftFormDialog<HandheldDeviceDraft>
{
    Q_OBJECT
public:
    HandheldDeviceDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

class HandheldSessionCreateDialog final : public DraftFormDialog<HandheldSessionDraft>
{
    Q_OBJECT
public:
    HandheldSessionCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

} // namespace korvane
