/*
 * Handles the POSTs of documents that carry goods: work orders, purchases, point-of-sale sales,
 * parts used on field jobs, and despatches. documentStockReply chooses a handler by the path, and
 * an empty optional means that the request is left to the caller. A handler checks the body and
 * the records it names first, then stores or edits the document, and moves stock only once nothing
 * can refuse the request any more. Creating a work order or a purchase moves no stock; that
 * happens when it is posted, and recordProduction is the part of a production posting that updates
 * the order.
 */
#include "devStockPostings.h"

#include "devBookValues.h"
#include "devStockMoves.h"

#include <cmath>

namespace korvane::devserver {

using namespace bookValues;

namespace {

// Paths of collections, as the store looks them up. Two of them span two segments, so the
// dispatcher compares those segment by segment instead of with these constants.
const QString kWorkOrders = QStringLiteral("work-orders");
const QString kSales = QStringLiteral("pos/sales");
const QString kJobs = QStringLiteral("field-service/jobs");
const QString kDespatches = QStringLiteral("despatches");

// The null `reversedAt` matters when a despatch is posted again after a reversal: the new record
// replaces the old one, and no trace of that reversal stays in it.
Json postedRecord(const QString &stamp)
{
    Json posted = Json::object();
    posted["status"] = "POSTED";
    posted["postedAt"] = stamp.toStdString();
    posted["reversedAt"] = nullptr;
    return posted;
}

// Every stock line of a document moves its warehouse by `sign` × its quantity.
void moveLines(ResourceStore &store, const QString &warehouseId, const Json &lines, double sign, const char *type,
               const QString &sourceId)
{
    // The sign is the caller's choice: a line of 3 sold with sign -1 changes the stock by -3, and
    // the void with sign 1 changes it by +3.
    for (const Json &line : lines)
        moveDocumentStock(store, warehouseId, text(jsonMember(line, "productId")),
                          sign * number(jsonMember(line, "quantity")), type, sourceId);
}

// A new work order names its warehouse and product by id; it is kept with both as maps, as the
// production screens read them, and with nothing produced or consumed yet.
Reply createWorkOrder(ResourceStore &store, const QStringList &path, const QUrlQuery &query, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    const Named warehouse = named(store, kWarehouses, body, "warehouseId", "Üretim deposu bulunamadı.");
    if (warehouse.refusal)
        return *warehouse.refusal;
    const Named product = named(store, kProducts, body, "outputProductId", "Mamul bulunamadı.");
    if (product.refusal)
        return *product.refusal;
    const Json warehouseRecord = *warehouse.record;
    const Json productRecord = *product.record;
    // Starts from the body so that other fields of the client are kept; the fields set below
    // overwrite whatever it sent under the same names, so an order can't start out completed.
    Json record = body;
    record["status"] = "DRAFT";
    record["warehouse"] = shortRecord(warehouseRecord, "code", "name");
    record["outputProduct"] = shortRecord(productRecord, "productCode", "productName");
    record["completedQuantity"] = 0;
    record["scrapQuantity"] = 0;
    // A copy is edited, as the body is const. Anything but a list becomes an empty list, so the
    // stored order has one in every case.
    Json materials = jsonMember(body, "materials").is_array() ? body["materials"] : Json::array();
    for (Json &material : materials) {
        if (!material.is_object())
            continue;
        // A material whose product isn't found is not refused: it keeps the code and name the body
        // gave, if any, and still starts with nothing consumed.
        if (const Json *used = store.findRecord(kProducts, text(jsonMember(material, "productId")))) {
            material["productCode"] = jsonMember(*used, "productCode");
            material["productName"] = jsonMember(*used, "productName");
        }
        material["consumedQuantity"] = 0;
    }
    record["materials"] = std::move(materials);
    return store.handle(QStringLiteral("POST"), path, query, record);
}

} // namespace

// Works on the order in place and adds to its running figures, so several partial postings
// accumulate: 4 completed and 6 more posted give 10. It neither checks quantities nor moves stock;
// productionPosting passes it the stored record and moves the goods afterwards.
void recordProduction(Json &order, const Json &body, const QString &stamp)
{
    order["completedQuantity"] =
        quantityOf(number(jsonMember(order, "completedQuantity")) + number(jsonMember(body, "outputQuantity")));
    order["scrapQuantity"] =
        quantityOf(number(jsonMember(order, "scrapQuantity")) + number(jsonMember(body, "scrapQuantity")));
    // A body without materials gives a null here, over which the loop runs zero times.
    for (const Json &used : jsonMember(body, "materials")) {
        const QString productId = text(jsonMember(used, "productId"));
        const QString warehouseId = text(jsonMember(used, "warehouseId"));
        for (Json &material : order["materials"]) {
            // Warehouses are compared only when both sides name one. With order lines P1/W1 and
            // P1/W2, a use of P1 from W2 skips the first and counts on the second; a use of P1
            // that names no warehouse counts on the first.
            if (text(jsonMember(material, "productId")) != productId
                || (!warehouseId.isEmpty() && !text(jsonMember(material, "warehouseId")).isEmpty()
                    && text(jsonMember(material, "warehouseId")) != warehouseId))
                continue;
            material["consumedQuantity"] =
                quantityOf(number(jsonMember(material, "consumedQuantity")) + number(jsonMember(used, "quantity")));
            // One use counts on one line only; without this stop, two lines of the same product
            // would both take the full quantity.
            break;
        }
    }
    // Only the JSON boolean true closes the order; the text "true" or the number 1 leaves its
    // status as it was.
    if (jsonMember(body, "finalPosting") == Json(true))
        order["status"] = "COMPLETED";
    order["updatedAt"] = stamp.toStdString();
}

namespace {

// A sale takes its lines out of its terminal's warehouse; voided, it brings them back.
std::optional<Reply> posSale(ResourceStore &store, const QStringList &path, const QUrlQuery &query, const Json &body)
{
    // Two segments, `pos/sales`, create a sale; four, `pos/sales/<id>/void`, cancel one.
    if (path.size() == 2) {
        if (!body.is_object())
            return bodyMustBeObject();
        const Named terminal =
            named(store, QStringLiteral("pos/terminals"), body, "terminalId", "POS terminali bulunamadı.");
        if (terminal.refusal)
            return *terminal.refusal;
        // The warehouse comes from the terminal, not from the client, and is written into the
        // sale. A later void reads it from there, so the goods go back to where they left even if
        // the terminal has been given another warehouse since.
        const QString warehouseId = nestedOrFlatId(*terminal.record, "warehouse", "warehouseId");
        Json record = body;
        record["warehouseId"] = warehouseId.toStdString();
        record["status"] = "COMPLETED";
        // Stored before any stock moves: a refused sale must take nothing, and the movements name
        // the sale by the id found in this reply.
        Reply reply = store.handle(QStringLiteral("POST"), path, query, record);
        if (reply.ok())
            moveLines(store, warehouseId, jsonMember(body, "lines"), -1, "POS_SALE",
                      text(jsonMember(reply.data, "id")));
        return reply;
    }
    if (path.size() != 4 || path.at(3) != u"void")
        return std::nullopt;
    const Json *sale = store.findRecord(kSales, path.at(2));
    if (!sale)
        return std::nullopt;
    // Without this check a second void would bring the same goods back again.
    if (upperText(jsonMember(*sale, "status")) == u"VOIDED")
        return statusRefusal("Satış zaten iptal edilmiş.");
    // Copied before the store handles the void, so that the lines and warehouse used below are
    // those of the sale as it stood.
    const Json sold = *sale;
    Reply reply = store.handle(QStringLiteral("POST"), path, query, body);
    if (reply.ok())
        moveLines(store, text(jsonMember(sold, "warehouseId")), jsonMember(sold, "lines"), 1, "POS_SALE_VOID",
                  path.at(2));
    return reply;
}

// A part used on a job leaves the warehouse it was taken from and is listed in the job's parts;
// reversed, it comes back.
std::optional<Reply> fieldServicePart(ResourceStore &store, const QStringList &path, const Json &body)
{
    const Json *job = store.findRecord(kJobs, path.at(2));
    if (!job)
        return std::nullopt;
    const QString jobId = path.at(2);
    // Four segments, `field-service/jobs/<id>/parts`, record a use; six, ending in the part's id
    // and `reverse`, take one back.
    if (path.size() == 4) {
        if (!body.is_object())
            return bodyMustBeObject();
        const Named warehouse = named(store, kWarehouses, body, "warehouseId", "Depo bulunamadı.");
        if (warehouse.refusal)
            return *warehouse.refusal;
        const Named product = named(store, kProducts, body, "productId", "Ürün bulunamadı.");
        if (product.refusal)
            return *product.refusal;
        const std::optional<double> quantity = numberIfAny(jsonMember(body, "quantity"));
        // Tested after quantityOf, so that an amount which comes to zero in the stored form is
        // refused as well.
        if (!quantity || quantityOf(*quantity) <= 0)
            return invalid("quantity", "Kullanılan miktar sıfırdan büyük olmalıdır.");
        // The part gets its own id here because it lives inside the job's record, not in a
        // collection of its own; the reversal finds it by that id.
        Json part = body;
        part["id"] = newRecordId().toStdString();
        part["productCode"] = jsonMember(*product.record, "productCode");
        part["productName"] = jsonMember(*product.record, "productName");
        part["quantity"] = quantityOf(*quantity);
        part["status"] = "USED";
        part["createdAt"] = store.nextStamp().toStdString();
        moveDocumentStock(store, text(jsonMember(body, "warehouseId")), text(jsonMember(body, "productId")), -*quantity,
                          "FIELD_SERVICE_PART", jobId);
        // The job is looked up again instead of being reached through the pointer taken at the
        // top, since the store has been handed to other calls in between.
        Json &stored = *store.findRecord(kJobs, jobId);
        // A job that has had no parts yet may lack the list, and push_back needs an array.
        if (!stored["parts"].is_array())
            stored["parts"] = Json::array();
        stored["parts"].push_back(part);
        stored["updatedAt"] = part["createdAt"];
        return Reply::success(std::move(part), "Parça kullanımı kaydedildi.", 201);
    }
    if (path.size() != 6 || path.at(5) != u"reverse")
        return std::nullopt;
    Json &stored = *store.findRecord(kJobs, jobId);
    for (Json &part : stored["parts"]) {
        if (text(jsonMember(part, "id")) != path.at(4))
            continue;
        // A part comes back once: the refusal stands before the stock call, so a repeated request
        // changes nothing.
        if (upperText(jsonMember(part, "status")) == u"REVERSED")
            return statusRefusal("Parça kullanımı zaten geri alınmış.");
        const QString stamp = store.nextStamp();
        part["status"] = "REVERSED";
        part["reversedAt"] = stamp.toStdString();
        part["reverseReason"] = jsonMember(body, "reason");
        stored["updatedAt"] = stamp.toStdString();
        // `part` refers into the store's own record; the copy keeps warehouse, product and
        // quantity steady through the stock call and serves as the answer.
        const Json reversed = part;
        moveDocumentStock(store, text(jsonMember(reversed, "warehouseId")), text(jsonMember(reversed, "productId")),
                          number(jsonMember(reversed, "quantity")), "FIELD_SERVICE_PART_REVERSAL", jobId);
        return Reply::success(reversed, "Parça kullanımı geri alındı.");
    }
    // Reached when no part carries the id, which includes a job with no parts at all.
    return recordNotFound(kJobs + u'/' + jobId + QStringLiteral("/parts/") + path.at(4));
}

// A despatch posted to stock takes its lines out of the warehouse chosen, else its own; the
// despatch keeps its own status and notes the posting.
std::optional<Reply> despatchStock(ResourceStore &store, const QStringList &path, const Json &body)
{
    Json *despatch = store.findRecord(kDespatches, path.at(1));
    if (!despatch)
        return std::nullopt;
    // A null body is allowed, since the despatch can supply its own warehouse; other values that
    // aren't objects are refused.
    if (!body.is_null() && !body.is_object())
        return bodyMustBeObject();
    const bool post = path.at(2) == u"post-stock";
    const Json &posting = jsonMember(*despatch, "stockPosting");
    const bool posted = posting.is_object() && upperText(jsonMember(posting, "status")) == u"POSTED";
    // One comparison refuses both wrong cases: posting what is posted (true == true) and reversing
    // what isn't (false == false). A reversed despatch counts as not posted, so it can be posted
    // again.
    if (post == posted)
        return statusRefusal(post ? "İrsaliye zaten stoğa işlenmiş."
                                  : "Yalnızca stoğa işlenmiş irsaliye geri alınabilir.");
    const QString chosen = text(jsonMember(body, "warehouseId"));
    // On a reversal the warehouse in the body is ignored; the goods return to the one noted when
    // they were posted.
    const QString warehouseId = post ? (chosen.isEmpty() ? text(jsonMember(*despatch, "warehouseId")) : chosen)
                                     : text(jsonMember(posting, "warehouseId"));
    const QString stamp = store.nextStamp();
    // A reversal starts from the old posting, which keeps `postedAt` and `warehouseId` beside the
    // new `reversedAt`. The copy is made before `stockPosting` is overwritten, because `posting`
    // refers to that very member.
    Json record = post ? postedRecord(stamp) : posting;
    if (post) {
        record["warehouseId"] = warehouseId.toStdString();
    } else {
        record["status"] = "REVERSED";
        record["reversedAt"] = stamp.toStdString();
    }
    (*despatch)["stockPosting"] = record;
    (*despatch)["updatedAt"] = stamp.toStdString();
    // The answer and the stock lines both come from this copy, so nothing below depends on the
    // pointer into the store.
    const Json stored = *despatch;
    moveLines(store, warehouseId, jsonMember(stored, "lines"), post ? -1 : 1, post ? "DESPATCH" : "DESPATCH_REVERSAL",
              path.at(1));
    return Reply::success(stored, post ? "İrsaliye stoğa işlendi." : "İrsaliyenin stok etkisi geri alındı.");
}

// A purchase document's figures come from its lines: each line's net to the kuruş and its VAT on
// that net, then the sums. Whatever totals the body carried are replaced.
Reply createPurchase(ResourceStore &store, const QStringList &path, const QUrlQuery &query, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    Json record = body;
    // Sums are kept in whole kuruş, so adding many lines brings no floating-point drift.
    Cents subtotal = 0;
    Cents vatTotal = 0;
    Json lines = jsonMember(body, "lines").is_array() ? body["lines"] : Json::array();
    for (Json &line : lines) {
        // An entry that isn't an object stays in the list as sent and adds nothing to the totals.
        if (!line.is_object())
            continue;
        // Rounded per line, before VAT: 3 × 19.99 gives 5997 kuruş. VAT at 20 is then 1199.4,
        // rounded to 1199, and the line adds 71.96 to the grand total. Rounding only the sums
        // could give totals that differ from the lines shown.
        const Cents net =
            std::llround(number(jsonMember(line, "quantity")) * number(jsonMember(line, "unitPrice")) * 100.0);
        const Cents vat = std::llround(double(net) * number(jsonMember(line, "vatRate")) / 100.0);
        line["lineTotal"] = money(net);
        line["vatAmount"] = money(vat);
        subtotal += net;
        vatTotal += vat;
    }
    record["lines"] = std::move(lines);
    record["subtotalAmount"] = money(subtotal);
    record["vatTotalAmount"] = money(vatTotal);
    record["grandTotalAmount"] = money(subtotal + vatTotal);
    return store.handle(QStringLiteral("POST"), path, query, record);
}

} // namespace

std::optional<Reply> documentStockReply(ResourceStore &store, const QString &method, const QStringList &path,
                                        const QUrlQuery &query, const Json &body)
{
    // The empty path is excluded here because the tests below read the first segment; each further
    // index is guarded by a size test in the same condition.
    if (method != u"POST" || path.isEmpty())
        return std::nullopt;
    // Only the bare collection matches; `work-orders/<id>/post-production` belongs to
    // productionPosting.
    if (path.at(0) == kWorkOrders && path.size() == 1)
        return createWorkOrder(store, path, query, body);
    if (path.size() == 2 && path.at(0) == u"accounting" && path.at(1) == u"purchases")
        return createPurchase(store, path, query, body);
    if (path.size() >= 2 && path.at(0) == u"pos" && path.at(1) == u"sales")
        return posSale(store, path, query, body);
    // The size test also covers fieldServicePart, which reads the job's id from the third segment
    // before it looks at the length.
    if (path.size() >= 4 && path.at(0) == u"field-service" && path.at(1) == u"jobs" && path.at(3) == u"parts")
        return fieldServicePart(store, path, body);
    if (path.size() == 3 && path.at(0) == kDespatches
        && (path.at(2) == u"post-stock" || path.at(2) == u"reverse-stock"))
        return despatchStock(store, path, body);
    return std::nullopt;
}

} // namespace korvane::devserver
