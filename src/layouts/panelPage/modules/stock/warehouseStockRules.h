#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the warehouse stock dialog decides apart from its widgets: which
// warehouse it reads, how a balance row is read (with the held product filling
// the gaps), the search, the four counts and the texts and colours of the
// quantities.

#include "core/json.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace korvane {

// The identifier the balances are read with; none when the record has none (the
// dialog then reads nothing: a "-" filter could be ignored by the server and
// show every warehouse's stock).
std::optional<QString> warehouseStockId(const Json &warehouse);

// `name`, else `warehouseName`, else "-"; the title adds " • Güncel Stok".
QString warehouseStockName(const Json &warehouse);
QString warehouseStockTitle(const Json &warehouse);

// A quantity of a balance row: a JSON number as it is, any other value through
// its trimmed text with "." as the separator; absent, unreadable or not finite
// counts as 0.
double warehouseStockNumber(const Json &value);

// One balance row as the dialog shows it.
struct WarehouseStockLine
{
    double onHand = 0;
    double reserved = 0;
    double available = 0;
    QString unit;        // "birim" when neither the row nor its product has one
    QString productName; // "-" when missing
    QString productCode; // "-" when missing
    QString barcode;     // empty when missing; shown as "Barkod yok"
    bool operator==(const WarehouseStockLine &) const = default;
};

// The first of `products` whose `id`, as text, is the row's `productId`; null
// when none.
const Json *warehouseStockProduct(const Json &row, const std::vector<Json> &products);

WarehouseStockLine warehouseStockLine(const Json &row, const Json *product);

// The lines of `rows` in the server's order, each named with its held product.
std::vector<WarehouseStockLine> warehouseStockLines(const std::vector<Json> &rows, const std::vector<Json> &products);

// The search text trimmed and lower-cased one letter to one letter ("İ" is
// "i"); Turkish letters are not folded to ASCII.
QString warehouseStockQuery(const QString &search);

// Whether a line passes `query` (from warehouseStockQuery): its code, name and
// barcode ("-" when missing), joined with spaces and lower-cased, contain it.
// An empty query passes all.
bool warehouseStockMatches(const WarehouseStockLine &line, const QString &query);

std::vector<WarehouseStockLine> warehouseStockFiltered(const std::vector<WarehouseStockLine> &lines,
                                                       const QString &search);

struct WarehouseStockMetric
{
    QString label;
    QString value;
    quint32 color; // ARGB, as QRgb: the core layer has no QtGui
    bool operator==(const WarehouseStockMetric &) const = default;
};

// "Stok Kalemi", "Pozitif Stok", "Rezerve Olan", "Kullanılamayan" over the
// lines shown.
std::vector<WarehouseStockMetric> warehouseStockMetrics(const std::vector<WarehouseStockLine> &lines);

// "12,5 kg": at most two decimals, "," as separator, then the unit.
QString warehouseStockQuantityText(double quantity, const QString &unit);

// "Barkod yok" for a line without one.
QString warehouseStockBarcodeText(const WarehouseStockLine &line);

// What the dialog says over a read that did not reach the last page: the rows and the counts
// cover only the `read` rows. "" for a complete read.
QString warehouseStockPartialText(bool complete, std::size_t read);

// Green while something is available, amber otherwise.
quint32 warehouseStockAvailableColor(double available);

} // namespace korvane
