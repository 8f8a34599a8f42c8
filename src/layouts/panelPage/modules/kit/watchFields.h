#pragma once

// A screen that lays itself out again whenever any of the controller fields it shows changes.

#include "core/observable.h"

#include <QObject>

#include <functional>
#include <initializer_list>

namespace korvane {

// Every change of `fields` runs `onChange`, while `context` lives.
inline void watchFields(QObject *context, std::initializer_list<ObservableBase *> fields,
                        const std::function<void()> &onChange)
{
    for (ObservableBase *field : fields)
        QObject::connect(field, &ObservableBase::changed, context, onChange);
}

} // namespace korvane
