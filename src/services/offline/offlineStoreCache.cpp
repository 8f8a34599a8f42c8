// The offline database's response cache: answers kept per user, and read back with the changes
// still waiting laid over them.
#include "services/offline/offlineStore.h"

#include "core/clock.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineDecodedRows.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineJsonText.h"
#include "services/offline/offlineLocalIds.h"
#include "services/offline/offlineOutboxOwners.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlineOutboxTally.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <algorithm>

namespace korvane {

namespace {

const char *const kCachedMessage =
    "Çevrimdışı mod: Bu veri bilgisayardaki son Korvane kopyasından ve bekleyen yerel işlemlerden gösteriliyor.";
const char *const kPendingOnlyMessage = "Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu.";

// Answers are kept per user: two users of one company read the same addresses, and one user's
// read must not take away the answer another one keeps for working offline. A signed-in user's
// answer is stored under the request's key with the user before it, between two marks no
// request key begins with; a user not known yet keeps the plain key.
constexpr QChar kOwnerMark = u'\x1f';

QString plainCacheKey(const QString &stored)
{
    if (!stored.startsWith(kOwnerMark))
        return stored;
    const qsizetype end = stored.indexOf(kOwnerMark, 1);
    return end < 0 ? stored : stored.mid(end + 1);
}

QString ownedCacheKey(const QString &userKey, const QString &cacheKey)
{
    const QString plain = plainCacheKey(cacheKey);
    return userKey.isEmpty() ? plain : kOwnerMark + userKey + kOwnerMark + plain;
}

// The cached answers of a path that the user may read, newest first (bound: the path, the user).
QString cachedKeysOfPathSql()
{
    return QStringLiteral("SELECT c.cache_key FROM offline_http_cache AS c "
                          "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                          "WHERE c.request_path = ? AND %1 ORDER BY %2 DESC, c.rowid DESC")
        .arg(offlinesql::kCacheOwnedBy, offlinesql::timeOrder(QStringLiteral("c.updated_at")));
}

} // namespace

QCoro::Task<StoreStatus> OfflineStore::cacheResponse(QString cacheKey, QString requestPath, const ApiResult &answer,
                                                     CacheStamp stamp, std::optional<ReadMark> read)
{
    // The user whose read this is: the one signed in when it is handed over.
    const QString owner = m_userKey;
    cacheKey = ownedCacheKey(owner, cacheKey);
    if (read) {
        if (!read->clear || read->deliveries != m_deliveryEdges || m_deliveriesUnderWay > 0) {
            m_unkeptReads.insert(cacheKey);
            co_return StoreStatus{};
        }
        m_unkeptReads.remove(cacheKey);
    } else if (stamp == CacheStamp::KeepReadTime && m_unkeptReads.contains(cacheKey)) {
        co_return StoreStatus{};
    }
    // Encoded before the first wait, straight to UTF-8, from the caller's answer: copying a
    // thousand records into the call cost as much as encoding them (450 KB of text).
    const auto text = std::make_shared<const QByteArray>(offlineJsonText(answer.toJson()));
    StoreStatus status;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        status.error = open.error;
        co_return status;
    }
    m_decoded.erase(cacheKey); // written again: the next read decodes the new text
    const QString now = read ? read->sentAt : offlineNow();
    const bool keepReadTime = stamp == CacheStamp::KeepReadTime;
    const auto given = m_givenAnswers.find(cacheKey);
    const std::optional<QString> madeFrom =
        keepReadTime && given != m_givenAnswers.end() ? std::optional<QString>(given->second) : std::nullopt;
    // A server's answer of a read whose scopes hold a change sent and not recorded (a pass that
    // ended before its answer) may or may not hold it. Like one read while a delivery is on its
    // way here, it does not replace the answer kept before; it is kept only where there is none.
    const QStringList doubtScopes = read ? offlineReadScopes(requestPath) : QStringList();
    const auto inDoubt = std::make_shared<bool>(false);
    const SqliteWorker::Job write = [=](SqliteConnection &db) {
        if (!doubtScopes.isEmpty()) {
            QVariantList params{owner};
            for (const QString &scope : doubtScopes)
                params << scope;
            params << cacheKey << owner;
            const SqlResult doubt = db.exec(
                // From the few rows on their way, each looked up in the filing by scope and row.
                QStringLiteral(
                    "SELECT 1 FROM offline_outbox_sending AS s "
                    "CROSS JOIN offline_outbox AS m ON m.mutation_id = s.mutation_id "
                    "WHERE m.user_key IS NOT NULL AND %1 AND EXISTS (SELECT 1 FROM offline_outbox_scope AS f "
                    "WHERE f.scope IN (%2) AND f.mutation_id = s.mutation_id) "
                    "AND EXISTS (SELECT 1 FROM offline_http_cache_owner WHERE cache_key = ? AND user_key = ?) LIMIT 1")
                    .arg(offlinesql::kOwnedBy, QStringLiteral("?,").repeated(int(doubtScopes.size())).chopped(1)),
                params);
            if (!doubt.ok())
                return doubt;
            if (!doubt.rows.empty()) {
                *inDoubt = true;
                return SqlResult{};
            }
        }
        const QVariant json = QVariant::fromValue(SqlUtf8Text{*text});
        QString storedAt = now;
        if (keepReadTime) {
            const SqlResult before =
                db.exec(QStringLiteral("SELECT updated_at FROM offline_http_cache WHERE cache_key = ?"), {cacheKey});
            if (!before.ok())
                return before;
            // A newer answer came in after the one the snapshot was made from.
            if (!before.rows.empty() && madeFrom && before.first().toString() != *madeFrom)
                return SqlResult{};
            if (!before.rows.empty() && !before.first().toString().isEmpty())
                storedAt = before.first().toString();
        }
        SqlResult step =
            db.exec(QStringLiteral("INSERT OR REPLACE INTO offline_http_cache "
                                   "(cache_key, request_path, response_json, updated_at) VALUES (?, ?, ?, ?)"),
                    {cacheKey, requestPath, json, storedAt});
        if (!step.ok())
            return step;
        step = db.exec(QStringLiteral(
                           "INSERT OR REPLACE INTO offline_http_cache_owner (cache_key, user_key) VALUES (?, ?)"),
                       {cacheKey, owner});
        if (!step.ok())
            return step;
        // Keep the most recently written answers only. Counting first lets the usual write (one
        // answer over the limit) read the oldest row off ix_offline_http_cache_time; the queries
        // name only rowid and the time, which the indexes cover (the time is stored after the
        // answer's text: reading the rows would walk past it).
        const SqlResult count = db.exec(QStringLiteral("SELECT COUNT(*) FROM offline_http_cache"));
        if (!count.ok())
            return count;
        // The time it is stored with, for the answers given to readers.
        const SqlResult kept{QString(), {}, {{storedAt}}};
        const qint64 surplus = count.first().toLongLong() - OfflineStore::kCacheLimit;
        if (surplus <= 0)
            return kept;
        const SqlResult oldest = db.exec(QStringLiteral("SELECT c.rowid, c.cache_key FROM offline_http_cache AS c "
                                                        "WHERE c.rowid IN (SELECT rowid FROM offline_http_cache "
                                                        "ORDER BY %1 ASC, rowid ASC LIMIT ?)")
                                             .arg(offlinesql::timeOrder(QStringLiteral("updated_at"))),
                                         {surplus});
        if (!oldest.ok())
            return oldest;
        // Only the pruned answers lose their owner row: every other answer keeps its own.
        for (const QVariantList &row : oldest.rows) {
            step = db.exec(QStringLiteral("DELETE FROM offline_http_cache WHERE rowid = ?"), {row.value(0)});
            if (!step.ok())
                return step;
            step = db.exec(QStringLiteral("DELETE FROM offline_http_cache_owner WHERE cache_key = ?"), {row.value(1)});
            if (!step.ok())
                return step;
        }
        return kept;
    };
    const SqlResult written = co_await m_worker->transaction(write);
    status.error = written.error;
    if (written.ok() && *inDoubt) {
        m_unkeptReads.insert(cacheKey);
        co_return status;
    }
    if (written.ok() && !written.rows.empty() && stamp != CacheStamp::Refresh)
        m_givenAnswers[cacheKey] = written.first().toString();
    co_return status;
}

bool OfflineStore::answerKept(const QString &cacheKey) const
{
    return !m_unkeptReads.contains(ownedCacheKey(m_userKey, cacheKey));
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::readCachedResponse(QString cacheKey,
                                                                                    QString requestPath)
{
    co_return co_await projectedCachedResponse(std::move(cacheKey), std::move(requestPath), true);
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::projectedAnswerOfPath(QString path, int newer)
{
    StoreResult<std::optional<ApiResult>> result;
    const QVariantList byPath{path, m_userKey, newer};
    const SqlResult newest = co_await exec(cachedKeysOfPathSql() + QStringLiteral(" LIMIT 1 OFFSET ?"), byPath);
    if (!newest.ok()) {
        result.error = newest.error;
        co_return result;
    }
    if (newest.rows.empty())
        co_return result;
    co_return co_await projectedCachedResponse(newest.first().toString(), std::move(path), false);
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::balanceFromAccountList(QString requestPath,
                                                                                        QString accountId)
{
    StoreResult<std::optional<ApiResult>> result;
    // "/companies/<c>/accounts/<id>/balance" → "/companies/<c>/accounts"
    const QString listPath = offlineParentPath(offlineParentPath(requestPath));
    const QVariantList byPath{listPath, m_userKey};
    const SqlResult keys = co_await exec(cachedKeysOfPathSql(), byPath);
    if (!keys.ok()) {
        result.error = keys.error;
        co_return result;
    }
    // The newest page (or search) that lists the account.
    for (const QVariantList &key : keys.rows) {
        StoreResult<std::optional<ApiResult>> list =
            co_await projectedCachedResponse(key.value(0).toString(), listPath, false);
        if (!list.ok()) {
            result.error = list.error;
            co_return result;
        }
        if (!list.value)
            continue;
        const std::optional<Json> row = findEntityInData(list.value->data(), accountId);
        if (!row)
            continue;
        ApiResult answer = std::move(*list.value);
        answer.set("data", offlineBalanceOfAccountRow(*row));
        result.value = std::move(answer);
        co_return result;
    }
    if (!keys.rows.empty())
        co_return result;
    // No page of the list is kept: an account created here and delivered is its row as the list
    // shows it then (under the server's identifier), with the figures the server answered its
    // creation with. One whose creation still waits has no figures of the server's yet: the
    // caller tells it as not delivered.
    StoreResult<std::optional<ApiResult>> created = co_await pendingOnlyResponse(listPath);
    if (!created.ok()) {
        result.error = created.error;
        co_return result;
    }
    if (!created.value)
        co_return result;
    const std::optional<Json> row = findEntityInData(created.value->data(), accountId);
    if (row && !isOfflineLocalEntityId(toQString(jsonText(jsonMember(*row, "id"))))) {
        created.value->set("data", offlineBalanceOfAccountRow(*row));
        result.value = std::move(created.value);
    }
    co_return result;
}

QCoro::Task<StoreResult<std::optional<ApiResult>>>
OfflineStore::projectedCachedResponse(QString cacheKey, QString requestPath, bool given)
{
    StoreResult<std::optional<ApiResult>> result;
    cacheKey = ownedCacheKey(m_userKey, cacheKey);
    // Which row answers first, without its text: the text is only read when it is not decoded yet.
    const QString select =
        QStringLiteral("SELECT c.cache_key, c.rowid, c.updated_at FROM offline_http_cache AS c "
                       "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key WHERE ");
    const QString owned = QStringLiteral(" AND COALESCE(o.user_key, '') = ?");
    const QVariantList byKey{cacheKey, m_userKey};
    SqlResult row = co_await exec(select + QStringLiteral("c.cache_key = ?") + owned, byKey);
    if (row.ok() && row.rows.empty()) {
        // Another page or order of the same list gets the newest answer of its path; another
        // filter or search does not (warehouse W2's stock is not W1's): it has no cached answer.
        const QVariantList byPath{requestPath, m_userKey};
        SqlResult samePath = co_await exec(select + QStringLiteral("c.request_path = ?") + owned
                                               + QStringLiteral(" ORDER BY %1 DESC, c.rowid DESC")
                                                     .arg(offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
                                           byPath);
        const QString wanted = offlineCacheKeyWithoutPaging(plainCacheKey(cacheKey));
        const auto match = std::find_if(samePath.rows.begin(), samePath.rows.end(), [&](const QVariantList &r) {
            return offlineCacheKeyWithoutPaging(plainCacheKey(r.value(0).toString())) == wanted;
        });
        if (match != samePath.rows.end())
            samePath.rows = {*match};
        else
            samePath.rows.clear();
        row = std::move(samePath);
    }
    if (!row.ok()) {
        result.error = row.error;
        co_return result;
    }

    const StockRowScope stockRows = stockRowScopeOfCacheKey(plainCacheKey(cacheKey));
    const QPointer<OfflineStore> self(this);
    std::optional<ApiResult> answer;
    std::optional<QString> cacheTime;
    if (!row.rows.empty()) {
        const QString key = row.rows.front().value(0).toString();
        StoreResult<DecodedAnswer> stored = co_await cachedAnswerAt(row.rows.front());
        if (!stored.ok()) {
            result.error = stored.error;
            co_return result;
        }
        const std::shared_ptr<const Json> decoded = stored.value.map;
        const QString updatedAt = stored.value.updatedAt;
        if (decoded) {
            cacheTime = updatedAt;
            if (given)
                m_givenAnswers[cacheKey] = key == cacheKey ? updatedAt : QString();
            ApiResult copiedInside;
            StoreResult<ApiResult> projected = co_await applyPendingProjection(requestPath, std::move(copiedInside),
                                                                               parseOfflineTime(*cacheTime), decoded,
                                                                               stockRows);
            if (projected.ok())
                answer = std::move(projected.value);
        }
    }
    // A failed projection falls back on the waiting changes alone, which a store gone meanwhile
    // cannot give.
    if (!self) {
        result.error = QString::fromUtf8(kOfflineStoreClosed);
        co_return result;
    }
    // An account's balance never read here is its row of the accounts list, which holds the
    // same waiting changes: the finance screens and the table show one figure.
    if (!answer && given)
        m_givenAnswers[cacheKey] = QString();
    if (!answer) {
        if (const std::optional<QString> account = offlineBalanceReadAccount(requestPath)) {
            StoreResult<std::optional<ApiResult>> listed = co_await balanceFromAccountList(requestPath, *account);
            if (!listed.ok()) {
                result.error = listed.error;
                co_return result;
            }
            if (listed.value) {
                if (const std::optional<std::string> listedAt = listed.value->offlineCacheUpdatedAt())
                    cacheTime = toQString(*listedAt);
                answer = std::move(listed.value);
            }
        }
    }
    if (!self) {
        result.error = QString::fromUtf8(kOfflineStoreClosed);
        co_return result;
    }
    if (!answer) {
        const StoreResult<std::optional<ApiResult>> pendingOnly = co_await pendingOnlyResponse(requestPath, stockRows);
        if (!pendingOnly.ok()) {
            result.error = pendingOnly.error;
            co_return result;
        }
        answer = pendingOnly.value;
    }
    if (!answer)
        co_return result;

    // `data` steps aside while keys are added: a map that grows copies its values, and `data`
    // may be a thousand records.
    const bool hasData = answer->has("data");
    Json data = answer->take("data");
    answer->set("offline", true);
    answer->set("offlineCacheUpdatedAt", cacheTime ? Json(cacheTime->toStdString()) : Json(nullptr));
    answer->set("message", cacheTime ? kCachedMessage : kPendingOnlyMessage);
    if (hasData)
        answer->set("data", std::move(data));
    result.value = std::move(answer);
    co_return result;
}

QCoro::Task<StoreResult<OfflineStore::DecodedAnswer>> OfflineStore::cachedAnswerAt(QVariantList cacheRow)
{
    const QString cacheKey = cacheRow.value(0).toString();
    const qint64 rowid = cacheRow.value(1).toLongLong();
    const QString updatedAt = cacheRow.value(2).toString();
    StoreResult<DecodedAnswer> result;
    result.value.rowid = rowid;
    result.value.updatedAt = updatedAt;
    result.value.map = decodedAnswer(cacheKey, rowid, updatedAt);
    if (result.value.map)
        co_return result;
    // By key, not by the rowid read before: a write of the same key in between (a snapshot
    // stored while a read waits) replaces the row under a new rowid, and the answer then is the
    // one just written, not none. Decoded on the store's thread from the statement's bytes: the
    // thread that asked makes no text of the answer and is free meanwhile, and the decoding does
    // not depend on the state of that thread's heap (a day of changes written there leaves it
    // scattered, and a first read decoded into it took longer).
    struct Read
    {
        DecodedAnswer answer;
        std::optional<qsizetype> textBytes; // none: no row holds the key
    };
    const auto read = std::make_shared<Read>();
    const SqliteWorker::Job decode = [cacheKey, read](SqliteConnection &db) {
        std::optional<QByteArray> text;
        const SqlResult stepped =
            db.execEachRow(QStringLiteral(
                               "SELECT response_json, updated_at, rowid FROM offline_http_cache WHERE cache_key = ?"),
                           {cacheKey}, [&](const QStringList &, const SqlRowView &row) {
                               text = row.utf8(0).toByteArray();
                               read->answer.updatedAt = row.text(1);
                               read->answer.rowid = row.integer(2);
                           });
        if (!text)
            return stepped;
        read->textBytes = text->size();
        // Decoded once the statement is done, so the file's view is not held meanwhile. Bytes that
        // are not UTF-8 (written by another program) are read as text was always read from the
        // file, each bad sequence a replacement character.
        std::optional<Json> parsed = parseJson(*text);
        if (!parsed)
            if (const QByteArray asText = textOfUtf8(*text).toUtf8(); asText != *text)
                parsed = parseJson(asText);
        if (parsed && parsed->is_object())
            read->answer.map = std::make_shared<const Json>(std::move(*parsed));
        return stepped;
    };
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const SqlResult text = co_await m_worker->run(decode);
    if (!text.ok()) {
        result.error = text.error;
        co_return result;
    }
    if (!read->textBytes)
        co_return result;
    result.value.updatedAt = read->answer.updatedAt;
    result.value.rowid = read->answer.rowid;
    result.value.map = read->answer.map;
    if (result.value.map)
        keepDecodedAnswer(cacheKey, result.value, *read->textBytes);
    co_return result;
}

std::shared_ptr<const Json> OfflineStore::decodedAnswer(const QString &cacheKey, qint64 rowid, const QString &updatedAt)
{
    const auto kept = m_decoded.find(cacheKey);
    if (kept == m_decoded.end() || kept->second.rowid != rowid || kept->second.updatedAt != updatedAt)
        return nullptr;
    kept->second.lastUse = ++m_decodedUses;
    return kept->second.map;
}

void OfflineStore::keepDecodedAnswer(const QString &cacheKey, DecodedAnswer answer, qsizetype textBytes)
{
    if (textBytes > kDecodedAnswerBytes)
        return;
    answer.lastUse = ++m_decodedUses;
    m_decoded.insert_or_assign(cacheKey, std::move(answer));
    while (m_decoded.size() > kDecodedAnswers) {
        auto oldest = m_decoded.begin();
        for (auto it = m_decoded.begin(); it != m_decoded.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        m_decoded.erase(oldest);
    }
}

} // namespace korvane
