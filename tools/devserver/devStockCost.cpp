/*
 * Values stock from its movements. costOf goes through the movements once per product, keeps the
 * posted ones within the date limit and turns them into a quantity, a unit cost and a value in
 * cents. The functions after the anonymous namespace build on it: a bare total, a list with its
 * total, and the breakdown of one product. Nothing is stored, so each call counts afresh from the
 * Books it is given.
 */
#include "devBooks.h"

#include "devBookValues.h"

#include <algorithm>

namespace korvane::devserver {

using namespace bookValues;

namespace {

bool isStockProduct(const Json &product) { return text(jsonMember(product, "productType")).toUpper() != u"SERVICE"; }

// quantity counts movements both ways, while the inbound fields count receipts only; the costed
// pair leaves out receipts without a unit cost, and only that pair feeds the average.
struct Cost
{
    double quantity = 0;
    double inboundQuantity = 0;
    double inboundValue = 0;
    double costedInboundQuantity = 0;
    double costedInboundValue = 0;
    QString method;
    double unitCost = 0;
    Cents value = 0;
};

// The weighted average of the costed inbound movements; without any, the card's purchase price.
Cost costOf(const Json &product, const std::vector<Json> &movements, const QString &asOf)
{
    Cost cost;
    const QString id = text(jsonMember(product, "id"));
    for (const Json &movement : movements) {
        if (text(jsonMember(movement, "productId")) != id || !isPosted(movement))
            continue;
        QString day = dayOf(movement, "movementDate");
        if (day.isEmpty())
            day = dayOf(movement, "createdAt");
        if (!within(day, QString(), asOf))
            continue;
        const double delta = number(jsonMember(movement, "quantityDelta"));
        cost.quantity += delta;
        // Issues lower the quantity but leave the average alone: 10 received at 5 and 4 issued
        // leave 6 at 5.
        if (delta <= 0)
            continue;
        const double unitCost = number(jsonMember(movement, "unitCost"));
        cost.inboundQuantity += delta;
        cost.inboundValue += delta * unitCost;
        // A receipt at cost 0 would pull the average down: 10 at 5 and 10 at 0 give 5 here, not
        // 2.5, and all 20 are then valued at 5.
        if (unitCost > 0) {
            cost.costedInboundQuantity += delta;
            cost.costedInboundValue += delta * unitCost;
        }
    }
    const double purchasePrice = number(jsonMember(product, "purchasePrice"));
    if (cost.costedInboundQuantity > 0) {
        cost.method = QStringLiteral("WEIGHTED_AVERAGE");
        cost.unitCost = cost.costedInboundValue / cost.costedInboundQuantity;
    } else if (purchasePrice > 0) {
        cost.method = QStringLiteral("PURCHASE_PRICE");
        cost.unitCost = purchasePrice;
    } else {
        cost.method = QStringLiteral("ZERO");
    }
    // Rounded to cents once, from the full unit cost: 1 at 3.00 and 2 at 3.50 average 3.333...,
    // yet the 3 together come to 1000 cents.
    cost.value = std::llround(cost.quantity * cost.unitCost * 100.0);
    return cost;
}

double roundTo(double value, double scale) { return std::round(value * scale) / scale; }

Json costRow(const Json &product, const Cost &cost)
{
    Json row = Json::object();
    row["productId"] = jsonMember(product, "id");
    row["productCode"] = jsonMember(product, "productCode");
    row["productName"] = jsonMember(product, "productName");
    row["method"] = cost.method.toStdString();
    row["quantity"] = cost.quantity;
    row["unitCost"] = roundTo(cost.unitCost, 10000.0);
    row["inventoryValue"] = money(cost.value);
    row["currencyCode"] = "TRY";
    return row;
}

} // namespace

// Adds cents already rounded per product, as inventoryValuation does, so both give the same total
// for the same asOf.
Cents inventoryValueOn(const Books &books, const QString &asOf)
{
    Cents total = 0;
    for (const Json &product : books.products) {
        if (isStockProduct(product))
            total += costOf(product, books.movements, asOf).value;
    }
    return total;
}

Json inventoryValuation(const Books &books, const QString &asOf, const QString &today)
{
    Json items = Json::array();
    Cents total = 0;
    for (const Json &product : books.products) {
        if (!isStockProduct(product))
            continue;
        const Cost cost = costOf(product, books.movements, asOf);
        items.push_back(costRow(product, cost));
        total += cost.value;
    }
    Json valuation = Json::object();
    // Only the printed date falls back to today; costOf was given asOf as it came, even when
    // empty.
    valuation["asOf"] = (asOf.isEmpty() ? today : asOf).toStdString();
    valuation["currencyCode"] = "TRY";
    valuation["totalInventoryValue"] = money(total);
    valuation["items"] = std::move(items);
    return valuation;
}

// An unknown id gives nullopt; a SERVICE product is not turned away here.
std::optional<Json> productCostAnalysis(const Books &books, const QString &productId)
{
    const auto product = std::find_if(books.products.begin(), books.products.end(),
                                      [&](const Json &p) { return text(jsonMember(p, "id")) == productId; });
    if (product == books.products.end())
        return std::nullopt;
    const Cost cost = costOf(*product, books.movements, QString());
    Json analysis = costRow(*product, cost);
    Json details = Json::object();
    // The quantity on hand, not the receipts behind the average, which stand in
    // costedInboundQuantity.
    details["costedQuantity"] = cost.quantity;
    details["costedValue"] = money(cost.value);
    details["inboundQuantity"] = cost.inboundQuantity;
    details["inboundValue"] = roundTo(cost.inboundValue, 100.0);
    details["costedInboundQuantity"] = cost.costedInboundQuantity;
    details["costedInboundValue"] = roundTo(cost.costedInboundValue, 100.0);
    details["purchasePrice"] = number(jsonMember(*product, "purchasePrice"));
    details["currencyCode"] = "TRY";
    analysis["details"] = std::move(details);
    return analysis;
}

} // namespace korvane::devserver
