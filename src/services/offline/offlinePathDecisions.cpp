/*
 * Works out what the offline rules say of a change from its method and path, and keeps each result
 * for the next change with the same pair. A look-up that misses runs all the rules through
 * offlinePathDecisionFor and stores the result behind a shared pointer. Later hits hand out that
 * same object.
 */
#include "services/offline/offlinePathDecisions.h"

#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSyncHelpers.h"

namespace korvane {

OfflinePathDecision offlinePathDecisionFor(const QString &method, const QString &path)
{
    OfflinePathDecision decided;
    decided.post = method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
    decided.patch = method.compare(QLatin1String("PATCH"), Qt::CaseInsensitive) == 0;
    decided.createsEntity = offlineMutationLikelyCreatesEntity(method, path);
    if (decided.createsEntity) {
        decided.createListPath = offlineListPathForCreateMutation(path);
        decided.collectionKey = offlineCollectionKeyForCreateMutation(path);
        decided.singularResource = offlineCreateMutationIsSingularResource(path);
    }
    decided.mayAct = offlinePathMayBeAction(path);
    decided.mayNest = offlineNestedProjectionFor(path, Json::object()).has_value();
    // Only method and path are set, so the posting is recognised with every other field at its
    // default.
    OfflineMutationRecord row;
    row.method = method;
    row.path = path;
    decided.balancePosting = recogniseBalancePosting(row);
    decided.sale = decided.post && path.toLower().endsWith(QLatin1String("/pos/sales"));
    return decided;
}

OfflinePathDecisions::Decision OfflinePathDecisions::of(const QString &method, const QString &path)
{
    const std::pair<QString, QString> key{method, path};
    if (const auto known = m_decisions.constFind(key); known != m_decisions.cend())
        return *known;
    // Reached only on a miss: a full table still answers known pairs, and the next new pair
    // empties it and is then stored alone.
    if (m_decisions.size() >= kLimit)
        m_decisions.clear();
    Decision made = std::make_shared<const OfflinePathDecision>(offlinePathDecisionFor(method, path));
    m_decisions.insert(key, made);
    return made;
}

} // namespace korvane
