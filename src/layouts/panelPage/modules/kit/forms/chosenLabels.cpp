/*
 * Completes a record with texts from the list entry its id points to, and sums priced lines.
 * fillChosenText() and fillChosenMap() take the same path: a value already present is left alone,
 * chosenIdOf() reads the id, chosenRow() finds the entry, and only non-empty texts are copied.
 * With no id or no match the record stays unchanged.
 */
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

// The pointer leads into `list` itself, so it is good only while that vector lives unchanged. The
// first match wins.
const Json *chosenRecord(const std::vector<Json> &list, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const Json &record : list) {
        if (chosenIdOf(record, "id") == id)
            return &record;
    }
    return nullptr;
}

std::optional<Json> chosenRow(JsonRows list, const QString &id)
{
    if (id.isEmpty())
        return std::nullopt;
    auto found = list.findWithId(id, [&id](const Json &record) { return chosenIdOf(record, "id") == id; });
    if (!found)
        return std::nullopt;
    return std::move(found->second);
}

QString chosenIdOf(const Json &record, const char *key)
{
    const Json &value = jsonMember(record, key);
    // Numbers are turned into text so that they compare with text ids; other kinds give an empty
    // id, which the lookups treat as nothing chosen.
    return value.is_string() || value.is_number() ? toQString(jsonText(value)).trimmed() : QString();
}

// Null, a blank string and an empty object count as absent, while 0, false and an empty array
// count as present.
bool chosenPresent(const Json &record, const char *key)
{
    const Json &value = jsonMember(record, key);
    if (value.is_null())
        return false;
    if (value.is_string())
        return !toQString(value.get<std::string>()).trimmed().isEmpty();
    if (value.is_object())
        return !value.empty();
    return true;
}

void fillChosenText(Json &record, const char *key, const char *idKey, JsonRows list, const QStringList &sourceKeys)
{
    if (!record.is_object() || chosenPresent(record, key))
        return;
    const std::optional<Json> chosen = chosenRow(list, chosenIdOf(record, idKey));
    if (!chosen)
        return;
    const QString text = panelMapValue(*chosen, sourceKeys, QString());
    if (!text.isEmpty())
        record[key] = toStd(text);
}

void fillChosenMap(Json &record, const char *mapKey, const char *idKey, JsonRows list,
                   const std::vector<ChosenField> &fields)
{
    if (!record.is_object() || chosenPresent(record, mapKey))
        return;
    const std::optional<Json> chosen = chosenRow(list, chosenIdOf(record, idKey));
    if (!chosen)
        return;
    Json map = Json::object();
    // Written even when no field yields a text, so the map is never empty and a second call finds
    // it present.
    map["id"] = toStd(chosenIdOf(record, idKey));
    for (const ChosenField &field : fields) {
        const QString text = panelMapValue(*chosen, field.sourceKeys, QString());
        if (!text.isEmpty())
            map[field.key] = toStd(text);
    }
    record[mapKey] = std::move(map);
}

std::optional<double> chosenNumber(const Json &record, const char *key)
{
    return panelReadNumber(jsonMember(record, key));
}

// Each part is rounded before adding, so the total agrees with the two rounded figures. With
// two-decimal rounding, 10.004 and 2.004 give 12.00, where rounding only the sum would give 12.01.
double ChosenLineSums::grand() const { return erpRound2(erpRound2(net) + erpRound2(vat)); }

ChosenLineSums chosenLineSums(const Json &lines)
{
    ChosenLineSums sums;
    if (!lines.is_array() || lines.empty()) {
        // No lines at all counts as incomplete, not as a finished total of zero.
        sums.complete = false;
        return sums;
    }
    for (const Json &line : lines) {
        const std::optional<double> quantity = chosenNumber(line, "quantity");
        const std::optional<double> price = chosenNumber(line, "unitPrice");
        if (!line.is_object() || !quantity || !price) {
            // The remaining lines are still summed, so the figures are partial whenever `complete`
            // is false. A missing discount or VAT rate counts as 0 and does not clear the flag.
            sums.complete = false;
            continue;
        }
        const double discount = chosenNumber(line, "discountRate").value_or(0);
        sums.net += erpLineNet(*quantity, *price, discount);
        sums.vat += erpLineVat(*quantity, *price, chosenNumber(line, "vatRate").value_or(0), discount);
    }
    return sums;
}

} // namespace korvane
