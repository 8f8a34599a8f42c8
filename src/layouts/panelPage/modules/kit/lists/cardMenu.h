#pragma once

// A record card's menu filled from its entries (a label and a value; an empty value draws a
// separator): each action is named the prefix and its value, and choosing it hands the value on.

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>
#include <vector>

namespace korvane {

template <class Entry>
void fillCardMenu(QMenu *menu, const std::vector<Entry> &entries, const QString &namePrefix, QObject *context,
                  const std::function<void(const QString &)> &onChosen)
{
    menu->clear();
    for (const Entry &entry : entries) {
        if (entry.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.label);
        action->setObjectName(namePrefix + entry.value);
        QObject::connect(action, &QAction::triggered, context, [onChosen, value = entry.value] { onChosen(value); });
    }
}

} // namespace korvane
