/*
 * Builds the Qt style sheet text for widgets tagged with properties such as signInSurface,
 * textRole or fieldStyle, and for the snack bar frame. The rules sit in one constant template with
 * ${name} placeholders. signInStyleSheet() takes the theme's shared tokens, appends its own
 * accent, warning and snack bar colours, and has filledStyleSheet() put them in. Nothing is kept
 * between calls, so a change of theme means building the text again.
 */
#include "colors/signInStyleSheet.h"

#include "colors/styleSheetTokens.h"

#include <utility>
#include <vector>

namespace korvane {

namespace {

// Replaces the colour's alpha with a fraction from 0 to 1 instead of scaling the alpha it had. An
// opaque colour at 0.5 ends up with alpha 128, which cssColor() then writes as the fourth number
// of rgba().
QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// Rules of equal weight are settled by order, so the resetCard radius of 18px and the reset
// field's page-coloured fill must stay below the shared rules they override. A focused field gains
// one pixel of border and loses one of padding (1 + 10 and 2 + 9 are both 11, 1 + 14 and 2 + 13
// both 15), which keeps the text from shifting. A new placeholder here also needs an entry in the
// tokens of signInStyleSheet().
const char *const kTemplate = R"(
*[signInSurface="page"] { background-color: ${background}; }
*[signInSurface="card"], *[signInSurface="resetCard"] {
    background-color: ${card};
    border: 1px solid ${border};
    border-radius: 14px;
}
*[signInSurface="resetCard"] { border-radius: 18px; }
QDialog[dialogSurface="card"] { background-color: ${card}; }
QScrollArea[transparentScroll="true"], QScrollArea[transparentScroll="true"] > QWidget {
    background: transparent;
    border: none;
}

QLabel[textRole="primary"] { color: ${textPrimary}; background: transparent; }
QLabel[textRole="secondary"] { color: ${textSecondary}; background: transparent; }
QLabel[textRole="accent"] { color: ${accent}; background: transparent; }
QLabel[textRole="onAccent"] { color: #ffffff; background: transparent; }
QLabel[textRole="onAccentSoft"] { color: rgba(255, 255, 255, 204); background: transparent; }

QLineEdit[fieldStyle="signIn"], QLineEdit[fieldStyle="reset"] {
    background-color: ${card};
    color: ${textPrimary};
    border: 1px solid ${border};
    border-radius: 12px;
    padding: 10px 14px;
    selection-background-color: ${textSelection};
    selection-color: ${onTextSelection};
    lineedit-password-character: 8226;
}
QLineEdit[fieldStyle="reset"] { background-color: ${background}; }
QLineEdit[fieldStyle="signIn"]:focus, QLineEdit[fieldStyle="reset"]:focus {
    border: 2px solid ${accent};
    padding: 9px 13px;
}
QLineEdit[fieldStyle="signIn"]:disabled, QLineEdit[fieldStyle="reset"]:disabled { color: ${textSecondary}; }

QPushButton[linkButton="true"] {
    background: transparent;
    border: none;
    padding: 0;
    color: ${accent};
    text-align: left;
}
QPushButton[linkButton="true"]:hover, QPushButton[linkButton="true"]:focus { text-decoration: underline; }

QPushButton[headerAction="true"] {
    background: transparent;
    border: none;
    border-radius: 8px;
    padding: 6px 8px;
    color: ${textPrimary};
}
QPushButton[headerAction="true"]:hover, QPushButton[headerAction="true"]:focus { background-color: ${accentSoft}; }

QPushButton[textButton="true"] {
    background: transparent;
    border: none;
    border-radius: 8px;
    padding: 8px 14px;
    color: ${accent};
}
QPushButton[textButton="true"]:hover, QPushButton[textButton="true"]:focus { background-color: ${accentSoft}; }
QPushButton[textButton="true"]:disabled { color: ${textSecondaryFaint}; }

QFrame[accountBox="info"] {
    background-color: ${accentBoxFill};
    border: 1px solid ${accentBoxBorder};
    border-radius: 11px;
}
QFrame[accountBox="warning"] {
    background-color: ${warningBoxFill};
    border: none;
    border-radius: 10px;
}

QFrame#snackBar {
    background-color: ${snackBackground};
    border: 1px solid ${snackBorder};
    border-radius: 8px;
}
QFrame#snackBar QLabel { color: ${snackText}; background: transparent; }
)";

} // namespace

QString signInStyleSheet(const ThemeData &theme)
{
    // The snack bar stands out against the page without breaking the theme: a dark bar on the
    // light theme, a raised card with its border on the dark one (a white bar there glares).
    const QColor snackBackground = theme.isDark() ? theme.card : QColor::fromRgba(tone::slate900);
    const QColor snackText = QColor::fromRgba(theme.isDark() ? tone::slate100 : tone::white);
    // On the light theme the border takes the bar's own colour: it cannot be seen, but its 1px
    // stays, so the frame is equally wide on both themes.
    const QColor snackBorder = theme.isDark() ? theme.cardBorder : snackBackground;
    const auto css = &cssColor;
    StyleSheetTokens tokens = themeStyleSheetTokens(theme);
    // Names are matched with their closing brace, so ${accent} leaves ${accentSoft} alone and
    // these entries may stand in any order.
    tokens.insert(tokens.end(), {
                                    {"textSecondaryFaint", css(withAlpha(theme.mutedText, 0.5))},
                                    {"accent", css(QColor::fromRgba(tone::blue500))},
                                    {"accentSoft", css(withAlpha(QColor::fromRgba(tone::blue500), 0.10))},
                                    {"accentBoxFill", css(withAlpha(QColor::fromRgba(tone::blue500), 0.07))},
                                    {"accentBoxBorder", css(withAlpha(QColor::fromRgba(tone::blue500), 0.12))},
                                    {"warningBoxFill", css(withAlpha(QColor::fromRgba(tone::amber500), 0.08))},
                                    {"snackBackground", css(snackBackground)},
                                    {"snackText", css(snackText)},
                                    {"snackBorder", css(snackBorder)},
                                });
    return filledStyleSheet(QString::fromUtf8(kTemplate).trimmed(), tokens, "signInStyleSheet");
}

} // namespace korvane
