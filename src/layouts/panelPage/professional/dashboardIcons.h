#pragma once

#include "components/panelComponent/widgets/dashboardGlyphs.h"
#include "layouts/panelPage/professional/dashboardRules.h"

#include <QColor>
#include <QIcon>
#include <QString>

namespace korvane {

// The icon the dashboard's rules name; `iconName` is the catalogue's icon for
// DashboardIcon::module.
QIcon dashboardIcon(professional::DashboardIcon icon, const QString &iconName, const QColor &color);

} // namespace korvane
