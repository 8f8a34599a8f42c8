#pragma once

// The base of a screen of several lists: the header with its refresh and filled buttons, the
// lists, each with its own states (loading, empty, error, cut short), and the controller fields
// whose changes rebuild them. The lists stand one under the other; `ModuleTabsScreen` puts them
// behind tabs and shows one at a time.

#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace korvane {

class ObservableBase;

// A list with its empty state (named `emptyName`, else `objectName` + "Empty") in the module look
// and no loading state: while it is read, an empty one shows its empty state.
ModuleListOptions moduleCardListOptions(const QString &objectName, const QIcon &icon, const QString &title,
                                        const QString &text, const QString &emptyName = {});

class ModuleListsScreen : public QWidget
{
    Q_OBJECT
public:
    WorkspaceCore &core() const { return m_core; }
    QToolButton *refreshButton() const { return m_refresh; }

protected:
    // `themed`: the screen carries the module sheet and keeps it across theme changes.
    ModuleListsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent);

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
    PanelModuleHeader *addHeader(const ModuleHeaderSpec &spec, QWidget *actions = nullptr);
    // The header with the refresh (`refreshName`) alone at its end; pressing it runs `onRefresh`.
    PanelModuleHeader *addRefreshHeader(const ModuleHeaderSpec &spec, const QString &refreshName,
                                        std::function<void()> onRefresh);
    // A list under what the screen holds so far.
    ModuleListScreen *addList(ModuleListOptions options);
    // Every change of these fields runs `onChange`.
    void watch(std::initializer_list<ObservableBase *> fields, std::function<void()> onChange);

    void changeEvent(QEvent *event) override;

private:
    WorkspaceCore &m_core;
    bool m_themed;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_actions = nullptr;
    QToolButton *m_refresh = nullptr;
};

} // namespace korvane
