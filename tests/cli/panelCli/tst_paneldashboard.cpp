// The home dashboard's figures: which of the six reads go out, how their answers become the
// figures and flags, when the dashboard shows an error, and the credit counter's text.
#include "panelLoadingSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

namespace tst_paneldashboard {

using namespace korvane;
using namespace korvane::test;

namespace {

// Same order as `flagsOf` lists its flags, so position n in one stands for position n in the
// other: entry 0 is the invoices, entry 5 the financial summary.
const QStringList kAllSix = {"edoc.invoice.read",    "crm.account.read", "inventory.product.read",
                             "inventory.stock.read", "edoc.credit.read", "accounting.report.read"};

// The invoices read asks for 100 rows because its rows are kept as the recent invoices. The
// accounts, products and stock reads ask for one row, since only their total is used. These texts
// are compared whole, so a changed limit, offset or parameter order fails the test.
const QString kInvoicesLine = QStringLiteral("GET /companies/c1/invoices?limit=100&offset=0");
const QString kAccountsLine = QStringLiteral("GET /companies/c1/accounts?limit=1&offset=0");
const QString kProductsLine = QStringLiteral("GET /companies/c1/products?limit=1&offset=0");
const QString kStockLine = QStringLiteral("GET /companies/c1/stock/balances?limit=1&offset=0");
const QString kCounterLine = QStringLiteral("GET /companies/c1/e-document/counter");
const QString kSummaryLine = QStringLiteral("GET /companies/c1/accounting/reports/financial-summary");

// Gathers the six flags into one list, so a test can compare them in a single step and a flag that
// is wrong shows up by its position.
QList<bool> flagsOf(const PanelController &p)
{
    return {p.core().dashboardInvoicesOk.get(), p.core().dashboardAccountsOk.get(), p.core().dashboardProductsOk.get(),
            p.core().dashboardStockOk.get(),    p.core().dashboardCounterOk.get(),  p.core().dashboardSummaryOk.get()};
}

} // namespace

// Qt Test runs each `_data` slot first and then calls the slot of the same name once per row. The
// first three tests call static functions of `WorkspaceCore`; the others build their own
// `LoadingFixture`, so no state passes from one test or row to the next.
class TestPanelDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paginationTotal_data();
    void paginationTotal();
    void firstValue_data();
    void firstValue();
    void creditText_data();
    void creditText();
    void readsFollowPermissions_data();
    void readsFollowPermissions();
    void figuresFromTheAnswers();
    void sixReadsGoOutTogether();
    void errorOnlyWhenEveryReadFailed_data();
    void errorOnlyWhenEveryReadFailed();
    void answerNeedingSignInEndsTheSession();
    void withoutCompanyNothingHappens();
};

void TestPanelDashboard::paginationTotal_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<int>("total");

    // The list of rows is empty here, so 250 can only come from the pagination: where a usable
    // total is given, the rows do not matter.
    QTest::newRow("total as text") << parsed(R"({"items":[],"pagination":{"total":"250"}})") << 250;
    QTest::newRow("total as number") << parsed(R"({"pagination":{"total":12}})") << 12;
    // The JSON parser keeps 12.0 as a floating value and 12 as an integer, and the total is taken
    // from an integer only. The result is 0, not 12.
    QTest::newRow("total 12.0 is not a whole number") << parsed(R"({"pagination":{"total":12.0}})") << 0;
    QTest::newRow("total text 12.0") << parsed(R"({"pagination":{"total":"12.0"}})") << 0;
    // The rows are no fallback for a missing total: once pagination is a map, its total decides,
    // so two rows still give 0.
    QTest::newRow("total absent") << parsed(R"({"items":[{},{}],"pagination":{}})") << 0;
    QTest::newRow("total a word") << parsed(R"({"pagination":{"total":"çok"}})") << 0;
    QTest::newRow("no pagination: the rows are counted") << parsed(R"({"items":[{"id":1},{"id":2},{"id":3}]})") << 3;
    // A pagination that is not a map is treated like none at all, so the single row is counted and
    // gives 1.
    QTest::newRow("pagination not a map") << parsed(R"({"items":[{"id":1}],"pagination":"x"})") << 1;
    // A bare list is its own set of rows, so its length is the total.
    QTest::newRow("data is a list") << parsed(R"([{"id":1},{"id":2}])") << 2;
    QTest::newRow("no data") << Json(nullptr) << 0;
}

void TestPanelDashboard::paginationTotal()
{
    QFETCH(Json, data);
    QFETCH(int, total);
    QCOMPARE(WorkspaceCore::paginationTotal(data), total);
}

void TestPanelDashboard::firstValue_data()
{
    QTest::addColumn<Json>("map");
    QTest::addColumn<QString>("value");

    // The order in which the keys are asked for decides, not the order in the map: the test asks
    // for a, b, c, so "bir" wins although b is written first.
    QTest::newRow("first set key wins") << parsed(R"({"b":"iki","a":"bir"})") << "bir";
    // A text of blanks counts as unset, just as null does. The number 7 is then returned as text.
    QTest::newRow("null and blanks are passed over") << parsed(R"({"a":null,"b":"  ","c":7})") << "7";
    // Trimming serves only to decide whether a value is blank; the value returned keeps its own
    // blanks.
    QTest::newRow("the text is kept untrimmed") << parsed(R"({"b":" x "})") << " x ";
    // The only key in the map is not among those asked for, so the placeholder "-" is returned
    // instead of an empty text.
    QTest::newRow("nothing set") << parsed(R"({"z":1})") << "-";
    QTest::newRow("not a map") << Json("a") << "-";
}

void TestPanelDashboard::firstValue()
{
    QFETCH(Json, map);
    QFETCH(QString, value);
    QCOMPARE(WorkspaceCore::firstValue(map, {"a", "b", "c"}), value);
}

void TestPanelDashboard::creditText_data()
{
    QTest::addColumn<Json>("counter");
    QTest::addColumn<QString>("text");

    // The credit left is bought minus used minus expired: 100 - 20.5 - 0 = 79.5. It is written
    // with a decimal comma and without a trailing zero, so "79,5" and not "79,50".
    QTest::newRow("100 - 20.5 - 0") << parsed(
        R"({"documentCreditQueryList":[{"creditQty":100,"usedCreditQty":20.5,"expiredCreditQty":0}]})")
                                    << "79,5";
    QTest::newRow("100 - 20 - 0 is whole")
        << parsed(R"({"documentCreditQueryList":[{"creditQty":100,"usedCreditQty":20,"expiredCreditQty":0}]})") << "80";
    // Each entry is worked out and the results are added: (50 - 0.25) + 10 = 59.75. A key missing
    // from an entry counts as 0.
    QTest::newRow("list figures as texts, summed")
        << parsed(R"({"documentCreditQueryList":[{"creditQty":"50","usedCreditQty":"0.25"},{"creditQty":"10"}]})")
        << "59,75";
    // Texts inside the list are read with a decimal point only. "20,5" therefore counts as 0 used
    // and the whole 100 remains, unlike the single keys below, where a comma is accepted.
    QTest::newRow("a decimal comma in the list counts 0")
        << parsed(R"({"documentCreditQueryList":[{"creditQty":100,"usedCreditQty":"20,5"}]})") << "100";
    // A list that has entries is used even when none of them is a map. The sum is then 0, and
    // neither the single keys nor "-" come into play.
    QTest::newRow("a list without maps gives 0") << parsed(R"({"documentCreditQueryList":[1,"x"]})") << "0";
    QTest::newRow("an empty list falls back to the keys")
        << parsed(R"({"documentCreditQueryList":[],"remaining":7})") << "7";
    // For a single key the blanks around the text are dropped and the decimal comma is understood:
    // " 12,50 " is read as 12.5 and written as "12,5".
    QTest::newRow("remaining 12,50 with blanks") << parsed(R"({"remaining":" 12,50 "})") << "12,5";
    // `remainingCredit` is looked at before `balance`, so 150 is shown and 3 is ignored.
    QTest::newRow("remainingCredit first") << parsed(R"({"balance":3,"remainingCredit":"150"})") << "150";
    // A text that cannot be read as a number is passed through unchanged, which lets the server
    // send a word in place of a figure.
    QTest::newRow("a word stays as it is") << parsed(R"({"balance":"sınırsız"})") << "sınırsız";
    QTest::newRow("empty counter") << Json::object() << "-";
    QTest::newRow("two decimals") << parsed(R"({"count":3.14159})") << "3,14";
    // Rounding to two decimals comes before the check for a whole number: 2.999 becomes 3.00 and
    // is then written as "3".
    QTest::newRow("rounded to whole") << parsed(R"({"count":2.999})") << "3";
    QTest::newRow("no thousands separator") << parsed(R"({"counter":"1234.5"})") << "1234,5";
    QTest::newRow("negative whole") << parsed(R"({"credit":-3})") << "-3";
}

void TestPanelDashboard::creditText()
{
    QFETCH(Json, counter);
    QFETCH(QString, text);
    QCOMPARE(WorkspaceCore::calculateCreditText(counter), text);
}

void TestPanelDashboard::readsFollowPermissions_data()
{
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("lines"); // sorted

    // The six reads go out together, so their arrival order is not fixed. Expected and sent lines
    // are both sorted before they are compared.
    QStringList all = {kInvoicesLine, kAccountsLine, kProductsLine, kStockLine, kCounterLine, kSummaryLine};
    std::sort(all.begin(), all.end());
    QTest::newRow("all six") << kAllSix << all;
    QTest::newRow("only accounts") << QStringList{"crm.account.read"} << QStringList{kAccountsLine};
    QTest::newRow("counter and summary") << QStringList{"edoc.credit.read", "accounting.report.read"}
                                         << QStringList{kSummaryLine, kCounterLine};
    // The one permission granted belongs to none of the six reads, so no request may go out.
    QTest::newRow("none") << QStringList{"branch.read"} << QStringList{};
}

void TestPanelDashboard::readsFollowPermissions()
{
    QFETCH(QStringList, granted);
    QFETCH(QStringList, lines);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(granted);
    awaitTask(f.workspace.core().loadDashboard());
    QStringList sent = f.requestLines();
    std::sort(sent.begin(), sent.end());
    QStringList expected = lines;
    std::sort(expected.begin(), expected.end());
    // The whole list is compared, so an extra request fails the test as well as a missing one, and
    // opening the company must leave no lines of its own in it.
    QCOMPARE(sent, expected);
    QCOMPARE(f.workspace.core().dashboardLoading.get(), false);
    // In the row without any dashboard permission no read succeeds either, yet that is not an
    // error: nothing was tried.
    QCOMPARE(f.workspace.core().dashboardError.get(), QString());
    // Checked only when the counter was not read, because with the permission the text depends on
    // the answer. The summary below is treated the same way, and its empty value is an empty map,
    // not null.
    if (!granted.contains(QStringLiteral("edoc.credit.read")))
        QCOMPARE(f.workspace.core().dashboardCreditText.get(), QStringLiteral("-"));
    if (!granted.contains(QStringLiteral("accounting.report.read")))
        QCOMPARE_JSON(f.workspace.core().dashboardFinancialSummary.get(), Json::object());
}

void TestPanelDashboard::figuresFromTheAnswers()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kAllSix);
    // One hundred rows come with a total of 250 given as text. The figure must be 250 while the
    // recent invoices keep all 100 rows, so the two cannot be taken from the same place.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices")),
                envelopeOk(page(numberedRows(0, 100, "i"), Json{{"total", "250"}})));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeOk(page(numberedRows(0, 1), Json{{"total", 12}})));
    // This answer carries no total, so the product figure is the count of its rows, 3.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products")), envelopeOk(page(numberedRows(0, 3, "p"))));
    // The total 12.0 travels as a floating value and counts as 0, as in the `paginationTotal`
    // rows. The stock flag is still true: a flag tells that the read succeeded, not that its
    // figure was usable.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/stock/balances")),
                envelopeOk(page(numberedRows(0, 1), Json{{"total", 12.0}})));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/e-document/counter")),
                envelopeOk(parsed(
                    R"({"documentCreditQueryList":[{"creditQty":100,"usedCreditQty":20.5,"expiredCreditQty":0}]})")));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/reports/financial-summary")),
                envelopeOk(parsed(R"({"revenue":1000,"expense":400})")));

    awaitTask(f.workspace.core().loadDashboard());
    const PanelController &p = f.workspace;
    QCOMPARE(flagsOf(p), (QList<bool>{true, true, true, true, true, true}));
    QCOMPARE(p.core().dashboardInvoiceTotal.get(), 250);
    QCOMPARE(p.core().dashboardRecentInvoices.size(), std::size_t(100));
    QCOMPARE(p.core().dashboardAccountTotal.get(), 12);
    QCOMPARE(p.core().dashboardProductTotal.get(), 3);
    QCOMPARE(p.core().dashboardStockBalanceTotal.get(), 0);
    QCOMPARE(p.core().dashboardCreditText.get(), QStringLiteral("79,5"));
    QCOMPARE_JSON(p.core().dashboardFinancialSummary.get(), parsed(R"({"revenue":1000,"expense":400})"));
    QCOMPARE(p.core().dashboardError.get(), QString());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelDashboard::sixReadsGoOutTogether()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kAllSix);
    // One scripted answer serves all six routes through the wildcard. The tag keeps each answer
    // back until the test releases it, which freezes the load in the middle.
    ScriptedAnswer held = envelopeOk(Json{{"items", Json::array()}});
    held.holdTag = QStringLiteral("dash");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), held);

    bool done = false;
    // The load runs in a coroutine of its own because waiting for it here would never end while
    // the answers are held. The lambda is a named variable on purpose: its captures live in the
    // lambda object, which must outlast the suspended coroutine.
    const auto body = [&]() -> QCoro::Task<void> {
        co_await f.workspace.core().loadDashboard();
        done = true;
    };
    auto loading = body();
    // Nothing has been released yet, so six held requests prove that no read waits for another.
    // Reads sent one after the other would stop at one and the wait would run out.
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 6; }));
    QCOMPARE(f.workspace.core().dashboardLoading.get(), true);
    // The figures are written only once every read has answered.
    f.server.release(QStringLiteral("dash"));
    QVERIFY(waitUntil([&] { return done; }));
    QCOMPARE(f.workspace.core().dashboardLoading.get(), false);
    QCOMPARE(flagsOf(f.workspace), (QList<bool>{true, true, true, true, true, true}));
}

void TestPanelDashboard::errorOnlyWhenEveryReadFailed_data()
{
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("accountsFail");
    QTest::addColumn<bool>("productsFail");
    QTest::addColumn<QString>("error");

    // The products route would answer well here, but without its permission it is not asked and
    // cannot hide the error.
    QTest::newRow("the only read fails") << QStringList{"crm.account.read"} << true << false << "Hesaplar okunamadı.";
    // When several reads fail, the message shown is that of the accounts read, which comes before
    // products in the order of the six.
    QTest::newRow("both fail: the first one's message")
        << QStringList{"crm.account.read", "inventory.product.read"} << true << true << "Hesaplar okunamadı.";
    QTest::newRow("one of two fails") << QStringList{"crm.account.read", "inventory.product.read"} << true << false
                                      << "";
    // Both routes are set to fail, but no request is sent, so there is no failure to report and
    // the error stays empty.
    QTest::newRow("no read allowed") << QStringList{} << true << true << "";
}

void TestPanelDashboard::errorOnlyWhenEveryReadFailed()
{
    QFETCH(QStringList, granted);
    QFETCH(bool, accountsFail);
    QFETCH(bool, productsFail);
    QFETCH(QString, error);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(granted);
    // The failures are 400s on purpose: a 401 would end the session and take another path, which
    // `answerNeedingSignInEndsTheSession` covers.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                accountsFail ? envelopeFail(400, "ACCOUNTS_UNAVAILABLE", "Hesaplar okunamadı.")
                             : envelopeOk(page(Json::array(), Json{{"total", 4}})));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products")),
                productsFail ? envelopeFail(400, "PRODUCTS_UNAVAILABLE", "Ürünler okunamadı.")
                             : envelopeOk(page(Json::array(), Json{{"total", 9}})));
    // A leftover figure from an earlier load. Without it the 0 expected below could simply be the
    // starting value. In all four rows the accounts read fails or is not sent, so the expected
    // figure is 0 throughout.
    f.workspace.core().dashboardAccountTotal.set(33);
    awaitTask(f.workspace.core().loadDashboard());
    QCOMPARE(f.workspace.core().dashboardError.get(), error);
    QCOMPARE(f.workspace.core().dashboardAccountsOk.get(), granted.contains("crm.account.read") && !accountsFail);
    // A failed or skipped read zeroes its figure.
    QCOMPARE(f.workspace.core().dashboardAccountTotal.get(), 0);
    // Only the row where one of two reads fails lets products through, and there the figure is 9:
    // a failed neighbour does not take away a good figure.
    QCOMPARE(f.workspace.core().dashboardProductTotal.get(),
             granted.contains("inventory.product.read") && !productsFail ? 9 : 0);
    QVERIFY(f.notifier.notices.isEmpty()); // the dashboard shows its own error, not a notice
}

void TestPanelDashboard::answerNeedingSignInEndsTheSession()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kAllSix);
    f.serveEmptyLists();
    // Set after the empty lists, so that five reads succeed and products alone answers 401.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products")),
                envelopeFail(401, "SESSION_REVOKED", "Oturumunuz sonlandırıldı."));
    awaitTask(f.workspace.core().loadDashboard());
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    // The user is told once, and is sent to the sign-in page once, although six reads were under
    // way.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Oturum Sona Erdi"));
    // The loading mark must be cleared on this early way out too, or the dashboard would stay
    // busy.
    QCOMPARE(f.workspace.core().dashboardLoading.get(), false);
    // Nothing else is written, not even the figures of the reads that succeeded.
    QCOMPARE(flagsOf(f.workspace), (QList<bool>{false, false, false, false, false, false}));
}

void TestPanelDashboard::withoutCompanyNothingHappens()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    // The permission is granted so that the absent company is the only reason for sending nothing.
    f.workspace.core().permissions.assign({QStringLiteral("crm.account.read")});
    // An earlier error shows whether the load returned before touching its state: it must still be
    // there afterwards.
    f.workspace.core().dashboardError.set(QStringLiteral("önceki"));
    awaitTask(f.workspace.core().loadDashboard());
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.workspace.core().dashboardError.get(), QStringLiteral("önceki"));
    QCOMPARE(f.workspace.core().dashboardLoading.get(), false);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDashboard)

} // namespace tst_paneldashboard
#include "tst_paneldashboard.moc"
