#pragma once

// Reading the amounts and days of the books' records: amounts are added up in kuruş, so a
// report's totals are exactly the sums of its lines; days are year-month-day texts, which
// compare as the days they name.

#include "core/json.h"

#include <QString>

#include <cmath>
#include <optional>

namespace korvane::devserver::bookValues {

using Cents = long long;

inline QString text(const Json &value) { return QString::fromStdString(jsonText(value)).trimmed(); }

// A number, or decimal text with "." as the point; none for anything else.
inline std::optional<double> numberIfAny(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// Unreadable counts as 0 in the books.
inline double number(const Json &value) { return numberIfAny(value).value_or(0.0); }

inline Cents cents(const Json &value) { return std::llround(number(value) * 100.0); }
inline Json money(Cents amount) { return Json(double(amount) / 100.0); }

inline QString dayOf(const Json &record, const char *key) { return text(jsonMember(record, key)).left(10); }

inline bool within(const QString &day, const QString &from, const QString &to)
{
    return (from.isEmpty() || day >= from) && (to.isEmpty() || day <= to);
}

inline bool isPosted(const Json &record)
{
    const QString status = text(jsonMember(record, "status")).toUpper();
    return status.isEmpty() || status == u"POSTED";
}

} // namespace korvane::devserver::bookValues
