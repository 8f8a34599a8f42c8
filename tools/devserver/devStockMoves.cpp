/*
 * Helpers that change stock in a ResourceStore and build the refusals for input that cannot be
 * used. A change is kept in two places: a movement row that records it, and a balance row per
 * warehouse and product that holds the running quantity. moveDocumentStock writes both, using
 * movementRow for the first and moveStock for the second. Lookups by id hand back a Named, with
 * either the record or a ready refusal.
 */
#include "devStockMoves.h"

#include "core/clock.h"
#include "devBookValues.h"

#include <QUuid>

#include <cmath>

namespace korvane::devserver {

using namespace bookValues;

const QString kWarehouses = QStringLiteral("warehouses");
const QString kProducts = QStringLiteral("products");
const QString kStockBalances = QStringLiteral("stock/balances");
const QString kStockMovements = QStringLiteral("stock/movements");

QString newRecordId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString upperText(const Json &value) { return text(value).toUpper(); }

Reply bodyMustBeObject()
{
    return Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi bir JSON nesnesi olmalıdır.");
}

Reply statusRefusal(std::string message)
{
    return Reply::failure(422, "INVALID_STATUS_TRANSITION", std::move(message));
}

// Keeps three decimals, so that repeated additions leave no binary residue: 0.1 + 0.2 is stored as
// 0.3.
double quantityOf(double value) { return std::round(value * 1000.0) / 1000.0; }

Reply invalid(const char *field, std::string message)
{
    Json details = Json::object();
    details["field"] = field;
    return Reply::failure(422, "VALIDATION_ERROR", std::move(message), std::move(details));
}

Reply recordNotFound(const QString &path)
{
    Json details = Json::object();
    details["path"] = path.toStdString();
    return Reply::failure(404, "RECORD_NOT_FOUND", "Kayıt bulunamadı.", std::move(details));
}

// Fills either record or refusal, so a caller must test record before using it. An empty id gives
// 422, an id that finds nothing gives 404. The pointer leads into the store, not to a copy.
Named namedById(ResourceStore &store, const QString &collection, const QString &id, const std::string &field,
                const char *missingText)
{
    Named out;
    out.record = id.isEmpty() ? nullptr : store.findRecord(collection, id);
    if (!out.record) {
        Json details = Json::object();
        details["field"] = field;
        details["id"] = id.toStdString();
        out.refusal = Reply::failure(id.isEmpty() ? 422 : 404, id.isEmpty() ? "VALIDATION_ERROR" : "RECORD_NOT_FOUND",
                                     missingText, std::move(details));
    }
    return out;
}

Named named(ResourceStore &store, const QString &collection, const Json &body, const char *field,
            const char *missingText)
{
    return namedById(store, collection, text(jsonMember(body, field)), field, missingText);
}

double quantityHeld(ResourceStore &store, const QString &warehouseId, const QString &productId)
{
    for (const Json &row : store.records(kStockBalances)) {
        if (text(jsonMember(row, "warehouseId")) == warehouseId && text(jsonMember(row, "productId")) == productId)
            return number(jsonMember(row, "quantity"));
    }
    return 0;
}

// Nothing stops at zero: 3 held and a change of -5 leave -2, so a caller that must refuse this has
// to ask quantityHeld first.
void moveStock(ResourceStore &store, const Json &warehouse, const Json &product, double change)
{
    const QString warehouseId = text(jsonMember(warehouse, "id"));
    const QString productId = text(jsonMember(product, "id"));
    for (const Json &row : store.records(kStockBalances)) {
        if (text(jsonMember(row, "warehouseId")) != warehouseId || text(jsonMember(row, "productId")) != productId)
            continue;
        // The loop's rows are const, so the record is fetched again by its id to be changed in
        // place.
        Json &balance = *store.findRecord(kStockBalances, text(jsonMember(row, "id")));
        const double quantity = quantityOf(number(jsonMember(balance, "quantity")) + change);
        const double reserved = number(jsonMember(balance, "reservedQuantity"));
        balance["quantity"] = quantity;
        balance["reservedQuantity"] = reserved;
        // Worked out anew from both figures: 10 held with 4 reserved and a change of -2.5 leave
        // 7.5 held and 3.5 available.
        balance["availableQuantity"] = quantityOf(quantity - reserved);
        balance["updatedAt"] = store.nextStamp().toStdString();
        return;
    }
    store.insert(kStockBalances, balanceRowOf(warehouse, product, change));
}

Json balanceRowNames(const Json &warehouse, const Json &product)
{
    Json row = Json::object();
    row["warehouseId"] = jsonMember(warehouse, "id");
    row["warehouseCode"] = jsonMember(warehouse, "code");
    row["warehouseName"] = jsonMember(warehouse, "name");
    row["productId"] = jsonMember(product, "id");
    for (const char *key : {"productCode", "productName", "barcode", "unitCode", "unitName"})
        row[key] = jsonMember(product, key);
    return row;
}

Json balanceRowOf(const Json &warehouse, const Json &product, double quantity)
{
    Json row = balanceRowNames(warehouse, product);
    row["quantity"] = quantityOf(quantity);
    row["reservedQuantity"] = 0;
    row["availableQuantity"] = quantityOf(quantity);
    return row;
}

Json movementRow(const Json &body, const Json &warehouse, const Json &product)
{
    // Starts from the body to keep its other fields; ids and names are then overwritten from the
    // found records, whatever the body claimed.
    Json row = body;
    row["warehouseId"] = jsonMember(warehouse, "id");
    row["warehouseCode"] = jsonMember(warehouse, "code");
    row["warehouseName"] = jsonMember(warehouse, "name");
    row["productId"] = jsonMember(product, "id");
    row["productCode"] = jsonMember(product, "productCode");
    row["productName"] = jsonMember(product, "productName");
    // costOf in devStockCost.cpp dates a movement by this field first, so an undated one counts
    // from today.
    if (jsonMember(row, "movementDate").is_null())
        row["movementDate"] = Clock::instance().now().date().toString(Qt::ISODate).toStdString();
    return row;
}

Json moveDocumentStock(ResourceStore &store, const QString &warehouseId, const QString &productId, double change,
                       const char *type, const QString &sourceId, const Json &extra)
{
    const Json *warehouse = warehouseId.isEmpty() ? nullptr : store.findRecord(kWarehouses, warehouseId);
    const Json *product = productId.isEmpty() ? nullptr : store.findRecord(kProducts, productId);
    // A null result tells the caller that nothing was written. A change that rounds to 0, such as
    // 0.0004, ends here too.
    if (!warehouse || !product || quantityOf(change) == 0)
        return nullptr;
    const QString productType = text(jsonMember(*product, "productType")).toUpper();
    if (!productType.isEmpty() && productType != u"STOCK")
        return nullptr;
    // Copied before the store is written to, since the pointers lead into it and the inserts below
    // may move what they point at.
    const Json warehouseRecord = *warehouse;
    const Json productRecord = *product;
    Json row = movementRow(Json::object(), warehouseRecord, productRecord);
    row["movementType"] = type;
    row["quantityDelta"] = quantityOf(change);
    row["sourceId"] = sourceId.toStdString();
    // Applied last, so extra can replace any field set above; a quantityDelta in it would alter
    // the movement row but not the balance, which moves by change.
    if (extra.is_object()) {
        for (const auto &[key, value] : extra.items())
            row[key] = value;
    }
    const Json stored = store.insert(kStockMovements, row);
    moveStock(store, warehouseRecord, productRecord, change);
    return stored;
}

Json shortRecord(const Json &record, const char *codeKey, const char *nameKey)
{
    Json out = Json::object();
    out["id"] = jsonMember(record, "id");
    out["code"] = jsonMember(record, codeKey);
    out["name"] = jsonMember(record, nameKey);
    return out;
}

// The nested id wins over the flat field: a nested object with id "w1" beside a flat "w2" gives
// "w1"; without an id in the nested object the result is "w2".
QString nestedOrFlatId(const Json &record, const char *nested, const char *flat)
{
    const Json &inner = jsonMember(record, nested);
    if (inner.is_object() && !jsonMember(inner, "id").is_null())
        return text(jsonMember(inner, "id"));
    return text(jsonMember(record, flat));
}

} // namespace korvane::devserver
