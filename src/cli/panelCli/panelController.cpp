#include "cli/panelCli/panelController.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelCatalog.h"

#include <utility>

namespace korvane {

PanelController::PanelController(ApiController &api, Navigator &navigator, Notifier &notifier,
                                 Confirmer &confirmer, QObject *parent)
    : QObject(parent), api(api), moduleCatalog(buildModuleCatalog()), m_navigator(navigator),
      m_notifier(notifier), m_confirmer(confirmer)
{
    // Shown until the stored preferences arrive with the session.
    const QStringList sections = defaultDashboardSectionOrder();
    dashboardSectionOrder.assign(std::vector<QString>(sections.cbegin(), sections.cend()));
    registerCoreModuleLoaders();
    registerFinanceModuleLoaders();
    registerSalesModuleLoaders();
    registerStockModuleLoaders();
    registerPeopleModuleLoaders();
}

PanelController::~PanelController() = default;

QStringList PanelController::defaultDashboardSectionOrder()
{
    return {QStringLiteral("gettingStarted"), QStringLiteral("goals"),  QStringLiteral("metrics"),
            QStringLiteral("financial"),      QStringLiteral("invoices"), QStringLiteral("recent"),
            QStringLiteral("quickAccess")};
}

void PanelController::onInit()
{
    // A second call must not leave two watchers behind.
    onClose();
    // Fires on every later change of the counter, never for the value it has now.
    offlineSyncWorker = connect(&api.syncRevision, &ObservableBase::changed, this,
                                [this] { onSyncRevisionChanged(); });
    // A background call found the session gone: the workspace ends as for any such answer.
    signInWatcher = connect(&api, &ApiController::signInRequired, this,
                            [this](const QString &message) { forceLogout(message); });
    loadSession(); // runs on its own; the page shows sessionLoading meanwhile
}

void PanelController::onClose()
{
    if (offlineSyncWorker)
        disconnect(offlineSyncWorker);
    offlineSyncWorker = {};
    if (signInWatcher)
        disconnect(signInWatcher);
    signInWatcher = {};
}

void PanelController::onSyncRevisionChanged()
{
    // Changes that reached the server while offline show up in the lists once they are
    // delivered; with no company or no connection there is nothing to read yet.
    if (currentCompanyId().isEmpty() || api.isOffline.get())
        return;
    refreshAfterOfflineSync(); // not awaited: every change starts one more refresh
}

void PanelController::registerModuleLoader(const QString &moduleKey, ModuleLoader loader)
{
    // A loader under a key no module is described with would never run: a mistyped key, or a
    // module left out of the description (the catalogue test fails on this warning).
    if (!moduleDescriptor(moduleKey))
        qWarning("A module loader for \"%s\", a key no module is described with", qUtf8Printable(moduleKey));
    m_moduleLoaders[moduleKey] = std::move(loader);
}

const PanelController::ModuleLoader *PanelController::moduleLoaderFor(const QString &moduleKey) const
{
    const auto it = m_moduleLoaders.find(moduleKey);
    return it == m_moduleLoaders.end() ? nullptr : &it->second;
}

} // namespace korvane
