#pragma once

#include <QString>

namespace korvane {

// The sign-in page's decisions that depend only on sizes and flags. The widgets ask these and
// nothing else, so every breakpoint can be checked in a table.

// Left and right padding of the header: roomy from 700 px of window width on.
int loginHeaderPadding(int windowWidth);
// The plain menu labels in the middle of the header, from 1040 px on.
bool loginHeaderMenuVisible(int windowWidth);
// "Giriş Yap" and "Ücretsiz Başla" beside the theme button, above 710 px.
bool loginHeaderLinksVisible(int windowWidth);

// "Giriş Yap" in the header leads to the sign-in panel: it only acts while the other is shown.
inline bool headerSignInSwitchesPanel(bool isLogin) { return !isLogin; }
// "Ücretsiz Başla" leads to the registration panel.
inline bool headerStartFreeSwitchesPanel(bool isLogin) { return isLogin; }

// The card's size for the width its area offers, and whether the promotional half fits beside
// the form.
struct LoginCardGeometry
{
    int width = 0;
    int height = 0;
    bool promoVisible = false;

    bool operator==(const LoginCardGeometry &) const = default;
};
LoginCardGeometry loginCardGeometry(int availableWidth);
// Padding of the card's scrolling area on every side; the available width is what is left.
inline constexpr int kLoginCardAreaPadding = 16;

// The sign-in button spans the panel on narrow windows; the registration button never does.
bool loginButtonFillsPanel(int windowWidth);

// The note over the sign-in form when changes of the last signed-in user still wait on this
// computer (they go out once that user signs in again); empty when none waits.
QString loginWaitingChangesText(int waiting);

QString loginButtonText(bool loading);
QString registerButtonText(bool loading);
QString forgotSendButtonText(bool loading);

} // namespace korvane
