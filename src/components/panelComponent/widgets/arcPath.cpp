/*
 * Moves to the arc's start before tracing it, since arcTo alone would add a line from the origin.
 */
#include "components/panelComponent/widgets/arcPath.h"

namespace korvane {

QPainterPath arcPath(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg)
{
    QPainterPath path;
    const QRectF rect(cx - r, cy - r, 2 * r, 2 * r);
    path.arcMoveTo(rect, startDeg);
    path.arcTo(rect, startDeg, spanDeg);
    return path;
}

} // namespace korvane
