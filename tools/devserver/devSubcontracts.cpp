/*
 * Answers the POST requests that create a subcontract operation, send its materials out and take
 * its finished products in. subcontractReply routes each request by its path and makes sure the
 * operation exists before sendMaterials or receiveOutput runs, since both use the found record
 * without testing it. The record's status carries the flow: DRAFT, then MATERIAL_SENT, then
 * PARTIAL or COMPLETED. Both postings follow one order: check the request, answer a repeated key
 * from the stored record, check the state, move stock, and only then write the outcome to the
 * record. Stock itself changes through moveDocumentStock.
 */
#include "devStockPostings.h"

#include "devBookValues.h"
#include "devStockMoves.h"

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kSubcontracts = QStringLiteral("subcontracts");
// Slack for comparing received with expected quantities, so that a tiny remainder from adding
// doubles does not keep an operation open.
constexpr double kTolerance = 0.000001;

// The first of two spellings that is present.
const Json &eitherOf(const Json &record, const char *key, const char *other)
{
    // Present means not null, so a 0 or an empty text under the first key still wins over the
    // second. The result is a reference, so the record has to outlive it.
    const Json &first = jsonMember(record, key);
    return first.is_null() ? jsonMember(record, other) : first;
}

// Material and output lines: each names a product of the company; the quantity is a number not
// below zero (`positive`: above zero). The lines come back with the product's code and name.
std::optional<Reply> checkLines(ResourceStore &store, Json &lines, const char *field, const char *quantityKey,
                                const char *quantityAlias, bool positive)
{
    // An absent list becomes an empty one in the caller's record, so later loops can rely on an
    // array and a draft may have no lines yet.
    if (lines.is_null())
        lines = Json::array();
    if (!lines.is_array())
        return invalid(field, "Satırlar bir liste olmalıdır.");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are completed in place. A refusal at a later line leaves the earlier ones already
        // changed, which does no harm because the caller works on its own copy and drops it.
        Json &line = lines[i];
        const std::string where = std::string(field) + '[' + std::to_string(i) + ']';
        if (!line.is_object())
            return invalid(field, "Her satır bir JSON nesnesi olmalıdır.");
        const Named product = namedById(store, kProducts, text(eitherOf(line, "productId", "product_id")),
                                        where + ".productId", "Ürün bulunamadı.");
        if (product.refusal)
            return product.refusal;
        const std::optional<double> quantity = numberIfAny(eitherOf(line, quantityKey, quantityAlias));
        // For outputs the value is tested again after quantityOf, as that is the value stored. A
        // quantity of 0 therefore passes for a material but is refused for an output, with a field
        // such as "outputs[0].quantityExpected".
        if (!quantity || *quantity < 0 || (positive && quantityOf(*quantity) <= 0)) {
            Json details = Json::object();
            details["field"] = where + '.' + quantityKey;
            return Reply::failure(422, "VALIDATION_ERROR",
                                  positive ? "Miktar sıfırdan büyük olmalıdır."
                                           : "Miktar sıfır veya daha büyük olmalıdır.",
                                  std::move(details));
        }
        line["productId"] = jsonMember(*product.record, "id");
        // Stored under the main key even when it was sent under the alias. eitherOf looks at the
        // main key first, so later reads get this normalised value.
        line[quantityKey] = quantityOf(*quantity);
        line["productCode"] = jsonMember(*product.record, "productCode");
        line["productName"] = jsonMember(*product.record, "productName");
    }
    return std::nullopt;
}

// A new operation is a draft that names the supplier, both warehouses and the products it sends
// and expects; each must be the company's.
Reply createSubcontract(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    const Named supplier =
        named(store, QStringLiteral("accounts"), body, "supplierAccountId", "Tedarikçi cari bulunamadı.");
    if (supplier.refusal)
        return *supplier.refusal;
    const Named source = named(store, kWarehouses, body, "sourceWarehouseId", "Kaynak depo bulunamadı.");
    if (source.refusal)
        return *source.refusal;
    const Named target = named(store, kWarehouses, body, "targetWarehouseId", "Hedef depo bulunamadı.");
    if (target.refusal)
        return *target.refusal;
    // The work order is optional, but one that is named has to exist.
    if (!jsonMember(body, "workOrderId").is_null()) {
        if (const Named order = named(store, QStringLiteral("work-orders"), body, "workOrderId", "İş emri bulunamadı.");
            order.refusal)
            return *order.refusal;
    }
    // The checks and defaults work on a copy of the body, and nothing reaches the store until the
    // insert at the end, so a refused request leaves no half-made draft.
    Json record = body;
    if (auto refusal = checkLines(store, record["materials"], "materials", "quantitySent", "quantity_sent", false))
        return *refusal;
    if (auto refusal = checkLines(store, record["outputs"], "outputs", "quantityExpected", "quantity_expected", true))
        return *refusal;
    for (Json &material : record["materials"])
        material["quantityReturned"] = number(eitherOf(material, "quantityReturned", "quantity_returned"));
    // Set to 0 whatever the body says, because only receipts may raise it. The status, posting and
    // receipts below are overwritten for the same reason: a new operation cannot start out as
    // already sent or received.
    for (Json &output : record["outputs"])
        output["quantityReceived"] = 0;
    record["status"] = "DRAFT";
    record["supplier"] = shortRecord(*supplier.record, "accountCode", "accountName");
    record["sourceWarehouse"] = shortRecord(*source.record, "code", "name");
    record["targetWarehouse"] = shortRecord(*target.record, "code", "name");
    record["materialPosting"] = nullptr;
    record["receipts"] = Json::array();
    return Reply::success(store.insert(kSubcontracts, record), "Fason operasyon taslağı oluşturuldu.", 201);
}

// A stock posting is made only when the body confirms it, under a key of its own.
std::optional<Reply> postingRequestRefusal(const Json &body, const char *keyField)
{
    if (!body.is_object())
        return bodyMustBeObject();
    // Only the boolean true confirms; a missing member reads as null and is refused.
    if (jsonMember(body, "confirmStockPosting") != Json(true))
        return invalid("confirmStockPosting", "Stok kaydı için açık onay (confirmStockPosting) gereklidir.");
    if (text(jsonMember(body, keyField)).isEmpty())
        return invalid(keyField, "Stok kaydının anahtarı boş olamaz.");
    return std::nullopt;
}

// A new draft holds null here, which is not an object and so counts as not posted.
bool isPosted(const Json &posting)
{
    return posting.is_object() && upperText(jsonMember(posting, "status")) == u"POSTED";
}

// The materials leave the source warehouse: the quantity to send of each line (its `quantity`
// when that is not given).
Reply sendMaterials(ResourceStore &store, const QString &id, const Json &body)
{
    if (auto refusal = postingRequestRefusal(body, "postingKey"))
        return *refusal;
    const QString postingKey = text(jsonMember(body, "postingKey"));
    // A copy, so the lines being read stay unchanged while the stock moves write to the store.
    const Json record = *store.findRecord(kSubcontracts, id);
    const Json &posted = jsonMember(record, "materialPosting");
    // This comes before the DRAFT test because a sent operation is no longer a draft. Sending
    // again with the same key gets the stored record and moves nothing, while a different key is
    // refused.
    if (isPosted(posted)) {
        if (text(jsonMember(posted, "postingKey")) == postingKey)
            return Reply::success(record, "Fason malzemeleri kaynak depodan gönderildi.");
        return statusRefusal("Bu fason operasyonun malzemeleri zaten gönderilmiş.");
    }
    if (upperText(jsonMember(record, "status")) != u"DRAFT")
        return statusRefusal("Malzemeler yalnızca taslak durumundaki fason operasyondan gönderilebilir.");
    // The warehouse is looked up again at posting time, since the record may have been loaded or
    // changed without passing through createSubcontract.
    const QString warehouseId = nestedOrFlatId(record, "sourceWarehouse", "sourceWarehouseId");
    if (const Named warehouse =
            namedById(store, kWarehouses, warehouseId, "sourceWarehouse", "Kaynak depo bulunamadı.");
        warehouse.refusal)
        return *warehouse.refusal;

    // The posting's id is made before the moves so that each movement can carry it, and the same
    // id is then stored on the record.
    const QString postingId = newRecordId();
    const QString stamp = store.nextStamp();
    Json extra = Json::object();
    extra["subcontractId"] = id.toStdString();
    extra["postingId"] = postingId.toStdString();
    Json movementIds = Json::array();
    for (const Json &material : jsonMember(record, "materials")) {
        const Json &sent = eitherOf(material, "quantitySent", "quantity_sent");
        // An explicit quantitySent of 0 counts as given and does not fall back to `quantity`. With
        // quantitySent absent and quantity 5, the line sends 5.
        const double quantity = number(sent.is_null() ? jsonMember(material, "quantity") : sent);
        // The minus sign takes the goods out of the warehouse. A null result means the line made
        // no movement, so it adds no id to the posting.
        const Json moved = moveDocumentStock(store, warehouseId, text(eitherOf(material, "productId", "product_id")),
                                             -quantity, "SUBCONTRACT_OUT", id, extra);
        if (!moved.is_null())
            movementIds.push_back(moved["id"]);
    }
    // With no movement made there is nothing to post, so the operation stays a draft and can be
    // sent later.
    if (movementIds.empty())
        return invalid("materials", "Gönderilecek stoklu malzeme bulunmuyor.");

    // Fetched afresh after the moves; `record` is only the earlier copy, and changes to it would
    // not be kept.
    Json &stored = *store.findRecord(kSubcontracts, id);
    Json posting = Json::object();
    posting["id"] = postingId.toStdString();
    posting["postingKey"] = postingKey.toStdString();
    posting["status"] = "POSTED";
    posting["warehouseId"] = warehouseId.toStdString();
    posting["movementIds"] = std::move(movementIds);
    posting["postedAt"] = stamp.toStdString();
    stored["materialPosting"] = std::move(posting);
    stored["materialPostingStatus"] = "POSTED";
    stored["status"] = "MATERIAL_SENT";
    stored["updatedAt"] = stamp.toStdString();
    return Reply::success(stored, "Fason malzemeleri kaynak depodan gönderildi.");
}

// The received output enters the target warehouse and counts towards its line; the operation is
// complete once every output line has come in.
Reply receiveOutput(ResourceStore &store, const QString &id, const Json &body)
{
    if (auto refusal = postingRequestRefusal(body, "receiptKey"))
        return *refusal;
    const QString receiptKey = text(jsonMember(body, "receiptKey"));
    const Json record = *store.findRecord(kSubcontracts, id);
    // Known keys are answered before the state checks. Otherwise, repeating the receipt that
    // completed the operation would be refused as COMPLETED instead of getting its earlier result.
    for (const Json &receipt : jsonMember(record, "receipts")) {
        if (text(jsonMember(receipt, "receiptKey")) == receiptKey)
            return Reply::success(record, "Fason ürünler hedef depoya alındı.");
    }
    if (!isPosted(jsonMember(record, "materialPosting")))
        return statusRefusal("Ürün kabulünden önce malzemeler gönderilmelidir.");
    const QString status = upperText(jsonMember(record, "status"));
    // PARTIAL is let through, so an operation can be received in several deliveries, each under
    // its own receiptKey.
    if (status == u"COMPLETED" || status == u"CANCELLED" || status == u"ARCHIVED")
        return statusRefusal("Tamamlanmış, iptal edilmiş veya arşivlenmiş fason operasyona ürün kabul edilemez.");
    const QString warehouseId = nestedOrFlatId(record, "targetWarehouse", "targetWarehouseId");
    if (const Named warehouse = namedById(store, kWarehouses, warehouseId, "targetWarehouse", "Hedef depo bulunamadı.");
        warehouse.refusal)
        return *warehouse.refusal;

    // Every item is checked before anything moves.
    Json outputs = jsonMember(record, "outputs");
    const Json &items = jsonMember(body, "items");
    if (!items.is_array() || items.empty())
        return invalid("items", "En az bir kabul satırı gereklidir.");
    // Holds the output line's index for each item, in item order, so the posting loop below can
    // use lineOf[i] without searching again.
    std::vector<std::size_t> lineOf;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json &item = items[i];
        const std::string where = "items[" + std::to_string(i) + ']';
        const QString productId = text(jsonMember(item, "productId"));
        std::optional<std::size_t> line;
        for (std::size_t j = 0; outputs.is_array() && j < outputs.size() && !line; ++j) {
            if (!productId.isEmpty() && text(jsonMember(outputs[j], "productId")) == productId)
                line = j;
        }
        if (!line) {
            Json details = Json::object();
            details["field"] = where + ".productId";
            return Reply::failure(422, "VALIDATION_ERROR", "Ürün bu fason operasyonun çıktıları arasında değil.",
                                  std::move(details));
        }
        const std::optional<double> quantity = numberIfAny(jsonMember(item, "quantity"));
        const Json &unitCost = jsonMember(item, "unitCost");
        // The unit cost may be left out. If it is given but cannot be read as a number,
        // value_or(-1) turns it into a negative one, so a single test refuses both cases; a cost
        // of 0 passes.
        if (!quantity || quantityOf(*quantity) <= 0
            || (!unitCost.is_null() && numberIfAny(unitCost).value_or(-1) < 0)) {
            Json details = Json::object();
            // The quantity is named first: unitCost is blamed only when the quantity itself is
            // good.
            details["field"] = where + (quantity && quantityOf(*quantity) > 0 ? ".unitCost" : ".quantity");
            return Reply::failure(
                422, "VALIDATION_ERROR",
                "Kabul miktarı sıfırdan büyük, birim maliyet boş ya da sıfır veya daha büyük olmalıdır.",
                std::move(details));
        }
        lineOf.push_back(*line);
    }

    const QString receiptId = newRecordId();
    const QString stamp = store.nextStamp();
    Json received = Json::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json &item = items[i];
        const double quantity = quantityOf(number(jsonMember(item, "quantity")));
        Json extra = Json::object();
        extra["subcontractId"] = id.toStdString();
        extra["receiptId"] = receiptId.toStdString();
        if (!jsonMember(item, "unitCost").is_null())
            extra["unitCost"] = number(jsonMember(item, "unitCost"));
        // Adds to the local copy of the outputs, which replaces the stored list at the end. Two
        // items for the same product reach the same line, so 4 and 6 make 10.
        Json &output = outputs[lineOf[i]];
        output["quantityReceived"] =
            quantityOf(number(eitherOf(output, "quantityReceived", "quantity_received")) + quantity);
        // The receipt keeps the item as it was sent, with its quantity normalised and the id of
        // its stock movement added.
        Json line = item;
        line["quantity"] = quantity;
        line["movementId"] = jsonMember(moveDocumentStock(store, warehouseId, text(jsonMember(item, "productId")),
                                                          quantity, "SUBCONTRACT_IN", id, extra),
                                        "id");
        received.push_back(std::move(line));
    }
    bool complete = true;
    // One short line is enough to leave the operation PARTIAL. With 10 expected, 9.9999995
    // received counts as complete because the tolerance lifts it past 10, while 9.5 does not.
    for (const Json &output : outputs) {
        if (number(eitherOf(output, "quantityReceived", "quantity_received")) + kTolerance
            < number(eitherOf(output, "quantityExpected", "quantity_expected")))
            complete = false;
    }

    Json &stored = *store.findRecord(kSubcontracts, id);
    Json receipt = Json::object();
    receipt["id"] = receiptId.toStdString();
    receipt["receiptKey"] = receiptKey.toStdString();
    receipt["status"] = "POSTED";
    receipt["warehouseId"] = warehouseId.toStdString();
    receipt["items"] = std::move(received);
    receipt["postedAt"] = stamp.toStdString();
    // A record that was not made by createSubcontract may have no receipts list, and the push
    // below needs an array.
    if (!stored["receipts"].is_array())
        stored["receipts"] = Json::array();
    stored["receipts"].push_back(std::move(receipt));
    stored["outputs"] = std::move(outputs);
    stored["receiptPostingStatus"] = "POSTED";
    stored["status"] = complete ? "COMPLETED" : "PARTIAL";
    stored["updatedAt"] = stamp.toStdString();
    return Reply::success(stored, "Fason ürünler hedef depoya alındı.");
}

} // namespace

// Returns none for requests it does not handle, so the caller can tell them from a refusal. The
// path is "subcontracts", then the operation's id, then the verb.
std::optional<Reply> subcontractReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &, const Json &body)
{
    if (method != u"POST" || path.value(0) != kSubcontracts)
        return std::nullopt;
    if (path.size() == 1)
        return createSubcontract(store, body);
    if (path.size() != 3 || (path.at(2) != u"send-materials" && path.at(2) != u"receive"))
        return std::nullopt;
    // Answered here even before any operation exists, so an unknown id never makes a record.
    if (!store.findRecord(kSubcontracts, path.at(1)))
        return recordNotFound(kSubcontracts + u'/' + path.at(1));
    // Both functions dereference the record without a test and depend on the lookup just above.
    return path.at(2) == u"send-materials" ? sendMaterials(store, path.at(1), body)
                                           : receiveOutput(store, path.at(1), body);
}

} // namespace korvane::devserver
