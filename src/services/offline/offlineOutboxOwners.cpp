#include "services/offline/offlineOutboxOwners.h"

#include "services/offline/sqliteWorker.h"

#include <QString>

namespace korvane {

namespace {

SqlResult run(SqliteConnection &db, const char *sql) { return db.exec(QString::fromLatin1(sql)); }

} // namespace

SqlResult keepOutboxOwnersInRows(SqliteConnection &db)
{
    const SqlResult outbox = db.tableCount(QStringLiteral("offline_outbox"));
    if (!outbox.ok() || outbox.first().toLongLong() == 0)
        return outbox;
    const SqlResult column =
        run(db, "SELECT COUNT(*) FROM pragma_table_info('offline_outbox') WHERE name = 'user_key'");
    if (!column.ok())
        return column;
    if (column.first().toLongLong() == 0)
        if (SqlResult added = run(db, "ALTER TABLE offline_outbox ADD COLUMN user_key TEXT"); !added.ok())
            return added;
    // An earlier version's table of owners (also one an earlier version made again after this
    // one dropped it): every owner it names goes to its row, a row that has one keeps it.
    const SqlResult apart = db.tableCount(QStringLiteral("offline_outbox_owner"));
    if (!apart.ok())
        return apart;
    const char *const carryOver[] = {
        "UPDATE offline_outbox SET user_key = (SELECT o.user_key FROM offline_outbox_owner AS o "
        "WHERE o.mutation_id = offline_outbox.mutation_id) WHERE user_key IS NULL "
        "AND mutation_id IN (SELECT mutation_id FROM offline_outbox_owner)",
        "DROP TABLE offline_outbox_owner",
    };
    if (apart.first().toLongLong() > 0)
        for (const char *statement : carryOver)
            if (SqlResult step = run(db, statement); !step.ok())
                return step;
    // One index of the rows by status, owner and path: the waiting rows, the folding check's
    // look-up of the user's waiting rows on a path and the counts of the rows of other users all
    // start from it. Each index is one more B-tree written with every change; earlier files had
    // the status and the owner and path in two (and before that a path index for one look-up).
    const char *const indexes[] = {
        "DROP INDEX IF EXISTS ix_offline_outbox_path",
        "CREATE INDEX IF NOT EXISTS ix_offline_outbox_status_user_path ON offline_outbox(status, user_key, "
        "lower(path))",
        "DROP INDEX IF EXISTS ix_offline_outbox_user_path",
        "DROP INDEX IF EXISTS ix_offline_outbox_status_date",
    };
    SqlResult step;
    for (const char *statement : indexes)
        if (step = run(db, statement); !step.ok())
            return step;
    return step;
}

} // namespace korvane
