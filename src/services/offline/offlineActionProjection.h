#pragma once

// What a pending action shows before the server has seen it: from the path and the body alone,
// the record it concerns and the patch to lay over that record ("…/work-orders/w1/start" →
// w1 becomes "IN_PROGRESS"), or for an item nested in a record (an operation of a work order,
// a stop of a route) the parent, the item and its patch. All pure; "now" is read once per call.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

struct OfflineActionProjection
{
    QString listPath; // "/" and the segments before the record's identifier
    QString id;       // the segment before the verb
    Json patch;       // never empty
};

struct OfflineNestedProjection
{
    QString listPath; // "/" and the segments before the parent's identifier
    QString parentId; // the segment before the nested kind
    QString nestedId; // the segment after it
    Json patch;
};

// The non-empty pieces between "/".
QStringList offlineSegments(const QString &path);
// One of the verbs an action path ends with ("start", "post-stock", …); `verb` in lower case.
bool offlineIsActionVerb(const QString &verb);

// The path names an action on a record: at least 4 segments, a known verb, nothing nested.
bool offlinePathMayBeAction(const QString &path);
// An action on a record (offlinePathMayBeAction) whose patch is not empty; none otherwise.
std::optional<OfflineActionProjection> offlineActionProjectionFor(const QString &path, const Json &body);
// The body's `status` (trimmed, upper case), what the action's kind adds, then the status its
// verb gives when none was set. May be empty.
Json offlineActionProjectionPatch(const QString &path, const Json &body);
// The body's `status`, else the status the verb gives ("/start" → "IN_PROGRESS"); none for
// verbs that give none ("post", "respond", …).
std::optional<QString> offlineActionStatus(const QString &path, const Json &body);

// An action on an operation, task, stop, part or posting inside a record (at least 7 segments);
// parts and postings only when reversed.
std::optional<OfflineNestedProjection> offlineNestedProjectionFor(const QString &path, const Json &body);

// The patch written over the items with `nestedId` that lie inside the record `parentId`,
// however deep; the parent is marked pending even when it holds no such item.
Json mergeNestedRecordIntoData(const Json &data, const QString &mutationId, const QString &nestedId, const Json &patch,
                               const QString &parentId);

} // namespace korvane
