#include "colors/darkThema.h"

namespace korvane {

ThemeData DarkTheme::themeData()
{
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    ThemeData t;
    t.brightness = Brightness::Dark;
    t.pageBackground = c(tone::gray950);
    t.primary = c(tone::blue600);

    t.schemePrimary = c(tone::blue600);
    t.onPrimary = c(tone::white);
    t.schemeSecondary = c(tone::blue500);
    t.onSecondary = c(tone::black);
    t.schemeError = c(tone::rose500);
    t.onError = c(tone::black);
    t.schemeSurface = c(tone::ink);
    t.onSurface = c(tone::white);
    t.schemeBackground = c(tone::charcoal);
    t.onBackground = c(tone::white);

    t.appBarBackground = c(tone::gray950);
    t.appBarForeground = c(tone::slate100);
    t.appBarElevation = 0;

    t.card = c(tone::ink);
    t.cardBorder = c(tone::gray800);
    t.cardBorderWidth = 1;
    t.cardRadius = 16;
    t.cardElevation = 0;

    t.divider = c(tone::gray800);
    t.dividerThickness = 1;

    t.textPrimary = c(tone::slate100);
    t.mutedText = c(tone::slate400);
    return t;
}

} // namespace korvane
