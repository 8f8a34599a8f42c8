#include "services/offline/offlineDecodedRows.h"

namespace korvane {

void OfflineDecodedRows::checkFile(std::optional<qint64> dataVersion)
{
    if (!dataVersion || dataVersion != m_dataVersion)
        m_rows.clear();
    m_dataVersion = dataVersion;
    ++m_read;
}

OfflineDecodedRows::Record OfflineDecodedRows::find(qint64 rowid, QByteArrayView mutationId, size_t fingerprint)
{
    const auto kept = m_rows.find(rowid);
    if (kept == m_rows.end())
        return nullptr;
    Entry &entry = kept->second;
    if (entry.fingerprint != fingerprint || entry.mutationId != mutationId)
        return nullptr;
    entry.read = m_read;
    return entry.record;
}

void OfflineDecodedRows::keep(qint64 rowid, QByteArrayView mutationId, size_t fingerprint, Record record)
{
    if (m_rows.size() >= kLimit && !m_rows.count(rowid)) {
        // Swept at most once a read: after that, what is kept is this read's own.
        if (m_sweptIn == m_read)
            return;
        m_sweptIn = m_read;
        std::erase_if(m_rows, [this](const auto &kept) { return kept.second.read != m_read; });
        if (m_rows.size() >= kLimit)
            return;
    }
    m_rows.insert_or_assign(rowid, Entry{mutationId.toByteArray(), fingerprint, std::move(record), m_read});
}

} // namespace korvane
