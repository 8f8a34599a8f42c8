// The synchronisation side of the REST client: starting offline support, replaying the outbox,
// mapping local identifiers to the server's, and the snapshots the workspace writes.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiDeliveredVersions.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/serverBusy.h"
#include "cli/apiCli/sessionCodes.h"
#include "core/clock.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace korvane {

namespace {
Q_LOGGING_CATEGORY(lcSync, "korvane.sync")

const QString kDeviceIdKey = QStringLiteral("device_id");
const QString kLastSyncKey = QStringLiteral("last_sync_at");
const QString kWaitingForServerId =
    QStringLiteral("Bu işlem daha önce çevrimdışı oluşturulan bir kaydın sunucu kimliğini bekliyor.");
const QString kUnreadableCreationRetry =
    QStringLiteral("Sunucunun yanıtı okunamadı; kaydın sunucu kimliği için işlem yeniden sorulacak.");
const QString kUnreadableCreationHeld = QStringLiteral(
    "Sunucunun yanıtı okunamadı; kaydın sunucu kimliği öğrenilemedi ve bu kayda bağlı işlemler bekletiliyor. Kaydı "
    "kontrol edip bu işlemi kaldırabilirsiniz.");
const QString kUnnamedCreationRetry =
    QStringLiteral("Sunucunun yanıtında kaydın kimliği yok; kaydın sunucu kimliği için işlem yeniden sorulacak.");
const QString kUnnamedCreationHeld = QStringLiteral(
    "Sunucunun yanıtında kaydın kimliği yok; bu kayda bağlı işlemler bekletiliyor. Kaydı kontrol edip bu işlemi "
    "kaldırabilirsiniz.");
// Passes in one run that ask again for the answer of a delivered creation before it is given up.
constexpr int kCreationIdTries = 3;

// The server's identifier of the record a delivered creation made; none for any other change.
std::optional<OfflineEntityMapping> createdEntityMapping(const QString &method, const QString &mutationId,
                                                         const QString &path, const ApiResult &answer)
{
    if (!offlineMutationLikelyCreatesEntity(method, path))
        return std::nullopt;
    const std::optional<QString> serverId = extractServerEntityId(answer.data(), path);
    if (!serverId || serverId->isEmpty() || isOfflineLocalEntityId(*serverId))
        return std::nullopt;
    return OfflineEntityMapping{offlineLocalEntityId(mutationId), path, *serverId};
}

} // namespace

QCoro::Task<StoreStatus> ApiController::initializeOfflineSupport()
{
    if (m_offlineReady)
        co_return StoreStatus{};
    QPointer<ApiController> self(this);
    const StoreStatus opened = co_await m_offlineStore->initialize();
    if (!self || !opened.ok())
        co_return opened;
    m_offlineReady = true;

    const StoreResult<std::optional<QString>> stored = co_await m_offlineStore->readMeta(kDeviceIdKey);
    if (!self)
        co_return StoreStatus{};
    if (!stored.ok())
        co_return StoreStatus{stored.error};
    QString deviceId = stored.value.value_or(QString());
    if (deviceId.isEmpty()) {
        deviceId = makeDeviceId();
        const StoreStatus saved = co_await m_offlineStore->saveMeta(kDeviceIdKey, deviceId);
        if (!self)
            co_return StoreStatus{};
        if (!saved.ok())
            co_return saved;
    }
    m_deviceId = deviceId;

    // The last signed-in user's rows are the ones to show until the profile says otherwise.
    const StoreResult<std::optional<QString>> lastUser = co_await m_offlineStore->readMeta(QStringLiteral("user_key"));
    if (!self)
        co_return StoreStatus{};
    if (lastUser.ok() && lastUser.value && m_offlineStore->userKey().isEmpty())
        m_offlineStore->setUserKey(*lastUser.value);

    const StoreResult<std::optional<QString>> lastSync = co_await m_offlineStore->readMeta(kLastSyncKey);
    if (!self)
        co_return StoreStatus{};
    if (lastSync.ok() && lastSync.value) {
        const std::optional<QDateTime> at = parseOfflineTime(*lastSync.value);
        lastSyncAt.set(at ? std::optional<QDateTime>(at->toLocalTime()) : std::nullopt);
    }
    co_await refreshOfflineState();
    if (!self)
        co_return StoreStatus{};

    if (m_syncTimer) {
        m_syncTimer->stop();
    } else {
        m_syncTimer = new QTimer(this);
        connect(m_syncTimer, &QTimer::timeout, this, [this] { startSyncWithoutWaiting(); });
    }
    m_syncTimer->setInterval(m_syncIntervalMs);
    m_syncTimer->start();
    watchNetworkChanges();
    co_return StoreStatus{};
}

void ApiController::startSyncWithoutWaiting()
{
    [](QPointer<ApiController> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const StoreStatus status = co_await self->syncPendingOfflineMutations();
        if (!status.ok())
            qCWarning(lcSync) << "synchronisation pass failed:" << status.error;
    }(QPointer<ApiController>(this));
}

QCoro::Task<StoreStatus> ApiController::syncPendingOfflineMutations()
{
    if (m_syncing)
        co_return StoreStatus{};
    // The guard is taken before the first wait so that a second caller returns at once.
    m_syncing = true;
    m_passConflicts.clear();
    const UnderWay underWay(this);
    QPointer<ApiController> self(this);
    const StoreStatus status = co_await runSyncPass();
    if (!self)
        co_return status;
    m_syncing = false;
    tellConflictsOfPass();
    tellDeliveryEnded();
    tellIfConnectionRegained();
    co_await refreshOfflineState();
    co_return status;
}

QCoro::Task<StoreStatus> ApiController::runSyncPass()
{
    QPointer<ApiController> self(this);
    co_await refreshOfflineState();
    if (!self)
        co_return StoreStatus{};
    // Nothing to send: while offline the pass only checks whether the server answers again.
    if (pendingCount.get() == 0) {
        co_await probeConnection();
        co_return StoreStatus{};
    }
    // A busy server asked to be left alone for a while: a pass after that tries again.
    if (serverAskedToWait())
        co_return StoreStatus{};
    // Changes whose record will never reach the server are ended before anything is sent.
    co_await endOrphanedMutations();
    if (!self)
        co_return StoreStatus{};

    // The user whose changes these are, in the sign-in the pass began in: an answer that ends the
    // session ends it for them, and the pass ends as soon as they sign out or another user signs
    // in. Rows it did not send stay as they are, for their owner's next sign-in.
    const SessionMark started = currentSession();
    const QString &owner = started.owner;
    const auto passOver = [&self, &started, this] { return !self || ownerChanged(started); };
    bool authenticated = m_accessToken && !m_accessToken->isEmpty();
    if (!authenticated)
        authenticated = co_await refreshSession();
    // A refused refresh has signed the owner out: that is told below. Another sign-in ends the pass.
    if (!self || signedInSince(started))
        co_return StoreStatus{};
    if (!authenticated) {
        if (m_lastRefreshFailure && isTransientError(*m_lastRefreshFailure))
            isOffline.set(true);
        else if (m_lastRefreshFailure && requiresLogin(*m_lastRefreshFailure))
            askForSignIn(owner, *m_lastRefreshFailure);
        co_return StoreStatus{};
    }

    const StoreResult<std::vector<OfflineMutationRecord>> rows = co_await m_offlineStore->pendingMutations();
    if (passOver())
        co_return StoreStatus{};
    if (!rows.ok())
        co_return StoreStatus{rows.error};

    bool delivered = false;
    int transientInARow = 0; // transient failures since the last delivery of this pass
    // Records whose earlier change this pass leaves waiting: their later changes wait behind it.
    std::vector<OfflineRecordTarget> heldBack;
    for (const OfflineMutationRecord &row : rows.value) {
        if (passOver())
            break;
        const OfflineRecordTarget target = offlineRecordTarget(row.method, row.path);
        const bool behind =
            std::any_of(heldBack.begin(), heldBack.end(), [&target](const OfflineRecordTarget &earlier) {
                return offlineChangeWaitsFor(earlier, target);
            });
        // Its first attempt is still on its way: the answer to that attempt decides the row.
        if (behind || m_firstAttempts.contains(row.mutationId)) {
            heldBack.push_back(target);
            continue;
        }
        // Creations replayed earlier in this pass have their server identifiers by now.
        // Named, not a temporary: GCC 12 destroys a temporary argument of a coroutine call twice.
        const Json body = row.body.value_or(Json(nullptr));
        ResolvedChange resolved = co_await resolveLocalIds(row.path, row.query, body);
        if (passOver())
            break;
        if (!resolved.error.isEmpty())
            co_return StoreStatus{resolved.error};
        if (resolved.stillLocal) {
            const StoreStatus marked = co_await m_offlineStore->markMutationRetry(row.mutationId, kWaitingForServerId);
            if (!self)
                co_return StoreStatus{};
            if (!marked.ok())
                co_return marked;
            heldBack.push_back(target);
            continue;
        }

        // Remembered as made: the version the change was checked against when it was kept.
        Json asKept = resolved.body;
        const OfflineOutboxChange change{owner, row.mutationId};
        co_await checkAgainstDeliveredVersion(*m_offlineStore, resolved.path, resolved.body, change);
        if (passOver())
            break;
        // The batch was read before the row's first attempt began, or before it ended: that
        // attempt decides the row, and one that has recorded its outcome leaves nothing to send.
        if (m_firstAttempts.contains(row.mutationId)) {
            heldBack.push_back(target);
            continue;
        }
        // On its way until the row records the answer below; marked in the file first, so that
        // the mark outlives this process if it ends before then.
        const StoreResult<OfflineStore::SendingMark> sending =
            co_await m_offlineStore->markMutationSending(row.mutationId);
        if (!self)
            co_return StoreStatus{};
        if (!sending.ok())
            co_return StoreStatus{sending.error, sending.fault};
        if (passOver())
            break;
        if (sending.value == OfflineStore::SendingMark::Settled)
            continue;
        const bool markedNow = sending.value == OfflineStore::SendingMark::Marked;
        const OfflineStore::Delivery delivery(*m_offlineStore);
        // An edit whose request carries no version never goes over a record changed since it
        // was read: it ends here as a conflict, unsent.
        QString checkedOn;
        std::optional<ApiResult> refusedHere = co_await refuseIfRecordChanged(row, resolved.path, owner, &checkedOn);
        if (passOver())
            break;
        if (!checkedOn.isEmpty())
            asKept["expectedUpdatedAt"] = checkedOn.toStdString();
        const Json sent = resolved.body;
        SendOptions replay;
        replay.body = std::move(resolved.body);
        replay.idempotency = true;
        replay.idempotencyKey = row.idempotencyKey;
        replay.offlineReplay = true;
        const QUrl address = buildUri(resolved.path, resolved.query);
        ApiResult answer;
        if (refusedHere)
            answer = std::move(*refusedHere);
        else
            answer = co_await sendRequest(row.method, address, true, true, std::move(replay));
        if (!self)
            co_return StoreStatus{};
        // Refused for a record changed meanwhile, in fields this edit does not set: sent once
        // more on the new version.
        if (!refusedHere && isRecordChangedConflict(answer)) {
            if (std::optional<ApiResult> again =
                    co_await sendAgainOnNewVersion(row, resolved.path, address, sent, &answer, &asKept))
                answer = std::move(*again);
            if (!self)
                co_return StoreStatus{};
        }
        // An answer that comes after another sign-in is still recorded on its owner's row; it
        // asks nobody to sign in, and the pass sends nothing more.
        const bool switched = signedInSince(started);

        const QString text = toQString(userMessage(answer));
        // A success whose answer was too large or too deep to read: done on the server, its
        // answer unread, as a success whose body was not JSON; never a server out of reach.
        const bool answeredUnread = answer.codeText() == kServerAnswerUnreadable;
        const bool done = answer.success() || answeredUnread;
        const bool unreadable = m_unreadableReplayKeys.remove(row.idempotencyKey) || answeredUnread;
        StoreStatus marked;
        bool stop = false;
        std::optional<OfflineEntityMapping> created =
            answer.success() ? createdEntityMapping(row.method, row.mutationId, row.path, answer) : std::nullopt;
        // Done, says the server, but no answer named the new record: synced so, the changes made
        // to it on this computer could never be sent. The same key asks the server for its answer
        // again on the next passes; after a few tries the row shows in the synchronisation centre.
        const bool namesNoRecord = done && !created && offlineMutationLikelyCreatesEntity(row.method, row.path);
        if (namesNoRecord) {
            const int tries = ++m_creationsWithoutId[row.mutationId];
            if (tries < kCreationIdTries) {
                marked = co_await m_offlineStore->markMutationRetry(row.mutationId, unreadable
                                                                                        ? kUnreadableCreationRetry
                                                                                        : kUnnamedCreationRetry);
            } else {
                // Unreadable, or readable and naming no record: the server may well have made it,
                // so the user decides, with the answer kept. Until they remove it, the changes
                // made to the record wait with it instead of ending.
                m_creationsWithoutId.erase(row.mutationId);
                marked = co_await m_offlineStore->markCreationAnsweredWithoutId(row.mutationId,
                                                                                unreadable ? kUnreadableCreationHeld
                                                                                           : kUnnamedCreationHeld,
                                                                                answer);
            }
            if (self)
                isOffline.set(false);
        } else if (done) {
            m_creationsWithoutId.erase(row.mutationId);
            // The version the change made is kept before its row reads as delivered (as the first
            // attempt does): an edit of the record kept meanwhile, which goes behind this change
            // only while it waits, is then always sent against that version.
            if (const auto record = offlineVersionedRecordPath(row.method, resolved.path, asKept, answer.data())) {
                co_await keepDeliveredVersion(*m_offlineStore, *record, asKept, answer, change);
                if (!self)
                    co_return StoreStatus{};
            }
            // Marked and mapped in one commit.
            marked = co_await m_offlineStore->markMutationSynced(row.mutationId, answer, std::move(created));
            if (self)
                isOffline.set(false);
            delivered = true;
            transientInARow = 0;
        } else if (requiresLogin(answer)) {
            // Kept for the same user's next sign-in, which the workspace is asked for.
            const QString kept = toQString(keptForSignInText());
            marked = co_await m_offlineStore->markMutationRetry(row.mutationId, kept);
            if (marked.ok() && markedNow)
                marked = co_await m_offlineStore->unmarkMutationSending(row.mutationId);
            if (self && !switched)
                askForSignIn(owner, keptForNextSignIn(answer));
            stop = true;
        } else if (isTransientError(answer)) {
            const bool busy = isServerBusy(answer);
            const QString told = busy ? serverBusyQueuedText(answer) : text;
            marked = co_await m_offlineStore->markMutationRetry(row.mutationId, told);
            // Not carried out: the connection was refused, or the server answered so. Lost on
            // the way (or still at the server), it stays marked.
            if (marked.ok() && markedNow && !answer.mayHaveReachedServer()
                && answer.codeText() != "IDEMPOTENCY_REQUEST_IN_PROGRESS")
                marked = co_await m_offlineStore->unmarkMutationSending(row.mutationId);
            // A busy server answers; "request in progress" came from a server that answers too:
            // nothing says it is away.
            if (self && busy)
                noteServerBusy(answer);
            else if (self && answer.codeText() != "IDEMPOTENCY_REQUEST_IN_PROGRESS")
                isOffline.set(true);
            // The record's later changes wait behind this one; the others go after a short pause.
            heldBack.push_back(target);
            if (self && marked.ok()) {
                // Named, not temporaries: GCC 12 mishandles those as arguments of a coroutine call.
                const ApiResult failure = answer;
                const int inARow = ++transientInARow;
                const bool goOn = co_await pauseAfterTransientFailure(failure, inARow);
                stop = !goOn;
            }
        } else if (isSyncConflict(answer)) {
            marked = co_await m_offlineStore->markMutationConflict(row.mutationId, text, &answer);
            noteConflictOfPass(row, answer);
        } else {
            marked = co_await m_offlineStore->markMutationFailed(row.mutationId, text);
        }
        if (!self)
            co_return StoreStatus{};
        if (!marked.ok())
            co_return marked;
        if (stop || passOver())
            break;
    }
    if (!self)
        co_return StoreStatus{};
    // A creation refused in this pass takes the changes that waited for it along.
    co_await endOrphanedMutations();
    if (!self)
        co_return StoreStatus{};

    if (delivered) {
        const QDateTime now = Clock::instance().now();
        lastSyncAt.set(now);
        const StoreStatus saved =
            co_await m_offlineStore->saveMeta(kLastSyncKey, offlineTimestamp(Clock::instance().microsSinceEpoch()));
        if (!self)
            co_return StoreStatus{};
        syncRevision.set(syncRevision.get() + 1);
        if (!saved.ok())
            co_return saved;
    }
    co_return StoreStatus{};
}

QCoro::Task<void> ApiController::saveOfflineEntityMappingIfNeeded(QString method, QString mutationId, QString path,
                                                                  const ApiResult &answer)
{
    const std::optional<OfflineEntityMapping> created = createdEntityMapping(method, mutationId, path, answer);
    if (!created)
        co_return;
    const StoreStatus saved = co_await m_offlineStore->saveEntityMapping(created->localEntityId, mutationId,
                                                                         created->resourcePath,
                                                                         created->serverEntityId);
    if (!saved.ok())
        qCWarning(lcSync) << "entity map write failed:" << saved.error;
}

QCoro::Task<void> ApiController::cacheOfflineSnapshot(QString path, Json data, QueryMap query)
{
    const UnderWay underWay(this);
    const QUrl address = buildUri(path, query);
    const StoreStatus written =
        co_await m_offlineStore->cacheResponse(normalizeOfflineCacheKey(address), relativePath(address),
                                               ApiResult(
                                                   offlineSuccessAnswer("Yerel Korvane kopyası.", std::move(data))),
                                               OfflineStore::CacheStamp::KeepReadTime);
    if (!written.ok())
        qCWarning(lcSync) << "snapshot write failed:" << written.error;
}

QCoro::Task<std::vector<Json>> ApiController::offlineRecentMutations(int limit)
{
    StoreResult<std::vector<Json>> rows = co_await m_offlineStore->recentMutations(limit);
    if (!rows.ok()) {
        qCWarning(lcSync) << "outbox listing failed:" << rows.error;
        co_return {};
    }
    co_return std::move(rows.value);
}

QCoro::Task<void> ApiController::discardOfflineMutation(QString mutationId)
{
    QPointer<ApiController> self(this);
    const StoreStatus discarded = co_await m_offlineStore->discardMutation(mutationId);
    if (!self)
        co_return;
    if (!discarded.ok())
        qCWarning(lcSync) << "discard failed:" << discarded.error;
    // A discarded creation will never give its record a server identifier.
    co_await endOrphanedMutations();
    if (!self)
        co_return;
    co_await refreshOfflineState();
}

} // namespace korvane
