#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

namespace korvane {

// From `from` in the top left corner of `box` to `to` in the bottom right, as the brand's
// filled marks and buttons are painted.
inline QLinearGradient diagonalGradient(const QRectF &box, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace korvane
