#pragma once

// What a pending stock posting does to the cached stock balances: the document kinds that move
// stock, the deltas each yields, and adding them to the balance rows of a cached answer.

#include "core/json.h"
#include "services/offline/offlineModels.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvane {

// Positive adds to stock, negative takes from it. Never an empty identifier, never 0.
struct StockDelta
{
    QString warehouseId;
    QString productId;
    double quantityDelta = 0;
    // A count: `quantityDelta` is what was counted, and the row holds that from then on, whatever
    // it held (the server posts the difference).
    bool counted = false;

    bool operator==(const StockDelta &) const = default;
};

// The delta, or none when an identifier is empty or the quantity is 0.
std::optional<StockDelta> stockDelta(const QString &warehouseId, const QString &productId, double quantity);
// A counted quantity (0 too), or none when an identifier is empty.
std::optional<StockDelta> stockCount(const QString &warehouseId, const QString &productId, double counted);

// The kinds of change that move stock, in the order they are tried.
enum class StockPostingKind {
    MaterialUsage = 1,
    MaterialUsageReversal,
    ProductionPosting,
    Purchase,
    Invoice,
    Despatch,
    PosSale,
    PosSaleVoid,
    Subcontract,
    FieldServicePart,
    FieldServicePartReversal,
    // Recorded in the stock screens themselves: a movement in one warehouse, and a transfer out
    // of one warehouse into another.
    StockMovement,
    StockTransfer,
    // A handheld count session completed: each scanned product holds what was counted.
    HandheldCount,
};

// A recognised stock posting and the document it refers to.
struct StockPosting
{
    StockPostingKind kind = StockPostingKind::MaterialUsage;
    QString action;     // "post", "reverse", "post-stock", "send-materials", "receive", … ("" when none)
    QString listPath;   // company prefix + list segment of the document; "" when none is looked up
    QString documentId; // as sent in the path (for a sale: the terminal from the body)
    QString partId;     // the field-service part being reversed, as sent
};

// The first kind that the row's method and path (in any case) match; none for every other row.
// A point-of-sale sale without a terminal is recognised but looks nothing up and yields nothing.
std::optional<StockPosting> recogniseStockPosting(const OfflineMutationRecord &row);

// The texts of identifiers as offlineIdText makes them, each made once: tens of thousands of
// postings name a few hundred products, and each of them is one text held by all.
class StockIdTexts
{
public:
    QString of(const Json &value);

private:
    std::unordered_map<std::string, QString> m_made;
};

// A sale names in its body the terminal whose warehouse its lines leave: `posting` (a sale told
// by its path) takes it, and `terminals` (the terminal list of the sale's company) when it names
// one.
void stockSaleTerminalOf(StockPosting &posting, const Json &body, const QString &terminals,
                         StockIdTexts *texts = nullptr);

// The deltas of a recognised posting, in the order of its lines; `entity` is the looked-up
// document, null when it was not found (or none is needed). A count session's `scans` name their
// products by `productId`. Identifiers are made by `texts` when given.
std::vector<StockDelta> stockDeltasFromDocument(const StockPosting &posting, const Json &body, const Json &entity,
                                                StockIdTexts *texts = nullptr);

// The warehouse a sale's lines leave, from its terminal's document ("" when it names none).
QString offlineSaleWarehouseId(const Json &terminal);

// Adds the deltas to every map of the same warehouse and product, at any depth, and recomputes
// `availableQuantity`; a map that already holds this change's effect is left alone.
// `data` is taken by value: moved in, it is rewritten without a copy.
Json applyStockDeltasToData(Json data, const std::vector<StockDelta> &deltas, const QString &mutationId);

// One waiting change's deltas, as a balance list lays them.
struct StockDeltaRow
{
    QString mutationId;
    std::vector<StockDelta> deltas;
    // Made in the company whose list is read: a pair the list lacks may gain a row.
    bool ownCompany = false;
};
// applyStockDeltasToData for many changes in one walk of `data`: each map takes the deltas of the
// changes whose effect it does not hold yet, oldest first. A day of postings costs one walk of
// the list, not one per posting.
Json applyStockDeltaRowsToData(Json data, const std::vector<StockDeltaRow> &rows);
// The changes in the order the server takes them: those delivered by the time each reached it
// (`deliveredAt`, by mutation id), then those still waiting in the order they were kept. A count
// sets its pair to what was counted, so a change sent at once while a count kept earlier waited
// went before it.
void orderStockChangesAsTaken(std::vector<StockDeltaRow> &rows, const std::map<QString, QDateTime> &deliveredAt);
// The changes with a delta for each pair, oldest first, each once.
using StockChangesByPair = std::map<std::pair<QString, QString>, std::vector<const StockDeltaRow *>>;
// Lays them on every map of `record` that stands for one of the pairs, in one walk.
void layStockChangesOnRecord(Json &record, const StockChangesByPair &changes);

// The pairs of warehouse and product that maps of `data` stand for, at any depth.
using StockPairs = std::set<std::pair<QString, QString>>;
StockPairs stockPairsIn(const Json &data);

// A pair of warehouse and product that a balance list does not hold yet has no stock there: a
// change that moves it gets a row of its own, as in the workspace's own list, or its effect would
// be lost. Which pairs a read may gain by its query: all of them in the whole list, its own in
// a list of one warehouse or product; none on a page past the first (the row goes first in the
// list) or in a list searched or filtered otherwise, whose missing pair may just not match.
struct StockRowScope
{
    bool open = true;
    QString warehouseId; // "" when the read is not limited to one warehouse
    QString productId;   // "" when the read is not limited to one product

    bool allows(const StockDelta &delta) const;
};
// The scope of a read by its cache key ("…/stock/balances?limit=100&offset=0&warehouseId=w1").
StockRowScope stockRowScopeOfCacheKey(const QString &cacheKey);

// The deltas for the pairs no map of `data` stands for (matched as applyStockDeltasToData
// matches), one per pair with their quantities summed, in the order the pairs first come; a pair
// whose sum is 0 gains nothing.
std::vector<StockDelta> stockDeltasWithoutRow(const Json &data, const std::vector<StockDelta> &deltas);
// The same against the pairs a list holds, found once for many changes.
std::vector<StockDelta> stockDeltasWithoutRow(const StockPairs &listed, const std::vector<StockDelta> &deltas);

// The balance row of such a pair: the codes and names of the warehouse and product records (null
// when a record is not known), the delta as its quantity, nothing reserved, marked as changed by
// the mutation and holding its effect.
Json newStockBalanceRow(const StockDelta &delta, const Json &warehouse, const Json &product, const QString &mutationId);

} // namespace korvane
