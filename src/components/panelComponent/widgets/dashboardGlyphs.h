#pragma once

#include <QColor>
#include <QIcon>

namespace korvane {

// The glyphs of the dashboard and the digital tools beyond the workspace's own, drawn as
// vectors on the same 24 × 24 grid with the same line.
enum class DashboardGlyph {
    Rocket,
    Compass,
    PointOfSale,
    StarOutline,
    LineChart,
    Donut,
    Waterfall,
    BarChart,
    Lock,
    WebOff,
    Dashboard,
};

QIcon dashboardGlyph(DashboardGlyph glyph, const QColor &color);

} // namespace korvane
