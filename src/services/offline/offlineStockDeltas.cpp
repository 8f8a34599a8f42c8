// Stock deltas of pending postings, by document kind, and adding them to cached balance rows.
#include "services/offline/offlineStockDeltas.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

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
    explicit DeltaList(StockIdTexts *texts) : m_texts(texts) {}
    void add(const Json &warehouse, const Json &product, double quantity)
    {
        if (std::optional<StockDelta> delta = stockDelta(text(warehouse), text(product), quantity))
            m_deltas.push_back(std::move(*delta));
    }
    void count(const QString &warehouse, const QString &product, double counted)
    {
        if (std::optional<StockDelta> delta = stockCount(warehouse, product, counted))
            m_deltas.push_back(std::move(*delta));
    }
    std::vector<StockDelta> take() { return std::move(m_deltas); }

private:
    QString text(const Json &value) const { return m_texts ? m_texts->of(value) : textOf(value); }

    StockIdTexts *m_texts = nullptr;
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

// The changes of one pair laid on its balance map, oldest first, each whose effect the map does not
// hold yet. What the map already counted is looked up in a set, not its list: a busy pair is moved
// by thousands of changes. The set views the texts of the map's own list: each entry is made once.
void layOnBalance(Json &node, const QString &warehouseId, const QString &productId,
                  const std::vector<const StockDeltaRow *> &changes)
{
    std::unordered_set<std::string_view> counted;
    if (const Json &applied = jsonMember(node, kOfflineAppliedEffectsKey); applied.is_array()) {
        counted.reserve(applied.size() + changes.size());
        for (const Json &element : applied)
            if (element.is_string())
                counted.insert(element.get_ref<const std::string &>());
    } else {
        counted.reserve(changes.size());
    }
    double quantity = offlineNumber(jsonMember(node, "quantity"));
    const StockDeltaRow *last = nullptr;
    // The map's list of effects, found once: no member is added to the map after it (a member
    // added could move the others). Its texts stay where they are when the list grows or moves:
    // a Json holds its text apart.
    Json::array_t *appliedList = nullptr;
    for (const StockDeltaRow *row : changes) {
        std::string entry = offlineAppliedEntry(OfflineEffect::Stock, row->mutationId);
        if (counted.count(entry))
            continue;
        bool changed = false;
        for (const StockDelta &delta : row->deltas) {
            if (delta.warehouseId != warehouseId || delta.productId != productId)
                continue;
            quantity = delta.counted ? delta.quantityDelta : quantity + delta.quantityDelta;
            changed = changed || delta.counted || delta.quantityDelta != 0;
        }
        if (!changed)
            continue;
        if (!last) {
            markOfflineRecord(node, row->mutationId);
            Json &applied = node[kOfflineAppliedEffectsKey];
            if (!applied.is_array())
                applied = Json::array();
            appliedList = applied.get_ptr<Json::array_t *>();
            appliedList->reserve(appliedList->size() + changes.size());
            // The members just added may have moved the map's others, copying its list of effects
            // (a member's key cannot be moved): the set views the list where it stands now.
            counted.clear();
            for (const Json &element : *appliedList)
                if (element.is_string())
                    counted.insert(element.get_ref<const std::string &>());
        }
        last = row;
        counted.insert(appliedList->emplace_back(std::move(entry)).get_ref<const std::string &>());
    }
    if (last) {
        node["_offlineMutationId"] = last->mutationId.toStdString();
        node["quantity"] = quantity;
        node["availableQuantity"] = quantity - offlineNumber(jsonMember(node, "reservedQuantity"));
    }
}

// In place: a cached list is rewritten where it stands, never copied for one pending change.
void applyToNode(Json &node, const StockChangesByPair &byPair)
{
    if (node.is_array()) {
        for (Json &element : node)
            applyToNode(element, byPair);
        return;
    }
    if (!node.is_object())
        return;

    const Json &warehouse = flatOrNested(node, "warehouseId", "warehouse");
    const Json &product = flatOrNested(node, "productId", "product");
    if (!warehouse.is_null() && !product.is_null()) {
        const QString warehouseId = textOf(warehouse);
        const QString productId = textOf(product);
        if (const auto found = byPair.find({warehouseId, productId}); found != byPair.end())
            layOnBalance(node, warehouseId, productId, found->second);
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            applyToNode(it.value(), byPair);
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

// The id of the product a barcode reads in a cached product list: its barcode, else its product
// code in any case (a reader may type either).
std::optional<QString> productOfBarcode(const Json &data, const QString &code)
{
    std::optional<QString> byCode;
    std::optional<QString> byBarcode;
    const std::function<void(const Json &)> visit = [&](const Json &node) {
        if (byBarcode)
            return;
        if (node.is_array()) {
            for (const Json &element : node)
                visit(element);
            return;
        }
        if (!node.is_object())
            return;
        if (!jsonMember(node, "id").is_null()) {
            if (textOf(jsonMember(node, "barcode")) == code)
                byBarcode = textOf(jsonMember(node, "id"));
            else if (!byCode && textOf(jsonMember(node, "productCode")).compare(code, Qt::CaseInsensitive) == 0)
                byCode = textOf(jsonMember(node, "id"));
        }
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.value().is_structured())
                visit(it.value());
    };
    visit(data);
    return byBarcode ? byBarcode : byCode;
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
        } else if (name != QLatin1String("limit") && name != QLatin1String("pageSize")
                   && name != QLatin1String("perPage") && !name.startsWith(QLatin1String("sort"))) {
            scope.open = false;
        }
    }
    return scope;
}

StockPairs stockPairsIn(const Json &data)
{
    StockPairs pairs;
    collectPairs(data, pairs);
    return pairs;
}

std::vector<StockDelta> stockDeltasWithoutRow(const Json &data, const std::vector<StockDelta> &deltas)
{
    return stockDeltasWithoutRow(stockPairsIn(data), deltas);
}

std::vector<StockDelta> stockDeltasWithoutRow(const StockPairs &listed, const std::vector<StockDelta> &deltas)
{
    std::vector<StockDelta> missing;
    for (const StockDelta &delta : deltas) {
        if (listed.count({delta.warehouseId, delta.productId}))
            continue;
        const auto same = std::find_if(missing.begin(), missing.end(), [&](const StockDelta &m) {
            return m.warehouseId == delta.warehouseId && m.productId == delta.productId;
        });
        // Nothing held there: a count's figure is what the row gains.
        if (same == missing.end()) {
            missing.push_back(delta);
            missing.back().counted = false;
        } else {
            same->quantityDelta = delta.counted ? delta.quantityDelta : same->quantityDelta + delta.quantityDelta;
        }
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
    return StockDelta{warehouseId, productId, quantity};
}

std::optional<StockDelta> stockCount(const QString &warehouseId, const QString &productId, double counted)
{
    if (warehouseId.isEmpty() || productId.isEmpty())
        return std::nullopt;
    return StockDelta{warehouseId, productId, counted, true};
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
                                    partReverse = caseless("/field-service/jobs/([^/]+)/parts/([^/]+)/reverse$"),
                                    sessionComplete = caseless("/handheld/sessions/([^/]+)/complete$");

    const QString &path = row.path;
    const QString lower = path.toLower();
    const bool isPost = row.method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
    const QString prefix = companyPrefix(path);
    static const Json noBody = Json::object();
    const Json &body = row.body ? *row.body : noBody;
    // Every document action below ends in one of these: a sale or a movement (most of a day's
    // changes) is told without trying each pattern.
    static const char *const kActionEndings[] = {"/reverse",    "/post-production", "/post",    "/reverse-posting",
                                                 "/post-stock", "/reverse-stock",   "/void",    "/send-materials",
                                                 "/receive",    "/parts",           "/complete"};
    const bool documentAction =
        std::any_of(std::begin(kActionEndings), std::end(kActionEndings),
                    [&lower](const char *ending) { return lower.endsWith(QLatin1String(ending)); });

    StockPosting posting;
    // The plain endings and the document actions exclude each other: a path told by its ending
    // never reaches a pattern, and never makes a match (an empty one allocates a pattern of its own).
    if (!documentAction) {
        if (isPost && lower.endsWith(QLatin1String("/material-usages"))) {
            posting.kind = StockPostingKind::MaterialUsage;
            return posting;
        }
        if (isPost && lower.endsWith(QLatin1String("/pos/sales"))) {
            // The sale's stock leaves the terminal's warehouse.
            posting.kind = StockPostingKind::PosSale;
            stockSaleTerminalOf(posting, body, prefix + QLatin1String("/pos/terminals"));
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
    const auto document = [&](StockPostingKind kind, const char *segment, const QRegularExpressionMatch &match) {
        posting.kind = kind;
        posting.listPath = prefix + QLatin1String(segment);
        posting.documentId = match.captured(1);
        posting.action = match.lastCapturedIndex() >= 2 ? match.captured(2).toLower() : QString();
        return posting;
    };
    QRegularExpressionMatch match;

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
    if (isPost && (match = sessionComplete.match(path)).hasMatch())
        return document(StockPostingKind::HandheldCount, "/handheld/sessions", match);
    return std::nullopt;
}

QString offlineSaleWarehouseId(const Json &terminal)
{
    return textOf(flatOrNested(terminal, "warehouseId", "warehouse"));
}

QString StockIdTexts::of(const Json &value)
{
    if (!value.is_string())
        return offlineIdText(value);
    const std::string &text = value.get_ref<const std::string &>();
    auto made = m_made.find(text);
    if (made == m_made.end())
        made = m_made.emplace(text, offlineIdText(value)).first;
    return made->second;
}

void stockSaleTerminalOf(StockPosting &posting, const Json &body, const QString &terminals, StockIdTexts *texts)
{
    const Json &terminal = jsonMember(body, "terminalId");
    posting.documentId = texts ? texts->of(terminal) : textOf(terminal);
    posting.listPath = posting.documentId.isEmpty() ? QString() : terminals;
}

std::vector<StockDelta> stockDeltasFromDocument(const StockPosting &posting, const Json &body, const Json &entity,
                                                StockIdTexts *texts)
{
    DeltaList deltas(texts);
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
        // A work order read from the server names them in maps, one created here in flat ids.
        const Json &orderWarehouse = nestedOrFlat(entity, "warehouse", "warehouseId");
        deltas.add(orderWarehouse, nestedOrFlat(entity, "outputProduct", "outputProductId"),
                   offlineNumber(jsonMember(body, "outputQuantity")));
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
        const Json &warehouse = flatOrNested(entity, "warehouseId", "warehouse");
        forEachMap(jsonMember(entity, "lines"), [&](const Json &line) {
            deltas.add(warehouse, jsonMember(line, "productId"), offlineNumber(jsonMember(line, "quantity")));
        });
        break;
    }
    case StockPostingKind::Subcontract:
        if (action == QLatin1String("send-materials")) {
            const Json &warehouse = nestedOrFlat(entity, "sourceWarehouse", "sourceWarehouseId");
            forEachMap(jsonMember(entity, "materials"), [&](const Json &material) {
                const Json &sent = memberOr(material, "quantitySent", jsonMember(material, "quantity"));
                deltas.add(warehouse, jsonMember(material, "productId"), -offlineNumber(sent));
            });
        } else {
            const Json &warehouse = nestedOrFlat(entity, "targetWarehouse", "targetWarehouseId");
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
    case StockPostingKind::HandheldCount: {
        if (textOf(jsonMember(entity, "operationType")).toUpper() != QLatin1String("COUNT"))
            break;
        std::vector<std::pair<QString, double>> counted;
        forEachMap(jsonMember(entity, "scans"), [&](const Json &scan) {
            const QString productId = textOf(jsonMember(scan, "productId"));
            const auto same =
                std::find_if(counted.begin(), counted.end(), [&](const auto &c) { return c.first == productId; });
            const double quantity = offlineNumber(jsonMember(scan, "quantity"));
            if (same == counted.end())
                counted.emplace_back(productId, quantity);
            else
                same->second += quantity;
        });
        const QString warehouseId = textOf(flatOrNested(entity, "warehouseId", "warehouse"));
        for (const auto &[productId, quantity] : counted)
            deltas.count(warehouseId, productId, quantity);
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
    return applyStockDeltaRowsToData(std::move(data), {StockDeltaRow{mutationId, deltas}});
}

void layStockChangesOnRecord(Json &record, const StockChangesByPair &changes)
{
    if (!changes.empty())
        applyToNode(record, changes);
}

Json applyStockDeltaRowsToData(Json data, const std::vector<StockDeltaRow> &rows)
{
    StockChangesByPair byPair;
    for (const StockDeltaRow &row : rows)
        for (const StockDelta &delta : row.deltas) {
            std::vector<const StockDeltaRow *> &changes = byPair[{delta.warehouseId, delta.productId}];
            if (changes.empty() || changes.back() != &row)
                changes.push_back(&row);
        }
    if (!byPair.empty())
        applyToNode(data, byPair);
    return data;
}

void orderStockChangesAsTaken(std::vector<StockDeltaRow> &rows, const std::map<QString, QDateTime> &deliveredAt)
{
    if (deliveredAt.empty())
        return;
    const auto takenAt = [&deliveredAt](const StockDeltaRow &row) {
        const auto found = deliveredAt.find(row.mutationId);
        return found == deliveredAt.end() ? std::optional<QDateTime>() : std::optional<QDateTime>(found->second);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const StockDeltaRow &a, const StockDeltaRow &b) {
        const std::optional<QDateTime> first = takenAt(a);
        const std::optional<QDateTime> second = takenAt(b);
        if (!first || !second)
            return first && !second; // a waiting change goes after every delivered one
        return *first < *second;
    });
}

QCoro::Task<StoreResult<std::vector<StockDelta>>> OfflineStore::stockDeltasForMutation(const OfflineMutationRecord &row)
{
    StoreResult<std::vector<StockDelta>> result;
    const std::optional<StockPosting> posting = recogniseStockPosting(row);
    if (!posting)
        co_return result;
    const StoreResult<std::optional<Json>> found = co_await cachedEntity(posting->listPath, posting->documentId);
    if (!found.ok()) {
        result.error = found.error;
        co_return result;
    }
    Json entity = found.value.value_or(Json());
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
    if (posting->kind == StockPostingKind::PosSaleVoid && entity.is_object()
        && flatOrNested(entity, "warehouseId", "warehouse").is_null()
        && !textOf(jsonMember(entity, "terminalId")).isEmpty()) {
        // A sale kept here names only its terminal: its stock went out of the terminal's
        // warehouse, as the server takes it, and comes back there.
        const QString terminalId = textOf(jsonMember(entity, "terminalId"));
        const StoreResult<std::optional<Json>> terminal =
            co_await cachedEntity(companyPrefix(row.path) + QLatin1String("/pos/terminals"), terminalId);
        if (!terminal.ok()) {
            result.error = terminal.error;
            co_return result;
        }
        if (terminal.value)
            entity["warehouseId"] = flatOrNested(*terminal.value, "warehouseId", "warehouse");
    }
    if (posting->kind == StockPostingKind::HandheldCount && entity.is_object()) {
        StoreResult<Json> scans = co_await countedScans(posting->listPath + u'/' + posting->documentId, entity);
        if (!scans.ok()) {
            result.error = scans.error;
            co_return result;
        }
        entity["scans"] = std::move(scans.value);
    }
    static const Json noBody = Json::object();
    result.value = stockDeltasFromDocument(*posting, row.body ? *row.body : noBody, entity);
    co_return result;
}

QCoro::Task<StoreResult<Json>> OfflineStore::countedScans(QString sessionPath, Json session)
{
    StoreResult<Json> result;
    result.value = Json::array();
    // The session as the screens show it: the scans the server sent and those still waiting (or
    // delivered since the session was read). Its detail is kept under the key its read was sent
    // with, which is not its path: read by the path alone, the detail was not found, and the
    // scans delivered since the list was read were added to those the detail already held.
    const QVariantList byPath{sessionPath, m_userKey};
    const SqlResult kept =
        co_await exec(QStringLiteral("SELECT c.cache_key FROM offline_http_cache AS c "
                                     "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                                     "WHERE c.request_path = ? AND %1 ORDER BY %2 DESC, c.rowid DESC LIMIT 1")
                          .arg(offlinesql::kCacheOwnedBy, offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
                      byPath);
    if (!kept.ok()) {
        result.error = kept.error;
        co_return result;
    }
    const QString cacheKey = kept.rows.empty() ? sessionPath : kept.first().toString();
    const StoreResult<std::optional<ApiResult>> read = co_await readCachedResponse(cacheKey, sessionPath);
    if (!read.ok()) {
        result.error = read.error;
        co_return result;
    }
    Json scans = Json::array();
    const Json shown = read.value ? read.value->data() : Json();
    const auto take = [&](const Json &list) { forEachMap(list, [&](const Json &scan) { scans.push_back(scan); }); };
    // Read from waiting changes alone, the answer lists only them: the session's own scans are
    // those of the list it came from.
    if (jsonMember(shown, "id").is_null()) {
        take(jsonMember(session, "scans"));
        take(jsonMember(shown, "items"));
    }
    take(jsonMember(shown, "scans"));

    // The kept answers of the products list, newest first, each as the list shows it: a barcode
    // edited here and waiting is the one the server reads the scan by once the edit, made before
    // it, is delivered. The newest may hold a row or two only (the dashboard reads the list for
    // its count): the older ones are read while a code is not found, each once.
    const QString productsPath = companyPrefix(sessionPath) + QLatin1String("/products");
    std::vector<Json> productLists;
    bool everyListRead = false;
    for (Json &scan : scans) {
        if (!textOf(jsonMember(scan, "productId")).isEmpty())
            continue;
        // Scanned offline: the product its barcode reads, as the server finds it.
        const QString code = textOf(jsonMember(scan, "barcode")).trimmed();
        if (code.isEmpty())
            continue;
        std::optional<QString> productId;
        for (std::size_t list = 0; !productId; ++list) {
            if (list == productLists.size()) {
                if (everyListRead)
                    break;
                StoreResult<std::optional<ApiResult>> listed = co_await projectedAnswerOfPath(productsPath, int(list));
                if (!listed.ok()) {
                    result.error = listed.error;
                    co_return result;
                }
                if (!listed.value) {
                    everyListRead = true;
                    break;
                }
                productLists.push_back(listed.value->take("data"));
            }
            productId = productOfBarcode(productLists[list], code);
        }
        if (productId) {
            scan["productId"] = productId->toStdString();
            continue;
        }
        const StoreResult<std::shared_ptr<const Json>> resolved =
            co_await rawCachedResponseForPath(companyPrefix(sessionPath) + QLatin1String("/handheld/barcodes/") + code);
        if (!resolved.ok()) {
            result.error = resolved.error;
            co_return result;
        }
        if (resolved.value)
            scan["productId"] = jsonMember(jsonMember(jsonMember(*resolved.value, "data"), "product"), "id");
    }
    result.value = std::move(scans);
    co_return result;
}

} // namespace korvane
