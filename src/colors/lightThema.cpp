/*
 * Builds the light palette on top of the shared brand values, adding brightness, surfaces and
 * texts. The brand's primary, secondary and error colours pass through unchanged.
 */
#include "colors/lightThema.h"

#include "colors/brandThemeData.h"

namespace korvane {

ThemeData LightTheme::themeData()
{
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    ThemeData t = brandThemeData();
    t.brightness = Brightness::Light;
    t.pageBackground = c(tone::slate50);
    // Set per theme, not in the brand data: white here, black in the dark theme.
    t.onError = c(tone::white);
    t.schemeSurface = c(tone::white);
    t.onSurface = c(tone::black);
    t.schemeBackground = c(tone::white);
    t.onBackground = c(tone::black);

    t.appBarBackground = c(tone::white);
    t.appBarForeground = c(tone::slate900);

    t.card = c(tone::white);
    t.cardBorder = c(tone::slate200);

    t.divider = c(tone::slate200);

    t.textPrimary = c(tone::slate900);
    t.mutedText = c(tone::slate500);
    return t;
}

} // namespace korvane
