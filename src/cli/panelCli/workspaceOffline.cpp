// The connection and the outbox as the screens see them: the synchronisation centre and its
// badge, and the finance screens that fall back on this computer's figures.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"

#include <QPointer>

namespace korvane {

bool WorkspaceCore::isTransientError(const ApiResult &result) { return ApiController::isTransientError(result); }

QString WorkspaceCore::serverAddress() const { return api.apiRoot(); }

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
