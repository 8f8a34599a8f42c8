#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the new invoice draft dialog and its line editor, apart from the widgets: how
// a typed figure reads, what a line takes from its product card, how a line moves between a
// product card and hand entry, the choices of accounts and products, the order in which a draft
// is refused, and the body that is sent.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// The VAT rate every kind of sales line (invoice, quote, POS, import) takes from its product card:
// salesVatRate, else vatRate, the first that holds a rate ("-" and blanks hold none); "20" without
// either.
QString salesProductVat(const Json &product);
// A discount or VAT rate as typed (panelReadTypedNumber): a number from 0 to 100; a blank one is
// `blank` (none: refused).
std::optional<double> invoiceReadRate(const QString &typed, std::optional<double> blank);

// One line as typed: tied to a product card, or entered by hand.
struct InvoiceLineInput
{
    std::optional<QString> productId;
    bool manual = true;
    QString code;
    QString name;
    QString unit;
    QString quantity = QStringLiteral("1");
    QString unitPrice = QStringLiteral("0");
    QString discount = QStringLiteral("0");
    QString vatRate = QStringLiteral("20");
    QString withholdingRate = QStringLiteral("0"); // only a service line (E-SMM) carries one
    QString minimum = QStringLiteral("1");         // a catalogue row's minimum order quantity
    bool operator==(const InvoiceLineInput &) const = default;
};

// The product among `products` whose id is `id`; none without an id or when none has it.
std::optional<Json> invoiceFindProduct(const std::vector<Json> &products, const std::optional<QString> &id);
// The first product's id; none without products.
std::optional<QString> invoiceFirstProductId(const std::vector<Json> &products);

// Ties the line to `productId` (manual without one when `manualWithoutProduct`, else never) and
// gives back that product when it is loaded.
std::optional<Json> invoiceTieProduct(InvoiceLineInput &line, const std::optional<QString> &productId,
                                      const std::vector<Json> &products, bool manualWithoutProduct);
// What a quote's or a marketplace order's line takes from its product: the name, the unit
// (unitCode or unit, else "C62") and the VAT rate.
void salesLineTakesProduct(InvoiceLineInput &line, const Json &product);
// A new line of a sales document counted in "C62" (pieces): typed by hand when `manual`, else
// waiting for its product.
InvoiceLineInput salesNewLine(bool manual);

// A new line: tied to `productId` and filled from that product when one is given (manual
// otherwise, with empty code, name and unit, price "0" and VAT "20"); quantity "1", discount "0".
InvoiceLineInput invoiceNewLine(const std::vector<Json> &products, const std::optional<QString> &productId);
// The line tied to `productId`: code, name, unit, price and VAT from the product when it is
// found (the typed ones stay otherwise); quantity and discount stay as typed.
InvoiceLineInput invoiceLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                        const std::vector<Json> &products);
// Hand entry keeps the texts (a product's values stay editable) and drops the product; back to a
// product card, the first product is chosen and overwrites them.
InvoiceLineInput invoiceLineWithMode(InvoiceLineInput line, bool manual, const std::vector<Json> &products);

// "Ürün Kartı": code " • " name " • Toplam stok: " stock ("-" when unknown), for its id.
QString invoiceProductLabel(const Json &product);
std::vector<FormChoice> invoiceProductChoices(const std::vector<Json> &products);
// "Cari": the active accounts with an id, each by accountName, else name, else "-".
std::vector<FormChoice> invoiceAccountChoices(JsonRows accounts);

// The dialog as typed and chosen.
struct InvoiceDraftInput
{
    std::optional<QString> accountId;
    InvoiceHeader header;
    QString prefix;
    QString note;
    QString currencyCode = QStringLiteral("TRY");
    std::vector<InvoiceLineInput> lines;
};

// Which input of which line a refusal is about (for the focus).
enum class InvoiceLineField {
    None,
    Product,
    Code,
    Name,
    Unit,
    Quantity,
    UnitPrice,
    Discount,
    VatRate,
    Withholding,
    Minimum
};

struct InvoiceDraftProblem
{
    FormWarning warning;
    int line = -1; // -1: not about one line
    InvoiceLineField field = InvoiceLineField::None;
    bool operator==(const InvoiceDraftProblem &) const = default;
};

// The first reason not to send, in the order the user is told: an account and a line, then line
// by line its quantity (above 0), price (0 or more), product or typed name and unit, and its
// discount and VAT rates (numbers from 0 to 100; a blank discount is 0, a blank VAT is refused).
std::optional<InvoiceDraftProblem> invoiceDraftProblem(const InvoiceDraftInput &input);
// The request body; only for an input without a problem.
Json invoiceDraftBody(const InvoiceDraftInput &input);

} // namespace korvane
