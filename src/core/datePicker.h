#pragma once

#include "core/valuePicker.h"

#include <QDate>
#include <QString>

namespace korvane {

// One calendar day asked of the user.
struct DatePickRequest
{
    QDate initial;       // shown and chosen when the picker opens
    QDate first;         // the earliest day offered
    QDate last;          // the latest day offered
    QString helpText;    // what the day is for, above the calendar
    QString cancelText;  // answers none
    QString confirmText; // answers the chosen day
};

// Asks the user for a day; the screens show a calendar dialog.
class DatePicker : public ValuePicker<DatePickRequest, QDate>
{};

} // namespace korvane
