/*
 * Turns what was typed into the purchase dialog into totals, the first reason to refuse a save, a
 * request body and dropdown choices. Everything here is a free function over its arguments, with
 * no shared state. Numbers are read in two ways: totals and body take unreadable text as 0, while
 * the save check refuses it. That makes the order of calls matter: purchaseDraftBody relies on
 * purchaseDraftProblem having returned nothing for the same input. Product lookups work on the
 * list handed in by the caller, so the check and the line filling see the products of that moment.
 */
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"

#include <cmath>

namespace korvane {

namespace {

// The trimmed id is used both for the choices and for finding a product, so an id with stray
// blanks in a record still matches the one picked.
QString idText(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// Blank and unreadable text both end as 0 here, so the result cannot tell "abc" from "0". Code
// that must refuse bad input has to use typedFigure instead.
double orZero(const QString &text) { return panelReadTypedNumber(text).value_or(0.0); }

// The result points into the caller's vector and holds until that vector changes. The first record
// with the id wins; an unknown id gives null.
const Json *findProduct(const std::vector<Json> &products, const QString &id)
{
    for (const Json &product : products) {
        if (idText(product) == id)
            return &product;
    }
    return nullptr;
}

bool isStockProduct(const Json &product)
{
    // An empty default means a product without a type does not count as stock, and so does not ask
    // for a warehouse.
    const QString type =
        panelMapValue(product, {QStringLiteral("productType"), QStringLiteral("type")}, QString()).trimmed();
    return panelUpper(type) == QLatin1String("STOCK");
}

// A figure as the save check reads it: an empty input is 0 (as in the totals), but typed text
// that is no number ("%20", "1,250.00") is refused rather than silently saved as 0.
std::optional<double> typedFigure(const QString &text)
{
    return text.trimmed().isEmpty() ? std::optional<double>(0.0) : panelReadTypedNumber(text);
}

// The first field of a line that is not complete (None when it is): a description, a quantity
// above 0, a price of 0 or more (blank: 0) and a rate from 0 to 100, each readable as a number.
PurchaseDraftField lineProblemField(const PurchaseLineInput &line)
{
    // The figures are read up front, but the order of the checks below decides which field is
    // reported. A line with no description and a quantity of "0" reports Description first.
    const std::optional<double> quantity = typedFigure(line.quantity);
    const std::optional<double> price = typedFigure(line.unitPrice);
    // A blank VAT rate says nothing: it is refused, never sent as 0 %.
    const std::optional<double> rate = panelReadTypedNumber(line.vatRate);
    if (line.description.trimmed().isEmpty())
        return PurchaseDraftField::Description;
    // The optional is tested before it is read, as an unreadable figure has no value. A blank
    // quantity becomes 0 and fails here, while a blank price becomes 0 and passes the next check.
    if (!quantity || *quantity <= 0)
        return PurchaseDraftField::Quantity;
    if (!price || *price < 0)
        return PurchaseDraftField::UnitPrice;
    // Both ends are allowed: 0 and 100 pass, 100.5 and -1 are refused.
    if (!rate || *rate < 0 || *rate > 100)
        return PurchaseDraftField::VatRate;
    return PurchaseDraftField::None;
}

} // namespace

double purchaseLineTotal(const PurchaseLineInput &line)
{
    // Shown per line while typing, so bad text gives 0 rather than an error. For 2 × 50 at 20 %,
    // net is 100, VAT is 20 × 100 / 100 = 20 and the result is 120.
    const double net = orZero(line.quantity) * orZero(line.unitPrice);
    return net + orZero(line.vatRate) * net / 100.0;
}

PurchaseTotals purchaseTotals(const std::vector<PurchaseLineInput> &lines)
{
    double net = 0;
    double vat = 0;
    for (const PurchaseLineInput &line : lines) {
        // Net and VAT are gathered separately because each is rounded per line before summing. Two
        // lines of 1 × 0.333 give 0.33 + 0.33 = 0.66, where rounding just the sum would give 0.67.
        net += erpLineNet(orZero(line.quantity), orZero(line.unitPrice));
        vat += erpLineVat(orZero(line.quantity), orZero(line.unitPrice), orZero(line.vatRate));
    }
    PurchaseTotals totals;
    // The sum is rounded once more because adding binary fractions can leave a tiny remainder.
    totals.subtotal = erpRound2(net);
    totals.vatTotal = erpRound2(vat);
    // Built from the two rounded figures, so it agrees with the subtotal and VAT shown beside it.
    totals.grandTotal = totals.subtotal + totals.vatTotal;
    return totals;
}

QString purchaseDisplayCurrency(const QString &typed)
{
    const QString code = panelUpper(typed.trimmed());
    // This fallback is for display; purchaseDraftBody sends the typed code without it.
    return code.isEmpty() ? QStringLiteral("TRY") : code;
}

std::optional<PurchaseDraftProblem> purchaseDraftProblem(const PurchaseDraftInput &input,
                                                         const std::vector<Json> &products)
{
    if (!idChosen(input.supplierAccountId)) {
        return PurchaseDraftProblem{{QStringLiteral("Tedarikçi Seçin"),
                                     QStringLiteral("Alış belgesi için aktif bir tedarikçi cari seçmelisiniz.")},
                                    PurchaseDraftField::Supplier};
    }
    if (input.documentNo.trimmed().isEmpty()) {
        return PurchaseDraftProblem{{QStringLiteral("Belge Numarası Gerekli"),
                                     QStringLiteral("Tedarikçi belge veya fatura numarasını yazın.")},
                                    PurchaseDraftField::DocumentNo};
    }
    // A blank rate reads as 0 and is refused by the same test as a typed 0; text that is no number
    // has no value and is refused as well. The message helper gets the typed text to choose the
    // wording.
    const std::optional<double> rate = typedFigure(input.currencyRate);
    if (!rate || *rate <= 0) {
        return PurchaseDraftProblem{{QStringLiteral("Kur Geçersiz"),
                                     panelTypedNumberMessage(input.currencyRate,
                                                             QStringLiteral(
                                                                 "Para birimi kuru sıfırdan büyük olmalıdır."))},
                                    PurchaseDraftField::Rate};
    }
    // There is no input to focus in this case, so the field stays None and the line stays -1.
    if (input.lines.empty())
        return PurchaseDraftProblem{
            {QStringLiteral("Satır Gerekli"), QStringLiteral("En az bir alış satırı ekleyin.")}};
    // The warehouse belongs to the whole document, so one answer serves each line. Once it is
    // chosen, the product lookups below are skipped.
    const bool warehouseChosen = idChosen(input.warehouseId);
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        const PurchaseLineInput &line = input.lines[i];
        if (const PurchaseDraftField field = lineProblemField(line); field != PurchaseDraftField::None) {
            const QString usual = QStringLiteral("Açıklama, miktar, birim fiyat ve KDV bilgilerini kontrol edin.");
            // The wording looks at all three figures of the line, while the reported field is the
            // first one that failed.
            const bool refused = panelTypedNumberRefused(line.quantity) || panelTypedNumberRefused(line.unitPrice)
                                 || panelTypedNumberRefused(line.vatRate);
            return PurchaseDraftProblem{{QStringLiteral("Satır %1 Eksik").arg(i + 1),
                                         refused ? panelTypedNumberRefusal() : usual},
                                        field,
                                        int(i)};
        }
        // A line entered by hand has no product and therefore needs no warehouse.
        if (warehouseChosen || !line.productId)
            continue;
        // A product id that is not in the list gives null and asks for no warehouse, so the check
        // is as complete as the list passed in.
        const Json *product = findProduct(products, *line.productId);
        if (product && isStockProduct(*product)) {
            return PurchaseDraftProblem{
                {QStringLiteral("Depo Seçin"),
                 QStringLiteral("Stoklu ürün içeren alış belgesinde ürünlerin giriş yapacağı depo zorunludur.")},
                PurchaseDraftField::Warehouse};
        }
    }
    return std::nullopt;
}

Json purchaseDraftBody(const PurchaseDraftInput &input)
{
    Json lines = Json::array();
    for (const PurchaseLineInput &line : input.lines) {
        Json entry = Json::object();
        entry["productId"] = chosenIdOrNull(line.productId);
        entry["description"] = toStd(line.description.trimmed());
        entry["unitCode"] = trimmedTextOrNull(line.unitCode);
        // Figures leave as JSON numbers. A blank price, which the check accepts, is sent as 0.
        entry["quantity"] = orZero(line.quantity);
        entry["unitPrice"] = orZero(line.unitPrice);
        entry["vatRate"] = orZero(line.vatRate);
        entry["expenseAccountCode"] = trimmedTextOrNull(line.expenseAccountCode);
        // Set to an empty object on purpose, so the key is present and is not null.
        entry["metadata"] = Json::object();
        lines.push_back(std::move(entry));
    }
    Json body = Json::object();
    body["branchId"] = chosenIdOrNull(input.branchId);
    // The id goes out as held, or as null when absent; the check has already required a chosen
    // supplier.
    body["supplierAccountId"] = input.supplierAccountId ? Json(toStd(*input.supplierAccountId)) : Json(nullptr);
    body["warehouseId"] = chosenIdOrNull(input.warehouseId);
    body["documentNo"] = toStd(input.documentNo.trimmed());
    body["issueDate"] = toStd(input.issueDate.trimmed());
    body["dueDate"] = trimmedTextOrNull(input.dueDate);
    body["currencyCode"] = toStd(panelUpper(input.currencyCode.trimmed()));
    body["currencyRate"] = orZero(input.currencyRate);
    body["note"] = trimmedTextOrNull(input.note);
    body["lines"] = std::move(lines);
    return body;
}

std::vector<Json> purchaseActiveWarehouses(const std::vector<Json> &warehouses, const std::optional<QString> &branchId)
{
    std::vector<Json> active;
    for (const Json &warehouse : warehouses) {
        if (panelUpper(panelValue(jsonMember(warehouse, "status"), QStringLiteral("ACTIVE")))
            != QLatin1String("ACTIVE"))
            continue;
        // Without a chosen branch this filter is skipped. With branch "3" chosen, a warehouse of
        // branch "4" is left out.
        if (idChosen(branchId) && toQString(jsonText(jsonMember(warehouse, "branchId"))) != *branchId)
            continue;
        active.push_back(warehouse);
    }
    return active;
}

std::vector<FormChoice> purchaseWarehouseChoices(const std::vector<Json> &warehouses,
                                                 const std::optional<QString> &branchId)
{
    // The leading entry carries no id, so picking it leaves the document without a warehouse.
    std::vector<FormChoice> choices{{QStringLiteral("Depo Seçilmedi"), std::nullopt}};
    for (const Json &warehouse : purchaseActiveWarehouses(warehouses, branchId)) {
        // Trimming removes the blank left by a missing code: " Merkez" becomes "Merkez", while
        // code "D1" gives "D1 Merkez".
        const QString label =
            (panelValue(jsonMember(warehouse, "code"), QString()) + u' ' + panelValue(jsonMember(warehouse, "name")))
                .trimmed();
        choices.push_back({label, idText(warehouse)});
    }
    return choices;
}

std::vector<FormChoice> purchaseBranchChoices(const std::vector<Json> &branches)
{
    return choicesLedBy(QStringLiteral("Firma Geneli"), recordIdChoices(branches, [](const Json &branch) {
                            return panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")});
                        }));
}

std::vector<FormChoice> purchaseSupplierChoices(JsonRows accounts)
{
    std::vector<FormChoice> choices;
    // Which accounts count as suppliers is decided in purchaseSuppliers; here they are just
    // labelled, in the order it returns.
    for (const Json &supplier : purchaseSuppliers(accounts))
        choices.push_back({erpAccountDisplayName(supplier), idText(supplier)});
    return choices;
}

std::vector<FormChoice> purchaseProductChoices(const std::vector<Json> &products)
{
    const auto label = [](const Json &product) {
        return panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString())
               + QStringLiteral(" • ")
               + panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
    };
    return choicesLedBy(QStringLiteral("Elle ürün / hizmet gir"), uniqueRecordIdChoices(products, label));
}

PurchaseLineInput purchaseLineWithProduct(PurchaseLineInput line, const std::optional<QString> &productId,
                                          const std::vector<Json> &products)
{
    // Going back to manual entry clears the product but keeps the description and unit already on
    // the line.
    line.productId = idChosen(productId) ? productId : std::nullopt;
    if (!line.productId)
        return line;
    const Json *product = findProduct(products, *line.productId);
    // The id stays on the line even if its record is not in the list; only the texts are left as
    // typed.
    if (!product)
        return line;
    const QString name = panelMapValue(*product, {QStringLiteral("productName"), QStringLiteral("name")}, QString());
    if (!name.isEmpty())
        line.description = name;
    const QString unit = panelMapValue(*product, {QStringLiteral("unitCode"), QStringLiteral("unit")}, QString());
    // "-" stands for no unit here. A line with "ADET" keeps it when the product's unit is "-" and
    // changes to "KG" when the unit is "KG".
    if (!unit.isEmpty() && unit.trimmed() != QLatin1String("-"))
        line.unitCode = unit;
    return line;
}

} // namespace korvane
