/*
 * Shapes two kinds of incoming order and inserts them in the store. The path decides between them:
 * an import first looks for the same external order and answers the stored one if there is one,
 * while a dealer's order goes from customer to catalogue to price. Records are joined through
 * lookups that give an empty map on a miss, so an unknown customer or product leaves details
 * unfilled and does not stop the order. Totals are summed in whole kuruş and turned into money at
 * the end.
 */
#include "devOutsideOrders.h"

#include "devBookValues.h"

namespace korvane::devserver {

using bookValues::Cents;
using bookValues::cents;
using bookValues::money;
using bookValues::number;
using bookValues::text;

namespace {

// The record of `collection` that `id` names; an empty map when none.
Json recordOf(const ResourceStore &store, const QString &collection, const Json &id)
{
    const QString wanted = text(id);
    // An empty id skips the lookup, and a miss becomes an empty object, so callers test `empty()`
    // and need no optional.
    return wanted.isEmpty() ? Json::object() : store.record(collection, wanted).value_or(Json::object());
}

// `{id, accountCode, accountName}` of the account; null when none is named.
Json accountMap(const ResourceStore &store, const Json &accountId)
{
    const Json account = recordOf(store, QStringLiteral("accounts"), accountId);
    if (account.empty())
        return nullptr;
    return Json{{"id", jsonMember(account, "id")},
                {"accountCode", jsonMember(account, "accountCode")},
                {"accountName", jsonMember(account, "accountName")}};
}

// A line's total with its VAT, in kuruş.
Cents grossCents(double quantity, double price, double vatRate)
{
    // The net is rounded before the VAT is worked out from it, and the VAT is rounded by itself: 3
    // × 12.50 gives 3750, 20% of that is 750, and the line comes to 4500.
    const Cents net = std::llround(quantity * price * 100.0);
    return net + std::llround(double(net) * vatRate / 100.0);
}

Reply importMarketplaceOrder(ResourceStore &store, const Json &body)
{
    const QString connectionId = text(jsonMember(body, "connectionId"));
    const QString externalId = text(jsonMember(body, "externalOrderId"));
    // The scan runs before anything is inserted and compares both ids, so equal external ids under
    // two connections stay two orders.
    for (const Json &stored : store.records(QStringLiteral("marketplace/orders"))) {
        if (text(jsonMember(stored, "connectionId")) == connectionId
            && text(jsonMember(stored, "externalOrderId")) == externalId)
            return Reply::success(Json{{"order", stored}, {"alreadyImported", true}},
                                  "Sipariş daha önce içe aktarılmış.");
    }
    Json order = body;
    order.erase("rawPayload");
    const Json connection =
        recordOf(store, QStringLiteral("marketplace/connections"), jsonMember(body, "connectionId"));
    if (!connection.empty())
        order["connection"] = Json{{"id", jsonMember(connection, "id")},
                                   {"name", jsonMember(connection, "name")},
                                   {"provider", jsonMember(connection, "provider")}};
    if (Json account = accountMap(store, jsonMember(body, "accountId")); !account.is_null())
        order["account"] = std::move(account);
    Cents total = 0;
    for (const Json &line : jsonMember(body, "lines").is_array() ? body["lines"] : Json::array())
        total += grossCents(number(jsonMember(line, "quantity")), number(jsonMember(line, "unitPrice")),
                            number(jsonMember(line, "vatRate")));
    order["grandTotalAmount"] = money(total);
    order["status"] = "NEW";
    Json stored = store.insert(QStringLiteral("marketplace/orders"), order);
    return Reply::success(Json{{"order", std::move(stored)}, {"alreadyImported", false}},
                          "Pazaryeri siparişi kaydedildi.", 201);
}

// The dealer's account and catalogue, each line at the catalogue's price with the product's VAT.
Reply placeDealerOrder(ResourceStore &store, const Json &body)
{
    Json order = body;
    const Json customer = recordOf(store, QStringLiteral("b2b/customers"), jsonMember(body, "customerId"));
    const Json catalog = recordOf(store, QStringLiteral("b2b/catalogs"), jsonMember(customer, "catalogId"));
    // With an unknown customer the order keeps whatever catalogue and account ids it was sent
    // with.
    if (!customer.empty()) {
        order["catalogId"] = jsonMember(customer, "catalogId");
        order["accountId"] = jsonMember(customer, "accountId");
        if (Json account = accountMap(store, jsonMember(customer, "accountId")); !account.is_null()) {
            // The name is copied first because the next line moves `account` away.
            order["accountName"] = jsonMember(account, "accountName");
            order["account"] = std::move(account);
        }
    }
    Cents total = 0;
    Json lines = Json::array();
    for (const Json &given : jsonMember(body, "lines").is_array() ? body["lines"] : Json::array()) {
        Json line = given;
        const Json product = recordOf(store, QStringLiteral("products"), jsonMember(given, "productId"));
        // The catalogue's price replaces one sent with the line; a product the catalogue does not
        // list keeps the price it came with.
        for (const Json &item : jsonMember(catalog, "items").is_array() ? catalog["items"] : Json::array()) {
            if (text(jsonMember(item, "productId")) == text(jsonMember(given, "productId")))
                line["price"] = jsonMember(item, "price");
        }
        line["productCode"] = jsonMember(product, "productCode");
        line["productName"] = jsonMember(product, "productName");
        line["unitCode"] = jsonMember(product, "unitCode");
        const Json &vat = jsonMember(product, "vatRate");
        // A null rate counts as 20, but a stated 0 is kept: 2 × 50.00 adds 12000 kuruş without a
        // rate and 10000 at rate 0.
        total += grossCents(number(jsonMember(line, "quantity")), number(jsonMember(line, "price")),
                            vat.is_null() ? 20.0 : number(vat));
        lines.push_back(std::move(line));
    }
    order["lines"] = std::move(lines);
    order["currencyCode"] = "TRY";
    order["grandTotalAmount"] = money(total);
    order["status"] = "SUBMITTED";
    return Reply::success(store.insert(QStringLiteral("b2b/orders"), order), "Bayi siparişi kaydedildi.", 201);
}

} // namespace

std::optional<Reply> outsideOrderReply(ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query, const Json &body)
{
    Q_UNUSED(query);
    if (method != u"POST" || !body.is_object())
        return std::nullopt;
    const QString key = path.join(u'/');
    if (key == u"marketplace/orders/import")
        return importMarketplaceOrder(store, body);
    if (key == u"b2b/orders")
        return placeDealerOrder(store, body);
    return std::nullopt;
}

} // namespace korvane::devserver
