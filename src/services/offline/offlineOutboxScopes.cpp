#include "services/offline/offlineOutboxScopes.h"

#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineStockDeltas.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QRegularExpression>

namespace korvane {

namespace {

// Scopes of the effects on other resources; company-free, as the effects match records by
// identifier in whichever company's list is read.
const QString kAccountBalances = QStringLiteral("~accounts");
const QString kStockBalances = QStringLiteral("~stock-balances");
const QString kWorkOrders = QStringLiteral("~work-orders");
const QString kSubcontracts = QStringLiteral("~subcontracts");

void addOnce(QStringList &scopes, const QString &scope)
{
    if (!scopes.contains(scope))
        scopes.append(scope);
}

} // namespace

QString offlineCollectionScope(const QString &path)
{
    const QStringList segments = path.toLower().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return QStringLiteral("/");
    const qsizetype depth = segments.front() == QLatin1String("companies") ? 3 : 1;
    return u'/' + segments.mid(0, depth).join(u'/');
}

QStringList offlineRowScopes(const OfflineMutationRecord &row)
{
    const Json body = row.body && row.body->is_object() ? *row.body : Json::object();
    QStringList scopes{offlineCollectionScope(row.path)};
    // An edit shows in the list that holds its record.
    if (row.method.compare(QLatin1String("PATCH"), Qt::CaseInsensitive) == 0)
        addOnce(scopes, offlineCollectionScope(offlineParentPath(row.path)));
    if (offlineMutationLikelyCreatesEntity(row.method, row.path))
        addOnce(scopes, offlineCollectionScope(offlineListPathForCreateMutation(row.path)));
    if (const std::optional<OfflineActionProjection> action = offlineActionProjectionFor(row.path, body))
        addOnce(scopes, offlineCollectionScope(action->listPath));
    if (const std::optional<OfflineNestedProjection> nested = offlineNestedProjectionFor(row.path, body))
        addOnce(scopes, offlineCollectionScope(nested->listPath));

    if (recogniseBalancePosting(row))
        scopes.append(kAccountBalances);
    if (recogniseStockPosting(row))
        scopes.append(kStockBalances);
    if (!offlineLocalIdsIn(row.path, row.query, body).isEmpty())
        scopes.append(kOfflineNamesLocalScope);
    const QString lower = row.path.toLower();
    if (lower.contains(QLatin1String("/work-orders/")))
        scopes.append(kWorkOrders);
    if (lower.contains(QLatin1String("/subcontracts/")))
        scopes.append(kSubcontracts);
    return scopes;
}

QStringList offlineReadScopes(const QString &requestPath)
{
    QStringList scopes{offlineCollectionScope(requestPath), kOfflineEveryScope};
    const QString lower = requestPath.toLower();
    static const QRegularExpression accountBalance(QStringLiteral("/accounts/[^/]+/balance$"));
    if (lower.endsWith(QLatin1String("/accounts")) || accountBalance.match(lower).hasMatch())
        scopes.append(kAccountBalances);
    if (lower.endsWith(QLatin1String("/stock/balances")))
        scopes.append(kStockBalances);
    if (lower.endsWith(QLatin1String("/work-orders")) || lower.contains(QLatin1String("/work-orders/")))
        scopes.append(kWorkOrders);
    if (lower.endsWith(QLatin1String("/subcontracts")) || lower.contains(QLatin1String("/subcontracts/")))
        scopes.append(kSubcontracts);
    return scopes;
}

SqlResult fileOutboxRow(SqliteConnection &db, const QString &mutationId, const QStringList &scopes)
{
    if (scopes.isEmpty())
        return {};
    // One statement for all of the row's scopes (a posting has two or three).
    QString sql = QStringLiteral("INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES (?, ?)");
    QVariantList params{scopes.front(), mutationId};
    for (qsizetype i = 1; i < scopes.size(); ++i) {
        sql += QStringLiteral(", (?, ?)");
        params << scopes[i] << mutationId;
    }
    return db.exec(sql, params);
}

SqlResult fileUnscopedOutboxRows(SqliteConnection &db)
{
    const SqlResult outbox = db.tableCount(QStringLiteral("offline_outbox"));
    if (!outbox.ok() || outbox.first().toLongLong() == 0)
        return outbox;
    const SqlResult filing = db.tableCount(QStringLiteral("offline_outbox_scope"));
    if (!filing.ok())
        return filing;
    // Every row of a file that had no filing yet is looked at once; from then on the triggers
    // file the rows nothing else filed, so only those are looked for.
    const bool firstFiling = filing.first().toLongLong() == 0;
    // A row written or rewritten by anything but the store's own enqueue (another version of the
    // program, a repair by hand) is filed under every scope by the triggers until it is filed
    // properly at the next opening.
    const char *const schema[] = {
        "CREATE TABLE IF NOT EXISTS offline_outbox_scope (scope TEXT NOT NULL, mutation_id TEXT NOT NULL, "
        "PRIMARY KEY (scope, mutation_id)) WITHOUT ROWID",
        // No index of the filing by row: it was one more B-tree written with every change, for the
        // insert trigger's look-up alone. Only a deleted row's filing is looked for by a walk of
        // the filing, and the store deletes a row only to write a refused one's retry in its place.
        "DROP INDEX IF EXISTS ix_offline_outbox_scope_row",
        // The store's own enqueue files a row before writing it, always under the row's collection
        // first; a row not filed there is filed under every scope. The collection is worked out
        // here as offlineCollectionScope does for a plain path (ASCII, no empty segment); for any
        // other the row is filed under every scope as well, which only makes reads look at it.
        // (The trigger of earlier files filed every row, and the enqueue took the "*" away again;
        // the next looked for any filing of the row, by an index of its own.)
        "DROP TRIGGER IF EXISTS tr_offline_outbox_scope_insert",
        "DROP TRIGGER IF EXISTS tr_offline_outbox_scope_unfiled",
        "CREATE TRIGGER tr_offline_outbox_scope_unfiled AFTER INSERT ON offline_outbox "
        "WHEN NOT EXISTS (SELECT 1 FROM offline_outbox_scope WHERE mutation_id = NEW.mutation_id AND scope = "
        "(SELECT CASE WHEN substr(p, 1, 11) = '/companies/' THEN '/companies/' || substr(a, 1, instr(a, '/') - 1) "
        "|| CASE WHEN b = '' THEN '' ELSE '/' || substr(b, 1, instr(b, '/') - 1) END "
        "ELSE '/' || substr(p, 2, instr(substr(p, 2), '/') - 1) END "
        "FROM (SELECT p, a, substr(a, instr(a, '/') + 1) AS b FROM (SELECT p, substr(p, 12) AS a "
        "FROM (SELECT lower(NEW.path) || '/' AS p))))) BEGIN "
        "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES ('*', NEW.mutation_id); END",
        "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_scope_update "
        "AFTER UPDATE OF mutation_id, method, path, query_json, body_json ON offline_outbox BEGIN "
        "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES ('*', NEW.mutation_id); END",
        "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_scope_delete AFTER DELETE ON offline_outbox BEGIN "
        "DELETE FROM offline_outbox_scope WHERE mutation_id = OLD.mutation_id; END",
    };
    // One transaction: a file is never left with the table and without the filing of its rows.
    return db.transaction([&](SqliteConnection &c) {
        for (const char *statement : schema)
            if (SqlResult created = c.exec(QString::fromLatin1(statement)); !created.ok())
                return created;
        const QString columns =
            QStringLiteral("SELECT m.mutation_id, m.method, m.path, m.body_json, m.query_json FROM offline_outbox AS m");
        const SqlResult unfiled =
            firstFiling ? c.exec(columns)
                        : c.exec(columns + QStringLiteral(" WHERE m.mutation_id IN (SELECT mutation_id FROM "
                                                          "offline_outbox_scope WHERE scope = ?)"),
                                 {kOfflineEveryScope});
        if (!unfiled.ok())
            return unfiled;
        // What they were filed under before may no longer hold (a path rewritten): their whole
        // filing goes, in one walk of the filing.
        SqlResult filed = firstFiling ? SqlResult{}
                                      : c.exec(QStringLiteral("DELETE FROM offline_outbox_scope WHERE mutation_id IN "
                                                              "(SELECT mutation_id FROM offline_outbox_scope WHERE scope = ?)"),
                                               {kOfflineEveryScope});
        if (!filed.ok())
            return filed;
        for (const QVariantList &stored : unfiled.rows) {
            OfflineMutationRecord row;
            row.mutationId = stored.value(0).toString();
            row.method = stored.value(1).toString().toUpper();
            row.path = stored.value(2).toString();
            if (!stored.value(3).isNull())
                if (std::optional<Json> body = parseJson(stored.value(3).toString().toUtf8()); body && body->is_object())
                    row.body = std::move(*body);
            row.query = offlineQueryFromJson(stored.value(4).toString().toUtf8());
            filed = fileOutboxRow(c, row.mutationId, offlineRowScopes(row));
            if (!filed.ok())
                return filed;
        }
        return filed;
    });
}

} // namespace korvane
