/*
 * Keeps the button and menu of each list row under the row's index. Entries are not fixed when the
 * button is made: the filling callback empties the menu and asks `entries` again, so the offer
 * follows the row's current state. The stored pointers are plain and own nothing, so clear() has
 * to run when the rows are discarded, before setEnabled() or a lookup is used again.
 */
#include "layouts/panelPage/modules/kit/details/rowMenus.h"

#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace korvane {

QToolButton *RowMenus::add(int index, QWidget *row, const QString &toolTip, const QString &buttonName,
                           const QString &entryPrefix, std::function<std::vector<RowMenuEntry>()> entries,
                           std::function<void(const QString &key)> run)
{
    QMenu *menu = nullptr;
    QToolButton *button = moduleCardMenu(
        toolTip, buttonName, row,
        [entries = std::move(entries), run = std::move(run), entryPrefix](QMenu *shown) {
            shown->clear();
            for (const RowMenuEntry &entry : entries()) {
                QAction *action = shown->addAction(entry.label);
                action->setObjectName(entryPrefix + entry.key);
                // Captures copies, because `entry` lives in a vector that is gone after the loop
                // while the action stays in the menu.
                QObject::connect(action, &QAction::triggered, shown, [run, key = entry.key] { run(key); });
            }
        },
        &menu);
    // One pair per index: adding the same index again replaces the pair that setEnabled() and the
    // lookups reach.
    m_menus[index] = {button, menu};
    return button;
}

QToolButton *RowMenus::button(int index) const
{
    const auto it = m_menus.find(index);
    return it == m_menus.end() ? nullptr : it->second.first;
}

QMenu *RowMenus::menu(int index) const
{
    const auto it = m_menus.find(index);
    return it == m_menus.end() ? nullptr : it->second.second;
}

void RowMenus::setEnabled(bool enabled)
{
    for (const auto &[index, shown] : m_menus)
        shown.first->setEnabled(enabled);
}

} // namespace korvane
