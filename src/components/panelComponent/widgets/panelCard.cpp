/*
 * Paints three small panel widgets by hand: a rounded card around one child, placeholder bars, and
 * a spinning arc. Card and bars ask ThemaColor for their colours on each paint, while the spinner
 * keeps its own colour. The spinner's timer advances an angle and requests a repaint, and it runs
 * just between show and hide.
 */
#include "components/panelComponent/widgets/panelCard.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvane {

PanelCard::PanelCard(QWidget *child, QMargins padding, qreal radius, QWidget *parent)
    : QWidget(parent), m_child(child), m_radius(radius)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    // The layout makes the child a child widget of the card, so Qt deletes it with the card; a
    // null child leaves an empty card whose padding still works.
    if (child)
        layout->addWidget(child);
}

QMargins PanelCard::padding() const { return layout()->contentsMargins(); }

void PanelCard::paintEvent(QPaintEvent *)
{
    // Painted rather than styled: the radius is the card's own, and the colours are asked for
    // this widget, so a section under the other theme gets that theme's card.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ThemaColor::border(this), 1));
    painter.setBrush(ThemaColor::card(this));
    // A 1 px pen straddles its path, so the half pixel inset keeps the border inside: at width 100
    // it runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

PanelSkeleton::PanelSkeleton(int lines, qreal lineHeight, QWidget *parent)
    : QWidget(parent), m_lines(lines), m_lineHeight(lineHeight)
{
    setAccessibleName(QStringLiteral("İçerik yükleniyor"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal PanelSkeleton::barWidthFactor(int position)
{
    // Positions 0 to 4 give 0.92, 0.78, 0.62, 0.78, 0.92; past position 2 even and odd simply
    // alternate.
    if (position == 2)
        return 0.62;
    return position % 2 == 1 ? 0.78 : 0.92;
}

QSize PanelSkeleton::sizeHint() const
{
    // Three lines of 10 need 3 * 10 + 2 * 9 = 48. The gap of 9 must match paintEvent, and the max
    // keeps zero lines from giving a negative height.
    const qreal height = m_lines * m_lineHeight + std::max(0, m_lines - 1) * 9;
    return QSize(260, int(std::ceil(height)));
}

void PanelSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = ThemaColor::border(this);
    fill.setAlphaF(0.65f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    for (int i = 0; i < m_lines; ++i) {
        const QRectF bar(0, i * (m_lineHeight + 9), width() * barWidthFactor(i), m_lineHeight);
        painter.drawRoundedRect(bar, 7, 7);
    }
}

PanelSpinner::PanelSpinner(int diameter, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(QColor::fromRgba(panelTone::primary))
{
    setFixedSize(diameter, diameter);
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 24 degrees every 40 ms makes a full turn in 15 ticks, or 600 ms.
        m_angle = (m_angle + 24) % 360;
        update();
    });
}

void PanelSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize PanelSpinner::sizeHint() const { return QSize(m_diameter, m_diameter); }

void PanelSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max(2.0, m_diameter / 8.0);
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // drawArc counts sixteenths of a degree, counter-clockwise, so the negated angle turns the 270
    // degree arc clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void PanelSpinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void PanelSpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace korvane
