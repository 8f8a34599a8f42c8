#pragma once

// Choices and number fields take the mouse wheel only while they have the focus. A wheel turned
// as the pointer passes over one scrolls the page around it instead, so scrolling a form never
// changes a payment method, a branch, a currency or an amount by accident.

class QObject;

namespace korvane {

// Watches every widget of the application; the filter is owned by `app`.
void installWheelGuard(QObject &app);

} // namespace korvane
