#pragma once

#include "colors/themaColor.h"

#include <QColor>
#include <QString>

#include <utility>
#include <vector>

namespace korvane {

// A style sheet's "${name}" tokens and the values put in their place.
using StyleSheetTokens = std::vector<std::pair<const char *, QString>>;

// A colour as a style sheet writes it: "#rrggbb" when opaque, else "rgba(r, g, b, a)".
QString cssColor(const QColor &color);

// The fill of selected text: a tint of the accent under the theme's own text colour, so that it
// never looks like the keyboard's focus ring (the accent itself, drawn as a line).
QColor textSelectionColor(const ThemeData &theme);

// The tokens every part of the application stylesheet takes from the theme: "background",
// "card", "border", "textPrimary", "textSecondary", and "textSelection" with "onTextSelection".
StyleSheetTokens themeStyleSheetTokens(const ThemeData &theme);

// `sheet` with every token of `tokens` replaced; a token left unlisted is a fault of the sheet's
// author (asserted in debug builds, `part` names the sheet).
QString filledStyleSheet(QString sheet, const StyleSheetTokens &tokens, const char *part);

} // namespace korvane
