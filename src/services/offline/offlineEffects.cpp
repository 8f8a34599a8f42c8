// Cross-resource effects of pending changes: the dispatch over one outbox row and one answer.
#include "services/offline/offlineStore.h"

namespace korvane {

QCoro::Task<StoreResult<ApiResult>> OfflineStore::projectCrossResourceMutation(OfflineMutationRecord row,
                                                                               QString requestedPath, ApiResult answer)
{
    Q_UNUSED(row);
    Q_UNUSED(requestedPath);
    StoreResult<ApiResult> result;
    result.value = std::move(answer);
    co_return result;
}

} // namespace korvane
