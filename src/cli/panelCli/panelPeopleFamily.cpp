#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/panelCli/panelController.h"

namespace korvane {

PanelController &PanelPeopleFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelPeopleFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelPeopleFamily::registerPeopleModuleLoaders()
{
    // The people and system screens bring their loaders ("pdks", "avans", "prim", "banka",
    // "destek", "sms", "odeme", "yedek", "log", "personel") with their operations.
}

} // namespace korvane
