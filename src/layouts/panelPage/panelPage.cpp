#include "layouts/panelPage/panelPage.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "layouts/panelPage/modules/offlineSyncDialog.h"
#include "services/desktopUrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

PanelPage::PanelPage(AppContext context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelPage"));
    // One workspace controller per page: it leaves the registry with the page (or at sign-out),
    // and starts loading the session before the first frame.
    auto &panel = ControllerRegistry::instance().putForPage(
        std::make_unique<PanelController>(context.api, context.navigator, context.notifier, context.confirmer), this);
    panel.setUrlOpener(desktopUrlOpener()); // digital tools open in the user's browser
    panel.onInit();
    const QPointer<PanelController> controller(&panel);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QWidget(this);
    header->setProperty("appBar", true);
    auto *row = new QHBoxLayout(header);
    row->addWidget(new QLabel(QStringLiteral("Korvane Çalışma Alanı"), header), 1);

    row->addWidget(new OfflineSyncBadge(context.api, header));

    auto *theme = new QPushButton(QStringLiteral("Tema"), header);
    theme->setObjectName(QStringLiteral("themeToggle"));
    DarkLightController *themeController = &context.theme;
    connect(theme, &QPushButton::clicked, this, [themeController] { themeController->toggleTheme(); });
    row->addWidget(theme);

    auto *logout = new QPushButton(QStringLiteral("Çıkış Yap"), header);
    logout->setObjectName(QStringLiteral("logout"));
    connect(logout, &QPushButton::clicked, this, [controller] {
        if (controller)
            controller->logout();
    });
    row->addWidget(logout);
    layout->addWidget(header);
    layout->addStretch();
}

} // namespace korvane
