#pragma once

// The menus on the rows of a detail dialog's list, by the row's index: each lists what its row
// offers as it opens and runs the entry picked. While a request runs they wait; a new layout of
// the list forgets them.

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QMenu;
class QToolButton;
class QWidget;

namespace korvane {

struct RowMenuEntry
{
    QString label;
    QString key;
};

class RowMenus
{
public:
    // A menu button on `row` named `buttonName`: its entries come from `entries` as it opens, each
    // named `entryPrefix` + its key, and the one picked calls `run` with its key. Place the button.
    QToolButton *add(int index, QWidget *row, const QString &toolTip, const QString &buttonName,
                     const QString &entryPrefix, std::function<std::vector<RowMenuEntry>()> entries,
                     std::function<void(const QString &key)> run);

    // Null for a row without a menu.
    QToolButton *button(int index) const;
    QMenu *menu(int index) const;

    void setEnabled(bool enabled);
    void clear() { m_menus.clear(); }

private:
    std::map<int, std::pair<QToolButton *, QMenu *>> m_menus;
};

} // namespace korvane
