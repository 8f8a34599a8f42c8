/*
 * Turns stored quotes into the texts of the screen, and typed quote fields into totals, a refusal
 * or a request body. The functions keep no state between calls; apart from constant tables, all
 * they need comes in as arguments. Numbers stay as typed text until they are needed, and each use
 * reads them anew. The order matters when sending: quoteDraftProblem has to pass first, because
 * quoteDraftBody replaces figures it cannot read with defaults instead of reporting them.
 */
#include "layouts/panelPage/modules/sales/quoteRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

namespace korvane {

namespace {

QString text(const Json &record, std::string_view key) { return toQString(jsonText(jsonMember(record, key))); }

// A figure of a line for the totals: what does not read counts as 0.
double figure(const QString &typed) { return panelReadTypedNumber(typed).value_or(0); }

// Decides who appears among the customer choices. An account with type "both" and no status gives
// "BOTH" and the fallback "ACTIVE", so it is offered; a type "SUPPLIER" is not.
bool isCustomer(const Json &account)
{
    const QString type = panelUpper(
        panelMapValue(account, {QStringLiteral("accountType"), QStringLiteral("type")}, QString()).trimmed());
    const QString status = panelUpper(panelValue(jsonMember(account, "status"), QStringLiteral("ACTIVE")));
    return (type == QLatin1String("CUSTOMER") || type == QLatin1String("BOTH")) && status == QLatin1String("ACTIVE");
}

// The defaults, line -1 and no line field, mark a problem of the document itself and not of one of
// its lines.
QuoteDraftProblem problemOf(const QString &title, const QString &message, QuoteDraftField field, int line = -1,
                            InvoiceLineField lineField = InvoiceLineField::None)
{
    return QuoteDraftProblem{{title, message}, field, line, lineField};
}

// Checks one line in a fixed order and returns the first problem only, so a line with several
// mistakes reports them one after another.
std::optional<QuoteDraftProblem> problemOfLine(const InvoiceLineInput &line, int index)
{
    const QString position = QString::number(index + 1);
    // What was typed goes along so that the message can respond to it; a missing name has no
    // number to show and leaves it empty.
    const auto missing = [&](InvoiceLineField field, const QString &typed = {}) {
        const QString usual = QStringLiteral("Ürün adı, miktar ve birim fiyat bilgilerini kontrol edin.");
        return problemOf(QStringLiteral("Satır ") + position + QStringLiteral(" Eksik"),
                         panelTypedNumberMessage(typed, usual), QuoteDraftField::Line, index, field);
    };
    if (line.name.trimmed().isEmpty())
        return missing(InvoiceLineField::Name);
    // Text that does not read becomes 0 in figure, so this single test refuses a blank, "abc", "0"
    // and "-1" alike.
    if (figure(line.quantity) <= 0)
        return missing(InvoiceLineField::Quantity, line.quantity);
    // A price that does not read is refused, never sent as 0.
    const std::optional<double> price = panelReadTypedNumber(line.unitPrice);
    // Zero is a valid price and passes; only a negative or unreadable one is refused.
    if (!price || *price < 0)
        return missing(InvoiceLineField::UnitPrice, line.unitPrice);
    // "%10" must not go out as no discount, nor a VAT that does not read as 0 %.
    const auto rate = [&](const QString &label, const QString &typed, InvoiceLineField field) {
        const QString usual = label + QStringLiteral(" 0 ile 100 arasında bir sayı olmalıdır (örn. 10).");
        return problemOf(QStringLiteral("Satır ") + position + u' ' + label + QStringLiteral(" Geçersiz"),
                         panelTypedNumberMessage(typed, usual), QuoteDraftField::Line, index, field);
    };
    // lineBody reads the discount with the same arguments. Keep the two calls alike, or a text
    // accepted here could be sent as a different rate.
    if (!invoiceReadRate(line.discount, 0.0))
        return rate(QStringLiteral("İskonto %"), line.discount, InvoiceLineField::Discount);
    if (!invoiceReadRate(line.vatRate, std::nullopt))
        return rate(QStringLiteral("KDV %"), line.vatRate, InvoiceLineField::VatRate);
    return std::nullopt;
}

// Only a truly empty text becomes null, so callers trim first; a text of blanks would otherwise go
// out as a value.
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(toStd(text)); }

// Builds one line of the request and checks nothing: its fallbacks of 0 are harmless only because
// problemOfLine has refused unreadable figures before.
Json lineBody(const InvoiceLineInput &line)
{
    const QString unit = line.unit.trimmed();
    Json body = Json::object();
    // No product and an empty product id both mean a line typed by hand and are sent as null.
    body["productId"] = line.productId && !line.productId->isEmpty() ? Json(toStd(*line.productId)) : Json();
    body["productCode"] = textOrNull(line.code.trimmed());
    body["productName"] = toStd(line.name.trimmed());
    body["unitCode"] = unit.isEmpty() ? "C62" : toStd(unit);
    body["quantity"] = edocFigureJson(figure(line.quantity));
    body["unitPrice"] = edocFigureJson(figure(line.unitPrice));
    body["discountRate"] = edocFigureJson(invoiceReadRate(line.discount, 0.0).value_or(0));
    // Relies on the VAT check in problemOfLine; without it a rate that does not read would go out
    // as 0 %.
    body["vatRate"] = edocFigureJson(figure(line.vatRate));
    body["metadata"] = Json::object();
    return body;
}

} // namespace

// Returns a reference, either into the record, which must therefore outlive it, or to the shared
// empty map, which is static so that it stays valid after the call.
const Json &salesNestedMap(const Json &record, const char *key)
{
    static const Json empty = Json::object();
    const Json &nested = jsonMember(record, key);
    return nested.is_object() ? nested : empty;
}

// The separator is always written: a product with only the name "Kablo" reads " • Kablo", as the
// code falls back to an empty text.
QString salesProductLabel(const Json &product)
{
    return panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString())
           + QStringLiteral(" • ") + panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
}

// Only the status is upper-cased, not the table, so the codes in `texts` must be written in upper
// case to be found. With the quote table " sent " becomes "SENT" and gives "Gönderildi".
QString salesStatusText(const std::vector<std::pair<QString, QString>> &texts, const QString &status)
{
    const QString code = panelUpper(status.trimmed());
    for (const auto &[known, label] : texts) {
        if (code == known)
            return label;
    }
    // Starts again from the original status, so an unknown code such as "Paused" keeps its own
    // spelling instead of the upper-cased one.
    const QString shown = status.trimmed();
    return shown.isEmpty() ? QStringLiteral("-") : shown;
}

QString quoteStatusText(const QString &status)
{
    // Built once, on the first call. Filter choices take their labels from here too, so a new
    // wording changes cards and filter together.
    static const std::vector<std::pair<QString, QString>> kTexts = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("SENT"), QStringLiteral("Gönderildi")},
        {QStringLiteral("ACCEPTED"), QStringLiteral("Kabul Edildi")},
        {QStringLiteral("REJECTED"), QStringLiteral("Reddedildi")},
        {QStringLiteral("EXPIRED"), QStringLiteral("Süresi Doldu")},
        {QStringLiteral("CONVERTED"), QStringLiteral("Faturaya Dönüştü")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return salesStatusText(kTexts, status);
}

QString quoteDocumentTypeText(const QString &documentType)
{
    return panelUpper(documentType.trimmed()) == QLatin1String("PROFORMA") ? QStringLiteral("Proforma")
                                                                           : QStringLiteral("Teklif");
}

QuoteCardTexts quoteCardTexts(const Json &quote)
{
    QuoteCardTexts texts;
    texts.id = edocRecordId(quote);
    texts.status = text(quote, "status");
    texts.title = quoteDocumentTypeText(text(quote, "documentType")) + QStringLiteral(" • ")
                  + panelValue(jsonMember(quote, "quoteNo"));
    texts.statusText = quoteStatusText(texts.status);
    const Json &account = jsonMember(quote, "account");
    // The account may come nested or only as a flat accountName. The flat name is wrapped in a map
    // with the key "name", so that one function can name both forms.
    const Json named = account.is_object() ? account : Json{{"name", jsonMember(quote, "accountName")}};
    texts.details =
        erpAccountDisplayName(named) + QStringLiteral(" • ") + panelDateOnly(jsonMember(quote, "issueDate"));
    // Shows the grand total stored in the record; quoteTotals is not used here, as it works on
    // typed lines.
    texts.total = panelMoney(jsonMember(jsonMember(quote, "totals"), "grand"),
                             panelValue(jsonMember(quote, "currencyCode"), QStringLiteral("TRY")));
    return texts;
}

bool quoteConversionOffered(const Json &quote, bool canManage)
{
    // Read as stored, without the upper-casing that salesStatusText does, so a readable label on a
    // card does not imply that the conversion is offered.
    const QString status = text(quote, "status");
    const bool open = status == QLatin1String("DRAFT") || status == QLatin1String("SENT")
                      || status == QLatin1String("ACCEPTED");
    // The id is required because it is all the card hands on when its button is clicked.
    return canManage && open && !edocRecordId(quote).trimmed().isEmpty();
}

std::vector<FormChoice> quoteStatusFilterChoices()
{
    return codeFilterChoices(QStringLiteral("Tüm Durumlar"),
                             {"DRAFT", "SENT", "ACCEPTED", "REJECTED", "CONVERTED", "ARCHIVED"}, &quoteStatusText);
}

// Reuses the dialog's choices behind the leading entry, so the filter asks for the same codes that
// new quotes are saved with.
std::vector<FormChoice> quoteTypeFilterChoices()
{
    return choicesLedBy(QStringLiteral("Teklif + Proforma"), quoteDocumentTypeChoices());
}

// "QUOTE" is also the default of QuoteDraftInput::documentType, and "PROFORMA" is the code
// quoteDocumentTypeText looks for; change them together.
std::vector<FormChoice> quoteDocumentTypeChoices()
{
    return {{QStringLiteral("Teklif"), QStringLiteral("QUOTE")},
            {QStringLiteral("Proforma"), QStringLiteral("PROFORMA")}};
}

QuoteStartValues quoteStartValues(const QDateTime &now)
{
    // The dates follow the user's local day, while the number below comes from the epoch and does
    // not depend on the time zone.
    const QDateTime local = now.toLocalTime();
    QuoteStartValues values;
    // For example 1700000012345 loses "17000" and gives "TEK-00012345".
    values.number = QStringLiteral("TEK-") + QString::number(now.toMSecsSinceEpoch()).mid(5);
    values.issueDate = local.toString(QStringLiteral("yyyy-MM-dd"));
    // 1,296,000 seconds are 15 days of 86,400, so an issue date of 1 March proposes 16 March.
    values.validUntil = local.addSecs(1'296'000).toString(QStringLiteral("yyyy-MM-dd"));
    return values;
}

// Keeps the order of the accounts. No entry for "none" is put in front, unlike the branches,
// because quoteDraftProblem refuses a quote without a customer.
std::vector<FormChoice> quoteCustomerChoices(JsonRows accounts)
{
    std::vector<Json> customers;
    for (const Json &account : accounts) {
        if (isCustomer(account))
            customers.push_back(account);
    }
    return edocChoicesOf(customers, &erpAccountDisplayName);
}

// The leading entry stands for no branch, which quoteDraftBody sends as a null branchId.
std::vector<FormChoice> quoteBranchChoices(const std::vector<Json> &branches)
{
    return choicesLedBy(QStringLiteral("Firma Geneli"), edocChoicesOf(branches, [](const Json &branch) {
                            return panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")});
                        }));
}

std::vector<FormChoice> quoteProductChoices(const std::vector<Json> &products)
{
    return choicesLedBy(QStringLiteral("Elle Ürün / Hizmet Gir"), edocChoicesOf(products, &salesProductLabel));
}

InvoiceLineInput quoteNewLine() { return salesNewLine(true); }

// Works on its own copy of the line, so the caller has to take the returned one.
InvoiceLineInput quoteLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                      const std::vector<Json> &products)
{
    // When no product comes back, the block is skipped and the code, name and price in the line
    // are not replaced here.
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, true)) {
        salesLineTakesProduct(line, *product);
        line.code = panelMapValue(*product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString());
    }
    return line;
}

// Quantity 2 at 100 with 10 % discount and 20 % VAT gives a net of 180 and a VAT of 36, so the
// grand total is 216.
QuoteTotals quoteTotals(const std::vector<InvoiceLineInput> &lines)
{
    double nets = 0;
    double vats = 0;
    for (const InvoiceLineInput &line : lines) {
        const double quantity = figure(line.quantity);
        const double price = figure(line.unitPrice);
        // Takes the discount without a range check, since totals are also shown for unfinished
        // input; the limits are applied by quoteDraftProblem.
        const double discount = figure(line.discount);
        nets += erpLineNet(quantity, price, discount);
        vats += erpLineVat(quantity, price, figure(line.vatRate), discount);
    }
    QuoteTotals totals;
    totals.subtotal = erpRound2(nets);
    totals.tax = erpRound2(vats);
    // Adds the two rounded sums, not the raw ones, so that the three amounts shown agree with each
    // other.
    totals.grand = erpRound2(totals.subtotal + totals.tax);
    return totals;
}

QString quoteTotalsCurrency(const QString &typed)
{
    const QString code = typed.trimmed().toUpper();
    return code.isEmpty() ? QStringLiteral("TRY") : code;
}

// Document fields come before the lines, and the first problem ends the check. Its field, line and
// lineField tell the caller which input it belongs to.
std::optional<QuoteDraftProblem> quoteDraftProblem(const QuoteDraftInput &input)
{
    // An id made only of blanks counts as no customer.
    if (!input.accountId || input.accountId->trimmed().isEmpty())
        return problemOf(QStringLiteral("Cari Seçin"),
                         QStringLiteral("Teklif veya proforma için müşteri carisi seçmelisiniz."),
                         QuoteDraftField::Account);
    if (input.number.trimmed().isEmpty())
        return problemOf(QStringLiteral("Belge Numarası Gerekli"), QStringLiteral("Teklif/proforma numarasını yazın."),
                         QuoteDraftField::Number);
    // A rate that does not read is refused, never sent as 1.
    const std::optional<double> rate = edocTypedRate(input.currency, input.rate);
    if (!rate || *rate <= 0)
        return problemOf(QStringLiteral("Kur Geçersiz"),
                         panelTypedNumberMessage(input.rate,
                                                 QStringLiteral("Para birimi kuru sıfırdan büyük olmalıdır.")),
                         QuoteDraftField::Rate);
    // Counts with an int because the problem stores the index as one, with -1 kept for "no line".
    for (int index = 0; index < int(input.lines.size()); ++index) {
        if (std::optional<QuoteDraftProblem> problem = problemOfLine(input.lines[std::size_t(index)], index))
            return problem;
    }
    return std::nullopt;
}

// Carries the typed figures but no totals. Texts are trimmed here, so the input may hold them just
// as the user typed them.
Json quoteDraftBody(const QuoteDraftInput &input)
{
    const QString validUntil = input.validUntil.trimmed();
    const QString note = input.note.trimmed();
    Json body = Json::object();
    body["branchId"] = input.branchId && !input.branchId->isEmpty() ? Json(toStd(*input.branchId)) : Json();
    // The fallback only avoids reading an absent optional; quoteDraftProblem has already refused
    // an input without a customer.
    body["accountId"] = toStd(input.accountId.value_or(QString()));
    body["documentType"] = toStd(input.documentType);
    body["quoteNo"] = toStd(input.number.trimmed());
    body["issueDate"] = toStd(input.issueDate.trimmed());
    body["validUntil"] = textOrNull(validUntil);
    body["currencyCode"] = toStd(input.currency.trimmed().toUpper());
    // The same reading as in quoteDraftProblem. The fallback of 1 would hide a rate that does not
    // read, which is why the check has to come first.
    body["currencyRate"] = edocFigureJson(edocTypedRate(input.currency, input.rate).value_or(1));
    // The body holds a list of notes while the dialog has one text: a note becomes a list of one,
    // a blank note an empty list.
    body["notes"] = note.isEmpty() ? Json::array() : Json::array({toStd(note)});
    body["metadata"] = Json::object();
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines)
        lines.push_back(lineBody(line));
    body["lines"] = std::move(lines);
    return body;
}

std::vector<FormChoice> quoteInvoiceTypeChoices()
{
    return {{QStringLiteral("E-Arşiv Fatura"), QStringLiteral("EARSIVFATURA")},
            {QStringLiteral("E-Fatura"), QStringLiteral("EFATURA")}};
}

// Trimming the joined text removes the blank left by a missing code: "D1" and "Ana Depo" give "D1
// Ana Depo", the name alone gives "Ana Depo".
std::vector<FormChoice> quoteWarehouseChoices(const std::vector<Json> &warehouses)
{
    return choicesLedBy(QStringLiteral("Depo seçilmedi"), edocChoicesOf(warehouses, [](const Json &warehouse) {
                            return (panelValue(jsonMember(warehouse, "code"), QString()) + u' '
                                    + panelValue(jsonMember(warehouse, "name")))
                                .trimmed();
                        }));
}

} // namespace korvane
