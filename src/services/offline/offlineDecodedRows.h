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
    // The record kept for the row, while the row keeps the identifier and the texts it was decoded
    // from (`fingerprint`, a hash of every column a record is made of: a row rewritten within the
    // same millisecond keeps its times, so the times alone cannot tell); null otherwise.
    Record find(qint64 rowid, QByteArrayView mutationId, size_t fingerprint) const;
    void keep(qint64 rowid, QByteArrayView mutationId, size_t fingerprint, Record record);
    size_t size() const { return m_rows.size(); }

private:
    struct Entry
    {
        QByteArray mutationId;
        size_t fingerprint = 0;
        Record record;
    };
    std::unordered_map<qint64, Entry> m_rows;
    std::optional<qint64> m_dataVersion;
};

} // namespace korvane
