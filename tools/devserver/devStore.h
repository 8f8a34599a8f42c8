#pragma once

// The generic record store behind every path under "/companies/{id}/": collections of records
// keyed by their path ("accounts", "stock/balances", "accounts/<id>/collections"), and single
// documents read as they are ("e-document/counter", "accounting/reports/financial-summary").

#include "devReply.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <map>
#include <optional>
#include <vector>

namespace korvane::devserver {

struct ActionRecord
{
    QString collection;
    QString id;
    QString verb;
    Json body;
    QString at;
};

class ResourceStore
{
public:
    explicit ResourceStore(StampSource &stamps) : m_stamps(stamps) {}

    // `collections`: path -> list of records; `documents`: path -> value; `defaults`: collection
    // path (or its last segment) -> fields every new record starts with.
    void load(const Json &collections, const Json &documents, const Json &defaults);

    // One request on the path below the company, split into decoded segments.
    Reply handle(const QString &method, const QStringList &segments, const QUrlQuery &query, const Json &body);

    // For the access read and for tests.
    std::vector<Json> records(const QString &collection) const;
    std::optional<Json> record(const QString &collection, const QString &id) const;
    std::optional<Json> document(const QString &path) const;
    const QList<ActionRecord> &actions() const { return m_actions; }

    // For the business effects: a record to change in place (none when missing), and a new record
    // kept as a create would keep it (id, defaults, stamps), returned as stored.
    Json *findRecord(const QString &collection, const QString &id);
    Json insert(const QString &collection, const Json &body);
    QString nextStamp() { return m_stamps.next(); }

    // The status a verb leaves behind; none when the verb is not an action.
    static std::optional<std::string> statusAfter(const QString &verb);

private:
    struct Collection
    {
        std::vector<Json> records; // in creation order
    };

    Reply list(const QString &key, const QUrlQuery &query) const;
    Reply create(const QString &key, const Json &body);
    Reply patch(Json &record, const Json &body);
    Reply act(const QString &key, Json &record, const QString &verb, const Json &body);

    bool hasCollection(const QString &key) const { return m_collections.count(key) > 0; }
    // The first "<collection>/<id>" pair along the path whose record does not exist, if any.
    std::optional<QString> missingParent(const QStringList &segments) const;
    Json defaultsFor(const QString &key) const;

    StampSource &m_stamps;
    std::map<QString, Collection> m_collections;
    std::map<QString, Json> m_documents;
    std::map<QString, Json> m_defaults;
    QList<ActionRecord> m_actions;
};

// The 409 answer for a change whose `expectedUpdatedAt` no longer matches the record's
// `updatedAt`; none when it matches or is absent or empty.
std::optional<Reply> staleVersion(const Json &record, const Json &body);

// One page of `rows` as every list answers it: `items` and `pagination` (`limit`, `offset`,
// `total`, `hasMore`, `nextOffset`). The query's `limit` (`defaultLimit` when absent or not above
// 0, at most `maxLimit`) and `offset` (at least 0) choose the page.
Json pageOf(const std::vector<Json> &rows, const QUrlQuery &query, int defaultLimit, int maxLimit);

// Lower case with the Turkish letters folded to ASCII, so "İSTANBUL" finds "istanbul".
QString foldedForSearch(const QString &text);

} // namespace korvane::devserver
