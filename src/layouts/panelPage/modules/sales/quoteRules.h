#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the quotes screen and its dialogs, apart from the widgets: the status and kind
// labels, what a quote's card shows and whether it offers the conversion, the filter choices, the
// new quote's start values, choices, lines, totals, refusals and body, and the conversion
// dialog's choices.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// The label of a status code in `texts`, compared upper-cased; another code trimmed as it came,
// "-" for a blank one (the quote and dealer-order families).
QString salesStatusText(const std::vector<std::pair<QString, QString>> &texts, const QString &status);

// A nested part of a record; one that is not a map reads as an empty map.
const Json &salesNestedMap(const Json &record, const char *key);
// A product as the sales choices show it: productCode (else code, else "") " • " productName
// (else name, else "-").
QString salesProductLabel(const Json &product);

// "Taslak", "Gönderildi", "Kabul Edildi", "Reddedildi", "Süresi Doldu", "Faturaya Dönüştü",
// "Arşivde" by the upper-cased code; another code trimmed as it came, "-" for a blank one.
QString quoteStatusText(const QString &status);
// "Proforma" for "PROFORMA" in any case, "Teklif" for anything else (a missing kind too).
QString quoteDocumentTypeText(const QString &documentType);

// ---- The list ----

struct QuoteCardTexts
{
    QString id;         // "" without one
    QString status;     // as stored
    QString title;      // kind " • " number ("-" without one)
    QString statusText; // quoteStatusText
    QString details;    // account " • " issue date (day.month.year)
    QString total;      // totals.grand in the quote's currency ("TRY" without one)
    bool operator==(const QuoteCardTexts &) const = default;
};
QuoteCardTexts quoteCardTexts(const Json &quote);
// Only for the exact stored codes "DRAFT", "SENT" and "ACCEPTED" ("accepted" is labelled but
// offers nothing), a user with `sales.quote.manage` and a quote with an id.
bool quoteConversionOffered(const Json &quote, bool canManage);

// "Durum": "Tüm Durumlar" (no value) and the statuses a user filters by (no "EXPIRED").
std::vector<FormChoice> quoteStatusFilterChoices();
// "Belge Türü": "Teklif + Proforma" (no value), "Teklif", "Proforma".
std::vector<FormChoice> quoteTypeFilterChoices();

// ---- The new quote ----

// The proposals of one clock reading: "TEK-" and the epoch milliseconds without their first five
// digits, today and today + 15 days as year-month-day (local time).
struct QuoteStartValues
{
    QString number;
    QString issueDate;
    QString validUntil;
    bool operator==(const QuoteStartValues &) const = default;
};
QuoteStartValues quoteStartValues(const QDateTime &now);

// "Müşteri Cari *": active accounts of type CUSTOMER or BOTH (accountType, else type; a missing
// status counts as active), by erpAccountDisplayName.
std::vector<FormChoice> quoteCustomerChoices(JsonRows accounts);
// "Şube": "Firma Geneli" (no branch), then each branch by name, branchName or "-".
std::vector<FormChoice> quoteBranchChoices(const std::vector<Json> &branches);
// "Ürün Kartından Seç (opsiyonel)": "Elle Ürün / Hizmet Gir" (no product), then code " • " name.
std::vector<FormChoice> quoteProductChoices(const std::vector<Json> &products);
// "Belge Türü": "Teklif" and "Proforma".
std::vector<FormChoice> quoteDocumentTypeChoices();

// An empty line: unit "C62", quantity "1", price "0", discount "0", VAT "20".
InvoiceLineInput quoteNewLine();
// The line tied to `productId`: name, code, unit and VAT from the product card (a VAT of "-" or
// none gives "20"), never its price; none (hand entry) only drops the product.
InvoiceLineInput quoteLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                      const std::vector<Json> &products);

// The totals as the dialog shows them: the discount comes off before VAT, each line rounded,
// each sum rounded; figures that do not read count as 0.
struct QuoteTotals
{
    double subtotal = 0;
    double tax = 0;
    double grand = 0;
    bool operator==(const QuoteTotals &) const = default;
};
QuoteTotals quoteTotals(const std::vector<InvoiceLineInput> &lines);
// The currency the totals are shown in: trimmed, upper-cased, "TRY" when blank.
QString quoteTotalsCurrency(const QString &typed);

struct QuoteDraftInput
{
    std::optional<QString> accountId;
    std::optional<QString> branchId; // none: "Firma Geneli"
    QString documentType = QStringLiteral("QUOTE");
    QString number;
    QString issueDate;
    QString validUntil;
    QString currency = QStringLiteral("TRY");
    QString rate = QStringLiteral("1");
    QString note;
    std::vector<InvoiceLineInput> lines;
};

enum class QuoteDraftField { Account, Number, Rate, Line };
struct QuoteDraftProblem
{
    FormWarning warning;
    QuoteDraftField field = QuoteDraftField::Account;
    int line = -1;
    InvoiceLineField lineField = InvoiceLineField::None;
    bool operator==(const QuoteDraftProblem &) const = default;
};
// The first reason not to send, in the order the user is told: the customer, the number, a rate
// that does not read (blank is 1), then line by line its name, quantity and price ("Satır n
// Eksik") and its discount and VAT (numbers from 0 to 100, the field named).
std::optional<QuoteDraftProblem> quoteDraftProblem(const QuoteDraftInput &input);
// The request body, keys in the server's order; only for an input without a problem.
Json quoteDraftBody(const QuoteDraftInput &input);

// ---- The conversion ----

// "Fatura Belge Türü": "E-Arşiv Fatura" and "E-Fatura".
std::vector<FormChoice> quoteInvoiceTypeChoices();
// "Stok Çıkış Deposu (gerekirse)": "Depo seçilmedi" (none), then every warehouse with an id,
// whatever its status, as code " " name ("-" without a name), trimmed.
std::vector<FormChoice> quoteWarehouseChoices(const std::vector<Json> &warehouses);

} // namespace korvane
