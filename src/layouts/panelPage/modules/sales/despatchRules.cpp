#include "layouts/panelPage/modules/sales/despatchRules.h"

#include "components/panelComponent/panelFormat.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QHash>

namespace korvane {

namespace {

const QString kLineTitle = QStringLiteral("İrsaliye Satırı");

QString upperCode(const Json &value, const QString &fallback)
{
    return panelValue(value, fallback).toUpper();
}

std::optional<QString> idOrNone(const Json &value)
{
    const QString id = panelValue(value, QString());
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

QString productLabel(const Json &product)
{
    return panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")});
}

QString warehouseLabel(const Json &warehouse)
{
    return panelMapValue(warehouse, {QStringLiteral("warehouseName"), QStringLiteral("name"), QStringLiteral("code")});
}

// `none` first, standing for no value, then the records' choices.
std::vector<FormChoice> ledBy(const QString &none, std::vector<FormChoice> choices)
{
    choices.insert(choices.begin(), FormChoice{none, std::nullopt});
    return choices;
}

Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(toStd(text)); }

std::optional<DespatchDraftProblem> lineProblem(int index, InvoiceLineField field, const QString &message)
{
    return edocLineProblem(index, field, {kLineTitle, message});
}

std::optional<DespatchDraftProblem> problemOfLine(const InvoiceLineInput &line, int index)
{
    const QString missing = QStringLiteral("Her satırda ürün adı, birim ve sıfırdan büyük miktar bulunmalıdır.");
    if (line.name.trimmed().isEmpty())
        return lineProblem(index, InvoiceLineField::Name, missing);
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
    return {QStringLiteral("DRAFT"),     QStringLiteral("POSTED"),   QStringLiteral("SENT"),
            QStringLiteral("DELIVERED"), QStringLiteral("CANCELLED"), QStringLiteral("ARCHIVED"),
            QStringLiteral("ERROR")};
}

DespatchCardTexts despatchCardTexts(const Json &record)
{
    DespatchCardTexts card;
    card.id = edocRecordId(record);
    card.title = panelValue(jsonMember(record, "documentNo"), QStringLiteral("Taslak"));
    card.status = upperCode(jsonMember(record, "status"), QStringLiteral("DRAFT"));
    card.stockStatus = upperCode(jsonMember(jsonMember(record, "stockPosting"), "status"), QStringLiteral("NOT_POSTED"));
    const Json &lines = jsonMember(record, "lines");
    const int lineCount = lines.is_array() ? int(lines.size()) : 0;
    card.details = edocSnapshotName(record) + QStringLiteral(" • ") + panelDateOnly(jsonMember(record, "issueDate"))
                   + QStringLiteral(" • ") + QString::number(lineCount) + QStringLiteral(" kalem");
    const Json &provider = jsonMember(record, "provider");
    // The provider's own word, untranslated.
    QString sending = panelValue(jsonMember(provider, "status"), QString());
    if (sending.isEmpty())
        sending = card.status == QLatin1String("SENT") ? QStringLiteral("Gönderildi")
                                                       : QStringLiteral("Henüz gönderilmedi");
    card.postingLine = QStringLiteral("Stok: ") + panelEdocStatusText(card.stockStatus)
                       + QStringLiteral(" • MYS AltYapı Sağlayıcı: ") + sending;
    card.warehouseId = panelValue(jsonMember(record, "warehouseId"), QString());
    card.hasProviderId = !panelValue(jsonMember(provider, "despatchId"), QString()).isEmpty();
    return card;
}

QStringList despatchMenuEntries(const DespatchCardTexts &card, bool canManage, bool canSend)
{
    EdocMenuState state;
    state.id = card.id;
    state.status = card.status;
    state.posted = card.stockStatus == QLatin1String("POSTED");
    state.hasProviderId = card.hasProviderId;
    return edocDocumentMenuEntries(state, canManage, canSend);
}

QString despatchMenuLabel(const QString &key)
{
    return edocDocumentMenuLabel(key, QStringLiteral("Stoktan Düş"), QStringLiteral("Stok Etkisini Geri Al"));
}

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
    return ledBy(QStringLiteral("Elle Ürün Gir"), edocChoicesOf(products, &productLabel));
}

std::vector<FormChoice> despatchWarehouseChoices(const std::vector<Json> &warehouses)
{
    return ledBy(QStringLiteral("Daha Sonra Seç"), edocChoicesOf(warehouses, &warehouseLabel));
}

std::vector<FormChoice> despatchBranchChoices(const std::vector<Json> &branches)
{
    return edocCompanyWideBranchChoices(branches);
}

InvoiceLineInput despatchNewLine()
{
    InvoiceLineInput line;
    line.manual = true;
    line.unit = QStringLiteral("C62");
    line.quantity = QStringLiteral("1");
    line.unitPrice.clear();
    return line;
}

InvoiceLineInput despatchLineOf(const Json &map)
{
    InvoiceLineInput line = despatchNewLine();
    line.productId = idOrNone(jsonMember(map, "productId"));
    line.manual = !line.productId;
    line.code = panelValue(jsonMember(map, "productCode"), QString());
    line.name = panelValue(jsonMember(map, "productName"), QString());
    line.unit = panelValue(jsonMember(map, "unitCode"), QStringLiteral("C62"));
    line.quantity = panelTypedNumberText(jsonMember(map, "quantity"), QStringLiteral("1"));
    line.unitPrice = panelTypedNumberText(jsonMember(map, "unitPrice"), QString());
    return line;
}

DespatchDraftInput despatchDraftOf(const Json &record)
{
    DespatchDraftInput input;
    input.accountId = idOrNone(jsonMember(record, "accountId"));
    input.warehouseId = idOrNone(jsonMember(record, "warehouseId"));
    input.branchId = idOrNone(jsonMember(record, "branchId"));
    input.despatchType = panelValue(jsonMember(record, "eDespatchType"), input.despatchType);
    input.profile = panelValue(jsonMember(record, "profile"), input.profile);
    input.currency = panelValue(jsonMember(record, "currencyCode"), input.currency);
    input.rate = panelTypedNumberText(jsonMember(record, "currencyRate"), input.rate);
    input.issueDate = panelDateOnly(jsonMember(record, "issueDate"), QString());
    input.actualDate = panelDateOnly(jsonMember(record, "actualReferralDate"), QString());
    // Only the first note is edited here; the others go back as they came.
    EdocNotes notes = edocNotesOf(record);
    input.note = notes.first;
    input.otherNotes = std::move(notes.others);
    const Json &lines = jsonMember(record, "lines");
    if (lines.is_array()) {
        for (const Json &line : lines) {
            if (line.is_object())
                input.lines.push_back(despatchLineOf(line));
        }
    }
    if (input.lines.empty())
        input.lines.push_back(despatchNewLine());
    return input;
}

InvoiceLineInput despatchLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                         const std::vector<Json> &products)
{
    line.productId = productId;
    line.manual = !productId;
    if (const std::optional<Json> product = invoiceFindProduct(products, productId)) {
        line.code = panelMapValue(*product, {QStringLiteral("productCode"), QStringLiteral("code")}, QString());
        line.name = panelMapValue(*product, {QStringLiteral("productName"), QStringLiteral("name")}, QString());
        line.unit = panelMapValue(*product, {QStringLiteral("unitCode")}, QStringLiteral("C62"));
    }
    return line;
}

std::optional<DespatchDraftProblem> despatchDraftProblem(const DespatchDraftInput &input)
{
    if (std::optional<DespatchDraftProblem> problem = edocHeaderProblem(
            input.accountId, input.currency, input.rate, QStringLiteral("E-İrsaliye için cari hesap seçmelisiniz.")))
        return problem;
    for (int index = 0; index < int(input.lines.size()); ++index) {
        if (std::optional<DespatchDraftProblem> problem = problemOfLine(input.lines[std::size_t(index)], index))
            return problem;
    }
    return std::nullopt;
}

Json despatchDraftBody(const DespatchDraftInput &input)
{
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines) {
        Json map = Json::object();
        map["productId"] = line.productId ? Json(toStd(*line.productId)) : Json();
        map["productCode"] = textOrNull(line.code.trimmed());
        map["productName"] = toStd(line.name.trimmed());
        map["unitCode"] = toStd(line.unit.trimmed());
        map["quantity"] = edocFigureJson(panelReadTypedNumber(line.quantity).value_or(0));
        if (!line.unitPrice.trimmed().isEmpty())
            map["unitPrice"] = edocFigureJson(panelReadTypedNumber(line.unitPrice).value_or(0));
        lines.push_back(std::move(map));
    }
    Json body = Json::object();
    body["accountId"] = toStd(input.accountId.value_or(QString()));
    body["branchId"] = input.branchId ? Json(toStd(*input.branchId)) : Json();
    body["warehouseId"] = input.warehouseId ? Json(toStd(*input.warehouseId)) : Json();
    body["eDespatchType"] = toStd(input.despatchType);
    body["profile"] = toStd(input.profile);
    body["currencyCode"] = toStd(input.currency.trimmed().toUpper());
    body["currencyRate"] = edocFigureJson(edocTypedRate(input.currency, input.rate).value_or(1));
    body["lines"] = std::move(lines);
    body["notes"] = edocNotesBody(input.note, input.otherNotes);
    if (!input.issueDate.trimmed().isEmpty())
        body["issueDate"] = toStd(panelEdocApiDate(input.issueDate));
    if (!input.actualDate.trimmed().isEmpty())
        body["actualReferralDate"] = toStd(panelEdocApiDate(input.actualDate));
    return body;
}

} // namespace korvane
