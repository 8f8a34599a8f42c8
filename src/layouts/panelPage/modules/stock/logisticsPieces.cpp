/*
 * Draws the route icons with QPainter and styles the status label used beside them.
 * logisticsGlyph() picks a drawing function and a name for panelGlyphIcon, or passes the request
 * on to the production or workspace glyphs. The drawing helpers share coordinates that stay within
 * 0 to 24, and each sets the pen it needs, so two of them can be combined in one icon.
 */
#include "layouts/panelPage/modules/stock/logisticsPieces.h"

#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"

#include <QPainter>
#include <QPainterPath>

namespace korvane {

namespace {

// A winding road between two points: the route glyph.
void drawRoute(QPainter *painter, const QColor &ink)
{
    QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath road;
    road.moveTo(6, 18);
    road.cubicTo(6, 12, 18, 14, 18, 7);
    painter->drawPath(road);
    // The road ends at y 18 and y 7, inside the two dots (15.9 to 21.1 and 2.9 to 8.1), so its
    // ends do not show. The pen goes off first, or its width would enlarge the dots.
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawEllipse(QPointF(6, 18.5), 2.6, 2.6);
    painter->drawEllipse(QPointF(18, 5.5), 2.6, 2.6);
}

void drawPin(QPainter *painter, const QColor &ink, qreal x, qreal y, qreal scale)
{
    // The point x, y lies inside the pin and is not its tip. With 10, 12 and a scale of 1.1 the
    // tip is at y 20.8, the top at 4.3, and the hole, left empty by the odd-even fill, is centred
    // at 9.8 with a radius of 2.2.
    QPainterPath pin;
    pin.moveTo(x, y + 8 * scale);
    pin.cubicTo(x - 6 * scale, y + 1 * scale, x - 6 * scale, y - 7 * scale, x, y - 7 * scale);
    pin.cubicTo(x + 6 * scale, y - 7 * scale, x + 6 * scale, y + 1 * scale, x, y + 8 * scale);
    pin.addEllipse(QPointF(x, y - 2 * scale), 2 * scale, 2 * scale);
    pin.setFillRule(Qt::OddEvenFill);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawPath(pin);
}

void drawPlus(QPainter *painter, const QColor &ink, QPointF at)
{
    painter->setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
    painter->drawLine(at + QPointF(0, -3), at + QPointF(0, 3));
}

void drawCalendar(QPainter *painter, const QColor &ink, bool check)
{
    painter->setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without a brush the sheet stays an outline, and the open tick path is not filled in as a
    // triangle.
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
    painter->drawLine(QPointF(4, 10), QPointF(20, 10));
    painter->drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
    painter->drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
    if (check) {
        QPainterPath tick;
        tick.moveTo(8.5, 15);
        tick.lineTo(11, 17.3);
        tick.lineTo(15.5, 12.8);
        painter->drawPath(tick);
    }
}

void drawFlag(QPainter *painter, const QColor &ink)
{
    painter->setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(6, 4), QPointF(6, 21));
    // The cloth starts at x 6.5, over the pole that covers 5 to 7, so no gap shows between them.
    // The point at 15.5, 8.5 cuts the notch.
    const QPainterPath cloth = panelPolygon({{6.5, 4.5}, {18.5, 4.5}, {15.5, 8.5}, {18.5, 12.5}, {6.5, 12.5}});
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawPath(cloth);
}

} // namespace

LogisticsStatusChip::LogisticsStatusChip(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("logisticsStatusChip"));
    // QLabel guesses the format by default, so a status text holding markup would be rendered
    // instead of shown as received.
    setTextFormat(Qt::PlainText);
    // The tint is the text's own blue made translucent. It has to be written as HexArgb below: a
    // plain name() drops the alpha, and the text would vanish on a solid background of the same
    // blue.
    QColor tint = logisticsBlue();
    tint.setAlphaF(0.10);
    // The blue reads on both themes' cards, so the chip keeps its look when the theme changes.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 4px 8px; "
                                 "font-size: 12pt; font-weight: 700; }")
                      .arg(logisticsBlue().name(), tint.name(QColor::HexArgb)));
}

QColor logisticsBlue() { return QColor::fromRgba(0xFF3B82F6); }

QIcon logisticsGlyph(LogisticsGlyph glyph, const QColor &color)
{
    // There is no default case, so a compiler with switch warnings on can point out a new glyph
    // that is not handled; such a value ends in the null icon below.
    switch (glyph) {
    case LogisticsGlyph::Route:
        return panelGlyphIcon(QStringLiteral("logisticsRoute"), drawRoute, color);
    case LogisticsGlyph::AddRoute:
        return panelGlyphIcon(
            QStringLiteral("logisticsAddRoute"),
            [](QPainter *painter, const QColor &ink) {
                drawRoute(painter, ink);
                drawPlus(painter, ink, QPointF(18.5, 17.5));
            },
            color);
    case LogisticsGlyph::AddLocation:
        return panelGlyphIcon(
            QStringLiteral("logisticsAddLocation"),
            [](QPainter *painter, const QColor &ink) {
                drawPin(painter, ink, 10, 12, 1.1);
                drawPlus(painter, ink, QPointF(19, 6));
            },
            color);
    case LogisticsGlyph::CalendarCheck:
        return panelGlyphIcon(
            QStringLiteral("logisticsCalendarCheck"),
            [](QPainter *painter, const QColor &ink) { drawCalendar(painter, ink, true); }, color);
    case LogisticsGlyph::Calendar:
        return panelGlyphIcon(
            QStringLiteral("logisticsCalendar"),
            [](QPainter *painter, const QColor &ink) { drawCalendar(painter, ink, false); }, color);
    case LogisticsGlyph::Play:
        return productionGlyph(ProductionGlyph::Play, color);
    case LogisticsGlyph::Flag:
        return panelGlyphIcon(QStringLiteral("logisticsFlag"), drawFlag, color);
    case LogisticsGlyph::Open:
        return workspaceGlyph(WorkspaceGlyph::Open, color);
    case LogisticsGlyph::More:
        return workspaceGlyph(WorkspaceGlyph::More, color);
    }
    return {};
}

} // namespace korvane
