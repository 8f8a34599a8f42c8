#pragma once

#include "core/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// A long list kept packed: each row's CBOR bytes end to end in one block, a `Json` made for a
// row only when it is asked for. A row as a JSON tree costs some 1.7 KB (every key, and every
// text a heap block of its own); packed it is its encoded size and an offset. The round trip is
// exact: key order, integer against float (5 and 5.0), null, bool, nesting, any text. A whole
// number that was signed comes back unsigned (equal, and written the same).
class RowStore
{
public:
    void append(const Json &row);
    void reserve(std::size_t rows, std::size_t bytes);
    // Drops the spare room growth left (one copy of the block).
    void shrinkToFit();

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    Json row(std::size_t index) const;
    // A new store: rows [0, index) and [index + removed, size) as they are packed (not made
    // again), `inserted` packed between them.
    RowStore spliced(std::size_t index, std::size_t removed, const std::vector<Json> &inserted) const;
    // The packed bytes, offsets and id keys it holds.
    std::size_t byteSize() const;

    // The rows whose `id`, as trimmed text, may be `id` (same key; for a blank `id`, the rows with
    // a blank id or none), in list order: a look-up by id makes only these rows, not the whole
    // list. The caller checks each.
    std::vector<std::size_t> rowsMaybeWithId(const QString &id) const;

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::size_t> m_ends;     // row i's bytes end at m_ends[i], start where row i - 1's end
    std::vector<std::uint64_t> m_idKeys; // per row: a hash of its trimmed id text, 0 without an id
    // Rows ordered by id key, made at the first look-up after a change (lists change on the UI
    // thread, where they are read).
    mutable std::vector<std::uint32_t> m_byIdKey;
};

// One row read from a list: the list's own `Json` when it keeps trees, else one made for it.
class JsonRow
{
public:
    explicit JsonRow(const Json *kept) : m_kept(kept) {}
    explicit JsonRow(Json made) : m_made(std::move(made)) {}

    const Json &get() const { return m_kept ? *m_kept : m_made; }
    const Json &operator*() const { return get(); }
    const Json *operator->() const { return &get(); }

private:
    const Json *m_kept = nullptr;
    Json m_made;
};

// The rows of a list as read: a vector of trees or a packed store, not owned. Iterating makes
// each packed row once, as it is reached; `for (const Json &row : rows)` reads either form.
class JsonRows
{
public:
    JsonRows() = default;
    JsonRows(const std::vector<Json> &rows) : m_vector(&rows) {}
    JsonRows(const RowStore &rows) : m_store(&rows) {}

    std::size_t size() const { return m_vector ? m_vector->size() : m_store ? m_store->size() : 0; }
    bool empty() const { return size() == 0; }
    JsonRow row(std::size_t index) const
    {
        return m_vector ? JsonRow(&(*m_vector)[index]) : JsonRow(m_store->row(index));
    }
    Json at(std::size_t index) const { return *row(index); }
    // The first object whose `id` reads as `id` (a number's text for a number).
    std::optional<Json> findById(const QString &id) const;
    // The first row for which `matches(row)` holds among those that may have `id` as trimmed id
    // text (of a vector: every row), and where it stands.
    template <typename Matches>
    std::optional<std::pair<std::size_t, Json>> findWithId(const QString &id, Matches matches) const
    {
        if (m_store) {
            for (std::size_t index : m_store->rowsMaybeWithId(id)) {
                Json row = m_store->row(index);
                if (matches(row))
                    return std::pair(index, std::move(row));
            }
        } else if (m_vector) {
            for (std::size_t index = 0; index < m_vector->size(); ++index)
                if (matches((*m_vector)[index]))
                    return std::pair(index, (*m_vector)[index]);
        }
        return std::nullopt;
    }

    // An input iterator: what it yields lives until it moves on.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Json;
        using difference_type = std::ptrdiff_t;
        using pointer = const Json *;
        using reference = const Json &;

        const_iterator() = default;
        const_iterator(const std::vector<Json> *vector, const RowStore *store, std::size_t index)
            : m_vector(vector), m_store(store), m_index(index)
        {}

        reference operator*() const
        {
            if (m_vector)
                return (*m_vector)[m_index];
            if (!m_made)
                m_made = m_store->row(m_index);
            return *m_made;
        }
        pointer operator->() const { return &**this; }
        const_iterator &operator++()
        {
            ++m_index;
            m_made.reset();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }
        std::size_t index() const { return m_index; }

    private:
        const std::vector<Json> *m_vector = nullptr;
        const RowStore *m_store = nullptr;
        std::size_t m_index = 0;
        mutable std::optional<Json> m_made;
    };

    const_iterator begin() const { return {m_vector, m_store, 0}; }
    const_iterator end() const { return {m_vector, m_store, size()}; }

private:
    const std::vector<Json> *m_vector = nullptr;
    const RowStore *m_store = nullptr;
};

} // namespace korvane
