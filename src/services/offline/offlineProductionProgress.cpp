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

struct ConsumptionWalk
{
    QString workOrderId;
    QuantityTable consumed; // "warehouse|product"
    QString mutationId;

    Json project(const Json &node, bool insideRoot) const
    {
        if (node.is_array()) {
            Json out = Json::array();
            for (const Json &element : node)
                out.push_back(project(element, insideRoot));
            return out;
        }
        if (!node.is_object())
            return node;

        Json copy = node;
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
        for (auto it = copy.begin(); it != copy.end(); ++it)
            if (it.value().is_object() || it.value().is_array())
                it.value() = project(it.value(), inside);
        return copy;
    }
};

struct ReceiptWalk
{
    QString subcontractId;
    QuantityTable received; // by product
    QString mutationId;

    Json project(const Json &node, bool insideRoot) const
    {
        if (node.is_array()) {
            Json out = Json::array();
            for (const Json &element : node)
                out.push_back(project(element, insideRoot));
            return out;
        }
        if (!node.is_object())
            return node;

        Json copy = node;
        const bool root = offlineRecordId(node) == subcontractId;
        const bool inside = insideRoot || root;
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
        for (auto it = copy.begin(); it != copy.end(); ++it)
            if (it.value().is_object() || it.value().is_array())
                it.value() = project(it.value(), inside);

        const Json &outputs = jsonMember(copy, "outputs");
        if (root && outputs.is_array() && !outputs.empty()) {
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
        return copy;
    }
};

// The record identifier of an action path, as sent; none when the path is no such action.
std::optional<QString> actionTarget(const QString &path, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

Json projectWorkOrderMaterialConsumption(const Json &data, const OfflineMutationRecord &row)
{
    static const QRegularExpression posting(QStringLiteral("/work-orders/([^/]+)/post-production$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const std::optional<QString> workOrderId = actionTarget(row.path, posting);
    const Json body = row.body.value_or(Json::object());
    const Json &materials = jsonMember(body, "materials");
    if (!workOrderId || !materials.is_array() || materials.empty())
        return data;

    ConsumptionWalk walk;
    walk.workOrderId = *workOrderId;
    walk.mutationId = row.mutationId;
    for (const Json &material : materials) {
        if (!material.is_object())
            continue;
        const QString product = offlineIdText(jsonMember(material, "productId"));
        if (product.isEmpty())
            continue;
        const QString key = offlineIdText(jsonMember(material, "warehouseId")) + u'|' + product;
        walk.consumed[key] += offlineNumber(jsonMember(material, "quantity"));
    }
    return walk.project(data, false);
}

Json projectSubcontractReceiptProgress(const Json &data, const OfflineMutationRecord &row)
{
    static const QRegularExpression receipt(QStringLiteral("/subcontracts/([^/]+)/receive$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const std::optional<QString> subcontractId = actionTarget(row.path, receipt);
    const Json body = row.body.value_or(Json::object());
    const Json &items = jsonMember(body, "items");
    if (!subcontractId || !items.is_array() || items.empty())
        return data;

    ReceiptWalk walk;
    walk.subcontractId = *subcontractId;
    walk.mutationId = row.mutationId;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString product = offlineIdText(jsonMember(item, "productId"));
        if (!product.isEmpty())
            walk.received[product] += offlineNumber(jsonMember(item, "quantity"));
    }
    return walk.project(data, false);
}

} // namespace korvane
