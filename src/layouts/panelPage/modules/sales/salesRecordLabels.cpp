/*
 * Completes sales records for display when they carry only the id of an account, warehouse,
 * terminal or connection. Each function takes its record by value, fills the copy from the loaded
 * rows and returns it, so the caller's record stays unchanged. Quotes, sales and marketplace
 * orders also get a grand total from their lines when they have none.
 */
#include "layouts/panelPage/modules/sales/salesRecordLabels.h"

#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include <QStringList>

namespace korvane {

namespace {

const QStringList kName{QStringLiteral("name")};
const QStringList kCode{QStringLiteral("code")};

// Each entry pairs a key to fill with the account keys that can supply it. The list is built once
// and shared by the functions that name an account.
const std::vector<ChosenField> &accountFields()
{
    static const std::vector<ChosenField>
        fields{{"accountName", {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")}},
               {"accountCode", {QStringLiteral("accountCode"), QStringLiteral("code")}}};
    return fields;
}

// `total[key]` from the record's lines when the total holds nothing there.
void fillLinesTotal(Json &total, const char *key, const Json &lines)
{
    // A total the record already has wins over the sum of its lines.
    if (chosenPresent(total, key))
        return;
    const ChosenLineSums sums = chosenLineSums(lines);
    // If the sums are not complete the key stays unset, so a partial sum is not shown as the
    // total.
    if (sums.complete)
        total[key] = sums.grand();
}

} // namespace

Json edocRecordShown(Json record, JsonRows accounts)
{
    fillChosenMap(record, "accountSnapshot", "accountId", accounts, accountFields());
    return record;
}

Json quoteShown(Json quote, JsonRows accounts)
{
    if (!quote.is_object())
        return quote;
    fillChosenMap(quote, "account", "accountId", accounts, accountFields());
    // Works on a copy of the totals, or on a new object when the quote has none that is an object.
    Json totals = jsonMember(quote, "totals").is_object() ? quote["totals"] : Json::object();
    fillLinesTotal(totals, "grand", jsonMember(quote, "lines"));
    // Written back only when it holds something, so a quote without a usable total does not gain
    // an empty "totals".
    if (!totals.empty())
        quote["totals"] = std::move(totals);
    return quote;
}

Json posTerminalShown(Json terminal, const std::vector<Json> &warehouses)
{
    fillChosenMap(terminal, "warehouse", "warehouseId", warehouses, {{"code", kCode}, {"name", kName}});
    return terminal;
}

Json posSaleShown(Json sale, const std::vector<Json> &terminals)
{
    if (!sale.is_object())
        return sale;
    fillChosenMap(sale, "terminal", "terminalId", terminals, {{"code", kCode}, {"name", kName}});
    // Same steps as for a quote: an existing total is kept, and an empty object is not stored.
    Json totals = jsonMember(sale, "totals").is_object() ? sale["totals"] : Json::object();
    fillLinesTotal(totals, "grand", jsonMember(sale, "lines"));
    if (!totals.empty())
        sale["totals"] = std::move(totals);
    return sale;
}

Json marketplaceOrderShown(Json order, const std::vector<Json> &connections, JsonRows accounts)
{
    if (!order.is_object())
        return order;
    fillChosenMap(order, "connection", "connectionId", connections,
                  {{"provider", {QStringLiteral("provider")}}, {"name", kName}});
    fillChosenMap(order, "account", "accountId", accounts, accountFields());
    // An order keeps its total directly under "grandTotalAmount", not inside a "totals" object, so
    // the order itself is filled.
    fillLinesTotal(order, "grandTotalAmount", jsonMember(order, "lines"));
    return order;
}

} // namespace korvane
