// The offline database: opening and schema, meta facts and the entity map. The response cache is
// in offlineStoreCache.cpp, the outbox operations in offlineOutbox.cpp.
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

#include <sqlite3.h>

#include <algorithm>

namespace korvane {

namespace {

const char *const kCreateSchema[] = {
    "CREATE TABLE offline_http_cache (cache_key TEXT PRIMARY KEY, request_path TEXT NOT NULL, "
    "response_json TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE INDEX ix_offline_http_cache_path ON offline_http_cache(request_path, updated_at DESC)",
    "CREATE TABLE offline_outbox (mutation_id TEXT PRIMARY KEY, method TEXT NOT NULL, path TEXT NOT NULL, "
    "query_json TEXT NOT NULL, body_json TEXT, idempotency_key TEXT NOT NULL, "
    "status TEXT NOT NULL DEFAULT 'PENDING', attempt_count INTEGER NOT NULL DEFAULT 0, last_error TEXT, "
    "response_json TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, synced_at TEXT)",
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
    "CREATE TABLE IF NOT EXISTS offline_outbox_sending (mutation_id TEXT PRIMARY KEY, since TEXT NOT NULL) WITHOUT "
    "ROWID",
};
// The outbox row's outcome takes it out of offline_outbox_sending (on a file that has an outbox).
const char *const kSendingTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_sending_outcome AFTER UPDATE OF status ON offline_outbox "
    "WHEN NEW.status NOT IN ('PENDING', 'RETRY') BEGIN "
    "DELETE FROM offline_outbox_sending WHERE mutation_id = NEW.mutation_id; END",
    "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_sending_delete AFTER DELETE ON offline_outbox BEGIN "
    "DELETE FROM offline_outbox_sending WHERE mutation_id = OLD.mutation_id; END",
};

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
// What this computer read of a record when a change of it was made (keepReadRecord).
const char *const kCreateReadRecords =
    "CREATE TABLE IF NOT EXISTS offline_read_records (mutation_id TEXT PRIMARY KEY, read_json TEXT NOT NULL) "
    "WITHOUT ROWID";
// Files whose table was made before it named who delivered the version: their rows name no user
// and no outbox row, so a signed-in user's change is never checked against them.
const char *const kDeliveredVersionsBy[] = {
    "ALTER TABLE offline_delivered_versions ADD COLUMN recorded_by TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE offline_delivered_versions ADD COLUMN recorded_by_change TEXT NOT NULL DEFAULT ''",
};

SqlResult addDeliveredVersionsBy(SqliteConnection &db)
{
    const SqlResult columns = db.exec(QStringLiteral(
        "SELECT COUNT(*) FROM pragma_table_info('offline_delivered_versions') WHERE name = 'recorded_by'"));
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
    if (SqlResult created = db.exec(QString::fromLatin1(kCreateReadRecords)); !created.ok())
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
    // The check below reads every page of the kept tables: through the map already.
    if (const SqlResult mapped = db.exec(QString::fromLatin1(durability.reading)); !mapped.ok())
        return mapped;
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
        co_return StoreStatus{QString::fromUtf8(kOfflineStoreClosed)};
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
        failed.error =
            QStringLiteral("Korvane offline klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder));
        failed.fault = StoreFault::NotWritable;
        co_return failed;
    }
    std::optional<UnusableStoreFile> setAside;
    const auto putAside = [&](std::optional<qint64> waiting) {
        if (const std::optional<QString> kept = setStoreFileAside(file, Clock::instance().nowUtc()))
            setAside = UnusableStoreFile{QDir::toNativeSeparators(*kept), true, waiting, offlineNow()};
        return setAside.has_value();
    };
    // A link where the file belongs is never followed, dangling or not: opening through it would
    // make the store, or change the permissions of, a file somewhere else. It stays where it is,
    // and the user is told so (unusableOfflineDatabaseNotice).
    const bool linked = isLinkInPlace(file);
    SqlResult opened = SqlResult::failure(QStringLiteral("Korvane offline veritabanının yerinde bir bağlantı var: %1")
                                              .arg(m_databasePath),
                                          SQLITE_CANTOPEN);
    if (!linked) {
        // A folder where the file belongs cannot be opened, and holds no store of this program.
        if (QFileInfo(file).isDir() && putAside(0))
            qWarning("a folder stood in place of the offline database, kept as %s", qPrintable(setAside->path));
        prepareOwnerOnlyFile(file);
        const StoreDurability durability = storeDurabilityFor(folder);
        const SqliteWorker::Job prepare = [durability](SqliteConnection &db) { return prepareSchema(db, durability); };
        // Rows decoded from another file, or from this one before it was opened anew, count for nothing.
        m_decodedRows = std::make_shared<OfflineDecodedRows>();
        m_outboxTally = std::make_shared<OfflineOutboxTally>();
        opened = co_await m_worker->open(file, prepare);
        // Its queued changes cannot be read back: the file is kept for whoever can, and a new store
        // takes its place so that changes made from now on are kept again. (The worker closed the
        // file before answering.)
        if (isUnreadableContent(opened) && putAside(waitingChangesOf(opened))) {
            qWarning("offline database unreadable (%s), kept as %s", qPrintable(opened.error),
                     qPrintable(setAside->path));
            prepareOwnerOnlyFile(file);
            opened = co_await m_worker->open(file, prepare);
        }
    }
    // A link made between the look above and the opening is refused by the opening itself
    // (SQLITE_OPEN_NOFOLLOW) and told the same way.
    const StoreFault fault = opened.ok()                     ? StoreFault::None
                             : linked || isLinkInPlace(file) ? StoreFault::Link
                                                             : storeOpeningFault(opened.code, bytesAvailableIn(folder));
    if (setAside) {
        m_unusableNotice = setAside;
        if (opened.ok())
            co_await keepSetAsideRecord(*setAside);
    } else if (!opened.ok()) {
        // Left where it is (locked by another program, not writable for this user, no room on
        // the disk): offline work stays off until an opening succeeds, and the user learns it
        // once, with its cause. (A lock is told as the worker learns it.)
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
    status.fault = fault;
    co_return status;
}

QCoro::Task<void> OfflineStore::keepSetAsideRecord(UnusableStoreFile file)
{
    const QVariantList key{QString::fromLatin1(kSetAsideFilesKey)};
    const SqlResult kept = co_await m_worker->exec(QStringLiteral("SELECT value FROM offline_meta WHERE key = ?"), key);
    std::optional<Json> list = kept.ok() && !kept.rows.empty() ? parseJson(kept.first().toString().toUtf8())
                                                               : std::nullopt;
    if (!list || !list->is_array())
        list = Json::array();
    Json entry = Json::object();
    entry["path"] = file.path.toStdString();
    entry["waitingChanges"] = file.waitingChanges ? Json(*file.waitingChanges) : Json(nullptr);
    entry["foundAt"] = file.foundAt.toStdString();
    list->push_back(std::move(entry));
    const QVariantList row{key.front(), toQString(list->dump()), offlineNow()};
    const SqlResult written =
        co_await m_worker->exec(QStringLiteral(
                                    "INSERT OR REPLACE INTO offline_meta (key, value, updated_at) VALUES (?, ?, ?)"),
                                row);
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
    const std::optional<Json> list = kept.ok() && kept.value ? parseJson(kept.value->toUtf8()) : std::optional<Json>();
    if (list && list->is_array()) {
        for (const Json &entry : *list) {
            const Json &waiting = jsonMember(entry, "waitingChanges");
            files.push_back(UnusableStoreFile{toQString(jsonText(jsonMember(entry, "path"))), true,
                                              waiting.is_number_integer() ? std::optional<qint64>(waiting.get<qint64>())
                                                                          : std::nullopt,
                                              toQString(jsonText(jsonMember(entry, "foundAt")))});
        }
    }
    if (m_unopenedFile)
        files.push_back(*m_unopenedFile);
    co_return files;
}

QCoro::Task<SqlResult> OfflineStore::exec(QString sql, QVariantList params)
{
    const SqliteWorker::Job statement = [sql = std::move(sql), params = std::move(params)](SqliteConnection &c) {
        return c.exec(sql, params);
    };
    co_return co_await run(statement);
}

QCoro::Task<SqlResult> OfflineStore::run(std::function<SqlResult(SqliteConnection &)> job)
{
    const StoreStatus open = co_await initialize();
    if (!open.ok())
        co_return SqlResult::failure(open.error);
    if (!m_worker->isOpen())
        co_return SqlResult::failure(QString::fromUtf8(kOfflineStoreNotOpen));
    co_return co_await m_worker->run(std::move(job));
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
    const SqlResult written =
        co_await exec(QStringLiteral("INSERT OR REPLACE INTO offline_meta (key, value, updated_at) VALUES (?, ?, ?)"),
                      params);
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
    const QVariantList params{recordPath, superseded.join(u'\n'), serverVersion, offlineNow(),
                              by.userKey, by.mutationId};
    const SqlResult written =
        co_await exec(QStringLiteral(
                          "INSERT OR REPLACE INTO offline_delivered_versions (record_path, expected_updated_at, "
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
    const SqlResult row =
        co_await exec(QStringLiteral(
                          "SELECT d.expected_updated_at, d.server_updated_at FROM offline_delivered_versions d "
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
