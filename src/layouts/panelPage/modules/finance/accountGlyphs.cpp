/*
 * Draws the account glyphs as vector paths and wraps them into icons of a requested colour.
 * accountGlyph hands panelStrokeGlyphIcon a callable that builds the path through glyph(), where
 * the shapes are joined from polylines stroked by line(). The shapes carry no colour of their own.
 */
#include "layouts/panelPage/modules/finance/accountGlyphs.h"

#include "components/panelComponent/widgets/panelIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace korvane {

namespace {

constexpr qreal kLine = 2.0;

// Turns the points into the outline of a stroke, not a bare line, so that several strokes can be
// merged with united() into one path.
QPainterPath line(std::initializer_list<QPointF> points) { return panelStroked(panelPolyline(points), kLine); }

QPainterPath glyph(AccountGlyph kind)
{
    switch (kind) {
    case AccountGlyph::Edit:
        return line({{4, 20}, {4, 16}, {15, 5}, {19, 9}, {8, 20}, {4, 20}}).united(line({{13, 7}, {17, 11}}));
    case AccountGlyph::Save: {
        // Starts just right of the corner and ends at the same point, so the top left corner gets
        // a proper join.
        QPainterPath outline = line({{5, 4}, {16, 4}, {20, 8}, {20, 20}, {4, 20}, {4, 4}, {5, 4}});
        QPainterPath disk;
        disk.addEllipse(QPointF(12, 14), 2.6, 2.6);
        return outline.united(panelStroked(disk, kLine)).united(line({{8, 4}, {8, 8}, {15, 8}, {15, 4}}));
    }
    case AccountGlyph::ArrowIn:
        return line({{18, 6}, {6, 18}}).united(line({{6, 9}, {6, 18}, {15, 18}}));
    case AccountGlyph::ArrowOut:
        return line({{6, 18}, {18, 6}}).united(line({{9, 6}, {18, 6}, {18, 15}}));
    case AccountGlyph::ArrowUp:
        return line({{12, 20}, {12, 4}}).united(line({{6, 10}, {12, 4}, {18, 10}}));
    case AccountGlyph::ArrowDown:
        return line({{12, 4}, {12, 20}}).united(line({{6, 14}, {12, 20}, {18, 14}}));
    case AccountGlyph::Debit:
        return line({{3, 17}, {9, 11}, {13, 15}, {21, 7}}).united(line({{15, 7}, {21, 7}, {21, 13}}));
    case AccountGlyph::Credit:
        return line({{3, 7}, {9, 13}, {13, 9}, {21, 17}}).united(line({{15, 17}, {21, 17}, {21, 11}}));
    case AccountGlyph::Receipt:
        return line({{5, 3}, {5, 21}, {8, 19}, {11, 21}, {14, 19}, {17, 21}, {19, 19}, {19, 3}, {5, 3}})
            .united(line({{9, 8}, {15, 8}}))
            .united(line({{9, 12}, {15, 12}}));
    }
    // Reached only by a value outside the enum; the glyph is then an empty path.
    return {};
}

} // namespace

QIcon accountGlyph(AccountGlyph kind, const QColor &color)
{
    // kind is captured by value, so the callable remains valid after this function has returned.
    return panelStrokeGlyphIcon(
        QStringLiteral("AccountGlyphEngine"), [kind] { return glyph(kind); }, color);
}

} // namespace korvane
