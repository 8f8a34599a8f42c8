#include "layouts/panelPage/modules/people/hrRules.h"

#include "components/panelComponent/panelFormat.h"

#include <cmath>
#include <optional>
#include <utility>

namespace korvane {

namespace {

using LabelTable = std::vector<std::pair<QString, QString>>;

const LabelTable &employeeStatuses()
{
    static const LabelTable table = {
        {QStringLiteral("ACTIVE"), QStringLiteral("Aktif")},
        {QStringLiteral("PASSIVE"), QStringLiteral("Pasif")},
        {QStringLiteral("LEFT"), QStringLiteral("İşten Ayrıldı")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return table;
}

const LabelTable &attendanceStatuses()
{
    static const LabelTable table = {
        {QStringLiteral("OPEN"), QStringLiteral("Çalışıyor")},
        {QStringLiteral("CLOSED"), QStringLiteral("Çıkış Yapıldı")},
    };
    return table;
}

QString labelFrom(const LabelTable &table, const Json &value)
{
    if (value.is_null())
        return QStringLiteral("-");
    const QString text = toQString(jsonText(value));
    const QString code = panelUpper(text);
    for (const auto &[key, label] : table) {
        if (key == code)
            return label;
    }
    return text;
}

QString trimmedText(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))).trimmed(); }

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

QString hrEmployeeStatusText(const Json &value) { return labelFrom(employeeStatuses(), value); }

QString hrAttendanceStatusText(const Json &value) { return labelFrom(attendanceStatuses(), value); }

QString hrMinutesText(const Json &value)
{
    const std::optional<long long> minutes = wholeMinutes(value);
    if (!minutes)
        return QStringLiteral("-");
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
    for (const auto &[code, label] : employeeStatuses())
        choices.push_back({label, code});
    return choices;
}

std::vector<FormChoice> hrActiveEmployeeChoices(const std::vector<Json> &employees)
{
    std::vector<FormChoice> choices;
    for (const Json &card : employees) {
        const QString id = trimmedText(card, "id");
        if (toQString(jsonText(jsonMember(card, "status"))) != QLatin1String("ACTIVE") || id.isEmpty())
            continue;
        choices.push_back({panelValue(jsonMember(card, "personnelNo")) + QStringLiteral(" • ") + hrEmployeeName(card),
                           toQString(jsonText(jsonMember(card, "id")))});
    }
    return choices;
}

} // namespace korvane
