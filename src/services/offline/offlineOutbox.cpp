// The outbox of offline changes: writing a change (with the folding of repeated changes),
// recording outcomes, counts and listings.
#include "services/offline/offlineStore.h"

#include "core/clock.h"
#include "core/utf8Text.h"
#include "services/offline/offlineJsonText.h"
#include "services/offline/offlineOutboxRows.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlineOutboxTally.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineStoreFile.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

const char *const kDiscardNote = "Kullanıcı tarafından yerel kuyruktan kaldırıldı.";
// Rows of the table the folding check looks at before it walks down to the oldest waiting row.
constexpr int kNewestRowsFirst = 4 * OfflineStore::kDedupeCandidates;

QString jsonTextOf(const Json &value) { return toQString(value.dump()); }

Json bodyOf(const QVariant &bodyJson)
{
    if (!bodyJson.isValid() || bodyJson.isNull())
        return nullptr;
    const std::optional<Json> decoded = parseJson(bodyJson.toString().toUtf8());
    return decoded && decoded->is_object() ? *decoded : Json(nullptr);
}

struct NewChange
{
    QString lowerPath; // a row can only share the semantic key when its path is this one
    std::optional<QString> semanticKey;
    std::optional<qint64> windowSeconds;
    QDateTime now;
    QString nowText;
    QString owner;
    QString mutationId;
    QVariantList insertValues;
    QStringList scopes; // where the reads of the cache find the row
};

// Only a row still waiting is marked: a row whose outcome another attempt recorded meanwhile is
// not sent again, and a mark left on it would hold every read of its scopes in doubt for good.
const QString kMarkSending =
    QStringLiteral(
        "INSERT OR IGNORE INTO offline_outbox_sending (mutation_id, since) SELECT mutation_id, ? FROM offline_outbox "
        "WHERE mutation_id = ? AND status IN %1")
        .arg(offlinesql::kWaiting);

// Whether a waiting row the user may own has the change's path: the first column of the answer.
SqlResult waitingOnSamePath(SqliteConnection &db, const NewChange &change)
{
    const QString waitingOnPath = QStringLiteral("EXISTS (SELECT 1 FROM offline_outbox WHERE status IN %1 AND %2 "
                                                 "AND lower(path) = ? AND upper(method) = 'POST')");
    const SqlResult anywhere =
        db.exec(QStringLiteral("SELECT %1 OR %2")
                    .arg(waitingOnPath.arg(offlinesql::kWaiting, QStringLiteral("user_key = ?")),
                         waitingOnPath.arg(offlinesql::kWaiting, QStringLiteral("user_key IS NULL"))),
                {change.owner, change.lowerPath, change.lowerPath});
    return anywhere;
}

// The newest waiting rows of the user the change may fold into, newest first; none read when no
// row on the change's own path is among them.
SqlResult foldingCandidates(SqliteConnection &db, const NewChange &change)
{
    // Only rows still waiting for delivery: a change folded into a conflict would be
    // answered as queued and never sent.
    // Walked back from the newest row: a long queue is not read and sorted for the newest few.
    // The newest rows of the table are looked at first; only when they hold fewer waiting
    // rows than wanted is the walk taken down to the oldest waiting row, whose bound visits
    // every waiting row's index entry.
    // Only a row on the change's own path can share its key: the walk first counts such rows
    // in SQL, and the candidates are read only when there is one (the bodies of those alone).
    // SQLite's lower() folds ASCII only: a path with other capitals is not folded, it waits on
    // a row of its own.
    const QString count =
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(upper(method) = 'POST' AND lower(path) = ?), 0) "
                       "FROM (SELECT m.method, m.path %1 WHERE +m.status IN %2 AND %3 AND %4 "
                       "ORDER BY m.rowid DESC LIMIT ?)");
    const QString newest = QStringLiteral("m.rowid > (SELECT MAX(rowid) FROM offline_outbox) - ?");
    bool fromOldest = false;
    SqlResult counted = db.exec(count.arg(offlinesql::kOutboxFrom, offlinesql::kWaiting, offlinesql::kOwnedBy, newest),
                                {change.lowerPath, change.owner, kNewestRowsFirst, OfflineStore::kDedupeCandidates});
    if (counted.ok() && counted.first().toLongLong() < OfflineStore::kDedupeCandidates) {
        fromOldest = true;
        counted = db.exec(count.arg(offlinesql::kOutboxFrom, offlinesql::kWaiting, offlinesql::kOwnedBy,
                                    offlinesql::kFromOldestWaiting),
                          {change.lowerPath, change.owner, OfflineStore::kDedupeCandidates});
    }
    if (!counted.ok())
        return counted;
    const bool samePathWaits = !counted.rows.empty() && counted.rows.front().value(1).toLongLong() > 0;
    const QString select = QStringLiteral("SELECT m.mutation_id, m.method, m.path, m.created_at %1 "
                                          "WHERE +m.status IN %2 AND %3 AND %4 ORDER BY m.rowid DESC LIMIT ?");
    SqlResult candidates;
    if (samePathWaits)
        candidates =
            fromOldest
                ? db.exec(select.arg(offlinesql::kOutboxFrom, offlinesql::kWaiting, offlinesql::kOwnedBy,
                                     offlinesql::kFromOldestWaiting),
                          {change.owner, OfflineStore::kDedupeCandidates})
                : db.exec(select.arg(offlinesql::kOutboxFrom, offlinesql::kWaiting, offlinesql::kOwnedBy, newest),
                          {change.owner, kNewestRowsFirst, OfflineStore::kDedupeCandidates});
    return candidates;
}

// The candidate the change may fold into, by its place: the newest with the change's key inside
// the window.
SqlResult findFoldTarget(SqliteConnection &db, const NewChange &change, const SqlResult &candidates,
                         std::optional<size_t> &match)
{
    // Newest first: the first row with the change's key inside the window is the one it may
    // fold into, and every row before it was written after it.
    for (size_t i = 0; i < candidates.rows.size() && !match; ++i) {
        const QVariantList &row = candidates.rows[i];
        const QString method = row.value(1).toString();
        if (method.toUpper() != QLatin1String("POST") || row.value(2).toString().toLower() != change.lowerPath)
            continue;
        SqlResult body =
            db.exec(QStringLiteral("SELECT body_json FROM offline_outbox WHERE mutation_id = ?"), {row.value(0)});
        if (!body.ok())
            return body;
        const QVariant bodyJson = body.rows.empty() ? QVariant() : body.rows.front().value(0);
        if (offlineSemanticMutationKey(method, row.value(2).toString(), bodyOf(bodyJson)) != change.semanticKey)
            continue;
        const QDateTime created = parseOfflineTime(row.value(3).toString()).value_or(change.now);
        if (created.msecsTo(change.now) <= *change.windowSeconds * 1000)
            match = i;
    }
    return SqlResult{};
}

// Whether a later waiting row changes the record of the candidate at `match`.
bool overtakenByLater(const SqlResult &candidates, size_t match)
{
    // Folding behind a later change to the same record would replay the two in the wrong
    // order (close, reopen, close): then the change gets a row of its own.
    const QVariantList &folding = candidates.rows[match];
    const OfflineRecordTarget target = offlineRecordTarget(folding.value(1).toString(), folding.value(2).toString());
    const bool overtaken =
        std::any_of(candidates.rows.begin(), candidates.rows.begin() + long(match), [&](const QVariantList &later) {
            return offlineTargetsOverlap(target,
                                         offlineRecordTarget(later.value(1).toString(), later.value(2).toString()));
        });
    return overtaken;
}

// The change written as a row of its own, or the row already there under its identifier kept.
SqlResult writeOwnRow(SqliteConnection &db, const NewChange &change)
{
    // A first attempt the server refused, sent again under its key (a retried wizard step): the
    // refused row gives way, so that this attempt waits and replays like any new change.
    const QVariantList rowId{change.mutationId};
    const SqlResult there =
        db.exec(QStringLiteral("SELECT status, user_key FROM offline_outbox WHERE mutation_id = ?"), rowId);
    if (!there.ok())
        return there;
    bool written = !there.rows.empty();
    // The row that gives way leaves its owner to the row written in its place; a row without
    // one takes this change's user.
    QVariant owner = change.owner;
    if (written && !there.rows.front().value(1).isNull())
        owner = there.rows.front().value(1);
    SqlResult step;
    if (written && there.first().toString() == QLatin1String("DISCARDED")) {
        step = db.exec(QStringLiteral("DELETE FROM offline_outbox WHERE mutation_id = ?"), rowId);
        if (!step.ok())
            return step;
        written = false;
    }
    // A row already there under this identifier keeps what it is filed under.
    if (!written) {
        // Filed before it is written: the trigger that files the rows of other writers under
        // every scope then finds it filed and leaves it. The filing names the rowid the row
        // takes, which the insert gives it.
        step = fileOutboxRow(db, change.mutationId, change.scopes);
        if (!step.ok())
            return step;
        QVariantList values = change.insertValues;
        values << owner;
        static const QString insert =
            QStringLiteral("INSERT INTO offline_outbox (rowid, mutation_id, method, path, query_json, body_json, "
                           "idempotency_key, status, attempt_count, last_error, response_json, created_at, "
                           "updated_at, synced_at, user_key) VALUES (%1, ?, ?, ?, ?, ?, ?, 'PENDING', 0, NULL, NULL, "
                           "?, ?, NULL, ?)")
                .arg(offlinesql::kNextOutboxRowid);
        step = db.exec(insert, values);
    } else if (there.rows.front().value(1).isNull()) {
        // A row another writer put there without an owner becomes this user's.
        step = db.exec(QStringLiteral("UPDATE offline_outbox SET user_key = ? WHERE mutation_id = ?"),
                       {change.owner, change.mutationId});
    }
    if (!step.ok())
        return step;
    SqlResult answer;
    answer.rows.push_back({change.mutationId});
    return answer;
}

// Runs on the worker thread inside one transaction, so two overlapping writes of the same
// change cannot both miss each other.
SqlResult writeChange(SqliteConnection &db, const NewChange &change)
{
    // Most actions have no equal one waiting at all: a few looks in the status, owner and path
    // index say so, and the walk over the newest waiting rows below is taken only when some
    // waiting row the user may own has its path. (The walk takes the user's rows only; a row
    // without an owner is the user ""'s.) The owner and the ownerless are two looks, each down
    // the index to the path.
    if (change.semanticKey && change.windowSeconds) {
        const SqlResult anywhere = waitingOnSamePath(db, change);
        if (!anywhere.ok())
            return anywhere;
        if (anywhere.first().toLongLong() > 0) {
            const SqlResult candidates = foldingCandidates(db, change);
            if (!candidates.ok())
                return candidates;
            std::optional<size_t> match;
            if (const SqlResult looked = findFoldTarget(db, change, candidates, match); !looked.ok())
                return looked;
            // The folding gives the row it folds into.
            if (match && !overtakenByLater(candidates, *match)) {
                SqlResult folded;
                folded.rows.push_back({candidates.rows[*match].value(0)});
                return folded;
            }
        }
    }
    return writeOwnRow(db, change);
}

} // namespace

QCoro::Task<StoreResult<QString>> OfflineStore::enqueueMutation(Json body, QString idempotencyKey, QString method,
                                                                QString mutationId, QString path, OfflineQuery query)
{
    StoreResult<QString> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        result.fault = open.fault;
        co_return result;
    }

    Json queryJson = Json::object();
    for (const auto &[name, value] : query)
        queryJson[name.toStdString()] = value.toStdString();
    Json storedBody = body.is_object() ? std::move(body) : Json(nullptr);

    NewChange change;
    change.lowerPath = path.toLower();
    change.semanticKey = offlineSemanticMutationKey(method, path, storedBody);
    change.windowSeconds = offlineSemanticDedupeWindow(path);
    change.now = Clock::instance().now();
    change.nowText = offlineNow();
    change.owner = m_userKey;
    change.mutationId = mutationId;
    change.insertValues = {mutationId,
                           method.toUpper(),
                           path,
                           jsonTextOf(queryJson),
                           storedBody.is_null() ? QVariant() : QVariant(jsonTextOf(storedBody)),
                           idempotencyKey,
                           change.nowText,
                           change.nowText};
    OfflineMutationRecord row;
    row.mutationId = mutationId;
    row.method = method.toUpper();
    row.path = path;
    row.query = query;
    if (storedBody.is_object())
        row.body = std::move(storedBody);
    change.scopes = offlineRowScopes(row);

    const SqliteWorker::Job write = [change = std::move(change)](SqliteConnection &db) {
        return writeChange(db, change);
    };
    const SqlResult written = co_await m_worker->transaction(write);
    result.error = written.error;
    result.fault = storeFaultOf(written.code);
    if (written.ok())
        result.value = written.first().toString();
    co_return result;
}

QCoro::Task<StoreResult<OfflineStore::SendingMark>> OfflineStore::markMutationSending(QString mutationId)
{
    StoreResult<SendingMark> result;
    result.value = SendingMark::Settled;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        result.fault = open.fault;
        co_return result;
    }
    // Answers the mark as a number: 0 marked now, 1 marked before, 2 settled.
    const SqliteWorker::Job mark = [mutationId, now = offlineNow()](SqliteConnection &db) {
        const SqlResult marked = db.exec(kMarkSending, {now, mutationId});
        if (!marked.ok())
            return marked;
        if (marked.changes > 0)
            return SqlResult{QString(), {}, {{0}}};
        return db.exec(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM offline_outbox_sending "
                                      "WHERE mutation_id = ?) THEN 1 ELSE 2 END"),
                       {mutationId});
    };
    const SqlResult marked = co_await m_worker->transaction(mark);
    result.error = marked.error;
    result.fault = storeFaultOf(marked.code);
    if (marked.ok()) {
        const int found = marked.first().toInt();
        result.value = found == 0   ? SendingMark::Marked
                       : found == 1 ? SendingMark::AlreadyMarked
                                    : SendingMark::Settled;
    }
    co_return result;
}

QCoro::Task<StoreStatus> OfflineStore::unmarkMutationSending(QString mutationId)
{
    StoreStatus status;
    const StoreStatus open = co_await initialize();
    if (!open.ok())
        co_return open;
    const QVariantList params{mutationId};
    const SqlResult unmarked =
        co_await exec(QStringLiteral("DELETE FROM offline_outbox_sending WHERE mutation_id = ?"), params);
    status.error = unmarked.error;
    co_return status;
}

std::pair<QString, QVariantList> OfflineStore::statusStatement(const StatusChange &change, const QString &now)
{
    const QVariant response =
        change.response ? QVariant::fromValue(SqlUtf8Text{offlineJsonText(change.response->toJson())}) : QVariant();
    // A row only leaves the statuses it may leave: a late answer cannot turn a delivered
    // row back into a waiting one.
    QVariantList params{change.status,
                        change.error ? QVariant(*change.error) : QVariant(),
                        now,
                        response,
                        change.synced && change.deliveredEarlier ? 1 : 0,
                        change.mutationId,
                        change.synced ? QVariant(now) : QVariant(),
                        change.incrementAttempt ? 1 : 0,
                        change.mutationId};
    // Made by an earlier attempt: as of the moment the row was first marked as sent, before which
    // no answer could hold it and after which none was kept; unmarked (a file of an older
    // version), as of the row's time before this update, when the earlier attempt ended.
    return {QStringLiteral("UPDATE offline_outbox SET status = ?, last_error = ?, updated_at = ?, "
                           "response_json = COALESCE(?, response_json), "
                           "synced_at = CASE WHEN ? = 1 THEN COALESCE((SELECT s.since FROM offline_outbox_sending AS s "
                           "WHERE s.mutation_id = ?), updated_at) ELSE COALESCE(?, synced_at) END, "
                           "attempt_count = attempt_count + ? WHERE mutation_id = ? AND status IN %1")
                .arg(change.allowedFrom),
            std::move(params)};
}

QCoro::Task<StoreStatus> OfflineStore::setMutationStatus(StatusChange change)
{
    StoreStatus status;
    const StoreStatus open = co_await initialize();
    if (!open.ok())
        co_return open;
    const SqliteWorker::Job update = [change, now = offlineNow()](SqliteConnection &db) {
        const std::pair<QString, QVariantList> statement = statusStatement(change, now);
        return db.exec(statement.first, statement.second);
    };
    const SqlResult updated = co_await m_worker->run(update);
    status.error = updated.error;
    co_return status;
}

QCoro::Task<StoreStatus> OfflineStore::markMutationSynced(QString mutationId, const ApiResult &answer,
                                                          std::optional<OfflineEntityMapping> created)
{
    StatusChange change;
    change.mutationId = std::move(mutationId);
    change.status = QString::fromLatin1(OfflineMutationStatus::Synced);
    // A change that an earlier attempt carried out is in every answer read since that attempt
    // ended: laid over them it would count twice.
    change.deliveredEarlier = jsonMember(answer.toJson(), kReplayedAnswerKey) == Json(true);
    change.response = &answer;
    change.synced = true;
    change.allowedFrom = offlinesql::kWaiting;
    if (!created || created->localEntityId.isEmpty() || created->serverEntityId.isEmpty())
        co_return co_await setMutationStatus(std::move(change));

    StoreStatus status;
    const StoreStatus open = co_await initialize();
    if (!open.ok())
        co_return open;
    const QVariantList mapping{created->localEntityId, created->serverEntityId, change.mutationId,
                               created->resourcePath, offlineNow()};
    const SqliteWorker::Job deliver = [change, mapping, now = offlineNow()](SqliteConnection &db) {
        const std::pair<QString, QVariantList> update = statusStatement(change, now);
        SqlResult step = db.exec(update.first, update.second);
        if (!step.ok())
            return step;
        return db.exec(offlinesql::kSaveEntityMapping, mapping);
    };
    const SqlResult written = co_await m_worker->transaction(deliver);
    status.error = written.error;
    co_return status;
}

OfflineStore::StatusChange OfflineStore::outcomeOfWaiting(QString mutationId, const char *status, QString errorText)
{
    StatusChange change;
    change.mutationId = std::move(mutationId);
    change.status = QString::fromLatin1(status);
    change.error = std::move(errorText);
    change.allowedFrom = offlinesql::kWaiting;
    return change;
}

QCoro::Task<StoreStatus> OfflineStore::markMutationRetry(QString mutationId, QString errorText)
{
    StatusChange change = outcomeOfWaiting(std::move(mutationId), OfflineMutationStatus::Retry, std::move(errorText));
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreStatus> OfflineStore::markMutationConflict(QString mutationId, QString errorText,
                                                            const ApiResult *answer)
{
    StatusChange change =
        outcomeOfWaiting(std::move(mutationId), OfflineMutationStatus::Conflict, std::move(errorText));
    change.response = answer;
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreStatus> OfflineStore::markMutationFailed(QString mutationId, QString errorText)
{
    StatusChange change = outcomeOfWaiting(std::move(mutationId), OfflineMutationStatus::Failed, std::move(errorText));
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreStatus> OfflineStore::markCreationAnsweredWithoutId(QString mutationId, QString errorText,
                                                                     const ApiResult &answer)
{
    StatusChange change = outcomeOfWaiting(std::move(mutationId), OfflineMutationStatus::Failed, std::move(errorText));
    change.response = &answer;
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreStatus> OfflineStore::discardMutation(QString mutationId)
{
    StatusChange change;
    change.mutationId = std::move(mutationId);
    change.status = QString::fromLatin1(OfflineMutationStatus::Discarded);
    change.error = QString::fromUtf8(kDiscardNote);
    change.incrementAttempt = false;
    change.allowedFrom = offlinesql::kProblem;
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreStatus> OfflineStore::markMutationDiscarded(QString mutationId, QString errorText)
{
    StatusChange change =
        outcomeOfWaiting(std::move(mutationId), OfflineMutationStatus::Discarded, std::move(errorText));
    co_return co_await setMutationStatus(std::move(change));
}

QCoro::Task<StoreResult<int>> OfflineStore::countWithStatus(QString statusList)
{
    // A row is the user's unless another user owns it: all rows of the statuses less those of
    // other users, so a long queue of the user's own is counted off the connection's tally, not
    // walked. The rows of other users are found from the status, owner and path index, the
    // owners below the user's and those above it apart: each a range of the index, so the user's
    // own rows are never visited.
    StoreResult<int> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const SqliteWorker::Job count = [statusList, owner = m_userKey, tally = m_outboxTally](SqliteConnection &db) {
        const SqlResult all = offlineTalliedCount(db, *tally, statusList);
        if (!all.ok())
            return all;
        SqlResult others =
            db.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM offline_outbox WHERE status IN %1 AND user_key < ?) + "
                                   "(SELECT COUNT(*) FROM offline_outbox WHERE status IN %1 AND user_key > ?)")
                        .arg(statusList),
                    {owner, owner});
        if (others.ok())
            others.rows = {{all.first().toLongLong() - others.first().toLongLong()}};
        return others;
    };
    const SqlResult row = co_await m_worker->run(count);
    result.error = row.error;
    if (row.ok()) {
        bool numeric = false;
        const int count = row.first().toString().toInt(&numeric);
        result.value = numeric ? count : 0;
    }
    co_return result;
}

QCoro::Task<StoreResult<int>> OfflineStore::pendingCount() { co_return co_await countWithStatus(offlinesql::kWaiting); }

QCoro::Task<StoreResult<int>> OfflineStore::conflictCount()
{
    co_return co_await countWithStatus(offlinesql::kProblem);
}

QCoro::Task<StoreResult<std::vector<Json>>> OfflineStore::recentMutations(int limit)
{
    const QVariantList params{m_userKey, limit};
    const SqlResult rows =
        co_await exec(QStringLiteral("SELECT %1 %2 WHERE %3 ORDER BY m.rowid DESC LIMIT ?")
                          .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, offlinesql::kOwnedBy),
                      params);
    StoreResult<std::vector<Json>> result;
    result.error = rows.error;
    for (size_t i = 0; rows.ok() && i < rows.rows.size(); ++i)
        result.value.push_back(offlinesql::rowToJson(rows, i));
    co_return result;
}

namespace {

// An outbox row's texts, however they were read; none: NULL.
struct RowTexts
{
    std::optional<QByteArray> query;
    std::optional<QByteArray> body;
    QString mutationId;
    QString method;
    QString path;
    QString idempotencyKey;
    QString createdAt;
    QString updatedAt;
};

// `timesRead`, when given, tells whether both times were readable (else "now" stood in).
OfflineMutationRecord recordFromTexts(const RowTexts &texts, bool *timesRead = nullptr, bool orNow = true)
{
    OfflineMutationRecord record;
    record.query = offlineQueryFromJson(texts.query);
    if (texts.body) {
        std::optional<Json> body = parseJson(*texts.body);
        if (body && body->is_object())
            record.body = std::move(*body);
    }
    record.mutationId = texts.mutationId;
    record.method = texts.method;
    record.path = texts.path;
    record.idempotencyKey = texts.idempotencyKey;
    // An unreadable time counts as now: such a row stays inside every window.
    bool readable = true;
    const auto timeOf = [&readable, orNow](const QString &text) {
        std::optional<QDateTime> parsed = parseOfflineTime(text);
        readable = readable && parsed.has_value();
        return parsed ? *parsed : orNow ? Clock::instance().nowUtc() : QDateTime();
    };
    record.createdAt = timeOf(texts.createdAt);
    record.updatedAt = timeOf(texts.updatedAt);
    if (timesRead)
        *timesRead = readable;
    return record;
}

} // namespace

OfflineMutationRecord OfflineStore::mutationFromRow(const Json &row)
{
    const auto text = [&row](const char *column) { return toQString(jsonText(jsonMember(row, column))); };
    const auto optionalText = [&row](const char *column) -> std::optional<QByteArray> {
        const Json &value = jsonMember(row, column);
        return value.is_null() ? std::nullopt : std::optional<QByteArray>(QByteArray::fromStdString(jsonText(value)));
    };
    RowTexts texts;
    texts.query = optionalText("query_json");
    texts.body = optionalText("body_json");
    texts.mutationId = text("mutation_id");
    texts.method = text("method");
    texts.path = text("path");
    texts.idempotencyKey = text("idempotency_key");
    texts.createdAt = text("created_at");
    texts.updatedAt = text("updated_at");
    return recordFromTexts(texts);
}

OfflineMutationRecord offlineRecordOfRow(const SqlResult &rows, const OfflineRowColumns &columns, size_t row,
                                         bool orNow, bool *timesRead)
{
    return offlineRecordOfValues(rows.rows.at(row), columns, orNow, timesRead);
}

OfflineMutationRecord offlineRecordOfValues(const QVariantList &values, const OfflineRowColumns &columns, bool orNow,
                                            bool *timesRead)
{
    const auto at = [&](size_t column) {
        const qsizetype index = columns[column];
        return index >= 0 && index < values.size() ? values.at(index) : QVariant();
    };
    const auto optionalText = [&at](size_t column) -> std::optional<QByteArray> {
        const QVariant v = at(column);
        return !v.isValid() || v.isNull() ? std::nullopt : std::optional<QByteArray>(v.toString().toUtf8());
    };
    RowTexts rowTexts;
    rowTexts.query = optionalText(0);
    rowTexts.body = optionalText(1);
    rowTexts.mutationId = at(2).toString();
    rowTexts.method = at(3).toString();
    rowTexts.path = at(4).toString();
    rowTexts.idempotencyKey = at(5).toString();
    rowTexts.createdAt = at(6).toString();
    rowTexts.updatedAt = at(7).toString();
    return recordFromTexts(rowTexts, timesRead, orNow);
}

OfflineMutationRecord offlineRecordOfRowView(const SqlRowView &row, const OfflineRowColumns &columns, bool orNow,
                                             bool *timesRead)
{
    const auto text = [&](size_t column) { return columns[column] < 0 ? QString() : row.text(int(columns[column])); };
    const auto optionalText = [&](size_t column) -> std::optional<QByteArray> {
        const int index = int(columns[column]);
        if (index < 0 || row.isNull(index))
            return std::nullopt;
        const QByteArrayView bytes = row.utf8(index);
        // Read in place; text that is not well-formed UTF-8 goes the way a value of it would,
        // through Qt's decoder, which replaces what it cannot read.
        if (isWellFormedUtf8(std::string_view(bytes.data(), size_t(bytes.size()))))
            return QByteArray::fromRawData(bytes.data(), bytes.size());
        return textOfUtf8(bytes).toUtf8();
    };
    RowTexts rowTexts;
    rowTexts.query = optionalText(0);
    rowTexts.body = optionalText(1);
    rowTexts.mutationId = text(2);
    rowTexts.method = text(3);
    rowTexts.path = text(4);
    rowTexts.idempotencyKey = text(5);
    rowTexts.createdAt = text(6);
    rowTexts.updatedAt = text(7);
    return recordFromTexts(rowTexts, timesRead, orNow);
}

OfflineMutationRecord OfflineStore::mutationFromResultRow(const SqlResult &rows, size_t row)
{
    const QVariantList &values = rows.rows.at(row);
    const auto value = [&](const char *column) { return values.value(rows.columns.indexOf(QLatin1String(column))); };
    const auto optionalText = [&](const char *column) -> std::optional<QByteArray> {
        const QVariant v = value(column);
        return !v.isValid() || v.isNull() ? std::nullopt : std::optional<QByteArray>(v.toString().toUtf8());
    };
    RowTexts texts;
    texts.query = optionalText("query_json");
    texts.body = optionalText("body_json");
    texts.mutationId = value("mutation_id").toString();
    texts.method = value("method").toString();
    texts.path = value("path").toString();
    texts.idempotencyKey = value("idempotency_key").toString();
    texts.createdAt = value("created_at").toString();
    texts.updatedAt = value("updated_at").toString();
    return recordFromTexts(texts);
}

} // namespace korvane
