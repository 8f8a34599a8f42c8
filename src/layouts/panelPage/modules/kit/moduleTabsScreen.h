#pragma once

// The base of a screen of several lists behind tab chips: the header with its refresh and one
// filled button a tab, the chips, one view a tab (a list, or a view of its own), and the
// controller fields whose changes rebuild it. Only the shown tab's view and button are visible;
// a tab's button shows only to whoever holds its right.

#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace korvane {

class ObservableBase;

struct ModuleTabPage
{
    QString key;
    QString label;
    // Builds the tab's view (a list, or a view of its own), after the chips.
    std::function<QWidget *()> makeView;
    // The filled button shown beside the refresh while this tab shows; null for none.
    PanelPrimaryButton *primary = nullptr;
    // The rights its button needs, every one; none when anyone may press it.
    QStringList rights;
    // Its glyph, for tabs in the icon form.
    QIcon icon;
};

// A list with its empty state (named `emptyName`, else `objectName` + "Empty") in the module look
// and no loading state: while it is read, an empty one shows its empty state.
ModuleListOptions moduleCardListOptions(const QString &objectName, const QIcon &icon, const QString &title,
                                       const QString &text, const QString &emptyName = {});

class ModuleTabsScreen : public QWidget
{
    Q_OBJECT
public:
    WorkspaceCore &core() const { return m_core; }
    QToolButton *refreshButton() const { return m_refresh; }
    ModuleTabStrip *tabs() const { return m_tabs; }
    const QString &shownKey() const { return m_shown; }
    // The filled button of the tab shown; null when it has none or the user lacks its right.
    PanelPrimaryButton *shownPrimary() const;
    // The view of the tab `key`; null for an unknown key.
    QWidget *viewOf(const QString &key) const;
    // The list of the tab `key`; null for an unknown key or a view of its own.
    ModuleListScreen *listOf(const QString &key) const;

protected:
    // `themed`: the screen carries the module sheet and keeps it across theme changes.
    ModuleTabsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent);

    QVBoxLayout *column() const { return m_column; }
    // The header's refresh (pressing it runs `onRefresh`) and the first filled button; the refresh
    // and the box are the screen's from here on.
    ModuleHeaderActions startHeaderActions(const QString &refreshName, const QString &primaryText,
                                           const QIcon &primaryIcon, const QString &primaryName,
                                           std::function<void()> onPrimary, std::function<void()> onRefresh);
    // One more filled button after the others.
    PanelPrimaryButton *addPrimary(const QString &text, std::function<void()> onPressed, const QIcon &icon,
                                   const QString &objectName);
    // The header, with the actions begun above, or with `actions` of the screen's own making.
    void addHeader(const ModuleHeaderSpec &spec, QWidget *actions = nullptr);
    // The chips (a click hands the key to `onChosen`), then the tabs' views, made in order, and a
    // stretch under them.
    void addTabs(const QString &firstKey, std::vector<ModuleTabPage> pages,
                 std::function<void(const QString &)> onChosen);
    // Before `addTabs`: the tabs in the icon form, the card named `barName`, each tab
    // `buttonPrefix` + its key.
    void useIconTabs(const QString &barName, const QString &buttonPrefix);
    // Every change of these fields runs `onChange`.
    void watch(std::initializer_list<ObservableBase *> fields, std::function<void()> onChange);
    // Selects the chip of `key` and shows its view and, by right, its button.
    void showKey(const QString &key);

private:
    bool mayPress(const ModuleTabPage &page) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    WorkspaceCore &m_core;
    bool m_themed;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_actions = nullptr;
    QToolButton *m_refresh = nullptr;
    ModuleTabStrip *m_tabs = nullptr;
    std::optional<ModuleIconTabs> m_iconTabs;
    std::vector<ModuleTabPage> m_pages;
    std::vector<QWidget *> m_views;
    QString m_shown;
};

} // namespace korvane
