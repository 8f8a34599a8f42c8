#pragma once

// The time half of a moment the forms ask for as a day, then a time: the hour and minute of what
// the form holds now, what the time is for, and the forms' "Vazgeç" and "Seç".

#include "core/timePicker.h"

namespace korvane {

inline TimePickRequest formTimePickRequest(const QTime &current, const QString &helpText)
{
    return {QTime(current.hour(), current.minute()), helpText, QStringLiteral("Vazgeç"), QStringLiteral("Seç")};
}

} // namespace korvane
