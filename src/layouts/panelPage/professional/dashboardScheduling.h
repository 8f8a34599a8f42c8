#pragma once

#include "components/panelComponent/widgets/clearLayout.h"
#include "core/observable.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <initializer_list>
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

// A section drawn from controller fields: `draw` fills its bare column now and, on a cleared
// column, again after any of `fields` changed.
inline QWidget *dashboardLiveSection(const QString &name, std::initializer_list<ObservableBase *> fields,
                                     std::function<void(QWidget *section, QVBoxLayout *column)> draw, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(name);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto redraw = [section, column, draw = std::move(draw)] {
        clearLayout(column);
        draw(section, column);
    };
    auto schedule = dashboardRebuildScheduler(section, redraw);
    for (ObservableBase *field : fields)
        QObject::connect(field, &ObservableBase::changed, section, schedule);
    redraw();
    return section;
}

} // namespace korvane
