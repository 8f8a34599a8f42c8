/*
 * Paints one pixmap for each size and collects them in a single icon.
 */
#include "layouts/panelPage/modules/kit/pieces/strokedIcon.h"

#include <QPainter>
#include <QPixmap>

namespace korvane {

QIcon strokedIcon(const QColor &color, std::initializer_list<int> sizes, const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    for (const int size : sizes) {
        QPixmap pixmap(size * 2, size * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // For size 18 the pixmap has 36 pixels, which ratio 2 turns into 18 units; scaling by 0.75
        // fits the 24-unit grid onto them.
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        // Painting must end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace korvane
