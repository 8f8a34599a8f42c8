#pragma once

// Choices and number fields take the mouse wheel only while they have the focus. A wheel turned
// as the pointer passes over one scrolls the page around it instead, so scrolling a form never
// changes a payment method, a branch, a currency or an amount by accident.

#include <QObject>

namespace korvane {

class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application; owned by `app`.
    static WheelGuard *install(QObject &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace korvane
