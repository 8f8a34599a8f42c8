// Where the outbox is laid over answers read from the cache: which of the current user's rows
// take part, in which order, and the answers made of pending changes alone. The rules of what
// one change shows are in offlinePendingProjection.cpp.
#include "services/offline/offlineStore.h"

#include "services/offline/offlinePendingProjection.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QScopeGuard>

#include <exception>
#include <vector>

namespace korvane {

QCoro::Task<StoreResult<ApiResult>> OfflineStore::applyPendingProjection(QString requestPath, ApiResult envelope,
                                                                         std::optional<QDateTime> cacheUpdatedAt,
                                                                         std::shared_ptr<const Json> source)
{
    StoreResult<ApiResult> result;
    ++m_passDepth;
    const auto leavePass = qScopeGuard([this] {
        if (--m_passDepth == 0) {
            m_passReads.clear();
            m_passCachedPaths.reset();
        }
    });
    QString condition = QStringLiteral("m.status IN ('PENDING','RETRY','CONFLICT')");
    QVariantList params;
    if (cacheUpdatedAt) {
        // Both sides in the six-digit form, so a row written with three digits compares by time.
        condition = QStringLiteral("(%1 OR (m.status = 'SYNCED' AND m.synced_at IS NOT NULL AND %2 > ?))")
                        .arg(condition, offlinesql::timeOrder(QStringLiteral("m.synced_at")));
        params << offlineRecordTime(cacheUpdatedAt->toUTC());
    }
    params << m_userKey << kOfflineProjectionRowLimit;
    // Started before the copy below (tasks run until their first wait): the worker reads the
    // rows while this thread copies the cached answer.
    QCoro::Task<SqlResult> reading = exec(
        QStringLiteral("SELECT %1 %2 WHERE %3 AND %4 ORDER BY m.rowid ASC LIMIT ?")
            .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom, condition, offlinesql::kOwnedBy),
        params);
    if (source)
        envelope = ApiResult(*source);
    const SqlResult rows = co_await std::move(reading);
    if (!rows.ok()) {
        result.error = rows.error;
        co_return result;
    }
    if (rows.rows.empty()) {
        result.value = std::move(envelope);
        co_return result;
    }

    std::vector<OfflineMutationRecord> applied;
    const qsizetype statusColumn = rows.columns.indexOf(QLatin1String("status"));
    const qsizetype syncedColumn = rows.columns.indexOf(QLatin1String("synced_at"));
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString status = rows.rows[i].value(statusColumn).toString();
        const QString syncedAt = rows.rows[i].value(syncedColumn).toString();
        if (offlineRowTakesPart(status, syncedAt, cacheUpdatedAt))
            applied.push_back(projectionRecord(rows, i));
    }

    ApiResult current = std::move(envelope);
    // Where the records of `data` stand, kept across the rows: each row finds its record
    // without searching the answer.
    OfflineRecordIndex index;
    for (const OfflineMutationRecord &record : applied) {
        // The rules work on decoded JSON of any shape; whatever they cannot handle makes the
        // read fall back to an answer of pending changes alone, never an exception.
        try {
            current = offlineProjectMutation(record, requestPath, std::move(current), &index);
        } catch (const std::exception &error) {
            result.error = QStringLiteral("Bekleyen işlem yansıtılamadı: %1").arg(QString::fromUtf8(error.what()));
            co_return result;
        }
        StoreResult<ApiResult> effects = co_await projectCrossResourceMutation(record, requestPath, std::move(current), &index);
        if (!effects.ok()) {
            result.error = effects.error;
            co_return result;
        }
        current = std::move(effects.value);
    }
    result.value = std::move(current);
    co_return result;
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::pendingOnlyResponse(QString requestPath)
{
    StoreResult<std::optional<ApiResult>> result;

    // A record created offline, read by its local identifier: its creating row, whatever its
    // status, with the later changes to it laid over.
    if (const std::optional<QString> mutationId = offlineLocalDetailMutationId(requestPath)) {
        const QVariantList params{*mutationId, m_userKey};
        const SqlResult row = co_await exec(QStringLiteral("SELECT %1 %2 WHERE m.mutation_id = ? AND %3 LIMIT 1")
                                                .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom,
                                                     offlinesql::kOwnedBy),
                                            params);
        if (!row.ok()) {
            result.error = row.error;
            co_return result;
        }
        if (!row.rows.empty()) {
            const OfflineMutationRecord creating = mutationFromResultRow(row, 0);
            if (std::optional<ApiResult> detail = offlineLocalDetailAnswer(requestPath, creating)) {
                const std::optional<QDateTime> noCacheTime;
                StoreResult<ApiResult> projected =
                    co_await applyPendingProjection(requestPath, std::move(*detail), noCacheTime);
                result.error = projected.error;
                if (projected.ok())
                    result.value = std::move(projected.value);
                co_return result;
            }
        }
    }

    const ApiResult base = offlinePendingOnlyBase();
    const std::optional<QDateTime> noCacheTime;
    StoreResult<ApiResult> projected = co_await applyPendingProjection(requestPath, base, noCacheTime);
    if (!projected.ok()) {
        result.error = projected.error;
        co_return result;
    }
    // Nothing waiting concerns the path: there is nothing to show.
    if (projected.value.data() != base.data())
        result.value = std::move(projected.value);
    co_return result;
}

} // namespace korvane
