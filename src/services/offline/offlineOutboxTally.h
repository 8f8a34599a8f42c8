#pragma once

// How many outbox rows wait in each status, and which rows wait, kept by this connection beside
// the file (in its temporary database, never written to disk): a pass and the counts after every
// change read them at once instead of walking every waiting row of a long queue.

#include <QString>

#include <optional>

namespace korvane {

class SqliteConnection;
struct SqlResult;

// What the connection's tally was last made from. Triggers of the connection keep it as the
// connection writes; a write of another connection (another program, a second store) is told by
// the file's data version, and the tally is made again from the file.
struct OfflineOutboxTally
{
    std::optional<qint64> statusesAt; // data version the counts by status were made at
    std::optional<qint64> waitingAt;  // data version the waiting rows were listed at
};

// The rows of `statusList` (SQL list text, as offlinesql::kWaiting), all users': one value.
SqlResult offlineTalliedCount(SqliteConnection &db, OfflineOutboxTally &tally, const QString &statusList);
// The rowid of the oldest waiting row (PENDING or RETRY) of any user, null when none waits.
SqlResult offlineOldestWaitingRow(SqliteConnection &db, OfflineOutboxTally &tally);

} // namespace korvane
