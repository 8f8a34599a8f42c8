/*
 * Holds the rules of usage records without any widgets: the choices for filters and form, the
 * texts of a card, the checks on a draft and the JSON body sent for it. The form first passes its
 * draft to materialUsageDraftProblem() and builds the body with materialUsageBody(). Both read
 * numbers with the same parser, so what was checked is what is sent. The functions keep no state
 * between calls.
 */
#include "layouts/panelPage/modules/stock/materialUsageRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/stock/stockRecordText.h"

namespace korvane {

namespace {

using namespace stockText;

} // namespace

// A choice's second part is the code the list is read with, and nullopt stands for no filter. The
// labels are for display only.
std::vector<FormChoice> materialUsageTypeFilterChoices()
{
    return {{QStringLiteral("Tümü"), std::nullopt},
            {QStringLiteral("Sarf"), QStringLiteral("CONSUMPTION")},
            {QStringLiteral("Fire"), QStringLiteral("SCRAP")}};
}

std::vector<FormChoice> materialUsageStatusFilterChoices()
{
    return {{QStringLiteral("Tümü"), std::nullopt},
            {QStringLiteral("Stoka İşlendi"), QStringLiteral("POSTED")},
            {QStringLiteral("Geri Alındı"), QStringLiteral("REVERSED")}};
}

MaterialUsageCardTexts materialUsageCardTexts(const Json &usage, bool canManage)
{
    MaterialUsageCardTexts texts;
    const Json product = mapOf(usage, "product");
    const Json warehouse = mapOf(usage, "warehouse");
    const Json workOrder = mapOf(usage, "workOrder");
    texts.id = of(usage, "id");
    texts.title = (materialUsageTypeText(jsonMember(usage, "usageType")) + QStringLiteral(" • ") + of(product, "code")
                   + u' ' + orElse(of(product, "name"), QStringLiteral("Ürün")))
                      .trimmed();
    texts.details = panelNumber(jsonMember(usage, "quantity")) + QStringLiteral(" • ")
                    + orElse(of(warehouse, "name"), QStringLiteral("Depo"));
    if (!workOrder.empty())
        texts.details += QStringLiteral(" • İş Emri ") + panelValue(jsonMember(workOrder, "code"));
    const QString note = of(usage, "note");
    // A note of spaces alone becomes an empty string, and the card then makes no label for it. Any
    // other note keeps its spacing.
    texts.note = note.trimmed().isEmpty() ? QString() : note;
    texts.status = materialUsageStatusText(jsonMember(usage, "status"));
    // Compares the raw code rather than the displayed text, so rewording a label can't change the
    // card's look or its undo.
    texts.scrap = of(usage, "usageType") == QLatin1String("SCRAP");
    texts.reversed = of(usage, "status") == QLatin1String("REVERSED");
    // All three must hold. A posted record with an id is reversible for a user with the right; the
    // same record marked REVERSED is not, and neither is one without an id, since the reversal is
    // sent by id.
    texts.reversible = canManage && !texts.reversed && recordHasId(usage);
    return texts;
}

// nullopt, meaning no reason was given, is refused before checkReason() could read it. Otherwise
// the minimum is 3, so "ab" is turned down.
bool materialUsageReasonAccepted(const std::optional<QString> &reason)
{
    return reason && checkReason(*reason, 3) == ReasonCheck::Accepted;
}

// Unlike the filter's list this has no "Tümü": a record must be one type or the other.
std::vector<FormChoice> materialUsageTypeChoices()
{
    return {{QStringLiteral("Sarf"), QStringLiteral("CONSUMPTION")}, {QStringLiteral("Fire"), QStringLiteral("SCRAP")}};
}

std::vector<FormChoice> materialUsageWarehouseChoices(const std::vector<Json> &warehouses)
{
    std::vector<FormChoice> choices;
    for (const Json &warehouse : warehouses)
        choices.push_back({orElse(of(warehouse, "name"), QStringLiteral("Depo")), of(warehouse, "id")});
    return choices;
}

std::vector<FormChoice> materialUsageProductChoices(const std::vector<Json> &products)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products) {
        choices.push_back({productLabel(product), of(product, "id")});
    }
    return choices;
}

// Offers only work orders in one of the four listed statuses; one with another status, or none, is
// skipped. The first entry carries nullopt, so even an empty list leaves the choice of linking to
// nothing.
std::vector<FormChoice> materialUsageWorkOrderChoices(const std::vector<Json> &workOrders)
{
    static const QStringList open = {QStringLiteral("DRAFT"), QStringLiteral("PLANNED"), QStringLiteral("IN_PROGRESS"),
                                     QStringLiteral("PAUSED")};
    std::vector<FormChoice> choices{{QStringLiteral("İş Emrine Bağlama"), std::nullopt}};
    for (const Json &workOrder : workOrders) {
        if (!open.contains(of(workOrder, "status")))
            continue;
        choices.push_back({panelValue(jsonMember(workOrder, "code")) + QStringLiteral(" • ")
                               + panelValue(jsonMember(workOrder, "title")),
                           of(workOrder, "id")});
    }
    return choices;
}

// Returns the first problem only, in the order warehouse, product, quantity, unit cost. A wholly
// empty draft therefore reports the warehouse, and the others come up one at a time as each is put
// right.
std::optional<ProductionFormProblem<MaterialUsageField>> materialUsageDraftProblem(const MaterialUsageDraft &draft)
{
    // `typed` is passed for the quantity alone, as the warehouse and product are picked rather
    // than typed.
    const auto missing = [](MaterialUsageField field, const QString &typed = {}) {
        const QString usual = QStringLiteral("Depo, ürün ve miktar zorunludur.");
        return ProductionFormProblem<MaterialUsageField>{QStringLiteral("Eksik Bilgi"),
                                                         panelTypedNumberMessage(typed, usual), field};
    };
    if (!draft.warehouseId)
        return missing(MaterialUsageField::Warehouse);
    if (!draft.productId)
        return missing(MaterialUsageField::Product);
    // Unreadable counts as 0, which is not above 0.
    if (panelReadTypedNumber(draft.quantity).value_or(0.0) <= 0)
        return missing(MaterialUsageField::Quantity, draft.quantity);
    // The cost may be left out, but a cost typed is never dropped for not reading.
    if (panelTypedNumberRefused(draft.unitCost))
        return ProductionFormProblem<MaterialUsageField>{QStringLiteral("Birim Maliyeti Kontrol Edin"),
                                                         panelTypedNumberRefusal(), MaterialUsageField::UnitCost};
    return std::nullopt;
}

// Expects a draft that materialUsageDraftProblem() has passed; it reports nothing itself, and an
// unreadable quantity would go out as 0.
Json materialUsageBody(const MaterialUsageDraft &draft)
{
    Json body = Json::object();
    body["warehouseId"] = textOrNull(draft.warehouseId);
    body["productId"] = textOrNull(draft.productId);
    body["workOrderId"] = textOrNull(draft.workOrderId);
    body["usageType"] = toStd(draft.usageType);
    body["quantity"] = panelReadTypedNumber(draft.quantity).value_or(0.0);
    // A blank cost is "no cost": the server keeps its own.
    const std::optional<double> cost = draft.unitCost.trimmed().isEmpty() ? std::nullopt
                                                                          : panelReadTypedNumber(draft.unitCost);
    // Tests whether a cost is present, not its value: a typed 0 is sent as 0, while a blank field
    // is sent as null.
    body["unitCost"] = cost ? Json(*cost) : Json(nullptr);
    body["reasonCode"] = trimmedTextOrNull(draft.reasonCode);
    body["note"] = trimmedTextOrNull(draft.note);
    // Set for every body, since the draft has no field for it.
    body["confirmStockPosting"] = true;
    return body;
}

} // namespace korvane
