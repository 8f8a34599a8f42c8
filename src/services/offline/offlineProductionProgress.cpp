// Work-order material consumption and subcontract receipt progress of pending changes.
#include "services/offline/offlineProductionProgress.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"

#include <QHash>
#include <QRegularExpression>

namespace korvane {

namespace {

constexpr double kReceiptTolerance = 0.000001;

// The record's flat identifier, else the `id` of its nested map; "" when it has neither.
QString flatOrNestedText(const Json &map, const char *flatKey, const char *nestedKey)
{
    const Json &flat = jsonMember(map, flatKey);
    if (!flat.is_null())
        return offlineIdText(flat);
    const Json &nested = jsonMember(map, nestedKey);
    return nested.is_object() ? offlineIdText(jsonMember(nested, "id")) : QString();
}

// Quantities by key; a key whose lines sum to 0 still counts as present.
using QuantityTable = QHash<QString, double>;

// A copy of `node` in which `visit(copy, original, insideRoot)` has seen every map, outermost
// first, and answered whether the maps below it lie inside the root record; `after(copy,
// original)` sees each map once the maps below it are projected.
template <typename Visit, typename After>
Json projectMaps(const Json &node, bool insideRoot, const Visit &visit, const After &after)
{
    if (node.is_array()) {
        Json out = Json::array();
        for (const Json &element : node)
            out.push_back(projectMaps(element, insideRoot, visit, after));
        return out;
    }
    if (!node.is_object())
        return node;

    Json copy = node;
    const bool inside = visit(copy, node, insideRoot);
    for (auto it = copy.begin(); it != copy.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            it.value() = projectMaps(it.value(), inside, visit, after);
    after(copy, node);
    return copy;
}

struct ConsumptionWalk
{
    QString workOrderId;
    QuantityTable consumed; // "warehouse|product"
    QString mutationId;

    bool visit(Json &copy, const Json &node, bool insideRoot) const
    {
        const bool inside = insideRoot || offlineRecordId(node) == workOrderId;
        const QString product = flatOrNestedText(node, "productId", "product");
        if (inside && !product.isEmpty() && node.contains("consumedQuantity")
            && !offlineEffectAlreadyApplied(node, OfflineEffect::Consumption, mutationId)) {
            const QString warehouse = flatOrNestedText(node, "warehouseId", "warehouse");
            // A material posted without a warehouse counts for the product in every warehouse.
            auto entry = consumed.constFind(warehouse + u'|' + product);
            if (entry == consumed.constEnd())
                entry = consumed.constFind(u'|' + product);
            const double quantity = entry == consumed.constEnd() ? 0 : *entry;
            if (quantity != 0) {
                copy["consumedQuantity"] = offlineNumber(jsonMember(node, "consumedQuantity")) + quantity;
                markOfflineRecord(copy, mutationId);
                noteOfflineEffectApplied(copy, OfflineEffect::Consumption, mutationId);
            }
        }
        return inside;
    }

    Json project(const Json &data) const
    {
        return projectMaps(
            data, false, [this](Json &copy, const Json &node, bool inside) { return visit(copy, node, inside); },
            [](Json &, const Json &) {});
    }
};

struct ReceiptWalk
{
    QString subcontractId;
    QuantityTable received; // by product
    QString mutationId;

    bool visit(Json &copy, const Json &node, bool insideRoot) const
    {
        const bool inside = insideRoot || offlineRecordId(node) == subcontractId;
        const Json &productId = jsonMember(node, "productId");
        if (inside && !productId.is_null() && (node.contains("quantityReceived") || node.contains("quantityExpected"))
            && !offlineEffectAlreadyApplied(node, OfflineEffect::Receipt, mutationId)) {
            const double quantity = received.value(offlineIdText(productId), 0);
            if (quantity != 0) {
                copy["quantityReceived"] = offlineNumber(jsonMember(node, "quantityReceived")) + quantity;
                markOfflineRecord(copy, mutationId);
                noteOfflineEffectApplied(copy, OfflineEffect::Receipt, mutationId);
            }
        }
        return inside;
    }

    // The operation itself, once its outputs are projected: complete when every output is in.
    void settleStatus(Json &copy, const Json &node) const
    {
        const Json &outputs = jsonMember(copy, "outputs");
        if (offlineRecordId(node) != subcontractId || !outputs.is_array() || outputs.empty())
            return;
        bool shortfall = false;
        for (const Json &output : outputs)
            if (output.is_object()
                && offlineNumber(jsonMember(output, "quantityReceived")) + kReceiptTolerance
                       < offlineNumber(jsonMember(output, "quantityExpected")))
                shortfall = true;
        copy["status"] = shortfall ? "PARTIAL" : "COMPLETED";
        copy["receiptPostingStatus"] = "POSTED";
        markOfflineRecord(copy, mutationId);
    }

    Json project(const Json &data) const
    {
        return projectMaps(
            data, false, [this](Json &copy, const Json &node, bool inside) { return visit(copy, node, inside); },
            [this](Json &copy, const Json &node) { settleStatus(copy, node); });
    }
};

// The record an action path names (as sent) and the lines its body holds under `member`; none
// when the path is no such action or the body holds no lines.
struct ActionLines
{
    QString target;
    Json lines;
};

std::optional<ActionLines> actionLines(const OfflineMutationRecord &row, const QRegularExpression &pattern,
                                       const char *member)
{
    const QRegularExpressionMatch match = pattern.match(row.path);
    if (!match.hasMatch() || !row.body)
        return std::nullopt;
    const Json &lines = jsonMember(*row.body, member);
    if (!lines.is_array() || lines.empty())
        return std::nullopt;
    return ActionLines{match.captured(1), lines};
}

} // namespace

Json projectWorkOrderMaterialConsumption(const Json &data, const OfflineMutationRecord &row)
{
    static const QRegularExpression posting(QStringLiteral("/work-orders/([^/]+)/post-production$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const std::optional<ActionLines> action = actionLines(row, posting, "materials");
    if (!action)
        return data;

    ConsumptionWalk walk{action->target, {}, row.mutationId};
    for (const Json &material : action->lines) {
        if (!material.is_object())
            continue;
        const QString product = offlineIdText(jsonMember(material, "productId"));
        if (product.isEmpty())
            continue;
        const QString key = offlineIdText(jsonMember(material, "warehouseId")) + u'|' + product;
        walk.consumed[key] += offlineNumber(jsonMember(material, "quantity"));
    }
    return walk.project(data);
}

Json projectSubcontractReceiptProgress(const Json &data, const OfflineMutationRecord &row)
{
    static const QRegularExpression receipt(QStringLiteral("/subcontracts/([^/]+)/receive$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const std::optional<ActionLines> action = actionLines(row, receipt, "items");
    if (!action)
        return data;

    ReceiptWalk walk{action->target, {}, row.mutationId};
    for (const Json &item : action->lines) {
        const QString product = item.is_object() ? offlineIdText(jsonMember(item, "productId")) : QString();
        if (!product.isEmpty())
            walk.received[product] += offlineNumber(jsonMember(item, "quantity"));
    }
    return walk.project(data);
}

} // namespace korvane
