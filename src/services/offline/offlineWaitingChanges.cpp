// Changes that name a record created offline: which of them a pass may take, and the end of
// those whose record will never reach the server.
#include "services/offline/offlineStore.h"

#include "core/clock.h"
#include "services/offline/offlineLocalIds.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlineOutboxTally.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <functional>
#include <map>
#include <set>

namespace korvane {

namespace {

const char *const kCreationLost =
    "Bu işlem, çevrimdışı oluşturulan ve sunucuya aktarılamayan bir kayda bağlı olduğu için gönderilmedi.";
// A creation the server answered as done without naming the new record (markCreationAnsweredWithoutId):
// the only rows that are FAILED with an answer kept.
const char *const kAnsweredWithoutId = "(status = 'FAILED' AND response_json IS NOT NULL)";
// Rows read at a time: the usual batch is read in one go, like before any row could be passed over.
constexpr int kPageRows = OfflineStore::kPendingBatch;

bool namesLocalRecord(const QVariantList &texts)
{
    for (const QVariant &text : texts)
        if (text.toString().contains(QLatin1String("offline:")))
            return true;
    return false;
}

// The local identifiers a stored row names, read from its columns as stored.
QStringList localIdsOfRow(const QString &path, const QVariant &queryJson, const QVariant &bodyJson)
{
    const OfflineQuery query = offlineQueryFromJson(queryJson.toString().toUtf8());
    Json body = nullptr;
    if (!bodyJson.isNull())
        if (std::optional<Json> decoded = parseJson(bodyJson.toString().toUtf8()); decoded && decoded->is_object())
            body = std::move(*decoded);
    return offlineLocalIdsIn(path, query, body);
}

// Runs on the worker thread: the oldest waiting rows of `owner`, page by page, until 50 are taken.
SqlResult replayBatch(SqliteConnection &db, OfflineOutboxTally &tally, const QString &owner)
{
    SqlResult batch;
    std::set<QString> taken;
    // From the oldest waiting row (the connection's list of them) the pages walk the rowid: a
    // long queue is neither read nor sorted whole for one batch, and the delivered rows before
    // it are not walked at all.
    const SqlResult oldest = offlineOldestWaitingRow(db, tally);
    if (!oldest.ok())
        return oldest;
    qint64 after = oldest.first().isNull() ? 0 : oldest.first().toLongLong() - 1;
    for (;;) {
        const SqlResult page =
            db.exec(QStringLiteral("SELECT m.rowid AS row_id, %1 %2 WHERE +m.status IN %3 AND %4 AND m.rowid > ? "
                                   "ORDER BY m.rowid ASC LIMIT ?")
                        .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, offlinesql::kWaiting,
                             offlinesql::kOwnedBy),
                    {owner, after, kPageRows});
        if (!page.ok())
            return page;
        batch.columns = page.columns;
        const qsizetype rowId = page.columns.indexOf(QLatin1String("row_id"));
        const qsizetype id = page.columns.indexOf(QLatin1String("mutation_id"));
        const qsizetype path = page.columns.indexOf(QLatin1String("path"));
        const qsizetype query = page.columns.indexOf(QLatin1String("query_json"));
        const qsizetype body = page.columns.indexOf(QLatin1String("body_json"));
        for (const QVariantList &row : page.rows) {
            after = row.value(rowId).toLongLong();
            bool ready = true;
            if (namesLocalRecord({row.value(path), row.value(query), row.value(body)})) {
                const QStringList localIds =
                    localIdsOfRow(row.value(path).toString(), row.value(query), row.value(body));
                for (const QString &localId : localIds) {
                    // Its creation comes first in this batch: the pass delivers it before this row.
                    if (taken.count(offlineCreatingMutationId(localId)))
                        continue;
                    QString error;
                    const OfflineLocalIdentity identity = offlineLocalIdentity(db, localId, &error);
                    if (!error.isEmpty())
                        return SqlResult::failure(error);
                    if (identity.kind == OfflineLocalIdentity::Kind::Waiting) {
                        ready = false;
                        break;
                    }
                }
            }
            if (!ready)
                continue;
            batch.rows.push_back(row);
            taken.insert(row.value(id).toString());
            if (batch.rows.size() == size_t(OfflineStore::kPendingBatch))
                return batch;
        }
        if (page.rows.size() < size_t(kPageRows))
            return batch;
    }
}

// Runs on the worker thread inside one transaction. A row whose own creation ended this way
// ends too, so chains of records created offline end together (each round reaches one link).
SqlResult endOrphans(SqliteConnection &db, const QString &text, const QString &now)
{
    SqlResult ended;
    for (int round = 0; round < 16; ++round) {
        // Only the rows filed as naming a local record, by the rowids of their filing (`+m.status`:
        // started from the status index, the planner read every waiting row).
        const SqlResult waiting =
            db.exec(QStringLiteral(
                        "SELECT m.mutation_id, m.path, m.query_json, m.body_json FROM offline_outbox AS m "
                        "WHERE m.rowid IN (%1) AND +m.status IN %2 AND (m.path LIKE '%offline:%' "
                        "OR m.query_json LIKE '%offline:%' OR m.body_json LIKE '%offline:%') ORDER BY m.rowid")
                        .arg(offlineFiledRowids(2), offlinesql::kWaiting),
                    {kOfflineNamesLocalScope, kOfflineEveryScope});
        if (!waiting.ok())
            return waiting;
        qint64 endedThisRound = 0;
        for (const QVariantList &row : waiting.rows) {
            bool orphan = false;
            for (const QString &localId : localIdsOfRow(row.value(1).toString(), row.value(2), row.value(3))) {
                QString error;
                const OfflineLocalIdentity identity = offlineLocalIdentity(db, localId, &error);
                if (!error.isEmpty())
                    return SqlResult::failure(error);
                // Delivered with its identifier, or the user's own text: nothing to wait for.
                if (identity.kind != OfflineLocalIdentity::Kind::Waiting)
                    continue;
                const SqlResult creation =
                    db.exec(QStringLiteral("SELECT status, %1 FROM offline_outbox WHERE mutation_id = ?")
                                .arg(QLatin1String(kAnsweredWithoutId)),
                            {offlineCreatingMutationId(localId)});
                if (!creation.ok())
                    return creation;
                // Refused, in conflict, discarded, or synced without an identifier (as earlier
                // versions took such an answer): no server identifier will ever come for this local
                // one. One the server answered without naming it waits for the user's look, and so
                // do the changes to it.
                const QString status = creation.first().toString();
                const bool stillComing = status == QLatin1String("PENDING") || status == QLatin1String("RETRY");
                const bool withTheUser = !creation.rows.empty() && creation.rows.front().value(1).toLongLong() == 1;
                if (creation.rows.empty() || !(stillComing || withTheUser)) {
                    orphan = true;
                    break;
                }
            }
            if (!orphan)
                continue;
            const SqlResult marked =
                db.exec(QStringLiteral("UPDATE offline_outbox SET status = 'FAILED', last_error = ?, updated_at = ? "
                                       "WHERE mutation_id = ? AND status IN %1")
                            .arg(offlinesql::kWaiting),
                        {text, now, row.value(0)});
            if (!marked.ok())
                return marked;
            endedThisRound += marked.changes;
        }
        ended.changes += endedThisRound;
        if (endedThisRound == 0)
            break;
    }
    return ended;
}

// The path with the local identifiers whose server identifiers are known replaced by those;
// `error` is set when the map cannot be read.
QString serverPathOf(SqliteConnection &db, const QString &path, QString &error)
{
    if (!path.contains(QLatin1String("offline:")))
        return path;
    std::map<QString, QString> known;
    for (const QString &localId : offlineLocalIdsIn(path, {}, nullptr)) {
        const SqlResult row =
            db.exec(QStringLiteral("SELECT server_entity_id FROM offline_entity_map WHERE local_entity_id = ?"),
                    {localId});
        if (!row.ok())
            error = row.error;
        else if (!row.rows.empty())
            known.emplace(localId, row.first().toString());
    }
    return resolveStringReferences(path, [&known](const QString &localId) -> std::optional<QString> {
        const auto it = known.find(localId);
        return it == known.end() ? std::nullopt : std::optional<QString>(it->second);
    });
}

// Runs on the worker thread: 1 when a row of `owner` not delivered yet, waiting or held in
// conflict, changes the record a call of `method` to `path` acts on (its creation included,
// for a record named by its local identifier), else 0.
SqlResult recordChangeNotDelivered(SqliteConnection &db, const QString &owner, const QString &method,
                                   const QString &path)
{
    SqlResult answer;
    answer.rows.push_back({0});
    QString error;
    const QString callPath = serverPathOf(db, path, error);
    if (!error.isEmpty())
        return SqlResult::failure(error);
    const OfflineRecordTarget call = offlineRecordTarget(method, callPath);
    // A record this computer created is still only here while the path names it locally.
    QStringList creations;
    for (const QString &localId : offlineLocalIdsIn(callPath, {}, nullptr))
        creations.append(offlineCreatingMutationId(localId));
    const SqlResult rows =
        db.exec(QStringLiteral(
                    "SELECT m.mutation_id, m.method, m.path %1 WHERE m.status IN ('PENDING','RETRY','CONFLICT') AND %2")
                    .arg(offlinesql::kOutboxFrom, offlinesql::kOwnedBy),
                {owner});
    if (!rows.ok())
        return rows;
    for (const QVariantList &row : rows.rows) {
        const QString rowPath = serverPathOf(db, row.value(2).toString(), error);
        if (!error.isEmpty())
            return SqlResult::failure(error);
        if (creations.contains(row.value(0).toString())
            || offlineChangeWaitsFor(offlineRecordTarget(row.value(1).toString(), rowPath), call)) {
            answer.rows.front() = {1};
            break;
        }
    }
    return answer;
}

// Runs on the worker thread: 1 when an earlier waiting row of `owner` touches the record that
// row `mutationId` changes, else 0. Local identifiers whose server identifiers are known are
// compared as those, so an edit made by either name waits for one made by the other.
SqlResult earlierChangeOfRecord(SqliteConnection &db, const QString &owner, const QString &mutationId)
{
    SqlResult answer;
    answer.rows.push_back({0});
    const SqlResult own =
        db.exec(QStringLiteral("SELECT rowid, method, path FROM offline_outbox WHERE mutation_id = ?"), {mutationId});
    if (!own.ok())
        return own;
    if (own.rows.empty())
        return answer;
    QString error;
    const auto serverPath = [&db, &error](const QString &path) { return serverPathOf(db, path, error); };
    const QVariantList &self = own.rows.front();
    const QString laterPath = serverPath(self.value(2).toString());
    const OfflineRecordTarget later = offlineRecordTarget(self.value(1).toString(), laterPath);
    const SqlResult earlier =
        db.exec(QStringLiteral("SELECT m.method, m.path %1 WHERE m.status IN %2 AND %3 AND m.rowid < ?")
                    .arg(offlinesql::kOutboxFrom, offlinesql::kWaiting, offlinesql::kOwnedBy),
                {owner, self.value(0)});
    if (!earlier.ok())
        return earlier;
    for (const QVariantList &row : earlier.rows) {
        const QString earlierPath = serverPath(row.value(1).toString());
        if (!error.isEmpty())
            return SqlResult::failure(error);
        // Receipts, scans and the like repeated on one record each add to it: no order among them.
        if (offlineActionIsRepeatable(laterPath) && earlierPath.compare(laterPath, Qt::CaseInsensitive) == 0)
            continue;
        const OfflineRecordTarget target = offlineRecordTarget(row.value(0).toString(), earlierPath);
        if (offlineChangeWaitsFor(target, later)) {
            answer.rows.front() = {1};
            break;
        }
    }
    return answer;
}

// Whether a change waits: once the store is open, `check` runs one query on the worker that
// answers 1 (it waits) or 0.
QCoro::Task<StoreResult<bool>> waitFlag(QCoro::Task<StoreStatus> opening, std::function<QCoro::Task<SqlResult>()> check)
{
    StoreResult<bool> result;
    result.value = false;
    const StoreStatus open = co_await std::move(opening);
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const SqlResult found = co_await check();
    result.error = found.error;
    result.value = found.ok() && found.first().toInt() == 1;
    co_return result;
}

} // namespace

QCoro::Task<StoreResult<bool>> OfflineStore::waitsForEarlierChange(QString mutationId)
{
    return waitFlag(initialize(), [this, mutationId] {
        const SqliteWorker::Job check = [owner = m_userKey, mutationId](SqliteConnection &db) {
            return earlierChangeOfRecord(db, owner, mutationId);
        };
        return m_worker->run(check);
    });
}

QCoro::Task<StoreResult<bool>> OfflineStore::recordChangeWaits(QString method, QString path)
{
    return waitFlag(initialize(), [this, method, path] {
        const SqliteWorker::Job check = [owner = m_userKey, method, path](SqliteConnection &db) {
            return recordChangeNotDelivered(db, owner, method, path);
        };
        return m_worker->run(check);
    });
}

QCoro::Task<StoreResult<std::vector<OfflineMutationRecord>>> OfflineStore::pendingMutations()
{
    StoreResult<std::vector<OfflineMutationRecord>> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const SqliteWorker::Job pick = [owner = m_userKey, tally = m_outboxTally](SqliteConnection &db) {
        return replayBatch(db, *tally, owner);
    };
    const SqlResult rows = co_await m_worker->run(pick);
    result.error = rows.error;
    for (size_t i = 0; rows.ok() && i < rows.rows.size(); ++i)
        result.value.push_back(mutationFromResultRow(rows, i));
    co_return result;
}

QCoro::Task<StoreResult<int>> OfflineStore::endOrphanedMutations()
{
    StoreResult<int> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const QString text = QString::fromUtf8(kCreationLost);
    const QString now = offlineNow();
    const SqliteWorker::Job end = [text, now](SqliteConnection &db) { return endOrphans(db, text, now); };
    const SqlResult ended = co_await m_worker->transaction(end);
    result.error = ended.error;
    result.value = int(ended.changes);
    co_return result;
}

} // namespace korvane
