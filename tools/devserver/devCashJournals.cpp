#include "devCashJournals.h"

#include "core/clock.h"
#include "devBookValues.h"
#include "devBooks.h"
#include "devEffects.h"

#include <cmath>

namespace korvane::devserver {

using namespace bookValues;

namespace {

// The chart account that holds what the current account owes or is owed.
const char *ledgerCodeOf(const Json &account, bool collection)
{
    const QString type = text(jsonMember(account, "accountType")).toUpper();
    if (type == u"PERSONNEL")
        return "335";
    if (type == u"SUPPLIER")
        return "320";
    if (type == u"CUSTOMER")
        return "120";
    return collection ? "120" : "320";
}

Json line(const char *code, const std::string &description, Cents debit, Cents credit)
{
    Json entry = Json::object();
    entry["accountCode"] = code;
    entry["description"] = description;
    entry["debitAmount"] = money(debit);
    entry["creditAmount"] = money(credit);
    return entry;
}

// The entry as the client would send it; completeJournal numbers it and checks it.
Json cashEntry(const Json &account, bool collection, const Json &body, Cents base)
{
    const std::string name = text(jsonMember(account, "accountName")).toStdString();
    const char *cash = text(jsonMember(body, "paymentMethod")).toUpper() == u"BANK" ? "102" : "100";
    const char *ledger = ledgerCodeOf(account, collection);
    Json entry = Json::object();
    entry["entryDate"] = dayOf(body, "paymentDate").toStdString();
    entry["sourceType"] = collection ? "ACCOUNT_COLLECTION" : "ACCOUNT_PAYMENT";
    entry["description"] = name + (collection ? " tahsilatı" : " ödemesi");
    entry["cashFlowCategory"] = "OPERATING";
    entry["status"] = "POSTED";
    if (!text(jsonMember(body, "branchId")).isEmpty())
        entry["branchId"] = jsonMember(body, "branchId");
    Json lines = Json::array();
    if (collection) {
        lines.push_back(line(cash, name, base, 0));
        lines.push_back(line(ledger, name, 0, base));
    } else {
        lines.push_back(line(ledger, name, base, 0));
        lines.push_back(line(cash, name, 0, base));
    }
    entry["lines"] = std::move(lines);
    return entry;
}

QString today() { return Clock::instance().now().date().toString(Qt::ISODate); }

} // namespace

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

    const Cents base = std::llround(double(cents(*amount)) * rate);
    JournalCompletion journal = completeJournal(booksOf(store), cashEntry(*account, collection, body, base), today());
    if (journal.refusal && journal.refusal->code == "ACCOUNTING_PERIOD_CLOSED")
        return journal.refusal;
    std::optional<Reply> reply = effectsReply(store, method, path, query, body);
    if (!reply || !reply->ok() || journal.refusal)
        return reply;
    // The number taken before the payment still holds: the payment writes no entry of its own.
    journal.entry["sourceId"] = jsonMember(reply->data, "id");
    const Json stored = store.insert(QStringLiteral("accounting/journals"), journal.entry);
    reply->data["journalId"] = jsonMember(stored, "id");
    return reply;
}

} // namespace korvane::devserver
