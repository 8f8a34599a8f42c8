/*
 * Serves an account's movement list and statement and rebuilds the stored balances from the
 * movements. Both reads start from accountMovementsByDay, which sorts copies of the movements and
 * works out the running balance afresh; the period of the query then picks rows, and the result is
 * cut into a page. Only settleAccounts writes: it first books missing movements, then stores the
 * figures that follow from the full set. Sums are kept in Cents and pass through money on their
 * way into JSON.
 */
#include "devAccountBooks.h"

#include "core/clock.h"
#include "devBookValues.h"
#include "devEffects.h"
#include "devStockMoves.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <set>

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kAccounts = QStringLiteral("accounts");

QString movementsOf(const QString &accountId) { return kAccounts + u'/' + accountId + QStringLiteral("/movements"); }

// A day or a moment as milliseconds since the epoch: a day alone is its UTC midnight (`endOfDay`:
// its last millisecond), a moment without a zone is read as UTC. None when unreadable.
std::optional<qint64> instantOf(const QString &value, bool endOfDay)
{
    const QString trimmed = value.trimmed();
    if (trimmed.size() == 10) {
        const QDate day = QDate::fromString(trimmed, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        const QDateTime start(day, QTime(0, 0), Qt::UTC);
        // A day has 86,400,000 milliseconds, so adding 86,399,999 to midnight keeps a movement at
        // 23:59:59.999 inside a period that ends on that day.
        return start.toMSecsSinceEpoch() + (endOfDay ? 86'399'999 : 0);
    }
    QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    // setTimeSpec keeps the clock reading and changes only its zone: 07:05:09 without a zone
    // becomes 07:05:09 UTC. A conversion would shift it by the machine's own offset.
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeSpec(Qt::UTC);
    return moment.toMSecsSinceEpoch();
}

// When a movement happened: its day, else the moment it was kept; the oldest when neither reads.
qint64 movedAt(const Json &movement)
{
    for (const char *key : {"movementDate", "createdAt"})
        if (const auto at = instantOf(text(jsonMember(movement, key)), false))
            return *at;
    return 0;
}

// The signed effect of a movement on the balance, positive for debit. A kept balanceDelta wins
// over the two amounts; without one, a debit of 100.00 and a credit of 30.00 give 70.00.
Cents deltaOf(const Json &movement)
{
    if (numberIfAny(jsonMember(movement, "balanceDelta")))
        return cents(jsonMember(movement, "balanceDelta"));
    return cents(jsonMember(movement, "baseDebitAmount")) - cents(jsonMember(movement, "baseCreditAmount"));
}

// The days a read asks for; a refusal when one of them cannot be read or they are the wrong way round.
struct Period
{
    QString from; // as asked, "" when not
    QString to;
    std::optional<qint64> start;
    std::optional<qint64> end;
    std::optional<Reply> refusal;

    bool holds(qint64 at) const { return (!start || at >= *start) && (!end || at <= *end); }
};

Period periodOf(const QUrlQuery &query)
{
    Period period;
    period.from = query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded).trimmed();
    period.to = query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded).trimmed();
    // The first two conditions also store the bound they parse. An empty parameter is no error and
    // leaves its side of the period open. The same day for both passes, since its start lies
    // before its last millisecond.
    if (!period.from.isEmpty() && !(period.start = instantOf(period.from, false)))
        period.refusal = invalid("from", "Başlangıç tarihi okunamadı.");
    else if (!period.to.isEmpty() && !(period.end = instantOf(period.to, true)))
        period.refusal = invalid("to", "Bitiş tarihi okunamadı.");
    else if (period.start && period.end && *period.start > *period.end)
        period.refusal = invalid("from", "Başlangıç tarihi bitiş tarihinden sonra olamaz.");
    return period;
}

Reply movementList(const ResourceStore &store, const QString &accountId, const QUrlQuery &query)
{
    const Period period = periodOf(query);
    if (period.refusal)
        return *period.refusal;
    const QString type = query.queryItemValue(QStringLiteral("movementType"), QUrl::FullyDecoded).trimmed().toUpper();
    std::vector<Json> rows;
    // The balances were run over the whole account before this filter, so balanceAfter stays the
    // account's balance and is not a sum of the rows shown.
    for (Json &movement : accountMovementsByDay(store, accountId)) {
        if ((type.isEmpty() || text(jsonMember(movement, "movementType")).toUpper() == type)
            && period.holds(movedAt(movement)))
            rows.push_back(std::move(movement));
    }
    // Reversed before paging, so that the first page holds the newest rows.
    std::reverse(rows.begin(), rows.end());
    return Reply::success(pageOf(rows, query, 50, 1000));
}

// One pass gathers three balances. With a movement of +100 before the period, +50 inside and -30
// after it, the opening balance is 100, the closing balance 150 and the current one 120.
Reply statement(const ResourceStore &store, const Json &account, const QUrlQuery &query)
{
    const Period period = periodOf(query);
    if (period.refusal)
        return *period.refusal;
    Cents opening = 0;
    Cents closing = 0;
    Cents current = 0;
    Cents debit = 0;
    Cents credit = 0;
    std::vector<Json> items;
    for (Json &movement : accountMovementsByDay(store, text(jsonMember(account, "id")))) {
        const qint64 at = movedAt(movement);
        const Cents delta = deltaOf(movement);
        current += delta;
        // An earlier movement counts in both balances, because the closing balance carries the
        // opening one forward. A movement after the end matches neither branch and changes only
        // the current balance.
        if (period.start && at < *period.start) {
            opening += delta;
            closing += delta;
        } else if (period.holds(at)) {
            closing += delta;
            debit += cents(jsonMember(movement, "baseDebitAmount"));
            credit += cents(jsonMember(movement, "baseCreditAmount"));
            items.push_back(std::move(movement));
        }
    }
    std::reverse(items.begin(), items.end());

    // The totals are complete before the rows are paged, so they do not depend on which page is
    // asked for.
    Json data = pageOf(items, query, 100, 1000);
    data["accountId"] = jsonMember(account, "id");
    for (const char *key : {"accountCode", "accountName", "accountType"})
        data[key] = jsonMember(account, key);
    data["currencyCode"] = text(jsonMember(account, "currencyCode")).isEmpty() ? Json("TRY") : account["currencyCode"];
    Json range = Json::object();
    range["from"] = period.from.isEmpty() ? Json(nullptr) : Json(period.from.toStdString());
    // Without an end the statement runs to the moment it is read.
    range["to"] =
        (period.to.isEmpty() ? Clock::instance().nowUtc().toString(Qt::ISODateWithMs) : period.to).toStdString();
    data["period"] = std::move(range);
    data["openingBalance"] = money(opening);
    data["closingBalance"] = money(closing);
    data["balance"] = money(current);
    data["balanceSide"] = balanceSideOf(double(current));
    data["periodDebitTotal"] = money(debit);
    data["periodCreditTotal"] = money(credit);
    return Reply::success(std::move(data));
}

} // namespace

std::vector<Json> accountMovementsByDay(const ResourceStore &store, const QString &accountId)
{
    std::vector<Json> rows = store.records(movementsOf(accountId));
    // The order has to be settled before the loop, as each balanceAfter builds on the row before:
    // deltas of 100, -30 and 50 give 100, 70 and 120.
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) { return movedAt(a) < movedAt(b); });
    Cents balance = 0;
    for (Json &row : rows) {
        const Cents delta = deltaOf(row);
        balance += delta;
        row["balanceDelta"] = money(delta);
        row["balanceAfter"] = money(balance);
    }
    return rows;
}

// An empty optional tells the caller that the request is not for these books; an unknown account
// in a matching path is answered here as not found.
std::optional<Reply> accountBooksReply(const ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query)
{
    if (method != u"GET" || path.size() != 3 || path.at(0) != kAccounts
        || (path.at(2) != u"movements" && path.at(2) != u"statement"))
        return std::nullopt;
    const std::optional<Json> account = store.record(kAccounts, path.at(1));
    if (!account)
        return recordNotFound(kAccounts + u'/' + path.at(1));
    return path.at(2) == u"movements" ? movementList(store, path.at(1), query) : statement(store, *account, query);
}

void settleAccounts(ResourceStore &store)
{
    const QString today = Clock::instance().now().date().toString(Qt::ISODate);
    const std::vector<Json> accounts = store.records(kAccounts);
    // The source ids of all accounts' movements share one set, so a document already booked in one
    // account is not booked again in another.
    std::set<QString> moved;
    for (const Json &account : accounts)
        for (const Json &movement : store.records(movementsOf(text(jsonMember(account, "id")))))
            moved.insert(text(jsonMember(movement, "sourceId")));
    const auto moveOnce = [&](AccountMove move) {
        const QString source = text(jsonMember(move.movement, "sourceId"));
        // The insert stands last so that a move of zero does not use up its source id. An empty id
        // cannot tell documents apart, so such a move is left out.
        if (move.delta == 0 || source.isEmpty() || !moved.insert(source).second)
            return;
        moveAccountOf(store, move.accountId, move.type, move.delta, std::move(move.movement));
    };

    const auto postedAsDocument = [](const Json &document) {
        return text(jsonMember(jsonMember(document, "erpPosting"), "status")).toUpper() == u"POSTED";
    };
    for (const Json &invoice : store.records(QStringLiteral("invoices")))
        if (postedAsDocument(invoice))
            moveOnce(postingMoveOf(invoice, PostedDocument::Invoice, true, today));
    for (const Json &receipt : store.records(QStringLiteral("professional-receipts")))
        if (postedAsDocument(receipt))
            moveOnce(postingMoveOf(receipt, PostedDocument::Receipt, true, today));
    for (const Json &purchase : store.records(QStringLiteral("accounting/purchases")))
        if (text(jsonMember(purchase, "status")).toUpper() == u"POSTED")
            moveOnce(postingMoveOf(purchase, PostedDocument::Purchase, true, today));
    for (const Json &account : accounts) {
        const QString id = text(jsonMember(account, "id"));
        for (const bool collection : {true, false}) {
            for (Json document :
                 store.records(kAccounts + u'/' + id
                               + (collection ? QStringLiteral("/collections") : QStringLiteral("/payments")))) {
                // The loop works on a copy, so cashMoveOf gets the account id without it being
                // written to the stored document.
                document["accountId"] = id.toStdString();
                if (isPosted(document))
                    moveOnce(cashMoveOf(document, collection, today));
            }
        }
    }

    // Starts only after the bookings above, since a movement added later could change the running
    // balances that follow it.
    for (const Json &listed : accounts) {
        const QString id = text(jsonMember(listed, "id"));
        Cents debit = 0;
        Cents credit = 0;
        Cents balance = 0;
        for (const Json &movement : accountMovementsByDay(store, id)) {
            // The sorted rows are copies, so their figures are carried over to the stored movement
            // with the same id.
            Json &kept = *store.findRecord(movementsOf(id), text(jsonMember(movement, "id")));
            kept["balanceDelta"] = movement["balanceDelta"];
            kept["balanceAfter"] = movement["balanceAfter"];
            // Positive deltas add to debit and negative ones, without their sign, to credit: 100,
            // -30 and 50 give a debit of 150, a credit of 30 and a balance of 120.
            const Cents delta = deltaOf(movement);
            (delta > 0 ? debit : credit) += delta > 0 ? delta : -delta;
            balance += delta;
        }
        Json &account = *store.findRecord(kAccounts, id);
        account["balance"] = money(balance);
        account["balanceSide"] = balanceSideOf(double(balance));
        account["debitTotal"] = money(debit);
        account["creditTotal"] = money(credit);
    }
}

} // namespace korvane::devserver
