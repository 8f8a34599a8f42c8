/*
 * Turns purchase documents and current accounts, as JSON records, into the texts, choices and
 * permitted steps that the purchase screens show. The functions keep no state and work on their
 * arguments alone. A document first passes through purchaseWithChosenLabels, which fills in
 * missing names and figures, and the text functions then read the completed copy. Status handling
 * rests on one normalised code, where a missing status means a draft; badge tone and offered
 * actions follow from it, so they agree for the same document.
 */
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include <QSet>

namespace korvane {

namespace {

const QString kSeparator = QStringLiteral(" • ");

// Gives an empty text for a record without an id. The supplier list and the filter values both use
// this trimmed form, so the same account has the same id in both.
QString idText(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// The supplier's name on a document: the `name` of its `supplier` map.
QString supplierName(const Json &document, const QString &fallback)
{
    const Json &supplier = jsonMember(document, "supplier");
    // A supplier that is missing or is not a map gives the fallback, which the caller picks: the
    // card shows a generic word, the detail a dash.
    if (!supplier.is_object())
        return fallback;
    return panelValue(jsonMember(supplier, "name"), fallback);
}

} // namespace

QString purchaseStatusCode(const Json &document)
{
    const QString status = panelUpper(panelValue(jsonMember(document, "status"), QString()));
    // The default has consequences beyond the label: a document with an id but no status is
    // offered for posting to a user who may manage purchases.
    return status.isEmpty() ? QStringLiteral("DRAFT") : status;
}

QString purchaseStatusText(const QString &status)
{
    const QString code = panelUpper(status.trimmed());
    if (code == QLatin1String("DRAFT"))
        return QStringLiteral("Taslak");
    if (code == QLatin1String("POSTED"))
        return QStringLiteral("İşletme Kayıtlarına İşlendi");
    if (code == QLatin1String("REVERSED"))
        return QStringLiteral("İşletme Kaydı Geri Alındı");
    if (code == QLatin1String("ARCHIVED"))
        return QStringLiteral("Arşivde");
    // Uses the text as given, not the capitals made for comparing: an unknown "Pending" stays
    // "Pending". It is wrapped in Json so that panelValue() can supply its usual dash for a blank
    // one.
    return panelValue(Json(toStd(status)));
}

PurchaseBadgeTone purchaseBadgeTone(const QString &status)
{
    const QString code = panelUpper(status.trimmed());
    if (code == QLatin1String("POSTED"))
        return PurchaseBadgeTone::Posted;
    if (code == QLatin1String("DRAFT"))
        return PurchaseBadgeTone::Draft;
    // Reversed, archived and unknown codes share this tone, so a status added on the server needs
    // no change here to be displayed.
    return PurchaseBadgeTone::Other;
}

QString purchaseCurrency(const Json &document)
{
    const QString currency = panelUpper(panelValue(jsonMember(document, "currencyCode"), QString()));
    return currency.isEmpty() ? QStringLiteral("TRY") : currency;
}

PurchaseCardTexts purchaseCardTexts(const Json &document)
{
    PurchaseCardTexts texts;
    texts.id = idText(document);
    texts.title = panelValue(jsonMember(document, "documentNo"), QStringLiteral("Alış Belgesi"));
    // An unknown code is shown as the server wrote it; a missing one is a draft.
    const Json &status = jsonMember(document, "status");
    const QString written = panelValue(status, QString());
    texts.statusText = purchaseStatusText(written.isEmpty() ? QStringLiteral("DRAFT") : written);
    // The tone comes from the normalised code and the text from the written one. Both read a
    // missing status as DRAFT, so the badge cannot say "Taslak" in another status's colour.
    texts.tone = purchaseBadgeTone(purchaseStatusCode(document));
    texts.supplierLine = supplierName(document, QStringLiteral("Tedarikçi")) + kSeparator
                         + panelDateOnly(jsonMember(document, "issueDate"));
    // A null due date leaves the whole "Vade" part out, so the line ends with the issue date.
    if (!jsonMember(document, "dueDate").is_null())
        texts.supplierLine += QStringLiteral(" • Vade: ") + panelDateOnly(jsonMember(document, "dueDate"));
    const QString currency = purchaseCurrency(document);
    texts.totalsLine = QStringLiteral("Ara Toplam: ") + panelMoney(jsonMember(document, "subtotalAmount"), currency)
                       + QStringLiteral(" • KDV: ") + panelMoney(jsonMember(document, "vatTotalAmount"), currency)
                       + QStringLiteral(" • Genel Toplam: ")
                       + panelMoney(jsonMember(document, "grandTotalAmount"), currency);
    return texts;
}

std::vector<Json> purchaseSuppliers(JsonRows accounts)
{
    std::vector<Json> suppliers;
    QSet<QString> seen;
    for (const Json &account : accounts) {
        const QString id = idText(account);
        // The first record of an id decides, even when a later one would qualify.
        if (id.isEmpty() || seen.contains(id))
            continue;
        // The id is noted before status and type are checked. If id 7 comes first as a customer
        // and later as a supplier, the second record is skipped and 7 is not offered at all.
        seen.insert(id);
        const QString status = panelUpper(panelValue(jsonMember(account, "status"), QStringLiteral("ACTIVE")));
        // Capitals and trimming allow for differently written types, so " supplier" passes the
        // test below. An account with no type gives an empty text and is left out.
        const QString type =
            panelUpper(panelMapValue(account, {QStringLiteral("accountType"), QStringLiteral("type")}, QString()))
                .trimmed();
        if (status == QLatin1String("ACTIVE") && (type == QLatin1String("SUPPLIER") || type == QLatin1String("BOTH")))
            suppliers.push_back(account);
    }
    return suppliers;
}

std::vector<FormChoice> purchaseStatusFilterChoices()
{
    // The second value is what the screen stores and sends as the status filter; nullopt stands
    // for no filter. The "all" entry must stay first, since clearing the filters selects index 0.
    return {{QStringLiteral("Tüm Durumlar"), std::nullopt},
            {QStringLiteral("Taslak"), QStringLiteral("DRAFT")},
            {QStringLiteral("İşletme Kayıtlarına İşlendi"), QStringLiteral("POSTED")},
            {QStringLiteral("İşletme Kaydı Geri Alındı"), QStringLiteral("REVERSED")},
            {QStringLiteral("Arşivde"), QStringLiteral("ARCHIVED")}};
}

std::vector<FormChoice> purchaseSupplierFilterChoices(JsonRows accounts)
{
    std::vector<FormChoice> choices{{QStringLiteral("Tüm Tedarikçiler"), std::nullopt}};
    for (const Json &supplier : purchaseSuppliers(accounts)) {
        const QString code =
            panelMapValue(supplier, {QStringLiteral("code"), QStringLiteral("accountCode")}, QString()).trimmed();
        // The outer trim removes the joining blank when one part is empty: code "120" and name
        // "Deneme" give "120 Deneme", no code gives "Deneme".
        choices.push_back({(code + u' ' + erpAccountDisplayName(supplier)).trimmed(), idText(supplier)});
    }
    return choices;
}

Json purchaseWithChosenLabels(Json document, JsonRows accounts, const std::vector<Json> &products)
{
    // The document is taken by value, so all the filling below changes this copy and not the
    // caller's record. Anything that is not a map goes back untouched.
    if (!document.is_object())
        return document;
    fillChosenMap(document, "supplier", "supplierAccountId", accounts,
                  {{"name",
                    {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("title"),
                     QStringLiteral("shortName"), QStringLiteral("legalName")}}});
    double subtotal = 0;
    double vatTotal = 0;
    // Stays true only if there is at least one line and each line can be calculated. A document
    // without lines thus gets no totals, instead of zeros that would look like real amounts.
    bool complete = jsonMember(document, "lines").is_array() && !document["lines"].empty();
    if (jsonMember(document, "lines").is_array()) {
        for (Json &line : document["lines"]) {
            if (!line.is_object()) {
                complete = false;
                continue;
            }
            // Code and name are filled before the figures are checked, so a line without a
            // quantity or price still shows its product.
            fillChosenText(line, "productCode", "productId", products,
                           {QStringLiteral("productCode"), QStringLiteral("code")});
            fillChosenText(line, "productName", "productId", products,
                           {QStringLiteral("productName"), QStringLiteral("name")});
            const std::optional<double> quantity = chosenNumber(line, "quantity");
            const std::optional<double> price = chosenNumber(line, "unitPrice");
            // A line that cannot be calculated is left out of the sums and blocks the totals of
            // the whole document, because a partial sum would pass for the full one.
            if (!quantity || !price) {
                complete = false;
                continue;
            }
            // Quantity 3 at a price of 10.50 gives a net of 31.50. A line without a VAT rate
            // counts with rate 0 and still leaves the document complete.
            const double net = erpLineNet(*quantity, *price);
            const double vat = erpLineVat(*quantity, *price, chosenNumber(line, "vatRate").value_or(0));
            if (!chosenPresent(line, "lineTotal"))
                line["lineTotal"] = net;
            if (!chosenPresent(line, "vatAmount"))
                line["vatAmount"] = vat;
            // The sums take the figures calculated here, also where the line keeps a lineTotal or
            // vatAmount of its own.
            subtotal += net;
            vatTotal += vat;
        }
    }
    if (complete) {
        // Rounding comes before the grand total is formed, so three totals filled in here add up
        // as displayed: 31.50 and 6.30 give 37.80. Each total is checked separately, and one that
        // the record already holds is kept.
        subtotal = erpRound2(subtotal);
        vatTotal = erpRound2(vatTotal);
        if (!chosenPresent(document, "subtotalAmount"))
            document["subtotalAmount"] = subtotal;
        if (!chosenPresent(document, "vatTotalAmount"))
            document["vatTotalAmount"] = vatTotal;
        if (!chosenPresent(document, "grandTotalAmount"))
            document["grandTotalAmount"] = erpRound2(subtotal + vatTotal);
    }
    return document;
}

PurchaseDetailTexts purchaseDetailTexts(const Json &document)
{
    PurchaseDetailTexts texts;
    const QString currency = purchaseCurrency(document);
    texts.title = QStringLiteral("Alış • ") + panelValue(jsonMember(document, "documentNo"));
    texts.supplier = supplierName(document, QStringLiteral("-"));
    // Goes through the normalised code, so a missing status reads as a draft here too, and an
    // unknown one appears in capitals.
    texts.status = purchaseStatusText(purchaseStatusCode(document));
    texts.issueDate = panelDateOnly(jsonMember(document, "issueDate"));
    texts.dueDate = panelDateOnly(jsonMember(document, "dueDate"));
    texts.grandTotal = panelMoney(jsonMember(document, "grandTotalAmount"), currency);
    const Json &lines = jsonMember(document, "lines");
    if (lines.is_array()) {
        for (const Json &line : lines) {
            // Skipped elements leave no gap, so a position in texts.lines need not match the
            // position in the document's own array.
            if (!line.is_object())
                continue;
            PurchaseDetailLine shown;
            // The trim removes the leading blank that a line without a product code would
            // otherwise have.
            shown.name = (panelValue(jsonMember(line, "productCode"), QString()) + u' '
                          + panelMapValue(line, {QStringLiteral("productName"), QStringLiteral("description")}))
                             .trimmed();
            shown.quantity = panelNumber(jsonMember(line, "quantity")) + u' '
                             + panelUnitName(panelValue(jsonMember(line, "unitCode"), QString()))
                             + QStringLiteral(" × ") + panelMoney(jsonMember(line, "unitPrice"), currency);
            shown.total = panelMoney(jsonMember(line, "lineTotal"), currency);
            texts.lines.push_back(std::move(shown));
        }
    }
    const QString note = panelValue(jsonMember(document, "note"), QString());
    if (!note.isEmpty())
        texts.note = QStringLiteral("Not: ") + note;
    return texts;
}

// The card leaves its button out when this is false, so no detail is requested with an empty id.
bool purchaseDetailOffered(const Json &document) { return recordHasId(document); }

PurchaseDetailActions purchaseDetailActions(const Json &document, bool canManage)
{
    const QString status = purchaseStatusCode(document);
    // Right and id are required for both steps, so they are tested once. As the status is a single
    // code, at most one step is offered: a draft gives {true, false}, a posted document {false,
    // true}, and a reversed, archived or unknown one neither.
    const bool actionable = canManage && recordHasId(document);
    return {actionable && status == QLatin1String("DRAFT"), actionable && status == QLatin1String("POSTED")};
}

} // namespace korvane
