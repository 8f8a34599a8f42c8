#pragma once

// The question a screen asks before it changes a record, and the controller it goes on through.

#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

// Asks through `controller` with `title`, `text` and `confirmLabel`. The controller comes back
// only when the user confirmed and it still lives; the screen that asked may be gone by then, so
// the caller goes on through the controller, not through itself.
QCoro::Task<PanelController *> confirmedController(PanelController &controller, QString title, QString text,
                                                   QString confirmLabel);

} // namespace korvane
