/*
 * Prepares what a screen needs to show a table: one function packs texts and columns into table
 * options, the other puts a top block and a table into a new list screen.
 */
#include "layouts/panelPage/modules/kit/lists/listTable.h"

namespace korvane {

const QString kListFilteredEmptyMessage = QStringLiteral("Arama veya filtreleri değiştirerek tekrar deneyin.");

SmartDataTableOptions listTableOptions(const QString &tableKey, std::vector<SmartTableColumn> columns,
                                       const QString &searchHint, const QString &emptyTitle,
                                       const QString &emptyMessage, const QString &lockedColumnKey)
{
    SmartDataTableOptions options;
    options.tableKey = tableKey;
    options.columns = std::move(columns);
    options.searchHint = searchHint;
    options.emptyTitle = emptyTitle;
    options.emptyMessage = emptyMessage;
    options.lockedColumnKey = lockedColumnKey;
    return options;
}

TableList tableList(WorkspaceCore &core, ModuleListOptions options, const std::function<QWidget *()> &makeTop,
                    SmartDataTableOptions table, const QString &tableName, QWidget *parent)
{
    TableList made;
    made.list = new ModuleListScreen(core, std::move(options), parent);
    // `makeTop` runs while the list exists but the table does not, so it must not count on the
    // table.
    made.list->addTopBlock(makeTop());
    // The list is the table's parent; `setTable` then places it and marks the list as showing rows
    // before a first read.
    made.table = new SmartDataTable(std::move(table), made.list);
    made.table->setObjectName(tableName);
    made.list->setTable(made.table);
    return made;
}

} // namespace korvane
