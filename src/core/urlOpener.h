#pragma once

#include <QUrl>

namespace korvane {

// Hands a web address to the platform's external browser; the shell implements it, tests
// record it. Returns false when the platform refuses the address.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl &address) = 0;
};

} // namespace korvane
