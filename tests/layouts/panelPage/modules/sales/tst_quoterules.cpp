// The quote decisions apart from the widgets: the status and kind labels, what a card shows and
// when it offers the conversion, the start values of a new quote, whom it may be for, what a
// product card gives a line (never its price), the totals (discount before VAT, each sum
// rounded, in the typed currency), the order of the refusals (unreadable rates named, never sent
// as 0) and the body, keys in order.
#include "layouts/panelPage/modules/sales/quoteRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_quoterules {

using namespace korvane;
using namespace korvane::test;

} // namespace tst_quoterules
// QtTest can only carry a type through addColumn and QFETCH once it is a known metatype. The macro
// specialises a Qt template, so it has to stand at global scope. That is why the test namespace
// closes before it and opens again after it.
Q_DECLARE_METATYPE(korvane::QuoteDraftInput)
Q_DECLARE_METATYPE(std::vector<korvane::InvoiceLineInput>)
namespace tst_quoterules {

namespace {

// Bodies are compared as serialised text, so the order of the keys and the way numbers are written
// count too: 32.5 or 1, never "1" or 1.0.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// Starts from quoteNewLine(), so whatever is not passed here keeps the start value of a new line:
// no product, and a unit that ends up as C62 in the body. The figures stay text, just as a user
// types them, so "12,40", "%10" or "abc" reach the rules unread.
InvoiceLineInput typed(const char *name, const char *quantity, const char *price, const char *discount = "0",
                       const char *vat = "20")
{
    InvoiceLineInput line = quoteNewLine();
    line.name = QString::fromUtf8(name);
    line.quantity = QString::fromUtf8(quantity);
    line.unitPrice = QString::fromUtf8(price);
    line.discount = QString::fromUtf8(discount);
    line.vatRate = QString::fromUtf8(vat);
    return line;
}

// A quote that passes every check: customer a1, one typed line.
QuoteDraftInput goodQuote()
{
    // Branch, dates, currency, rate and note keep the defaults of QuoteDraftInput. Each refusal
    // row starts from this quote and spoils one thing, so the reported problem can only come from
    // that change. If a new check refuses this quote, every refusal row is in doubt.
    QuoteDraftInput input;
    input.accountId = QStringLiteral("a1");
    input.number = QStringLiteral("TEK-12345678");
    input.lines = {typed("Masa", "1", "100")};
    return input;
}

} // namespace

// QtTest runs each slot once per row of the slot with the same name plus _data, so the two must be
// renamed together. Because a Q_OBJECT class lives in this source file, its .moc has to be
// included at the end, or the class will not link.
class TestQuoteRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void card_data();
    void card();
    void conversionOffered_data();
    void conversionOffered();
    void startValues();
    void customers();
    void productFillsLine_data();
    void productFillsLine();
    void totals_data();
    void totals();
    void refusals_data();
    void refusals();
    void body();
    void bodyBlanks();
    void warehouses();
};

// Status and kind are independent; a row pairs them only to save rows. Every status text is
// Turkish except for codes the rules do not know.
void TestQuoteRules::labels_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("kindText");
    QTest::newRow("draft quote") << "DRAFT"
                                 << "Taslak"
                                 << "QUOTE"
                                 << "Teklif";
    // Labels ignore case for both values. The conversion rule does not, see
    // conversionOffered_data().
    QTest::newRow("lower-case accepted, proforma") << "accepted"
                                                   << "Kabul Edildi"
                                                   << "proforma"
                                                   << "Proforma";
    // An empty kind reads as an ordinary quote, and so does an unknown one such as OTHER in the
    // next row.
    QTest::newRow("converted") << "CONVERTED"
                               << "Faturaya Dönüştü"
                               << ""
                               << "Teklif";
    QTest::newRow("expired") << "EXPIRED"
                             << "Süresi Doldu"
                             << "OTHER"
                             << "Teklif";
    // An unknown status is shown as it came, less the blanks around it, so a new server status
    // stays visible on the card.
    QTest::newRow("unknown kept trimmed") << "  ON_HOLD "
                                          << "ON_HOLD"
                                          << "QUOTE"
                                          << "Teklif";
    // A status of blanks only is trimmed to nothing and then replaced by the dash, so the label is
    // never empty.
    QTest::newRow("blank") << "  "
                           << "-"
                           << "QUOTE"
                           << "Teklif";
}

void TestQuoteRules::labels()
{
    QFETCH(QString, status);
    QFETCH(QString, statusText);
    QFETCH(QString, kind);
    QFETCH(QString, kindText);
    QCOMPARE(quoteStatusText(status), statusText);
    QCOMPARE(quoteDocumentTypeText(kind), kindText);
}

void TestQuoteRules::card_data()
{
    QTest::addColumn<Json>("quote");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("total");
    // The name comes from the nested account map here and from the flat accountName in the next
    // row. The ISO date 2026-03-02 turns into 02.03.2026, and 1500 gets Turkish separators
    // whatever the currency: $1.500,00.
    QTest::newRow("proforma with an account map")
        << Json::parse(R"({"id":"q1","documentType":"PROFORMA","quoteNo":"TEK-1","status":"SENT",
             "account":{"accountName":"Ada Ltd"},"issueDate":"2026-03-02","totals":{"grand":1500},"currencyCode":"USD"})")
        << "Proforma • TEK-1"
        << "Ada Ltd • 02.03.2026"
        << "$1.500,00";
    // The total may arrive as text: "30.13" is read with a decimal point and shown as ₺30,13. A
    // missing currency means lira, a missing number or date a dash.
    QTest::newRow("account name only, no kind, no currency")
        << Json::parse(R"({"id":"q2","accountName":"Deniz A.Ş.","totals":{"grand":"30.13"}})") << "Teklif • -"
        << "Deniz A.Ş. • -"
        << "₺30,13";
    // Without totals the card shows a dash and not ₺0,00, so an unknown total cannot be mistaken
    // for a quote worth nothing.
    QTest::newRow("neither account nor number") << Json::parse(R"({"id":"q3"})") << "Teklif • -"
                                                << "- • -"
                                                << "-";
}

void TestQuoteRules::card()
{
    QFETCH(Json, quote);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, total);
    const QuoteCardTexts texts = quoteCardTexts(quote);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.details, details);
    QCOMPARE(texts.total, total);
}

// The offer needs three things at once: the right, an id, and a status of DRAFT, SENT or ACCEPTED.
// The rows that expect false each break just one of them.
void TestQuoteRules::conversionOffered_data()
{
    QTest::addColumn<Json>("quote");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("offered");
    QTest::newRow("draft") << Json{{"id", "q1"}, {"status", "DRAFT"}} << true << true;
    QTest::newRow("sent") << Json{{"id", "q1"}, {"status", "SENT"}} << true << true;
    QTest::newRow("accepted") << Json{{"id", "q1"}, {"status", "ACCEPTED"}} << true << true;
    QTest::newRow("accepted without the right") << Json{{"id", "q1"}, {"status", "ACCEPTED"}} << false << false;
    // The status is compared exactly, so "accepted" gets its label in labels() but no conversion
    // here.
    QTest::newRow("lower-case accepted is labelled, not offered")
        << Json{{"id", "q1"}, {"status", "accepted"}} << true << false;
    QTest::newRow("converted") << Json{{"id", "q1"}, {"status", "CONVERTED"}} << true << false;
    QTest::newRow("rejected") << Json{{"id", "q1"}, {"status", "REJECTED"}} << true << false;
    QTest::newRow("expired") << Json{{"id", "q1"}, {"status", "EXPIRED"}} << true << false;
    QTest::newRow("archived") << Json{{"id", "q1"}, {"status", "ARCHIVED"}} << true << false;
    // The status alone would allow it, but a record without an id gives the conversion nothing to
    // refer to.
    QTest::newRow("no id") << Json{{"status", "DRAFT"}} << true << false;
}

void TestQuoteRules::conversionOffered()
{
    QFETCH(Json, quote);
    QFETCH(bool, canManage);
    QFETCH(bool, offered);
    QCOMPARE(quoteConversionOffered(quote, canManage), offered);
}

void TestQuoteRules::startValues()
{
    // The zone has to be set before quoteStartValues() runs, as the local day is worked out inside
    // that call. Without it the result would depend on the zone of the machine running the test.
    const ScopedTimeZone istanbul(QByteArrayLiteral("Europe/Istanbul"));
    // 4 March 2026 22:30 UTC is already the 5th in Istanbul: the dates are local.
    const QDateTime now(QDate(2026, 3, 4), QTime(22, 30), Qt::UTC);
    const QuoteStartValues values = quoteStartValues(now);
    // Milliseconds since 1970 have 13 digits at present, and mid(5) drops the first five. This
    // moment is 1772663400000, so the number becomes TEK-63400000.
    QCOMPARE(values.number, QStringLiteral("TEK-") + QString::number(now.toMSecsSinceEpoch()).mid(5));
    QCOMPARE(values.number.size(), 12); // "TEK-" and eight digits
    QCOMPARE(values.issueDate, QStringLiteral("2026-03-05"));
    // Validity runs 15 days from the local issue date: 5 March gives 20 March. Counted from the
    // UTC day it would end on the 19th.
    QCOMPARE(values.validUntil, QStringLiteral("2026-03-20"));
}

void TestQuoteRules::customers()
{
    // The type may sit under accountType or type, in either case, and BOTH counts as a customer. A
    // supplier is left out, and so is a passive customer. A missing status counts as active, as a1
    // and a2 show.
    const std::vector<Json> accounts{
        Json{{"id", "a1"}, {"accountName", "Ada"}, {"accountType", "CUSTOMER"}},
        Json{{"id", "a2"}, {"accountName", "Bora"}, {"type", "both"}},
        Json{{"id", "a3"}, {"accountName", "Cem"}, {"accountType", "SUPPLIER"}},
        Json{{"id", "a4"}, {"accountName", "Deniz"}, {"accountType", "CUSTOMER"}, {"status", "PASSIVE"}},
        Json{{"id", "a5"}, {"accountName", "Ege"}, {"accountType", "CUSTOMER"}, {"status", "active"}},
    };
    const std::vector<FormChoice> choices = quoteCustomerChoices(accounts);
    // A choice without a value would add an empty string to this list and fail the comparison. The
    // customer list therefore has no "nothing selected" entry, unlike the one in warehouses().
    QStringList values;
    for (const FormChoice &choice : choices)
        values << choice.value.value_or(QString());
    QCOMPARE(values, (QStringList{"a1", "a2", "a5"}));
}

void TestQuoteRules::productFillsLine_data()
{
    QTest::addColumn<Json>("product");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("vat");
    // The salesPrice of 999 is there to be ignored: productFillsLine() expects the typed 12,40 to
    // survive.
    QTest::newRow("sales VAT") << Json::parse(R"({"id":"p1","productName":"Masa","productCode":"MS-1","unitCode":"ADET",
                                   "salesVatRate":10,"salesPrice":999})")
                               << "Masa"
                               << "MS-1"
                               << "ADET"
                               << "10";
    // The second set of keys: name, code, unit and vatRate stand in for productName, productCode,
    // unitCode and salesVatRate. The rate may be text.
    QTest::newRow("other keys") << Json::parse(R"({"id":"p1","name":"Kablo","code":"K","unit":"MTR","vatRate":"18"})")
                                << "Kablo"
                                << "K"
                                << "MTR"
                                << "18";
    // A rate that does not read as a number falls back to 20 rather than putting "-" in the field,
    // where quoteDraftProblem() would refuse it. A missing unit falls back to C62.
    QTest::newRow("stored VAT dash") << Json::parse(R"({"id":"p1","name":"Vida","salesVatRate":"-"})") << "Vida"
                                     << ""
                                     << "C62"
                                     << "20";
    // A product without a name still gives the line a dash, so the old name does not stay beside a
    // new product.
    QTest::newRow("no VAT, no name") << Json::parse(R"({"id":"p1"})") << "-"
                                     << ""
                                     << "C62"
                                     << "20";
}

void TestQuoteRules::productFillsLine()
{
    QFETCH(Json, product);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, unit);
    QFETCH(QString, vat);
    // The old name, price, quantity and discount all differ from what a product could bring, so it
    // shows which of them were replaced and which were kept.
    InvoiceLineInput line = typed("Eski", "3", "12,40", "5");
    // The product is looked up by id in the list passed in, so each data row has to use the id p1.
    line = quoteLineWithProduct(line, QStringLiteral("p1"), {product});
    QCOMPARE(line.productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(line.name, name);
    QCOMPARE(line.code, code);
    QCOMPARE(line.unit, unit);
    QCOMPARE(line.vatRate, vat);
    // The typed price, quantity and discount stay: a product card never prices a quote.
    QCOMPARE(line.unitPrice, QStringLiteral("12,40"));
    QCOMPARE(line.quantity, QStringLiteral("3"));
    QCOMPARE(line.discount, QStringLiteral("5"));
    // Back to hand entry: only the product goes.
    const InvoiceLineInput manual = quoteLineWithProduct(line, std::nullopt, {product});
    QCOMPARE(manual.productId, std::nullopt);
    QCOMPARE(manual.name, name);
}

void TestQuoteRules::totals_data()
{
    QTest::addColumn<std::vector<InvoiceLineInput>>("lines");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QStringList>("shown");
    // 3 × 12,40 is 37,20; less 25 % that is 27,90; 8 % VAT on it is 2,232, rounded to 2,23;
    // together 30,13. VAT taken before the discount would give 2,98.
    QTest::newRow("discount before VAT, rounded") << std::vector<InvoiceLineInput>{typed("A", "3", "12,40", "25", "8")}
                                                  << "TRY" << QStringList{"₺27,90", "₺2,23", "₺30,13"};
    // Each line is 30 less 3, so 27 with 5,40 VAT. Both lines add up to 54, 10,80 and 64,80.
    QTest::newRow("two lines with 10 % off at 20 %")
        << std::vector<InvoiceLineInput>{typed("A", "3", "10", "10", "20"), typed("B", "3", "10", "10", "20")} << "TRY"
        << QStringList{"₺54,00", "₺10,80", "₺64,80"};
    // The currency is trimmed and upper-cased before the symbol is chosen, so the totals are right
    // while the user is still typing it.
    QTest::newRow("typed lower-case dollars") << std::vector<InvoiceLineInput>{typed("A", "1", "100")} << " usd "
                                              << QStringList{"$100,00", "$20,00", "$120,00"};
    // Line one is 2 × 50 with "%10" and "x" both read as 0, so 100 without discount or VAT. Line
    // two has no readable quantity and adds nothing. The totals only preview; the same "%10" is
    // refused by quoteDraftProblem() before sending.
    QTest::newRow("blank currency is TRY, unreadable figures count 0")
        << std::vector<InvoiceLineInput>{typed("A", "2", "50", "%10", "x"), typed("", "abc", "10")} << ""
        << QStringList{"₺100,00", "₺0,00", "₺100,00"};
}

void TestQuoteRules::totals()
{
    QFETCH(std::vector<InvoiceLineInput>, lines);
    QFETCH(QString, currency);
    QFETCH(QStringList, shown);
    const QuoteTotals totals = quoteTotals(lines);
    const QString code = quoteTotalsCurrency(currency);
    // Compares the formatted text, so rounding, separators and currency symbol are checked
    // together.
    QCOMPARE((QStringList{panelMoney(Json(totals.subtotal), code), panelMoney(Json(totals.tax), code),
                          panelMoney(Json(totals.grand), code)}),
             shown);
}

// The field column holds a QuoteDraftField when line is -1 and an InvoiceLineField otherwise,
// which is why it is a plain int. Lines count from 0 here but from 1 in the title: index 1 is
// "Satır 2".
void TestQuoteRules::refusals_data()
{
    QTest::addColumn<QuoteDraftInput>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("field");

    // Both customer and number are missing, and only the customer is named: the check stops at the
    // first problem in form order.
    QuoteDraftInput noCustomer = goodQuote();
    noCustomer.accountId.reset();
    noCustomer.number.clear();
    QTest::newRow("customer before number") << noCustomer << "Cari Seçin" << -1 << int(QuoteDraftField::Account);
    QuoteDraftInput noNumber = goodQuote();
    noNumber.number = QStringLiteral("   ");
    QTest::newRow("blank number") << noNumber << "Belge Numarası Gerekli" << -1 << int(QuoteDraftField::Number);
    // Thousands comma plus decimal point does not read as a rate. It is refused by name, because
    // falling back to another figure would change the value of the whole quote unseen.
    QuoteDraftInput badRate = goodQuote();
    badRate.rate = QStringLiteral("32,500.00");
    QTest::newRow("rate that does not read") << badRate << "Kur Geçersiz" << -1 << int(QuoteDraftField::Rate);
    // The first line is good, so the check has to go on to the second. A quantity of 0 is refused,
    // while a price of 0 is allowed, see body().
    QuoteDraftInput secondLine = goodQuote();
    secondLine.lines.push_back(typed("Sandalye", "0", "10"));
    QTest::newRow("line 2 quantity 0") << secondLine << "Satır 2 Eksik" << 1 << int(InvoiceLineField::Quantity);
    QuoteDraftInput noName = goodQuote();
    noName.lines.push_back(typed("  ", "1", "10"));
    QTest::newRow("line 2 without a name") << noName << "Satır 2 Eksik" << 1 << int(InvoiceLineField::Name);
    QuoteDraftInput negative = goodQuote();
    negative.lines[0].unitPrice = QStringLiteral("-1");
    QTest::newRow("negative price") << negative << "Satır 1 Eksik" << 0 << int(InvoiceLineField::UnitPrice);
    QuoteDraftInput wordPrice = goodQuote();
    wordPrice.lines[0].unitPrice = QStringLiteral("on lira");
    QTest::newRow("price that does not read") << wordPrice << "Satır 1 Eksik" << 0 << int(InvoiceLineField::UnitPrice);
    // An unreadable discount or VAT rate gets a title naming that field, while name, quantity and
    // price share the general "Eksik" title.
    QuoteDraftInput percent = goodQuote();
    percent.lines[0].discount = QStringLiteral("%10");
    QTest::newRow("discount %10 named") << percent << "Satır 1 İskonto % Geçersiz" << 0
                                        << int(InvoiceLineField::Discount);
    QuoteDraftInput overHundred = goodQuote();
    overHundred.lines[0].vatRate = QStringLiteral("120");
    QTest::newRow("VAT above 100 named") << overHundred << "Satır 1 KDV % Geçersiz" << 0
                                         << int(InvoiceLineField::VatRate);
    // A blank VAT rate is refused, though a blank discount passes and is sent as 0, as body()
    // shows.
    QuoteDraftInput blankVat = goodQuote();
    blankVat.lines[0].vatRate = QStringLiteral(" ");
    QTest::newRow("blank VAT named") << blankVat << "Satır 1 KDV % Geçersiz" << 0 << int(InvoiceLineField::VatRate);
}

void TestQuoteRules::refusals()
{
    QFETCH(QuoteDraftInput, input);
    QFETCH(QString, title);
    QFETCH(int, line);
    QFETCH(int, field);
    const std::optional<QuoteDraftProblem> problem = quoteDraftProblem(input);
    // Must come before the lines below: it leaves the test when there is no problem, and reading
    // an empty optional is undefined.
    QVERIFY(problem);
    QCOMPARE(problem->warning.title, title);
    QCOMPARE(problem->line, line);
    if (line >= 0) {
        QCOMPARE(int(problem->field), int(QuoteDraftField::Line));
        QCOMPARE(int(problem->lineField), field);
    } else {
        QCOMPARE(int(problem->field), field);
    }
}

void TestQuoteRules::body()
{
    // Surrounds most texts with blanks and uses decimal commas, to show that the body carries the
    // cleaned values: "32,5" becomes 32.5 and "2,5" becomes 2.5.
    QuoteDraftInput input = goodQuote();
    input.branchId = QStringLiteral("b1");
    input.documentType = QStringLiteral("PROFORMA");
    input.number = QStringLiteral(" TEK-1 ");
    input.issueDate = QStringLiteral("2026-03-04");
    input.validUntil = QStringLiteral("2026-03-19");
    input.currency = QStringLiteral(" usd ");
    input.rate = QStringLiteral("32,5");
    input.note = QStringLiteral(" Teslim dahil ");
    InvoiceLineInput product = typed("Masa", "2,5", "100", "10", "8");
    product.productId = QStringLiteral("p1");
    product.code = QStringLiteral(" MS-1 ");
    product.unit = QStringLiteral(" ADET ");
    // The second line is the least a line may hold: no product, a free price, a blank discount and
    // 0 % VAT. Code and product are sent as null, and its blank unit as C62.
    input.lines = {product, typed("Montaj", "1", "0", "", "0")};
    input.lines[1].unit = QStringLiteral("  ");
    QVERIFY(!quoteDraftProblem(input));
    // The note travels as a list of one text, and both levels carry an empty metadata object.
    QCOMPARE(bodyText(quoteDraftBody(input)),
             QStringLiteral(R"({"branchId":"b1","accountId":"a1","documentType":"PROFORMA","quoteNo":"TEK-1",)"
                            R"("issueDate":"2026-03-04","validUntil":"2026-03-19","currencyCode":"USD",)"
                            R"("currencyRate":32.5,"notes":["Teslim dahil"],"metadata":{},"lines":[)"
                            R"({"productId":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET",)"
                            R"("quantity":2.5,"unitPrice":100,"discountRate":10,"vatRate":8,"metadata":{}},)"
                            R"({"productId":null,"productCode":null,"productName":"Montaj","unitCode":"C62",)"
                            R"("quantity":1,"unitPrice":0,"discountRate":0,"vatRate":0,"metadata":{}}]})"));
}

void TestQuoteRules::bodyBlanks()
{
    // Blanks are not treated alike: an empty issue date and currency stay "", a blank end date
    // becomes null, a blank rate becomes 1, and no note gives an empty list. The document type
    // keeps its default, QUOTE.
    QuoteDraftInput input = goodQuote();
    input.issueDate = QString();
    input.validUntil = QStringLiteral("  ");
    input.currency = QString();
    input.rate = QString();
    const Json body = quoteDraftBody(input);
    QCOMPARE(bodyText(body),
             QStringLiteral(R"({"branchId":null,"accountId":"a1","documentType":"QUOTE",)"
                            R"("quoteNo":"TEK-12345678","issueDate":"","validUntil":null,)"
                            R"("currencyCode":"","currencyRate":1,"notes":[],"metadata":{},"lines":[)"
                            R"({"productId":null,"productCode":null,"productName":"Masa","unitCode":"C62",)"
                            R"("quantity":1,"unitPrice":100,"discountRate":0,"vatRate":20,"metadata":{}}]})"));
}

void TestQuoteRules::warehouses()
{
    // Three records go in and three choices come out: the "no warehouse" entry is added in front
    // and the record without an id is dropped, as it could not be chosen.
    const std::vector<FormChoice> choices =
        quoteWarehouseChoices({Json{{"id", "w1"}, {"code", "ANA"}, {"name", "Ana Depo"}},
                               Json{{"id", 7}, {"status", "PASSIVE"}}, Json{{"name", "Kimliksiz"}}});
    QCOMPARE(choices.size(), std::size_t(3));
    QCOMPARE(choices[0], (FormChoice{QStringLiteral("Depo seçilmedi"), std::nullopt}));
    QCOMPARE(choices[1], (FormChoice{QStringLiteral("ANA Ana Depo"), QStringLiteral("w1")}));
    // A numeric id is turned into text, and a label with neither code nor name becomes a dash. A
    // passive warehouse stays in the list, whereas a passive customer does not.
    QCOMPARE(choices[2], (FormChoice{QStringLiteral("-"), QStringLiteral("7")}));
}

KORVANE_TEST_APPLESS_MAIN(TestQuoteRules)

} // namespace tst_quoterules
#include "tst_quoterules.moc"
