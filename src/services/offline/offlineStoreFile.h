#pragma once

#include "services/offline/offlineModels.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

class SqliteConnection;
struct SqlResult;

// The database file as a file: who may read it, whether its content is a store at all, and
// setting aside one that is not.

// How every commit reaches the disk: a committed row must survive the process being killed and
// a power cut right after its commit.
// Also how its pages are read, which depends on the same folder.
struct StoreDurability
{
    const char *journalMode;
    const char *synchronous;
    const char *reading;
};
// WAL with synchronous=FULL syncs the log at each commit: about a third of the cost of the
// rollback journal with EXTRA (bench/RESULTS.md), the cheaper of the two that hold.
// Pages are read through a map of the file (up to 256 MB of address space, the file's pages only
// as far as they are read): a long queue's file is read whole at every opening and again by the
// first reads, and without the map each page is copied into SQLite's small cache and out again.
// Writes still go through the file.
inline constexpr StoreDurability kLocalStoreDurability{"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                                                       "PRAGMA mmap_size = 268435456"};
// WAL's shared-memory index cannot be trusted on a network folder (a redirected APPDATA): there
// the rollback journal, with EXTRA so that the folder is synced after the journal is deleted.
// No map there: a read of a mapped file whose share went away ends the program instead of
// failing as a statement.
inline constexpr StoreDurability kNetworkStoreDurability{"PRAGMA journal_mode = DELETE", "PRAGMA synchronous = EXTRA",
                                                         "PRAGMA mmap_size = 0"};

// Whether a folder with this file system type and root lies on another computer.
bool isNetworkFileSystem(const QByteArray &fileSystemType, const QString &rootPath);
// The durability for a database in `folder`, by the file system it lies on.
StoreDurability storeDurabilityFor(const QString &folder);

// Creates the folder with its parents; one made here is the user's alone.
bool makeOwnerOnlyFolder(const QString &folder);
// Whether a link (symbolic link, junction, shortcut) stands at `file`, dangling or not.
bool isLinkInPlace(const QString &file);
// Makes sure the database file exists and only its owner may read or write it (SQLite gives its
// journal the file's permissions). A new file is created so; an older one is tightened. A link
// in the file's place is never followed: false, and neither it nor its target is touched.
bool prepareOwnerOnlyFile(const QString &file);

// Right after opening: a file whose content is no store of this program — another program's
// database (version 0 with tables of its own), a store of this version or a newer one without
// this program's tables, or outbox, meta or entity map pages that do not read back — fails with
// SQLITE_NOTADB or SQLITE_CORRUPT. Stores of version 1, and of a newer program that keeps these
// tables, are taken as they are.
SqlResult checkStoreContent(SqliteConnection &db, qint64 version);

// How many outbox rows of the open file wait for delivery: 0 when it has no outbox, none when
// they cannot be counted.
std::optional<qint64> waitingChangesIn(SqliteConnection &db);

// The failure of an opening says the file's content cannot be read (not a database, damaged),
// not that the file could not be reached (locked, no permission, disk full).
bool isUnreadableContent(const SqlResult &opening);

// What a failure SQLite reported (its primary result code) says about the file.
StoreFault storeFaultOf(int sqliteCode);
// A store needs about this much room to be made or opened: its file, write-ahead log and index,
// and the schema's pages.
inline constexpr qint64 kRoomToOpenStore = 1024 * 1024;
// What an opening's failure says about the file, given the room left in its folder (none when
// unknown). A disk that is nearly full makes SQLite fail as it can (an I/O error, a file that
// cannot be made) rather than with SQLITE_FULL: such a failure with less than kRoomToOpenStore
// left is told as the full disk it is.
StoreFault storeOpeningFault(int sqliteCode, std::optional<qint64> bytesAvailable);
// The room left for this user in `folder`'s file system; none when unknown or read-only.
std::optional<qint64> bytesAvailableIn(const QString &folder);
// The fault as the user is told it, one sentence that names the store's folder.
QString storeFaultText(StoreFault fault, const QString &folder);
// What the user can do about it, one sentence.
QString storeFaultAdvice(StoreFault fault);

// Moves the file (or a folder standing in its place), with any journal beside it, to a name that
// carries the time, in the same folder ("korvane_offline_v1.damaged-20260304-100000.db"); the
// path it is kept under, or none when it could not be moved.
std::optional<QString> setStoreFileAside(const QString &file, const QDateTime &nowUtc);

} // namespace korvane
