/*
 * Suspends on the controller's confirmation and resumes with a guarded pointer to it.
 */
#include "layouts/panelPage/modules/kit/confirmedController.h"

#include "cli/panelCli/panelController.h"

#include <QPointer>

namespace korvane {

QCoro::Task<PanelController *> confirmedController(PanelController &controller, QString title, QString text,
                                                   QString confirmLabel)
{
    // Turns null if the controller is destroyed during the wait, when the reference would dangle.
    const QPointer<PanelController> panel(&controller);
    const bool confirmed = co_await panel->confirmAction(confirmLabel, text, title);
    co_return confirmed && panel ? panel.data() : nullptr;
}

} // namespace korvane
