// Which of the current user's outbox rows take part in a read of a cached answer, read on the
// worker in one view of the file, as records (or, for a stock balance list, lightly as deltas).
#include "services/offline/offlineStore.h"

#include "services/offline/offlineDecodedRows.h"
#include "services/offline/offlineEntityNames.h"
#include "services/offline/offlineOutboxRows.h"
#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlinePendingProjection.h"
#include "services/offline/offlineServerIds.h"
#include "services/offline/offlineSql.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <QHashFunctions>

#include <deque>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Where the columns of the projection's rows stand, found once per read.
struct RowColumns
{
    explicit RowColumns(const QStringList &names)
        : rowid(names.indexOf(QLatin1String("row_id"))), status(names.indexOf(QLatin1String("status"))),
          synced(names.indexOf(QLatin1String("synced_at"))), answer(names.indexOf(QLatin1String("response_json")))
    {
        // The columns a record is made of; the others (status, attempts…) do not change it.
        static const char *const kRecord[] = {"query_json", "body_json",       "mutation_id", "method",
                                              "path",       "idempotency_key", "created_at",  "updated_at"};
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = names.indexOf(QLatin1String(kRecord[i]));
    }
    qsizetype rowid;
    qsizetype status;
    qsizetype synced;
    qsizetype answer;
    OfflineRowColumns record{};
};

// Whether a row takes part in a read of an answer read at `cacheUpdatedAt`, by its status and
// time of delivery.
bool rowTakesPart(const SqlRowView &row, const RowColumns &columns, const std::optional<QDateTime> &cacheUpdatedAt)
{
    // Most rows wait: told from the bytes, without a text made of them.
    const QByteArrayView status = row.utf8(int(columns.status));
    if (status == QByteArrayView(OfflineMutationStatus::Pending)
        || status == QByteArrayView(OfflineMutationStatus::Retry))
        return true;
    return offlineRowTakesPart(QString::fromUtf8(status), row.text(int(columns.synced)), cacheUpdatedAt);
}

// Whether each row takes part, and its record, told on the worker as the rows are read: a
// row's record is made of its texts as the statement holds them, or taken from those kept
// from earlier reads, and no text of a row is kept. A row whose time is unreadable is made
// here, where "now" is read (and never kept).
template <typename Rows>
struct ProjectionRead
{
    Rows taking;
    // Rows left to be made here, by their place in `taking.records`, with their values.
    std::vector<std::pair<size_t, QVariantList>> pending;
    std::optional<RowColumns> columns;
    // The paths told light or not, each once: a day names few, its sales and movements in
    // turn. Past a few dozen the last place is told again for each new one.
    struct Path
    {
        QByteArray bytes;
        QString text;
        bool light = false;
    };
    std::vector<Path> paths;
    const Path &pathOf(QByteArrayView bytes)
    {
        for (const Path &known : paths)
            if (QByteArrayView(known.bytes) == bytes)
                return known;
        Path &told = paths.size() < 32 ? paths.emplace_back() : paths.back();
        told.bytes = bytes.toByteArray();
        told.text = textOfUtf8(bytes);
        told.light = offlineStockRowPathIsLight("POST", told.text);
        return told;
    }
    // The identifiers of light rows, each text held once: a day of postings names a few
    // hundred products in tens of thousands of rows.
    QSet<QString> names;
    // The texts shared so far by where their letters are held: the rows lexed together
    // already hold one text for each identifier, looked up by its letters once. The text
    // first seen there is kept, so no other text is made where it is held meanwhile.
    QHash<const QChar *, std::pair<QString, QString>> sharedAt;
    OfflineStockRowLexer lexer;
    void share(QString &text)
    {
        if (text.isEmpty())
            return;
        auto seen = sharedAt.constFind(text.constData());
        if (seen == sharedAt.cend()) {
            auto known = names.constFind(text);
            if (known == names.cend())
                known = names.insert(text);
            seen = sharedAt.insert(text.constData(), {text, *known});
        }
        text = seen->second;
    }
};

// One row of the read, taken on the worker as it is stepped: left out, read lightly for its stock
// deltas, taken from the records kept from earlier reads, made into its record, or left to be made.
template <typename Rows>
void takeProjectionRow(ProjectionRead<Rows> &r, const QStringList &names, const SqlRowView &row,
                       const std::shared_ptr<OfflineDecodedRows> &kept, const std::optional<QDateTime> &cacheUpdatedAt,
                       bool lightStock)
{
    if (!r.columns)
        r.columns.emplace(names);
    const RowColumns &c = *r.columns;
    if (!rowTakesPart(row, c, cacheUpdatedAt))
        return;
    std::vector<std::shared_ptr<const OfflineMutationRecord>> &records = r.taking.records;
    if (row.utf8(int(c.status)) == QByteArrayView(OfflineMutationStatus::Synced))
        r.taking.delivered.push_back({records.size(), row.text(int(c.answer)), row.text(int(c.synced))});
    const qint64 rowid = row.integer(int(c.rowid));
    const auto texts = [&](size_t column) { return row.utf8(int(c.record[column])); };
    const QByteArrayView status = row.utf8(int(c.status));
    const bool waiting = status == QByteArrayView(OfflineMutationStatus::Pending)
                         || status == QByteArrayView(OfflineMutationStatus::Retry);
    // A waiting sale or movement over a balance list: read for its deltas alone, not kept.
    if (lightStock && waiting && !row.isNull(int(c.record[1]))) {
        const auto &path = r.pathOf(texts(4));
        const QByteArrayView bytes = texts(1);
        const std::string_view body(bytes.data(), size_t(bytes.size()));
        const bool post = path.light && texts(3).compare(QByteArrayView("POST"), Qt::CaseInsensitive) == 0;
        if (post && offlineStockBodyMayWait(body)) {
            // Lexed beside the read; its terms are shared once all are lexed.
            OfflineStockRow &waiting = r.taking.stock.emplace_back();
            waiting.before = records.size();
            waiting.rowid = rowid;
            waiting.path = path.text;
            r.lexer.add(&waiting, body, texts(2));
            return;
        }
        std::optional<OfflineStockRow> light = post ? offlineStockRowOf(QStringLiteral("POST"), path.text, body)
                                                    : std::nullopt;
        if (light) {
            light->before = records.size();
            light->rowid = rowid;
            light->stock.mutationId = row.text(int(c.record[2]));
            r.taking.stock.push_back(std::move(*light));
            return;
        }
    }
    size_t fingerprint = 0;
    if (kept) {
        for (size_t column = 0; column < c.record.size(); ++column)
            fingerprint = qHash(texts(column), fingerprint);
        if (OfflineDecodedRows::Record record = kept->find(rowid, texts(2), fingerprint)) {
            records.push_back(std::move(record));
            return;
        }
    }
    bool timesRead = false;
    OfflineMutationRecord record = offlineRecordOfRowView(row, c.record, false, &timesRead);
    if (!timesRead) {
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < int(names.size()); ++i)
            values.append(row.value(i));
        r.pending.emplace_back(records.size(), std::move(values));
        records.push_back(nullptr);
        return;
    }
    records.push_back(kept ? kept->keep(rowid, fingerprint, std::move(record))
                           : std::make_shared<const OfflineMutationRecord>(std::move(record)));
}

// The light rows' terms, once all are lexed: each identifier held as one shared text.
template <typename Rows>
void shareLightTerms(ProjectionRead<Rows> &r)
{
    r.lexer.finish();
    for (OfflineStockRow &light : r.taking.stock) {
        r.share(light.terminalList);
        r.share(light.terminalId);
        for (StockDelta &delta : light.stock.deltas) {
            r.share(delta.warehouseId);
            r.share(delta.productId);
        }
    }
}

// The names the rows need, read on the worker in the rows' own view when every record was made there.
template <typename Rows>
SqlResult readRowNames(ProjectionRead<Rows> &read, SqliteConnection &db)
{
    Rows &taking = read.taking;
    if (!read.pending.empty())
        return SqlResult{};
    QStringList delivered;
    for (const typename Rows::Delivered &row : taking.delivered)
        delivered << offlineLocalEntityId(taking.records[row.record]->mutationId);
    typename Rows::Names found;
    for (auto [map, from, to, ids] :
         {std::tuple(&found.delivered, "local_entity_id", "server_entity_id", delivered),
          std::tuple(&found.serverIds, "local_entity_id", "server_entity_id", localIdsNamedIn(taking.records)),
          std::tuple(&found.localIds, "server_entity_id", "local_entity_id",
                     serverIdCandidatesOf(taking.records, taking.stock))}) {
        StoreResult<std::map<QString, QString>> pairs =
            entityMapPairsOn(db, QString::fromLatin1(from), QString::fromLatin1(to), ids);
        if (!pairs.ok())
            return SqlResult::failure(pairs.error);
        *map = std::move(pairs.value);
    }
    taking.names = std::move(found);
    return SqlResult{};
}

} // namespace

QCoro::Task<StoreResult<OfflineStore::ProjectionRows>>
OfflineStore::readProjectionRows(QStringList scopes, QString userKey, std::optional<QDateTime> cacheUpdatedAt,
                                 QString also, bool lightStock, bool withNames)
{
    StoreResult<ProjectionRows> result;
    const StoreStatus open = co_await initialize();
    if (!open.ok()) {
        result.error = open.error;
        co_return result;
    }
    QVariantList params;
    // `+m.status`: the rows are walked in rowid order off the filed rowids, never read off the
    // status index (every waiting row) and sorted.
    QString condition = QStringLiteral("+m.status IN ") + offlinesql::kWaiting;
    if (cacheUpdatedAt) {
        // Both sides in the six-digit form, so a row written with three digits compares by time.
        condition = QStringLiteral("(%1 OR (+m.status = 'SYNCED' AND m.synced_at IS NOT NULL AND %2 > ?))")
                        .arg(condition, offlinesql::timeOrder(QStringLiteral("m.synced_at")));
        params << offlineRecordTime(cacheUpdatedAt->toUTC());
    }
    if (!also.isEmpty())
        condition += QStringLiteral(" AND ") + also;
    params << userKey;
    using Read = ProjectionRead<ProjectionRows>;
    const auto read = std::make_shared<Read>();
    // The filed rows are read by rowid, in ascending order, so they come oldest first without a
    // sort of their bodies. Every one of them: a balance moved by a day of postings kept offline
    // shows all of them, not the oldest few hundred.
    const QString select = QStringLiteral("SELECT m.rowid AS row_id, %1 %2 WHERE ")
                               .arg(offlinesql::kOutboxColumns, offlinesql::kOutboxFrom);
    const QString rest = QStringLiteral(" AND %1 AND %2 ORDER BY m.rowid ASC").arg(condition, offlinesql::kOwnedBy);
    const SqliteWorker::Job step = [select, rest, scopes, params, read, cacheUpdatedAt, lightStock,
                                    kept = m_decodedRows](SqliteConnection &db) {
        Read &r = *read;
        if (kept)
            kept->checkFile(db.dataVersion());
        OfflineFiledRows filed;
        if (const SqlResult walked = readFiledRows(db, scopes, filed); !walked.ok() || filed.condition.isEmpty())
            return walked;
        const QString sql = select + filed.condition + rest;
        const QVariantList values = filed.params + params;
        const SqlResult stepped = db.execEachRow(sql, values, [&](const QStringList &names, const SqlRowView &row) {
            // The first column: a walk passes over the rows between the filed ones.
            if (!filed.takes(row.integer(0)))
                return;
            takeProjectionRow(r, names, row, kept, cacheUpdatedAt, lightStock);
        });
        shareLightTerms(r);
        return stepped;
    };
    // The names the rows need, read in the same view when every record was made here.
    const SqliteWorker::Job names = [read](SqliteConnection &db) { return readRowNames(*read, db); };
    // The filing and the rows it names, in one view of the file.
    const SqliteWorker::Job job = [step, names, withNames](SqliteConnection &db) {
        return db.transaction(
            [&](SqliteConnection &in) {
                SqlResult stepped = step(in);
                return stepped.ok() && withNames ? names(in) : stepped;
            },
            "BEGIN");
    };
    const SqlResult done = co_await m_worker->run(job);
    if (!done.ok()) {
        result.error = done.error;
        co_return result;
    }
    result.value = std::move(read->taking);
    for (const auto &[place, values] : read->pending)
        result.value.records[place] = std::make_shared<const OfflineMutationRecord>(
            offlineRecordOfValues(values, read->columns->record, true, nullptr));
    co_return result;
}

} // namespace korvane
