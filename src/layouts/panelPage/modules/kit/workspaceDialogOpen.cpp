/*
 * Asks the controller registry afresh on each call, so no stale controller is kept.
 */
#include "layouts/panelPage/modules/kit/workspaceDialogOpen.h"

#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"

namespace korvane {

PanelController *workspaceController() { return ControllerRegistry::instance().find<PanelController>(); }

} // namespace korvane
