#pragma once

#include "core/urlOpener.h"

namespace korvane {

// Opens addresses in the user's default browser, outside the application.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &address) override;
};

// The one opener of the running application; it holds no state.
UrlOpener &desktopUrlOpener();

} // namespace korvane
