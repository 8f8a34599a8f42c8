#pragma once

// How a new user reaches a module screen: its sidebar entry, then the quick command with a word
// of its title, each showing the screen through the module switch of the professional frame.

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/professional/panelSidebar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace korvane::test {

// True when the sidebar entry of `moduleKey` and then the quick command typed `query` each
// showed a `Screen` and made `moduleKey` the active module. Builds on the fixture's host.
template <typename Screen>
bool reachedFromSidebarAndQuickCommand(ModuleTestFixture &f, const QString &moduleKey, const QString &query)
{
    auto *row = new QHBoxLayout(&f.host);
    auto *sidebar = new professional::PanelSidebar(f.panel->core(), {}, &f.host);
    auto *active = new PanelActiveModule(*f.panel, f.shell, PanelFrameKind::professional, &f.host);
    row->addWidget(sidebar);
    row->addWidget(active, 1);
    f.showHost();
    QToolButton *entry = nullptr;
    const bool listed = waitUntil([&] {
        for (auto *button : f.host.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
            if (button->property("moduleKey").toString() == moduleKey && button->isVisible())
                entry = button;
        return entry != nullptr;
    });
    if (!listed) {
        qWarning().noquote() << "the sidebar lists no" << moduleKey;
        return false;
    }
    entry->click();
    const auto shown = [&] { return qobject_cast<Screen *>(active->screen()) != nullptr; };
    if (!waitUntil(shown) || f.core().activeModuleKey.get() != moduleKey) {
        qWarning().noquote() << "the sidebar entry did not show" << moduleKey;
        return false;
    }

    f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    if (!waitUntil([&] { return !shown(); }))
        return false;
    QPointer<QuickCommandDialog> palette = openQuickCommandDialog(f.panel->core(), &f.host);
    palette->searchField()->setText(query);
    QTest::keyClick(palette->searchField(), Qt::Key_Return);
    if (!waitUntil(shown) || f.core().activeModuleKey.get() != moduleKey) {
        qWarning().noquote() << "the quick command with" << query << "did not show" << moduleKey;
        return false;
    }
    return true;
}

} // namespace korvane::test
