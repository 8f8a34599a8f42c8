#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Fatura Taslağına Dönüştür": turns one quote into a sales invoice draft. The user picks the
// invoice's document type and, where stock must leave a warehouse, the warehouse; "Devam Et"
// reads "Dönüştürülüyor..." while the controller asks its confirmation and sends. Declining keeps
// the dialog open and usable; it closes once the draft is made (or kept in the outbox).

#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QString>

#include <optional>

namespace korvane {

// What the conversion asks for: the invoice's document type and the warehouse stock leaves, if any.
struct QuoteConvertChoice
{
    QString documentType = QStringLiteral("EARSIVFATURA");
    std::optional<QString> warehouseId;
};

class QuoteConvertDialog final : public DraftFormDialog<QuoteConvertChoice>
{
    Q_OBJECT
public:
    QuoteConvertDialog(WorkspaceCore &core, SalesFamily &sales, QString quoteId, QWidget *context);
};

} // namespace korvane
