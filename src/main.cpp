#include "cli/panelCli/moduleAreas.h"
#include "cli/registry/controllerRegistry.h"
#include "cli/startup/profileLock.h"
#include "cli/startup/qtTranslations.h"
#include "cli/startup/startupRules.h"
#include "core/environment.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "layouts/startupProbe.h"
#include "services/keychainSecureStorage.h"
#include "services/offline/offlineStore.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    korvane::installQtTurkish(app);    // Qt's own dialogs and buttons speak Turkish too
    korvane::installStartupProbe(app); // only with KORVANE_STARTUP_PROBE set (bench/)
    korvane::registerModuleAreas();    // the catalogue: every area's modules

    // One program per profile: a later start brings the first one's window forward and ends.
    korvane::ProfileLock profile(korvane::OfflineStore::databaseFolder(*korvane::Environment::system()));
    const korvane::ProfileLock::Outcome held = profile.acquire();
    if (held == korvane::ProfileLock::Outcome::HeldElsewhere)
        return 0;
    if (held == korvane::ProfileLock::Outcome::Unanswered) {
        // The user double-clicked and nothing would come forward: say why before ending.
        const korvane::StartupNotice notice = korvane::unansweredFirstProgramNotice();
        QMessageBox::warning(nullptr, notice.title, notice.message);
        return 0;
    }

    korvane::KeychainSecureStorage storage;
    std::unique_ptr<korvane::MainWindow> window;
    QObject::connect(&profile, &korvane::ProfileLock::laterStart, &app, [&window] {
        qInfo("a later start on this profile handed over; the window comes forward");
        if (window)
            window->bringForward();
    });
    // Start-up runs on the event loop: the window appears once the session has been looked at.
    [[maybe_unused]] auto startup =
        korvane::startApplication(QApplication::arguments(), &storage, QStringLiteral(KORVANE_API_ROOT), &window);
    const int code = QApplication::exec();
    window.reset();
    korvane::ControllerRegistry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
