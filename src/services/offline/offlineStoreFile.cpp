/*
 * Looks after the offline database as a file: how its commits reach the disk, who may read it,
 * whether its content is usable, and what its failures mean to the user. The functions share no
 * state and work on their arguments, the file system and an open connection. A path is prepared
 * before SQLite opens it, and the content check needs the opened connection. Failure codes flow
 * from there into a fault, then into a sentence and an advice, while codes for foreign or damaged
 * content are recognised separately from those for a file that could not be reached.
 */
#include "services/offline/offlineStoreFile.h"

#include "services/offline/sqliteWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace korvane {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder also needs the execute bit: on Unix its owner could not enter it or open files in it
// without that.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner;

// What SQLite keeps beside the file; a journal left behind would be played into the next
// file of the same name.
const char *const kCompanions[] = {"-journal", "-wal", "-shm"};

// The tables a store of this version always has, with the columns the program reads.
const char *const kStoreTables[] = {
    "SELECT cache_key, request_path, response_json, updated_at FROM offline_http_cache LIMIT 0",
    "SELECT mutation_id, method, path, query_json, body_json, idempotency_key, status, attempt_count, "
    "last_error, response_json, created_at, updated_at, synced_at FROM offline_outbox LIMIT 0",
    "SELECT key, value, updated_at FROM offline_meta LIMIT 0",
    "SELECT local_entity_id, server_entity_id, mutation_id, resource_path, resolved_at FROM offline_entity_map LIMIT 0",
};

// The tables whose rows cannot be had again from the server: their pages must read back.
const char *const kKeptTables[] = {"offline_outbox", "offline_meta", "offline_entity_map"};

// Carries the code a non-database file gives, so isUnreadableContent treats a foreign but valid
// database the same way.
SqlResult notAStore(const QString &why) { return SqlResult::failure(why, SQLITE_NOTADB); }

} // namespace

bool isNetworkFileSystem(const QByteArray &fileSystemType, const QString &rootPath)
{
    // A UNC root (\\server\share) is a share whatever its file system says.
    if (rootPath.startsWith(QLatin1String("//")) || rootPath.startsWith(QLatin1String("\\\\")))
        return true;
    static const QByteArray networkTypes[] = {"nfs", "nfs4", "cifs",  "smb",        "smb2",   "smb3", "smbfs",
                                              "9p",  "afs",  "ncpfs", "fuse.sshfs", "webdav", "davfs"};
    // Types are compared whole and in lower case: "NFS4" matches "nfs4", but a bare "sshfs" does
    // not match "fuse.sshfs". An empty type matches nothing and counts as local.
    const QByteArray type = fileSystemType.toLower();
    return std::find(std::begin(networkTypes), std::end(networkTypes), type) != std::end(networkTypes);
}

StoreDurability storeDurabilityFor(const QString &folder)
{
    const QStorageInfo storage(folder);
    return isNetworkFileSystem(storage.fileSystemType(), storage.rootPath()) ? kNetworkStoreDurability
                                                                             : kLocalStoreDurability;
}

bool makeOwnerOnlyFolder(const QString &folder)
{
    // A folder that already exists keeps the permissions it has.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // Applies to the last folder of the path; parents that mkpath made on the way keep their
    // default permissions.
    QFile::setPermissions(folder, kOwnerOnlyFolder);
    return true;
}

bool isLinkInPlace(const QString &file)
{
    // Both questions are about the entry itself, not its target, which is why a dangling link is
    // found too. Junctions are asked for separately because isSymLink does not report them.
    const QFileInfo info(file);
    return info.isSymLink() || info.isJunction();
}

bool prepareOwnerOnlyFile(const QString &file)
{
    // Setting a link's permissions sets its target's (a user's document, a device); a dangling
    // one would have the store made wherever it points.
    if (isLinkInPlace(file))
        return false;
    QFile database(file);
    if (database.exists()) {
        // The two sides differ as soon as one bit beyond the owner's read and write is set, for
        // example group read.
        if (database.permissions() != (database.permissions() & kOwnerOnlyFile))
            database.setPermissions(kOwnerOnlyFile);
        return true;
    }
    // Created empty here with its permissions from the start; SQLite writes the schema into it.
    // NewOnly fails on a link put there meanwhile, whatever it points to. A failure is left to
    // SQLite's own opening to report.
    if (database.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        database.close();
    return true;
}

// Version 0 must have an empty schema, version 1 gets just the page check, and from version 2 on
// the tables and columns are checked before the pages.
SqlResult checkStoreContent(SqliteConnection &db, qint64 version)
{
    if (version == 0) {
        // sqlite_master also lists indexes, views and triggers. A file just created empty counts 0
        // and passes, while one that is no database fails in this first read.
        const SqlResult objects = db.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (!objects.ok())
            return objects;
        if (objects.first().toLongLong() > 0)
            return notAStore(QStringLiteral("Korvane offline veritabanı değil: başka bir programın tabloları var."));
        return objects;
    }
    // A newer program may add tables and columns, but a file without these cannot be used here.
    if (version >= 2) {
        // LIMIT 0 returns no rows, but SQLite must still resolve each table and column name to
        // prepare the statement, so a missing one fails cheaply.
        for (const char *statement : kStoreTables) {
            const SqlResult read = db.exec(QString::fromLatin1(statement));
            // Just SQLITE_ERROR, the code for an unknown table or column, becomes "not a store". A
            // locked file or a read error keeps its own code, so a sound store is not taken for a
            // foreign one.
            if (!read.ok())
                return read.code == SQLITE_ERROR
                           ? notAStore(QStringLiteral("Korvane offline tabloları eksik: ") + read.error)
                           : read;
        }
    }
    for (const char *table : kKeptTables) {
        const SqlResult present = db.tableCount(QString::fromLatin1(table));
        if (!present.ok())
            return present;
        // A missing table can be passed over here below version 2; for later versions the loop
        // above has already required all three.
        if (present.first().toLongLong() == 0)
            continue;
        const SqlResult check = db.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(QString::fromLatin1(table)));
        if (!check.ok())
            return check;
        // A sound table gives exactly one row, "ok"; otherwise the rows describe problems, and the
        // first is quoted in the error.
        if (check.rows.size() != 1 || check.first().toString() != QLatin1String("ok"))
            return SqlResult::failure(QStringLiteral("%1 okunamıyor: %2")
                                          .arg(QString::fromLatin1(table), check.first().toString()),
                                      SQLITE_CORRUPT);
    }
    return {};
}

std::optional<qint64> waitingChangesIn(SqliteConnection &db)
{
    const SqlResult outbox = db.tableCount(QStringLiteral("offline_outbox"));
    if (!outbox.ok())
        return std::nullopt;
    if (outbox.first().toLongLong() == 0)
        return 0;
    // Rows in other states, such as SYNCED, are not counted.
    const SqlResult waiting =
        db.exec(QStringLiteral("SELECT COUNT(*) FROM offline_outbox WHERE status IN ('PENDING', 'RETRY')"));
    if (!waiting.ok())
        return std::nullopt;
    return waiting.first().toLongLong();
}

bool isUnreadableContent(const SqlResult &opening)
{
    return !opening.ok() && (opening.code == SQLITE_NOTADB || opening.code == SQLITE_CORRUPT);
}

StoreFault storeFaultOf(int sqliteCode)
{
    // These are primary codes: an extended one such as SQLITE_BUSY_SNAPSHOT equals none of them
    // and would end as Other. Link does not come from here, since it is no SQLite result.
    switch (sqliteCode) {
    case SQLITE_OK:
        return StoreFault::None;
    case SQLITE_FULL:
        return StoreFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StoreFault::NotWritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFault::InUse;
    default:
        return StoreFault::Other;
    }
}

StoreFault storeOpeningFault(int sqliteCode, std::optional<qint64> bytesAvailable)
{
    const StoreFault fault = storeFaultOf(sqliteCode);
    const bool mayBeRoom = fault == StoreFault::Other || fault == StoreFault::NotWritable;
    // Damaged content also maps to Other, so its two codes are excluded: little room does not
    // explain them. With 300 KB left, SQLITE_IOERR becomes DiskFull; with 5 MB left,
    // SQLITE_CANTOPEN stays NotWritable. Unknown room changes nothing.
    if (mayBeRoom && sqliteCode != SQLITE_NOTADB && sqliteCode != SQLITE_CORRUPT && bytesAvailable
        && *bytesAvailable < kRoomToOpenStore)
        return StoreFault::DiskFull;
    return fault;
}

std::optional<qint64> bytesAvailableIn(const QString &folder)
{
    const QStorageInfo storage(folder);
    // A read-only file system reports no room at all; that is not a full disk.
    if (!storage.isValid() || !storage.isReady() || storage.isReadOnly())
        return std::nullopt;
    return storage.bytesAvailable();
}

QString storeFaultText(StoreFault fault, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (fault) {
    case StoreFault::DiskFull:
        return QStringLiteral("Diskte yer kalmadı (%1).").arg(where);
    case StoreFault::NotWritable:
        return QStringLiteral("Çevrimdışı veri klasörüne yazılamıyor (%1).").arg(where);
    case StoreFault::InUse:
        return QStringLiteral("Çevrimdışı veritabanı başka bir program tarafından kullanılıyor (%1).").arg(where);
    case StoreFault::Link:
        return QStringLiteral("Çevrimdışı veritabanının yerinde başka bir dosyaya giden bir bağlantı var; Korvane "
                              "bağlantıyı izlemez ve onun üzerinden hiçbir şey yazmaz (%1).")
            .arg(where);
    // Named instead of a default, so that the compiler can warn when a new fault has no case.
    case StoreFault::None:
    case StoreFault::Other:
        break;
    }
    return QStringLiteral("Çevrimdışı veritabanı kullanılamadı (%1).").arg(where);
}

QString storeFaultAdvice(StoreFault fault)
{
    // Goes with storeFaultText case by case: a new fault needs its sentence in both.
    switch (fault) {
    case StoreFault::DiskFull:
        return QStringLiteral("Diskte yer açıp tekrar deneyin.");
    case StoreFault::NotWritable:
        return QStringLiteral("Klasörün yazma iznini kontrol edip tekrar deneyin.");
    case StoreFault::InUse:
        return QStringLiteral("Dosyayı kullanan programı kapatıp tekrar deneyin.");
    case StoreFault::Link:
        return QStringLiteral("Bağlantıyı kaldırıp programı yeniden başlatın.");
    case StoreFault::None:
    case StoreFault::Other:
        break;
    }
    return QStringLiteral("Tekrar deneyin.");
}

std::optional<QString> setStoreFileAside(const QString &file, const QDateTime &nowUtc)
{
    const QFileInfo info(file);
    const QString stamp = nowUtc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept;
    // The stamp is exact to the second, so a second file set aside within it needs another name:
    // "...-100000.db" is followed by "...-100000-2.db", then "-3".
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        kept = info.dir().filePath(
            QStringLiteral("%1.damaged-%2%3.%4").arg(info.completeBaseName(), stamp, suffix, info.suffix()));
        if (!QFileInfo::exists(kept))
            break;
    }
    // QDir's rename also moves a folder. The main file goes first: if that fails, its journals are
    // still untouched beside it.
    if (!QDir().rename(file, kept))
        return std::nullopt;
    // SQLite finds a journal by adding its ending to the database's name, so each takes the kept
    // name with the same ending. A write-ahead log may hold commits not yet in the main file, and
    // the kept copy needs it to be complete.
    for (const char *companion : kCompanions) {
        const QString beside = file + QLatin1String(companion);
        if (QFileInfo::exists(beside) && !QFile::rename(beside, kept + QLatin1String(companion)))
            QFile::remove(beside);
    }
    return kept;
}

} // namespace korvane
