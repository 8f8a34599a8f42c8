// The finance reads of the workspace controller against the local server: nothing without the
// permission, the single-page lists and their queries, cheque and valuation paging (which stops
// when the server does not move on), and the six reports with one notice for their failures.
#include "panelLoadingSupport.h"
#include "support/testEntry.h"

#include <QUrlQuery>

namespace tst_panelfinancereads {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kCheques = QStringLiteral("/companies/c1/cheque-bills");
const QString kValuation = QStringLiteral("/companies/c1/accounting/costing/inventory-valuation");
// Ends with a slash so that a test can append a report's name directly, as in kReports +
// "cash-flow".
const QString kReports = QStringLiteral("/companies/c1/accounting/reports/");

// Used by the report tests, where permissions are not the subject; the withoutPermission rows name
// their own smaller sets instead.
const QStringList kEveryFinanceRead = {QStringLiteral("accounting.read"), QStringLiteral("accounting.report.read"),
                                       QStringLiteral("accounting.cost.read"), QStringLiteral("branch.read")};

// Maps the name in a data row to a loader called with its default arguments. It has no co_await,
// so it is a plain function that hands the loader's own task to awaitTask, and `read` is not used
// after it returns.
QCoro::Task<void> runRead(PanelController &p, const QString &read)
{
    if (read == u"chart")
        return p.finance().loadAccountingChart();
    if (read == u"journals")
        return p.finance().loadAccountingJournals();
    if (read == u"periods")
        return p.finance().loadAccountingPeriods();
    if (read == u"core")
        return p.finance().loadAccountingCore();
    if (read == u"purchases")
        return p.finance().loadAccountingPurchases();
    if (read == u"valuation")
        return p.finance().loadInventoryValuation();
    // Any name not matched above lands here, so a misspelt row would run the reports instead of
    // failing. A new loader needs its own branch.
    return p.finance().loadFinancialReports();
}

// `count` valuation rows worth 1 each.
Json valuationRows(int first, int count)
{
    // The ids run on from `first`: valuationRows(500, 20) ends at p519. With each row worth 1, the
    // expected total equals the number of rows, so a page lost or counted twice shows in the sum.
    Json rows = numberedRows(first, count, "p");
    for (Json &row : rows)
        row["inventoryValue"] = 1;
    return rows;
}

// Builds both the served body and the expected value, so a report stored in another report's field
// fails the comparison by its name.
Json reportAnswer(const char *name) { return Json{{"report", name}}; }

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the rows for the
// slot it is named after. Every test builds its own LoadingFixture, so no server answers, notices
// or stored rows pass from one to the next.
class TestPanelFinanceReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutPermissionSendsNothing_data();
    void withoutPermissionSendsNothing();
    void coreReadsTogether();
    void singlePageQueries_data();
    void singlePageQueries();
    void singlePageFailureEmptiesAndShows();
    void chequePaging_data();
    void chequePaging();
    void chequeQuery();
    void chequeLaterPageFails();
    void valuationPagesOf500();
    void valuationStopsOnRepeatedOffset();
    void valuationValues();
    void valuationPageFails();
    void reportsOneFailure();
    void reportsRangeQuery();
};

void TestPanelFinanceReads::withoutPermissionSendsNothing_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("granted"); // everything but what the read needs

    // Holds the other three finance permissions, so a row that sends nothing shows that
    // accounting.read itself is required and that no neighbour replaces it.
    const QStringList noAccountingRead = {QStringLiteral("accounting.report.read"),
                                          QStringLiteral("accounting.cost.read"), QStringLiteral("branch.read")};
    QTest::newRow("chart") << "chart" << noAccountingRead;
    QTest::newRow("journals") << "journals" << noAccountingRead;
    QTest::newRow("periods") << "periods" << noAccountingRead;
    // branch.read is granted here, yet no request for branches is expected either: accounting.read
    // guards the whole core read, not just its accounting parts.
    QTest::newRow("core, branches included") << "core" << noAccountingRead;
    QTest::newRow("purchases") << "purchases" << noAccountingRead;
    // accounting.cost.read is left out; holding the general and the report permission must not
    // open the valuation.
    QTest::newRow("valuation") << "valuation"
                               << QStringList{QStringLiteral("accounting.read"),
                                              QStringLiteral("accounting.report.read")};
    // accounting.report.read is left out; accounting.read and the cost permission are not enough
    // for the reports.
    QTest::newRow("reports") << "reports"
                             << QStringList{QStringLiteral("accounting.read"), QStringLiteral("accounting.cost.read")};
}

void TestPanelFinanceReads::withoutPermissionSendsNothing()
{
    QFETCH(QString, read);
    QFETCH(QStringList, granted);
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(granted);
    // With answers ready, a request sent by mistake would succeed and could overwrite the kept
    // rows, so the fault would show in the data as well as in the request list.
    f.serveEmptyLists();
    // Rows from before stay: without the permission nothing is touched at all.
    const Json kept = Json::array({Json{{"id", "kept"}}});
    // These four seeds cover fields written by the chart, core, purchases, valuation and report
    // reads. For journals and periods the empty request list below is the evidence.
    f.workspace.finance().accountingChart.assign({kept[0]});
    f.workspace.finance().accountingPurchases.assign({kept[0]});
    f.workspace.finance().productCost.set(Json{{"id", "kept"}});
    f.workspace.finance().reportProfitLoss.set(Json{{"id", "kept"}});

    awaitTask(runRead(f.workspace, read));
    // The end of the task alone would not reveal a request that was started without being awaited,
    // so the client must be idle before the requests are checked.
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.requestLines(), QStringList());
    QCOMPARE_JSON(listJson(f.workspace.finance().accountingChart.get()), kept);
    QCOMPARE_JSON(listJson(f.workspace.finance().accountingPurchases.get()), kept);
    QCOMPARE_JSON(f.workspace.finance().productCost.get(), Json({{"id", "kept"}}));
    QCOMPARE_JSON(f.workspace.finance().reportProfitLoss.get(), Json({{"id", "kept"}}));
    // A read that turns back early must not leave its loading flag on, or the screen would appear
    // to wait for an answer that never comes.
    QVERIFY(!f.workspace.finance().costLoading.get());
    QVERIFY(!f.workspace.finance().financialReportsLoading.get());
    QVERIFY(!f.workspace.finance().accountingPurchasesLoading.get());
    // A missing permission is passed over silently: the user gets no notice for it.
    QCOMPARE(f.notifier.notices, QList<Notice>());
}

// One call fills four lists. The row counts 2, 1 and 3 tell chart, journals and periods apart, so
// rows stored in the wrong accounting list change a size below.
void TestPanelFinanceReads::coreReadsTogether()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.read"), QStringLiteral("branch.read")});
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/chart")),
                envelopeOk(page(numberedRows(1, 2, "acc"))));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/journals")),
                envelopeOk(page(numberedRows(1, 1, "j"))));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/periods")),
                envelopeOk(page(numberedRows(1, 3, "per"))));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/branches")), envelopeOk(page(numberedRows(1, 1, "b"))));

    awaitTask(f.workspace.finance().loadAccountingCore());

    // The paths are compared sorted because the four requests have no promised order; the test
    // asks only that each is sent once.
    QCOMPARE(f.sortedPaths(), (QStringList{QStringLiteral("/companies/c1/accounting/chart"),
                                           QStringLiteral("/companies/c1/accounting/journals"),
                                           QStringLiteral("/companies/c1/accounting/periods"),
                                           QStringLiteral("/companies/c1/branches")}));
    QCOMPARE(f.workspace.finance().accountingChart.size(), std::size_t(2));
    QCOMPARE(f.workspace.finance().accountingJournals.size(), std::size_t(1));
    QCOMPARE(f.workspace.finance().accountingPeriods.size(), std::size_t(3));
    // The branches go to the controller's core part, not to finance, though the finance loader
    // asks for them.
    QCOMPARE(f.workspace.core().branches.size(), std::size_t(1));
}

// The expected value is the whole request line, so a changed limit, an extra parameter or another
// parameter order fails the row. The page limits differ by list: 500 for chart, 200 for journals,
// 100 for purchases.
void TestPanelFinanceReads::singlePageQueries_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("request");

    QTest::newRow("chart unfiltered") << "chart" << QStringList()
                                      << "GET /companies/c1/accounting/chart?limit=500&offset=0";
    // The search " 120 " is trimmed to q=120, and the second argument becomes `status`.
    QTest::newRow("chart filtered and trimmed")
        << "chart" << QStringList{" 120 ", "PASSIVE"}
        << "GET /companies/c1/accounting/chart?limit=500&offset=0&q=120&status=PASSIVE";
    // Three spaces trim to nothing, and an empty filter is left out of the query rather than sent
    // as "q=".
    QTest::newRow("chart with a blank search")
        << "chart" << QStringList{"   ", ""} << "GET /companies/c1/accounting/chart?limit=500&offset=0";
    QTest::newRow("journals with a range")
        << "journals" << QStringList{"2026-03-01", " 2026-03-31 ", "REVERSED"}
        << "GET /companies/c1/accounting/journals?limit=200&offset=0&from=2026-03-01&to=2026-03-31&status=REVERSED";
    // Periods are asked for without limit or offset, unlike the other lists here.
    QTest::newRow("periods without query") << "periods" << QStringList() << "GET /companies/c1/accounting/periods";
    // Only the status changes case: " posted " becomes POSTED, while the account id " s1 " is
    // trimmed and keeps its small letter.
    QTest::newRow("purchases status upper-cased")
        << "purchases" << QStringList{" posted ", " s1 "}
        << "GET /companies/c1/accounting/purchases?limit=100&offset=0&status=POSTED&supplierAccountId=s1";
}

void TestPanelFinanceReads::singlePageQueries()
{
    QFETCH(QString, read);
    QFETCH(QStringList, arguments);
    QFETCH(QString, request);
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.read")});
    f.serveEmptyLists();
    // QStringList::value returns an empty string past the end, where at() would assert. A row can
    // so list fewer arguments than the loader takes: "chart unfiltered" passes two empty strings.
    const auto arg = [&](int i) { return arguments.value(i); };
    if (read == u"chart")
        awaitTask(f.workspace.finance().loadAccountingChart(arg(0), arg(1)));
    else if (read == u"journals")
        awaitTask(f.workspace.finance().loadAccountingJournals(arg(0), arg(1), arg(2)));
    else if (read == u"periods")
        awaitTask(f.workspace.finance().loadAccountingPeriods());
    else
        awaitTask(f.workspace.finance().loadAccountingPurchases(arg(0), arg(1)));
    // Comparing the full list also proves that exactly one request was sent: an empty page leads
    // to no second one.
    QCOMPARE(f.requestLines(), QStringList{request});
}

void TestPanelFinanceReads::singlePageFailureEmptiesAndShows()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.read")});
    // An old row is put in first, since a list that was empty from the start could not show that
    // the failure clears it.
    f.workspace.finance().accountingJournals.assign({Json{{"id", "old"}}});
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/journals")),
                envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetki yok")));

    awaitTask(f.workspace.finance().loadAccountingJournals());

    QCOMPARE(f.workspace.finance().accountingJournals.size(), std::size_t(0));
    // The size is checked before front() is read, because front() on an empty list is undefined; a
    // failed QCOMPARE leaves the function.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

// The first answer always sends the client on to offset 100, so the second answer's pagination
// decides the outcome: 200 rows if reading stops there, 210 if it goes on to the third page.
void TestPanelFinanceReads::chequePaging_data()
{
    QTest::addColumn<QByteArray>("secondPagination");
    QTest::addColumn<QStringList>("offsets");
    QTest::addColumn<int>("rows");

    QTest::newRow("to the end") << QByteArray(R"({"hasMore":false})") << QStringList{"0", "100"} << 200;
    // The page just read began at 100, so a next offset of 100 would fetch it again. Reading
    // continues only when the offset grows, whatever hasMore says.
    QTest::newRow("next offset repeats the current one")
        << QByteArray(R"({"hasMore":true,"nextOffset":100})") << QStringList{"0", "100"} << 200;
    // 50 lies before the current 100; following it would read rows a second time and could loop
    // without end.
    QTest::newRow("next offset goes back")
        << QByteArray(R"({"hasMore":true,"nextOffset":50})") << QStringList{"0", "100"} << 200;
    // The offset 200 is usable here, so it is the text "true" that stops the reading: hasMore
    // counts only as a JSON boolean.
    QTest::newRow("hasMore as text stops")
        << QByteArray(R"({"hasMore":"true","nextOffset":200})") << QStringList{"0", "100"} << 200;
    // The offset is read more leniently than hasMore: the string "200" counts as 200, a third
    // request follows, and 100 + 100 + 10 gives 210 rows.
    QTest::newRow("next offset as digits goes on")
        << QByteArray(R"({"hasMore":true,"nextOffset":"200"})") << QStringList{"0", "100", "200"} << 210;
    // Text that is not a number gives no offset to go to, so the two pages already read are kept
    // and reading ends.
    QTest::newRow("unreadable next offset stops")
        << QByteArray(R"({"hasMore":true,"nextOffset":"two hundred"})") << QStringList{"0", "100"} << 200;
}

void TestPanelFinanceReads::chequePaging()
{
    QFETCH(QByteArray, secondPagination);
    QFETCH(QStringList, offsets);
    QFETCH(int, rows);
    LoadingFixture f;
    QVERIFY(f.listening);
    // No permission is granted, yet the requests below are expected: unlike the accounting reads,
    // the cheque list is not held back by the client.
    f.openCompany({});
    // The three answers on this route are used in turn, one per request, so their order here is
    // the order of the pages.
    f.server.on("GET", apiRoute(kCheques), envelopeOk(page(numberedRows(0, 100, "c"), moreAt(100))));
    f.server.on("GET", apiRoute(kCheques),
                envelopeOk(page(numberedRows(100, 100, "c"), Json::parse(secondPagination.toStdString()))));
    // Registered for every row, though only the row with digits should reach it. A client that
    // wrongly reads on would get ten more rows and fail both on the offsets and on the count.
    f.server.on("GET", apiRoute(kCheques), envelopeOk(page(numberedRows(200, 10, "c"))));

    awaitTask(f.workspace.finance().loadChequeBills());

    QStringList sent;
    // The offsets are taken from the queries actually sent, which shows where each page was asked
    // for and not merely how many there were.
    for (const RecordedRequest &request : f.server.requests())
        sent.append(QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItemValue(QStringLiteral("offset")));
    QCOMPARE(sent, offsets);
    QCOMPARE(f.workspace.finance().chequeBills.size(), std::size_t(rows));
    // The flag must go off however the paging ended, also when it was cut short by an offset that
    // did not grow.
    QVERIFY(!f.workspace.finance().chequeBillsLoading.get());
}

void TestPanelFinanceReads::chequeQuery()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    f.serveEmptyLists();

    // The blank first argument is dropped and " CHEQUE " is trimmed. The empty last argument is
    // not dropped but sent as dueState=ALL, the one filter here with a default.
    awaitTask(f.workspace.finance().loadChequeBills(QStringLiteral("   "), QStringLiteral(" CHEQUE "), QString(),
                                                    QStringLiteral("PORTFOLIO"), QString()));
    // Fills the two positions left empty above, the third and the fifth, so the two calls together
    // show which argument becomes which parameter.
    awaitTask(f.workspace.finance().loadChequeBills(QString(), QString(), QStringLiteral("IN"), QString(),
                                                    QStringLiteral("OVERDUE")));

    QCOMPARE(f.requestLines(),
             (QStringList{QStringLiteral("GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=ALL"
                                         "&instrumentType=CHEQUE&status=PORTFOLIO"),
                          QStringLiteral("GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=OVERDUE"
                                         "&direction=IN")}));
}

void TestPanelFinanceReads::chequeLaterPageFails()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    f.server.on("GET", apiRoute(kCheques), envelopeOk(page(numberedRows(0, 100, "c"), moreAt(100))));
    // The second request, for offset 100, gets this refusal after 100 rows have already arrived.
    f.server.on("GET", apiRoute(kCheques), envelopeFail(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Hata")));

    awaitTask(f.workspace.finance().loadChequeBills());

    // The page read before the failure stays.
    QCOMPARE(f.workspace.finance().chequeBills.size(), std::size_t(100));
    // Keeping the rows does not hide the failure: the user is told once that the reading broke
    // off.
    QCOMPARE(f.notifier.notices.size(), 1);
    QVERIFY(!f.workspace.finance().chequeBillsLoading.get());
}

// Two pages are joined into one valuation: the items are appended, the total and the pagination
// are worked out anew, and the remaining members come from the last page.
void TestPanelFinanceReads::valuationPagesOf500()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.cost.read")});
    // Set beforehand so that the check near the end can show the valuation read emptying it.
    f.workspace.finance().productCost.set(Json{{"productId", "p1"}});
    Json first = page(valuationRows(0, 500), moreAt(500));
    // The two pages carry different dates on purpose, so the merged asOf reveals which page it was
    // taken from.
    first["asOf"] = "2026-03-01";
    Json last = page(valuationRows(500, 20), Json{{"hasMore", false}, {"total", 520}});
    last["asOf"] = "2026-03-31";
    last["currencyCode"] = "TRY";
    f.server.on("GET", apiRoute(kValuation), envelopeOk(first));
    f.server.on("GET", apiRoute(kValuation), envelopeOk(last));

    awaitTask(f.workspace.finance().loadInventoryValuation(QStringLiteral(" 2026-03-31 ")));

    // The trimmed date must go with every page; without it on the second request, rows of another
    // day could be mixed in.
    QCOMPARE(f.requestLines(),
             (QStringList{QStringLiteral("GET ") + kValuation + QStringLiteral("?limit=500&offset=0&asOf=2026-03-31"),
                          QStringLiteral("GET ") + kValuation
                              + QStringLiteral("?limit=500&offset=500&asOf=2026-03-31")}));
    const Json valuation = f.workspace.finance().inventoryValuation.get();
    QCOMPARE(jsonMember(valuation, "items").size(), std::size_t(520));
    // Index 519 is the last row, 500 + 20 - 1; finding p519 there shows that the second page was
    // appended in order after the first.
    QCOMPARE_JSON(jsonMember(valuation, "items")[519], Json({{"id", "p519"}, {"inventoryValue", 1}}));
    // 520 rows worth 1 each. Neither answer contains a total value, so this number is the client's
    // own sum.
    QCOMPARE_JSON(jsonMember(valuation, "totalInventoryValue"), Json(520.0));
    // The block describes the joined list as a single page: limit is the 520 rows held, offset is
    // 0 and there is no next page, so no reader of the map would try to load more.
    QCOMPARE_JSON(jsonMember(valuation, "pagination"),
                  Json::parse(R"({"limit":520,"offset":0,"total":520,"hasMore":false,"nextOffset":null})"));
    // The rest of the map is the last page's.
    QCOMPARE_JSON(jsonMember(valuation, "asOf"), Json("2026-03-31"));
    QCOMPARE_JSON(jsonMember(valuation, "currencyCode"), Json("TRY"));
    QCOMPARE_JSON(f.workspace.finance().productCost.get(), Json::object());
    QVERIFY(!f.workspace.finance().costLoading.get());
}

void TestPanelFinanceReads::valuationStopsOnRepeatedOffset()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.cost.read")});
    // A server that keeps answering "more, from 500" must not keep the client reading.
    f.server.on("GET", apiRoute(kValuation), envelopeOk(page(valuationRows(0, 500), moreAt(500))));
    // This page was asked for at offset 500 and names 500 again as the next one. The offset does
    // not grow, so reading ends after two pages with 1000 rows.
    f.server.on("GET", apiRoute(kValuation), envelopeOk(page(valuationRows(500, 500), moreAt(500))));

    awaitTask(f.workspace.finance().loadInventoryValuation());

    // A third request would mean that the client had followed the repeated offset.
    QCOMPARE(f.server.requests().size(), 2);
    QCOMPARE(jsonMember(f.workspace.finance().inventoryValuation.get(), "items").size(), std::size_t(1000));
    // Each product valued once, and the user told the server may have more.
    QCOMPARE_JSON(jsonMember(f.workspace.finance().inventoryValuation.get(), "totalInventoryValue"), Json(1000.0));
    QCOMPARE(f.notifier.notices.size(), 1);
    // The text says that the first 1000 records are shown and that the server did not give the
    // next page. The 1000 is the number of rows read, so it changes with the page sizes above.
    QCOMPARE(f.notifier.notices.front().message,
             QStringLiteral("Listenin ilk 1000 kaydı gösteriliyor; devamı okunamadı. "
                            "Sunucu listenin sonraki sayfasını vermedi."));
}

void TestPanelFinanceReads::valuationValues()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.cost.read")});
    // Three of the seven rows count: the text "12.5", the number 12.5 and " 0.25 ", whose spaces
    // are ignored, giving 25.25. The null, the missing member and "abc" add nothing and do not
    // spoil the sum.
    const Json rows = Json::parse(R"([{"inventoryValue":"12,5"},{"inventoryValue":"12.5"},{"inventoryValue":12.5},
        {"inventoryValue":null},{},{"inventoryValue":"abc"},{"inventoryValue":" 0.25 "}])");
    f.server.on("GET", apiRoute(kValuation), envelopeOk(page(rows)));

    awaitTask(f.workspace.finance().loadInventoryValuation());

    // A comma is no decimal point here: "12,5" adds nothing.
    QCOMPARE(jsonMember(f.workspace.finance().inventoryValuation.get(), "totalInventoryValue").get<double>(), 25.25);
}

void TestPanelFinanceReads::valuationPageFails()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.cost.read")});
    // An earlier valuation is in place, so the check can tell an emptied map from one that kept
    // the old rows as well as from one holding the first page.
    f.workspace.finance().inventoryValuation.set(Json{{"items", Json::array({Json{{"id", "old"}}})}});
    f.server.on("GET", apiRoute(kValuation), envelopeOk(page(valuationRows(0, 500), moreAt(500))));
    // A refusal, not a passing fault: a passing fault is answered from the cache.
    f.server.on("GET", apiRoute(kValuation), envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("x")));

    awaitTask(f.workspace.finance().loadInventoryValuation());

    // Half a valuation would understate the stock: none is shown.
    QCOMPARE_JSON(f.workspace.finance().inventoryValuation.get(), Json::object());
    QVERIFY(!f.workspace.finance().costLoading.get());
    // Unlike a cheque list, which keeps its first pages, the valuation is cleared; in both cases
    // the failure is reported once.
    QCOMPARE(f.notifier.notices.size(), 1);
}

void TestPanelFinanceReads::reportsOneFailure()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kEveryFinanceRead);
    // Holds an old report in the field whose request will fail, to show that a failure does not
    // leave outdated figures beside the fresh ones.
    f.workspace.finance().reportProfitLoss.set(Json{{"report", "old"}});
    for (const char *name : {"financial-summary", "balance-sheet", "trial-balance", "vat-summary", "cash-flow"})
        f.server.on("GET", apiRoute(kReports + QLatin1String(name)), envelopeOk(reportAnswer(name)));
    // The body's message is only "x", so the wording expected in the notice cannot have come from
    // it.
    f.server.on("GET", apiRoute(kReports + QStringLiteral("profit-loss")),
                envelopeFail(409, QStringLiteral("ACCOUNTING_PERIOD_CLOSED"), QStringLiteral("x")));

    awaitTask(f.workspace.finance().loadFinancialReports());

    // All six are requested although one is refused: a failure does not hold back the other
    // reports.
    QCOMPARE(f.server.requests().size(), 6);
    QCOMPARE_JSON(f.workspace.finance().reportFinancialSummary.get(), reportAnswer("financial-summary"));
    QCOMPARE_JSON(f.workspace.finance().reportBalanceSheet.get(), reportAnswer("balance-sheet"));
    QCOMPARE_JSON(f.workspace.finance().reportTrialBalance.get(), reportAnswer("trial-balance"));
    QCOMPARE_JSON(f.workspace.finance().reportVatSummary.get(), reportAnswer("vat-summary"));
    QCOMPARE_JSON(f.workspace.finance().reportCashFlow.get(), reportAnswer("cash-flow"));
    // The refused report ends as an empty map, not as the old one, while the five others keep
    // their answers.
    QCOMPARE_JSON(f.workspace.finance().reportProfitLoss.get(), Json::object());
    // Comparing the whole list allows exactly one notice. Its title and text say in Turkish that
    // the accounting period is closed, which matches the error code and not the server's "x".
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Error, QStringLiteral("Muhasebe Dönemi Kapalı"),
                             QStringLiteral("Bu muhasebe dönemi kapalı olduğu için işlem yapılamıyor.")}}));
    QVERIFY(!f.workspace.finance().financialReportsLoading.get());
}

void TestPanelFinanceReads::reportsRangeQuery()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kEveryFinanceRead);
    f.serveEmptyLists();

    // The first date is trimmed before it is sent. The third argument is blank, so it adds no
    // parameter to any of the six queries.
    awaitTask(f.workspace.finance().loadFinancialReports(QStringLiteral(" 2026-01-01 "), QStringLiteral("2026-03-31"),
                                                         QStringLiteral("  ")));

    QStringList lines = f.requestLines();
    // The six requests have no promised order, so they are sorted to match the alphabetical list
    // below.
    lines.sort();
    const QString prefix = QStringLiteral("GET ") + kReports;
    // The balance sheet is asked for with `to` alone, since it shows the position on one day; the
    // other five cover a period and take both dates.
    QCOMPARE(lines, (QStringList{prefix + QStringLiteral("balance-sheet?to=2026-03-31"),
                                 prefix + QStringLiteral("cash-flow?from=2026-01-01&to=2026-03-31"),
                                 prefix + QStringLiteral("financial-summary?from=2026-01-01&to=2026-03-31"),
                                 prefix + QStringLiteral("profit-loss?from=2026-01-01&to=2026-03-31"),
                                 prefix + QStringLiteral("trial-balance?from=2026-01-01&to=2026-03-31"),
                                 prefix + QStringLiteral("vat-summary?from=2026-01-01&to=2026-03-31")}));
    // Each success's `data` map becomes its report.
    QCOMPARE_JSON(f.workspace.finance().reportCashFlow.get(), Json({{"items", Json::array()}}));
}

// The .moc include after this must stay at the end of the file: the class with Q_OBJECT is
// declared in a .cpp, and its generated code needs the full declaration above it.
KORVANE_TEST_GUILESS_MAIN(TestPanelFinanceReads)

} // namespace tst_panelfinancereads
#include "tst_panelfinancereads.moc"
