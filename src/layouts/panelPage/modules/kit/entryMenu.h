#pragma once

// A card's menu filled from a table of entries (a value and its label) each time it opens.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace korvane {

// Fills `menu` with `entries` in order, an entry without a value as a divider; each action is
// named `prefix` + its value, and choosing it runs `onChosen` with that value while `context` lives.
template <class Entry>
void fillEntryMenu(QMenu *menu, const std::vector<Entry> &entries, const QString &prefix, QObject *context,
                   const std::function<void(const QString &)> &onChosen)
{
    menu->clear();
    for (const Entry &entry : entries) {
        if (entry.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.label);
        action->setObjectName(prefix + entry.value);
        QObject::connect(action, &QAction::triggered, context, [onChosen, value = entry.value] { onChosen(value); });
    }
}

} // namespace korvane
