/*
 * Turns rights and JSON rows into what the stock screen shows: tab keys, action flags, column
 * definitions, card texts and movement presets. The functions keep no state between calls; they
 * take rights, rows or lists and return plain values. Rights come first, since stockRights() fills
 * the struct that the tab, header and row action functions read. The rest work on a row, trying
 * several key spellings in a fixed order and taking another value when a field is missing, so the
 * order of the keys decides which one wins.
 */
#include "layouts/panelPage/modules/stock/stockModuleRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"

namespace korvane {

namespace {

const QString kSeparator = QStringLiteral("  •  ");

// A row without a usable value under these keys reads "-"; the movement card below tests for that
// text to leave a part out.
QString value(const Json &row, const QStringList &keys) { return panelMapValue(row, keys); }

// By its name: a row with a code alone ("C62") reads "Adet".
QString unitOf(const Json &row)
{
    return panelUnitName(value(row, {QStringLiteral("unitName"), QStringLiteral("unitCode")}));
}

// Unlike value(), a missing id has to come out empty here, because stockBalancePresets() tests
// with isEmpty(). Trimming makes an id of blanks count as missing too.
QString idText(const Json &row, const char *key) { return toQString(jsonText(jsonMember(row, key))).trimmed(); }

// The quantity shown on a movement card, as stored.
const Json &movementQuantity(const Json &row)
{
    // Both returns are references into the row, so the result must not outlive it. A delta that is
    // null or reads as empty text gives way to the other key: with quantityDelta "" and quantity
    // -3 the card works with -3.
    const Json &delta = jsonMember(row, "quantityDelta");
    if (!delta.is_null() && !panelValue(delta, QString()).isEmpty())
        return delta;
    return jsonMember(row, "quantity");
}

} // namespace

// Asks `has` once per code and keeps the answers, so the functions below work from one snapshot.
// `has` must hold a callable; an empty std::function throws on the first call.
StockRights stockRights(const std::function<bool(const QString &)> &has)
{
    StockRights rights;
    rights.productRead = has(QStringLiteral("inventory.product.read"));
    rights.productCreate = has(QStringLiteral("inventory.product.create"));
    rights.productUpdate = has(QStringLiteral("inventory.product.update"));
    rights.stockRead = has(QStringLiteral("inventory.stock.read"));
    rights.stockManage = has(QStringLiteral("inventory.stock.manage"));
    rights.transferManage = has(QStringLiteral("inventory.transfer.manage"));
    rights.bomRead = has(QStringLiteral("inventory.bom.read"));
    rights.bomManage = has(QStringLiteral("inventory.bom.manage"));
    return rights;
}

// Filters through stockTabBodyShown(), so the tab row and the bodies follow one rule. With
// stockRead alone the result is "balances", "movements"; with productRead alone it is just
// "products".
QStringList stockTabs(const StockRights &rights)
{
    QStringList tabs;
    for (const QString &tab : {QStringLiteral("products"), QStringLiteral("recipes"), QStringLiteral("balances"),
                               QStringLiteral("movements")}) {
        if (stockTabBodyShown(tab, rights))
            tabs.append(tab);
    }
    return tabs;
}

QString stockTabLabel(const QString &tab)
{
    if (tab == QLatin1String("products"))
        return QStringLiteral("Ürünler");
    if (tab == QLatin1String("recipes"))
        return QStringLiteral("Reçeteler");
    if (tab == QLatin1String("balances"))
        return QStringLiteral("Stok Bakiye");
    if (tab == QLatin1String("movements"))
        return QStringLiteral("Hareketler");
    // An unknown key is shown as it stands rather than as an empty label.
    return tab;
}

bool stockTabBodyShown(const QString &tab, const StockRights &rights)
{
    if (tab == QLatin1String("products"))
        return rights.productRead;
    // Recipes hang on products, so bomRead without productRead does not open this tab.
    if (tab == QLatin1String("recipes"))
        return rights.productRead && rights.bomRead;
    if (tab == QLatin1String("balances") || tab == QLatin1String("movements"))
        return rights.stockRead;
    // A key outside the four shows no body, whatever the rights.
    return false;
}

// A manage right is not enough by itself: both actions also need the product and stock read
// rights. A user with transferManage and productRead but no stockRead gets neither.
StockHeaderActions stockHeaderActions(const StockRights &rights)
{
    StockHeaderActions actions;
    actions.transfer = rights.transferManage && rights.productRead && rights.stockRead;
    actions.movement = rights.stockManage && rights.productRead && rights.stockRead;
    return actions;
}

// An empty optional means ready. One warning covers both gaps, so its text names the product and
// the warehouse together.
std::optional<FormWarning> stockMovementNotReady(const std::vector<Json> &products, const std::vector<Json> &warehouses)
{
    if (!products.empty() && !warehouses.empty())
        return std::nullopt;
    return FormWarning{QStringLiteral("Önce Kartları Oluşturun"),
                       QStringLiteral("Stok hareketi için en az bir ürün ve bir depo gereklidir.")};
}

QStringList stockProductRowActions(const StockRights &rights)
{
    QStringList actions;
    if (rights.productUpdate)
        actions.append(kStockProductEdit);
    // Managing recipes without the right to read them gives no recipe entry. The list may come
    // back empty when neither condition holds.
    if (rights.bomManage && rights.bomRead)
        actions.append(kStockProductRecipe);
    return actions;
}

// Keys listed inside a column are alternatives in order of preference, so productName wins over
// name. The lambdas outlive this call inside the returned columns, which is why they capture
// priceOf by value and nothing by reference.
std::vector<SmartTableColumn> stockProductColumns()
{
    std::vector<SmartTableColumn> columns;
    columns.push_back(smartTextColumn(QStringLiteral("name"), QStringLiteral("Ürün / Hizmet"), 250,
                                      {QStringLiteral("productName"), QStringLiteral("name")}));
    columns.push_back(smartTextColumn(QStringLiteral("code"), QStringLiteral("Ürün Kodu"), 140,
                                      {QStringLiteral("productCode"), QStringLiteral("code")}));
    columns.push_back(smartRuleColumn(QStringLiteral("type"), QStringLiteral("Tür"), 125, true, productTypeText));
    columns.push_back(
        smartTextColumn(QStringLiteral("barcode"), QStringLiteral("Barkod"), 150, {QStringLiteral("barcode")}));
    columns.push_back(smartRuleColumn(QStringLiteral("unit"), QStringLiteral("Birim"), 110, false, unitOf));
    SmartTableColumn price;
    price.key = QStringLiteral("price");
    price.label = QStringLiteral("Satış Fiyatı");
    price.width = 145;
    price.kind = SmartColumnKind::Money;
    // The spelled-out return type keeps this a reference into the row; a deduced one would copy
    // the Json. Only a null salesPrice falls back to price, so a sales price of 0 stays 0.
    const auto priceOf = [](const Json &row) -> const Json & {
        const Json &sales = jsonMember(row, "salesPrice");
        return sales.is_null() ? jsonMember(row, "price") : sales;
    };
    // Shown text and sort value both go through priceOf, so the order matches the figures on
    // screen. A row with no salesPrice, price 40 and no currency is formatted as 40 in TRY and
    // sorted as 40.
    price.value = [priceOf](const Json &row) {
        return panelMoney(priceOf(row),
                          panelMapValue(row, {QStringLiteral("salesCurrencyCode"), QStringLiteral("currencyCode")},
                                        QStringLiteral("TRY")));
    };
    price.sortValue = [priceOf](const Json &row) -> SmartSortValue {
        if (const std::optional<double> number = panelReadNumber(priceOf(row)))
            return *number;
        // A price that does not read as a number gets an empty sort value instead of a made-up 0.
        return {};
    };
    columns.push_back(price);
    SmartTableColumn status;
    status.key = QStringLiteral("status");
    status.label = QStringLiteral("Durum");
    status.width = 120;
    status.filterable = true;
    status.kind = SmartColumnKind::Status;
    status.value = [](const Json &row) {
        const Json &code = jsonMember(row, "status");
        // A row with no status, or an empty one, reads as active.
        return panelStatusText(panelValue(code, QString()).isEmpty() ? Json("ACTIVE") : code);
    };
    columns.push_back(status);
    return columns;
}

// Title and subtitle use the same key order as the name and code columns, so the remembered entry
// reads like the table row it came from.
Json stockProductEntityRef(const Json &row)
{
    Json ref = Json::object();
    ref["moduleKey"] = "stok";
    ref["id"] = toStd(value(row, {QStringLiteral("id")}));
    ref["type"] = "Ürün";
    ref["title"] = toStd(value(row, {QStringLiteral("productName"), QStringLiteral("name")}));
    ref["subtitle"] = toStd(value(row, {QStringLiteral("productCode"), QStringLiteral("code")}));
    return ref;
}

StockBalanceCardTexts stockBalanceCardTexts(const Json &row)
{
    // The first key that is not null wins, and 0 counts as found: quantity 0 with balance 12 shows
    // 0. The reference points into the row, hence the explicit return type.
    const Json &onHandValue = [&]() -> const Json & {
        for (const char *key : {"quantity", "balance", "onHand"}) {
            const Json &found = jsonMember(row, key);
            if (!found.is_null())
                return found;
        }
        // Reached when all three are null; it gives the function a reference to return, and
        // panelNumber() then formats the missing value.
        return jsonMember(row, "quantity");
    }();
    const QString unit = unitOf(row);
    const QString onHand = panelNumber(onHandValue);
    const Json &availableValue = jsonMember(row, "availableQuantity");
    // Without a separate available figure the whole stock counts as available: balance 12 alone
    // puts 12 in both texts.
    const QString available = availableValue.is_null() ? onHand : panelNumber(availableValue);
    StockBalanceCardTexts texts;
    texts.title = value(row, {QStringLiteral("productName"), QStringLiteral("name")});
    texts.detail = value(row, {QStringLiteral("warehouseName")}) + QStringLiteral("  •  Kullanılabilir: ") + available
                   + u' ' + unit;
    texts.onHand = onHand + u' ' + unit;
    return texts;
}

// Checks the ids before the choice, and any gap gives an empty optional instead of half-filled
// presets.
std::optional<StockMovementPresets> stockBalancePresets(const Json &row, const QString &choice)
{
    const QString productId = idText(row, "productId");
    const QString warehouseId = idText(row, "warehouseId");
    if (productId.isEmpty() || warehouseId.isEmpty())
        return std::nullopt;
    // Must stay ahead of the ternary below, which would turn any other choice into a SALE.
    if (choice != QLatin1String("in") && choice != QLatin1String("out"))
        return std::nullopt;
    StockMovementPresets presets;
    presets.productId = productId;
    presets.warehouseId = warehouseId;
    presets.movementType = choice == QLatin1String("in") ? QStringLiteral("PURCHASE") : QStringLiteral("SALE");
    return presets;
}

// The match is exact and case-sensitive, so "purchase" comes back unchanged while "PURCHASE" gets
// its label. Labels go through fromUtf8 because they hold Turkish letters; the codes are plain
// ASCII.
QString movementTypeText(const QString &code)
{
    static const std::pair<const char *, const char *> labels[] = {
        {"OPENING", "Açılış"},
        {"PURCHASE", "Alış / Stok Girişi"},
        {"SALE", "Satış / Stok Çıkışı"},
        {"RETURN_IN", "İade Giriş"},
        {"RETURN_OUT", "İade Çıkış"},
        {"ADJUSTMENT", "Düzeltme"},
        {"TRANSFER_IN", "Transfer Giriş"},
        {"TRANSFER_OUT", "Transfer Çıkış"},
        {"PRODUCTION_IN", "Üretim Giriş"},
        {"PRODUCTION_OUT", "Üretim Çıkış"},
    };
    for (const auto &[known, label] : labels) {
        if (code == QLatin1String(known))
            return QString::fromUtf8(label);
    }
    return code;
}

StockMovementCardTexts stockMovementCardTexts(const Json &row)
{
    StockMovementCardTexts texts;
    // Direction and printed amount both use this one reference, so the arrow cannot disagree with
    // the number beside it.
    const Json &quantity = movementQuantity(row);
    // A missing quantity counts as 0 (an entry); one that does not read as a number is an exit.
    const std::optional<double> number = quantity.is_null() ? std::optional<double>(0) : panelReadNumber(quantity);
    // Zero is an entry: with no quantityDelta, quantity 0 gives true and quantity -4 gives false.
    texts.entry = number && *number >= 0;
    texts.title = value(row, {QStringLiteral("productName")}) + QStringLiteral(" • ")
                  + movementTypeText(value(row, {QStringLiteral("movementType"), QStringLiteral("type")}));
    texts.detail = value(row, {QStringLiteral("warehouseName")}) + kSeparator + panelDate(jsonMember(row, "createdAt"));
    const QString unitCost = value(row, {QStringLiteral("unitCost")});
    // value() tells whether there is a cost at all; the raw member is what gets formatted as a
    // number.
    if (unitCost != QLatin1String("-"))
        texts.detail += QStringLiteral("  •  Birim Maliyet: ") + panelNumber(jsonMember(row, "unitCost"));
    const QString note = value(row, {QStringLiteral("note"), QStringLiteral("externalReference")});
    // The "-" placeholder becomes an empty string, the header's sign for no note. A note
    // consisting of just "-" is dropped the same way.
    texts.note = note == QLatin1String("-") ? QString() : note;
    texts.quantity = panelNumber(quantity);
    return texts;
}

} // namespace korvane
