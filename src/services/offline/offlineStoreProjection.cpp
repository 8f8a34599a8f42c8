// Where the outbox is laid over answers read from the cache: which of the current user's rows
// take part, in which order, and the answers made of pending changes alone. The rules of what
// one change shows are in offlinePendingProjection.cpp.
#include "services/offline/offlineStore.h"

#include "services/offline/offlineDecodedRows.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineEntityNames.h"
#include "services/offline/offlineOutboxRows.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlinePendingProjection.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QHashFunctions>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// The row creates a record of the list at `listPath` (not a singular resource below a record).
bool createsInto(const OfflineMutationRecord &row, const QString &listPath)
{
    return row.method.toUpper() == QLatin1String("POST") && offlineMutationLikelyCreatesEntity(row.method, row.path)
           && !offlineCreateMutationIsSingularResource(row.path)
           && offlineListPathForCreateMutation(row.path) == listPath;
}

// A record created here and delivered, in an answer made without the server's: under the
// server's identifier once it is known, and no longer marked as waiting unless a later change of
// it marked it. Under that identifier it carries the version the server's answer to its creation
// (`deliveryAnswer`) gave it, or none: this computer's time of the creation is no version, and an
// edit checked against it is refused.
void markDelivered(Json &data, const std::string &localId, const std::optional<QString> &serverId,
                   const QString &deliveryAnswer, const QString &creatingMutationId)
{
    const Json answer = parseJson(deliveryAnswer.toUtf8()).value_or(Json(nullptr));
    const Json version = jsonMember(jsonMember(answer, "data"), "updatedAt");
    const std::string creating = creatingMutationId.toStdString();
    const auto mark = [&](Json &records) {
        if (!records.is_array())
            return;
        // A list made on this computer after the delivery (a snapshot of what was shown) holds
        // the record under the server's identifier already, with every change laid over it: the
        // creation laid again is not a second record.
        if (serverId) {
            const std::string server = serverId->toStdString();
            const auto named = [](const std::string &id) {
                return [&id](const Json &record) {
                    return record.is_object() && jsonText(jsonMember(record, "id")) == id;
                };
            };
            if (std::any_of(records.begin(), records.end(), named(server))) {
                std::erase_if(records.get_ref<Json::array_t &>(), named(localId));
                return;
            }
        }
        for (Json &record : records) {
            if (!record.is_object() || jsonText(jsonMember(record, "id")) != localId)
                continue;
            const bool changedSince = jsonText(jsonMember(record, "_offlineMutationId")) != creating;
            // What only the server fills in (a balance, totals) as its answer gave it.
            const Json &made = jsonMember(answer, "data");
            if (made.is_object())
                for (auto field = made.begin(); field != made.end(); ++field)
                    if (field.key() != "id" && field.key() != "updatedAt" && !record.contains(field.key()))
                        record[field.key()] = field.value();
            if (serverId) {
                record["id"] = serverId->toStdString();
                // A later change keeps the version it was made on beside its own time.
                const char *versionKey = record.contains("_serverUpdatedAt") ? "_serverUpdatedAt" : "updatedAt";
                if (version.is_string())
                    record[versionKey] = version;
                else if (changedSince)
                    record["_serverUpdatedAt"] = nullptr;
                else
                    record.erase("updatedAt");
            }
            if (!changedSince) {
                record.erase("_offlinePending");
                record.erase("_offlineMutationId");
            }
        }
    };
    if (data.is_array())
        mark(data);
    else if (data.is_object())
        for (auto it = data.begin(); it != data.end(); ++it)
            mark(it.value());
}

// The delivered rows among those read, by mutation id: the creations into the list at `requestPath`
// with their local identifiers and the server's answers to them, and (for a balance list) when the
// server took each delivered change.
struct Deliveries
{
    std::map<QString, QString> creations; // mutation id → local id
    std::map<QString, QString> answers;   // mutation id → the server's answer to it
    std::map<QString, QDateTime> at;
};

// The deliveries among a read's delivered rows (`deliveredRows`, by their place in `applied`).
Deliveries deliveriesOf(auto &deliveredRows, const std::vector<std::shared_ptr<const OfflineMutationRecord>> &applied,
                        const QString &requestPath, bool balances)
{
    Deliveries found;
    for (auto &delivered : deliveredRows) {
        const OfflineMutationRecord &row = *applied[delivered.record];
        if (balances)
            if (const std::optional<QDateTime> taken = parseOfflineTime(delivered.syncedAt))
                found.at.emplace(row.mutationId, *taken);
        if (!createsInto(row, requestPath))
            continue;
        found.creations[row.mutationId] = offlineLocalEntityId(row.mutationId);
        found.answers[row.mutationId] = std::move(delivered.answer);
    }
    return found;
}

// Whether a light row's path may be laid lightly over an answer of `requestPath`, told once per
// path: it creates nothing into it and names no record created here by the server's identifier.
// And whether it is made in the company whose list is read. `localIds`: server → local.
class LightPaths
{
public:
    struct LightPath
    {
        bool light = false;
        bool ownCompany = false;
    };
    LightPaths(const QString &requestPath, const std::map<QString, QString> &localIds)
        : m_requestPath(requestPath), m_localIds(localIds), m_company(companyPrefix(requestPath))
    {}
    LightPath operator()(const QString &path)
    {
        auto known = m_known.constFind(path);
        if (known == m_known.cend()) {
            const bool createsHere = offlineMutationLikelyCreatesEntity(QStringLiteral("POST"), path)
                                     && offlineListPathForCreateMutation(path) == m_requestPath;
            const QStringList segments = path.split(u'/');
            const bool namesLocal = std::any_of(segments.cbegin(), segments.cend(),
                                                [&](const QString &segment) { return m_localIds.count(segment) > 0; });
            known = m_known.insert(path, LightPath{!createsHere && !namesLocal,
                                                   !m_company.isEmpty() && companyPrefix(path) == m_company});
        }
        return *known;
    }

private:
    QString m_requestPath;
    const std::map<QString, QString> &m_localIds;
    QString m_company;
    QHash<QString, LightPath> m_known;
};

// The delivered creations (mutation id → local id) put under the server's identifiers in the
// answer's data (`deliveredIds`: local → server).
void markDeliveredCreations(ApiResult &current, const std::map<QString, QString> &deliveredCreations,
                            const std::map<QString, QString> &deliveredIds, std::map<QString, QString> &deliveryAnswers)
{
    Json data = current.take("data");
    for (const auto &[mutationId, localId] : deliveredCreations) {
        const auto known = deliveredIds.find(localId);
        markDelivered(data, localId.toStdString(),
                      known == deliveredIds.end() ? std::nullopt : std::optional<QString>(known->second),
                      deliveryAnswers[mutationId], mutationId);
    }
    current.set("data", std::move(data));
}

} // namespace

QCoro::Task<StoreResult<std::map<QString, QString>>>
OfflineStore::localIdsNamedBy(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows,
                              const std::deque<OfflineStockRow> &stockRows)
{
    co_return co_await entityMapPairs([this](SqliteWorker::Job job) { return run(std::move(job)); },
                                      QStringLiteral("server_entity_id"), QStringLiteral("local_entity_id"),
                                      serverIdCandidatesOf(rows, stockRows));
}

QCoro::Task<StoreResult<std::map<QString, QString>>>
OfflineStore::serverIdsNamedBy(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows)
{
    co_return co_await entityMapPairs([this](SqliteWorker::Job job) { return run(std::move(job)); },
                                      QStringLiteral("local_entity_id"), QStringLiteral("server_entity_id"),
                                      localIdsNamedIn(rows));
}

QCoro::Task<StoreResult<ApiResult>>
OfflineStore::layWholeRow(const OfflineMutationRecord &row, const QString &requestPath, ApiResult current,
                          OfflineRecordIndex *index, StockRowScope stockRows, std::vector<StockDeltaRow> *holdStock,
                          const std::map<QString, QString> &serverIds, const std::map<QString, QString> &localIds)
{
    StoreResult<ApiResult> result;
    // The row as stored, then under the other names of the records it names (made per row, not
    // kept for all rows at once).
    const std::optional<OfflineMutationRecord> resolved = withServerIds(row, serverIds);
    const std::optional<OfflineMutationRecord> local = withLocalIds(row, localIds);
    const std::array<const OfflineMutationRecord *, 3> forms{&row, resolved ? &*resolved : nullptr,
                                                             local ? &*local : nullptr};
    for (const OfflineMutationRecord *record : forms) {
        if (!record)
            continue;
        // The rules work on decoded JSON of any shape; whatever they cannot handle makes the
        // read fall back to an answer of pending changes alone, never an exception.
        // Held while the row is laid: another read may drop the kept decisions meanwhile.
        const OfflinePathDecisions::Decision decided = m_pathDecisions.of(record->method, record->path);
        try {
            current = offlineProjectMutation(*record, requestPath, std::move(current), index, *decided);
        } catch (const std::exception &error) {
            result.error = QStringLiteral("Bekleyen işlem yansıtılamadı: %1").arg(QString::fromUtf8(error.what()));
            co_return result;
        }
        // Most rows reach no other resource of this answer: no step (and no wait) for them.
        if (!offlineCrossResourceMayChange(*record, requestPath, *decided))
            continue;
        StoreResult<ApiResult> effects = co_await projectCrossResourceMutation(*record, requestPath, std::move(current),
                                                                               index, stockRows, holdStock, decided);
        if (!effects.ok()) {
            result.error = effects.error;
            co_return result;
        }
        current = std::move(effects.value);
    }
    result.value = std::move(current);
    co_return result;
}

QCoro::Task<StoreResult<std::optional<OfflineMutationRecord>>> OfflineStore::wholeRecordAt(qint64 rowid)
{
    StoreResult<std::optional<OfflineMutationRecord>> result;
    const QVariantList params{rowid, m_userKey};
    const SqlResult row =
        co_await exec(QStringLiteral("SELECT %1 %2 WHERE m.rowid = ? AND %3")
                          .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, offlinesql::kOwnedBy),
                      params);
    result.error = row.error;
    if (row.ok() && !row.rows.empty())
        result.value = mutationFromResultRow(row, 0);
    co_return result;
}

QCoro::Task<StoreResult<ApiResult>> OfflineStore::applyPendingProjection(QString requestPath, ApiResult envelope,
                                                                         std::optional<QDateTime> cacheUpdatedAt,
                                                                         std::shared_ptr<const Json> source,
                                                                         StockRowScope stockRows)
{
    StoreResult<ApiResult> result;
    const QString userKey = m_userKey;
    ++m_passDepth;
    // Run when the projection ends, also when it ends because the store went away meanwhile.
    const auto leavePass = qScopeGuard([self = QPointer<OfflineStore>(this)] {
        if (self && --self->m_passDepth == 0) {
            self->m_passReads.clear();
            self->m_passCachedPaths.reset();
        }
    });
    // Only the rows filed under a scope of this read: no other row can change its answer, so a
    // long queue of unrelated changes costs the read nothing. Started before the copy below (tasks
    // run until their first wait): the worker reads the rows while this thread copies the cached
    // answer.
    // A balance list reads its waiting sales and movements lightly: only their deltas show in it.
    const bool balances = requestPath.endsWith(QLatin1String("/stock/balances"));
    QCoro::Task<StoreResult<ProjectionRows>> reading =
        readProjectionRows(offlineReadScopes(requestPath), userKey, cacheUpdatedAt, QString(), balances, true);
    if (source)
        envelope = ApiResult(*source);
    StoreResult<ProjectionRows> read = co_await std::move(reading);
    if (!read.ok()) {
        result.error = read.error;
        co_return result;
    }
    const std::vector<std::shared_ptr<const OfflineMutationRecord>> applied = std::move(read.value.records);
    std::deque<OfflineStockRow> lightRows = std::move(read.value.stock);
    // Creations into this list delivered after the answer was read, by local identifier: the
    // record shows as the server holds it now, as in a list never read here.
    Deliveries deliveries = deliveriesOf(read.value.delivered, applied, requestPath, balances);
    std::map<QString, QString> &deliveredCreations = deliveries.creations;
    std::map<QString, QString> &deliveryAnswers = deliveries.answers;
    // When the server took each delivered change: a balance list lays a pair's changes in that order.
    std::map<QString, QDateTime> &deliveredAt = deliveries.at;
    if (applied.empty() && lightRows.empty()) {
        result.value = std::move(envelope);
        co_return result;
    }
    // A change made to a record created offline names it by its local identifier, also once the
    // record was delivered and the answers hold it under the server's; one made after the
    // delivery names it by the server's, also while an answer kept on this computer still holds
    // it under the local one. Such a change is laid over both: the answer holds one of them, and
    // the additive effects note what they added, so the second application adds nothing to a
    // record the first one changed. The names come with the rows, else they are read here.
    StoreResult<std::map<QString, QString>> deliveredIds, serverIds, localIds;
    if (std::optional<ProjectionRows::Names> &names = read.value.names) {
        deliveredIds.value = std::move(names->delivered);
        serverIds.value = std::move(names->serverIds);
        localIds.value = std::move(names->localIds);
    } else {
        QStringList deliveredLocalIds;
        for (const auto &[mutationId, localId] : deliveredCreations)
            deliveredLocalIds << localId;
        deliveredIds = co_await entityMapPairs([this](SqliteWorker::Job job) { return run(std::move(job)); },
                                               QStringLiteral("local_entity_id"), QStringLiteral("server_entity_id"),
                                               deliveredLocalIds);
        if (deliveredIds.ok())
            serverIds = co_await serverIdsNamedBy(applied);
        if (deliveredIds.ok() && serverIds.ok())
            localIds = co_await localIdsNamedBy(applied, lightRows);
    }
    for (const StoreResult<std::map<QString, QString>> *looked : {&deliveredIds, &serverIds, &localIds}) {
        if (!looked->ok()) {
            result.error = looked->error;
            co_return result;
        }
    }

    ApiResult current = std::move(envelope);
    // Where the records of `data` stand, kept across the rows: each row finds its record
    // without searching the answer. New records are held at the back of their list and put first
    // once, after the rows (a day of creations would otherwise move the list once each).
    OfflineRecordIndex index;
    index.holdBackFrontInserts(true);
    index.expectFrontInserts(applied.size());
    // A balance list's stock deltas, laid in one walk after the rows: a day of postings would
    // otherwise walk the list once per posting.
    std::vector<StockDeltaRow> heldStock;
    std::vector<StockDeltaRow> *const holdStock = balances ? &heldStock : nullptr;
    // Room for one per row at once: a day of postings is not moved from list to larger list.
    if (holdStock)
        heldStock.reserve(applied.size() + lightRows.size());
    StockDocuments documents;
    // Whether a light row's path may be laid lightly over this answer, told once per path: it
    // creates nothing into it and names no record created here by the server's identifier.
    // And whether it is made in the company whose list is read.
    LightPaths lightPath(requestPath, localIds.value);
    size_t nextLight = 0;
    for (size_t place = 0; place <= applied.size(); ++place) {
        // The light rows read before this whole one, in their order.
        for (; nextLight < lightRows.size() && lightRows[nextLight].before == place; ++nextLight) {
            OfflineStockRow &light = lightRows[nextLight];
            if (const LightPaths::LightPath told = lightPath(light.path); !light.whole && told.light) {
                light.stock.ownCompany = told.ownCompany;
                const StoreResult<bool> laid = co_await layStockRow(light, current, &index, heldStock, documents);
                if (!laid.ok()) {
                    result.error = laid.error;
                    co_return result;
                }
                if (laid.value)
                    continue;
            }
            // One to lay whole after all: decoded as every other row. One gone meanwhile (delivered
            // and removed) has nothing more to show.
            const StoreResult<std::optional<OfflineMutationRecord>> whole = co_await wholeRecordAt(light.rowid);
            if (!whole.ok()) {
                result.error = whole.error;
                co_return result;
            }
            if (!whole.value)
                continue;
            StoreResult<ApiResult> laid = co_await layWholeRow(*whole.value, requestPath, std::move(current), &index,
                                                               stockRows, holdStock, serverIds.value, localIds.value);
            if (!laid.ok()) {
                result.error = laid.error;
                co_return result;
            }
            current = std::move(laid.value);
        }
        if (place == applied.size())
            break;
        StoreResult<ApiResult> laid = co_await layWholeRow(*applied[place], requestPath, std::move(current), &index,
                                                           stockRows, holdStock, serverIds.value, localIds.value);
        if (!laid.ok()) {
            result.error = laid.error;
            co_return result;
        }
        current = std::move(laid.value);
    }
    index.settle();
    // Once every change is laid (those made to the records under their local identifiers too),
    // the delivered creations take the server's identifiers.
    if (!deliveredCreations.empty()) {
        index.invalidate();
        markDeliveredCreations(current, deliveredCreations, deliveredIds.value, deliveryAnswers);
    }
    if (!heldStock.empty()) {
        orderStockChangesAsTaken(heldStock, deliveredAt);
        StoreResult<ApiResult> laidStock = co_await layStockDeltaRows(requestPath, std::move(current),
                                                                      std::move(heldStock), stockRows, serverIds.value);
        if (!laidStock.ok()) {
            result.error = laidStock.error;
            co_return result;
        }
        current = std::move(laidStock.value);
    }
    offlineFreeApart(std::move(lightRows));
    result.value = std::move(current);
    co_return result;
}

QCoro::Task<StoreResult<ApiResult>> OfflineStore::withWaitingCreations(QString requestPath, ApiResult answer)
{
    StoreResult<ApiResult> result;
    // A change on its way is left out: the answer may already hold it.
    const StoreResult<ProjectionRows> rows =
        co_await readProjectionRows(offlineReadScopes(requestPath), m_userKey, std::nullopt,
                                    QStringLiteral(
                                        "m.mutation_id NOT IN (SELECT mutation_id FROM offline_outbox_sending)"));
    if (!rows.ok()) {
        result.error = rows.error;
        co_return result;
    }
    ApiResult current = std::move(answer);
    QSet<QString> created; // local identifiers of the creations laid
    for (const auto &stored : rows.value.records) {
        const OfflineMutationRecord &row = *stored;
        const bool creates = createsInto(row, requestPath);
        // A waiting change of a record created here shows on it as it does offline.
        const QStringList segments = row.path.split(u'/', Qt::SkipEmptyParts);
        const bool ofCreated = std::any_of(segments.cbegin(), segments.cend(),
                                           [&created](const QString &segment) { return created.contains(segment); });
        if (!creates && !ofCreated)
            continue;
        try {
            current = offlineProjectMutation(row, requestPath, std::move(current), nullptr);
        } catch (const std::exception &error) {
            result.error = QStringLiteral("Bekleyen işlem yansıtılamadı: %1").arg(QString::fromUtf8(error.what()));
            co_return result;
        }
        if (creates)
            created.insert(offlineLocalEntityId(row.mutationId));
    }
    result.value = std::move(current);
    co_return result;
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::pendingOnlyResponse(QString requestPath,
                                                                                     StockRowScope stockRows)
{
    StoreResult<std::optional<ApiResult>> result;

    // A record created offline, read by its local identifier: its creating row, whatever its
    // status, with the later changes to it laid over.
    if (const std::optional<QString> mutationId = offlineLocalDetailMutationId(requestPath)) {
        const QVariantList params{*mutationId, m_userKey};
        const SqlResult row =
            co_await exec(QStringLiteral("SELECT %1 %2 WHERE m.mutation_id = ? AND %3 LIMIT 1")
                              .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, offlinesql::kOwnedBy),
                          params);
        if (!row.ok()) {
            result.error = row.error;
            co_return result;
        }
        if (!row.rows.empty()) {
            const OfflineMutationRecord creating = mutationFromResultRow(row, 0);
            if (std::optional<ApiResult> detail = offlineLocalDetailAnswer(requestPath, creating)) {
                // The record as it was created: the changes made to it since, delivered or not,
                // are laid over it (no answer of the server's holds them here).
                const std::optional<QDateTime> asCreated = creating.createdAt;
                StoreResult<ApiResult> projected =
                    co_await applyPendingProjection(requestPath, std::move(*detail), asCreated);
                result.error = projected.error;
                if (projected.ok())
                    result.value = std::move(projected.value);
                co_return result;
            }
        }
    }

    // Below one record (an account's movements) nothing may be cached while an answer beside it
    // is (the account's balance, or its row in the list that holds it). A change delivered after
    // that answer was read is in neither: it still counts here, as it would over an answer of
    // this path read at the same time.
    std::optional<QDateTime> besideReadAt;
    if (requestPath.count(u'/') >= 5) {
        const QString record = offlineParentPath(requestPath);
        const QString list = offlineParentPath(record);
        const QString below = record + u'/';
        const QVariantList params{record, list, int(below.size()), below, requestPath, m_userKey};
        const SqlResult beside =
            co_await exec(QStringLiteral("SELECT c.updated_at FROM offline_http_cache AS c "
                                         "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                                         "WHERE (c.request_path IN (?, ?) OR substr(c.request_path, 1, ?) = ?) "
                                         "AND c.request_path <> ? "
                                         "AND COALESCE(o.user_key, '') = ? ORDER BY %1 DESC LIMIT 1")
                              .arg(offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
                          params);
        if (!beside.ok()) {
            result.error = beside.error;
            co_return result;
        }
        if (!beside.rows.empty())
            besideReadAt = parseOfflineTime(beside.first().toString());
    }

    const ApiResult empty = offlinePendingOnlyBase();
    ApiResult base = empty;
    // A list never read here still holds the records this computer created into it and
    // delivered: the server holds them, as it did while they waited. An answer read after the
    // delivery replaces them.
    if (!besideReadAt) {
        const QStringList scopes = offlineReadScopes(requestPath);
        QVariantList params(scopes.cbegin(), scopes.cend());
        params << requestPath << m_userKey;
        const SqlResult rows =
            co_await exec(QStringLiteral("SELECT %1 %2 WHERE m.rowid IN (%3) AND m.path = ? AND m.method = 'POST' "
                                         "AND +m.status = 'SYNCED' AND %4 ORDER BY m.rowid ASC")
                              .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom,
                                   offlineFiledRowids(scopes.size()), offlinesql::kOwnedBy),
                          params);
        if (!rows.ok()) {
            result.error = rows.error;
            co_return result;
        }
        std::vector<OfflineMutationRecord> created;
        std::map<QString, QString> answers; // the server's answer to each creation
        QStringList localIds;
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            OfflineMutationRecord row = mutationFromResultRow(rows, i);
            if (!createsInto(row, requestPath))
                continue;
            localIds << offlineLocalEntityId(row.mutationId);
            answers[row.mutationId] =
                rows.rows[i].value(rows.columns.indexOf(QLatin1String("response_json"))).toString();
            created.push_back(std::move(row));
        }
        const StoreResult<std::map<QString, QString>> serverIds =
            co_await entityMapPairs([this](SqliteWorker::Job job) { return run(std::move(job)); },
                                    QStringLiteral("local_entity_id"), QStringLiteral("server_entity_id"), localIds);
        if (!serverIds.ok()) {
            result.error = serverIds.error;
            co_return result;
        }
        for (const OfflineMutationRecord &row : created) {
            try {
                base = offlineProjectMutation(row, requestPath, std::move(base), nullptr);
            } catch (const std::exception &error) {
                result.error = QStringLiteral("Bekleyen işlem yansıtılamadı: %1").arg(QString::fromUtf8(error.what()));
                co_return result;
            }
            const QString localId = offlineLocalEntityId(row.mutationId);
            const auto known = serverIds.value.find(localId);
            Json data = base.take("data");
            markDelivered(data, localId.toStdString(),
                          known == serverIds.value.end() ? std::nullopt : std::optional<QString>(known->second),
                          answers[row.mutationId], row.mutationId);
            base.set("data", std::move(data));
        }
    }
    StoreResult<ApiResult> projected =
        co_await applyPendingProjection(requestPath, std::move(base), besideReadAt, nullptr, stockRows);
    if (!projected.ok()) {
        result.error = projected.error;
        co_return result;
    }
    // Nothing this computer made concerns the path: there is nothing to show.
    if (projected.value.data() != empty.data())
        result.value = std::move(projected.value);
    co_return result;
}

} // namespace korvane
