#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the marketplace screen and its dialogs, apart from the widgets: the provider,
// order status and payment status labels, what a connection's and an order's card show and
// whether an order still offers its conversion, the new
// connection's check and body, and the order import: its choices, lines, total, checks and body.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// "Trendyol", "Hepsiburada", "N11", "Amazon Türkiye", "Etsy", "WooCommerce", "Shopify", "Diğer" by
// the upper-cased code; another code trimmed as it came; "-" for null or blank.
QString marketplaceProviderText(const Json &provider);
// "Yeni", "Onaylandı", "Hazırlanıyor", "Kargolandı / Sevk Edildi", "Tamamlandı", "İptal Edildi",
// "Arşivde"; another status as stored, "-" without one.
QString marketplaceStatusText(const Json &status);
// "Ödeme Bekleniyor", "Ödendi", "İade Edildi", "Kısmi İade"; another value as it came, "-" without.
QString marketplacePaymentStatusText(const Json &paymentStatus);

// "Pazaryeri / Kanal": the eight providers in their order.
std::vector<FormChoice> marketplaceProviderChoices();
// "Ödeme Durumu": "Ödendi", "Ödeme Bekleniyor", "İade Edildi", "Kısmi İade".
std::vector<FormChoice> marketplacePaymentStatusChoices();

// ---- Cards ----

struct MarketplaceConnectionCardTexts
{
    QString title;    // provider " • " name
    QString merchant; // "Mağaza / Satıcı Kodu: " and the code ("-" without one)
    QString status;   // as stored
    bool operator==(const MarketplaceConnectionCardTexts &) const = default;
};
MarketplaceConnectionCardTexts marketplaceConnectionCardTexts(const Json &connection);

struct MarketplaceOrderCardTexts
{
    QString id;
    QString title;      // "Sipariş " and orderNo, else externalOrderId, else "-"
    QString statusText; // marketplaceStatusText
    QString details;    // provider " • " account " • " payment status
    QString total;      // grandTotalAmount in the order's currency ("TRY" without one)
    bool operator==(const MarketplaceOrderCardTexts &) const = default;
};
MarketplaceOrderCardTexts marketplaceOrderCardTexts(const Json &order);

// For a user with `marketplace.manage`, an order with an id, no `invoiceId` and no pending mark
// (SalesFamily::marketplaceOrderConverted),
// whose stored status is not exactly "CANCELLED" ("cancelled" still offers it).
bool marketplaceConversionOffered(const Json &order, bool canManage);

// ---- New connection ----

struct MarketplaceConnectionInput
{
    QString provider = QStringLiteral("TRENDYOL");
    QString name;
    QString merchantCode;
};
// "Bağlantı Adı Gerekli" for a name shorter than 2 characters once trimmed.
std::optional<FormWarning> marketplaceConnectionProblem(const MarketplaceConnectionInput &input);
// provider, name trimmed, merchantCode trimmed (null when blank), settings {}.
Json marketplaceConnectionBody(const MarketplaceConnectionInput &input);

// ---- Order import ----

// "Pazaryeri Bağlantısı *": provider " • " name, for every connection with an id.
std::vector<FormChoice> marketplaceConnectionChoices(const std::vector<Json> &connections);
// "Sipariş Carisi *": every account with an id by erpAccountDisplayName, whatever its type.
std::vector<FormChoice> marketplaceAccountChoices(JsonRows accounts);
// "Sipariş Deposu": "Depo Seçilmedi" (none), then code " • " name.
std::vector<FormChoice> marketplaceWarehouseChoices(const std::vector<Json> &warehouses);
// "Korvane Ürünü (opsiyonel)": "Elle Ürün Gir" (none), then code " • " name.
std::vector<FormChoice> marketplaceProductChoices(const std::vector<Json> &products);

// A new line: no product, unit "C62", quantity "1", price "0", VAT "20".
InvoiceLineInput marketplaceNewLine();
// The line tied to `productId`: name, unit and VAT from the product card; price and external SKU
// (the line's code) stay. None (hand entry) only drops the product.
InvoiceLineInput marketplaceLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                            const std::vector<Json> &products);

struct MarketplaceImportInput
{
    std::optional<QString> connectionId;
    std::optional<QString> accountId;
    std::optional<QString> warehouseId; // none: "Depo Seçilmedi"
    std::optional<QString> branchId;    // the chosen warehouse's
    QString paymentStatus = QStringLiteral("PAID");
    QString externalOrderId;
    QString orderNo;
    std::vector<InvoiceLineInput> lines; // `code` holds the external SKU
};
// The warehouse chosen, with its branch; "Depo Seçilmedi" clears both, so an order without a
// warehouse never lands in the branch of one chosen before.
MarketplaceImportInput marketplaceWithWarehouse(MarketplaceImportInput input, const std::optional<QString> &warehouseId,
                                                const std::vector<Json> &warehouses);
// erpLineGrand per line (lines that fail the checks too), the sum rounded.
double marketplaceOrderGrand(const std::vector<InvoiceLineInput> &lines);

enum class MarketplaceImportField { Connection, Account, ExternalId, Line };
struct MarketplaceImportProblem
{
    FormWarning warning;
    MarketplaceImportField field = MarketplaceImportField::Connection;
    int line = -1;
    InvoiceLineField lineField = InvoiceLineField::None;
    bool operator==(const MarketplaceImportProblem &) const = default;
};
// The first reason not to send: "Eksik Bilgi" without a connection, an account or an external
// order id; then line by line "Satır n Eksik" for a blank name, a quantity not above 0, a price
// below 0, or a VAT rate that does not read or lies outside 0–100 (never sent as 0).
std::optional<MarketplaceImportProblem> marketplaceImportProblem(const MarketplaceImportInput &input);
// The request body, keys in the server's order; only for an input without a problem.
Json marketplaceImportBody(const MarketplaceImportInput &input);

} // namespace korvane
