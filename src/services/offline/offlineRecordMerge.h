#pragma once

// Where a record created offline is listed, and the two ways a pending change lands inside the
// `data` of a cached answer: a new record put first in its list, and a patch merged into an
// existing record. Everything here is pure: the values passed in are never changed, new ones
// come back (a value that passes through unchanged comes back as it was). `data` and a new record are
// taken by value: a caller that moves them in (the projection, once per pending change) pays no copy.

#include "core/json.h"
#include "services/offline/offlineRecordIndex.h"

#include <QString>

#include <optional>

namespace korvane {

// --- Creating changes (paths relative to the API root; tested in lower case, cut in their own case)

// The path of the answer that lists the record a creating change makes ("…/quotes/q1/convert-to-invoice"
// lists under "…/invoices", "…/accounts/a1/payments" under "…/accounts/a1/movements").
QString offlineListPathForCreateMutation(const QString &path);
// The key of that answer's `data` under which the new record is listed.
QString offlineCollectionKeyForCreateMutation(const QString &path);
// A product's bill of materials: the new record is the whole answer, not one of a list.
bool offlineCreateMutationIsSingularResource(const QString &path);

// --- Records inside an answer's data ------------------------------------------------------

// `record` first in the list where `data` keeps such records (`collectionKey`, then the usual
// list keys, then any list); an element with the same `id` is updated where it stands instead,
// so a record already present is never listed twice. A route, job or session detail without a
// list gains one under "stops", "parts" or "scans". No place for it: `data` unchanged.
// With `index` (kept for this `data` across the changes of one read), the element is found
// without a search; the result is the same.
Json insertRecordIntoData(Json data, Json record, const QString &collectionKey, OfflineRecordIndex *index = nullptr);

// The record whose `id` (as text) is `id` gets the patch: "…Delta" numbers are added to the
// base key, maps merge one level deep, anything else is written over; then the markers and
// `updatedAt`. The record is `data` itself, an element of `data`, or an element of a list
// directly under `data`; lists inside records are left alone. `index` as above.
Json mergeRecordIntoData(Json data, const QString &id, const Json &patch, const QString &mutationId,
                         OfflineRecordIndex *index = nullptr);

// A record's `id` as text (5 → "5"); none when it has none.
std::optional<QString> offlineRecordId(const Json &record);

// --- Paths ---------------------------------------------------------------------------------

// The text before the last "/"; "/" when that is the first character or there is none.
QString offlineParentPath(const QString &path);
// The last non-empty piece between "/"; none when there is none.
std::optional<QString> offlineLastPathSegment(const QString &path);
// The path with only A-Z lowered: rules match on it and cut the original at the same positions.
QString offlineLowerPath(const QString &path);

} // namespace korvane
