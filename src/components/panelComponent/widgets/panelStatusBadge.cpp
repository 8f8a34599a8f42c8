/*
 * Paints a short text as a pill whose colour is chosen from that text. The tone is worked out once
 * in the constructor, and sizeHint() and paintEvent() share badgeFont(), so the measured text
 * matches the drawn one.
 */
#include "components/panelComponent/widgets/panelStatusBadge.h"

#include "colors/panelStyleSheet.h"

#include <QFontMetrics>
#include <QPainter>

namespace korvane {

PanelStatusBadge::PanelStatusBadge(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_tone(panelStatusBadgeTone(text))
{
    setObjectName(QStringLiteral("panelStatusBadge"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor PanelStatusBadge::toneColor(PanelBadgeTone tone)
{
    // Blue leaves the switch and shares the final return, which also covers a value outside the
    // enum.
    switch (tone) {
    case PanelBadgeTone::Green:
        return QColor::fromRgba(panelTone::success);
    case PanelBadgeTone::Red:
        return QColor::fromRgba(panelTone::error);
    case PanelBadgeTone::Orange:
        return QColor::fromRgba(panelTone::orange);
    case PanelBadgeTone::Blue:
        break;
    }
    return QColor::fromRgba(panelTone::accent);
}

QColor PanelStatusBadge::color() const { return toneColor(m_tone); }

QFont PanelStatusBadge::badgeFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::ExtraBold);
    return f;
}

QSize PanelStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // A text 40 px wide and 15 px high gives 58 x 25: padding of 8 and 4 px on each side, plus 2
    // px for the edge. The fixed size policy makes this the final size.
    return QSize(metrics.horizontalAdvance(m_text) + 2 * 8 + 2, metrics.height() + 2 * 4 + 2);
}

void PanelStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    QColor fill = c;
    fill.setAlphaF(0.10f);
    QColor edge = c;
    edge.setAlphaF(0.24f);
    // Half a pixel inward puts the 1 px pen on pixel centres, so the edge stays sharp and is not
    // clipped.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(c);
    painter.setFont(badgeFont());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace korvane
