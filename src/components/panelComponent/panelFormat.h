#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// What screens show for server values. Values are JSON as the server sent them: null is a
// missing value, numbers may come as numbers or numeric texts. Nothing here throws; what does
// not read falls back to a fixed text.

// Case mapping one character to one character, the same on every computer:
// "i" and "ı" go up to "I", "İ" goes down to "i".
QString panelUpper(const QString &text);
QString panelLower(const QString &text);
// What every workspace search compares: lower case by the Turkish rule, one character to one
// ("İ" → "i", "I" → "ı"); no other letter is folded ("Ç" → "ç", never "c").
QString panelSearchLower(const QString &text);

// A number as the server or a user wrote it: a JSON number, or a text with "," or "." as the
// decimal separator ("1234,56"). A text with both separators ("1.234,56") does not read.
std::optional<double> panelReadNumber(const Json &value);
// A number typed into a form field: panelReadNumber of the trimmed text, except that points that
// group the digits in threes ("1.500", "12.345.678") are a thousands separator here, where "."
// would read them as a decimal point (1.5 for fifteen hundred): such a text does not read.
std::optional<double> panelReadTypedNumber(const QString &typed);

// An ISO-8601 date or date-time ("2025-03-15", "2025-03-15T21:30:00.123Z", "...+03:00",
// "20250315"). A text without a zone is local time; a date alone is local midnight.
std::optional<QDateTime> panelReadDateTime(const Json &value);

// The value's text, trimmed; the fallback when missing or blank.
QString panelValue(const Json &value, const QString &fallback = QStringLiteral("-"));

// The first key whose value is present and not blank, as it stands (not trimmed).
QString panelMapValue(const Json &record, const QStringList &keys,
                      const QString &fallback = QStringLiteral("-"));

// "₺1.500,00", "-$42,50", "12,30 GBP"; "-" when missing or unreadable. Currency codes are
// compared without regard to case.
QString panelMoney(const Json &value, const QString &currency = QStringLiteral("TRY"));

// At most two decimals, "," as separator, no grouping: 2 → "2", 2.504 → "2,5". With `fixed`
// both decimals stay. A text that does not read is shown as it is.
QString panelNumber(const Json &value, const QString &fallback = QStringLiteral("-"), bool fixed = false);

// Local date and time: "01.01.2026 02:30".
QString panelDate(const Json &value, const QString &fallback = QStringLiteral("-"));
QString panelDate(const QDateTime &value, const QString &fallback = QStringLiteral("-"));

// The calendar date the server wrote, without time-zone conversion: "31.12.2025".
QString panelDateOnly(const Json &value, const QString &fallback = QStringLiteral("-"));
QString panelDateOnly(const QDateTime &value, const QString &fallback = QStringLiteral("-"));

// Capitals, only A-Z and 0-9 kept: "tr12 0001-0002" → "TR1200010002". Checks nothing.
QString panelNormalizeIban(const QString &text);

} // namespace korvane
