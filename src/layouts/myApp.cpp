#include "layouts/myApp.h"

#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "cli/registry/controllerRegistry.h"
#include "cli/startup/startupRules.h"
#include "colors/themeApplier.h"
#include "core/environment.h"
#include "core/processServices.h"
#include "components/panelComponent/widgets/enterActivatesButton.h"
#include "components/panelComponent/widgets/keyboardFocusRing.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/wheelGuard.h"
#include "layouts/forgotPasswordPage/resetPasswordPage.h"
#include "layouts/loginRegisterPage/loginPage.h"
#include "layouts/mainWindow.h"
#include "layouts/panelPage/panelPage.h"
#include "services/release/interruptedInstall.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace korvane {

QCoro::Task<void> startApplication(QStringList arguments, SecureStorage *storage, QString apiRoot,
                                   std::unique_ptr<MainWindow> *window)
{
    // An update whose install was cut off is finished first: the updater puts the old version
    // back, installs the new one and starts the program again, so this one only hands over.
    if (resumeInterruptedInstallAtStart(*Environment::system(), *ProcessServices::system())) {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        co_return;
    }

    ControllerRegistry &registry = ControllerRegistry::instance();
    auto &theme = registry.putPermanent(std::make_unique<DarkLightController>(*storage));
    auto &api = registry.putPermanent(std::make_unique<ApiController>(*storage, apiRoot));

    // The offline store opens on its own thread (its file is checked whole, long with a long
    // queue) while this one applies the theme and makes the window: neither reads the store.
    QCoro::Task<StoreStatus> opening = api.initializeOfflineSupport();

    // The theme is applied before the first frame and follows every switch.
    auto *binder = new ThemeBinder(*qApp, theme.isDark, qApp);
    Q_UNUSED(binder);
    installWheelGuard(*qApp);
    installEnterActivatesButton(*qApp);
    KeyboardFocusRing::install(*qApp);
    co_await theme.loadTheme();

    const QString resetToken = readResetTokenFromUrl(startupLocationFromArguments(arguments));
    auto pages = std::make_shared<MainWindow *>(nullptr);
    // Confirmations open over the window, which exists only once the factory is in place.
    auto confirmer = std::make_shared<std::optional<DialogConfirmer>>();
    auto created = std::make_unique<MainWindow>(
        [&api, &theme, pages, confirmer](PageKind kind, const QString &argument) -> QWidget * {
            AppContext context{api, theme, **pages, **pages, **confirmer};
            switch (kind) {
            case PageKind::Login:
                return new LoginPage(context);
            case PageKind::Panel:
                return new PanelPage(context);
            case PageKind::ResetPassword:
                return new ResetPasswordPage(context, argument);
            }
            return new LoginPage(context);
        });
    *pages = created.get();
    confirmer->emplace(created.get());

    // Device id, counters and the synchronisation timer are ready before the first request (the
    // session's renewal is one), and every page reads the store from its first step.
    // Without a usable offline store the program still works online.
    const StoreStatus offline = co_await std::move(opening);
    if (!offline.ok())
        qWarning("Offline support unavailable: %s", qPrintable(offline.error));
    // With a reset link the stored session is neither used nor deleted.
    const bool sessionRestored = resetToken.isEmpty() ? co_await api.restoreSession() : false;
    created->replaceAll(firstPage(sessionRestored, resetToken), resetToken);
    created->show();
    // An offline database found unusable at start or later in the run (another program locks
    // it) is told once, with its cause.
    const auto tellUnusable = [&api, shown = QPointer<MainWindow>(created.get())] {
        const std::optional<UnusableStoreFile> unusable = api.takeUnusableOfflineDatabase();
        if (!unusable || !shown)
            return;
        const StartupNotice notice = unusableOfflineDatabaseNotice(*unusable);
        shown->showNotice(NoticeType::Warning, notice.title, notice.message);
    };
    tellUnusable();
    QObject::connect(&api, &ApiController::offlineDatabaseUnusable, created.get(), tellUnusable);
    *window = std::move(created);
}

} // namespace korvane
