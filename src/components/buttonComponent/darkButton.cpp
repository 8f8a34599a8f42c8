/*
 * Paints and sizes a button whose widget is larger than its visible face, since the shadow needs
 * room inside the widget. applyWidth() turns the width mode and the font into size limits and must
 * run again when either changes, which the setters and changeEvent() see to. Painting and mouse
 * hits both start from faceRect(), so a click on the shadow does not press the button.
 */
#include "components/buttonComponent/darkButton.h"

#include "colors/themaColor.h"
#include "components/textComponent/signInTexts.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

namespace {
constexpr int kTextPadding = 12; // above and below the label
constexpr qreal kDisabledOpacity = 0.3;
} // namespace

DarkButton::DarkButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setFont(signInFont(14, QFont::Normal));
    // Reached with Tab; a mouse press leaves the focus where the typing was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    applyWidth();
}

void DarkButton::setButtonWidth(int width)
{
    m_width = width;
    m_fill = false;
    applyWidth();
}

// Switching fill off goes back to the width last given to setButtonWidth(), or to the default.
void DarkButton::setFillWidth(bool fill)
{
    m_fill = fill;
    applyWidth();
}

void DarkButton::applyWidth()
{
    if (m_fill) {
        // Zero means no explicit minimum, so minimumSizeHint() sets the lower bound in a layout: 2
        // * 6 + 2 * 14 = 40.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        // The given width, or less where the parent is narrower than that.
        setMinimumWidth(2 * kShadowSide + 2 * kRadius);
        // The limit includes the shadow: 357 + 12 = 369 leaves a face 357 wide.
        setMaximumWidth(m_width + 2 * kShadowSide);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The height follows the font: metrics 17 px high give 12 + 17 + 12 for the face plus 2 + 10
    // for the shadow, 53 in all.
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

QRect DarkButton::faceRect() const { return rect().adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom); }

QSize DarkButton::sizeHint() const
{
    const int face = kTextPadding + fontMetrics().height() + kTextPadding;
    const int width = (m_fill ? fontMetrics().horizontalAdvance(text()) + 48 : m_width) + 2 * kShadowSide;
    return {width, face + kShadowTop + kShadowBottom};
}

QSize DarkButton::minimumSizeHint() const
{
    return {m_fill ? 2 * kShadowSide + 2 * kRadius : sizeHint().width(), sizeHint().height()};
}

void DarkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);

    const QRectF face = QRectF(faceRect());
    const QColor blue = QColor::fromRgba(tone::blue500);

    // A soft blue shadow 4 px below the face, built from a few widening, fading outlines.
    for (int step = 6; step >= 1; --step) {
        QColor shade = blue;
        // Opacity grows from about 0.009 at step 6 to 0.056 at step 1, and the overlapping layers
        // add up towards the face. The widest outline reaches 6 px sideways and 4 + 6 = 10 px
        // down, exactly kShadowSide and kShadowBottom; a larger spread would be clipped unless
        // those grow too.
        shade.setAlphaF(0.35 * 0.16 * (7 - step) / 6.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        const qreal grow = step * 1.0;
        painter.drawRoundedRect(face.translated(0, 4).adjusted(-grow, -grow / 2, grow, grow), kRadius + grow,
                                kRadius + grow);
    }

    QLinearGradient gradient(face.topLeft(), face.bottomRight());
    gradient.setColorAt(0, blue);
    gradient.setColorAt(1, QColor::fromRgba(tone::blue600));
    QPainterPath path;
    // The half-pixel inset centres the 1 px outline on whole pixels, so it stays sharp.
    path.addRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, gradient);
    if (isDown()) // pressed: a faint darkening so the press is felt
        painter.fillPath(path, QColor(0, 0, 0, 40));
    else if (underMouse() && isEnabled())
        painter.fillPath(path, QColor(255, 255, 255, 18));
    painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (hasFocus() && isEnabled()) {
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        painter.drawRoundedRect(face.adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 2, kRadius - 2);
    }

    painter.setPen(QColor::fromRgba(tone::slate100));
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(face.width()) - 2 * kRadius));
}

void DarkButton::keyPressEvent(QKeyEvent *event)
{
    // A held key clicks once, because repeats go to the base class. Accepting the event keeps
    // Enter from travelling on to the parent, such as a dialog with a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool DarkButton::hitButton(const QPoint &pos) const { return faceRect().contains(pos); }

void DarkButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        applyWidth();
    QAbstractButton::changeEvent(event);
}

} // namespace korvane
