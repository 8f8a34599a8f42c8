/*
 * Turns theme colours into style sheet text and puts them into templates. themeStyleSheetTokens()
 * pairs placeholder names with colours written by cssColor(), callers may append pairs of their
 * own, and filledStyleSheet() swaps each listed name for its value.
 */
#include "colors/styleSheetTokens.h"

namespace korvane {

QString cssColor(const QColor &color)
{
    // HexRgb leaves the alpha out, so this form is kept for opaque colours.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor textSelectionColor(const ThemeData &theme)
{
    // The accent laid over the page: light on the light theme, deep on the dark one.
    const QColor accent = QColor::fromRgba(tone::blue500);
    const QColor base = theme.pageBackground;
    const double opacity = theme.isDark() ? 0.42 : 0.24;
    // Adding 0.5 before the cut to int rounds to the nearest value: 59 over 248 at 0.24 is 202.64
    // and gives 203.
    const auto mix = [opacity](int top, int under) { return int(top * opacity + under * (1 - opacity) + 0.5); };
    return QColor(mix(accent.red(), base.red()), mix(accent.green(), base.green()), mix(accent.blue(), base.blue()));
}

StyleSheetTokens themeStyleSheetTokens(const ThemeData &theme)
{
    return {
        {"background", cssColor(theme.pageBackground)},   {"card", cssColor(theme.card)},
        {"border", cssColor(theme.cardBorder)},           {"textPrimary", cssColor(theme.textPrimary)},
        {"textSecondary", cssColor(theme.mutedText)},     {"textSelection", cssColor(textSelectionColor(theme))},
        {"onTextSelection", cssColor(theme.textPrimary)},
    };
}

QString filledStyleSheet(QString sheet, const StyleSheetTokens &tokens, const char *part)
{
    for (const auto &[name, value] : tokens)
        sheet.replace(QStringLiteral("${%1}").arg(QLatin1String(name)), value);
    Q_ASSERT_X(!sheet.contains(QLatin1String("${")), part, "unlisted token");
    // Without the assertion, as in release builds, part would be unused and draw a warning.
    Q_UNUSED(part);
    return sheet;
}

} // namespace korvane
