#include "colors/lightThema.h"

namespace korvane {

ThemeData LightTheme::themeData()
{
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    ThemeData t;
    t.brightness = Brightness::Light;
    t.pageBackground = c(tone::slate50);
    t.primary = c(tone::blue600);

    t.schemePrimary = c(tone::blue600);
    t.onPrimary = c(tone::white);
    t.schemeSecondary = c(tone::blue500);
    t.onSecondary = c(tone::black);
    t.schemeError = c(tone::rose500);
    t.onError = c(tone::white);
    t.schemeSurface = c(tone::white);
    t.onSurface = c(tone::black);
    t.schemeBackground = c(tone::white);
    t.onBackground = c(tone::black);

    t.appBarBackground = c(tone::white);
    t.appBarForeground = c(tone::slate900);
    t.appBarElevation = 0;

    t.card = c(tone::white);
    t.cardBorder = c(tone::slate200);
    t.cardBorderWidth = 1;
    t.cardRadius = 16;
    t.cardElevation = 0;

    t.divider = c(tone::slate200);
    t.dividerThickness = 1;

    t.textPrimary = c(tone::slate900);
    t.mutedText = c(tone::slate500);
    return t;
}

} // namespace korvane
