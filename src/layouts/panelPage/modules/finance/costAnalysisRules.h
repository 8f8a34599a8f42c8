#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the cost analysis screen, apart from the widgets: which valuation rows are
// shown for a search, what the tiles, a row and a product's cost panel read, how each cost
// method is named and explained, and what a cost snapshot sends (costSnapshotRules.h, shared
// with the controller). The costs themselves are the server's; nothing here computes one.

#include "components/panelComponent/rules/costSnapshotRules.h"
#include "core/json.h"

#include <QDate>
#include <QString>

#include <vector>

namespace korvane {

// The method's label, compared after trimming and upper-casing: "Ağırlıklı Ortalama",
// "Reçete Tahmini", "Alış Fiyatı", "Maliyet Oluşmadı"; an unknown method as its own text,
// "-" when missing or blank.
QString costMethodText(const Json &method);
// The sentence that tells how the server reached the cost; an unknown or missing method gets
// the "no cost yet" sentence, since nothing reliable stands behind it.
QString costMethodExplanation(const Json &method);

// The label of one figure behind a cost; a key without one is shown as the key itself.
QString costDetailLabel(const QString &key);
// "currencyCode" as text; values and the two prices as money (TRY); everything else a number.
QString costDetailValue(const QString &key, const Json &value);

// The map elements of the valuation's `items`, in order; with a search (trimmed, lower-cased)
// only those whose `productCode` or `productName` contains it in any case.
std::vector<Json> costValuationItems(const Json &valuation, const QString &search);

struct CostValuationTiles
{
    QString total; // `totalInventoryValue` as money, "-" when missing
    QString count; // the rows shown
    QString asOf;  // the valuation's own date, else the date input's
    bool operator==(const CostValuationTiles &) const = default;
};
CostValuationTiles costValuationTiles(const Json &valuation, int shownRows, const QString &dateInput);

struct CostValuationRowTexts
{
    QString productId; // "" when the row has none: such a row cannot be opened
    QString title;     // code " • " name
    QString method;
    QString quantity;
    QString unitCost;
    QString value;
    bool operator==(const CostValuationRowTexts &) const = default;
};
CostValuationRowTexts costValuationRowTexts(const Json &item);

struct CostDetailLine
{
    QString label;
    QString value;
    bool operator==(const CostDetailLine &) const = default;
};

struct CostPanelTexts
{
    QString title;      // code " • " name
    QString methodLine; // "Maliyet yöntemi: " and the method's label
    QString quantity;
    QString unitCost;
    QString value;
    std::vector<CostDetailLine> details; // `details` in the server's order; none when not a map
    QString explanation;
    bool operator==(const CostPanelTexts &) const = default;
};
CostPanelTexts costPanelTexts(const Json &analysis);

// The day the date input's "yyyy-MM-dd" text names; `fallback` when it names none.
QDate costInputDate(const QString &text, const QDate &fallback);

} // namespace korvane
