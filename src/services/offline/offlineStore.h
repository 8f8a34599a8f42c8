#pragma once

#include "core/apiResult.h"
#include "core/environment.h"
#include "core/sharedTask.h"
#include "services/offline/offlineModels.h"
#include "services/offline/offlinePathDecisions.h"
#include "services/offline/offlineStockDeltas.h"
#include "services/offline/offlineStockRows.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace korvane {

// Set by the REST client on an answer that the server sent again for a change it had already
// carried out (its "Idempotent-Replayed" header): an earlier attempt made the change.
inline constexpr const char *kReplayedAnswerKey = "replayed";

class SqliteWorker;
class SqliteConnection;
struct AccountBalanceDelta;
struct SqlResult;
class OfflineRecordIndex;
class OfflineDecodedRows;
struct OfflineOutboxTally;

// A change of the outbox: the user who made it and its row ("" for one not written yet).
struct OfflineOutboxChange
{
    QString userKey;
    QString mutationId;
};

// The local SQLite database: response cache, outbox of offline changes, meta facts and the map
// from local to server identifiers. Every operation opens the database first and reports a
// failure as a value; the statements run on the store's own worker thread.
//
// Rows of the cache and the outbox belong to the user who wrote them (the side table
// offline_http_cache_owner, the outbox row's user_key): answers, counts and listings only ever see
// the current user's rows, so one user's cached data or waiting changes never surface in another
// user's session, and each user keeps their own answer of an address that both read. "" stands
// for a user not (yet) known.
class OfflineStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr int kCacheLimit = 1200;
    static constexpr int kDedupeCandidates = 200;
    static constexpr int kPendingBatch = 50;

    explicit OfflineStore(std::shared_ptr<const Environment> environment = Environment::system(),
                          QObject *parent = nullptr);
    ~OfflineStore() override;

    // "Korvane/ERP" under APPDATA when it is set and not blank, else under the user's data folder.
    static QString databaseFolder(const Environment &environment);
    static QString databaseFileName() { return QStringLiteral("korvane_offline_v1.db"); }

    // Opens the file once; overlapping calls share one opening. A failure leaves the store closed
    // and the next call tries again.
    QCoro::Task<StoreStatus> initialize();
    bool isOpen() const;
    // The file's full path; "" until the first initialize computed it.
    const QString &databasePath() const { return m_databasePath; }
    // A file found unusable at opening (kept aside before a new store took its place, or left
    // in place); handed out once, so that the user is told once.
    std::optional<UnusableStoreFile> takeUnusableStoreNotice() { return std::exchange(m_unusableNotice, std::nullopt); }
    // Every file set aside so far, oldest first, kept in the new store for good, and a file that
    // could not be opened in this run: the synchronisation centre lists them.
    QCoro::Task<std::vector<UnusableStoreFile>> unusableStoreFiles();

    // Another program holds the file locked: nothing waits for it. Every operation fails at once
    // (with StoreFault::InUse) while the store checks again, every lockRecheckMs, whether it is free.
    bool fileLocked() const;
    void setLockRecheckMs(int ms);

    // Whose rows the following operations read and write.
    void setUserKey(QString userKey) { m_userKey = std::move(userKey); }
    const QString &userKey() const { return m_userKey; }

    // Meta facts (device_id, last_sync_at).
    QCoro::Task<StoreResult<std::optional<QString>>> readMeta(QString key);
    QCoro::Task<StoreStatus> saveMeta(QString key, QString value);

    // Response cache: keeps the 1,200 most recently written answers.
    // `answer` is only read before the call first waits (its text is made at once), so callers
    // need not copy a large answer into the call.
    // The time an answer is stored with decides which delivered changes are still laid over it
    // (those delivered later). A server's answer counts from now. A snapshot, a list made on this
    // computer from the answer last read under the same key, counts from the time that answer
    // was read: the changes delivered since then are not in it. A snapshot made from an older
    // answer than the one stored now is not kept: it would pass older figures off under the
    // newer answer's time. A refresh in the background is not what its reader was given.
    enum class CacheStamp { Now, KeepReadTime, Refresh };
    // Where a read stood against the changes being delivered when it was sent.
    struct ReadMark
    {
        quint64 deliveries = 0; // deliveries begun or ended before it was sent
        bool clear = true;      // none was on its way then
        QString sentAt;
    };
    ReadMark markRead() const;
    // Held from the moment a change leaves for the server until its row records the answer. An
    // answer read while one was on its way may or may not hold that change: laid over it or not,
    // its figures could be wrong, so it is not kept (the answer kept before it stays, and a
    // snapshot of the lists made from it is not kept either). An answer read while none was
    // counts from the time it was sent: what is delivered after that is not in it.
    class Delivery
    {
    public:
        explicit Delivery(OfflineStore &store);
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;

    private:
        QPointer<OfflineStore> m_store;
    };
    QCoro::Task<StoreStatus> cacheResponse(QString cacheKey, QString requestPath, const ApiResult &answer,
                                           CacheStamp stamp = CacheStamp::Now,
                                           std::optional<ReadMark> read = std::nullopt);
    // Whether the current user's last answer handed over for the key was kept; false while one
    // read with changes on their way (or in doubt) was not.
    bool answerKept(const QString &cacheKey) const;
    // A change is on its way to the server from this computer.
    bool deliveryUnderWay() const { return m_deliveriesUnderWay > 0; }
    // The cached answer of the key, else the newest of the same path, with pending changes laid
    // over it and marked as an offline answer; none when there is nothing to show.
    QCoro::Task<StoreResult<std::optional<ApiResult>>> readCachedResponse(QString cacheKey, QString requestPath);
    // The server's answer of a list read now, with the user's creations into it still waiting
    // here (and their own waiting changes) laid over it, as a cached read shows them. A creation
    // on its way is left out: the answer may already hold it under the server's identifier.
    QCoro::Task<StoreResult<ApiResult>> withWaitingCreations(QString requestPath, ApiResult answer);

    // Outbox. Returns the mutation identifier that now stands for the change: the given one, or
    // that of an equal change still waiting for delivery that this one was folded into.
    // The row is committed (and synced to disk) before the call completes.
    QCoro::Task<StoreResult<QString>> enqueueMutation(Json body, QString idempotencyKey, QString method,
                                                      QString mutationId, QString path, OfflineQuery query);
    // The row is about to be sent. Kept in the file until its outcome is recorded (delivered,
    // refused, in conflict), so that it outlives a process killed in between: from then on the
    // server may hold the change without this computer knowing. A delivery the server answers
    // as already made counts from the moment the row was first marked. Marked when this call
    // marked it, AlreadyMarked when an earlier attempt did. A row no longer waiting (another
    // attempt recorded its outcome meanwhile) is Settled and not marked: there is nothing to send.
    enum class SendingMark { Marked, AlreadyMarked, Settled };
    QCoro::Task<StoreResult<SendingMark>> markMutationSending(QString mutationId);
    // The attempt that marked the row is known not to have reached the server (the connection
    // was refused, or the server answered that it did not carry it out): the mark goes.
    QCoro::Task<StoreStatus> unmarkMutationSending(QString mutationId);
    // With `created`, the entity map entry is written in the same transaction: a delivered
    // creation costs one durable commit, and the row is never synced without its mapping.
    // An answer marked as replayed (kReplayedAnswerKey) is the server's first answer to an
    // earlier attempt: the change counts as delivered when that attempt ended, the row's last
    // change of status, so the answers read since then are known to hold it.
    // `answer` is encoded on the worker while the call waits: the caller keeps it, unchanged,
    // until the call completes (a large answer is neither copied nor encoded on the UI thread).
    QCoro::Task<StoreStatus> markMutationSynced(QString mutationId, const ApiResult &answer,
                                                std::optional<OfflineEntityMapping> created = std::nullopt);
    QCoro::Task<StoreStatus> markMutationRetry(QString mutationId, QString errorText);
    // `answer`, when given, is kept with the row: the refusal may hold the record as it is now,
    // which the synchronisation centre shows beside the values the change sent.
    QCoro::Task<StoreStatus> markMutationConflict(QString mutationId, QString errorText,
                                                  const ApiResult *answer = nullptr);
    QCoro::Task<StoreStatus> markMutationFailed(QString mutationId, QString errorText);
    // A creation the server answered as done without naming the new record: not a delivery. The
    // row waits for the user's look (FAILED, with the answer kept), and the changes that name the
    // record keep waiting until the user removes it (endOrphanedMutations leaves them).
    QCoro::Task<StoreStatus> markCreationAnsweredWithoutId(QString mutationId, QString errorText,
                                                           const ApiResult &answer);
    QCoro::Task<StoreStatus> discardMutation(QString mutationId);
    // A first attempt the server refused while the user watched: the form has shown the error,
    // so the row leaves the queue (DISCARDED, with the server's text) instead of waiting as a problem.
    QCoro::Task<StoreStatus> markMutationDiscarded(QString mutationId, QString errorText);
    // Rows PENDING or RETRY / CONFLICT or FAILED.
    QCoro::Task<StoreResult<int>> pendingCount();
    QCoro::Task<StoreResult<int>> conflictCount();
    // At most 50 rows PENDING or RETRY in the order they were written, without the rows that name
    // a record created offline whose server identifier is not known and whose creation does not
    // come earlier in the same batch: such rows can only wait, and must not fill the batch.
    QCoro::Task<StoreResult<std::vector<OfflineMutationRecord>>> pendingMutations();
    // Waiting rows that name a record created offline whose creation will never give a server
    // identifier (refused, in conflict or discarded) end FAILED with a text of their own, so the
    // user can remove them. Returns how many ended.
    QCoro::Task<StoreResult<int>> endOrphanedMutations();
    // An earlier row of the same user still waiting for delivery touches the record this row
    // changes (offlineChangeWaitsFor): this row must not be sent before it.
    QCoro::Task<StoreResult<bool>> waitsForEarlierChange(QString mutationId);
    // A change of the user's not delivered yet (waiting, or held in conflict) touches the record
    // that a call of `method` to `path`, one the outbox does not keep, acts on; for a record
    // named by its local identifier, its creation too. Such a call must not leave before it.
    QCoro::Task<StoreResult<bool>> recordChangeWaits(QString method, QString path);
    // The newest `limit` rows of every status, newest first, each as a map of its columns.
    QCoro::Task<StoreResult<std::vector<Json>>> recentMutations(int limit);
    static OfflineMutationRecord mutationFromRow(const Json &row);
    // The same from row `row` of a result with the outbox's columns, without a map in between.
    static OfflineMutationRecord mutationFromResultRow(const SqlResult &rows, size_t row);

    // Server identifiers of records created offline.
    QCoro::Task<StoreStatus> saveEntityMapping(QString localEntityId, QString mutationId, QString resourcePath,
                                               QString serverEntityId);
    // A non-local identifier comes back as it is; a local one gives its server identifier or none.
    // Only identifiers this program made are local (offlineLocalIds.h): the user's own text that
    // begins "offline:" comes back as it is too.
    QCoro::Task<StoreResult<std::optional<QString>>> resolveLocalEntityId(QString id);
    // What each text stands for, in one read.
    QCoro::Task<StoreResult<std::map<QString, OfflineLocalIdentity>>> lookUpLocalIds(QStringList texts);

    // Versions of records this computer changed: change `by`, checked against `expected`, was
    // delivered to `recordPath` and the server answered with `serverVersion`. Kept across passes
    // and runs, so a later change made offline against the same `expected` is checked against the
    // new version. An `expected` that the same user's delivered changes went through (checked
    // against or made) continues their line: every version of it stands for the newest. An empty
    // `expected` (a creation, an edit checked against no version) continues that user's line or
    // begins one. Another user's change begins a line of its own.
    QCoro::Task<StoreStatus> saveDeliveredVersion(QString recordPath, QString expected, QString serverVersion,
                                                  OfflineOutboxChange by);
    // The server's version after the last delivered change of the line `expected` belongs to, for
    // change `asking`: only when that line is its own user's and was last delivered by a change
    // written before it (any, for a change not written yet). None otherwise: a version someone
    // else made, or one made by a change written after it, is no version `asking` was made on.
    QCoro::Task<StoreResult<std::optional<QString>>> deliveredVersion(QString recordPath, QString expected,
                                                                      OfflineOutboxChange asking);

    // What this computer read of the record a change edits (offlineReadRecord: the version and
    // the values of the fields it sets), kept beside the change's outbox row.
    QCoro::Task<StoreStatus> keepReadRecord(QString mutationId, Json readAs);
    // The same for change `mutationId`; none when nothing was kept with it.
    QCoro::Task<StoreResult<std::optional<Json>>> readRecordOf(QString mutationId);

signals:
    // A file found unusable (takeUnusableStoreNotice has its notice), told once.
    void unusableStoreFound();
    // The file that another program held locked is free again.
    void fileFreed();

private:
    struct StatusChange
    {
        QString mutationId;
        QString status;
        std::optional<QString> error;
        const ApiResult *response = nullptr; // encoded on the worker
        bool synced = false;
        bool deliveredEarlier = false; // synced as of the row's last change, not now
        bool incrementAttempt = true;
        QString allowedFrom; // SQL list of the statuses the row may leave
    };

    QCoro::Task<StoreStatus> openDatabase();
    void lockChanged(bool locked);
    // While the file is locked: whether it is free again, once a check is due.
    void checkLockedFile();
    // Adds the file set aside to the list kept in the new store (the worker is open).
    QCoro::Task<void> keepSetAsideRecord(UnusableStoreFile file);
    QCoro::Task<SqlResult> exec(QString sql, QVariantList params);
    // `job` on the worker once the store is open (as exec, for work of more than one statement).
    QCoro::Task<SqlResult> run(std::function<SqlResult(SqliteConnection &)> job);
    QCoro::Task<StoreStatus> setMutationStatus(StatusChange change);
    // A row still waiting for delivery leaves for `status` with the error text of the outcome.
    static StatusChange outcomeOfWaiting(QString mutationId, const char *status, QString errorText);
    // The UPDATE of one status change, as statement and bound values. Run on the worker: it
    // encodes the answer the change records.
    static std::pair<QString, QVariantList> statusStatement(const StatusChange &change, const QString &now);
    QCoro::Task<StoreResult<int>> countWithStatus(QString statusList);

    // The projection of pending changes over a cached answer: the answer unchanged, and no
    // answer made of pending changes alone, until the projection rules are in place.
    // `source`, when given, replaces `envelope`: the copy of the cached answer is made while the
    // worker reads the outbox rows. `stockRows`: the balance rows the read may gain (by its query).
    QCoro::Task<StoreResult<ApiResult>> applyPendingProjection(QString requestPath, ApiResult envelope,
                                                               std::optional<QDateTime> cacheUpdatedAt,
                                                               std::shared_ptr<const Json> source = nullptr,
                                                               StockRowScope stockRows = {});
    // The outbox rows filed under `scopes` that take part in a read of an answer read at
    // `cacheUpdatedAt` (none: only the waiting ones), owned by `userKey`, oldest first,
    // as records; `also`: a further SQL condition on the row `m`. `delivered`: the rows among
    // them delivered since, by their place in `records`, with the server's answer to each.
    // `stock`: with `lightStock` (a stock balance list is read), the waiting sales and movements
    // read lightly, in their places among `records`.
    struct ProjectionRows
    {
        std::vector<std::shared_ptr<const OfflineMutationRecord>> records;
        // The delivered rows: their place in `records`, the server's answer, when it took them.
        struct Delivered
        {
            size_t record = 0;
            QString answer;
            QString syncedAt;
        };
        std::vector<Delivered> delivered;
        std::deque<OfflineStockRow> stock; // no row moved as more are read
        // The entity map's names for the rows, read in the rows' own job when asked: a read then
        // makes no second trip to the worker, where it would wait behind every job queued meanwhile.
        // `delivered`: local → server for every delivered creation read; `serverIds`: local →
        // server named by the records; `localIds`: server → local named by the paths.
        struct Names
        {
            std::map<QString, QString> delivered;
            std::map<QString, QString> serverIds;
            std::map<QString, QString> localIds;
        };
        std::optional<Names> names; // none when not asked or a record was made off the worker
    };
    QCoro::Task<StoreResult<ProjectionRows>> readProjectionRows(QStringList scopes, QString userKey,
                                                                std::optional<QDateTime> cacheUpdatedAt,
                                                                QString also = {}, bool lightStock = false,
                                                                bool withNames = false);
    // One whole row laid over `current`: as stored, then under the other names of the records it
    // names (`serverIds`: local → server, `localIds`: server → local), with its effects on other
    // resources.
    QCoro::Task<StoreResult<ApiResult>> layWholeRow(const OfflineMutationRecord &row, const QString &requestPath,
                                                    ApiResult current, OfflineRecordIndex *index,
                                                    StockRowScope stockRows, std::vector<StockDeltaRow> *holdStock,
                                                    const std::map<QString, QString> &serverIds,
                                                    const std::map<QString, QString> &localIds);
    // The outbox row at `rowid` of this user decoded whole; none when it is gone.
    QCoro::Task<StoreResult<std::optional<OfflineMutationRecord>>> wholeRecordAt(qint64 rowid);
    // readCachedResponse; `given`: the answer is handed to a reader (a snapshot of it may be kept
    // over it), not read on the way to another answer.
    QCoro::Task<StoreResult<std::optional<ApiResult>>> projectedCachedResponse(QString cacheKey, QString requestPath,
                                                                               bool given);
    // The newest answer kept for `path` after the `newer` newer ones, whatever its query, with the
    // waiting changes laid over it, as readCachedResponse gives it (not handed to a reader); none
    // when nothing more is kept.
    QCoro::Task<StoreResult<std::optional<ApiResult>>> projectedAnswerOfPath(QString path, int newer = 0);
    // The balance read of an account that was never read here: its row in the newest cached page
    // of the accounts list that holds it, as that page is shown. None when no page holds it.
    QCoro::Task<StoreResult<std::optional<ApiResult>>> balanceFromAccountList(QString requestPath, QString accountId);
    QCoro::Task<StoreResult<std::optional<ApiResult>>> pendingOnlyResponse(QString requestPath,
                                                                           StockRowScope stockRows = {});
    // The server identifiers known for the local identifiers that the rows name (path or body).
    QCoro::Task<StoreResult<std::map<QString, QString>>>
    serverIdsNamedBy(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows);
    // The local identifiers of records created on this computer whose server identifiers are
    // segments of the rows' paths, by server identifier.
    QCoro::Task<StoreResult<std::map<QString, QString>>>
    localIdsNamedBy(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows,
                    const std::deque<OfflineStockRow> &stockRows = {});

    // What one outbox row does to other resources (stock balances, account balances, work-order
    // consumption, subcontract receipts, completed point-of-sale sales), laid over one answer.
    // Called for every projected row, oldest first.
    // `index`: that of the answer's `data` across the rows of one read (may be null).
    // `heldStock`: when given, a balance list's stock deltas are added there instead, for
    // layStockDeltaRows to lay after the last row.
    // The row by reference, not copied with its body for each row of a read: callers await the
    // task while the row lives.
    QCoro::Task<StoreResult<ApiResult>>
    projectCrossResourceMutation(const OfflineMutationRecord &row, QString requestedPath, ApiResult answer,
                                 OfflineRecordIndex *index = nullptr, StockRowScope stockRows = {},
                                 std::vector<StockDeltaRow> *heldStock = nullptr,
                                 std::shared_ptr<const OfflinePathDecision> decided = {});
    // projectCrossResourceMutation of a light row over a stock balance list: its deltas moved to
    // `heldStock` (its `stock.ownCompany` told by the caller), a sale made complete. False, with nothing laid, when the row is to be laid whole
    // (the answer holds the record it creates). `documents`: the documents looked up for the rows
    // of one read, by list path and identifier (a day of sales names one terminal).
    using StockDocuments = std::map<std::pair<QString, QString>, Json>;
    QCoro::Task<StoreResult<bool>> layStockRow(OfflineStockRow &row, ApiResult &answer, OfflineRecordIndex *index,
                                               std::vector<StockDeltaRow> &heldStock, StockDocuments &documents);
    // The deltas of the changes, oldest first, laid over a stock balance list in one walk; a pair
    // the list lacks gets a row (by `stockRows`) from the first change that moves it. `serverIds`:
    // the server identifiers of records created here (local → server), under which the list may
    // hold the pair and a change may name it: both names are one pair, which gets one row.
    QCoro::Task<StoreResult<ApiResult>> layStockDeltaRows(QString requestedPath, ApiResult answer,
                                                          std::vector<StockDeltaRow> rows, StockRowScope stockRows,
                                                          std::map<QString, QString> serverIds = {});
    // The document a change refers to: from the body of the change that created it offline, else
    // from the cached detail answer, else from the cached list answer (never projected). None for
    // a blank list path (a change whose document lives in no list).
    QCoro::Task<StoreResult<std::optional<Json>>> cachedEntity(QString listPath, QString id);
    // For a creation: the maps the new record's flat references stand for ({"warehouse": {id,
    // code, name}, …}), from the cached lists; empty for any other change.
    QCoro::Task<StoreResult<Json>> createdRecordLabels(const OfflineMutationRecord &row);
    // The newest answer stored for the path, whatever its query, as the server sent it; null
    // when none. Shared, so that the answers a pass keeps (m_passReads) are never copied.
    QCoro::Task<StoreResult<std::shared_ptr<const Json>>> rawCachedResponseForPath(QString path);
    QCoro::Task<StoreResult<std::vector<StockDelta>>> stockDeltasForMutation(const OfflineMutationRecord &row);
    // The scans of a count session as shown offline (those waiting included), each naming its
    // product; `session`: the session as cached.
    QCoro::Task<StoreResult<Json>> countedScans(QString sessionPath, Json session);
    // The deltas of the row's balance posting (`posting`, as recogniseBalancePosting tells it).
    QCoro::Task<StoreResult<std::vector<AccountBalanceDelta>>>
    accountBalanceDeltasForMutation(const OfflineMutationRecord &row, const std::optional<BalancePosting> &posting);
    friend class OfflineEffectsTestAccess;
    friend class OfflineReadQueueTestAccess;

    // Decoded answers of recent cache reads, by cache key: a list read again while offline (each
    // screen opened, each change queued) is not decoded again; decoding a thousand records costs
    // more than laying two hundred pending changes over them. An entry counts only while the row
    // keeps the rowid and time it was read with; cacheResponse always writes a new time.
    struct DecodedAnswer
    {
        qint64 rowid = 0;
        QString updatedAt;
        std::shared_ptr<const Json> map;
        quint64 lastUse = 0;
    };
    static constexpr size_t kDecodedAnswers = 4;
    static constexpr qsizetype kDecodedAnswerBytes = 4 * 1024 * 1024; // larger answers are not kept
    std::shared_ptr<const Json> decodedAnswer(const QString &cacheKey, qint64 rowid, const QString &updatedAt);
    void keepDecodedAnswer(const QString &cacheKey, DecodedAnswer answer, qsizetype textBytes);
    // The answer of one cache row as read (cache_key, rowid, updated_at), decoded or taken from the
    // kept ones; the row (time, rowid) is read again with the text, in case it was written in
    // between. Null map: the key is gone or does not hold an object.
    QCoro::Task<StoreResult<DecodedAnswer>> cachedAnswerAt(QVariantList cacheRow);
    std::map<QString, DecodedAnswer> m_decoded;
    int m_deliveriesUnderWay = 0;
    quint64 m_deliveryEdges = 0;
    // Keys whose latest answer was not kept: a snapshot made from it is not kept either.
    QSet<QString> m_unkeptReads;
    // By cache key, the stored time of the answer last given to a reader ("" when none stored
    // under the key was): a snapshot is kept only over that answer.
    std::map<QString, QString> m_givenAnswers;
    quint64 m_decodedUses = 0;

    // Outbox rows decoded for the reads of the cache, kept between them on the worker thread
    // (only its jobs touch it); a new one with each opening of the file.
    std::shared_ptr<OfflineDecodedRows> m_decodedRows;
    // The outbox's counts by status and its waiting rows, kept by the connection (worker thread only).
    std::shared_ptr<OfflineOutboxTally> m_outboxTally;

    // Answers read by path while pending changes are laid over an answer: one pass reads and
    // decodes each at most once, however many of its changes refer to it. Kept while a pass runs.
    std::map<QString, std::shared_ptr<const Json>> m_passReads;
    // The paths the cache holds answers for, read once per pass: a change that refers to a
    // document never cached (the usual case for a detail) costs no query.
    std::optional<QSet<QString>> m_passCachedPaths;
    int m_passDepth = 0;
    // What the waiting rows' methods and paths decide, kept across reads (this thread only).
    OfflinePathDecisions m_pathDecisions;

    std::shared_ptr<const Environment> m_environment;
    std::unique_ptr<SqliteWorker> m_worker;
    std::optional<SharedTask<StoreStatus>> m_opening;
    QString m_databasePath;
    std::optional<UnusableStoreFile> m_unusableNotice;
    std::optional<UnusableStoreFile> m_unopenedFile; // in this run, when the file could not be opened or used
    QString m_userKey;
    // While the file is locked: checks whether it is free again.
    QTimer *m_lockCheck = nullptr;
    bool m_lockTold = false; // a lock met in this run has been told
};

} // namespace korvane
