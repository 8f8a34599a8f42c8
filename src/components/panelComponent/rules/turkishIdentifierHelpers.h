#pragma once

#include <QString>

#include <optional>

namespace korvane {

// Checks a Turkish tax number (VKN, 10 digits) or identity number (TCKN, 11 digits) by its
// published check-digit rule, after trimming. None when it is valid; otherwise the Turkish
// message that says what is wrong. The caller decides how to show it.
std::optional<QString> panelTurkishIdentifierValidationMessage(const QString &text);

} // namespace korvane
