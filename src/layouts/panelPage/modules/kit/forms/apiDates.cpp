/*
 * Writes days as "yyyy-MM-dd" and reads typed texts. dayFromTyped() goes through
 * apiDateFromTyped(), so a form's own date check and the text sent to the server interpret the
 * same input alike.
 */
#include "layouts/panelPage/modules/kit/forms/apiDates.h"

#include <QRegularExpression>

namespace korvane {

QString apiDateText(const QDateTime &value)
{
    const QDate day = value.date();
    if (!day.isValid())
        return QString();
    // Zero-padded to widths 4, 2 and 2: 5 March 2024 gives "2024-03-05".
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString apiDateFromTyped(const QString &typed)
{
    static const QRegularExpression kIso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression kDayFirst(QStringLiteral("^([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{4})$"));
    const QString text = typed.trimmed();
    if (text.isEmpty() || kIso.match(text).hasMatch())
        return text;
    const QRegularExpressionMatch day = kDayFirst.match(text);
    if (!day.hasMatch())
        return text;
    const auto padded = [](const QString &part) { return part.rightJustified(2, QLatin1Char('0')); };
    // The captures run day, month, year and are joined in reverse: "5/3.2024" gives "2024-03-05".
    return day.captured(3) + u'-' + padded(day.captured(2)) + u'-' + padded(day.captured(1));
}

QDate dayFromTyped(const QString &typed)
{
    return QDate::fromString(apiDateFromTyped(typed), QStringLiteral("yyyy-MM-dd"));
}

} // namespace korvane
