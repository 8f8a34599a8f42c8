#pragma once

#include <QPainterPath>

namespace korvane {

// The open arc of the circle at (cx, cy) with radius `r`, from `startDeg` over `spanDeg`
// (degrees, counter-clockwise as Qt counts them), for a glyph to stroke.
QPainterPath arcPath(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg);

} // namespace korvane
