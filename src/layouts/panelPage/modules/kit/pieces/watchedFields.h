#pragma once

// A screen that builds itself again from several controller fields: every change of any of them
// runs one function, for as long as `context` lives.

#include <QObject>

#include <functional>
#include <initializer_list>

namespace korvane {

class ObservableBase;

void onFieldsChanged(QObject *context, std::initializer_list<ObservableBase *> fields,
                     const std::function<void()> &onChange);

} // namespace korvane
