// The marketplace decisions apart from the widgets: provider, status and payment labels, the
// cards and when an order offers its conversion (never again once converted, or while its
// conversion waits), the connection's check and body, and the order import: a warehouse choice
// that takes its branch along (and "Depo Seçilmedi" that clears both), the total, the checks in
// order (a VAT that does not read is refused, never sent as 0) and the body's key order.
#include "cli/panelCli/panelSalesFamily.h"
#include "layouts/panelPage/modules/sales/marketplaceRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_marketplacerules {

using namespace korvane;

namespace {

// The whole body is compared as text, so a test covers key order and value types as well as the
// values: null is not a missing key, and 10 is not "10".
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// Starts from marketplaceNewLine(), so fields not given here keep the defaults of a fresh line.
// Numbers stay text, as how typed text is read is part of what the tests check.
InvoiceLineInput line(const char *name, const char *quantity, const char *price, const char *vat)
{
    InvoiceLineInput made = marketplaceNewLine();
    made.name = QString::fromUtf8(name);
    made.quantity = QString::fromUtf8(quantity);
    made.unitPrice = QString::fromUtf8(price);
    made.vatRate = QString::fromUtf8(vat);
    return made;
}

// An input that passes marketplaceImportProblem() as it stands; a test then breaks one field of
// it. The spaces around the external id are meant: importBody() expects them trimmed to "MP-1".
// Warehouse, branch and payment status are left unset.
MarketplaceImportInput goodImport()
{
    MarketplaceImportInput input;
    input.connectionId = QStringLiteral("c1");
    input.accountId = QStringLiteral("a1");
    input.externalOrderId = QStringLiteral(" MP-1 ");
    input.lines = {line("Masa", "1", "10", "20")};
    return input;
}

} // namespace

// A Q_OBJECT class declared in a .cpp needs the .moc include at the end of the file. Qt Test runs
// a slot ending in _data first, then its partner once per row.
class TestMarketplaceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void cards();
    void conversionOffered_data();
    void conversionOffered();
    void convertedOrderMarked_data();
    void convertedOrderMarked();
    void connection_data();
    void connection();
    void warehouseTakesItsBranch();
    void grand();
    void importProblems_data();
    void importProblems();
    void importBody();
    void lineWithProduct();
};

void TestMarketplaceRules::labels_data()
{
    // QFETCH finds a column by name and checks its type, so names and types here must match those
    // fetched in labels(). A value for the Json column has to be wrapped in Json(...), while plain
    // literals are converted to QString.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("provider") << "provider" << Json("AMAZON_TR") << "Amazon Türkiye";
    QTest::newRow("provider in lower case") << "provider" << Json("trendyol") << "Trendyol";
    // A provider with no label of its own falls back to the stored text, trimmed but with its case
    // kept: " Pazarama " gives "Pazarama".
    QTest::newRow("unknown provider as itself") << "provider" << Json(" Pazarama ") << "Pazarama";
    QTest::newRow("no provider") << "provider" << Json() << "-";
    QTest::newRow("status") << "status" << Json("SHIPPED") << "Kargolandı / Sevk Edildi";
    // The label takes either case. The conversion rule does not: conversionOffered_data() has a
    // row with the same lower-case status.
    QTest::newRow("cancelled in lower case") << "status" << Json("cancelled") << "İptal Edildi";
    QTest::newRow("no payment status") << "payment" << Json() << "-";
    QTest::newRow("partial refund") << "payment" << Json("partial_refund") << "Kısmi İade";
}

void TestMarketplaceRules::labels()
{
    QFETCH(QString, kind);
    QFETCH(Json, value);
    QFETCH(QString, text);
    // A kind other than the two named here falls through to the payment text, so a row of a new
    // kind needs its own branch.
    if (kind == u"provider")
        QCOMPARE(marketplaceProviderText(value), text);
    else if (kind == u"status")
        QCOMPARE(marketplaceStatusText(value), text);
    else
        QCOMPARE(marketplacePaymentStatusText(value), text);
}

void TestMarketplaceRules::cards()
{
    const MarketplaceConnectionCardTexts connection =
        marketplaceConnectionCardTexts(Json{{"provider", "AMAZON_TR"}, {"name", "Ana"}, {"status", "ACTIVE"}});
    QCOMPARE(connection.title, QStringLiteral("Amazon Türkiye • Ana"));
    // The connection has no merchant code, and the label keeps its place with "-" instead of being
    // dropped.
    QCOMPARE(connection.merchant, QStringLiteral("Mağaza / Satıcı Kodu: -"));
    // The connection's status is shown as stored, unlike an order's, where "NEW" below becomes
    // "Yeni".
    QCOMPARE(connection.status, QStringLiteral("ACTIVE"));

    // Provider and account name come from nested objects, the rest from the order itself. A detail
    // with no value keeps its place as "-", so the line has three parts even for this incomplete
    // order.
    const MarketplaceOrderCardTexts order = marketplaceOrderCardTexts(Json{{"id", "o1"},
                                                                           {"externalOrderId", "MP-7"},
                                                                           {"status", "NEW"},
                                                                           {"connection", {{"provider", "N11"}}},
                                                                           {"account", {{"accountName", "Ada Ltd"}}},
                                                                           {"grandTotalAmount", 36.02}});
    QCOMPARE(order.title, QStringLiteral("Sipariş MP-7"));
    QCOMPARE(order.statusText, QStringLiteral("Yeni"));
    QCOMPARE(order.details, QStringLiteral("N11 • Ada Ltd • -"));
    // The number 36.02 is written the Turkish way, with the currency sign in front, a decimal
    // comma and two digits.
    QCOMPARE(order.total, QStringLiteral("₺36,02"));
    // Without an external id the title shows "-"; the internal id "o2" is not put in its place.
    QCOMPARE(marketplaceOrderCardTexts(Json{{"id", "o2"}}).title, QStringLiteral("Sipariş -"));
}

void TestMarketplaceRules::conversionOffered_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("offered");
    QTest::newRow("new order, manager") << Json{{"id", "o1"}, {"status", "NEW"}} << true << true;
    // The same order as in the first row, so the missing right alone makes the difference.
    QTest::newRow("no right") << Json{{"id", "o1"}, {"status", "NEW"}} << false << false;
    QTest::newRow("has an invoice") << Json{{"id", "o1"}, {"invoiceId", "inv-1"}} << true << false;
    QTest::newRow("cancelled") << Json{{"id", "o1"}, {"status", "CANCELLED"}} << true << false;
    // The status is compared exactly: the stored "CANCELLED" stops the conversion, while
    // "cancelled" does not, though both get the same label. Making this comparison looser would
    // change which orders are offered.
    QTest::newRow("cancelled in lower case") << Json{{"id", "o1"}, {"status", "cancelled"}} << true << true;
    // The key comes from SalesFamily, the class whose marketplaceOrderConverted() marks the
    // orders, so that both sides keep to one spelling.
    QTest::newRow("conversion pending") << Json{{"id", "o1"}, {SalesFamily::kInvoicePendingKey, true}} << true << false;
    QTest::newRow("no id") << Json{{"status", "NEW"}} << true << false;
}

void TestMarketplaceRules::conversionOffered()
{
    QFETCH(Json, order);
    QFETCH(bool, canManage);
    QFETCH(bool, offered);
    QCOMPARE(marketplaceConversionOffered(order, canManage), offered);
}

void TestMarketplaceRules::convertedOrderMarked_data()
{
    // The answer to a conversion comes in several shapes. marketplaceOrderConverted() has to find
    // the invoice id in each of these, or leave the pending mark when there is none to find.
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("invoiceId"); // "" for the pending mark
    QTest::newRow("invoiceId") << Json{{"invoiceId", "inv-1"}, {"id", "o1"}} << "inv-1";
    QTest::newRow("nested invoice") << Json{{"invoice", {{"id", "inv-2"}}}} << "inv-2";
    // This row and the next both have a top-level id. Here it belongs to an invoice draft, with
    // its documentType, and is taken; in the next it is the order's own and must not end up as its
    // invoiceId.
    QTest::newRow("the draft itself") << Json{{"id", "inv-3"}, {"documentType", "EARSIVFATURA"}} << "inv-3";
    QTest::newRow("the order itself") << Json{{"id", "o1"}, {"status", "CONVERTED"}} << "";
    // A null answer stands for a conversion that is queued and has no invoice yet.
    QTest::newRow("kept in the outbox") << Json() << "";
}

void TestMarketplaceRules::convertedOrderMarked()
{
    QFETCH(Json, answer);
    QFETCH(QString, invoiceId);
    // The order starts as one that would be offered (id present, status NEW), so the refusal at
    // the end comes from the mark laid on it here.
    const Json order = SalesFamily::marketplaceOrderConverted(Json{{"id", "o1"}, {"status", "NEW"}}, answer);
    // A missing invoiceId reads as empty text, which is how the rows for the pending mark expect
    // it. The check below then has to hold without an invoice id.
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(order, "invoiceId"))), invoiceId);
    QVERIFY(!marketplaceConversionOffered(order, true));
}

void TestMarketplaceRules::connection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("merchant");
    QTest::addColumn<QString>("body"); // "" when refused
    // " A " is three characters as typed but one once trimmed, and the trimmed length decides.
    QTest::newRow("one character") << " A "
                                   << ""
                                   << "";
    QTest::newRow("blank merchant code is null")
        << " Ana "
        << "   "
        << R"({"provider":"TRENDYOL","name":"Ana","merchantCode":null,"settings":{}})";
    QTest::newRow("merchant code trimmed")
        << "Ana"
        << " S-1 "
        << R"({"provider":"TRENDYOL","name":"Ana","merchantCode":"S-1","settings":{}})";
}

void TestMarketplaceRules::connection()
{
    QFETCH(QString, name);
    QFETCH(QString, merchant);
    QFETCH(QString, body);
    // The provider is not set here, so the "TRENDYOL" in the expected bodies is the default of the
    // input.
    MarketplaceConnectionInput input;
    input.name = name;
    input.merchantCode = merchant;
    const std::optional<FormWarning> problem = marketplaceConnectionProblem(input);
    // A row is refused exactly when it expects no body, so one column serves both outcomes.
    QCOMPARE(problem.has_value(), body.isEmpty());
    if (problem) {
        QCOMPARE(problem->title, QStringLiteral("Bağlantı Adı Gerekli"));
        return;
    }
    QCOMPARE(bodyText(marketplaceConnectionBody(input)), body);
}

void TestMarketplaceRules::warehouseTakesItsBranch()
{
    // w1 has a branch and w2 has none; the steps below go from one to the other.
    const std::vector<Json> warehouses{Json{{"id", "w1"}, {"branchId", "b1"}}, Json{{"id", "w2"}}};
    MarketplaceImportInput input = marketplaceWithWarehouse(goodImport(), QStringLiteral("w1"), warehouses);
    // value_or() turns a missing branch into a plain mismatch, where reading an empty optional
    // would be undefined.
    QCOMPARE(input.branchId.value_or(QString()), QStringLiteral("b1"));
    // "Depo Seçilmedi" leaves no branch of the warehouse chosen before.
    input = marketplaceWithWarehouse(input, std::nullopt, warehouses);
    QVERIFY(!input.warehouseId);
    QVERIFY(!input.branchId);
    // Both keys stay in the body with null as their value; they are not left out. The body is
    // const, so reading a key that is not there would not be valid.
    const Json body = marketplaceImportBody(input);
    QVERIFY(body["warehouseId"].is_null());
    QVERIFY(body["branchId"].is_null());
    // A warehouse without a branch drops the earlier one too.
    input = marketplaceWithWarehouse(marketplaceWithWarehouse(input, QStringLiteral("w1"), warehouses),
                                     QStringLiteral("w2"), warehouses);
    // The inner call put b1 back first, since the input had no branch left by then. Without that
    // step the check would pass even if w2 kept an earlier branch.
    QVERIFY(!input.branchId);
}

// QCOMPARE allows doubles only a tiny relative difference, so the amounts must come back rounded
// to two digits: an unrounded 30.015 + 6.003 = 36.018 would fail against 36.02.
void TestMarketplaceRules::grand()
{
    // 3 × 10,005 = 30.015 → 30.02, VAT 6.00: 36.02; a VAT in letters adds nothing.
    QCOMPARE(marketplaceOrderGrand({line("A", "3", "10,005", "20"), line("B", "1", "0", "yirmi")}), 36.02);
    // A point before three digits groups thousands: 10.005 is ten thousand and five.
    QCOMPARE(marketplaceOrderGrand({line("A", "1", "10.005", "0")}), 10005.0);
}

void TestMarketplaceRules::importProblems_data()
{
    // The fault names a branch in importProblems(); an empty title means the input has to pass.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    const QString missing = QStringLiteral("Eksik Bilgi");
    QTest::newRow("no connection") << "connection" << missing;
    // This fault also sets the second line's quantity to 0. Getting "Eksik Bilgi" and not "Satır 2
    // Eksik" shows that the account is checked before the lines.
    QTest::newRow("no account before a bad line") << "account" << missing;
    QTest::newRow("blank external id") << "external" << missing;
    // Lines are counted from 1 in the title: the broken one is at index 1 and is named "Satır 2".
    QTest::newRow("second line quantity 0") << "quantity"
                                            << "Satır 2 Eksik";
    QTest::newRow("1,234.5 does not read") << "english"
                                           << "Satır 2 Eksik";
    // With the point grouping thousands and the comma before decimals, this reads as 1234.5. The
    // row above has the two signs the other way round and is refused.
    QTest::newRow("1.234,5 reads") << "grouped"
                                   << "";
    QTest::newRow("blank VAT is no 0 %") << "vat blank"
                                         << "Satır 2 Eksik";
    QTest::newRow("negative price") << "price"
                                    << "Satır 2 Eksik";
    QTest::newRow("VAT in letters") << "vat letters"
                                    << "Satır 2 Eksik";
    QTest::newRow("VAT above 100") << "vat above"
                                   << "Satır 2 Eksik";
    // The lower limits differ: a price of 0 is accepted and -1 refused, while a quantity of 0 is
    // already refused.
    QTest::newRow("price 0 passes") << "price zero"
                                    << "";
}

void TestMarketplaceRules::importProblems()
{
    QFETCH(QString, fault);
    QFETCH(QString, title);
    MarketplaceImportInput input = goodImport();
    // The first line stays good and the fault goes into this one, so a check that looked at the
    // first line alone would miss it.
    InvoiceLineInput second = line("Vida", "2", "1", "20");
    if (fault == u"connection")
        input.connectionId.reset();
    if (fault == u"account") {
        input.accountId.reset();
        second.quantity = QStringLiteral("0");
    }
    if (fault == u"external")
        input.externalOrderId = QStringLiteral("  ");
    if (fault == u"quantity")
        second.quantity = QStringLiteral("0");
    if (fault == u"english")
        second.quantity = QStringLiteral("1,234.5");
    if (fault == u"grouped")
        second.quantity = QStringLiteral("1.234,5");
    if (fault == u"vat blank")
        second.vatRate = QStringLiteral(" ");
    if (fault == u"price")
        second.unitPrice = QStringLiteral("-1");
    if (fault == u"vat letters")
        second.vatRate = QStringLiteral("yirmi");
    if (fault == u"vat above")
        second.vatRate = QStringLiteral("101");
    if (fault == u"price zero")
        second.unitPrice = QStringLiteral("0");
    // push_back() stores a copy, so the faults must be set before this; a later change to second
    // would not reach the input.
    input.lines.push_back(second);
    const std::optional<MarketplaceImportProblem> problem = marketplaceImportProblem(input);
    // No problem reads as an empty title. A mismatch returns from the test here, so for the VAT
    // rows, which expect a title, problem is known to hold a value when it is read below.
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    if (fault.startsWith(u"vat"))
        QCOMPARE(problem->lineField, InvoiceLineField::VatRate);
}

void TestMarketplaceRules::importBody()
{
    MarketplaceImportInput input = goodImport();
    // The fields are set so that the body shows the clean-up: the code is trimmed, the blank unit
    // becomes "C62" and "1,5" goes out as the number 1.5. What stays unset, such as the warehouse
    // or orderNo, is sent as null.
    input.lines.front().code = QStringLiteral(" SKU-1 ");
    input.lines.front().unit = QStringLiteral("  ");
    input.lines.front().quantity = QStringLiteral("1,5");
    input.lines.front().productId = QStringLiteral("p1");
    input.paymentStatus = QStringLiteral("PENDING");
    QCOMPARE(bodyText(marketplaceImportBody(input)),
             QStringLiteral(R"({"connectionId":"c1","branchId":null,"accountId":"a1","warehouseId":null,)"
                            R"("externalOrderId":"MP-1","orderNo":null,"paymentStatus":"PENDING","currencyCode":"TRY",)"
                            R"("customerSnapshot":{},"shippingSnapshot":{},"rawPayload":{},)"
                            R"("lines":[{"productId":"p1","externalSku":"SKU-1","productName":"Masa","quantity":1.5,)"
                            R"("unitCode":"C62","unitPrice":10,"vatRate":20,"metadata":{}}]})"));
}

void TestMarketplaceRules::lineWithProduct()
{
    // The product's VAT of "-" is no number and its price differs from the typed one, so the
    // result shows where each value came from.
    const std::vector<Json> products{
        Json{{"id", "p1"}, {"productName", "Masa"}, {"unit", "ADET"}, {"vatRate", "-"}, {"salesPrice", 99}}};
    InvoiceLineInput typed = line("El", "2", "15", "8");
    typed.code = QStringLiteral("SKU");
    const InvoiceLineInput chosen = marketplaceLineWithProduct(typed, QStringLiteral("p1"), products);
    // Name and unit come from the product. Its unreadable VAT gives 20, not the typed 8, while the
    // typed price 15 stays in spite of the product's 99. The inner parentheses keep the commas in
    // the braces from splitting the macro's arguments.
    QCOMPARE((QStringList{chosen.name, chosen.unit, chosen.vatRate, chosen.unitPrice, chosen.code}),
             (QStringList{"Masa", "ADET", "20", "15", "SKU"}));
    // Back to hand entry: only the product goes.
    const InvoiceLineInput manual = marketplaceLineWithProduct(chosen, std::nullopt, products);
    QVERIFY(!manual.productId);
    QCOMPARE(manual.name, QStringLiteral("Masa"));
}

KORVANE_TEST_APPLESS_MAIN(TestMarketplaceRules)

} // namespace tst_marketplacerules
#include "tst_marketplacerules.moc"
