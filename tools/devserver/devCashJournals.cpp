/*
 * Answers a POST of an account's collection or payment by pairing it with a two-line journal
 * entry. cashMovementReply picks out the request and leaves one without a usable account, amount
 * or rate to effectsReply alone. For the rest, cashEntry builds the entry with the code from
 * ledgerCodeOf, and withJournal receives it with a callback that runs effectsReply for the
 * movement itself.
 */
#include "devCashJournals.h"

#include "devBookValues.h"
#include "devBooks.h"
#include "devEffects.h"
#include "devPostingJournals.h"

#include <cmath>

namespace korvane::devserver {

using namespace bookValues;

namespace {

// The entry as the client would send it; completeJournal numbers it and checks it.
Json cashEntry(const Json &account, bool collection, const Json &body, Cents base)
{
    const std::string name = text(jsonMember(account, "accountName")).toStdString();
    // A missing or unknown payment method counts as cash, 100; "bank" in any letter case gives
    // 102.
    const char *cash = text(jsonMember(body, "paymentMethod")).toUpper() == u"BANK" ? "102" : "100";
    const char *ledger = ledgerCodeOf(account, collection);
    Json lines = Json::array();
    // Both lines carry the same `base` on opposite sides, so the entry balances by construction; a
    // payment swaps the sides.
    if (collection) {
        lines.push_back(journalLine(cash, name, base, 0));
        lines.push_back(journalLine(ledger, name, 0, base));
    } else {
        lines.push_back(journalLine(ledger, name, base, 0));
        lines.push_back(journalLine(cash, name, 0, base));
    }
    return journalEntry(collection ? "ACCOUNT_COLLECTION" : "ACCOUNT_PAYMENT", dayOf(body, "paymentDate"),
                        name + (collection ? " tahsilatı" : " ödemesi"), jsonMember(body, "branchId"),
                        std::move(lines));
}

} // namespace

const char *ledgerCodeOf(const Json &account, bool owedToCompany)
{
    const QString type = text(jsonMember(account, "accountType")).toUpper();
    // The type decides before the direction does. Only an account of another type, or of none,
    // follows `owedToCompany`: 120 for a collection, 320 for a payment.
    if (type == u"PERSONNEL")
        return "335";
    if (type == u"SUPPLIER")
        return "320";
    if (type == u"CUSTOMER")
        return "120";
    return owedToCompany ? "120" : "320";
}

std::optional<Reply> cashMovementReply(ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query, const Json &body)
{
    if (method != u"POST" || path.size() != 3 || path.at(0) != u"accounts")
        return std::nullopt;
    const bool collection = path.at(2) == u"collections";
    if (!collection && path.at(2) != u"payments")
        return std::nullopt;
    const Json *account = store.findRecord(QStringLiteral("accounts"), path.at(1));
    const std::optional<double> amount = numberIfAny(jsonMember(body, "amount"));
    const double rate = numberIfAny(jsonMember(body, "currencyRate")).value_or(1.0);
    // What the account refuses (no account, no amount, no rate) is refused there.
    if (!account || !amount || *amount <= 0 || rate <= 0)
        return effectsReply(store, method, path, query, body);

    // The same formula as in cashMovement, so that books and account agree to the kuruş: 10.00 at
    // rate 32.5 is 1000 × 32.5 = 32500 kuruş.
    const Cents base = std::llround(double(cents(*amount)) * rate);
    return withJournal(store, cashEntry(*account, collection, body, base),
                       [&] { return effectsReply(store, method, path, query, body); });
}

} // namespace korvane::devserver
