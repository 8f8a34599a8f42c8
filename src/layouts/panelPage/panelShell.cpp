#include "layouts/panelPage/panelShell.h"

#include <QtGlobal>

namespace korvane {

void PanelModuleScreens::setFactory(const QString &identity, PanelModuleScreenFactory factory)
{
    if (factory)
        m_factories[identity] = std::move(factory);
    else
        m_factories.erase(identity);
}

const PanelModuleScreenFactory *PanelModuleScreens::factory(const QString &identity) const
{
    const auto it = m_factories.find(identity);
    return it == m_factories.end() ? nullptr : &it->second;
}

PanelShell &PanelShell::instance()
{
    static PanelShell shell;
    static const bool installed = (installPanelShell(shell), true);
    Q_UNUSED(installed);
    return shell;
}

} // namespace korvane
