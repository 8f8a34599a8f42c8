/*
 * Draws the panel's icons from vector paths, so they stay sharp at different sizes and take their
 * colour from the caller. Path helpers build each glyph on a 24 × 24 grid, and an icon engine
 * scales that grid to the requested rectangle and calls a stored draw function. The icon factories
 * differ just in the function they hand to that engine. The label at the end goes the other way:
 * it takes a finished icon, recolours its pixels, and renders again when the palette, the style or
 * its visibility changes.
 */
#include "components/panelComponent/widgets/panelIcons.h"

#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace korvane {

QPainterPath panelStroked(const QPainterPath &path, qreal width)
{
    // Turns the line into the outline of its stroke, an area that can be united, subtracted and
    // filled. Round caps reach half the width past the end points.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath panelPolyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        // The first point starts the path and the others draw lines to it; an empty list gives an
        // empty path.
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath panelPolygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = panelPolyline(points);
    path.closeSubpath();
    return path;
}

namespace {

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath roundedBar(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    // Half the width as radius gives an upright bar, taller than wide, fully round ends.
    path.addRoundedRect(QRectF(x, y, w, h), w / 2, w / 2);
    return path;
}

QPainterPath stroked(const QPainterPath &path, qreal width) { return panelStroked(path, width); }

QPainterPath polyline(std::initializer_list<QPointF> points) { return panelPolyline(points); }

// Every glyph is drawn on a 24 × 24 grid.
QPainterPath glyph(PanelIconKind kind)
{
    switch (kind) {
    case PanelIconKind::Add:
        return stroked(polyline({{12, 5}, {12, 19}}), 2.2).united(stroked(polyline({{5, 12}, {19, 12}}), 2.2));
    case PanelIconKind::Close:
        return stroked(polyline({{6.5, 6.5}, {17.5, 17.5}}), 2.2)
            .united(stroked(polyline({{17.5, 6.5}, {6.5, 17.5}}), 2.2));
    case PanelIconKind::Refresh: {
        QPainterPath arc;
        const QRectF box(5, 5, 14, 14);
        arc.arcMoveTo(box, 40);
        // Runs counter-clockwise from 40 to 330 degrees, leaving a 70 degree gap on the right. The
        // start, near (17.4, 7.5), lies under the arrow head.
        arc.arcTo(box, 40, 290);
        const QPainterPath head = panelPolygon({{19.5, 4.5}, {19.5, 10.5}, {13.5, 10.5}});
        // The extra 1.2 stroke grows the head by 0.6 and rounds its corners.
        return stroked(arc, 2.2).united(head).united(stroked(head, 1.2));
    }
    case PanelIconKind::CloudOff: {
        QPainterPath cloud = circle(8, 14.5, 4).united(circle(13, 11.5, 5.5)).united(circle(17.5, 15, 3.5));
        QPainterPath base;
        // Fills the space under the circles. Its lower edge, 14.5 + 4 = 18.5, meets the bottoms of
        // the outer two (14.5 + 4 and 15 + 3.5), which gives the cloud a flat base.
        base.addRect(QRectF(8, 14.5, 9.5, 4));
        cloud = cloud.united(base);
        const QPainterPath outline = stroked(cloud, 1.9);
        const QPainterPath slash = stroked(polyline({{3.5, 3.5}, {20.5, 20.5}}), 2.0);
        // Same line as the slash but 5 wide instead of 2, so cutting it out first leaves 1.5 clear
        // on either side of the slash.
        const QPainterPath gap = stroked(polyline({{3.5, 3.5}, {20.5, 20.5}}), 5.0);
        return outline.subtracted(gap).united(slash);
    }
    case PanelIconKind::Info:
        return circle(12, 12, 10).subtracted(roundedBar(10.9, 10.4, 2.2, 7)).subtracted(circle(12, 7.6, 1.3));
    case PanelIconKind::InfoOutline:
        return stroked(circle(12, 12, 9), 2).united(roundedBar(11, 10.5, 2, 6.5)).united(circle(12, 7.7, 1.2));
    case PanelIconKind::OpenInNew: {
        const QPainterPath box = polyline({{10, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 14}});
        const QPainterPath arrow = polyline({{11, 13}, {19.5, 4.5}});
        const QPainterPath head = polyline({{13.5, 4.5}, {19.5, 4.5}, {19.5, 10.5}});
        return stroked(box, 2).united(stroked(arrow, 2)).united(stroked(head, 2));
    }
    case PanelIconKind::CheckCircle:
        return circle(12, 12, 10).subtracted(stroked(polyline({{7.5, 12.3}, {10.6, 15.3}, {16.5, 9.2}}), 2.3));
    case PanelIconKind::ErrorCircle:
        return circle(12, 12, 10).subtracted(roundedBar(10.9, 6.4, 2.2, 7.2)).subtracted(circle(12, 16.6, 1.3));
    case PanelIconKind::Warning: {
        const QPainterPath triangle = panelPolygon({{12, 3.2}, {21.6, 19.8}, {2.4, 19.8}});
        // The stroke adds 1.1 all round and rounds the corners, so the base drops from 19.8 to
        // 20.9.
        const QPainterPath rounded = triangle.united(stroked(triangle, 2.2));
        return rounded.subtracted(roundedBar(10.95, 8.8, 2.1, 6.2)).subtracted(circle(12, 17.1, 1.2));
    }
    case PanelIconKind::Inbox: {
        QPainterPath tray;
        tray.addRoundedRect(QRectF(3.5, 4, 17, 16), 2.5, 2.5);
        const QPainterPath lip = polyline({{3.5, 13}, {8.2, 13}, {9.6, 15.8}, {14.4, 15.8}, {15.8, 13}, {20.5, 13}});
        return stroked(tray, 2).united(stroked(lip, 2));
    }
    case PanelIconKind::Clock:
        return stroked(circle(12, 12, 9), 2).united(stroked(polyline({{12, 7}, {12, 12}, {15.5, 14}}), 2));
    case PanelIconKind::CloudUpload: {
        const QPainterPath cloud = circle(8, 14.5, 4).united(circle(13, 11.5, 5.5)).united(circle(17.5, 15, 3.5));
        QPainterPath base;
        base.addRect(QRectF(8, 14.5, 9.5, 4));
        const QPainterPath arrow = stroked(polyline({{12.5, 17.5}, {12.5, 11}}), 1.8)
                                       .united(stroked(polyline({{10, 13.3}, {12.5, 10.8}, {15, 13.3}}), 1.8));
        // The arrow is cut out of the filled cloud, so the background shows through it.
        return cloud.united(base).subtracted(arrow);
    }
    case PanelIconKind::Delete: {
        QPainterPath bin;
        bin.addRoundedRect(QRectF(6.5, 8, 11, 12), 1.5, 1.5);
        return stroked(bin, 2)
            .united(stroked(polyline({{4.5, 6}, {19.5, 6}}), 2))
            .united(stroked(polyline({{10, 6}, {10, 4}, {14, 4}, {14, 6}}), 1.6));
    }
    }
    // A kind that matches no case gives an empty path, which paints nothing.
    return {};
}

// Keeps a draw function instead of pixels and runs it again for each paint. The function draws in
// grid units from 0 to 24 and is given the ink colour to use.
class GlyphEngine final : public QIconEngine
{
public:
    GlyphEngine(QString key, PanelGlyphDraw draw, QColor color)
        : m_key(std::move(key)), m_draw(std::move(draw)), m_color(color)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Scales the alpha the colour already has: 0.8 becomes 0.36. Other modes paint in the
        // plain colour.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.45f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // A 48 × 48 rectangle scales the grid by 2. The axes scale separately, so a rectangle that
        // is not square stretches the glyph.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        m_draw(painter, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        // A new pixmap starts with undefined content, so it is cleared before the glyph is drawn.
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is changed and returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size * scale), mode, state);
        }
        // Size 16 at scale 2 gives 32 pixels a side, and the ratio makes them measure 16 again. It
        // is set after painting, since paint works in raw pixels here.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // Vector glyphs have no fixed sizes to choose from, so the size asked for is the size given.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new GlyphEngine(m_key, m_draw, m_color); }
    QString key() const override { return m_key; }

private:
    QString m_key;
    PanelGlyphDraw m_draw;
    QColor m_color;
};

} // namespace

QIcon panelGlyphIcon(const QString &key, PanelGlyphDraw draw, const QColor &color)
{
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine(key, std::move(draw), color));
}

QIcon panelStrokeGlyphIcon(const QString &key, std::function<QPainterPath()> path, const QColor &color)
{
    return panelGlyphIcon(
        key,
        [path = std::move(path)](QPainter *painter, const QColor &ink) {
            // The path function runs on each paint, not once at creation, so it has to stay
            // callable as long as the icon or a copy of it lives.
            QPainterPath shape = path();
            // With winding fill, overlapping strokes of the same direction merge; odd-even would
            // leave holes where they cross. It has to be set before simplified(), which reads the
            // rule.
            shape.setFillRule(Qt::WindingFill);
            painter->fillPath(shape.simplified(), ink);
        },
        color);
}

QIcon panelIcon(PanelIconKind kind, const QColor &color)
{
    // The boolean operations leave holes (the check in the circle) as odd-even areas.
    return panelGlyphIcon(
        QStringLiteral("PanelIconEngine"),
        [kind](QPainter *painter, const QColor &ink) { painter->fillPath(glyph(kind), ink); }, color);
}

QPixmap panelTintedPixmap(const QIcon &icon, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    // A painter cannot begin on a null pixmap, so it is returned as it is.
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so the shape survives whatever
    // colour it was drawn in.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

PanelIconLabel::PanelIconLabel(QIcon icon, int size, ColorFn color, QWidget *parent)
    : QLabel(parent), m_icon(std::move(icon)), m_size(size), m_color(std::move(color))
{
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    // Comes last because it needs the icon, the size and the colour function, which must not be
    // empty.
    render();
}

void PanelIconLabel::setIcon(const QIcon &icon)
{
    m_icon = icon;
    render();
}

void PanelIconLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The colour function may answer differently under a new palette or style, so the pixmap is
    // tinted anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render();
}

void PanelIconLabel::showEvent(QShowEvent *event)
{
    render(); // the palette in effect is only final once the widget is in its window
    QLabel::showEvent(event);
}

// Starts from the untinted m_icon each time, so tints never pile up, and uses the widget's current
// pixel ratio.
void PanelIconLabel::render() { setPixmap(panelTintedPixmap(m_icon, m_color(this), m_size, devicePixelRatioF())); }

} // namespace korvane
