// Cross-resource effects of pending changes: the dispatch over one outbox row and one answer,
// and the lookup of the documents that a change refers to.
#include "services/offline/offlineEffects.h"

#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlinePathDecisions.h"
#include "services/offline/offlineProductionProgress.h"
#include "services/offline/offlineRecordIndex.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineStockDeltas.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace korvane {

namespace {

// "…/work-orders/<id>": one work order, not its shifts list or an action below it.
bool isWorkOrderDetailPath(const QString &path)
{
    static const QRegularExpression detail(QStringLiteral("/work-orders/([^/]+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = detail.match(path);
    return match.hasMatch() && match.captured(1).compare(QLatin1String("shifts"), Qt::CaseInsensitive) != 0;
}

// "…/subcontracts/<id>": one subcontract operation.
bool isSubcontractDetailPath(const QString &path)
{
    static const QRegularExpression detail(QStringLiteral("/subcontracts/[^/]+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return detail.match(path).hasMatch();
}

// A flat reference of a record created here and where the record it names is read: "warehouseId"
// and "sourceWarehouseId" name warehouses, "outputProductId" a product, "supplierAccountId" an
// account. The screens read such records as the server keeps them, with a map under the name
// ("warehouse", "outputProduct", "supplier"): {id, code, name}.
struct LabelledReference
{
    std::string nested;
    const char *list;
    const char *codeKey;
    const char *nameKey;
};

std::optional<LabelledReference> labelledReference(const std::string &key)
{
    if (key.size() <= 2 || key.compare(key.size() - 2, 2, "Id") != 0)
        return std::nullopt;
    const std::string base = key.substr(0, key.size() - 2);
    const auto endsWith = [&base](std::string_view tail) {
        return base.size() >= tail.size()
               && std::equal(tail.begin(), tail.end(), base.end() - std::ptrdiff_t(tail.size()),
                             [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    };
    if (endsWith("warehouse"))
        return LabelledReference{base, "/warehouses", "code", "name"};
    if (endsWith("product"))
        return LabelledReference{base, "/products", "productCode", "productName"};
    if (endsWith("account")) {
        const std::string owner = base.size() > 7 ? base.substr(0, base.size() - 7) : std::string("account");
        return LabelledReference{owner, "/accounts", "accountCode", "accountName"};
    }
    return std::nullopt;
}

// Calls `visit` with every place a record of an answer stands: `data` itself, an element of
// it, or an element of a list directly under it.
template <typename Visit>
void visitAnswerRecords(Json &data, const Visit &visit)
{
    visit(data);
    if (data.is_array()) {
        for (Json &element : data)
            visit(element);
    } else if (data.is_object()) {
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.value().is_array())
                for (Json &element : it.value())
                    visit(element);
    }
}

// Compared in place: a walk of a list of thousands asks once per record.
bool isRecord(const Json &record, const std::string &id)
{
    if (!record.is_object())
        return false;
    const Json &own = jsonMember(record, "id");
    return own.is_string() ? own.get_ref<const std::string &>() == id : jsonText(own) == id;
}

// Whether `data` holds the record. Every row of a read asks: the index answers without a walk of
// the answer, which a day of changes over a list of thousands would pay once per change. It may
// also name a record deeper than the walk looks, which only costs a look-up of labels.
bool holdsRecord(Json &data, const std::string &id, OfflineRecordIndex *index)
{
    if (index) {
        if (const std::optional<std::vector<OfflineRecordIndex::Location>> found = index->find(data, id))
            return !found->empty();
        index->invalidate();
    }
    bool holds = false;
    visitAnswerRecords(data, [&](const Json &record) { holds = holds || isRecord(record, id); });
    return holds;
}

// Whether the row's body names a warehouse, product or account that a record it creates shows
// with its labels (see createdRecordLabels, which labels nothing otherwise).
bool namesLabelledReference(const OfflineMutationRecord &row)
{
    if (row.method.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0 || !row.body || !row.body->is_object())
        return false;
    for (auto it = row.body->begin(); it != row.body->end(); ++it) {
        const std::optional<LabelledReference> reference = labelledReference(it.key());
        if (reference && it.value().is_string() && !row.body->contains(reference->nested))
            return true;
    }
    return false;
}

// A sale posted here (a POST to a point of sale's sales) is complete wherever it shows, its own
// detail included.
void completeSaleMadeOffline(ApiResult &answer, const QString &path, const QString &mutationId,
                             OfflineRecordIndex *index)
{
    if (!path.endsWith(QLatin1String("/pos/sales"), Qt::CaseInsensitive))
        return;
    static const Json completed{{"status", "COMPLETED"}};
    answer.set("data", mergeRecordIntoData(answer.take("data"), offlineLocalEntityId(mutationId), completed, mutationId,
                                           index));
}

} // namespace

bool offlineCrossResourceMayChange(const OfflineMutationRecord &row, const QString &requestedPath)
{
    return offlineCrossResourceMayChange(row, requestedPath, offlinePathDecisionFor(row.method, row.path));
}

bool offlineCrossResourceMayChange(const OfflineMutationRecord &row, const QString &requestedPath,
                                   const OfflinePathDecision &decided)
{
    // The same steps as projectCrossResourceMutation, told from the row and the path alone.
    if (requestedPath.endsWith(QLatin1String("/stock/balances"))) {
        if (recogniseStockPosting(row))
            return true;
    } else if (requestedPath.endsWith(QLatin1String("/accounts")) || offlineBalanceReadAccount(requestedPath)) {
        if (decided.balancePosting)
            return true;
    } else if (requestedPath.endsWith(QLatin1String("/work-orders")) || isWorkOrderDetailPath(requestedPath)
               || requestedPath.endsWith(QLatin1String("/subcontracts")) || isSubcontractDetailPath(requestedPath)) {
        return true;
    }
    return decided.sale || namesLabelledReference(row);
}

QCoro::Task<StoreResult<Json>> OfflineStore::createdRecordLabels(const OfflineMutationRecord &row)
{
    StoreResult<Json> result;
    result.value = Json::object();
    if (row.method.toUpper() != QLatin1String("POST") || offlineListPathForCreateMutation(row.path).isEmpty()
        || !row.body || !row.body->is_object())
        co_return result;
    const QString company = companyPrefix(row.path);
    for (auto it = row.body->begin(); it != row.body->end(); ++it) {
        const std::optional<LabelledReference> reference = labelledReference(it.key());
        if (!reference || !it.value().is_string() || row.body->contains(reference->nested))
            continue;
        const StoreResult<std::optional<Json>> named =
            co_await cachedEntity(company + QLatin1String(reference->list), toQString(it.value().get<std::string>()));
        if (!named.ok()) {
            result.error = named.error;
            co_return result;
        }
        if (!named.value)
            continue;
        Json label = Json::object();
        label["id"] = it.value();
        label["code"] = jsonMember(*named.value, reference->codeKey);
        label["name"] = jsonMember(*named.value, reference->nameKey);
        result.value[reference->nested] = std::move(label);
    }
    co_return result;
}

QCoro::Task<StoreResult<ApiResult>> OfflineStore::projectCrossResourceMutation(
    const OfflineMutationRecord &row, QString requestedPath, ApiResult answer, OfflineRecordIndex *index,
    StockRowScope stockRows, std::vector<StockDeltaRow> *heldStock, std::shared_ptr<const OfflinePathDecision> decided)
{
    if (!decided)
        decided = std::make_shared<const OfflinePathDecision>(offlinePathDecisionFor(row.method, row.path));
    // Steps that rewrite `data` without the index leave it stale.
    const auto unindexed = [index] {
        if (index)
            index->invalidate();
    };
    StoreResult<ApiResult> result;
    ApiResult projected = std::move(answer);
    if (!projected.has("data")) {
        result.value = std::move(projected);
        co_return result;
    }
    // Only the exact list paths (and the detail of a work order or a subcontract): a summary below
    // them keeps its cached figures.
    if (requestedPath.endsWith(QLatin1String("/stock/balances"))) {
        StoreResult<std::vector<StockDelta>> deltas = co_await stockDeltasForMutation(row);
        if (!deltas.ok()) {
            result.error = deltas.error;
            co_return result;
        }
        if (!deltas.value.empty()) {
            const QString company = companyPrefix(requestedPath);
            StockDeltaRow stock;
            stock.mutationId = row.mutationId;
            stock.deltas = std::move(deltas.value);
            stock.ownCompany = !company.isEmpty() && companyPrefix(row.path) == company;
            if (heldStock) {
                heldStock->push_back(std::move(stock));
            } else {
                unindexed();
                std::vector<StockDeltaRow> one;
                one.push_back(std::move(stock));
                StoreResult<ApiResult> laid =
                    co_await layStockDeltaRows(requestedPath, std::move(projected), std::move(one), stockRows);
                if (!laid.ok()) {
                    result.error = laid.error;
                    co_return result;
                }
                projected = std::move(laid.value);
            }
        }
    } else if (requestedPath.endsWith(QLatin1String("/accounts"))) {
        const StoreResult<std::vector<AccountBalanceDelta>> deltas =
            co_await accountBalanceDeltasForMutation(row, decided->balancePosting);
        if (!deltas.ok()) {
            result.error = deltas.error;
            co_return result;
        }
        if (!deltas.value.empty())
            projected.set("data",
                          applyAccountBalanceDeltasToData(projected.take("data"), deltas.value, row.mutationId, index));
    } else if (const std::optional<QString> account = offlineBalanceReadAccount(requestedPath)) {
        // Cash kept offline, and every posting that moves an account, shows in the account's
        // balance as in its row of the list, so the two screens that show it agree; each answer
        // counts a delivered change until it is read again after the delivery.
        if (decided->balancePosting) {
            const StoreResult<std::vector<AccountBalanceDelta>> deltas =
                co_await accountBalanceDeltasForMutation(row, decided->balancePosting);
            if (!deltas.ok()) {
                result.error = deltas.error;
                co_return result;
            }
            if (!deltas.value.empty()) {
                unindexed();
                projected.set("data", applyAccountBalanceDeltasToBalance(projected.take("data"), deltas.value, *account,
                                                                         row.mutationId));
            }
        }
    } else if (requestedPath.endsWith(QLatin1String("/work-orders")) || isWorkOrderDetailPath(requestedPath)) {
        // The detail too: the posting dialog offers what is left to consume from it.
        unindexed();
        projected.set("data", projectWorkOrderMaterialConsumption(projected.data(), row));
    } else if (requestedPath.endsWith(QLatin1String("/subcontracts")) || isSubcontractDetailPath(requestedPath)) {
        // The detail too: the receive dialog offers what is left to receive from it.
        unindexed();
        projected.set("data", projectSubcontractReceiptProgress(projected.data(), row));
    }

    // A record created here names what it refers to as the server's record would, wherever it
    // shows; the cached lists are only read when the answer holds it.
    const std::string createdId = offlineLocalEntityId(row.mutationId).toStdString();
    Json data = projected.take("data");
    if (holdsRecord(data, createdId, index)) {
        const StoreResult<Json> labels = co_await createdRecordLabels(row);
        if (!labels.ok()) {
            result.error = labels.error;
            co_return result;
        }
        // Most records created here name nothing to label: no walk of the answer for them.
        if (!labels.value.empty()) {
            unindexed();
            visitAnswerRecords(data, [&](Json &record) {
                if (!isRecord(record, createdId))
                    return;
                for (auto it = labels.value.begin(); it != labels.value.end(); ++it)
                    if (!jsonMember(record, it.key()).is_object())
                        record[it.key()] = it.value();
            });
        }
    }
    projected.set("data", std::move(data));

    // A sale made offline is complete wherever it shows, its own detail included.
    if (row.method.toUpper() == QLatin1String("POST"))
        completeSaleMadeOffline(projected, row.path, row.mutationId, index);
    result.value = std::move(projected);
    co_return result;
}

QCoro::Task<StoreResult<bool>> OfflineStore::layStockRow(OfflineStockRow &row, ApiResult &answer,
                                                         OfflineRecordIndex *index,
                                                         std::vector<StockDeltaRow> &heldStock,
                                                         StockDocuments &documents)
{
    // The steps of projectCrossResourceMutation for a stock posting over a balance list, with the
    // deltas read from the light row.
    StoreResult<bool> result;
    result.value = true;
    if (!answer.has("data"))
        co_return result;
    const QString createdId = offlineLocalEntityId(row.stock.mutationId);
    Json data = answer.take("data");
    const bool holds = holdsRecord(data, createdId.toStdString(), index);
    answer.set("data", std::move(data));
    // Its record shows here: labelled and completed as a whole row is.
    if (holds) {
        result.value = false;
        co_return result;
    }
    if (!row.terminalList.isEmpty()) {
        const std::pair<QString, QString> key{row.terminalList, row.terminalId};
        auto document = documents.find(key);
        if (document == documents.end()) {
            const StoreResult<std::optional<Json>> found = co_await cachedEntity(key.first, key.second);
            if (!found.ok()) {
                result.error = found.error;
                co_return result;
            }
            document = documents.emplace(key, found.value.value_or(Json())).first;
        }
        row.stock.deltas = offlineSaleDeltas(row, document->second);
    }
    // No sale to complete: the record it would complete is not in the answer (told above), and
    // the merge looks nowhere the index and the walk do not.
    if (!row.stock.deltas.empty())
        heldStock.push_back(std::move(row.stock));
    co_return result;
}

QCoro::Task<StoreResult<ApiResult>> OfflineStore::layStockDeltaRows(QString requestedPath, ApiResult answer,
                                                                    std::vector<StockDeltaRow> rows,
                                                                    StockRowScope stockRows,
                                                                    std::map<QString, QString> serverIds)
{
    StoreResult<ApiResult> result;
    if (!answer.has("data")) {
        result.value = std::move(answer);
        co_return result;
    }
    const QString company = companyPrefix(requestedPath);
    Json data = answer.take("data");
    // A list made here before a record created here was delivered holds its rows under the local
    // identifier; a change delivered since names the server's. Both are one pair: the list's row
    // takes the server's identifier, so the change finds it (and what it already counted).
    QStringList listedLocal;
    for (const auto &[warehouseId, productId] : stockPairsIn(data))
        for (const QString &id : {warehouseId, productId})
            if (isOfflineLocalEntityId(id) && !serverIds.count(id) && !listedLocal.contains(id))
                listedLocal.append(id);
    if (!listedLocal.isEmpty()) {
        QVariantList params(listedLocal.cbegin(), listedLocal.cend());
        const SqlResult mapped = co_await exec(
            QStringLiteral(
                "SELECT local_entity_id, server_entity_id FROM offline_entity_map WHERE local_entity_id IN (%1)")
                .arg(QStringLiteral("?,").repeated(int(listedLocal.size())).chopped(1)),
            params);
        if (!mapped.ok()) {
            result.error = mapped.error;
            co_return result;
        }
        std::map<std::string, std::string> delivered;
        for (const QVariantList &row : mapped.rows) {
            serverIds[row.value(0).toString()] = row.value(1).toString();
            delivered[row.value(0).toString().toStdString()] = row.value(1).toString().toStdString();
        }
        if (!delivered.empty())
            visitAnswerRecords(data, [&delivered](Json &record) {
                if (!record.is_object())
                    return;
                for (const char *key : {"warehouseId", "productId"})
                    if (const auto found = delivered.find(jsonText(jsonMember(record, key))); found != delivered.end())
                        record[key] = found->second;
            });
    }
    // A record created here is one record under its local and its server identifier: the pair is
    // known by the server's wherever it is known.
    const auto named = [&serverIds](const QString &id) {
        const auto server = serverIds.find(id);
        return server == serverIds.end() ? id : server->second;
    };
    const auto pairOf = [&named](const StockDelta &delta) {
        return std::make_pair(named(delta.warehouseId), named(delta.productId));
    };
    StockPairs listed;
    for (const auto &[warehouseId, productId] : stockPairsIn(data))
        listed.emplace(named(warehouseId), named(productId));
    std::map<QString, QString> localIds; // server → local, for the records' labels
    for (const auto &[local, server] : serverIds)
        localIds.emplace(server, local);
    // Rows of the pairs the list lacks, in the order they are made: each takes the deltas of the
    // changes after the one that made it, as the list's own rows take theirs.
    std::vector<Json> added;
    std::map<std::pair<QString, QString>, size_t> addedAt;
    // The changes after the one that made a row, by the row's place in `added`: laid on it in one
    // pass once all are known.
    std::vector<std::vector<const StockDeltaRow *>> changesOfAdded;
    std::deque<StockDeltaRow> renamed; // only when a record created here was delivered
    for (const StockDeltaRow &row : rows) {
        // Named as the list and the rows added name them.
        const StockDeltaRow *named = &row;
        if (!serverIds.empty()) {
            StockDeltaRow &copy = renamed.emplace_back(StockDeltaRow{row.mutationId, row.deltas, row.ownCompany});
            for (StockDelta &delta : copy.deltas)
                std::tie(delta.warehouseId, delta.productId) = pairOf(delta);
            named = &copy;
        }
        const std::vector<StockDelta> &deltas = named->deltas;
        // Each pair looked up once: most of a day's postings move pairs a row was added for.
        bool eachAdded = true;
        for (const StockDelta &delta : deltas) {
            const auto at = addedAt.find(pairOf(delta));
            if (at == addedAt.end()) {
                eachAdded = false;
                continue;
            }
            std::vector<const StockDeltaRow *> &changes = changesOfAdded[at->second];
            if (changes.empty() || changes.back() != named)
                changes.push_back(named);
        }
        // None left over when every pair has its row already.
        std::vector<StockDelta> unlisted;
        if (row.ownCompany && !eachAdded)
            unlisted = stockDeltasWithoutRow(listed, deltas);
        std::erase_if(unlisted, [&](const StockDelta &delta) {
            return !stockRows.allows(delta) || addedAt.count(pairOf(delta));
        });
        for (const StockDelta &delta : unlisted) {
            const StoreResult<std::optional<Json>> warehouse =
                co_await cachedEntity(company + QLatin1String("/warehouses"), delta.warehouseId);
            if (!warehouse.ok()) {
                result.error = warehouse.error;
                co_return result;
            }
            StoreResult<std::optional<Json>> product =
                co_await cachedEntity(company + QLatin1String("/products"), delta.productId);
            // A product the lists still hold by its local identifier: its creating change says
            // what it is.
            if (const auto local = localIds.find(delta.productId);
                product.ok() && !product.value && local != localIds.end())
                product = co_await cachedEntity(company + QLatin1String("/products"), local->second);
            if (!product.ok()) {
                result.error = product.error;
                co_return result;
            }
            addedAt[pairOf(delta)] = added.size();
            added.push_back(newStockBalanceRow(delta, warehouse.value.value_or(Json()), product.value.value_or(Json()),
                                               row.mutationId));
            changesOfAdded.emplace_back();
        }
    }
    StockChangesByPair movingAdded;
    for (const auto &[pair, place] : addedAt)
        if (!changesOfAdded[place].empty())
            movingAdded.emplace(pair, std::move(changesOfAdded[place]));
    for (Json &balance : added)
        layStockChangesOnRecord(balance, movingAdded);
    data = applyStockDeltaRowsToData(std::move(data), rows);
    // Moved, not copied: a row added holds an effect for each of its pair's postings.
    for (Json &balance : added)
        data = insertRecordIntoData(std::move(data), std::move(balance), QStringLiteral("items"));
    answer.set("data", std::move(data));
    // Only the changes' lists point into the rows, and they are read no more.
    movingAdded.clear();
    offlineFreeApart(std::move(rows));
    result.value = std::move(answer);
    co_return result;
}

QCoro::Task<StoreResult<std::optional<Json>>> OfflineStore::cachedEntity(QString listPath, QString id)
{
    StoreResult<std::optional<Json>> result;
    if (listPath.isEmpty())
        co_return result;

    if (isOfflineLocalEntityId(id)) {
        // Made offline: the creating change's body is the document, when it was sent to this list.
        const QVariantList params{id.mid(8), m_userKey};
        const SqlResult rows =
            co_await exec(QStringLiteral("SELECT %1 %2 WHERE m.mutation_id = ? AND %3 LIMIT 1")
                              .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, offlinesql::kOwnedBy),
                          params);
        if (!rows.ok()) {
            result.error = rows.error;
            co_return result;
        }
        if (!rows.rows.empty()) {
            const OfflineMutationRecord creating = mutationFromResultRow(rows, 0);
            if (offlineListPathForCreateMutation(creating.path) == listPath) {
                Json entity = Json::object();
                entity["id"] = id.toStdString();
                if (creating.body)
                    for (auto it = creating.body->begin(); it != creating.body->end(); ++it)
                        entity[it.key()] = it.value();
                markOfflineRecord(entity, creating.mutationId);
                result.value = std::move(entity);
                co_return result;
            }
        }
    }

    // The detail answer first, then the list answer; both as the server sent them.
    const QString paths[] = {listPath + u'/' + id, listPath};
    for (const QString &path : paths) {
        const StoreResult<std::shared_ptr<const Json>> cached = co_await rawCachedResponseForPath(path);
        if (!cached.ok()) {
            result.error = cached.error;
            co_return result;
        }
        if (cached.value) {
            result.value = findEntityInData(jsonMember(*cached.value, "data"), id);
            if (result.value)
                co_return result;
        }
    }
    co_return result;
}

QCoro::Task<StoreResult<std::shared_ptr<const Json>>> OfflineStore::rawCachedResponseForPath(QString path)
{
    StoreResult<std::shared_ptr<const Json>> result;
    if (m_passDepth > 0) {
        if (const auto read = m_passReads.find(path); read != m_passReads.end()) {
            result.value = read->second;
            co_return result;
        }
        if (!m_passCachedPaths) {
            const QVariantList owner{m_userKey};
            const SqlResult paths =
                co_await exec(QStringLiteral("SELECT DISTINCT c.request_path FROM offline_http_cache AS c "
                                             "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                                             "WHERE COALESCE(o.user_key, '') = ?"),
                              owner);
            if (!paths.ok()) {
                result.error = paths.error;
                co_return result;
            }
            QSet<QString> known;
            for (const QVariantList &row : paths.rows)
                known.insert(row.value(0).toString());
            // The pass may have ended while the query ran (an overlapping one keeps it going).
            if (m_passDepth > 0)
                m_passCachedPaths = std::move(known);
        }
        if (m_passCachedPaths && !m_passCachedPaths->contains(path))
            co_return result;
    }
    const QVariantList params{path, m_userKey};
    const SqlResult row = co_await exec(
        QStringLiteral(
            "SELECT c.cache_key, c.rowid, c.updated_at FROM offline_http_cache AS c "
            "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
            "WHERE c.request_path = ? AND COALESCE(o.user_key, '') = ? ORDER BY %1 DESC, c.rowid DESC LIMIT 1")
            .arg(offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
        params);
    if (!row.ok()) {
        result.error = row.error;
        co_return result;
    }
    if (!row.rows.empty()) {
        // Decoded once for all reads while the row stays the same (see decodedAnswer).
        StoreResult<DecodedAnswer> stored = co_await cachedAnswerAt(row.rows.front());
        if (!stored.ok()) {
            result.error = stored.error;
            co_return result;
        }
        result.value = stored.value.map;
    }
    if (m_passDepth > 0)
        m_passReads[path] = result.value;
    co_return result;
}

} // namespace korvane
