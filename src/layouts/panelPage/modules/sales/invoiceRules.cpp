/*
 * Turns invoice records into what the screens show, without widgets and without changing the
 * caller's data. invoiceWithChosenLabels runs first and fills in missing names, dates, line
 * amounts and totals; the list columns and invoiceDetailTexts then read the completed record. A
 * stored figure goes before a computed one throughout. The header functions take a draft header
 * and return a changed copy in which the profile follows the document type, and the choice
 * functions give the matching dropdown entries. Members that are missing or have an unexpected
 * type lead to fallback texts.
 */
#include "layouts/panelPage/modules/sales/invoiceRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

namespace korvane {

namespace {

const QString kEfatura = QStringLiteral("EFATURA");
// This code serves as a document type and as the profile of that type, so it appears in both roles
// below.
const QString kEarsiv = QStringLiteral("EARSIVFATURA");
const QString kBasicProfile = QStringLiteral("TEMELFATURA");

// The helpers here return references, so the null and the empty map they fall back on are statics
// that outlive the call.
const Json &noValue()
{
    static const Json none;
    return none;
}

const Json &emptyMap()
{
    static const Json empty = Json::object();
    return empty;
}

// A part of the record that is not a map reads as an empty one.
const Json &mapPart(const Json &record, const char *key)
{
    const Json &part = jsonMember(record, key);
    return part.is_object() ? part : emptyMap();
}

// The first of `keys` that the map holds at all (a blank text counts; only null is missing).
const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // An example: grandTotalAmount null and payableAmount 120 give 120, while a
        // grandTotalAmount of 0 is taken as it is.
        const Json &value = jsonMember(map, key);
        if (!value.is_null())
            return value;
    }
    return noValue();
}

// A missing status becomes an empty text first. The text is wrapped in Json again because
// panelStatusText takes a Json value.
QString statusTextOf(const Json &record)
{
    return panelStatusText(Json(toStd(panelMapValue(record, {QStringLiteral("status")}, QString()))));
}

// Reads the snapshot alone, not accountId. For an invoice that carries only the id, the name has
// to be put there beforehand by invoiceWithChosenLabels.
QString listAccountText(const Json &invoice)
{
    const Json &snapshot = jsonMember(invoice, "accountSnapshot");
    if (!snapshot.is_object())
        return QStringLiteral("-");
    return panelMapValue(snapshot,
                         {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")});
}

// `value` is a plain function pointer, so a lambda passed here cannot capture anything.
SmartTableColumn column(const QString &key, const QString &label, qreal width, QString (*value)(const Json &),
                        SmartColumnKind kind = SmartColumnKind::Text, bool filterable = false)
{
    return smartRuleColumn(key, label, width, filterable, value, kind);
}

// Keeps a value that the standard choices do not know selectable, so that a form showing an older
// or foreign record does not silently lose it. The value is compared, not the label, and a known
// one is not added twice.
void appendCurrent(std::vector<FormChoice> &choices, const QString &current, const QString &prefix)
{
    for (const FormChoice &choice : choices) {
        if (choice.value == current)
            return;
    }
    choices.push_back({prefix + current, current});
}

// The line's net from its quantity, price and discount; nullopt when a figure does not read.
std::optional<double> computedLineNet(const Json &line)
{
    // Quantity and price are both required; a missing discount counts as 0, so it does not stop
    // the computation.
    const std::optional<double> quantity = chosenNumber(line, "quantity");
    const std::optional<double> price = chosenNumber(line, "unitPrice");
    if (!quantity || !price)
        return std::nullopt;
    return erpLineNet(*quantity, *price, chosenNumber(line, "discountRate").value_or(0));
}

// Fills what each line lacks and sums the lines.
ChosenLineSums completeLines(Json &lines, const std::vector<Json> &products)
{
    if (lines.is_array()) {
        for (Json &line : lines) {
            // An entry that is not a map is left untouched, since it has no members to fill.
            if (!line.is_object())
                continue;
            fillChosenText(line, "productName", "productId", products,
                           {QStringLiteral("productName"), QStringLiteral("name")});
            // A net is added only when none of the three amounts the detail dialog can show is
            // present. A stored lineNetAmount goes before the computed net; if neither can be had,
            // the line stays without one.
            if (!chosenPresent(line, "netAmount") && !chosenPresent(line, "lineExtensionAmount")
                && !chosenPresent(line, "grossAmount")) {
                if (const std::optional<double> stored = chosenNumber(line, "lineNetAmount"))
                    line["netAmount"] = *stored;
                else if (const std::optional<double> net = computedLineNet(line))
                    line["netAmount"] = *net;
            }
        }
    }
    // Summed after the loop, so the amounts just filled in are counted.
    return chosenLineSums(lines);
}

} // namespace

// Takes the invoice by value and returns the completed copy; anything but a map comes back
// unchanged. Values already present are kept, so running it again on its own result does no harm
// to them.
Json invoiceWithChosenLabels(Json invoice, JsonRows accounts, const std::vector<Json> &products)
{
    if (!invoice.is_object())
        return invoice;
    fillChosenMap(invoice, "accountSnapshot", "accountId", accounts,
                  {{"accountName",
                    {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")}},
                   {"accountCode", {QStringLiteral("accountCode"), QStringLiteral("code")}}});
    if (!chosenPresent(invoice, "issueDate") && chosenPresent(invoice, "createdAt"))
        invoice["issueDate"] = invoice["createdAt"];

    // Access with [] creates a null "lines" member when the record has none. The check below
    // removes it again, so an invoice without lines does not gain an empty member.
    const ChosenLineSums sums = completeLines(invoice["lines"], products);
    if (invoice["lines"].is_null())
        invoice.erase("lines");
    Json totals = jsonMember(invoice, "totals").is_object() ? invoice["totals"] : Json::object();
    // A stored lineExtensionAmount is preferred as the subtotal, and is used even when the line
    // sums turn out incomplete.
    if (!chosenPresent(totals, "subtotalAmount")) {
        if (const std::optional<double> stored = chosenNumber(totals, "lineExtensionAmount"))
            totals["subtotalAmount"] = *stored;
    }
    // Sums that are not complete fill nothing: a total over some of the lines would look like the
    // real one.
    if (sums.complete) {
        const double subtotal = erpRound2(sums.net);
        const double vat = erpRound2(sums.vat);
        // Adds the rounded parts so that the total matches the two figures shown above it. With
        // two decimals, net 10.004 and VAT 2.004 give 10.00 + 2.00 = 12.00, whereas rounding the
        // raw sum 12.008 would give 12.01.
        const double grand = erpRound2(subtotal + vat);
        if (!chosenPresent(totals, "subtotalAmount"))
            totals["subtotalAmount"] = subtotal;
        if (!chosenPresent(totals, "taxTotalAmount"))
            totals["taxTotalAmount"] = vat;
        // Each of the two totals borrows the other before the computed one is used. With
        // payableAmount 118 stored and 120 computed, grandTotalAmount becomes 118. With neither
        // stored, this step sets grandTotalAmount to 120 and the next one copies it to
        // payableAmount.
        if (!chosenPresent(totals, "grandTotalAmount"))
            totals["grandTotalAmount"] = chosenNumber(totals, "payableAmount").value_or(grand);
        if (!chosenPresent(totals, "payableAmount"))
            totals["payableAmount"] = chosenNumber(totals, "grandTotalAmount").value_or(grand);
    }
    // Written back only when it holds something, so a record without any totals does not get an
    // empty map.
    if (!totals.empty())
        invoice["totals"] = std::move(totals);
    return invoice;
}

// A code other than these two is shown as it stands.
QString invoiceDocumentText(const QString &code)
{
    if (code == kEfatura)
        return QStringLiteral("E-Fatura");
    if (code == kEarsiv)
        return QStringLiteral("E-Arşiv");
    return code;
}

// The draft word stands in when neither number has a value.
QString invoiceNumberText(const Json &invoice)
{
    return panelMapValue(invoice, {QStringLiteral("documentNo"), QStringLiteral("invoiceNo")},
                         QStringLiteral("Taslak"));
}

QString invoiceCurrency(const Json &invoice)
{
    return panelMapValue(invoice, {QStringLiteral("currencyCode")}, QStringLiteral("TRY"));
}

// Looks for the grand total before the payable amount; the detail dialog asks for these two in the
// opposite order.
QString invoiceListTotalText(const Json &invoice)
{
    const Json &totals = jsonMember(invoice, "totals");
    const Json &amount = totals.is_object() ? firstPresent(totals, {"grandTotalAmount", "payableAmount", "totalAmount"})
                                            : noValue();
    return panelMoney(amount, invoiceCurrency(invoice));
}

// Keys and order are both relied on: InvoiceModule locks the column by the key "documentNo", and
// the fold rank below is given to index 1, the document type. A column inserted before it shifts
// that index.
std::vector<SmartTableColumn> invoiceListColumns()
{
    std::vector<SmartTableColumn> columns{
        column(QStringLiteral("documentNo"), QStringLiteral("Belge No"), 175, &invoiceNumberText),
        column(
            QStringLiteral("documentType"), QStringLiteral("Belge Türü"), 150,
            [](const Json &row) { return invoiceDocumentText(panelMapValue(row, {QStringLiteral("documentType")})); },
            SmartColumnKind::Text, true),
        column(QStringLiteral("account"), QStringLiteral("Cari"), 240, &listAccountText),
        column(
            QStringLiteral("date"), QStringLiteral("Tarih"), 120,
            [](const Json &row) { return panelDateOnly(jsonMember(row, "issueDate")); }, SmartColumnKind::Date),
        column(QStringLiteral("total"), QStringLiteral("Toplam"), 150, &invoiceListTotalText, SmartColumnKind::Money),
        column(QStringLiteral("status"), QStringLiteral("Durum"), 135, &statusTextOf, SmartColumnKind::Status, true),
    };
    // On a laptop's width the document type gives its room first: the account's name keeps more.
    columns[1].foldRank = 1;
    return columns;
}

QString invoiceRowId(const Json &invoice) { return panelMapValue(invoice, {QStringLiteral("id")}); }

// The short record kept for the recent list. It holds ready texts, so its title and subtitle show
// the invoice as it was when opened.
Json invoiceEntityRef(const Json &invoice)
{
    Json ref = Json::object();
    ref["moduleKey"] = "fatura";
    ref["id"] = toStd(invoiceRowId(invoice));
    ref["type"] = "Fatura";
    ref["title"] = toStd(panelMapValue(invoice, {QStringLiteral("documentNo"), QStringLiteral("invoiceNo")},
                                       QStringLiteral("Taslak Fatura")));
    ref["subtitle"] = toStd(statusTextOf(invoice));
    return ref;
}

// ---- Header ----

InvoiceHeader invoiceHeaderWithDocumentType(InvoiceHeader header, const QString &documentType)
{
    // A change of type resets the profile, because the old one may not belong to the new type.
    // From EFATURA with TICARIFATURA to EARSIVFATURA the profile becomes EARSIVFATURA; going back
    // gives TEMELFATURA, not the earlier TICARIFATURA.
    header.documentType = documentType;
    header.profile = documentType == kEarsiv ? kEarsiv : kBasicProfile;
    return header;
}

InvoiceHeader invoiceHeaderWithProfile(InvoiceHeader header, const QString &profile)
{
    header.profile = profile;
    return header;
}

InvoiceHeader invoiceHeaderWithInvoiceType(InvoiceHeader header, const QString &invoiceType)
{
    header.invoiceType = invoiceType;
    // A return on an e-invoice is put on the basic profile. Choosing another invoice type
    // afterwards leaves that profile in place, and an e-archive header keeps its own.
    if (invoiceType == QLatin1String("IADE") && header.documentType == kEfatura)
        header.profile = kBasicProfile;
    return header;
}

std::vector<FormChoice> invoiceDocumentTypeChoices()
{
    return {{QStringLiteral("E-Fatura"), kEfatura}, {QStringLiteral("E-Arşiv"), kEarsiv}};
}

// Offers the profiles of the document type plus the current one if it is not among them.
// EARSIVFATURA with the current profile TEMELFATURA gives two entries, the second labelled "Mevcut
// Profil: TEMELFATURA".
std::vector<FormChoice> invoiceProfileChoices(const QString &documentType, const QString &currentProfile)
{
    std::vector<FormChoice> choices;
    if (documentType == kEarsiv)
        choices = {{QStringLiteral("E-Arşiv Fatura"), kEarsiv}};
    else
        choices = {{QStringLiteral("Temel Fatura"), kBasicProfile},
                   {QStringLiteral("Ticari Fatura"), QStringLiteral("TICARIFATURA")}};
    appendCurrent(choices, currentProfile, QStringLiteral("Mevcut Profil: "));
    return choices;
}

std::vector<FormChoice> invoiceTypeChoices(const QString &currentType)
{
    std::vector<FormChoice> choices = {{QStringLiteral("Satış"), QStringLiteral("SATIS")},
                                       {QStringLiteral("İade"), QStringLiteral("IADE")},
                                       {QStringLiteral("İstisna"), QStringLiteral("ISTISNA")},
                                       {QStringLiteral("Tevkifat"), QStringLiteral("TEVKIFAT")}};
    appendCurrent(choices, currentType, QStringLiteral("Mevcut Tip: "));
    return choices;
}

// ---- Detail ----

InvoiceDetailTexts invoiceDetailTexts(const Json &invoice)
{
    // Taken once and used for the line prices and the totals alike, so all amounts of the dialog
    // carry the same currency.
    const QString currency = invoiceCurrency(invoice);
    const auto money = [&currency](const Json &value) { return panelMoney(value, currency); };

    InvoiceDetailTexts texts;
    texts.title =
        invoiceDocumentText(panelMapValue(invoice, {QStringLiteral("documentType")})) + QStringLiteral(" Detayı");
    texts.status = panelStatusText(jsonMember(invoice, "status"));
    texts.number = panelMapValue(invoice, {QStringLiteral("documentNo")}, QStringLiteral("Taslak"));
    texts.date = panelDate(jsonMember(invoice, "issueDate"));
    texts.account = panelMapValue(mapPart(invoice, "accountSnapshot"),
                                  {QStringLiteral("accountName"), QStringLiteral("shortName")});

    const Json &provider = mapPart(invoice, "provider");
    // The provider's invoice id decides whether the invoice counts as sent; a status without that
    // id still shows the not-sent text.
    if (panelValue(jsonMember(provider, "invoiceId"), QString()).isEmpty()) {
        texts.provider = QStringLiteral("Henüz MYS AltYapı Sağlayıcı / GİB tarafına gönderilmedi.");
    } else {
        // Upper-cased before the lookup, so the spelling of the provider's status does not matter;
        // a missing one is looked up as UNKNOWN.
        const QString status = panelUpper(panelValue(jsonMember(provider, "status"), QStringLiteral("UNKNOWN")));
        texts.provider = QStringLiteral("MYS AltYapı Sağlayıcı durumu: ") + panelStatusText(Json(toStd(status)));
    }

    const Json &lines = jsonMember(invoice, "lines");
    if (lines.is_array()) {
        for (const Json &element : lines) {
            // An entry that is not a map still gets its row, with fallback texts, so the dialog
            // lists as many lines as the record has.
            const Json &line = element.is_object() ? element : emptyMap();
            InvoiceDetailLine shown;
            shown.name = panelValue(jsonMember(line, "productName"));
            shown.figures = panelNumber(jsonMember(line, "quantity")) + QStringLiteral(" × ")
                            + money(jsonMember(line, "unitPrice")) + QStringLiteral("  •  KDV %")
                            + panelNumber(jsonMember(line, "vatRate"));
            // The same three amounts that completeLines checks before it fills in a net; a new one
            // has to be added in both places.
            shown.amount = money(firstPresent(line, {"netAmount", "lineExtensionAmount", "grossAmount"}));
            texts.lines.push_back(shown);
        }
    }

    const Json &totals = mapPart(invoice, "totals");
    texts.subtotal = QStringLiteral("Ara Toplam: ") + money(jsonMember(totals, "subtotalAmount"));
    texts.taxTotal = QStringLiteral("KDV: ") + money(jsonMember(totals, "taxTotalAmount"));
    // The amount to pay goes first here, and the grand total is used only when that is missing.
    texts.grandTotal =
        QStringLiteral("Genel Toplam: ") + money(firstPresent(totals, {"payableAmount", "grandTotalAmount"}));
    return texts;
}

} // namespace korvane
