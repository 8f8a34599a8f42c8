#include "components/panelComponent/widgets/chevronComboBox.h"

#include "colors/themaColor.h"

#include <QPainter>
#include <QPolygonF>

namespace korvane {

void ChevronComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours come from around the box: its own sheet changes its palette.
    const QWidget *context = parentWidget();
    painter.setPen(QPen(isEnabled() ? ThemaColor::textSecondary(context) : ThemaColor::border(context), 1.8,
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF centre(width() - 18, height() / 2.0);
    painter.drawPolyline(QPolygonF{centre + QPointF(-5, -2.5), centre + QPointF(0, 2.5), centre + QPointF(5, -2.5)});
}

} // namespace korvane
