/*
 * Looks up entry-screen factories by identity and opens the chooser through the shell's hook.
 */
#include "layouts/panelPage/panelShell.h"

namespace korvane {

void PanelModuleScreens::setFactory(const QString &identity, PanelModuleScreenFactory factory)
{
    if (factory)
        m_factories[identity] = std::move(factory);
    else
        m_factories.erase(identity);
}

// The pointer refers into the map, so it is valid only until that identity is removed.
const PanelModuleScreenFactory *PanelModuleScreens::factory(const QString &identity) const
{
    const auto it = m_factories.find(identity);
    return it == m_factories.end() ? nullptr : &it->second;
}

std::function<void(QWidget *context)> PanelShell::chooserOpener() const
{
    // Captures the shell's address, not a copy, so the shell must outlive the returned function
    // and stay in place.
    return [this](QWidget *context) {
        if (hooks.showSimpleActionChooser)
            hooks.showSimpleActionChooser(context);
    };
}

} // namespace korvane
