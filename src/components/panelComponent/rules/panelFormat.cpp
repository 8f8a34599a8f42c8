/*
 * Turns stored values into the texts that screens show, and typed texts into numbers. Stored and
 * typed numbers have separate readers: "1.500" is 1.5 to panelReadNumber, where a point is a
 * decimal separator, and 1500 to readTypedDecimal, where it can group thousands.
 * panelTypedNumberText stands between the two, so that a stored figure offered in a field reads
 * back as the same figure. The money, number and date texts go through panelReadNumber or
 * panelReadDateTime first and fall back to a fixed or stored text when these give no value.
 */
#include "components/panelComponent/rules/panelFormat.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvane {

namespace {

QString trimmedText(const Json &value) { return toQString(jsonText(value)).trimmed(); }

// |value| with exactly two decimals and "." before them. The digits come from the stored
// double: 2.675 is stored as 2.67499… and gives 2.67. An exact half rounds up; only a multiple
// of 1/8 with an odd numerator (…,125 …,375 …,625 …,875) can sit exactly on one.
std::string twoDecimals(double magnitude)
{
    // The largest double has 309 digits before the point, so 400 characters hold any fixed form
    // with three decimals and to_chars cannot run out of room.
    char buffer[400];
    const double eighths = magnitude * 8;
    const bool exactHalf = std::floor(eighths) == eighths && std::fmod(eighths, 2.0) == 1.0;
    // to_chars settles an exact tie towards the even digit, so 0.125 would come out as 0.12; only
    // ties need the path below.
    if (!exactHalf) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 2);
        return std::string(buffer, result.ptr);
    }
    // Exact: "n.dd5". Drop the 5 and add one hundredth by hand.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 3);
    // Leaves off the final 5: 2.125 is cut to "2.12", and raising its last digit gives "2.13".
    std::string digits(buffer, result.ptr - 1);
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.')
            continue;
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return '1' + digits;
}

// All the decimals a double holds, as few as read back to it, after a ",": 1.125 → "1,125",
// 1500 → "1500". Never an exponent; never "-0".
QString commaDecimals(double value)
{
    char buffer[400];
    // Adding 0.0 turns -0.0 into 0.0 and changes no other number. Without a precision to_chars
    // writes the shortest digits that read back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer)).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString groupedThousands(const std::string &integerDigits)
{
    QString out;
    const int count = int(integerDigits.size());
    for (int i = 0; i < count; ++i) {
        // The count runs from the right: for "1234567" points go before indexes 1 and 4, giving
        // "1.234.567". The test for i > 0 keeps "123456" from starting with a point.
        if (i > 0 && (count - i) % 3 == 0)
            out += QLatin1Char('.');
        out += QLatin1Char(integerDigits[size_t(i)]);
    }
    return out;
}

} // namespace

// Working character by character keeps the length: "ß" stays as it is, where QString::toUpper
// would make it "SS".
QString panelUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toUpper(); // the simple mapping: "ı" → "I", "i" → "I"
    return out;
}

QString panelLower(const QString &text)
{
    QString out = text;
    // Qt leaves "İ" alone here (its lower case is "i" plus a combining dot); one to one it is "i".
    for (QChar &c : out)
        c = c.unicode() == 0x0130 ? QLatin1Char('i') : c.toLower();
    return out;
}

QString panelSearchLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() == 0x0130)
            c = QLatin1Char('i');
        else if (c == QLatin1Char('I'))
            c = QChar(0x0131);
        else
            c = c.toLower();
    }
    return out;
}

int panelTitleMatchRank(const QString &lowerTitle, const QString &lowerQuery)
{
    // With an empty query each title gets the same rank, so panelRankedByTitle leaves the rows in
    // the order given.
    if (lowerQuery.isEmpty() || !lowerTitle.contains(lowerQuery))
        return 4;
    if (lowerTitle == lowerQuery)
        return 0;
    if (lowerTitle.startsWith(lowerQuery))
        return 1;
    // A word starts after anything that is not a letter or digit: "E-İrsaliye" has "irsaliye".
    for (qsizetype at = lowerTitle.indexOf(lowerQuery, 1); at > 0; at = lowerTitle.indexOf(lowerQuery, at + 1))
        if (!lowerTitle.at(at - 1).isLetterOrNumber())
            return 2;
    return 3;
}

std::vector<Json> panelRankedByTitle(std::vector<Json> rows, const QString &lowerQuery)
{
    std::vector<std::pair<int, Json>> ranked;
    ranked.reserve(rows.size());
    // std::move is only a cast here. The row is moved out inside emplace_back, once both arguments
    // are evaluated, so its title is read while it is still whole.
    for (Json &row : rows)
        ranked.emplace_back(panelTitleMatchRank(panelSearchLower(toQString(jsonText(jsonMember(row, "title")))),
                                                lowerQuery),
                            std::move(row));
    // Compares the rank alone; comparing whole pairs would order rows of equal rank by their JSON
    // content and lose the given order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Json> ordered;
    ordered.reserve(ranked.size());
    for (auto &[rank, row] : ranked)
        ordered.push_back(std::move(row));
    return ordered;
}

std::optional<double> panelReadNumber(const Json &value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.is_null())
        return std::nullopt;
    // With each comma made a point, "1234,56" reads as 1234.56, while "1.234,56" becomes
    // "1.234.56" and is refused below for its second point.
    std::string text = trimmedText(value).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end must be checked to refuse "12 kg". It also accepts "inf" and "nan", which isfinite turns
    // away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

namespace {

// A typed number as its sign and its digits before and after the decimal separator, by the one
// rule of panelReadTypedNumber.
struct TypedDecimal
{
    bool negative = false;
    std::string whole;    // digits, "0" when none were typed
    std::string decimals; // digits, possibly empty
};

std::optional<TypedDecimal> readTypedDecimal(const QString &typed)
{
    QString text = typed.trimmed();
    // Formatted numbers copied from elsewhere may be grouped with no-break spaces; the pattern
    // knows only the plain one.
    text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    // Sign, whole part, then ",decimals" or ".decimals". The grouped whole parts come first, so
    // that "1.500" is tried as grouped before as "1" and ".500".
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)(?:([1-9][0-9]{0,2}(?:\\.[0-9]{3})+)|([1-9][0-9]{0,2}(?: [0-9]{3})+)|([0-9]*))"
                       "(?:,([0-9]+)|\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (text.isEmpty() || !m.hasMatch())
        return std::nullopt;
    // Asks whether the ungrouped alternative took part, not whether it holds digits: for ",5" or
    // ".5" it matched an empty text, and its start is still 0 or more.
    const bool plain = m.capturedStart(4) >= 0;
    QString whole = m.captured(2) + m.captured(3) + m.captured(4);
    whole.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    const QString comma = m.captured(5);
    const QString point = m.captured(6);
    // A point after a grouped whole part ("1.500.5") is no decimal point; nor is anything without digits.
    if ((!plain && !point.isEmpty()) || (whole.isEmpty() && comma.isEmpty() && point.isEmpty()))
        return std::nullopt;
    TypedDecimal decimal;
    decimal.negative = m.captured(1) == QLatin1String("-");
    decimal.whole = whole.isEmpty() ? std::string("0") : whole.toStdString();
    decimal.decimals = (comma.isEmpty() ? point : comma).toStdString();
    return decimal;
}

std::optional<double> decimalValue(const TypedDecimal &decimal)
{
    // The digits are put together as text and converted once, so the result is the double nearest
    // to what was typed, without the extra rounding of adding a whole and a fraction.
    const std::string normal = (decimal.negative ? "-" : "") + decimal.whole
                               + (decimal.decimals.empty() ? std::string() : "." + decimal.decimals);
    double number = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), number);
    // A number too large for a double is reported as an error and gives no value.
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(number))
        return std::nullopt;
    return number + 0.0; // "-0" is 0
}

} // namespace

std::optional<double> panelReadTypedNumber(const QString &typed)
{
    const std::optional<TypedDecimal> decimal = readTypedDecimal(typed);
    return decimal ? decimalValue(*decimal) : std::nullopt;
}

std::optional<double> panelReadTypedMoney(const QString &typed)
{
    std::optional<TypedDecimal> decimal = readTypedDecimal(typed);
    if (!decimal)
        return std::nullopt;
    // Rounded on the digits typed, not on the nearest double: "1,005" is 1,01 as the user reads it.
    std::string kurus = decimal->whole + (decimal->decimals + "00").substr(0, 2);
    // The third decimal alone decides, since halves go away from zero: "12,345" has kurus "1234"
    // and becomes "1235", that is 12.35, while "12,3449" stays 12.34.
    if (decimal->decimals.size() > 2 && decimal->decimals[2] >= '5') {
        std::size_t i = kurus.size();
        // Carries through trailing nines: "0,995" starts as "099", becomes "000" and then "100",
        // that is 1.00. When all digits are nines, as in "9,995", a 1 goes in front: "999" becomes
        // "1000", that is 10.00.
        while (i > 0 && kurus[i - 1] == '9')
            kurus[--i] = '0';
        if (i == 0)
            kurus.insert(kurus.begin(), '1');
        else
            ++kurus[i - 1];
    }
    // The whole part holds at least one digit, so something is left before the last two. The sign
    // was kept apart, so "-12,345" rounds to -12.35.
    decimal->whole = kurus.substr(0, kurus.size() - 2);
    decimal->decimals = kurus.substr(kurus.size() - 2);
    return decimalValue(*decimal);
}

QString panelTypedNumberRefusal()
{
    return QStringLiteral("Sayıyı 1.500,25 biçiminde yazın: binlikler nokta, ondalıklar virgülle ayrılır.");
}

QString panelTypedNumberText(const Json &value, const QString &fallback)
{
    const std::optional<double> number = panelReadNumber(value);
    const QString stored = panelValue(value, fallback);
    // A stored 1.125 has the text "1.125", which a form would read as 1125; the values differ, so
    // "1,125" is offered instead. "2.5" reads back as 2.5 and stays. Text that is no number is
    // kept too, so the user sees what is stored.
    return !number || panelReadTypedNumber(stored) == number ? stored : commaDecimals(*number);
}

QString panelFiguresLine(const QString &label, const std::vector<double> &figures)
{
    QStringList written;
    for (const double figure : figures)
        written.append(commaDecimals(figure));
    return figures.empty() ? QString() : label + QStringLiteral(": ") + written.join(QStringLiteral(" / "));
}

QString panelQuestionWithFigures(const QString &message, const QStringList &figureLines)
{
    QStringList lines = figureLines;
    // panelFiguresLine gives an empty text when there are no figures. Dropping these avoids blank
    // lines, and when none is left the message stands without the gap below it.
    lines.removeAll(QString());
    return lines.isEmpty() ? message : message + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

std::vector<double> panelFiguresOf(const Json &rows, const char *key)
{
    std::vector<double> figures;
    if (!rows.is_array())
        return figures;
    // Adds one figure for each row, in order, so that figure and row share an index; a value that
    // does not read also becomes 0.
    for (const Json &row : rows)
        figures.push_back(panelReadNumber(jsonMember(row, key)).value_or(0));
    return figures;
}

bool panelTypedNumberRefused(const QString &typed)
{
    return !typed.trimmed().isEmpty() && !panelReadTypedNumber(typed);
}

QString panelTypedNumberMessage(const QString &typed, const QString &usual)
{
    return panelTypedNumberRefused(typed) ? panelTypedNumberRefusal() : usual;
}

std::optional<QDateTime> panelReadDateTime(const Json &value)
{
    // Only a JSON string is read, so the number 20250315 is no date although the text "20250315"
    // is.
    if (!value.is_string())
        return std::nullopt;
    // The forms servers write: extended or basic, "T" or a space, optional seconds and
    // fractions, "Z", an offset or no zone.
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                           R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                                           R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(trimmedText(value));
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the shape; QDate refuses days that do not exist, such as 2025-02-30.
    QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // A group that took no part is an empty text and toInt gives 0 for it, so a date alone becomes
    // midnight and a missing minute or second counts as 0.
    int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // Brings the fraction to exactly three digits: "5" becomes 500, "123456" is cut to 123 without
    // rounding, and no fraction is 0.
    const int millis = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // QTime does not accept hour 24, so "2025-03-15T24:00" is turned into 00:00 on 16 March before
    // the time is built.
    if (hour == 24 && minute == 0 && second == 0 && millis == 0) { // end of the day
        hour = 0;
        date = date.addDays(1);
    }
    const QTime time(hour, minute, second, millis);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8).trimmed();
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    // With "Z" the sign group is empty and the offset stays 0, which is UTC.
    if (!m.captured(9).isEmpty()) {
        const int offsetHours = m.captured(10).toInt();
        const int offsetMinutes = m.captured(11).toInt();
        // No zone lies beyond ±14:00: such a time would be read with its offset dropped.
        if (offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 14 * 60)
            return std::nullopt;
        offset = (offsetHours * 60 + offsetMinutes) * 60;
        if (m.captured(9) == QLatin1String("-"))
            offset = -offset;
    }
    // The moment stays the same and only its expression changes: 21:30 UTC is 00:30 of the next
    // day on a computer at +03:00.
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

QString panelValue(const Json &value, const QString &fallback)
{
    if (value.is_null())
        return fallback;
    const QString text = trimmedText(value);
    return text.isEmpty() ? fallback : text;
}

QString panelMapValue(const Json &record, const QStringList &keys, const QString &fallback)
{
    for (const QString &key : keys) {
        const Json &value = jsonMember(record, key.toStdString());
        if (!value.is_null() && !trimmedText(value).isEmpty())
            return toQString(jsonText(value));
    }
    return fallback;
}

QString panelMoney(const Json &value, const QString &currency)
{
    const std::optional<double> number = panelReadNumber(value);
    if (!number)
        return QStringLiteral("-");
    // Formats the magnitude and puts the sign on afterwards, because it belongs before the
    // currency symbol: "-₺1.500,00", not "₺-1.500,00".
    const std::string digits = twoDecimals(std::fabs(*number));
    const size_t point = digits.find('.');
    const QString amount =
        groupedThousands(digits.substr(0, point)) + QLatin1Char(',') + QString::fromLatin1(digits.substr(point + 1));
    const QString sign = *number < 0 ? QStringLiteral("-") : QString();
    const QString code = panelUpper(currency.trimmed());
    if (code == QLatin1String("TRY"))
        return sign + QStringLiteral("₺") + amount;
    if (code == QLatin1String("USD"))
        return sign + QLatin1Char('$') + amount;
    if (code == QLatin1String("EUR"))
        return sign + QStringLiteral("€") + amount;
    return sign + amount + QLatin1Char(' ') + code;
}

QString panelNumber(const Json &value, const QString &fallback, bool fixed)
{
    if (value.is_null())
        return fallback;
    const std::optional<double> number = panelReadNumber(value);
    if (!number)
        return panelValue(value, fallback);
    QString text = toQString(twoDecimals(std::fabs(*number)));
    if (!fixed) {
        // The point ends the run of zeros, so "100.00" becomes "100." and then "100", and the
        // zeros of the whole part survive.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return (*number < 0 ? QStringLiteral("-") : QString()) + text;
}

QString panelDate(const Json &value, const QString &fallback)
{
    if (value.is_null())
        return fallback;
    const std::optional<QDateTime> moment = panelReadDateTime(value);
    if (!moment)
        return panelValue(value, fallback);
    return panelDate(*moment, fallback);
}

QString panelDate(const QDateTime &value, const QString &fallback)
{
    if (!value.isValid())
        return fallback;
    return value.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString panelDateOnly(const Json &value, const QString &fallback)
{
    if (value.is_null())
        return fallback;
    static const QRegularExpression leadingDate(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"));
    const QRegularExpressionMatch m = leadingDate.match(trimmedText(value));
    // Takes the date from the text itself: "2025-12-31T22:30:00Z" stays 31.12.2025, although at
    // +03:00 the local date is already 1 January.
    if (m.hasMatch())
        return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1);
    // Reached by forms without dashes: "20250315" becomes "15.03.2025 00:00", and the part before
    // the blank is kept.
    return panelDate(value, fallback).section(QLatin1Char(' '), 0, 0);
}

QString panelDateOnly(const QDateTime &value, const QString &fallback)
{
    if (!value.isValid())
        return fallback;
    // Uses the date in the value's own time zone, whereas panelDate converts to local time first,
    // so the two can name different days.
    return value.date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString panelNormalizeIban(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Upper-casing comes first because the filter knows only capitals; small letters would
    // otherwise be dropped. Letters outside A-Z, such as "Ç", are left out.
    for (const QChar c : panelUpper(text)) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    }
    return out;
}

} // namespace korvane
