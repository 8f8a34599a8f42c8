/*
 * Keeps decoded outbox rows between reads, so an unchanged row need not be decoded again. A read
 * starts with checkFile, which drops what is stale and numbers the read; each row is then looked
 * up with find and, on a miss, decoded and handed to keep. That number marks the rows in use,
 * which a sweep spares when the limit is reached.
 */
#include "services/offline/offlineDecodedRows.h"

#include <QUtf8StringView>

namespace korvane {

void OfflineDecodedRows::checkFile(std::optional<qint64> dataVersion)
{
    // An unknown version cannot show that the file is unchanged, so it clears the rows as a
    // different one does.
    if (!dataVersion || dataVersion != m_dataVersion) {
        m_rows.clear();
        m_texts.clear();
    }
    m_dataVersion = dataVersion;
    ++m_read;
}

OfflineDecodedRows::Record OfflineDecodedRows::find(qint64 rowid, QByteArrayView mutationId, size_t fingerprint)
{
    const auto kept = m_rows.find(rowid);
    if (kept == m_rows.end())
        return nullptr;
    Entry &entry = kept->second;
    // A rowid alone is not proof of the same row: the fingerprint and the mutation id must match
    // too.
    if (entry.fingerprint != fingerprint
        || !QAnyStringView::equal(entry.record->mutationId, QUtf8StringView(mutationId.data(), mutationId.size())))
        return nullptr;
    entry.read = m_read;
    return entry.record;
}

void OfflineDecodedRows::share(QString &text)
{
    if (text.isEmpty())
        return;
    // Assigning the held string makes equal texts share one buffer, as QString copies do.
    if (const auto held = m_texts.constFind(text); held != m_texts.cend()) {
        text = *held;
        return;
    }
    // Texts of rows long gone are not held forever: the set starts again when as long as the rows.
    if (size_t(m_texts.size()) >= kLimit)
        m_texts.clear();
    m_texts.insert(text);
}

OfflineDecodedRows::Record OfflineDecodedRows::keep(qint64 rowid, size_t fingerprint, OfflineMutationRecord record)
{
    // Replacing a row already kept does not grow the map, so it skips the limit.
    if (m_rows.size() >= kLimit && !m_rows.count(rowid)) {
        // Swept at most once a read: after that, what is kept is this read's own.
        if (m_sweptIn == m_read)
            return std::make_shared<const OfflineMutationRecord>(std::move(record));
        m_sweptIn = m_read;
        std::erase_if(m_rows, [this](const auto &kept) { return kept.second.read != m_read; });
        // Still full after the sweep means this read fills the limit itself; the row is returned
        // without being kept.
        if (m_rows.size() >= kLimit)
            return std::make_shared<const OfflineMutationRecord>(std::move(record));
    }
    share(record.method);
    share(record.path);
    // The texts are equal already; the assignment drops the second buffer.
    if (record.idempotencyKey == record.mutationId)
        record.idempotencyKey = record.mutationId;
    auto made = std::make_shared<const OfflineMutationRecord>(std::move(record));
    m_rows.insert_or_assign(rowid, Entry{fingerprint, made, m_read});
    return made;
}

} // namespace korvane
