#pragma once

// The table of a list screen as the screens fill it: the key its layout is stored under, the
// columns, the search hint, the empty state's texts and the column never hidden; and a row action
// that hands the row to the screen while the screen lives (the menu may outlive it).

#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane {

// The empty state's text of a list narrowed by a search or filters.
extern const QString kListFilteredEmptyMessage;

SmartDataTableOptions listTableOptions(const QString &tableKey, std::vector<SmartTableColumn> columns,
                                       const QString &searchHint, const QString &emptyTitle,
                                       const QString &emptyMessage, const QString &lockedColumnKey);

// A list of a screen's own (a tab's): the block `makeTop` builds (its filter card, made after the
// list) above the table made of `table`, named `tableName`.
struct TableList
{
    ModuleListScreen *list = nullptr;
    SmartDataTable *table = nullptr;
};
TableList tableList(WorkspaceCore &core, ModuleListOptions options, const std::function<QWidget *()> &makeTop,
                    SmartDataTableOptions table, const QString &tableName, QWidget *parent);

namespace detail {

template <class Screen, class Open>
QCoro::Task<void> openOnRow(QPointer<Screen> screen, Open open, Json row)
{
    if (!screen)
        co_return;
    // An opening that runs on (a read before its dialog) is awaited; the rest return at once.
    if constexpr (std::is_same_v<std::invoke_result_t<Open, Screen *, Json>, QCoro::Task<void>>)
        co_await std::invoke(open, screen.data(), std::move(row));
    else
        std::invoke(open, screen.data(), std::move(row));
}

} // namespace detail

// A row action running `open` (a member of the screen) on the chosen row; `visible` as the
// table's: none offers it on every row.
template <class Screen, class Open>
SmartTableAction screenRowAction(const QString &label, const QIcon &icon, Screen *screen, Open open,
                                 std::function<std::optional<bool>(const Json &)> visible = {})
{
    SmartTableAction action;
    action.label = label;
    action.icon = icon;
    action.visible = std::move(visible);
    action.onSelected = [self = QPointer<Screen>(screen), open](Json row) {
        return detail::openOnRow(self, open, std::move(row));
    };
    return action;
}

} // namespace korvane
