/*
 * Converts despatch notes between the server's JSON, the texts of a list card and the draft a form
 * edits. A record becomes a draft through despatchDraftOf(), which reads its lines with
 * despatchLineOf(); despatchDraftProblem() checks the draft and despatchDraftBody() writes it back
 * as JSON. That order matters, because the body is written without checking again. The functions
 * keep no state, and what is common to e-documents is left to shared helpers, which receive the
 * despatch's own line functions as arguments.
 */
#include "layouts/panelPage/modules/sales/despatchRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QHash>

namespace korvane {

namespace {

const QString kLineTitle = QStringLiteral("İrsaliye Satırı");

// Codes are compared in capitals, so "sent" becomes "SENT". QString::toUpper() ignores the user's
// locale, so under a Turkish one "i" still becomes "I", not "İ".
QString upperCode(const Json &value, const QString &fallback) { return panelValue(value, fallback).toUpper(); }

QString productLabel(const Json &product)
{
    return panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
}

QString warehouseLabel(const Json &warehouse)
{
    return panelMapValue(warehouse, {QStringLiteral("warehouseName"), QStringLiteral("name"), QStringLiteral("code")});
}

// Blank text is sent as JSON null, not as an empty string.
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(toStd(text)); }

std::optional<DespatchDraftProblem> lineProblem(int index, InvoiceLineField field, const QString &message)
{
    return edocLineProblem(index, field, {kLineTitle, message});
}

// Returns the first problem only, checked in the order name, quantity, unit, price. A line with a
// name, quantity "0" and no unit is therefore reported at its quantity, and at its unit once the
// quantity is corrected.
std::optional<DespatchDraftProblem> problemOfLine(const InvoiceLineInput &line, int index)
{
    const QString missing = QStringLiteral("Her satırda ürün adı, birim ve sıfırdan büyük miktar bulunmalıdır.");
    if (line.name.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Name, missing);
    // Unreadable text gives nullopt and is refused like zero or a negative number;
    // panelTypedNumberMessage() picks the message from what was typed.
    const std::optional<double> quantity = panelReadTypedNumber(line.quantity);
    if (!quantity || *quantity <= 0)
        return lineProblem(index, InvoiceLineField::Quantity, panelTypedNumberMessage(line.quantity, missing));
    if (line.unit.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Unit, missing);
    // A price that does not read is refused, never sent as 0.
    if (panelTypedNumberRefused(line.unitPrice))
        return lineProblem(index, InvoiceLineField::UnitPrice, panelTypedNumberRefusal());
    return std::nullopt;
}

} // namespace

QStringList despatchStatusCodes()
{
    return {QStringLiteral("DRAFT"),     QStringLiteral("POSTED"),    QStringLiteral("SENT"),
            QStringLiteral("DELIVERED"), QStringLiteral("CANCELLED"), QStringLiteral("ARCHIVED"),
            QStringLiteral("ERROR")};
}

// Every text has a fallback, so a sparse record still gives a full card. With no number, status,
// posting or lines it shows "Taslak", DRAFT, NOT_POSTED and "0 kalem".
DespatchCardTexts despatchCardTexts(const Json &record)
{
    DespatchCardTexts card;
    card.id = edocRecordId(record);
    card.title = panelValue(jsonMember(record, "documentNo"), QStringLiteral("Taslak"));
    card.status = upperCode(jsonMember(record, "status"), QStringLiteral("DRAFT"));
    card.postingStatus =
        upperCode(jsonMember(jsonMember(record, "stockPosting"), "status"), QStringLiteral("NOT_POSTED"));
    const Json &lines = jsonMember(record, "lines");
    // Anything but an array counts as no lines.
    const int lineCount = lines.is_array() ? int(lines.size()) : 0;
    card.details = edocSnapshotName(record) + QStringLiteral(" • ") + panelDateOnly(jsonMember(record, "issueDate"))
                   + QStringLiteral(" • ") + QString::number(lineCount) + QStringLiteral(" kalem");
    const Json &provider = jsonMember(record, "provider");
    // The provider's own word, untranslated.
    QString sending = panelValue(jsonMember(provider, "status"), QString());
    // Without a word from the provider the note's own status decides, which works because
    // upperCode() has already put it in capitals.
    if (sending.isEmpty())
        sending = card.status == QLatin1String("SENT") ? QStringLiteral("Gönderildi")
                                                       : QStringLiteral("Henüz gönderilmedi");
    card.postingLine = QStringLiteral("Stok: ") + panelEdocStatusText(card.postingStatus)
                       + QStringLiteral(" • MYS AltYapı Sağlayıcı: ") + sending;
    // Stays empty when the note has no warehouse; DespatchModule::postStock() takes that as the
    // sign to ask for one.
    card.warehouseId = panelValue(jsonMember(record, "warehouseId"), QString());
    card.hasProviderId = !panelValue(jsonMember(provider, "despatchId"), QString()).isEmpty();
    return card;
}

// Only the two stock steps need wording of their own here; the shared helper gets it along with
// the key.
QString despatchMenuLabel(const QString &key)
{
    return edocDocumentMenuLabel(key, QStringLiteral("Stoktan Düş"), QStringLiteral("Stok Etkisini Geri Al"));
}

// Each entry pairs the label shown with the code that is stored in the draft and sent as
// eDespatchType.
std::vector<FormChoice> despatchTypeChoices()
{
    return {{QStringLiteral("Sevk İrsaliyesi"), QStringLiteral("SEVK")},
            {QStringLiteral("Matbudan E-İrsaliye"), QStringLiteral("MATBUDAN")}};
}

std::vector<FormChoice> despatchProfileChoices()
{
    return {{QStringLiteral("Temel İrsaliye"), QStringLiteral("TEMELIRSALIYE")},
            {QStringLiteral("İDİS İrsaliyesi"), QStringLiteral("IDISIRSALIYE")},
            {QStringLiteral("HKS İrsaliyesi"), QStringLiteral("HKSIRSALIYE")}};
}

std::vector<FormChoice> despatchProductChoices(const std::vector<Json> &products)
{
    return choicesLedBy(QStringLiteral("Elle Ürün Gir"), edocChoicesOf(products, &productLabel));
}

// The leading entry leaves the warehouse open. A draft may be saved that way, as the body then
// carries null, and the warehouse is asked for when the stock is posted.
std::vector<FormChoice> despatchWarehouseChoices(const std::vector<Json> &warehouses)
{
    return choicesLedBy(QStringLiteral("Daha Sonra Seç"), edocChoicesOf(warehouses, &warehouseLabel));
}

std::vector<FormChoice> despatchBranchChoices(const std::vector<Json> &branches)
{
    return edocCompanyWideBranchChoices(branches);
}

// The price starts blank, not at a number, so a line nobody priced is sent without a price.
InvoiceLineInput despatchNewLine()
{
    InvoiceLineInput line = salesNewLine(true);
    line.unitPrice.clear();
    return line;
}

// Starts from a new line, so whatever is not read here keeps its starting value. A line without a
// product id counts as typed by hand. A missing quantity becomes "1" and a missing unit C62, while
// a missing price stays blank and so is not turned into 0 by the next save.
InvoiceLineInput despatchLineOf(const Json &map)
{
    InvoiceLineInput line = despatchNewLine();
    line.productId = edocOptionalId(map, "productId");
    line.manual = !line.productId;
    line.code = panelValue(jsonMember(map, "productCode"), QString());
    line.name = panelValue(jsonMember(map, "productName"), QString());
    line.unit = panelValue(jsonMember(map, "unitCode"), QStringLiteral("C62"));
    line.quantity = panelTypedNumberText(jsonMember(map, "quantity"), QStringLiteral("1"));
    line.unitPrice = panelTypedNumberText(jsonMember(map, "unitPrice"), QString());
    return line;
}

// The shared header and the lines are read first, then the fields only a despatch has. Type and
// profile pass their current value as the fallback, so a new note, or a record lacking them, keeps
// the defaults of DespatchDraftInput.
DespatchDraftInput despatchDraftOf(const Json &record)
{
    DespatchDraftInput input;
    edocReadDraftHeader(input, record, &despatchLineOf, &despatchNewLine);
    input.warehouseId = edocOptionalId(record, "warehouseId");
    input.despatchType = panelValue(jsonMember(record, "eDespatchType"), input.despatchType);
    input.profile = panelValue(jsonMember(record, "profile"), input.profile);
    input.actualDate = panelDateOnly(jsonMember(record, "actualReferralDate"), QString());
    return input;
}

// Works on its own copy of the line and returns it. When a product is found, its code, name and
// unit replace what was typed: a missing code or name becomes empty, a missing unit C62. Quantity
// and price are not filled from the product here.
InvoiceLineInput despatchLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                         const std::vector<Json> &products)
{
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, true)) {
        line.code = panelMapValue(*product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString());
        line.name = panelMapValue(*product, {QStringLiteral("productName"), QStringLiteral("name")}, QString());
        line.unit = panelMapValue(*product, {QStringLiteral("unitCode")}, QStringLiteral("C62"));
    }
    return line;
}

// Adds the despatch's own parts to the shared check: the message for a missing account and the
// check for one line.
std::optional<DespatchDraftProblem> despatchDraftProblem(const DespatchDraftInput &input)
{
    return edocDraftProblem(input, QStringLiteral("E-İrsaliye için cari hesap seçmelisiniz."), &problemOfLine);
}

// Expects a draft that passed despatchDraftProblem(). A quantity that does not read would be
// written as 0 here, and it is that check which stops it beforehand.
Json despatchDraftBody(const DespatchDraftInput &input)
{
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines) {
        Json map = Json::object();
        // The key is written even without a product, with null as its value.
        map["productId"] = line.productId ? Json(toStd(*line.productId)) : Json();
        map["productCode"] = textOrNull(line.code.trimmed());
        map["productName"] = toStd(line.name.trimmed());
        map["unitCode"] = toStd(line.unit.trimmed());
        map["quantity"] = edocFigureJson(panelReadTypedNumber(line.quantity).value_or(0));
        // A blank price leaves the key out, which differs from a typed "0", sent as the figure 0.
        if (!line.unitPrice.trimmed().isEmpty())
            map["unitPrice"] = edocFigureJson(panelReadTypedNumber(line.unitPrice).value_or(0));
        lines.push_back(std::move(map));
    }
    // Collects the fields only a despatch has, for edocDraftBodyHead() to use with the shared
    // ones. The head creates the body, so it must come before the lines, notes and dates are
    // added.
    Json own = Json::object();
    own["warehouseId"] = input.warehouseId ? Json(toStd(*input.warehouseId)) : Json();
    own["eDespatchType"] = toStd(input.despatchType);
    own["profile"] = toStd(input.profile);
    Json body = edocDraftBodyHead(input, own);
    body["lines"] = std::move(lines);
    // The form edits a single note; otherNotes goes along with it because a save sends the whole
    // body.
    body["notes"] = edocNotesBody(input.note, input.otherNotes);
    edocPutTypedDate(body, "issueDate", input.issueDate);
    edocPutTypedDate(body, "actualReferralDate", input.actualDate);
    return body;
}

} // namespace korvane
