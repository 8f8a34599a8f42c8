#pragma once

// An icon drawn with round strokes 2 units wide on the 24-unit grid of the system's glyphs, one
// pixmap for each size, sharp on a double-density screen. `draw` paints one size with the pen set
// and no brush.

#include <QColor>
#include <QIcon>

#include <functional>
#include <initializer_list>

class QPainter;

namespace korvane {

QIcon strokedIcon(const QColor &color, std::initializer_list<int> sizes, const std::function<void(QPainter &)> &draw);

} // namespace korvane
