#pragma once

// Moving a warehouse's stock as the real server does: the balance row of one product in one
// warehouse (quantity, reserved, available) and the stock movement that lists why it moved.
// Shared by every change that posts stock.

#include "devReply.h"
#include "devStore.h"

#include <QString>

#include <optional>
#include <string>

namespace korvane::devserver {

extern const QString kWarehouses;
extern const QString kProducts;
extern const QString kStockBalances;
extern const QString kStockMovements;

// A new id for a record kept inside another (a posting, a scan).
QString newRecordId();

// A record's field as upper-case text ("draft" reads as "DRAFT").
QString upperText(const Json &value);

// The 400 answer for a body that is not a JSON object.
Reply bodyMustBeObject();

// The 422 answer for a change the record's state does not allow.
Reply statusRefusal(std::string message);

// Quantities are kept to the thousandth, so a run of changes adds up to exactly what it should.
double quantityOf(double value);

// The 422 answer for one field of the body.
Reply invalid(const char *field, std::string message);

// The 404 answer for a record the company does not hold.
Reply recordNotFound(const QString &path);

// The record an id names; a refusal when the id is blank (422) or not a record of the company
// (404), with the field it came from in the details.
struct Named
{
    const Json *record = nullptr;
    std::optional<Reply> refusal;
};
Named namedById(ResourceStore &store, const QString &collection, const QString &id, const std::string &field,
                const char *missingText);
Named named(ResourceStore &store, const QString &collection, const Json &body, const char *field,
            const char *missingText);

// What one product holds in one warehouse now; 0 without a balance row.
double quantityHeld(ResourceStore &store, const QString &warehouseId, const QString &productId);

// The balance row of one product in one warehouse moves by `change`; a missing row is made.
void moveStock(ResourceStore &store, const Json &warehouse, const Json &product, double change);

// The ids, codes and names a balance row of one product in one warehouse carries.
Json balanceRowNames(const Json &warehouse, const Json &product);

// A new balance row of one product in one warehouse that holds `quantity`, none of it reserved.
Json balanceRowOf(const Json &warehouse, const Json &product, double quantity);

// A stock movement row with the warehouse's and the product's names, dated today unless the
// body gives a day.
Json movementRow(const Json &body, const Json &warehouse, const Json &product);

// One stock movement of a document's product in a warehouse, listed and moving the balance;
// `extra` adds fields to the movement (a unit cost, a posting id). Returns the movement as stored;
// null for an unknown warehouse or product, a product that is not kept in stock, or no change.
Json moveDocumentStock(ResourceStore &store, const QString &warehouseId, const QString &productId, double change,
                       const char *type, const QString &sourceId, const Json &extra = Json::object());

// A record as another record names it: its id, and its code and name read from the given keys.
Json shortRecord(const Json &record, const char *codeKey, const char *nameKey);

// The id of a nested record ("warehouse": {"id": …}) or of its flat field ("warehouseId").
QString nestedOrFlatId(const Json &record, const char *nested, const char *flat);

} // namespace korvane::devserver
