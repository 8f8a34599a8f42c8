/*
 * Holds the marketplace screen's rules apart from its widgets: it turns stored JSON rows into card
 * texts and form choices, checks what was typed, and builds the JSON bodies to send. The functions
 * work on their arguments and some constant tables and keep no state between calls. For both forms
 * the order matters: the problem function has to pass before the body function is used. The import
 * body reads its numbers through figure, which turns unreadable text into 0, so only the check
 * before it tells a typed 0 from a mistake.
 */
#include "layouts/panelPage/modules/sales/marketplaceRules.h"

#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

namespace korvane {

namespace {

// The empty fallback lets callers test for a missing value with isEmpty. The one-argument
// panelValue is used where a missing value should show its usual placeholder instead.
QString text(const Json &value) { return panelValue(value, QString()); }

// Pairs of stored code and shown label. Card texts and the form's choices both read this table, so
// a provider added here appears in both, and the order here is the order of the choices. The table
// is built on first use, so it does not depend on the initialisation order of other static
// objects.
const std::vector<std::pair<QString, QString>> &providers()
{
    static const std::vector<std::pair<QString, QString>> kProviders = {
        {QStringLiteral("TRENDYOL"), QStringLiteral("Trendyol")},
        {QStringLiteral("HEPSIBURADA"), QStringLiteral("Hepsiburada")},
        {QStringLiteral("N11"), QStringLiteral("N11")},
        {QStringLiteral("AMAZON_TR"), QStringLiteral("Amazon Türkiye")},
        {QStringLiteral("ETSY"), QStringLiteral("Etsy")},
        {QStringLiteral("WOOCOMMERCE"), QStringLiteral("WooCommerce")},
        {QStringLiteral("SHOPIFY"), QStringLiteral("Shopify")},
        {QStringLiteral("OTHER"), QStringLiteral("Diğer")},
    };
    return kProviders;
}

const std::vector<std::pair<QString, QString>> &paymentStatuses()
{
    static const std::vector<std::pair<QString, QString>> kStatuses = {
        {QStringLiteral("PAID"), QStringLiteral("Ödendi")},
        {QStringLiteral("PENDING"), QStringLiteral("Ödeme Bekleniyor")},
        {QStringLiteral("REFUNDED"), QStringLiteral("İade Edildi")},
        {QStringLiteral("PARTIAL_REFUND"), QStringLiteral("Kısmi İade")},
    };
    return kStatuses;
}

// The index counts from 0 and is stored unchanged so the line can be found again, while the title
// counts from 1: index 0 gives "Satır 1 Eksik". The typed text is passed only for number fields,
// where the message can depend on what was entered.
MarketplaceImportProblem lineProblem(int index, InvoiceLineField field, const QString &typed = {})
{
    return {{QStringLiteral("Satır %1 Eksik").arg(index + 1),
             panelTypedNumberMessage(typed, QStringLiteral("Ürün adı, miktar ve fiyat bilgilerini kontrol edin."))},
            MarketplaceImportField::Line,
            index,
            field};
}

// Unreadable or blank text counts as 0, which keeps a total available while a number is half
// typed. Where 0 is itself a valid entry, this cannot tell the two apart.
double figure(const QString &typed) { return panelReadTypedNumber(typed).value_or(0); }

} // namespace

// A null provider gets panelValue's placeholder directly; passing it through text would look up an
// empty code instead.
QString marketplaceProviderText(const Json &provider)
{
    if (provider.is_null())
        return panelValue(provider);
    return salesStatusText(providers(), text(provider));
}

// For display only. Decisions such as marketplaceConversionOffered compare the stored code, so
// rewording a label here changes no behaviour.
QString marketplaceStatusText(const Json &status)
{
    static const std::vector<std::pair<QString, QString>> kTexts = {
        {QStringLiteral("NEW"), QStringLiteral("Yeni")},
        {QStringLiteral("CONFIRMED"), QStringLiteral("Onaylandı")},
        {QStringLiteral("PREPARING"), QStringLiteral("Hazırlanıyor")},
        {QStringLiteral("SHIPPED"), QStringLiteral("Kargolandı / Sevk Edildi")},
        {QStringLiteral("COMPLETED"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal Edildi")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return salesStatusText(kTexts, text(status));
}

QString marketplacePaymentStatusText(const Json &paymentStatus)
{
    return salesStatusText(paymentStatuses(), text(paymentStatus));
}

std::vector<FormChoice> marketplaceProviderChoices()
{
    std::vector<FormChoice> choices;
    // The table holds code first, but a FormChoice takes the label first, so the two swap places
    // here.
    for (const auto &[code, label] : providers())
        choices.push_back({label, code});
    return choices;
}

std::vector<FormChoice> marketplacePaymentStatusChoices()
{
    std::vector<FormChoice> choices;
    for (const auto &[code, label] : paymentStatuses())
        choices.push_back({label, code});
    return choices;
}

MarketplaceConnectionCardTexts marketplaceConnectionCardTexts(const Json &connection)
{
    MarketplaceConnectionCardTexts texts;
    texts.title = marketplaceProviderText(jsonMember(connection, "provider")) + QStringLiteral(" • ")
                  + panelValue(jsonMember(connection, "name"));
    texts.merchant = QStringLiteral("Mağaza / Satıcı Kodu: ") + panelValue(jsonMember(connection, "merchantCode"));
    // Shown as stored: the table in marketplaceStatusText holds order statuses and is not applied
    // to connections.
    texts.status = panelValue(jsonMember(connection, "status"));
    return texts;
}

MarketplaceOrderCardTexts marketplaceOrderCardTexts(const Json &order)
{
    MarketplaceOrderCardTexts texts;
    texts.id = edocRecordId(order);
    // Only a null order number falls back to the external id, which the import form requires. An
    // order with no number and external id "TY-81" is titled "Sipariş TY-81". The import body
    // sends a blank number through trimmedTextOrNull, which suits this test.
    const Json &number = jsonMember(order, "orderNo").is_null() ? jsonMember(order, "externalOrderId")
                                                                : jsonMember(order, "orderNo");
    texts.title = QStringLiteral("Sipariş ") + panelValue(number);
    texts.statusText = marketplaceStatusText(jsonMember(order, "status"));
    texts.details = marketplaceProviderText(jsonMember(salesNestedMap(order, "connection"), "provider"))
                    + QStringLiteral(" • ") + erpAccountDisplayName(salesNestedMap(order, "account"))
                    + QStringLiteral(" • ") + marketplacePaymentStatusText(jsonMember(order, "paymentStatus"));
    texts.total = panelMoney(jsonMember(order, "grandTotalAmount"),
                             panelValue(jsonMember(order, "currencyCode"), QStringLiteral("TRY")));
    return texts;
}

// An order can be converted while it has a non-blank id, no invoice yet, no conversion marked as
// pending and is not cancelled. A missing pending key is not equal to true, so it does not block.
// For example, a "SHIPPED" order without an invoiceId is offered, and stops being offered once
// that field is filled.
bool marketplaceConversionOffered(const Json &order, bool canManage)
{
    return canManage && !edocRecordId(order).trimmed().isEmpty() && text(jsonMember(order, "invoiceId")).isEmpty()
           && jsonMember(order, SalesFamily::kInvoicePendingKey) != Json(true)
           && jsonMember(order, "status") != Json("CANCELLED");
}

std::optional<FormWarning> marketplaceConnectionProblem(const MarketplaceConnectionInput &input)
{
    // Length is measured after trimming, so " A " counts as one character and is refused, while
    // "N1" passes. The merchant code is optional and is not checked.
    if (input.name.trimmed().size() < 2)
        return FormWarning{QStringLiteral("Bağlantı Adı Gerekli"),
                           QStringLiteral("Bağlantı için anlaşılır bir ad yazın.")};
    return std::nullopt;
}

Json marketplaceConnectionBody(const MarketplaceConnectionInput &input)
{
    Json body = Json::object();
    body["provider"] = toStd(input.provider);
    body["name"] = toStd(input.name.trimmed());
    const QString merchant = input.merchantCode.trimmed();
    // A blank merchant code is sent as null rather than as an empty string, so "not given" has a
    // single form.
    body["merchantCode"] = merchant.isEmpty() ? Json() : Json(toStd(merchant));
    body["settings"] = Json::object();
    return body;
}

// Labels are put together like the titles of the connection cards, so a connection reads the same
// in the form as in the list.
std::vector<FormChoice> marketplaceConnectionChoices(const std::vector<Json> &connections)
{
    return edocChoicesOf(connections, [](const Json &connection) {
        return marketplaceProviderText(jsonMember(connection, "provider")) + QStringLiteral(" • ")
               + panelValue(jsonMember(connection, "name"));
    });
}

std::vector<FormChoice> marketplaceAccountChoices(JsonRows accounts)
{
    return edocChoicesOf(accounts, &erpAccountDisplayName);
}

std::vector<FormChoice> marketplaceWarehouseChoices(const std::vector<Json> &warehouses)
{
    // The warehouse is optional: the leading entry stands for none, and marketplaceImportProblem
    // does not ask for one.
    return choicesLedBy(QStringLiteral("Depo Seçilmedi"), edocChoicesOf(warehouses, [](const Json &warehouse) {
                            return text(jsonMember(warehouse, "code")) + QStringLiteral(" • ")
                                   + panelValue(jsonMember(warehouse, "name"));
                        }));
}

std::vector<FormChoice> marketplaceProductChoices(const std::vector<Json> &products)
{
    // The leading entry is for a line typed by hand, without a catalogue product.
    return choicesLedBy(QStringLiteral("Elle Ürün Gir"), edocChoicesOf(products, &salesProductLabel));
}

InvoiceLineInput marketplaceNewLine() { return salesNewLine(false); }

// Works on its own copy, so the caller's line changes only when the result is stored back. The
// product's details are taken over only if invoiceTieProduct returns a product.
InvoiceLineInput marketplaceLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                            const std::vector<Json> &products)
{
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, false))
        salesLineTakesProduct(line, *product);
    return line;
}

// Keeps the warehouse and its branch in step, as the import form has no field for the branch. An
// empty id means no warehouse. An id missing from the list is kept, but without a branch.
MarketplaceImportInput marketplaceWithWarehouse(MarketplaceImportInput input, const std::optional<QString> &warehouseId,
                                                const std::vector<Json> &warehouses)
{
    input.warehouseId = warehouseId && !warehouseId->isEmpty() ? warehouseId : std::nullopt;
    // Cleared before the lookup so the previous warehouse's branch cannot linger: moving from a
    // warehouse with branch "b1" to one without a branchId has to leave no branch.
    input.branchId.reset();
    if (!input.warehouseId)
        return input;
    for (const Json &warehouse : warehouses) {
        if (edocRecordId(warehouse) != *input.warehouseId)
            continue;
        const QString branch = text(jsonMember(warehouse, "branchId"));
        if (!branch.isEmpty())
            input.branchId = branch;
        break;
    }
    return input;
}

// Line totals are added up first and the sum is rounded once at the end. Figures that cannot be
// read enter as 0, so the total can be refreshed while the user is still typing.
double marketplaceOrderGrand(const std::vector<InvoiceLineInput> &lines)
{
    double sum = 0;
    for (const InvoiceLineInput &line : lines)
        sum += erpLineGrand(figure(line.quantity), figure(line.unitPrice), figure(line.vatRate));
    return erpRound2(sum);
}

// Returns the first problem only, in a fixed order: connection, account, external id, then the
// lines from top to bottom. The result names the field, and for a line its index, so the form can
// point to the right place.
std::optional<MarketplaceImportProblem> marketplaceImportProblem(const MarketplaceImportInput &input)
{
    // The three required fields share this warning; only the reported field differs.
    const FormWarning missing{QStringLiteral("Eksik Bilgi"),
                              QStringLiteral("Pazaryeri bağlantısı, cari ve harici sipariş ID zorunludur.")};
    if (!input.connectionId || input.connectionId->isEmpty())
        return MarketplaceImportProblem{missing, MarketplaceImportField::Connection};
    if (!input.accountId || input.accountId->isEmpty())
        return MarketplaceImportProblem{missing, MarketplaceImportField::Account};
    if (input.externalOrderId.trimmed().isEmpty())
        return MarketplaceImportProblem{missing, MarketplaceImportField::ExternalId};
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        const InvoiceLineInput &line = input.lines[i];
        const int index = int(i);
        if (line.name.trimmed().isEmpty())
            return lineProblem(index, InvoiceLineField::Name);
        // One test covers blank, unreadable, zero and negative quantities, because figure turns
        // the first two into 0 and 0 is not allowed here.
        if (figure(line.quantity) <= 0)
            return lineProblem(index, InvoiceLineField::Quantity, line.quantity);
        // A price that does not read must not be sent as 0, nor "yirmi" or a blank as 0 % VAT.
        const std::optional<double> price = panelReadTypedNumber(line.unitPrice);
        // A price of 0 is allowed, so figure would not do here: the optional keeps "0", which
        // passes, apart from unreadable text, which is refused like -1.
        if (!price || *price < 0)
            return lineProblem(index, InvoiceLineField::UnitPrice, line.unitPrice);
        if (!invoiceReadRate(line.vatRate, std::nullopt))
            return lineProblem(index, InvoiceLineField::VatRate, line.vatRate);
    }
    return std::nullopt;
}

// Expects input that marketplaceImportProblem has passed, because figure would quietly send 0 for
// a quantity, price or rate that does not read.
Json marketplaceImportBody(const MarketplaceImportInput &input)
{
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines) {
        Json item = Json::object();
        item["productId"] = chosenIdOrNull(line.productId);
        item["externalSku"] = trimmedTextOrNull(line.code);
        item["productName"] = toStd(line.name.trimmed());
        item["quantity"] = edocFigureJson(figure(line.quantity));
        const QString unit = line.unit.trimmed();
        // A blank unit goes out as "C62", the standard UN/ECE code for a single unit, so unitCode
        // is never empty.
        item["unitCode"] = toStd(unit.isEmpty() ? QStringLiteral("C62") : unit);
        item["unitPrice"] = edocFigureJson(figure(line.unitPrice));
        item["vatRate"] = edocFigureJson(figure(line.vatRate));
        item["metadata"] = Json::object();
        lines.push_back(std::move(item));
    }
    Json body = Json::object();
    // Each JSON key is paired with the input member it is read from, so a further id needs only
    // one more pair. The branch was filled in by marketplaceWithWarehouse.
    putDraftIds(body, input,
                {{"connectionId", &MarketplaceImportInput::connectionId},
                 {"branchId", &MarketplaceImportInput::branchId},
                 {"accountId", &MarketplaceImportInput::accountId},
                 {"warehouseId", &MarketplaceImportInput::warehouseId}});
    body["externalOrderId"] = toStd(input.externalOrderId.trimmed());
    body["orderNo"] = trimmedTextOrNull(input.orderNo);
    body["paymentStatus"] = toStd(input.paymentStatus);
    // Fixed, as the form has no currency field; marketplaceOrderCardTexts falls back to the same
    // code.
    body["currencyCode"] = "TRY";
    // The form collects no customer, shipping or raw data, so these keys go out as empty objects
    // rather than null.
    body["customerSnapshot"] = Json::object();
    body["shippingSnapshot"] = Json::object();
    body["rawPayload"] = Json::object();
    body["lines"] = std::move(lines);
    return body;
}

} // namespace korvane
