/*
 * Fills the product form from a JSON record, checks it and builds the bodies for creating and
 * updating a product. Price and VAT rate stay typed text in the form; when they do not read they
 * count as 0 and 20, so productFormProblem belongs before either body. The product type passes
 * through productTypeOf on reading, in the signature and in both bodies, which leaves only the
 * codes of productTypeCodes in circulation. Both bodies share commonPart and differ in what they
 * add to it.
 */
#include "layouts/panelPage/modules/stock/productDialogRules.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <cmath>

namespace korvane {

namespace {

const QString kStock = QStringLiteral("STOCK");
// A control character that hardly occurs in typed text keeps neighbouring fields apart: without
// it, code "A" with name "BC" would give the same signature as "AB" with "C".
const QChar kUnitSeparator(0x1F);

// The first of `keys` that holds a value at all (null counts as missing).
const Json &firstPresent(const Json &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &value = jsonMember(record, key);
        if (!value.is_null())
            return value;
    }
    return jsonMember(record, "");
}

// A whole amount goes out as a whole number (20, not 20.0), as the server writes it back.
Json numberJson(double value)
{
    // Below 1e15 a double holds whole numbers exactly and the cast fits a long long. Larger
    // values, infinities and NaN fail the test and stay floating point, as does 19.5.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return Json(static_cast<long long>(value));
    return Json(value);
}

Json commonPart(const ProductForm &form)
{
    Json body = Json::object();
    body["productCode"] = toStd(form.code.trimmed());
    body["productName"] = toStd(form.name.trimmed());
    body["productType"] = toStd(productTypeOf(form.productType));
    return body;
}

} // namespace

QStringList productTypeCodes() { return {kStock, QStringLiteral("INCOME"), QStringLiteral("EXPENSE")}; }

std::vector<FormChoice> productTypeChoices()
{
    return {{QStringLiteral("Stok"), kStock},
            {QStringLiteral("Gelir / Hizmet"), QStringLiteral("INCOME")},
            {QStringLiteral("Gider / Masraf"), QStringLiteral("EXPENSE")}};
}

// Folds any input into one of the known codes: " income " gives INCOME, while no choice, blank
// text or a code such as SERVICE gives STOCK.
QString productTypeOf(const std::optional<QString> &chosen)
{
    if (!chosen)
        return kStock;
    const QString code = panelUpper(chosen->trimmed());
    return productTypeCodes().contains(code) ? code : kStock;
}

QString productTypeText(const Json &product)
{
    const QString type = panelMapValue(product, {QStringLiteral("productType"), QStringLiteral("type")});
    const QString code = panelUpper(type.trimmed());
    for (const FormChoice &choice : productTypeChoices())
        if (choice.value == code)
            return choice.label;
    // Unlike productTypeOf, the display does not fall back to stock: an unknown type is shown as
    // the record spells it, trimmed.
    return code == QLatin1String("SERVICE") ? QStringLiteral("Hizmet") : type.trimmed();
}

// Missing texts become empty fields instead of a placeholder, so that a required one is caught by
// productFormProblem and not saved as a dash.
ProductForm productFormFor(const Json &product)
{
    ProductForm form;
    form.code = panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString());
    form.name = panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")}, QString());
    form.barcode = panelMapValue(product, {QStringLiteral("barcode")}, QString());
    form.price = panelNumber(firstPresent(product, {"salesPrice", "price"}), QStringLiteral("0"));
    form.vatRate = panelNumber(jsonMember(product, "salesVatRate"), QStringLiteral("20"));
    const QString type = panelMapValue(product, {QStringLiteral("productType"), QStringLiteral("type")}, QString());
    form.productType = productTypeOf(type);
    return form;
}

double productPriceValue(const ProductForm &form) { return panelReadTypedNumber(form.price).value_or(0.0); }

// The same 20 that productFormFor puts in when the record has no rate.
double productVatRateValue(const ProductForm &form) { return panelReadTypedNumber(form.vatRate).value_or(20.0); }

// Surrounding spaces do not change the signature, but numbers are compared as typed, so "20" and
// "20.0" count as different.
QString productFormSignature(const ProductForm &form)
{
    return QStringList{form.code.trimmed(),  form.name.trimmed(),    form.barcode.trimmed(),
                       form.price.trimmed(), form.vatRate.trimmed(), productTypeOf(form.productType)}
        .join(kUnitSeparator);
}

std::optional<ProductFormProblem> productFormProblem(const ProductForm &form)
{
    if (form.code.trimmed().isEmpty())
        return ProductFormProblem{ProductFormField::Code, QStringLiteral("Eksik Bilgi"),
                                  QStringLiteral("Ürün kodu zorunludur.")};
    if (form.name.trimmed().isEmpty())
        return ProductFormProblem{ProductFormField::Name, QStringLiteral("Eksik Bilgi"),
                                  QStringLiteral("Ürün adı zorunludur.")};
    // Refused text has to be caught here, because productPriceValue would turn an unreadable price
    // into 0 without a word.
    if (panelTypedNumberRefused(form.price))
        return ProductFormProblem{ProductFormField::Price, QStringLiteral("Satış Fiyatını Kontrol Edin"),
                                  panelTypedNumberRefusal()};
    if (panelTypedNumberRefused(form.vatRate))
        return ProductFormProblem{ProductFormField::VatRate, QStringLiteral("KDV Oranını Kontrol Edin"),
                                  panelTypedNumberRefusal()};
    // "1.500" reads, as fifteen hundred: no rate, and never sent as one.
    if (const double rate = productVatRateValue(form); rate < 0 || rate > 100)
        return ProductFormProblem{ProductFormField::VatRate, QStringLiteral("KDV Oranını Kontrol Edin"),
                                  QStringLiteral("KDV oranı 0 ile 100 arasında bir sayı olmalıdır.")};
    return std::nullopt;
}

Json productCreateBody(const ProductForm &form, const QString &currencyCode)
{
    Json body = commonPart(form);
    body["unitCode"] = "C62";
    body["unitName"] = "ADET";
    const QString barcode = form.barcode.trimmed();
    // On creation a blank barcode is simply left out, whereas productUpdateBody sends null for it.
    if (!barcode.isEmpty())
        body["barcode"] = toStd(barcode);
    body["salesPrice"] = numberJson(productPriceValue(form));
    const QString currency = currencyCode.trimmed();
    // A blank currency code falls back to TRY, so the member is present in each create body.
    body["salesCurrencyCode"] = currency.isEmpty() ? std::string("TRY") : toStd(currency);
    body["salesVatRate"] = numberJson(productVatRateValue(form));
    body["salesVatStatus"] = "HARIC";
    return body;
}

// Carries no unit, currency or VAT status; those are set only by productCreateBody, so an edit
// does not send them.
Json productUpdateBody(const ProductForm &form)
{
    Json body = commonPart(form);
    const QString barcode = form.barcode.trimmed();
    // An emptied field goes out as an explicit null, which tells a removed barcode apart from a
    // member that was not sent.
    body["barcode"] = barcode.isEmpty() ? Json(nullptr) : Json(toStd(barcode));
    body["salesPrice"] = numberJson(productPriceValue(form));
    body["salesVatRate"] = numberJson(productVatRateValue(form));
    return body;
}

} // namespace korvane
