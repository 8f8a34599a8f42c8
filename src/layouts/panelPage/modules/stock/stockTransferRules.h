#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the stock transfer dialog decides, apart from its widgets: which products and
// warehouses it offers, where it starts, what the two warehouse cards show, the refusals in
// the order they are tested, the confirmation text and the arguments of the transfer.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

inline const std::vector<Json> kNoStockTransferRows;

// The controller's held lists, read as they are at each use, and the source warehouse's own
// balance rows when the dialog has read them (every page): the held balances are only the first
// page over all warehouses, which may leave the source's row out.
struct StockTransferLists
{
    const std::vector<Json> &products;
    const std::vector<Json> &warehouses;
    const std::vector<Json> &balances;
    const std::vector<Json> &sourceRows = kNoStockTransferRows;
};

// Active products of type STOCK, in list order (a missing status counts as ACTIVE).
std::vector<Json> stockTransferProducts(const std::vector<Json> &products);
// Active warehouses, in list order (a missing status counts as ACTIVE).
std::vector<Json> stockTransferWarehouses(const std::vector<Json> &warehouses);

// A transfer needs one stock product and two active warehouses; otherwise the opener shows
// this warning and opens nothing.
bool stockTransferCanOpen(const std::vector<Json> &products, const std::vector<Json> &warehouses);
FormWarning stockTransferNotReadyWarning();

// The first active warehouse other than `source`; none when there is none.
std::optional<QString> stockTransferFirstTarget(const std::vector<Json> &warehouses,
                                                const std::optional<QString> &source);
// After the source changed: a target equal to the new source moves to the first other one.
std::optional<QString> stockTransferTargetAfterSource(const std::vector<Json> &warehouses,
                                                      const std::optional<QString> &source,
                                                      const std::optional<QString> &target);

// The dropdowns: "code • name" per stock product; the warehouse's name per active warehouse,
// the target's without the chosen source. Records without an identifier cannot be sent and
// are left out.
std::vector<FormChoice> stockTransferProductChoices(const std::vector<Json> &products);
std::vector<FormChoice> stockTransferSourceChoices(const std::vector<Json> &warehouses);
std::vector<FormChoice> stockTransferTargetChoices(const std::vector<Json> &warehouses,
                                                   const std::optional<QString> &source);

// The form as the user left it.
struct StockTransferForm
{
    std::optional<QString> productId;
    std::optional<QString> sourceId;
    std::optional<QString> targetId;
    QString quantity = QStringLiteral("1");
    QString unitCost;
    QString externalReference;
    QString note;
};

// The first stock product, the first active warehouse as source and the next one as target.
StockTransferForm stockTransferInitialForm(const std::vector<Json> &products, const std::vector<Json> &warehouses);

// On hand (`quantity`, else `balance`, else `onHand`), reserved, and available
// (`availableQuantity` when held, else on hand minus reserved); all 0 without a row.
struct StockTransferQuantities
{
    double onHand = 0;
    double reserved = 0;
    double available = 0;
};
StockTransferQuantities stockTransferQuantities(const std::optional<Json> &row);

// The balance row of the chosen product in an active warehouse, held or read for the source;
// none when either is not found.
std::optional<Json> stockTransferBalance(const StockTransferLists &lists, const std::optional<QString> &warehouseId,
                                         const std::optional<QString> &productId);
// The source's availability is unknown: a product and a source are chosen, and no row of them is
// held or was read. The dialog then reads the source's own rows before it checks and asks.
bool stockTransferSourceUnknown(const StockTransferForm &form, const StockTransferLists &lists);
// The row's unit, else the product's, else "birim".
QString stockTransferUnit(const std::optional<Json> &row, const StockTransferLists &lists,
                          const std::optional<QString> &productId);

enum class StockTransferSide { Source, Target };

// What one warehouse card shows.
struct StockTransferCard
{
    QString label;         // "Kaynak Depo" / "Hedef Depo"
    QString warehouseName; // "Depo seçilmedi" when the warehouse is not found
    QString onHand;        // number and unit
    QString reserved;
    QString available;
    bool availablePositive = false;
    QString estimate; // empty unless the typed quantity is above zero
    bool operator==(const StockTransferCard &) const = default;
};
StockTransferCard stockTransferCard(StockTransferSide side, const StockTransferForm &form,
                                    const StockTransferLists &lists);

// The first refusal of the form, in the order the user should fix them; none when it may go.
// The available stock is checked only against a row held or read for the source.
std::optional<FormWarning> stockTransferProblem(const StockTransferForm &form, const StockTransferLists &lists);

inline const QString kStockTransferConfirmTitle = QStringLiteral("Depolar Arası Transfer");
inline const QString kStockTransferConfirmLabel = QStringLiteral("Transferi Başlat");
// With the source's row: how much it has available. Without one, that its availability is not
// known and the server refuses a transfer it cannot cover (never "0 available").
QString stockTransferConfirmText(const StockTransferForm &form, const StockTransferLists &lists);

// The arguments of the transfer for a form that passed the checks; the texts go as typed
// (the controller trims them and leaves blank ones out).
struct StockTransferRequest
{
    QString externalReference;
    QString note;
    QString productId;
    QString sourceWarehouseId;
    QString targetWarehouseId;
    double quantity = 0;
    std::optional<double> unitCost;
};
StockTransferRequest stockTransferRequest(const StockTransferForm &form);

} // namespace korvane
