#pragma once

#include "core/json.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace korvane {

// Rows handed from a screen's list to a table without a copy: an unchangeable list shared by
// whoever holds it. Made from a vector (which it takes over) or from a list already shared
// (ObservableList::shared()).
class SharedRows
{
public:
    SharedRows() : m_rows(std::make_shared<const std::vector<Json>>()) {}
    SharedRows(std::vector<Json> rows) : m_rows(std::make_shared<const std::vector<Json>>(std::move(rows))) {}
    SharedRows(std::initializer_list<Json> rows) : SharedRows(std::vector<Json>(rows)) {}
    SharedRows(std::shared_ptr<const std::vector<Json>> rows)
        : m_rows(rows ? std::move(rows) : std::make_shared<const std::vector<Json>>()) {}

    const std::vector<Json> &get() const { return *m_rows; }
    operator const std::vector<Json> &() const { return *m_rows; }
    std::size_t size() const { return m_rows->size(); }
    bool empty() const { return m_rows->empty(); }
    const Json &operator[](std::size_t index) const { return (*m_rows)[index]; }
    std::vector<Json>::const_iterator begin() const { return m_rows->begin(); }
    std::vector<Json>::const_iterator end() const { return m_rows->end(); }

private:
    std::shared_ptr<const std::vector<Json>> m_rows;
};

} // namespace korvane
