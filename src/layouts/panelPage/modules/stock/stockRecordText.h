#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// How the stock rules read a record's values and write a form's: small helpers the material
// usage and quality rules share.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"

#include <QString>

#include <optional>

namespace korvane::stockText {

// The value's text; "" when missing.
inline QString of(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))); }

inline QString orElse(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text;
}

// A nested value that is not a map reads as an empty one.
inline Json mapOf(const Json &record, const char *key)
{
    const Json &value = jsonMember(record, key);
    return value.is_object() ? value : Json::object();
}

inline Json textOrNull(const std::optional<QString> &value) { return value ? Json(toStd(*value)) : Json(nullptr); }

// "productCode productName" trimmed, "Ürün" for a product without a name.
inline QString productLabel(const Json &product)
{
    return (of(product, "productCode") + u' ' + orElse(of(product, "productName"), QStringLiteral("Ürün"))).trimmed();
}

} // namespace korvane::stockText
