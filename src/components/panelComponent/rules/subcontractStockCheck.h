#pragma once

// The stock check that comes before subcontract materials are sent: the record's source
// warehouse, its materials against that warehouse's balance rows, and the shortage text.

#include "core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// The `id` of the record's `sourceWarehouse` map as text, else its flat `sourceWarehouseId` when
// there is no such map; "" when neither names one.
QString subcontractSourceWarehouseId(const Json &record);

// The stock check of `record` against the balance rows read for its source warehouse: `order`,
// `warehouse`, `lines` and `enough`. Lines of one product are summed into one line (first
// occurrence's place and name): two lines of a product draw on the same stock, so only their
// total says whether the warehouse can give them. Only rows of the checked warehouse count (a
// row without a `warehouseId` counts as its own); a line without a product matches no row. A
// line is enough when its required total is above 0 and fits the available quantity within
// 0.000001; the whole check is enough when it has lines and every one is.
Json subcontractStockCheck(const Json &record, const std::vector<Json> &rows);

// None when the check is enough; else the shortage text: "<name>: gerekli 10.0, kullanılabilir
// 4.0" for each short line joined by " • " and followed by ". Mevcut stok ile kullanılabilir
// stok aynı olmayabilir; rezerve miktarlar gönderilemez.", or the text for a record without
// material lines.
std::optional<QString> subcontractShortageText(const Json &check);

} // namespace korvane
