/*
 * Answers the handheld terminal requests: devices, scan sessions and barcode lookups.
 * handheldReply routes by method and path, and gives none for what it does not answer; it looks
 * the session up first, so the session functions behind it dereference their findRecord result
 * unchecked. A session gathers scans while OPEN, then becomes COMPLETED; only a COUNT session
 * moves stock on completion. countPosting records each difference it posted in the session, and
 * reversePosting later negates those recorded figures. Refusals come before the first change, so a
 * refused request leaves stock and session as they were.
 */
#include "devStockPostings.h"

#include "devBookValues.h"
#include "devStockMoves.h"

#include <map>

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kSessions = QStringLiteral("handheld/sessions");
const QString kDevices = QStringLiteral("handheld/devices");

// The product a barcode reads: its barcode, else its product code (a reader may type either).
const Json *productOfBarcode(ResourceStore &store, const QString &code)
{
    // Without this, an empty code would match the first product whose barcode is empty.
    if (code.isEmpty())
        return nullptr;
    // Two full passes, so a barcode match anywhere beats a product code match earlier in the list:
    // for "A1", a second product with barcode "A1" wins over a first one with product code "a1".
    // Barcodes compare exactly, product codes ignore case.
    for (const Json &product : store.records(kProducts)) {
        if (text(jsonMember(product, "barcode")) == code)
            return store.findRecord(kProducts, text(jsonMember(product, "id")));
    }
    for (const Json &product : store.records(kProducts)) {
        if (text(jsonMember(product, "productCode")).compare(code, Qt::CaseInsensitive) == 0)
            return store.findRecord(kProducts, text(jsonMember(product, "id")));
    }
    return nullptr;
}

// Shared by scan and resolveBarcode; the code that was read goes back in the details.
Reply barcodeNotFound(const QString &code)
{
    Json details = Json::object();
    details["barcode"] = code.toStdString();
    return Reply::failure(404, "BARCODE_NOT_FOUND", "Bu barkoda ait ürün bulunamadı.", std::move(details));
}

// The stored device is the request body with the warehouse name and status written over it. The
// default warehouse may be left out, but one that is given must exist.
Reply createDevice(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    Json record = body;
    if (!jsonMember(body, "defaultWarehouseId").is_null()) {
        const Named warehouse = named(store, kWarehouses, body, "defaultWarehouseId", "Varsayılan depo bulunamadı.");
        if (warehouse.refusal)
            return *warehouse.refusal;
        record["warehouseName"] = jsonMember(*warehouse.record, "name");
    }
    // With both empty, the refusal names "code"; "name" is reported only once the code is filled.
    if (text(jsonMember(body, "code")).isEmpty() || text(jsonMember(body, "name")).isEmpty())
        return invalid(text(jsonMember(body, "code")).isEmpty() ? "code" : "name", "Cihaz kodu ve adı zorunludur.");
    // Set after the body was copied, so a status sent by the client does not survive.
    record["status"] = "ACTIVE";
    return Reply::success(store.insert(kDevices, record), "El terminali kaydedildi.", 201);
}

// A session counts, picks or receives in one warehouse; it opens with no scans and no postings.
Reply createSession(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    // The record may be dereferenced only after the refusal has been ruled out; the same holds for
    // each named() lookup here.
    const Named warehouse = named(store, kWarehouses, body, "warehouseId", "Depo bulunamadı.");
    if (warehouse.refusal)
        return *warehouse.refusal;
    Json record = body;
    if (!jsonMember(body, "deviceId").is_null()) {
        const Named device = named(store, kDevices, body, "deviceId", "El terminali bulunamadı.");
        if (device.refusal)
            return *device.refusal;
        record["deviceName"] = jsonMember(*device.record, "name");
    }
    // Compared and stored in upper case, so "count" is accepted and kept as "COUNT".
    const QString type = upperText(jsonMember(body, "operationType"));
    if (type != u"COUNT" && type != u"PICK" && type != u"RECEIVE")
        return invalid("operationType", "İşlem türü COUNT, PICK veya RECEIVE olmalıdır.");
    if (text(jsonMember(body, "code")).isEmpty())
        return invalid("code", "Oturum kodu zorunludur.");
    // Written over the copied body: a status, scanCount, scans or postings the client sent is
    // replaced, and a session cannot be opened already completed or with scans in it.
    record["operationType"] = type.toStdString();
    record["warehouseCode"] = jsonMember(*warehouse.record, "code");
    record["warehouseName"] = jsonMember(*warehouse.record, "name");
    record["status"] = "OPEN";
    record["scanCount"] = 0;
    record["scans"] = Json::array();
    record["postings"] = Json::array();
    return Reply::success(store.insert(kSessions, record), "Tarama oturumu açıldı.", 201);
}

// Adds one scan to an open session and returns that scan, not the session. Repeated scans of a
// product stay separate entries; countPosting adds them up on completion.
Reply scan(ResourceStore &store, const QString &sessionId, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    if (upperText(jsonMember(*store.findRecord(kSessions, sessionId), "status")) != u"OPEN")
        return statusRefusal("Yalnızca açık oturuma barkod okutulabilir.");
    const QString code = text(jsonMember(body, "barcode"));
    if (code.isEmpty())
        return invalid("barcode", "Barkod boş olamaz.");
    // The test is made on the quantityOf value, which is also the one stored, so an amount that
    // quantityOf turns into 0 is refused.
    const std::optional<double> quantity = numberIfAny(jsonMember(body, "quantity"));
    if (!quantity || quantityOf(*quantity) <= 0)
        return invalid("quantity", "Miktar sıfırdan büyük olmalıdır.");
    const Json *product = productOfBarcode(store, code);
    if (!product)
        return barcodeNotFound(code);

    // One stamp for both, so the scan's createdAt equals the session's updatedAt.
    const std::string stamp = store.nextStamp().toStdString();
    Json &session = *store.findRecord(kSessions, sessionId);
    // A session kept without a scans array gets an empty one, so the numbering below starts at 1.
    if (!session["scans"].is_array())
        session["scans"] = Json::array();
    Json record = Json::object();
    record["id"] = newRecordId().toStdString();
    // Taken before the scan is added: with 2 scans stored the new one gets 3, and scanCount, taken
    // after push_back, becomes 3 as well.
    record["sequenceNo"] = session["scans"].size() + 1;
    // The product's fields are copied into the scan, so it keeps showing the product as it was
    // when read, even if the product is edited later.
    record["productId"] = jsonMember(*product, "id");
    record["productCode"] = jsonMember(*product, "productCode");
    record["productName"] = jsonMember(*product, "productName");
    record["unitCode"] = jsonMember(*product, "unitCode");
    record["barcode"] = code.toStdString();
    record["quantity"] = quantityOf(*quantity);
    // Anything but an object is dropped and an empty object kept instead.
    record["metadata"] = jsonMember(body, "metadata").is_object() ? body["metadata"] : Json::object();
    record["createdAt"] = stamp;
    session["scans"].push_back(record);
    session["scanCount"] = session["scans"].size();
    session["updatedAt"] = stamp;
    return Reply::success(std::move(record), "Barkod okutuldu.", 201);
}

// A count posts, for each product it scanned, the difference between what was counted and what
// the warehouse holds; products it did not scan keep their balance.
Json countPosting(ResourceStore &store, const Json &session, const QString &sessionId, const QString &postingKey,
                  const QString &stamp)
{
    const QString warehouseId = text(jsonMember(session, "warehouseId"));
    const QString postingId = newRecordId();
    // The map sorts by product id; this list keeps the order of first scans, which the posting's
    // lines follow.
    std::vector<QString> order;
    std::map<QString, double> counted;
    for (const Json &scanned : jsonMember(session, "scans")) {
        const QString productId = text(jsonMember(scanned, "productId"));
        // Has to be asked before the next statement, where counted[productId] creates the entry;
        // afterwards each product would look already known.
        if (!counted.count(productId))
            order.push_back(productId);
        // Scans of one product add up: 3 and then 4 count as 7.
        counted[productId] = quantityOf(counted[productId] + number(jsonMember(scanned, "quantity")));
    }
    // Passed along with each movement, tying it to this session and posting.
    Json extra = Json::object();
    extra["sessionId"] = sessionId.toStdString();
    extra["postingId"] = postingId.toStdString();
    Json lines = Json::array();
    for (const QString &productId : order) {
        // Null when the product was removed after it was scanned; its line then has a null code
        // and name, but the difference is still posted.
        const Json *product = store.findRecord(kProducts, productId);
        const double held = quantityHeld(store, warehouseId, productId);
        // Counted minus held: 7 counted against 10 held gives -3, which brings the balance down to
        // 7; 12 counted gives +2. The balance is read before this product's own movement.
        const double difference = quantityOf(counted[productId] - held);
        Json line = Json::object();
        line["productId"] = productId.toStdString();
        line["productCode"] = product ? jsonMember(*product, "productCode") : Json(nullptr);
        line["productName"] = product ? jsonMember(*product, "productName") : Json(nullptr);
        line["systemQuantity"] = held;
        line["countedQuantity"] = counted[productId];
        line["differenceQuantity"] = difference;
        line["movementId"] = jsonMember(moveDocumentStock(store, warehouseId, productId, difference, "COUNT_ADJUSTMENT",
                                                          sessionId, extra),
                                        "id");
        lines.push_back(std::move(line));
    }
    // reversePosting depends on this record: it takes the warehouse and the differences from here,
    // so both must stay as posted.
    Json posting = Json::object();
    posting["id"] = postingId.toStdString();
    posting["postingKey"] = postingKey.toStdString();
    posting["status"] = "POSTED";
    posting["warehouseId"] = warehouseId.toStdString();
    posting["lines"] = std::move(lines);
    posting["postedAt"] = stamp.toStdString();
    posting["createdAt"] = stamp.toStdString();
    return posting;
}

// Closes an open session. PICK and RECEIVE only change the session; COUNT also posts its
// differences and needs a postingKey. The body may be null, which suffices for a pick or receipt
// without a note.
Reply complete(ResourceStore &store, const QString &sessionId, const Json &body)
{
    if (!body.is_null() && !body.is_object())
        return bodyMustBeObject();
    // A copy, because the stock movements change the store while the session is still being read;
    // the record itself is looked up again before it is written.
    const Json session = *store.findRecord(kSessions, sessionId);
    const bool count = upperText(jsonMember(session, "operationType")) == u"COUNT";
    const QString postingKey = text(jsonMember(body, "postingKey"));
    // The same count posting sent again gets the session as it left it.
    if (count && !postingKey.isEmpty()) {
        for (const Json &posting : jsonMember(session, "postings")) {
            if (text(jsonMember(posting, "postingKey")) == postingKey)
                return Reply::success(session, "Sayım farkları stoklara işlendi.");
        }
    }
    // Has to follow the postingKey check: after the first completion the session is no longer
    // OPEN, and a repeated request would be refused here instead of getting its answer.
    if (upperText(jsonMember(session, "status")) != u"OPEN")
        return statusRefusal("Yalnızca açık oturum tamamlanabilir.");
    if (!jsonMember(session, "scans").is_array() || session["scans"].empty())
        return invalid("scans", "Oturumu tamamlamak için en az bir barkod okutulmalıdır.");
    if (count && postingKey.isEmpty())
        return invalid("postingKey", "Sayımın stoklara işlenmesi için postingKey zorunludur.");
    if (count) {
        // Checked again because the warehouse may have gone since the session was opened; a pick
        // or receipt moves no stock here and skips it.
        if (const Named warehouse = named(store, kWarehouses, session, "warehouseId", "Depo bulunamadı.");
            warehouse.refusal)
            return *warehouse.refusal;
    }

    const QString stamp = store.nextStamp();
    const Json posting = count ? countPosting(store, session, sessionId, postingKey, stamp) : Json(nullptr);
    // Fetched only after the movements are made, rather than holding a reference into the store
    // across them.
    Json &stored = *store.findRecord(kSessions, sessionId);
    if (count) {
        if (!stored["postings"].is_array())
            stored["postings"] = Json::array();
        stored["postings"].push_back(posting);
    }
    if (!jsonMember(body, "note").is_null())
        stored["note"] = body["note"];
    stored["status"] = "COMPLETED";
    stored["completedAt"] = stamp.toStdString();
    stored["updatedAt"] = stamp.toStdString();
    return Reply::success(stored, count ? "Sayım farkları stoklara işlendi." : "Tarama oturumu tamamlandı.");
}

// The reason a session is cancelled or archived, or a posting taken back, with: at least 2 characters.
std::optional<Reply> reasonRefusal(const Json &body)
{
    // A null body is refused too, unlike in complete, since a reason has to be given.
    if (!body.is_object())
        return bodyMustBeObject();
    if (text(jsonMember(body, "reason")).size() < 2)
        return invalid("reason", "Açıklama en az 2 karakter olmalıdır.");
    return std::nullopt;
}

// One count posting is taken back by the opposite movements; once every posting of the session
// is taken back, so is the session.
Reply reversePosting(ResourceStore &store, const QString &sessionId, const QString &postingId, const Json &body)
{
    if (auto refusal = reasonRefusal(body))
        return *refusal;
    // Changes are made on a copy, which replaces the stored record at the end, after the
    // movements.
    Json session = *store.findRecord(kSessions, sessionId);
    Json *posting = nullptr;
    // The pointer leads into the copy, so marking the posting below also changes the session that
    // is written back.
    for (Json &candidate : session["postings"]) {
        if (text(jsonMember(candidate, "id")) == postingId)
            posting = &candidate;
    }
    if (!posting)
        return recordNotFound(kSessions + u'/' + sessionId + QStringLiteral("/postings/") + postingId);
    // Keeps a repeated request from moving the stock back twice.
    if (upperText(jsonMember(*posting, "status")) == u"REVERSED")
        return statusRefusal("Bu sayım kaydı zaten geri alınmış.");

    const QString stamp = store.nextStamp();
    const QString warehouseId = text(jsonMember(*posting, "warehouseId"));
    Json extra = Json::object();
    extra["sessionId"] = sessionId.toStdString();
    extra["postingId"] = postingId.toStdString();
    // Negates the recorded differences instead of restoring the old balance, so movements made
    // since the count stay. Example: 10 held, 7 counted, -3 posted; 2 more go out, leaving 5;
    // taking it back adds 3 and gives 8, not 10.
    for (const Json &line : jsonMember(*posting, "lines"))
        moveDocumentStock(store, warehouseId, text(jsonMember(line, "productId")),
                          -number(jsonMember(line, "differenceQuantity")), "COUNT_ADJUSTMENT_REVERSAL", sessionId,
                          extra);
    (*posting)["status"] = "REVERSED";
    (*posting)["reversedAt"] = stamp.toStdString();
    (*posting)["reverseReason"] = text(jsonMember(body, "reason")).toStdString();
    // The posting just marked is already REVERSED in this copy, so a session with a single posting
    // becomes REVERSED at once.
    bool allReversed = true;
    for (const Json &candidate : session["postings"])
        allReversed = allReversed && upperText(jsonMember(candidate, "status")) == u"REVERSED";
    if (allReversed)
        session["status"] = "REVERSED";
    session["updatedAt"] = stamp.toStdString();
    Json &stored = *store.findRecord(kSessions, sessionId);
    stored = session;
    return Reply::success(stored, "Sayım stok etkisi ters hareketle geri alındı.");
}

// Cancel only an open session; archive one that is done with.
std::optional<Reply> closeRefusal(const Json &session, const QString &action, const Json &body)
{
    // Only decides whether the change is allowed; handheldReply passes it on to the store. The
    // reason is checked before the status.
    if (auto refusal = reasonRefusal(body))
        return refusal;
    const QString status = upperText(jsonMember(session, "status"));
    if (action == u"cancel" && status != u"OPEN")
        return statusRefusal("Yalnızca açık oturum iptal edilebilir.");
    // An OPEN session has to be completed or cancelled before it can be archived.
    if (action == u"archive" && status != u"COMPLETED" && status != u"REVERSED" && status != u"CANCELLED")
        return statusRefusal("Yalnızca tamamlanmış, geri alınmış veya iptal edilmiş oturum arşivlenebilir.");
    return std::nullopt;
}

// The product a barcode reads and what it holds: in the given warehouse, else in all of them.
Reply resolveBarcode(ResourceStore &store, const QString &code, const QUrlQuery &query)
{
    // Empty means no warehouse was asked for, and the balances of all warehouses are added up.
    const QString warehouseId = query.queryItemValue(QStringLiteral("warehouseId"), QUrl::FullyDecoded).trimmed();
    if (!warehouseId.isEmpty() && !store.findRecord(kWarehouses, warehouseId))
        return recordNotFound(kWarehouses + u'/' + warehouseId);
    const Json *product = productOfBarcode(store, code.trimmed());
    if (!product)
        return barcodeNotFound(code);
    const QString productId = text(jsonMember(*product, "id"));
    double quantity = 0;
    double reserved = 0;
    for (const Json &row : store.records(kStockBalances)) {
        if (text(jsonMember(row, "productId")) != productId
            || (!warehouseId.isEmpty() && text(jsonMember(row, "warehouseId")) != warehouseId))
            continue;
        // Two warehouses holding 5 and 3, with 2 reserved in the first, give quantity 8, reserved
        // 2 and available 6. A product without balance rows gives zeros, not an error.
        quantity += number(jsonMember(row, "quantity"));
        reserved += number(jsonMember(row, "reservedQuantity"));
    }
    Json stock = Json::object();
    // Null tells the client that the figures cover all warehouses.
    stock["warehouseId"] = warehouseId.isEmpty() ? Json(nullptr) : Json(warehouseId.toStdString());
    stock["quantity"] = quantityOf(quantity);
    stock["reservedQuantity"] = quantityOf(reserved);
    stock["availableQuantity"] = quantityOf(quantity - reserved);
    Json data = Json::object();
    data["product"] = *product;
    data["stock"] = std::move(stock);
    return Reply::success(std::move(data));
}

} // namespace

// None means the request is not answered here and is left to the caller; other refusals come back
// as a Reply.
std::optional<Reply> handheldReply(ResourceStore &store, const QString &method, const QStringList &path,
                                   const QUrlQuery &query, const Json &body)
{
    if (path.value(0) != u"handheld" || path.size() < 2)
        return std::nullopt;
    const QString &kind = path.at(1);
    // The barcode lookup is the only GET answered here; reading devices or sessions gives none.
    if (method == u"GET")
        return kind == u"barcodes" && path.size() == 3 ? std::optional(resolveBarcode(store, path.at(2), query))
                                                       : std::nullopt;
    if (method != u"POST")
        return std::nullopt;
    if (path.size() == 2)
        return kind == u"devices"    ? std::optional(createDevice(store, body))
               : kind == u"sessions" ? std::optional(createSession(store, body))
                                     : std::nullopt;
    // Also guards path.at(3) below.
    if (kind != u"sessions" || path.size() < 4)
        return std::nullopt;
    // Answered here even before any session exists, so an unknown id never makes a record.
    const QString &sessionId = path.at(2);
    const Json *session = store.findRecord(kSessions, sessionId);
    if (!session)
        return recordNotFound(kSessions + u'/' + sessionId);
    const QString &verb = path.at(3);
    if (path.size() == 4 && verb == u"scans")
        return scan(store, sessionId, body);
    if (path.size() == 4 && verb == u"complete")
        return complete(store, sessionId, body);
    if (path.size() == 4 && (verb == u"cancel" || verb == u"archive")) {
        if (auto refusal = closeRefusal(*session, verb, body))
            return refusal;
        // Once allowed, the change of status itself is left to the store's general handling.
        return store.handle(method, path, query, body);
    }
    // The path is handheld/sessions/<id>/postings/<posting id>/reverse, six parts, with the
    // posting id at index 4.
    if (path.size() == 6 && verb == u"postings" && path.at(5) == u"reverse")
        return reversePosting(store, sessionId, path.at(4), body);
    return std::nullopt;
}

} // namespace korvane::devserver
