// The offline side of the request pipeline: the outbox, the response cache, the counters and
// the background refresh of answers served from the cache.
#include "cli/apiCli/apiController.h"
#include "cli/apiCli/apiDeliveredVersions.h"
#include "cli/apiCli/sessionCodes.h"

#include "services/offline/offlinePathRules.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineStoreFile.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrlQuery>

#include <map>
#include <utility>

namespace korvane {

namespace {
Q_LOGGING_CATEGORY(lcOffline, "korvane.offline")
}

QString ApiController::offlineDatabasePath() const { return m_offlineStore->databasePath(); }

std::optional<UnusableStoreFile> ApiController::takeUnusableOfflineDatabase()
{
    return m_offlineStore->takeUnusableStoreNotice();
}

QCoro::Task<std::vector<UnusableStoreFile>> ApiController::offlineUnusableDatabases()
{
    co_return co_await m_offlineStore->unusableStoreFiles();
}

void ApiController::setOfflineUserKey(QString userKey)
{
    // A user named again has signed in (or refreshed) since the last ask.
    if (!userKey.isEmpty())
        m_signInAskedOf.clear();
    if (userKey == m_offlineStore->userKey())
        return;
    m_offlineStore->setUserKey(userKey);
    // A store not opened yet has nothing to count; offline support opens it and reads the key.
    if (!m_offlineStore->isOpen())
        return;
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

QCoro::Task<StoreResult<QString>> ApiController::enqueueMutation(const Call &call)
{
    OfflineQuery query;
    for (const auto &[name, value] : QUrlQuery(call.address).queryItems(QUrl::FullyDecoded))
        query.emplace_back(name, value);
    StoreResult<QString> standing = co_await m_offlineStore->enqueueMutation(call.options.body, call.key, call.method,
                                                                             call.key, call.relPath, std::move(query));
    if (!standing.ok())
        qCWarning(lcOffline) << "outbox write failed, sending without the outbox:" << standing.error;
    co_return standing;
}

ApiResult ApiController::notKeptFailure(const Call &call, const Exchange &exchange) const
{
    const StoreFault fault = call.notKept.value_or(StoreFault::Other);
    const QString folder = QFileInfo(m_offlineStore->databasePath()).path();
    const QString lead =
        exchange.timedOut ? QStringLiteral("İşlem bu bilgisayarda saklanamadı ve sunucudan zamanında yanıt alınamadı.")
                          : QStringLiteral("İşlem bu bilgisayarda saklanamadı ve sunucuya da bağlanılamadı; işlem "
                                           "kaydedilmedi.");
    const QString text = lead + u' ' + storeFaultText(fault, folder) + u' ' + storeFaultAdvice(fault);
    const Json details = exchange.timedOut ? Json(nullptr) : Json(exchange.failureText.toStdString());
    ApiResult failure = errorResult("OFFLINE_STORE_UNAVAILABLE", text.toStdString(), 0, details);
    // A lost answer may still belong to a done change.
    if (exchange.timedOut || exchange.requestSent)
        failure.set("mayHaveReachedServer", true);
    return failure;
}

void ApiController::resumeOfflineSupport()
{
    if (m_offlineReady)
        return;
    [](QPointer<ApiController> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const StoreStatus started = co_await self->initializeOfflineSupport();
        if (!started.ok())
            qCWarning(lcOffline) << "offline support still unavailable:" << started.error;
    }(QPointer<ApiController>(this));
}

ApiResult ApiController::queuedAnswerFor(const Call &call, const QString &mutationId, bool behindEarlierChange) const
{
    return buildOfflineQueuedResult(call.options.body, call.method, mutationId, call.relPath, behindEarlierChange);
}

QCoro::Task<std::optional<ApiResult>> ApiController::cachedAnswerFor(Call call)
{
    const QPointer<ApiController> self(this);
    std::optional<ApiResult> cached = co_await readCachedResponse(call.cacheKey, call.relPath);
    if (!cached && self && !call.askedCacheKey.isEmpty())
        cached = co_await readCachedResponse(call.askedCacheKey, call.askedRelPath);
    if (cached && self)
        emit storedAnswerGiven(*cached);
    co_return cached;
}

QCoro::Task<std::optional<ApiResult>> ApiController::readCachedResponse(QString cacheKey, QString relPath)
{
    // Whose profile, companies or access this would be is not known: none is shown.
    if (offlineUserKey().isEmpty() && isOfflineIdentityPath(relPath))
        co_return std::nullopt;
    StoreResult<std::optional<ApiResult>> cached = co_await m_offlineStore->readCachedResponse(cacheKey, relPath);
    if (!cached.ok()) {
        // An unreadable cache is no cache: the caller then reports the failure it had.
        qCWarning(lcOffline) << "cache read failed:" << cached.error;
        co_return std::nullopt;
    }
    co_return std::move(cached.value);
}

QCoro::Task<ApiResult> ApiController::withWaitingCreations(const Call &call, ApiResult answer)
{
    // Only a list's first page: the waiting records stand first, once.
    for (const auto &[name, value] : QUrlQuery(call.address).queryItems(QUrl::FullyDecoded)) {
        const bool laterPage = (name == QLatin1String("offset") && value.toLongLong() > 0)
                               || (name == QLatin1String("page") && value.toLongLong() > 1);
        if (laterPage)
            co_return answer;
    }
    StoreResult<ApiResult> laid = co_await m_offlineStore->withWaitingCreations(call.relPath, answer);
    if (!laid.ok()) {
        qCWarning(lcOffline) << "waiting records not shown:" << laid.error;
        co_return answer;
    }
    co_return std::move(laid.value);
}

// The answers below are taken by reference and awaited at once by their callers: a large answer
// to a change is neither copied nor encoded on the UI thread.
QCoro::Task<void> ApiController::markMutationSynced(QString mutationId, const ApiResult &answer)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationSynced(mutationId, answer);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationRetry(QString mutationId, QString errorText)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationRetry(mutationId, errorText);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationConflict(QString mutationId, QString errorText, ApiResult answer)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationConflict(mutationId, errorText, &answer);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::markMutationDiscarded(QString mutationId, QString errorText)
{
    const StoreStatus marked = co_await m_offlineStore->markMutationDiscarded(mutationId, errorText);
    if (!marked.ok())
        qCWarning(lcOffline) << "outbox update failed:" << marked.error;
}

QCoro::Task<void> ApiController::refreshOfflineState()
{
    // A store still opening wakes its callers from the event loop: the client may be gone by then.
    const QPointer<ApiController> self(this);
    const StoreResult<int> pending = co_await m_offlineStore->pendingCount();
    if (!self)
        co_return;
    if (pending.ok())
        pendingCount.set(pending.value);
    const StoreResult<int> problems = co_await m_offlineStore->conflictCount();
    if (!self)
        co_return;
    if (problems.ok())
        conflictCount.set(problems.value);
    if (!pending.ok() || !problems.ok())
        qCWarning(lcOffline) << "outbox count failed:" << pending.error << problems.error;
}

QCoro::Task<void> ApiController::endOrphanedMutations()
{
    const StoreResult<int> ended = co_await m_offlineStore->endOrphanedMutations();
    if (!ended.ok())
        qCWarning(lcOffline) << "waiting changes not settled:" << ended.error;
}

QCoro::Task<ApiController::ResolvedChange> ApiController::resolveLocalIds(QString path, QueryMap query, Json body)
{
    ResolvedChange resolved;
    resolved.path = path;
    resolved.query = query;
    resolved.body = body;
    const QStringList named = offlineLocalIdsIn(path, query, body);
    if (named.isEmpty())
        co_return resolved;

    // Only the identifiers this program made are local: the user's own text that reads like one
    // (an account named "offline:1234") is sent as it is.
    const StoreResult<std::map<QString, OfflineLocalIdentity>> looked = co_await m_offlineStore->lookUpLocalIds(named);
    if (!looked.ok()) {
        resolved.error = looked.error;
        resolved.stillLocal = true;
        co_return resolved;
    }
    std::map<QString, QString> known;
    for (const auto &[localId, identity] : looked.value) {
        if (identity.kind == OfflineLocalIdentity::Kind::Delivered && !identity.serverId.isEmpty())
            known.emplace(localId, identity.serverId);
        else if (identity.kind == OfflineLocalIdentity::Kind::Waiting)
            resolved.stillLocal = true;
    }
    if (known.empty())
        co_return resolved;
    const LocalIdResolver resolve = [&known](const QString &localId) -> std::optional<QString> {
        const auto it = known.find(localId);
        return it == known.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    resolved.path = resolveStringReferences(path, resolve);
    resolved.query.clear();
    for (const auto &[name, value] : query)
        resolved.query.emplace_back(name, resolveStringReferences(value, resolve));
    resolved.body = body.is_null() ? body : resolveJsonReferences(body, resolve);
    resolved.changed = true;
    co_return resolved;
}

QCoro::Task<void> checkAgainstDeliveredVersion(OfflineStore &store, QString recordPath, Json &body,
                                               OfflineOutboxChange change)
{
    const QString expected = toQString(jsonText(jsonMember(body, "expectedUpdatedAt")));
    if (expected.isEmpty())
        co_return;
    const StoreResult<std::optional<QString>> newer = co_await store.deliveredVersion(recordPath, expected, change);
    if (!newer.ok())
        qCWarning(lcOffline) << "delivered version not read:" << newer.error;
    else if (newer.value)
        body["expectedUpdatedAt"] = newer.value->toStdString();
}

QCoro::Task<void> keepDeliveredVersion(OfflineStore &store, QString recordPath, Json body, const ApiResult &answer,
                                       OfflineOutboxChange change)
{
    const QString expected = toQString(jsonText(jsonMember(body, "expectedUpdatedAt")));
    const QString current = toQString(jsonText(jsonMember(answer.data(), "updatedAt")));
    if (current.isEmpty())
        co_return;
    const StoreStatus saved = co_await store.saveDeliveredVersion(recordPath, expected, current, change);
    if (!saved.ok())
        qCWarning(lcOffline) << "delivered version not kept:" << saved.error;
}

void ApiController::startBackgroundRefresh(QString method, QUrl address)
{
    Q_UNUSED(method); // only GETs are served from the cache
    refreshCachedGetInBackground(cacheKeyFor(address), relativePath(address), address);
}

QCoro::Task<void> ApiController::refreshCachedGetInBackground(QString cacheKey, QString requestPath, QUrl address)
{
    const UnderWay underWay(this);
    QPointer<ApiController> self(this);
    const QString owner = offlineUserKey();
    const Json noBody = nullptr;
    const QString noKey;
    const QString method = QStringLiteral("GET");
    OfflineStore::ReadMark read = m_offlineStore->markRead();
    Exchange exchange = co_await performHttpRequest(true, noBody, method, address, noKey, std::nullopt);
    if (!self)
        co_return;
    // Any answer that is not a transient failure shows the server is there.
    if (exchange.answer && !isTransientError(*exchange.answer))
        isOffline.set(false);
    if (exchange.answer && exchange.answer->statusCode() == 401) {
        const bool refreshed = co_await refreshSession();
        if (!self)
            co_return;
        if (!refreshed) {
            if (m_lastRefreshFailure && requiresLogin(*m_lastRefreshFailure))
                askForSignIn(owner, *m_lastRefreshFailure);
            co_return;
        }
        read = m_offlineStore->markRead();
        exchange = co_await performHttpRequest(true, noBody, method, address, noKey, std::nullopt);
        if (!self)
            co_return;
    }
    // Failures are swallowed: the caller already has the cached answer, later reads get the fresh one.
    if (!exchange.answer || !exchange.answer->success() || offlineUserKey() != owner) {
        // A read again that the server did not answer, while what is kept for it is older than
        // what the screen showed: tried again when the next delivery ends.
        if (offlineUserKey() == owner && (!exchange.answer || isTransientError(*exchange.answer))
            && !m_offlineStore->answerKept(cacheKey))
            noteReadNotKept(cacheKey, requestPath, address);
        co_return;
    }
    const StoreStatus written = co_await m_offlineStore->cacheResponse(cacheKey, requestPath, *exchange.answer,
                                                                       OfflineStore::CacheStamp::Refresh, read);
    if (!self)
        co_return;
    if (!written.ok())
        qCWarning(lcOffline) << "cache write failed:" << written.error;
    else if (!m_offlineStore->answerKept(cacheKey))
        noteReadNotKept(cacheKey, requestPath, address);
    isOffline.set(false);
    // A pass under way tells the return when it is over, after what it delivered.
    if (!m_syncing)
        tellIfConnectionRegained();
}

void ApiController::noteReadNotKept(const QString &cacheKey, const QString &requestPath, const QUrl &address)
{
    m_readsToRepeat.insert_or_assign(cacheKey, ReadToRepeat{requestPath, address, offlineUserKey()});
}

void ApiController::repeatReadsNotKept()
{
    // A change still on its way (a pass between two rows, a first attempt) tells again when it ends.
    if (m_readsToRepeat.empty() || m_syncing || m_offlineStore->deliveryUnderWay())
        return;
    const QString owner = offlineUserKey();
    for (const auto &[cacheKey, read] : std::exchange(m_readsToRepeat, {}))
        if (read.owner == owner)
            refreshCachedGetInBackground(cacheKey, read.requestPath, read.address);
}

} // namespace korvane
