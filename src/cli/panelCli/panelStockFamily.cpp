#include "cli/panelCli/panelStockFamily.h"

#include "cli/panelCli/panelController.h"

namespace korvane {

PanelController &PanelStockFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelStockFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelStockFamily::registerStockModuleLoaders()
{
    // The production and logistics screens bring their loaders ("isemri", "fire", "fason",
    // "kalite", "sevkiyat", "saha", "barkod") with their operations.
}

} // namespace korvane
