#pragma once

#include "core/json.h"
#include "core/rowStore.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace korvane {

// Rows handed from a screen's list to a table without a copy: an unchangeable list shared by
// whoever holds it. Made from a vector (which it takes over), from a list already shared
// (ObservableList::shared()), or from a packed store (a long list kept compact).
class SharedRows
{
public:
    SharedRows() : m_rows(std::make_shared<const std::vector<Json>>()) {}
    SharedRows(std::vector<Json> rows) : m_rows(std::make_shared<const std::vector<Json>>(std::move(rows))) {}
    SharedRows(std::initializer_list<Json> rows) : SharedRows(std::vector<Json>(rows)) {}
    SharedRows(std::shared_ptr<const std::vector<Json>> rows)
        : m_rows(rows ? std::move(rows) : std::make_shared<const std::vector<Json>>())
    {}
    SharedRows(std::shared_ptr<const RowStore> store)
    {
        if (store)
            m_store = std::move(store);
        else
            m_rows = std::make_shared<const std::vector<Json>>();
    }

    // Whether each row is made when read (a packed store) rather than kept as a tree.
    bool compact() const { return m_store != nullptr; }
    std::size_t size() const { return m_store ? m_store->size() : m_rows->size(); }
    bool empty() const { return size() == 0; }
    JsonRows rows() const { return m_store ? JsonRows(*m_store) : JsonRows(*m_rows); }
    JsonRow row(std::size_t index) const { return rows().row(index); }
    Json operator[](std::size_t index) const { return *row(index); }
    JsonRows::const_iterator begin() const { return rows().begin(); }
    JsonRows::const_iterator end() const { return rows().end(); }

    // The rows as trees: the kept vector itself; of a packed store, every row made once and
    // kept beside it (a reader of a long list reads rows() instead).
    const std::vector<Json> &get() const
    {
        if (!m_rows) {
            auto made = std::make_shared<std::vector<Json>>();
            made->reserve(m_store->size());
            for (const Json &row : JsonRows(*m_store))
                made->push_back(row);
            m_rows = std::move(made);
        }
        return *m_rows;
    }

private:
    mutable std::shared_ptr<const std::vector<Json>> m_rows;
    std::shared_ptr<const RowStore> m_store;
};

} // namespace korvane
