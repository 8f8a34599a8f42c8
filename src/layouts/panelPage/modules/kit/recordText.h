#pragma once

// How a rule reads a text member of a record the server sent.

#include "core/json.h"

#include <QString>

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

} // namespace korvane
