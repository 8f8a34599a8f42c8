/*
 * Works out from a pending action's path and body which fields its record, or an item inside that
 * record, should show for now. For a record, offlineActionProjectionFor passes the path through
 * offlinePathMayBeAction, then builds the patch in three steps: the body's `status`, the first
 * matching PatchRow, and the verb's own status if none is set yet. Nested items take a separate
 * route through nestedKinds(), and mergeNestedRecordIntoData lays their patch over a copy of the
 * data. The lookup tables are function-local statics, built on first use and then just read; in
 * the row and kind tables, order decides which entry applies.
 */
#include "services/offline/offlineActionProjection.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineSyncHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korvane {

namespace {

const QStringList &actionVerbs()
{
    // Compared with a lower-cased last segment, so entries must be lower case. Being listed just
    // lets a path through the gate: "respond" has no row and no entry in verbStatuses(), so it
    // gives a projection only if the body carries a `status`.
    static const QStringList verbs = {"start",
                                      "pause",
                                      "resume",
                                      "complete",
                                      "cancel",
                                      "archive",
                                      "reopen",
                                      "schedule",
                                      "status",
                                      "plan",
                                      "dispatch",
                                      "arrive",
                                      "skip",
                                      "fail",
                                      "post",
                                      "reverse",
                                      "reverse-posting",
                                      "post-stock",
                                      "reverse-stock",
                                      "reconcile",
                                      "respond",
                                      "send-materials",
                                      "receive",
                                      "convert-to-invoice",
                                      "convert-to-quote",
                                      "void",
                                      "approve",
                                      "reject",
                                      "submit",
                                      "pay",
                                      "finalize",
                                      "match",
                                      "reverse-match",
                                      "read",
                                      "close",
                                      "post-production"};
    return verbs;
}

// Segments that make an action one on a nested item, not on the record.
const QStringList &nestedKindNames()
{
    // The same five names as in nestedKinds(). A kind missing here would let
    // ".../work-orders/w1/operations/o1/start" pass as an action on a record, with "o1" as its
    // identifier and ".../operations" as its list.
    static const QStringList names = {"operations", "tasks", "stops", "postings", "parts"};
    return names;
}

// What a row's `add` can read. The members refer to locals and arguments of
// offlineActionProjectionPatch, so a row must copy what it keeps and not hold on to the struct.
struct PatchInput
{
    const QString &lower; // the path in lower case
    const Json &body;
    const std::string &now;
};

// Case-sensitive, hence the lower-cased path. The endings start with "/" so that they match a
// whole segment: "/match" does not accept ".../reverse-match". An empty list gives false, which is
// why the caller tests for emptiness first.
bool endsWithAny(const QString &lower, const std::vector<const char *> &endings)
{
    return std::any_of(endings.begin(), endings.end(),
                       [&](const char *ending) { return lower.endsWith(QLatin1String(ending)); });
}

bool containsAny(const QString &lower, const std::vector<const char *> &fragments)
{
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const char *fragment) { return lower.contains(QLatin1String(fragment)); });
}

// A body entry that is present and not null.
const Json *given(const Json &body, const char *key)
{
    // A null in the body counts as absent, so it does not overwrite what the record already holds.
    // The pointer refers to the looked-up value itself; rows copy through it at once.
    const Json &value = jsonMember(body, key);
    return value.is_null() ? nullptr : &value;
}

// The body's `status` as trimmed text; "" when it has none.
QString bodyStatus(const Json &body) { return toQString(jsonText(jsonMember(body, "status"))).trimmed(); }

// Posting records merge one level deep into an existing one: posting again clears a reversal.
Json posted(const std::string &now)
{
    Json record = Json::object();
    record["status"] = "POSTED";
    record["postedAt"] = now;
    record["reversedAt"] = nullptr;
    return record;
}

// Leaves `postedAt` out on purpose of the merge: laid one level deep over an existing posting, the
// time of posting survives next to the time of reversal.
Json reversed(const std::string &now)
{
    Json record = Json::object();
    record["status"] = "REVERSED";
    record["reversedAt"] = now;
    return record;
}

void statusByEnding(Json &patch, const QString &lower,
                    const std::vector<std::pair<const char *, const char *>> &endings)
{
    // The first matching pair wins and replaces a status taken from the body. With no match the
    // patch stays as it was, so "/hr/advances/a1/cancel" still gets "CANCELLED" from
    // verbStatuses() afterwards.
    for (const auto &[ending, status] : endings) {
        if (lower.endsWith(QLatin1String(ending))) {
            patch["status"] = status;
            return;
        }
    }
}

// One row of what an action adds to its record: the lower-cased path contains one of
// `containsAny` (any path when empty) and ends with one of `endsWith` (any ending when empty).
// The first row that matches decides, even when it adds nothing.
struct PatchRow
{
    std::vector<const char *> containsAny;
    std::vector<const char *> endsWith;
    // A plain function pointer, so the lambdas in the rows cannot capture; whatever they need has
    // to come through PatchInput.
    void (*add)(Json &patch, const PatchInput &in);
};

// What posting and reversing stock, receipts and invoices adds to the record.
std::vector<PatchRow> postingPatchRows()
{
    // These rows leave `status` alone, and none of their endings is in verbStatuses(). Posting an
    // invoice therefore changes `erpPostingStatus` and `erpPosting`, while the invoice's own
    // status changes only if the body names one. The two stock rows have no path condition and so
    // apply to records of whatever kind.
    return {
        {{}, {"/post-stock"}, [](Json &p, const PatchInput &in) { p["stockPosting"] = posted(in.now); }},
        {{}, {"/reverse-stock"}, [](Json &p, const PatchInput &in) { p["stockPosting"] = reversed(in.now); }},
        {{"/professional-receipts/"},
         {"/post"},
         [](Json &p, const PatchInput &in) { p["erpPosting"] = posted(in.now); }},
        {{"/professional-receipts/"},
         {"/reverse-posting"},
         [](Json &p, const PatchInput &in) { p["erpPosting"] = reversed(in.now); }},
        {{"/invoices/"},
         {"/post"},
         [](Json &p, const PatchInput &in) {
             p["erpPostingStatus"] = "POSTED";
             p["erpPosting"] = posted(in.now);
             // Without a warehouse in the body the key is left out of the patch, rather than sent
             // as null over the record's own.
             if (const Json *warehouse = given(in.body, "warehouseId"))
                 p["warehouseId"] = *warehouse;
         }},
        {{"/invoices/"},
         {"/reverse-posting"},
         [](Json &p, const PatchInput &in) {
             p["erpPostingStatus"] = "REVERSED";
             p["erpPosting"] = reversed(in.now);
         }},
        {{"/invoices/"},
         {"/reconcile"},
         [](Json &p, const PatchInput &in) {
             p["reconciled"] = true;
             p["reconciledAt"] = in.now;
         }},
    };
}

// What the accounting actions add to purchases, journals and periods.
std::vector<PatchRow> accountingPatchRows()
{
    // Unlike the invoice rows, these write `status` itself and so replace one taken from the body.
    // "/post" and "/reverse" have no entry in verbStatuses(): without their rows, purchases and
    // journals would get no status from the verb.
    return {
        {{"/accounting/purchases/"},
         {"/post"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "POSTED";
             p["postedAt"] = in.now;
         }},
        {{"/accounting/purchases/"},
         {"/reverse"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "REVERSED";
             p["reversedAt"] = in.now;
             if (const Json *reason = given(in.body, "reason"))
                 p["reverseReason"] = *reason;
         }},
        {{"/accounting/journals/"}, {"/reverse"}, [](Json &p, const PatchInput &) { p["status"] = "REVERSED"; }},
        {{"/accounting/periods/"},
         {"/close"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "CLOSED";
             p["closedAt"] = in.now;
         }},
        {{"/accounting/periods/"}, {"/reopen"}, [](Json &p, const PatchInput &) { p["status"] = "OPEN"; }},
    };
}

// What the production actions add to work orders, material usages, subcontracts and inspections.
std::vector<PatchRow> productionPatchRows()
{
    return {
        {{"/work-orders/"},
         {"/post-production"},
         [](Json &p, const PatchInput &in) {
             const double output = offlineNumber(jsonMember(in.body, "outputQuantity"));
             const double scrap = offlineNumber(jsonMember(in.body, "scrapQuantity"));
             // True only for the JSON boolean; a text "true" or the number 1 does not complete the
             // order.
             const bool finalPosting = jsonMember(in.body, "finalPosting") == Json(true);
             const Json &materials = jsonMember(in.body, "materials");
             // Kept as amounts to add, since the order's present quantities cannot be known from
             // the path and body. An output of 40 with scrap 2 gives deltas of 40 and 2, whatever
             // was completed before.
             p["completedQuantityDelta"] = output;
             p["scrapQuantityDelta"] = scrap;
             Json posting = Json::object();
             posting["outputQuantity"] = output;
             posting["scrapQuantity"] = scrap;
             posting["finalPosting"] = finalPosting;
             // Anything but a list becomes an empty list, so `materials` in the posting can be
             // walked without a check.
             posting["materials"] = materials.is_array() ? materials : Json::array();
             p["lastOfflineProductionPosting"] = std::move(posting);
             // "/post-production" has no status in verbStatuses(), so a posting that is not final
             // leaves the order's status as it is, unless the body names one.
             if (finalPosting)
                 p["status"] = "COMPLETED";
         }},
        {{"/material-usages/"},
         {"/reverse"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "REVERSED";
             p["reversedAt"] = in.now;
             if (const Json *reason = given(in.body, "reason"))
                 p["reverseReason"] = *reason;
         }},
        {{"/subcontracts/"},
         {"/send-materials"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "MATERIAL_SENT";
             p["materialPostingStatus"] = "POSTED";
             p["materialPosting"] = posted(in.now);
         }},
        {{"/subcontracts/"},
         {"/receive"},
         [](Json &p, const PatchInput &) {
             p["receiptPostingStatus"] = "POSTED";
             p["status"] = "PARTIAL";
         }},
        {{"/quality-inspections/"},
         {"/start"},
         [](Json &p, const PatchInput &in) {
             // The verb alone would give the same status; the row is needed for `startedAt`, and
             // it also overrides a status from the body.
             p["status"] = "IN_PROGRESS";
             p["startedAt"] = in.now;
         }},
        {{"/quality-inspections/"},
         {"/complete"},
         [](Json &p, const PatchInput &in) {
             // The outcome the user chose (APPROVED, CONDITIONAL, REJECTED) is the record's status,
             // already taken from the body; the record then holds what the completion sent.
             if (!p.contains("status"))
                 p["status"] = "COMPLETED";
             p["completedAt"] = in.now;
             // Tests for the key's presence instead of using `given`, so a null that was sent is
             // copied too. The check must come before the read: looking up a missing key in a
             // const map is not allowed.
             for (const char *key : {"acceptedQuantity", "rejectedQuantity", "conclusion", "checks"})
                 if (in.body.is_object() && in.body.contains(key))
                     p[key] = in.body[key];
         }},
    };
}

// What the sales, banking and people actions add to their records.
std::vector<PatchRow> salesAndPeoplePatchRows()
{
    // The new invoice or quote has no identifier yet, so the patch holds a pending flag in place
    // of a link to it.
    return {
        {{"/quotes/", "/marketplace/orders/"},
         {"/convert-to-invoice"},
         [](Json &p, const PatchInput &) {
             p["status"] = "CONVERTED";
             p["convertedToInvoicePending"] = true;
         }},
        {{"/b2b/orders/"},
         {"/convert-to-quote"},
         [](Json &p, const PatchInput &) {
             p["status"] = "CONVERTED";
             p["convertedToQuotePending"] = true;
         }},
        {{"/pos/sales/"},
         {"/void"},
         [](Json &p, const PatchInput &in) {
             p["status"] = "VOIDED";
             p["voidedAt"] = in.now;
         }},
        {{"/banking/transactions/"},
         {"/match"},
         [](Json &p, const PatchInput &in) {
             // The match has its own field; `status` stays out of the patch unless the body gives
             // one, as neither "/match" nor "/reverse-match" has a verb status.
             p["matchStatus"] = "MATCHED";
             p["matchedAt"] = in.now;
         }},
        {{"/banking/transactions/"},
         {"/reverse-match"},
         [](Json &p, const PatchInput &) {
             p["matchStatus"] = "UNMATCHED";
             p["matchedAt"] = nullptr; // the merge clears the match time
         }},
        {{"/hr/advances/", "/hr/expenses/", "/hr/commissions/"},
         {},
         [](Json &p, const PatchInput &in) {
             // With no ending condition this row takes every action on these three paths, and rows
             // after it are not tried. "/submit", "/reject" and "/reverse" have no general verb
             // status, so they depend on this list: "/hr/expenses/e1/submit" gives "SUBMITTED".
             statusByEnding(p, in.lower,
                            {{"/submit", "SUBMITTED"},
                             {"/approve", "APPROVED"},
                             {"/reject", "REJECTED"},
                             {"/pay", "PAID"},
                             {"/reverse", "REVERSED"}});
         }},
        {{"/hr/performance/"},
         {},
         [](Json &p, const PatchInput &in) {
             // Both statuses equal the general ones for these verbs. The difference is precedence:
             // here they replace a status from the body, while the general ones apply only when
             // none is set.
             statusByEnding(p, in.lower, {{"/finalize", "FINALIZED"}, {"/archive", "ARCHIVED"}});
         }},
    };
}

// Every row, in the order they are tried.
const std::vector<PatchRow> &patchRows()
{
    // Since the first match ends the search, a broad row placed early hides narrower ones behind
    // it. Put a new row before those that would also accept its path.
    static const std::vector<PatchRow> rows = [] {
        std::vector<PatchRow> all;
        // Taken by value because the elements of an initializer list are const; the copy is what
        // can be moved from.
        for (std::vector<PatchRow> part :
             {postingPatchRows(), accountingPatchRows(), productionPatchRows(), salesAndPeoplePatchRows()})
            all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        return all;
    }();
    return rows;
}

// The status a verb gives on its own, by the path's ending.
const std::vector<std::pair<const char *, const char *>> &verbStatuses()
{
    // Each ending is one whole segment, so at most one can fit a path and their order does not
    // matter.
    static const std::vector<std::pair<const char *, const char *>> statuses = {
        {"/start", "IN_PROGRESS"}, {"/pause", "PAUSED"},        {"/resume", "IN_PROGRESS"}, {"/complete", "COMPLETED"},
        {"/cancel", "CANCELLED"},  {"/archive", "ARCHIVED"},    {"/reopen", "OPEN"},        {"/schedule", "SCHEDULED"},
        {"/plan", "PLANNED"},      {"/dispatch", "DISPATCHED"}, {"/arrive", "ARRIVED"},     {"/skip", "SKIPPED"},
        {"/fail", "FAILED"},       {"/approve", "APPROVED"},    {"/pay", "PAID"},           {"/finalize", "FINALIZED"},
        {"/close", "CLOSED"},      {"/void", "VOIDED"},         {"/read", "READ"},
    };
    return statuses;
}

// A kind of item nested in a record, in the order they are looked for.
struct NestedKind
{
    // Compared with the path's segments as they were sent, capitals included.
    const char *name;
    bool reverseOnly;
    // Gets the verb in lower case, and the body as sent.
    Json (*patch)(const QString &verb, const Json &body, const std::string &now);
};

// A verb outside `known` becomes its own upper-case form, so a nested action always has some
// status: "hold" gives "HOLD".
QString verbStatus(const QString &verb, const std::vector<std::pair<const char *, const char *>> &known)
{
    for (const auto &[name, status] : known)
        if (verb == QLatin1String(name))
            return QString::fromLatin1(status);
    return verb.toUpper();
}

const std::vector<NestedKind> &nestedKinds()
{
    // The first kind that fits wins, not the deepest: a path holding both "operations" and "tasks"
    // is read as an action on the operation.
    static const std::vector<NestedKind> kinds = {
        {"operations", false,
         [](const QString &verb, const Json &, const std::string &now) {
             Json p = Json::object();
             p["status"] = verbStatus(verb, {{"start", "IN_PROGRESS"}, {"complete", "COMPLETED"}, {"skip", "SKIPPED"}})
                               .toStdString();
             if (verb == QLatin1String("start"))
                 p["startedAt"] = now;
             else if (verb == QLatin1String("complete"))
                 p["completedAt"] = now;
             return p;
         }},
        {"tasks", false,
         [](const QString &, const Json &body, const std::string &now) {
             Json p = Json::object();
             // For tasks the verb is not looked at: a body status of " done " gives "DONE", and so
             // does a body without one.
             const QString status = bodyStatus(body);
             p["status"] = status.isEmpty() ? std::string("DONE") : status.toUpper().toStdString();
             p["completedAt"] = now;
             return p;
         }},
        {"stops", false,
         [](const QString &verb, const Json &, const std::string &) {
             Json p = Json::object();
             p["status"] =
                 verbStatus(verb,
                            {{"arrive", "ARRIVED"}, {"complete", "COMPLETED"}, {"skip", "SKIPPED"}, {"fail", "FAILED"}})
                     .toStdString();
             return p;
         }},
        {"parts", true,
         [](const QString &, const Json &, const std::string &) {
             Json p = Json::object();
             // The verb needs no look here: `reverseOnly` lets nothing but "reverse" reach this
             // patch, nor the one for postings.
             p["status"] = "REVERSED";
             return p;
         }},
        {"postings", true,
         [](const QString &, const Json &, const std::string &) {
             Json p = Json::object();
             p["status"] = "REVERSED";
             return p;
         }},
    };
    return kinds;
}

// `count` must not be negative: mid() takes -1 as "up to the end" and would return the whole path.
// A count of 0 gives "/".
QString joinedPath(const QStringList &segments, qsizetype count) { return u'/' + segments.mid(0, count).join(u'/'); }

// Walks the data and returns a changed copy. `insideRoot` turns true below the record `parentId`
// and stays so for its descendants, so an operation "10" under w1 is patched while an operation
// "10" under w2 is not.
Json mergeNested(const Json &node, bool insideRoot, const std::string &mutationId, const QString &nestedId,
                 const Json &patch, const QString &parentId)
{
    if (node.is_array()) {
        Json out = Json::array();
        for (const Json &element : node)
            out.push_back(mergeNested(element, insideRoot, mutationId, nestedId, patch, parentId));
        return out;
    }
    if (!node.is_object())
        return node;
    Json copy = node;
    const std::optional<QString> id = offlineRecordId(copy);
    // A map without an identifier gives an empty optional, which equals no text, so it is just
    // walked through.
    const bool isParent = id == parentId;
    const bool inside = insideRoot || isParent;
    // The patch replaces whole values key by key, with no merging inside them. The item is
    // returned at once, so its own children are not searched.
    if (inside && id == nestedId) {
        if (patch.is_object())
            for (auto it = patch.begin(); it != patch.end(); ++it)
                copy[it.key()] = it.value();
        copy["_offlinePending"] = true;
        copy["_offlineMutationId"] = mutationId;
        return copy;
    }
    for (auto it = copy.begin(); it != copy.end(); ++it)
        if (it.value().is_array() || it.value().is_object())
            it.value() = mergeNested(it.value(), inside, mutationId, nestedId, patch, parentId);
    // Done after the walk, so no key is added during the iteration. Maps between the parent and
    // the item get no mark.
    if (isParent) {
        copy["_offlinePending"] = true;
        copy["_offlineMutationId"] = mutationId;
    }
    return copy;
}

} // namespace

QStringList offlineSegments(const QString &path) { return path.split(u'/', Qt::SkipEmptyParts); }

bool offlineIsActionVerb(const QString &verb) { return actionVerbs().contains(verb); }

bool offlinePathMayBeAction(const QString &path)
{
    // Most rows (creations, edits) end in no verb: told without splitting the path.
    const std::optional<QString> last = offlineLastPathSegment(path);
    if (!last || !offlineIsActionVerb(last->toLower()))
        return false;
    const QStringList segments = offlineSegments(path);
    // Four is the least that leaves a list path of two segments: "/c1/work-orders/w1/start" gives
    // "/c1/work-orders", "w1" and the verb.
    if (segments.size() < 4)
        return false;
    for (const QString &kind : nestedKindNames())
        if (segments.contains(kind))
            return false;
    return true;
}

std::optional<OfflineActionProjection> offlineActionProjectionFor(const QString &path, const Json &body)
{
    if (!offlinePathMayBeAction(path))
        return std::nullopt;
    const QStringList segments = offlineSegments(path);
    Json patch = offlineActionProjectionPatch(path, body);
    // A known verb may still add nothing, such as "respond" with no status in the body.
    if (patch.empty())
        return std::nullopt;
    // The gate ensured at least 4 segments, so the index is 2 or more. For
    // "/companies/c1/work-orders/w1/start" it is 3: the identifier is "w1" and the list path
    // "/companies/c1/work-orders".
    const qsizetype idIndex = segments.size() - 2;
    return OfflineActionProjection{joinedPath(segments, idIndex), segments.at(idIndex), std::move(patch)};
}

Json offlineActionProjectionPatch(const QString &path, const Json &body)
{
    const std::string now = offlineNow().toStdString();
    const QString lower = offlineLowerPath(path);
    Json patch = Json::object();
    const QString status = bodyStatus(body);
    // Set before the rows run: completing a quality inspection checks whether a status is already
    // there, and other rows may overwrite it.
    if (!status.isEmpty())
        patch["status"] = status.toUpper().toStdString();

    const PatchInput input{lower, body, now};
    for (const PatchRow &row : patchRows()) {
        const bool matches = (row.containsAny.empty() || containsAny(lower, row.containsAny))
                             && (row.endsWith.empty() || endsWithAny(lower, row.endsWith));
        if (matches) {
            row.add(patch, input);
            break;
        }
    }
    // A status in the body would already be in the patch, so what offlineActionStatus can still
    // add here is the verb's.
    if (!patch.contains("status"))
        if (const std::optional<QString> fallback = offlineActionStatus(path, body))
            patch["status"] = fallback->toStdString();
    return patch;
}

// Does not consult the rows, so its answer can differ from the patch's:
// "/accounting/purchases/p1/post" gives none here but "POSTED" in the patch.
std::optional<QString> offlineActionStatus(const QString &path, const Json &body)
{
    const QString status = bodyStatus(body);
    if (!status.isEmpty())
        return status.toUpper();
    const QString lower = offlineLowerPath(path);
    for (const auto &[ending, verbStatus] : verbStatuses())
        if (lower.endsWith(QLatin1String(ending)))
            return QString::fromLatin1(verbStatus);
    return std::nullopt;
}

std::optional<OfflineNestedProjection> offlineNestedProjectionFor(const QString &path, const Json &body)
{
    // Fewer than six "/" hold fewer than seven segments: told without splitting the path.
    if (path.count(u'/') < 6)
        return std::nullopt;
    const QStringList segments = offlineSegments(path);
    // Still needed after the count of "/": doubled or trailing slashes are counted there but make
    // no segments.
    if (segments.size() < 7)
        return std::nullopt;
    const std::string now = offlineNow().toStdString();
    const QString verb = segments.last().toLower();
    for (const NestedKind &kind : nestedKinds()) {
        const qsizetype position = segments.indexOf(QLatin1String(kind.name));
        // The kind needs a parent before it and an identifier and a verb after it. At position 0,
        // `position - 1` below would be out of range.
        if (position <= 0 || segments.size() - position - 1 < 2)
            continue;
        if (kind.reverseOnly && verb != QLatin1String("reverse"))
            continue;
        // For "/api/companies/c1/work-orders/w1/operations/o1/start" the position is 5: the list
        // path takes the first 4 segments, the parent is "w1", the item "o1", and the patch holds
        // "IN_PROGRESS" and `startedAt`.
        return OfflineNestedProjection{joinedPath(segments, position - 1), segments.at(position - 1),
                                       segments.at(position + 1), kind.patch(verb, body, now)};
    }
    return std::nullopt;
}

Json mergeNestedRecordIntoData(const Json &data, const QString &mutationId, const QString &nestedId, const Json &patch,
                               const QString &parentId)
{
    // Starts outside the parent, so nothing is patched until a map with `parentId` is met; data
    // without it comes back unchanged.
    return mergeNested(data, false, mutationId.toStdString(), nestedId, patch, parentId);
}

} // namespace korvane
