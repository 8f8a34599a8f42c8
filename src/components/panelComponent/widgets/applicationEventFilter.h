#pragma once

// One event filter over every widget of the application, for a rule that holds everywhere (Enter
// on a focused button, the wheel over an unfocused field) and keeps no state of its own.

#include <functional>

class QEvent;
class QObject;

namespace korvane {

// Installs `filter` on `app`, which owns it; true from `filter` stops the event there.
void installApplicationEventFilter(QObject &app, std::function<bool(QObject *watched, QEvent *event)> filter);

} // namespace korvane
