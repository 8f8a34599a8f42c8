/*
 * Turns dealer orders and the setup wizard's input into texts, choices, refusals and request
 * bodies, without touching a widget or sending anything. Typed figures stay text until they are
 * needed: b2bSetupProblem refuses bad ones first, and the body builders then read the same text
 * again. The three bodies form a chain, since the customer body needs the catalogue's id and the
 * order body needs the customer's. b2bNextStep, b2bStepKey and b2bCreatedNote read the state of a
 * run, so that a stopped setup goes on from where it failed.
 */
#include "layouts/panelPage/modules/sales/b2bRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

namespace korvane {

namespace {

// A figure of a row: what does not read counts as 0.
double figure(const QString &typed) { return panelReadTypedNumber(typed).value_or(0); }

// Callers trim first, so a field holding only spaces goes out as null and not as "".
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(toStd(text)); }

// The row stays -1 and the row field None for a refusal that concerns the form as a whole.
B2bSetupProblem problemOf(const QString &title, const QString &message, B2bSetupField field, int row = -1,
                          InvoiceLineField rowField = InvoiceLineField::None)
{
    return B2bSetupProblem{{title, message}, field, row, rowField};
}

// Returns the first refusal of one row. The checks build on each other: the comparison of quantity
// with minimum comes last, when both are known to be above 0.
std::optional<B2bSetupProblem> problemOfRow(const InvoiceLineInput &row, int index)
{
    const QString position = QString::number(index + 1);
    // The typed text goes along so that the message can depend on it; a missing product has no
    // typed text and passes none.
    const auto missing = [&](InvoiceLineField field, const QString &typed = {}) {
        return problemOf(QStringLiteral("Ürün ") + position + QStringLiteral(" Eksik"),
                         panelTypedNumberMessage(typed,
                                                 QStringLiteral("Ürün, fiyat ve miktar bilgilerini kontrol edin.")),
                         B2bSetupField::Row, index, field);
    };
    if (!row.productId || row.productId->trimmed().isEmpty())
        return missing(InvoiceLineField::Product);
    // A dealer price that does not read is refused, never put into the catalogue as 0.
    const std::optional<double> price = panelReadTypedNumber(row.unitPrice);
    // A price of 0 passes, so a row from b2bNewRow gets through this check with its "0" untouched.
    if (!price || *price < 0)
        return missing(InvoiceLineField::UnitPrice, row.unitPrice);
    // Here figure() is enough: unreadable text becomes 0, and 0 is refused just like a typed 0 or
    // a negative number.
    const double minimum = figure(row.minimum);
    if (minimum <= 0)
        return missing(InvoiceLineField::Minimum, row.minimum);
    const double quantity = figure(row.quantity);
    if (quantity <= 0)
        return missing(InvoiceLineField::Quantity, row.quantity);
    // The 0.0001 absorbs small differences between decimal figures. With a minimum of 5, 4.99995
    // passes (5.00005 is not below 5) while 4.9998 is refused (4.9999 is).
    if (quantity + 0.0001 < minimum)
        return problemOf(QStringLiteral("Minimum Sipariş Miktarı"),
                         position
                             + QStringLiteral(". satırdaki sipariş miktarı katalog minimum miktarından düşük olamaz."),
                         B2bSetupField::Row, index, InvoiceLineField::Quantity);
    return std::nullopt;
}

} // namespace

QString b2bStatusText(const QString &status)
{
    static const std::vector<std::pair<QString, QString>> kTexts = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("SUBMITTED"), QStringLiteral("Bayi Gönderdi")},
        {QStringLiteral("APPROVED"), QStringLiteral("Onaylandı")},
        {QStringLiteral("REJECTED"), QStringLiteral("Reddedildi")},
        {QStringLiteral("CONVERTED"), QStringLiteral("Teklife Dönüştü")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return salesStatusText(kTexts, status);
}

B2bOrderCardTexts b2bOrderCardTexts(const Json &order)
{
    B2bOrderCardTexts texts;
    texts.id = edocRecordId(order);
    texts.status = toQString(jsonText(jsonMember(order, "status")));
    texts.title = QStringLiteral("B2B Sipariş ") + panelValue(jsonMember(order, "orderNo"));
    texts.statusText = b2bStatusText(texts.status);
    const Json &account = jsonMember(order, "account");
    // An order without a nested account object gets a small one built from its flat accountName,
    // so both forms are named by the same function.
    texts.account =
        erpAccountDisplayName(account.is_object() ? account : Json{{"accountName", jsonMember(order, "accountName")}});
    texts.total = panelMoney(jsonMember(order, "grandTotalAmount"),
                             panelValue(jsonMember(order, "currencyCode"), QStringLiteral("TRY")));
    return texts;
}

// Compares the stored code as it is, so "approved" in lower case offers nothing, whatever label
// the card shows. The id is needed because the conversion is requested by order id.
bool b2bConversionOffered(const Json &order, bool canManage)
{
    return canManage && toQString(jsonText(jsonMember(order, "status"))) == QLatin1String("APPROVED")
           && !edocRecordId(order).trimmed().isEmpty();
}

std::vector<FormChoice> b2bStatusFilterChoices()
{
    return codeFilterChoices(QStringLiteral("Tüm Durumlar"),
                             {"DRAFT", "SUBMITTED", "APPROVED", "REJECTED", "CONVERTED"}, &b2bStatusText);
}

B2bSetupStart b2bSetupStart(qint64 epochMilliseconds)
{
    // Drops the first seven digits: 1700000123456 leaves "123456", giving "B2B-123456" and
    // "B2B-SIP-123456". The six digits left come round again after 1,000,000 ms, so these are
    // proposals to edit, not unique ids.
    const QString digits = QString::number(epochMilliseconds).mid(7);
    return {QStringLiteral("B2B-") + digits, QStringLiteral("B2B-SIP-") + digits};
}

std::vector<FormChoice> b2bProductChoices(const std::vector<Json> &products)
{
    return edocChoicesOf(products, [](const Json &product) {
        // The code's fallback is an empty text, unlike the name's, so a product without a code
        // shows no "-" before the bullet.
        return panelMapValue(product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString())
               + QStringLiteral(" • ")
               + panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
    });
}

std::vector<FormChoice> b2bBranchChoices(const std::vector<Json> &branches)
{
    std::vector<FormChoice> choices = edocChoicesOf(branches, [](const Json &branch) {
        return panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")});
    });
    // Put in front after the branches are turned into choices. Its missing value is what
    // b2bOrderBody later sends as a null branchId.
    choices.insert(choices.begin(), FormChoice{QStringLiteral("Firma Geneli"), std::nullopt});
    return choices;
}

// The figures are texts because a row keeps what the user types; they are read as numbers only
// when checked, totalled or sent.
InvoiceLineInput b2bNewRow()
{
    InvoiceLineInput row;
    row.manual = false;
    row.unitPrice = QStringLiteral("0");
    row.minimum = QStringLiteral("1");
    row.quantity = QStringLiteral("1");
    return row;
}

// The unnamed list keeps the signature the line list expects of its product callback. A price
// already typed survives a change of product.
InvoiceLineInput b2bRowWithProduct(InvoiceLineInput row, const std::optional<QString> &productId,
                                   const std::vector<Json> &)
{
    row.productId = productId;
    return row;
}

double b2bEstimatedTotal(const std::vector<InvoiceLineInput> &rows)
{
    double total = 0;
    for (const InvoiceLineInput &row : rows)
        total += figure(row.unitPrice) * figure(row.quantity);
    // Rounded once, on the sum: three rows of 0.333 × 1 give 0.999 and so 1.00, where rounding
    // each row would give 0.99.
    return erpRound2(total);
}

// Checks the form's head before its rows and stops at the first refusal, so the user gets one
// message and one field at a time.
std::optional<B2bSetupProblem> b2bSetupProblem(const B2bSetupInput &input)
{
    const QString incomplete = QStringLiteral("Bayi carisi, katalog kodu ve katalog adını doldurun.");
    if (!input.accountId || input.accountId->trimmed().isEmpty())
        return problemOf(QStringLiteral("Eksik Bilgi"), incomplete, B2bSetupField::Account);
    if (input.catalogCode.trimmed().isEmpty())
        return problemOf(QStringLiteral("Eksik Bilgi"), incomplete, B2bSetupField::CatalogCode);
    // Measured after trimming, so " A " counts as one character and is refused with the same
    // message as an empty name.
    if (input.catalogName.trimmed().size() < 2)
        return problemOf(QStringLiteral("Eksik Bilgi"), incomplete, B2bSetupField::CatalogName);
    // A limit that does not read must not become no limit; a blank one is none.
    if (panelTypedNumberRefused(input.creditLimit))
        return problemOf(QStringLiteral("Kredi Limiti Okunamadı"), panelTypedNumberRefusal(),
                         B2bSetupField::CreditLimit);
    if (input.rows.empty())
        return problemOf(QStringLiteral("Ürün Gerekli"), QStringLiteral("B2B kataloğuna en az bir ürün ekleyin."),
                         B2bSetupField::AddRow);
    for (int index = 0; index < int(input.rows.size()); ++index) {
        if (std::optional<B2bSetupProblem> problem = problemOfRow(input.rows[std::size_t(index)], index))
            return problem;
    }
    return std::nullopt;
}

// Expects input that b2bSetupProblem has passed. Without that check a missing product would go out
// as an empty id and an unreadable price as 0. Order quantities are left out, so changing one does
// not change this body.
Json b2bCatalogBody(const B2bSetupInput &input)
{
    Json items = Json::array();
    for (const InvoiceLineInput &row : input.rows) {
        Json item = Json::object();
        item["productId"] = toStd(row.productId.value_or(QString()));
        item["price"] = edocFigureJson(figure(row.unitPrice));
        item["minQuantity"] = edocFigureJson(figure(row.minimum));
        items.push_back(std::move(item));
    }
    Json body = Json::object();
    body["code"] = toStd(input.catalogCode.trimmed());
    body["name"] = toStd(input.catalogName.trimmed());
    body["currencyCode"] = "TRY";
    body["items"] = std::move(items);
    return body;
}

Json b2bCustomerBody(const B2bSetupInput &input, const QString &catalogId)
{
    const std::optional<double> limit = panelReadTypedMoney(input.creditLimit);
    Json body = Json::object();
    body["accountId"] = toStd(input.accountId.value_or(QString()));
    body["catalogId"] = toStd(catalogId);
    body["externalUserRef"] = textOrNull(input.externalRef.trimmed());
    // Tests whether a limit was read, not its size: a typed 0 is sent as 0, and only a missing
    // limit becomes null.
    body["creditLimit"] = limit ? edocFigureJson(*limit) : Json();
    return body;
}

// Lines carry only product and quantity; the prices and minimums went out with the catalogue.
Json b2bOrderBody(const B2bSetupInput &input, const QString &customerId)
{
    Json lines = Json::array();
    for (const InvoiceLineInput &row : input.rows) {
        Json line = Json::object();
        line["productId"] = toStd(row.productId.value_or(QString()));
        line["quantity"] = edocFigureJson(figure(row.quantity));
        lines.push_back(std::move(line));
    }
    Json body = Json::object();
    body["customerId"] = toStd(customerId);
    // No choice and an empty id both become null, the company-wide order.
    body["branchId"] = input.branchId && !input.branchId->isEmpty() ? Json(toStd(*input.branchId)) : Json();
    body["orderNo"] = toStd(input.orderNo.trimmed());
    body["customerNote"] = textOrNull(input.note.trimmed());
    body["lines"] = std::move(lines);
    return body;
}

// The catalogue is asked about first, so a customerId without a catalogId still leads back to
// Catalog. Order is also the answer once both ids exist, since a run records no order id.
B2bSetupStep b2bNextStep(const B2bSetupRun &run)
{
    if (!run.catalogId)
        return B2bSetupStep::Catalog;
    if (!run.customerId)
        return B2bSetupStep::Customer;
    return B2bSetupStep::Order;
}

// Compares whole bodies by content. If a catalogue was sent with key K1 and failed, an unchanged
// retry uses K1 again; after a price goes from 10 to 12 the bodies differ and freshKey is taken.
// Anything that varies between attempts, such as a timestamp, would defeat this if put into a
// body.
QString b2bStepKey(const std::optional<B2bSentStep> &last, const Json &body, const QString &freshKey)
{
    return last && !last->key.isEmpty() && last->body == body ? last->key : freshKey;
}

QString b2bCreatedNote(const B2bSetupRun &run, const QString &catalogCode)
{
    // The empty text is also the signal by which the dialog hides its note.
    if (!run.catalogId)
        return {};
    const QString catalog = QStringLiteral("Katalog (") + catalogCode.trimmed() + u')';
    if (!run.customerId)
        return catalog
               + QStringLiteral(" oluşturuldu. Tekrar denediğinizde yeniden oluşturulmaz; kurulum bayi "
                                "bağlantısı adımından devam eder.");
    return catalog
           + QStringLiteral(" ve bayi bağlantısı oluşturuldu. Tekrar denediğinizde yeniden oluşturulmazlar; "
                            "kurulum sipariş adımından devam eder.");
}

} // namespace korvane
