// Stock deltas of pending postings, by document kind, and adding them to cached balance rows.
#include "services/offline/offlineStockDeltas.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>
#include <set>

namespace korvane {

namespace {

// Paths are recognised in any case; identifiers are taken from the path as it was sent, since
// server identifiers may hold capitals.
QRegularExpression caseless(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

QString textOf(const Json &value) { return offlineIdText(value); }

// `map.key`, else `map.fallback` (only when the first is absent or null).
const Json &memberOr(const Json &map, const char *key, const Json &fallback)
{
    const Json &value = jsonMember(map, key);
    return value.is_null() ? fallback : value;
}

// The `id` of the map under `key`; null when that is not a map.
const Json &nestedId(const Json &map, const char *key)
{
    static const Json none;
    const Json &nested = jsonMember(map, key);
    return nested.is_object() ? jsonMember(nested, "id") : none;
}

// `map.<key>Id`-style reading: the flat identifier, else the `id` of the nested map.
const Json &flatOrNested(const Json &map, const char *flatKey, const char *nestedKey)
{
    return memberOr(map, flatKey, nestedId(map, nestedKey));
}

// The nested map's `id` when it is a map, else the flat identifier.
const Json &nestedOrFlat(const Json &map, const char *nestedKey, const char *flatKey)
{
    return jsonMember(map, nestedKey).is_object() ? nestedId(map, nestedKey) : jsonMember(map, flatKey);
}

bool isStockProductType(const Json &productType)
{
    return productType.is_null() || textOf(productType).toUpper() == QLatin1String("STOCK");
}

class DeltaList
{
public:
    void add(const Json &warehouse, const Json &product, double quantity)
    {
        if (std::optional<StockDelta> delta = stockDelta(textOf(warehouse), textOf(product), quantity))
            m_deltas.push_back(std::move(*delta));
    }
    std::vector<StockDelta> take() { return std::move(m_deltas); }

private:
    std::vector<StockDelta> m_deltas;
};

void forEachMap(const Json &list, const std::function<void(const Json &)> &visit)
{
    if (!list.is_array())
        return;
    for (const Json &element : list)
        if (element.is_object())
            visit(element);
}

// In place: a cached list is rewritten where it stands, never copied for one pending change.
void applyToNode(Json &node, const std::vector<StockDelta> &deltas, const QString &mutationId)
{
    if (node.is_array()) {
        for (Json &element : node)
            applyToNode(element, deltas, mutationId);
        return;
    }
    if (!node.is_object())
        return;

    const Json &warehouse = flatOrNested(node, "warehouseId", "warehouse");
    const Json &product = flatOrNested(node, "productId", "product");
    if (!warehouse.is_null() && !product.is_null() && !offlineEffectAlreadyApplied(node, OfflineEffect::Stock, mutationId)) {
        const QString warehouseId = textOf(warehouse);
        const QString productId = textOf(product);
        double sum = 0;
        for (const StockDelta &delta : deltas)
            if (delta.warehouseId == warehouseId && delta.productId == productId)
                sum += delta.quantityDelta;
        if (sum != 0) {
            const double quantity = offlineNumber(jsonMember(node, "quantity")) + sum;
            node["quantity"] = quantity;
            node["availableQuantity"] = quantity - offlineNumber(jsonMember(node, "reservedQuantity"));
            markOfflineRecord(node, mutationId);
            noteOfflineEffectApplied(node, OfflineEffect::Stock, mutationId);
        }
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            applyToNode(it.value(), deltas, mutationId);
}

// Every pair of warehouse and product that a map of `node` stands for, at any depth.
void collectPairs(const Json &node, std::set<std::pair<QString, QString>> &pairs)
{
    if (node.is_array()) {
        for (const Json &element : node)
            collectPairs(element, pairs);
        return;
    }
    if (!node.is_object())
        return;
    const Json &warehouse = flatOrNested(node, "warehouseId", "warehouse");
    const Json &product = flatOrNested(node, "productId", "product");
    if (!warehouse.is_null() && !product.is_null())
        pairs.emplace(textOf(warehouse), textOf(product));
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            collectPairs(it.value(), pairs);
}

} // namespace

bool StockRowScope::allows(const StockDelta &delta) const
{
    return open && (warehouseId.isEmpty() || warehouseId == delta.warehouseId)
           && (productId.isEmpty() || productId == delta.productId);
}

StockRowScope stockRowScopeOfCacheKey(const QString &cacheKey)
{
    StockRowScope scope;
    const qsizetype question = cacheKey.indexOf(u'?');
    if (question < 0)
        return scope;
    const QUrlQuery query(cacheKey.mid(question + 1));
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("warehouseId")) {
            scope.warehouseId = value;
        } else if (name == QLatin1String("productId")) {
            scope.productId = value;
        } else if (name == QLatin1String("offset")) {
            scope.open = scope.open && value.toLongLong() <= 0;
        } else if (name == QLatin1String("page")) {
            scope.open = scope.open && value.toLongLong() <= 1;
        } else if (name != QLatin1String("limit") && name != QLatin1String("pageSize") && name != QLatin1String("perPage")
                   && !name.startsWith(QLatin1String("sort"))) {
            scope.open = false;
        }
    }
    return scope;
}

std::vector<StockDelta> stockDeltasWithoutRow(const Json &data, const std::vector<StockDelta> &deltas)
{
    std::set<std::pair<QString, QString>> listed;
    collectPairs(data, listed);
    std::vector<StockDelta> missing;
    for (const StockDelta &delta : deltas) {
        if (listed.count({delta.warehouseId, delta.productId}))
            continue;
        const auto same = std::find_if(missing.begin(), missing.end(), [&](const StockDelta &m) {
            return m.warehouseId == delta.warehouseId && m.productId == delta.productId;
        });
        if (same == missing.end())
            missing.push_back(delta);
        else
            same->quantityDelta += delta.quantityDelta;
    }
    std::erase_if(missing, [](const StockDelta &m) { return m.quantityDelta == 0; });
    return missing;
}

Json newStockBalanceRow(const StockDelta &delta, const Json &warehouse, const Json &product, const QString &mutationId)
{
    Json row = Json::object();
    row["warehouseId"] = delta.warehouseId.toStdString();
    row["warehouseCode"] = jsonMember(warehouse, "code");
    row["warehouseName"] = jsonMember(warehouse, "name");
    row["productId"] = delta.productId.toStdString();
    for (const char *key : {"productCode", "productName", "barcode", "unitCode", "unitName"})
        row[key] = jsonMember(product, key);
    row["quantity"] = delta.quantityDelta;
    row["reservedQuantity"] = 0;
    row["availableQuantity"] = delta.quantityDelta;
    markOfflineRecord(row, mutationId);
    noteOfflineEffectApplied(row, OfflineEffect::Stock, mutationId);
    return row;
}

std::optional<StockDelta> stockDelta(const QString &warehouseId, const QString &productId, double quantity)
{
    if (warehouseId.isEmpty() || productId.isEmpty() || quantity == 0)
        return std::nullopt;
    StockDelta delta;
    delta.warehouseId = warehouseId;
    delta.productId = productId;
    delta.quantityDelta = quantity;
    return delta;
}

std::optional<StockPosting> recogniseStockPosting(const OfflineMutationRecord &row)
{
    static const QRegularExpression usageReverse = caseless("/material-usages/([^/]+)/reverse$"),
        productionPost = caseless("/work-orders/([^/]+)/post-production$"),
        purchase = caseless("/accounting/purchases/([^/]+)/(post|reverse)$"),
        invoice = caseless("/invoices/([^/]+)/(post|reverse-posting)$"),
        despatch = caseless("/despatches/([^/]+)/(post-stock|reverse-stock)$"),
        saleVoid = caseless("/pos/sales/([^/]+)/void$"),
        subcontract = caseless("/subcontracts/([^/]+)/(send-materials|receive)$"),
        partUse = caseless("/field-service/jobs/[^/]+/parts$"),
        partReverse = caseless("/field-service/jobs/([^/]+)/parts/([^/]+)/reverse$");

    const QString &path = row.path;
    const QString lower = path.toLower();
    const bool isPost = row.method.toUpper() == QLatin1String("POST");
    const QString prefix = companyPrefix(path);
    const Json body = row.body.value_or(Json::object());

    StockPosting posting;
    const auto document = [&](StockPostingKind kind, const char *segment, const QRegularExpressionMatch &match) {
        posting.kind = kind;
        posting.listPath = prefix + QLatin1String(segment);
        posting.documentId = match.captured(1);
        posting.action = match.lastCapturedIndex() >= 2 ? match.captured(2).toLower() : QString();
        return posting;
    };
    QRegularExpressionMatch match;

    if (isPost && lower.endsWith(QLatin1String("/material-usages"))) {
        posting.kind = StockPostingKind::MaterialUsage;
        return posting;
    }
    if ((match = usageReverse.match(path)).hasMatch())
        return document(StockPostingKind::MaterialUsageReversal, "/material-usages", match);
    if ((match = productionPost.match(path)).hasMatch())
        return document(StockPostingKind::ProductionPosting, "/work-orders", match);
    if ((match = purchase.match(path)).hasMatch())
        return document(StockPostingKind::Purchase, "/accounting/purchases", match);
    if ((match = invoice.match(path)).hasMatch())
        return document(StockPostingKind::Invoice, "/invoices", match);
    if ((match = despatch.match(path)).hasMatch())
        return document(StockPostingKind::Despatch, "/despatches", match);
    if (isPost && lower.endsWith(QLatin1String("/pos/sales"))) {
        // The sale's stock leaves the terminal's warehouse.
        posting.kind = StockPostingKind::PosSale;
        posting.documentId = textOf(jsonMember(body, "terminalId"));
        if (!posting.documentId.isEmpty())
            posting.listPath = prefix + QLatin1String("/pos/terminals");
        return posting;
    }
    if ((match = saleVoid.match(path)).hasMatch())
        return document(StockPostingKind::PosSaleVoid, "/pos/sales", match);
    if ((match = subcontract.match(path)).hasMatch())
        return document(StockPostingKind::Subcontract, "/subcontracts", match);
    if (isPost && partUse.match(path).hasMatch()) {
        posting.kind = StockPostingKind::FieldServicePart;
        return posting;
    }
    if ((match = partReverse.match(path)).hasMatch()) {
        document(StockPostingKind::FieldServicePartReversal, "/field-service/jobs", match);
        posting.action.clear();
        posting.partId = match.captured(2);
        return posting;
    }
    // Everything they move is in their own body: no document is looked up.
    if (isPost && lower.endsWith(QLatin1String("/stock/movements"))) {
        posting.kind = StockPostingKind::StockMovement;
        return posting;
    }
    if (isPost && lower.endsWith(QLatin1String("/stock/transfers"))) {
        posting.kind = StockPostingKind::StockTransfer;
        return posting;
    }
    return std::nullopt;
}

std::vector<StockDelta> stockDeltasFromDocument(const StockPosting &posting, const Json &body, const Json &entity)
{
    DeltaList deltas;
    const QString &action = posting.action;
    switch (posting.kind) {
    case StockPostingKind::MaterialUsage:
    case StockPostingKind::FieldServicePart:
        deltas.add(jsonMember(body, "warehouseId"), jsonMember(body, "productId"),
                   -offlineNumber(jsonMember(body, "quantity")));
        break;
    case StockPostingKind::MaterialUsageReversal:
        deltas.add(nestedOrFlat(entity, "warehouse", "warehouseId"), nestedOrFlat(entity, "product", "productId"),
                   offlineNumber(jsonMember(entity, "quantity")));
        break;
    case StockPostingKind::ProductionPosting: {
        const Json &orderWarehouse = nestedId(entity, "warehouse");
        deltas.add(orderWarehouse, nestedId(entity, "outputProduct"), offlineNumber(jsonMember(body, "outputQuantity")));
        forEachMap(jsonMember(body, "materials"), [&](const Json &material) {
            deltas.add(memberOr(material, "warehouseId", orderWarehouse), jsonMember(material, "productId"),
                       -offlineNumber(jsonMember(material, "quantity")));
        });
        break;
    }
    case StockPostingKind::Purchase: {
        const Json &warehouse = nestedOrFlat(entity, "warehouse", "warehouseId");
        const double sign = action == QLatin1String("post") ? 1 : -1;
        forEachMap(jsonMember(entity, "lines"), [&](const Json &line) {
            if (jsonMember(line, "productId").is_null() || !isStockProductType(jsonMember(line, "productType")))
                return;
            deltas.add(warehouse, jsonMember(line, "productId"), sign * offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::Invoice: {
        const Json &warehouse = memberOr(body, "warehouseId", jsonMember(entity, "warehouseId"));
        const double sign = action == QLatin1String("post") ? -1 : 1;
        forEachMap(jsonMember(entity, "lines"), [&](const Json &line) {
            if (!isStockProductType(jsonMember(jsonMember(line, "productSnapshot"), "productType")))
                return;
            deltas.add(warehouse, jsonMember(line, "productId"), sign * offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::Despatch: {
        // A warehouse chosen when posting wins over the despatch's own.
        const Json &warehouse = memberOr(body, "warehouseId", jsonMember(entity, "warehouseId"));
        const double sign = action == QLatin1String("post-stock") ? -1 : 1;
        forEachMap(jsonMember(entity, "lines"), [&](const Json &line) {
            deltas.add(warehouse, jsonMember(line, "productId"), sign * offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::PosSale: {
        if (posting.listPath.isEmpty())
            break;
        const Json &warehouse = flatOrNested(entity, "warehouseId", "warehouse");
        forEachMap(jsonMember(body, "lines"), [&](const Json &line) {
            deltas.add(warehouse, jsonMember(line, "productId"), -offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::PosSaleVoid: {
        const Json &warehouse = jsonMember(entity, "warehouseId");
        forEachMap(jsonMember(entity, "lines"), [&](const Json &line) {
            deltas.add(warehouse, jsonMember(line, "productId"), offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::Subcontract:
        if (action == QLatin1String("send-materials")) {
            const Json &warehouse = nestedId(entity, "sourceWarehouse");
            forEachMap(jsonMember(entity, "materials"), [&](const Json &material) {
                const Json &sent = memberOr(material, "quantitySent", jsonMember(material, "quantity"));
                deltas.add(warehouse, jsonMember(material, "productId"), -offlineNumber(sent));
            });
        } else {
            const Json &warehouse = nestedId(entity, "targetWarehouse");
            forEachMap(jsonMember(body, "items"), [&](const Json &item) {
                deltas.add(warehouse, jsonMember(item, "productId"), offlineNumber(jsonMember(item, "quantity")));
            });
        }
        break;
    case StockPostingKind::StockMovement:
        deltas.add(jsonMember(body, "warehouseId"), jsonMember(body, "productId"),
                   offlineNumber(jsonMember(body, "quantityDelta")));
        break;
    case StockPostingKind::StockTransfer: {
        const double quantity = offlineNumber(jsonMember(body, "quantity"));
        deltas.add(jsonMember(body, "sourceWarehouseId"), jsonMember(body, "productId"), -quantity);
        deltas.add(jsonMember(body, "targetWarehouseId"), jsonMember(body, "productId"), quantity);
        break;
    }
    case StockPostingKind::FieldServicePartReversal: {
        const Json *part = nullptr;
        forEachMap(jsonMember(entity, "parts"), [&](const Json &candidate) {
            if (!part && offlineRecordId(candidate) == posting.partId)
                part = &candidate;
        });
        if (part)
            deltas.add(jsonMember(*part, "warehouseId"), jsonMember(*part, "productId"),
                       offlineNumber(jsonMember(*part, "quantity")));
        break;
    }
    }
    return deltas.take();
}

Json applyStockDeltasToData(Json data, const std::vector<StockDelta> &deltas, const QString &mutationId)
{
    applyToNode(data, deltas, mutationId);
    return data;
}

QCoro::Task<StoreResult<std::vector<StockDelta>>> OfflineStore::stockDeltasForMutation(OfflineMutationRecord row)
{
    StoreResult<std::vector<StockDelta>> result;
    const std::optional<StockPosting> posting = recogniseStockPosting(row);
    if (!posting)
        co_return result;
    Json entity;
    if (!posting->listPath.isEmpty()) {
        const StoreResult<std::optional<Json>> found = co_await cachedEntity(posting->listPath, posting->documentId);
        if (!found.ok()) {
            result.error = found.error;
            co_return result;
        }
        if (found.value)
            entity = *found.value;
    }
    if (posting->kind == StockPostingKind::FieldServicePartReversal && isOfflineLocalEntityId(posting->partId)) {
        // A part used offline is not in any job the server sent: its own creating change tells
        // what went out of stock.
        const QString usePath = posting->listPath + u'/' + posting->documentId + QLatin1String("/parts");
        const StoreResult<std::optional<Json>> part =
            co_await cachedEntity(offlineListPathForCreateMutation(usePath), posting->partId);
        if (!part.ok()) {
            result.error = part.error;
            co_return result;
        }
        if (part.value)
            entity = Json{{"parts", Json::array({*part.value})}};
    }
    result.value = stockDeltasFromDocument(*posting, row.body.value_or(Json::object()), entity);
    co_return result;
}

} // namespace korvane
