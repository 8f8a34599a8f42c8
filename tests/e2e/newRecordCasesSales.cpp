// The create forms of invoices, e-documents, quotes, point of sale, marketplaces, dealers and
// e-document credits.
#include "e2e/newRecordValues.h"

#include "layouts/panelPage/modules/sales/b2bRules.h"
#include "layouts/panelPage/modules/sales/despatchRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"
#include "layouts/panelPage/modules/sales/marketplaceRules.h"
#include "layouts/panelPage/modules/sales/posRules.h"
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"
#include "layouts/panelPage/modules/sales/reconciliationRules.h"

namespace korvane::test::e2e {

// A namespace of its own: the test programs compile several files as one.
namespace salesCases {

const QString kAccounts = QStringLiteral("accounts");
const QString kProducts = QStringLiteral("products");

// QLatin1String reads one byte as one character, which suits plain codes such as "120.01.007".
// Text with letters like ş or ğ cannot go through here and needs QStringLiteral, as in the names
// below.
QString accountId(NewRecordRun &r, const char *code)
{
    return r.idWhere(kAccounts, "accountCode", QLatin1String(code));
}
QString productId(NewRecordRun &r, const char *code)
{
    return r.idWhere(kProducts, "productCode", QLatin1String(code));
}

// Three of Portland Çimento at 10 less 10 % at 20 % VAT: 27,00 net, 32,40 in all.
InvoiceLineInput cementLine(NewRecordRun &r)
{
    // The line is first built from the product, found by id in the panel's loaded products. The
    // assignments after it set quantity, price, discount and VAT outright, so the totals do not
    // hang on the product's own values.
    InvoiceLineInput line = invoiceNewLine(r.panel.core().products.get(), productId(r, "URN-001"));
    line.quantity = QStringLiteral("3");
    line.unitPrice = QStringLiteral("10");
    // The discount is a percentage, not an amount: 3 × 10 = 30,00, less 3,00 leaves 27,00, and
    // 5,40 VAT brings it to 32,40.
    line.discount = QStringLiteral("10");
    line.vatRate = QStringLiteral("20");
    return line;
}

NewRecordGiven invoice(NewRecordRun &r)
{
    InvoiceDraftInput input;
    input.accountId = accountId(r, "120.01.007");
    // The note is unique but is not what the result hands back: the invoice is looked for under
    // its customer's name, which is the same on each run.
    input.note = r.unique(QStringLiteral("Fatura notu"));
    input.lines = {cementLine(r)};
    const bool sent = r.settle(r.panel.sales().createInvoice(invoiceDraftBody(input)));
    // The draft sets no issue date, yet 15.12.2026 is expected, so the date has to be filled in
    // outside this function. The amount is the total of cementLine().
    return {sent,
            QStringLiteral("Güneş Kırtasiye ve Ofis Malzemeleri"),
            {QStringLiteral("15.12.2026"), QStringLiteral("₺32,40")}};
}

NewRecordGiven despatch(NewRecordRun &r)
{
    DespatchDraftInput input;
    input.accountId = accountId(r, "120.01.005");
    input.warehouseId = r.idWhere(QStringLiteral("warehouses"), "code", QStringLiteral("D02"));
    input.issueDate = QStringLiteral("08.12.2026");
    input.actualDate = QStringLiteral("08.12.2026");
    input.note = r.unique(QStringLiteral("Sevk notu"));
    // Starts from an empty despatch line, then lets the product fill it. The quantity follows as
    // the last step, so it stands whatever the product brought along.
    InvoiceLineInput line =
        despatchLineWithProduct(despatchNewLine(), productId(r, "URN-003"), r.panel.core().products.get());
    line.quantity = QStringLiteral("12");
    input.lines = {line};
    const bool sent = r.settle(r.panel.sales().saveDespatch(despatchDraftBody(input)));
    // "1 kalem" counts the lines of the note, not the goods: the single line holds 12 pieces and
    // still counts as one.
    return {sent, QStringLiteral("Ege Tekstil A.Ş."), {QStringLiteral("08.12.2026"), QStringLiteral("1 kalem")}};
}

// One service of 1.000 at 20 % VAT and 20 % withholding: 1.000 + 200 − 200 = 1.000 payable.
NewRecordGiven professionalReceipt(NewRecordRun &r)
{
    SmmDraftInput input;
    input.accountId = accountId(r, "120.01.006");
    input.issueDate = QStringLiteral("07.12.2026");
    input.note = r.unique(QStringLiteral("Danışmanlık"));
    // Quantity, VAT and withholding are not set here, so they come from smmNewLine(). The amounts
    // worked out above rest on those defaults, and the result does not check them: it expects just
    // the customer and the date.
    InvoiceLineInput line = smmNewLine();
    line.name = QStringLiteral("Mali müşavirlik hizmeti");
    line.unitPrice = QStringLiteral("1000");
    input.lines = {line};
    const bool sent = r.settle(r.panel.sales().saveProfessionalReceipt(smmDraftBody(input)));
    return {sent, QStringLiteral("Fırat Elektrik Taahhüt Ltd. Şti."), {QStringLiteral("07.12.2026")}};
}

NewRecordGiven reconciliation(NewRecordRun &r)
{
    ReconciliationDraftInput input;
    input.accountId = accountId(r, "120.01.008");
    // The date goes in as year-month-day and is expected as 30.11.2026.
    input.balanceDate = QStringLiteral("2026-11-30");
    // The address names the record. Its first part is made unique and lower-cased before the
    // domain is added, and the finished text is used both in the request and in the result.
    input.recipient = r.unique(QStringLiteral("muhasebe")).toLower() + QStringLiteral("@hasanoglu.example");
    const bool sent = r.settle(r.panel.sales().saveReconciliation(reconciliationDraftBody(input)));
    return {sent, input.recipient, {QStringLiteral("Hasanoğlu İnşaat A.Ş."), QStringLiteral("30.11.2026")}};
}

NewRecordGiven quote(NewRecordRun &r)
{
    QuoteDraftInput input;
    input.accountId = accountId(r, "120.01.004");
    input.number = r.unique(QStringLiteral("TKL-T"));
    input.issueDate = QStringLiteral("2026-12-11");
    input.validUntil = QStringLiteral("2026-12-31");
    // Carries the figures of cementLine() but goes through the quote form's own functions, so the
    // expected ₺32,40 tests that path separately. The four values are set after the product has
    // filled the line and thus replace what it brought.
    InvoiceLineInput line =
        quoteLineWithProduct(quoteNewLine(), productId(r, "URN-001"), r.panel.core().products.get());
    line.quantity = QStringLiteral("3");
    line.unitPrice = QStringLiteral("10");
    line.discount = QStringLiteral("10");
    line.vatRate = QStringLiteral("20");
    input.lines = {line};
    const bool sent = r.settle(r.panel.sales().createQuote(quoteDraftBody(input)));
    return {sent,
            input.number,
            {QStringLiteral("Demirtaş Otomotiv San. ve Tic. Ltd. Şti."), QStringLiteral("11.12.2026"),
             QStringLiteral("₺32,40")}};
}

NewRecordGiven marketplaceConnection(NewRecordRun &r)
{
    MarketplaceConnectionInput input;
    input.provider = QStringLiteral("HEPSIBURADA");
    // The connection's name is the unique part. The merchant code is fixed and expected as typed,
    // and the provider code is expected in its written form, "Hepsiburada".
    input.name = r.unique(QStringLiteral("Hepsiburada Mağazası"));
    input.merchantCode = QStringLiteral("HB-4411");
    const bool sent = r.settle(r.panel.sales().createMarketplaceConnection(marketplaceConnectionBody(input)));
    return {sent, input.name, {QStringLiteral("Hepsiburada"), QStringLiteral("HB-4411")}};
}

// Two of Portland Çimento at 250 with 20 % VAT: 600,00.
NewRecordGiven marketplaceOrder(NewRecordRun &r)
{
    MarketplaceImportInput input;
    // The order names no marketplace itself. "Trendyol" is expected because the connection with
    // merchant code TY-558812 belongs to it, and that connection must exist before this case runs.
    input.connectionId =
        r.idWhere(QStringLiteral("marketplace/connections"), "merchantCode", QStringLiteral("TY-558812"));
    input.accountId = accountId(r, "120.01.002");
    // An order has two numbers, the marketplace's and its own, and both are made unique. The
    // result looks for the second one.
    input.externalOrderId = r.unique(QStringLiteral("88001122"));
    input.orderNo = r.unique(QStringLiteral("TY-T"));
    input.paymentStatus = QStringLiteral("PAID");
    InvoiceLineInput line =
        marketplaceLineWithProduct(marketplaceNewLine(), productId(r, "URN-001"), r.panel.core().products.get());
    // Set after the product has filled the line, so the marketplace's own article code stands in
    // the line while the product stays linked by its id.
    line.code = QStringLiteral("SKU-CMT");
    line.quantity = QStringLiteral("2");
    // No VAT rate is set on this line. The 600,00 needs 20 % from the line's own values: 2 × 250 =
    // 500,00 plus 100,00.
    line.unitPrice = QStringLiteral("250");
    input.lines = {line};
    const bool sent = r.settle(r.panel.sales().importMarketplaceOrder(marketplaceImportBody(input)));
    return {sent,
            input.orderNo,
            {QStringLiteral("Trendyol"), QStringLiteral("Boğaziçi Gıda Ltd. Şti."), QStringLiteral("₺600,00")}};
}

NewRecordGiven posTerminal(NewRecordRun &r)
{
    PosTerminalInput input;
    // Warehouse and branch are sent as ids and must both exist already. The warehouse is expected
    // as code and name together, "D03 İzmir Depo"; the branch is not checked.
    input.warehouseId = r.idWhere(QStringLiteral("warehouses"), "code", QStringLiteral("D03"));
    input.branchId = r.idWhere(QStringLiteral("branches"), "code", QStringLiteral("IZM"));
    input.code = r.unique(QStringLiteral("KASA-9"));
    input.name = QStringLiteral("İzmir Mağaza Kasası");
    const bool sent = r.settle(r.panel.sales().createPosTerminal(posTerminalBody(input)));
    return {sent, input.code, {QStringLiteral("İzmir Mağaza Kasası"), QStringLiteral("D03 İzmir Depo")}};
}

// One Portland Çimento at 100 with 20 % VAT, paid 120 in cash.
NewRecordGiven posSale(NewRecordRun &r)
{
    PosSaleInput input;
    // The sale is made at a terminal that is already there, not at the one posTerminal() creates.
    // Its code and name are expected joined in one text.
    input.terminalId = r.idWhere(QStringLiteral("pos/terminals"), "code", QStringLiteral("KASA-01"));
    input.saleNo = r.unique(QStringLiteral("POS-T"));
    InvoiceLineInput line = posLineWithProduct(posNewLine(), productId(r, "URN-001"), r.panel.core().products.get());
    line.quantity = QStringLiteral("1");
    line.unitPrice = QStringLiteral("100");
    line.vatRate = QStringLiteral("20");
    input.lines = {line};
    PosPaymentInput cash;
    // The payment equals the total exactly, 100 plus 20 VAT, so nothing is left open and no change
    // is due. The means of payment is not set, so cash has to be the default of PosPaymentInput.
    cash.amount = QStringLiteral("120");
    input.payments = {cash};
    // The body takes a second key made from the sale number. As that number is unique, the key
    // differs from sale to sale, while the same number gives the same key again.
    const bool sent =
        r.settle(r.panel.sales().createPosSale(posSaleBody(input, QStringLiteral("pos-key-") + input.saleNo)));
    return {sent, input.saleNo, {QStringLiteral("KASA-01 • Kadıköy Mağaza Kasa 1"), QStringLiteral("₺120,00")}};
}

// The dealer set-up's three steps: a catalogue, the dealer on it, and the order: 5 × 245 with 20 % VAT.
NewRecordGiven dealerOrder(NewRecordRun &r)
{
    B2bSetupInput input;
    input.accountId = accountId(r, "120.01.003");
    input.catalogCode = r.unique(QStringLiteral("BAYI-T"));
    input.catalogName = QStringLiteral("Deneme Bayi Listesi");
    input.creditLimit = QStringLiteral("50.000");
    input.orderNo = r.unique(QStringLiteral("B2B-T"));
    InvoiceLineInput row = b2bRowWithProduct(b2bNewRow(), productId(r, "URN-001"), r.panel.core().products.get());
    row.unitPrice = QStringLiteral("245");
    row.quantity = QStringLiteral("5");
    input.rows = {row};
    // Awaited directly and not through settle(), because the reply itself is needed: the
    // catalogue's id goes into the dealer's body, and the dealer's id into the order's. The three
    // calls therefore cannot be reordered or sent together.
    const std::optional<Json> catalog = awaitTask(r.panel.sales().createB2bCatalog(b2bCatalogBody(input)));
    if (!catalog)
        return {};
    const std::optional<Json> customer =
        awaitTask(r.panel.sales().createB2bCustomer(b2bCustomerBody(input, textOf(*catalog, "id"))));
    // Without the dealer there is no id for the order, so the case ends with an empty result and
    // no order is sent. The catalogue made before is not removed here.
    if (!customer)
        return {};
    const bool sent = r.settle(r.panel.sales().createB2bOrder(b2bOrderBody(input, textOf(*customer, "id"))));
    // 5 × 245 = 1.225,00 and 20 % VAT of 245,00 give 1.470,00. The rate is not set on the row, so
    // it comes from the row's own values.
    return {sent, input.orderNo, {QStringLiteral("Çukurova Tarım Ürünleri Ltd. Şti."), QStringLiteral("₺1.470,00")}};
}

// The e-invoice credits' package of 500 (₺1.750,00 in the tariff).
NewRecordGiven creditOrder(NewRecordRun &r)
{
    // The size of the package and the code of the product are the whole request. Nothing in it is
    // unique, so the record is looked for under a fixed text, and the price is expected from the
    // tariff because none is sent.
    const bool sent = r.settle(r.panel.sales().createCreditOrder(500, QStringLiteral("EFATURA-KONTOR")));
    return {sent,
            QStringLiteral("EFATURA-KONTOR • 500 Kontör"),
            {QStringLiteral("E-Fatura / E-Arşiv Kontör"), QStringLiteral("₺1.750,00")}};
}

} // namespace salesCases

// The three rows marked false, the marketplace order, the dealer set-up and the credit order, have
// no offline row. For the dealer set-up this fits its steps, since it needs the ids from two
// replies before the order can go out.
std::vector<NewRecordCase> salesNewRecordCases()
{
    return {
        {"fatura", "Yeni Fatura", "", true, &salesCases::invoice},
        {"irsaliye", "Yeni İrsaliye", "", true, &salesCases::despatch},
        {"smm", "Yeni E-SMM", "", true, &salesCases::professionalReceipt},
        {"mutabakat", "Yeni Mutabakat", "", true, &salesCases::reconciliation},
        {"teklif", "Yeni Teklif", "", true, &salesCases::quote},
        {"pazaryeri", "Bağlantı Ekle", "connections", true, &salesCases::marketplaceConnection},
        {"pazaryeri", "Sipariş İçe Aktar", "orders", false, &salesCases::marketplaceOrder},
        {"pos", "Yeni Kasa", "terminals", true, &salesCases::posTerminal},
        {"pos", "Yeni Satış", "sales", true, &salesCases::posSale},
        {"b2b", "Bayi Kurulumu", "", false, &salesCases::dealerOrder},
        {"kontor", "Paket Talebi", "", false, &salesCases::creditOrder},
    };
}

} // namespace korvane::test::e2e
