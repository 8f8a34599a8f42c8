/*
 * Builds a tabbed module screen top to bottom in one column and switches between its tabs. A
 * subclass begins the header actions, adds the header, then the tabs, and calls showKey to make
 * one tab current. Pages and views are kept in two vectors matched by index, and the shown key
 * decides which view and filled button are visible. Rights are asked of the core at each use, not
 * stored.
 */
#include "layouts/panelPage/modules/kit/moduleTabsScreen.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/primaryActionKey.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QEvent>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

ModuleListOptions moduleCardListOptions(const QString &objectName, const QIcon &icon, const QString &title,
                                       const QString &text, const QString &emptyName)
{
    ModuleListOptions options = moduleListOptions(objectName, icon, title, text);
    options.styleSheet = moduleStyleSheet;
    // Without a name of its own the empty state borrows the list's: "orderList" gives
    // "orderListEmpty".
    options.states.emptyName = emptyName.isEmpty() ? objectName + QStringLiteral("Empty") : emptyName;
    return options;
}

ModuleTabsScreen::ModuleTabsScreen(WorkspaceCore &core, const QString &objectName, bool themed,
                                   QWidget *parent)
    : QWidget(parent), m_core(core), m_themed(themed)
{
    setObjectName(objectName);
    // The header's refresh action is drawn by the screen's sheet, as on the list screens.
    if (themed)
        setStyleSheet(moduleStyleSheet(this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
}

ModuleHeaderActions ModuleTabsScreen::startHeaderActions(const QString &refreshName, const QString &primaryText,
                                                         const QIcon &primaryIcon, const QString &primaryName,
                                                         std::function<void()> onPrimary,
                                                         std::function<void()> onRefresh)
{
    const ModuleHeaderActions actions = moduleHeaderActions(refreshName, QStringLiteral("Yenile"), primaryText,
                                                            primaryIcon, primaryName, std::move(onPrimary));
    // The box is kept because addPrimary appends to its layout and addHeader falls back to it, so
    // both rely on this having run first.
    m_actions = actions.box;
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, std::move(onRefresh));
    return actions;
}

PanelPrimaryButton *ModuleTabsScreen::addPrimary(const QString &text, std::function<void()> onPressed,
                                                 const QIcon &icon, const QString &objectName)
{
    // Needs startHeaderActions before it: m_actions is null until then, and its layout is
    // dereferenced below.
    auto *button = new PanelPrimaryButton(text, std::move(onPressed), icon, {}, m_actions);
    button->setObjectName(objectName);
    m_actions->layout()->addWidget(button);
    return button;
}

void ModuleTabsScreen::addHeader(const ModuleHeaderSpec &spec, QWidget *actions)
{
    m_column->addWidget(moduleHeader(m_core, spec, actions ? actions : m_actions, this));
}

void ModuleTabsScreen::addTabs(const QString &firstKey, std::vector<ModuleTabPage> pages,
                               std::function<void(const QString &)> onChosen)
{
    ModuleTabList chips;
    // Icons are gathered in the same order as the chips, and before the strip is built, because
    // the strip receives m_iconTabs in its constructor.
    for (const ModuleTabPage &page : pages) {
        chips.push_back({page.key, page.label});
        if (m_iconTabs)
            m_iconTabs->icons.push_back(page.icon);
    }
    // Only the key is recorded here; no view or button is hidden. showKey has to follow for a
    // single tab to be visible.
    m_shown = firstKey;
    m_tabs = new ModuleTabStrip(firstKey, std::move(chips), std::move(onChosen), this, m_iconTabs);
    m_column->addWidget(m_tabs);
    for (const ModuleTabPage &page : pages) {
        // One view is stored for each page, in page order, which is what lets showKey and viewOf
        // use one index for both vectors. While makeView runs m_pages is still unfilled, so viewOf
        // and shownPrimary find nothing on a first build.
        m_views.push_back(page.makeView());
        m_column->addWidget(m_views.back());
        // Each tab's button is the screen's main action while its tab shows (Ctrl+N).
        namePrimaryAction(page.primary);
    }
    m_column->addStretch(1);
    // Moved only now, since both loops above still read the pages.
    m_pages = std::move(pages);
}

void ModuleTabsScreen::useIconTabs(const QString &barName, const QString &buttonPrefix)
{
    // The icon list starts empty and addTabs fills it from the pages. Called after addTabs this
    // changes nothing on screen, as the strip has already been built.
    m_iconTabs = ModuleIconTabs{barName, buttonPrefix, {}};
}

void ModuleTabsScreen::watch(std::initializer_list<ObservableBase *> fields, std::function<void()> onChange)
{
    // Each connection holds its own copy of onChange and ends with this screen. Nothing runs at
    // connect time, so the first fill is up to the caller.
    for (ObservableBase *field : fields)
        connect(field, &ObservableBase::changed, this, onChange);
}

bool ModuleTabsScreen::mayPress(const ModuleTabPage &page) const
{
    // An empty list passes, since all_of is true over no elements. With two rights of which the
    // user holds one, the answer is false.
    return std::all_of(page.rights.cbegin(), page.rights.cend(),
                       [this](const QString &right) { return m_core.hasPermission(right); });
}

void ModuleTabsScreen::showKey(const QString &key)
{
    // Visibility is worked out afresh for every page, so calling this again with the same key also
    // applies changed rights. A key that no page has hides all views and buttons.
    m_shown = key;
    m_tabs->setSelectedKey(key);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const ModuleTabPage &page = m_pages[i];
        const bool shown = page.key == key;
        m_views[i]->setVisible(shown);
        if (page.primary)
            page.primary->setVisible(shown && mayPress(page));
    }
}

PanelPrimaryButton *ModuleTabsScreen::shownPrimary() const
{
    // The search stops at the page of the shown key, so a missing right gives null rather than
    // another tab's button.
    for (const ModuleTabPage &page : m_pages)
        if (page.key == m_shown)
            return mayPress(page) ? page.primary : nullptr;
    return nullptr;
}

QWidget *ModuleTabsScreen::viewOf(const QString &key) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].key == key)
            return m_views[i];
    return nullptr;
}

ModuleListScreen *ModuleTabsScreen::listOf(const QString &key) const
{
    // The cast gives null both for a null view and for a view that is not a ModuleListScreen, so
    // callers need one check for either case.
    return qobject_cast<ModuleListScreen *>(viewOf(key));
}

void ModuleTabsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // An unthemed screen was given no sheet in the constructor, so there is no look to keep up.
    if (m_themed)
        keepModuleLook(this, event);
}

} // namespace korvane
