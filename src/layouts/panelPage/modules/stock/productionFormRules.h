#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The three production forms apart from their widgets: the new work order (its choices, check
// and body), the production posting (where it starts from, its checks and body) and the new shift.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// Why a form is not sent: the notice and the field it is about.
template <typename Field>
struct ProductionFormProblem
{
    QString title;
    QString message;
    Field field;
    int row = -1; // the row of a field repeated in rows, from 0
};

// ---- New work order ----

struct WorkOrderMaterialDraft
{
    std::optional<QString> productId;
    QString quantity = QStringLiteral("1");
    QString unit = QStringLiteral("Adet");
};

struct WorkOrderDraft
{
    QString code;
    QString title;
    std::optional<QString> outputProductId;
    std::optional<QString> warehouseId;
    std::optional<QString> shiftId;
    QString plannedQuantity = QStringLiteral("1");
    QString unit = QStringLiteral("Adet");
    QString priority = QStringLiteral("NORMAL");
    QString description;
    QString operations; // one step a line
    std::vector<WorkOrderMaterialDraft> materials;
};

// Active products ("productCode productName", name "Ürün" when empty), active warehouses ("Depo"
// when unnamed); a record without a status counts as active.
std::vector<FormChoice> workOrderProductChoices(const std::vector<Json> &products);
std::vector<FormChoice> workOrderWarehouseChoices(const std::vector<Json> &warehouses);
// "Vardiya Seçilmedi" (none), then the shifts whose status is exactly "ACTIVE".
std::vector<FormChoice> workOrderShiftChoices(const std::vector<Json> &shifts);
// The active products by name, less the one being produced: a product is not its own material.
std::vector<FormChoice> workOrderMaterialChoices(const std::vector<Json> &products,
                                                 const std::optional<QString> &outputProductId);
std::vector<FormChoice> workOrderPriorityChoices();

enum class WorkOrderField { Code, Title, Product, Warehouse, PlannedQuantity, MaterialQuantity };
// "Eksik Bilgi" / "Kod, başlık, mamul, üretim deposu ve planlanan miktar zorunludur." about the
// first field missing; a planned quantity that does not read or is not above 0 counts as missing
// (one that does not read says so with panelTypedNumberRefusal). Then the first material row with
// a product whose quantity is typed but does not read: "Miktarları Kontrol Edin" /
// panelTypedNumberRefusal, with its row, rather than the row left out.
std::optional<ProductionFormProblem<WorkOrderField>> workOrderDraftProblem(const WorkOrderDraft &draft);

// warehouseId, outputProductId, shiftId, code, title, description, priority, status "DRAFT",
// plannedQuantity, unitCode, operations, materials: the steps numbered from 1 in line order, and
// the material rows with a product and a quantity above 0, each in the production warehouse.
Json workOrderBody(const WorkOrderDraft &draft);

// ---- Production posting ----

struct PostingMaterialDraft
{
    QString productId; // "" when the planned material has none: shown, never sent
    std::optional<QString> warehouseId;
    QString name;
    QString quantity;
};

struct ProductionPostingDraft
{
    QString outputQuantity;
    QString scrapQuantity = QStringLiteral("0");
    QString unitCost;
    bool finalPosting = false;
    std::vector<PostingMaterialDraft> materials;
};

// What is left of the work order: the planned less the completed quantity, and each planned
// material less what it consumed ("6.0", "3.0", a material fully used "0.0", one overused "0").
ProductionPostingDraft productionPostingDraftFrom(const Json &workOrder);

// The produced quantity, the scrap, the unit cost, or the material row at this index (from 0).
struct PostingField
{
    enum Kind { Output, Scrap, Material, UnitCost } kind = Output;
    int row = -1;
    bool operator==(const PostingField &) const = default;
};
// Before anything is confirmed: a quantity that is written but does not read as a number, or reads
// below 0, is refused ("Miktarları Kontrol Edin" / "Miktarlar sıfır veya pozitif bir sayı
// olmalıdır."), a material row's only when it has a product; a unit cost that is typed but does
// not read is "Birim Maliyeti Kontrol Edin" with panelTypedNumberRefusal (a blank one is no cost);
// then nothing produced and nothing consumed is "Hareket Yok" / "En az üretilen mamul veya
// tüketilen malzeme miktarı girin.". A blank quantity counts as 0.
std::optional<ProductionFormProblem<PostingField>> productionPostingProblem(const ProductionPostingDraft &draft);

// outputQuantity, outputUnitCost (null when blank), scrapQuantity, finalPosting,
// materials: the rows with a product and a quantity above 0, `warehouseId` null without one.
Json productionPostingBody(const ProductionPostingDraft &draft);

// ---- New shift ----

struct ShiftDraft
{
    QString code;
    QString name;
    QString startTime = QStringLiteral("08:00");
    QString endTime = QStringLiteral("18:00");
    bool crossesMidnight = false;
};

enum class ShiftField { Code, Name };
// "Eksik Bilgi" / "Vardiya kodu ve adı zorunludur." when the code or the name is blank.
std::optional<ProductionFormProblem<ShiftField>> shiftDraftProblem(const ShiftDraft &draft);
// code, name, startTime, endTime (each trimmed), crossesMidnight, status "ACTIVE".
Json shiftBody(const ShiftDraft &draft);

} // namespace korvane
