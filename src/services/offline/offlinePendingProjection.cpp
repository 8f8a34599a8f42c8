#include "services/offline/offlinePendingProjection.h"

#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlinePathDecisions.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSyncHelpers.h"

#include <vector>

namespace korvane {

namespace {

const char *const kLocalRecordMessage = "Yerel Korvane kaydı.";
const char *const kLocalDataMessage = "Yerel Korvane verisi.";
const char *const kLocalPrefix = "offline:";

// The status a created record starts with, by the end of its path.
struct CreatedStatusRule
{
    std::vector<const char *> endings;
    const char *status; // nullptr: decided by the body (field-service jobs)
};

const std::vector<CreatedStatusRule> &createdStatusRules()
{
    static const std::vector<CreatedStatusRule> rules = {
        {{"/accounting/purchases", "/work-orders", "/subcontracts", "/quality-inspections", "/b2b/orders", "/quotes",
          "/invoices", "/despatches", "/professional-receipts", "/reconciliations", "/logistics/routes"},
         "DRAFT"},
        {{"/field-service/jobs"}, nullptr},
        {{"/handheld/sessions"}, "OPEN"},
        {{"/hr/advances", "/hr/expenses", "/hr/commissions", "/hr/performance"}, "DRAFT"},
        {{"/pos/sales"}, "COMPLETED"},
        {{"/material-usages"}, "POSTED"},
    };
    return rules;
}

// The row's body in place (every read asks for each waiting row), or an empty object.
const Json &bodyOf(const OfflineMutationRecord &record)
{
    static const Json empty = Json::object();
    return record.body && record.body->is_object() ? *record.body : empty;
}

// offlineRecordTime as UTF-8, written without a QString in between.
std::string recordTimeText(const QDateTime &time) { return offlineTimestampText(time.toMSecsSinceEpoch() * 1000); }

// The record a creating change shows until the server's replaces it.
Json createdRecord(const OfflineMutationRecord &record, const Json &body, const QString &localId)
{
    Json created = Json::object();
    // Room for its members at once (the body's, the identifier, two marks, two times and a
    // status): a map that grows by doubling copies its members each time, and keeps the room.
    created.get_ref<Json::object_t &>().reserve(body.size() + 6);
    created["id"] = localId.toStdString();
    for (auto it = body.begin(); it != body.end(); ++it)
        created[it.key()] = it.value();
    created["_offlinePending"] = true;
    created["_offlineMutationId"] = record.mutationId.toStdString();
    created["createdAt"] = recordTimeText(record.createdAt);
    created["updatedAt"] = recordTimeText(record.updatedAt);
    return created;
}

bool endsWithAny(const QString &lower, const std::vector<const char *> &endings)
{
    for (const char *ending : endings)
        if (lower.endsWith(QLatin1String(ending)))
            return true;
    return false;
}

} // namespace

bool offlineRowTakesPart(const QString &status, const QString &syncedAt, const std::optional<QDateTime> &cacheUpdatedAt)
{
    if (status == QLatin1String(OfflineMutationStatus::Pending)
        || status == QLatin1String(OfflineMutationStatus::Retry))
        return true;
    if (status != QLatin1String(OfflineMutationStatus::Synced) || !cacheUpdatedAt)
        return false;
    const std::optional<QDateTime> delivered = parseOfflineTime(syncedAt);
    return delivered && *delivered > *cacheUpdatedAt;
}

std::optional<QString> offlineCreatedRecordStatus(const QString &path, const Json &body)
{
    const QString lower = offlineLowerPath(path);
    for (const CreatedStatusRule &rule : createdStatusRules()) {
        if (!endsWithAny(lower, rule.endings))
            continue;
        if (rule.status)
            return QString::fromLatin1(rule.status);
        return jsonMember(body, "scheduledStart").is_null() ? QStringLiteral("DRAFT") : QStringLiteral("SCHEDULED");
    }
    return std::nullopt;
}

ApiResult offlineProjectMutation(const OfflineMutationRecord &record, const QString &requestedPath, ApiResult envelope,
                                 OfflineRecordIndex *index)
{
    return offlineProjectMutation(record, requestedPath, std::move(envelope), index,
                                  offlinePathDecisionFor(record.method, record.path));
}

ApiResult offlineProjectMutation(const OfflineMutationRecord &record, const QString &requestedPath, ApiResult envelope,
                                 OfflineRecordIndex *index, const OfflinePathDecision &decided)
{
    // Steps that replace or rewrite `data` without the index leave it stale.
    const auto unindexed = [index] {
        if (index)
            index->invalidate();
    };
    const bool post = decided.post;
    const Json &body = bodyOf(record);
    const QString &path = record.path;
    const QString &mutationId = record.mutationId;

    // `data` is moved out of the envelope once a step applies and rewritten in place from then on:
    // a cached list of a thousand records is never copied for one pending change.
    const bool hadData = envelope.has("data");
    std::optional<Json> changed;
    const auto data = [&]() -> const Json & { return changed ? *changed : envelope.data(); };
    const auto take = [&]() -> Json { return changed ? std::move(*changed) : envelope.take("data"); };

    // Creation: the new record first in the list it belongs to.
    if (decided.createsEntity && decided.createListPath == requestedPath) {
        Json created = createdRecord(record, body, offlineLocalEntityId(mutationId));
        if (const std::optional<QString> status = offlineCreatedRecordStatus(path, body))
            created["status"] = status->toStdString();
        // A collection or payment shows in the movements as the server lists it: its type, both
        // sides and what it does to the balance, which the balance laid over it counts.
        created = offlineCompletedCashMovement(std::move(created), path, body);

        if (decided.singularResource) {
            unindexed();
            changed = std::move(created);
        } else {
            changed = insertRecordIntoData(take(), std::move(created), decided.collectionKey, index);
        }
    }

    // Edit: in the list that holds the record, or in the record's own detail.
    if (decided.patch) {
        const std::optional<QString> segment = offlineLastPathSegment(path);
        if (segment && offlineParentPath(path) == requestedPath) {
            changed = mergeRecordIntoData(take(), *segment, body, mutationId, index);
        } else if (path == requestedPath && data().is_object()) {
            unindexed();
            Json detail = take();
            for (auto it = body.begin(); it != body.end(); ++it)
                detail[it.key()] = it.value();
            detail["_offlinePending"] = true;
            detail["_offlineMutationId"] = mutationId.toStdString();
            detail["updatedAt"] = recordTimeText(record.updatedAt);
            changed = std::move(detail);
        }
    }

    if (post) {
        // Action: the record's status and what the action sets, in its list and its detail.
        if (const std::optional<OfflineActionProjection> action =
                decided.mayAct ? offlineActionProjectionFor(path, body) : std::nullopt) {
            if (action->listPath == requestedPath || action->listPath + u'/' + action->id == requestedPath)
                changed = mergeRecordIntoData(take(), action->id, action->patch, mutationId, index);
        }
        // Nested item: only inside its parent, in the parent's list and detail.
        if (const std::optional<OfflineNestedProjection> nested =
                decided.mayNest ? offlineNestedProjectionFor(path, body) : std::nullopt) {
            if (nested->listPath == requestedPath || nested->listPath + u'/' + nested->parentId == requestedPath) {
                unindexed();
                changed =
                    mergeNestedRecordIntoData(data(), mutationId, nested->nestedId, nested->patch, nested->parentId);
            }
        }
    }

    // An answer without `data` keeps that shape when nothing was made for it.
    if (changed && !(changed->is_null() && !hadData))
        envelope.set("data", std::move(*changed));
    return envelope;
}

std::optional<QString> offlineLocalDetailMutationId(const QString &requestedPath)
{
    const std::optional<QString> last = offlineLastPathSegment(requestedPath);
    if (!last || !last->startsWith(QLatin1String(kLocalPrefix)))
        return std::nullopt;
    return last->mid(int(qstrlen(kLocalPrefix)));
}

std::optional<ApiResult> offlineLocalDetailAnswer(const QString &requestedPath,
                                                  const OfflineMutationRecord &creatingRow)
{
    const std::optional<QString> last = offlineLastPathSegment(requestedPath);
    if (!last || !offlineMutationLikelyCreatesEntity(creatingRow.method, creatingRow.path))
        return std::nullopt;
    if (offlineListPathForCreateMutation(creatingRow.path) + u'/' + *last != requestedPath)
        return std::nullopt;
    // The detail starts in the status its list shows for it: a session created offline is OPEN
    // in both, so its dialog offers what an open session offers.
    const Json &body = bodyOf(creatingRow);
    Json created = createdRecord(creatingRow, body, *last);
    if (const std::optional<QString> status = offlineCreatedRecordStatus(creatingRow.path, body))
        created["status"] = status->toStdString();
    return ApiResult(offlineSuccessAnswer(kLocalRecordMessage, std::move(created)));
}

ApiResult offlinePendingOnlyBase()
{
    Json data = Json::object();
    data["items"] = Json::array();
    return ApiResult(offlineSuccessAnswer(kLocalDataMessage, std::move(data)));
}

QString offlineRecordTime(const QDateTime &time) { return toQString(recordTimeText(time)); }

} // namespace korvane
