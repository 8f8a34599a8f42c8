#pragma once

// Outbox rows decoded into the records a read lays, kept between reads: a queue waiting through
// many reads (each screen opened, each change queued) has each row decoded (body, query, times)
// once. Lives on the store's worker thread and is only touched by its jobs.

#include "services/offline/offlineModels.h"
#include "services/offline/sqliteWorker.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <unordered_map>

namespace korvane {

class OfflineDecodedRows
{
public:
    using Record = std::shared_ptr<const OfflineMutationRecord>;
    // All are dropped when full; the next reads fill it again.
    static constexpr size_t kLimit = 65536;

    // Before a read: another connection that wrote the file may have changed any row, so every
    // record goes when the file's data version moved (or cannot be read).
    void checkFile(std::optional<qint64> dataVersion);
    // The record kept for the row, while the row keeps the identifier and times it was decoded
    // with (this store gives a row new times whenever it writes it); null otherwise.
    Record find(qint64 rowid, QByteArrayView mutationId, QByteArrayView createdAt, QByteArrayView updatedAt) const;
    void keep(qint64 rowid, QByteArrayView mutationId, QByteArrayView createdAt, QByteArrayView updatedAt,
              Record record);
    size_t size() const { return m_rows.size(); }

private:
    struct Entry
    {
        QByteArray mutationId;
        QByteArray createdAt;
        QByteArray updatedAt;
        Record record;
    };
    std::unordered_map<qint64, Entry> m_rows;
    std::optional<qint64> m_dataVersion;
};

} // namespace korvane
