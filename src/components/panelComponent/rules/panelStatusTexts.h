#pragma once

#include "core/json.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

namespace korvane {

// A table of server codes (in capitals) and their Turkish texts, and its look-up: the code in
// capitals; an unknown code comes back as it came (trimmed), a missing or blank one as "-".
using PanelCodeTable = QHash<QString, QString>;
PanelCodeTable panelCodeTable(std::initializer_list<std::pair<const char *, const char *>> rows);
QString panelCodeText(const PanelCodeTable &table, const Json &value);

// Turkish texts of the server's codes. Codes are looked up in capitals; an unknown code is
// shown as it came (trimmed), a missing or blank one as "-".
QString panelStatusText(const Json &value);
QString panelAccountTypeText(const Json &value);
QString panelBalanceSideText(const Json &value);
// A unit of measure by its name ("C62" "Adet", "KGM" "Kg", "MTK" "m²" …); a unit outside the
// table, which may already be a name ("Adet"), comes back as it came (trimmed), a missing one "-".
QString panelUnitText(const Json &value);
// The same for a unit written as text, a name or a code alike; a blank one stays blank.
QString panelUnitName(const QString &unit);
// Every code outside the table, and a missing one, reads "Cari Hareketi".
QString panelAccountMovementText(const Json &value);

// The colour family of a status badge, picked from the words of the text the user reads.
enum class PanelBadgeTone { Green, Red, Orange, Blue };
PanelBadgeTone panelStatusBadgeTone(const QString &text);

} // namespace korvane
