#pragma once

// Which waiting changes a read of the cache has to look at. Every outbox row is filed under the
// scopes it can show in (offline_outbox_scope, written with the row); a read lays over its answer
// only the rows filed under one of its own scopes, so its cost follows the changes that concern
// it, not the length of the queue. A scope is a superset: a row filed under a read's scope may
// still change nothing in it, but a row that changes something is always filed there.

#include "services/offline/offlineModels.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvane {

class SqliteConnection;
struct SqlResult;

// The scope of a row not filed yet: every read lays it over its answer.
inline const QString kOfflineEveryScope = QStringLiteral("*");

// Rows that name a record created offline (its local identifier): those the pass may have to
// hold back or end.
inline const QString kOfflineNamesLocalScope = QStringLiteral("~local");

// The collection a path lies in, in lower case: the company and its first segment below it
// ("/companies/C1/stock/balances/x" → "/companies/c1/stock"), else the first segment
// ("/users/me" → "/users"), "/" for none.
QString offlineCollectionScope(const QString &path);

// Every scope a row can show in: the collections of the paths its own projection matches (its
// path, its list, the list a creation adds to), and the other resources its effects reach
// (account balances, stock balances, work-order consumption, subcontract receipts), and
// kOfflineNamesLocalScope when it names a record created offline.
QStringList offlineRowScopes(const OfflineMutationRecord &row);

// The scopes of the rows a read of `requestPath` lays over its answer.
QStringList offlineReadScopes(const QString &requestPath);

// Run on the worker thread, in the transaction that writes the row. Files it under its scopes;
// the row has no filing yet (a new row, or one whose filing was just taken away). Without a
// rowid, the row is the one about to be written, which takes offlinesql::kNextOutboxRowid.
SqlResult fileOutboxRow(SqliteConnection &db, const QString &mutationId, const QStringList &scopes,
                        std::optional<qint64> rowid = std::nullopt);
// A statement giving the rowid of every row filed under one of `scopeCount` scopes (bound in
// that order), once for each of its scopes.
QString offlineFiledRowids(qsizetype scopeCount);

// Whether a read steps every outbox row from the first filed rowid to the last and passes over
// the rows not filed, rather than looking each filed row up by its rowid: when the filed rows
// are a good share of those rows (a balance read over a day of postings), the walk costs less.
bool offlineWalkFiledRows(qsizetype filed, qint64 first, qint64 last);

// The outbox rows filed under a read's scopes, read on the worker thread (in the read's
// transaction, so the filing and the rows are one view of the file).
struct OfflineFiledRows
{
    // The rows to step (on offline_outbox AS m) and its values, for the statement to put first;
    // empty when nothing is filed.
    QString condition;
    QVariantList params;

    // Whether the stepped row of `rowid` is filed.
    bool takes(qint64 rowid) const;

private:
    friend SqlResult readFiledRows(SqliteConnection &, const QStringList &, OfflineFiledRows &);
    // When the rows between are walked: one bit a rowid from m_first on, set for a filed row (a
    // few kilobytes for a day of postings). Empty: every row the condition gives is filed.
    qint64 m_first = 0;
    std::vector<quint64> m_filed;
};
SqlResult readFiledRows(SqliteConnection &db, const QStringList &scopes, OfflineFiledRows &rows);
// Run on the worker thread while the store opens: creates the scope table and its triggers and
// files every row not filed yet (a file written before the table existed, or rows written by
// another program), so no waiting change is left out of the reads.
SqlResult fileUnscopedOutboxRows(SqliteConnection &db);

} // namespace korvane
