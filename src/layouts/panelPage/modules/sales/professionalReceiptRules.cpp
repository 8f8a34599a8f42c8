/*
 * Turns a receipt record into the texts of its card and the input of the draft editor, and that
 * input back into a request body, without widgets or state of its own. Line figures stay as typed
 * in the input, and the check, the net and the body each read them anew. The order matters: the
 * check refuses a figure that does not read, while the net and the body count it as 0, so a body
 * is only meaningful after the check has passed. The parts common to other documents come from the
 * edoc functions.
 */
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QHash>

namespace korvane {

namespace {

// A rate from 0 to 100, both ends included.
bool isPercent(double value) { return value >= 0 && value <= 100; }

// A figure typed that does not read says how to write it.
std::optional<SmmDraftProblem> lineProblem(int index, InvoiceLineField field, const QString &typed = {})
{
    return edocLineProblem(
        index, field,
        {QStringLiteral("E-SMM Satırı"),
         panelTypedNumberMessage(typed,
                                 QStringLiteral("Açıklama, miktar, fiyat, KDV ve stopaj oranlarını kontrol edin."))});
}

// Quantity reads with the fallback 0, the price and rates with −1: each then fails its range.
std::optional<SmmDraftProblem> problemOfLine(const InvoiceLineInput &line, int index)
{
    // The fields are checked in a fixed order and the first failure ends the check, so one line
    // reports one problem at a time. A description of spaces alone counts as empty, in step with
    // the trim in smmDraftBody().
    if (line.name.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Name);
    if (panelReadTypedNumber(line.quantity).value_or(0) <= 0)
        return lineProblem(index, InvoiceLineField::Quantity, line.quantity);
    if (panelReadTypedNumber(line.unitPrice).value_or(-1) < 0)
        return lineProblem(index, InvoiceLineField::UnitPrice, line.unitPrice);
    // 0 and 100 pass; 120 fails, and so does a text that does not read, which becomes −1.
    if (!isPercent(panelReadTypedNumber(line.vatRate).value_or(-1)))
        return lineProblem(index, InvoiceLineField::VatRate, line.vatRate);
    if (!isPercent(panelReadTypedNumber(line.withholdingRate).value_or(-1)))
        return lineProblem(index, InvoiceLineField::Withholding, line.withholdingRate);
    return std::nullopt;
}

// For places that refuse nothing: a text that does not read quietly counts as the fallback.
double figure(const QString &typed, double fallback) { return panelReadTypedNumber(typed).value_or(fallback); }

} // namespace

QStringList smmStatusCodes()
{
    return {QStringLiteral("DRAFT"),     QStringLiteral("POSTED"),   QStringLiteral("SENT"),
            QStringLiteral("CANCELLED"), QStringLiteral("ARCHIVED"), QStringLiteral("ERROR")};
}

SmmCardTexts smmCardTexts(const Json &record)
{
    SmmCardTexts card;
    card.id = edocRecordId(record);
    card.title = panelValue(jsonMember(record, "documentNo"), QStringLiteral("Taslak E-SMM"));
    // Upper-cased so that a code written in another case still matches those of smmStatusCodes();
    // a receipt without a status counts as a draft.
    card.status = panelValue(jsonMember(record, "status"), QStringLiteral("DRAFT")).toUpper();
    card.postingStatus =
        panelValue(jsonMember(jsonMember(record, "erpPosting"), "status"), QStringLiteral("NOT_POSTED")).toUpper();
    card.details = edocSnapshotName(record) + QStringLiteral(" • ") + panelDateOnly(jsonMember(record, "issueDate"));
    // The server's own total; "-" when it has not totalled the receipt.
    const QString currency = panelValue(jsonMember(record, "currencyCode"), QStringLiteral("TRY"));
    card.amountLine = QStringLiteral("Net Ödenecek: ")
                      + panelMoney(jsonMember(jsonMember(record, "totals"), "payableAmount"), currency)
                      + QStringLiteral(" • İşletme Kaydı: ") + panelEdocStatusText(card.postingStatus);
    // True only for a receiptId that is present and not empty.
    card.hasProviderId = !panelValue(jsonMember(jsonMember(record, "provider"), "receiptId"), QString()).isEmpty();
    return card;
}

QString smmMenuLabel(const QString &key)
{
    // Supplies the two texts that are particular to this document, posting to the business records
    // and reversing that; the shared function picks the label for the key.
    return edocDocumentMenuLabel(key, QStringLiteral("İşletme Kayıtlarına İşle"),
                                 QStringLiteral("İşletme Kaydını Geri Al"));
}

InvoiceLineInput smmNewLine()
{
    InvoiceLineInput line;
    line.quantity = QStringLiteral("1");
    // Blank rather than 0, so a forgotten price is refused: the check reads a blank as −1, whereas
    // a typed 0 passes.
    line.unitPrice.clear();
    line.vatRate = QStringLiteral("20");
    line.withholdingRate = QStringLiteral("20");
    return line;
}

InvoiceLineInput smmLineOf(const Json &map)
{
    // Starting from a new line is what provides the defaults: each figure is overwritten only if
    // the record has one, so a line without vatRate opens with 20, not 0. The description has no
    // default and opens empty.
    InvoiceLineInput line = smmNewLine();
    line.name = panelValue(jsonMember(map, "description"), QString());
    line.quantity = panelTypedNumberText(jsonMember(map, "quantity"), line.quantity);
    line.unitPrice = panelTypedNumberText(jsonMember(map, "unitPrice"), line.unitPrice);
    line.vatRate = panelTypedNumberText(jsonMember(map, "vatRate"), line.vatRate);
    line.withholdingRate = panelTypedNumberText(jsonMember(map, "withholdingRate"), line.withholdingRate);
    return line;
}

SmmDraftInput smmDraftOf(const Json &record)
{
    SmmDraftInput input;
    // smmLineOf reads the stored lines; smmNewLine provides the single line a record without any
    // still opens with.
    edocReadDraftHeader(input, record, &smmLineOf, &smmNewLine);
    return input;
}

double smmDraftNet(const std::vector<InvoiceLineInput> &lines)
{
    double net = 0;
    for (const InvoiceLineInput &line : lines) {
        const double gross = figure(line.quantity, 0) * figure(line.unitPrice, 0);
        // Both rates apply to the gross, so the withholding is not taken from the VAT. A quantity
        // of 3 at 500 with VAT 20 and withholding 10 gives 1500 + 300 − 150 = 1650.
        net += gross + gross * figure(line.vatRate, 0) / 100 - gross * figure(line.withholdingRate, 0) / 100;
    }
    return net;
}

QString smmNetText(const std::vector<InvoiceLineInput> &lines, const QString &currency)
{
    QString code = currency.trimmed().toUpper();
    if (code.isEmpty())
        code = QStringLiteral("TRY");
    return QStringLiteral("Net: ") + panelMoney(Json(smmDraftNet(lines)), code);
}

std::optional<SmmDraftProblem> smmDraftProblem(const SmmDraftInput &input)
{
    // A rate that does not read ("1,5 TL") is refused, never sent as 1.
    return edocDraftProblem(input, QStringLiteral("E-SMM için cari hesap seçmelisiniz."), &problemOfLine);
}

Json smmDraftBody(const SmmDraftInput &input)
{
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines) {
        Json map = Json::object();
        map["description"] = toStd(line.name.trimmed());
        map["quantity"] = edocFigureJson(figure(line.quantity, 0));
        // C62 is the UN/ECE unit code for "one". The form has no field for the unit, so each line
        // carries this code.
        map["unitCode"] = "C62";
        map["unitPrice"] = edocFigureJson(figure(line.unitPrice, 0));
        map["vatRate"] = edocFigureJson(figure(line.vatRate, 0));
        map["withholdingRate"] = edocFigureJson(figure(line.withholdingRate, 0));
        lines.push_back(std::move(map));
    }
    Json body = edocDraftBodyHead(input, Json::object());
    // Saving sends the whole body, so input.otherNotes, for which the form has no field, goes
    // along with the typed note.
    body["notes"] = edocNotesBody(input.note, input.otherNotes);
    body["lines"] = std::move(lines);
    edocPutTypedDate(body, "issueDate", input.issueDate);
    return body;
}

} // namespace korvane
