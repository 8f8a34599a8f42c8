#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include <QColor>
#include <QIcon>

namespace korvane {

// The glyphs the current account screens need beyond the workspace's own, drawn as vectors on
// the same 24 × 24 grid with the same line.
enum class AccountGlyph {
    Edit,
    Save,
    ArrowIn,  // to the lower left: money received
    ArrowOut, // to the upper right: money paid
    ArrowUp,
    ArrowDown,
    Debit,   // trend up
    Credit,  // trend down
    Receipt, // a list of records
};

QIcon accountGlyph(AccountGlyph glyph, const QColor &color);

} // namespace korvane
