#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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
// How closely a title answers a search, both already through panelSearchLower: 0 the title is the
// query, 1 it starts with it, 2 one of its words does, 3 it holds it elsewhere, 4 it does not
// hold it (the row matched on another text). Searches list lower ranks first so that typing a
// title finds that title.
int panelTitleMatchRank(const QString &lowerTitle, const QString &lowerQuery);
// Rows (maps with a "title") stably ordered by panelTitleMatchRank of their title: each rank
// keeps the order given.
std::vector<Json> panelRankedByTitle(std::vector<Json> rows, const QString &lowerQuery);

// A number as the server or a user wrote it: a JSON number, or a text with "," or "." as the
// decimal separator ("1234,56"). A text with both separators ("1.234,56") does not read.
std::optional<double> panelReadNumber(const Json &value);
// The one reader of a number typed into a form field (amount, price, quantity, rate, percent),
// written the Turkish way. After trimming:
// - "," is the decimal separator, at most once: "1,5" = 1.5, "1.500,25" = 1500.25;
// - points or spaces group the whole part in threes: "1.500" = "1 500" = 1500, "12.345.678";
//   a group never starts with 0, so "0.500" = 0.5;
// - otherwise a single point is a decimal point: "1.5" = 1.5, "1.50", "1234.567" = 1234.567;
// - a leading "-" or "+";
// - a point after the comma ("12,345.6", written the English way) is refused rather than guessed,
//   as is anything else: words, "1e3", "1,2,3", a grouping out of threes ("1.50.0").
// A blank reads as no value: the form decides whether a blank is refused or has a default.
std::optional<double> panelReadTypedNumber(const QString &typed);
// The one reader of a typed amount of money (a sum paid, booked or allowed, as opposed to a
// price per unit, a rate or a quantity): read as panelReadTypedNumber, then rounded to the kuruş,
// half away from zero, on the digits typed: "12,345" = 12.35, "1.234,567" = 1234.57,
// "0,004" = 0. A form confirms and sends this figure, so what is asked is what is sent; an
// amount that rounds to 0 meets the form's own zero-amount refusal.
std::optional<double> panelReadTypedMoney(const QString &typed);
// What a form tells the user when a typed number does not read.
QString panelTypedNumberRefusal();
// What a posting question shows of figures it will send: `label` and each figure with all its
// decimals after a "," and no grouping, joined by " / " ("Miktar: 1500 / 2,5 / 1,125"); empty
// without figures.
QString panelFiguresLine(const QString &label, const std::vector<double> &figures);
// A question before a stock or money posting: `message`, an empty line, then the non-empty
// `figureLines`, one a line.
QString panelQuestionWithFigures(const QString &message, const QStringList &figureLines);
// The figures under `key` of each map in `rows` (the quantities of a body's lines); a row without
// one counts as 0.
std::vector<double> panelFiguresOf(const Json &rows, const char *key);

// A stored number as a form field offers it for editing, so that panelReadTypedNumber reads it
// back exactly: its text as stored where that reads back ("2.5", "8"), else the shortest decimals
// after a "," (1.125, which would read as 1125, → "1,125"). A value that is no number keeps its
// text; a missing or blank one is `fallback`.
QString panelTypedNumberText(const Json &value, const QString &fallback = QString());
// Something is typed and it is no number (a blank is not refused here: the form decides).
bool panelTypedNumberRefused(const QString &typed);
// `usual` for a figure that reads or is blank; panelTypedNumberRefusal for one that is refused.
QString panelTypedNumberMessage(const QString &typed, const QString &usual);

// An ISO-8601 date or date-time ("2025-03-15", "2025-03-15T21:30:00.123Z", "...+03:00",
// "20250315"). A text without a zone is local time; a date alone is local midnight.
std::optional<QDateTime> panelReadDateTime(const Json &value);

// The value's text, trimmed; the fallback when missing or blank.
QString panelValue(const Json &value, const QString &fallback = QStringLiteral("-"));

// The first key whose value is present and not blank, as it stands (not trimmed).
QString panelMapValue(const Json &record, const QStringList &keys, const QString &fallback = QStringLiteral("-"));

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
