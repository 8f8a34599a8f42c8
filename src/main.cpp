#include "cli/registry/controllerRegistry.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "layouts/startupProbe.h"
#include "services/keychainSecureStorage.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    korvane::installStartupProbe(app); // only with KORVANE_STARTUP_PROBE set (bench/)

    korvane::KeychainSecureStorage storage;
    std::unique_ptr<korvane::MainWindow> window;
    // Start-up runs on the event loop: the window appears once the session has been looked at.
    [[maybe_unused]] auto startup = korvane::startApplication(QApplication::arguments(), &storage,
                                             QStringLiteral(KORVANE_API_ROOT), &window);
    const int code = QApplication::exec();
    window.reset();
    korvane::ControllerRegistry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
