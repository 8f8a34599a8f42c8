/*
 * Turns employee, attendance and minute values of JSON records into the texts and choices the
 * human-resources screens show. Names and personnel numbers are trimmed on reading, so a blank one
 * counts as missing, and "-" stands for nothing to show. That dash is also a signal: whether a
 * record gets its employee filled in depends on the name function returning it.
 */
#include "layouts/panelPage/modules/people/hrRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include <cmath>
#include <optional>

namespace korvane {

namespace {

QString trimmedText(const Json &record, const char *key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

// Integers are taken first, since is_number() holds for them too and a detour through double would
// lose digits of very large ones. A fraction is cut towards zero (90.9 gives 90), null gives none,
// and anything else must parse as a whole number once trimmed.
std::optional<long long> wholeMinutes(const Json &value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number())
        return static_cast<long long>(std::trunc(value.get<double>()));
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    const long long read = toQString(jsonText(value)).trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(read) : std::nullopt;
}

} // namespace

QString hrEmployeeName(const Json &record)
{
    const Json &nested = jsonMember(record, "employee");
    const Json &source = nested.is_object() ? nested : record;
    const QString name = (trimmedText(source, "firstName") + u' ' + trimmedText(source, "lastName")).trimmed();
    if (!name.isEmpty())
        return name;
    const QString number = trimmedText(source, "personnelNo");
    return number.isEmpty() ? QStringLiteral("-") : number;
}

Json hrRecordWithEmployee(Json record, const std::vector<Json> &employees)
{
    // What the record says of its employee stands.
    if (hrEmployeeName(record) != QLatin1String("-"))
        return record;
    // Reached only with neither a name nor a personnel number: a record holding just a number
    // already reads as that number and has returned above.
    fillChosenMap(record, "employee", "employeeId", employees,
                  {{"firstName", {QStringLiteral("firstName")}},
                   {"lastName", {QStringLiteral("lastName")}},
                   {"personnelNo", {QStringLiteral("personnelNo")}}});
    return record;
}

const PanelCodeTable &hrEmployeeStatuses()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const PanelCodeTable table = panelCodeTable({
        {"ACTIVE", "Aktif"},
        {"PASSIVE", "Pasif"},
        {"LEFT", "İşten Ayrıldı"},
        {"ARCHIVED", "Arşivde"},
    });
    return table;
}

const PanelCodeTable &hrAttendanceStatuses()
{
    static const PanelCodeTable table = panelCodeTable({{"OPEN", "Çalışıyor"}, {"CLOSED", "Çıkış Yapıldı"}});
    return table;
}

QString hrMinutesText(const Json &value)
{
    const std::optional<long long> minutes = wholeMinutes(value);
    if (!minutes)
        return QStringLiteral("-");
    // Negative values end here too, so the division below only sees 1 or more: 125 gives 2 and 5,
    // "2 sa 5 dk"; 60 gives 1 and 0, "1 sa".
    if (*minutes < 1)
        return QStringLiteral("0 dk");
    const long long hours = *minutes / 60;
    const long long rest = *minutes % 60;
    if (hours == 0)
        return QStringLiteral("%1 dk").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 sa").arg(hours);
    return QStringLiteral("%1 sa %2 dk").arg(hours).arg(rest);
}

std::vector<FormChoice> hrEmployeeStatusChoices()
{
    std::vector<FormChoice> choices;
    // The codes are listed again because their order matters here; a status added to the table
    // appears in the forms only once it is added here too.
    for (const char *code : {"ACTIVE", "PASSIVE", "LEFT", "ARCHIVED"})
        choices.push_back({hrEmployeeStatuses().value(QLatin1String(code)), QString::fromLatin1(code)});
    return choices;
}

std::vector<FormChoice> hrActiveEmployeeChoices(const std::vector<Json> &employees)
{
    std::vector<FormChoice> choices;
    for (const Json &card : employees) {
        const QString id = trimmedText(card, "id");
        // The status is compared untrimmed and by case, so "active" is left out, while an id of
        // spaces counts as none.
        if (toQString(jsonText(jsonMember(card, "status"))) != QLatin1String("ACTIVE") || id.isEmpty())
            continue;
        choices.push_back({panelValue(jsonMember(card, "personnelNo")) + QStringLiteral(" • ") + hrEmployeeName(card),
                           toQString(jsonText(jsonMember(card, "id")))});
    }
    return choices;
}

} // namespace korvane
