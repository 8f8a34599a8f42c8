#pragma once

#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace korvane {

// A controller load sets many fields in a row: the view rebuilds once, in the next turn of the
// event loop, and not at all when it is gone by then.
inline std::function<void()> dashboardRebuildScheduler(QWidget *owner, std::function<void()> rebuild)
{
    auto queued = std::make_shared<bool>(false);
    return [owner, queued, rebuild = std::move(rebuild)] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, owner, [queued, rebuild] {
            *queued = false;
            rebuild();
        });
    };
}

// Removes every item; widgets go later, so one whose button is being handled is not deleted
// under it.
inline void clearDashboardLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearDashboardLayout(inner);
        }
        delete item;
    }
}

} // namespace korvane
