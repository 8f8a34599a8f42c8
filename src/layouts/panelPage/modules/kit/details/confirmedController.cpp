/*
 * Awaits the core's confirmation as a plain bool, on which the header's `confirmedController`
 * template builds its result.
 */
#include "layouts/panelPage/modules/kit/details/confirmedController.h"

#include "cli/panelCli/workspaceCore.h"

namespace korvane {

QCoro::Task<bool> confirmedByUser(WorkspaceCore &core, QString title, QString text, QString confirmLabel)
{
    co_return co_await core.confirmAction(confirmLabel, text, title);
}

} // namespace korvane
