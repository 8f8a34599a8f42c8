/*
 * Builds a header bar and a scrolling body around the active module, both as children of `parent`,
 * and returns them for the caller to place. The header's menu is made anew on each click, and its
 * entries act only after a trip through the event loop. The handlers outlive this function, so
 * they capture pointers and never the context itself, and they are bound to the header so that
 * they end with it.
 */
#include "layouts/panelPage/professionalPlaceholder.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/panelUiModeSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

PanelFrameParts makeProfessionalPlaceholder(const PanelFrameContext &context, QWidget *parent)
{
    auto *header = new QFrame(parent);
    header->setObjectName(QStringLiteral("professionalPanelHeader"));
    header->setProperty("shellRole", QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(74);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(10);
    QLabel *word = panelLabel(QStringLiteral("Korvane"), "headerWord", header);
    row->addWidget(word);
    row->addStretch(1);
    auto *badge = new OfflineSyncBadge(context.core, header);
    row->addWidget(badge);
    auto *modeSwitch = new PanelUiModeSwitch(context.uiMode, true, header);
    row->addWidget(modeSwitch);
    // The limit itself counts as narrow: a width of 1120 shows the switch without its label, 1121
    // with it.
    new WindowSizeWatch(header, [modeSwitch](QSize size) { modeSwitch->setShowLabel(size.width() > 1120); });

    auto *menuButton = new QToolButton(header);
    menuButton->setObjectName(QStringLiteral("professionalMenuButton"));
    menuButton->setProperty("shellButton", QStringLiteral("icon"));
    menuButton->setToolTip(QStringLiteral("Menü"));
    menuButton->setIconSize(QSize(26, 26));
    bindShellIcon(menuButton, ShellIcon::Menu, &shellTextPrimary);
    // A pointer to the core is taken for the handlers because `context` is a reference that need
    // not last beyond this call.
    WorkspaceCore *core = &context.core;
    QObject::connect(menuButton, &QToolButton::clicked, header, [header, menuButton, core] {
        // A new menu for each click picks up the text colour of the current theme; it deletes
        // itself on closing, so none pile up under the header.
        auto *menu = new QMenu(header);
        menu->setObjectName(QStringLiteral("simplePanelMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QColor tone = shellTextPrimary(header);
        QAction *sync = menu->addAction(shellIcon(ShellIcon::Cloud, tone), QStringLiteral("Kayıt durumu"));
        menu->addSeparator();
        QAction *logoutAll =
            menu->addAction(shellIcon(ShellIcon::Devices, tone), QStringLiteral("Tüm cihazlardan çık"));
        QAction *logout = menu->addAction(shellIcon(ShellIcon::Logout, tone), QStringLiteral("Çıkış yap"));
        // The core's life is not tied to the header's, so the sign-out entries check that it still
        // exists when they finally run.
        const QPointer<WorkspaceCore> guarded(core);
        // Each runs once the menu has gone: signing out replaces the page the menu is on.
        QObject::connect(sync, &QAction::triggered, header, [header, core] {
            QTimer::singleShot(0, header, [header, core] { showOfflineSyncDialog(*core, header); });
        });
        QObject::connect(logoutAll, &QAction::triggered, header, [header, guarded] {
            // The header is the timer's context too: if it is destroyed before the timer fires,
            // the call is dropped.
            QTimer::singleShot(0, header, [guarded] {
                if (guarded)
                    guarded->logoutAllDevices();
            });
        });
        QObject::connect(logout, &QAction::triggered, header, [header, guarded] {
            QTimer::singleShot(0, header, [guarded] {
                if (guarded)
                    guarded->logout();
            });
        });
        // popup() does not wait for a choice as exec() would. The menu opens at the button's lower
        // left corner: a button 40 high at (900, 10) on the screen puts it at (900, 50).
        menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    });
    row->addWidget(menuButton);

    auto *content = new QScrollArea(parent);
    content->setObjectName(QStringLiteral("professionalPanelContent"));
    content->setProperty("shellScroll", true);
    content->setFrameShape(QFrame::NoFrame);
    content->setWidgetResizable(true);
    // Made without a parent, since setWidget() below gives it to the scroll area.
    auto *column = new QWidget;
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(18, 18, 18, 18);
    lines->addWidget(new PanelActiveModule(context.workspace, context.shell, PanelFrameKind::professional, column));
    // Takes up the spare height, so a short module stays at the top instead of being stretched.
    lines->addStretch(1);
    content->setWidget(column);
    return {header, content};
}

} // namespace korvane
