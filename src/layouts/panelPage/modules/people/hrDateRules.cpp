/*
 * Builds the year-month-day text of a date-time part by part, zero-padded: 7 March 2024 gives
 * "2024-03-07".
 */
#include "layouts/panelPage/modules/people/hrDateRules.h"

namespace korvane {

QString hrApiDate(const QDateTime &value)
{
    const QDate day = value.date();
    if (!day.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace korvane
