#pragma once

#include "colors/themaColor.h"

#include <QString>

namespace korvane {

// The panel components' and notices' part of the application stylesheet; themeStyleSheet()
// appends it. Hooks, all dynamic properties set before the widget is first shown:
//   QLabel[panelRole=…]            texts of cards, states, headers, fields and dialogs
//   QLineEdit/QPlainTextEdit[panelField="true"]   panel text inputs
//   QPushButton[panelButton="primary"|"filled"|"outlined"|"text"], QToolButton[panelButton="close"]
//   QFrame[panelRole="iconTile"|"partialNote"|"resultBanner"]
//   QFrame#korvaneNotice[noticeLook="light"|"dark"][noticeKind=…]   the notice card
QString panelStyleSheet(const ThemeData &theme);

// Fixed colours of the panel components and notices: the same in both themes.
namespace panelTone {
inline constexpr QRgb accent = tone::blue500;  // icons, tiles, focused borders
inline constexpr QRgb primary = tone::blue600; // filled call-to-action buttons
inline constexpr QRgb success = tone::emerald500;
inline constexpr QRgb error = tone::rose500;
inline constexpr QRgb warning = tone::amber500;
inline constexpr QRgb orange = 0xFFFF9800; // badges of waiting states
inline constexpr QRgb noticeDarkCard = 0xFF111827;
} // namespace panelTone

} // namespace korvane
