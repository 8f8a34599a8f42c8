#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the purchase documents screen and its detail dialog, apart from the
// widgets: status texts and badge colours, what a card and the detail show, which suppliers
// the filter offers and which step the detail offers next.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QString>

#include <vector>

namespace korvane {

// The status as compared: trimmed capitals, "DRAFT" when missing or blank.
QString purchaseStatusCode(const Json &document);
// "Taslak", "İşletme Kayıtlarına İşlendi", "İşletme Kaydı Geri Alındı", "Arşivde"; any other
// code as it came, trimmed ("-" when blank).
QString purchaseStatusText(const QString &status);

// Green for a posted document, amber for a draft, blue for everything else.
enum class PurchaseBadgeTone { Posted, Draft, Other };
PurchaseBadgeTone purchaseBadgeTone(const QString &status);

// The document's currency: trimmed capitals, "TRY" when missing or blank.
QString purchaseCurrency(const Json &document);

struct PurchaseCardTexts
{
    QString id;    // "" when the record has none
    QString title; // documentNo, else "Alış Belgesi"
    QString statusText;
    PurchaseBadgeTone tone = PurchaseBadgeTone::Draft;
    QString supplierLine; // supplier " • " issue date [" • Vade: " due date]
    QString totalsLine;   // "Ara Toplam: " … " • KDV: " … " • Genel Toplam: " …
    bool operator==(const PurchaseCardTexts &) const = default;
};
PurchaseCardTexts purchaseCardTexts(const Json &document);

// The document as the screens show it: a new one names its supplier and products by id alone and
// may come without figures; the supplier's name comes from `accounts`, the products' code and
// name from `products`, each line's net and VAT and the totals from the lines (each line's net to
// the kuruş, its VAT on that net). What the record itself holds stays.
Json purchaseWithChosenLabels(Json document, JsonRows accounts, const std::vector<Json> &products);

// Current accounts a purchase may be recorded for: in list order, each id once (its first
// record decides, records without an id are skipped), active (no status counts as active) and
// of type SUPPLIER or BOTH (`accountType`, else `type`).
std::vector<Json> purchaseSuppliers(JsonRows accounts);

// "Tüm Durumlar" and the four statuses.
std::vector<FormChoice> purchaseStatusFilterChoices();
// "Tüm Tedarikçiler", then each supplier as its code, a blank and its display name.
std::vector<FormChoice> purchaseSupplierFilterChoices(JsonRows accounts);

struct PurchaseDetailLine
{
    QString name;     // productCode " " productName (else description, else "-"), trimmed
    QString quantity; // quantity " " unit " × " unit price
    QString total;
    bool operator==(const PurchaseDetailLine &) const = default;
};

struct PurchaseDetailTexts
{
    QString title; // "Alış • " documentNo
    QString supplier;
    QString status;
    QString issueDate;
    QString dueDate;
    QString grandTotal;
    std::vector<PurchaseDetailLine> lines; // the elements of `lines` that are maps
    QString note;                          // "Not: " note; empty when the note is blank
};
PurchaseDetailTexts purchaseDetailTexts(const Json &document);

// "Detay" on a card: only a document with an id can be read in full.
bool purchaseDetailOffered(const Json &document);

// What the detail offers besides "Kapat": posting for a draft, reversal for a posted
// document, each only to a purchase manager and only for a document with an id.
struct PurchaseDetailActions
{
    bool post = false;
    bool reverse = false;
    bool operator==(const PurchaseDetailActions &) const = default;
};
PurchaseDetailActions purchaseDetailActions(const Json &document, bool canManage);

} // namespace korvane
