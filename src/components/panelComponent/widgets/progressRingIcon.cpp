/*
 * Draws a white 270 degree arc at twice the asked size and returns it as a high-density icon.
 */
#include "components/panelComponent/widgets/progressRingIcon.h"

#include <QPainter>
#include <QPixmap>

namespace korvane {

QIcon progressRingIcon(int angle, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts sixteenths of a degree counter-clockwise, so the minus sign makes a growing
        // angle turn the ring clockwise.
        painter.drawArc(QRectF(3, 3, size * 2 - 6, size * 2 - 6), -angle * 16, 270 * 16);
    }
    pixmap.setDevicePixelRatio(2);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

} // namespace korvane
