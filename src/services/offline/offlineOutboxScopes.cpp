#include "services/offline/offlineOutboxScopes.h"

#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineStockDeltas.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>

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
    // Asked of every change written and every read: the leading segments are found in place and
    // only they are lowered, not the whole path split into a list.
    QString scope;
    qsizetype depth = 1;
    qsizetype taken = 0;
    for (qsizetype at = 0; taken < depth;) {
        while (at < path.size() && path[at] == u'/')
            ++at;
        if (at == path.size())
            break;
        qsizetype end = path.indexOf(u'/', at);
        if (end < 0)
            end = path.size();
        const QStringView segment = QStringView(path).sliced(at, end - at);
        if (taken == 0) {
            scope = segment.toString().toLower();
            if (scope == QLatin1String("companies"))
                depth = 3;
            scope.prepend(u'/');
        } else {
            scope += u'/' + segment.toString().toLower();
        }
        ++taken;
        at = end;
    }
    return taken == 0 ? QStringLiteral("/") : scope;
}

QStringList offlineRowScopes(const OfflineMutationRecord &row)
{
    static const Json noBody = Json::object();
    const Json &body = row.body && row.body->is_object() ? *row.body : noBody;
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

SqlResult fileOutboxRow(SqliteConnection &db, const QString &mutationId, const QStringList &scopes,
                        std::optional<qint64> rowid)
{
    if (scopes.isEmpty())
        return {};
    // One statement for all of the row's scopes (a posting has two or three). The row's rowid
    // goes with each: a read takes its rows by rowid, without looking each identifier up.
    const QString row = rowid ? QStringLiteral("?") : offlinesql::kNextOutboxRowid;
    const QString values = QStringLiteral("(?, ?, %1)").arg(row);
    QString sql =
        QStringLiteral("INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id, row_id) VALUES ") + values;
    QVariantList params;
    for (qsizetype i = 0; i < scopes.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ") + values;
        params << scopes[i] << mutationId;
        if (rowid)
            params << *rowid;
    }
    return db.exec(sql, params);
}

QString offlineFiledRowids(qsizetype scopeCount)
{
    // A filing without the rowid (written by an earlier version of the program) is looked up by
    // the row's identifier.
    return QStringLiteral("SELECT COALESCE(s.row_id, (SELECT f.rowid FROM offline_outbox AS f WHERE f.mutation_id = "
                          "s.mutation_id)) FROM offline_outbox_scope AS s WHERE s.scope IN (%1)")
        .arg(QStringLiteral("?,").repeated(int(scopeCount)).chopped(1));
}

bool offlineWalkFiledRows(qsizetype filed, qint64 first, qint64 last)
{
    // Stepping a row the walk passes over costs about a quarter of looking a filed row up (a seek,
    // and the set of rowids the look-ups are read from).
    constexpr qint64 kShare = 4;
    return filed > 0 && last >= first && qint64(filed) * kShare >= last - first + 1;
}

bool OfflineFiledRows::takes(qint64 rowid) const
{
    if (m_filed.empty())
        return true;
    const quint64 bit = quint64(rowid - m_first);
    return rowid >= m_first && bit / 64 < m_filed.size() && (m_filed[bit / 64] >> (bit % 64) & 1) != 0;
}

SqlResult readFiledRows(SqliteConnection &db, const QStringList &scopes, OfflineFiledRows &rows)
{
    const QVariantList scopeParams(scopes.cbegin(), scopes.cend());
    const QString filed = offlineFiledRowids(scopes.size());
    rows = {};
    // Held in small blocks: one large block, freed, would have the allocator keep every later
    // block of its size in the heap (some megabytes more held at the start).
    std::deque<qint64> rowids;
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    const SqlResult walked = db.execEachRow(filed, scopeParams, [&](const QStringList &, const SqlRowView &row) {
        if (row.isNull(0))
            return;
        const qint64 rowid = row.integer(0);
        rowids.push_back(rowid);
        first = std::min(first, rowid);
        last = std::max(last, rowid);
    });
    if (!walked.ok() || rowids.empty())
        return walked;
    // A row filed under two of the scopes comes twice: counted once, off the bits.
    if (offlineWalkFiledRows(qsizetype(rowids.size()), first, last)) {
        std::vector<quint64> bits(size_t((last - first) / 64 + 1));
        for (const qint64 rowid : rowids)
            bits[size_t(rowid - first) / 64] |= quint64(1) << (quint64(rowid - first) % 64);
        qsizetype count = 0;
        for (const quint64 word : bits)
            count += qsizetype(std::popcount(word));
        if (offlineWalkFiledRows(count, first, last)) {
            rows.condition = QStringLiteral("m.rowid BETWEEN ? AND ?");
            rows.params = {first, last};
            rows.m_first = first;
            rows.m_filed = std::move(bits);
            return walked;
        }
    }
    rows.condition = QStringLiteral("m.rowid IN (%1)").arg(filed);
    rows.params = scopeParams;
    return walked;
}

namespace {

// The filing's table and triggers, made or brought up to this version's in `c`'s transaction.
SqlResult makeFilingSchema(SqliteConnection &c)
{
    // A row written or rewritten by anything but the store's own enqueue (another version of the
    // program, a repair by hand) is filed under every scope by the triggers until it is filed
    // properly at the next opening.
    const char *const schema[] = {
        // The row's rowid beside its identifier: a read takes the filed rows by rowid. Not part of
        // the key; a file of an earlier version gets the column below.
        "CREATE TABLE IF NOT EXISTS offline_outbox_scope (scope TEXT NOT NULL, mutation_id TEXT NOT NULL, "
        "row_id INTEGER, PRIMARY KEY (scope, mutation_id)) WITHOUT ROWID",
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
        "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id, row_id) VALUES ('*', NEW.mutation_id, "
        "NEW.rowid); END",
        // (Earlier files' trigger filed the row without its rowid.)
        "DROP TRIGGER IF EXISTS tr_offline_outbox_scope_update",
        "CREATE TRIGGER tr_offline_outbox_scope_update "
        "AFTER UPDATE OF mutation_id, method, path, query_json, body_json ON offline_outbox BEGIN "
        "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id, row_id) VALUES ('*', NEW.mutation_id, "
        "NEW.rowid); END",
        "CREATE TRIGGER IF NOT EXISTS tr_offline_outbox_scope_delete AFTER DELETE ON offline_outbox BEGIN "
        "DELETE FROM offline_outbox_scope WHERE mutation_id = OLD.mutation_id; END",
    };
    for (const char *statement : schema)
        if (SqlResult created = c.exec(QString::fromLatin1(statement)); !created.ok())
            return created;
    const SqlResult rowids =
        c.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('offline_outbox_scope') WHERE name = 'row_id'"));
    if (!rowids.ok())
        return rowids;
    if (rowids.first().toLongLong() == 0) {
        // The filing of an earlier version: each row's rowid is looked up once, here. (A row
        // an earlier version files later has none; the reads look that one up.)
        const char *const addRowids[] = {
            "ALTER TABLE offline_outbox_scope ADD COLUMN row_id INTEGER",
            "UPDATE offline_outbox_scope SET row_id = (SELECT m.rowid FROM offline_outbox AS m "
            "WHERE m.mutation_id = offline_outbox_scope.mutation_id)",
        };
        for (const char *statement : addRowids)
            if (SqlResult added = c.exec(QString::fromLatin1(statement)); !added.ok())
                return added;
    }
    return SqlResult{};
}

// The rows not filed yet (every row at the first filing) filed under their scopes, their filing
// under every scope gone.
SqlResult fileRowsAnew(SqliteConnection &c, bool firstFiling)
{
    const QString columns = QStringLiteral(
        "SELECT m.mutation_id, m.method, m.path, m.body_json, m.query_json, m.rowid FROM offline_outbox AS m");
    const SqlResult unfiled = firstFiling
                                  ? c.exec(columns)
                                  : c.exec(columns
                                               + QStringLiteral(" WHERE m.mutation_id IN (SELECT mutation_id FROM "
                                                                "offline_outbox_scope WHERE scope = ?)"),
                                           {kOfflineEveryScope});
    if (!unfiled.ok())
        return unfiled;
    // What they were filed under before may no longer hold (a path rewritten): their whole
    // filing goes, in one walk of the filing. Usually nothing is filed under every scope, and
    // the filing is not walked at each opening.
    const SqlResult everywhere =
        firstFiling ? SqlResult{}
                    : c.exec(QStringLiteral("SELECT 1 FROM offline_outbox_scope WHERE scope = ? LIMIT 1"),
                             {kOfflineEveryScope});
    if (!everywhere.ok())
        return everywhere;
    SqlResult filed = everywhere.rows.empty()
                          ? SqlResult{}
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
        filed = fileOutboxRow(c, row.mutationId, offlineRowScopes(row), stored.value(5).toLongLong());
        if (!filed.ok())
            return filed;
    }
    return filed;
}

} // namespace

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
    // One transaction: a file is never left with the table and without the filing of its rows.
    return db.transaction([&](SqliteConnection &c) {
        if (SqlResult made = makeFilingSchema(c); !made.ok())
            return made;
        return fileRowsAnew(c, firstFiling);
    });
}

} // namespace korvane
