#include "layouts/panelPage/modules/sales/posRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

namespace korvane {

namespace {

QString text(const Json &value) { return panelValue(value, QString()); }

// A typed figure; what does not read counts as 0 (the checks refuse where 0 is wrong).
double figure(const QString &typed) { return panelReadTypedNumber(typed).value_or(0); }
// A payment is a sum of money: to the kuruş, as it is shown and sent.
double money(const QString &typed) { return panelReadTypedMoney(typed).value_or(0); }

PosSaleProblem lineProblem(int index, InvoiceLineField field, const QString &typed = {})
{
    return {{QStringLiteral("Satır %1 Eksik").arg(index + 1),
             panelTypedNumberMessage(typed, QStringLiteral("Ürün, miktar, fiyat ve KDV bilgilerini kontrol edin."))},
            PosSaleField::Line,
            index,
            field};
}

std::optional<PosSaleProblem> problemOfLine(const InvoiceLineInput &line, int index, const PosWarehouseStock &stock)
{
    if (!line.productId || line.productId->isEmpty())
        return lineProblem(index, InvoiceLineField::Product);
    const std::optional<double> typedQuantity = panelReadTypedNumber(line.quantity);
    if (!typedQuantity || *typedQuantity <= 0)
        return lineProblem(index, InvoiceLineField::Quantity, line.quantity);
    const double quantity = *typedQuantity;
    // A price or a VAT rate that is blank or does not read is refused, never sent as 0.
    const std::optional<double> price = panelReadTypedNumber(line.unitPrice);
    if (!price || *price < 0)
        return lineProblem(index, InvoiceLineField::UnitPrice, line.unitPrice);
    if (!invoiceReadRate(line.vatRate, std::nullopt))
        return lineProblem(index, InvoiceLineField::VatRate, line.vatRate);
    // Only against what is known: an unknown stock is the server's to judge.
    const std::optional<double> available = posAvailableFor(stock, line.productId);
    if (available && quantity > *available + 0.0001)
        return PosSaleProblem{{QStringLiteral("Yetersiz Kullanılabilir Stok"),
                               QStringLiteral("Seçilen POS deposunda %1 kullanılabilir stok var. İstenen miktar %2.")
                                   .arg(panelNumber(Json(*available)), panelNumber(Json(quantity)))},
                              PosSaleField::Line,
                              index,
                              InvoiceLineField::Quantity};
    return std::nullopt;
}

} // namespace

QString posStatusText(const QString &status)
{
    static const std::vector<std::pair<QString, QString>> kTexts = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("COMPLETED"), QStringLiteral("Tamamlandı")},
        {QStringLiteral("VOIDED"), QStringLiteral("Geri Alındı")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return salesStatusText(kTexts, status);
}

PosTerminalCardTexts posTerminalCardTexts(const Json &terminal)
{
    const Json &warehouse = salesNestedMap(terminal, "warehouse");
    PosTerminalCardTexts texts;
    texts.title = text(jsonMember(terminal, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(terminal, "name"));
    texts.warehouse = (QStringLiteral("Depo: ") + text(jsonMember(warehouse, "code")) + u' '
                       + panelValue(jsonMember(warehouse, "name")))
                          .trimmed();
    texts.status = panelValue(jsonMember(terminal, "status"));
    return texts;
}

PosSaleCardTexts posSaleCardTexts(const Json &sale)
{
    const Json &terminal = salesNestedMap(sale, "terminal");
    PosSaleCardTexts texts;
    texts.id = edocRecordId(sale);
    texts.title = QStringLiteral("Satış ") + panelValue(jsonMember(sale, "saleNo"));
    texts.statusText = posStatusText(text(jsonMember(sale, "status")));
    texts.terminal =
        text(jsonMember(terminal, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(terminal, "name"));
    texts.total = panelMoney(jsonMember(salesNestedMap(sale, "totals"), "grand"),
                             panelValue(jsonMember(sale, "currencyCode"), QStringLiteral("TRY")));
    return texts;
}

bool posVoidOffered(const Json &sale, bool canManage)
{
    return canManage && jsonMember(sale, "status") == Json("COMPLETED") && !edocRecordId(sale).trimmed().isEmpty();
}

std::vector<FormChoice> posStatusFilterChoices()
{
    return {{QStringLiteral("Tüm Durumlar"), std::nullopt},
            {QStringLiteral("Tamamlandı"), QStringLiteral("COMPLETED")},
            {QStringLiteral("Geri Alındı"), QStringLiteral("VOIDED")}};
}

QString posTerminalLabel(const Json &terminal)
{
    return text(jsonMember(terminal, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(terminal, "name"));
}

std::vector<FormChoice> posTerminalChoices(const std::vector<Json> &terminals)
{
    return edocChoicesOf(terminals, &posTerminalLabel);
}

std::vector<FormChoice> posTerminalFilterChoices(const std::vector<Json> &terminals)
{
    return choicesLedBy(QStringLiteral("Tüm Terminaller"), posTerminalChoices(terminals));
}

std::vector<FormChoice> posWarehouseChoices(const std::vector<Json> &warehouses)
{
    return edocChoicesOf(warehouses, [](const Json &warehouse) {
        return text(jsonMember(warehouse, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(warehouse, "name"));
    });
}

std::optional<QString> posWarehouseBranch(const std::vector<Json> &warehouses,
                                          const std::optional<QString> &warehouseId)
{
    if (!warehouseId)
        return std::nullopt;
    for (const Json &warehouse : warehouses) {
        if (edocRecordId(warehouse) != *warehouseId)
            continue;
        const QString branch = text(jsonMember(warehouse, "branchId"));
        return branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
    }
    return std::nullopt;
}

std::optional<FormWarning> posTerminalProblem(const PosTerminalInput &input)
{
    if (!input.warehouseId || input.warehouseId->isEmpty() || input.code.trimmed().isEmpty()
        || input.name.trimmed().size() < 2)
        return FormWarning{QStringLiteral("Eksik Bilgi"),
                           QStringLiteral("Depo, terminal kodu ve terminal adını doldurun.")};
    return std::nullopt;
}

Json posTerminalBody(const PosTerminalInput &input)
{
    Json body = Json::object();
    body["branchId"] = input.branchId && !input.branchId->isEmpty() ? Json(toStd(*input.branchId)) : Json();
    body["warehouseId"] = toStd(input.warehouseId.value_or(QString()));
    body["code"] = toStd(input.code.trimmed());
    body["name"] = toStd(input.name.trimmed());
    return body;
}

std::optional<FormWarning> posVoidProblem(const QString &reason)
{
    if (reason.trimmed().size() < 3)
        return FormWarning{QStringLiteral("Neden Gerekli"), QStringLiteral("Geri alma nedenini yazın.")};
    return std::nullopt;
}

std::optional<Json> posFindTerminal(const std::vector<Json> &terminals, const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const Json &terminal : terminals) {
        if (edocRecordId(terminal) == *id)
            return terminal;
    }
    return std::nullopt;
}

std::optional<QString> posTerminalWarehouseId(const Json &terminal)
{
    const Json &warehouse = jsonMember(terminal, "warehouse");
    const QString id = warehouse.is_object() ? text(jsonMember(warehouse, "id"))
                                             : text(jsonMember(terminal, "warehouseId"));
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

std::optional<double> posAvailableFor(const PosWarehouseStock &stock, const std::optional<QString> &productId)
{
    if (!stock.known)
        return std::nullopt;
    if (!productId || productId->isEmpty())
        return 0.0;
    for (const Json &row : stock.rows) {
        const Json &nestedProduct = jsonMember(row, "product");
        const QString product = text(jsonMember(row, "productId")).isEmpty() && nestedProduct.is_object()
                                    ? text(jsonMember(nestedProduct, "id"))
                                    : text(jsonMember(row, "productId"));
        const QString warehouse = text(jsonMember(row, "warehouseId"));
        // The rows were read for this warehouse; a row naming another one is not its stock.
        if (product != *productId || (!warehouse.isEmpty() && warehouse != stock.warehouseId))
            continue;
        if (std::optional<double> available = panelReadNumber(jsonMember(row, "availableQuantity")))
            return available;
        return panelReadNumber(jsonMember(row, "quantity")).value_or(0);
    }
    // Beyond the pages read the product may well have stock.
    return stock.complete ? std::optional<double>(0.0) : std::nullopt;
}

std::vector<FormChoice> posAccountChoices(JsonRows accounts)
{
    return choicesLedBy(QStringLiteral("Perakende / Cari Seçilmedi"), edocChoicesOf(accounts, &erpAccountDisplayName));
}

std::vector<FormChoice> posProductChoices(const std::vector<Json> &products, const PosWarehouseStock &stock)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products) {
        const QString id = edocRecordId(product);
        if (id.isEmpty())
            continue;
        const std::optional<double> available = posAvailableFor(stock, id);
        choices.push_back({salesProductLabel(product) + QStringLiteral(" — Kullanılabilir: ")
                               + (available ? panelNumber(Json(*available)) : QStringLiteral("-")),
                           id});
    }
    return choices;
}

InvoiceLineInput posNewLine()
{
    InvoiceLineInput line;
    line.manual = false;
    return line;
}

InvoiceLineInput posLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                    const std::vector<Json> &products)
{
    if (const std::optional<Json> product = invoiceTieProduct(line, productId, products, false))
        line.vatRate = salesProductVat(*product);
    return line;
}

std::vector<FormChoice> posPaymentTypeChoices()
{
    return {{QStringLiteral("Nakit"), QStringLiteral("CASH")},
            {QStringLiteral("Kart"), QStringLiteral("CARD")},
            {QStringLiteral("Havale / EFT"), QStringLiteral("TRANSFER")},
            {QStringLiteral("Diğer"), QStringLiteral("OTHER")}};
}

PosTotals posTotals(const std::vector<InvoiceLineInput> &lines, const std::vector<PosPaymentInput> &payments)
{
    PosTotals totals;
    for (const InvoiceLineInput &line : lines)
        totals.grand += erpLineGrand(figure(line.quantity), figure(line.unitPrice), figure(line.vatRate));
    for (const PosPaymentInput &payment : payments)
        totals.paid += money(payment.amount);
    totals.grand = erpRound2(totals.grand);
    totals.paid = erpRound2(totals.paid);
    return totals;
}

PosBalanceText posBalanceText(const PosTotals &totals)
{
    if (erpNearlyEqual(totals.grand, totals.paid))
        return {QStringLiteral("Durum"), QStringLiteral("Dengede")};
    return {QStringLiteral("Kalan / Fazla"), panelMoney(Json(erpRound2(totals.grand - totals.paid)))};
}

QString posSinglePaymentAmount(double grand) { return QString::number(grand, 'f', 2); }

QString posSaleNumber(qint64 epochMilliseconds)
{
    return QStringLiteral("POS-") + QString::number(epochMilliseconds).mid(5);
}

std::optional<PosSaleProblem> posSaleProblem(const PosSaleInput &input, const PosWarehouseStock &stock)
{
    if (!input.terminalId || input.terminalId->isEmpty())
        return PosSaleProblem{
            {QStringLiteral("Terminal Seçin"), QStringLiteral("Satışın yapılacağı POS terminalini seçin.")}};
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        if (std::optional<PosSaleProblem> problem = problemOfLine(input.lines[i], int(i), stock))
            return problem;
    }
    const FormWarning noPayment{QStringLiteral("Ödeme Eksik"),
                                QStringLiteral("En az bir geçerli ödeme satırı ekleyin.")};
    if (input.payments.empty())
        return PosSaleProblem{noPayment, PosSaleField::Payment};
    for (std::size_t i = 0; i < input.payments.size(); ++i) {
        const QString &amount = input.payments[i].amount;
        if (money(amount) <= 0)
            return PosSaleProblem{{noPayment.title, panelTypedNumberMessage(amount, noPayment.message)},
                                  PosSaleField::Payment,
                                  int(i)};
    }
    const PosTotals totals = posTotals(input.lines, input.payments);
    if (!erpNearlyEqual(totals.paid, totals.grand)) {
        const QString grand = panelMoney(Json(totals.grand));
        return PosSaleProblem{{QStringLiteral("Ödeme Toplamı Eşleşmiyor"),
                               QStringLiteral("Satış toplamı %1; ödeme toplamı %1 olmalıdır.").arg(grand)},
                              PosSaleField::Payment};
    }
    return std::nullopt;
}

Json posSaleBody(const PosSaleInput &input, const QString &postingKey)
{
    Json body = Json::object();
    body["terminalId"] = toStd(input.terminalId.value_or(QString()));
    body["accountId"] = input.accountId && !input.accountId->isEmpty() ? Json(toStd(*input.accountId)) : Json();
    body["saleNo"] = toStd(input.saleNo.trimmed());
    body["currencyCode"] = "TRY";
    body["postingKey"] = toStd(postingKey);
    Json lines = Json::array();
    for (const InvoiceLineInput &line : input.lines) {
        Json item = Json::object();
        item["productId"] = toStd(line.productId.value_or(QString()));
        item["quantity"] = edocFigureJson(figure(line.quantity));
        item["unitPrice"] = edocFigureJson(figure(line.unitPrice));
        item["vatRate"] = edocFigureJson(figure(line.vatRate));
        lines.push_back(std::move(item));
    }
    body["lines"] = std::move(lines);
    Json payments = Json::array();
    for (const PosPaymentInput &payment : input.payments) {
        Json item = Json::object();
        item["paymentType"] = toStd(payment.paymentType);
        item["amount"] = edocFigureJson(money(payment.amount));
        const QString reference = payment.reference.trimmed();
        item["reference"] = reference.isEmpty() ? Json() : Json(toStd(reference));
        item["metadata"] = Json::object();
        payments.push_back(std::move(item));
    }
    body["payments"] = std::move(payments);
    return body;
}

} // namespace korvane
