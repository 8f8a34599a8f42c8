#pragma once

#include "core/apiResult.h"
#include "core/json.h"
#include "services/offline/offlineModels.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// --- Times ---------------------------------------------------------------------------------

// UTC ISO-8601 with six fraction digits, always ("2025-03-04T05:06:07.123000Z"): a fixed width
// sorts as text in time order, which a form that drops zero microseconds does not.
QString offlineTimestamp(qint64 microsSinceEpoch);
// The same as UTF-8, made without a QString (a read writes two for every record created offline).
std::string offlineTimestampText(qint64 microsSinceEpoch);
// The clock's now in that form.
QString offlineNow();
// Reads an ISO-8601 time with any number of fraction digits; none when unreadable.
std::optional<QDateTime> parseOfflineTime(const QString &text);

// --- Texts of stored JSON ------------------------------------------------------------------

// The query of an outbox row from its stored JSON object (none, "{}" or not an object: no
// parameters), each value as text.
OfflineQuery offlineQueryFromJson(const std::optional<QByteArray> &text);

// --- Cache keys ----------------------------------------------------------------------------

// The encoded path, then "?" and the query parameters sorted by name and value, each
// form-encoded ("a b" → "a+b", "ç" → "%C3%A7"); of a repeated name only the last value counts.
QString normalizeOfflineCacheKey(const QUrl &url);
// The URL's path less the API root's path ("/companies/c1/accounts"); never the query.
QString relativeApiPath(const QUrl &url, const QString &apiRoot = QStringLiteral(KORVANE_API_ROOT));
// The cache key less its paging and sorting parameters (limit, offset, page, sortBy…): two reads
// of one list that differ only in these show the same records, whatever else they filter on.
QString offlineCacheKeyWithoutPaging(const QString &cacheKey);
// Letters, digits and "-._~" kept, a space as "+", every other byte of the UTF-8 form as %XX.
QString offlineFormEncode(const QString &text);

// --- Outbox rules --------------------------------------------------------------------------

// POST to a collection or to one of the creating action paths: the queued answer then carries
// a local identifier.
bool offlineMutationLikelyCreatesEntity(const QString &method, const QString &path);
// The stock postings that carry a key of their own (a production posting, a subcontract receipt):
// an equal one with the same key within 12 s is a replay of that attempt and folds into it.
bool offlineActionIsRepeatable(const QString &path);
// An action the cached lists show even without a body ("start" of a work order, "arrive" at a
// route stop): what the action and nested-item projections recognise given an empty body.
bool offlinePathIsStateAction(const QString &path);
// Seconds within which an equal change folds into an earlier one; none: never folded.
std::optional<qint64> offlineSemanticDedupeWindow(const QString &path);
// Keys sorted, per-submission keys (idempotencyKey, expectedUpdatedAt, clientMutationId) dropped
// at every depth, numbers as their own text (5 ≠ 5.0). Posting and receipt keys stay.
Json offlineCanonicalize(const Json &value);
// "POST|<lower path>|<canonical body>" for a POST whose path has a window; none otherwise.
std::optional<QString> offlineSemanticMutationKey(const QString &method, const QString &path, const Json &body);

// The record a change acts on, for telling whether two waiting changes concern the same record.
struct OfflineRecordTarget
{
    QString path;          // lower case, without an action verb
    bool isRecord = false; // an action on or an edit of one record, not a POST to a collection
};
OfflineRecordTarget offlineRecordTarget(const QString &method, const QString &path);
// The later change touches what the earlier one acts on: the same record, something inside it,
// or (when the later one acts on a record) the record the earlier one lies inside.
bool offlineTargetsOverlap(const OfflineRecordTarget &earlier, const OfflineRecordTarget &later);
// The later change must not reach the server before the earlier one: they touch the same record
// and one of them edits it or acts on it. Two records added to one list do not wait for each other.
bool offlineChangeWaitsFor(const OfflineRecordTarget &earlier, const OfflineRecordTarget &later);

// --- Queued answer and local identifiers ---------------------------------------------------

// What the queued answer tells the user: the change waits on this computer.
QString offlineQueuedMessage();
// What it tells while the server is there but the change waits behind an earlier change of its
// record (or the record's creation) that has not been delivered: it goes after that one.
QString offlineQueuedBehindMessage();
// The key of a queued answer that waits behind an earlier change: true.
inline constexpr const char *kQueuedBehindKey = "queuedBehindEarlierChange";
// "offline:" followed by the mutation identifier.
QString offlineLocalEntityId(const QString &mutationId);
// A successful answer in the server's shape (status 200, no code) carrying `data`: what this
// computer answers itself, and what it keeps in place of a server's answer.
Json offlineSuccessAnswer(const char *message, Json data);
// The answer of a change kept in the outbox; `body` is an object or null. Touches no storage.
// `behindEarlierChange`: kept while the server is there, behind an earlier change of its record.
ApiResult buildOfflineQueuedResult(const Json &body, const QString &method, const QString &mutationId,
                                   const QString &relPath, bool behindEarlierChange = false);
// The text reads as a local identifier: it begins with "offline:". Whether it is one (this
// program made it) only the store can say (offlineLocalIds.h); the user's text may begin so too.
bool isOfflineLocalEntityId(const QString &id);
// Every text that begins with "offline:" in list elements and map values at any depth, in the
// order met; map keys are not searched.
std::vector<QString> collectOfflineLocalIds(const Json &value);
// Everything a change names that reads as a local identifier, once each, in the order met: in its
// path, its query values and the texts of its body that begin with "offline:".
QStringList offlineLocalIdsIn(const QString &path, const OfflineQuery &query, const Json &body);
// The outbox row whose creation gave this local identifier ("offline:<mutation id>").
QString offlineCreatingMutationId(const QString &localId);

} // namespace korvane
