/*
 * Turns the JSON of work orders and shifts into what the production screens show: table columns
 * and filter choices, the lines of a detail, the buttons a status allows and the lines of a shift
 * card. The functions work on their arguments and two fixed tables, without widgets or requests.
 * workOrderDetailTexts reads the order's status once and hands it to workOrderOperationActions for
 * each operation, so step buttons depend on the order as well as the step. Button decisions
 * compare the raw status codes, while the translated labels are for display alone.
 */
#include "layouts/panelPage/modules/stock/productionRules.h"

#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/stock/stockRecordText.h"

namespace korvane {

namespace {

using stockText::of;
using stockText::orElse;

// The trim covers a product without a code: " Mamul" or " Vida" loses its leading space. A missing
// name becomes "Mamul", but a missing product object becomes "-", so the two cases stay
// distinguishable in the table.
QString productText(const Json &workOrder)
{
    const Json &product = jsonMember(workOrder, "outputProduct");
    if (!product.is_object())
        return QStringLiteral("-");
    return (of(product, "code") + u' ' + orElse(of(product, "name"), QStringLiteral("Mamul"))).trimmed();
}

QString warehouseText(const Json &workOrder)
{
    // The object check comes before the name is read, so an order that has only a warehouse id
    // shows "-" until workOrderWithChosenLabels has filled the object in.
    const Json &warehouse = jsonMember(workOrder, "warehouse");
    return warehouse.is_object() ? panelValue(jsonMember(warehouse, "name")) : QStringLiteral("-");
}

// Sort key for the quantity columns, whose cells are formatted text: as text "10" would come
// before "9". A value that is no readable number gives an empty key rather than 0, so it is not
// mistaken for a real zero.
SmartSortValue numberSort(const Json &value)
{
    const std::optional<double> number = panelReadNumber(value);
    return number ? SmartSortValue(*number) : SmartSortValue();
}

// Built on the first call and shared afterwards, which is why a reference can be returned.
// COMPLETED, CANCELLED and ARCHIVED have no row here; a new status needs one before it can offer a
// button.
const std::vector<StatusActions> &detailActionTable()
{
    static const std::vector<StatusActions> table = {
        {QStringLiteral("DRAFT"), {QStringLiteral("start")}},
        {QStringLiteral("PLANNED"), {QStringLiteral("start")}},
        {QStringLiteral("IN_PROGRESS"), {QStringLiteral("pause"), QStringLiteral("post")}},
        {QStringLiteral("PAUSED"), {QStringLiteral("resume"), QStringLiteral("post")}},
    };
    return table;
}

const std::vector<StatusActions> &operationActionTable()
{
    // A pending step lists "complete" beside "start", so it can be finished without being started
    // first.
    static const std::vector<StatusActions> table = {
        {QStringLiteral("PENDING"), {QStringLiteral("start"), QStringLiteral("complete")}},
        {QStringLiteral("IN_PROGRESS"), {QStringLiteral("complete")}},
    };
    return table;
}

} // namespace

std::vector<SmartTableColumn> workOrderColumns()
{
    // The two quantity columns are built apart from the list below because each gets its sortValue
    // after construction. The trim in the cell text drops the space left behind when the unit name
    // comes out empty.
    SmartTableColumn planned =
        smartRuleColumn(QStringLiteral("planned"), QStringLiteral("Planlanan"), 125, false, [](const Json &row) {
            return (panelNumber(jsonMember(row, "plannedQuantity")) + u' ' + panelUnitName(of(row, "unitCode")))
                .trimmed();
        });
    planned.sortValue = [](const Json &row) { return numberSort(jsonMember(row, "plannedQuantity")); };
    SmartTableColumn completed =
        smartRuleColumn(QStringLiteral("completed"), QStringLiteral("Tamamlanan"), 125, false,
                        [](const Json &row) { return panelNumber(jsonMember(row, "completedQuantity")); });
    completed.sortValue = [](const Json &row) { return numberSort(jsonMember(row, "completedQuantity")); };
    return {
        smartRuleColumn(QStringLiteral("code"), QStringLiteral("İş Emri"), 155, false,
                        [](const Json &row) { return orElse(of(row, "code"), QStringLiteral("-")); }),
        smartRuleColumn(QStringLiteral("title"), QStringLiteral("Başlık"), 220, false,
                        [](const Json &row) { return orElse(of(row, "title"), QStringLiteral("İş Emri")); }),
        smartRuleColumn(QStringLiteral("product"), QStringLiteral("Mamul"), 220, false, productText),
        smartRuleColumn(QStringLiteral("warehouse"), QStringLiteral("Depo"), 165, true, warehouseText),
        planned,
        completed,
        smartRuleColumn(QStringLiteral("priority"), QStringLiteral("Öncelik"), 120, true,
                        [](const Json &row) {
                            return panelCodeLabel(fieldServicePriorities(), jsonMember(row, "priority"));
                        }),
        smartRuleColumn(
            QStringLiteral("status"), QStringLiteral("Durum"), 140, true,
            [](const Json &row) { return productionStatusText(jsonMember(row, "status")); }, SmartColumnKind::Status),
    };
}

std::vector<FormChoice> workOrderStatusFilterChoices()
{
    // The labels come from productionStatusText, which the status column uses too, so a filter
    // choice and the cells it selects read the same.
    return codeFilterChoices(QStringLiteral("Tüm Durumlar"),
                             {"DRAFT", "PLANNED", "IN_PROGRESS", "PAUSED", "COMPLETED", "CANCELLED", "ARCHIVED"},
                             &productionStatusText);
}

Json workOrderWithChosenLabels(Json workOrder, const std::vector<Json> &warehouses, const std::vector<Json> &products)
{
    // A product may carry its code and name under either of two keys, so both are passed on, the
    // prefixed one first. The same lists serve the output product and every material.
    const QStringList productCode{QStringLiteral("productCode"), QStringLiteral("code")};
    const QStringList productName{QStringLiteral("productName"), QStringLiteral("name")};
    fillChosenMap(workOrder, "warehouse", "warehouseId", warehouses,
                  {{"code", {QStringLiteral("code")}}, {"name", {QStringLiteral("name")}}});
    fillChosenMap(workOrder, "outputProduct", "outputProductId", products,
                  {{"code", productCode}, {"name", productName}});
    // The loop edits the materials in place. That changes only this function's own copy, since the
    // work order was taken by value, and an order whose materials are not an array is left as it
    // is.
    if (jsonMember(workOrder, "materials").is_array()) {
        for (Json &material : workOrder["materials"]) {
            fillChosenText(material, "productCode", "productId", products, productCode);
            fillChosenText(material, "productName", "productId", products, productName);
        }
    }
    return workOrder;
}

QString workOrderId(const Json &workOrder) { return of(workOrder, "id"); }

Json workOrderEntityRef(const Json &workOrder)
{
    Json ref = Json::object();
    ref["moduleKey"] = "isemri";
    ref["id"] = toStd(workOrderId(workOrder));
    ref["type"] = "İş Emri";
    ref["title"] = toStd(orElse(of(workOrder, "code"), QStringLiteral("İş Emri")));
    ref["subtitle"] = toStd(of(workOrder, "title"));
    return ref;
}

WorkOrderDetailTexts workOrderDetailTexts(const Json &workOrder, bool canManage)
{
    WorkOrderDetailTexts texts;
    // The raw code is kept for the action rules further down; texts.status holds a label and could
    // not be compared there.
    const QString status = of(workOrder, "status");
    texts.title = orElse(of(workOrder, "code"), QStringLiteral("-")) + QStringLiteral(" • ")
                  + orElse(of(workOrder, "title"), QStringLiteral("İş Emri"));
    // Tested first so that a record without a status, such as the empty map of a failed read,
    // shows nothing instead of whatever label a missing value would get.
    texts.status = status.isEmpty() ? QString() : productionStatusText(jsonMember(workOrder, "status"));
    texts.priority = panelCodeLabel(fieldServicePriorities(), jsonMember(workOrder, "priority"));
    texts.planned = (QStringLiteral("Plan: ") + panelNumber(jsonMember(workOrder, "plannedQuantity")) + u' '
                     + panelUnitName(of(workOrder, "unitCode")))
                        .trimmed();
    texts.completed = QStringLiteral("Tamamlanan: ") + panelNumber(jsonMember(workOrder, "completedQuantity"));
    texts.scrap = QStringLiteral("Fire: ") + panelNumber(jsonMember(workOrder, "scrapQuantity"));

    for (const Json &material : recordObjects(workOrder, "materials")) {
        WorkOrderMaterialLine line;
        // With only the code "M1" the joined text is "M1 " and trims to "M1"; with neither part it
        // trims to nothing and "Malzeme" takes over.
        line.name = orElse((of(material, "productCode") + u' ' + of(material, "productName")).trimmed(),
                           QStringLiteral("Malzeme"));
        line.amount = QStringLiteral("Plan: ") + panelNumber(jsonMember(material, "requiredQuantity")) + u' '
                      + panelUnitName(of(material, "unitCode")) + QStringLiteral(" • Tüketilen: ")
                      + panelNumber(jsonMember(material, "consumedQuantity"));
        texts.materials.push_back(std::move(line));
    }
    for (const Json &operation : recordObjects(workOrder, "operations")) {
        WorkOrderOperationLine line;
        line.id = of(operation, "id");
        line.sequence = orElse(of(operation, "sequenceNo"), QStringLiteral("-"));
        line.name = orElse(of(operation, "name"), QStringLiteral("Operasyon"));
        // The fallback is stored before the label and the actions are derived, so both follow it.
        // A step without a status in an IN_PROGRESS order is therefore labelled as PENDING and,
        // with the manage right, offers "start" and "complete".
        line.status = orElse(of(operation, "status"), QStringLiteral("PENDING"));
        line.statusText = panelStatusText(Json(toStd(line.status)));
        line.actions = workOrderOperationActions(status, line.status, canManage);
        texts.operations.push_back(std::move(line));
    }
    return texts;
}

QStringList workOrderDetailActions(const QString &status, bool canManage)
{
    return canManage ? actionsForStatus(detailActionTable(), status) : QStringList();
}

QStringList workOrderOperationActions(const QString &workOrderStatus, const QString &operationStatus, bool canManage)
{
    // The order's status is checked before the step's: a PENDING step of a PLANNED order offers
    // nothing, while the same step of a PAUSED order offers "start" and "complete".
    if (!canManage || (workOrderStatus != QLatin1String("IN_PROGRESS") && workOrderStatus != QLatin1String("PAUSED")))
        return {};
    return actionsForStatus(operationActionTable(), operationStatus);
}

ShiftCardTexts shiftCardTexts(const Json &shift)
{
    ShiftCardTexts texts;
    texts.title = orElse(of(shift, "code"), QStringLiteral("-")) + QStringLiteral(" • ")
                  + orElse(of(shift, "name"), QStringLiteral("Vardiya"));
    // Each end falls back by itself, so a shift with a start of 08:00 and no end reads "08:00 —
    // -".
    texts.hours = orElse(of(shift, "startTime"), QStringLiteral("-")) + QStringLiteral(" — ")
                  + orElse(of(shift, "endTime"), QStringLiteral("-"));
    // Only a JSON true adds the suffix; a missing flag or the text "true" does not. The hours
    // themselves are not compared, so 22:00 to 06:00 without the flag gets no suffix.
    if (jsonMember(shift, "crossesMidnight") == Json(true))
        texts.hours += QStringLiteral(" • Geceyi aşar");
    texts.status = panelStatusText(jsonMember(shift, "status"));
    return texts;
}

} // namespace korvane
