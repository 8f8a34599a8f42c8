#include "components/noticeComponent/noticePlacement.h"

#include <algorithm>

namespace korvane {

int noticeCardWidth(int areaWidth, const NoticeMargins &margins)
{
    return std::max(0, std::min(margins.maxWidth, areaWidth - 2 * margins.side));
}

QRect noticeRestingRect(QSize area, int height, const QRect &keepClear, const NoticeMargins &margins)
{
    const int width = noticeCardWidth(area.width(), margins);
    const int left = (area.width() - width) / 2;
    const QRect atBottom(left, area.height() - margins.bottom - height, width, height);
    if (keepClear.isNull() || !atBottom.intersects(keepClear))
        return atBottom;
    // Over the dialog's title rather than its buttons, for the few seconds it stays.
    return QRect(left, margins.top, width, height);
}

} // namespace korvane
