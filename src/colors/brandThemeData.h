#pragma once

#include "colors/themaColor.h"

namespace korvane {

// What both themes share: the brand's primary and secondary blues and the error rose, with the
// text drawn on them. Each theme starts from it and sets its surfaces and texts.
inline ThemeData brandThemeData()
{
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    ThemeData t;
    t.primary = c(tone::blue600);
    t.schemePrimary = c(tone::blue600);
    t.onPrimary = c(tone::white);
    t.schemeSecondary = c(tone::blue500);
    t.onSecondary = c(tone::black);
    t.schemeError = c(tone::rose500);
    return t;
}

} // namespace korvane
