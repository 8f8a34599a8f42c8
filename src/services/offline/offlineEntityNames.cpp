/*
 * Translates outbox rows between the local and the server identifiers of records created offline.
 * One group of functions gathers the identifiers that rows name, the next looks them up in
 * offline_entity_map, and the pairs found are the maps that withServerIds and withLocalIds apply.
 * Both of these leave the given row alone and answer with a changed copy or none. The database is
 * read in entityMapPairsOn, which entityMapPairs wraps in a worker job.
 */
#include "services/offline/offlineEntityNames.h"

#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineServerIds.h"

#include <QSet>

namespace korvane {

namespace {

// Identifiers named in one bound statement at most (SQLite allows 999 parameters).
constexpr int kIdsPerQuery = 400;

} // namespace

std::optional<OfflineMutationRecord> withServerIds(const OfflineMutationRecord &row,
                                                   const std::map<QString, QString> &serverIds)
{
    if (serverIds.empty())
        return std::nullopt;
    const LocalIdResolver resolve = [&](const QString &localId) -> std::optional<QString> {
        const auto found = serverIds.find(localId);
        return found == serverIds.end() ? std::nullopt : std::optional<QString>(found->second);
    };
    // Most rows name no identifier the map knows: no copy of them is made.
    QString path = resolveStringReferences(row.path, resolve);
    const bool pathNamesOne = path != row.path;
    const bool bodyNamesOne = row.body && visitJsonReferences(*row.body, resolve);
    if (!pathNamesOne && !bodyNamesOne)
        return std::nullopt;
    OfflineMutationRecord resolved = row;
    resolved.path = std::move(path);
    if (bodyNamesOne)
        resolved.body = resolveJsonReferences(*row.body, resolve);
    // A body that names a known identifier may still come out equal to the original; with the path
    // unchanged too, the row counts as untouched.
    if (!pathNamesOne && resolved.body == row.body)
        return std::nullopt;
    return resolved;
}

std::optional<OfflineMutationRecord> withLocalIds(const OfflineMutationRecord &row,
                                                  const std::map<QString, QString> &localIds)
{
    if (localIds.empty())
        return std::nullopt;
    // Empty parts are kept so that the join restores the leading slash: "/items/42" splits into
    // "", "items" and "42".
    QStringList segments = row.path.split(u'/');
    bool replaced = false;
    // Only whole segments match: with {"42" → "offline:m1"}, "/items/42/lines" becomes
    // "/items/offline:m1/lines" and "/items/421" stays. The body is not looked at.
    for (QString &segment : segments) {
        const auto found = localIds.find(segment);
        if (found == localIds.end())
            continue;
        segment = found->second;
        replaced = true;
    }
    if (!replaced)
        return std::nullopt;
    OfflineMutationRecord local = row;
    local.path = segments.join(u'/');
    return local;
}

// Plain words such as "items" are candidates too; the lookup in the entity map drops them, having
// no pair for them.
QStringList serverIdCandidates(const QString &path)
{
    QStringList candidates;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts))
        if (!isOfflineLocalEntityId(segment))
            candidates.append(segment);
    return candidates;
}

QString entityMapSelect(const QString &from, const QString &to, qsizetype count)
{
    // A count of 3 gives "?,?,?," and loses its last comma. The count must be at least 1, as there
    // is no comma to cut from an empty text.
    const QString marks = QStringLiteral("?,").repeated(int(count)).chopped(1);
    return QStringLiteral("SELECT %1, %2 FROM offline_entity_map WHERE %1 IN (%3)").arg(from, to, marks);
}

StoreResult<std::map<QString, QString>> entityMapPairsOn(SqliteConnection &db, const QString &from, const QString &to,
                                                         const QStringList &ids)
{
    StoreResult<std::map<QString, QString>> result;
    // 900 identifiers take three statements, of 400, 400 and 100; an empty list takes none.
    for (qsizetype start = 0; start < ids.size(); start += kIdsPerQuery) {
        const QStringList chunk = ids.mid(start, kIdsPerQuery);
        const SqlResult found =
            db.exec(entityMapSelect(from, to, chunk.size()), QVariantList(chunk.cbegin(), chunk.cend()));
        if (!found.ok()) {
            // Pairs of earlier chunks stay in the value, so a caller must check ok() before using
            // it.
            result.error = found.error;
            return result;
        }
        for (const QVariantList &row : found.rows)
            result.value[row.value(0).toString()] = row.value(1).toString();
    }
    return result;
}

QCoro::Task<StoreResult<std::map<QString, QString>>> entityMapPairs(StoreRun run, QString from, QString to,
                                                                    QStringList ids)
{
    StoreResult<std::map<QString, QString>> result;
    if (ids.isEmpty())
        co_return result;
    // A job can answer only an SqlResult, so the map travels in a shared object that the job and
    // this coroutine both hold. It is read only after the job has ended.
    auto pairs = std::make_shared<StoreResult<std::map<QString, QString>>>();
    const SqliteWorker::Job read = [pairs, from, to, ids](SqliteConnection &db) {
        *pairs = entityMapPairsOn(db, from, to, ids);
        return pairs->ok() ? SqlResult{} : SqlResult::failure(pairs->error);
    };
    const SqlResult done = co_await run(read);
    if (!done.ok()) {
        result.error = done.error;
        co_return result;
    }
    co_return std::move(*pairs);
}

QStringList serverIdCandidatesOf(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows,
                                 const std::deque<OfflineStockRow> &stockRows)
{
    QSet<QString> named;
    QSet<QString> paths; // a day of changes names few paths: each is split once
    const auto take = [&](const QString &path) {
        if (paths.contains(path))
            return;
        paths.insert(path);
        for (const QString &segment : serverIdCandidates(path))
            named.insert(segment);
    };
    for (const auto &row : rows)
        take(row->path);
    // Light rows of one path hold one text of it: each is told by where it is held, not hashed.
    QSet<const QChar *> taken;
    for (const OfflineStockRow &row : stockRows) {
        // Comparing addresses is sound because stockRows keeps the texts alive throughout. Equal
        // texts held apart are caught by the set in take.
        if (taken.contains(row.path.constData()))
            continue;
        taken.insert(row.path.constData());
        take(row.path);
    }
    return QStringList(named.cbegin(), named.cend());
}

QStringList localIdsNamedIn(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows)
{
    QSet<QString> named;
    // Answering none for each identifier means nothing is replaced: the walk serves only to
    // collect names, and its results are dropped.
    const LocalIdResolver collect = [&named](const QString &localId) -> std::optional<QString> {
        named.insert(localId);
        return std::nullopt;
    };
    for (const auto &row : rows) {
        resolveStringReferences(row->path, collect);
        if (row->body)
            visitJsonReferences(*row->body, collect);
    }
    return QStringList(named.cbegin(), named.cend());
}

} // namespace korvane
