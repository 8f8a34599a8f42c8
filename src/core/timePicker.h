#pragma once

#include "core/valuePicker.h"

#include <QString>
#include <QTime>

namespace korvane {

// One time of day (hours and minutes) asked of the user.
struct TimePickRequest
{
    QTime initial;       // shown when the picker opens
    QString helpText;    // what the time is for, above the fields
    QString cancelText;  // answers none
    QString confirmText; // answers the chosen time
};

// Asks the user for a time of day; the screens show a small dialog.
class TimePicker : public ValuePicker<TimePickRequest, QTime>
{};

} // namespace korvane
