/*
 * Draws the shell's icons as vector paths and keeps them in the colour of the current theme.
 * glyph() composes a path, drawShellIcon() fills it, and shellIcon() wraps that in a panel glyph
 * icon or takes the icon from the panel set. bindShellIcon() attaches an object to a button that
 * rebuilds the icon on palette, style and show events. The remaining helpers read the text colours
 * of a widget's window, queue a redraw when that colour changes, and override the small icon size
 * of a single widget.
 */
#include "components/panelComponent/widgets/shellIcons.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace korvane {

namespace {

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath stroked(const QPainterPath &path, qreal width) { return panelStroked(path, width); }

QPainterPath line(std::initializer_list<QPointF> points) { return panelPolyline(points); }

// Angles are in degrees, counter-clockwise from three o'clock. arcMoveTo() comes first because
// arcTo() alone would join the arc to the path's previous position with a straight line.
QPainterPath arc(const QRectF &box, qreal start, qreal sweep)
{
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    return path;
}

// A circular arrow around (12, 12), turning clockwise, with its head at the arc's end.
QPainterPath circularArrow(qreal radius, qreal width)
{
    const QRectF box(12 - radius, 12 - radius, 2 * radius, 2 * radius);
    // From 140 degrees, 300 clockwise, ends at -160 and leaves a gap of 60 degrees for the head.
    const qreal start = 140;
    const qreal sweep = -300;
    QPainterPath path = stroked(arc(box, start, sweep), width);
    const qreal end = (start + sweep) * M_PI / 180.0;
    // Sine is subtracted because y grows downwards: with radius 8.6 the tip lies at about (3.9,
    // 14.9), left of centre and a little below it.
    const QPointF tip(12 + radius * std::cos(end), 12 - radius * std::sin(end));
    // The head points along the clockwise tangent at the arc's end.
    const QPointF tangent(std::sin(end), std::cos(end));
    const QPointF normal(-tangent.y(), tangent.x());
    // The head reaches this far ahead of the arc's end and as far to either side of it; a width of
    // 1.9 gives about 3.6 units.
    const qreal size = width * 1.9;
    path = path.united(panelPolygon({tip + tangent * size, tip + normal * size, tip - normal * size}));
    return path;
}

// Every glyph is drawn on a 24 × 24 grid.
QPainterPath glyph(ShellIcon icon)
{
    switch (icon) {
    case ShellIcon::Play: {
        // Uniting the filled triangle with a stroke along its own outline makes the shape heavier;
        // House and Layers do the same.
        const QPainterPath triangle = panelPolygon({{8.5, 5.5}, {18.5, 12}, {8.5, 18.5}});
        return triangle.united(stroked(triangle, 2.2));
    }
    case ShellIcon::Plus:
        return stroked(line({{12, 5}, {12, 19}}), 2.4).united(stroked(line({{5, 12}, {19, 12}}), 2.4));
    case ShellIcon::Menu:
        return stroked(line({{4, 6.5}, {20, 6.5}}), 2.2)
            .united(stroked(line({{4, 12}, {20, 12}}), 2.2))
            .united(stroked(line({{4, 17.5}, {20, 17.5}}), 2.2));
    case ShellIcon::House: {
        // The points run clockwise from the roof's peak; the notch from x = 10 to 14 is the
        // doorway.
        const QPainterPath house = panelPolygon({{12, 3.5},
                                                 {21, 11.2},
                                                 {18.6, 11.2},
                                                 {18.6, 20},
                                                 {14, 20},
                                                 {14, 14.5},
                                                 {10, 14.5},
                                                 {10, 20},
                                                 {5.4, 20},
                                                 {5.4, 11.2},
                                                 {3, 11.2}});
        return house.united(stroked(house, 1.0));
    }
    case ShellIcon::Business: {
        // The windows are cut out as holes, in two columns at x = 5.4 and 9.4 and four rows from y
        // = 5.6 to 16.4, so the background shows through.
        QPainterPath tower = rounded(3.5, 3.5, 10, 17, 1.2);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col)
                tower = tower.subtracted(rounded(5.4 + col * 4, 5.6 + row * 3.6, 2.2, 2.0, 0.4));
        // The wing's outline is open on the left, where it meets the tower's edge at x = 13.5.
        QPainterPath wing = stroked(line({{13.5, 9.5}, {20.5, 9.5}, {20.5, 20.5}, {13.5, 20.5}}), 1.8);
        wing = wing.united(rounded(16, 12.5, 2.2, 2.0, 0.4)).united(rounded(16, 16.2, 2.2, 2.0, 0.4));
        return tower.united(wing);
    }
    case ShellIcon::Cloud:
    case ShellIcon::CloudOff: {
        // The circles are merged before stroking, so no inner edges show. The rectangle fills the
        // space between the two outer circles, whose lowest points share its bottom at y = 18.5.
        // CloudOff uses the same outline and gets its slash in drawShellIcon().
        QPainterPath cloud = circle(8, 14.5, 4).united(circle(13, 11.5, 5.5)).united(circle(17.5, 15, 3.5));
        QPainterPath base;
        base.addRect(QRectF(8, 14.5, 9.5, 4));
        return stroked(cloud.united(base), 1.9);
    }
    case ShellIcon::Person: {
        // The shoulders are the top of an ellipse reaching down to y = 26.5, cut flat at 20.5 to
        // stay on the grid.
        QPainterPath body;
        body.addEllipse(QRectF(4.5, 13.5, 15, 13));
        QPainterPath clip;
        clip.addRect(QRectF(0, 0, 24, 20.5));
        return circle(12, 8, 4).united(body.intersected(clip));
    }
    case ShellIcon::Help: {
        // The hook starts at 160 degrees and sweeps 230 clockwise to -70; the line then runs from
        // that end down to the stem's foot. Hook, stem and dot are subtracted from the disc, so
        // the mark is a hole.
        const QPainterPath hook = arc(QRectF(9.1, 6.2, 5.8, 5.8), 160, -230);
        QPainterPath mark = hook;
        mark.lineTo(12, 13.6);
        return circle(12, 12, 10).subtracted(stroked(mark, 2.1)).subtracted(circle(12, 17.2, 1.3));
    }
    case ShellIcon::Sun: {
        QPainterPath sun = circle(12, 12, 4.2);
        // Eight rays, 45 degrees apart, run from 7 to 9.5 units from the centre, clear of the
        // disc's radius of 4.2.
        for (int ray = 0; ray < 8; ++ray) {
            const qreal angle = ray * M_PI / 4;
            const QPointF dir(std::cos(angle), std::sin(angle));
            sun = sun.united(stroked(line({QPointF(12, 12) + dir * 7, QPointF(12, 12) + dir * 9.5}), 2));
        }
        return sun;
    }
    case ShellIcon::Moon:
        // The crescent is what remains of a disc after a smaller one, shifted up and right, is
        // taken away.
        return circle(12, 12, 8.5).subtracted(circle(16.8, 7.6, 7.2));
    case ShellIcon::DashboardCustomize:
        // Three tiles fill three quarters of the grid, and a plus centred on (17, 17) takes the
        // fourth.
        return rounded(3, 3, 8, 8, 1.5)
            .united(rounded(13, 3, 8, 8, 1.5))
            .united(rounded(3, 13, 8, 8, 1.5))
            .united(stroked(line({{17, 13.5}, {17, 20.5}}), 2.2))
            .united(stroked(line({{13.5, 17}, {20.5, 17}}), 2.2));
    case ShellIcon::LockReset: {
        // The lock is small enough to sit inside the arrow's ring of radius 8.6.
        QPainterPath lock = rounded(9, 11.5, 6, 4.8, 1);
        lock = lock.united(stroked(arc(QRectF(10.2, 8.4, 3.6, 5.2), 0, 180), 1.5));
        return circularArrow(8.6, 1.9).united(lock);
    }
    case ShellIcon::Keyboard: {
        QPainterPath keys = stroked(rounded(2.5, 6, 19, 12, 2), 1.8);
        for (int col = 0; col < 5; ++col)
            keys = keys.united(rounded(5 + col * 3, 8.6, 1.8, 1.8, 0.3));
        for (int col = 0; col < 5; ++col)
            keys = keys.united(rounded(5 + col * 3, 11.4, 1.8, 1.8, 0.3));
        return keys.united(rounded(8, 14.3, 8, 1.6, 0.6));
    }
    case ShellIcon::Devices: {
        QPainterPath screen = stroked(rounded(2.5, 4.5, 13.5, 10, 1.2), 1.8);
        screen = screen.united(stroked(line({{6, 18.5}, {12, 18.5}}), 1.8));
        screen = screen.united(stroked(line({{9.2, 14.5}, {9.2, 18.5}}), 1.8));
        const QPainterPath phone = rounded(15.5, 8.5, 6.5, 12, 1.4).subtracted(rounded(17, 10.2, 3.5, 7.6, 0.4));
        // Before the phone is added, its box grown by 0.9 on every side is cut from the screen,
        // which leaves a gap between the two devices.
        return screen.subtracted(rounded(14.6, 7.6, 8.3, 13.8, 1.6)).united(phone);
    }
    case ShellIcon::Logout:
        return stroked(line({{10.5, 4}, {4.5, 4}, {4.5, 20}, {10.5, 20}}), 2)
            .united(stroked(line({{9.5, 12}, {20, 12}}), 2))
            .united(stroked(line({{16, 8}, {20, 12}, {16, 16}}), 2));
    case ShellIcon::ArrowBack:
        return stroked(line({{5, 12}, {19.5, 12}}), 2.2)
            .united(stroked(line({{11.5, 5.5}, {5, 12}, {11.5, 18.5}}), 2.2));
    case ShellIcon::ArrowForward:
        return stroked(line({{4.5, 12}, {19, 12}}), 2.2)
            .united(stroked(line({{12.5, 5.5}, {19, 12}, {12.5, 18.5}}), 2.2));
    case ShellIcon::Update:
        return circularArrow(8.6, 1.9).united(stroked(line({{12, 7.8}, {12, 12.3}, {15.2, 14.2}}), 1.9));
    case ShellIcon::SupportAgent: {
        // The headband is the upper half of an ellipse ending at y = 11.1 on both sides; the two
        // ear pieces, which begin at y = 10, cover those ends.
        QPainterPath agent = stroked(arc(QRectF(4.6, 3.6, 14.8, 15), 0, 180), 1.8);
        agent = agent.united(rounded(3.2, 10, 3.4, 6.2, 1.4)).united(rounded(17.4, 10, 3.4, 6.2, 1.4));
        agent = agent.united(stroked(circle(12, 12.2, 4.2), 1.7));
        agent = agent.united(stroked(line({{19, 16}, {19, 17.6}, {14.5, 20}}), 1.6)).united(circle(13.6, 20, 1.4));
        return agent;
    }
    case ShellIcon::Layers: {
        const QPainterPath top = panelPolygon({{12, 3}, {21, 9.3}, {12, 15.6}, {3, 9.3}});
        return top.united(stroked(top, 1.2)).united(stroked(line({{3.5, 14.2}, {12, 20.2}, {20.5, 14.2}}), 2));
    }
    case ShellIcon::TouchApp: {
        // A narrow finger joined to a palm, with an arc over the fingertip for the touch.
        QPainterPath hand = rounded(10.6, 6, 2.8, 11, 1.4).united(rounded(7.5, 12.5, 10, 8.5, 3));
        hand = hand.united(stroked(arc(QRectF(7.2, 2.2, 9.6, 9.6), 15, 150), 1.5));
        return hand;
    }
    case ShellIcon::CheckCircle:
    case ShellIcon::Close:
    case ShellIcon::Inbox:
    case ShellIcon::Info:
        break; // drawn by the panel components' own set
    }
    // The four icons of the panel set end here with an empty path; shellIcon() picks them out
    // earlier and does not ask for their glyph.
    return {};
}

// Fills the glyph with one colour. CloudOff needs further passes because its slash has to erase
// part of the outline before it is drawn. The erasing also removes whatever lies beneath on the
// device, so this case belongs on a transparent surface.
void drawShellIcon(ShellIcon icon, QPainter *painter, const QColor &color)
{
    painter->fillPath(glyph(icon), color);
    if (icon == ShellIcon::CloudOff) {
        // The slash crosses the outline with a gap on both sides.
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        // Clears a band 5 wide for a slash 2 wide, which leaves a gap of 1.5 on each side.
        painter->fillPath(stroked(line({{3.5, 3.5}, {20.5, 20.5}}), 5), Qt::transparent);
        // Without going back to normal painting, the slash would erase as well instead of being
        // drawn.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->fillPath(stroked(line({{3.5, 3.5}, {20.5, 20.5}}), 2), color);
    }
}

// Re-colours a button's icon when the palette or the stylesheet changes.
class ShellIconBinding final : public QObject
{
public:
    // The button is the parent and so owns the binding. The icon is set at once, without waiting
    // for an event.
    ShellIconBinding(QAbstractButton *button, ShellIcon icon, std::function<QColor(const QWidget *)> color)
        : QObject(button), m_button(button), m_icon(icon), m_color(std::move(color))
    {
        button->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show is included because a colour function may read the button's window, as the shell
        // text colours do, and a button can be placed in its window after it was bound.
        if (watched == m_button
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
                || event->type() == QEvent::Show))
            apply();
        // The event is only observed, so the button still handles it.
        return false;
    }

private:
    // Asks for the colour afresh each time. The function must not be empty, since calling an empty
    // std::function throws.
    void apply()
    {
        if (m_button)
            m_button->setIcon(shellIcon(m_icon, m_color(m_button)));
    }

    QPointer<QAbstractButton> m_button;
    ShellIcon m_icon;
    std::function<QColor(const QWidget *)> m_color;
};

} // namespace

// Four icons come from the panel's own set; the others are painted by drawShellIcon(). The lambda
// copies the icon kind, so it refers to nothing local to this call.
QIcon shellIcon(ShellIcon icon, const QColor &color)
{
    switch (icon) {
    case ShellIcon::CheckCircle:
        return panelIcon(PanelIconKind::CheckCircle, color);
    case ShellIcon::Close:
        return panelIcon(PanelIconKind::Close, color);
    case ShellIcon::Inbox:
        return panelIcon(PanelIconKind::Inbox, color);
    case ShellIcon::Info:
        return panelIcon(PanelIconKind::Info, color);
    default:
        break;
    }
    return panelGlyphIcon(
        QStringLiteral("ShellIconEngine"),
        [icon](QPainter *painter, const QColor &ink) { drawShellIcon(icon, painter, ink); }, color);
}

void bindShellIcon(QAbstractButton *button, ShellIcon icon, std::function<QColor(const QWidget *)> color)
{
    // One binding per button: a new one replaces the old.
    const QObjectList children = button->children();
    // Walks a copy of the child list, because deleting a child changes the button's own list.
    // dynamic_cast is used since the binding has no Q_OBJECT, which qobject_cast would need.
    for (QObject *child : children)
        if (auto *old = dynamic_cast<ShellIconBinding *>(child))
            delete old;
    // No pointer is kept: the button deletes the binding, or the next call for the same button
    // does.
    new ShellIconBinding(button, icon, std::move(color));
}

// Reads the colour of the window, not of the widget, so a palette set on a single button does not
// alter its icon.
QColor shellTextPrimary(const QWidget *widget) { return ThemaColor::textPrimary(widget ? widget->window() : nullptr); }

QColor shellTextSecondary(const QWidget *widget)
{
    return ThemaColor::textSecondary(widget ? widget->window() : nullptr);
}

// Queues at most one redraw for a burst of palette and style events. The timer keeps references to
// `ink` and `queued`, so both must live as long as `widget`, for instance as its members; the
// timer is dropped when the widget is destroyed. The redraw is expected to update `ink`, otherwise
// the next such event queues another one.
void shellRedrawOnInkChange(QWidget *widget, const QEvent *event, const QColor &ink, bool &queued,
                            std::function<void()> redraw)
{
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
        return;
    // Style changes that leave the secondary text colour as it was cost no redraw.
    if (queued || shellTextSecondary(widget) == ink)
        return;
    queued = true;
    // `ink` is read again when the timer fires: the redraw may already have happened meanwhile.
    QTimer::singleShot(0, widget, [widget, &ink, &queued, redraw = std::move(redraw)] {
        // Cleared before the redraw, so that a change event caused by the redraw itself can queue
        // again.
        queued = false;
        if (shellTextSecondary(widget) != ink)
            redraw();
    });
}

namespace {

class SmallIconStyle : public QProxyStyle
{
public:
    // Passing the style's name makes QProxyStyle create its own base style. Handing it the
    // application's style object would instead give the proxy ownership of that object.
    explicit SmallIconStyle(int size) : QProxyStyle(QApplication::style()->name()), m_size(size) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override
    {
        // Just this metric is replaced; the rest are answered by the base style.
        if (metric == PM_SmallIconSize)
            return m_size;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size;
};

} // namespace

void setShellSmallIconSize(QWidget *widget, int size)
{
    auto *style = new SmallIconStyle(size);
    // QWidget::setStyle() does not take ownership, so the widget is made the parent and the style
    // is deleted with it. A style set this way is not passed on to child widgets.
    style->setParent(widget);
    widget->setStyle(style);
}

} // namespace korvane
