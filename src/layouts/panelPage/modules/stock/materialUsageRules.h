#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the material usage screen ("fire") apart from the widgets: its filters, what a
// usage card says and offers, the new record's choices, check and body, and the reversal reason.
// A usage is never a draft: saving it books the stock movement, a reversal books the opposite one.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Screen ----

// "Tümü" (no filter), "Sarf" (CONSUMPTION), "Fire" (SCRAP).
std::vector<FormChoice> materialUsageTypeFilterChoices();
// "Tümü" (no filter), "Stoka İşlendi" (POSTED), "Geri Alındı" (REVERSED).
std::vector<FormChoice> materialUsageStatusFilterChoices();

struct MaterialUsageCardTexts
{
    QString id;              // "" when missing
    QString title;           // "Fire • HM-1 Sac", "Ürün" for a product without a name
    QString details;         // "2,5 • Merkez", then " • İş Emri WO-1" when tied to a work order
    QString note;            // as it comes; "" when blank (no third line)
    QString status;          // "Stoka İşlendi"
    bool scrap = false;      // `usageType` exactly "SCRAP": the orange tile
    bool reversed = false;   // `status` exactly "REVERSED": the grey tag
    bool reversible = false; // the undo button: a manager, not reversed, with an id
    bool operator==(const MaterialUsageCardTexts &) const = default;
};
MaterialUsageCardTexts materialUsageCardTexts(const Json &usage, bool canManage);

// A reversal reason as the prompt gave it back: at least 3 characters once trimmed.
bool materialUsageReasonAccepted(const std::optional<QString> &reason);

// ---- New record ----

// "Sarf" (CONSUMPTION), "Fire" (SCRAP); no empty entry.
std::vector<FormChoice> materialUsageTypeChoices();
// Every warehouse by `name` ("Depo"); no empty entry.
std::vector<FormChoice> materialUsageWarehouseChoices(const std::vector<Json> &warehouses);
// Every product as "productCode productName" trimmed ("Ürün" for the name); no empty entry.
std::vector<FormChoice> materialUsageProductChoices(const std::vector<Json> &products);
// "İş Emrine Bağlama" (none), then the work orders still open (exactly DRAFT, PLANNED,
// IN_PROGRESS or PAUSED) as "code • title", each "-" when missing.
std::vector<FormChoice> materialUsageWorkOrderChoices(const std::vector<Json> &workOrders);

struct MaterialUsageDraft
{
    QString usageType = QStringLiteral("CONSUMPTION");
    std::optional<QString> warehouseId;
    std::optional<QString> productId;
    std::optional<QString> workOrderId;
    QString quantity = QStringLiteral("1");
    QString unitCost;
    QString reasonCode;
    QString note;
};

enum class MaterialUsageField { Warehouse, Product, Quantity, UnitCost };
// "Eksik Bilgi" / "Depo, ürün ve miktar zorunludur." about the first of the three missing; a
// quantity that does not read as a finite number counts as 0, and 0 or less is missing (the
// message is panelTypedNumberRefusal for one that does not read). Then a unit cost typed but not
// reading is "Birim Maliyeti Kontrol Edin" / panelTypedNumberRefusal; a blank one is no cost.
std::optional<ProductionFormProblem<MaterialUsageField>> materialUsageDraftProblem(const MaterialUsageDraft &draft);

// warehouseId, productId, workOrderId (null when not tied), usageType, quantity (a real: "1" is
// 1.0), unitCost (null when blank), reasonCode and note (trimmed, null when blank),
// confirmStockPosting true.
Json materialUsageBody(const MaterialUsageDraft &draft);

} // namespace korvane
