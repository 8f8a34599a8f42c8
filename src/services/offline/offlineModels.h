#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// Query parameters of a queued change, in the order they were given.
using OfflineQuery = std::vector<std::pair<QString, QString>>;

// The values of `offline_outbox.status`.
namespace OfflineMutationStatus {
inline constexpr const char *Pending = "PENDING";
inline constexpr const char *Retry = "RETRY";
inline constexpr const char *Synced = "SYNCED";
inline constexpr const char *Conflict = "CONFLICT";
inline constexpr const char *Failed = "FAILED";
inline constexpr const char *Discarded = "DISCARDED";
} // namespace OfflineMutationStatus

// One outbox row as the program reads it. Status, attempts, last error, response and delivery
// time stay in the row; screens that show them read rows as maps (`recentMutations`).
struct OfflineMutationRecord
{
    QString mutationId;
    QString method;
    QString path;
    OfflineQuery query;
    std::optional<Json> body; // a JSON object, or none
    QString idempotencyKey;
    QDateTime createdAt;
    QDateTime updatedAt;
};

// Why the store could not use its file, as far as the file system says: what the user is told.
enum class StoreFault {
    None,        // nothing known
    DiskFull,    // no room left on the disk
    NotWritable, // the folder or the file may not be written
    InUse,       // another program holds the file locked
    Link,        // a symbolic link stands where the file belongs; it is never followed
    Other,       // the file could not be read or written for another reason
};

// A database file the store found it could not use when it opened it: set aside for a new store
// (unreadable content, a newer program's file without this program's tables, a folder in the
// file's place), or left where it is because it could not be reached (locked by another program,
// no permission). Nothing in it is deleted.
struct UnusableStoreFile
{
    QString path; // where the file is kept now
    bool setAside = true;
    std::optional<qint64> waitingChanges; // outbox rows waiting for delivery in it; none when unknown
    QString foundAt;                      // UTC time, in the store's time form
    StoreFault fault = StoreFault::None;  // why a file left in place cannot be used
    bool operator==(const UnusableStoreFile &) const = default;
};

// The server's identifier of a record created offline, kept when its change is delivered.
struct OfflineEntityMapping
{
    QString localEntityId; // "offline:<mutation id>"
    QString resourcePath;
    QString serverEntityId;
};

// What a text that reads as a local identifier ("offline:…") stands for: a record this program
// created offline, still waiting for its server identifier or delivered with one, or nothing of
// the program's own (the user's text, sent as it is).
struct OfflineLocalIdentity
{
    enum class Kind { UserText, Waiting, Delivered };
    Kind kind = Kind::UserText;
    QString serverId; // when Delivered
};

// A store operation that completed, or the text of why it did not.
struct StoreStatus
{
    QString error;
    StoreFault fault = StoreFault::None; // with an error the file system explains
    bool ok() const { return error.isEmpty(); }
};

template <typename T>
struct StoreResult
{
    T value{};
    QString error;
    StoreFault fault = StoreFault::None;
    bool ok() const { return error.isEmpty(); }
};

} // namespace korvane
