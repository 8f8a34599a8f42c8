#pragma once

// Date texts of the human-resources screens, reused by the finance screens' date inputs.

#include <QDateTime>
#include <QString>

namespace korvane {

// "yyyy-MM-dd" of the date-time's own calendar day: no time-zone conversion, so a local
// date-time gives its local date. An invalid date-time gives an empty text.
QString hrApiDate(const QDateTime &value);

} // namespace korvane
