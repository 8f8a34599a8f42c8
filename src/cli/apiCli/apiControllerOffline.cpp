// The offline side of the request pipeline. Until the outbox and the response cache are in
// place, nothing is queued and nothing is served from a cache, so no change can be reported
// as kept on this computer without really being kept.
#include "cli/apiCli/apiController.h"

#include "services/offline/offlinePathRules.h"

namespace korvane {

bool ApiController::isQueueableChange(const QString &method, const QString &relPath) const
{
    Q_UNUSED(method);
    Q_UNUSED(relPath);
    return false;
}

bool ApiController::isProviderSensitive(const QString &relPath) const
{
    return isOfflineProviderSensitivePath(relPath);
}

QString ApiController::cacheKeyFor(const QUrl &address) const
{
    return address.toString(QUrl::FullyEncoded);
}

QCoro::Task<QString> ApiController::enqueueMutation(const Call &call)
{
    co_return call.key;
}

QCoro::Task<ApiResult> ApiController::queuedAnswerFor(QString mutationId)
{
    Q_UNUSED(mutationId);
    co_return ApiResult();
}

QCoro::Task<std::optional<ApiResult>> ApiController::readCachedResponse(QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<void> ApiController::cacheResponse(QString, QString, ApiResult) { co_return; }
QCoro::Task<void> ApiController::markMutationSynced(QString, ApiResult) { co_return; }
QCoro::Task<void> ApiController::markMutationRetry(QString, QString) { co_return; }
QCoro::Task<void> ApiController::markMutationConflict(QString, QString, ApiResult) { co_return; }
QCoro::Task<void> ApiController::markMutationFailed(QString, QString, ApiResult) { co_return; }
QCoro::Task<void> ApiController::refreshOfflineState() { co_return; }
void ApiController::startBackgroundRefresh(QString, QUrl) {}
void ApiController::startSyncWithoutWaiting() {}

} // namespace korvane
