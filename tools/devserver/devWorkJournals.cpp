#include "devWorkJournals.h"

#include "core/clock.h"
#include "devBooks.h"
#include "devEffects.h"
#include "devPostingJournals.h"
#include "devStockMoves.h"

#include <cmath>

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kUsages = QStringLiteral("material-usages");
const QString kWorkOrders = QStringLiteral("work-orders");
const QString kBankTransactions = QStringLiteral("banking/transactions");

QString today() { return Clock::instance().now().date().toString(Qt::ISODate); }

// The branch a record names, else the branch of the warehouse it names: where its stock moved.
Json branchOf(const ResourceStore &store, const Json &record)
{
    const Json &named = jsonMember(record, "branchId");
    if (!text(named).isEmpty())
        return named;
    const auto warehouse = store.record(kWarehouses, nestedOrFlatId(record, "warehouse", "warehouseId"));
    return warehouse ? jsonMember(*warehouse, "branchId") : Json(nullptr);
}

// What `quantity` of a product kept in stock costs now, in kuruş; the cost the record states when
// the books know none. Nothing for a product that is not kept in stock, as it moves no stock.
Cents costOf(const Books &books, const QString &productId, double quantity, const Json &record)
{
    for (const Json &product : books.products) {
        if (text(jsonMember(product, "id")) != productId)
            continue;
        const QString type = text(jsonMember(product, "productType")).toUpper();
        if (!type.isEmpty() && type != u"STOCK")
            return 0;
        const auto analysis = productCostAnalysis(books, productId);
        double unitCost = number(jsonMember(analysis.value_or(Json::object()), "unitCost"));
        if (unitCost <= 0)
            unitCost = number(jsonMember(record, "unitCost"));
        return std::llround(quantity * unitCost * 100.0);
    }
    return 0;
}

// The materials a production used leave stock for production costs at their cost; what it made
// comes into stock at the cost the stock already carries for it, out of the costs' reflection.
std::optional<Json> productionEntry(const ResourceStore &store, const Books &books, const Json &order,
                                    const Json &materials, const char *quantityKey, double made, const QString &day)
{
    Cents used = 0;
    for (const Json &material : materials)
        if (material.is_object())
            used += costOf(books, text(jsonMember(material, "productId")), number(jsonMember(material, quantityKey)),
                           material);
    const Cents output = costOf(books, nestedOrFlatId(order, "outputProduct", "outputProductId"), made, Json::object());
    Json lines = Json::array();
    if (used > 0) {
        lines.push_back(journalLine("710", "Üretimde kullanılan malzeme", used, 0));
        lines.push_back(journalLine("153", "Üretimde kullanılan malzeme", 0, used));
    }
    if (output > 0) {
        lines.push_back(journalLine("153", "Üretilen mamul", output, 0));
        lines.push_back(journalLine("711", "Üretilen mamul", 0, output));
    }
    if (lines.empty())
        return std::nullopt;
    const QString code = text(jsonMember(order, "code"));
    return journalEntry("PRODUCTION", day,
                        (code.isEmpty() ? QStringLiteral("İş emri") : code).toStdString() + " üretim kaydı",
                        branchOf(store, order), std::move(lines));
}

// Material used in production goes to its costs, material scrapped to losses.
std::optional<Json> usageEntry(const ResourceStore &store, const Books &books, const Json &usage, const QString &day)
{
    const Cents cost =
        costOf(books, nestedOrFlatId(usage, "product", "productId"), number(jsonMember(usage, "quantity")), usage);
    if (cost <= 0)
        return std::nullopt;
    const bool scrap = text(jsonMember(usage, "usageType")).toUpper() == u"SCRAP";
    const char *what = scrap ? "Fire" : "Malzeme sarfı";
    Json lines = Json::array();
    lines.push_back(journalLine(scrap ? "689" : "710", what, cost, 0));
    lines.push_back(journalLine("153", what, 0, cost));
    QString name = text(jsonMember(jsonMember(usage, "product"), "name"));
    if (name.isEmpty())
        name = text(jsonMember(usage, "productName"));
    return journalEntry("MATERIAL_USAGE", day, (QString::fromUtf8(what) + u' ' + name).trimmed().toStdString(),
                        branchOf(store, usage), std::move(lines));
}

std::optional<Reply> productionPosting(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                       const Json &body)
{
    const Json *order = store.findRecord(kWorkOrders, path.at(1));
    if (!order || !body.is_object())
        return std::nullopt;
    return withJournal(
        store,
        productionEntry(store, booksOf(store), *order, jsonMember(body, "materials"), "quantity",
                        number(jsonMember(body, "outputQuantity")), QString()),
        [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); }, path.at(1));
}

std::optional<Reply> materialUsage(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                   const Json &body)
{
    const auto effect = [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); };
    if (path.size() == 1 && body.is_object())
        return withJournal(store, usageEntry(store, booksOf(store), body, QString()), effect);
    if (path.size() != 3 || path.at(2) != u"reverse")
        return std::nullopt;
    const Json *usage = store.findRecord(kUsages, path.at(1));
    if (!usage || text(jsonMember(*usage, "status")).toUpper() == u"REVERSED")
        return std::nullopt;
    return withJournal(store, mirrorOf(openEntryOf(booksOf(store), path.at(1))), effect, path.at(1));
}

// A movement entered by hand is listed with the bank's movements, dated the day it is entered and
// not yet matched to an account: money in waits in other payables, money out in other receivables.
std::optional<Reply> manualBankTransaction(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto bank = store.record(QStringLiteral("banking/accounts"), text(jsonMember(body, "bankAccountId")));
    const QString direction = text(jsonMember(body, "direction")).toUpper();
    const std::optional<double> amount = numberIfAny(jsonMember(body, "amount"));
    if (!bank)
        return invalid("bankAccountId", "Banka hesabı bulunamadı.");
    if (direction != u"IN" && direction != u"OUT")
        return invalid("direction", "Hareket yönü giriş veya çıkış olmalıdır.");
    if (!amount || cents(jsonMember(body, "amount")) <= 0)
        return invalid("amount", "Tutar sıfırdan büyük olmalıdır.");

    Json transaction = body;
    transaction["transactionDate"] = today().toStdString();
    transaction["bankAccountName"] = jsonMember(*bank, "accountName");
    transaction["bankName"] = jsonMember(*bank, "bankName");
    transaction["branchId"] = jsonMember(*bank, "branchId");
    if (text(jsonMember(body, "currencyCode")).isEmpty())
        transaction["currencyCode"] = text(jsonMember(*bank, "currencyCode")).isEmpty() ? Json("TRY")
                                                                                        : (*bank)["currencyCode"];
    transaction["matchStatus"] = "UNMATCHED";
    transaction["match"] = Json{{"status", "UNMATCHED"}};
    transaction["source"] = "MANUAL";

    // Only lira is booked: a foreign-currency movement names no rate to book it at.
    std::optional<Json> entry;
    const QString currency = text(jsonMember(transaction, "currencyCode")).toUpper();
    const std::optional<double> rate = numberIfAny(jsonMember(body, "currencyRate"));
    if (currency == u"TRY" || (rate && *rate > 0)) {
        const Cents lira = std::llround(double(cents(jsonMember(body, "amount"))) * (currency == u"TRY" ? 1.0 : *rate));
        const bool in = direction == u"IN";
        std::string description = text(jsonMember(body, "description")).toStdString();
        if (description.empty())
            description = in ? "Manuel banka girişi" : "Manuel banka çıkışı";
        const std::string counterparty = text(jsonMember(body, "counterpartyName")).toStdString();
        Json lines = Json::array();
        lines.push_back(journalLine(in ? "102" : "136", counterparty.empty() ? description : counterparty, lira, 0));
        lines.push_back(journalLine(in ? "336" : "102", counterparty.empty() ? description : counterparty, 0, lira));
        entry = journalEntry("BANK_TRANSACTION", today(), description, jsonMember(*bank, "branchId"), std::move(lines));
    }
    return withJournal(store, std::move(entry), [&] {
        return std::optional<Reply>(
            Reply::success(store.insert(kBankTransactions, transaction), "Manuel banka hareketi kaydedildi.", 201));
    });
}

// Goods found more than the books hold wait in the count surplus (397), goods found less in the
// count shortage (197), until their cause is known and they are closed to income or loss; goods
// entered as opening stock come in against capital, as the opening entry brings them.
std::optional<Json> stockDifferenceEntry(const char *sourceType, Cents value, bool opening,
                                         const std::string &description, const Json &branchId, const QString &day)
{
    if (value == 0)
        return std::nullopt;
    Json lines = Json::array();
    if (value > 0) {
        lines.push_back(journalLine("153", description, value, 0));
        lines.push_back(journalLine(opening ? "500" : "397", description, 0, value));
    } else {
        lines.push_back(journalLine("197", description, -value, 0));
        lines.push_back(journalLine("153", description, 0, -value));
    }
    return journalEntry(sourceType, day, description, branchId, std::move(lines));
}

// What a movement changes its product's stock value by, in kuruş: at the cost stock carries for
// a movement without a cost of its own, and by the new weighted average for one with it, so the
// books' goods stay what the valuation says.
Cents stockValueChange(const Books &books, const QString &productId, const Json &movement)
{
    const auto before = productCostAnalysis(books, productId);
    for (const Json &product : books.products)
        if (text(jsonMember(product, "id")) == productId
            && text(jsonMember(product, "productType")).toUpper() == u"SERVICE")
            return 0;
    if (!before)
        return 0;
    Books after = books;
    after.movements.push_back(movement);
    return cents(jsonMember(*productCostAnalysis(after, productId), "inventoryValue"))
           - cents(jsonMember(*before, "inventoryValue"));
}

// A stock movement entered by hand: an opening or an adjustment is booked here; a purchase, a
// sale or any other movement that stands for a document is booked by that document's posting,
// which would otherwise count its goods twice.
std::optional<Reply> manualStockMovement(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                         const Json &body)
{
    const auto effect = [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); };
    const QString type = text(jsonMember(body, "movementType")).toUpper();
    const bool opening = type == u"OPENING";
    if (!body.is_object() || !(opening || type == u"ADJUSTMENT" || type.isEmpty() || type == u"IN" || type == u"OUT"))
        return effect();
    const QString productId = text(jsonMember(body, "productId"));
    QString day = dayOf(body, "movementDate");
    Json movement = body;
    movement["quantityDelta"] = quantityOf(number(jsonMember(body, "quantityDelta")));
    movement["movementDate"] = (day.isEmpty() ? today() : day).toStdString();
    const Cents value = stockValueChange(booksOf(store), productId, movement);
    const auto product = store.record(kProducts, productId);
    const QString name = product ? text(jsonMember(*product, "productName")) : QString();
    const char *what = opening ? "Açılış stoku" : value > 0 ? "Stok fazlası" : "Stok noksanı";
    return withJournal(store,
                       stockDifferenceEntry("STOCK_MOVEMENT", value, opening,
                                            (QString::fromUtf8(what) + u' ' + name).trimmed().toStdString(),
                                            branchOf(store, body), day),
                       effect);
}

// A count that sets stock books each posted difference as a surplus or a shortage at the cost
// stock carries; a posting taken back takes its entry back. Sent again with its key, a count
// posting has its entry already and gets none more.
std::optional<Reply> handheldCount(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                   const Json &body)
{
    const auto effect = [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); };
    if (path.size() == 6 && path.at(3) == u"postings" && path.at(5) == u"reverse")
        return withJournal(store, mirrorOf(openEntryOf(booksOf(store), path.at(4))), effect, path.at(4));
    if (path.size() != 4 || path.at(3) != u"complete")
        return std::nullopt;
    std::optional<Reply> reply = effect();
    const Json *session = store.findRecord(QStringLiteral("handheld/sessions"), path.at(2));
    if (!reply || !reply->ok() || !session)
        return reply;
    const Json sessionNow = *session;
    for (const Json &posting : jsonMember(sessionNow, "postings")) {
        const QString postingId = text(jsonMember(posting, "id"));
        if (text(jsonMember(posting, "status")).toUpper() != u"POSTED" || openEntryOf(booksOf(store), postingId))
            continue;
        const Books books = booksOf(store);
        Cents value = 0;
        for (const Json &line : jsonMember(posting, "lines"))
            value += costOf(books, text(jsonMember(line, "productId")), number(jsonMember(line, "differenceQuantity")),
                            Json::object());
        const std::string what = value > 0 ? "Sayım fazlası" : "Sayım noksanı";
        const std::optional<Json> entry =
            stockDifferenceEntry("STOCK_COUNT", value, false,
                                 what + " • " + text(jsonMember(sessionNow, "warehouseName")).toStdString(),
                                 branchOf(store, posting), QString());
        if (entry)
            keepEntry(store, *entry, postingId);
    }
    return reply;
}

// A part used on a service job is the job's cost: service production costs (740) against stock
// at the cost it carries.
std::optional<Json> partEntry(const ResourceStore &store, const Json &job, const Json &part, const QString &day)
{
    const Cents cost = costOf(booksOf(store), text(jsonMember(part, "productId")), number(jsonMember(part, "quantity")),
                              Json::object());
    if (cost <= 0)
        return std::nullopt;
    const auto product = store.record(kProducts, text(jsonMember(part, "productId")));
    const std::string what = (QStringLiteral("Servis parçası ") + text(jsonMember(job, "code")) + u' '
                              + (product ? text(jsonMember(*product, "productName")) : QString()))
                                 .simplified()
                                 .toStdString();
    Json lines = Json::array();
    lines.push_back(journalLine("740", what, cost, 0));
    lines.push_back(journalLine("153", what, 0, cost));
    return journalEntry("FIELD_SERVICE", day, what, branchOf(store, part), std::move(lines));
}

// Reversed, a part's entry is taken back.
std::optional<Reply> fieldServicePart(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                      const Json &body)
{
    const auto effect = [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); };
    if (path.size() == 6 && path.at(5) == u"reverse")
        return withJournal(store, mirrorOf(openEntryOf(booksOf(store), path.at(4))), effect, path.at(4));
    if (path.size() != 4 || !body.is_object())
        return std::nullopt;
    return withJournal(store,
                       partEntry(store, *store.findRecord(QStringLiteral("field-service/jobs"), path.at(2)), body,
                                 QString()),
                       effect);
}

// Materials sent to a subcontractor leave the warehouses for production costs (710) at their cost;
// what comes back enters stock at the cost the receipt gives it (the cost stock carries when it
// gives none) against the costs' reflection (711). The first receipt books the subcontractor's fee
// for its work, the operation's service amount, to overheads (730) with its VAT (191) against the
// supplier (320). A posting sent again with its key books nothing more.
std::optional<Reply> subcontractPosting(ResourceStore &store, const QStringList &path, const QUrlQuery &query,
                                        const Json &body)
{
    const auto effect = [&] { return effectsReply(store, QStringLiteral("POST"), path, query, body); };
    const Json *found = store.findRecord(QStringLiteral("subcontracts"), path.at(1));
    if (!found || !body.is_object())
        return effect();
    const Json record = *found;
    const bool send = path.at(2) == u"send-materials";
    const Json &lines = send ? jsonMember(record, "materials") : jsonMember(body, "items");
    if (send && text(jsonMember(jsonMember(record, "materialPosting"), "status")).toUpper() == u"POSTED")
        return effect();
    for (const Json &receipt : jsonMember(record, "receipts"))
        if (!send && text(jsonMember(receipt, "receiptKey")) == text(jsonMember(body, "receiptKey")))
            return effect();
    Books books = booksOf(store);
    Cents value = 0;
    for (const Json &line : lines) {
        QString productId = text(jsonMember(line, "productId"));
        productId = productId.isEmpty() ? text(jsonMember(line, "product_id")) : productId;
        const auto product = store.record(kProducts, productId);
        const QString type = product ? text(jsonMember(*product, "productType")).toUpper() : QString();
        if (!product || (!type.isEmpty() && type != u"STOCK"))
            continue;
        double quantity = number(jsonMember(line, send ? "quantitySent" : "quantity"));
        if (send && jsonMember(line, "quantitySent").is_null())
            quantity = number(jsonMember(line, "quantity"));
        Json movement{{"productId", productId.toStdString()},
                      {"quantityDelta", quantityOf(send ? -quantity : quantity)},
                      {"movementDate", today().toStdString()}};
        if (!send && numberIfAny(jsonMember(line, "unitCost")))
            movement["unitCost"] = number(jsonMember(line, "unitCost"));
        value += stockValueChange(books, productId, movement);
        books.movements.push_back(std::move(movement));
    }
    // The fee, once, with the first output that comes back.
    const Cents fee = send || !jsonMember(record, "receipts").empty() ? 0 : cents(jsonMember(record, "serviceAmount"));
    const Cents feeVat = std::llround(double(fee) * number(jsonMember(record, "vatRate")) / 100.0);
    std::optional<Json> entry;
    if (value != 0 || fee > 0) {
        const std::string what = (QStringLiteral("%1 %2").arg(text(jsonMember(record, "code")),
                                                              send ? QStringLiteral("fasona gönderilen malzeme")
                                                                   : QStringLiteral("fason ürün kabulü")))
                                     .trimmed()
                                     .toStdString();
        const Json warehouse{{"warehouseId", nestedOrFlatId(record, send ? "sourceWarehouse" : "targetWarehouse",
                                                            send ? "sourceWarehouseId" : "targetWarehouseId")
                                                 .toStdString()}};
        Json entryLines = Json::array();
        if (value != 0) {
            entryLines.push_back(journalLine(send ? "710" : "153", what, send ? -value : value, 0));
            entryLines.push_back(journalLine(send ? "153" : "711", what, 0, send ? -value : value));
        }
        const std::string supplier = text(jsonMember(jsonMember(record, "supplier"), "name")).toStdString();
        if (fee > 0) {
            entryLines.push_back(journalLine("730", supplier, fee, 0));
            if (feeVat > 0)
                entryLines.push_back(journalLine("191", supplier, feeVat, 0));
            entryLines.push_back(journalLine("320", supplier, 0, fee + feeVat));
        }
        entry = journalEntry("SUBCONTRACT", QString(), what, branchOf(store, warehouse), std::move(entryLines));
    }
    std::optional<Reply> reply = withJournal(store, std::move(entry), effect, path.at(1));
    // What the company owes the subcontractor for its work, as the books' 320 says.
    if (fee > 0 && reply && reply->ok() && reply->data.is_object() && reply->data.contains("journalId")) {
        Json movement{{"sourceType", "SUBCONTRACT"},
                      {"sourceId", path.at(1).toStdString()},
                      {"documentNo", jsonMember(record, "code")},
                      {"movementDate", today().toStdString()}};
        moveAccountOf(store, nestedOrFlatId(record, "supplier", "supplierAccountId"), "PURCHASE_INVOICE",
                      -(fee + feeVat), std::move(movement));
    }
    return reply;
}

QString firstDayOf(const Json &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (const QString day = dayOf(record, key); !day.isEmpty())
            return day;
    return QString();
}

// One stock movement of a loaded posting, on the posting's own day.
void moveOnDay(ResourceStore &store, const QString &warehouseId, const QString &productId, double change,
               const char *type, const QString &sourceId, const QString &day)
{
    moveDocumentStock(store, warehouseId, productId, change, type, sourceId, Json{{"movementDate", day.toStdString()}});
}

void bookStandingUsage(ResourceStore &store, const Json &usage)
{
    const QString id = text(jsonMember(usage, "id"));
    if (text(jsonMember(usage, "status")).toUpper() != u"POSTED" || openEntryOf(booksOf(store), id))
        return;
    const QString day = firstDayOf(usage, {"usageDate", "createdAt"});
    const std::optional<Json> entry = usageEntry(store, booksOf(store), usage, day);
    moveOnDay(store, nestedOrFlatId(usage, "warehouse", "warehouseId"), nestedOrFlatId(usage, "product", "productId"),
              -number(jsonMember(usage, "quantity")), "MATERIAL_USAGE", id, day);
    if (entry)
        keepEntry(store, *entry, id);
}

void bookStandingProduction(ResourceStore &store, const Json &order)
{
    const QString id = text(jsonMember(order, "id"));
    const double made = number(jsonMember(order, "completedQuantity"));
    if (made <= 0 || openEntryOf(booksOf(store), id))
        return;
    const bool completed = text(jsonMember(order, "status")).toUpper() == u"COMPLETED";
    const QString day = completed ? firstDayOf(order, {"completedAt", "plannedEnd", "updatedAt"})
                                  : firstDayOf(order, {"completedAt", "updatedAt"});
    const std::optional<Json> entry =
        productionEntry(store, booksOf(store), order, jsonMember(order, "materials"), "consumedQuantity", made, day);
    const QString warehouseId = nestedOrFlatId(order, "warehouse", "warehouseId");
    moveOnDay(store, warehouseId, nestedOrFlatId(order, "outputProduct", "outputProductId"), made, "PRODUCTION_OUTPUT",
              id, day);
    for (const Json &material : jsonMember(order, "materials")) {
        const QString from = text(jsonMember(material, "warehouseId"));
        moveOnDay(store, from.isEmpty() ? warehouseId : from, text(jsonMember(material, "productId")),
                  -number(jsonMember(material, "consumedQuantity")), "PRODUCTION_CONSUMPTION", id, day);
    }
    if (entry)
        keepEntry(store, *entry, id);
}

// The parts a loaded job shows as used left their warehouse on the job's day, for its costs.
void bookStandingParts(ResourceStore &store, const Json &job)
{
    const QString day = firstDayOf(job, {"completedAt", "scheduledStart", "createdAt"});
    for (const Json &part : jsonMember(job, "parts")) {
        const QString id = text(jsonMember(part, "id"));
        const QString status = text(jsonMember(part, "status")).toUpper();
        if ((status != u"POSTED" && status != u"USED") || openEntryOf(booksOf(store), id))
            continue;
        const std::optional<Json> entry = partEntry(store, job, part, day);
        moveOnDay(store, text(jsonMember(part, "warehouseId")), text(jsonMember(part, "productId")),
                  -number(jsonMember(part, "quantity")), "FIELD_SERVICE_PART", text(jsonMember(job, "id")), day);
        if (entry)
            keepEntry(store, *entry, id);
    }
}

} // namespace

std::optional<Reply> workJournalReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &query, const Json &body)
{
    if (method != u"POST" || path.isEmpty())
        return std::nullopt;
    if (path.size() == 3 && path.at(0) == kWorkOrders && path.at(2) == u"post-production")
        return productionPosting(store, path, query, body);
    if (path.at(0) == kUsages)
        return materialUsage(store, path, query, body);
    if (path.join(u'/') == u"banking/transactions/manual")
        return manualBankTransaction(store, body);
    if (path.size() == 3 && path.at(0) == u"subcontracts"
        && (path.at(2) == u"send-materials" || path.at(2) == u"receive"))
        return subcontractPosting(store, path, query, body);
    if (path.join(u'/') == u"stock/movements")
        return manualStockMovement(store, path, query, body);
    if (path.size() >= 4 && path.at(0) == u"handheld" && path.at(1) == u"sessions")
        return handheldCount(store, path, query, body);
    if (path.size() >= 4 && path.at(0) == u"field-service" && path.at(1) == u"jobs" && path.at(3) == u"parts"
        && store.findRecord(QStringLiteral("field-service/jobs"), path.at(2)))
        return fieldServicePart(store, path, query, body);
    return std::nullopt;
}

void bookStandingPostings(ResourceStore &store)
{
    for (const char *collection : {"professional-receipts", "pos/sales", "cheque-bills"})
        for (const Json &record : store.records(QString::fromLatin1(collection)))
            bookStandingRecord(store, QString::fromLatin1(collection), record);
    for (const Json &usage : store.records(kUsages))
        bookStandingUsage(store, usage);
    for (const Json &order : store.records(kWorkOrders))
        bookStandingProduction(store, order);
    for (const Json &job : store.records(QStringLiteral("field-service/jobs")))
        bookStandingParts(store, job);
}

} // namespace korvane::devserver
