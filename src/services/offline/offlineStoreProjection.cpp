// Where pending outbox changes are laid over answers read from the cache. Until the projection
// rules are in place a cached answer is served as it was stored, and nothing is made from
// pending changes alone.
#include "services/offline/offlineStore.h"

namespace korvane {

QCoro::Task<StoreResult<ApiResult>> OfflineStore::applyPendingProjection(QString requestPath, ApiResult envelope,
                                                                         std::optional<QDateTime> cacheUpdatedAt)
{
    Q_UNUSED(requestPath);
    Q_UNUSED(cacheUpdatedAt);
    StoreResult<ApiResult> result;
    result.value = std::move(envelope);
    co_return result;
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::pendingOnlyResponse(QString requestPath)
{
    Q_UNUSED(requestPath);
    co_return StoreResult<std::optional<ApiResult>>();
}

} // namespace korvane
