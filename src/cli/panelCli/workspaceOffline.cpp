// The connection and the outbox as the screens see them: the synchronisation centre and its
// badge, and the finance screens that fall back on this computer's figures.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QPointer>

namespace korvane {

bool WorkspaceCore::isTransientError(const ApiResult &result) { return ApiController::isTransientError(result); }

QString WorkspaceCore::serverAddress() const { return api.apiRoot(); }

void WorkspaceCore::noteReadSource(const ApiResult &answer)
{
    // Only answers the store gave: a queued change answers `offline` too, but no read shows it.
    if (!answer.success() || !answer.offline() || answer.statusCode() == 202)
        return;
    StoredFigures figures = storedFigures.get();
    figures.shown = true;
    if (const std::optional<std::string> at = answer.offlineCacheUpdatedAt()) {
        const std::optional<QDateTime> readAt = parseOfflineTime(QString::fromStdString(*at));
        if (readAt && (!figures.readAt || *readAt < *figures.readAt))
            figures.readAt = readAt;
    }
    storedFigures.set(figures);
}

QString WorkspaceCore::offlineDatabasePath() const { return api.offlineDatabasePath(); }

QCoro::Task<std::vector<Json>> WorkspaceCore::recentOfflineChanges(int limit)
{
    co_return co_await api.offlineRecentMutations(limit);
}

QCoro::Task<std::vector<UnusableStoreFile>> WorkspaceCore::unusableOfflineDatabases()
{
    co_return co_await api.offlineUnusableDatabases();
}

QCoro::Task<void> WorkspaceCore::discardOfflineChange(QString mutationId)
{
    co_await api.discardOfflineMutation(std::move(mutationId));
}

QCoro::Task<void> WorkspaceCore::syncOfflineChangesNow()
{
    const QPointer<WorkspaceCore> self(this);
    ApiController &client = api;
    co_await client.syncPendingOfflineMutations();
    if (self && !client.isOffline.get())
        co_await refreshAfterOfflineSync();
}

} // namespace korvane
