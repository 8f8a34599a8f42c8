#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The two glyphs the banking and virtual POS screens need that the shared sets lack.

#include <QColor>
#include <QIcon>

namespace korvane {

// Two chain links: a movement tied to a current account.
QIcon bankingLinkGlyph(const QColor &color);
// A padlock: a step that moves real money.
QIcon bankingLockGlyph(const QColor &color);

} // namespace korvane
