#pragma once

// The smart table of a list screen whose rows its filters narrow: when nothing is left, the table
// asks to change the search or the filters.

#include "components/panelComponent/smartDataTable.h"

#include <QString>

#include <utility>
#include <vector>

namespace korvane {

inline SmartDataTableOptions filteredTableOptions(const QString &tableKey, std::vector<SmartTableColumn> columns,
                                                  const QString &searchHint, const QString &emptyTitle,
                                                  const QString &lockedColumnKey)
{
    SmartDataTableOptions options;
    options.tableKey = tableKey;
    options.columns = std::move(columns);
    options.searchHint = searchHint;
    options.emptyTitle = emptyTitle;
    options.emptyMessage = QStringLiteral("Arama veya filtreleri değiştirerek tekrar deneyin.");
    options.lockedColumnKey = lockedColumnKey;
    return options;
}

} // namespace korvane
