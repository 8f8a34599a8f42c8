/*
 * Draws small icons from geometry and picks one by an icon name. Each glyph is put together on a
 * 24 × 24 grid from a few shape helpers whose results are merged into one filled path, and that
 * path is handed to the shared icon engine together with a colour. The name lookup is separate
 * from the drawing: it only yields an enum value, which the caller then passes on to get the icon.
 * There is no state beyond a name table built once.
 */
#include "components/panelComponent/widgets/workspaceGlyphs.h"

#include "components/panelComponent/widgets/arcPath.h"
#include "components/panelComponent/widgets/panelIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace korvane {

namespace {

constexpr qreal kLine = 2.0; // stroke width on the 24 × 24 grid

// line, ring, box and arc all end here, so their widths are in grid units like their coordinates.
// dot and filledBox skip it and return the bare shape, which is then filled solid.
QPainterPath stroked(const QPainterPath &path, qreal width = kLine) { return panelStroked(path, width); }

// The points are joined in the order given. For a closed outline the first point is repeated at
// the end, as cube() does with {12, 3}.
QPainterPath line(std::initializer_list<QPointF> points, qreal width = kLine)
{
    return stroked(panelPolyline(points), width);
}

// The radius is that of the circle before it is stroked, so half the stroke width comes on top of
// it when checking that a ring stays on the grid.
QPainterPath ring(qreal cx, qreal cy, qreal r, qreal width = kLine)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return stroked(path, width);
}

QPainterPath dot(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath box(qreal x, qreal y, qreal w, qreal h, qreal radius = 2, qreal width = kLine)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return stroked(path, width);
}

QPainterPath filledBox(qreal x, qreal y, qreal w, qreal h, qreal radius = 1)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg, qreal width = kLine)
{
    return stroked(arcPath(cx, cy, r, startDeg, spanDeg), width);
}

// A head with an arc of shoulders under it, both moved sideways by dx. Both callers pass -1, which
// puts the centre at x = 8 and leaves the right of the grid for a second person or a plus sign.
QPainterPath people(qreal dx) { return ring(9 + dx, 8.5, 3.2).united(arc(9 + dx, 19.5, 6, 15, 150)); }

// A hexagon with an inner Y that meets at (12, 11.5). The arms stop just short of the outline's
// corners, at (4.3, 7.4) against (4, 7.2), so their thicker ends do not stick out past the edge.
QPainterPath cube()
{
    const QPainterPath outline = line({{12, 3}, {20, 7.2}, {20, 16.8}, {12, 21}, {4, 16.8}, {4, 7.2}, {12, 3}});
    return outline.united(line({{4.3, 7.4}, {12, 11.5}, {19.7, 7.4}})).united(line({{12, 11.5}, {12, 20.6}}));
}

// Parts are joined with united() rather than added to one path: a path fills by the odd-even rule
// unless told otherwise, so overlapping parts would leave holes where they cross. The switch has
// no default, which lets a compiler warn about an enumerator without a drawing.
QPainterPath glyph(WorkspaceGlyph kind)
{
    switch (kind) {
    case WorkspaceGlyph::Search:
        // The handle begins where it touches the lens: (15, 15) lies about 6.4 from the centre
        // (10.5, 10.5), and the ring's radius is 6.
        return ring(10.5, 10.5, 6).united(line({{15, 15}, {20, 20}}, 2.4));
    case WorkspaceGlyph::SearchOff:
        // The search glyph with a cross from 8 to 13 both ways, which centres it on the lens at
        // 10.5. The lens and handle numbers repeat those of Search and have to change with them.
        return ring(10.5, 10.5, 6)
            .united(line({{15, 15}, {20, 20}}, 2.4))
            .united(line({{8, 8}, {13, 13}}))
            .united(line({{13, 8}, {8, 13}}));
    case WorkspaceGlyph::List:
        return line({{9, 6.5}, {20, 6.5}})
            .united(line({{9, 12}, {20, 12}}))
            .united(line({{9, 17.5}, {20, 17.5}}))
            .united(dot(4.8, 6.5, 1.4))
            .united(dot(4.8, 12, 1.4))
            .united(dot(4.8, 17.5, 1.4));
    case WorkspaceGlyph::Filter:
        return stroked(panelPolygon({{3.5, 5}, {20.5, 5}, {14, 12.5}, {14, 19.5}, {10, 17.5}, {10, 12.5}}));
    case WorkspaceGlyph::FilterOff:
        // A slot 5 wide is cut out of the funnel first and the bar, 2 wide, is laid into it,
        // leaving a gap of 1.5 on either side. In one colour the bar would otherwise merge with
        // the funnel, and cutting after drawing would take the bar away too.
        return glyph(WorkspaceGlyph::Filter)
            .subtracted(line({{3, 3}, {21, 21}}, 5))
            .united(line({{3.5, 3.5}, {20.5, 20.5}}));
    case WorkspaceGlyph::More:
        return dot(5.5, 12, 1.9).united(dot(12, 12, 1.9)).united(dot(18.5, 12, 1.9));
    case WorkspaceGlyph::TableRows:
        // The frame runs from 4.5 to 19.5, so lines at 9.5 and 14.5 give three rows of 5 each.
        return box(3.5, 4.5, 17, 15, 2)
            .united(line({{3.5, 9.5}, {20.5, 9.5}}))
            .united(line({{3.5, 14.5}, {20.5, 14.5}}));
    case WorkspaceGlyph::Copy:
        // Only the top and left edges of the rear sheet are drawn, since the front one starts at
        // (8.5, 8) and covers the rest.
        return box(8.5, 8, 11.5, 13, 2).united(line({{15.5, 4.5}, {6.5, 4.5}, {4.5, 6.5}, {4.5, 16.5}}));
    case WorkspaceGlyph::Open:
        // The frame stays open at its upper right corner, between (10, 4.5) and (19.5, 14), so the
        // arrow can leave through the gap.
        return line({{10, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 14}})
            .united(line({{11, 13}, {19.5, 4.5}}))
            .united(line({{13.5, 4.5}, {19.5, 4.5}, {19.5, 10.5}}));
    case WorkspaceGlyph::Reset:
        // The arc covers 300 of the 360 degrees, and the remaining gap of 60 keeps the circle open
        // for the arrowhead.
        return arc(12, 12.5, 7.5, 120, -300).united(line({{4.2, 4.5}, {5.2, 9.6}, {10, 8.2}}));
    case WorkspaceGlyph::DragHandle:
        return line({{5, 9}, {19, 9}}).united(line({{5, 15}, {19, 15}}));
    case WorkspaceGlyph::Bolt: {
        const QPainterPath bolt =
            panelPolygon({{13.5, 2.5}, {5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {19, 10.5}, {12.5, 10.5}});
        // The outline of 1.2 adds about 0.6 around the solid shape, which keeps the thin tips from
        // vanishing at small sizes.
        return bolt.united(stroked(bolt, 1.2));
    }
    case WorkspaceGlyph::ChevronRight:
        return line({{9.5, 6}, {15.5, 12}, {9.5, 18}}, 2.2);
    case WorkspaceGlyph::ArrowBack:
        return line({{19.5, 12}, {4.5, 12}}).united(line({{11, 5.5}, {4.5, 12}, {11, 18.5}}));
    case WorkspaceGlyph::ArrowForward:
        // The mirror image of ArrowBack about x = 12, each x becoming 24 - x: 11 turns into 13 and
        // 4.5 into 19.5. Change the two together.
        return line({{4.5, 12}, {19.5, 12}}).united(line({{13, 5.5}, {19.5, 12}, {13, 18.5}}));
    case WorkspaceGlyph::Document:
        // One line draws the sheet and then runs on from (14, 3.5) through (14, 7.5) to (18, 7.5),
        // which makes the folded corner.
        return line({{14, 3.5}, {6, 3.5}, {6, 20.5}, {18, 20.5}, {18, 7.5}, {14, 3.5}, {14, 7.5}, {18, 7.5}})
            .united(line({{9, 12.5}, {15, 12.5}}))
            .united(line({{9, 16.5}, {15, 16.5}}));
    case WorkspaceGlyph::Quote:
        // The second text line ends at 13 instead of 16 to stay clear of the small cross around x
        // = 15, which is drawn thinner to remain readable.
        return box(4, 3.5, 16, 17, 2)
            .united(line({{8, 8.5}, {16, 8.5}}))
            .united(line({{8, 12.5}, {13, 12.5}}))
            .united(line({{15, 13.5}, {15, 17.5}}, 1.6))
            .united(line({{13.5, 15}, {16.5, 15}}, 1.6));
    case WorkspaceGlyph::People:
        // The second person is smaller, thinner and has only 70 degrees of shoulder against 150,
        // so it reads as standing behind the first.
        return people(-1).united(ring(16.5, 9, 2.6, 1.8)).united(arc(16.5, 19, 5, 20, 70, 1.8));
    case WorkspaceGlyph::PersonAdd:
        return people(-1).united(line({{18.5, 7}, {18.5, 13}})).united(line({{15.5, 10}, {21.5, 10}}));
    case WorkspaceGlyph::Payments:
        return box(2.5, 6, 19, 12, 2).united(ring(12, 12, 2.8)).united(dot(6.5, 12, 1)).united(dot(17.5, 12, 1));
    case WorkspaceGlyph::Box:
        return cube();
    case WorkspaceGlyph::BoxAdd:
        return box(3.5, 3.5, 17, 17, 3).united(line({{12, 8}, {12, 16}})).united(line({{8, 12}, {16, 12}}));
    case WorkspaceGlyph::Warehouse:
        // The walls end at 20.5 without a floor line; the door box, 8.5 high from 12, ends at that
        // same height.
        return line({{3, 20.5}, {3, 8.5}, {12, 3.5}, {21, 8.5}, {21, 20.5}})
            .united(box(7, 12, 10, 8.5, 1))
            .united(line({{7, 15}, {17, 15}}, 1.6))
            .united(line({{7, 17.8}, {17, 17.8}}, 1.6));
    case WorkspaceGlyph::Truck:
        // The floor of the load bed is drawn only from 9.5 to 14.5, because the rear wheel takes
        // the space from 4.5 to 8.5 and a line through it would fill it in.
        return line({{2.5, 16.5}, {2.5, 6}, {14.5, 6}, {14.5, 16.5}})
            .united(line({{14.5, 9.5}, {18.5, 9.5}, {21.5, 13}, {21.5, 16.5}}))
            .united(line({{9.5, 16.5}, {14.5, 16.5}}, 1.6))
            .united(ring(6.5, 17.5, 2))
            .united(ring(17.5, 17.5, 2));
    case WorkspaceGlyph::Cart:
        return line({{2.5, 4}, {5.5, 4}, {8, 15.5}, {18, 15.5}, {20.5, 7.5}, {6.5, 7.5}})
            .united(dot(9, 19.5, 1.7))
            .united(dot(17, 19.5, 1.7));
    case WorkspaceGlyph::Factory:
        // The outline goes up the left wall, over two slanting roof steps and the chimney, and
        // closes at its starting point. The two windows are filled because a stroke of 2 would
        // leave nothing open in a box 2.5 by 2.
        return line({{3, 20.5},
                     {3, 10},
                     {8.5, 13.5},
                     {8.5, 10},
                     {14, 13.5},
                     {14, 4},
                     {19.5, 4},
                     {19.5, 20.5},
                     {3, 20.5}})
            .united(filledBox(6, 16, 2.5, 2))
            .united(filledBox(11, 16, 2.5, 2));
    case WorkspaceGlyph::Clock:
        // Both hands are one bent line through the centre: 5 long up to (12, 7) and about 4 long
        // to (15.5, 14).
        return ring(12, 12, 8.5).united(line({{12, 7}, {12, 12}, {15.5, 14}}));
    case WorkspaceGlyph::Chart:
        return line({{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}})
            .united(line({{7, 15.5}, {11, 10.5}, {14, 13.5}, {19.5, 6.5}}));
    case WorkspaceGlyph::School:
        // The body hangs from the cap: its line starts at (6.5, 11.5), just by the cap's lower
        // edge, which passes x = 6.5 at 11.25. The short line at x = 21 is the tassel.
        return line({{2, 9}, {12, 4}, {22, 9}, {12, 14}, {2, 9}})
            .united(line({{6.5, 11.5}, {6.5, 16.5}, {12, 19.5}, {17.5, 16.5}, {17.5, 11.5}}))
            .united(line({{21, 9.5}, {21, 15}}));
    case WorkspaceGlyph::Badge:
        return box(3.5, 6.5, 17, 14, 2)
            .united(ring(9, 13, 2.2, 1.8))
            .united(line({{13.5, 12}, {17, 12}}, 1.8))
            .united(line({{13.5, 15.5}, {17, 15.5}}, 1.8))
            .united(box(9.5, 3, 5, 5, 1, 1.8));
    case WorkspaceGlyph::Touch:
        return line({{9.5, 13}, {9.5, 5.5}}, 2.2)
            .united(dot(9.5, 4.8, 1.6))
            .united(
                line({{9.5, 11}, {17.5, 12.5}, {17, 18}, {14.5, 21}, {10, 21}, {6, 16.5}, {7.5, 14.5}, {9.5, 15.5}}))
            .united(arc(9.5, 5.5, 4.2, 200, -220, 1.6));
    case WorkspaceGlyph::Eye:
        // Two arcs of radius 10.5 with centres 5 below and 5 above the middle form the lids. Their
        // ends lie 10.5 × sin 30° = 5.25 from those centres, so they come together near y = 12 at
        // both corners.
        return arc(12, 17, 10.5, 30, 120).united(arc(12, 7, 10.5, 210, 120)).united(dot(12, 12, 3));
    case WorkspaceGlyph::Grid:
        // Cells of 7 with a gap of 3: 3.5 to 10.5 and 13.5 to 20.5, leaving 3.5 free at both sides
        // of the grid.
        return box(3.5, 3.5, 7, 7, 1.5)
            .united(box(13.5, 3.5, 7, 7, 1.5))
            .united(box(3.5, 13.5, 7, 7, 1.5))
            .united(box(13.5, 13.5, 7, 7, 1.5));
    case WorkspaceGlyph::Help:
        return ring(12, 12, 9)
            .united(arc(12, 9.5, 2.8, 160, -250))
            .united(line({{12, 12.4}, {12, 13.8}}))
            .united(dot(12, 16.9, 1.2));
    case WorkspaceGlyph::Headset:
        return arc(12, 12.5, 8, 180, -180)
            .united(box(3.5, 12.5, 4, 6, 1.5))
            .united(box(16.5, 12.5, 4, 6, 1.5))
            .united(line({{18.5, 18.5}, {18.5, 20}, {13, 21}}, 1.6));
    case WorkspaceGlyph::Globe:
        return ring(12, 12, 9)
            .united(line({{3.5, 12}, {20.5, 12}}, 1.6))
            .united(arc(12, 12, 9, 90, 0, 1.6))
            .united(stroked(
                [] {
                    // ring() takes a single radius, so this ellipse is built in place. Its half
                    // height of 9 equals the outer ring's radius, which makes the two touch at top
                    // and bottom.
                    QPainterPath meridian;
                    meridian.addEllipse(QPointF(12, 12), 4, 9);
                    return meridian;
                }(),
                1.6));
    case WorkspaceGlyph::QrCode:
        // Three corners carry a frame with a solid block in the middle: the frame from 3.5 to 10.5
        // is centred on 7, as is the block from 6 to 8. The fourth corner gets loose blocks
        // instead.
        return box(3.5, 3.5, 7, 7, 1)
            .united(box(13.5, 3.5, 7, 7, 1))
            .united(box(3.5, 13.5, 7, 7, 1))
            .united(filledBox(6, 6, 2, 2))
            .united(filledBox(16, 6, 2, 2))
            .united(filledBox(6, 16, 2, 2))
            .united(filledBox(13.5, 13.5, 3, 3))
            .united(filledBox(17.5, 17.5, 3, 3))
            .united(filledBox(17.5, 13.5, 3, 2));
    case WorkspaceGlyph::Speed:
        return arc(12, 14, 9, 200, -220).united(line({{12, 14}, {16.5, 8.5}}, 2.2)).united(dot(12, 14, 1.8));
    case WorkspaceGlyph::Receipt:
        // The top and bottom edges zigzag by 1.5 over the same x values, 5, 7.5, 10, 12, 14, 16.5
        // and 19, so a tooth moved at the top needs its partner at the bottom moved as well.
        return line({{5, 3},
                     {5, 21},
                     {7.5, 19.5},
                     {10, 21},
                     {12, 19.5},
                     {14, 21},
                     {16.5, 19.5},
                     {19, 21},
                     {19, 3},
                     {16.5, 4.5},
                     {14, 3},
                     {12, 4.5},
                     {10, 3},
                     {7.5, 4.5},
                     {5, 3}})
            .united(line({{8.5, 9}, {15.5, 9}}))
            .united(line({{8.5, 13}, {15.5, 13}}));
    case WorkspaceGlyph::Rosette:
        // The ribbon starts and ends on the ring: (8.5, 13.8) lies about 5.9 from the centre (12,
        // 9), and the radius is 6.
        return ring(12, 9, 6)
            .united(line({{8.5, 13.8}, {7, 21}, {12, 18.5}, {17, 21}, {15.5, 13.8}}, 1.8))
            .united(dot(12, 9, 2));
    case WorkspaceGlyph::DoubleTick:
        // The second tick is the first moved 6.5 to the right, so 6.5 becomes 13 and 15.5 becomes
        // 22. Its short arm starts late, at 11 rather than 8.5, to keep the two apart.
        return line({{2, 12.5}, {6.5, 17}, {15.5, 7}}).united(line({{11, 15}, {13, 17}, {22, 7}}));
    case WorkspaceGlyph::SwapVertical:
        return line({{8, 19}, {8, 5}})
            .united(line({{4, 9}, {8, 5}, {12, 9}}))
            .united(line({{16, 5}, {16, 19}}))
            .united(line({{12, 15}, {16, 19}, {20, 15}}));
    case WorkspaceGlyph::Wallet:
        // The clasp box ends flush with the wallet, since 14 + 7 and 3 + 18 both give 21, and its
        // button sits at half its height, 11 + 4.5 / 2 = 13.25.
        return box(3, 6, 18, 14, 2.5)
            .united(line({{5, 6}, {15.5, 3.5}, {17, 6}}))
            .united(box(14, 11, 7, 4.5, 1.5))
            .united(dot(16.8, 13.25, 0.9));
    case WorkspaceGlyph::Bank:
        return line({{3, 9}, {12, 3.5}, {21, 9}, {3, 9}})
            .united(line({{3, 20.5}, {21, 20.5}}))
            .united(line({{6, 11.5}, {6, 17.5}}))
            .united(line({{10, 11.5}, {10, 17.5}}))
            .united(line({{14, 11.5}, {14, 17.5}}))
            .united(line({{18, 11.5}, {18, 17.5}}));
    case WorkspaceGlyph::Heart: {
        // The right half mirrors the left about x = 12 with the curve running the other way:
        // control point (3, 14) answers (21, 14), and (5.5, 6) answers (18.5, 6). Changing one
        // side alone makes the heart lopsided.
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(3, 14, 2.5, 8.5, 5.5, 6);
        heart.cubicTo(8, 4, 11, 5, 12, 7.5);
        heart.cubicTo(13, 5, 16, 4, 18.5, 6);
        heart.cubicTo(21.5, 8.5, 21, 14, 12, 20);
        return stroked(heart).united(line({{4, 12.5}, {8.5, 12.5}, {10, 10}, {12.5, 15}, {14, 12.5}, {20, 12.5}}, 1.6));
    }
    case WorkspaceGlyph::Inbox:
        return box(3.5, 4, 17, 16, 2.5)
            .united(line({{3.5, 13}, {8.2, 13}, {9.6, 15.8}, {14.4, 15.8}, {15.8, 13}, {20.5, 13}}));
    case WorkspaceGlyph::Module:
        return box(3.5, 3.5, 17, 17, 4)
            .united(dot(9, 9, 1.6))
            .united(dot(15, 9, 1.6))
            .united(dot(9, 15, 1.6))
            .united(dot(15, 15, 1.6));
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here, and it
    // draws nothing.
    return {};
}

} // namespace

QIcon workspaceGlyph(WorkspaceGlyph kind, const QColor &color)
{
    // The kind is captured by value, so the callable stays valid however late the icon engine asks
    // for the path.
    return panelStrokeGlyphIcon(
        QStringLiteral("WorkspaceGlyphEngine"), [kind] { return glyph(kind); }, color);
}

WorkspaceGlyph workspaceGlyphForName(const QString &materialName)
{
    QString name = materialName.trimmed();
    // "groups_outlined" loses 9 characters and becomes "groups". "help_outline" ends without the
    // d, so it stays whole and needs its own entry in the table. The comparison is case-sensitive.
    for (const char *suffix : {"_outlined", "_rounded", "_sharp"})
        if (name.endsWith(QLatin1String(suffix)))
            name.chop(int(qstrlen(suffix)));
    // Keys are written without a style suffix, because the loop above has already cut it and a key
    // that kept one would never be found. Several names may share a glyph.
    static const QHash<QString, WorkspaceGlyph> kByName = {
        {QStringLiteral("description"), WorkspaceGlyph::Document},
        {QStringLiteral("request_quote"), WorkspaceGlyph::Quote},
        {QStringLiteral("groups"), WorkspaceGlyph::People},
        {QStringLiteral("people"), WorkspaceGlyph::People},
        {QStringLiteral("person_add"), WorkspaceGlyph::PersonAdd},
        {QStringLiteral("manage_accounts"), WorkspaceGlyph::People},
        {QStringLiteral("payments"), WorkspaceGlyph::Payments},
        {QStringLiteral("inventory"), WorkspaceGlyph::Box},
        {QStringLiteral("local_shipping"), WorkspaceGlyph::Truck},
        {QStringLiteral("inventory_2"), WorkspaceGlyph::Box},
        {QStringLiteral("category"), WorkspaceGlyph::Box},
        {QStringLiteral("add_box"), WorkspaceGlyph::BoxAdd},
        {QStringLiteral("warehouse"), WorkspaceGlyph::Warehouse},
        {QStringLiteral("shopping_cart_checkout"), WorkspaceGlyph::Cart},
        {QStringLiteral("shopping_bag"), WorkspaceGlyph::Cart},
        {QStringLiteral("storefront"), WorkspaceGlyph::Cart},
        {QStringLiteral("precision_manufacturing"), WorkspaceGlyph::Factory},
        {QStringLiteral("factory"), WorkspaceGlyph::Factory},
        {QStringLiteral("handyman"), WorkspaceGlyph::Factory},
        {QStringLiteral("schedule"), WorkspaceGlyph::Clock},
        {QStringLiteral("history"), WorkspaceGlyph::Clock},
        {QStringLiteral("analytics"), WorkspaceGlyph::Chart},
        {QStringLiteral("show_chart"), WorkspaceGlyph::Chart},
        {QStringLiteral("trending_up"), WorkspaceGlyph::Chart},
        {QStringLiteral("school"), WorkspaceGlyph::School},
        {QStringLiteral("badge"), WorkspaceGlyph::Badge},
        {QStringLiteral("search"), WorkspaceGlyph::Search},
        {QStringLiteral("support_agent"), WorkspaceGlyph::Headset},
        {QStringLiteral("language"), WorkspaceGlyph::Globe},
        {QStringLiteral("hub"), WorkspaceGlyph::Globe},
        {QStringLiteral("qr_code_scanner"), WorkspaceGlyph::QrCode},
        {QStringLiteral("qr_code"), WorkspaceGlyph::QrCode},
        {QStringLiteral("speed"), WorkspaceGlyph::Speed},
        {QStringLiteral("receipt_long"), WorkspaceGlyph::Receipt},
        {QStringLiteral("workspace_premium"), WorkspaceGlyph::Rosette},
        {QStringLiteral("done_all"), WorkspaceGlyph::DoubleTick},
        {QStringLiteral("account_balance_wallet"), WorkspaceGlyph::Wallet},
        {QStringLiteral("credit_card"), WorkspaceGlyph::Wallet},
        {QStringLiteral("account_balance"), WorkspaceGlyph::Bank},
        {QStringLiteral("monitor_heart"), WorkspaceGlyph::Heart},
        {QStringLiteral("move_to_inbox"), WorkspaceGlyph::Inbox},
        {QStringLiteral("bolt"), WorkspaceGlyph::Bolt},
        {QStringLiteral("help_outline"), WorkspaceGlyph::Help},
        {QStringLiteral("help"), WorkspaceGlyph::Help},
        {QStringLiteral("touch_app"), WorkspaceGlyph::Touch},
        {QStringLiteral("visibility"), WorkspaceGlyph::Eye},
        {QStringLiteral("apps"), WorkspaceGlyph::Grid},
        {QStringLiteral("grid_view"), WorkspaceGlyph::Grid},
        {QStringLiteral("swap_vert"), WorkspaceGlyph::SwapVertical},
        {QStringLiteral("lan"), WorkspaceGlyph::Globe},
        {QStringLiteral("network_check"), WorkspaceGlyph::Globe},
    };
    // An unknown or empty name gets the general glyph, so a new catalogue entry still shows an
    // icon.
    return kByName.value(name, WorkspaceGlyph::Module);
}

} // namespace korvane
