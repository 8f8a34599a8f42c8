/*
 * Answers two questions about the outbox, how many rows stand in given statuses and which waiting
 * row has the lowest rowid, from two small temporary tables instead of the outbox itself. Both
 * queries first go through madeCurrent, which creates the tables and triggers if the connection
 * lacks them and refills the part asked for when its recorded data version no longer matches.
 * Between refills the triggers carry this connection's own writes into both tables. The
 * OfflineOutboxTally passed in has to stay with the same connection, since its versions mean
 * nothing on another.
 */
#include "services/offline/offlineOutboxTally.h"

#include "services/offline/offlineSql.h"
#include "services/offline/sqliteWorker.h"

namespace korvane {

namespace {

// Temporary objects of the connection: gone with it, seen by no other. Its triggers fire on this
// connection's writes only, and roll back with them.
const char *const kTallySchema[] = {
    "CREATE TEMP TABLE IF NOT EXISTS offline_outbox_tally (status TEXT PRIMARY KEY, n INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TEMP TABLE IF NOT EXISTS offline_outbox_waiting (row_id INTEGER PRIMARY KEY)",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_offline_outbox_tally_insert AFTER INSERT ON main.offline_outbox BEGIN "
    "INSERT INTO offline_outbox_tally (status, n) VALUES (NEW.status, 1) ON CONFLICT (status) DO UPDATE SET n = n + 1; "
    "INSERT OR IGNORE INTO offline_outbox_waiting (row_id) SELECT NEW.rowid WHERE NEW.status IN ('PENDING','RETRY'); "
    "END",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_offline_outbox_tally_delete AFTER DELETE ON main.offline_outbox BEGIN "
    "UPDATE offline_outbox_tally SET n = n - 1 WHERE status = OLD.status; "
    "DELETE FROM offline_outbox_waiting WHERE row_id = OLD.rowid; END",
    "CREATE TEMP TRIGGER IF NOT EXISTS tr_offline_outbox_tally_status AFTER UPDATE OF status ON main.offline_outbox "
    "BEGIN "
    "UPDATE offline_outbox_tally SET n = n - 1 WHERE status = OLD.status; "
    "INSERT INTO offline_outbox_tally (status, n) VALUES (NEW.status, 1) ON CONFLICT (status) DO UPDATE SET n = n + 1; "
    "DELETE FROM offline_outbox_waiting WHERE row_id = OLD.rowid; "
    "INSERT OR IGNORE INTO offline_outbox_waiting (row_id) SELECT NEW.rowid WHERE NEW.status IN ('PENDING','RETRY'); "
    "END",
};

// Whether the connection has its tally (a connection opened anew has none), its data version then.
SqlResult tallyState(SqliteConnection &db)
{
    // SQLite's data_version moves when another connection commits, not on this connection's own
    // commits, so the triggers alone account for the latter.
    return db.exec(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'offline_outbox_waiting'), "
                       "(SELECT data_version FROM pragma_data_version)"));
}

// Makes one part of the tally (`madeAt` its version) again when the file changed under it.
SqlResult madeCurrent(SqliteConnection &db, OfflineOutboxTally &tally, std::optional<qint64> &madeAt,
                      const QString &empty, const QString &fill)
{
    const SqlResult state = tallyState(db);
    if (!state.ok())
        return state;
    const bool present = state.first().toLongLong() > 0;
    const qint64 version = state.rows.front().value(1).toLongLong();
    // An empty madeAt equals no version, so a part never filled is filled even when the tables
    // exist: with statusesAt 7, waitingAt empty and version 7, the counts are read at once but the
    // waiting rows are listed first.
    if (present && madeAt == version)
        return state;
    // A connection without the tally has made neither part of it.
    if (!present)
        tally = {};
    // Cleared before the work, so that a failed refill leaves this part unmade and the next call
    // tries again.
    madeAt.reset();
    // The version was read before this transaction: a foreign commit in between leaves an older
    // number in madeAt, which costs one more refill rather than a missed change.
    const SqlResult made = db.transaction(
        [&](SqliteConnection &c) {
            SqlResult step;
            if (!present)
                for (const char *statement : kTallySchema)
                    if (step = c.exec(QString::fromLatin1(statement)); !step.ok())
                        return step;
            // The old rows must go first, because the fill is a plain INSERT and would clash with
            // their primary keys.
            if (step = c.exec(empty); step.ok())
                step = c.exec(fill);
            return step;
        },
        "BEGIN");
    if (made.ok())
        madeAt = version;
    return made;
}

} // namespace

SqlResult offlineTalliedCount(SqliteConnection &db, OfflineOutboxTally &tally, const QString &statusList)
{
    const SqlResult current =
        madeCurrent(db, tally, tally.statusesAt, QStringLiteral("DELETE FROM temp.offline_outbox_tally"),
                    QStringLiteral(
                        "INSERT INTO temp.offline_outbox_tally (status, n) SELECT status, COUNT(*) FROM offline_outbox "
                        "GROUP BY status"));
    if (!current.ok())
        return current;
    // SUM over no rows is null, hence the COALESCE to 0. With PENDING at 3 and RETRY at 2, a list
    // of both gives 5. The list goes into the statement as text, so it must come with its
    // parentheses and quotes.
    return db.exec(
        QStringLiteral("SELECT COALESCE(SUM(n), 0) FROM temp.offline_outbox_tally WHERE status IN %1").arg(statusList));
}

SqlResult offlineOldestWaitingRow(SqliteConnection &db, OfflineOutboxTally &tally)
{
    const SqlResult current = madeCurrent(
        db, tally, tally.waitingAt, QStringLiteral("DELETE FROM temp.offline_outbox_waiting"),
        QStringLiteral(
            "INSERT INTO temp.offline_outbox_waiting (row_id) SELECT rowid FROM offline_outbox WHERE status IN %1")
            .arg(offlinesql::kWaiting));
    if (!current.ok())
        return current;
    return db.exec(QStringLiteral("SELECT MIN(row_id) FROM temp.offline_outbox_waiting"));
}

} // namespace korvane
