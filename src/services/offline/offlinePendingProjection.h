#pragma once

// How one waiting change shows in an answer read from the cache: a creation first in its list,
// an edit merged into its record (in the list and in the record's own detail), an action's
// status, a nested item's status. Pure: the store reads the rows and hands them here one by
// one, oldest first, then lays each row's effects on other resources over the result.

#include "core/apiResult.h"
#include "services/offline/offlineModels.h"
#include "services/offline/offlineRecordIndex.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

struct OfflinePathDecision;

// Waiting and retried changes always count; a delivered one only while the answer is older than
// its delivery (`syncedAt` strictly later than `cacheUpdatedAt`). The server refused a change in
// conflict and it is never replayed, so like failed and discarded ones it never counts: the
// screens would show as made what the server does not hold.
bool offlineRowTakesPart(const QString &status, const QString &syncedAt,
                         const std::optional<QDateTime> &cacheUpdatedAt);

// The status a record created offline starts with, by the end of its path ("…/invoices" →
// "DRAFT", "…/pos/sales" → "COMPLETED"); none: the body's own stays.
std::optional<QString> offlineCreatedRecordStatus(const QString &path, const Json &body);

// The change of `record` laid over `envelope` (only `data` changes): creation, edit, action
// and nested item, in this order. One POST may take several steps (a quote converted to an
// invoice adds the invoice and marks the quote). `index`, kept for the answer's `data` across
// the rows of one read, finds the records without a search (same result).
ApiResult offlineProjectMutation(const OfflineMutationRecord &record, const QString &requestedPath, ApiResult envelope,
                                 OfflineRecordIndex *index = nullptr);
// The same with what the row's method and path decide made beforehand (offlinePathDecisions.h):
// a read lays thousands of rows that name a few paths.
ApiResult offlineProjectMutation(const OfflineMutationRecord &record, const QString &requestedPath, ApiResult envelope,
                                 OfflineRecordIndex *index, const OfflinePathDecision &decided);

// The mutation identifier named by a read of a record created offline (the last segment is
// "offline:<id>"); none for any other path.
std::optional<QString> offlineLocalDetailMutationId(const QString &requestedPath);

// The detail answer of a record created offline, made from the row that created it; none when
// that row does not create a record listed where the path reads it.
std::optional<ApiResult> offlineLocalDetailAnswer(const QString &requestedPath,
                                                  const OfflineMutationRecord &creatingRow);

// What an answer made of pending changes alone starts from: an empty `items` list.
ApiResult offlinePendingOnlyBase();

// The store's time text of a row's time ("…07.123000Z").
QString offlineRecordTime(const QDateTime &time);

} // namespace korvane
