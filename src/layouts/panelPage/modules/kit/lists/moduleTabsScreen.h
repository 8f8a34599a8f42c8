#pragma once

// The base of a screen of several lists behind tabs: the header with its refresh and one filled
// button a tab, the tab strip, one view a tab (a list, or a view of its own), and the controller
// fields whose changes rebuild it. Only the shown tab's view and button are visible; a tab's
// button shows only to whoever holds its right. Every tab's view is made at once and kept, or,
// for views that start from the rights and filters of the moment they show, only the shown tab's
// view exists and is made anew when its tab shows.

#include "layouts/panelPage/modules/kit/lists/moduleListsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

struct ModuleTabPage
{
    QString key;
    QString label;
    // Builds the tab's view (a list, or a view of its own), after the chips; null for none.
    std::function<QWidget *()> makeView;
    // The filled button shown beside the refresh while this tab shows; null for none.
    PanelPrimaryButton *primary = nullptr;
    // The rights its button needs, every one; none when anyone may press it.
    QStringList rights;
    // Its glyph, for tabs in the icon form.
    QIcon icon;
    // Its glyph in the button form, drawn in the button's ink.
    ModuleTabGlyph glyph;
};

class ModuleTabsScreen : public ModuleListsScreen
{
    Q_OBJECT
public:
    ModuleTabStrip *tabs() const { return m_tabs; }
    const QString &shownKey() const { return m_shown; }
    // The filled button of the tab shown; null when it has none or the user lacks its right.
    PanelPrimaryButton *shownPrimary() const;
    // The view of the tab `key`; null for an unknown key, or a view made when shown that is not.
    QWidget *viewOf(const QString &key) const;
    // The list of the tab `key`; null for an unknown key or a view of its own.
    ModuleListScreen *listOf(const QString &key) const;

protected:
    ModuleTabsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent);

    // The chips (a click hands the key to `onChosen`), then the tabs' views, made in order (or the
    // first key's alone, made when shown), and a stretch under them.
    void addTabs(const QString &firstKey, std::vector<ModuleTabPage> pages,
                 std::function<void(const QString &)> onChosen);
    // Before `addTabs`: the tabs in the icon form, the card named `barName`, each tab
    // `buttonPrefix` + its key.
    void useIconTabs(const QString &barName, const QString &buttonPrefix);
    // Before `addTabs`: the tabs in the button form (the pages' glyphs drawn on them).
    void useButtonTabs(ModuleButtonTabs form);
    // Before `addTabs`: only the shown tab's view exists; without `closingStretch` the view takes
    // the room left under it.
    void makeViewsWhenShown(bool closingStretch);
    // After `addTabs`: `block` between the chips and the views, under the blocks added before.
    void addUnderTabs(QWidget *block);
    // Selects the chip of `key` and shows its view and, by right, its button.
    void showKey(const QString &key);
    // The shown tab's view made again: what it shows has changed (views made when shown).
    void remakeShownView();

private:
    bool mayPress(const ModuleTabPage &page) const;
    int pageOf(const QString &key) const;

    ModuleTabStrip *m_tabs = nullptr;
    ModuleTabForm m_form;
    std::vector<ModuleTabPage> m_pages;
    std::vector<QWidget *> m_views; // one a page; made when shown: the shown page's alone
    QString m_shown;
    int m_underTabs = 0;
    // Made when shown: where the shown view goes, and whether a stretch closes the column.
    bool m_viewsWhenShown = false;
    bool m_closingStretch = true;
    QVBoxLayout *m_viewSlot = nullptr;
};

} // namespace korvane
