#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelController.h"

namespace korvane {

PanelController &PanelFinanceFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelFinanceFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelFinanceFamily::registerFinanceModuleLoaders()
{
    // The finance screens bring their loaders ("muhasebe", "alis", "karzarar", "nakit",
    // "maliyet", "ceksenet") with their operations.
}

} // namespace korvane
