// Balance deltas of pending postings on current accounts, and adding them to cached accounts.
#include "services/offline/offlineBalanceDeltas.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The patterns built with this are anchored at the end only, so whatever prefix the path has is
// accepted. Callers keep the result in statics, to build each expression once.
QRegularExpression caseless(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

// Null counts as missing. The result may refer to `fallback` itself, so a temporary passed there
// is gone after the calling statement: copy the result at once, as the invoice case does.
const Json &memberOr(const Json &map, const char *key, const Json &fallback)
{
    const Json &value = jsonMember(map, key);
    return value.is_null() ? fallback : value;
}

// Invoice totals: `grand`, else `payableAmount`, when `totals` is a map; else `grandTotal`.
const Json &invoiceAmount(const Json &entity)
{
    const Json &totals = jsonMember(entity, "totals");
    // Once `totals` is a map, `grandTotal` is not consulted, even if the map holds neither figure.
    if (totals.is_object())
        return memberOr(totals, "grand", jsonMember(totals, "payableAmount"));
    return jsonMember(entity, "grandTotal");
}

// A purchase's total; one made here holds only its lines, and its total is what the server makes
// of them: each line's net to the kuruş and its VAT on that net.
double purchaseAmount(const Json &entity)
{
    const Json &grand = jsonMember(entity, "grandTotalAmount");
    // A stored total wins over the lines, so they are added up only when it is missing or null.
    if (!grand.is_null() || !jsonMember(entity, "lines").is_array())
        return offlineNumber(grand);
    // Whole kuruş, so that adding many lines gathers no floating-point error.
    qint64 cents = 0;
    for (const Json &line : entity["lines"]) {
        if (!line.is_object())
            continue;
        // Rounding per line matters: two lines of 1 × 1.02 at 20% VAT give 102 + 20 kuruş each,
        // 2.44 in all, while rounding just the sum of 2.448 would give 2.45.
        const qint64 net = std::llround(offlineNumber(jsonMember(line, "quantity"))
                                        * offlineNumber(jsonMember(line, "unitPrice")) * 100.0);
        cents += net + std::llround(double(net) * offlineNumber(jsonMember(line, "vatRate")) / 100.0);
    }
    return double(cents) / 100.0;
}

const Json &receiptAmount(const Json &entity)
{
    const Json &totals = jsonMember(entity, "totals");
    // As with invoices, a `totals` map is final: the outer `payableAmount` is read only when there
    // is no such map.
    return totals.is_object() ? jsonMember(totals, "payableAmount") : jsonMember(entity, "payableAmount");
}

// The deltas meant for the map's `id`, compared as text without making a text of every map.
AccountBalanceDelta deltaFor(const Json &node, const std::vector<AccountBalanceDelta> &deltas,
                             const std::vector<std::string> &ids)
{
    // `ids[i]` must be the text of `deltas[i].accountId`; the two lists are read side by side. A
    // map without an identifier gets an empty sum, which the caller takes as nothing to do.
    AccountBalanceDelta sum;
    const Json &id = jsonMember(node, "id");
    if (id.is_null())
        return sum;
    // Filled only for identifiers that are not text, such as numbers. `own` may refer to it, so it
    // has to live as long as the loop.
    const std::string made = id.is_string() ? std::string() : jsonText(id);
    const std::string &own = id.is_string() ? id.get_ref<const std::string &>() : made;
    // Several deltas for one account add up; `cashMovement` is taken from the last of them.
    for (size_t i = 0; i < deltas.size(); ++i) {
        if (ids[i] != own)
            continue;
        sum.balanceDelta += deltas[i].balanceDelta;
        sum.debitDelta += deltas[i].debitDelta;
        sum.creditDelta += deltas[i].creditDelta;
        sum.cashMovement = deltas[i].cashMovement;
    }
    return sum;
}

// Whether the node takes this change's delta, and how much. An account shows its balance; one
// created here (named by its local identifier) may not show one yet: it opened at 0, as the
// server opens it.
// With `index`, the node's applied effects are looked up in its set, not its list (`at`: where
// the index found it).
std::optional<AccountBalanceDelta> pendingDeltaFor(const Json &node, const std::vector<AccountBalanceDelta> &deltas,
                                                   const std::vector<std::string> &ids, const QString &mutationId,
                                                   OfflineRecordIndex *index = nullptr,
                                                   const OfflineRecordIndex::Location *at = nullptr)
{
    // `index` and `at` go together: with an index given, `at` is dereferenced without a check.
    const Json &id = jsonMember(node, "id");
    const bool createdHere = id.is_string() && id.get_ref<const std::string &>().rfind("offline:", 0) == 0;
    // Keeps a balance from appearing on maps that merely carry the account's identifier, such as a
    // reference inside a document.
    if (!node.contains("balance") && !createdHere)
        return std::nullopt;
    AccountBalanceDelta sum = deltaFor(node, deltas, ids);
    // Also true when deltas cancel out, say +50 and -50: the node is then neither marked nor noted
    // as changed.
    if (sum.balanceDelta == 0)
        return std::nullopt;
    const bool applied = index ? index->holdsEffect(*at, node, offlineAppliedEntry(OfflineEffect::Balance, mutationId))
                               : offlineEffectAlreadyApplied(node, OfflineEffect::Balance, mutationId);
    if (applied)
        return std::nullopt;
    return sum;
}

// Call it only after pendingDeltaFor has answered for the same node and change, since nothing here
// checks whether the delta was already added.
void addToBalance(Json &node, const AccountBalanceDelta &sum, const QString &mutationId,
                  OfflineRecordIndex *index = nullptr, const OfflineRecordIndex::Location *at = nullptr)
{
    // A missing balance counts as 0. With a balance of 100 and a delta of -250 the result is -150,
    // and the side, worked out anew from it, becomes "PAYABLE".
    const double balance = offlineNumber(jsonMember(node, "balance")) + sum.balanceDelta;
    node["balance"] = balance;
    node["balanceSide"] = balanceSideOf(balance).toStdString();
    // Totals only where the answer shows them; a document posting names none.
    for (const auto &[key, delta] :
         {std::pair{"debitTotal", sum.debitDelta}, std::pair{"creditTotal", sum.creditDelta}})
        if (delta != 0 && node.contains(key))
            node[key] = offlineNumber(jsonMember(node, key)) + delta;
    markOfflineRecord(node, mutationId);
    // Must use the same route as the check in pendingDeltaFor: an effect looked up through the
    // index has to be noted through it as well.
    if (index)
        index->noteEffect(*at, node, offlineAppliedEntry(OfflineEffect::Balance, mutationId));
    else
        noteOfflineEffectApplied(node, OfflineEffect::Balance, mutationId);
}

// In place: a cached list is rewritten where it stands, never copied for one pending change.
void applyToNode(Json &node, const std::vector<AccountBalanceDelta> &deltas, const std::vector<std::string> &ids,
                 const QString &mutationId)
{
    if (node.is_array()) {
        for (Json &element : node)
            applyToNode(element, deltas, ids, mutationId);
        return;
    }
    if (!node.is_object())
        return;

    // Comes before the walk over the members, so keys added to the map are in place before its
    // iterators are taken. The walk goes on below an account that took the delta, as the same
    // account may be repeated deeper.
    if (const std::optional<AccountBalanceDelta> sum = pendingDeltaFor(node, deltas, ids, mutationId))
        addToBalance(node, *sum, mutationId);
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            applyToNode(it.value(), deltas, ids, mutationId);
}

// The same for the maps the index names; false when it cannot be used or a write would add,
// drop or move a list or map (nothing was changed then).
bool applyIndexed(Json &data, const std::vector<AccountBalanceDelta> &deltas, const std::vector<std::string> &ids,
                  const QString &mutationId, OfflineRecordIndex &index)
{
    // Works in two passes: the first checks each target and writes nothing, the second writes.
    // Refusing midway through the writes would leave some accounts changed, and the caller's full
    // walk relies on untouched data.
    std::vector<OfflineRecordIndex::Location> targets;
    std::vector<std::string> seen;
    for (const std::string &id : ids) {
        // Two deltas for one account would list its places twice; deltaFor already adds them
        // together.
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, id);
        // No answer from the index differs from an empty one: an empty list means the account is
        // not in the data, and that is a success.
        if (!found)
            return false;
        targets.insert(targets.end(), found->begin(), found->end());
    }
    for (const OfflineRecordIndex::Location &location : targets) {
        const Json *node = index.resolve(data, location);
        if (!node)
            return false;
        // Maps that take no delta are not written to, so their shape does not matter.
        if (!pendingDeltaFor(*node, deltas, ids, mutationId, &index, &location))
            continue;
        if (OfflineRecordIndex::holdsNested(*node))
            return false;
        // These are the keys addToBalance can write. A list or map standing under one of them
        // would be replaced by a plain value, which the index could not follow.
        for (const char *key :
             {"balance", "balanceSide", "debitTotal", "creditTotal", "_offlinePending", "_offlineMutationId"})
            if (jsonMember(*node, key).is_structured())
                return false;
        if (jsonMember(*node, kOfflineAppliedEffectsKey).is_object())
            return false;
    }
    for (const OfflineRecordIndex::Location &location : targets) {
        // Needs no null check: each location was resolved in the first pass, and the checks there
        // refuse writes that would move things.
        Json &node = *index.resolve(data, location);
        // Worked out again because the first pass kept no sums.
        if (const std::optional<AccountBalanceDelta> sum =
                pendingDeltaFor(node, deltas, ids, mutationId, &index, &location))
            addToBalance(node, *sum, mutationId, &index, &location);
    }
    return true;
}

} // namespace

// Recognises from path and method whether a pending change moves an account's balance, and names
// the document to read for it. For ".../invoices/INV7/Reverse-Posting" it gives the action
// "reverse-posting", the identifier "INV7" and the company's "/invoices" list.
std::optional<BalancePosting> recogniseBalancePosting(const OfflineMutationRecord &row)
{
    struct Kind
    {
        BalancePostingKind kind;
        QRegularExpression pattern;
        // Empty for cash movements: the list path then stays empty too, which tells
        // accountBalanceDeltasForMutation to skip the look-up.
        const char *segment;
    };
    // In each pattern the first group must be the identifier and the second the action, as both
    // are read by number. The segment before the identifier differs from pattern to pattern, so a
    // path fits at most one.
    static const Kind kinds[] = {
        {BalancePostingKind::Purchase, caseless("/accounting/purchases/([^/]+)/(post|reverse)$"),
         "/accounting/purchases"},
        {BalancePostingKind::Invoice, caseless("/invoices/([^/]+)/(post|reverse-posting)$"), "/invoices"},
        {BalancePostingKind::ProfessionalReceipt, caseless("/professional-receipts/([^/]+)/(post|reverse-posting)$"),
         "/professional-receipts"},
        {BalancePostingKind::BankMatch, caseless("/banking/transactions/([^/]+)/(match|reverse-match)$"),
         "/banking/transactions"},
        {BalancePostingKind::CashMovement, caseless("/accounts/([^/]+)/(collections|payments)$"), ""},
    };
    // Every pattern ends with one of these actions: most rows (creations, edits) stop here
    // without running the expressions.
    const QStringView last = QStringView(row.path).sliced(row.path.lastIndexOf(u'/') + 1);
    // Must list each action the patterns end with: one added to a pattern alone would be turned
    // away before the pattern is tried. Case is ignored here as it is there.
    static const QLatin1String actions[] = {QLatin1String("post"),
                                            QLatin1String("reverse"),
                                            QLatin1String("reverse-posting"),
                                            QLatin1String("match"),
                                            QLatin1String("reverse-match"),
                                            QLatin1String("collections"),
                                            QLatin1String("payments")};
    if (std::none_of(std::begin(actions), std::end(actions),
                     [&](QLatin1String action) { return last.compare(action, Qt::CaseInsensitive) == 0; }))
        return std::nullopt;
    for (const Kind &kind : kinds) {
        const QRegularExpressionMatch match = kind.pattern.match(row.path);
        if (!match.hasMatch())
            continue;
        // A cash movement is made by its creation; the same path read or sent otherwise makes none.
        if (kind.kind == BalancePostingKind::CashMovement && row.method.toUpper() != QLatin1String("POST"))
            return std::nullopt;
        BalancePosting posting;
        // The lower case is needed because the patterns accept capitals, while
        // balanceDeltaFromDocument compares with lower-case names.
        posting.kind = kind.kind;
        posting.action = match.captured(2).toLower();
        if (*kind.segment)
            posting.listPath = companyPrefix(row.path) + QLatin1String(kind.segment);
        // As sent: server identifiers may hold capitals.
        posting.documentId = match.captured(1);
        return posting;
    }
    return std::nullopt;
}

// A positive delta means the account owes the company more, a negative one that it owes less.
// Amounts are multiplied by the rate: posting an invoice of 100 at 32.5 gives +3250, reversing it
// -3250. No delta comes back when no account can be named or the result is 0.
std::optional<AccountBalanceDelta> balanceDeltaFromDocument(const BalancePosting &posting, const Json &body,
                                                            const Json &entity)
{
    // A cash movement carries its own rate.
    const Json &rated = posting.kind == BalancePostingKind::CashMovement ? body : entity;
    double rate = offlineNumber(jsonMember(rated, "currencyRate"));
    // A document without a rate counts at 1; left at 0, it would turn the delta into 0 and drop
    // the posting.
    if (rate == 0)
        rate = 1;
    const QString &action = posting.action;

    Json account;
    double delta = 0;
    double debit = 0;
    double credit = 0;
    switch (posting.kind) {
    case BalancePostingKind::Purchase: {
        const Json &supplier = jsonMember(entity, "supplier");
        // A `supplier` map decides alone: if it has no identifier, `supplierAccountId` is not
        // tried.
        account = supplier.is_object() ? jsonMember(supplier, "id") : jsonMember(entity, "supplierAccountId");
        const double amount = purchaseAmount(entity) * rate;
        // A posted purchase is owed to the supplier, so it lowers the balance: 1000 gives -1000,
        // and the reversal +1000. The pattern admits just these two actions.
        delta = action == QLatin1String("post") ? -amount : amount;
        break;
    }
    case BalancePostingKind::Invoice: {
        // The snapshot's account is used only when the invoice has no `accountId` of its own.
        const Json &snapshot = jsonMember(entity, "accountSnapshot");
        account = memberOr(entity, "accountId", snapshot.is_object() ? jsonMember(snapshot, "id") : Json());
        const double amount = offlineNumber(invoiceAmount(entity)) * rate;
        delta = action == QLatin1String("post") ? amount : -amount;
        break;
    }
    case BalancePostingKind::ProfessionalReceipt: {
        account = jsonMember(entity, "accountId");
        const double amount = offlineNumber(receiptAmount(entity)) * rate;
        delta = action == QLatin1String("post") ? amount : -amount;
        break;
    }
    // The path names the account in the place where the other kinds name a document, so
    // `documentId` is the account here.
    case BalancePostingKind::CashMovement: {
        // A collection lowers what the account owes the company, a payment raises it.
        account = posting.documentId.toStdString();
        const double amount = offlineNumber(jsonMember(body, "amount")) * rate;
        // The amount also goes to one of the totals: a collection of 200 gives delta -200 and
        // credit 200, a payment +200 and debit 200. The other kinds leave both totals at 0.
        delta = action == QLatin1String("collections") ? -amount : amount;
        (delta < 0 ? credit : debit) = amount;
        break;
    }
    case BalancePostingKind::BankMatch: {
        // The account chosen in the request wins over the one the cached transaction names.
        account = memberOr(body, "accountId", jsonMember(entity, "matchedAccountId"));
        // Money coming in lowers the balance, like a collection: matching an "IN" of 500 gives
        // -500, undoing the match +500. Any other direction has the opposite signs.
        double amount = offlineNumber(jsonMember(entity, "amount")) * rate;
        if (offlineIdText(jsonMember(entity, "direction")).toUpper() == QLatin1String("IN"))
            amount = -amount;
        delta = action == QLatin1String("match") ? amount : -amount;
        break;
    }
    }

    const QString accountId = account.is_null() ? QString() : offlineIdText(account);
    if (accountId.isEmpty() || delta == 0)
        return std::nullopt;
    return AccountBalanceDelta{accountId, delta, debit, credit, posting.kind == BalancePostingKind::CashMovement};
}

// For the answer that holds one account's balance; nothing nested is searched. It comes back
// unchanged if it has no `balance` or already contains this change, so applying a change twice
// counts it once.
Json applyAccountBalanceDeltasToBalance(Json data, const std::vector<AccountBalanceDelta> &deltas,
                                        const QString &accountId, const QString &mutationId)
{
    if (!data.is_object() || !data.contains("balance")
        || offlineEffectAlreadyApplied(data, OfflineEffect::Balance, mutationId))
        return data;
    const Json &named = jsonMember(data, "accountId");
    // An `accountId` inside the answer wins over the one passed in.
    const QString own = named.is_null() ? accountId : offlineIdText(named);
    AccountBalanceDelta sum;
    for (const AccountBalanceDelta &delta : deltas) {
        if (delta.accountId != own)
            continue;
        sum.balanceDelta += delta.balanceDelta;
        sum.debitDelta += delta.debitDelta;
        sum.creditDelta += delta.creditDelta;
        sum.cashMovement = delta.cashMovement;
    }
    // Deltas that add up to 0 leave no mark and no applied effect, as in pendingDeltaFor.
    if (sum.balanceDelta != 0)
        addToBalance(data, sum, mutationId);
    return data;
}

QString balanceSideOf(double balance)
{
    // The sign is read as in balanceDeltaFromDocument: above 0 the account owes the company, below
    // 0 the company owes it.
    if (balance > 0)
        return QStringLiteral("RECEIVABLE");
    if (balance < 0)
        return QStringLiteral("PAYABLE");
    return QStringLiteral("CLOSED");
}

std::optional<QString> offlineBalanceReadAccount(const QString &path)
{
    static const QRegularExpression balance = caseless("/accounts/([^/]+)/balance$");
    const QRegularExpressionMatch match = balance.match(path);
    // The identifier comes back as it stands in the path, capitals included, though the match
    // itself ignores case.
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

// Fills in a pending collection or payment from its request, so that it reads like a full
// movement. A path with another ending gives `pending` back untouched.
Json offlineCompletedCashMovement(Json pending, const QString &path, const Json &body)
{
    const QString lowered = path.toLower();
    const bool collection = lowered.endsWith(QLatin1String("/collections"));
    if (!collection && !lowered.endsWith(QLatin1String("/payments")))
        return pending;
    const double amount = offlineNumber(jsonMember(body, "amount"));
    // The rate as the balance delta reads it: none (or 0) is 1.
    double rate = offlineNumber(jsonMember(body, "currencyRate"));
    if (rate == 0)
        rate = 1;
    // The signs and the rate follow balanceDeltaFromDocument, so the movement and the account's
    // balance agree. A collection of 100 at rate 30 shows credit 100, base credit 3000 and a
    // balance delta of -3000, with both debit figures at 0.
    const double base = amount * rate;
    const Json &currency = jsonMember(body, "currencyCode");
    const QString typedNote = offlineIdText(jsonMember(body, "note")).trimmed();
    // A note of blanks counts as none and gets the default text for its kind. The same text goes
    // to `note` and `description`.
    const QString note = !typedNote.isEmpty() ? typedNote
                         : collection         ? QStringLiteral("Yerel tahsilat")
                                              : QStringLiteral("Yerel ödeme / iade");
    const Json &paymentDate = jsonMember(body, "paymentDate");

    // Another name for `pending`, not a copy: what is written through it is in the value returned
    // below.
    Json &completed = pending;
    completed["movementType"] = collection ? "COLLECTION" : "PAYMENT";
    completed["currencyCode"] = currency.is_string() && !currency.get_ref<const std::string &>().empty() ? currency
                                                                                                         : Json("TRY");
    completed["currencyAmount"] = amount;
    completed["currencyRate"] = rate;
    completed["debitAmount"] = collection ? 0.0 : amount;
    completed["creditAmount"] = collection ? amount : 0.0;
    completed["baseDebitAmount"] = collection ? 0.0 : base;
    completed["baseCreditAmount"] = collection ? base : 0.0;
    completed["balanceDelta"] = collection ? -base : base;
    // Without a payment date, the movement takes the time the pending record was created.
    completed["movementDate"] = paymentDate.is_null() ? jsonMember(pending, "createdAt") : paymentDate;
    completed["externalReference"] = jsonMember(body, "externalReference");
    completed["note"] = note.toStdString();
    completed["description"] = note.toStdString();
    return pending;
}

// Builds the answer of a balance request from an account's row in a list. The side is worked out
// from the figure, not copied, so the two cannot disagree.
Json offlineBalanceOfAccountRow(const Json &row)
{
    Json balance = Json::object();
    const double figure = offlineNumber(jsonMember(row, "balance"));
    balance["accountId"] = jsonMember(row, "id");
    balance["balance"] = figure;
    balance["balanceSide"] = balanceSideOf(figure).toStdString();
    const Json &currency = jsonMember(row, "currencyCode");
    balance["currencyCode"] = currency.is_string() && !currency.get_ref<const std::string &>().empty() ? currency
                                                                                                       : Json("TRY");
    // A total that cannot be read as a number is left out instead of shown as 0; addToBalance then
    // does not add to it either, since it changes only totals already there.
    for (const char *key : {"debitTotal", "creditTotal"})
        if (const std::optional<double> total = readOfflineNumber(jsonMember(row, key)))
            balance[key] = *total;
    // Which waiting changes the figure holds: laid over the answer again, each counts once.
    const Json &applied = jsonMember(row, kOfflineAppliedEffectsKey);
    if (applied.is_array())
        balance[kOfflineAppliedEffectsKey] = applied;
    return balance;
}

Json applyAccountBalanceDeltasToData(Json data, const std::vector<AccountBalanceDelta> &deltas,
                                     const QString &mutationId, OfflineRecordIndex *index)
{
    std::vector<std::string> ids;
    // One entry per delta, in the same order and with repeats kept, because deltaFor pairs the two
    // lists by position.
    for (const AccountBalanceDelta &delta : deltas)
        ids.push_back(delta.accountId.toStdString());
    if (index) {
        if (applyIndexed(data, deltas, ids, mutationId, *index))
            return data;
        // The full walk below changes the data without telling the index, so what the index knew
        // can no longer be relied on. applyIndexed changed nothing before it refused, so no delta
        // is added twice.
        index->invalidate();
    }
    applyToNode(data, deltas, ids, mutationId);
    return data;
}

// Gives at most one delta for a pending change. `row` and `posting` are references used after the
// wait for the cached document, so the caller must keep both alive until the task is done.
QCoro::Task<StoreResult<std::vector<AccountBalanceDelta>>>
OfflineStore::accountBalanceDeltasForMutation(const OfflineMutationRecord &row,
                                              const std::optional<BalancePosting> &posting)
{
    if (!posting)
        co_return StoreResult<std::vector<AccountBalanceDelta>>{};
    // A cash movement names no document: no look-up (a day of collections has thousands).
    StoreResult<std::optional<Json>> document;
    if (!posting->listPath.isEmpty())
        document = co_await cachedEntity(posting->listPath, posting->documentId);
    StoreResult<std::vector<AccountBalanceDelta>> result;
    // A failed look-up is passed on with an empty list, so the caller can tell it from a change
    // that moves no balance.
    result.error = document.error;
    // The body read where it stands: a day of collections is not copied once per read.
    static const Json noBody = Json::object();
    // A document that is not cached is read as null: it names no account or amount, so no delta
    // results. A cash movement needs just the body and is not affected.
    const std::optional<AccountBalanceDelta> delta =
        balanceDeltaFromDocument(*posting, row.body ? *row.body : noBody, document.value ? *document.value : Json());
    if (document.ok() && delta)
        result.value.push_back(*delta);
    co_return result;
}

} // namespace korvane
