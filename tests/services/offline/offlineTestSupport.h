#pragma once

// Helpers shared by the offline store tests: a temporary APPDATA, a clock with microseconds and
// a second, independent connection for looking into the database file.

#include "core/clock.h"
#include "core/elapsedClock.h"
#include "core/environment.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

namespace korvane::test {

// The tables of a store file as the program wrote them before changes were filed by scope and
// while the owners of outbox rows were kept in a table of their own.
inline const char *const kEarlierStoreSchema[] = {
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
    "CREATE TABLE offline_outbox_owner (mutation_id TEXT PRIMARY KEY, user_key TEXT NOT NULL)",
    "CREATE TABLE offline_http_cache_owner (cache_key TEXT PRIMARY KEY, user_key TEXT NOT NULL)",
    "PRAGMA user_version = 2",
};

// A successful answer of the server carrying `data`, as the store caches and delivers them.
inline ApiResult offlineAnswerWith(const Json &data, const char *message = "İşlem başarılı.")
{
    return ApiResult(offlineSuccessAnswer(message, data));
}

inline std::shared_ptr<const Environment> appDataIn(const QString &folder)
{
    return std::make_shared<FixedEnvironment>(QHash<QString, QString>{{QStringLiteral("APPDATA"), folder}});
}

inline QString databaseFileIn(const QString &appData)
{
    return appData + QStringLiteral("/Korvane/ERP/korvane_offline_v1.db");
}

// A clock that also has microseconds, stepped by hand; also the elapsed time, which a clock set
// to another time does not move.
class MicroClock final : public Clock, public ElapsedClock
{
public:
    explicit MicroClock(qint64 micros) : m_micros(micros) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_micros / 1000); }
    qint64 elapsedMs() const override { return m_elapsedMicros / 1000; }
    // The clock set to another time: no time passes.
    void set(qint64 micros) { m_micros = micros; }
    void advanceSeconds(qint64 seconds) { advanceMicros(seconds * 1'000'000); }
    void advanceMicros(qint64 micros)
    {
        m_micros += micros;
        m_elapsedMicros += micros;
    }

protected:
    qint64 microsFraction() const override { return m_micros % 1000; }

private:
    qint64 m_micros;
    qint64 m_elapsedMicros = 0;
};

// Installs a clock for one test and restores the system clock afterwards.
struct ClockScope
{
    explicit ClockScope(Clock *clock) { Clock::setInstance(clock); }
    ~ClockScope() { Clock::setInstance(nullptr); }
};

// The same for the elapsed time.
struct ElapsedClockScope
{
    explicit ElapsedClockScope(ElapsedClock *clock) { ElapsedClock::setInstance(clock); }
    ~ElapsedClockScope() { ElapsedClock::setInstance(nullptr); }
};

// A store in a temporary APPDATA, with its own clock starting at `start` (microseconds).
struct StoreFixture
{
    QTemporaryDir appData;
    MicroClock clock;
    ClockScope clockScope{&clock};
    ElapsedClockScope elapsedScope{&clock};
    std::unique_ptr<OfflineStore> store;

    explicit StoreFixture(qint64 start) : clock(start)
    {
        if (!appData.isValid())
            qFatal("no temporary folder");
        store = std::make_unique<OfflineStore>(appDataIn(appData.path()));
    }
    QString file() const { return databaseFileIn(appData.path()); }
};

// Its own sqlite3 connection to the file: what another process would find there.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            m_db = nullptr;
        else
            sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDatabase()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    bool ok() const { return m_db != nullptr; }

    // Runs one statement; the rows as texts (NULL as a null QString).
    std::vector<QStringList> query(const QString &sql, const QStringList &params = {}) const
    {
        std::vector<QStringList> rows;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            return rows;
        }
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params.at(i).toUtf8();
            sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                row.append(value ? QString::fromUtf8(value) : QString());
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    QString scalar(const QString &sql, const QStringList &params = {}) const
    {
        const auto rows = query(sql, params);
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }
    bool run(const QString &sql) const
    {
        char *error = nullptr;
        const bool done = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (error) {
            m_lastError = QString::fromUtf8(error);
            sqlite3_free(error);
        }
        return done;
    }
    const QString &lastError() const { return m_lastError; }

private:
    sqlite3 *m_db = nullptr;
    mutable QString m_lastError;
};

// A disk that fills up: while it lives, every SQLite file opened is opened through a layer over
// the system's own that, once full(true), refuses every write with SQLITE_FULL, as the system's
// does when no room is left. Reads and the shared-memory index pass through.
class FullDisk
{
public:
    FullDisk()
    {
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "korvane-full-disk";
        m_vfs.szOsFile = int(sizeof(File)) + m_base->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDisk()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_base, 1);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    void setFull(bool full) { m_full = full; }

private:
    // The layer's file: its methods, then the system's file.
    struct File
    {
        sqlite3_file base;
        FullDisk *disk;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static File *of(sqlite3_file *file) { return reinterpret_cast<File *>(file); }

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        auto *disk = static_cast<FullDisk *>(vfs->pAppData);
        File *own = of(file);
        own->disk = disk;
        own->base.pMethods = nullptr;
        const int rc = disk->m_base->xOpen(disk->m_base, name, own->real(), flags, outFlags);
        if (own->real()->pMethods)
            own->base.pMethods = &methods();
        return rc;
    }
    static const sqlite3_io_methods &methods()
    {
        static const sqlite3_io_methods table = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file *f) {
                const int rc = of(f)->real()->pMethods->xClose(of(f)->real());
                f->pMethods = nullptr;
                return rc;
            };
            m.xRead = [](sqlite3_file *f, void *out, int amount, sqlite3_int64 at) {
                return of(f)->real()->pMethods->xRead(of(f)->real(), out, amount, at);
            };
            m.xWrite = [](sqlite3_file *f, const void *in, int amount, sqlite3_int64 at) {
                if (of(f)->disk->m_full)
                    return SQLITE_FULL;
                return of(f)->real()->pMethods->xWrite(of(f)->real(), in, amount, at);
            };
            m.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) {
                return of(f)->real()->pMethods->xTruncate(of(f)->real(), size);
            };
            m.xSync = [](sqlite3_file *f, int flags) { return of(f)->real()->pMethods->xSync(of(f)->real(), flags); };
            m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
                return of(f)->real()->pMethods->xFileSize(of(f)->real(), size);
            };
            m.xLock = [](sqlite3_file *f, int level) { return of(f)->real()->pMethods->xLock(of(f)->real(), level); };
            m.xUnlock = [](sqlite3_file *f, int level) {
                return of(f)->real()->pMethods->xUnlock(of(f)->real(), level);
            };
            m.xCheckReservedLock = [](sqlite3_file *f, int *out) {
                return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
            };
            m.xFileControl = [](sqlite3_file *f, int op, void *arg) {
                return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
            };
            m.xSectorSize = [](sqlite3_file *f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
            m.xDeviceCharacteristics = [](sqlite3_file *f) {
                return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
            };
            m.xShmMap = [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
                return of(f)->real()->pMethods->xShmMap(of(f)->real(), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
                return of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file *f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); };
            m.xShmUnmap = [](sqlite3_file *f, int deleteFlag) {
                return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), deleteFlag);
            };
            // No memory-mapped reads: every page goes through xRead.
            m.xFetch = [](sqlite3_file *, sqlite3_int64, int, void **out) {
                *out = nullptr;
                return SQLITE_OK;
            };
            m.xUnfetch = [](sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; };
            return m;
        }();
        return table;
    }

    sqlite3_vfs *m_base = nullptr;
    sqlite3_vfs m_vfs{};
    std::atomic<bool> m_full{false};
};

// While it lives, the calling thread, and every thread it starts meanwhile, meets file and folder
// permissions as an ordinary user does, also when the tests run as root: a folder without write
// permission is one it cannot write into. (Start it before the code under test starts its threads.)
class OrdinaryUserFiles
{
public:
    OrdinaryUserFiles()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~OrdinaryUserFiles()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    OrdinaryUserFiles(const OrdinaryUserFiles &) = delete;
    OrdinaryUserFiles &operator=(const OrdinaryUserFiles &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

} // namespace korvane::test
