#pragma once

// The REST client is the core's and the families': a module file asks their operations instead.
// A file built for an area or the kit stops here, whichever way it would reach the client.
#if defined(KORVANE_AREA_RULES)
#error "the REST client is the core's and the families': a module file asks their operations instead"
#endif

#include "cli/apiCli/apiRequest.h"
#include "core/apiResult.h"
#include "core/environment.h"
#include "core/observable.h"
#include "core/sharedTask.h"
#include "services/offline/offlineConflicts.h"
#include "services/offline/offlineModels.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QTimer;

namespace korvane {

class SecureStorage;
class OfflineStore;

// An answer whose status said success but whose body the client refused (too large, nested too
// deep): the server did what it was asked and only its answer is lost. A server fault, never a
// missing connection.
inline constexpr const char *kServerAnswerUnreadable = "SERVER_ANSWER_UNREADABLE";

// The one REST client. Every call ends in an ApiResult; nothing here throws to callers.
class ApiController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 20'000;
    // An answer larger than this, to any method, is cut off the moment it passes the limit and
    // answered as an unreadable server answer (kServerAnswerUnreadable with a success status,
    // else SERVER_ERROR), as is one nested deeper than kMaxJsonDepth.
    static constexpr qint64 kMaxAnswerBytes = 32LL * 1024 * 1024;
    // Answers from this size on are decoded and parsed off the UI thread.
    static constexpr qsizetype kParseOffThreadBytes = 64 * 1024;
    // What the network may read ahead of this thread: a busy window holds the download back
    // instead of letting it pile up in memory.
    static constexpr qint64 kReadAheadBytes = 1024 * 1024;

    explicit ApiController(SecureStorage &storage, QString apiRoot = QStringLiteral(KORVANE_API_ROOT),
                           QObject *parent = nullptr);
    // `environment` decides where the offline database lives (tests point it at a temporary folder).
    ApiController(SecureStorage &storage, QString apiRoot, std::shared_ptr<const Environment> environment,
                  QObject *parent = nullptr);
    ~ApiController() override;

    // Reactive state shown by the synchronisation badge and centre.
    Observable<bool> isOffline{false};
    Observable<int> pendingCount{0};
    Observable<int> conflictCount{0};
    Observable<std::optional<QDateTime>> lastSyncAt{std::nullopt};
    Observable<int> syncRevision{0};
    // Counts the times the server was found again after the client had been offline: told once
    // a return, when the pass (or the background read) that found it is over, after that pass's
    // own syncRevision. Screens that showed stored figures read them again; setting isOffline
    // alone tells nothing.
    Observable<int> connectionRegained{0};
    // The offline periods so far, this one included while offline: whoever read again after a
    // return notes the period it read in.
    quint64 offlinePeriods() const { return m_offlinePeriods; }

    using PostOptions = ApiPostOptions;
    using SendOptions = ApiSendOptions;

    const QString &apiRoot() const { return m_apiRoot; }
    QUrl buildUri(const QString &path, const QueryMap &query = {}) const;

    QCoro::Task<ApiResult> get(QString path, QueryMap query = {});
    QCoro::Task<ApiResult> post(QString path, PostOptions options = {});
    // `readAs`: as ApiPostOptions::readAs.
    QCoro::Task<ApiResult> patch(QString path, Json body, Json readAs = nullptr);

    // The request pipeline behind the three verbs; the synchronisation pass replays through it too.
    QCoro::Task<ApiResult> sendRequest(QString method, QUrl address, bool auth, bool tryRefresh,
                                       SendOptions options = {});

    static std::vector<Json> dataList(const Json &data, const std::vector<std::string> &keys = {});
    // The same from a `data` the caller gives up: the records are moved out.
    static std::vector<Json> dataList(Json &&data, const std::vector<std::string> &keys = {});
    static bool isTransientError(const ApiResult &result);
    QString createIdempotencyKey() const;
    // "korvane-", the microsecond clock, "-" and a random number.
    static QString newIdempotencyKey();
    // The time limit of a call that gives none (20 seconds); tests shorten it.
    void setDefaultTimeoutMs(int ms) { m_defaultTimeoutMs = ms; }

    // Parses one HTTP answer into the API result.
    static ApiResult parseResponse(int status, const QByteArray &contentType, const QByteArray &body);

    // The call's path relative to the API root ("/companies/1/x"), without query.
    QString relativePath(const QUrl &address) const;

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    void setAccessToken(std::optional<QString> token) { m_accessToken = std::move(token); }
    const QString &deviceId() const { return m_deviceId; }
    void setDeviceId(QString id) { m_deviceId = std::move(id); }

    SecureStorage &secureStorage() { return m_storage; }

    // The offline database, cache and outbox; opened by its first operation.
    OfflineStore &offlineStore() { return *m_offlineStore; }
    QString offlineDatabasePath() const;
    // An offline database found unusable at start (set aside for a new one, or left where it is);
    // once, for the notice at start.
    std::optional<UnusableStoreFile> takeUnusableOfflineDatabase();
    // Every offline database set aside, and one that cannot be opened now: the synchronisation
    // centre keeps them in view.
    QCoro::Task<std::vector<UnusableStoreFile>> offlineUnusableDatabases();
    // The signed-in user, told by whoever knows it: cached answers and outbox rows of other users
    // are neither served nor counted nor replayed. "" while unknown.
    void setOfflineUserKey(QString userKey);
    QString offlineUserKey() const;

    // Runs when the registry removes the client.
    void onClose();

    // Session: the access token lives in memory only, the refresh token in secure storage.
    QCoro::Task<bool> restoreSession();
    QCoro::Task<bool> refreshSession();
    QCoro::Task<void> saveAuthentication(Json data);
    QCoro::Task<void> clearSession();
    QCoro::Task<ApiResult> login(QString email, QString password);
    QCoro::Task<ApiResult> registerUser(QString email, QString firstName, QString lastName, QString password,
                                        QString phone);
    QCoro::Task<ApiResult> forgotPassword(QString email);
    QCoro::Task<ApiResult> resetPassword(QString newPassword, QString token);
    QCoro::Task<void> logout();
    QCoro::Task<void> saveCompanyId(QString companyId);
    QCoro::Task<std::optional<QString>> readCompanyId();
    const std::optional<ApiResult> &lastRefreshFailure() const { return m_lastRefreshFailure; }

    // A failure the outbox keeps as a conflict rather than a plain failure.
    static bool isSyncConflict(const ApiResult &answer);

    // Offline support: device id, counters and the 12-second synchronisation timer. Once a run.
    QCoro::Task<StoreStatus> initializeOfflineSupport();
    bool offlineReady() const { return m_offlineReady; }
    bool syncing() const { return m_syncing; }
    // Calls, background refreshes, snapshot writes and passes started and not yet over: zero
    // when nothing this client began is still running (tests wait for that, not for a time).
    int workUnderWay() const { return m_workUnderWay; }

signals:
    // The offline database was found unusable (takeUnusableOfflineDatabase has its notice).
    void offlineDatabaseUnusable();
    // A call that runs on its own (a synchronisation pass, the refresh of a cached read) met an
    // answer that needs a new sign-in; the session is already cleared and no screen shows that
    // answer. Said once per signed-in user; the user's queued changes wait for the next sign-in.
    void signInRequired(QString message);
    // A pass or a first attempt of a queued change has ended, or the session, the company or the
    // client a call was made in has (told a turn later): a call that waits for a change of its
    // record to be delivered looks again.
    void outboxDeliveryEnded();
    // A synchronisation pass ended these changes in conflict (each is listed in the centre until
    // the user removes it); told once a pass, when it is over.
    void changesEndedInConflict(std::vector<korvane::OfflineConflict> conflicts);
    // A read was answered from this computer's store (the server away or failing), told as it
    // is given: the screens say they show stored figures, and read again when the server is back.
    void storedAnswerGiven(const korvane::ApiResult &answer);

public:
    // One pass over the outbox, oldest first; a call while a pass runs returns at once.
    QCoro::Task<StoreStatus> syncPendingOfflineMutations();
    QCoro::Task<void> refreshOfflineState();
    // Stores a list made on this computer as if the server had answered it.
    QCoro::Task<void> cacheOfflineSnapshot(QString path, Json data, QueryMap query = {});
    QCoro::Task<std::vector<Json>> offlineRecentMutations(int limit);
    QCoro::Task<void> discardOfflineMutation(QString mutationId);
    void setSyncIntervalMs(int ms) { m_syncIntervalMs = ms; }
    // Until when a busy server asked to be left alone (invalid when it did not): passes send
    // nothing before then.
    const QDateTime &serverBusyUntil() const { return m_serverBusyUntil; }

    // How a pass keeps one computer's edit from going over another's. Both on; tests switch one
    // off to show what it guards.
    struct ConflictRules
    {
        // An edit whose request carries no version is sent only while the record still has the
        // version it was made on.
        bool checkVersionBeforeReplay = true;
        // An edit refused for a changed record goes once more on the new version when none of
        // the fields it sets changed on the server.
        bool retryUntouchedFields = true;
    };
    void setConflictRules(ConflictRules rules) { m_conflictRules = rules; }

private:
    // One exchange with the server: the parsed answer, or how it failed without one.
    struct Exchange
    {
        std::optional<ApiResult> answer;
        bool timedOut = false;
        // The request left in full before the connection failed: the server may have it.
        bool requestSent = false;
        QString failureText;
        bool bodyUnreadable = false; // an answer came, but its body was not JSON
    };
    QCoro::Task<Exchange> performHttpRequest(bool auth, Json body, QString method, QUrl address, QString idempotencyKey,
                                             std::optional<int> timeoutMs);

    // What a call needs to know about itself while it runs through the pipeline.
    struct Call
    {
        QString method;
        QUrl address;
        QString relPath;
        QString cacheKey;
        bool auth = true;
        bool queueable = false;
        QString key; // idempotency key, also the outbox mutation identifier of a queueable change
        SendOptions options;
        // A read made by a server identifier in place of a local one: the read as it was asked.
        QString askedCacheKey;
        QString askedRelPath;
        // A change the outbox could not keep, and why: sent as a plain keyed call, and told as
        // not kept when it cannot be delivered either.
        std::optional<StoreFault> notKept;
    };
    // The cached answer of a read, else that of the read as it was asked.
    QCoro::Task<std::optional<ApiResult>> cachedAnswerFor(Call call);

    // Who a call or a pass runs for: the signed-in user and the sign-in it began in (a token
    // refresh keeps the sign-in).
    struct SessionMark
    {
        QString owner;
        quint64 signIn = 0;
    };
    SessionMark currentSession() const { return {offlineUserKey(), m_signIns}; }
    // Someone signed in since: whatever the call's answer says is not about the session now held.
    bool signedInSince(const SessionMark &mark) const { return mark.signIn != m_signIns; }
    // The user signed out or another user signed in since.
    bool ownerChanged(const SessionMark &mark) const { return signedInSince(mark) || mark.owner != offlineUserKey(); }

    QCoro::Task<bool> refreshSessionInternal();
    QCoro::Task<ApiResult> sessionCall(QString path, Json body);
    QCoro::Task<ApiResult> signInCall(QString path, Json body);
    // Offline rows belong to the user a sign-in or refresh answer names, from that answer on.
    void adoptSignedInUser(const Json &data, bool unknownResets);
    // Says signInRequired for a call that ran on its own for `owner`, once per signed-in user.
    void askForSignIn(const QString &owner, const ApiResult &answer);
    // A user signed in or a session was restored: the user's own waiting count is read and a pass
    // starts for what waits, whichever way the user came in.
    QCoro::Task<void> takeUpSignedInUser();

    QCoro::Task<ApiResult> handleTransportFailure(const Call &call, const Exchange &exchange);
    // A queueable change refused because the session ended: kept (and counted) for the same
    // user's next sign-in, and answered so; any other call's answer is only marked for sign-in.
    QCoro::Task<ApiResult> keepForNextSignIn(const Call &call, ApiResult answer, bool markedNow);

    // Offline seams: the outbox, the response cache and the synchronisation pass plug in here.
    bool isQueueableChange(const QString &method, const QString &relPath) const;
    bool isProviderSensitive(const QString &relPath) const;
    QString cacheKeyFor(const QUrl &address) const;
    // The identifier that stands for the change in the outbox, or why the outbox could not keep it.
    QCoro::Task<StoreResult<QString>> enqueueMutation(const Call &call);
    // The failure of a change that neither the outbox kept nor the server received.
    ApiResult notKeptFailure(const Call &call, const Exchange &exchange) const;
    // Offline support that could not start because the database was locked starts once it is free.
    void resumeOfflineSupport();
    // `behindEarlierChange`: kept while the server is there, behind an earlier change of its record.
    ApiResult queuedAnswerFor(const Call &call, const QString &mutationId, bool behindEarlierChange = false) const;
    // A call the outbox does not keep goes only once no change of its record waits here: it has
    // a pass deliver them first, and is refused (its answer) when they still wait after that.
    // The call ends (CLIENT_CLOSED) instead once the client is closed, the session it was made in
    // ends or the company is switched.
    QCoro::Task<std::optional<ApiResult>> deliverRecordChangesFirst(Call &call);
    // The steps that start a call: a read of a record created offline, a change kept in the outbox.
    QCoro::Task<std::optional<ApiResult>> readByServerId(QPointer<ApiController> self, Call &call, QUrl &address);
    QCoro::Task<std::optional<ApiResult>> keepInOutbox(QPointer<ApiController> self, Call &call, QUrl &address,
                                                       SendOptions &options, QString owner);
    // The steps that end a call the server answered, carried out or not (the caller's `self`).
    QCoro::Task<ApiResult> finishSucceeded(QPointer<ApiController> self, const Call &call, ApiResult answer,
                                           const Json &body, QString owner);
    QCoro::Task<ApiResult> finishRefused(QPointer<ApiController> self, const Call &call, ApiResult answer,
                                         bool markedNow);
    // Counts sign-outs, sign-ins, company switches and the client's closing.
    quint64 callsEnded() const { return m_sessionChanges + m_companySwitches + (m_closed ? 1 : 0); }
    void tellDeliveryEnded();
    QCoro::Task<std::optional<ApiResult>> readCachedResponse(QString cacheKey, QString relPath);
    // A list's first page the server answered, with the user's creations still waiting for it
    // laid over it, as a read answered from the cache shows them.
    QCoro::Task<ApiResult> withWaitingCreations(const Call &call, ApiResult answer);
    QCoro::Task<void> markMutationSynced(QString mutationId, const ApiResult &answer);
    QCoro::Task<void> markMutationRetry(QString mutationId, QString errorText);
    QCoro::Task<void> markMutationConflict(QString mutationId, QString errorText, ApiResult answer);
    QCoro::Task<void> markMutationDiscarded(QString mutationId, QString errorText);
    void startBackgroundRefresh(QString method, QUrl address);
    QCoro::Task<void> refreshCachedGetInBackground(QString cacheKey, QString requestPath, QUrl address);
    // A read whose answer was not kept for working offline, because changes were on their way when
    // it was sent, is read again once none is: offline the screens fall back no further than what
    // the server showed them.
    void noteReadNotKept(const QString &cacheKey, const QString &requestPath, const QUrl &address);
    void repeatReadsNotKept();
    void startSyncWithoutWaiting();
    QCoro::Task<StoreStatus> runSyncPass();
    QCoro::Task<void> saveOfflineEntityMappingIfNeeded(QString method, QString mutationId, QString path,
                                                       const ApiResult &answer);
    QCoro::Task<void> endOrphanedMutations();

    // The record's current values on the server (a plain read of `recordPath`); none when the
    // read did not answer with a record. `failure` gets a transient failure of the read.
    QCoro::Task<std::optional<Json>> readCurrentRecord(QString recordPath, std::optional<ApiResult> *failure);
    // Before a pass sends a change whose request carries no version: a refusal when the record's
    // version on the server is no longer the one the change was made on (a conflict answer that
    // holds the record now), or the read's transient failure; none when the change may go.
    // `checkedOn` gets the version the record was found at when the change may go.
    QCoro::Task<std::optional<ApiResult>> refuseIfRecordChanged(OfflineMutationRecord row, QString recordPath,
                                                                QString owner, QString *checkedOn);
    // After a version refusal of `sent`: the answer to sending it once more on the record's new
    // version, when each field it sets still holds on the server the value this computer read;
    // none when it is not sent again. `asKept` then names the version it was sent on; `refusal`
    // gets the record as it is now when it did not hold it and it was read.
    QCoro::Task<std::optional<ApiResult>> sendAgainOnNewVersion(OfflineMutationRecord row, QString recordPath,
                                                                QUrl address, Json sent, ApiResult *refusal,
                                                                Json *asKept);
    // A change the running pass ended in conflict, with the answer kept with it.
    void noteConflictOfPass(const OfflineMutationRecord &row, const ApiResult &answer);
    // Tells the conflicts the pass that just ended found (changesEndedInConflict).
    void tellConflictsOfPass();
    // Counts one piece of work in workUnderWay() for as long as it lives.
    class UnderWay
    {
    public:
        explicit UnderWay(ApiController *api) : m_api(api) { ++api->m_workUnderWay; }
        ~UnderWay()
        {
            if (m_api)
                --m_api->m_workUnderWay;
        }
        UnderWay(const UnderWay &) = delete;
        UnderWay &operator=(const UnderWay &) = delete;

    private:
        QPointer<ApiController> m_api;
    };

    // A change with the local identifiers it names replaced by the server's where those are known.
    struct ResolvedChange
    {
        QString path;
        QueryMap query;
        Json body;
        bool changed = false;    // something was replaced
        bool stillLocal = false; // a local identifier whose server identifier is not known yet
        QString error;           // the store could not be read
    };
    QCoro::Task<ResolvedChange> resolveLocalIds(QString path, QueryMap query, Json body);

    SecureStorage &m_storage;
    QString m_apiRoot;
    QPointer<QNetworkAccessManager> m_http;
    std::optional<QString> m_accessToken;
    QString m_deviceId;
    QPointer<QTimer> m_syncTimer;
    std::optional<ApiResult> m_lastRefreshFailure;
    QString m_signInAskedOf;      // the user the last signInRequired was about
    quint64 m_signIns = 0;        // counts sign-ins
    quint64 m_sessionChanges = 0; // counts sign-ins and ended sessions
    quint64 m_companySwitches = 0;
    QString m_companyId; // the company last saved
    bool m_closed = false;
    std::optional<SharedTask<bool>> m_refreshInFlight;
    std::unique_ptr<OfflineStore> m_offlineStore;
    bool m_offlineReady = false;
    bool m_syncing = false;
    int m_workUnderWay = 0;
    // Outbox rows whose first attempt is on its way: a pass leaves them to it.
    QSet<QString> m_firstAttempts;
    int m_syncIntervalMs = 12'000;
    int m_defaultTimeoutMs = kDefaultTimeoutMs;
    // Keys of replays whose success answer had a body that could not be read; the
    // synchronisation pass takes each out right after its replay.
    QSet<QString> m_unreadableReplayKeys;
    // Creations answered as done with no readable identifier of the new record (an unreadable
    // body, or one that names none), by mutation id: how often in this run.
    std::map<QString, int> m_creationsWithoutId;
    ConflictRules m_conflictRules;
    // Changes the running pass ended in conflict, told when it is over.
    std::vector<OfflineConflict> m_passConflicts;
    struct ReadToRepeat
    {
        QString requestPath;
        QUrl address;
        QString owner; // read again only for the user who read it
    };
    std::map<QString, ReadToRepeat> m_readsToRepeat; // by cache key
    QDateTime m_serverBusyUntil;                     // UTC, by the application's clock
    // A busy answer (429, 503) came: passes wait as long as it asked.
    void noteServerBusy(const ApiResult &answer);
    bool serverAskedToWait() const;
    // After a transient failure of one change in a pass: waits a short, growing pause (or what a
    // busy server asked for) and answers whether the pass goes on with the next change.
    QCoro::Task<bool> pauseAfterTransientFailure(ApiResult answer, int inARow);
    // While offline with nothing to send: one light authenticated read; any answer of the server
    // (a busy one too) ends the offline state.
    QCoro::Task<void> probeConnection();
    bool m_probing = false;
    // Offline periods this client went through, and how many of them ended with a return told.
    quint64 m_offlinePeriods = 0;
    quint64 m_returnsTold = 0;
    void noteOfflineStateChanged();
    // Ends an offline period that is over (the server answers again) with connectionRegained,
    // once; nothing while the client is still offline or no period is open.
    void tellIfConnectionRegained();
    // A change of the system's network starts a pass (a probe when nothing waits).
    void watchNetworkChanges();
};

} // namespace korvane
