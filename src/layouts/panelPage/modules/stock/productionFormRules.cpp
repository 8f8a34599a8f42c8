/*
 * Turns records into the choices and start values of the production forms, checks the typed drafts
 * and builds the JSON bodies for a work order, a production posting and a shift. Drafts keep
 * numbers as typed text, and a body reads an unreadable number as 0 or leaves it out. The matching
 * problem function therefore has to run first and return nothing before a body is sent. The
 * functions keep no state and touch no widgets; a problem names a field, and for list rows an
 * index, which the dialog maps to an input.
 */
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/stock/stockRecordText.h"

namespace korvane {

namespace {

using stockText::of;
using stockText::orElse;
using stockText::textOrNull;

// A record whose status is null counts as active, so records that carry no status stay on offer.
// The comparison is made in upper case: "active" passes, "PASSIVE" does not.
bool isActive(const Json &record)
{
    const Json &status = jsonMember(record, "status");
    return status.is_null() || panelUpper(toQString(jsonText(status))) == QLatin1String("ACTIVE");
}

// A number read from its form text, unreadable as 0 (the forms' rule for what they send).
double typedOrZero(const QString &typed) { return panelReadTypedNumber(typed).value_or(0.0); }

const QString kQuantityTitle = QStringLiteral("Miktarları Kontrol Edin");
const QString kQuantityText = QStringLiteral("Miktarlar sıfır veya pozitif bir sayı olmalıdır.");
const QString kUnitCostTitle = QStringLiteral("Birim Maliyeti Kontrol Edin");

// Blank reads as 0; written but unreadable or below 0 is a fault.
bool quantityFaulty(const QString &typed)
{
    // Checked first because a blank text has no number to read and would otherwise count as
    // unreadable. So "" and "0" pass, while "abc" and "-1" are faults.
    if (typed.trimmed().isEmpty())
        return false;
    const std::optional<double> value = panelReadTypedNumber(typed);
    return !value || *value < 0;
}

} // namespace

// ---- New work order ----

std::vector<FormChoice> workOrderProductChoices(const std::vector<Json> &products)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products) {
        if (!isActive(product))
            continue;
        // Code and name with a space between, such as "URN-0001 Masa". The trim removes the space
        // that would stand in front when the code is empty.
        const QString label =
            (of(product, "productCode") + u' ' + orElse(of(product, "productName"), QStringLiteral("Ürün"))).trimmed();
        choices.push_back({label, of(product, "id")});
    }
    return choices;
}

std::vector<FormChoice> workOrderWarehouseChoices(const std::vector<Json> &warehouses)
{
    std::vector<FormChoice> choices;
    for (const Json &warehouse : warehouses) {
        if (isActive(warehouse))
            choices.push_back({orElse(of(warehouse, "name"), QStringLiteral("Depo")), of(warehouse, "id")});
    }
    return choices;
}

std::vector<FormChoice> workOrderShiftChoices(const std::vector<Json> &shifts)
{
    // The first entry has no value and stands for an order without a shift, so the list is never
    // empty.
    std::vector<FormChoice> choices{{QStringLiteral("Vardiya Seçilmedi"), std::nullopt}};
    for (const Json &shift : shifts) {
        // Stricter than isActive: the status has to be exactly "ACTIVE", so a shift without a
        // status is not offered.
        if (of(shift, "status") == QLatin1String("ACTIVE"))
            choices.push_back({orElse(of(shift, "name"), QStringLiteral("Vardiya")), of(shift, "id")});
    }
    return choices;
}

std::vector<FormChoice> workOrderMaterialChoices(const std::vector<Json> &products,
                                                 const std::optional<QString> &outputProductId)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products) {
        const QString id = of(product, "id");
        // The product being made is left out so that it cannot be listed as its own material.
        // While no output product is chosen, only inactive products are skipped.
        if (!isActive(product) || (outputProductId && id == *outputProductId))
            continue;
        choices.push_back({orElse(of(product, "productName"), QStringLiteral("Ürün")), id});
    }
    return choices;
}

std::vector<FormChoice> workOrderPriorityChoices()
{
    // The second value of each entry is the code that workOrderBody sends unchanged as "priority";
    // the first is only shown.
    return {{QStringLiteral("Düşük"), QStringLiteral("LOW")},
            {QStringLiteral("Normal"), QStringLiteral("NORMAL")},
            {QStringLiteral("Yüksek"), QStringLiteral("HIGH")},
            {QStringLiteral("Acil"), QStringLiteral("URGENT")}};
}

std::optional<ProductionFormProblem<WorkOrderField>> workOrderDraftProblem(const WorkOrderDraft &draft)
{
    // The typed text is passed on only for the planned quantity, where the message can depend on
    // what was typed. The other fields leave it empty and share the general text.
    const auto missing = [](WorkOrderField field, const QString &typed = {}) {
        return ProductionFormProblem<WorkOrderField>{
            QStringLiteral("Eksik Bilgi"),
            panelTypedNumberMessage(typed, QStringLiteral(
                                               "Kod, başlık, mamul, üretim deposu ve planlanan miktar zorunludur.")),
            field};
    };
    if (draft.code.trimmed().isEmpty())
        return missing(WorkOrderField::Code);
    if (draft.title.trimmed().isEmpty())
        return missing(WorkOrderField::Title);
    if (!draft.outputProductId || draft.outputProductId->isEmpty())
        return missing(WorkOrderField::Product);
    if (!draft.warehouseId || draft.warehouseId->isEmpty())
        return missing(WorkOrderField::Warehouse);
    // Written as "not above 0" so that one test covers a blank or unreadable text (read as 0), a
    // typed 0 and a negative such as "-2".
    if (!(typedOrZero(draft.plannedQuantity) > 0))
        return missing(WorkOrderField::PlannedQuantity, draft.plannedQuantity);
    // A row with a quantity of 0 or none is left out as the user left it; one whose quantity does
    // not read would be left out unseen.
    for (int i = 0; i < int(draft.materials.size()); ++i) {
        // Only rows with a product are checked, since workOrderBody drops the others whatever
        // their quantity says. The index goes along so that the form can point at the row.
        const WorkOrderMaterialDraft &row = draft.materials[size_t(i)];
        if (row.productId && !row.productId->isEmpty() && panelTypedNumberRefused(row.quantity))
            return ProductionFormProblem<WorkOrderField>{kQuantityTitle, panelTypedNumberRefusal(),
                                                         WorkOrderField::MaterialQuantity, i};
    }
    return std::nullopt;
}

Json workOrderBody(const WorkOrderDraft &draft)
{
    // Used for the finished product and for each material: a blank unit becomes "Adet".
    const auto unitOf = [](const QString &unit) { return toStd(orElse(unit.trimmed(), QStringLiteral("Adet"))); };
    Json body = Json::object();
    body["warehouseId"] = textOrNull(draft.warehouseId);
    body["outputProductId"] = textOrNull(draft.outputProductId);
    body["shiftId"] = textOrNull(draft.shiftId);
    body["code"] = toStd(draft.code.trimmed());
    body["title"] = toStd(draft.title.trimmed());
    const QString description = draft.description.trimmed();
    body["description"] = description.isEmpty() ? Json(nullptr) : Json(toStd(description));
    body["priority"] = toStd(draft.priority);
    // Fixed for each order built here; the draft has no say in it.
    body["status"] = "DRAFT";
    body["plannedQuantity"] = typedOrZero(draft.plannedQuantity);
    body["unitCode"] = unitOf(draft.unit);

    Json operations = Json::array();
    int sequence = 0;
    // One operation per line of the text. Blank lines are skipped before the number is raised, so
    // "Kes", an empty line and "Dik" give 1 Kes and 2 Dik with no gap.
    for (const QString &line : draft.operations.split(u'\n')) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        Json step = Json::object();
        step["sequenceNo"] = ++sequence;
        step["name"] = toStd(name);
        operations.push_back(std::move(step));
    }
    body["operations"] = std::move(operations);

    Json materials = Json::array();
    for (const WorkOrderMaterialDraft &row : draft.materials) {
        // A row without a product or with a quantity not above 0 is dropped. An unreadable
        // quantity would also be read as 0 and vanish here, which is why workOrderDraftProblem
        // refuses it beforehand.
        const double quantity = typedOrZero(row.quantity);
        if (!row.productId || row.productId->isEmpty() || !(quantity > 0))
            continue;
        Json material = Json::object();
        material["productId"] = toStd(*row.productId);
        // Material rows have no warehouse of their own in the draft; each takes the one chosen for
        // the order.
        material["warehouseId"] = textOrNull(draft.warehouseId);
        material["requiredQuantity"] = quantity;
        material["unitCode"] = unitOf(row.unit);
        materials.push_back(std::move(material));
    }
    body["materials"] = std::move(materials);
    return body;
}

// ---- Production posting ----

ProductionPostingDraft productionPostingDraftFrom(const Json &workOrder)
{
    // A missing or unreadable number counts as 0, so an order without a completed quantity starts
    // with its full plan.
    const auto number = [](const Json &value) { return panelReadNumber(value).value_or(0.0); };
    ProductionPostingDraft draft;
    // What is still to be made: planned 100 and completed 30 leave 70. The unit cost and the final
    // switch are not set here and keep the draft's defaults.
    draft.outputQuantity = productionRemainderText(number(jsonMember(workOrder, "plannedQuantity"))
                                                   - number(jsonMember(workOrder, "completedQuantity")));
    for (const Json &material : recordObjects(workOrder, "materials")) {
        PostingMaterialDraft row;
        row.productId = of(material, "productId");
        const QString warehouse = of(material, "warehouseId");
        // Stays unset when the record has null here, which keeps "no warehouse" apart from an
        // empty text.
        if (!jsonMember(material, "warehouseId").is_null())
            row.warehouseId = warehouse;
        row.name = orElse(of(material, "productName"), QStringLiteral("Malzeme"));
        // Required 10 and consumed 4 leave 6. Consumed 12 leaves -2, which becomes "0" below; a
        // negative start value would be refused by productionPostingProblem before the user had
        // typed anything.
        const double left =
            number(jsonMember(material, "requiredQuantity")) - number(jsonMember(material, "consumedQuantity"));
        // A material fully used reads "0.0"; one used beyond its plan "0".
        row.quantity = left < 0 ? QStringLiteral("0") : productionDecimalText(left);
        draft.materials.push_back(std::move(row));
    }
    return draft;
}

std::optional<ProductionFormProblem<PostingField>> productionPostingProblem(const ProductionPostingDraft &draft)
{
    const auto faulty = [](const QString &typed, PostingField field) {
        return ProductionFormProblem<PostingField>{kQuantityTitle, panelTypedNumberMessage(typed, kQuantityText),
                                                   field};
    };
    // Checks run in the order output, scrap, unit cost, materials, and the first fault is
    // returned, so only one field is reported at a time.
    if (quantityFaulty(draft.outputQuantity))
        return faulty(draft.outputQuantity, {PostingField::Output});
    if (quantityFaulty(draft.scrapQuantity))
        return faulty(draft.scrapQuantity, {PostingField::Scrap});
    // The cost may be left out, but a cost typed is never dropped for not reading.
    if (panelTypedNumberRefused(draft.unitCost))
        return ProductionFormProblem<PostingField>{kUnitCostTitle, panelTypedNumberRefusal(), {PostingField::UnitCost}};
    for (int i = 0; i < int(draft.materials.size()); ++i) {
        const PostingMaterialDraft &row = draft.materials[size_t(i)];
        // Rows without a product id are passed over because productionPostingBody does not send
        // them, so a fault there must not block the posting.
        if (!row.productId.isEmpty() && quantityFaulty(row.quantity))
            return faulty(row.quantity, {PostingField::Material, i});
    }
    // Builds the real body so that this test counts exactly what would be sent. Output "0" with
    // all materials at "0" is refused, even with a scrap of 5; blank output with one material at 2
    // passes. It must come after the checks above, because the body silently reads faulty text as
    // 0.
    const Json body = productionPostingBody(draft);
    if (!(body["outputQuantity"].get<double>() > 0) && body["materials"].empty())
        return ProductionFormProblem<PostingField>{QStringLiteral("Hareket Yok"),
                                                   QStringLiteral(
                                                       "En az üretilen mamul veya tüketilen malzeme miktarı girin."),
                                                   {PostingField::Output}};
    return std::nullopt;
}

Json productionPostingBody(const ProductionPostingDraft &draft)
{
    Json body = Json::object();
    body["outputQuantity"] = typedOrZero(draft.outputQuantity);
    // Blank stays without a value and is sent as null, while a typed "0" is sent as the number 0.
    // An unreadable cost would also end as null, so it has to be refused earlier.
    const std::optional<double> unitCost = draft.unitCost.trimmed().isEmpty() ? std::nullopt
                                                                              : panelReadTypedNumber(draft.unitCost);
    body["outputUnitCost"] = unitCost ? Json(*unitCost) : Json(nullptr);
    body["scrapQuantity"] = typedOrZero(draft.scrapQuantity);
    body["finalPosting"] = draft.finalPosting;
    Json materials = Json::array();
    for (const PostingMaterialDraft &row : draft.materials) {
        const double quantity = typedOrZero(row.quantity);
        // Materials left at 0, such as those already used up, are not part of the request, so the
        // list can be shorter than the form's rows or empty.
        if (row.productId.isEmpty() || !(quantity > 0))
            continue;
        Json material = Json::object();
        material["productId"] = toStd(row.productId);
        material["warehouseId"] = textOrNull(row.warehouseId);
        material["quantity"] = quantity;
        materials.push_back(std::move(material));
    }
    body["materials"] = std::move(materials);
    return body;
}

// ---- New shift ----

std::optional<ProductionFormProblem<ShiftField>> shiftDraftProblem(const ShiftDraft &draft)
{
    // Both cases share one title and text; only the field differs. With code and name both blank,
    // the code is reported.
    const QString title = QStringLiteral("Eksik Bilgi");
    const QString text = QStringLiteral("Vardiya kodu ve adı zorunludur.");
    if (draft.code.trimmed().isEmpty())
        return ProductionFormProblem<ShiftField>{title, text, ShiftField::Code};
    if (draft.name.trimmed().isEmpty())
        return ProductionFormProblem<ShiftField>{title, text, ShiftField::Name};
    return std::nullopt;
}

Json shiftBody(const ShiftDraft &draft)
{
    Json body = Json::object();
    body["code"] = toStd(draft.code.trimmed());
    body["name"] = toStd(draft.name.trimmed());
    body["startTime"] = toStd(draft.startTime.trimmed());
    body["endTime"] = toStd(draft.endTime.trimmed());
    // Taken from the switch and not worked out from the two times: 22:00 to 06:00 with the switch
    // off is sent as false.
    body["crossesMidnight"] = draft.crossesMidnight;
    // The same spelling that workOrderShiftChoices looks for; another one would keep the new shift
    // out of the work order form's list.
    body["status"] = "ACTIVE";
    return body;
}

} // namespace korvane
