#pragma once

#include <QColor>
#include <QRgb>

class QWidget;

namespace korvane {

// The colour tones the two themes are built from (32-bit ARGB). Named by tone, not by use,
// so one value can serve several roles.
namespace tone {
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb slate50 = 0xFFF8FAFC;
inline constexpr QRgb slate100 = 0xFFF1F5F9;
inline constexpr QRgb slate200 = 0xFFE2E8F0;
inline constexpr QRgb slate400 = 0xFF94A3B8;
inline constexpr QRgb slate500 = 0xFF64748B;
inline constexpr QRgb slate900 = 0xFF0F172A;
inline constexpr QRgb gray800 = 0xFF1F2937;
inline constexpr QRgb gray950 = 0xFF030712;
inline constexpr QRgb ink = 0xFF0B0F19;      // dark surfaces and cards
inline constexpr QRgb charcoal = 0xFF121212; // dark scheme background
inline constexpr QRgb blue500 = 0xFF3B82F6;
inline constexpr QRgb blue600 = 0xFF2563EB;
inline constexpr QRgb rose500 = 0xFFF43F5E;
inline constexpr QRgb emerald500 = 0xFF10B981;
inline constexpr QRgb amber500 = 0xFFF59E0B;
} // namespace tone

enum class Brightness { Light, Dark };

// Everything a theme decides; applyTheme() turns it into the app palette and stylesheet.
struct ThemeData
{
    Brightness brightness = Brightness::Light;
    QColor pageBackground;
    QColor primary;

    QColor schemePrimary;
    QColor onPrimary;
    QColor schemeSecondary;
    QColor onSecondary;
    QColor schemeError;
    QColor onError;
    QColor schemeSurface;
    QColor onSurface;
    QColor schemeBackground;
    QColor onBackground;

    QColor appBarBackground;
    QColor appBarForeground; // title text and icons
    int appBarElevation = 0; // flat: no shadow under the bar

    QColor card;
    QColor cardBorder; // 1px, drawn inside the card's rectangle
    int cardBorderWidth = 1;
    int cardRadius = 16;
    int cardElevation = 0;

    QColor divider;
    int dividerThickness = 1;

    QColor mutedText;   // placeholders, hints and disabled text
    QColor textPrimary; // headings and typed text

    bool isDark() const { return brightness == Brightness::Dark; }
};

// Colours for hand-painted parts. Each takes the widget being drawn, because the theme in
// effect there can differ from the application's: a section whose palette was set to the
// other theme gets that theme's colours.
class ThemaColor
{
public:
    ThemaColor() = delete;

    // Dark when the widget's window colour is dark; a see-through widget takes its nearest
    // parent's with an opaque one. A null widget means the app palette.
    static bool isDark(const QWidget *context);

    static QColor background(const QWidget *context);
    static QColor card(const QWidget *context);
    static QColor border(const QWidget *context);
    static QColor textPrimary(const QWidget *context);
    static QColor textSecondary(const QWidget *context);

    // The status colours read well on both themes, so they do not change.
    static QColor error(const QWidget *context);
    static QColor success(const QWidget *context);
    static QColor warning(const QWidget *context);
};

} // namespace korvane
