/*
 * Draws icons from circles, arcs and paths placed around the centre of a box, in units of 1/24 of
 * its shorter side. paintLineIcon() sets the unit, pen and empty brush and picks a helper; the
 * helpers rely on that setup. lineIcon() runs the same drawing on a transparent pixmap, so the
 * icon's colour is fixed when it is made.
 */
#include "components/iconComponent/lineIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace korvane {

namespace {

void paintSun(QPainter &p, const QRectF &b, qreal u)
{
    const QPointF c = b.center();
    p.drawEllipse(c, 4.2 * u, 4.2 * u);
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, each from 7.2 to 9.6 units, which leaves a gap of 3 units
        // to the disc of radius 4.2.
        const qreal a = i * M_PI / 4;
        const QPointF dir(qCos(a), qSin(a));
        p.drawLine(c + dir * 7.2 * u, c + dir * 9.6 * u);
    }
}

void paintMoon(QPainter &p, const QRectF &b, qreal u)
{
    const QPointF c = b.center();
    QPainterPath disc;
    disc.addEllipse(c, 8 * u, 8 * u);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(4.6 * u, -4.2 * u), 6.8 * u, 6.8 * u);
    // The crescent is filled with the pen's colour and has no outline; save and restore bring the
    // line pen back.
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawPath(disc.subtracted(bite));
    p.restore();
}

void paintAccount(QPainter &p, const QRectF &b, qreal u)
{
    const QPointF c = b.center();
    p.drawEllipse(c, 10 * u, 10 * u);
    p.drawEllipse(c + QPointF(0, -2.6 * u), 3.4 * u, 3.4 * u);
    QPainterPath shoulders;
    shoulders.moveTo(c + QPointF(-6.2 * u, 7.4 * u));
    shoulders.cubicTo(c + QPointF(-4.6 * u, 2.6 * u), c + QPointF(4.6 * u, 2.6 * u), c + QPointF(6.2 * u, 7.4 * u));
    p.drawPath(shoulders);
}

void paintLockReset(QPainter &p, const QRectF &b, qreal u)
{
    const QPointF c = b.center();
    // A circling arrow around a small padlock.
    const QRectF ring(c.x() - 9.5 * u, c.y() - 9.5 * u, 19 * u, 19 * u);
    // Angles are in 1/16 degree, counter-clockwise from three o'clock: the arc runs from 100 to
    // 400 degrees, leaving a gap between 40 and 100.
    p.drawArc(ring, 100 * 16, 300 * 16);
    // The arrow head sits at the arc's start; the sine is negated because y grows downwards.
    const QPointF tip =
        c + QPointF(qCos(qDegreesToRadians(100.0)) * 9.5 * u, -qSin(qDegreesToRadians(100.0)) * 9.5 * u);
    p.drawLine(tip, tip + QPointF(-3.2 * u, -1.2 * u));
    p.drawLine(tip, tip + QPointF(0.6 * u, 3.4 * u));
    p.drawRoundedRect(QRectF(c.x() - 3.6 * u, c.y() - 0.6 * u, 7.2 * u, 5.6 * u), 1 * u, 1 * u);
    // The shackle is the upper half of an ellipse centred at -4.4 + 3.7 = -0.7, so its ends meet
    // the body's top edge at -0.6.
    p.drawArc(QRectF(c.x() - 2.4 * u, c.y() - 4.4 * u, 4.8 * u, 7.4 * u), 0, 180 * 16);
}

void paintEye(QPainter &p, const QRectF &b, qreal u, bool crossed)
{
    const QPointF c = b.center();
    QPainterPath lid;
    lid.moveTo(c + QPointF(-10 * u, 0));
    // A quadratic curve between level ends rises half way to its control point, so each lid is 4.5
    // units high, not 9.
    lid.quadTo(c + QPointF(0, -9 * u), c + QPointF(10 * u, 0));
    lid.quadTo(c + QPointF(0, 9 * u), c + QPointF(-10 * u, 0));
    p.drawPath(lid);
    p.drawEllipse(c, 3 * u, 3 * u);
    if (crossed)
        p.drawLine(c + QPointF(-8.5 * u, -8.5 * u), c + QPointF(8.5 * u, 8.5 * u));
}

void paintShield(QPainter &p, const QRectF &b, qreal u)
{
    const QPointF c = b.center();
    QPainterPath shield;
    shield.moveTo(c + QPointF(0, -10 * u));
    shield.lineTo(c + QPointF(8 * u, -7 * u));
    shield.lineTo(c + QPointF(8 * u, 0));
    shield.cubicTo(c + QPointF(8 * u, 5.5 * u), c + QPointF(4 * u, 8.5 * u), c + QPointF(0, 10 * u));
    shield.cubicTo(c + QPointF(-4 * u, 8.5 * u), c + QPointF(-8 * u, 5.5 * u), c + QPointF(-8 * u, 0));
    shield.lineTo(c + QPointF(-8 * u, -7 * u));
    shield.closeSubpath();
    p.drawPath(shield);
    p.drawLine(c + QPointF(-3.5 * u, 0.5 * u), c + QPointF(-0.8 * u, 3.2 * u));
    p.drawLine(c + QPointF(-0.8 * u, 3.2 * u), c + QPointF(4 * u, -2.6 * u));
}

} // namespace

void paintLineIcon(QPainter &painter, LineIcon icon, const QRectF &box, const QColor &color)
{
    // Drawn on a 24-unit grid and scaled to the box.
    const qreal u = std::min(box.width(), box.height()) / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The line scales with the icon down to 1.2: a 24 px box gives 1.8, and boxes under 16 px stay
    // at 1.2.
    painter.setPen(QPen(color, std::max(1.2, 1.8 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case LineIcon::Sun:
        paintSun(painter, box, u);
        break;
    case LineIcon::Moon:
        paintMoon(painter, box, u);
        break;
    case LineIcon::Account:
        paintAccount(painter, box, u);
        break;
    case LineIcon::LockReset:
        paintLockReset(painter, box, u);
        break;
    case LineIcon::Eye:
        paintEye(painter, box, u, false);
        break;
    case LineIcon::EyeOff:
        paintEye(painter, box, u, true);
        break;
    case LineIcon::Shield:
        paintShield(painter, box, u);
        break;
    }
    painter.restore();
}

QIcon lineIcon(LineIcon icon, int size, const QColor &color)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 2 makes a 48 x 48 pixmap; with the ratio set on it, the drawing below still
    // works in 24 logical pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLineIcon(painter, icon, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

} // namespace korvane
