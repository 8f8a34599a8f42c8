#pragma once

// Dates as the server takes them, from a date-time or from what was typed into a form.

#include <QDateTime>
#include <QString>

namespace korvane {

// "yyyy-MM-dd" of the date-time's own calendar day: no time-zone conversion, so a local
// date-time gives its local date. An invalid date-time gives an empty text.
QString apiDateText(const QDateTime &value);

// A date as typed into a form, for the server: a day, a month and a four-digit year separated by
// ".", "/" or "-" (in any mix) becomes "yyyy-MM-dd"; "yyyy-MM-dd" and anything else go trimmed as
// typed. No calendar check: the server judges "31.02.2024". A blank text gives "".
QString apiDateFromTyped(const QString &typed);

// The day a typed date names, read as apiDateFromTyped reads it ("5.3.2024", "2024-03-05"); an
// invalid date for a blank text, another shape or a day the calendar has not ("31.02.2024").
QDate dayFromTyped(const QString &typed);

} // namespace korvane
