#pragma once

// What the rules of the waiting changes decide from a change's method and path alone, made once
// for each distinct pair and kept: a day of changes names the same few paths thousands of times
// on every read of the cache, and each rule (lowered copies, path patterns) costs more than a
// look-up. Only what no body can change is kept here; what the body decides (an action's patch,
// a nested item's patch, a creation's status, the labels a record shows) is made per row.

#include "services/offline/offlineBalanceDeltas.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace korvane {

struct OfflinePathDecision
{
    bool post = false;  // the method is POST, in any case
    bool patch = false; // the method is PATCH, in any case
    // A POST that creates a record (offlineMutationLikelyCreatesEntity), and where it shows: the
    // list path, the key of that answer's list and whether the record is the whole answer. The
    // three are left empty for any other change.
    bool createsEntity = false;
    QString createListPath;
    QString collectionKey;
    bool singularResource = false;
    // The path names an action on one record (offlinePathMayBeAction); the body decides whether
    // it shows (an action whose patch is empty does not).
    bool mayAct = false;
    // The path names an item nested in a record (offlineNestedProjectionFor finds one whatever
    // the body).
    bool mayNest = false;
    // recogniseBalancePosting of the change.
    std::optional<BalancePosting> balancePosting;
    // A POST to a point of sale's sales: complete wherever it shows.
    bool sale = false;

    bool operator==(const OfflinePathDecision &) const = default;
};

// The decision made afresh.
OfflinePathDecision offlinePathDecisionFor(const QString &method, const QString &path);

// The decisions made so far, by the exact texts of method and path. Never stale: a text decides
// the same whenever it is asked. Touched by one thread only (the store's); a decision handed out
// stays valid while it is held, also when the next one drops them all.
class OfflinePathDecisions
{
public:
    using Decision = std::shared_ptr<const OfflinePathDecision>;
    // All are dropped when full; the next reads make them again.
    static constexpr qsizetype kLimit = 8192;

    Decision of(const QString &method, const QString &path);
    qsizetype size() const { return m_decisions.size(); }

private:
    QHash<std::pair<QString, QString>, Decision> m_decisions;
};

} // namespace korvane
