#pragma once

// What the forms ask the day and time pickers: the bounds and texts every form gives them, and
// the forms' "Vazgeç" and "Seç".

#include "core/datePicker.h"
#include "core/timePicker.h"

#include <QDate>
#include <QString>

namespace korvane {

// A day as the workspace's forms ask it: any day from 2000 to 2100, starting at `initial`.
inline DatePickRequest dayPickRequest(const QDate &initial, const QString &helpText)
{
    DatePickRequest request;
    request.initial = initial;
    request.first = QDate(2000, 1, 1);
    request.last = QDate(2100, 1, 1);
    request.helpText = helpText;
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    return request;
}

// The time half of a moment the forms ask for as a day, then a time: the hour and minute of what
// the form holds now, and what the time is for.
inline TimePickRequest formTimePickRequest(const QTime &current, const QString &helpText)
{
    return {QTime(current.hour(), current.minute()), helpText, QStringLiteral("Vazgeç"), QStringLiteral("Seç")};
}

} // namespace korvane
