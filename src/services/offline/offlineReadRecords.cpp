// What this computer read of a record when a change of it was made, kept beside the change.
#include "services/offline/offlineStore.h"

#include "services/offline/offlineJsonText.h"
#include "services/offline/sqliteWorker.h"

namespace korvane {

// An empty id, or a `readAs` that is not a map, runs no query and returns the status as
// constructed. `error` is copied from the insert alone.
QCoro::Task<StoreStatus> OfflineStore::keepReadRecord(QString mutationId, Json readAs)
{
    StoreStatus status;
    if (mutationId.isEmpty() || !readAs.is_object())
        co_return status;
    const QVariantList params{mutationId, QVariant::fromValue(SqlUtf8Text{offlineJsonText(readAs)})};
    const SqlResult written =
        co_await exec(QStringLiteral(
                          "INSERT OR REPLACE INTO offline_read_records (mutation_id, read_json) VALUES (?, ?)"),
                      params);
    status.error = written.error;
    co_return status;
}

// `error` comes from the query alone. No row, text that does not parse and JSON that is not a map
// all leave `value` as constructed, so a caller tells a failed read from nothing usable being kept
// by `error`, not by `value`.
QCoro::Task<StoreResult<std::optional<Json>>> OfflineStore::readRecordOf(QString mutationId)
{
    StoreResult<std::optional<Json>> result;
    const QVariantList params{mutationId};
    const SqlResult row =
        co_await exec(QStringLiteral("SELECT read_json FROM offline_read_records WHERE mutation_id = ?"), params);
    result.error = row.error;
    if (row.ok() && !row.rows.empty()) {
        std::optional<Json> read = parseJson(row.rows.front().value(0).toString().toUtf8());
        if (read && read->is_object())
            result.value = std::move(*read);
    }
    co_return result;
}

} // namespace korvane
