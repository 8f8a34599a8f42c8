/*
 * Draws the small account icons as vector paths, at whatever size is asked for. glyph() composes
 * each shape on a 24 by 24 grid from stroked lines, and AccountGlyphEngine scales that shape to
 * the target rectangle and fills it with one colour. accountGlyph() wraps an engine in a QIcon,
 * which owns it and calls it back whenever it needs a picture.
 */
#include "layouts/panelPage/modules/accountGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <initializer_list>

namespace korvane {

namespace {

// Line width in grid units: drawn at 48 pixels, where one unit is 2 pixels, a line is 4 pixels
// wide.
constexpr qreal kLine = 2.0;

QPainterPath stroked(const QPainterPath &path)
{
    // Turns the centre line into the outline of a band, since paint() fills shapes and strokes
    // nothing.
    QPainterPathStroker stroker;
    stroker.setWidth(kLine);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath line(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return stroked(path);
}

QPainterPath glyph(AccountGlyph kind)
{
    switch (kind) {
    case AccountGlyph::Edit:
        // The outline ends on its starting point instead of being closed; the round caps meet
        // there and hide the seam.
        return line({{4, 20}, {4, 16}, {15, 5}, {19, 9}, {8, 20}, {4, 20}}).united(line({{13, 7}, {17, 11}}));
    case AccountGlyph::Save: {
        QPainterPath outline = line({{5, 4}, {16, 4}, {20, 8}, {20, 20}, {4, 20}, {4, 4}, {5, 4}});
        QPainterPath disk;
        disk.addEllipse(QPointF(12, 14), 2.6, 2.6);
        return outline.united(stroked(disk)).united(line({{8, 4}, {8, 8}, {15, 8}, {15, 4}}));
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
    return {};
}

class AccountGlyphEngine final : public QIconEngine
{
public:
    AccountGlyphEngine(AccountGlyph kind, QColor color) : m_kind(kind), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Fades the colour it was given: alpha 1.0 becomes 0.45, and 0.5 becomes about 0.23.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.45f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        QPainterPath path = glyph(m_kind);
        // Stroked bands can overlap themselves at corners; the winding rule keeps those overlaps
        // filled where odd-even would cut holes, and simplified() then merges them.
        path.setFillRule(Qt::WindingFill);
        painter->fillPath(path.simplified(), color);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Painted in raw pixels: size 24 at scale 2 gives a 48 pixel pixmap. The ratio is set only
        // afterwards, as setting it first would make the painter count in logical units and draw
        // twice too large.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size * scale), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new AccountGlyphEngine(m_kind, m_color); }
    QString key() const override { return QStringLiteral("AccountGlyphEngine"); }

private:
    AccountGlyph m_kind;
    QColor m_color;
};

} // namespace

QIcon accountGlyph(AccountGlyph glyph, const QColor &color)
{
    return QIcon(new AccountGlyphEngine(glyph, color));
}

} // namespace korvane
