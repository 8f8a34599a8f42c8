#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace korvane {

// Small hand-drawn icons, so the look does not depend on an icon theme being installed.
enum class LineIcon { Sun, Moon, Account, LockReset, Eye, EyeOff, Shield };

// Draws the icon into `box` (a square works best) in one colour.
void paintLineIcon(QPainter &painter, LineIcon icon, const QRectF &box, const QColor &color);

// The icon as a QIcon of the given logical size, for tool buttons and dialog titles.
QIcon lineIcon(LineIcon icon, int size, const QColor &color);

} // namespace korvane
