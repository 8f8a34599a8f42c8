/*
 * Packs JSON rows as CBOR in one byte block, with an end offset and an id key per row, and finds
 * rows by id without decoding the whole list. A look-up sorts row numbers by key once, then reads
 * off the matching run. Keys only narrow the search, so the decoded row is still compared with the
 * wanted id.
 */
#include "core/rowStore.h"

#include <QHash>

#include <algorithm>

namespace korvane {

namespace {

std::uint64_t idKeyOfText(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return 0;
    const std::uint64_t key = qHash(trimmed, 0x6b6f7276);
    // Zero is reserved for a blank or absent id, so a real id that hashes to 0 takes 1 instead.
    return key == 0 ? 1 : key;
}

std::uint64_t idKeyOf(const Json &row)
{
    const Json &id = jsonMember(row, "id");
    // Keys come from the text form, so the number 5 and the string " 5 " share one key.
    return id.is_null() ? 0 : idKeyOfText(toQString(jsonText(id)).trimmed());
}

} // namespace

void RowStore::append(const Json &row)
{
    Json::to_cbor(row, m_bytes); // appends
    m_ends.push_back(m_bytes.size());
    m_idKeys.push_back(idKeyOf(row));
    // An empty index no longer matches the row count, which makes the next look-up rebuild it.
    m_byIdKey.clear();
}

std::size_t RowStore::byteSize() const
{
    return m_bytes.size() + m_ends.size() * sizeof(std::size_t) + m_idKeys.size() * sizeof(std::uint64_t)
           + m_byIdKey.size() * sizeof(std::uint32_t);
}

std::vector<std::size_t> RowStore::rowsMaybeWithId(const QString &id) const
{
    const std::uint64_t key = idKeyOfText(id.trimmed()); // a blank id: the rows without one
    if (m_byIdKey.size() != m_idKeys.size()) {
        m_byIdKey.resize(m_idKeys.size());
        for (std::size_t row = 0; row < m_idKeys.size(); ++row)
            m_byIdKey[row] = std::uint32_t(row);
        std::stable_sort(m_byIdKey.begin(), m_byIdKey.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return m_idKeys[a] < m_idKeys[b]; });
    }
    auto first = std::lower_bound(m_byIdKey.begin(), m_byIdKey.end(), key,
                                  [this](std::uint32_t row, std::uint64_t wanted) { return m_idKeys[row] < wanted; });
    std::vector<std::size_t> rows;
    // Duplicate ids and hash collisions both land in this run, hence the caller's check.
    for (; first != m_byIdKey.end() && m_idKeys[*first] == key; ++first)
        rows.push_back(*first); // stable: in list order
    return rows;
}

void RowStore::reserve(std::size_t rows, std::size_t bytes)
{
    m_ends.reserve(rows);
    m_idKeys.reserve(rows);
    m_bytes.reserve(bytes);
}

void RowStore::shrinkToFit()
{
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
    m_idKeys.shrink_to_fit();
}

Json RowStore::row(std::size_t index) const
{
    // With ends 10 and 25, row 0 is bytes 0 to 10 and row 1 is bytes 10 to 25.
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return Json::from_cbor(m_bytes.data() + begin, m_bytes.data() + m_ends[index]);
}

RowStore RowStore::spliced(std::size_t index, std::size_t removed, const std::vector<Json> &inserted) const
{
    index = std::min(index, size());
    removed = std::min(removed, size() - index);
    const auto endOf = [this](std::size_t row) { return row == 0 ? std::size_t(0) : m_ends[row - 1]; };
    RowStore result;
    result.reserve(size() - removed + inserted.size(), m_bytes.size());
    result.m_bytes.assign(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(endOf(index)));
    result.m_ends.assign(m_ends.begin(), m_ends.begin() + std::ptrdiff_t(index));
    result.m_idKeys.assign(m_idKeys.begin(), m_idKeys.begin() + std::ptrdiff_t(index));
    for (const Json &row : inserted)
        result.append(row);
    const std::size_t tail = index + removed;
    // With ends 10, 30, 45, replacing row 1 by a 5-byte row gives 15 - 30, a wrapped -15; the last
    // end becomes 45 - 15 = 30.
    const std::size_t shift = result.m_bytes.size() - endOf(tail); // may wrap: added back below
    result.m_bytes.insert(result.m_bytes.end(), m_bytes.begin() + std::ptrdiff_t(endOf(tail)), m_bytes.end());
    for (std::size_t row = tail; row < size(); ++row)
        result.m_ends.push_back(m_ends[row] + shift);
    result.m_idKeys.insert(result.m_idKeys.end(), m_idKeys.begin() + std::ptrdiff_t(tail), m_idKeys.end());
    return result;
}

std::optional<Json> JsonRows::findById(const QString &id) const
{
    const std::string wanted = toStd(id);
    auto found = findWithId(id, [&wanted](const Json &record) {
        // Stricter than the key, which ignores surrounding spaces: a record with id " 5" is a
        // candidate for "5" but is rejected here.
        return record.is_object() && !jsonMember(record, "id").is_null()
               && jsonText(jsonMember(record, "id")) == wanted;
    });
    if (!found)
        return std::nullopt;
    return std::move(found->second);
}

} // namespace korvane
