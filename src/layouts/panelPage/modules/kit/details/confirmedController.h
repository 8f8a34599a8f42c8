#pragma once

// The question a screen asks before it changes a record, and the part of the workspace (the core
// or the screen's family) it goes on through.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

namespace korvane {

// Asks the core with `title`, `text` and `confirmLabel`. `part` comes back only when the user
// confirmed and it still lives; the screen that asked may be gone by then, so the caller goes on
// through `part`, not through itself.
QCoro::Task<bool> confirmedByUser(WorkspaceCore &core, QString title, QString text, QString confirmLabel);

template <typename Part>
QCoro::Task<Part *> confirmedController(WorkspaceCore &core, Part &part, QString title, QString text,
                                        QString confirmLabel)
{
    const QPointer<Part> alive(&part);
    const bool confirmed = co_await confirmedByUser(core, std::move(title), std::move(text), std::move(confirmLabel));
    co_return confirmed &&alive ? alive.data() : nullptr;
}

} // namespace korvane
