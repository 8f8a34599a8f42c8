#include "cli/panelCli/panelSalesFamily.h"

#include "cli/panelCli/panelController.h"

namespace korvane {

PanelController &PanelSalesFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelSalesFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelSalesFamily::registerSalesModuleLoaders()
{
    // The sales and e-document screens bring their loaders ("fatura", "irsaliye", "smm",
    // "mutabakat", "teklif", "pos", "pazaryeri", "b2b", "api", "kontor") with their operations.
}

} // namespace korvane
