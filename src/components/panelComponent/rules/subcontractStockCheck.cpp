/*
 * Checks whether the source warehouse of a subcontract order can supply its materials. The check
 * merges the materials into one line per product, joins each line with its balance row, and only
 * then judges the lines and the order as a whole. The result is a JSON map that the shortage text
 * reads back, so the member names written by the one must match those read by the other.
 */
#include "components/panelComponent/rules/subcontractStockCheck.h"

#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"

#include <QStringList>

#include <map>

namespace korvane {

namespace {

// Lives as long as the program, so `mapOrEmpty` can return a reference to it.
const Json kEmpty = Json::object();

const Json &mapOrEmpty(const Json &value) { return value.is_object() ? value : kEmpty; }

// Only null falls through to the other key: a `quantitySent` of 0 is kept even when
// `quantity_sent` holds 5.
const Json &firstOf(const Json &record, const char *key, const char *other)
{
    const Json &value = jsonMember(record, key);
    return value.is_null() ? jsonMember(record, other) : value;
}

// An unreadable quantity becomes 0; as a required amount that fails the check rather than passing
// it.
double quantityOf(const Json &value) { return panelReadNumber(value).value_or(0); }

QString textOf(const Json &value) { return toQString(jsonText(value)); }

// The first balance row of `warehouseId` naming the product: a row of another warehouse is never
// counted (offline, a warehouse's read may be answered with another's cached rows); a row
// without a warehouse counts as the checked one's.
const Json *balanceRow(const std::vector<Json> &rows, const QString &warehouseId, const QString &productId)
{
    // Without this, a blank id would match a balance row that has no product id either.
    if (productId.trimmed().isEmpty())
        return nullptr;
    for (const Json &row : rows) {
        const QString rowWarehouse = textOf(jsonMember(row, "warehouseId"));
        if (!rowWarehouse.isEmpty() && rowWarehouse != warehouseId)
            continue;
        if (textOf(jsonMember(row, "productId")) == productId)
            return &row;
    }
    return nullptr;
}

} // namespace

QString subcontractSourceWarehouseId(const Json &record)
{
    // The server names it in a map; a record created offline holds only the id it was sent with.
    const Json &warehouse = jsonMember(record, "sourceWarehouse");
    // When the warehouse is a map, its id alone counts, even if blank; `sourceWarehouseId` is not
    // asked then. A blank result is returned as an empty string, any other id untrimmed.
    const QString id =
        textOf(warehouse.is_object() ? jsonMember(warehouse, "id") : jsonMember(record, "sourceWarehouseId"));
    return id.trimmed().isEmpty() ? QString() : id;
}

Json subcontractStockCheck(const Json &record, const std::vector<Json> &rows)
{
    const QString warehouseId = subcontractSourceWarehouseId(record);
    Json lines = Json::array();
    // Holds positions in `lines`, not pointers, since adding a line may move the earlier ones.
    std::map<QString, std::size_t> lineOfProduct;
    const Json &materials = jsonMember(record, "materials");
    if (materials.is_array()) {
        for (const Json &entry : materials) {
            const Json &material = mapOrEmpty(entry);
            const QString productId = textOf(firstOf(material, "productId", "product_id"));
            const double required = quantityOf(firstOf(material, "quantitySent", "quantity_sent"));
            if (!productId.trimmed().isEmpty()) {
                // A product listed twice is added to its first line, because both entries draw on
                // the same stock: 6 and 6 against 10 available must fail as 12, though each alone
                // would fit.
                if (const auto known = lineOfProduct.find(productId); known != lineOfProduct.end()) {
                    Json &line = lines[known->second];
                    line["required"] = line["required"].get<double>() + required;
                    continue;
                }
                // The size before the push is the index this entry's line will get, so exactly one
                // line must be added below.
                lineOfProduct[productId] = lines.size();
            }
            // Null when the product has no row or no id; all stock figures are then 0 and the line
            // cannot be enough. Materials without an id are not merged, each keeps its own line.
            const Json *row = balanceRow(rows, warehouseId, productId);
            QString name =
                panelMapValue(material, {QStringLiteral("productName"), QStringLiteral("product_name")}, QString());
            if (name.isEmpty() && row)
                name = panelMapValue(*row, {QStringLiteral("productName")}, QString());
            Json line = Json::object();
            line["productId"] = toStd(productId);
            line["productName"] = toStd(name.isEmpty() ? QStringLiteral("Malzeme") : name);
            line["required"] = required;
            line["quantity"] = row ? quantityOf(jsonMember(*row, "quantity")) : 0.0;
            line["reservedQuantity"] = row ? quantityOf(jsonMember(*row, "reservedQuantity")) : 0.0;
            line["availableQuantity"] = row ? logisticsAvailableStock(*row) : 0.0;
            line["enough"] = false;
            lines.push_back(std::move(line));
        }
    }
    // An order without materials is not enough, as there is nothing to send.
    bool enough = !lines.empty();
    // A separate pass, since a later material may still raise the required amount of an earlier
    // line.
    for (Json &line : lines) {
        const double required = line["required"].get<double>();
        // A required amount of 0 or less does not fit, whatever the stock, and one such line fails
        // the whole order.
        const bool fits = required > 0 && logisticsWithinStock(required, line["availableQuantity"].get<double>());
        line["enough"] = fits;
        enough = enough && fits;
    }
    Json check = Json::object();
    check["order"] = record;
    // An empty map when the record carries only the warehouse's id.
    check["warehouse"] = mapOrEmpty(jsonMember(record, "sourceWarehouse"));
    check["lines"] = std::move(lines);
    check["enough"] = enough;
    return check;
}

std::optional<QString> subcontractShortageText(const Json &check)
{
    // Only a real boolean true means no shortage; a missing member or the text "true" goes on to
    // the message.
    if (jsonMember(check, "enough") == Json(true))
        return std::nullopt;
    QStringList shortLines;
    const Json &lines = jsonMember(check, "lines");
    if (lines.is_array())
        for (const Json &line : lines)
            if (jsonMember(line, "enough") != Json(true))
                shortLines.append(panelValue(jsonMember(line, "productName"), QStringLiteral("Malzeme"))
                                  + QStringLiteral(": gerekli ")
                                  + productionDecimalText(quantityOf(jsonMember(line, "required")))
                                  + QStringLiteral(", kullanılabilir ")
                                  + productionDecimalText(quantityOf(jsonMember(line, "availableQuantity"))));
    // Reached when no single line is to blame, as with an order without materials, so the user
    // still gets a reason.
    if (shortLines.isEmpty())
        return QStringLiteral("Kaynak depoda fason gönderimi için yeterli kullanılabilir stok yok.");
    return shortLines.join(QStringLiteral(" • "))
           + QStringLiteral(". Mevcut stok ile kullanılabilir stok aynı olmayabilir; rezerve miktarlar gönderilemez.");
}

} // namespace korvane
