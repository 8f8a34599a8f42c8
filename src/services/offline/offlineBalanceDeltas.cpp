// Balance deltas of pending postings on current accounts, and adding them to cached accounts.
#include "services/offline/offlineBalanceDeltas.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineStore.h"

#include <QRegularExpression>

namespace korvane {

namespace {

QRegularExpression caseless(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

const Json &memberOr(const Json &map, const char *key, const Json &fallback)
{
    const Json &value = jsonMember(map, key);
    return value.is_null() ? fallback : value;
}

// Invoice totals: `grand`, else `payableAmount`, when `totals` is a map; else `grandTotal`.
const Json &invoiceAmount(const Json &entity)
{
    const Json &totals = jsonMember(entity, "totals");
    if (totals.is_object())
        return memberOr(totals, "grand", jsonMember(totals, "payableAmount"));
    return jsonMember(entity, "grandTotal");
}

const Json &receiptAmount(const Json &entity)
{
    const Json &totals = jsonMember(entity, "totals");
    return totals.is_object() ? jsonMember(totals, "payableAmount") : jsonMember(entity, "payableAmount");
}

// The deltas meant for the map's `id`, compared as text without making a text of every map.
double deltaFor(const Json &node, const std::vector<AccountBalanceDelta> &deltas, const std::vector<std::string> &ids)
{
    const Json &id = jsonMember(node, "id");
    if (id.is_null())
        return 0;
    const std::string made = id.is_string() ? std::string() : jsonText(id);
    const std::string &own = id.is_string() ? id.get_ref<const std::string &>() : made;
    double sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
        if (ids[i] == own)
            sum += deltas[i].balanceDelta;
    return sum;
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

    if (node.contains("balance")) {
        const double sum = deltaFor(node, deltas, ids);
        if (sum != 0 && !offlineEffectAlreadyApplied(node, OfflineEffect::Balance, mutationId)) {
            const double balance = offlineNumber(jsonMember(node, "balance")) + sum;
            node["balance"] = balance;
            node["balanceSide"] = balanceSideOf(balance).toStdString();
            markOfflineRecord(node, mutationId);
            noteOfflineEffectApplied(node, OfflineEffect::Balance, mutationId);
        }
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().is_object() || it.value().is_array())
            applyToNode(it.value(), deltas, ids, mutationId);
}

} // namespace

std::optional<BalancePosting> recogniseBalancePosting(const OfflineMutationRecord &row)
{
    struct Kind
    {
        BalancePostingKind kind;
        QRegularExpression pattern;
        const char *segment;
    };
    static const Kind kinds[] = {
        {BalancePostingKind::Purchase, caseless("/accounting/purchases/([^/]+)/(post|reverse)$"), "/accounting/purchases"},
        {BalancePostingKind::Invoice, caseless("/invoices/([^/]+)/(post|reverse-posting)$"), "/invoices"},
        {BalancePostingKind::ProfessionalReceipt, caseless("/professional-receipts/([^/]+)/(post|reverse-posting)$"),
         "/professional-receipts"},
        {BalancePostingKind::BankMatch, caseless("/banking/transactions/([^/]+)/(match|reverse-match)$"),
         "/banking/transactions"},
    };
    for (const Kind &kind : kinds) {
        const QRegularExpressionMatch match = kind.pattern.match(row.path);
        if (!match.hasMatch())
            continue;
        BalancePosting posting;
        posting.kind = kind.kind;
        posting.action = match.captured(2).toLower();
        posting.listPath = companyPrefix(row.path) + QLatin1String(kind.segment);
        // As sent: server identifiers may hold capitals.
        posting.documentId = match.captured(1);
        return posting;
    }
    return std::nullopt;
}

std::optional<AccountBalanceDelta> balanceDeltaFromDocument(const BalancePosting &posting, const Json &body,
                                                            const Json &entity)
{
    double rate = offlineNumber(jsonMember(entity, "currencyRate"));
    if (rate == 0)
        rate = 1;
    const QString &action = posting.action;

    Json account;
    double delta = 0;
    switch (posting.kind) {
    case BalancePostingKind::Purchase: {
        const Json &supplier = jsonMember(entity, "supplier");
        account = supplier.is_object() ? jsonMember(supplier, "id") : jsonMember(entity, "supplierAccountId");
        const double amount = offlineNumber(jsonMember(entity, "grandTotalAmount")) * rate;
        delta = action == QLatin1String("post") ? -amount : amount;
        break;
    }
    case BalancePostingKind::Invoice: {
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
    case BalancePostingKind::BankMatch: {
        // The account chosen in the request wins over the one the cached transaction names.
        account = memberOr(body, "accountId", jsonMember(entity, "matchedAccountId"));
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
    AccountBalanceDelta out;
    out.accountId = accountId;
    out.balanceDelta = delta;
    return out;
}

QString balanceSideOf(double balance)
{
    if (balance > 0)
        return QStringLiteral("RECEIVABLE");
    if (balance < 0)
        return QStringLiteral("PAYABLE");
    return QStringLiteral("CLOSED");
}

Json applyAccountBalanceDeltasToData(Json data, const std::vector<AccountBalanceDelta> &deltas, const QString &mutationId)
{
    std::vector<std::string> ids;
    for (const AccountBalanceDelta &delta : deltas)
        ids.push_back(delta.accountId.toStdString());
    applyToNode(data, deltas, ids, mutationId);
    return data;
}

QCoro::Task<StoreResult<std::vector<AccountBalanceDelta>>>
OfflineStore::accountBalanceDeltasForMutation(OfflineMutationRecord row)
{
    StoreResult<std::vector<AccountBalanceDelta>> result;
    const std::optional<BalancePosting> posting = recogniseBalancePosting(row);
    if (!posting)
        co_return result;
    const StoreResult<std::optional<Json>> found = co_await cachedEntity(posting->listPath, posting->documentId);
    if (!found.ok()) {
        result.error = found.error;
        co_return result;
    }
    const Json entity = found.value.value_or(Json());
    if (std::optional<AccountBalanceDelta> delta =
            balanceDeltaFromDocument(*posting, row.body.value_or(Json::object()), entity))
        result.value.push_back(std::move(*delta));
    co_return result;
}

} // namespace korvane
