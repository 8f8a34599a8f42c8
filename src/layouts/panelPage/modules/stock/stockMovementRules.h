#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the stock movement dialog decides, apart from its widgets: the types it offers and the
// sign each gives the quantity, the product and warehouse choices, where the form starts, the
// hint under the quantities, the one refusal and the request body.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// What sign a movement type gives the typed quantity.
enum class StockMovementSign { Entry, Exit, AsTyped };

// Every type the server knows, with its sign; `label` is empty for the transfer types, which
// only the stock transfer produces.
struct StockMovementTypeInfo
{
    QString code;
    QString label;
    StockMovementSign sign;
    bool offered;
};
const std::vector<StockMovementTypeInfo> &stockMovementTypes();

// The eight types the dialog offers, in their order, with their labels.
std::vector<FormChoice> stockMovementTypeChoices();
// A cleared or unknown choice counts as OPENING.
QString stockMovementEffectiveType(const std::optional<QString> &chosen);
// SALE, RETURN_OUT and PRODUCTION_OUT (and TRANSFER_OUT) take stock out.
bool stockMovementIsExit(const QString &type);
// The line under the quantities: exits explain the automatic minus, entries ask for a positive number.
QString stockMovementHint(const QString &type);
// Entries send the absolute value, exits its negation, ADJUSTMENT the number as typed; a type
// the table does not hold sends it as typed.
double stockMovementSignedQuantity(const QString &type, double typed);

// Every product (any type and status) by `productName`, else `name`, valued by its `id`; every
// warehouse (any status) by `name`, else `warehouseName`. Records without an identifier cannot
// be sent and are left out. A chosen identifier that is not in the list (a preset from another
// screen) stays offered at the top, so what is shown is what is sent.
std::vector<FormChoice> stockMovementProductChoices(const std::vector<Json> &products,
                                                    const std::optional<QString> &chosen);
std::vector<FormChoice> stockMovementWarehouseChoices(const std::vector<Json> &warehouses,
                                                      const std::optional<QString> &chosen);

// What the opener may fix in advance.
struct StockMovementPresets
{
    std::optional<QString> productId;
    std::optional<QString> warehouseId;
    std::optional<QString> movementType;
};

// The form as the user left it.
struct StockMovementForm
{
    std::optional<QString> productId;
    std::optional<QString> warehouseId;
    QString movementType = QStringLiteral("OPENING");
    QString quantity = QStringLiteral("1");
    QString unitCost;
    QString note;
};

// Presets first; else the first listed product and warehouse; the type OPENING unless an
// offered type is preset.
StockMovementForm stockMovementInitialForm(const StockMovementPresets &presets, const std::vector<Json> &products,
                                           const std::vector<Json> &warehouses);

// "Eksik Bilgi" when the product or the warehouse is missing or the quantity is blank or zero;
// "Miktarı Kontrol Edin" for a typed quantity that does not read, "Birim Maliyeti Kontrol Edin"
// for a typed unit cost that does not read; none when the form may go.
std::optional<FormWarning> stockMovementProblem(const StockMovementForm &form);

// The request for a form that passed the check: `warehouseId`, `productId`, `movementType`,
// `quantityDelta` (signed), `unitCost` (only when typed), `note` (trimmed, only when not blank).
Json stockMovementBody(const StockMovementForm &form);

} // namespace korvane
