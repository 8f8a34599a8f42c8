/*
 * Works out stock figures from stored rows at two moments. At load, settleStock rewrites the
 * balance rows from the posted movements. On a product read, stockTotalsReply lets the store
 * answer first, then withStock adds the balance rows and their sum to each product returned. The
 * read looks only at balance rows, not at movements, so settling has to come before it.
 */
#include "devStockTotals.h"

#include "devBookValues.h"
#include "devStockMoves.h"

#include <map>
#include <utility>

namespace korvane::devserver {

using namespace bookValues;

namespace {

// A product that gives no type counts as kept in stock.
bool keptInStock(const Json &product)
{
    const QString type = upperText(jsonMember(product, "productType"));
    return type.isEmpty() || type == u"STOCK";
}

// The product with the rows that hold it and their sum; a product not kept in stock has neither.
Json withStock(const ResourceStore &store, Json product)
{
    if (!product.is_object() || !keptInStock(product))
        return product;
    const QString id = text(jsonMember(product, "id"));
    Json rows = Json::array();
    double total = 0;
    for (const Json &row : store.records(kStockBalances)) {
        if (text(jsonMember(row, "productId")) != id)
            continue;
        Json held = Json::object();
        for (const char *key :
             {"warehouseId", "warehouseCode", "warehouseName", "quantity", "reservedQuantity", "availableQuantity"})
            held[key] = jsonMember(row, key);
        rows.push_back(std::move(held));
        total += number(jsonMember(row, "quantity"));
    }
    product["stockByWarehouse"] = std::move(rows);
    // Rounded once, after the sum, so quantities of 0.1 and 0.2 give 0.3 without a binary
    // remainder.
    product["totalStockQuantity"] = quantityOf(total);
    return product;
}

} // namespace

std::optional<Reply> stockTotalsReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &query, const Json &body)
{
    if (method != u"GET" || path.isEmpty() || path.size() > 2 || path.at(0) != kProducts)
        return std::nullopt;
    // The store searches, sorts and pages first, so only the products on the returned page are
    // totalled.
    Reply reply = store.handle(method, path, query, body);
    if (!reply.ok())
        return reply;
    if (path.size() == 2) {
        reply.data = withStock(store, std::move(reply.data));
        return reply;
    }
    for (Json &product : reply.data["items"])
        product = withStock(store, std::move(product));
    return reply;
}

// Posted deltas of +10 and -4 with 2 reserved settle a row at quantity 6 and available 4.
void settleStock(ResourceStore &store)
{
    std::map<std::pair<QString, QString>, double> held;
    for (const Json &movement : store.records(kStockMovements))
        if (isPosted(movement))
            held[{text(jsonMember(movement, "warehouseId")), text(jsonMember(movement, "productId"))}] +=
                number(jsonMember(movement, "quantityDelta"));
    for (const Json &listed : store.records(kStockBalances)) {
        // records() hands out a copy, so the stored row has to be found again by id before it is
        // written.
        Json &row = *store.findRecord(kStockBalances, text(jsonMember(listed, "id")));
        const auto pair = std::pair{text(jsonMember(row, "warehouseId")), text(jsonMember(row, "productId"))};
        // A pair without a posted movement settles at 0, whatever quantity its row had.
        const double quantity = quantityOf(held.count(pair) ? held.at(pair) : 0.0);
        // What stays in `held` after this loop is the pairs without a row, which the last loop
        // creates.
        held.erase(pair);
        // Named as a row the server makes names them, whatever the seed wrote.
        const Json *warehouse = store.findRecord(kWarehouses, pair.first);
        const Json *product = store.findRecord(kProducts, pair.second);
        if (warehouse && product) {
            const Json names = balanceRowNames(*warehouse, *product);
            for (const auto &[key, value] : names.items())
                row[key] = value;
        }
        const double reserved = quantityOf(number(jsonMember(row, "reservedQuantity")));
        row["quantity"] = quantity;
        row["reservedQuantity"] = reserved;
        row["availableQuantity"] = quantityOf(quantity - reserved);
    }
    for (const auto &[pair, quantity] : held) {
        const Json *warehouse = store.findRecord(kWarehouses, pair.first);
        const Json *product = store.findRecord(kProducts, pair.second);
        if (warehouse && product)
            store.insert(kStockBalances, balanceRowOf(*warehouse, *product, quantity));
    }
}

} // namespace korvane::devserver
