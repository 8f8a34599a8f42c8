#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the point-of-sale screen and its dialogs, apart from the widgets: the status
// label, what a terminal's and a sale's card show and whether a sale offers its void, the filter
// choices, the new terminal's branch, checks and body, the void's check and body, and the sale:
// its terminal's warehouse, what that warehouse is known to hold, the totals of lines and
// payments, the checks in the order the user is told and the body.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// "Taslak", "Tamamlandı", "Geri Alındı", "Arşivde" by the upper-cased code; another code trimmed
// as it came, "-" for a blank one.
QString posStatusText(const QString &status);

// ---- Cards ----

struct PosTerminalCardTexts
{
    QString title;     // code " • " name ("-" without a name)
    QString warehouse; // "Depo: " code " " name of the nested warehouse, trimmed
    QString status;    // as stored, "-" without one
    bool operator==(const PosTerminalCardTexts &) const = default;
};
PosTerminalCardTexts posTerminalCardTexts(const Json &terminal);

struct PosSaleCardTexts
{
    QString id;         // "" without one
    QString title;      // "Satış " and the number ("-" without one)
    QString statusText; // posStatusText
    QString terminal;   // the terminal's code " • " name
    QString total;      // totals.grand in the sale's currency ("TRY" without one)
    bool operator==(const PosSaleCardTexts &) const = default;
};
PosSaleCardTexts posSaleCardTexts(const Json &sale);
// Only the stored code "COMPLETED" exactly, for a user with `pos.manage` and a sale with an id.
bool posVoidOffered(const Json &sale, bool canManage);

// "Satış Durumu": "Tüm Durumlar" (no value), "Tamamlandı", "Geri Alındı".
std::vector<FormChoice> posStatusFilterChoices();
// A terminal as the choices show it: code " • " name.
QString posTerminalLabel(const Json &terminal);
// "Terminal": "Tüm Terminaller" (no value), then every terminal with an id.
std::vector<FormChoice> posTerminalFilterChoices(const std::vector<Json> &terminals);
// "POS Terminali *": every terminal with an id.
std::vector<FormChoice> posTerminalChoices(const std::vector<Json> &terminals);

// ---- New terminal ----

// "Satış Deposu *": every warehouse with an id as code " • " name.
std::vector<FormChoice> posWarehouseChoices(const std::vector<Json> &warehouses);
// The branch a terminal of that warehouse belongs to: its `branchId` as text; none for a blank
// one, no warehouse, or one that is not loaded.
std::optional<QString> posWarehouseBranch(const std::vector<Json> &warehouses,
                                          const std::optional<QString> &warehouseId);

struct PosTerminalInput
{
    std::optional<QString> warehouseId;
    std::optional<QString> branchId;
    QString code;
    QString name;
};
// "Eksik Bilgi" without a warehouse, a code, or a name of at least 2 characters (trimmed).
std::optional<FormWarning> posTerminalProblem(const PosTerminalInput &input);
// branchId (null without one), warehouseId, code and name trimmed.
Json posTerminalBody(const PosTerminalInput &input);

// ---- Void ----

// "Neden Gerekli" for a reason shorter than 3 characters once trimmed.
std::optional<FormWarning> posVoidProblem(const QString &reason);

// ---- Sale ----

// The terminal among `terminals` whose id is `id`; none without one.
std::optional<Json> posFindTerminal(const std::vector<Json> &terminals, const std::optional<QString> &id);
// The terminal's warehouse: the nested map's `id`, else `warehouseId`; none without either.
std::optional<QString> posTerminalWarehouseId(const Json &terminal);

// What is known of the stock in the chosen terminal's warehouse: nothing while its rows are read,
// when the read failed or the user may not read stock; else the rows read for that warehouse,
// all of them or (`complete` false) the first pages only.
struct PosWarehouseStock
{
    bool known = false;
    bool complete = true;
    QString warehouseId;
    std::vector<Json> rows;
};
// The quantity available of a product there: its row's `availableQuantity`, else `quantity`,
// else 0; 0 without a row when all rows were read. None while it is not known (the local check is
// then skipped and the server decides). 0 without a product.
std::optional<double> posAvailableFor(const PosWarehouseStock &stock, const std::optional<QString> &productId);
// "Cari (opsiyonel)": "Perakende / Cari Seçilmedi" (none), then every account with an id by
// erpAccountDisplayName.
std::vector<FormChoice> posAccountChoices(JsonRows accounts);
// "Ürün *": code " • " name " — Kullanılabilir: " and the amount ("-" while not known).
std::vector<FormChoice> posProductChoices(const std::vector<Json> &products, const PosWarehouseStock &stock);

// A new line: no product, quantity "1", price "0", VAT "20".
InvoiceLineInput posNewLine();
// The line tied to `productId`, its VAT from the product card (salesVatRate, else vatRate; "-" or
// none gives "20"); quantity and price stay as typed.
InvoiceLineInput posLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                    const std::vector<Json> &products);

struct PosPaymentInput
{
    QString paymentType = QStringLiteral("CASH");
    QString amount;
    QString reference;
    bool operator==(const PosPaymentInput &) const = default;
};
// "Nakit", "Kart", "Havale / EFT", "Diğer".
std::vector<FormChoice> posPaymentTypeChoices();

// The sale total (erpLineGrand per line, lines without a product too) and the payments' total,
// each rounded; figures that do not read count as 0.
struct PosTotals
{
    double grand = 0;
    double paid = 0;
    bool operator==(const PosTotals &) const = default;
};
PosTotals posTotals(const std::vector<InvoiceLineInput> &lines, const std::vector<PosPaymentInput> &payments);
// The third figure: "Durum" / "Dengede" when the totals agree within 0.01, else "Kalan / Fazla"
// with the sale total less the payments (rounded) as money.
struct PosBalanceText
{
    QString label;
    QString text;
    bool operator==(const PosBalanceText &) const = default;
};
PosBalanceText posBalanceText(const PosTotals &totals);
// What the single payment row holds: the sale total with two decimals and a point ("118.00").
QString posSinglePaymentAmount(double grand);
// "POS-" and the epoch milliseconds without their first five digits.
QString posSaleNumber(qint64 epochMilliseconds);

struct PosSaleInput
{
    std::optional<QString> terminalId;
    std::optional<QString> accountId; // none: a retail sale
    QString saleNo;
    std::vector<InvoiceLineInput> lines;
    std::vector<PosPaymentInput> payments;
};

enum class PosSaleField { Terminal, Line, Payment };
struct PosSaleProblem
{
    FormWarning warning;
    PosSaleField field = PosSaleField::Terminal;
    int index = -1; // the line or payment row
    InvoiceLineField lineField = InvoiceLineField::None;
    bool operator==(const PosSaleProblem &) const = default;
};
// The first reason not to complete, in the order the user is told: the terminal; line by line its
// product, quantity, price and VAT ("Satır n Eksik"), then its quantity against what the
// terminal's warehouse holds (only where that is known); a payment row above 0 each; the payments
// agreeing with the sale total within 0.01.
std::optional<PosSaleProblem> posSaleProblem(const PosSaleInput &input, const PosWarehouseStock &stock);
// The request body; `postingKey` a version-4 identifier of this attempt.
Json posSaleBody(const PosSaleInput &input, const QString &postingKey);

} // namespace korvane
