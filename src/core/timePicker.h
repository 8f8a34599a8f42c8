#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

namespace korvane {

// One time of day (hours and minutes) asked of the user.
struct TimePickRequest
{
    QTime initial;       // shown when the picker opens
    QString helpText;    // what the time is for, above the fields
    QString cancelText;  // answers none
    QString confirmText; // answers the chosen time
};

// Asks the user for a time of day; the screens show a small dialog, tests answer directly. None
// when the user cancelled.
class TimePicker
{
public:
    virtual ~TimePicker() = default;
    virtual QCoro::Task<std::optional<QTime>> pick(TimePickRequest request) = 0;
};

} // namespace korvane
