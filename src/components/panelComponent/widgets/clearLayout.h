#pragma once

#include <QLayout>
#include <QWidget>

namespace korvane {

// Removes every item; widgets go later, so one whose button is being handled is not deleted
// under it.
inline void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

} // namespace korvane
