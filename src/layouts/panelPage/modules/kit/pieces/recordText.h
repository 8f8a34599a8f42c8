#pragma once

// How a rule reads a text member of a record the server sent.

#include "core/json.h"

#include <QString>

#include <vector>

namespace korvane {

// The member's text as the record holds it; "" when missing.
inline QString recordMemberText(const Json &record, const char *key)
{
    return toQString(jsonText(jsonMember(record, key)));
}

// The member trimmed; `fallback` when missing or blank (a currency, a status).
inline QString recordCodeOr(const Json &record, const char *key, const QString &fallback)
{
    const QString code = recordMemberText(record, key).trimmed();
    return code.isEmpty() ? fallback : code;
}

// The elements of the record's list member, one that is no object taken as an empty record; none
// when the member holds no list.
inline std::vector<Json> recordObjects(const Json &record, const char *key)
{
    std::vector<Json> objects;
    const Json &list = jsonMember(record, key);
    if (!list.is_array())
        return objects;
    for (const Json &element : list)
        objects.push_back(element.is_object() ? element : Json::object());
    return objects;
}

} // namespace korvane
