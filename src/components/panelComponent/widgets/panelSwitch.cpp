/*
 * Paints a two-state switch straight from the checked, enabled and focus state that
 * QAbstractButton keeps, so it stores nothing itself. The size policy is fixed at the track's
 * size, and the drawing order is track, thumb, then focus ring on top.
 */
#include "components/panelComponent/widgets/panelSwitch.h"

#include "colors/themaColor.h"

#include <QPainter>

namespace korvane {

namespace {
constexpr QRgb kAccent = 0xFF3B82F6;
constexpr int kThumbInset = 3;
} // namespace

PanelSwitch::PanelSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PanelSwitch::sizeHint() const { return {kWidth, kHeight}; }

void PanelSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the track when the widget is given more room: at 60 by 30 it starts at (10, 4).
    const QRectF track = QRectF(0, 0, kWidth, kHeight).translated((width() - kWidth) / 2.0, (height() - kHeight) / 2.0);
    const bool on = isChecked();
    QColor trackColour = on ? QColor::fromRgba(kAccent) : ThemaColor::border(this);
    QColor thumbColour = on ? QColor(Qt::white) : ThemaColor::textSecondary(this);
    if (!isEnabled()) {
        trackColour.setAlphaF(trackColour.alphaF() * 0.45);
        thumbColour.setAlphaF(thumbColour.alphaF() * 0.6);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    const qreal diameter = kHeight - 2 * kThumbInset;
    // The thumb is 22 - 2 * 3 = 16 wide, so from the track's left edge it sits at 3 when off and
    // 40 - 3 - 16 = 21 when on.
    const qreal left = on ? track.right() - kThumbInset - diameter : track.left() + kThumbInset;
    painter.setBrush(thumbColour);
    painter.drawEllipse(QRectF(left, track.top() + kThumbInset, diameter, diameter));
    if (hasFocus()) {
        QColor ring = QColor::fromRgba(kAccent);
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), kHeight / 2.0, kHeight / 2.0);
    }
}

} // namespace korvane
