#pragma once

// The areas of the workspace as the program starts them: each registers its own modules into the
// catalogue (moduleRegistration.h) beside its family; the workspace area's loaders stand on the
// core, so the workspace puts them in when it is made.

namespace korvane {

class WorkspaceCore;

void registerWorkspaceModules();
void registerFinanceModules();
void registerSalesModules();
void registerStockModules();
void registerPeopleModules();

// The loaders of the workspace area's own modules (the home, help, the digital tools).
void installWorkspaceModuleLoaders(WorkspaceCore &core);

// Fills the catalogue with every area's modules. The program runs it at start; a workspace runs it
// when it is made, in case nothing did before; later calls do nothing.
void registerModuleAreas();

} // namespace korvane
