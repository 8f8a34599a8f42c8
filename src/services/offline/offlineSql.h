#pragma once

// SQL pieces shared by the store's files (cache, outbox, projection). Only fixed text lives
// here; every value is bound as a parameter.

#include "core/json.h"
#include "services/offline/sqliteWorker.h"

#include <QString>

namespace korvane::offlinesql {

// Sort key of a stored time: a time written with three fraction digits ("…07.123Z", 24
// characters) is read as its six-digit form, so both forms sort by time. Callers add the rowid
// after it, which keeps rows with equal times in the order they were written.
inline QString timeOrder(const QString &column)
{
    return QStringLiteral("(CASE WHEN length(%1) = 24 THEN substr(%1, 1, 23) || '000Z' ELSE %1 END)").arg(column);
}

// Outbox rows; filter with kOwnedBy. Each row names the user who wrote it (user_key; null for a
// row another writer put there, which counts as the user "").
inline const QString kOutboxFrom = QStringLiteral("FROM offline_outbox AS m");
inline const QString kOwnedBy = QStringLiteral("COALESCE(m.user_key, '') = ?");
// Cached answers of the user, with offline_http_cache_owner joined as `o`.
inline const QString kCacheOwnedBy = QStringLiteral("COALESCE(o.user_key, '') = ?");
inline const QString kOutboxColumns =
    QStringLiteral("m.mutation_id AS mutation_id, m.method AS method, m.path AS path, m.query_json AS query_json, "
                   "m.body_json AS body_json, m.idempotency_key AS idempotency_key, m.status AS status, "
                   "m.attempt_count AS attempt_count, m.last_error AS last_error, m.response_json AS response_json, "
                   "m.created_at AS created_at, m.updated_at AS updated_at, m.synced_at AS synced_at");
// The rowid the next outbox row takes when none is given (no AUTOINCREMENT): named where a row's
// filing is written before the row, and by the row's insert, in one transaction.
inline const QString kNextOutboxRowid = QStringLiteral("(SELECT COALESCE(MAX(rowid), 0) + 1 FROM offline_outbox)");
inline const QString kSaveEntityMapping = QStringLiteral(
    "INSERT OR REPLACE INTO offline_entity_map "
    "(local_entity_id, server_entity_id, mutation_id, resource_path, resolved_at) VALUES (?, ?, ?, ?, ?)");
inline const QString kWaiting = QStringLiteral("('PENDING','RETRY')");
// Rows from the oldest waiting one on. With the status written `+m.status`, a query walks the
// rowid from there (or back to there) instead of reading and sorting every waiting row off the
// status index; the bound itself only counts that index's entries, and keeps the rows delivered
// before the queue out of the walk.
inline const QString kFromOldestWaiting =
    QStringLiteral("m.rowid >= (SELECT MIN(rowid) FROM offline_outbox WHERE status IN ('PENDING','RETRY'))");
inline const QString kProblem = QStringLiteral("('CONFLICT','FAILED')");

// One result row as a map of its columns: integers and reals as numbers, text as text, NULL as null.
inline Json rowToJson(const SqlResult &result, size_t row)
{
    Json map = Json::object();
    const QVariantList &values = result.rows.at(row);
    for (qsizetype c = 0; c < result.columns.size(); ++c) {
        const QVariant &value = values.value(c);
        const std::string name = result.columns.at(c).toStdString();
        if (!value.isValid() || value.isNull())
            map[name] = nullptr;
        else if (value.typeId() == QMetaType::LongLong)
            map[name] = value.toLongLong();
        else if (value.typeId() == QMetaType::Double)
            map[name] = value.toDouble();
        else
            map[name] = value.toString().toStdString();
    }
    return map;
}

} // namespace korvane::offlinesql
