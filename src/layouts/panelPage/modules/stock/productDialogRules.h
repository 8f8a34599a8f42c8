#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the product create and edit dialogs decide, apart from their widgets: the type choices,
// the start values of a record, when the form holds unsaved changes, which missing field is
// reported first, how the typed numbers are read and what the two requests carry.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// "STOCK", "INCOME", "EXPENSE", in the order the type field offers them.
QStringList productTypeCodes();
// The type field's entries: "Stok", "Gelir / Hizmet", "Gider / Masraf".
std::vector<FormChoice> productTypeChoices();
// What the type field stands for: a cleared choice, or one that is not a product type, is STOCK.
QString productTypeOf(const std::optional<QString> &chosen);
// A product's type as a word (`productType`, else `type`): the type field's names, "SERVICE" is
// "Hizmet"; a type outside these is shown as it came, a missing one as "-".
QString productTypeText(const Json &product);

// The form as typed; the texts untrimmed.
struct ProductForm
{
    QString code;
    QString name;
    QString barcode;
    QString price = QStringLiteral("0");
    QString vatRate = QStringLiteral("20");
    QString productType = QStringLiteral("STOCK");
    bool operator==(const ProductForm &) const = default;
};

// The edit dialog's start values. Each reads the keys the products list reads (`productCode`
// else `code`, `productName` else `name`, `productType` else `type`, `salesPrice` else `price`),
// so what the list shows is what the form opens with. Numbers are written as the form shows
// them: "," for decimals, no grouping (1250.5 → "1250,5"); a missing price is "0", a missing VAT
// rate "20". The type is upper-cased; one that is none of the three becomes STOCK.
ProductForm productFormFor(const Json &product);

// The price sent: blank counts as 0 (a text that does not read is refused before sending).
double productPriceValue(const ProductForm &form);
// The VAT rate sent: blank counts as 20.
double productVatRateValue(const ProductForm &form);

// The trimmed code, name, barcode, price and VAT texts and the type, joined by U+001F.
QString productFormSignature(const ProductForm &form);

enum class ProductFormField { Code, Name, Price, VatRate };
struct ProductFormProblem
{
    ProductFormField field;
    QString title;
    QString message;
    bool operator==(const ProductFormProblem &) const = default;
};
// The code first, then the name (both trimmed), then a price and a VAT rate that are typed but
// do not read as numbers: never sent as a guessed 0 or 20; then a VAT rate outside 0–100.
std::optional<ProductFormProblem> productFormProblem(const ProductForm &form);

// POST body: code, name, type, one piece ("C62" / "ADET"), the barcode only when given, the
// price in `currencyCode` ("TRY" when blank), the VAT rate, prices without VAT ("HARIC").
Json productCreateBody(const ProductForm &form, const QString &currencyCode);
// PATCH changes: code, name, type, barcode (null when cleared), price and VAT rate. Unit,
// currency and VAT status stay as the card has them.
Json productUpdateBody(const ProductForm &form);

} // namespace korvane
