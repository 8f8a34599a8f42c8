/*
 * Works on invoice lines whose figures stay as typed text until they are checked or sent. A line
 * is created, tied to a product or switched to hand entry by the line functions;
 * invoiceDraftProblem then gives the first refusal, and invoiceDraftBody turns the same input into
 * JSON. The check has to come first, because the body builder reports nothing and writes 0 for a
 * figure it cannot read. No state is kept between calls, so the caller holds the lines and the
 * product list.
 */
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <cmath>

namespace korvane {

namespace {

const QString kLineTitle = QStringLiteral("Satır Hatası");

// A blank discount is no discount; a blank VAT rate says nothing and is refused.
std::optional<double> discountOf(const InvoiceLineInput &line) { return invoiceReadRate(line.discount, 0.0); }

// The index counts from 0, as in InvoiceDraftInput::lines, so the dialog can find the line's
// editor with it.
InvoiceDraftProblem lineProblem(int index, InvoiceLineField field, const QString &message)
{
    return {{kLineTitle, message}, index, field};
}

// Stops at the first fault, so the order of the checks decides what the user is told: a line with
// quantity "0" and no product is refused for its quantity.
std::optional<InvoiceDraftProblem> problemOfLine(const InvoiceLineInput &line, int index)
{
    const QString general = QStringLiteral("Ürün kartı seçin veya elle ürün adı ve birim girin. Miktar pozitif, "
                                           "birim fiyat geçerli olmalıdır.");
    const std::optional<double> quantity = panelReadTypedNumber(line.quantity);
    // Zero is refused as a quantity but accepted as a price below, so a free item can be invoiced.
    if (!quantity || *quantity <= 0)
        return lineProblem(index, InvoiceLineField::Quantity, panelTypedNumberMessage(line.quantity, general));
    const std::optional<double> price = panelReadTypedNumber(line.unitPrice);
    if (!price || *price < 0)
        return lineProblem(index, InvoiceLineField::UnitPrice, panelTypedNumberMessage(line.unitPrice, general));
    // A card line needs only its product id here. Its name and unit are not checked, since
    // lineBody does not send them.
    if (!line.manual && (!line.productId || line.productId->isEmpty()))
        return lineProblem(index, InvoiceLineField::Product, general);
    if (line.manual && line.name.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Name, general);
    if (line.manual && line.unit.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Unit, general);
    // "%18" must not go out as the default 20 % VAT: a rate that does not read is refused.
    const QString rates = QStringLiteral("İskonto ve KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
    if (!discountOf(line))
        return lineProblem(index, InvoiceLineField::Discount, panelTypedNumberMessage(line.discount, rates));
    if (!invoiceReadRate(line.vatRate, std::nullopt))
        return lineProblem(index, InvoiceLineField::VatRate, panelTypedNumberMessage(line.vatRate, rates));
    return std::nullopt;
}

// The fallbacks to 0 serve only a line that problemOfLine would refuse. Ranges are not reported
// here either, so an unchecked line could go out with wrong figures.
Json lineBody(const InvoiceLineInput &line)
{
    Json body = Json::object();
    if (!line.manual) {
        body["productId"] = toStd(line.productId.value_or(QString()));
    } else {
        // A blank code leaves the key out altogether, while name and unit are written for every
        // hand-typed line.
        const QString code = line.code.trimmed();
        if (!code.isEmpty())
            body["productCode"] = toStd(code);
        body["productName"] = toStd(line.name.trimmed());
        // There is one input for the unit, so its text serves as both code and name: "kg" gives
        // unitCode "kg" and unitName "kg".
        const std::string unit = toStd(line.unit.trimmed());
        body["unitCode"] = unit;
        body["unitName"] = unit;
    }
    body["quantity"] = edocFigureJson(panelReadTypedNumber(line.quantity).value_or(0));
    body["unitPrice"] = edocFigureJson(panelReadTypedNumber(line.unitPrice).value_or(0));
    body["discountRate"] = edocFigureJson(discountOf(line).value_or(0));
    body["vatRate"] = edocFigureJson(panelReadTypedNumber(line.vatRate).value_or(0));
    return body;
}

// What a line takes from its product card.
void fillFromProduct(InvoiceLineInput &line, const Json &product)
{
    // The empty fallback matters if the line is later switched to hand entry: a missing name stays
    // blank and is refused, where a "-" would pass as a name.
    line.code = panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString());
    line.name = panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")}, QString());
    line.unit = panelMapValue(product, {QStringLiteral("unitCode"), QStringLiteral("unitName")}, QString());
    line.unitPrice = panelNumber(jsonMember(product, "salesPrice"), QStringLiteral("0"));
    line.vatRate = salesProductVat(product);
}

} // namespace

QString salesProductVat(const Json &product)
{
    // The test is on the text and not on the value, so a rate that reads "0" is kept and does not
    // fall through to vatRate or to "20".
    for (const char *key : {"salesVatRate", "vatRate"}) {
        const QString rate = panelNumber(jsonMember(product, key), QString()).trimmed();
        if (!rate.isEmpty() && rate != QLatin1String("-"))
            return rate;
    }
    return QStringLiteral("20");
}

std::optional<double> invoiceReadRate(const QString &typed, std::optional<double> blank)
{
    // The fallback for a blank text passes through the same range test as a typed number. 0 and
    // 100 are both accepted, 101 is not.
    const std::optional<double> rate = typed.trimmed().isEmpty() ? blank : panelReadTypedNumber(typed);
    if (!rate || *rate < 0 || *rate > 100)
        return std::nullopt;
    return rate;
}

std::optional<Json> invoiceFindProduct(const std::vector<Json> &products, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    // The first match wins if two products share an id, and the caller gets a copy, not a
    // reference into the list.
    for (const Json &product : products) {
        if (edocRecordId(product) == *id)
            return product;
    }
    return std::nullopt;
}

std::optional<QString> invoiceFirstProductId(const std::vector<Json> &products)
{
    if (products.empty())
        return std::nullopt;
    return edocRecordId(products.front());
}

std::optional<Json> invoiceTieProduct(InvoiceLineInput &line, const std::optional<QString> &productId,
                                      const std::vector<Json> &products, bool manualWithoutProduct)
{
    // The id is stored even when no loaded product has it. The line then counts as a card line,
    // and the empty result tells the caller to leave its texts alone.
    line.productId = productId;
    line.manual = manualWithoutProduct && !productId;
    return invoiceFindProduct(products, productId);
}

// Unlike fillFromProduct, this leaves the code and the unit price as they are.
void salesLineTakesProduct(InvoiceLineInput &line, const Json &product)
{
    line.name = panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
    line.unit = panelMapValue(product, {QStringLiteral("unitCode"), QStringLiteral("unit")}, QStringLiteral("C62"));
    line.vatRate = salesProductVat(product);
}

InvoiceLineInput salesNewLine(bool manual)
{
    InvoiceLineInput line;
    line.manual = manual;
    line.unit = QStringLiteral("C62");
    return line;
}

// With an id that is not in the list, the line is still a card line with that id, but its code,
// name and unit stay empty.
InvoiceLineInput invoiceNewLine(const std::vector<Json> &products, const std::optional<QString> &productId)
{
    InvoiceLineInput line;
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, true))
        fillFromProduct(line, *product);
    return line;
}

// Without an id the line becomes a card line with no product, which problemOfLine refuses until
// one is chosen. The line is taken by value, so the caller's own changes only when the result is
// assigned back.
InvoiceLineInput invoiceLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                        const std::vector<Json> &products)
{
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, false))
        fillFromProduct(line, *product);
    return line;
}

InvoiceLineInput invoiceLineWithMode(InvoiceLineInput line, bool manual, const std::vector<Json> &products)
{
    // Asking for card mode on a line that already has a product replaces that product with the
    // first one. With an empty list the typed texts stay and no product is set.
    if (!manual)
        return invoiceLineWithProduct(std::move(line), invoiceFirstProductId(products), products);
    line.manual = true;
    line.productId.reset();
    return line;
}

// The separators are written even around missing parts, so a product without a code gets a label
// that starts with " • ".
QString invoiceProductLabel(const Json &product)
{
    return panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString())
           + QStringLiteral(" • ")
           + panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")}, QString())
           + QStringLiteral(" • Toplam stok: ") + panelNumber(jsonMember(product, "totalStockQuantity"));
}

// Products are offered as given, with no filter for active ones as the accounts have below, so the
// caller decides which to pass.
std::vector<FormChoice> invoiceProductChoices(const std::vector<Json> &products)
{
    return edocChoicesOf(products, &invoiceProductLabel);
}

std::vector<FormChoice> invoiceAccountChoices(JsonRows accounts)
{
    return edocChoicesOf(edocActiveRecords(accounts), [](const Json &account) {
        return panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name")});
    });
}

std::optional<InvoiceDraftProblem> invoiceDraftProblem(const InvoiceDraftInput &input)
{
    // A missing account and an empty line list share one message, and the defaults of
    // InvoiceDraftProblem (line -1, field None) mark it as not about a line.
    if (!input.accountId || input.accountId->isEmpty() || input.lines.empty())
        return InvoiceDraftProblem{
            {QStringLiteral("Eksik Bilgi"), QStringLiteral("Cari ve en az bir fatura satırı zorunludur.")}};
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        if (std::optional<InvoiceDraftProblem> problem = problemOfLine(input.lines[i], int(i)))
            return problem;
    }
    return std::nullopt;
}

Json invoiceDraftBody(const InvoiceDraftInput &input)
{
    Json body = Json::object();
    body["accountId"] = toStd(input.accountId.value_or(QString()));
    body["currencyCode"] = toStd(input.currencyCode);
    body["currencyRate"] = 1;
    body["documentType"] = toStd(input.header.documentType);
    body["invoiceType"] = toStd(input.header.invoiceType);
    body["profile"] = toStd(input.header.profile);
    const QString prefix = input.prefix.trimmed();
    if (!prefix.isEmpty())
        body["prefix"] = toStd(prefix);
    // Only an e-archive draft carries senderType; for other document types the key is absent.
    if (input.header.documentType == QLatin1String("EARSIVFATURA"))
        body["senderType"] = "ELEKTRONIK";
    const QString note = input.note.trimmed();
    // The notes are a list in the body, though the dialog has one note: "Acele" gives ["Acele"],
    // and a note of blanks gives an empty list.
    body["notes"] = note.isEmpty() ? Json::array() : Json::array({toStd(note)});
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines)
        lines.push_back(lineBody(line));
    body["lines"] = std::move(lines);
    return body;
}

} // namespace korvane
