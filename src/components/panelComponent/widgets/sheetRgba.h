#pragma once

#include <QColor>
#include <QString>

namespace korvane {

// `color` at `opacity` as a style sheet writes it: "rgba(r,g,b,a)", the opacity with two decimals.
inline QString sheetRgba(const QColor &color, qreal opacity)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(opacity, 'f', 2));
}

} // namespace korvane
