#pragma once

// The code tables whose unknown codes show as they came, not trimmed (the logistics, HR and
// credit states), read by one look-up.

#include "components/panelComponent/rules/panelStatusTexts.h"
#include "core/json.h"

#include <QString>

namespace korvane {

// The table's text of `code` compared in capitals; a code outside the table comes back unchanged
// (blanks and all; an empty text stays empty).
QString panelCodeLabel(const PanelCodeTable &table, const QString &code);
// "-" for a missing value, else the label of its text.
QString panelCodeLabel(const PanelCodeTable &table, const Json &value);

} // namespace korvane
