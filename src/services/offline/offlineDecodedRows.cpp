#include "services/offline/offlineDecodedRows.h"

namespace korvane {

void OfflineDecodedRows::checkFile(std::optional<qint64> dataVersion)
{
    if (!dataVersion || dataVersion != m_dataVersion)
        m_rows.clear();
    m_dataVersion = dataVersion;
}

OfflineDecodedRows::Record OfflineDecodedRows::find(qint64 rowid, QByteArrayView mutationId, size_t fingerprint) const
{
    const auto kept = m_rows.find(rowid);
    if (kept == m_rows.end())
        return nullptr;
    const Entry &entry = kept->second;
    if (entry.fingerprint != fingerprint || entry.mutationId != mutationId)
        return nullptr;
    return entry.record;
}

void OfflineDecodedRows::keep(qint64 rowid, QByteArrayView mutationId, size_t fingerprint, Record record)
{
    if (m_rows.size() >= kLimit)
        m_rows.clear();
    m_rows.insert_or_assign(rowid, Entry{mutationId.toByteArray(), fingerprint, std::move(record)});
}

} // namespace korvane
