/*
 * Builds the double-entry journal that goes with a posting, a till sale or a cheque's movement,
 * and takes one back with a mirrored entry. A request is routed by its path, its entry is built
 * from the document while the books are still unchanged, and `withJournal` runs the actual change
 * between completing that entry and storing it. `sourceId` ties an entry to its document and
 * `reversalOf` ties a mirror to its entry; `openEntryOf` reads both to tell what still stands.
 * Records already in the store are booked through the same builders, without a request.
 */
#include "devPostingJournals.h"

#include "core/clock.h"
#include "devBooks.h"
#include "devCashJournals.h"
#include "devEffects.h"
#include "devStockMoves.h"

#include <cmath>
#include <map>
#include <set>

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kJournals = QStringLiteral("accounting/journals");
const QString kCheques = QStringLiteral("cheque-bills");

QString today() { return Clock::instance().now().date().toString(Qt::ISODate); }

// A missing, zero or negative rate counts as 1, so a document without a currency rate is taken as
// lira and is never multiplied down to nothing.
double rateOf(const Json &record)
{
    const double rate = numberIfAny(jsonMember(record, "currencyRate")).value_or(1.0);
    return rate > 0 ? rate : 1.0;
}

Cents inLira(Cents amount, double rate) { return std::llround(double(amount) * rate); }

// A line's net: as the document states it, else quantity × unit price less its discount, to
// the kuruş.
Cents lineNet(const Json &line)
{
    // A stated net wins even when it is 0. Otherwise the factor (100 − discount) takes off the
    // discount and turns lira into kuruş at once: 3 × 19.99 at 10% off is 59.97 × 90 = 5397.3,
    // kept as 5397. `lineTotal` is used only for a line that has no unit price either.
    if (const auto net = numberIfAny(jsonMember(line, "lineNetAmount")))
        return std::llround(*net * 100.0);
    if (numberIfAny(jsonMember(line, "unitPrice")))
        return std::llround(number(jsonMember(line, "quantity")) * number(jsonMember(line, "unitPrice"))
                            * (100.0 - number(jsonMember(line, "discountRate"))));
    return cents(jsonMember(line, "lineTotal"));
}

// Takes the first of the two stated amounts that is a number, else the rate on a net that is
// already rounded: 20% of 5397 is 1079.4, kept as 1079. The result is in the document's own
// currency, like `net`.
Cents lineVat(const Json &line, Cents net)
{
    for (const char *key : {"lineVatAmount", "vatAmount"}) {
        if (const auto vat = numberIfAny(jsonMember(line, key)))
            return std::llround(*vat * 100.0);
    }
    return std::llround(double(net) * number(jsonMember(line, "vatRate")) / 100.0);
}

// The pointer leads into `books.products`, so it must not outlive `books`. A line without a
// product id gives null and cannot match a product that lacks an id.
const Json *productOf(const Books &books, const Json &line)
{
    const QString id = text(jsonMember(line, "productId"));
    for (const Json &product : books.products) {
        if (!id.isEmpty() && text(jsonMember(product, "id")) == id)
            return &product;
    }
    return nullptr;
}

// A known product of any type but SERVICE, or of no type, is stock. A line whose product is
// unknown is not, so its net goes to services and it brings no cost.
bool isStockLine(const Books &books, const Json &line)
{
    const Json *product = productOf(books, line);
    return product && text(jsonMember(*product, "productType")).toUpper() != u"SERVICE";
}

// Amounts of one document in kuruş. `gross()` is added up from the parts and not stored, so an
// entry that sets it against those same parts balances.
struct Figures
{
    Cents goods = 0;    // net of the stock lines
    Cents services = 0; // net of every other line
    Cents vat = 0;
    Cents cost = 0; // the stock lines at their cost now
    Cents net() const { return goods + services; }
    Cents gross() const { return net() + vat; }
};

// A document's figures in lira from its lines; from its totals when the lines give nothing.
Figures figuresOf(const Books &books, const Json &document, const Json &lines)
{
    Figures figures;
    for (const Json &line : lines) {
        if (!line.is_object())
            continue;
        const Cents net = lineNet(line);
        (isStockLine(books, line) ? figures.goods : figures.services) += net;
        figures.vat += lineVat(line, net);
        if (isStockLine(books, line)) {
            const auto analysis = productCostAnalysis(books, text(jsonMember(line, "productId")));
            figures.cost += std::llround(number(jsonMember(line, "quantity"))
                                         * number(jsonMember(analysis.value_or(Json::object()), "unitCost")) * 100.0);
        }
    }
    // Without usable lines the whole net counts as services, since totals do not tell goods apart.
    // The figures come from the `totals` object when there is one, else from the flat fields of
    // the document.
    if (figures.gross() == 0) {
        const Json &totals = jsonMember(document, "totals");
        figures.services = cents(totals.is_object() ? jsonMember(totals, "lineExtensionAmount")
                                                    : jsonMember(document, "subtotalAmount"));
        figures.vat =
            cents(totals.is_object() ? jsonMember(totals, "taxTotalAmount") : jsonMember(document, "vatTotalAmount"));
    }
    // Each part is converted and rounded by itself, and the gross follows as their sum, which
    // keeps debit and credit equal to the kuruş. The cost is left out because it comes from the
    // books' cost analysis and not from the document's prices.
    const double rate = rateOf(document);
    figures.goods = inLira(figures.goods, rate);
    figures.services = inLira(figures.services, rate);
    figures.vat = inLira(figures.vat, rate);
    return figures;
}

// Revenue and calculated VAT against what was received, and the goods sold out of stock at cost.
void addSale(Json &lines, const Figures &figures)
{
    // Adds only the credit side of the sale, so the caller must already have put the gross on the
    // debit side. The cost lines are a pair that balances by itself. For net 100, VAT 20 and cost
    // 60, the caller's debit of 120 meets credits of 100 and 20, and 60 stands on both 621 and
    // 153.
    lines.push_back(journalLine("600", "Satış", 0, figures.net()));
    if (figures.vat > 0)
        lines.push_back(journalLine("391", "Hesaplanan KDV", 0, figures.vat));
    if (figures.cost > 0) {
        lines.push_back(journalLine("621", "Satılan malın maliyeti", figures.cost, 0));
        lines.push_back(journalLine("153", "Satılan malın maliyeti", 0, figures.cost));
    }
}

// The account's present name comes first, then the name in the document's snapshot, then one on
// the document itself, so an entry can still be named when the account's record is not found.
std::string accountNameOf(const ResourceStore &store, const Json &document, const QString &accountId)
{
    if (const auto account = store.record(QStringLiteral("accounts"), accountId))
        return text(jsonMember(*account, "accountName")).toStdString();
    const Json &snapshot = jsonMember(document, "accountSnapshot");
    return text(jsonMember(snapshot.is_object() ? snapshot : document, "accountName")).toStdString();
}

std::optional<Json> invoiceEntry(const ResourceStore &store, const Books &books, const Json &invoice)
{
    // An invoice that comes to nothing gives no entry; its posting still goes through, as
    // `withJournal` then just runs the change.
    const Figures figures = figuresOf(books, invoice, jsonMember(invoice, "lines"));
    if (figures.gross() <= 0)
        return std::nullopt;
    const QString accountId = text(jsonMember(invoice, "accountId"));
    const auto account = store.record(QStringLiteral("accounts"), accountId);
    Json lines = Json::array();
    lines.push_back(journalLine(ledgerCodeOf(account.value_or(Json::object()), true),
                                accountNameOf(store, invoice, accountId), figures.gross(), 0));
    addSale(lines, figures);
    return journalEntry("SALES_INVOICE", dayOf(invoice, "issueDate"),
                        text(jsonMember(invoice, "documentNo")).toStdString() + " satış faturası",
                        jsonMember(invoice, "branchId"), std::move(lines));
}

// A self-employment receipt the company issues: the fee to revenue and its VAT to pay, against
// what the client owes less the income tax the client withholds, which the company has paid in
// advance and sets off later.
std::optional<Json> professionalReceiptEntry(const ResourceStore &store, const Books &books, const Json &receipt)
{
    const Figures figures = figuresOf(books, receipt, jsonMember(receipt, "lines"));
    if (figures.gross() <= 0)
        return std::nullopt;
    // This sum from the lines is only a fallback: an amount stated in the totals, or on the
    // receipt when it has no totals, replaces it.
    Cents withheld = 0;
    for (const Json &line : jsonMember(receipt, "lines"))
        if (line.is_object())
            withheld += std::llround(double(lineNet(line)) * number(jsonMember(line, "withholdingRate")) / 100.0);
    const Json &totals = jsonMember(receipt, "totals");
    if (const auto stated = numberIfAny(jsonMember(totals.is_object() ? totals : receipt, "withholdingAmount")))
        withheld = std::llround(*stated * 100.0);
    // Converted once, after the choice above, as both sources are in the receipt's currency. A fee
    // of 1000 with 20% VAT and 20% withheld has a gross of 1200: the client owes 1000 and 193
    // takes 200, against 1000 on 600 and 200 on 391.
    withheld = inLira(withheld, rateOf(receipt));
    const QString accountId = text(jsonMember(receipt, "accountId"));
    const auto account = store.record(QStringLiteral("accounts"), accountId);
    Json lines = Json::array();
    lines.push_back(journalLine(ledgerCodeOf(account.value_or(Json::object()), true),
                                accountNameOf(store, receipt, accountId), figures.gross() - withheld, 0));
    if (withheld > 0)
        lines.push_back(journalLine("193", "Kesilen gelir vergisi stopajı", withheld, 0));
    lines.push_back(journalLine("600", "Serbest meslek hizmeti", 0, figures.net()));
    if (figures.vat > 0)
        lines.push_back(journalLine("391", "Hesaplanan KDV", 0, figures.vat));
    return journalEntry("PROFESSIONAL_RECEIPT", dayOf(receipt, "issueDate"),
                        text(jsonMember(receipt, "documentNo")).toStdString() + " serbest meslek makbuzu",
                        jsonMember(receipt, "branchId"), std::move(lines));
}

// Goods into stock, services to expenses, VAT to deduct, against what the supplier is owed.
std::optional<Json> purchaseEntry(const ResourceStore &store, const Books &books, const Json &purchase)
{
    const Figures figures = figuresOf(books, purchase, jsonMember(purchase, "lines"));
    if (figures.gross() <= 0)
        return std::nullopt;
    // The supplier is read from a nested object or from a flat id, and the object's own name is
    // the last resort when neither the account nor the purchase gives one.
    const Json &supplier = jsonMember(purchase, "supplier");
    const QString accountId = supplier.is_object() ? text(jsonMember(supplier, "id"))
                                                   : text(jsonMember(purchase, "supplierAccountId"));
    const auto account = store.record(QStringLiteral("accounts"), accountId);
    std::string name = accountNameOf(store, purchase, accountId);
    if (name.empty() && supplier.is_object())
        name = text(jsonMember(supplier, "name")).toStdString();
    Json lines = Json::array();
    if (figures.goods > 0)
        lines.push_back(journalLine("153", "Alınan mallar", figures.goods, 0));
    if (figures.services > 0)
        lines.push_back(journalLine("770", "Alınan hizmetler", figures.services, 0));
    if (figures.vat > 0)
        lines.push_back(journalLine("191", "İndirilecek KDV", figures.vat, 0));
    // The supplier is credited with the gross, which equals the debits above: goods of 300,
    // services of 100 and VAT of 80 make 480 owed.
    lines.push_back(journalLine(ledgerCodeOf(account.value_or(Json::object()), false), name, 0, figures.gross()));
    return journalEntry("PURCHASE_INVOICE", dayOf(purchase, "issueDate"),
                        text(jsonMember(purchase, "documentNo")).toStdString() + " alış belgesi",
                        jsonMember(purchase, "branchId"), std::move(lines));
}

// Where the money of a sale at the till goes: cash to the till, card slips to other liquid
// assets, transfers to the bank.
const char *tillCodeOf(const Json &payment)
{
    const QString type = text(jsonMember(payment, "paymentType")).toUpper();
    if (type == u"CARD")
        return "108";
    if (type == u"TRANSFER")
        return "102";
    // Any other payment type, a missing one included, counts as cash.
    return "100";
}

std::optional<Json> posSaleEntry(const ResourceStore &store, const Books &books, const Json &sale)
{
    const Figures figures = figuresOf(books, sale, jsonMember(sale, "lines"));
    if (figures.gross() <= 0)
        return std::nullopt;
    // The payments add up to the sale within a kuruş; the first one takes what is left over.
    std::map<std::string, Cents> received;
    // Keeps the order in which the till accounts first appear, which the map would lose by
    // sorting. The first of them is also the one that takes the difference below.
    std::vector<std::string> order;
    Cents paid = 0;
    for (const Json &payment : jsonMember(sale, "payments")) {
        const Cents amount = inLira(cents(jsonMember(payment, "amount")), rateOf(sale));
        if (amount <= 0)
            continue;
        const std::string code = tillCodeOf(payment);
        if (!received.count(code))
            order.push_back(code);
        received[code] += amount;
        paid += amount;
    }
    if (order.empty())
        order.push_back("100");
    // Makes the debits equal the gross exactly. With a sale of 100.00 paid by 60.00 cash and 39.99
    // by card, the cash line becomes 60.01. With no payment counted, `paid` is 0 and the whole
    // gross goes to 100.
    received[order.front()] += figures.gross() - paid;
    Json lines = Json::array();
    for (const std::string &code : order)
        lines.push_back(journalLine(code.c_str(), "Perakende tahsilat", received[code], 0));
    addSale(lines, figures);
    QString terminalBranch;
    if (const auto terminal = store.record(QStringLiteral("pos/terminals"), text(jsonMember(sale, "terminalId"))))
        terminalBranch = text(jsonMember(*terminal, "branchId"));
    // The sale's own branch wins over its terminal's. If both are empty, `journalEntry` leaves the
    // branch out.
    const Json branch = text(jsonMember(sale, "branchId")).isEmpty() ? Json(terminalBranch.toStdString())
                                                                     : jsonMember(sale, "branchId");
    // The day is left blank. `bookStandingRecord` fills in the sale's own day, while `withJournal`
    // hands today's date to `completeJournal` along with the entry.
    return journalEntry("POS_SALE", QString(), text(jsonMember(sale, "saleNo")).toStdString() + " perakende satış",
                        branch, std::move(lines));
}

} // namespace

// The ids that have been reversed are collected in a pass of their own, so it does not matter
// whether a mirror stands before or after its entry in the list. Mirrors themselves are passed
// over, and when several entries of a source still stand the last one is taken. The result is a
// copy, so it can be kept after `books` is gone.
std::optional<Json> openEntryOf(const Books &books, const QString &sourceId)
{
    std::set<QString> reversed;
    for (const Json &journal : books.journals)
        reversed.insert(text(jsonMember(journal, "reversalOf")));
    const Json *open = nullptr;
    for (const Json &journal : books.journals) {
        if (text(jsonMember(journal, "sourceId")) == sourceId && text(jsonMember(journal, "reversalOf")).isEmpty()
            && !reversed.count(text(jsonMember(journal, "id"))) && isPosted(journal))
            open = &journal;
    }
    return open ? std::optional<Json>(*open) : std::nullopt;
}

// Swaps debit and credit on each line and keeps accounts and descriptions: 120 debited to the
// customer comes back as 120 credited. No entry gives no mirror, which lets callers pass the
// result of `openEntryOf` straight on.
std::optional<Json> mirrorOf(const std::optional<Json> &entry)
{
    if (!entry)
        return std::nullopt;
    Json lines = Json::array();
    for (const Json &line : jsonMember(*entry, "lines")) {
        Json mirrored = line;
        mirrored["debitAmount"] = jsonMember(line, "creditAmount");
        mirrored["creditAmount"] = jsonMember(line, "debitAmount");
        lines.push_back(std::move(mirrored));
    }
    Json mirror = journalEntry("", QString(), text(jsonMember(*entry, "description")).toStdString() + " (ters kayıt)",
                               jsonMember(*entry, "branchId"), std::move(lines));
    // Overwrites the blank source type and the default cash flow category set by `journalEntry`,
    // so the mirror falls in the same groups as its entry.
    mirror["sourceType"] = jsonMember(*entry, "sourceType");
    mirror["cashFlowCategory"] = jsonMember(*entry, "cashFlowCategory");
    // This link is what makes `openEntryOf` count the original as taken back; without it a
    // document could not be posted again and could be reversed twice.
    mirror["reversalOf"] = jsonMember(*entry, "id");
    return mirror;
}

namespace {

// Posting a document writes its entry, once; taking the posting back writes the mirror of it.
std::optional<Reply> documentPosting(ResourceStore &store, const Json &document, bool post, std::optional<Json> entry,
                                     const std::function<std::optional<Reply>()> &change)
{
    const QString id = text(jsonMember(document, "id"));
    // Read before the change runs, so it shows what stood when the request came. Taking back a
    // document that has no open entry still runs the change, only without a journal.
    const std::optional<Json> open = openEntryOf(booksOf(store), id);
    if (!post)
        return withJournal(store, mirrorOf(open), change, id);
    // Refused before `change` is called, so a second posting alters neither the document nor the
    // books.
    if (open)
        return statusRefusal("Belge zaten muhasebeleştirilmiş.");
    return withJournal(store, std::move(entry), change, id);
}

// A cheque or note taken from an account waits in the portfolio (101, 121) against what the
// account owed; one given waits to be paid (103, 321) against what the company owed. Collected
// into the bank, or paid from it, it leaves them; bounced, returned or cancelled, its entry is
// taken back.
std::optional<Json> chequeEntry(const ResourceStore &store, const Json &cheque, const QString &from, const QString &to)
{
    const bool note = text(jsonMember(cheque, "instrumentType")).toUpper() == u"PROMISSORY_NOTE";
    const bool given = text(jsonMember(cheque, "direction")).toUpper() == u"GIVEN";
    const Cents amount = inLira(cents(jsonMember(cheque, "amount")), rateOf(cheque));
    const QString accountId = text(jsonMember(cheque, "accountId"));
    const auto account = store.record(QStringLiteral("accounts"), accountId);
    // Without an amount or a known account there is nothing to book against. The cheque's own
    // change is not held up by that.
    if (amount <= 0 || !account)
        return std::nullopt;
    const char *portfolio = given ? (note ? "321" : "103") : (note ? "121" : "101");
    const char *ledger = ledgerCodeOf(*account, !given);
    const std::string name = text(jsonMember(*account, "accountName")).toStdString();
    const std::string what = text(jsonMember(cheque, "serialNo")).toStdString() + (given ? " verilen " : " alınan ")
                             + (note ? "senet" : "çek");
    Json lines = Json::array();
    QString day;
    std::string description;
    // An empty `from` means the cheque is new. A cheque of 5000 taken from a customer debits 101
    // and credits the customer's ledger; one given debits the supplier's ledger and credits 103.
    if (from.isEmpty()) {
        day = dayOf(cheque, "issueDate");
        description = what + " • " + name;
        lines.push_back(journalLine(given ? ledger : portfolio, name, amount, 0));
        lines.push_back(journalLine(given ? portfolio : ledger, name, 0, amount));
    } else if ((to == u"COLLECTED" && !given && from != u"ENDORSED") || (to == u"PAID" && given)) {
        description = what + (given ? " ödendi" : " tahsil edildi");
        // Clears the portfolio line made when the cheque was new: the 5000 taken moves from 101 to
        // the bank at 102, and a given one debits 103 and credits 102. An endorsed cheque does not
        // come here, because its endorsement has already emptied 101.
        lines.push_back(journalLine(given ? portfolio : "102", name, amount, 0));
        lines.push_back(journalLine(given ? "102" : portfolio, name, 0, amount));
    } else if (to == u"ENDORSED" && !given
               && (from == u"RECEIVED" || from == u"PORTFOLIO" || from == u"BANK_COLLECTION")) {
        // Endorsed over to a supplier, it pays what the company owes and leaves the portfolio.
        description = what + " ciro edildi";
        lines.push_back(journalLine("320", name, amount, 0));
        lines.push_back(journalLine(portfolio, name, 0, amount));
    } else {
        // Other status changes, such as moving a cheque to the bank for collection, write no
        // entry.
        return std::nullopt;
    }
    return journalEntry("CHEQUE_BILL", day, description, jsonMember(cheque, "branchId"), std::move(lines));
}

// From these statuses a later bounce, return or cancellation takes nothing back, and a record
// loaded in one of them is not booked.
bool isTerminal(const QString &status)
{
    return status == u"COLLECTED" || status == u"PAID" || status == u"BOUNCED" || status == u"RETURNED"
           || status == u"CANCELLED";
}

// One current account's movement by a cheque or note, of its amount in lira times `sign`.
void moveAccountByCheque(ResourceStore &store, const Json &cheque, const QString &accountId, const char *type, int sign,
                         const QString &day)
{
    const Cents amount = inLira(cents(jsonMember(cheque, "amount")), rateOf(cheque));
    if (amount <= 0 || accountId.isEmpty())
        return;
    Json movement = Json::object();
    movement["sourceType"] = "CHEQUE_BILL";
    movement["sourceId"] = jsonMember(cheque, "id");
    movement["documentNo"] = jsonMember(cheque, "serialNo");
    movement["movementDate"] = day.toStdString();
    movement["note"] = jsonMember(cheque, "description");
    // The cheque's id goes along as `sourceId`, so the movement can be traced to it. `sign` gives
    // the direction, so `amount` itself must stay positive.
    moveAccountOf(store, accountId, type, amount * sign, movement);
}

// A cheque or note taken lowers what its account owes, one given raises it; `sign` -1 takes that
// back.
void moveChequeAccount(ResourceStore &store, const Json &cheque, int sign)
{
    const bool given = text(jsonMember(cheque, "direction")).toUpper() == u"GIVEN";
    const char *type = sign < 0 ? "REVERSAL" : given ? "PAYMENT" : "COLLECTION";
    // With `sign` 1 a cheque of 5000 taken moves its account by −5000 and one given by +5000; with
    // −1 both turn round. The first movement bears the cheque's issue date, its reversal today's.
    moveAccountByCheque(store, cheque, text(jsonMember(cheque, "accountId")), type, given ? sign : -sign,
                        sign > 0 ? dayOf(cheque, "issueDate") : today());
}

// The supplier a cheque is endorsed over to is paid by it, when the endorsement names it.
void moveEndorsee(ResourceStore &store, const Json &cheque, const QString &accountId, const QString &day)
{
    // An endorsement without a known account moves nothing. Otherwise the supplier moves by a
    // positive amount, just as with a cheque given.
    if (store.record(QStringLiteral("accounts"), accountId))
        moveAccountByCheque(store, cheque, accountId, "PAYMENT", 1, day);
}

std::optional<Reply> createCheque(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                  const Json &body)
{
    std::optional<Reply> reply = withJournal(store, chequeEntry(store, body, QString(), QString()), [&] {
        return std::optional<Reply>(store.handle(QStringLiteral("POST"), path, query, body));
    });
    // Runs only once the cheque is stored, and reads the answer's data rather than the body
    // because the movement needs the id of the stored cheque.
    if (reply && reply->ok())
        moveChequeAccount(store, reply->data, 1);
    return reply;
}

std::optional<Reply> chequeStatus(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                  const Json &body)
{
    const Json *cheque = store.findRecord(kCheques, path.at(1));
    if (!cheque)
        return std::nullopt;
    // A copy, because the change below writes to the record that `cheque` points at, while the
    // entry and the account movement need the cheque as it was.
    const Json before = *cheque;
    const QString from = text(jsonMember(before, "status")).toUpper();
    const QString to = text(jsonMember(body, "status")).toUpper();
    const auto change = [&] { return std::optional<Reply>(store.handle(QStringLiteral("POST"), path, query, body)); };
    if (to == u"BOUNCED" || to == u"RETURNED" || to == u"CANCELLED") {
        // Only what this server booked and still stands is taken back, once.
        const std::optional<Json> open = isTerminal(from) ? std::nullopt : openEntryOf(booksOf(store), path.at(1));
        std::optional<Reply> reply = withJournal(store, mirrorOf(open), change, path.at(1));
        // The account moves back only when there was an entry to take back and the change
        // succeeded, so account and journal stay in step.
        if (open && reply && reply->ok())
            moveChequeAccount(store, before, -1);
        return reply;
    }
    // Repeating the present status, or sending none, is left to the store and books nothing.
    if (to == from || to.isEmpty())
        return change();
    std::optional<Reply> reply = withJournal(store, chequeEntry(store, before, from, to), change, path.at(1));
    // `withJournal` adds `journalId` once the entry is stored, so its presence here stands for a
    // booked endorsement. When the entry was left out, the supplier is not moved either.
    if (to == u"ENDORSED" && reply && reply->ok() && reply->data.is_object() && reply->data.contains("journalId"))
        moveEndorsee(store, before, text(jsonMember(body, "endorsedAccountId")), today());
    return reply;
}

// A new sale document gets each line's figures and its totals from its lines, as a posting reads
// them, and its lines the names of their products; the client sends none of them.
Json withLineFigures(const ResourceStore &store, Json document)
{
    Cents netTotal = 0;
    Cents vatTotal = 0;
    for (Json &line : document["lines"]) {
        if (!line.is_object())
            continue;
        // Both figures are worked out before the line is written to, as `lineNet` and `lineVat`
        // prefer stated amounts. Once written, those amounts are what a later posting reads, so it
        // gets the same figures: 53.97 and 10.79 for the line of 5397 and 1079 kuruş.
        const Cents net = lineNet(line);
        const Cents vat = lineVat(line, net);
        line["lineNetAmount"] = money(net);
        line["lineVatAmount"] = money(vat);
        line["lineTotalAmount"] = money(net + vat);
        if (const auto product = store.record(kProducts, text(jsonMember(line, "productId")))) {
            // Fills only the details the line lacks, so a name or unit sent by the client stays.
            for (const char *key : {"productCode", "productName", "unitCode"})
                if (jsonMember(line, key).is_null())
                    line[key] = jsonMember(*product, key);
        }
        netTotal += net;
        vatTotal += vat;
    }
    Json totals = Json::object();
    totals["lineExtensionAmount"] = money(netTotal);
    totals["taxTotalAmount"] = money(vatTotal);
    totals["grandTotalAmount"] = money(netTotal + vatTotal);
    totals["payableAmount"] = money(netTotal + vatTotal);
    totals["grand"] = money(netTotal + vatTotal);
    // Replaces any totals sent with the document. They stay in its own currency; conversion to
    // lira waits for the entry.
    document["totals"] = std::move(totals);
    return document;
}

// A new invoice draft also gets its day and its account's names; a self-employment receipt's
// payable is what is left once the client has withheld its income tax on each line's net.
Reply createInvoice(ResourceStore &store, const QStringList &path, const QUrlQuery &query, const Json &body)
{
    // Comes first because the withholding below reads the `lineNetAmount` it writes. No journal is
    // made here: a draft is only stored, and its entry follows when it is posted.
    Json draft = withLineFigures(store, body);
    if (path.at(0) == u"professional-receipts") {
        Cents withheld = 0;
        for (const Json &line : draft["lines"])
            if (line.is_object())
                withheld += std::llround(double(cents(jsonMember(line, "lineNetAmount")))
                                         * number(jsonMember(line, "withholdingRate")) / 100.0);
        Json &totals = draft["totals"];
        // `professionalReceiptEntry` later reads this as the stated amount. For a net of 1000 with
        // 20% VAT and 20% withheld, the grand total stays 1200, 200 is withheld and 1000 is
        // payable.
        totals["withholdingAmount"] = money(withheld);
        totals["payableAmount"] = money(cents(jsonMember(totals, "grandTotalAmount")) - withheld);
    }
    if (dayOf(draft, "issueDate").isEmpty())
        draft["issueDate"] = today().toStdString();
    // The names are copied so the draft keeps them as they were on its day; `accountNameOf` falls
    // back on them when the account's record is not found.
    if (const auto account = store.record(QStringLiteral("accounts"), text(jsonMember(body, "accountId")))) {
        Json snapshot = Json::object();
        for (const char *key : {"accountName", "accountCode", "taxNumber"})
            snapshot[key] = jsonMember(*account, key);
        draft["accountSnapshot"] = std::move(snapshot);
    }
    return store.handle(QStringLiteral("POST"), path, query, draft);
}

} // namespace

// For records that already stand, so there is no change to run and no one to answer: any refusal
// simply leaves the entry out. Setting `sourceId` is what lets `openEntryOf` find it later.
void keepEntry(ResourceStore &store, const Json &entry, const QString &sourceId)
{
    JournalCompletion journal = completeJournal(booksOf(store), entry, today());
    if (journal.refusal)
        return;
    journal.entry["sourceId"] = sourceId.toStdString();
    store.insert(kJournals, journal.entry);
}

void bookStandingRecord(ResourceStore &store, const QString &collection, const Json &record)
{
    const QString id = text(jsonMember(record, "id"));
    // A record that already has an open entry is skipped, so calling this twice does not move its
    // stock or its account a second time.
    if (openEntryOf(booksOf(store), id))
        return;
    const Books books = booksOf(store);
    const QString status = text(jsonMember(record, "status")).toUpper();
    if (collection == u"pos/sales" && status != u"VOIDED") {
        QString day = dayOf(record, "saleDate");
        day = day.isEmpty() ? dayOf(record, "createdAt") : day;
        // The cost is read before the goods leave, as a sale made now reads it.
        std::optional<Json> entry = posSaleEntry(store, books, record);
        const QString warehouseId = text(jsonMember(record, "warehouseId"));
        // The goods leave with a negative quantity, dated on the day of the sale, and they leave
        // even when the sale gave no entry.
        for (const Json &line : jsonMember(record, "lines"))
            moveDocumentStock(store, warehouseId, text(jsonMember(line, "productId")),
                              -number(jsonMember(line, "quantity")), "POS_SALE", id,
                              Json{{"movementDate", day.toStdString()}});
        if (entry) {
            (*entry)["entryDate"] = day.toStdString();
            keepEntry(store, *entry, id);
        }
    } else if (collection == kCheques && !isTerminal(status)) {
        // Booked first as if newly taken, whatever open status it was loaded with, so the later
        // steps have a portfolio line to clear.
        if (const std::optional<Json> entry = chequeEntry(store, record, QString(), QString())) {
            keepEntry(store, *entry, id);
            moveChequeAccount(store, record, 1);
        }
        // One loaded as endorsed was endorsed on the day it was last changed.
        if (status == u"ENDORSED") {
            // The status before the endorsement is not known here. `PORTFOLIO` stands in for it;
            // the three statuses `chequeEntry` accepts at this point all give the same entry.
            if (std::optional<Json> endorsed = chequeEntry(store, record, QStringLiteral("PORTFOLIO"), status)) {
                (*endorsed)["entryDate"] = dayOf(record, "updatedAt").toStdString();
                keepEntry(store, *endorsed, id);
                moveEndorsee(store, record, text(jsonMember(record, "endorsedAccountId")), dayOf(record, "updatedAt"));
            }
        }
    } else if (collection == u"professional-receipts"
               && text(jsonMember(jsonMember(record, "erpPosting"), "status")).toUpper() == u"POSTED") {
        // Its client's movement is the account books' (settleAccounts), as every posted document's.
        if (const std::optional<Json> entry = professionalReceiptEntry(store, books, record))
            keepEntry(store, *entry, id);
    }
}

// Takes kuruş and writes money. Both sides are always present, the unused one as 0, which lets
// `mirrorOf` swap them without a special case.
Json journalLine(const char *code, const std::string &description, Cents debit, Cents credit)
{
    Json entry = Json::object();
    entry["accountCode"] = code;
    entry["description"] = description;
    entry["debitAmount"] = money(debit);
    entry["creditAmount"] = money(credit);
    return entry;
}

// Does not check that the lines balance; the builders see to that. An empty `day` is kept as an
// empty `entryDate`, and an empty branch is left out altogether.
Json journalEntry(const char *sourceType, const QString &day, const std::string &description, const Json &branchId,
                  Json lines)
{
    Json entry = Json::object();
    entry["entryDate"] = day.toStdString();
    entry["sourceType"] = sourceType;
    entry["description"] = description;
    entry["cashFlowCategory"] = "OPERATING";
    entry["status"] = "POSTED";
    if (!text(branchId).isEmpty())
        entry["branchId"] = branchId;
    entry["lines"] = std::move(lines);
    return entry;
}

std::optional<Reply> withJournal(ResourceStore &store, std::optional<Json> entry,
                                 const std::function<std::optional<Reply>()> &change, const QString &sourceId)
{
    if (!entry)
        return change();
    // Completed before the change so that a closed period can still stop it. That refusal is
    // answered with the document untouched; any other one lets the change through without an
    // entry.
    JournalCompletion journal = completeJournal(booksOf(store), *entry, today());
    if (journal.refusal && journal.refusal->code == "ACCOUNTING_PERIOD_CLOSED")
        return journal.refusal;
    std::optional<Reply> reply = change();
    // Nothing is stored for a change that gave no reply or failed, so no entry stands without its
    // document.
    if (!reply || !reply->ok() || journal.refusal)
        return reply;
    // The number taken before the change still holds: the change writes no entry of its own.
    journal.entry["sourceId"] = sourceId.isEmpty() ? jsonMember(reply->data, "id") : Json(sourceId.toStdString());
    // Stored only now because a new document's id is first known from the reply, and the entry
    // must carry it when the caller gave no `sourceId`.
    const Json stored = store.insert(kJournals, journal.entry);
    if (reply->data.is_object())
        reply->data["journalId"] = jsonMember(stored, "id");
    return reply;
}

std::optional<Reply> postingJournalReply(ResourceStore &store, const QString &method, const QStringList &path,
                                         const QUrlQuery &query, const Json &body)
{
    if (method != u"POST" || path.isEmpty())
        return std::nullopt;
    // Only wraps the call; `withJournal` decides whether and when it runs.
    const auto effect = [&] { return effectsReply(store, method, path, query, body); };
    const QString head = path.at(0);
    if ((head == u"invoices" || head == u"professional-receipts") && path.size() == 1 && body.is_object()
        && jsonMember(body, "lines").is_array())
        return createInvoice(store, path, query, body);
    if ((head == u"invoices" || head == u"professional-receipts") && path.size() == 3
        && (path.at(2) == u"post" || path.at(2) == u"reverse-posting")) {
        // A document that is not found gives no reply from here, which leaves the request to the
        // caller.
        const Json *document = store.findRecord(head, path.at(1));
        if (!document)
            return std::nullopt;
        const bool post = path.at(2) == u"post";
        std::optional<Json> entry;
        // The entry is built before `documentPosting` runs the effect, so the cost of the goods is
        // read while the stock is as it was.
        if (post)
            entry = head == u"invoices" ? invoiceEntry(store, booksOf(store), *document)
                                        : professionalReceiptEntry(store, booksOf(store), *document);
        return documentPosting(store, *document, post, std::move(entry), effect);
    }
    if (head == u"accounting" && path.size() == 4 && path.at(1) == u"purchases"
        && (path.at(3) == u"post" || path.at(3) == u"reverse")) {
        const Json *purchase = store.findRecord(QStringLiteral("accounting/purchases"), path.at(2));
        if (!purchase)
            return std::nullopt;
        const bool post = path.at(3) == u"post";
        return documentPosting(store, *purchase, post,
                               post ? purchaseEntry(store, booksOf(store), *purchase) : std::nullopt, effect);
    }
    // `value(1)` gives an empty string for a path of one part, where `at(1)` would go out of
    // range.
    if (head == u"pos" && path.value(1) == u"sales") {
        if (path.size() == 2 && body.is_object() && jsonMember(body, "lines").is_array()) {
            const Json sale = withLineFigures(store, body);
            // The entry is built as an argument, before the effect takes the goods out of stock.
            // The effect gets `sale` and not `body`, so what is kept has the same figures as the
            // journal.
            return withJournal(store, posSaleEntry(store, booksOf(store), sale),
                               [&] { return effectsReply(store, method, path, query, sale); });
        }
        // A void takes back the sale's open entry; if none stands, the effect runs alone.
        if (path.size() == 4 && path.at(3) == u"void" && store.findRecord(QStringLiteral("pos/sales"), path.at(2)))
            return withJournal(store, mirrorOf(openEntryOf(booksOf(store), path.at(2))), effect, path.at(2));
        return std::nullopt;
    }
    if (head == kCheques && path.size() == 1 && body.is_object())
        return createCheque(store, path, query, body);
    if (head == kCheques && path.size() == 3 && path.at(2) == u"status")
        return chequeStatus(store, path, query, body);
    return std::nullopt;
}

} // namespace korvane::devserver
