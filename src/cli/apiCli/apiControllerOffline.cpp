// The offline side of the request pipeline: the outbox, the response cache, the counters and
// the background refresh of answers served from the cache.
#include "cli/apiCli/apiController.h"

#include "services/offline/offlinePathRules.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QLoggingCategory>
#include <QUrlQuery>

namespace korvane {

namespace {
Q_LOGGING_CATEGORY(lcOffline, "korvane.offline")
}

QString ApiController::offlineDatabasePath() const { return m_offlineStore->databasePath(); }

std::optional<QString> ApiController::takeSetAsideOfflineDatabase() { return m_offlineStore->takeSetAsidePath(); }

void ApiController::setOfflineUserKey(QString userKey)
{
    if (userKey == m_offlineStore->userKey())
        return;
    m_offlineStore->setUserKey(userKey);
    // Remembered for the next start, so that an offline start reads the last user's rows
    // before the profile has been loaded again.
    [](QPointer<ApiController> self, QString key) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const StoreStatus saved = co_await self->m_offlineStore->saveMeta(QStringLiteral("user_key"), key);
        if (!saved.ok())
            qCWarning(lcOffline) << "user key not kept:" << saved.error;
        if (self)
            co_await self->refreshOfflineState();
    }(QPointer<ApiController>(this), std::move(userKey));
}

QString ApiController::offlineUserKey() const { return m_offlineStore->userKey(); }

bool ApiController::isQueueableChange(const QString &method, const QString &relPath) const
{
    return isOfflineSafeMutationPath(method, relPath);
}

bool ApiController::isProviderSensitive(const QString &relPath) const
{
    return isOfflineProviderSensitivePath(relPath);
}

QString ApiController::cacheKeyFor(const QUrl &address) const { return normalizeOfflineCacheKey(address); }

QCoro::Task<QString> ApiController::enqueueMutation(const Call &call)
{
    OfflineQuery query;
    for (const auto &[name, value] : QUrlQuery(call.address).queryItems(QUrl::FullyDecoded))
        query.emplace_back(name, value);
    const StoreResult<QString> standing = co_await m_offlineStore->enqueueMutation(
        call.options.body, call.key, call.method, call.key, call.relPath, std::move(query));
    if (!standing.ok()) {
        qCWarning(lcOffline) << "outbox write failed, sending without the outbox:" << standing.error;
        co_return QString();
    }
    co_return standing.value;
}

ApiResult ApiController::queuedAnswerFor(const Call &call, const QString &mutationId) const
{
    return buildOfflineQueuedResult(call.options.body, call.method, mutationId, call.relPath);
}

QCoro::Task<std::optional<ApiResult>> ApiController::readCachedResponse(QString cacheKey, QString relPath)
{
    StoreResult<std::optional<ApiResult>> cached = co_await m_offlineStore->readCachedResponse(cacheKey, relPath);
    if (!cached.ok()) {
        // An unreadable cache is no cache: the caller then reports the failure it had.
        qCWarning(lcOffline) << "cache read failed:" << cached.error;
        co_return std::nullopt;
    }
    co_return std::move(cached.value);
}

QCoro::Task<void> ApiController::cacheResponse(QString cacheKey, QString relPath, const ApiResult &answer)
{
    // By reference: the store encodes the answer before its first wait, and a copy of a large
    // list would cost the UI thread as much as its parse.
    const StoreStatus written = co_await m_offlineStore->cacheResponse(cacheKey, relPath, answer);
    if (!written.ok())
        qCWarning(lcOffline) << "cache write failed:" << written.error;
}

QCoro::Task<void> ApiController::markMutationSynced(QString mutationId, ApiResult answer)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationSynced(mutationId, std::move(answer));
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationRetry(QString mutationId, QString errorText)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationRetry(mutationId, errorText);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationConflict(QString mutationId, QString errorText, ApiResult)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationConflict(mutationId, errorText);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationFailed(QString mutationId, QString errorText, ApiResult)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationFailed(mutationId, errorText);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::refreshOfflineState()
{
    const StoreResult<int> pending = co_await m_offlineStore->pendingCount();
    if (pending.ok())
        pendingCount.set(pending.value);
    const StoreResult<int> problems = co_await m_offlineStore->conflictCount();
    if (problems.ok())
        conflictCount.set(problems.value);
    if (!pending.ok() || !problems.ok())
        qCWarning(lcOffline) << "outbox count failed:" << pending.error << problems.error;
}

void ApiController::startBackgroundRefresh(QString method, QUrl address)
{
    Q_UNUSED(method); // only GETs are served from the cache
    refreshCachedGetInBackground(cacheKeyFor(address), relativePath(address), address);
}

QCoro::Task<void> ApiController::refreshCachedGetInBackground(QString cacheKey, QString requestPath, QUrl address)
{
    QPointer<ApiController> self(this);
    const Json noBody = nullptr;
    const QString noKey;
    const QString method = QStringLiteral("GET");
    Exchange exchange = co_await performHttpRequest(true, noBody, method, address, noKey, std::nullopt);
    if (!self)
        co_return;
    if (exchange.answer && exchange.answer->statusCode() == 401) {
        const bool refreshed = co_await refreshSession();
        if (!self || !refreshed)
            co_return;
        exchange = co_await performHttpRequest(true, noBody, method, address, noKey, std::nullopt);
        if (!self)
            co_return;
    }
    // Failures are swallowed: the caller already has the cached answer, later reads get the fresh one.
    if (!exchange.answer || !exchange.answer->success())
        co_return;
    const StoreStatus written = co_await m_offlineStore->cacheResponse(cacheKey, requestPath, *exchange.answer);
    if (!self)
        co_return;
    if (!written.ok())
        qCWarning(lcOffline) << "cache write failed:" << written.error;
    isOffline.set(false);
}

} // namespace korvane
