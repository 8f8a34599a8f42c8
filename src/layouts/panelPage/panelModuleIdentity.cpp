/*
 * Looks a key up in the module catalogue and returns the name of its screen.
 */
#include "layouts/panelPage/panelModuleIdentity.h"

#include "cli/panelCli/panelCatalog.h"

namespace korvane {

QString panelModuleScreenIdentity(const QString &key, PanelFrameKind frame)
{
    const ModuleDescriptor *module = moduleDescriptor(key);
    if (!module || !module->screen)
        return {};
    const QString screen = QString::fromLatin1(module->screen);
    // One catalogue name stands for two identities here, "simple.DashboardModule" and
    // "professional.DashboardModule", so the frames can have different screens.
    if (screen == QLatin1String("DashboardModule"))
        return (frame == PanelFrameKind::simple ? QStringLiteral("simple.") : QStringLiteral("professional.")) + screen;
    return screen;
}

bool panelModuleOpensWithoutCompany(const QString &key) { return moduleOpensWithoutCompany(key); }

} // namespace korvane
