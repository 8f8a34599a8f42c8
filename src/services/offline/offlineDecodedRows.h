#pragma once

// Outbox rows decoded into the records a read lays, kept between reads: a queue waiting through
// many reads (each screen opened, each change queued) has each row decoded (body, query, times)
// once. Lives on the store's worker thread and is only touched by its jobs.

#include "services/offline/offlineModels.h"
#include "services/offline/sqliteWorker.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>

namespace korvane {

class OfflineDecodedRows
{
public:
    using Record = std::shared_ptr<const OfflineMutationRecord>;
    // At most this many are kept (about 0.7 KB each, the decoded body most of it). When full, the
    // records no read has used since the last one began go; when the current read alone fills
    // it, its further rows are decoded but not kept. Dropping every record when full instead made
    // a read of more rows than the limit decode all of them on every read: the kept ones were
    // gone before they came round.
    static constexpr size_t kLimit = 131072;

    // Before a read: another connection that wrote the file may have changed any row, so every
    // record goes when the file's data version moved (or cannot be read). Begins a new read.
    void checkFile(std::optional<qint64> dataVersion);
    // The record kept for the row, while the row keeps the identifier and the texts it was decoded
    // from (`fingerprint`, a hash of every column a record is made of: a row rewritten within the
    // same millisecond keeps its times, so the times alone cannot tell); null otherwise.
    Record find(qint64 rowid, QByteArrayView mutationId, size_t fingerprint);
    // The record decoded from the row, kept when there is room. Texts that many rows repeat (the
    // method, the path, an idempotency key that is the row's identifier) are held once for all.
    Record keep(qint64 rowid, size_t fingerprint, OfflineMutationRecord record);
    size_t size() const { return m_rows.size(); }

private:
    void share(QString &text);

    struct Entry
    {
        size_t fingerprint = 0;
        Record record;
        quint64 read = 0; // the last read that found or kept it
    };
    std::unordered_map<qint64, Entry> m_rows;
    QSet<QString> m_texts; // the repeated texts, held once
    std::optional<qint64> m_dataVersion;
    quint64 m_read = 0;
    quint64 m_sweptIn = 0; // the read that last dropped the records other reads kept
};

} // namespace korvane
