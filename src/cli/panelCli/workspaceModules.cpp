// The workspace area's registration: its modules into the catalogue, its loaders onto the core.
#include "cli/panelCli/moduleAreas.h"

#include "cli/panelCli/moduleRegistration.h"
#include "cli/panelCli/workspaceModules.h"

namespace korvane {

void registerWorkspaceModules() { describeWorkspaceModules(ModuleRowAdder{}); }

void installWorkspaceModuleLoaders(WorkspaceCore &core)
{
    describeWorkspaceModules(ModuleLoaderAdder<WorkspaceCore>{core});
}

} // namespace korvane
