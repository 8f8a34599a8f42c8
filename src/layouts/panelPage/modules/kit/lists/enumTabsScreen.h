#pragma once

// A screen of several lists whose tabs are the values of an enum: each tab's chip key is named
// once (the first tab shows first), the screen keeps the tab shown, and a click on a chip
// chooses that chip's tab. What a choice does past that (show it, read its list) is the
// screen's `tabChosen`.

#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"

#include <QString>

#include <utility>
#include <vector>

namespace korvane {

template <typename Tab>
class EnumTabsScreen : public ModuleTabsScreen
{
public:
    Tab tab() const { return m_tab; }
    void choose(Tab tab)
    {
        m_tab = tab;
        tabChosen();
    }
    // The list a tab shows.
    ModuleListScreen *list(Tab tab) const { return static_cast<ModuleListScreen *>(viewOf(keyOf(tab))); }

protected:
    using TabKeys = std::vector<std::pair<Tab, QString>>;

    EnumTabsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent, TabKeys keys)
        : ModuleTabsScreen(core, objectName, themed, parent), m_keys(std::move(keys)), m_tab(m_keys.front().first)
    {}

    virtual void tabChosen() = 0;

    QString keyOf(Tab tab) const
    {
        for (const auto &[each, key] : m_keys) {
            if (each == tab)
                return key;
        }
        return m_keys.front().second;
    }
    // The chips and the tabs' views, the kept tab's chip selected; a click chooses its tab.
    void addEnumTabs(std::vector<ModuleTabPage> pages)
    {
        addTabs(keyOf(m_tab), std::move(pages), [this](const QString &key) { choose(tabOf(key)); });
    }
    // Selects the kept tab's chip and shows its view.
    void showKeptTab() { showKey(keyOf(m_tab)); }

private:
    Tab tabOf(const QString &key) const
    {
        for (const auto &[tab, each] : m_keys) {
            if (each == key)
                return tab;
        }
        return m_keys.front().first;
    }

    TabKeys m_keys;
    Tab m_tab;
};

} // namespace korvane
