#include "colors/styleSheetTokens.h"

namespace korvane {

QString cssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

StyleSheetTokens themeStyleSheetTokens(const ThemeData &theme)
{
    return {
        {"background", cssColor(theme.pageBackground)},
        {"card", cssColor(theme.card)},
        {"border", cssColor(theme.cardBorder)},
        {"textPrimary", cssColor(theme.textPrimary)},
        {"textSecondary", cssColor(theme.mutedText)},
    };
}

QString filledStyleSheet(QString sheet, const StyleSheetTokens &tokens, const char *part)
{
    for (const auto &[name, value] : tokens)
        sheet.replace(QStringLiteral("${%1}").arg(QLatin1String(name)), value);
    Q_ASSERT_X(!sheet.contains(QLatin1String("${")), part, "unlisted token");
    Q_UNUSED(part);
    return sheet;
}

} // namespace korvane
