#pragma once

// Where the notice card rests: at the bottom of its window, centred; but over a dialog's card,
// whose buttons stand at its foot, at the top when the bottom place would lie over that card.

#include <QRect>
#include <QSize>

namespace korvane {

struct NoticeMargins
{
    int maxWidth = 620;
    int side = 16;
    int top = 16;
    int bottom = 20;
};

// The card's width in an area `areaWidth` wide.
int noticeCardWidth(int areaWidth, const NoticeMargins &margins = {});

// The card's place in an area of `area`, for a card `height` high; `keepClear` is the dialog card
// that the notice must not lie over (none when null).
QRect noticeRestingRect(QSize area, int height, const QRect &keepClear = {}, const NoticeMargins &margins = {});

} // namespace korvane
