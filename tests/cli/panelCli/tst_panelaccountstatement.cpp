// The statement read in full and its completion for the PDF, against the test server: pages
// followed and a cut statement flagged, invoice details read six at a time, the balance at the
// period's end taken from the instant the read sent, and running balances flagged when the
// movements after the period could not be read in full.
#include "cli/panelCli/panelAccountStatement.h"

#include "cli/panelCli/panelAccountFinance.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QSet>
#include <QUrlQuery>

namespace tst_panelaccountstatement {

using namespace korvane;
using namespace korvane::test;

namespace {

// Two reads of the same account: the statement lists the movements of a period, and the movements
// route is asked for those after the period's end.
const QString kStatementRoute = QStringLiteral("/companies/c1/accounts/a1/statement");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");

// Fully decoded, so a stamp sent with percent-encoded colons compares equal to its plain text. A
// key that is not in the query gives an empty string.
QString queryValue(const RecordedRequest &request, const QString &key)
{
    return QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItemValue(key, QUrl::FullyDecoded);
}

// Identifiers run on from first, which lets pages overlap on purpose: movements(100, 0) gives m0
// to m99 and movements(100, 50) gives m50 to m149, so fifty of them are the same.
Json movements(int count, int first, double delta = 1)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", "m" + std::to_string(first + i)}, {"balanceDelta", delta}});
    return items;
}

// A null pagination leaves the member out altogether instead of writing a null, because an answer
// without paging info is a case of its own.
Json page(Json items, Json pagination)
{
    Json data = Json::object();
    data["accountId"] = "a1";
    data["balance"] = 500;
    data["items"] = std::move(items);
    if (!pagination.is_null())
        data["pagination"] = std::move(pagination);
    return data;
}

// The reference type and identifier are what make enrichStatementForPdf() read the invoice behind
// a row.
Json invoiceItem(const char *id, const char *reference, double delta)
{
    return Json{{"id", id}, {"referenceType", "INVOICE_SALES"}, {"referenceId", reference}, {"balanceDelta", delta}};
}

// The period's end is written under _requestedPeriod, where loadFullAccountStatement() keeps the
// stamp it sent. Without requestedTo the statement has no end, and then no movements after the
// period are read.
Json statementWith(Json items, double balance, Json requestedTo = nullptr)
{
    Json statement = Json::object();
    statement["accountId"] = "a1";
    statement["balance"] = balance;
    statement["items"] = std::move(items);
    if (!requestedTo.is_null())
        statement["_requestedPeriod"] = Json{{"to", requestedTo}};
    return statement;
}

// Takes the balances in row order, newest movement first, so the first value is the balance at the
// period's end.
std::vector<double> balancesOf(const Json &statement)
{
    std::vector<double> values;
    for (const Json &item : jsonMember(statement, "items"))
        values.push_back(jsonMember(item, "runningBalance").get<double>());
    return values;
}

// The base constructor has run by the time this body does, so routes set up there are removed and
// the tests here meet only the answers they script themselves.
struct StatementFixture : ChangesFixture
{
    StatementFixture() { server.clearRoutes(); }
};

} // namespace

// The tests fall into three groups: reading the statement page by page, completing it with invoice
// details and a closing balance, and the walk back through the rows that gives each its running
// balance.
class TestPanelAccountStatement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void followsPages_data();
    void followsPages();
    void pagesThatDoNotMoveOnAreReadOnce_data();
    void pagesThatDoNotMoveOnAreReadOnce();
    void keepsSentStamps();
    void invoiceBatches();
    void sameInvoiceReadOnce();
    void failedInvoiceLeavesNoDetail();
    void closingBalanceFromSentInstant_data();
    void closingBalanceFromSentInstant();
    void noLaterReadWhilePeriodRuns_data();
    void noLaterReadWhilePeriodRuns();
    void laterMovementsPaging();
    void laterMovementsThatDoNotMoveOn_data();
    void laterMovementsThatDoNotMoveOn();
    void unconfirmedClosingBalance_data();
    void unconfirmedClosingBalance();
    void walkBack_data();
    void walkBack();
    void inputUnchanged();
};

// Qt Test calls this slot once before the first test, so the zone holds for the tests that follow.
void TestPanelAccountStatement::initTestCase()
{
    // East of UTC, where a local end of day and the UTC one sent to the server differ by hours.
    useTimeZone("Europe/Istanbul");
}

void TestPanelAccountStatement::followsPages_data()
{
    QTest::addColumn<QList<QByteArray>>("pages"); // JSON `data` of each answer, in order; "FAIL" refuses
    QTest::addColumn<QStringList>("offsets");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("cut");
    // Answers travel through the data table as JSON text and are parsed again in the test, which
    // leaves room for the word FAIL as a marker for a refusal.
    const auto dump = [](const Json &data) { return QByteArray::fromStdString(data.dump()); };
    // hasMore is false and the total of 3 equals the three movements read, so nothing is missing.
    QTest::newRow("one page with paging info")
        << QList<QByteArray>{dump(page(movements(3, 0), Json{{"hasMore", false}, {"total", 3}}))} << QStringList{"0"}
        << 3 << false;
    // The offsets come from nextOffset, 0 then 100 then 200, and the pages add up to 100 + 100 +
    // 50 = 250.
    QTest::newRow("three pages by nextOffset")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 100}})),
                             dump(page(movements(100, 100), Json{{"hasMore", true}, {"nextOffset", 200}})),
                             dump(page(movements(50, 200), Json{{"hasMore", false}}))}
        << QStringList{"0", "100", "200"} << 250 << false;
    // The next offset is the current one plus the number of movements on the page: 0 + 100 = 100.
    QTest::newRow("no nextOffset: the offset grows by the page")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}})),
                             dump(page(movements(20, 100), Json{{"hasMore", false}}))}
        << QStringList{"0", "100"} << 120 << false;
    // The first page promised more and the second was refused. The hundred movements already read
    // are kept and the result still counts as a success, but it is flagged as cut.
    QTest::newRow("a refused later page cuts the statement")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}})), QByteArray("FAIL")}
        << QStringList{"0", "100"} << 100 << true;
    // A hundred movements with no word on paging could be all there is or just the first page, so
    // the statement is flagged rather than presented as complete.
    QTest::newRow("a full page without paging info may hide more")
        << QList<QByteArray>{dump(page(movements(100, 0), nullptr))} << QStringList{"0"} << 100 << true;
    // The total overrules hasMore: the server says there is no more, yet 40 of 57 movements
    // arrived and 17 are missing.
    QTest::newRow("a total above the movements read")
        << QList<QByteArray>{dump(page(movements(40, 0), Json{{"hasMore", false}, {"total", 57}}))} << QStringList{"0"}
        << 40 << true;
}

// Checks both the requests and the result: the offsets asked, in order, and then the number of
// movements and the flag.
void TestPanelAccountStatement::followsPages()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(QStringList, offsets);
    QFETCH(int, items);
    QFETCH(bool, cut);
    StatementFixture f;
    // Each registration on the same route is the next answer in turn, so the first page goes to
    // the first read and the second page to the second.
    for (const QByteArray &data : pages)
        f.server.on("GET", apiRoute(kStatementRoute),
                    data == "FAIL" ? envelopeFail(403, QStringLiteral("DENIED"), QStringLiteral("Yetki yok"))
                                   : envelopeOk(Json::parse(data.toStdString())));
    const ApiResult result =
        awaitTask(f.finance().loadFullAccountStatement(QStringLiteral("a1"), std::nullopt, std::nullopt, QString()));
    QVERIFY(result.success());
    QStringList asked;
    for (const RecordedRequest &request : f.server.requestsTo("GET", apiRoute(kStatementRoute)))
        asked.append(queryValue(request, QStringLiteral("offset")));
    QCOMPARE(asked, offsets);
    QCOMPARE(int(jsonMember(result.data(), "items").size()), items);
    QCOMPARE(statementFlag(result.data(), "_itemsCut"), cut);
}

// A server page that says there is more without moving on is not read again: the movements read
// are listed once, and the statement says only what is known of the rest. A page that moves on
// over movements read already brings its new ones.
void TestPanelAccountStatement::pagesThatDoNotMoveOnAreReadOnce_data()
{
    QTest::addColumn<QList<QByteArray>>("pages"); // JSON `data` of each answer, in order
    QTest::addColumn<QStringList>("offsets");
    QTest::addColumn<int>("items");
    // The two flags are kept apart: cut needs evidence, such as a total above the movements read,
    // while unconfirmed says only that the server's paging could not be followed to its end.
    QTest::addColumn<bool>("cut");         // movements are known to be left out
    QTest::addColumn<bool>("unconfirmed"); // whether more exist is not known
    const auto dump = [](const Json &data) { return QByteArray::fromStdString(data.dump()); };
    // The next offset equals the current one. Following it would read the first page for ever, and
    // without a total nobody can say whether anything is missing.
    QTest::newRow("nextOffset 0 on the first page")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 0}}))}
        << QStringList{"0"} << 100 << false << true;
    // From offset 100 the server points back to 50. The second page is kept, as its movements are
    // new, but the reading stops there with 200.
    QTest::newRow("nextOffset back to an earlier page")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 100}})),
                             dump(page(movements(100, 100), Json{{"hasMore", true}, {"nextOffset", 50}}))}
        << QStringList{"0", "100"} << 200 << false << true;
    // Here the offset does move on, to 200, but the page brings no identifier that was not read
    // before. That ends the reading too, so the offset alone does not decide.
    QTest::newRow("a later page repeating the first")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 100}})),
                             dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 200}}))}
        << QStringList{"0", "100"} << 100 << false << true;
    // Pages that overlap (a movement recorded meanwhile shifts them): what was read already is
    // dropped and the new movements are taken, and the reading goes on while they come.
    QTest::newRow("a later page without nextOffset repeating part of the first")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}})),
                             dump(page(movements(100, 50), Json{{"hasMore", false}}))}
        << QStringList{"0", "100"} << 150 << false << false;
    // The second page holds m99 to m198, of which m99 is known, and the third m199 to m228: 100 +
    // 99 + 30 = 229, which is the total given. The single repeat neither stops the reading nor
    // leaves a flag.
    QTest::newRow("a later page beginning with the last of the first")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 100}})),
                             dump(page(movements(100, 99), Json{{"hasMore", true}, {"nextOffset", 200}})),
                             dump(page(movements(30, 199), Json{{"hasMore", false}, {"total", 229}}))}
        << QStringList{"0", "100", "200"} << 229 << false << false;
    // The offset does not move on, but the total of 100 has been reached, which settles the
    // question and leaves both flags off.
    QTest::newRow("nextOffset 0 with a total the movements reach: nothing left out")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 0}, {"total", 100}}))}
        << QStringList{"0"} << 100 << false << false;
    // With 100 read of a total of 160 it is known that movements are left out, so the statement is
    // cut and not merely unconfirmed.
    QTest::newRow("nextOffset 0 short of its total")
        << QList<QByteArray>{dump(page(movements(100, 0), Json{{"hasMore", true}, {"nextOffset", 0}, {"total", 160}}))}
        << QStringList{"0"} << 100 << true << false;
}

// Runs the odd paging through the same full read as followsPages(), and also checks that no
// movement is listed twice.
void TestPanelAccountStatement::pagesThatDoNotMoveOnAreReadOnce()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(QStringList, offsets);
    QFETCH(int, items);
    QFETCH(bool, cut);
    QFETCH(bool, unconfirmed);
    StatementFixture f;
    for (const QByteArray &data : pages)
        f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(Json::parse(data.toStdString())));
    auto read =
        f.panel->finance().loadFullAccountStatement(QStringLiteral("a1"), std::nullopt, std::nullopt, QString());
    // The wait has a limit of ten seconds, so a read that keeps following the same page fails here
    // and reports how many pages it asked for, instead of blocking the run.
    QVERIFY2(waitUntil([&] { return read.isReady(); }, 10000),
             qPrintable(QStringLiteral("still reading after %1 pages")
                            .arg(f.server.countTo("GET", apiRoute(kStatementRoute)))));
    const ApiResult result = awaitTask(std::move(read));
    QVERIFY(result.success());
    QStringList asked;
    for (const RecordedRequest &request : f.server.requestsTo("GET", apiRoute(kStatementRoute)))
        asked.append(queryValue(request, QStringLiteral("offset")));
    QCOMPARE(asked, offsets);
    const Json &listed = jsonMember(result.data(), "items");
    QCOMPARE(int(listed.size()), items);
    // Counting distinct identifiers next to the number of rows catches a repeated movement that
    // happens to make up for a lost one.
    QSet<QString> ids;
    for (const Json &item : listed)
        ids.insert(textAt(item, "id"));
    QCOMPARE(int(ids.size()), items); // each movement once
    QCOMPARE(statementFlag(result.data(), "_itemsCut"), cut);
    QCOMPARE(statementFlag(result.data(), "_itemsUnconfirmed"), unconfirmed);
}

// The stamps sent to the server are kept in the result as they were sent, because the closing
// balance is later worked out from that same instant.
void TestPanelAccountStatement::keepsSentStamps()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(page(movements(1, 0), Json{{"hasMore", false}})));
    // The phone number has blanks around it on purpose; the query must carry it trimmed.
    const ApiResult result =
        awaitTask(f.finance().loadFullAccountStatement(QStringLiteral("a1"), QDate(2025, 3, 1), QDate(2025, 3, 31),
                                                       QStringLiteral(" 0555 ")));
    // Copied, not referenced: the list returned by requestsTo() is a temporary and is gone after
    // this line.
    const RecordedRequest sent = f.server.requestsTo("GET", apiRoute(kStatementRoute)).front();
    const Json &requested = jsonMember(result.data(), "_requestedPeriod");
    QCOMPARE(textAt(requested, "from"), queryValue(sent, QStringLiteral("from")));
    QCOMPARE(textAt(requested, "to"), queryValue(sent, QStringLiteral("to")));
    // The last day ends at midnight UTC although the test runs at UTC+3, where the local end of
    // that day would be 20:59:59.999Z.
    QCOMPARE(textAt(requested, "to"), QStringLiteral("2025-03-31T23:59:59.999Z"));
    QCOMPARE(queryValue(sent, QStringLiteral("whatsappPhone")), QStringLiteral("0555"));
}

// Checks the limit on parallel reads by holding the invoice answers back and counting how many
// requests are waiting at one time.
void TestPanelAccountStatement::invoiceBatches()
{
    StatementFixture f;
    ScriptedAnswer invoice = envelopeOk(Json{{"documentNo", "FTR-1"}});
    // Answers with this tag stay with the server until they are released, so the requests of one
    // batch pile up where they can be counted.
    invoice.holdTag = QStringLiteral("invoice");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices/*")), invoice);
    Json items = Json::array();
    // Thirteen different invoices give two full batches and a remainder of one, so the last,
    // partly filled batch is covered as well.
    for (int i = 0; i < 13; ++i)
        items.push_back(invoiceItem(("m" + std::to_string(i)).c_str(), ("inv" + std::to_string(i)).c_str(), 1));
    // Started but not awaited: the answers are held until the loop below releases them, so waiting
    // here would not come to an end.
    auto enrich = f.finance().enrichStatementForPdf(statementWith(std::move(items), 100));
    // Six in flight, the next six only when the whole first batch answered, then the last one.
    for (const int batch : {6, 6, 1}) {
        QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("invoice")) == batch; }));
        QTest::qWait(50); // no read of the next batch starts early
        QCOMPARE(f.server.heldCount(QStringLiteral("invoice")), batch);
        f.server.release(QStringLiteral("invoice"));
    }
    const Json enriched = awaitTask(std::move(enrich));
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/invoices/*"))), 13);
    // Row 12 belongs to the last batch, so its detail shows that the results of later batches
    // reach their own rows.
    QCOMPARE(textAt(jsonMember(jsonMember(enriched, "items")[12], "documentDetail"), "documentNo"),
             QStringLiteral("FTR-1"));
}

// Two rows refer to inv1 with a payment between them. The invoice is read once and its detail
// given to both rows; the payment gets none.
void TestPanelAccountStatement::sameInvoiceReadOnce()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices/inv1")),
                envelopeOk(Json{{"documentNo", "A-7"}}));
    Json items = Json::array(
        {invoiceItem("m2", "inv1", 5), Json{{"id", "m1"}, {"referenceType", "PAYMENT"}}, invoiceItem("m0", "inv1", 5)});
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(statementWith(std::move(items), 10)));
    // The wildcard counts reads of any invoice, so a request made for the payment row would show
    // up here too.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/invoices/*"))), 1);
    const Json &rows = jsonMember(enriched, "items");
    QCOMPARE(textAt(jsonMember(rows[0], "documentDetail"), "documentNo"), QStringLiteral("A-7"));
    QVERIFY(jsonMember(rows[1], "documentDetail").is_null());
    QCOMPARE(textAt(jsonMember(rows[2], "documentDetail"), "documentNo"), QStringLiteral("A-7"));
}

// A refused invoice and a success whose data is an array are treated alike: the row stays without
// a detail, and the statement is still completed.
void TestPanelAccountStatement::failedInvoiceLeavesNoDetail()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices/bad")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Yok")));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices/list")), envelopeOk(Json::array({1})));
    Json items = Json::array({invoiceItem("m1", "bad", 1), invoiceItem("m2", "list", 1)});
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(statementWith(std::move(items), 10)));
    for (const Json &row : jsonMember(enriched, "items"))
        QVERIFY(jsonMember(row, "documentDetail").is_null());
}

// The movements after the period are asked from one millisecond past its end. The rows cover where
// that end is taken from and how each form of it is read.
void TestPanelAccountStatement::closingBalanceFromSentInstant_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("expectedFrom");
    // The tests run in Europe/Istanbul (UTC+3): a local end of day would ask from 21:00 UTC and
    // take the last three hours of the period for movements after it.
    QTest::newRow("the stamp the read sent") << QByteArray(R"({"_requestedPeriod":{"to":"2025-03-31T23:59:59.999Z"}})")
                                             << QStringLiteral("2025-04-01T00:00:00.000Z");
    // The echo names the day before. Had it been used, the read would start at 2025-03-31T00:00
    // and take the whole last day for movements after the period.
    QTest::newRow("the sent stamp wins over the server's echo")
        << QByteArray(R"({"_requestedPeriod":{"to":"2025-03-31T23:59:59.999Z"},"period":{"to":"2025-03-30"}})")
        << QStringLiteral("2025-04-01T00:00:00.000Z");
    QTest::newRow("the server's day alone is that day's UTC end")
        << QByteArray(R"({"period":{"to":"2025-03-31"}})") << QStringLiteral("2025-04-01T00:00:00.000Z");
    // 23:59:59.999 at +03:00 is 20:59:59.999 UTC, and one millisecond later is 21:00. A stamp that
    // names its zone must not be stretched to the end of the UTC day.
    QTest::newRow("the server's stamp with a zone is taken as it is")
        << QByteArray(R"({"period":{"to":"2025-03-31T23:59:59.999+03:00"}})")
        << QStringLiteral("2025-03-31T21:00:00.000Z");
}

// The server's balance is the one of today, so the movements after the period are taken off it to
// get the balance at the period's end.
void TestPanelAccountStatement::closingBalanceFromSentInstant()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, expectedFrom);
    StatementFixture f;
    // The later movements add up to 100 - 30 = 70, which brings the 1000 of today down to a
    // closing balance of 930.
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", Json::array({Json{{"balanceDelta", 100}}, Json{{"balanceDelta", -30}}})},
                                {"pagination", Json{{"hasMore", false}}}}));
    Json input = Json::parse(statement.toStdString());
    input["accountId"] = "a1";
    // The balance is given as text here, so this test also covers reading a number that arrives as
    // a string.
    input["balance"] = "1000";
    input["items"] = Json::array({Json{{"balanceDelta", 10}}, Json{{"balanceDelta", 20}}});
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(input));
    const QList<RecordedRequest> reads = f.server.requestsTo("GET", apiRoute(kMovementsRoute));
    QCOMPARE(reads.size(), 1);
    QCOMPARE(queryValue(reads.front(), QStringLiteral("from")), expectedFrom);
    QCOMPARE(queryValue(reads.front(), QStringLiteral("limit")), QStringLiteral("100"));
    QCOMPARE(queryValue(reads.front(), QStringLiteral("offset")), QStringLiteral("0"));
    // The newest row stands at 930 and the next at 930 - 10 = 920. The delta of the last row, 20,
    // would only show in a row below it.
    QCOMPARE(balancesOf(enriched), (std::vector<double>{930, 920}));
    QVERIFY(!statementFlag(enriched, "_runningBalanceUnconfirmed"));
}

// In these cases there is nothing after the period to take off, or no end that could be read, so
// the balance given is used as the closing balance.
void TestPanelAccountStatement::noLaterReadWhilePeriodRuns_data()
{
    QTest::addColumn<QByteArray>("statement");
    // The fixture's clock stands at 2026-03-04 10:00 UTC.
    QTest::newRow("no period at all") << QByteArray(R"({})");
    QTest::newRow("a read sent without an end")
        << QByteArray(R"({"_requestedPeriod":{"from":"2025-01-01T00:00:00.000Z"}})");
    // The end is later on the same day than the fixture's clock, so no movement can lie after it
    // yet.
    QTest::newRow("the period ends today") << QByteArray(R"({"_requestedPeriod":{"to":"2026-03-04T23:59:59.999Z"}})");
    QTest::newRow("an end that does not read") << QByteArray(R"({"period":{"to":"yarın"}})");
}

void TestPanelAccountStatement::noLaterReadWhilePeriodRuns()
{
    QFETCH(QByteArray, statement);
    StatementFixture f;
    Json input = Json::parse(statement.toStdString());
    input["accountId"] = "a1";
    input["balance"] = 250;
    // Only the first row's effect shows in the result: 250 for the newest row, then 250 - 25 =
    // 225. The 5 of the second row has no row below it.
    input["items"] = Json::array({Json{{"baseDebitAmount", 40}, {"baseCreditAmount", 15}}, Json{{"balanceDelta", 5}}});
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(input));
    // No request at all, neither for movements nor for invoices, as none of the rows refers to
    // one.
    QCOMPARE(f.server.requests().size(), 0);
    // Without `balanceDelta` the base debit minus the base credit (25) is the effect.
    QCOMPARE(balancesOf(enriched), (std::vector<double>{250, 225}));
}

// Three pages with 100, 3 and 0 movements of 1 each: 1000 - 103 = 897 is the closing balance.
void TestPanelAccountStatement::laterMovementsPaging()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", movements(100, 0, 1)}, {"pagination", Json{{"hasMore", true}}}}));
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", movements(3, 100, 1)},
                                {"pagination", Json{{"hasMore", true}, {"nextOffset", 300}}}}));
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", Json::array()}, {"pagination", Json{{"hasMore", true}}}}));
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(
        statementWith(Json::array({Json{{"balanceDelta", 1}}}), 1000, "2025-03-31T23:59:59.999Z")));
    QStringList offsets;
    for (const RecordedRequest &read : f.server.requestsTo("GET", apiRoute(kMovementsRoute)))
        offsets.append(queryValue(read, QStringLiteral("offset")));
    // Missing nextOffset: the page's length; a page with more promised but none on it ends the read.
    QCOMPARE(offsets, (QStringList{"0", "100", "300"}));
    QCOMPARE(balancesOf(enriched), (std::vector<double>{897}));
    // The last page still promised more, but being empty it counts as the end of the movements,
    // not as a failed read.
    QVERIFY(!statementFlag(enriched, "_runningBalanceUnconfirmed"));
}

// The movements after the period, on pages that stop moving on: each is taken off the closing
// balance once, the reading ends, and the balance is not printed as a fact.
void TestPanelAccountStatement::laterMovementsThatDoNotMoveOn_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<int>("reads");
    // Together these two take 10 off the closing balance. They carry identifiers, which is how a
    // repeated page is recognised.
    const Json later = Json::array({Json{{"id", "l1"}, {"balanceDelta", 4}}, Json{{"id", "l2"}, {"balanceDelta", 6}}});
    const auto dump = [](const Json &data) { return QByteArray::fromStdString(data.dump()); };
    QTest::newRow("nextOffset 0") << QList<QByteArray>{dump(
        Json{{"items", later}, {"pagination", Json{{"hasMore", true}, {"nextOffset", 0}}}})}
                                  << 1;
    // The offsets move on, so a second read is made; it brings only l1 and l2 again, and the
    // reading stops there.
    QTest::newRow("the same page again")
        << QList<QByteArray>{dump(Json{{"items", later}, {"pagination", Json{{"hasMore", true}, {"nextOffset", 100}}}}),
                             dump(Json{{"items", later}, {"pagination", Json{{"hasMore", true}, {"nextOffset", 200}}}})}
        << 2;
    // Without nextOffset the offset grows by the two movements of the page, from 0 to 2, and the
    // second page again has nothing new.
    QTest::newRow("the same page again, no nextOffset")
        << QList<QByteArray>{dump(Json{{"items", later}, {"pagination", Json{{"hasMore", true}}}}),
                             dump(Json{{"items", later}, {"pagination", Json{{"hasMore", true}}}})}
        << 2;
}

void TestPanelAccountStatement::laterMovementsThatDoNotMoveOn()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(int, reads);
    StatementFixture f;
    for (const QByteArray &data : pages)
        f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json::parse(data.toStdString())));
    auto enrich = f.panel->finance().enrichStatementForPdf(
        statementWith(Json::array({Json{{"id", "m1"}, {"balanceDelta", 1}}}), 1000, "2025-03-31T23:59:59.999Z"));
    // Limited for the same reason as in pagesThatDoNotMoveOnAreReadOnce(): a read that goes round
    // in circles has to fail with its page count.
    QVERIFY2(waitUntil([&] { return enrich.isReady(); }, 10000),
             qPrintable(QStringLiteral("still reading after %1 pages")
                            .arg(f.server.countTo("GET", apiRoute(kMovementsRoute)))));
    const Json enriched = awaitTask(std::move(enrich));
    QCOMPARE(f.server.countTo("GET", apiRoute(kMovementsRoute)), reads);
    // 1000 - (4 + 6) = 990. Counting the repeated page a second time would give 980.
    QCOMPARE(balancesOf(enriched), (std::vector<double>{990}));
    QVERIFY(statementFlag(enriched, "_runningBalanceUnconfirmed"));
}

void TestPanelAccountStatement::unconfirmedClosingBalance_data()
{
    // The name picks the branch in the test that sets the server up; a name without a branch of
    // its own falls to the last one, the local statement.
    QTest::addColumn<QString>("how");
    QTest::newRow("a refused page") << QStringLiteral("refused");
    QTest::newRow("more than 2000 movements after the period") << QStringLiteral("capped");
    QTest::newRow("answered from this computer's copy") << QStringLiteral("offline");
    QTest::newRow("a statement made on this computer") << QStringLiteral("local");
}

// In each of these cases the balances are still worked out, but the movements after the period are
// not known in full, so the statement must carry the flag.
void TestPanelAccountStatement::unconfirmedClosingBalance()
{
    QFETCH(QString, how);
    StatementFixture f;
    // The end lies well before the fixture's clock, so movements after it matter. With a running
    // period they would not be read, as noLaterReadWhilePeriodRuns() shows.
    Json statement = statementWith(Json::array({Json{{"balanceDelta", 1}}}), 1000, "2025-03-31T23:59:59.999Z");
    if (how == QLatin1String("refused")) {
        f.server.on("GET", apiRoute(kMovementsRoute),
                    envelopeFail(403, QStringLiteral("DENIED"), QStringLiteral("Hayır")));
    } else if (how == QLatin1String("capped")) {
        // The page jumps straight to offset 2000, which gets the read that far without scripting
        // twenty pages of a hundred.
        f.server.on("GET", apiRoute(kMovementsRoute),
                    envelopeOk(Json{{"items", movements(100, 0, 1)},
                                    {"pagination", Json{{"hasMore", true}, {"nextOffset", 2000}}}}));
    } else if (how == QLatin1String("offline")) {
        // Cache the answer while online, then read it with the server gone.
        const Json answer = Json{{"items", movements(2, 0, 1)}, {"pagination", Json{{"hasMore", false}}}};
        f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(answer));
        // The same statement read online must not be flagged. This shows that the flag checked at
        // the end comes from the copy and not from the data.
        QVERIFY(!statementFlag(awaitTask(f.finance().enrichStatementForPdf(statement)), "_runningBalanceUnconfirmed"));
        f.goOffline();
    } else {
        // The mark alone has to be enough: the server is reachable and would answer with an empty
        // list, which otherwise gives no reason for doubt.
        statement["_offlineLocalStatement"] = true;
        f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json{{"items", Json::array()}}));
    }
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(statement));
    QVERIFY(statementFlag(enriched, "_runningBalanceUnconfirmed"));
}

void TestPanelAccountStatement::walkBack_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<double>("closing");
    QTest::addColumn<std::vector<double>>("expected");
    // The first row gets the closing balance, and each row below gets the balance above it less
    // that row's delta: 100, 100 - 10 = 90, 90 - 20 = 70. The oldest delta, 30, is not needed.
    QTest::newRow("newest first, walked back")
        << QByteArray(R"([{"balanceDelta":10},{"balanceDelta":20},{"balanceDelta":30}])") << 100.0
        << std::vector<double>{100, 90, 70};
    // The text -12,5 is read with a decimal comma, so the second balance is -20 + 12.5 = -7.5. Its
    // row has an effect of 40 - 15 = 25, which gives -32.5 for the last row.
    QTest::newRow("deltas as texts, base amounts as fallback")
        << QByteArray(R"([{"balanceDelta":"-12,5"},{"baseDebitAmount":"40","baseCreditAmount":15},{"note":"x"}])")
        << -20.0 << std::vector<double>{-20, -7.5, -32.5};
}

// Calls the calculation directly, without a server or fixture. It writes runningBalance into the
// rows it is given.
void TestPanelAccountStatement::walkBack()
{
    QFETCH(QByteArray, items);
    QFETCH(double, closing);
    QFETCH(std::vector<double>, expected);
    Json rows = Json::parse(items.toStdString());
    applyStatementRunningBalances(rows, closing, {});
    std::vector<double> values;
    for (const Json &row : rows)
        values.push_back(jsonMember(row, "runningBalance").get<double>());
    // Vectors of doubles are compared exactly here, so new rows should use values that binary
    // fractions hold precisely, such as halves.
    QCOMPARE(values, expected);
}

// The statement handed in must stay as it was, because the caller may go on showing it; the
// running balances belong to the returned copy only.
void TestPanelAccountStatement::inputUnchanged()
{
    StatementFixture f;
    // Besides one proper row the list holds a number and a text, which have no place for a
    // balance.
    const Json input = statementWith(Json::array({Json{{"balanceDelta", 3}}, 7, "x"}), 10);
    const Json enriched = awaitTask(f.finance().enrichStatementForPdf(input));
    QVERIFY(jsonMember(input["items"][0], "runningBalance").is_null());
    // Elements that are not maps are dropped from the copy.
    QCOMPARE(jsonMember(enriched, "items").size(), std::size_t(1));
    // Members outside the list of movements are carried over to the copy.
    QCOMPARE(textAt(enriched, "accountId"), QStringLiteral("a1"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelAccountStatement)

} // namespace tst_panelaccountstatement
#include "tst_panelaccountstatement.moc"
