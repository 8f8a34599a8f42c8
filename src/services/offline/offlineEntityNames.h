#pragma once

// The names a waiting change goes by in the entity map: a record created here is named by its
// local identifier until the server's is known, and a change may name either. What a read looks
// up in the map, and the rows rewritten with the other name.

#include "services/offline/offlineModels.h"
#include "services/offline/offlineStockRows.h"
#include "services/offline/sqliteWorker.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// The row with every local identifier the map knows replaced by the server's; none when it names
// no such identifier.
std::optional<OfflineMutationRecord> withServerIds(const OfflineMutationRecord &row,
                                                   const std::map<QString, QString> &serverIds);

// The row with every path segment the map names as a server identifier replaced by the local
// identifier of the record; none when its path names no such segment.
std::optional<OfflineMutationRecord> withLocalIds(const OfflineMutationRecord &row,
                                                  const std::map<QString, QString> &localIds);

// Segments of a path that may be a server's identifier: not empty, not local.
QStringList serverIdCandidates(const QString &path);

// Runs a job on the store's worker once the store is open (OfflineStore::run).
using StoreRun = std::function<QCoro::Task<SqlResult>(SqliteWorker::Job)>;

// The statement that reads the entity map's pairs whose column `from` holds one of `count` bound
// identifiers.
QString entityMapSelect(const QString &from, const QString &to, qsizetype count);

// The entity map's pairs whose column `from` holds one of `ids`, as {from → to}, read in one job
// on the store's worker (entityMapPairsOn).
QCoro::Task<StoreResult<std::map<QString, QString>>> entityMapPairs(StoreRun run, QString from, QString to,
                                                                    QStringList ids);

// The same on the worker's own connection, inside a job already running there: a bound statement
// for every few hundred identifiers.
StoreResult<std::map<QString, QString>> entityMapPairsOn(SqliteConnection &db, const QString &from, const QString &to,
                                                         const QStringList &ids);

// The segments of the rows' paths that may be server identifiers of records created here.
QStringList serverIdCandidatesOf(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows,
                                 const std::deque<OfflineStockRow> &stockRows);

// The local identifiers the rows name (path or body).
QStringList localIdsNamedIn(const std::vector<std::shared_ptr<const OfflineMutationRecord>> &rows);

} // namespace korvane
