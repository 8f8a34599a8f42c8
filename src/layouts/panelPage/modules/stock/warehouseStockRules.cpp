/*
 * Turns the JSON balance rows of a warehouse into typed lines, and derives from those lines the
 * search result, the counts and the texts and colours to show. The path is warehouseStockLines,
 * which pairs each row with its held product and fills gaps from it, then warehouseStockFiltered,
 * then warehouseStockMetrics, which counts whatever lines it is handed. Nothing is kept between
 * calls, so a changed search or product list means running the steps again. Missing or unreadable
 * input falls back to 0, "-" or an empty text, so one bad row does not stop the rest.
 */
#include "layouts/panelPage/modules/stock/warehouseStockRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QStringList>

#include <cmath>

namespace korvane {

namespace {

constexpr quint32 kBlue = 0xFF3B82F6;
constexpr quint32 kGreen = 0xFF10B981;
constexpr quint32 kAmber = 0xFFF59E0B;
constexpr quint32 kRose = 0xFFF43F5E;

// A null member does not count as held, so a null `quantity` lets `balance` be tried, while a
// `quantity` of 0 is held and ends the choice.
bool holds(const Json &record, std::string_view key) { return !jsonMember(record, key).is_null(); }

// The row's own value, else the product's, else `fallback`.
QString rowOrProduct(const Json &row, const QStringList &rowKeys, const Json *product, const QStringList &productKeys,
                     const QString &fallback)
{
    // Asked with an empty fallback so that a gap can be told from a value; a "-" here would pass
    // for the row's own text and hide the product's.
    const QString own = panelMapValue(row, rowKeys, QString());
    if (!own.isEmpty())
        return own;
    if (product)
        return panelMapValue(*product, productKeys, fallback);
    return fallback;
}

QString kalem(int count) { return QString::number(count) + QStringLiteral(" kalem"); }

} // namespace

std::optional<QString> warehouseStockId(const Json &warehouse)
{
    // The empty fallback marks a missing id, which becomes nullopt instead of a placeholder that
    // could be sent as a filter.
    const QString id = panelValue(jsonMember(warehouse, "id"), QString());
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString warehouseStockName(const Json &warehouse)
{
    return panelMapValue(warehouse, {QStringLiteral("name"), QStringLiteral("warehouseName")});
}

QString warehouseStockTitle(const Json &warehouse)
{
    return warehouseStockName(warehouse) + QStringLiteral(" • Güncel Stok");
}

double warehouseStockNumber(const Json &value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? number : 0;
    }
    if (value.is_null())
        return 0;
    // Only "." separates decimals here: balances come from the server, never
    // typed.
    bool ok = false;
    const double number = toQString(jsonText(value)).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

const Json *warehouseStockProduct(const Json &row, const std::vector<Json> &products)
{
    const Json &productId = jsonMember(row, "productId");
    if (productId.is_null())
        return nullptr;
    // Compared as text, so an id stored as a number on one side and as a string on the other can
    // still match.
    const std::string wanted = jsonText(productId);
    // Without this, a row with an empty productId would take the first product whose id is empty
    // too.
    if (wanted.empty())
        return nullptr;
    // The result points into `products`, so it holds only while that vector is alive and
    // unchanged. The scan runs once for each row.
    for (const Json &product : products) {
        const Json &id = jsonMember(product, "id");
        if (!id.is_null() && jsonText(id) == wanted)
            return &product;
    }
    return nullptr;
}

WarehouseStockLine warehouseStockLine(const Json &row, const Json *product)
{
    WarehouseStockLine line;
    // The first held member decides even when it cannot be read: `quantity` "abc" with `balance` 5
    // gives 0, not 5.
    if (holds(row, "quantity"))
        line.onHand = warehouseStockNumber(jsonMember(row, "quantity"));
    else if (holds(row, "balance"))
        line.onHand = warehouseStockNumber(jsonMember(row, "balance"));
    else
        line.onHand = warehouseStockNumber(jsonMember(row, "onHand"));
    line.reserved = warehouseStockNumber(jsonMember(row, "reservedQuantity"));
    // The server's figure wins over the subtraction. Without it, 10 on hand and 4 reserved give 6,
    // and 3 on hand with 5 reserved give -2, which is kept as a negative.
    line.available = holds(row, "availableQuantity") ? warehouseStockNumber(jsonMember(row, "availableQuantity"))
                                                     : line.onHand - line.reserved;
    const QStringList units{QStringLiteral("unitName"), QStringLiteral("unitCode")};
    line.unit = panelUnitName(rowOrProduct(row, units, product, units, QStringLiteral("birim")));
    line.productName = rowOrProduct(row, {QStringLiteral("productName")}, product,
                                    {QStringLiteral("productName"), QStringLiteral("name")}, QStringLiteral("-"));
    line.productCode = rowOrProduct(row, {QStringLiteral("productCode")}, product,
                                    {QStringLiteral("productCode"), QStringLiteral("code")}, QStringLiteral("-"));
    // Left empty instead of "-", because the search and the card each put their own text in place
    // of a missing barcode.
    line.barcode = rowOrProduct(row, {QStringLiteral("barcode")}, product, {QStringLiteral("barcode")}, QString());
    return line;
}

std::vector<WarehouseStockLine> warehouseStockLines(const std::vector<Json> &rows, const std::vector<Json> &products)
{
    std::vector<WarehouseStockLine> lines;
    lines.reserve(rows.size());
    for (const Json &row : rows)
        lines.push_back(warehouseStockLine(row, warehouseStockProduct(row, products)));
    return lines;
}

QString warehouseStockQuery(const QString &search) { return panelSearchLower(search.trimmed()); }

bool warehouseStockMatches(const WarehouseStockLine &line, const QString &query)
{
    if (query.isEmpty())
        return true;
    // A search for "-" therefore finds the lines without a barcode. As the parts are joined, a
    // query may span them: "a1 vida" matches code "A1" with name "Vida".
    const QString barcode = line.barcode.isEmpty() ? QStringLiteral("-") : line.barcode;
    const QString text =
        panelSearchLower(line.productCode + QLatin1Char(' ') + line.productName + QLatin1Char(' ') + barcode);
    return text.contains(query);
}

std::vector<WarehouseStockLine> warehouseStockFiltered(const std::vector<WarehouseStockLine> &lines,
                                                       const QString &search)
{
    const QString query = warehouseStockQuery(search);
    std::vector<WarehouseStockLine> kept;
    for (const WarehouseStockLine &line : lines) {
        if (warehouseStockMatches(line, query))
            kept.push_back(line);
    }
    return kept;
}

std::vector<WarehouseStockMetric> warehouseStockMetrics(const std::vector<WarehouseStockLine> &lines)
{
    // The counts overlap and need not add up to the total: a line with 5 on hand, 5 reserved and 0
    // available is counted in all three.
    int positive = 0;
    int reserved = 0;
    int unavailable = 0;
    for (const WarehouseStockLine &line : lines) {
        positive += line.onHand > 0 ? 1 : 0;
        reserved += line.reserved > 0 ? 1 : 0;
        unavailable += line.available <= 0 ? 1 : 0;
    }
    return {
        {QStringLiteral("Stok Kalemi"), QString::number(lines.size()), kBlue},
        {QStringLiteral("Pozitif Stok"), kalem(positive), kGreen},
        {QStringLiteral("Rezerve Olan"), kalem(reserved), kAmber},
        {QStringLiteral("Kullanılamayan"), kalem(unavailable), kRose},
    };
}

// -0.004 times 100 rounds to zero and is shown as 0, while -0.006 rounds to -1 and keeps its sign.
QString warehouseStockQuantityText(double quantity, const QString &unit)
{
    // A tiny negative rest would read "-0"; at two decimals it is nothing.
    const double shown = std::round(quantity * 100) == 0 ? 0.0 : quantity;
    return panelNumber(Json(shown)) + QLatin1Char(' ') + unit;
}

QString warehouseStockBarcodeText(const WarehouseStockLine &line)
{
    return line.barcode.isEmpty() ? QStringLiteral("Barkod yok") : line.barcode;
}

quint32 warehouseStockAvailableColor(double available) { return available > 0 ? kGreen : kAmber; }

// `complete` is tested first, so a warehouse that truly has no rows gets no warning; only a short
// read with 0 rows gets the failure text.
QString warehouseStockPartialText(bool complete, std::size_t read)
{
    if (complete)
        return {};
    if (read == 0)
        return QStringLiteral("Stok satırları okunamadı; liste ve sayılar bu deponun "
                              "stokunu göstermiyor. Yenileyerek tekrar deneyin.");
    return QStringLiteral("Yalnızca okunabilen ilk %1 stok satırı gösteriliyor; "
                          "liste ve sayılar deponun tüm stokunu kapsamıyor.")
        .arg(read);
}

} // namespace korvane
