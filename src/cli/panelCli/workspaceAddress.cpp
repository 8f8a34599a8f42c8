#include "cli/panelCli/workspaceAddress.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/workspaceCore.h"

namespace korvane {

QString workspaceServiceAddress(const WorkspaceCore &core) { return core.api.apiRoot(); }

} // namespace korvane
