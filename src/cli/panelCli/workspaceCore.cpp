#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/workspaceClient.h"
#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/workspaceFamily.h"

#include <utility>

namespace korvane {

WorkspaceCore::WorkspaceCore(ApiController &api, Navigator &navigator, Notifier &notifier, Confirmer &confirmer,
                             QObject *parent)
    : QObject(parent), moduleCatalog(buildModuleCatalog()), isOffline(api.isOffline), pendingChanges(api.pendingCount),
      conflictingChanges(api.conflictCount), lastSyncAt(api.lastSyncAt), api(api), m_navigator(navigator),
      m_notifier(notifier), m_confirmer(confirmer)
{
    // Shown until the stored preferences arrive with the session.
    const QStringList sections = defaultDashboardSectionOrder();
    dashboardSectionOrder.assign(std::vector<QString>(sections.cbegin(), sections.cend()));
    // Another screen reads its own figures, and says where they came from.
    connect(&activeModuleKey, &ObservableBase::changed, this, [this] { storedFigures.reset(); });
}

WorkspaceCore::~WorkspaceCore() = default;

ApiController &WorkspaceClient::of(const WorkspaceCore &core) { return core.api; }

QStringList WorkspaceCore::defaultDashboardSectionOrder()
{
    return {QStringLiteral("gettingStarted"), QStringLiteral("goals"),    QStringLiteral("metrics"),
            QStringLiteral("financial"),      QStringLiteral("invoices"), QStringLiteral("recent"),
            QStringLiteral("quickAccess")};
}

void WorkspaceCore::onInit()
{
    // A second call must not leave two watchers behind.
    onClose();
    // Fires on every later change of the counter, never for the value it has now.
    offlineSyncWorker = connect(&api.syncRevision, &ObservableBase::changed, this, [this] { onSyncRevisionChanged(); });
    // A background call found the session gone: the workspace ends as for any such answer.
    signInWatcher =
        connect(&api, &ApiController::signInRequired, this, [this](const QString &message) { forceLogout(message); });
    // Where the user looks: a notice names the record and the change; the centre keeps the row.
    conflictWatcher = connect(&api, &ApiController::changesEndedInConflict, this,
                              [this](const std::vector<OfflineConflict> &conflicts) {
                                  const OfflineConflictNotice notice = offlineConflictNotice(conflicts);
                                  showError(notice.title, notice.text);
                              });
    storedReadWatcher = connect(&api, &ApiController::storedAnswerGiven, this,
                                [this](const ApiResult &answer) { noteReadSource(answer); });
    returnWatcher =
        connect(&api.connectionRegained, &ObservableBase::changed, this, [this] { onConnectionRegained(); });
    loadSession(); // runs on its own; the page shows sessionLoading meanwhile
}

void WorkspaceCore::onClose()
{
    if (offlineSyncWorker)
        disconnect(offlineSyncWorker);
    offlineSyncWorker = {};
    if (signInWatcher)
        disconnect(signInWatcher);
    signInWatcher = {};
    if (conflictWatcher)
        disconnect(conflictWatcher);
    conflictWatcher = {};
    if (storedReadWatcher)
        disconnect(storedReadWatcher);
    storedReadWatcher = {};
    if (returnWatcher)
        disconnect(returnWatcher);
    returnWatcher = {};
}

void WorkspaceCore::onSyncRevisionChanged()
{
    // Changes that reached the server while offline show up in the lists once they are
    // delivered; with no company or no connection there is nothing to read yet.
    if (currentCompanyId().isEmpty() || api.isOffline.get())
        return;
    m_deliveredReadPeriod = api.offlinePeriods();
    refreshAfterOfflineSync(); // not awaited: every change starts one more refresh
}

void WorkspaceCore::onConnectionRegained()
{
    // Only a screen that shows what the store gave: a link that lost one answer in a pass showed
    // nothing old.
    if (currentCompanyId().isEmpty() || api.isOffline.get() || !storedFigures.get().shown)
        return;
    // The reads below say again where their figures came from.
    storedFigures.reset();
    const QString open = activeModuleKey.get();
    // The pass that found the server delivered changes, and the reload after them (started
    // before the return is told) reads this screen already.
    if (m_deliveredReadPeriod == api.offlinePeriods() && readAgainWithDeliveredChanges(open))
        return;
    // Its own loader, without the module's loading state: the rows stay until the new ones come.
    if (const ModuleLoader *loader = moduleLoaderFor(open))
        (*loader)(); // not awaited
}

bool WorkspaceCore::readAgainWithDeliveredChanges(const QString &moduleKey)
{
    static const QStringList keys{QStringLiteral("dashboard"), QStringLiteral("cari"), QStringLiteral("stok"),
                                  QStringLiteral("sube")};
    return keys.contains(moduleKey);
}

void WorkspaceCore::registerModuleLoader(const QString &moduleKey, ModuleLoader loader, const QObject *owner,
                                         bool withoutCompany)
{
    // A loader under a key no module is described with would never run: a mistyped key, or a
    // module left out of the description (the catalogue test fails on this warning).
    if (!moduleDescriptor(moduleKey))
        qWarning("A module loader for \"%s\", a key no module is described with", qUtf8Printable(moduleKey));
    LoaderEntry entry;
    entry.load = std::move(loader);
    entry.owner = owner;
    entry.owned = owner != nullptr;
    entry.withoutCompany = withoutCompany;
    m_moduleLoaders[moduleKey] = std::move(entry);
}

const WorkspaceCore::ModuleLoader *WorkspaceCore::moduleLoaderFor(const QString &moduleKey) const
{
    const auto it = m_moduleLoaders.find(moduleKey);
    if (it == m_moduleLoaders.end() || (it->second.owned && !it->second.owner))
        return nullptr;
    return &it->second.load;
}

} // namespace korvane
