// Steps of the session flow whose real work arrives with later parts of the workspace
// controller: preferences, the setup guide, the dashboard figures, the core-record reads and
// the module loading. Each moves to its own file when it is filled in.
#include "cli/panelCli/panelController.h"

namespace korvane {

QCoro::Task<void> PanelController::loadUiPreferences() { co_return; }
QCoro::Task<void> PanelController::loadSetupGuidePreference() { co_return; }
QCoro::Task<void> PanelController::loadDashboard() { co_return; }
QCoro::Task<void> PanelController::primeOfflineCoreCache() { co_return; }
QCoro::Task<void> PanelController::loadActiveModule() { co_return; }
QCoro::Task<void> PanelController::refreshAfterOfflineSync() { co_return; }

} // namespace korvane
