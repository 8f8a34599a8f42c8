/*
 * Looks codes up in capitals but falls back to the code as given, so an unknown "abc" shows as
 * "abc", not "ABC".
 */
#include "components/panelComponent/rules/panelCodeLabels.h"

#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

QString panelCodeLabel(const PanelCodeTable &table, const QString &code) { return table.value(panelUpper(code), code); }

QString panelCodeLabel(const PanelCodeTable &table, const Json &value)
{
    if (value.is_null())
        return QStringLiteral("-");
    return panelCodeLabel(table, toQString(jsonText(value)));
}

} // namespace korvane
