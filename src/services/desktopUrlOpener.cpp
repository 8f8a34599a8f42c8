/*
 * Hands addresses to the desktop through QDesktopServices, by way of one shared opener.
 */
#include "services/desktopUrlOpener.h"

#include <QDesktopServices>

namespace korvane {

bool DesktopUrlOpener::openUrl(const QUrl &address) { return QDesktopServices::openUrl(address); }

UrlOpener &desktopUrlOpener()
{
    // Built on the first call; the reference stays valid until the program's static objects are
    // destroyed.
    static DesktopUrlOpener opener;
    return opener;
}

} // namespace korvane
