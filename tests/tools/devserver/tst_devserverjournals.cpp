// Postings keep the development server's books: an invoice, a purchase document, a point-of-sale
// sale and a cheque or note each write their balanced entry on the day they name, the reports of
// that day show it, taking a posting back writes its mirror, and a day in a closed period refuses
// the posting with nothing moved.
#include "devServerFixture.h"
#include "devServerJournals.h"
#include "devServerStock.h"
#include "core/clock.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <map>

namespace tst_devserverjournals {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::quantityOfPair;
using devstock::resolveCodes;
using devstock::textOf;
using namespace devjournals;

namespace {

std::vector<Json> listOf(DevFixture &fx, const QString &rest)
{
    const ApiResult answer = fx.get(fx.company(rest), {{QStringLiteral("limit"), QStringLiteral("1000")}});
    return ApiController::dataList(answer.data(), {"items"});
}

// The values with a leading $ are codes of the demo's records, not ids. This body goes to make
// with the codes still in it, while a body sent straight through fx.post or act is run through
// resolveCodes by the test first. The object is const and shared between tests, so a test that
// needs another day copies it and changes the copy.
const Json kInvoice{{"accountId", "$120.01.002"},
                    {"currencyCode", "TRY"},
                    {"currencyRate", 1},
                    {"documentType", "EFATURA"},
                    {"invoiceType", "SATIS"},
                    {"profile", "TEMELFATURA"},
                    {"warehouseId", "$D01"},
                    {"issueDate", "2025-01-29"},
                    {"lines", Json::array({Json{{"productId", "$URN-001"},
                                                {"quantity", 10},
                                                {"unitPrice", 250},
                                                {"discountRate", 2},
                                                {"vatRate", 20}}})}};

// The two lines differ on purpose: the one with a productId is goods and is debited to 153, the
// one with only a description is an expense and is debited to 770. VAT is 200 on the goods and 100
// on the carriage, so 1000 + 500 + 300 = 1800 is owed to the supplier.
const Json kPurchase{{"supplierAccountId", "$320.01.002"},
                     {"warehouseId", "$D01"},
                     {"issueDate", "2025-01-29"},
                     {"documentNo", "ALS-2025-0099"},
                     {"currencyCode", "TRY"},
                     {"currencyRate", 1},
                     {"lines",
                      Json::array(
                          {Json{{"productId", "$URN-029"}, {"quantity", 10}, {"unitPrice", 100}, {"vatRate", 20}},
                           Json{{"description", "Nakliye"}, {"quantity", 1}, {"unitPrice", 500}, {"vatRate", 20}}})}};

// The payments have to add up to the gross: 2 × 59.90 = 119.80, plus 20 % VAT of 23.96, is 143.76,
// paid as 100 in cash and 43.76 by card. A change to the line needs the payments changed with it,
// and the figures in dashboardSummaryCoversAllTheBooks too. The body carries no date, so the entry
// is expected on today's.
Json posSale()
{
    return Json{{"terminalId", "61c44a28-40cb-5f43-a4c4-26467017a96b"},
                {"accountId", nullptr},
                {"saleNo", "POS-00001234"},
                {"currencyCode", "TRY"},
                {"postingKey", "0b0c4ad8-2f4e-4d8e-9b55-2d7f0c2f3a11"},
                {"lines",
                 Json::array({Json{{"productId", "$URN-011"}, {"quantity", 2}, {"unitPrice", 59.9}, {"vatRate", 20}}})},
                {"payments", Json::array({Json{{"paymentType", "CASH"}, {"amount", 100}, {"reference", nullptr}},
                                          Json{{"paymentType", "CARD"}, {"amount", 43.76}, {"reference", "1234"}}})}};
}

// Eight hours of advice at 2.250,00 with 20 % VAT, of which the client withholds 20 % income tax.
const Json kReceipt{{"accountId", "$120.01.012"},
                    {"branchId", nullptr},
                    {"currencyCode", "TRY"},
                    {"currencyRate", 1},
                    {"issueDate", "2025-01-29"},
                    {"notes", Json::array()},
                    {"lines", Json::array({Json{{"description", "Depo düzeni danışmanlığı"},
                                                {"quantity", 8},
                                                {"unitCode", "C62"},
                                                {"unitPrice", 2250},
                                                {"vatRate", 20},
                                                {"withholdingRate", 20}}})}};

// The type decides which account takes the cost: the tests expect 710 for CONSUMPTION and 689 for
// SCRAP, with 153 credited either way. The reason code stays PRODUCTION for both, so it cannot be
// what tells them apart. No date is sent, so the entry falls on today.
Json usage(const char *type, double quantity)
{
    return Json{{"usageType", type},    {"warehouseId", "$D01"},      {"productId", "$URN-032"},
                {"quantity", quantity}, {"reasonCode", "PRODUCTION"}, {"note", "Koli bantlama"}};
}

// Ten are planned from three of the material, and kProduction then reports only four of them made,
// so the order is posted while part of its plan is still open.
const Json kWorkOrder{{"warehouseId", "$D01"},
                      {"outputProductId", "$URN-035"},
                      {"code", "IE-2025-0099"},
                      {"title", "Palet"},
                      {"status", "DRAFT"},
                      {"plannedQuantity", 10},
                      {"materials",
                       Json::array(
                           {Json{{"productId", "$URN-014"}, {"warehouseId", "$D01"}, {"requiredQuantity", 3}}})}};

// A partial posting: 4 of the 10 planned, with finalPosting false. The quantities here, 3 of
// URN-014 used and 4 made, are repeated in the costOfGoods calls of
// productionPostingBooksItsCosts, so the two places must change together.
const Json kProduction{{"outputQuantity", 4},
                       {"scrapQuantity", 0},
                       {"finalPosting", false},
                       {"confirmStockPosting", true},
                       {"postingKey", "3c0f3f52-91a5-4c59-8d0e-6f1b1c2f7a01"},
                       {"materials",
                        Json::array({Json{{"productId", "$URN-014"}, {"warehouseId", "$D01"}, {"quantity", 3}}})}};

// The demo's lira account at İş Bankası.
Json bankMovement(const char *direction, double amount)
{
    // The amount is positive whichever way the money goes; direction alone decides whether 102 is
    // debited or credited. With no date in the body, the entry is expected on today's.
    return Json{{"bankAccountId", "dd48b3ff-e23f-576f-a2c4-a9c4fb46c1d1"},
                {"direction", direction},
                {"amount", amount},
                {"currencyCode", "TRY"},
                {"counterpartyName", "Moda Gayrimenkul Ltd."},
                {"description", "Depozito"}};
}

} // namespace

// Qt Test runs the private slots as tests, and one with a matching _data slot runs once per row of
// that table. Each test function builds its own DevFixture and compares with figures it reads from
// that fixture, so no state is handed from one test to the next. A posting is followed through the
// entry, the account balances, the stock and the reports; the seeded tests check the same rules on
// the demo's own records.
class TestDevServerJournals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postingWritesItsEntry_data();
    void postingWritesItsEntry();
    void takingBackWritesTheMirror_data();
    void takingBackWritesTheMirror();
    void postingInClosedPeriodIsRefused_data();
    void postingInClosedPeriodIsRefused();
    void chequeCollectedComesIntoTheBank();
    void postedInvoiceIsNotPostedTwice();
    void productionPostingBooksItsCosts();
    void seededInvoiceTakenBackReturnsItsStock();
    void seededPostingsAreInTheBooks_data();
    void seededPostingsAreInTheBooks();
    void januaryBooksBalance();
    void dashboardSummaryCoversAllTheBooks();
};

// Each row describes one kind of posting: how to create it, the verb that posts it if creation
// does not, and the entry lines, cost and balance change to expect. The lines are written as "code
// side amount", the form linesOf is compared with, and their order matters.
void TestDevServerJournals::postingWritesItsEntry_data()
{
    // The values of a row are matched to the columns by position, and Qt Test asserts that each
    // has its column's type. That is why quantities and deltas are written 10.0 or 0.0: a plain 0
    // would be an int and stop the run.
    QTest::addColumn<QString>("createPath");
    QTest::addColumn<Json>("createBody");
    QTest::addColumn<QString>("verb"); // blank: the creation is the posting
    QTest::addColumn<Json>("verbBody");
    QTest::addColumn<QString>("day"); // blank: today
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QStringList>("lines"); // without the cost of goods sold; "%1": the cost of what left stock
    QTest::addColumn<QString>("sold");      // "<warehouse>/<product>" whose cost leaves stock; blank: none
    QTest::addColumn<double>("soldQuantity");
    QTest::addColumn<QString>("account"); // the current account the posting moves; blank: none
    QTest::addColumn<double>("balanceDelta");

    // 10 × 250 less 2 %: 2.450,00 net, 490,00 VAT.
    QTest::newRow("sales invoice") << "/invoices" << kInvoice << "post" << Json{{"warehouseId", "$D01"}} << "2025-01-29"
                                   << "SALES_INVOICE" << QStringList{"120 D 2940.00", "600 C 2450.00", "391 C 490.00"}
                                   << "D01/URN-001" << 10.0 << "120.01.002" << 2940.0;
    // Goods into stock, the carriage to expenses, VAT to deduct.
    QTest::newRow("purchase document") << "/accounting/purchases" << kPurchase << "post"
                                       << Json{{"confirmAccountingPosting", true}} << "2025-01-29"
                                       << "PURCHASE_INVOICE"
                                       << QStringList{"153 D 1000.00", "770 D 500.00", "191 D 300.00", "320 C 1800.00"}
                                       << "" << 0.0 << "320.01.002" << -1800.0;
    // 2 × 59,90 = 119,80 net, 23,96 VAT; paid in cash and by card.
    QTest::newRow("point-of-sale sale") << "/pos/sales" << posSale() << "" << Json() << ""
                                        << "POS_SALE"
                                        << QStringList{"100 D 100.00", "108 D 43.76", "600 C 119.80", "391 C 23.96"}
                                        << "D01/URN-011" << 2.0 << "" << 0.0;
    // A received cheque settles part of what the customer owes: 101 is debited and the customer's
    // 120 credited, so the balance falls by 5000. Balances count debit as positive, as the invoice
    // row's +2940 shows. Creating the cheque is the posting, so the verb is blank.
    QTest::newRow("cheque received") << "/cheque-bills" << cheque("$120.01.003", "CHEQUE", "RECEIVED", "2025-01-28")
                                     << "" << Json() << "2025-01-28"
                                     << "CHEQUE_BILL" << QStringList{"101 D 5000.00", "120 C 5000.00"} << "" << 0.0
                                     << "120.01.003" << -5000.0;
    // The opposite side of the received cheque. The note settles a debt to the supplier, 320 is
    // debited, and a balance that counts debit as positive goes up by 5000.
    QTest::newRow("promissory note given")
        << "/cheque-bills" << cheque("$320.01.004", "PROMISSORY_NOTE", "GIVEN", "2025-01-28") << "" << Json()
        << "2025-01-28"
        << "CHEQUE_BILL" << QStringList{"320 D 5000.00", "321 C 5000.00"} << "" << 0.0 << "320.01.004" << 5000.0;
    // 18.000,00 fee, 3.600,00 VAT; the client owes 18.000,00 once it has withheld 3.600,00.
    QTest::newRow("self-employment receipt")
        << "/professional-receipts" << kReceipt << "post" << Json::object() << "2025-01-29"
        << "PROFESSIONAL_RECEIPT" << QStringList{"120 D 18000.00", "193 D 3600.00", "600 C 18000.00", "391 C 3600.00"}
        << "" << 0.0 << "120.01.012" << 18000.0;
    // What the material cost is not known when the table is written, so both lines carry %1 and
    // the test fills in the cost it reads from the costing screen. Naming the cost here also keeps
    // the test from adding the 621 and 153 lines that a sale gets.
    QTest::newRow("material used in production")
        << "/material-usages" << usage("CONSUMPTION", 10) << "" << Json() << ""
        << "MATERIAL_USAGE" << QStringList{"710 D %1", "153 C %1"} << "D01/URN-032" << 10.0 << "" << 0.0;
    // Scrap leaves stock as used material does, at its cost and out of 153, but the debit goes to
    // 689 and not to production's 710.
    QTest::newRow("material scrapped") << "/material-usages" << usage("SCRAP", 2) << "" << Json() << ""
                                       << "MATERIAL_USAGE" << QStringList{"689 D %1", "153 C %1"} << "D01/URN-032"
                                       << 2.0 << "" << 0.0;
    // Money that came in debits the bank's 102 against 336. The body names a counterparty only as
    // text and no current account, so there is no balance to follow and the account column stays
    // blank.
    QTest::newRow("bank movement in, by hand")
        << "/banking/transactions/manual" << bankMovement("IN", 2500) << "" << Json() << ""
        << "BANK_TRANSACTION" << QStringList{"102 D 2500.00", "336 C 2500.00"} << "" << 0.0 << "" << 0.0;
    // Money that went out credits 102 and debits 136, not 336: the two directions have different
    // counter accounts. The half lira in 1200.5 shows that the amount keeps its two decimals in
    // the entry.
    QTest::newRow("bank movement out, by hand")
        << "/banking/transactions/manual" << bankMovement("OUT", 1200.5) << "" << Json() << ""
        << "BANK_TRANSACTION" << QStringList{"136 D 1200.50", "102 C 1200.50"} << "" << 0.0 << "" << 0.0;
}

// The balance and the unit cost are read before anything is created, since the posting may change
// both. Then the document is made, posted if the row has a verb, and its one entry is compared
// line by line, looked up in the journal list and the trial balance, and checked against the
// account's balance.
void TestDevServerJournals::postingWritesItsEntry()
{
    QFETCH(QString, createPath);
    QFETCH(Json, createBody);
    QFETCH(QString, verb);
    QFETCH(Json, verbBody);
    QFETCH(QString, day);
    QFETCH(QString, sourceType);
    QFETCH(QStringList, lines);
    QFETCH(QString, sold);
    QFETCH(double, soldQuantity);
    QFETCH(QString, account);
    QFETCH(double, balanceDelta);
    DevFixture fx;
    QVERIFY(fx.signIn());
    if (day.isEmpty())
        day = today();
    // Rows that move no current account leave accountId empty, and that is what skips the balance
    // checks both here and at the end of the test.
    const QString accountId = account.isEmpty() ? QString()
                                                : idWhere(fx, "accounts", "accountCode", qPrintable(account));
    const double balanceBefore = accountId.isEmpty() ? 0.0 : balanceOf(fx, accountId);
    // What the goods sold cost, as the costing screen shows it before the sale.
    double cost = 0;
    // The part after the slash is the product code, so "D01/URN-001" gives URN-001. Rows with a
    // blank sold column keep cost at 0, and the test then expects no cost lines.
    if (!sold.isEmpty()) {
        const QString productId = idWhere(fx, "products", "productCode", qPrintable(sold.section(u'/', 1)));
        const Json analysis = fx.get(fx.company(QStringLiteral("/accounting/costing/products/") + productId)).data();
        // The cost is rounded to two decimals once, after multiplying, not per unit. With a unit
        // cost of 33.333 and a quantity of 2, 66.666 becomes 6666.6, rounds to 6667 and gives
        // 66.67; rounding the unit first would give 66.66 and miss the entry by a hundredth.
        cost = std::round(num(member(analysis, "unitCost")) * soldQuantity * 100.0) / 100.0;
        // A cost of zero would drop the cost lines from the expected entry further down, and a
        // sale that booked no cost would then pass.
        QVERIFY(cost > 0);
    }

    const Made made = make(fx, createPath, createBody);
    QVERIFY(!made.id.isEmpty());
    // A row without a verb has its entry already, written when the document was created. The
    // others are sent their verb now, and the answer has to name the journal it wrote.
    if (!verb.isEmpty()) {
        // The invoice row's verb body names its warehouse as $D01, so the code must be resolved
        // before the request goes out.
        resolveCodes(fx, verbBody);
        const ApiResult posted = act(fx, made, verb, verbBody);
        QVERIFY2(posted.success(), posted.message().c_str());
        QVERIFY(!textOf(member(posted.data(), "journalId")).isEmpty());
    }

    // One posted, balanced entry of the document's day, from the document.
    const std::vector<Json> entries = entriesOf(fx, made.id);
    // The count comes first because a failed QCOMPARE leaves the function, so front() is never
    // called on an empty list. It also catches a document that is booked twice.
    QCOMPARE(int(entries.size()), 1);
    const Json &entry = entries.front();
    QCOMPARE(textOf(member(entry, "entryDate")), day);
    QCOMPARE(textOf(member(entry, "sourceType")), sourceType);
    QCOMPARE(textOf(member(entry, "status")), QStringLiteral("POSTED"));
    // The entry number carries the year of the entry's day, not of the run: for 2025-01-29 it has
    // to start with YEV-2025.
    QVERIFY(textOf(member(entry, "entryNo")).startsWith(QStringLiteral("YEV-") + day.left(4)));
    QCOMPARE(cents(num(member(entry, "debitTotal"))), cents(num(member(entry, "creditTotal"))));
    QStringList expected = lines;
    // Tells two kinds of rows apart. Where a line holds %1 the row has placed the cost itself, as
    // material usage does; where none does but goods left stock, the cost of goods sold is added
    // below.
    const bool costNamed = !lines.filter(QStringLiteral("%1")).isEmpty();
    // Only lines with the marker go through arg, which would otherwise warn about a missing place
    // for its argument. A cost of 45.5 turns "710 D %1" into "710 D 45.50".
    for (QString &line : expected)
        line = line.contains(QStringLiteral("%1")) ? line.arg(cost, 0, 'f', 2) : line;
    // The cost pair goes last because the lists are compared in order: a sale's entry has its
    // receivable or payments first, then revenue and VAT, then 621 against 153.
    if (cost > 0 && !costNamed)
        expected << QStringLiteral("621 D %1").arg(cost, 0, 'f', 2) << QStringLiteral("153 C %1").arg(cost, 0, 'f', 2);
    QCOMPARE(linesOf(entry), expected);

    // The journal list and the trial balance of that day show it.
    const QueryMap thatDay{{QStringLiteral("from"), day},
                           {QStringLiteral("to"), day},
                           {QStringLiteral("limit"), QStringLiteral("200")}};
    // The entry is looked up by id and not by position, since other entries of the same day may be
    // in the list. The limit of 200 has to stay above the number of entries on that day, or the
    // one sought could be cut off.
    bool listed = false;
    for (const Json &journal :
         ApiController::dataList(fx.get(fx.company(QStringLiteral("/accounting/journals")), thatDay).data(), {"items"}))
        listed = listed || textOf(member(journal, "id")) == textOf(member(entry, "id"));
    QVERIFY(listed);
    const Json trial = fx.get(fx.company(QStringLiteral("/accounting/reports/trial-balance")), thatDay).data();
    // Takes the account code off the first line, so "120 D 2940.00" gives 120. In each row of the
    // table the first line is a debit, and a new row should keep to that, since only the debit
    // column of the trial balance is looked at.
    const QString firstCode = linesOf(entry).first().section(u' ', 0, 0);
    double firstDebit = 0;
    for (const Json &item : member(trial, "items"))
        if (textOf(member(item, "code")) == firstCode)
            firstDebit = num(member(item, "debitTotal"));
    // At least, not equal: the trial balance sums the whole day, and other entries may have
    // debited the same code.
    QVERIFY(cents(firstDebit) >= cents(num(member(member(entry, "lines").at(0), "debitAmount"))));

    // The change is signed with debit as positive, so the invoice gives +2940 and the purchase
    // −1800. It is measured against the balance read before the document was made, so what the
    // account held from the demo does not matter.
    if (!accountId.isEmpty())
        QCOMPARE(cents(balanceOf(fx, accountId)), cents(balanceBefore + balanceDelta));
}

void TestDevServerJournals::takingBackWritesTheMirror_data()
{
    QTest::addColumn<QString>("createPath");
    QTest::addColumn<Json>("createBody");
    QTest::addColumn<QString>("postVerb"); // blank: the creation is the posting
    QTest::addColumn<QString>("backVerb");
    QTest::addColumn<Json>("backBody");

    // Shared by the three rows that undo a posting through a reversal verb and a stated reason:
    // invoice, purchase and self-employment receipt. Voiding a sale sends a reason without the
    // confirmation, and a material usage is reversed with an empty body.
    const Json reason{{"confirmReverse", true}, {"reason", "Hatalı kayıt"}};
    QTest::newRow("invoice posting taken back") << "/invoices" << kInvoice << "post"
                                                << "reverse-posting" << reason;
    QTest::newRow("purchase reversed") << "/accounting/purchases" << kPurchase << "post"
                                       << "reverse" << reason;
    QTest::newRow("sale voided") << "/pos/sales" << posSale() << ""
                                 << "void" << Json{{"reason", "Müşteri vazgeçti"}};
    // Cheques and notes have no reversal verb here. A change of status to BOUNCED or CANCELLED is
    // what takes the entry back, so these rows use "status" and the test leaves out the second
    // attempt for them.
    QTest::newRow("cheque bounced") << "/cheque-bills" << cheque("$120.01.003", "CHEQUE", "RECEIVED", "2025-01-28")
                                    << ""
                                    << "status" << Json{{"status", "BOUNCED"}, {"note", nullptr}};
    QTest::newRow("note given, cancelled")
        << "/cheque-bills" << cheque("$320.01.004", "PROMISSORY_NOTE", "GIVEN", "2025-01-28") << ""
        << "status" << Json{{"status", "CANCELLED"}, {"note", "İptal"}};
    QTest::newRow("self-employment receipt taken back") << "/professional-receipts" << kReceipt << "post"
                                                        << "reverse-posting" << reason;
    QTest::newRow("material usage taken back") << "/material-usages" << usage("CONSUMPTION", 10) << ""
                                               << "reverse" << Json::object();
}

// Posts a document, takes it back and checks that the pair of entries cancels out by account code
// and that each account's balance is what it was before the document existed.
void TestDevServerJournals::takingBackWritesTheMirror()
{
    QFETCH(QString, createPath);
    QFETCH(Json, createBody);
    QFETCH(QString, postVerb);
    QFETCH(QString, backVerb);
    QFETCH(Json, backBody);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // Whatever account the posting moved is where it was once the posting is taken back.
    std::map<QString, double> balances;
    // All accounts are noted, not just the one the row names, so a mirror that credited the wrong
    // customer would show up. The amounts are kept in cents, as they are compared later.
    for (const Json &account : fx.server.records(fx.companyId, QStringLiteral("accounts")))
        balances[textOf(member(account, "id"))] = cents(num(member(account, "balance")));
    const Made made = make(fx, createPath, createBody);
    QVERIFY(!made.id.isEmpty());
    // The verb is sent with an empty body, so posting has to succeed without the warehouse or the
    // confirmation that postingWritesItsEntry passes along.
    if (!postVerb.isEmpty())
        QVERIFY(act(fx, made, postVerb, Json::object()).success());

    const ApiResult back = act(fx, made, backVerb, backBody);
    QVERIFY2(back.success(), back.message().c_str());
    const std::vector<Json> entries = entriesOf(fx, made.id);
    // The checks below rely on the order: the first entry is the posting and the second its
    // mirror. The original stays in the books; taking back adds an entry and does not remove one.
    QCOMPARE(int(entries.size()), 2);
    // The mirror names what it takes back, is made today and leaves nothing on any account.
    QCOMPARE(textOf(member(entries.at(1), "reversalOf")), textOf(member(entries.at(0), "id")));
    QCOMPARE(textOf(member(entries.at(1), "entryDate")), today());
    QCOMPARE(textOf(member(entries.at(1), "sourceType")), textOf(member(entries.at(0), "sourceType")));
    QCOMPARE(int(linesOf(entries.at(1)).size()), int(linesOf(entries.at(0)).size()));
    // Debits and credits of both entries are netted per code. For the invoice, 120 gets 2940 from
    // the posting and −2940 from the mirror, and the cost lines on 621 and 153 have to cancel in
    // the same way.
    for (const auto &[code, left] : netByCode(entries))
        QVERIFY2(left == 0.0, qPrintable(code));
    for (const auto &[id, balance] : balances)
        QCOMPARE(cents(balanceOf(fx, id)), balance);
    // Taken back once: a second time moves nothing.
    if (backVerb != u"status") {
        // The refusal alone is not enough; the count must stay at two, or a third entry would move
        // the balances again.
        QVERIFY(!act(fx, made, backVerb, backBody).success());
        QCOMPARE(int(entriesOf(fx, made.id).size()), 2);
    }
}

// The collection column names the records that are counted before and after, so the test can tell
// a refused creation, which must leave none, from a refused verb, which leaves the draft it was
// sent to.
void TestDevServerJournals::postingInClosedPeriodIsRefused_data()
{
    QTest::addColumn<QString>("createPath");
    QTest::addColumn<Json>("createBody");
    QTest::addColumn<QString>("verb"); // blank: the creation is the posting
    QTest::addColumn<QString>("collection");

    // December 2024 is closed.
    Json invoice = kInvoice;
    // Only the day differs from the invoice that posts without trouble in the other tests, so the
    // refusal can come from nothing but the date. The purchase below is changed in the same way.
    invoice["issueDate"] = "2024-12-20";
    QTest::newRow("sales invoice") << "/invoices" << invoice << "post"
                                   << "invoices";
    Json purchase = kPurchase;
    purchase["issueDate"] = "2024-12-20";
    QTest::newRow("purchase document") << "/accounting/purchases" << purchase << "post"
                                       << "accounting/purchases";
    QTest::newRow("cheque received") << "/cheque-bills" << cheque("$120.01.003", "CHEQUE", "RECEIVED", "2024-12-20")
                                     << ""
                                     << "cheque-bills";
    // A movement entered by hand has no document or verb behind it, so the creation itself must be
    // refused. Its collection is the stock movements, which the test counts in any case.
    QTest::newRow("stock adjustment") << "/stock/movements"
                                      << Json{{"warehouseId", "$D01"},
                                              {"productId", "$URN-032"},
                                              {"quantityDelta", -3},
                                              {"movementType", "ADJUSTMENT"},
                                              {"movementDate", "2024-12-20"}}
                                      << ""
                                      << "stock/movements";
}

// Counts and balances are taken first, then the posting is tried, and after the refusal they are
// compared again. The right status code with something already moved would still be a failure.
void TestDevServerJournals::postingInClosedPeriodIsRefused()
{
    QFETCH(QString, createPath);
    QFETCH(Json, createBody);
    QFETCH(QString, verb);
    QFETCH(QString, collection);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::size_t journals = fx.server.records(fx.companyId, QStringLiteral("accounting/journals")).size();
    const std::size_t records = fx.server.records(fx.companyId, collection).size();
    const std::size_t movements = fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size();
    // The customer of the invoice row and the supplier of the purchase row. Both are watched in
    // every row, so neither may move whichever document is refused.
    const QString customer = idWhere(fx, "accounts", "accountCode", "120.01.002");
    const QString supplier = idWhere(fx, "accounts", "accountCode", "320.01.002");
    const double customerBefore = balanceOf(fx, customer);
    const double supplierBefore = balanceOf(fx, supplier);

    ApiResult answer;
    // Here the creation is what gets refused, so the request is sent directly and its answer kept
    // for the status and code checks. That skips make, so the codes have to be resolved by hand.
    if (verb.isEmpty()) {
        resolveCodes(fx, createBody);
        answer = fx.post(fx.company(createPath), createBody);
    } else {
        // A draft dated in the closed month can still be created; only posting it is refused.
        // Reading it back as DRAFT shows that the failed posting did not leave it half way to
        // posted.
        const Made made = make(fx, createPath, createBody);
        answer = act(fx, made, verb, Json::object());
        QCOMPARE(textOf(member(fx.get(made.path).data(), "status")), QStringLiteral("DRAFT"));
    }
    QCOMPARE(answer.statusCode(), 409);
    QCOMPARE(QString::fromStdString(answer.codeText()), QStringLiteral("ACCOUNTING_PERIOD_CLOSED"));

    // Nothing half done: no entry, no stock moved, no balance moved, no record made by the refusal.
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("accounting/journals")).size(), journals);
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size(), movements);
    // With a verb, the draft made by the test itself remains and accounts for the one extra
    // record. Without one, the refused creation must have added nothing.
    QCOMPARE(fx.server.records(fx.companyId, collection).size(), records + (verb.isEmpty() ? 0 : 1));
    QCOMPARE(balanceOf(fx, customer), customerBefore);
    QCOMPARE(balanceOf(fx, supplier), supplierBefore);
}

// Follows one cheque from receipt to collection. Status changes on the way write no entry; only
// COLLECTED does, and it moves the 5000 from 101 to 102 on the day of collection, not on the
// cheque's own.
void TestDevServerJournals::chequeCollectedComesIntoTheBank()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const Made made =
        make(fx, QStringLiteral("/cheque-bills"), cheque("$120.01.003", "CHEQUE", "RECEIVED", "2025-01-28"));
    // The range is today alone because the collection is booked today, while the cheque itself is
    // dated 2025-01-28.
    const QueryMap todayRange{{QStringLiteral("from"), today()}, {QStringLiteral("to"), today()}};
    // Asks the server anew at each call, so the same lambda gives the inflow before and after the
    // collection.
    const auto cashIn = [&] {
        return num(member(fx.get(fx.company(QStringLiteral("/accounting/reports/cash-flow")), todayRange).data(),
                          "actual", "totalInflow"));
    };
    const double before = cashIn();

    // Into the portfolio and to the bank for collection: the cheque is still the company's.
    for (const char *status : {"PORTFOLIO", "BANK_COLLECTION"})
        QVERIFY(act(fx, made, QStringLiteral("status"), Json{{"status", status}, {"note", nullptr}}).success());
    // Still only the entry written when the cheque was received: two status changes have passed
    // without one.
    QCOMPARE(int(entriesOf(fx, made.id).size()), 1);

    QVERIFY(
        act(fx, made, QStringLiteral("status"), Json{{"status", "COLLECTED"}, {"note", "Tahsil edildi"}}).success());
    const std::vector<Json> entries = entriesOf(fx, made.id);
    QCOMPARE(int(entries.size()), 2);
    QCOMPARE(linesOf(entries.at(1)), (QStringList{"102 D 5000.00", "101 C 5000.00"}));
    QCOMPARE(textOf(member(entries.at(1), "entryDate")), today());
    // The inflow is compared with its earlier value, so whatever else came in today does not
    // disturb the check. It rises by the full 5000 only now, when the money reaches the bank.
    QCOMPARE(cents(cashIn()), cents(before + 5000.0));
    // The portfolio account holds nothing of it any more.
    QCOMPARE(netByCode(entries)[QStringLiteral("101")], 0.0);
}

// The demo's invoices are in the books already: posting one again would count its sale twice.
void TestDevServerJournals::postedInvoiceIsNotPostedTwice()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString invoiceId = idWhere(fx, "invoices", "documentNo", "KRV2025000000001");
    // Confirms the starting point. Without it, the same count after the refusal would not show
    // that nothing was added.
    QCOMPARE(int(entriesOf(fx, invoiceId).size()), 1);

    const ApiResult again =
        fx.post(fx.company(QStringLiteral("/invoices/")) + invoiceId + QStringLiteral("/post"), Json::object());
    QVERIFY(!again.success());
    QCOMPARE(int(entriesOf(fx, invoiceId).size()), 1);
}

// A production posting takes its materials out of stock at their cost and brings what it made in
// at the cost stock carries for it, so the books' goods stay what the valuation says.
void TestDevServerJournals::productionPostingBooksItsCosts()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // Both costs are read before the posting, which changes the stock they are worked out from.
    // The quantities are those of kProduction: 3 of the material used, 4 of the product made.
    const double used = costOfGoods(fx, "URN-014", 3);
    const double made = costOfGoods(fx, "URN-035", 4);
    QVERIFY(used > 0 && made > 0);

    const Made order = make(fx, QStringLiteral("/work-orders"), kWorkOrder);
    Json production = kProduction;
    // The material's product and warehouse are given as codes in the shared constant, so a copy is
    // resolved before it is sent with the verb.
    resolveCodes(fx, production);
    const ApiResult posted = act(fx, order, QStringLiteral("post-production"), production);
    QVERIFY2(posted.success(), posted.message().c_str());
    QVERIFY(!textOf(member(posted.data(), "journalId")).isEmpty());

    const std::vector<Json> entries = entriesOf(fx, order.id);
    QCOMPARE(int(entries.size()), 1);
    QCOMPARE(textOf(member(entries.front(), "sourceType")), QStringLiteral("PRODUCTION"));
    QCOMPARE(textOf(member(entries.front(), "entryDate")), today());
    const QString u = QString::number(used, 'f', 2);
    const QString m = QString::number(made, 'f', 2);
    // Two pairs in a fixed order: the material's cost goes to 710 and out of 153, then the
    // finished goods come into 153 against 711. The pairs may differ in amount, since each has its
    // own cost; the entry balances because each pair does.
    QCOMPARE(linesOf(entries.front()), (QStringList{QStringLiteral("710 D ") + u, QStringLiteral("153 C ") + u,
                                                    QStringLiteral("153 D ") + m, QStringLiteral("711 C ") + m}));

    // The posting changes 153 by the cost of what was made less the cost of what was used. The
    // stock valuation has to have moved by the same amount for the two figures to agree.
    const auto [goods, valued] = goodsAndValuation(fx);
    QCOMPARE(goods, valued);
}

// The demo's invoices left several warehouses: taken back, each line's goods return to the one
// they left, as the mirror entry puts their cost back into stock.
void TestDevServerJournals::seededInvoiceTakenBackReturnsItsStock()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString invoiceId = idWhere(fx, "invoices", "documentNo", "KRV2025000000001");
    // Keyed by warehouse and product together, because the same product may have left more than
    // one warehouse and each has to get back its own share.
    std::map<std::pair<QString, QString>, double> sold;
    // A sale's movements have a negative delta, so subtracting them gives the quantity sold as a
    // positive number: deltas of −3 and −2 for one pair add up to 5.
    for (const Json &moved : fx.server.records(fx.companyId, QStringLiteral("stock/movements")))
        if (textOf(member(moved, "sourceId")) == invoiceId && textOf(member(moved, "movementType")) == u"SALE")
            sold[{textOf(member(moved, "warehouseId")), textOf(member(moved, "productId"))}] -=
                num(member(moved, "quantityDelta"));
    // Guards the loops below, which would pass without checking anything if no movement matched
    // the invoice.
    QCOMPARE(int(sold.size()), 2);
    std::map<std::pair<QString, QString>, double> before;
    for (const auto &[pair, quantity] : sold)
        before[pair] = devstock::quantityIn(fx, pair.first, pair.second);

    // The request names no warehouse, so the server has to find where the goods belong from the
    // sale itself.
    const ApiResult back =
        fx.post(fx.company(QStringLiteral("/invoices/")) + invoiceId + QStringLiteral("/reverse-posting"),
                Json{{"confirmReverse", true}, {"reason", "Hatalı kayıt"}});
    QVERIFY2(back.success(), back.message().c_str());
    for (const auto &[pair, quantity] : sold)
        QCOMPARE(devstock::quantityIn(fx, pair.first, pair.second), before[pair] + quantity);
    const std::vector<Json> entries = entriesOf(fx, invoiceId);
    QCOMPARE(int(entries.size()), 2);
    // The cost taken out of 153 by the sale and put back by the mirror cancel out, in step with
    // the quantities checked above.
    QCOMPARE(netByCode(entries)[QStringLiteral("153")], 0.0);
}

// Every posting the demo shows stands in its books: one balanced entry of its own, in January 2025.
void TestDevServerJournals::seededPostingsAreInTheBooks_data()
{
    // statusPath is the way to the status inside a record. Invoices and receipts keep their
    // posting status nested, under erpPosting and then status, while the other collections have it
    // at the top level.
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QStringList>("statusPath");
    QTest::addColumn<QStringList>("standing"); // the statuses of a posting that stands
    QTest::addColumn<QString>("sourceType");

    QTest::newRow("sales invoices") << "invoices" << QStringList{"erpPosting", "status"} << QStringList{"POSTED"}
                                    << "SALES_INVOICE";
    QTest::newRow("self-employment receipts") << "professional-receipts" << QStringList{"erpPosting", "status"}
                                              << QStringList{"POSTED"} << "PROFESSIONAL_RECEIPT";
    QTest::newRow("point-of-sale sales") << "pos/sales" << QStringList{"status"} << QStringList{"COMPLETED"}
                                         << "POS_SALE";
    // Three statuses count as standing. PORTFOLIO and GIVEN have the one entry of their creation;
    // ENDORSED has a second, which the test allows for.
    QTest::newRow("cheques and notes") << "cheque-bills" << QStringList{"status"}
                                       << QStringList{"PORTFOLIO", "ENDORSED", "GIVEN"} << "CHEQUE_BILL";
    QTest::newRow("material usages") << "material-usages" << QStringList{"status"} << QStringList{"POSTED"}
                                     << "MATERIAL_USAGE";
    QTest::newRow("work orders with production")
        << "work-orders" << QStringList{"status"} << QStringList{"COMPLETED", "IN_PROGRESS"} << "PRODUCTION";
}

void TestDevServerJournals::seededPostingsAreInTheBooks()
{
    QFETCH(QString, collection);
    QFETCH(QStringList, statusPath);
    QFETCH(QStringList, standing);
    QFETCH(QString, sourceType);
    DevFixture fx;
    int checked = 0;
    for (const Json &record : fx.server.records(fx.companyId, collection)) {
        // Walks down one key at a time: for an invoice the record gives erpPosting, and that gives
        // its status. With a path of one key the loop runs once.
        Json status = record;
        for (const QString &key : statusPath)
            status = member(status, key.toStdString().c_str());
        if (!standing.contains(textOf(status)))
            continue;
        ++checked;
        const QString id = textOf(member(record, "id"));
        const std::vector<Json> entries = entriesOf(fx, id);
        // An endorsed cheque has left the portfolio for the supplier it paid, by an entry of its own.
        const bool endorsed = textOf(status) == u"ENDORSED";
        QVERIFY2(entries.size() == (endorsed ? 2u : 1u), qPrintable(id));
        // The cheque came into 101 and went out again, so the code nets to zero, and the debit
        // left on 320 is the supplier's debt it paid.
        if (endorsed) {
            QCOMPARE(netByCode(entries)[QStringLiteral("101")], 0.0);
            QVERIFY(netByCode(entries)[QStringLiteral("320")] > 0);
        }
        const Json &entry = entries.front();
        QCOMPARE(textOf(member(entry, "sourceType")), sourceType);
        QVERIFY2(textOf(member(entry, "entryDate")).startsWith(QStringLiteral("2025-01-")), qPrintable(id));
        QCOMPARE(cents(num(member(entry, "debitTotal"))), cents(num(member(entry, "creditTotal"))));
        QVERIFY(num(member(entry, "debitTotal")) > 0);
    }
    // Without this, a collection that is empty or whose statuses no longer match the row would
    // pass with nothing checked.
    QVERIFY(checked > 0);
}

// January's trial balance, balance sheet and journal list tell the one story of the demo's books.
void TestDevServerJournals::januaryBooksBalance()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QueryMap january{{QStringLiteral("from"), QStringLiteral("2025-01-01")},
                           {QStringLiteral("to"), QStringLiteral("2025-01-31")},
                           {QStringLiteral("limit"), QStringLiteral("500")}};
    const Json trial = fx.get(fx.company(QStringLiteral("/accounting/reports/trial-balance")), january).data();
    // Two empty totals would also be equal, so the debit side must first be more than zero.
    QVERIFY(num(member(trial, "totals", "debit")) > 0);
    QCOMPARE(cents(num(member(trial, "totals", "debit"))), cents(num(member(trial, "totals", "credit"))));
    // Net movement per code, debit less credit. Looking up a code that the report does not list
    // yields 0.0 from the map, so a missing account fails the check below just as one that nets to
    // nothing does.
    std::map<QString, double> byCode;
    for (const Json &item : member(trial, "items"))
        byCode[textOf(member(item, "code"))] =
            cents(num(member(item, "debitTotal")) - num(member(item, "creditTotal")));
    // What the seed shows moved its accounts: the cheques held, the note given, the withheld tax,
    // production's costs and the scrap.
    for (const char *code : {"101", "321", "193", "710", "711", "689"})
        QVERIFY2(byCode[QString::fromLatin1(code)] != 0.0, code);
    // The January entries are counted from the server's own records, and the list must return as
    // many. The limit of 500 in the query has to stay above that count for the two to match.
    int seeded = 0;
    for (const Json &journal : fx.server.records(fx.companyId, QStringLiteral("accounting/journals")))
        seeded += textOf(member(journal, "entryDate")).startsWith(QStringLiteral("2025-01-")) ? 1 : 0;
    const Json listed = fx.get(fx.company(QStringLiteral("/accounting/journals")), january).data();
    QCOMPARE(int(member(listed, "items").size()), seeded);
}

// The dashboard asks for the summary without a period: its figures are the totals of all the
// books, the demo's January and what is posted today alike.
void TestDevServerJournals::dashboardSummaryCoversAllTheBooks()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString summaryPath = fx.company(QStringLiteral("/accounting/reports/financial-summary"));
    // The range starts well before the demo's January and ends today, so it takes in both the
    // seeded books and the sale this test makes.
    const QueryMap allDays{{QStringLiteral("from"), QStringLiteral("2000-01-01")}, {QStringLiteral("to"), today()}};
    // The order of the list is what the checks below index by: 0 is revenue, 2 the cash inflow and
    // 4 the stock's value. A figure added in between would shift them.
    const auto figures = [&](const Json &summary) {
        return QList<double>{cents(num(member(summary, "profitLoss", "revenue"))),
                             cents(num(member(summary, "profitLoss", "expenses"))),
                             cents(num(member(summary, "cashFlow", "inflow"))),
                             cents(num(member(summary, "cashFlow", "outflow"))),
                             cents(num(member(summary, "inventory", "value")))};
    };
    // The same report is asked for without a period and with the wide one, and the five figures
    // must agree. This is repeated after the sale, so a summary that left out today's postings
    // would be caught.
    const QList<double> before = figures(fx.get(summaryPath).data());
    QCOMPARE(before, figures(fx.get(summaryPath, allDays).data()));
    QVERIFY(before.at(0) > 0 && before.at(2) > 0 && before.at(4) > 0);

    const Made sale = make(fx, QStringLiteral("/pos/sales"), posSale());
    // The sale's card reads the total the server worked out from its lines.
    QCOMPARE(cents(num(member(fx.get(sale.path).data(), "totals", "grand"))), cents(143.76));
    const QList<double> after = figures(fx.get(summaryPath).data());
    QCOMPARE(after, figures(fx.get(summaryPath, allDays).data()));
    // Revenue grows by the net 119.80, since the 23.96 of VAT is not income. The inflow below
    // grows by the gross 143.76, which counts the card payment of 43.76 along with the 100 in
    // cash.
    QCOMPARE(after.at(0), before.at(0) + cents(119.80));
    QCOMPARE(after.at(2), before.at(2) + cents(143.76));
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerJournals)

} // namespace tst_devserverjournals
#include "tst_devserverjournals.moc"
