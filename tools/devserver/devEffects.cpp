/*
 * Carries out the requests whose effect reaches beyond the record they name: postings, cash
 * movements, stock movements and transfers, material usage and production. effectsReply asks one
 * handler after another, and the first answer stands; an empty optional leaves the request to the
 * caller. For accounts, postingMoveOf and cashMoveOf turn a document into an AccountMove without
 * touching the store, and moveAccount then writes the movement and updates the account's figures.
 * Goods move through the stock helpers, after the checks and after the document is stored or
 * marked. localIdRefusal stands apart from this chain and turns away requests that refer to
 * records known only to the client.
 */
#include "devEffects.h"

#include "core/clock.h"
#include "devBookValues.h"
#include "devStockMoves.h"
#include "devStockPostings.h"

#include <cmath>
#include <tuple>

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kAccounts = QStringLiteral("accounts");
const QString kBranches = QStringLiteral("branches");
const QString kStockTransfers = QStringLiteral("stock/transfers");

constexpr const char *kLocalPrefix = "offline:";

std::optional<double> numberIn(const Json &body, const char *key) { return numberIfAny(jsonMember(body, key)); }

// Builds the answer for `accounts/<id>/balance` and the balance sent back with a payment. Each
// amount goes through cents and money, so it is given in whole kuruş, and an account without a
// currency is reported in TRY.
Json balanceOf(const Json &account)
{
    Json balance = Json::object();
    balance["accountId"] = jsonMember(account, "id");
    balance["balance"] = money(cents(jsonMember(account, "balance")));
    balance["balanceSide"] = balanceSideOf(number(jsonMember(account, "balance")));
    balance["currencyCode"] = jsonMember(account, "currencyCode").is_null() ? Json("TRY") : account["currencyCode"];
    balance["debitTotal"] = money(cents(jsonMember(account, "debitTotal")));
    balance["creditTotal"] = money(cents(jsonMember(account, "creditTotal")));
    return balance;
}

// One movement of the account by `delta` kuruş (plus: the account owes the company more), with
// its debit or credit side; `movement` brings the fields of the document behind it.
Json moveAccount(ResourceStore &store, Json &account, const std::string &type, Cents delta, Json movement)
{
    const QString accountId = text(jsonMember(account, "id"));
    // The sign of `delta` chooses the side, and both sides stay non-negative. A balance of 100.00
    // moved by -30.00 becomes 7000 kuruş with debit 0 and credit 3000.
    const Cents balance = cents(jsonMember(account, "balance")) + delta;
    const Cents debit = delta > 0 ? delta : 0;
    const Cents credit = delta < 0 ? -delta : 0;
    movement["accountId"] = accountId.toStdString();
    movement["movementType"] = type;
    // The statement names the document behind a movement by these, as the client reads them.
    if (jsonMember(movement, "referenceType").is_null())
        movement["referenceType"] = jsonMember(movement, "sourceType");
    if (jsonMember(movement, "referenceId").is_null())
        movement["referenceId"] = jsonMember(movement, "sourceId");
    // An amount the caller has set is kept, since it is in the document's currency, while the base
    // amounts below are derived from `delta`. A payment of 10.00 at rate 30 has a debit of 10.00
    // and a base debit of 300.00.
    if (jsonMember(movement, "debitAmount").is_null())
        movement["debitAmount"] = money(debit);
    if (jsonMember(movement, "creditAmount").is_null())
        movement["creditAmount"] = money(credit);
    movement["baseDebitAmount"] = money(debit);
    movement["baseCreditAmount"] = money(credit);
    movement["balanceDelta"] = money(delta);
    movement["balanceAfter"] = money(balance);
    const Json stored = store.insert(kAccounts + u'/' + accountId + QStringLiteral("/movements"), movement);

    // The balance is a figure of the movements, not an edit of the account: its version stays,
    // so an edit made with the version read before the payment still goes through.
    account["balance"] = money(balance);
    account["balanceSide"] = balanceSideOf(double(balance));
    // The totals only grow. A reversal adds to the other side instead of taking from the first: an
    // invoice of 100.00 posted and reversed leaves the balance where it was, with 100.00 more in
    // both totals.
    account["debitTotal"] = money(cents(jsonMember(account, "debitTotal")) + debit);
    account["creditTotal"] = money(cents(jsonMember(account, "creditTotal")) + credit);
    return stored;
}

// A collection lowers what the account owes the company, a payment raises it.
Reply cashMovement(ResourceStore &store, const QString &accountId, bool collection, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    // Not tested for null: effectsReply, the caller, has already answered 404 for an account that
    // isn't found.
    Json *account = store.findRecord(kAccounts, accountId);
    const std::optional<double> amount = numberIn(body, "amount");
    if (!amount || *amount <= 0)
        return invalid("amount", "Tutar sıfırdan büyük olmalıdır.");
    // A missing rate means 1, but one that is given and isn't a number becomes 0 and is refused
    // below, instead of quietly counting as 1.
    const double rate = jsonMember(body, "currencyRate").is_null() ? 1.0 : numberIn(body, "currencyRate").value_or(0);
    if (rate <= 0)
        return invalid("currencyRate", "Kur sıfırdan büyük olmalıdır.");
    // The branch is optional; it has to exist only when the body names one.
    if (!text(jsonMember(body, "branchId")).isEmpty()) {
        if (Named branch = named(store, kBranches, body, "branchId", "Şube bulunamadı."); branch.refusal)
            return *branch.refusal;
    }

    const Cents base = std::llround(double(cents(*amount)) * rate);
    const QString documentsPath =
        kAccounts + u'/' + accountId + (collection ? QStringLiteral("/collections") : QStringLiteral("/payments"));

    // The body's fields are kept, but account, status and base amount are set here over anything
    // the client sent under those names.
    Json document = body;
    document["accountId"] = accountId.toStdString();
    document["status"] = "POSTED";
    document["baseAmount"] = money(base);
    // Without a day of its own the payment is made now.
    if (jsonMember(document, "paymentDate").is_null())
        document["paymentDate"] = store.nextStamp().toStdString();
    // The document goes in before its movement, because the movement names it by the id in the
    // stored record.
    Json stored = store.insert(documentsPath, document);

    // The empty day is never used: `paymentDate` was filled in above if the body had none, so
    // cashMoveOf takes it from the document.
    AccountMove move = cashMoveOf(stored, collection, QString());
    const Json movementRecord = moveAccount(store, *account, move.type, move.delta, std::move(move.movement));
    // Added to the local copy for the answer only; the stored document carries neither the
    // movement's id nor the balance.
    stored["movementId"] = movementRecord["id"];
    stored["balance"] = balanceOf(*account);
    return Reply::success(std::move(stored), collection ? "Tahsilat kaydedildi." : "Ödeme kaydedildi.", 201);
}

Reply stockMovement(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    const Named warehouse = named(store, kWarehouses, body, "warehouseId", "Depo bulunamadı.");
    if (warehouse.refusal)
        return *warehouse.refusal;
    const Named product = named(store, kProducts, body, "productId", "Ürün bulunamadı.");
    if (product.refusal)
        return *product.refusal;
    const std::optional<double> change = numberIn(body, "quantityDelta");
    // Either sign is allowed, as this is a change and not an amount; what is refused is a missing
    // number or one that quantityOf brings to zero.
    if (!change || quantityOf(*change) == 0)
        return invalid("quantityDelta", "Miktar değişimi sıfırdan farklı bir sayı olmalıdır.");
    // Copied so that the insert and the stock call below don't work through pointers into the
    // store they write to.
    const Json warehouseRecord = *warehouse.record;
    const Json productRecord = *product.record;

    Json row = movementRow(body, warehouseRecord, productRecord);
    row["quantityDelta"] = quantityOf(*change);
    // Without a type from the client the sign names it: +5 is "IN", -5 is "OUT".
    if (jsonMember(row, "movementType").is_null())
        row["movementType"] = *change > 0 ? "IN" : "OUT";
    Json stored = store.insert(kStockMovements, row);
    moveStock(store, warehouseRecord, productRecord, *change);
    return Reply::success(std::move(stored), "Stok hareketi kaydedildi.", 201);
}

Reply stockTransfer(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    const Named source = named(store, kWarehouses, body, "sourceWarehouseId", "Kaynak depo bulunamadı.");
    if (source.refusal)
        return *source.refusal;
    const Named target = named(store, kWarehouses, body, "targetWarehouseId", "Hedef depo bulunamadı.");
    if (target.refusal)
        return *target.refusal;
    // The pointers are compared, not the ids: if both ids lead to the same record, the goods would
    // leave and enter the same place.
    if (source.record == target.record)
        return invalid("targetWarehouseId", "Kaynak ve hedef depo farklı olmalıdır.");
    const Named product = named(store, kProducts, body, "productId", "Ürün bulunamadı.");
    if (product.refusal)
        return *product.refusal;
    const std::optional<double> quantity = numberIn(body, "quantity");
    if (!quantity || quantityOf(*quantity) <= 0)
        return invalid("quantity", "Transfer miktarı sıfırdan büyük olmalıdır.");
    // Copies again, needed more here: the loop below writes to the store twice and reads these
    // records on both rounds.
    const Json sourceRecord = *source.record;
    const Json targetRecord = *target.record;
    const Json productRecord = *product.record;
    const double moved = quantityOf(*quantity);

    // Inserted first, since both movements carry the transfer's id, which ties the two halves
    // together.
    Json transfer = store.insert(kStockTransfers, body);
    Json movements = Json::array();
    // Two rounds, out of the source and then into the target. Moving 5 writes -5 and +5, so the
    // total over both warehouses stays the same.
    for (const auto &[warehouse, type, change] :
         {std::tuple{&sourceRecord, "TRANSFER_OUT", -moved}, std::tuple{&targetRecord, "TRANSFER_IN", moved}}) {
        Json row = movementRow(Json::object(), *warehouse, productRecord);
        row["movementType"] = type;
        row["quantityDelta"] = change;
        row["transferId"] = transfer["id"];
        // Copied only when the body has them, so a movement doesn't gain null fields.
        for (const char *key : {"unitCost", "externalReference", "note"}) {
            if (!jsonMember(body, key).is_null())
                row[key] = body[key];
        }
        movements.push_back(store.insert(kStockMovements, row));
        moveStock(store, *warehouse, productRecord, change);
    }
    // The movements are listed in the answer only; the stored transfer was written before they
    // existed and isn't changed.
    transfer["movements"] = std::move(movements);
    return Reply::success(std::move(transfer), "Stok hedef depoya aktarıldı.", 201);
}

// A material used by production leaves its warehouse; taking the usage back returns it.
std::optional<Reply> materialUsage(ResourceStore &store, const QString &method, const QStringList &path,
                                   const QUrlQuery &query, const Json &body)
{
    // `value(0)` gives an empty string for an empty path, where `at(0)` would be out of range.
    if (method != u"POST" || path.value(0) != u"material-usages")
        return std::nullopt;
    if (path.size() == 1) {
        if (!body.is_object())
            return std::nullopt;
        if (const Named warehouse = named(store, kWarehouses, body, "warehouseId", "Depo bulunamadı.");
            warehouse.refusal)
            return *warehouse.refusal;
        if (const Named product = named(store, kProducts, body, "productId", "Ürün bulunamadı."); product.refusal)
            return *product.refusal;
        const std::optional<double> quantity = numberIn(body, "quantity");
        if (!quantity || quantityOf(*quantity) <= 0)
            return invalid("quantity", "Kullanılan miktar sıfırdan büyük olmalıdır.");
        // The store takes the usage first; if it refuses, no goods leave, and if it accepts, its
        // reply holds the id the stock movement refers to.
        Reply reply = store.handle(method, path, query, body);
        if (reply.ok())
            moveDocumentStock(store, text(jsonMember(body, "warehouseId")), text(jsonMember(body, "productId")),
                              -*quantity, "MATERIAL_USAGE", text(jsonMember(reply.data, "id")));
        return reply;
    }
    if (path.size() != 3 || path.at(2) != u"reverse")
        return std::nullopt;
    const Json *usage = store.findRecord(QStringLiteral("material-usages"), path.at(1));
    if (!usage)
        return std::nullopt;
    // Guards against a second reversal, which would return the material twice.
    if (text(jsonMember(*usage, "status")).toUpper() == u"REVERSED")
        return statusRefusal("Malzeme kullanımı zaten geri alınmış.");
    // The store may change the record while it handles the reversal, so the quantity and places to
    // give back are read from a copy made before.
    const Json used = *usage;
    Reply reply = store.handle(method, path, query, body);
    if (reply.ok())
        moveDocumentStock(store, nestedOrFlatId(used, "warehouse", "warehouseId"),
                          nestedOrFlatId(used, "product", "productId"), number(jsonMember(used, "quantity")),
                          "MATERIAL_USAGE_REVERSAL", path.at(1));
    return reply;
}

// A production posting brings the output into the work order's warehouse and takes the
// materials it used out of theirs (the order's when a material names none).
std::optional<Reply> productionPosting(ResourceStore &store, const QString &method, const QStringList &path,
                                       const Json &body)
{
    if (method != u"POST" || path.size() != 3 || path.at(0) != u"work-orders" || path.at(2) != u"post-production")
        return std::nullopt;
    Json *order = store.findRecord(QStringLiteral("work-orders"), path.at(1));
    if (!order)
        return std::nullopt;
    if (!body.is_object())
        return bodyMustBeObject();
    // The order's progress is written in place before the goods move. All refusals lie above this
    // line, so an order isn't left half posted by one of them.
    recordProduction(*order, body, store.nextStamp());
    // From here on the copy serves both the answer and the stock calls, and the pointer into the
    // store isn't used again.
    const Json placed = *order;
    Reply reply = Reply::success(placed, "Üretim stoklara işlendi.");
    const QString warehouseId = nestedOrFlatId(placed, "warehouse", "warehouseId");
    // Only `outputQuantity` enters the warehouse. Scrap is counted on the order by
    // recordProduction and moves no stock.
    moveDocumentStock(store, warehouseId, nestedOrFlatId(placed, "outputProduct", "outputProductId"),
                      number(jsonMember(body, "outputQuantity")), "PRODUCTION_OUTPUT", path.at(1));
    for (const Json &material : jsonMember(body, "materials")) {
        const QString materialWarehouse = text(jsonMember(material, "warehouseId"));
        moveDocumentStock(store, materialWarehouse.isEmpty() ? warehouseId : materialWarehouse,
                          text(jsonMember(material, "productId")), -number(jsonMember(material, "quantity")),
                          "PRODUCTION_CONSUMPTION", path.at(1));
    }
    return reply;
}

// A key whose value names records: "id", "accountId", "productIds".
bool isReferenceKey(const std::string &key) { return key == "id" || key.ends_with("Id") || key.ends_with("Ids"); }

// The first reference (the value of a reference key, or an element of a list under one) that
// begins with the local prefix, with where it was found: a record this server does not know.
// Free text that begins so (an account named "offline:1234") is the user's, and is kept.
std::optional<std::string> localIdIn(const Json &value, const std::string &where, bool reference = false)
{
    if (value.is_string()) {
        // rfind with position 0 tests the beginning alone, so the prefix in the middle of an id
        // doesn't count.
        if (reference && value.get<std::string>().rfind(kLocalPrefix, 0) == 0)
            return where;
        return std::nullopt;
    }
    if (value.is_object()) {
        // Each key decides anew whether its value is a reference, and the path grows with it: a
        // product id in the first line is reported as `lines[0].productId`. The flag of an outer
        // key isn't passed into an object, so a `name` inside it stays free text.
        for (const auto &[key, member] : value.items()) {
            if (auto found = localIdIn(member, where.empty() ? key : where + '.' + key, isReferenceKey(key)))
                return found;
        }
    }
    if (value.is_array()) {
        // A list hands its own flag down to its elements: under `productIds` the second entry is
        // tested and reported as `productIds[1]`, while texts in a list called `notes` pass.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (auto found = localIdIn(value[i], where + '[' + std::to_string(i) + ']', reference))
                return found;
        }
    }
    return std::nullopt;
}

// An invoice's or a professional receipt's posting is noted in `erpPosting` (an invoice's also in
// `erpPostingStatus`, with the warehouse it left); the document keeps its own status, which is
// the e-document's.
Reply markPosting(ResourceStore &store, Json &document, bool post, bool invoice, const QString &warehouseId)
{
    const std::string stamp = store.nextStamp().toStdString();
    // Builds on the record already there, so a reversal keeps the `postedAt` and `warehouseId` of
    // the posting it takes back; `posting` reads that warehouse to know where the goods left from.
    Json record = jsonMember(document, "erpPosting").is_object() ? document["erpPosting"] : Json::object();
    record["status"] = post ? "POSTED" : "REVERSED";
    // Posting again after a reversal clears `reversedAt`, so the record never shows a posted
    // document with the time of an older reversal.
    if (post) {
        record["postedAt"] = stamp;
        record["reversedAt"] = nullptr;
        if (invoice && !warehouseId.isEmpty())
            record["warehouseId"] = warehouseId.toStdString();
    } else {
        record["reversedAt"] = stamp;
    }
    document["erpPosting"] = std::move(record);
    // A receipt has no `erpPostingStatus` set here; its state is in `erpPosting` alone, which is
    // also where `posting` reads it.
    if (invoice)
        document["erpPostingStatus"] = post ? "POSTED" : "REVERSED";
    document["updatedAt"] = stamp;
    if (invoice)
        return Reply::success(document, post ? "Fatura muhasebeleştirildi." : "Faturanın muhasebe kaydı geri alındı.");
    return Reply::success(document, post ? "Makbuz muhasebeleştirildi." : "Makbuzun muhasebe kaydı geri alındı.");
}

// An invoice posted without a warehouse of record (the demo's, whose lines left several) gives
// back what each of its sale movements took, to the warehouse it was taken from.
void returnSoldStock(ResourceStore &store, const QString &documentId)
{
    for (const Json &moved : store.records(kStockMovements)) {
        // The sign matters as much as the type: goods given back are booked as "SALE" too, with a
        // plus, and must not be taken for goods sold. A row of -2 is given back as +2.
        if (text(jsonMember(moved, "sourceId")) != documentId || text(jsonMember(moved, "movementType")) != u"SALE"
            || number(jsonMember(moved, "quantityDelta")) >= 0)
            continue;
        moveDocumentStock(store, text(jsonMember(moved, "warehouseId")), text(jsonMember(moved, "productId")),
                          -number(jsonMember(moved, "quantityDelta")), "SALE", documentId);
    }
}

// Posting an invoice or a purchase document, or taking the posting back, moves the account it
// names: an invoice raises what the customer owes, a purchase what the company owes the supplier.
std::optional<Reply> posting(ResourceStore &store, const QString &method, const QStringList &path,
                             const QUrlQuery &query, const Json &body)
{
    if (method != u"POST")
        return std::nullopt;
    // A professional receipt moves its account as an invoice does, and no stock.
    const bool receipt = path.size() == 3 && path.at(0) == u"professional-receipts";
    // True for a receipt as well, so below `invoice` means "not a purchase", and what belongs to
    // real invoices alone also tests `!receipt`.
    const bool invoice = receipt || (path.size() == 3 && path.at(0) == u"invoices");
    const bool purchase = path.size() == 4 && path.at(0) == u"accounting" && path.at(1) == u"purchases";
    if (!invoice && !purchase)
        return std::nullopt;
    const QString verb = path.last();
    const bool post = verb == u"post";
    // Invoices and receipts are taken back with `reverse-posting`, purchases with `reverse`;
    // another verb isn't a posting and is left to other handlers.
    if (!post && verb != (invoice ? u"reverse-posting" : u"reverse"))
        return std::nullopt;
    const QString collection = receipt   ? QStringLiteral("professional-receipts")
                               : invoice ? QStringLiteral("invoices")
                                         : QStringLiteral("accounting/purchases");
    // The id is the last segment but one in both forms, `invoices/<id>/post` and
    // `accounting/purchases/<id>/post`.
    Json *document = store.findRecord(collection, path.at(path.size() - 2));
    if (!document)
        return std::nullopt; // the store answers 404
    // An invoice or a receipt keeps its own status and notes its posting apart.
    const Json &erpPosting = jsonMember(*document, "erpPosting");
    const bool posted = invoice
                            ? erpPosting.is_object() && text(jsonMember(erpPosting, "status")).toUpper() == u"POSTED"
                            : text(jsonMember(*document, "status")).toUpper() == u"POSTED";
    // Equal flags mean that there is nothing to do: posted already, or not posted when a reversal
    // is asked for. This keeps the account and the stock from moving twice.
    if (post == posted)
        return statusRefusal(post ? "Belge zaten muhasebeleştirilmiş."
                                  : "Yalnızca muhasebeleştirilmiş belge geri alınabilir.");

    const PostedDocument kind = receipt   ? PostedDocument::Receipt
                                : invoice ? PostedDocument::Invoice
                                          : PostedDocument::Purchase;
    // Worked out before the document is marked or handed to the store, so that amounts, account
    // and dates are those it had when the request came in.
    AccountMove move = postingMoveOf(*document, kind, post, Clock::instance().now().date().toString(Qt::ISODate));
    const QString documentId = text(jsonMember(*document, "id"));

    // A copy, because the lines are read after the store has handled the document.
    const Json lines = jsonMember(*document, "lines");
    // Taken back, the goods return to the warehouse they left.
    const QString postedFrom = text(jsonMember(erpPosting, "warehouseId"));
    // For an invoice the body's warehouse comes first, then on a reversal the one noted at
    // posting, then the document's own. A purchase goes by its own warehouse only. An invoice
    // posted from W2 and reversed with no warehouse in the body thus returns to W2, even if the
    // document itself names W1.
    const QString warehouseId =
        invoice && !text(jsonMember(body, "warehouseId")).isEmpty() ? text(jsonMember(body, "warehouseId"))
        : invoice && !post && !postedFrom.isEmpty()                 ? postedFrom
                                                    : nestedOrFlatId(*document, "warehouse", "warehouseId");
    // Invoices and receipts are marked here, which always succeeds; a purchase goes through the
    // store, which may refuse it, and then neither stock nor account may move.
    Reply reply = invoice ? markPosting(store, *document, post, !receipt, warehouseId)
                          : store.handle(method, path, query, body);
    if (!reply.ok())
        return reply;
    // A sale takes its stock lines out of the warehouse, a purchase brings them in.
    const double stockSign = (invoice == post) ? -1.0 : 1.0;
    // With no warehouse in the body, the posting or the document, the earlier movements are the
    // only record of where the goods came from.
    if (invoice && !receipt && !post && warehouseId.isEmpty())
        returnSoldStock(store, documentId);
    // A quantity of 2 becomes -2 for a posted invoice or a reversed purchase and +2 for the
    // opposite cases. A receipt walks an empty list.
    for (const Json &line : receipt ? Json::array() : lines)
        moveDocumentStock(store, warehouseId, text(jsonMember(line, "productId")),
                          stockSign * number(jsonMember(line, "quantity")), invoice ? "SALE" : "PURCHASE", documentId);
    // A document that comes to zero leaves no movement on the account, though its posting is still
    // noted.
    if (move.delta != 0)
        moveAccountOf(store, move.accountId, move.type, move.delta, std::move(move.movement));
    return reply;
}

} // namespace

// Only the sign counts, so callers may pass lira or kuruş. Plus means that the account owes the
// company, minus that the company owes it.
const char *balanceSideOf(double balance)
{
    if (balance > 0)
        return "RECEIVABLE";
    if (balance < 0)
        return "PAYABLE";
    return "CLOSED";
}

// Describes the account movement of a posting or its reversal and changes nothing itself. For an
// amount of 100.00 a posted sale or receipt gives +100.00 and a posted purchase -100.00; taking
// either back flips the sign, so posting and reversal cancel out as long as amount and rate stay
// the same.
AccountMove postingMoveOf(const Json &document, PostedDocument kind, bool post, const QString &today)
{
    const bool purchase = kind == PostedDocument::Purchase;
    const Json &totals = jsonMember(document, "totals");
    const Json &supplier = jsonMember(document, "supplier");
    Cents amount = 0;
    // The amount sits in a different place for each shape of document: a purchase has
    // `grandTotalAmount`, a sale or receipt with a `totals` object has the payable amount inside
    // it, and a flat one has `payableAmount` for a receipt or `grandTotal` for an invoice.
    if (purchase)
        amount = cents(jsonMember(document, "grandTotalAmount"));
    else if (totals.is_object())
        amount = cents(jsonMember(totals, "payableAmount"));
    else
        amount = cents(jsonMember(document, kind == PostedDocument::Receipt ? "payableAmount" : "grandTotal"));
    const double given = numberIfAny(jsonMember(document, "currencyRate")).value_or(1.0);
    // Zero or a negative rate falls back to 1 here, unlike in cashMovement, which refuses it: a
    // rate of 0 would wipe the document's amount from the account.
    const double rate = given > 0 ? given : 1.0;
    // Both figures are needed: 100.00 at rate 30 moves the balance by 300000 kuruş, while the
    // movement's debit or credit shows the 10000 kuruş of the document's own currency.
    const Cents inCurrency = amount;
    amount = std::llround(double(amount) * rate);

    AccountMove move;
    // A purchase may hold its supplier as a nested record or as a flat id, and the nested one
    // wins.
    move.accountId = !purchase              ? text(jsonMember(document, "accountId"))
                     : supplier.is_object() ? text(jsonMember(supplier, "id"))
                                            : text(jsonMember(document, "supplierAccountId"));
    // A sale raises what the customer owes, a purchase what the company owes the supplier.
    move.delta = (purchase != post) ? amount : -amount;
    const char *source = kind == PostedDocument::Receipt ? "PROFESSIONAL_RECEIPT" : purchase ? "PURCHASE" : "INVOICE";
    // Every reversal has the one type "REVERSAL", whatever was posted; `sourceType` still tells
    // which kind of document it was.
    move.type = !post                             ? "REVERSAL"
                : kind == PostedDocument::Receipt ? "PROFESSIONAL_RECEIPT"
                : purchase                        ? "PURCHASE_INVOICE"
                                                  : "SALES_INVOICE";
    const QString issued = dayOf(document, "issueDate");
    const std::string documentNo = text(jsonMember(document, "documentNo")).toStdString();
    move.movement = Json::object();
    move.movement["sourceType"] = source;
    move.movement["sourceId"] = jsonMember(document, "id");
    move.movement["documentNo"] = documentNo;
    move.movement["currencyCode"] = text(jsonMember(document, "currencyCode")).isEmpty() ? Json("TRY")
                                                                                         : document["currencyCode"];
    move.movement["currencyRate"] = rate;
    // The sign of `delta` picks the side, but the amount comes from the document's currency. Set
    // here, both survive moveAccount, which fills in only those left null.
    move.movement["debitAmount"] = money(move.delta > 0 ? inCurrency : 0);
    move.movement["creditAmount"] = money(move.delta < 0 ? inCurrency : 0);
    // A posting carries the document's issue date, if it has one. A reversal is dated today, so
    // the statement shows it on the day it was made.
    move.movement["movementDate"] = (post && !issued.isEmpty() ? issued : today).toStdString();
    if (!jsonMember(document, "dueDate").is_null())
        move.movement["dueDate"] = document["dueDate"];
    const char *what = kind == PostedDocument::Receipt ? "serbest meslek makbuzu"
                       : purchase                      ? "alış belgesi"
                                                       : "satış faturası";
    // trimmed removes the space left in front when the document has no number.
    move.movement["note"] = (QString::fromStdString(documentNo) + u' ' + QString::fromUtf8(what)
                             + (post ? QString() : QStringLiteral(" (ters kayıt)")))
                                .trimmed()
                                .toStdString();
    return move;
}

// The counterpart of postingMoveOf for collections and payments, also without touching the store.
// A collection of 50.00 gives a delta of -50.00 and a credit, a payment +50.00 and a debit.
AccountMove cashMoveOf(const Json &document, bool collection, const QString &today)
{
    const Cents amount = cents(jsonMember(document, "amount"));
    const double rate = numberIfAny(jsonMember(document, "currencyRate")).value_or(1.0);
    // A base amount already on the document is taken as it is, so the account moves by exactly the
    // figure that was stored; only a document without one has it worked out from the rate.
    const Cents base = jsonMember(document, "baseAmount").is_null() ? std::llround(double(amount) * rate)
                                                                    : cents(jsonMember(document, "baseAmount"));
    const std::string note = text(jsonMember(document, "note")).toStdString();
    AccountMove move;
    move.accountId = text(jsonMember(document, "accountId"));
    move.delta = collection ? -base : base;
    move.type = collection ? "COLLECTION" : "PAYMENT";
    move.movement = Json::object();
    move.movement["sourceType"] = move.type;
    move.movement["sourceId"] = jsonMember(document, "id");
    move.movement["currencyCode"] = jsonMember(document, "currencyCode").is_null() ? Json("TRY")
                                                                                   : document["currencyCode"];
    move.movement["currencyAmount"] = money(amount);
    move.movement["currencyRate"] = rate;
    // In the payment's own currency, as in postingMoveOf; the base amounts are added by
    // moveAccount from `delta`.
    move.movement["debitAmount"] = collection ? money(0) : money(amount);
    move.movement["creditAmount"] = collection ? money(amount) : money(0);
    // `today` is only a fallback for a document that names no payment day.
    move.movement["movementDate"] = jsonMember(document, "paymentDate").is_null() ? Json(today.toStdString())
                                                                                  : document["paymentDate"];
    move.movement["externalReference"] = jsonMember(document, "externalReference");
    move.movement["note"] = note;
    move.movement["description"] = note;
    return move;
}

Json moveAccountOf(ResourceStore &store, const QString &accountId, const std::string &type, Cents delta, Json movement)
{
    // An id that finds no account moves nothing and gives null. `posting` doesn't look at the
    // result, so such a document is still posted and its stock still moves.
    Json *account = store.findRecord(kAccounts, accountId);
    return account ? moveAccount(store, *account, type, delta, std::move(movement)) : Json(nullptr);
}

std::optional<Reply> localIdRefusal(const QStringList &path, const Json &body)
{
    // The path is tested first and answered with 404, since the record addressed isn't here. A
    // local id inside the body gives 422 with the place of the field, so the client can tell which
    // reference has to be sent first.
    for (const QString &segment : path) {
        if (segment.startsWith(QLatin1String(kLocalPrefix)))
            return recordNotFound(path.join(u'/'));
    }
    if (const auto field = localIdIn(body, std::string())) {
        Json details = Json::object();
        details["field"] = *field;
        return Reply::failure(422, "VALIDATION_ERROR",
                              "İstek sunucuda henüz bulunmayan yerel bir kayda bağlı; önce o kayıt aktarılmalıdır.",
                              std::move(details));
    }
    return std::nullopt;
}

std::optional<Reply> effectsReply(ResourceStore &store, const QString &method, const QStringList &path,
                                  const QUrlQuery &query, const Json &body)
{
    // Each handler checks the method and path itself and gives an empty optional for what isn't
    // its own. A refusal is an answer too and ends the search, so a refused posting never reaches
    // a later handler.
    if (auto posted = posting(store, method, path, query, body))
        return posted;
    if (auto used = materialUsage(store, method, path, query, body))
        return used;
    if (auto produced = productionPosting(store, method, path, body))
        return produced;
    if (auto moved = documentStockReply(store, method, path, query, body))
        return moved;
    if (auto subcontracted = subcontractReply(store, method, path, query, body))
        return subcontracted;
    if (auto scanned = handheldReply(store, method, path, query, body))
        return scanned;
    if (path.size() == 3 && path.at(0) == kAccounts) {
        const QString &leaf = path.at(2);
        const bool cash = leaf == u"collections" || leaf == u"payments";
        // Other leaves under an account, such as its `movements`, have no effect to carry out and
        // are left to the caller.
        if (!cash && leaf != u"balance")
            return std::nullopt;
        const Json *account = store.findRecord(kAccounts, path.at(1));
        // Answered here for every method, also for a GET of the collections; cashMovement relies
        // on this test having been made.
        if (!account)
            return recordNotFound(kAccounts + u'/' + path.at(1));
        if (leaf == u"balance")
            return method == u"GET" ? Reply::success(balanceOf(*account))
                                    : Reply::failure(405, "METHOD_NOT_ALLOWED", "Bu adreste bu işlem yapılamaz.");
        // Only a POST makes a payment; other methods on the two lists go back to the caller.
        if (method == u"POST")
            return cashMovement(store, path.at(1), leaf == u"collections", body);
        return std::nullopt;
    }
    // Other methods on the stock paths, such as a GET of the movements, fall through to the empty
    // answer below.
    if (method == u"POST" && path.size() == 2 && path.at(0) == u"stock") {
        if (path.at(1) == u"movements")
            return stockMovement(store, body);
        if (path.at(1) == u"transfers")
            return stockTransfer(store, body);
    }
    return std::nullopt;
}

} // namespace korvane::devserver
