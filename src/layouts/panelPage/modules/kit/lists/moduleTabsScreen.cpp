/*
 * Puts the views of several pages behind a tab strip, in one of two modes that addTabs reads once
 * from m_viewsWhenShown. Either each page's view is built up front and showKey toggles visibility,
 * or a single slot holds the shown page's view and remakeShownView replaces it. m_views runs
 * parallel to m_pages, so an index from pageOf fits both, and a null entry means no view exists.
 * The form and the mode must be chosen before addTabs, and blocks under the tabs come after it.
 */
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/primaryActionKey.h"

#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

ModuleTabsScreen::ModuleTabsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent)
    : ModuleListsScreen(core, objectName, themed, parent)
{}

void ModuleTabsScreen::addTabs(const QString &firstKey, std::vector<ModuleTabPage> pages,
                               std::function<void(const QString &)> onChosen)
{
    ModuleTabList chips;
    // Glyphs are gathered in page order, so glyph i belongs to chip i. This has to happen before
    // m_form is moved into the strip below; a form that is neither of the two gets chips only.
    for (const ModuleTabPage &page : pages) {
        chips.push_back({page.key, page.label});
        if (auto *icons = std::get_if<ModuleIconTabs>(&m_form))
            icons->icons.push_back(page.icon);
        if (auto *buttons = std::get_if<ModuleButtonTabs>(&m_form))
            buttons->glyphs.push_back(page.glyph);
    }
    m_shown = firstKey;
    m_tabs = new ModuleTabStrip(firstKey, std::move(chips), std::move(onChosen), this, std::move(m_form));
    column()->addWidget(m_tabs);
    m_pages = std::move(pages);
    m_views.assign(m_pages.size(), nullptr);
    if (m_viewsWhenShown) {
        m_viewSlot = new QVBoxLayout;
        m_viewSlot->setSpacing(column()->spacing());
        column()->addLayout(m_viewSlot);
        remakeShownView();
    } else {
        // Nothing is hidden here: which kept view and which button are visible is settled by
        // showKey.
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            m_views[i] = m_pages[i].makeView();
            column()->addWidget(m_views[i]);
        }
    }
    // Each tab's button is the screen's main action while its tab shows (Ctrl+N).
    for (const ModuleTabPage &page : m_pages)
        namePrimaryAction(page.primary);
    if (m_closingStretch)
        column()->addStretch(1);
}

void ModuleTabsScreen::useIconTabs(const QString &barName, const QString &buttonPrefix)
{
    m_form = ModuleIconTabs{barName, buttonPrefix, {}};
}

void ModuleTabsScreen::useButtonTabs(ModuleButtonTabs form) { m_form = std::move(form); }

void ModuleTabsScreen::makeViewsWhenShown(bool closingStretch)
{
    m_viewsWhenShown = true;
    m_closingStretch = closingStretch;
}

void ModuleTabsScreen::addUnderTabs(QWidget *block)
{
    // With a header at index 0 and the strip at 1, the first block goes to 2 and the next to 3,
    // since m_underTabs grows with each call. The views move down accordingly.
    column()->insertWidget(column()->indexOf(m_tabs) + 1 + m_underTabs++, block);
}

bool ModuleTabsScreen::mayPress(const ModuleTabPage &page) const
{
    // An empty rights list yields true, so such a button is open to everyone; with two rights,
    // lacking one is enough to refuse.
    return std::all_of(page.rights.cbegin(), page.rights.cend(),
                       [this](const QString &right) { return core().hasPermission(right); });
}

int ModuleTabsScreen::pageOf(const QString &key) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].key == key)
            return int(i);
    }
    return -1;
}

void ModuleTabsScreen::showKey(const QString &key)
{
    // Compared before m_shown is overwritten, or the change of tab would go unnoticed.
    const bool another = key != m_shown;
    m_shown = key;
    m_tabs->setSelectedKey(key);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const ModuleTabPage &page = m_pages[i];
        const bool shown = page.key == key;
        if (m_views[i] && !m_viewsWhenShown)
            m_views[i]->setVisible(shown);
        if (page.primary)
            page.primary->setVisible(shown && mayPress(page));
    }
    // The view of the tab shown stays as it is; another tab's is made now.
    const int page = pageOf(key);
    // The page < 0 test must come before the index into m_views. Showing "a" again while its view
    // exists remakes nothing; an unknown key goes through, which clears the old view and leaves
    // the slot empty.
    if (m_viewsWhenShown && (another || page < 0 || !m_views[std::size_t(page)]))
        remakeShownView();
}

void ModuleTabsScreen::remakeShownView()
{
    if (!m_viewSlot)
        return;
    // Later, not now: the view may hold the widget whose signal led here.
    for (QWidget *&view : m_views) {
        if (!view)
            continue;
        // deleteLater acts only once control is back in the event loop, so the old view is taken
        // out of the slot and hidden first to make way for the new one. Clearing the entry keeps
        // viewOf from handing out a widget about to go.
        m_viewSlot->removeWidget(view);
        view->hide();
        view->deleteLater();
        view = nullptr;
    }
    const int page = pageOf(m_shown);
    if (page < 0 || !m_pages[std::size_t(page)].makeView)
        return;
    QWidget *view = m_pages[std::size_t(page)].makeView();
    m_views[std::size_t(page)] = view;
    if (view) {
        m_viewSlot->addWidget(view);
        view->show();
    }
}

PanelPrimaryButton *ModuleTabsScreen::shownPrimary() const
{
    const int page = pageOf(m_shown);
    return page >= 0 && mayPress(m_pages[std::size_t(page)]) ? m_pages[std::size_t(page)].primary : nullptr;
}

QWidget *ModuleTabsScreen::viewOf(const QString &key) const
{
    const int page = pageOf(key);
    return page >= 0 ? m_views[std::size_t(page)] : nullptr;
}

ModuleListScreen *ModuleTabsScreen::listOf(const QString &key) const
{
    // The cast gives null both for a missing view and for one that is not a ModuleListScreen.
    return qobject_cast<ModuleListScreen *>(viewOf(key));
}

} // namespace korvane
