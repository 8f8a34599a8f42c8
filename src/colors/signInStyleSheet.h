#pragma once

#include "colors/themaColor.h"

#include <QString>

namespace korvane {

// The sign-in pages' part of the application stylesheet (also the snack bar and the account
// dialogs' boxes); themeStyleSheet() appends it. Hooks, dynamic properties set before the widget is first shown:
//   *[signInSurface="page"|"card"|"resetCard"]  page background / the bordered cards
//   QLabel[textRole="primary"|"secondary"|"accent"|"onAccent"|"onAccentSoft"]
//   QLineEdit[fieldStyle="signIn"|"reset"]   the sign-in pages' fields
//   QPushButton[linkButton="true"]           accent text links
//   QPushButton[headerAction="true"]         the header's plain text action
//   QPushButton[textButton="true"]           flat accent text buttons of the sign-in dialogs
//   QDialog[dialogSurface="card"]            dialogs drawn on the card colour
//   QScrollArea[transparentScroll="true"]    a scrolling area that shows what lies behind it
//   QFrame[accountBox="info"|"warning"]      the tinted boxes of the profile and password dialogs
//   QFrame#snackBar                          the plain snack bar
QString signInStyleSheet(const ThemeData &theme);

} // namespace korvane
