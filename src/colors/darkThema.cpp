/*
 * Builds the dark palette on top of the shared brand values, adding brightness, surfaces and
 * texts. The brand's primary, secondary and error colours pass through unchanged.
 */
#include "colors/darkThema.h"

#include "colors/brandThemeData.h"

namespace korvane {

ThemeData DarkTheme::themeData()
{
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    ThemeData t = brandThemeData();
    t.brightness = Brightness::Dark;
    t.pageBackground = c(tone::gray950);
    // Set per theme, not in the brand data: black here, white in the light theme.
    t.onError = c(tone::black);
    t.schemeSurface = c(tone::ink);
    t.onSurface = c(tone::white);
    t.schemeBackground = c(tone::charcoal);
    t.onBackground = c(tone::white);

    t.appBarBackground = c(tone::gray950);
    t.appBarForeground = c(tone::slate100);

    t.card = c(tone::ink);
    t.cardBorder = c(tone::gray800);

    t.divider = c(tone::gray800);

    t.textPrimary = c(tone::slate100);
    t.mutedText = c(tone::slate400);
    return t;
}

} // namespace korvane
