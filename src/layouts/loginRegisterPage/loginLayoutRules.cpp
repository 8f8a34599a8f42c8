/*
 * Maps a width, a count or a flag to a layout value or a text; the functions keep no state, so the
 * same input gives the same answer.
 */
#include "layouts/loginRegisterPage/loginLayoutRules.h"

#include <algorithm>

namespace korvane {

int loginHeaderPadding(int windowWidth) { return windowWidth >= 700 ? 44 : 16; }

bool loginHeaderMenuVisible(int windowWidth) { return windowWidth >= 1040; }

bool loginHeaderLinksVisible(int windowWidth) { return windowWidth > 710; }

// A width of 759 gives 759 × 570 without the promotional half, 820 gives 820 × 550 with it, and
// 1200 is capped at 900 × 550.
LoginCardGeometry loginCardGeometry(int availableWidth)
{
    if (availableWidth < 760)
        return {std::max(availableWidth, 0), 570, false};
    // 900 wide, but never wider than the area: the page does not scroll sideways.
    return {std::min(availableWidth, 900), 550, true};
}

bool loginButtonFillsPanel(int windowWidth) { return windowWidth < 760; }

QString loginWaitingChangesText(int waiting)
{
    // Zero and negative counts give an empty text, which the sign-in panel takes as the sign to
    // hide its note.
    if (waiting <= 0)
        return {};
    return QStringLiteral("Bu bilgisayarda son oturumunuzdan gönderilmeyi bekleyen %1 değişiklik var. "
                          "Aynı hesapla giriş yaptığınızda gönderilecek.")
        .arg(waiting);
}

QString loginButtonText(bool loading)
{
    return loading ? QStringLiteral("Giriş Yapılıyor...") : QStringLiteral("Giriş Yap →");
}

QString registerButtonText(bool loading)
{
    return loading ? QStringLiteral("Hesap Oluşturuluyor...") : QStringLiteral("Hesabı Oluştur →");
}

QString forgotSendButtonText(bool loading)
{
    return loading ? QStringLiteral("Gönderiliyor...") : QStringLiteral("Bağlantı Gönder");
}

} // namespace korvane
