// The dealer-order decisions apart from the widgets: status labels, what a card shows and when it
// offers the conversion, the wizard's estimate, the order of its refusals (the minimum quantity
// within 0.0001, a credit limit or dealer price that does not read refused, never sent as none
// or 0), its three bodies, and how a run resumes: done steps, the key a step is sent again with,
// and what the user is told exists.
#include "layouts/panelPage/modules/sales/b2bRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_b2brules {

using namespace korvane;

} // namespace tst_b2brules
// Lets B2bSetupInput be a data column in refusals_data(). The macro has to stand at global scope,
// which is why the namespace is closed before it and opened again after it. The qualified name is
// found through the using directive above.
Q_DECLARE_METATYPE(tst_b2brules::B2bSetupInput)
namespace tst_b2brules {

namespace {

// The bodies are compared as text, so the order of the keys and the way numbers are written are
// checked along with the values. Reordering the fields of a body breaks these tests.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// Starts from the row the wizard itself adds, so fields not given here keep their normal start
// values. An empty product leaves productId as the new row has it, which stands for a row where
// nothing was picked.
InvoiceLineInput row(const char *product, const char *price, const char *minimum, const char *quantity)
{
    InvoiceLineInput made = b2bNewRow();
    if (*product)
        made.productId = QString::fromUtf8(product);
    made.unitPrice = QString::fromUtf8(price);
    made.minimum = QString::fromUtf8(minimum);
    made.quantity = QString::fromUtf8(quantity);
    return made;
}

// A wizard that passes every check: dealer a1, one product row.
B2bSetupInput goodSetup()
{
    // Branch, credit limit, external reference and note stay unset, as they are optional. The
    // refusal cases each start from this input and spoil one part of it, so the refusal can come
    // only from that part.
    B2bSetupInput input;
    input.accountId = QStringLiteral("a1");
    input.catalogCode = QStringLiteral("B2B-123456");
    input.catalogName = QStringLiteral("Bayi Fiyat Listesi");
    input.orderNo = QStringLiteral("B2B-SIP-123456");
    input.rows = {row("p1", "10", "1", "3")};
    return input;
}

} // namespace

class TestB2bRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusTexts_data();
    void statusTexts();
    void card();
    void conversionOffered_data();
    void conversionOffered();
    void startValues();
    void estimate();
    void refusals_data();
    void refusals();
    void bodies();
    void creditLimitBlankIsNull();
    void stepKeys();
    void createdNote();
};

// The label is looked up without regard to case. A status without a label is shown trimmed but
// otherwise as it came, and a blank one becomes a dash, so a new server status stays visible to
// the user.
void TestB2bRules::statusTexts_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("submitted") << "SUBMITTED"
                               << "Bayi Gönderdi";
    QTest::newRow("lower-case approved") << "approved"
                                         << "Onaylandı";
    QTest::newRow("converted") << "CONVERTED"
                               << "Teklife Dönüştü";
    QTest::newRow("archived") << "ARCHIVED"
                              << "Arşivde";
    QTest::newRow("unknown") << " PAUSED "
                             << "PAUSED";
    QTest::newRow("blank") << ""
                           << "-";
}

void TestB2bRules::statusTexts()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QCOMPARE(b2bStatusText(status), text);
}

void TestB2bRules::card()
{
    // The order number is trimmed, the amount is read from a string, and the account name comes
    // from the nested account. 1250.5 in EUR is shown as €1.250,50.
    const B2bOrderCardTexts full = b2bOrderCardTexts(Json::parse(
        R"({"id":"o1","orderNo":" B2B-SIP-1 ","status":"APPROVED","account":{"accountName":"Bayi Ltd"},
            "grandTotalAmount":"1250.5","currencyCode":"EUR"})"));
    QCOMPARE(full.title, QStringLiteral("B2B Sipariş B2B-SIP-1"));
    QCOMPARE(full.statusText, QStringLiteral("Onaylandı"));
    QCOMPARE(full.account, QStringLiteral("Bayi Ltd"));
    QCOMPARE(full.total, QStringLiteral("€1.250,50"));
    // Without a nested account the flat accountName is used, and a missing order number or status
    // shows as a dash.
    const B2bOrderCardTexts bare = b2bOrderCardTexts(Json::parse(R"({"id":"o2","accountName":"Kuzey"})"));
    QCOMPARE(bare.title, QStringLiteral("B2B Sipariş -"));
    QCOMPARE(bare.account, QStringLiteral("Kuzey"));
    QCOMPARE(bare.statusText, QStringLiteral("-"));
}

// Three things have to hold together: the status is exactly "APPROVED", the user may manage, and
// the order has an id. The lower-case row is refused here although statusTexts() gives it the same
// label.
void TestB2bRules::conversionOffered_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("offered");
    QTest::newRow("approved") << Json{{"id", "o1"}, {"status", "APPROVED"}} << true << true;
    QTest::newRow("approved without the right") << Json{{"id", "o1"}, {"status", "APPROVED"}} << false << false;
    QTest::newRow("lower-case approved") << Json{{"id", "o1"}, {"status", "approved"}} << true << false;
    QTest::newRow("submitted") << Json{{"id", "o1"}, {"status", "SUBMITTED"}} << true << false;
    QTest::newRow("converted") << Json{{"id", "o1"}, {"status", "CONVERTED"}} << true << false;
    // The id is part of the conversion's path, so an order without one cannot be converted.
    QTest::newRow("no id") << Json{{"status", "APPROVED"}} << true << false;
}

void TestB2bRules::conversionOffered()
{
    QFETCH(Json, order);
    QFETCH(bool, canManage);
    QFETCH(bool, offered);
    QCOMPARE(b2bConversionOffered(order, canManage), offered);
}

void TestB2bRules::startValues()
{
    // Both numbers end in the last six digits of the time in milliseconds: 1772618400123 gives
    // 400123. Passing the time in keeps the result fixed for the test.
    const B2bSetupStart start = b2bSetupStart(1772618400123);
    QCOMPARE(start.catalogCode, QStringLiteral("B2B-400123"));
    QCOMPARE(start.orderNo, QStringLiteral("B2B-SIP-400123"));
}

void TestB2bRules::estimate()
{
    // No VAT, no discount, no rounding per row.
    QCOMPARE(b2bEstimatedTotal({row("p1", "10", "1", "3"), row("p2", "2.5", "1", "2")}), 35.0);
    // 0,333 × 3 is 0.999 and the expected total is 1.0, so the sum is rounded at the end. The
    // price "x" does not read and adds nothing, so the estimate still shows a figure while a row
    // is being typed.
    QCOMPARE(b2bEstimatedTotal({row("p1", "0,333", "1", "3"), row("p2", "x", "1", "2")}), 1.0);
}

// The row column is the index of the row at fault, counted from 0, or -1 when the problem is not
// in a row. The titles count from 1, so "Ürün 2" goes with index 1.
void TestB2bRules::refusals_data()
{
    QTest::addColumn<B2bSetupInput>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");

    const QString incomplete = QStringLiteral("Bayi carisi, katalog kodu ve katalog adını doldurun.");
    B2bSetupInput noDealer = goodSetup();
    noDealer.accountId.reset();
    QTest::newRow("no dealer") << noDealer << "Eksik Bilgi" << incomplete << -1;
    B2bSetupInput shortName = goodSetup();
    // The name is measured without the blanks around it: " B " has three characters but counts as
    // one, which is too short.
    shortName.catalogName = QStringLiteral(" B ");
    QTest::newRow("one-character name") << shortName << "Eksik Bilgi" << incomplete << -1;
    B2bSetupInput english = goodSetup();
    english.creditLimit = QStringLiteral("10,000.00");
    QTest::newRow("credit limit written the English way")
        << english << "Kredi Limiti Okunamadı" << panelTypedNumberRefusal() << -1;
    B2bSetupInput noRows = goodSetup();
    noRows.rows.clear();
    QTest::newRow("no rows") << noRows << "Ürün Gerekli"
                             << "B2B kataloğuna en az bir ürün ekleyin." << -1;
    const QString check = QStringLiteral("Ürün, fiyat ve miktar bilgilerini kontrol edin.");
    B2bSetupInput noProduct = goodSetup();
    // The first row is good, so the check has to reach the second one and report its index.
    noProduct.rows.push_back(row("", "10", "1", "1"));
    QTest::newRow("row 2 without a product") << noProduct << "Ürün 2 Eksik" << check << 1;
    B2bSetupInput negative = goodSetup();
    // "-0,01" does read as a number and is refused for being below zero, with the general message.
    // A price of exactly 0 passes, as bodies() shows.
    negative.rows[0].unitPrice = QStringLiteral("-0,01");
    QTest::newRow("negative dealer price") << negative << "Ürün 1 Eksik" << check << 0;
    B2bSetupInput wordPrice = goodSetup();
    // A price that is no number gets the message about typed numbers instead, so the user learns
    // that the spelling is the problem and not the amount.
    wordPrice.rows[0].unitPrice = QStringLiteral("on");
    QTest::newRow("dealer price that does not read") << wordPrice << "Ürün 1 Eksik" << panelTypedNumberRefusal() << 0;
    B2bSetupInput noMinimum = goodSetup();
    noMinimum.rows[0].minimum = QStringLiteral("0");
    QTest::newRow("minimum 0") << noMinimum << "Ürün 1 Eksik" << check << 0;
    B2bSetupInput below = goodSetup();
    below.rows = {row("p1", "10", "5", "4.99")};
    QTest::newRow("4.99 under a minimum of 5")
        << below << "Minimum Sipariş Miktarı"
        << "1. satırdaki sipariş miktarı katalog minimum miktarından düşük olamaz." << 0;
    // Row 1 is under its minimum and row 2 has no product. The answer is about row 1, so the
    // missing product further down does not win over the earlier quantity problem.
    B2bSetupInput firstRowFirst = goodSetup();
    firstRowFirst.rows = {row("p1", "10", "5", "4"), row("", "1", "1", "1")};
    QTest::newRow("a row is checked whole before the next")
        << firstRowFirst << "Minimum Sipariş Miktarı"
        << "1. satırdaki sipariş miktarı katalog minimum miktarından düşük olamaz." << 0;
}

void TestB2bRules::refusals()
{
    QFETCH(B2bSetupInput, input);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, row);
    const std::optional<B2bSetupProblem> problem = b2bSetupProblem(input);
    // Leaves the test when nothing was refused, so the lines below can read the optional.
    QVERIFY(problem);
    QCOMPARE(problem->warning.title, title);
    // An empty message column would skip the comparison of the text. The present rows all give
    // one.
    if (!message.isEmpty())
        QCOMPARE(problem->warning.message, message);
    QCOMPARE(problem->row, row);
}

void TestB2bRules::bodies()
{
    B2bSetupInput input = goodSetup();
    // Within the tolerance: 4.99995 against a minimum of 5 passes; a price of 0 too.
    input.rows = {row("p1", "10", "5", "4.99995"), row("p2", "0", "1", "2,5")};
    input.branchId = QStringLiteral("b1");
    input.externalRef = QStringLiteral(" dealer-7 ");
    // The point groups thousands and the comma starts the decimals, so this is sent as the number
    // 10000.5.
    input.creditLimit = QStringLiteral("10.000,50");
    // A blank order number is not refused. It goes out as an empty string, unlike a blank credit
    // limit, which becomes null.
    input.orderNo = QStringLiteral("  ");
    input.note = QStringLiteral(" Acil ");
    QVERIFY(!b2bSetupProblem(input));
    // Minimums go out with the catalogue and quantities with the order further down. The typed
    // 4.99995 is sent unchanged there, not raised to the minimum of 5 that it was accepted
    // against.
    QCOMPARE(bodyText(b2bCatalogBody(input)),
             QStringLiteral(
                 R"({"code":"B2B-123456","name":"Bayi Fiyat Listesi","currencyCode":"TRY","items":[)"
                 R"({"productId":"p1","price":10,"minQuantity":5},{"productId":"p2","price":0,"minQuantity":1}]})"));
    // The catalogue id comes from the answer to the step before, so it is passed beside the input
    // instead of being part of it. b2bOrderBody() takes the customer id in the same way.
    QCOMPARE(bodyText(b2bCustomerBody(input, QStringLiteral("cat-1"))),
             QStringLiteral(
                 R"({"accountId":"a1","catalogId":"cat-1","externalUserRef":"dealer-7","creditLimit":10000.5})"));
    QCOMPARE(bodyText(b2bOrderBody(input, QStringLiteral("cus-1"))),
             QStringLiteral(R"({"customerId":"cus-1","branchId":"b1","orderNo":"","customerNote":"Acil","lines":[)"
                            R"({"productId":"p1","quantity":4.99995},{"productId":"p2","quantity":2.5}]})"));
}

void TestB2bRules::creditLimitBlankIsNull()
{
    B2bSetupInput input = goodSetup();
    // Blanks count as nothing entered, not as a number that does not read, so the wizard accepts
    // them. The body then says null, which keeps "no limit given" apart from a limit of 0.
    input.creditLimit = QStringLiteral("  ");
    QVERIFY(!b2bSetupProblem(input));
    const Json body = b2bCustomerBody(input, QStringLiteral("cat-1"));
    QVERIFY(body["creditLimit"].is_null());
    QVERIFY(body["externalUserRef"].is_null());
    // A branch that was not chosen is sent as null too; the key stays in the body.
    QVERIFY(b2bOrderBody(input, QStringLiteral("c"))["branchId"].is_null());
}

void TestB2bRules::stepKeys()
{
    const Json body{{"code", "B2B-1"}};
    // With nothing sent before, the step takes the new key. After a try with the same body the
    // first key is used again, so the server can recognise the repeated request.
    QCOMPARE(b2bStepKey(std::nullopt, body, QStringLiteral("new")), QStringLiteral("new"));
    const std::optional<B2bSentStep> sent = B2bSentStep{QStringLiteral("first"), body};
    QCOMPARE(b2bStepKey(sent, body, QStringLiteral("new")), QStringLiteral("first"));
    // The user changed what the step sends: another request, another key.
    QCOMPARE(b2bStepKey(sent, Json{{"code", "B2B-2"}}, QStringLiteral("new")), QStringLiteral("new"));

    // The next step follows from the ids the run holds and from nothing else. Storing an id is
    // therefore what marks a step as done and keeps a resumed run from sending it again.
    B2bSetupRun run;
    QCOMPARE(b2bNextStep(run), B2bSetupStep::Catalog);
    run.catalogId = QStringLiteral("cat-1");
    QCOMPARE(b2bNextStep(run), B2bSetupStep::Customer);
    // An id kept for an offline change counts like one from the server, which lets a run without a
    // connection go on to the order.
    run.customerId = QStringLiteral("offline:m2");
    QCOMPARE(b2bNextStep(run), B2bSetupStep::Order);
}

void TestB2bRules::createdNote()
{
    // As long as nothing was created there is nothing to tell, and the note is empty.
    B2bSetupRun run;
    QCOMPARE(b2bCreatedNote(run, QStringLiteral("B2B-1")), QString());
    run.catalogId = QStringLiteral("cat-1");
    QVERIFY(b2bCreatedNote(run, QStringLiteral("B2B-1")).startsWith(QStringLiteral("Katalog (B2B-1) oluşturuldu.")));
    // The note also names the step from which the next try goes on: the dealer link while only the
    // catalogue exists, the order once both do.
    QVERIFY(b2bCreatedNote(run, QStringLiteral("B2B-1")).contains(QStringLiteral("bayi bağlantısı adımından")));
    run.customerId = QStringLiteral("cus-1");
    QVERIFY(b2bCreatedNote(run, QStringLiteral("B2B-1"))
                .startsWith(QStringLiteral("Katalog (B2B-1) ve bayi bağlantısı oluşturuldu.")));
    QVERIFY(b2bCreatedNote(run, QStringLiteral("B2B-1")).contains(QStringLiteral("sipariş adımından")));
}

KORVANE_TEST_APPLESS_MAIN(TestB2bRules)

} // namespace tst_b2brules
#include "tst_b2brules.moc"
