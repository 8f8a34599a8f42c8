/*
 * Follows focus events of the whole application and keeps at most one current ring. A Tab or
 * Shift+Tab focus puts a transparent child widget over the control; other focus reasons, or the
 * control losing focus, take it away. The ring watches its control to stay the same size and on
 * top, and neither filter stops an event.
 */
#include "components/panelComponent/widgets/keyboardFocusRing.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace korvane {

namespace {

// Blue reads on the light and on the dark background alike.
constexpr QRgb kRingColor = 0xFF3B82F6;
constexpr QRgb kRingInnerColor = 0xF0FFFFFF;
constexpr int kRingWidth = 2;

// Drawn over the control, inside its edge, so that nothing around it clips the ring.
class FocusRingWidget : public QWidget
{
public:
    explicit FocusRingWidget(QWidget *control) : QWidget(control)
    {
        setObjectName(QStringLiteral("keyboardFocusRing"));
        // Clicks pass through to the control underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child added later is stacked above its siblings and would cover the ring, so that
        // event raises it again.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            follow();
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(kRingColor), kRingWidth));
        // A pen is centred on its path: inset 1 makes the blue line cover pixels 0 to 2 from the
        // edge, and the inset of 3 below puts the white one at 2 to 4.
        const qreal inset = kRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 7, 7);
        // A white line inside the blue one: on a filled (blue) button the blue alone is lost.
        painter.setPen(QPen(QColor::fromRgba(kRingInnerColor), kRingWidth));
        const qreal inner = kRingWidth * 1.5;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inner, inner, -inner, -inner), 5, 5);
    }

private:
    void follow()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

// Focus set in code gets a ring only if the caller passes one of these reasons; a plain setFocus()
// counts as OtherFocusReason.
bool byKeyboard(Qt::FocusReason reason) { return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason; }

} // namespace

KeyboardFocusRing *KeyboardFocusRing::install(QObject &app)
{
    auto *ring = new KeyboardFocusRing(&app);
    app.installEventFilter(ring);
    return ring;
}

QWidget *KeyboardFocusRing::ringed() const { return m_ring ? m_ring->parentWidget() : nullptr; }

bool KeyboardFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Windows get no ring, and the ring widget itself is skipped by its object name, which must
    // stay the same in both places.
    if (!widget || widget->isWindow() || widget->objectName() == u"keyboardFocusRing")
        return false;
    if (event->type() == QEvent::FocusOut) {
        // Focus leaving some other widget does not touch the ring.
        if (ringed() == widget)
            hideRing();
        return false;
    }
    if (byKeyboard(static_cast<QFocusEvent *>(event)->reason()))
        ringAround(widget);
    else
        hideRing();
    return false;
}

void KeyboardFocusRing::ringAround(QWidget *widget)
{
    hideRing();
    // As a child of the control, the ring dies with it, and the QPointer then turns null by
    // itself.
    m_ring = new FocusRingWidget(widget);
    m_ring->show();
}

void KeyboardFocusRing::hideRing()
{
    // Deleted later because this runs while a focus event is being delivered; clearing the pointer
    // at once makes ringed() give null already.
    if (m_ring)
        m_ring->deleteLater();
    m_ring = nullptr;
}

} // namespace korvane
