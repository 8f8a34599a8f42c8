#pragma once

#include <QString>

namespace korvane {

// The first-level pages of the application. Every move between them replaces the whole history.
enum class PageKind { Login, Panel, ResetPassword };

// Page navigation as the controllers see it; the window implements it, tests record it.
class Navigator
{
public:
    virtual ~Navigator() = default;
    // Replaces the whole page history with one page. `argument` carries the reset token.
    virtual void replaceAll(PageKind page, const QString &argument = {}) = 0;
};

} // namespace korvane
