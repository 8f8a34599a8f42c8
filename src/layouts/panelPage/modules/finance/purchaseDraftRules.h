#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the new purchase document dialog, apart from the widgets: how typed numbers
// read, the line and document totals, the choices of its dropdowns, the order in which a save
// is refused, and the body that is sent.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// One line of the dialog as typed.
struct PurchaseLineInput
{
    std::optional<QString> productId;
    QString description;
    QString unitCode = QStringLiteral("ADET");
    QString quantity = QStringLiteral("1");
    QString unitPrice = QStringLiteral("0");
    QString vatRate = QStringLiteral("20");
    QString expenseAccountCode;
};

// The dialog as typed and chosen.
struct PurchaseDraftInput
{
    std::optional<QString> supplierAccountId;
    std::optional<QString> branchId;
    std::optional<QString> warehouseId;
    QString documentNo;
    QString issueDate;
    QString dueDate;
    QString currencyCode = QStringLiteral("TRY");
    QString currencyRate = QStringLiteral("1");
    QString note;
    std::vector<PurchaseLineInput> lines;
};

// ---- Totals (what does not read counts as 0 here: the totals never fail) ----

// quantity × price plus its VAT, not rounded: 1 × 0.333 at 10 % is 0.3663.
double purchaseLineTotal(const PurchaseLineInput &line);

struct PurchaseTotals
{
    double subtotal = 0;   // the lines' rounded nets, summed and rounded
    double vatTotal = 0;   // the lines' rounded VATs, summed and rounded
    double grandTotal = 0; // the two added, not rounded again
};
PurchaseTotals purchaseTotals(const std::vector<PurchaseLineInput> &lines);

// The currency the totals are shown in: trimmed capitals, "TRY" when blank.
QString purchaseDisplayCurrency(const QString &typed);

// ---- Save ----

// Which field a save problem is about, for the focus (a line's field with the line's index).
enum class PurchaseDraftField {
    None,
    Supplier,
    DocumentNo,
    Rate,
    Warehouse,
    Description,
    Quantity,
    UnitPrice,
    VatRate
};
struct PurchaseDraftProblem
{
    FormWarning warning;
    PurchaseDraftField field = PurchaseDraftField::None;
    int line = -1;
};

// The first check that fails, in the order the user is told: supplier, document number, rate,
// at least one line, then line by line its figures and a warehouse for a stock product. An
// empty figure counts as 0; a figure typed as something that is not a number is refused.
// `products` tells which lines are stock products.
std::optional<PurchaseDraftProblem> purchaseDraftProblem(const PurchaseDraftInput &input,
                                                         const std::vector<Json> &products);
// The request body; only for an input without a problem.
Json purchaseDraftBody(const PurchaseDraftInput &input);

// ---- Choices ----

// Active warehouses (no status counts as active) of the chosen branch; all of them without one.
std::vector<Json> purchaseActiveWarehouses(const std::vector<Json> &warehouses, const std::optional<QString> &branchId);
// "Depo Seçilmedi", then each active warehouse as its code, a blank and its name.
std::vector<FormChoice> purchaseWarehouseChoices(const std::vector<Json> &warehouses,
                                                 const std::optional<QString> &branchId);
// "Firma Geneli", then each branch by `name`, else `branchName`, else "-".
std::vector<FormChoice> purchaseBranchChoices(const std::vector<Json> &branches);
// Each supplier by its display name (no "none" entry: the dialog starts without a choice).
std::vector<FormChoice> purchaseSupplierChoices(JsonRows accounts);
// "Elle ürün / hizmet gir", then each product as code " • " name; a later record of an id
// replaces the earlier one in its place.
std::vector<FormChoice> purchaseProductChoices(const std::vector<Json> &products);

// A line after its product was chosen: the product's name and unit replace the typed ones
// where the product has them (a unit of "-" does not count); the figures stay as typed.
PurchaseLineInput purchaseLineWithProduct(PurchaseLineInput line, const std::optional<QString> &productId,
                                          const std::vector<Json> &products);

} // namespace korvane
