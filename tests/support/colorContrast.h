#pragma once

// How far apart two colours are for the eye, to check that a text or an edge reads on its
// background in a picture or a palette.

#include <QColor>

#include <algorithm>
#include <cmath>

namespace korvane::test {

// The contrast of two opaque colours as the accessibility guidelines reckon it: 1 (the same) to
// 21 (black on white); 4.5 reads as body text, 3 as large text or a control's edge.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace korvane::test
