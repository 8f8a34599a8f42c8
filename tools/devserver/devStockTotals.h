#pragma once

// Stock as the movements make it: each balance row of a product in a warehouse holds the sum of
// that pair's movements on hand, and what is not reserved of it is available; a product lists its
// rows (`stockByWarehouse`) and their sum on hand (`totalStockQuantity`), so the product list, the
// balance rows and the movements tell one story.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// GET "products" and "products/<id>", each stock product with its rows and total; none for every
// other request.
std::optional<Reply> stockTotalsReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &query, const Json &body);

// At load, once the loaded postings have moved stock: every pair of warehouse and product that a
// movement names has a balance row, and every row's on hand is the sum of its movements, its
// reserved quantity as the seed gives it (none when it gives none) and the rest available.
void settleStock(ResourceStore &store);

} // namespace korvane::devserver
