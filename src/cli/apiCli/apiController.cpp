#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiAnswerReading.h"
#include "cli/apiCli/apiDeliveredVersions.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/apiHttpExchange.h"
#include "cli/apiCli/serverBusy.h"
#include "cli/apiCli/sessionCodes.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"
#include "core/clock.h"
#include "core/offThread.h"
#include "core/secureStorage.h"
#include "services/offline/offlinePathRules.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineStore.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>

#include <cstring>

namespace korvane {

namespace {

Q_LOGGING_CATEGORY(lcOffline, "korvane.offline")

const char *const kTimeoutMessage = "Sunucudan zamanında yanıt alınamadı. Lütfen tekrar deneyin.";
const char *const kNetworkMessage = "Sunucuya bağlanılamadı. İnternet bağlantınızı kontrol edin.";
const char *const kOfflineOnlyMessage =
    "Bu işlem canlı bağlantı gerektirir. İnternet bağlantısı geldiğinde tekrar deneyin.";
const char *const kRecordChangeWaitingMessage =
    "Bu kaydın bu bilgisayarda bekleyen değişikliği henüz Korvane'ye gönderilmedi. Bu işlem, değişiklik "
    "gönderildikten sonra yapılabilir; bağlantıyı kontrol edip tekrar deneyin.";
const char *const kClientClosedMessage = "Uygulama kapatılırken işlem yarıda kaldı.";

// The query items of `url`, decoded, in their order.
QueryMap queryOf(const QUrl &url)
{
    QueryMap query;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        query.emplace_back(name, value);
    return query;
}

// The answer of a call whose client was closed while the call waited for the offline store.
ApiResult clientClosed() { return errorResult("CLIENT_CLOSED", kClientClosedMessage, 0); }

// The list dataList reads: `data` itself, or its first member named in `keys`, then among the
// usual names, that is a list; none otherwise.
template <typename J>
J *dataListIn(J &data, const std::vector<std::string> &keys)
{
    static const std::vector<std::string> usual = {"items",     "rows",     "results",    "companies",
                                                   "accounts",  "products", "warehouses", "balances",
                                                   "movements", "invoices", "members",    "branches",
                                                   "orders",    "tariffs",  "credits",    "months"};
    if (data.is_array())
        return &data;
    if (!data.is_object())
        return nullptr;
    for (const auto *names : {&keys, &usual})
        for (const std::string &name : *names)
            if (const auto it = data.find(name); it != data.end() && it->is_array())
                return &*it;
    return nullptr;
}

} // namespace

ApiController::ApiController(SecureStorage &storage, QString apiRoot, QObject *parent)
    : ApiController(storage, std::move(apiRoot), Environment::system(), parent)
{}

ApiController::ApiController(SecureStorage &storage, QString apiRoot, std::shared_ptr<const Environment> environment,
                             QObject *parent)
    : QObject(parent), m_storage(storage), m_apiRoot(std::move(apiRoot)), m_http(new QNetworkAccessManager(this)),
      m_offlineStore(std::make_unique<OfflineStore>(std::move(environment)))
{
    while (m_apiRoot.endsWith(u'/'))
        m_apiRoot.chop(1);
    connect(m_offlineStore.get(), &OfflineStore::unusableStoreFound, this, &ApiController::offlineDatabaseUnusable);
    connect(m_offlineStore.get(), &OfflineStore::fileFreed, this, [this] { resumeOfflineSupport(); });
    connect(this, &ApiController::outboxDeliveryEnded, this, [this] { repeatReadsNotKept(); });
    connect(&isOffline, &ObservableBase::changed, this, [this] { noteOfflineStateChanged(); });
}

ApiController::~ApiController() = default;

QUrl ApiController::buildUri(const QString &path, const QueryMap &query) const
{
    QUrl url(m_apiRoot + path);
    if (!query.empty()) {
        QUrlQuery q;
        for (const auto &[name, value] : query)
            q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

QString ApiController::relativePath(const QUrl &address) const
{
    const QString rootPath = QUrl(m_apiRoot).path(QUrl::FullyEncoded);
    QString path = address.path(QUrl::FullyEncoded);
    if (!rootPath.isEmpty() && path.startsWith(rootPath))
        path = path.mid(rootPath.size());
    if (path.isEmpty())
        path = QStringLiteral("/");
    return path;
}

QCoro::Task<ApiResult> ApiController::get(QString path, QueryMap query)
{
    // A search text too long to send is refused before an address is made of it.
    for (const auto &[name, value] : query) {
        if (name != QLatin1String("q"))
            continue;
        if (const std::optional<QString> refused = searchTextRefusal(value))
            co_return errorResult("SEARCH_TEXT_TOO_LONG", refused->toStdString(), 0);
    }
    co_return co_await sendRequest(QStringLiteral("GET"), buildUri(path, query), true, true);
}

QCoro::Task<ApiResult> ApiController::post(QString path, PostOptions options)
{
    // Named, not a braced temporary: GCC 12 destroys aggregate temporaries passed straight
    // into a coroutine call twice.
    SendOptions send;
    send.body = std::move(options.body);
    send.idempotency = options.idempotency || !options.idempotencyKey.isEmpty();
    send.idempotencyKey = std::move(options.idempotencyKey);
    send.timeoutMs = options.timeoutMs;
    send.readAs = std::move(options.readAs);
    co_return co_await sendRequest(QStringLiteral("POST"), buildUri(path), options.auth, options.tryRefresh,
                                   std::move(send));
}

QCoro::Task<ApiResult> ApiController::patch(QString path, Json body, Json readAs)
{
    SendOptions send;
    send.body = std::move(body);
    send.readAs = std::move(readAs);
    co_return co_await sendRequest(QStringLiteral("PATCH"), buildUri(path), true, true, std::move(send));
}

QCoro::Task<ApiResult> ApiController::sendRequest(QString method, QUrl address, bool auth, bool tryRefresh,
                                                  SendOptions options)
{
    const UnderWay underWay(this);
    // The offline store wakes a call that waited for it to open from the event loop: the client
    // may be gone by then.
    const QPointer<ApiController> self(this);
    Call call;
    call.method = method;
    call.address = address;
    call.auth = auth;
    call.options = options;
    call.relPath = relativePath(address);
    call.cacheKey = cacheKeyFor(address);
    const bool replay = options.offlineReplay;
    call.queueable = auth && !replay && isQueueableChange(method, call.relPath);
    if (options.idempotency || call.queueable || replay)
        call.key = options.idempotencyKey.isEmpty() ? createIdempotencyKey() : options.idempotencyKey;
    const SessionMark started = currentSession();
    const QString &owner = started.owner;
    const bool isGet = method == QLatin1String("GET");

    // A read that names a record created offline whose creation has been delivered asks for it
    // by the server's identifier, as its changes are sent and kept: the server knows no other,
    // and the changes made to the record since wait or were delivered under that identifier.
    // Offline, the read as asked still answers when nothing is kept for the server's one.
    if (auth && isGet && !replay && call.relPath.contains(QLatin1String("offline:"))) {
        if (std::optional<ApiResult> told = co_await readByServerId(self, call, address))
            co_return *told;
    }

    // A queueable change is in the outbox before it leaves, so no failure can lose it.
    if (call.queueable) {
        if (std::optional<ApiResult> told = co_await keepInOutbox(self, call, address, options, owner))
            co_return *told;
    }

    if (isOffline.get() && !replay) {
        if (auth && isGet) {
            std::optional<ApiResult> cached = co_await cachedAnswerFor(call);
            if (!self)
                co_return clientClosed();
            if (cached) {
                startBackgroundRefresh(method, address);
                co_return *cached;
            }
        } else if (call.queueable) {
            co_return queuedAnswerFor(call, call.key);
        } else if (auth && isProviderSensitive(call.relPath)) {
            co_return errorResult("OFFLINE_ACTION_REQUIRES_ONLINE", kOfflineOnlyMessage, 0);
        }
    }

    // A change the outbox does not keep (a sending to the e-document provider, any live-only
    // action) never overtakes a change of its record still waiting here.
    if (auth && !isGet && !call.queueable && !replay) {
        if (std::optional<ApiResult> refused = co_await deliverRecordChangesFirst(call))
            co_return *refused;
        address = call.address;
        options = call.options;
    }

    // While the first attempt is on its way a pass leaves the row alone: replaying it meanwhile
    // would only meet the server's "request in progress".
    const bool firstAttempt = call.queueable;
    if (firstAttempt)
        m_firstAttempts.insert(call.key);
    const auto attemptOver = qScopeGuard([self, firstAttempt, key = call.key] {
        if (self && firstAttempt) {
            self->m_firstAttempts.remove(key);
            self->tellDeliveryEnded();
        }
    });

    // From here until its row records the answer the change is on its way; a read notes whether
    // one was while it went.
    std::optional<OfflineStore::Delivery> delivery;
    if (call.queueable)
        delivery.emplace(*m_offlineStore);
    // Marked in the file before it leaves: a process that ends before the answer is recorded
    // leaves it marked (a pass marks the rows it replays itself).
    bool markedNow = false;
    if (firstAttempt) {
        // A pass that read the row before this attempt began may have delivered it meanwhile:
        // the row is not marked again, and the server answers the same key as the change it made.
        const StoreResult<OfflineStore::SendingMark> marked = co_await m_offlineStore->markMutationSending(call.key);
        if (!marked.ok())
            qCWarning(lcOffline) << "outbox mark failed:" << marked.error;
        markedNow = marked.ok() && marked.value == OfflineStore::SendingMark::Marked;
    }
    // An attempt known not to have reached the server takes its mark away again.
    const auto notSent = [&](const Exchange &failed) -> QCoro::Task<void> {
        if (markedNow && !failed.requestSent && !failed.timedOut)
            co_await m_offlineStore->unmarkMutationSending(call.key);
    };
    OfflineStore::ReadMark read = m_offlineStore->markRead();
    Exchange exchange = co_await performHttpRequest(auth, options.body, method, address, call.key, options.timeoutMs);
    if (!exchange.answer) {
        co_await notSent(exchange);
        co_return co_await handleTransportFailure(call, exchange);
    }
    ApiResult answer = std::move(*exchange.answer);
    // Whatever it says, an answer that is not a transient failure shows the server is there: a
    // refused session is not a missing connection.
    if (!isTransientError(answer))
        isOffline.set(false);

    // Someone signed in after the call was made: its refusal ends nothing of the session now
    // held, and it is never sent again with that session's token. A queued change stays as it
    // was written, for its owner's next sign-in.
    if (answer.statusCode() == 401 && auth && tryRefresh && signedInSince(started))
        co_return answer;
    if (answer.statusCode() == 401 && auth && tryRefresh) {
        if (sessionMustEndImmediately(answer.codeText())) {
            // Kept and counted for this user before the session (and with it the count) goes.
            ApiResult told = co_await keepForNextSignIn(call, answer, markedNow);
            co_await clearSession();
            co_return told;
        }
        const bool refreshed = co_await refreshSession();
        if (signedInSince(started))
            co_return answer;
        if (refreshed) {
            read = m_offlineStore->markRead();
            exchange = co_await performHttpRequest(auth, options.body, method, address, call.key, options.timeoutMs);
            if (!exchange.answer) {
                co_await notSent(exchange);
                co_return co_await handleTransportFailure(call, exchange);
            }
            answer = std::move(*exchange.answer);
        } else if (m_lastRefreshFailure) {
            if (requiresLogin(*m_lastRefreshFailure))
                co_return co_await keepForNextSignIn(call, *m_lastRefreshFailure, markedNow);
            if (isTransientError(*m_lastRefreshFailure))
                answer = *m_lastRefreshFailure;
        }
    }

    // Refused for a record changed meanwhile in fields this edit does not set: sent once more
    // on the new version, as a pass would.
    if (call.queueable && isRecordChangedConflict(answer)) {
        OfflineMutationRecord row; // the outbox row this first attempt stands for
        row.mutationId = call.key;
        row.idempotencyKey = call.key;
        row.method = method;
        std::optional<ApiResult> again =
            co_await sendAgainOnNewVersion(row, call.relPath, address, options.body, &answer, &options.body);
        if (!self)
            co_return answer;
        if (again)
            answer = std::move(*again);
    }

    // A change the server said it did, whose answer cannot be read: what it did is not known
    // here, so it is told as that, never as a plain success.
    if (answer.success() && exchange.bodyUnreadable && !isGet && !replay)
        answer = resultFrom(answer.statusCode(), Json::object(), true);

    if (answer.success()) {
        isOffline.set(false);
        if (replay && exchange.bodyUnreadable)
            m_unreadableReplayKeys.insert(call.key);
        // An answer that arrives after another user signed in is not kept under that user.
        if (isGet && offlineUserKey() == owner && !(owner.isEmpty() && isOfflineIdentityPath(call.relPath))) {
            const StoreStatus written = co_await m_offlineStore->cacheResponse(call.cacheKey, call.relPath, answer,
                                                                               OfflineStore::CacheStamp::Now, read);
            if (!self)
                co_return answer;
            if (!written.ok())
                qCWarning(lcOffline) << "cache write failed:" << written.error;
            else if (!m_offlineStore->answerKept(call.cacheKey))
                noteReadNotKept(call.cacheKey, call.relPath, call.address);
        }
        co_return co_await finishSucceeded(self, call, std::move(answer), options.body, owner);
    }

    co_return co_await finishRefused(self, call, std::move(answer), markedNow);
}

// A read naming a record created offline: asked by the server's identifier once its creation is
// delivered; while it still waits, answered by the record kept here (an answer ends the call).
QCoro::Task<std::optional<ApiResult>> ApiController::readByServerId(QPointer<ApiController> self, Call &call,
                                                                    QUrl &address)
{
    const ResolvedChange resolved = co_await resolveLocalIds(call.relPath, queryOf(address), Json());
    if (!self)
        co_return clientClosed();
    if (resolved.changed && resolved.error.isEmpty()) {
        call.askedCacheKey = call.cacheKey;
        call.askedRelPath = call.relPath;
        address = buildUri(resolved.path, resolved.query);
        call.address = address;
        call.relPath = relativePath(address);
        call.cacheKey = cacheKeyFor(address);
    }
    // Still waiting for its creation: the server knows no such record (it would answer 404);
    // the record as kept here answers, its waiting changes laid over it.
    if (resolved.stillLocal || !resolved.error.isEmpty()) {
        if (auto cached = co_await cachedAnswerFor(call))
            co_return *cached;
        if (!self)
            co_return clientClosed();
        co_return errorResult("OFFLINE_RECORD_NOT_DELIVERED",
                              "Kayıt bu bilgisayarda oluşturuldu ve henüz merkezi Korvane veritabanına aktarılmadı.",
                              404);
    }
    co_return std::nullopt;
}

// A queueable change kept in the outbox before it leaves: named by the server's identifiers,
// checked against delivered versions, and answered queued when it must wait (an answer ends the call).
QCoro::Task<std::optional<ApiResult>> ApiController::keepInOutbox(QPointer<ApiController> self, Call &call,
                                                                  QUrl &address, SendOptions &options, QString owner)
{
    const bool replay = options.offlineReplay;
    // A record created offline whose creation has been delivered is named by the server's
    // identifier from the first attempt on (a list not yet read again still shows the local one).
    const ResolvedChange resolved = co_await resolveLocalIds(call.relPath, queryOf(address), options.body);
    if (!self)
        co_return clientClosed();
    if (resolved.changed) {
        address = buildUri(resolved.path, resolved.query);
        options.body = resolved.body;
        call.address = address;
        call.relPath = relativePath(address);
        call.cacheKey = cacheKeyFor(address);
        call.options = options;
    }
    const bool waitsForCreation = resolved.stillLocal;
    // Checked against what this computer's own delivered changes of the record made, as a
    // replay is: a list not read again since still shows a version they replaced.
    if (!waitsForCreation) {
        // Named, not a temporary: GCC 12 destroys a temporary argument of a coroutine call twice.
        const OfflineOutboxChange asking{owner, {}};
        co_await checkAgainstDeliveredVersion(*m_offlineStore, call.relPath, options.body, asking);
        if (!self)
            co_return clientClosed();
        call.options = options;
    }
    const StoreResult<QString> enqueued = co_await enqueueMutation(call);
    if (!self)
        co_return clientClosed();
    const QString &standing = enqueued.value;
    if (!enqueued.ok()) {
        // The outbox could not keep it: send it as a plain keyed call, so that a failure is
        // never reported as a change kept on this computer, and is told with the reason.
        call.queueable = false;
        call.notKept = enqueued.fault;
    } else {
        // What this computer read of the record goes with the change, for the pass to judge a
        // refusal or a record changed since by.
        if (standing == call.key && call.options.readAs.is_object()) {
            const StoreStatus kept = co_await m_offlineStore->keepReadRecord(call.key, call.options.readAs);
            if (!self)
                co_return clientClosed();
            if (!kept.ok())
                qCWarning(lcOffline) << "read record not kept:" << kept.error;
        }
        co_await refreshOfflineState();
        if (!self)
            co_return clientClosed();
        if (standing != call.key) {
            // An equal change is already waiting: answer with it instead of sending twice.
            if (!isOffline.get())
                startSyncWithoutWaiting();
            co_return queuedAnswerFor(call, standing);
        }
        // The server does not know the record yet: the change waits for its creation, and a
        // pass sends it with the server's identifier.
        if (waitsForCreation)
            co_return queuedAnswerFor(call, call.key, !isOffline.get());
        // A change never overtakes one to the same record still waiting here (an edit kept
        // while away, a posting a reversal depends on): it goes behind it, and a pass
        // delivers them in the order they were made.
        // (When the outbox cannot say, the change is sent as before.)
        if (!isOffline.get() && !replay) {
            const StoreResult<bool> behind = co_await m_offlineStore->waitsForEarlierChange(call.key);
            if (!self)
                co_return clientClosed();
            if (behind.ok() && behind.value) {
                startSyncWithoutWaiting();
                co_return queuedAnswerFor(call, call.key, true);
            }
            // A pass may have delivered the earlier change while this one was being kept: the
            // version checked above was read before that. A pass keeps the version a change
            // made before its row reads as delivered, so read now it is the one to send.
            const OfflineOutboxChange kept{owner, call.key};
            co_await checkAgainstDeliveredVersion(*m_offlineStore, call.relPath, options.body, kept);
            if (!self)
                co_return clientClosed();
            call.options = options;
        }
    }
    co_return std::nullopt;
}

// A call the server carried out: the change marked delivered with the version it made, a list
// laid over with the user's creations still waiting, and a pass started for what waits.
QCoro::Task<ApiResult> ApiController::finishSucceeded(QPointer<ApiController> self, const Call &call, ApiResult answer,
                                                      const Json &body, QString owner)
{
    const bool isGet = call.method == QLatin1String("GET");
    const bool replay = call.options.offlineReplay;
    if (call.queueable) {
        // The version this change produced: a change kept on this computer against the same
        // version is checked against it when a pass replays it.
        const OfflineOutboxChange made{owner, call.key};
        if (const auto record = offlineVersionedRecordPath(call.method, call.relPath, body, answer.data()))
            co_await keepDeliveredVersion(*m_offlineStore, *record, body, answer, made);
        co_await markMutationSynced(call.key, answer);
        co_await saveOfflineEntityMappingIfNeeded(call.method, call.key, call.relPath, answer);
        co_await refreshOfflineState();
    }
    // Read online or offline, a list shows this user's records still waiting for it.
    if (isGet && !replay && self && pendingCount.get() > 0 && offlineUserKey() == owner)
        answer = co_await withWaitingCreations(call, std::move(answer));
    if (!self)
        co_return answer;
    if (!replay && pendingCount.get() > 0)
        startSyncWithoutWaiting();
    co_return answer;
}

// A call the server refused or could not take now: a read answered from the cache, a change
// kept to retry, kept for the next sign-in, held as a conflict or taken off the queue.
QCoro::Task<ApiResult> ApiController::finishRefused(QPointer<ApiController> self, const Call &call, ApiResult answer,
                                                    bool markedNow)
{
    const bool isGet = call.method == QLatin1String("GET");
    const bool transient = isTransientError(answer);
    // A busy server answers: the client stays online, and passes leave it alone a while.
    const bool busy = transient && isServerBusy(answer);
    if (busy)
        noteServerBusy(answer);
    if (transient && isGet) {
        std::optional<ApiResult> cached = co_await cachedAnswerFor(call);
        if (!self)
            co_return answer;
        if (cached) {
            if (!busy)
                isOffline.set(true);
            co_return *cached;
        }
    }
    // Refused with the session, not for what it is: it waits for this user's next sign-in.
    if (call.queueable && requiresLogin(answer))
        co_return co_await keepForNextSignIn(call, answer, markedNow);
    if (call.queueable) {
        const QString text = busy ? serverBusyQueuedText(answer) : toQString(userMessage(answer));
        if (transient) {
            co_await markMutationRetry(call.key, text);
            // The server answered without carrying it out, unless it says it is still at it.
            if (markedNow && answer.codeText() != "IDEMPOTENCY_REQUEST_IN_PROGRESS")
                co_await m_offlineStore->unmarkMutationSending(call.key);
            // "Request in progress" came from a server that answers: nothing says it is away.
            if (!busy && answer.codeText() != "IDEMPOTENCY_REQUEST_IN_PROGRESS")
                isOffline.set(true);
            co_await refreshOfflineState();
            ApiResult queued = queuedAnswerFor(call, call.key);
            if (busy) {
                queued.set("message", text.toStdString());
                queued.set(kQueuedBusyKey, true);
            }
            co_return queued;
        }
        // The server said it was done and only its answer could not be read: delivered, neither
        // refused nor waiting. Otherwise the form that sent the change shows the refusal, a plain
        // 409 included, and nothing will replay it: it leaves the queue. Only a change refused
        // because its record changed meanwhile (the server's version check, or a conflict it
        // names as one of synchronisation) stays for the user in the synchronisation centre,
        // where the change and the record's current values are shown until they remove it.
        if (answer.codeText() == kServerAnswerUnreadable)
            co_await markMutationSynced(call.key, answer);
        else if (isRecordChangedConflict(answer))
            co_await markMutationConflict(call.key, text, answer);
        else
            co_await markMutationDiscarded(call.key, text);
        co_await refreshOfflineState();
    }
    co_return answer;
}

QCoro::Task<std::optional<ApiResult>> ApiController::deliverRecordChangesFirst(Call &call)
{
    // Passes asked for before the call is refused: one for a change queued just before it, one
    // more for a change that was on its way when the first began.
    constexpr int kPasses = 3;
    const QPointer<ApiController> self(this);
    // A call of a session, company or client that has ended does not go; nor does it wait for a
    // delivery that may take as long as the server holds its answer.
    const quint64 ended = callsEnded();
    const auto over = [&] { return !self || self->callsEnded() != ended; };
    int passes = 0; // asked for by this call
    for (;;) {
        const StoreResult<bool> waits = co_await m_offlineStore->recordChangeWaits(call.method, call.relPath);
        if (over())
            co_return clientClosed();
        // When the outbox cannot say, the call goes as it did before there was an outbox.
        if (!waits.ok() || !waits.value)
            break;
        if (passes == kPasses || isOffline.get())
            co_return errorResult("OFFLINE_CHANGE_WAITING", kRecordChangeWaitingMessage, 0);
        // The pass that ends says so, as a first attempt does.
        if (!m_syncing && m_firstAttempts.isEmpty()) {
            startSyncWithoutWaiting();
            ++passes;
        }
        if (m_syncing || !m_firstAttempts.isEmpty())
            co_await qCoro(this, &ApiController::outboxDeliveryEnded);
        if (over())
            co_return clientClosed();
    }
    // A record created here is now known to the server by its own identifier.
    if (call.relPath.contains(QLatin1String("offline:"))) {
        QueryMap query;
        for (const auto &[name, value] : QUrlQuery(call.address).queryItems(QUrl::FullyDecoded))
            query.emplace_back(name, value);
        const ResolvedChange resolved = co_await resolveLocalIds(call.relPath, std::move(query), call.options.body);
        if (!self)
            co_return clientClosed();
        if (resolved.changed && !resolved.stillLocal && resolved.error.isEmpty()) {
            call.address = buildUri(resolved.path, resolved.query);
            call.relPath = relativePath(call.address);
            call.cacheKey = cacheKeyFor(call.address);
            call.options.body = resolved.body;
        }
    }
    co_return std::nullopt;
}

void ApiController::tellDeliveryEnded()
{
    // A turn later: the waiting call may resume from inside the code that ended the delivery.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<ApiController>(this)] {
            if (self)
                Q_EMIT self->outboxDeliveryEnded();
        },
        Qt::QueuedConnection);
}

QCoro::Task<ApiResult> ApiController::keepForNextSignIn(const Call &call, ApiResult answer, bool markedNow)
{
    if (!call.queueable)
        co_return withRequiresLogin(answer);
    const QPointer<ApiController> self(this);
    ApiResult kept = keptForNextSignIn(answer);
    // Named, not a temporary: GCC 12 destroys a temporary argument of a coroutine call twice.
    const QString text = toQString(keptForSignInText());
    co_await markMutationRetry(call.key, text);
    // Refused: the server did not carry it out.
    if (self && markedNow)
        co_await m_offlineStore->unmarkMutationSending(call.key);
    if (self)
        co_await refreshOfflineState();
    co_return kept;
}

QCoro::Task<ApiResult> ApiController::handleTransportFailure(const Call &call, const Exchange &exchange)
{
    isOffline.set(true);
    if (call.notKept)
        co_return notKeptFailure(call, exchange);
    const QString message = QString::fromUtf8(exchange.timedOut ? kTimeoutMessage : kNetworkMessage);
    const Json details = exchange.timedOut ? Json(nullptr) : Json(exchange.failureText.toStdString());
    if (call.method == QLatin1String("GET")) {
        const QPointer<ApiController> self(this);
        std::optional<ApiResult> cached = co_await cachedAnswerFor(call);
        if (!self)
            co_return clientClosed();
        if (cached)
            co_return *cached;
    }
    if (call.queueable) {
        co_await markMutationRetry(call.key, message);
        co_await refreshOfflineState();
        co_return queuedAnswerFor(call, call.key);
    }
    ApiResult failure =
        isProviderSensitive(call.relPath)
            ? errorResult("OFFLINE_ACTION_REQUIRES_ONLINE", kOfflineOnlyMessage, 0, details)
            : errorResult(exchange.timedOut ? "TIMEOUT" : "NETWORK_ERROR", message.toStdString(), 0, details);
    // A refused connection never carried the request; a lost answer may belong to a done change.
    if (exchange.timedOut || exchange.requestSent)
        failure.set("mayHaveReachedServer", true);
    co_return failure;
}

bool ApiController::isSyncConflict(const ApiResult &answer)
{
    QString code = toQString(answer.codeText()).toUpper();
    if (code == QLatin1String("IDEMPOTENCY_REQUEST_IN_PROGRESS"))
        return false;
    return answer.statusCode() == 409 || code.contains(QLatin1String("CONFLICT"));
}

QCoro::Task<ApiController::Exchange> ApiController::performHttpRequest(bool auth, Json body, QString method,
                                                                       QUrl address, QString idempotencyKey,
                                                                       std::optional<int> timeoutMs)
{
    if (method != QLatin1String("GET") && method != QLatin1String("POST") && method != QLatin1String("PATCH"))
        co_return Exchange{.answer = errorResult("UNSUPPORTED_HTTP_METHOD", "Desteklenmeyen HTTP metodu.", 0)};

    const QNetworkRequest request = exchangeRequest(address, auth, m_accessToken, idempotencyKey, m_deviceId);

    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply *reply = nullptr;
    if (method == QLatin1String("GET"))
        reply = m_http->get(request);
    else if (method == QLatin1String("POST"))
        reply = m_http->post(request, payload);
    else
        reply = m_http->sendCustomRequest(request, "PATCH", payload);

    ReplyWatch watch = watchReply(reply, timeoutMs.value_or(m_defaultTimeoutMs), kMaxAnswerBytes, kReadAheadBytes);

    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Network-level and protocol errors mean no complete answer arrived; HTTP error statuses are answers.
    const bool noAnswer = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
                          || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
    if (*watch.timedOut)
        co_return Exchange{.timedOut = true};
    if (*watch.tooLarge)
        co_return Exchange{.answer = resultFrom(status.isValid() ? status.toInt() : 0, Json::object(), true)};
    if (!status.isValid() || noAnswer) {
        // Qt tells `requestSent` only once a body has gone out. A change without one is written
        // whole as soon as its connection stands, so a connection the server closed carried it.
        const bool bodyless = payload.isEmpty() && method != QLatin1String("GET");
        const bool carried = *watch.sent || (bodyless && error == QNetworkReply::RemoteHostClosedError);
        co_return Exchange{.requestSent = carried, .failureText = reply->errorString()};
    }

    const int httpStatus = status.toInt();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The server's first answer to a change sent again with its key: an earlier attempt, whose
    // answer never arrived, carried the change out. The offline store counts its delivery from then.
    const bool replayed = reply->rawHeader("Idempotent-Replayed").trimmed().toLower() == "true";
    // A busy server may say how long to leave it alone.
    const std::optional<qint64> retryAfter =
        retryAfterMsFromHeader(reply->rawHeader("Retry-After"), Clock::instance().nowUtc());
    const auto marked = [replayed, retryAfter](ApiResult answer) {
        if (replayed)
            answer.set(kReplayedAnswerKey, true);
        if (retryAfter)
            answer.set(kRetryAfterMsKey, *retryAfter);
        return answer;
    };
    if (*watch.receivedBytes + reply->bytesAvailable() > kMaxAnswerBytes)
        co_return Exchange{.answer = resultFrom(httpStatus, Json::object(), true)};
    QByteArray answerBody = takeAnswerBody(reply, watch);
    // Qt finishes an answer whose connection was closed before its stated length arrived as if it
    // were whole. The request had gone: the server may have carried it out, or never seen it.
    if (answerCutShort(httpStatus, reply->rawHeader("Content-Length"), reply->rawHeader("Content-Encoding"),
                       answerBody.size()))
        co_return Exchange{.requestSent = true, .failureText = QStringLiteral("answer cut short")};
    if (answerBody.size() < kParseOffThreadBytes) {
        ReadAnswer read = readAnswer(httpStatus, contentType, answerBody);
        co_return Exchange{.answer = marked(std::move(read.result)), .bodyUnreadable = read.bodyUnreadable};
    }
    // A large answer is decoded and parsed on a pool thread so the window keeps painting; the
    // result comes back behind a pointer, never copied on this thread.
    auto parse = [httpStatus, contentType, answerBody = std::move(answerBody)] {
        return std::make_shared<ReadAnswer>(readAnswer(httpStatus, contentType, answerBody));
    };
    const std::shared_ptr<ReadAnswer> read = co_await runOffThread(std::move(parse));
    co_return Exchange{.answer = marked(std::move(read->result)), .bodyUnreadable = read->bodyUnreadable};
}

ApiResult ApiController::parseResponse(int status, const QByteArray &contentType, const QByteArray &body)
{
    return readAnswer(status, contentType, body).result;
}

std::vector<Json> ApiController::dataList(const Json &data, const std::vector<std::string> &keys)
{
    std::vector<Json> out;
    if (const Json *list = dataListIn(data, keys))
        for (const Json &element : *list)
            if (element.is_object())
                out.push_back(element);
    return out;
}

std::vector<Json> ApiController::dataList(Json &&data, const std::vector<std::string> &keys)
{
    // A page read for its rows alone: they are moved out, not copied.
    std::vector<Json> out;
    if (Json *list = dataListIn(data, keys)) {
        out.reserve(list->size());
        for (Json &element : *list)
            if (element.is_object())
                out.push_back(std::move(element));
    }
    return out;
}

bool ApiController::isTransientError(const ApiResult &result)
{
    const std::string code = result.codeText();
    const int status = result.statusCode();
    return code == "NETWORK_ERROR" || code == "TIMEOUT" || code == "SERVER_ERROR"
           || code == "IDEMPOTENCY_REQUEST_IN_PROGRESS" || status == 429 || status >= 500;
}

QString ApiController::createIdempotencyKey() const { return newIdempotencyKey(); }

QString ApiController::newIdempotencyKey()
{
    const quint32 random = QRandomGenerator::system()->bounded(999'999'999u);
    return QStringLiteral("korvane-%1-%2").arg(Clock::instance().microsSinceEpoch()).arg(random);
}

void ApiController::onClose()
{
    m_closed = true;
    tellDeliveryEnded();
    if (m_syncTimer)
        m_syncTimer->stop();
    if (m_http)
        m_http->deleteLater();
}

} // namespace korvane
