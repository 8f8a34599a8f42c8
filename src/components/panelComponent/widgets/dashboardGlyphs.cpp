/*
 * Builds each dashboard glyph as one path in 24 × 24 coordinates and turns it into an icon of the
 * wanted colour. Small helpers make the parts, nearly all through the same line width, and glyph()
 * unites them into one shape. The public function only hands that builder and the colour to the
 * shared icon code.
 */
#include "components/panelComponent/widgets/dashboardGlyphs.h"

#include "components/panelComponent/widgets/panelIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>

namespace korvane {

namespace {

constexpr qreal kLine = 2.0;

QPainterPath stroked(const QPainterPath &path) { return panelStroked(path, kLine); }

QPainterPath line(std::initializer_list<QPointF> points) { return stroked(panelPolyline(points)); }

QPainterPath closed(std::initializer_list<QPointF> points) { return stroked(panelPolygon(points)); }

QPainterPath ring(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return stroked(path);
}

// Not passed through stroked(), unlike ring(), so it stays a filled disc.
QPainterPath dot(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath box(qreal x, qreal y, qreal w, qreal h, qreal radius = 2)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return stroked(path);
}

QPainterPath star()
{
    QPainterPath path;
    // Ten corners 36° apart, outer radius 9 and inner 4.2 in turn, from the top since y grows
    // downwards: the first is (12, 3.8), the second about (14.5, 9.4). The centre lies at 12.8
    // because the lower tips reach only about 7.3 below it, which leaves the star near the middle
    // of the grid.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 4.2 : 9.0;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(12 + r * std::cos(a), 12.8 + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return stroked(path);
}

QPainterPath glyph(DashboardGlyph kind)
{
    switch (kind) {
    case DashboardGlyph::Rocket:
        return closed({{12, 2.5}, {16, 7}, {16, 15}, {8, 15}, {8, 7}})
            .united(ring(12, 9.5, 1.8))
            .united(line({{8, 11}, {5, 14}, {5, 17}, {8, 15}}))
            .united(line({{16, 11}, {19, 14}, {19, 17}, {16, 15}}))
            .united(line({{10.5, 18}, {10.5, 20.5}}))
            .united(line({{13.5, 18}, {13.5, 20.5}}));
    case DashboardGlyph::Compass:
        return ring(12, 12, 9).united(closed({{15.5, 8.5}, {13.5, 13.5}, {8.5, 15.5}, {10.5, 10.5}}));
    case DashboardGlyph::PointOfSale:
        return box(5, 3, 14, 7, 1.5)
            .united(box(3, 13, 18, 8, 2))
            .united(line({{8, 10}, {8, 13}}))
            .united(line({{16, 10}, {16, 13}}))
            .united(line({{7, 17}, {17, 17}}));
    case DashboardGlyph::StarOutline:
        return star();
    case DashboardGlyph::LineChart:
        return line({{3, 3}, {3, 21}, {21, 21}}).united(line({{6, 16}, {10, 11}, {14, 14}, {20, 7}}));
    case DashboardGlyph::Donut: {
        QPainterPath path = ring(12, 12, 8.5).united(ring(12, 12, 3.5));
        // The two spokes run from the inner ring to the outer one: the first from y 8.5, which is
        // 12 - 3.5, up to 3.5, which is 12 - 8.5.
        return path.united(line({{12, 3.5}, {12, 8.5}})).united(line({{15.2, 13.8}, {19.4, 16.3}}));
    }
    case DashboardGlyph::Waterfall:
        // The second bar ends at y 12, where the first begins; the last spans 4 to 18, from the
        // top of the third to the foot of the first.
        return line({{3, 21}, {21, 21}})
            .united(box(4, 12, 3, 6, 0.5))
            .united(box(8.5, 7, 3, 5, 0.5))
            .united(box(13, 4, 3, 4, 0.5))
            .united(box(17.5, 4, 3, 14, 0.5));
    case DashboardGlyph::BarChart:
        return line({{3, 21}, {21, 21}})
            .united(box(5, 12, 3.5, 7, 0.5))
            .united(box(10.25, 6, 3.5, 13, 0.5))
            .united(box(15.5, 9, 3.5, 10, 0.5));
    case DashboardGlyph::Lock: {
        QPainterPath shackle;
        shackle.moveTo(8, 10);
        shackle.lineTo(8, 7);
        // A negative span runs clockwise, from (8, 7) over the top at (12, 3) to (16, 7); +180
        // would bend the shackle downwards.
        shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        shackle.lineTo(16, 10);
        return box(5, 10, 14, 11, 2).united(stroked(shackle)).united(dot(12, 15.5, 1.5));
    }
    case DashboardGlyph::WebOff:
        return box(3, 4, 18, 16, 2).united(line({{3, 8.5}, {21, 8.5}})).united(line({{4, 3}, {20, 21}}));
    case DashboardGlyph::Dashboard:
        return box(3, 3, 8, 10, 1.5)
            .united(box(13, 3, 8, 6, 1.5))
            .united(box(3, 15, 8, 6, 1.5))
            .united(box(13, 11, 8, 10, 1.5));
    }
    // Reached only by a value that is none of the enumerators. With no default label, the compiler
    // can warn when a new enumerator has no case.
    return {};
}

} // namespace

QIcon dashboardGlyph(DashboardGlyph kind, const QColor &color)
{
    // The kind is captured by value, so the builder does not depend on this call's arguments.
    return panelStrokeGlyphIcon(
        QStringLiteral("DashboardGlyphEngine"), [kind] { return glyph(kind); }, color);
}

} // namespace korvane
