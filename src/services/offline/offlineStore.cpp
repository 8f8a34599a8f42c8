// The offline database: opening and schema, meta facts, the response cache and the entity map.
// The outbox operations are in offlineOutbox.cpp.
#include "services/offline/offlineStore.h"

#include "core/clock.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineDecodedRows.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineJsonText.h"
#include "services/offline/offlineLocalIds.h"
#include "services/offline/offlineOutboxOwners.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlineOutboxTally.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineStoreFile.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace korvane {

namespace {

const char *const kNotOpen = "Korvane offline veritabanı başlatılmadı.";
const char *const kClosed = "Korvane offline veritabanı kapatıldı.";
const char *const kCachedMessage =
    "Çevrimdışı mod: Bu veri bilgisayardaki son Korvane kopyasından ve bekleyen yerel işlemlerden gösteriliyor.";
const char *const kPendingOnlyMessage = "Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu.";

const char *const kCreateSchema[] = {
    "CREATE TABLE offline_http_cache (cache_key TEXT PRIMARY KEY, request_path TEXT NOT NULL, "
    "response_json TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE INDEX ix_offline_http_cache_path ON offline_http_cache(request_path, updated_at DESC)",
    "CREATE TABLE offline_outbox (mutation_id TEXT PRIMARY KEY, method TEXT NOT NULL, path TEXT NOT NULL, "
    "query_json TEXT NOT NULL, body_json TEXT, idempotency_key TEXT NOT NULL, "
    "status TEXT NOT NULL DEFAULT 'PENDING', attempt_count INTEGER NOT NULL DEFAULT 0, last_error TEXT, "
    "response_json TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, synced_at TEXT)",
    "CREATE INDEX ix_offline_outbox_status_date ON offline_outbox(status, created_at)",
    "CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE offline_entity_map (local_entity_id TEXT PRIMARY KEY, server_entity_id TEXT NOT NULL, "
    "mutation_id TEXT NOT NULL, resource_path TEXT NOT NULL, resolved_at TEXT NOT NULL)",
};
const char *const kCreateEntityMapIfMissing =
    "CREATE TABLE IF NOT EXISTS offline_entity_map (local_entity_id TEXT PRIMARY KEY, "
    "server_entity_id TEXT NOT NULL, mutation_id TEXT NOT NULL, resource_path TEXT NOT NULL, "
    "resolved_at TEXT NOT NULL)";
// Who wrote each cached answer; beside the given table so it keeps its shape. (Who wrote an
// outbox row is a column of the row: keepOutboxOwnersInRows.)
const char *const kCreateOwnerTables[] = {
    "CREATE TABLE IF NOT EXISTS offline_http_cache_owner (cache_key TEXT PRIMARY KEY, user_key TEXT NOT NULL)",
    // Rows sent (or about to be) whose outcome is not recorded yet, since when: a process killed
    // in between leaves them here (markMutationSending). The outcome takes the row out.
    "CREATE TABLE IF NOT EXISTS offline_outbox_sending (mutation_id TEXT PRIMARY KEY, since TEXT NOT NULL) WITHOUT ROWID",
};
// The outbox row's outcome takes it out of offline_outbox_sending (on a file that has an outbox).
const char *const kSendingTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_sending_outcome AFTER UPDATE OF status ON offline_outbox "
    "WHEN NEW.status NOT IN ('PENDING', 'RETRY') BEGIN "
    "DELETE FROM offline_outbox_sending WHERE mutation_id = NEW.mutation_id; END",
    "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_sending_delete AFTER DELETE ON offline_outbox BEGIN "
    "DELETE FROM offline_outbox_sending WHERE mutation_id = OLD.mutation_id; END",
};

// Answers are kept per user: two users of one company read the same addresses, and one user's
// read must not take away the answer another one keeps for working offline. A signed-in user's
// answer is stored under the request's key with the user before it, between two marks no
// request key begins with; a user not known yet keeps the plain key.
constexpr QChar kOwnerMark = u'\x1f';

QString plainCacheKey(const QString &stored)
{
    if (!stored.startsWith(kOwnerMark))
        return stored;
    const qsizetype end = stored.indexOf(kOwnerMark, 1);
    return end < 0 ? stored : stored.mid(end + 1);
}

QString ownedCacheKey(const QString &userKey, const QString &cacheKey)
{
    const QString plain = plainCacheKey(cacheKey);
    return userKey.isEmpty() ? plain : kOwnerMark + userKey + kOwnerMark + plain;
}

// The files set aside for a new store, as a JSON list kept in offline_meta.
const char *const kSetAsideFilesKey = "set_aside_files";

std::optional<qint64> waitingChangesOf(const SqlResult &failedOpening)
{
    const QVariant count = failedOpening.first();
    return count.isValid() && !count.isNull() ? std::optional<qint64>(count.toLongLong()) : std::nullopt;
}

// The server's version of each record after this computer's last delivered change to it, with the
// user and the outbox row of that change; beside the given tables, added to files of any version
// without touching their rows.
const char *const kCreateDeliveredVersions =
    "CREATE TABLE IF NOT EXISTS offline_delivered_versions (record_path TEXT PRIMARY KEY, "
    "expected_updated_at TEXT NOT NULL, server_updated_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
    "recorded_by TEXT NOT NULL DEFAULT '', recorded_by_change TEXT NOT NULL DEFAULT '')";
// Files whose table was made before it named who delivered the version: their rows name no user
// and no outbox row, so a signed-in user's change is never checked against them.
const char *const kDeliveredVersionsBy[] = {
    "ALTER TABLE offline_delivered_versions ADD COLUMN recorded_by TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE offline_delivered_versions ADD COLUMN recorded_by_change TEXT NOT NULL DEFAULT ''",
};

SqlResult addDeliveredVersionsBy(SqliteConnection &db)
{
    const SqlResult columns = db.exec(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('offline_delivered_versions') WHERE name = 'recorded_by'"));
    if (!columns.ok() || columns.first().toLongLong() > 0)
        return columns;
    return db.transaction([](SqliteConnection &c) {
        SqlResult added;
        for (const char *statement : kDeliveredVersionsBy) {
            added = c.exec(QString::fromLatin1(statement));
            if (!added.ok())
                break;
        }
        return added;
    });
}

// Creates what a store of this version has and files of older versions lack. Runs inside the
// exclusive transaction of the opening, with the version read there.
SqlResult upgradeSchema(SqliteConnection &db, qint64 version)
{
    // A file of a newer program is left as it is: writing 2 into it would make that program
    // run its own upgrades a second time.
    if (version == 0 || version == 1) {
        if (version == 0) {
            for (const char *statement : kCreateSchema) {
                SqlResult created = db.exec(QString::fromLatin1(statement));
                if (!created.ok())
                    return created;
            }
        } else {
            SqlResult created = db.exec(QString::fromLatin1(kCreateEntityMapIfMissing));
            if (!created.ok())
                return created;
        }
        SqlResult set = db.exec(QStringLiteral("PRAGMA user_version = %1").arg(OfflineStore::kSchemaVersion));
        if (!set.ok())
            return set;
    }
    for (const char *statement : kCreateOwnerTables) {
        SqlResult created = db.exec(QString::fromLatin1(statement));
        if (!created.ok())
            return created;
    }
    if (SqlResult created = db.exec(QString::fromLatin1(kCreateDeliveredVersions)); !created.ok())
        return created;
    // A file written by another version may have no outbox table: it is left without them.
    const SqlResult outboxTable = db.tableCount(QStringLiteral("offline_outbox"));
    if (!outboxTable.ok())
        return outboxTable;
    if (outboxTable.first().toLongLong() > 0) {
        for (const char *statement : kSendingTriggers) {
            SqlResult created = db.exec(QString::fromLatin1(statement));
            if (!created.ok())
                return created;
        }
        // A mark on a row that has its outcome is stale (an earlier version could leave one): it
        // would hold every read of the row's scopes in doubt for good.
        SqlResult stale = db.exec(QStringLiteral("DELETE FROM offline_outbox_sending WHERE mutation_id NOT IN "
                                                 "(SELECT mutation_id FROM offline_outbox WHERE status IN %1)")
                                      .arg(offlinesql::kWaiting));
        if (!stale.ok())
            return stale;
    }
    if (SqlResult filed = fileUnscopedOutboxRows(db); !filed.ok())
        return filed;
    if (SqlResult owners = keepOutboxOwnersInRows(db); !owners.ok())
        return owners;
    if (SqlResult added = addDeliveredVersionsBy(db); !added.ok())
        return added;
    // The prune after every cache write looks for the oldest answers in this order: with the
    // index it reads them first instead of sorting all 1,200 rows each time. (A file that has no
    // cache table yet, written by another version, is left without it.)
    const SqlResult cacheTable = db.tableCount(QStringLiteral("offline_http_cache"));
    if (!cacheTable.ok() || cacheTable.first().toLongLong() == 0)
        return cacheTable;
    return db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_offline_http_cache_time ON offline_http_cache(%1)")
                       .arg(offlinesql::timeOrder(QStringLiteral("updated_at"))));
}

qint64 userVersion(const SqlResult &row) { return row.first().toLongLong(); }

// Runs on the worker thread right after the file is opened. Another process may be creating or
// upgrading the same file at this very moment: the version and the tables are read in one view,
// and the version is read again inside the exclusive transaction that creates what is missing.
SqlResult prepareSchema(SqliteConnection &db, StoreDurability durability)
{
    // Before anything is written: a file that is no store is set aside as it was found. Its one
    // row says how many changes were waiting in it (null when they cannot be counted).
    const SqlResult content = db.transaction(
        [](SqliteConnection &c) {
            const SqlResult versionRow = c.exec(QStringLiteral("PRAGMA user_version"));
            if (!versionRow.ok())
                return versionRow;
            SqlResult checked = checkStoreContent(c, userVersion(versionRow));
            if (!checked.ok()) {
                const std::optional<qint64> waiting = waitingChangesIn(c);
                checked.rows = {QVariantList{waiting ? QVariant(*waiting) : QVariant()}};
            }
            return checked;
        },
        "BEGIN");
    if (!content.ok())
        return content;
    // Every COMMIT waits until the committed row is on disk, so it survives the process being
    // killed and a power cut right after (StoreDurability says which settings, and why). The
    // journal's change takes the file for itself: another program opening it at the same moment
    // has SQLite refuse it at once rather than wait.
    for (const char *pragma : {durability.journalMode, durability.synchronous}) {
        SqlResult set = db.execWaitingForLock(QString::fromLatin1(pragma));
        if (!set.ok())
            return set;
    }
    return db.transaction(
        [](SqliteConnection &c) {
            const SqlResult versionRow = c.exec(QStringLiteral("PRAGMA user_version"));
            if (!versionRow.ok())
                return versionRow;
            return upgradeSchema(c, userVersion(versionRow));
        },
        "BEGIN EXCLUSIVE");
}

} // namespace

OfflineStore::OfflineStore(std::shared_ptr<const Environment> environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_worker(std::make_unique<SqliteWorker>()),
      m_lockCheck(new QTimer(this))
{
    if (!m_environment)
        m_environment = Environment::system();
    m_lockCheck->setInterval(SqliteWorker::kLockRecheckMs);
    connect(m_lockCheck, &QTimer::timeout, this, [this] { checkLockedFile(); });
    connect(m_worker.get(), &SqliteWorker::fileLockChanged, this, [this](bool locked) { lockChanged(locked); });
}

bool OfflineStore::fileLocked() const { return m_worker->fileLocked(); }

void OfflineStore::setLockRecheckMs(int ms)
{
    m_worker->setLockRecheckMs(ms);
    m_lockCheck->setInterval(ms);
}

void OfflineStore::lockChanged(bool locked)
{
    if (!locked) {
        m_lockCheck->stop();
        if (m_unopenedFile && m_unopenedFile->fault == StoreFault::InUse)
            m_unopenedFile.reset();
        emit fileFreed();
        return;
    }
    // Kept in view while it lasts; told once a run.
    const UnusableStoreFile file{m_databasePath, false, std::nullopt, offlineNow(), StoreFault::InUse};
    m_unopenedFile = file;
    m_lockCheck->start();
    if (m_lockTold)
        return;
    m_lockTold = true;
    m_unusableNotice = file;
    emit unusableStoreFound();
}

void OfflineStore::checkLockedFile()
{
    if (!m_worker->fileLocked() || !m_worker->lockCheckDue())
        return;
    // Taking the write lock and letting it go at once: a file that only lets readers in is still
    // of no use for the outbox.
    [](QPointer<OfflineStore> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        if (!self->m_worker->isOpen()) {
            co_await self->initialize();
            co_return;
        }
        const SqliteWorker::Job nothing = [](SqliteConnection &) { return SqlResult{}; };
        co_await self->m_worker->transaction(nothing);
    }(QPointer<OfflineStore>(this));
}

OfflineStore::~OfflineStore() = default;

QString OfflineStore::databaseFolder(const Environment &environment)
{
    QString base = environment.value(QStringLiteral("APPDATA")).value_or(QString()).trimmed();
    if (base.isEmpty())
        base = environment.genericDataLocation();
    if (base.isEmpty())
        base = QDir::currentPath();
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("Korvane/ERP")));
}

bool OfflineStore::isOpen() const { return m_worker->isOpen(); }

QCoro::Task<StoreStatus> OfflineStore::initialize()
{
    if (m_worker->isOpen())
        co_return StoreStatus();
    if (!m_opening || m_opening->done())
        m_opening.emplace(openDatabase());
    const SharedTask<StoreStatus> opening = *m_opening;
    // The opening wakes its waiters from the event loop once it has ended, not from the worker:
    // the store may be gone by then, and no caller may go on with it.
    const QPointer<OfflineStore> self(this);
    const StoreStatus opened = co_await opening.wait();
    if (!self)
        co_return StoreStatus{QString::fromUtf8(kClosed)};
    co_return opened;
}

QCoro::Task<StoreStatus> OfflineStore::openDatabase()
{
    // The only file-system step on the UI thread: checking and creating the folder.
    const QString folder = databaseFolder(*m_environment);
    const QString file = QDir(folder).filePath(databaseFileName());
    m_databasePath = QDir::toNativeSeparators(file);
    if (!makeOwnerOnlyFolder(folder)) {
        StoreStatus failed;
        failed.error = QStringLiteral("Korvane offline klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder));
        failed.fault = StoreFault::NotWritable;
        co_return failed;
    }
    std::optional<UnusableStoreFile> setAside;
    const auto putAside = [&](std::optional<qint64> waiting) {
        if (const std::optional<QString> kept = setStoreFileAside(file, Clock::instance().nowUtc()))
            setAside = UnusableStoreFile{QDir::toNativeSeparators(*kept), true, waiting, offlineNow()};
        return setAside.has_value();
    };
    // A folder where the file belongs cannot be opened, and holds no store of this program.
    if (QFileInfo(file).isDir() && putAside(0))
        qWarning("a folder stood in place of the offline database, kept as %s", qPrintable(setAside->path));
    prepareOwnerOnlyFile(file);
    const StoreDurability durability = storeDurabilityFor(folder);
    const SqliteWorker::Job prepare = [durability](SqliteConnection &db) { return prepareSchema(db, durability); };
    // Rows decoded from another file, or from this one before it was opened anew, count for nothing.
    m_decodedRows = std::make_shared<OfflineDecodedRows>();
    m_outboxTally = std::make_shared<OfflineOutboxTally>();
    SqlResult opened = co_await m_worker->open(file, prepare);
    // Its queued changes cannot be read back: the file is kept for whoever can, and a new store
    // takes its place so that changes made from now on are kept again. (The worker closed the
    // file before answering.)
    if (isUnreadableContent(opened) && putAside(waitingChangesOf(opened))) {
        qWarning("offline database unreadable (%s), kept as %s", qPrintable(opened.error), qPrintable(setAside->path));
        prepareOwnerOnlyFile(file);
        opened = co_await m_worker->open(file, prepare);
    }
    if (setAside) {
        m_unusableNotice = setAside;
        if (opened.ok())
            co_await keepSetAsideRecord(*setAside);
    } else if (!opened.ok()) {
        // Left where it is (locked by another program, not writable for this user, no room on
        // the disk): offline work stays off until an opening succeeds, and the user learns it
        // once, with its cause. (A lock is told as the worker learns it.)
        const StoreFault fault = storeFaultOf(opened.code);
        const UnusableStoreFile file{m_databasePath, false, std::nullopt, offlineNow(), fault};
        if (!m_unopenedFile && !isLockFailure(opened)) {
            qWarning("offline database cannot be opened: %s", qPrintable(opened.error));
            m_unusableNotice = file;
            emit unusableStoreFound();
        }
        m_unopenedFile = file;
    }
    if (opened.ok())
        m_unopenedFile.reset();
    StoreStatus status;
    status.error = opened.error;
    status.fault = storeFaultOf(opened.code);
    co_return status;
}

QCoro::Task<void> OfflineStore::keepSetAsideRecord(UnusableStoreFile file)
{
    const QVariantList key{QString::fromLatin1(kSetAsideFilesKey)};
    const SqlResult kept = co_await m_worker->exec(QStringLiteral("SELECT value FROM offline_meta WHERE key = ?"), key);
    std::optional<Json> list = kept.ok() && !kept.rows.empty() ? parseJson(kept.first().toString().toUtf8()) : std::nullopt;
    if (!list || !list->is_array())
        list = Json::array();
    Json entry = Json::object();
    entry["path"] = file.path.toStdString();
    entry["waitingChanges"] = file.waitingChanges ? Json(*file.waitingChanges) : Json(nullptr);
    entry["foundAt"] = file.foundAt.toStdString();
    list->push_back(std::move(entry));
    const QVariantList row{key.front(), QString::fromStdString(list->dump()), offlineNow()};
    const SqlResult written = co_await m_worker->exec(
        QStringLiteral("INSERT OR REPLACE INTO offline_meta (key, value, updated_at) VALUES (?, ?, ?)"), row);
    if (!written.ok())
        qWarning("the set-aside offline database was not recorded: %s", qPrintable(written.error));
}

QCoro::Task<std::vector<UnusableStoreFile>> OfflineStore::unusableStoreFiles()
{
    std::vector<UnusableStoreFile> files;
    // A store that could not be opened is not tried again here: a locked file would hold the
    // answer back for the lock's whole wait.
    StoreResult<std::optional<QString>> kept;
    const QPointer<OfflineStore> self(this);
    if (isOpen())
        kept = co_await readMeta(QString::fromLatin1(kSetAsideFilesKey));
    if (!self)
        co_return files;
    const std::optional<Json> list =
        kept.ok() && kept.value ? parseJson(kept.value->toUtf8()) : std::optional<Json>();
    if (list && list->is_array()) {
        for (const Json &entry : *list) {
            const Json &waiting = jsonMember(entry, "waitingChanges");
            files.push_back(UnusableStoreFile{QString::fromStdString(jsonText(jsonMember(entry, "path"))), true,
                                              waiting.is_number_integer() ? std::optional<qint64>(waiting.get<qint64>())
                                                                          : std::nullopt,
                                              QString::fromStdString(jsonText(jsonMember(entry, "foundAt")))});
        }
    }
    if (m_unopenedFile)
        files.push_back(*m_unopenedFile);
    co_return files;
}

QCoro::Task<SqlResult> OfflineStore::exec(QString sql, QVariantList params)
{
    const StoreStatus open = co_await initialize();
    if (!open.ok())
        co_return SqlResult::failure(open.error);
    if (!m_worker->isOpen())
        co_return SqlResult::failure(QString::fromUtf8(kNotOpen));
    co_return co_await m_worker->exec(std::move(sql), std::move(params));
}

QCoro::Task<StoreResult<std::optional<QString>>> OfflineStore::readMeta(QString key)
{
    const QVariantList params{key};
    const SqlResult row = co_await exec(QStringLiteral("SELECT value FROM offline_meta WHERE key = ?"), params);
    StoreResult<std::optional<QString>> result;
    result.error = row.error;
    if (row.ok() && !row.rows.empty())
        result.value = row.first().toString();
    co_return result;
}

QCoro::Task<StoreStatus> OfflineStore::saveMeta(QString key, QString value)
{
    const QVariantList params{key, value, offlineNow()};
    const SqlResult written = co_await exec(
        QStringLiteral("INSERT OR REPLACE INTO offline_meta (key, value, updated_at) VALUES (?, ?, ?)"), params);
    StoreStatus status;
    status.error = written.error;
    co_return status;
}

OfflineStore::ReadMark OfflineStore::markRead() const
{
    return {m_deliveryEdges, m_deliveriesUnderWay == 0, offlineNow()};
}

OfflineStore::Delivery::Delivery(OfflineStore &store) : m_store(&store)
{
    ++store.m_deliveriesUnderWay;
    ++store.m_deliveryEdges;
}

OfflineStore::Delivery::~Delivery()
{
    if (!m_store)
        return;
    --m_store->m_deliveriesUnderWay;
    ++m_store->m_deliveryEdges;
}

QCoro::Task<StoreStatus> OfflineStore::cacheResponse(QString cacheKey, QString requestPath, const ApiResult &answer,
                                                   CacheStamp stamp, std::optional<ReadMark> read)
{
    // The user whose read this is: the one signed in when it is handed over.
    const QString owner = m_userKey;
    cacheKey = ownedCacheKey(owner, cacheKey);
    if (read) {
        if (!read->clear || read->deliveries != m_deliveryEdges || m_deliveriesUnderWay > 0) {
            m_unkeptReads.insert(cacheKey);
            co_return StoreStatus{};
        }
        m_unkeptReads.remove(cacheKey);
    } else if (stamp == CacheStamp::KeepReadTime && m_unkeptReads.contains(cacheKey)) {
        co_return StoreStatus{};
    }
    // Encoded before the first wait, straight to UTF-8, from the caller's answer: copying a
    // thousand records into the call cost as much as encoding them (450 KB of text).
    const auto text = std::make_shared<const QByteArray>(offlineJsonText(answer.toJson()));
    StoreStatus status;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        status.error = open.error;
        co_return status;
    }
    m_decoded.erase(cacheKey); // written again: the next read decodes the new text
    const QString now = read ? read->sentAt : offlineNow();
    const bool keepReadTime = stamp == CacheStamp::KeepReadTime;
    const auto given = m_givenAnswers.find(cacheKey);
    const std::optional<QString> madeFrom =
        keepReadTime && given != m_givenAnswers.end() ? std::optional<QString>(given->second) : std::nullopt;
    // A server's answer of a read whose scopes hold a change sent and not recorded (a pass that
    // ended before its answer) may or may not hold it. Like one read while a delivery is on its
    // way here, it does not replace the answer kept before; it is kept only where there is none.
    const QStringList doubtScopes = read ? offlineReadScopes(requestPath) : QStringList();
    const auto inDoubt = std::make_shared<bool>(false);
    const SqliteWorker::Job write = [=](SqliteConnection &db) {
        if (!doubtScopes.isEmpty()) {
            QVariantList params{owner};
            for (const QString &scope : doubtScopes)
                params << scope;
            params << cacheKey << owner;
            const SqlResult doubt = db.exec(
                // From the few rows on their way, each looked up in the filing by scope and row.
                QStringLiteral("SELECT 1 FROM offline_outbox_sending AS s "
                               "CROSS JOIN offline_outbox AS m ON m.mutation_id = s.mutation_id "
                               "WHERE m.user_key IS NOT NULL AND %1 AND EXISTS (SELECT 1 FROM offline_outbox_scope AS f "
                               "WHERE f.scope IN (%2) AND f.mutation_id = s.mutation_id) "
                               "AND EXISTS (SELECT 1 FROM offline_http_cache_owner WHERE cache_key = ? AND user_key = ?) LIMIT 1")
                    .arg(offlinesql::kOwnedBy, QStringLiteral("?,").repeated(int(doubtScopes.size())).chopped(1)),
                params);
            if (!doubt.ok())
                return doubt;
            if (!doubt.rows.empty()) {
                *inDoubt = true;
                return SqlResult{};
            }
        }
        const QVariant json = QVariant::fromValue(SqlUtf8Text{*text});
        QString storedAt = now;
        if (keepReadTime) {
            const SqlResult before =
                db.exec(QStringLiteral("SELECT updated_at FROM offline_http_cache WHERE cache_key = ?"), {cacheKey});
            if (!before.ok())
                return before;
            // A newer answer came in after the one the snapshot was made from.
            if (!before.rows.empty() && madeFrom && before.first().toString() != *madeFrom)
                return SqlResult{};
            if (!before.rows.empty() && !before.first().toString().isEmpty())
                storedAt = before.first().toString();
        }
        SqlResult step = db.exec(QStringLiteral("INSERT OR REPLACE INTO offline_http_cache "
                                                "(cache_key, request_path, response_json, updated_at) VALUES (?, ?, ?, ?)"),
                                 {cacheKey, requestPath, json, storedAt});
        if (!step.ok())
            return step;
        step = db.exec(QStringLiteral("INSERT OR REPLACE INTO offline_http_cache_owner (cache_key, user_key) VALUES (?, ?)"),
                       {cacheKey, owner});
        if (!step.ok())
            return step;
        // Keep the most recently written answers only. Counting first lets the usual write (one
        // answer over the limit) read the oldest row off ix_offline_http_cache_time; the queries
        // name only rowid and the time, which the indexes cover (the time is stored after the
        // answer's text: reading the rows would walk past it).
        const SqlResult count = db.exec(QStringLiteral("SELECT COUNT(*) FROM offline_http_cache"));
        if (!count.ok())
            return count;
        // The time it is stored with, for the answers given to readers.
        const SqlResult kept{QString(), {}, {{storedAt}}};
        const qint64 surplus = count.first().toLongLong() - OfflineStore::kCacheLimit;
        if (surplus <= 0)
            return kept;
        const SqlResult oldest = db.exec(QStringLiteral("SELECT c.rowid, c.cache_key FROM offline_http_cache AS c "
                                                        "WHERE c.rowid IN (SELECT rowid FROM offline_http_cache "
                                                        "ORDER BY %1 ASC, rowid ASC LIMIT ?)")
                                             .arg(offlinesql::timeOrder(QStringLiteral("updated_at"))),
                                         {surplus});
        if (!oldest.ok())
            return oldest;
        // Only the pruned answers lose their owner row: every other answer keeps its own.
        for (const QVariantList &row : oldest.rows) {
            step = db.exec(QStringLiteral("DELETE FROM offline_http_cache WHERE rowid = ?"), {row.value(0)});
            if (!step.ok())
                return step;
            step = db.exec(QStringLiteral("DELETE FROM offline_http_cache_owner WHERE cache_key = ?"), {row.value(1)});
            if (!step.ok())
                return step;
        }
        return kept;
    };
    const SqlResult written = co_await m_worker->transaction(write);
    status.error = written.error;
    if (written.ok() && *inDoubt) {
        m_unkeptReads.insert(cacheKey);
        co_return status;
    }
    if (written.ok() && !written.rows.empty() && stamp != CacheStamp::Refresh)
        m_givenAnswers[cacheKey] = written.first().toString();
    co_return status;
}

bool OfflineStore::answerKept(const QString &cacheKey) const
{
    return !m_unkeptReads.contains(ownedCacheKey(m_userKey, cacheKey));
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::readCachedResponse(QString cacheKey,
                                                                                     QString requestPath)
{
    co_return co_await projectedCachedResponse(std::move(cacheKey), std::move(requestPath), true);
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::projectedAnswerOfPath(QString path)
{
    StoreResult<std::optional<ApiResult>> result;
    const QVariantList byPath{path, m_userKey};
    const SqlResult newest = co_await exec(
        QStringLiteral("SELECT c.cache_key FROM offline_http_cache AS c "
                       "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                       "WHERE c.request_path = ? AND %1 ORDER BY %2 DESC, c.rowid DESC LIMIT 1")
            .arg(offlinesql::kCacheOwnedBy, offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
        byPath);
    if (!newest.ok()) {
        result.error = newest.error;
        co_return result;
    }
    if (newest.rows.empty())
        co_return result;
    co_return co_await projectedCachedResponse(newest.first().toString(), std::move(path), false);
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::balanceFromAccountList(QString requestPath,
                                                                                        QString accountId)
{
    StoreResult<std::optional<ApiResult>> result;
    // "/companies/<c>/accounts/<id>/balance" → "/companies/<c>/accounts"
    const QString listPath = offlineParentPath(offlineParentPath(requestPath));
    const QVariantList byPath{listPath, m_userKey};
    const SqlResult keys = co_await exec(
        QStringLiteral("SELECT c.cache_key FROM offline_http_cache AS c "
                       "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key "
                       "WHERE c.request_path = ? AND %1 ORDER BY %2 DESC, c.rowid DESC")
            .arg(offlinesql::kCacheOwnedBy, offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
        byPath);
    if (!keys.ok()) {
        result.error = keys.error;
        co_return result;
    }
    // The newest page (or search) that lists the account.
    for (const QVariantList &key : keys.rows) {
        StoreResult<std::optional<ApiResult>> list = co_await projectedCachedResponse(key.value(0).toString(), listPath, false);
        if (!list.ok()) {
            result.error = list.error;
            co_return result;
        }
        if (!list.value)
            continue;
        const std::optional<Json> row = findEntityInData(list.value->data(), accountId);
        if (!row)
            continue;
        ApiResult answer = std::move(*list.value);
        answer.set("data", offlineBalanceOfAccountRow(*row));
        result.value = std::move(answer);
        co_return result;
    }
    if (!keys.rows.empty())
        co_return result;
    // No page of the list is kept: an account created here and delivered is its row as the list
    // shows it then (under the server's identifier), with the figures the server answered its
    // creation with. One whose creation still waits has no figures of the server's yet: the
    // caller tells it as not delivered.
    StoreResult<std::optional<ApiResult>> created = co_await pendingOnlyResponse(listPath);
    if (!created.ok()) {
        result.error = created.error;
        co_return result;
    }
    if (!created.value)
        co_return result;
    const std::optional<Json> row = findEntityInData(created.value->data(), accountId);
    if (row && !isOfflineLocalEntityId(QString::fromStdString(jsonText(jsonMember(*row, "id"))))) {
        created.value->set("data", offlineBalanceOfAccountRow(*row));
        result.value = std::move(created.value);
    }
    co_return result;
}

QCoro::Task<StoreResult<std::optional<ApiResult>>> OfflineStore::projectedCachedResponse(QString cacheKey,
                                                                                         QString requestPath, bool given)
{
    StoreResult<std::optional<ApiResult>> result;
    cacheKey = ownedCacheKey(m_userKey, cacheKey);
    // Which row answers first, without its text: the text is only read when it is not decoded yet.
    const QString select = QStringLiteral(
        "SELECT c.cache_key, c.rowid, c.updated_at FROM offline_http_cache AS c "
        "LEFT JOIN offline_http_cache_owner AS o ON o.cache_key = c.cache_key WHERE ");
    const QString owned = QStringLiteral(" AND COALESCE(o.user_key, '') = ?");
    const QVariantList byKey{cacheKey, m_userKey};
    SqlResult row = co_await exec(select + QStringLiteral("c.cache_key = ?") + owned, byKey);
    if (row.ok() && row.rows.empty()) {
        // Another page or order of the same list gets the newest answer of its path; another
        // filter or search does not (warehouse W2's stock is not W1's): it has no cached answer.
        const QVariantList byPath{requestPath, m_userKey};
        SqlResult samePath = co_await exec(select + QStringLiteral("c.request_path = ?") + owned
                                               + QStringLiteral(" ORDER BY %1 DESC, c.rowid DESC")
                                                     .arg(offlinesql::timeOrder(QStringLiteral("c.updated_at"))),
                                           byPath);
        const QString wanted = offlineCacheKeyWithoutPaging(plainCacheKey(cacheKey));
        const auto match = std::find_if(samePath.rows.begin(), samePath.rows.end(), [&](const QVariantList &r) {
            return offlineCacheKeyWithoutPaging(plainCacheKey(r.value(0).toString())) == wanted;
        });
        if (match != samePath.rows.end())
            samePath.rows = {*match};
        else
            samePath.rows.clear();
        row = std::move(samePath);
    }
    if (!row.ok()) {
        result.error = row.error;
        co_return result;
    }

    const StockRowScope stockRows = stockRowScopeOfCacheKey(plainCacheKey(cacheKey));
    const QPointer<OfflineStore> self(this);
    std::optional<ApiResult> answer;
    std::optional<QString> cacheTime;
    if (!row.rows.empty()) {
        const QString key = row.rows.front().value(0).toString();
        StoreResult<DecodedAnswer> stored = co_await cachedAnswerAt(row.rows.front());
        if (!stored.ok()) {
            result.error = stored.error;
            co_return result;
        }
        const std::shared_ptr<const Json> decoded = stored.value.map;
        const QString updatedAt = stored.value.updatedAt;
        if (decoded) {
            cacheTime = updatedAt;
            if (given)
                m_givenAnswers[cacheKey] = key == cacheKey ? updatedAt : QString();
            ApiResult copiedInside;
            StoreResult<ApiResult> projected = co_await applyPendingProjection(
                requestPath, std::move(copiedInside), parseOfflineTime(*cacheTime), decoded, stockRows);
            if (projected.ok())
                answer = std::move(projected.value);
        }
    }
    // A failed projection falls back on the waiting changes alone, which a store gone meanwhile
    // cannot give.
    if (!self) {
        result.error = QString::fromUtf8(kClosed);
        co_return result;
    }
    // An account's balance never read here is its row of the accounts list, which holds the
    // same waiting changes: the finance screens and the table show one figure.
    if (!answer && given)
        m_givenAnswers[cacheKey] = QString();
    if (!answer) {
        if (const std::optional<QString> account = offlineBalanceReadAccount(requestPath)) {
            StoreResult<std::optional<ApiResult>> listed = co_await balanceFromAccountList(requestPath, *account);
            if (!listed.ok()) {
                result.error = listed.error;
                co_return result;
            }
            if (listed.value) {
                if (const std::optional<std::string> listedAt = listed.value->offlineCacheUpdatedAt())
                    cacheTime = QString::fromStdString(*listedAt);
                answer = std::move(listed.value);
            }
        }
    }
    if (!self) {
        result.error = QString::fromUtf8(kClosed);
        co_return result;
    }
    if (!answer) {
        const StoreResult<std::optional<ApiResult>> pendingOnly = co_await pendingOnlyResponse(requestPath, stockRows);
        if (!pendingOnly.ok()) {
            result.error = pendingOnly.error;
            co_return result;
        }
        answer = pendingOnly.value;
    }
    if (!answer)
        co_return result;

    // `data` steps aside while keys are added: a map that grows copies its values, and `data`
    // may be a thousand records.
    const bool hasData = answer->has("data");
    Json data = answer->take("data");
    answer->set("offline", true);
    answer->set("offlineCacheUpdatedAt", cacheTime ? Json(cacheTime->toStdString()) : Json(nullptr));
    answer->set("message", cacheTime ? kCachedMessage : kPendingOnlyMessage);
    if (hasData)
        answer->set("data", std::move(data));
    result.value = std::move(answer);
    co_return result;
}

QCoro::Task<StoreResult<OfflineStore::DecodedAnswer>> OfflineStore::cachedAnswerAt(QVariantList cacheRow)
{
    const QString cacheKey = cacheRow.value(0).toString();
    const qint64 rowid = cacheRow.value(1).toLongLong();
    const QString updatedAt = cacheRow.value(2).toString();
    StoreResult<DecodedAnswer> result;
    result.value.rowid = rowid;
    result.value.updatedAt = updatedAt;
    result.value.map = decodedAnswer(cacheKey, rowid, updatedAt);
    if (result.value.map)
        co_return result;
    // By key, not by the rowid read before: a write of the same key in between (a snapshot
    // stored while a read waits) replaces the row under a new rowid, and the answer then is the
    // one just written, not none.
    const QVariantList byKey{cacheKey};
    const SqlResult text = co_await exec(
        QStringLiteral("SELECT response_json, updated_at, rowid FROM offline_http_cache WHERE cache_key = ?"), byKey);
    if (!text.ok()) {
        result.error = text.error;
        co_return result;
    }
    if (text.rows.empty())
        co_return result;
    const QByteArray utf8 = text.first().toString().toUtf8();
    result.value.updatedAt = text.rows.front().value(1).toString();
    result.value.rowid = text.rows.front().value(2).toLongLong();
    std::optional<Json> parsed = parseJson(utf8);
    if (parsed && parsed->is_object()) {
        result.value.map = std::make_shared<const Json>(std::move(*parsed));
        keepDecodedAnswer(cacheKey, result.value, utf8.size());
    }
    co_return result;
}

std::shared_ptr<const Json> OfflineStore::decodedAnswer(const QString &cacheKey, qint64 rowid, const QString &updatedAt)
{
    const auto kept = m_decoded.find(cacheKey);
    if (kept == m_decoded.end() || kept->second.rowid != rowid || kept->second.updatedAt != updatedAt)
        return nullptr;
    kept->second.lastUse = ++m_decodedUses;
    return kept->second.map;
}

void OfflineStore::keepDecodedAnswer(const QString &cacheKey, DecodedAnswer answer, qsizetype textBytes)
{
    if (textBytes > kDecodedAnswerBytes)
        return;
    answer.lastUse = ++m_decodedUses;
    m_decoded.insert_or_assign(cacheKey, std::move(answer));
    while (m_decoded.size() > kDecodedAnswers) {
        auto oldest = m_decoded.begin();
        for (auto it = m_decoded.begin(); it != m_decoded.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        m_decoded.erase(oldest);
    }
}

QCoro::Task<StoreStatus> OfflineStore::saveEntityMapping(QString localEntityId, QString mutationId,
                                                         QString resourcePath, QString serverEntityId)
{
    StoreStatus status;
    if (localEntityId.isEmpty() || serverEntityId.isEmpty())
        co_return status;
    const QVariantList params{localEntityId, serverEntityId, mutationId, resourcePath, offlineNow()};
    const SqlResult written = co_await exec(offlinesql::kSaveEntityMapping, params);
    status.error = written.error;
    co_return status;
}

QCoro::Task<StoreResult<std::optional<QString>>> OfflineStore::resolveLocalEntityId(QString id)
{
    StoreResult<std::optional<QString>> result;
    if (!isOfflineLocalEntityId(id)) {
        result.value = id;
        co_return result;
    }
    // Named, not a braced temporary: GCC 12 mishandles those as arguments of a coroutine call.
    const QStringList ids{id};
    const StoreResult<std::map<QString, OfflineLocalIdentity>> looked = co_await lookUpLocalIds(ids);
    result.error = looked.error;
    if (!looked.ok())
        co_return result;
    const OfflineLocalIdentity &identity = looked.value.at(id);
    if (identity.kind == OfflineLocalIdentity::Kind::UserText)
        result.value = id;
    else if (identity.kind == OfflineLocalIdentity::Kind::Delivered)
        result.value = identity.serverId;
    co_return result;
}

QCoro::Task<StoreResult<std::map<QString, OfflineLocalIdentity>>> OfflineStore::lookUpLocalIds(QStringList texts)
{
    StoreResult<std::map<QString, OfflineLocalIdentity>> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    const auto found = std::make_shared<std::map<QString, OfflineLocalIdentity>>();
    const SqliteWorker::Job look = [texts, found](SqliteConnection &db) {
        for (const QString &text : texts) {
            QString error;
            OfflineLocalIdentity identity = offlineLocalIdentity(db, text, &error);
            if (!error.isEmpty())
                return SqlResult::failure(error);
            found->insert_or_assign(text, std::move(identity));
        }
        return SqlResult{};
    };
    const SqlResult looked = co_await m_worker->run(look);
    result.error = looked.error;
    if (looked.ok())
        result.value = std::move(*found);
    co_return result;
}

namespace {

// The versions a record's row names as superseded, one a line.
QStringList supersededVersions(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

QCoro::Task<StoreStatus> OfflineStore::saveDeliveredVersion(QString recordPath, QString expected, QString serverVersion,
                                                          OfflineOutboxChange by)
{
    StoreStatus status;
    if (recordPath.isEmpty() || serverVersion.isEmpty())
        co_return status;
    // A change checked against a version the same user's changes went through (one they were
    // checked against or one they made) continues their line: every version of that line now
    // stands for the newest, so a change kept against any of them, with a list read between two
    // deliveries, is checked against what the last one made. Any other starts a line of its own.
    // A change checked against no version (the creation, an edit of a record only this computer
    // knew) continues the line there is, or begins one with nothing before it. Another user's
    // change ends the line: what it replaced is not what the first user's changes were made on.
    const QVariantList record{recordPath};
    const SqlResult before = co_await exec(QStringLiteral("SELECT expected_updated_at, server_updated_at, recorded_by "
                                                          "FROM offline_delivered_versions WHERE record_path = ?"),
                                           record);
    if (!before.ok()) {
        status.error = before.error;
        co_return status;
    }
    QStringList superseded;
    if (!before.rows.empty() && before.rows.front().value(2).toString() == by.userKey) {
        const QStringList line = supersededVersions(before.rows.front().value(0).toString());
        const QString made = before.rows.front().value(1).toString();
        if (expected.isEmpty() || line.contains(expected) || made == expected)
            superseded = line + QStringList{made};
    }
    if (!expected.isEmpty() && !superseded.contains(expected))
        superseded.append(expected);
    superseded.removeAll(serverVersion);
    superseded.removeDuplicates();
    const QVariantList params{recordPath, superseded.join(u'\n'), serverVersion, offlineNow(), by.userKey, by.mutationId};
    const SqlResult written = co_await exec(
        QStringLiteral("INSERT OR REPLACE INTO offline_delivered_versions (record_path, expected_updated_at, "
                       "server_updated_at, updated_at, recorded_by, recorded_by_change) VALUES (?, ?, ?, ?, ?, ?)"),
        params);
    status.error = written.error;
    co_return status;
}

QCoro::Task<StoreResult<std::optional<QString>>> OfflineStore::deliveredVersion(QString recordPath, QString expected,
                                                                                OfflineOutboxChange asking)
{
    StoreResult<std::optional<QString>> result;
    // Outbox rows are numbered in the order they were written; a change not written yet comes
    // after every one. A line whose last change is gone from the outbox is not known to be earlier.
    const QVariantList params{recordPath, asking.userKey, asking.mutationId, asking.mutationId};
    const SqlResult row = co_await exec(
        QStringLiteral("SELECT d.expected_updated_at, d.server_updated_at FROM offline_delivered_versions d "
                       "WHERE d.record_path = ? AND d.recorded_by = ? AND (? = '' OR "
                       "(SELECT rowid FROM offline_outbox WHERE mutation_id = d.recorded_by_change) < "
                       "(SELECT rowid FROM offline_outbox WHERE mutation_id = ?))"),
        params);
    result.error = row.error;
    if (row.ok() && !row.rows.empty() && supersededVersions(row.rows.front().value(0).toString()).contains(expected))
        result.value = row.rows.front().value(1).toString();
    co_return result;
}

} // namespace korvane
