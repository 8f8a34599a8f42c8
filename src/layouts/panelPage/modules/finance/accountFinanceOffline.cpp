/*
 * Works out an account's figures from cached answers and the outbox, and writes them back to the
 * accounts list. Movements are read first, and each pending one is matched by mutation id to its
 * outbox row, whose request body supplies the amounts. The projection then sums the balance
 * effects written by that completion, so it needs completed rows as input. It returns both the
 * projected figures and the base without pending movements, and publishing stores the two
 * together. That stored base is what keeps a repeated projection on the same row from adding a
 * movement twice.
 */
#include "layouts/panelPage/modules/finance/accountFinanceOffline.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/panelFormat.h"
#include "services/offline/offlineEffects.h"

#include <algorithm>
#include <unordered_map>

namespace korvane {

namespace {

// A pending movement whose outbox row lies beyond this many is not completed and keeps the fields
// the cache gave it.
constexpr int kOutboxRowsRead = 250;

bool isPending(const Json &movement)
{
    // The type is tested before the read because get<bool> throws on other types; a flag stored as
    // 1 or as text does not count as pending.
    const Json &flag = jsonMember(movement, "_offlinePending");
    return flag.is_boolean() && flag.get<bool>();
}

double numberOr(const Json &value, double fallback) { return panelReadNumber(value).value_or(fallback); }

// A side by the sign: above zero the account owes the company.
const char *sideOf(double balance)
{
    return balance > 0 ? "RECEIVABLE" : balance < 0 ? "PAYABLE" : "CLOSED";
}

// A member stored as null counts as absent, so a null in a balance never replaces a figure the row
// already has.
bool present(const Json &map, const char *key) { return !jsonMember(map, key).is_null(); }

// Trimmed, so that identifiers differing only in outer spaces still match; a row without one gives
// an empty string.
QString idOf(const Json &row) { return panelMapValue(row, {QStringLiteral("id")}, QString()).trimmed(); }

// The query of the unfiltered accounts list, under which its copy is kept.
QueryMap unfilteredAccountsQuery()
{
    return {{QStringLiteral("limit"), QStringLiteral("100")},
            {QStringLiteral("offset"), QStringLiteral("0")},
            {QStringLiteral("sortBy"), QStringLiteral("accountName")},
            {QStringLiteral("sortDir"), QStringLiteral("asc")}};
}

std::optional<Json> rowWithId(const Json &data, const QString &id)
{
    // The first match wins, and the row is moved out of the list instead of being copied.
    for (Json &row : ApiController::dataList(data, {"items"}))
        if (idOf(row) == id)
            return std::move(row);
    return std::nullopt;
}

} // namespace

QCoro::Task<std::vector<Json>> loadOfflineMovementProjection(WorkspaceCore &core, QString companyId, QString accountId,
                                                             QString movementType)
{
    const QString path = companyPath(companyId, {QStringLiteral("accounts"), accountId, QStringLiteral("movements")});
    QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")}, {QStringLiteral("offset"), QStringLiteral("0")}};
    WorkspaceCore::addTrimmed(query, QStringLiteral("movementType"), movementType);
    const ApiResult answer = co_await core.api.get(path, std::move(query));
    // A failed read gives the same empty list as an account without movements; the caller cannot
    // tell the two apart here.
    if (!answer.success())
        co_return std::vector<Json>();
    std::vector<Json> rows = ApiController::dataList(answer.data(), {"items", "movements"});
    co_return co_await enrichOfflineCashMovements(core, std::move(rows));
}

QCoro::Task<Json> loadOfflineAccountRow(WorkspaceCore &core, QString companyId, Json shown)
{
    const QString id = idOf(shown);
    // An empty identifier would match the first list row that has none, so the lookup is skipped
    // and no request is made.
    if (id.isEmpty())
        co_return shown;
    const QString path = companyPath(companyId, {QStringLiteral("accounts")});
    const ApiResult answer = co_await core.api.get(path, unfilteredAccountsQuery());
    // Passing std::move(shown) to value_or is only a cast: the row is moved from when the list
    // holds no match, and is left alone otherwise.
    co_return answer.success() ? rowWithId(answer.data(), id).value_or(std::move(shown)) : std::move(shown);
}

QCoro::Task<std::vector<Json>> enrichOfflineCashMovements(WorkspaceCore &core, std::vector<Json> movements)
{
    const bool anyPending = std::any_of(movements.cbegin(), movements.cend(), isPending);
    // Without a pending movement there is nothing to complete, and the outbox is not read at all.
    if (!anyPending)
        co_return movements;
    const std::vector<Json> outbox = co_await core.api.offlineRecentMutations(kOutboxRowsRead);
    // The map points into `outbox`, which therefore has to stay alive and unchanged until the loop
    // below is done. For a repeated mutation id, emplace keeps the first row.
    std::unordered_map<std::string, const Json *> byMutation;
    for (const Json &row : outbox) {
        const std::string id = jsonText(jsonMember(row, "mutation_id"));
        if (!id.empty())
            byMutation.emplace(id, &row);
    }
    for (Json &movement : movements) {
        if (!isPending(movement))
            continue;
        const auto found = byMutation.find(jsonText(jsonMember(movement, "_offlineMutationId")));
        if (found == byMutation.end())
            continue;
        const Json &row = *found->second;
        // Delivered, its effect is in the server's figures or in what the cache lays over them.
        const bool delivered = jsonText(jsonMember(row, "status")) == "SYNCED";
        // Stays an empty object when the body is missing, unparsable or not an object; the
        // completion then works from its defaults.
        Json body = Json::object();
        const Json &bodyText = jsonMember(row, "body_json");
        if (!bodyText.is_null()) {
            std::optional<Json> parsed = parseJson(QByteArray::fromStdString(jsonText(bodyText)));
            if (parsed && parsed->is_object())
                body = std::move(*parsed);
        }
        // A path that is neither collection nor payment gives the movement back as it was, yet it
        // can still receive the delivered mark below.
        movement = completeOfflineCashMovement(movement, toQString(jsonText(jsonMember(row, "path"))), body);
        if (delivered)
            movement[kOfflineDeliveredKey] = true;
    }
    co_return movements;
}

Json completeOfflineCashMovement(const Json &movement, const QString &path, const Json &body)
{
    const QString lowered = path.toLower();
    const bool collection = lowered.endsWith(QLatin1String("/collections"));
    if (!collection && !lowered.endsWith(QLatin1String("/payments")))
        return movement;
    // The debit and credit amounts stay in the request's currency, while the base amounts and the
    // balance effect are multiplied by the rate. A collection of 50 at rate 2 gives creditAmount
    // 50, baseCreditAmount 100 and balanceDelta -100; a payment of the same size gives debitAmount
    // 50, baseDebitAmount 100 and balanceDelta +100.
    const double amount = numberOr(jsonMember(body, "amount"), 0.0);
    const double rate = numberOr(jsonMember(body, "currencyRate"), 1.0);
    const double base = amount * rate;
    const QString currency = panelValue(jsonMember(body, "currencyCode"), QStringLiteral("TRY"));
    const QString typedNote = panelValue(jsonMember(body, "note"), QString());
    const QString note = !typedNote.isEmpty() ? typedNote
                         : collection         ? QStringLiteral("Yerel tahsilat")
                                              : QStringLiteral("Yerel ödeme / iade");
    const Json &paymentDate = jsonMember(body, "paymentDate");

    Json completed = movement;
    completed["movementType"] = collection ? "COLLECTION" : "PAYMENT";
    completed["currencyCode"] = toStd(currency);
    completed["currencyAmount"] = amount;
    completed["currencyRate"] = rate;
    completed["debitAmount"] = collection ? 0.0 : amount;
    completed["creditAmount"] = collection ? amount : 0.0;
    completed["baseDebitAmount"] = collection ? 0.0 : base;
    completed["baseCreditAmount"] = collection ? base : 0.0;
    completed["balanceDelta"] = collection ? -base : base;
    // Without a payment date in the request, the movement is dated by its own creation time.
    completed["movementDate"] = paymentDate.is_null() ? jsonMember(movement, "createdAt") : paymentDate;
    completed["externalReference"] = jsonMember(body, "externalReference");
    completed["note"] = toStd(note);
    completed["description"] = toStd(note);
    return completed;
}

// Keeps two running sets of figures, one with the pending movements and one without. Each pending
// movement changes just one set: it is added to the first, or taken out of the second when the
// figure read already holds it.
Json fallbackBalanceFromAccount(const std::vector<Json> &movements, const Json &account,
                                const std::optional<Json> &cachedBalance)
{
    // A row that already shows a projection carries the figures it was projected from; its own
    // balance holds the pending movements once already.
    const Json &rowBase = jsonMember(account, kOfflineBaseKey);
    const Json &fallback = rowBase.is_object() ? rowBase : account;
    const Json &base = cachedBalance ? *cachedBalance : fallback;
    // Falls back key by key: a cached balance without a readable debitTotal still gets that total
    // from the account's side, and zero comes last.
    const auto baseNumber = [&](const char *key) {
        if (const std::optional<double> value = panelReadNumber(jsonMember(base, key)))
            return *value;
        return numberOr(jsonMember(fallback, key), 0.0);
    };
    double baseBalance = baseNumber("balance");
    double baseDebit = baseNumber("debitTotal");
    double baseCredit = baseNumber("creditTotal");
    double balance = baseBalance;
    double debitTotal = baseDebit;
    double creditTotal = baseCredit;
    for (const Json &movement : movements) {
        // A balance answer from the cache has every delivered movement it lacks laid over it.
        if (!isPending(movement) || (cachedBalance && jsonMember(movement, kOfflineDeliveredKey) == Json(true)))
            continue;
        // Without a cached balance, delivered movements reach this point too and are handled like
        // the other pending ones.
        const double delta = numberOr(jsonMember(movement, "balanceDelta"), 0.0);
        const double debit = numberOr(jsonMember(movement, "baseDebitAmount"), 0.0);
        const double credit = numberOr(jsonMember(movement, "baseCreditAmount"), 0.0);
        const QString mutationId = toQString(jsonText(jsonMember(movement, "_offlineMutationId")));
        // With a collection of 30 and a figure read of 70 that already holds it, the balance stays
        // 70 and the base becomes 100. If the figure read were 100 without it, the balance would
        // become 70 and the base stay 100. A movement without a mutation id cannot be looked up
        // and is simply added.
        if (!mutationId.isEmpty() && offlineEffectAlreadyApplied(base, OfflineEffect::Balance, mutationId)) {
            // Already laid over the figure read: it holds the movement, the base does not.
            baseBalance -= delta;
            baseDebit -= debit;
            baseCredit -= credit;
            continue;
        }
        balance += delta;
        debitTotal += debit;
        creditTotal += credit;
    }
    Json projected = Json::object();
    projected["balance"] = balance;
    projected["balanceSide"] = sideOf(balance);
    // The currency is taken from the account even when the figures come from the cached balance.
    projected["currencyCode"] = toStd(panelValue(jsonMember(account, "currencyCode"), QStringLiteral("TRY")));
    projected["debitTotal"] = debitTotal;
    projected["creditTotal"] = creditTotal;
    projected["_offlineFallback"] = true;
    Json unprojected = Json::object();
    unprojected["balance"] = baseBalance;
    unprojected["debitTotal"] = baseDebit;
    unprojected["creditTotal"] = baseCredit;
    projected[kOfflineBaseKey] = std::move(unprojected);
    return projected;
}

// The patch is worked out in full from the balance and the old row before anything is written,
// then applied alike to the row and to `account`, so both end up with the same figures.
void publishAccountBalance(ObservableList<Json> &accounts, Json &account, const Json &balance, bool offline)
{
    const QString id = panelMapValue(account, {QStringLiteral("id")}, QString()).trimmed();
    if (id.isEmpty() || !balance.is_object() || balance.empty())
        return;
    // Edits go into a copy of the list, and the single assign at the end puts them in place
    // together.
    std::vector<Json> rows = accounts.get();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json &candidate) {
        return panelMapValue(candidate, {QStringLiteral("id")}, QString()).trimmed() == id;
    });
    // When the list has no such row, `account` is left unchanged as well.
    if (row == rows.end())
        return;

    Json patch = Json::object();
    patch["balance"] = present(balance, "balance") ? jsonMember(balance, "balance")
                       : present(*row, "balance")  ? jsonMember(*row, "balance")
                                                   : Json(0);
    patch["balanceSide"] = present(balance, "balanceSide") ? jsonMember(balance, "balanceSide")
                                                           : jsonMember(*row, "balanceSide");
    patch["currencyCode"] = present(balance, "currencyCode") ? jsonMember(balance, "currencyCode")
                            : present(*row, "currencyCode")  ? jsonMember(*row, "currencyCode")
                                                             : Json("TRY");
    // A total missing from the balance is not patched, so the row and `account` each keep the one
    // they had.
    for (const char *key : {"debitTotal", "creditTotal"}) {
        if (present(balance, key))
            patch[key] = jsonMember(balance, key);
    }
    if (offline)
        patch["_offlineProjected"] = true;
    // The base travels with a projected figure; a figure from the server has none, and a base
    // or marker left from an earlier projection would no longer describe it.
    const Json &base = jsonMember(balance, kOfflineBaseKey);
    if (base.is_object())
        patch[kOfflineBaseKey] = base;
    // A balance published offline without a base drops the old base but keeps the projected
    // marker; published online, it drops both.
    std::vector<const char *> stale;
    if (!base.is_object())
        stale.push_back(kOfflineBaseKey);
    if (!offline)
        stale.push_back("_offlineProjected");

    for (const auto &[key, value] : patch.items()) {
        (*row)[key] = value;
        if (account.is_object())
            account[key] = value;
    }
    for (const char *key : stale) {
        // Erasing by key throws on a value that is not an object, hence the test.
        if (row->is_object())
            row->erase(key);
        if (account.is_object())
            account.erase(key);
    }
    // `row` points into `rows`, so the list may be moved away only after the last use of `row`.
    accounts.assign(std::move(rows));
}

} // namespace korvane
