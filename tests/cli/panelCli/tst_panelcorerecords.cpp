// Core records: the paged account read and its snapshot, the single-request loaders, the stock
// balances of one warehouse, the company record, warming the cache, the reload after delivered
// offline changes, and snapshots read back offline without counting pending postings twice.
#include "panelLoadingSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QSet>
#include <QSignalSpy>

namespace tst_panelcorerecords {

using namespace korvane;
using namespace korvane::test;

namespace {

// Permission keys handed to openCompany so that cache priming and the reload after a sync ask for
// the core lists. The invoice key is not among them: tests that also expect the invoice request
// append edoc.invoice.read themselves.
const QStringList kEveryCoreRead = {"crm.account.read", "inventory.product.read", "inventory.stock.read",
                                    "branch.read"};

// Collects the offset of each request in the order they were sent, as the raw text of the query:
// "limit=200&offset=4800" gives "4800". A request without an offset adds nothing, so the result
// can be shorter than the input, and a caller that takes its last entry needs at least one paged
// request.
QStringList offsetsOf(const QList<RecordedRequest> &requests)
{
    QStringList offsets;
    for (const RecordedRequest &request : requests)
        for (const QByteArray &pair : request.rawQuery.split('&'))
            if (pair.startsWith("offset="))
                offsets.append(QString::fromLatin1(pair.mid(7)));
    return offsets;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table of rows. Every test function builds its own LoadingFixture, so no server
// script, cache or list carries over from one row to the next and the slots do not depend on their
// order.
class TestPanelCoreRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accountsReadEveryPageAndStoreOneSnapshot();
    void latestListReadWins();
    void listRemembersRowsLeftOut_data();
    void listRemembersRowsLeftOut();
    void accountsPageFailure_data();
    void accountsPageFailure();
    void accountsFilters_data();
    void accountsFilters();
    void accountsPagingStops_data();
    void accountsPagingStops();
    void accountsPagesThatOverlap_data();
    void accountsPagesThatOverlap();
    void singleRequestLoaders_data();
    void singleRequestLoaders();
    void warehouseStockBalances_data();
    void warehouseStockBalances();
    void companyDetail();
    void primeOfflineCoreCache_data();
    void primeOfflineCoreCache();
    void refreshAfterOfflineSync();
    void snapshotsAreReadBackOffline_data();
    void snapshotsAreReadBackOffline();
    void snapshotWritersNeedACompany();
    void offlineReloadsDoNotAddPendingDeltasTwice();
};

void TestPanelCoreRecords::accountsReadEveryPageAndStoreOneSnapshot()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    const QString route = apiRoute(kAccounts);
    // Answers scripted on the same route are handed out in the order they are added, so these
    // three are the pages at offsets 0, 100 and 200. The last is a short page of 50 that says
    // there is no more.
    f.server.on("GET", route, envelopeOk(page(numberedRows(0, 100), moreAt(100))));
    f.server.on("GET", route, envelopeOk(page(numberedRows(100, 100), moreAt(200))));
    f.server.on("GET", route,
                envelopeOk(page(numberedRows(200, 50), Json{{"hasMore", false}, {"nextOffset", nullptr}})));

    // The spy must be connected before the load. Had the loader assigned the list after each page,
    // or cleared it first, more than one change would be counted and screens would redraw on a
    // half-read list.
    QSignalSpy replaced(&f.workspace.core().accounts, &ObservableBase::changed);
    awaitTask(f.workspace.core().loadAccounts());
    QCOMPARE(f.requestLines(),
             (QStringList{"GET /companies/c1/accounts?limit=100&offset=0&sortBy=accountName&sortDir=asc",
                          "GET /companies/c1/accounts?limit=100&offset=100&sortBy=accountName&sortDir=asc",
                          "GET /companies/c1/accounts?limit=100&offset=200&sortBy=accountName&sortDir=asc"}));
    QCOMPARE(replaced.size(), 1); // one replacement after the last page
    QCOMPARE(f.workspace.core().accounts.size(), std::size_t(250));
    // Row numbers start at 0, so 100 + 100 + 50 rows end with a249. Checking the last row as well
    // as the size shows that the pages were joined in order.
    QCOMPARE_JSON(f.workspace.core().accounts.get().back(), (Json{{"id", "a249"}}));

    // One complete page under the first page's request.
    QVERIFY(f.waitForCachedData(kAccounts, kAccountsSnapshotQuery, isAccountsSnapshot));
    // The cache is written after the load has returned, and the optional is dereferenced here
    // without a test, so the wait above has to come first.
    const ApiResult snapshot = *f.cachedAnswer(kAccounts, kAccountsSnapshotQuery);
    QCOMPARE(snapshot.data()["items"].size(), std::size_t(250));
    QCOMPARE_JSON(snapshot.data()["items"][249], (Json{{"id", "a249"}}));
    // The pagination describes the joined rows and not any server page: limit and total are both
    // 250 and nextOffset is null. An offline read of this entry therefore stops after one answer
    // and does not go looking for offset 100.
    QCOMPARE_JSON(snapshot.data()["pagination"],
                  parsed(R"({"limit":250,"offset":0,"total":250,"hasMore":false,"nextOffset":null})"));

    // Offline, the first page's request brings every account at once.
    f.server.stopListening();
    // The list is emptied so that the 250 rows seen next can only come from the cache. It is the
    // failed connection that turns isOffline on; the test does not set it here.
    f.workspace.core().accounts.clear();
    awaitTask(f.workspace.core().loadAccounts());
    QCOMPARE(f.workspace.core().accounts.size(), std::size_t(250));
    QCOMPARE(f.api->isOffline.get(), true);
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelCoreRecords::accountsPageFailure_data()
{
    // The number of the failing page is also the expected number of requests: the failure must be
    // neither retried nor followed by a further page.
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<ScriptedAnswer>("failure");
    QTest::addColumn<bool>("emptied");

    const ScriptedAnswer refused = envelopeFail(400, "ACCOUNT_QUERY_REJECTED", "Cari listesi okunamadı.");
    QTest::newRow("first page refused: emptied, shown") << 1 << refused << true;
    QTest::newRow("second page refused: kept, silent") << 2 << refused << false;
    // A server error makes the client fall back to the cache, which answers with another page of
    // the same path: that must not be taken for the second page.
    QTest::newRow("second page server error: kept, silent")
        << 2 << envelopeFail(503, "SERVER_ERROR", "Sunucu hatası.") << false;
}

void TestPanelCoreRecords::accountsPageFailure()
{
    QFETCH(int, failingPage);
    QFETCH(ScriptedAnswer, failure);
    QFETCH(bool, emptied);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    // A row from an earlier read is put in place so that the two outcomes can be told apart: an
    // emptied list has no rows, while a kept list still has exactly this one.
    f.workspace.core().accounts.assign({Json{{"id", "earlier"}}});
    const QString route = apiRoute(kAccounts);
    // When page 2 is to fail, a full first page goes in front of the failure. When page 1 is to
    // fail, the failure is the only answer on the route.
    if (failingPage == 2)
        f.server.on("GET", route, envelopeOk(page(numberedRows(0, 100), moreAt(100))));
    f.server.on("GET", route, failure);

    awaitTask(f.workspace.core().loadAccounts());
    QCOMPARE(f.server.requests().size(), failingPage);
    if (emptied) {
        QVERIFY(f.workspace.core().accounts.empty());
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.first().type, NoticeType::Error);
        QCOMPARE(f.notifier.notices.first().message, QStringLiteral("Cari listesi okunamadı."));
    } else {
        // The 100 rows of the good first page must not show up either. A read that breaks off part
        // way leaves the list as it was before the read began.
        QCOMPARE_JSON(listJson(f.workspace.core().accounts.get()), parsed(R"([{"id":"earlier"}])"));
        QVERIFY(f.notifier.notices.isEmpty());
    }
    // No snapshot: the cache holds at most the server's own first page.
    QVERIFY(waitForClientIdle(*f.api));
    const std::optional<ApiResult> cached = f.cachedAnswer(kAccounts, kAccountsSnapshotQuery);
    QVERIFY(!cached || !isAccountsSnapshot(cached->data()));
}

// The query column is the full query string expected on the wire, including the order of the
// filters. The snapshot column is true only where the filters come down to none at all.
void TestPanelCoreRecords::accountsFilters_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("accountType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("snapshot");

    // Three blanks are trimmed to nothing, so no q is sent, and the read counts as the unfiltered
    // one that may store the snapshot.
    QTest::newRow("q of blanks is no filter") << "   "
                                              << ""
                                              << "" << kAccountsFirstPage << true;
    QTest::newRow("q is sent trimmed") << "  ali "
                                       << ""
                                       << "" << kAccountsFirstPage + "&q=ali" << false;
    QTest::newRow("account type") << ""
                                  << "CUSTOMER"
                                  << "" << kAccountsFirstPage + "&accountType=CUSTOMER" << false;
    QTest::newRow("status as given") << ""
                                     << ""
                                     << "ACTIVE" << kAccountsFirstPage + "&status=ACTIVE" << false;
    QTest::newRow("all three in order") << "x"
                                        << "SUPPLIER"
                                        << "PASSIVE" << kAccountsFirstPage + "&q=x&accountType=SUPPLIER&status=PASSIVE"
                                        << false;
}

void TestPanelCoreRecords::accountsFilters()
{
    QFETCH(QString, q);
    QFETCH(QString, accountType);
    QFETCH(QString, status);
    QFETCH(QString, query);
    QFETCH(bool, snapshot);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    f.server.on("GET", apiRoute(kAccounts), envelopeOk(page(numberedRows(0, 2))));
    WorkspaceCore::AccountQuery filters;
    filters.q = q;
    filters.accountType = accountType;
    filters.status = status;
    awaitTask(f.workspace.core().loadAccounts(filters));
    QCOMPARE(f.requestLines(), QStringList{"GET /companies/c1/accounts?" + query});
    QCOMPARE(f.workspace.core().accounts.size(), std::size_t(2));
    if (snapshot) {
        QVERIFY(f.waitForCachedData(kAccounts, kAccountsSnapshotQuery, isAccountsSnapshot));
    } else {
        // A filtered answer must not be stored as the account snapshot, since an offline read
        // would then show a few matching accounts as if they were the whole list. An entry that is
        // missing, or one that is not a snapshot, both pass.
        QVERIFY(waitForClientIdle(*f.api));
        const std::optional<ApiResult> cached = f.cachedAnswer(kAccounts, kAccountsSnapshotQuery);
        QVERIFY(!cached || !isAccountsSnapshot(cached->data()));
    }
}

void TestPanelCoreRecords::accountsPagingStops_data()
{
    QTest::addColumn<Json>("pagination");
    QTest::addColumn<bool>("warned"); // the server said more but did not move on: the list is partial
    // The first request is at offset 0, so a nextOffset of 0 would ask for the same page for ever.
    // The loader stops after one request and tells the user that the list is partial.
    QTest::newRow("nextOffset equal to the current offset") << Json(moreAt(0)) << true;
    // From here down the pagination gives no usable next offset, or does not say "more" with a
    // real boolean. The text "true" does not count, nor do 100.5 or a word as the offset. Each of
    // these ends the reading as a normal last page, without a notice.
    QTest::newRow("nextOffset absent") << Json{{"hasMore", true}} << false;
    QTest::newRow("nextOffset not a whole number") << Json(moreAt(100.5)) << false;
    QTest::newRow("nextOffset a word") << Json(moreAt("yüz")) << false;
    QTest::newRow("hasMore as text") << Json{{"hasMore", "true"}, {"nextOffset", 100}} << false;
    QTest::newRow("no pagination") << Json(nullptr) << false;
}

void TestPanelCoreRecords::accountsPagingStops()
{
    QFETCH(Json, pagination);
    QFETCH(bool, warned);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    f.server.on("GET", apiRoute(kAccounts), envelopeOk(page(numberedRows(0, 100), pagination)));
    awaitTask(f.workspace.core().loadAccounts());
    // Whatever the pagination looks like, the rows of the page that did arrive are kept: one
    // request, 100 accounts. The rows of this table differ only in whether the user is warned.
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.workspace.core().accounts.size(), std::size_t(100));
    QCOMPARE(f.notifier.notices.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(f.notifier.notices.front().message,
                 QStringLiteral("Listenin ilk 100 kaydı gösteriliyor; devamı okunamadı. "
                                "Sunucu listenin sonraki sayfasını vermedi."));
}

void TestPanelCoreRecords::accountsPagesThatOverlap_data()
{
    QTest::addColumn<QList<Json>>("pages"); // `data` of each answer, in order
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("accounts");
    QTest::addColumn<bool>("warned"); // shown as partial, and kept as no snapshot

    const Json end{{"hasMore", false}, {"nextOffset", nullptr}};
    // Sixty rows starting at 99 are a99 to a158. Only a99 is also on the first page, so 100 + 60 -
    // 1 gives the 159 accounts expected below.
    Json overlapping = numberedRows(99, 60);
    // Another user added an account while the pages were read: the second page begins with the
    // last account of the first.
    QTest::newRow("second page begins with the last of the first")
        << QList<Json>{page(numberedRows(0, 100), moreAt(100)), page(overlapping, end)} << 2 << 159 << false;
    // The pages hold a0 to a99, a98 to a197 and a198 to a207. Two accounts come twice, so 100 +
    // 100 + 10 - 2 leaves 208, and the repeated rows must not keep the third page from being read.
    QTest::newRow("overlap in the middle of three pages")
        << QList<Json>{page(numberedRows(0, 100), moreAt(100)), page(numberedRows(98, 100), moreAt(200)),
                       page(numberedRows(198, 10), end)}
        << 3 << 208 << false;
    // The second page, a90 to a99, brings nothing new, but it also says that the list has ended.
    // The 100 accounts are therefore complete, and no warning is due.
    QTest::newRow("a page of accounts read already that says no more")
        << QList<Json>{page(numberedRows(0, 100), moreAt(100)), page(numberedRows(90, 10), end)} << 2 << 100 << false;
    // Only a page that brings nothing new while it says "more" ends the reading early.
    QTest::newRow("a page of accounts read already that says more")
        << QList<Json>{page(numberedRows(0, 100), moreAt(100)), page(numberedRows(0, 100), moreAt(200))} << 2 << 100
        << true;
}

// Pages that overlap, as a server answers them while someone else adds records: each account
// once, and the reading goes on while the pages bring new ones.
void TestPanelCoreRecords::accountsPagesThatOverlap()
{
    QFETCH(QList<Json>, pages);
    QFETCH(int, requests);
    QFETCH(int, accounts);
    QFETCH(bool, warned);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    for (const Json &data : pages)
        f.server.on("GET", apiRoute(kAccounts), envelopeOk(data));
    awaitTask(f.workspace.core().loadAccounts());
    QCOMPARE(f.server.requests().size(), requests);
    // The list size and the number of distinct ids must both equal the expected count. If a99 had
    // been added twice in the first row of the table, the list would hold 160 rows against 159
    // ids.
    QSet<QString> ids;
    for (const Json &row : f.workspace.core().accounts.get())
        ids.insert(QString::fromStdString(jsonText(jsonMember(row, "id"))));
    QCOMPARE(int(f.workspace.core().accounts.size()), accounts);
    QCOMPARE(int(ids.size()), accounts);
    QCOMPARE(f.notifier.notices.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(f.notifier.notices.front().message,
                 QStringLiteral("Listenin ilk 100 kaydı gösteriliyor; devamı okunamadı. "
                                "Sunucu listenin sonraki sayfasını vermedi."));
        // A partial list is not expected to leave a complete snapshot, so the wait below would not
        // be met and this case ends here.
        return;
    }
    QVERIFY(f.waitForCachedData(kAccounts, kAccountsSnapshotQuery, isAccountsSnapshot));
    QCOMPARE(int(f.cachedAnswer(kAccounts, kAccountsSnapshotQuery)->data()["items"].size()), accounts);
}

void TestPanelCoreRecords::singleRequestLoaders_data()
{
    // The loader column is a key into the map built in the test, so a new row here needs a
    // matching entry there.
    QTest::addColumn<QString>("loader");
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("notices");

    const ScriptedAnswer refused = envelopeFail(403, "FORBIDDEN", "Yetkiniz yok.");
    QTest::newRow("products") << "products" << envelopeOk(page(numberedRows(0, 3)))
                              << "GET /companies/c1/products?limit=100&offset=0" << 3 << 0;
    QTest::newRow("products refused: emptied, shown")
        << "products" << refused << "GET /companies/c1/products?limit=100&offset=0" << 0 << 1;
    QTest::newRow("stock balances") << "balances" << envelopeOk(page(numberedRows(0, 2)))
                                    << "GET /companies/c1/stock/balances?limit=100&offset=0" << 2 << 0;
    QTest::newRow("stock movements refused")
        << "movements" << refused << "GET /companies/c1/stock/movements?limit=100&offset=0" << 0 << 1;
    // Both keys are present on purpose: two rows under "warehouses" and one under "items". A count
    // of 2 proves that the list's own key is preferred, and the next row of the table proves that
    // "items" is read when that key is missing.
    QTest::newRow("warehouses under their own key")
        << "warehouses" << envelopeOk(Json{{"warehouses", numberedRows(0, 2, "w")}, {"items", numberedRows(0, 1, "x")}})
        << "GET /companies/c1/warehouses" << 2 << 0;
    QTest::newRow("warehouses under items")
        << "warehouses" << envelopeOk(page(numberedRows(0, 4, "w"))) << "GET /companies/c1/warehouses" << 4 << 0;
    // Branches are the exception among the refused loaders in this table: the list is emptied like
    // the others, but the user gets no notice.
    QTest::newRow("branches refused: emptied without a notice")
        << "branches" << refused << "GET /companies/c1/branches" << 0 << 0;
}

void TestPanelCoreRecords::singleRequestLoaders()
{
    QFETCH(QString, loader);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, request);
    QFETCH(int, rows);
    QFETCH(int, notices);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    // The pattern matches any path, so one script serves all five loaders. The exact path and
    // query are still checked, through the request line compared below.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), answer);
    PanelController &w = f.workspace;
    // Each entry pairs the list a loader fills with the call that fills it. The calls capture w by
    // reference and are used only inside this function. An unknown name in the table makes at()
    // throw rather than pass unnoticed.
    const std::map<QString, std::pair<ObservableList<Json> *, std::function<QCoro::Task<void>()>>> loaders =
        {{"products", {&w.core().products, [&] { return w.core().loadProducts(); }}},
         {"balances", {&w.core().stockBalances, [&] { return w.core().loadStockBalances(); }}},
         {"movements", {&w.core().stockMovements, [&] { return w.core().loadStockMovements(); }}},
         {"warehouses", {&w.core().warehouses, [&] { return w.core().loadWarehouses(); }}},
         {"branches", {&w.core().branches, [&] { return w.core().loadBranches(); }}}};
    const auto &[list, load] = loaders.at(loader);
    // Starting from one row makes the refused cases meaningful: 0 rows afterwards means that the
    // loader emptied the list, not that it had been empty all along.
    list->assign({Json{{"id", "earlier"}}});
    awaitTask(load());
    QCOMPARE(f.requestLines(), QStringList{request});
    QCOMPARE(int(list->size()), rows);
    QCOMPARE(f.notifier.notices.size(), notices);
}

// The lastOffset column shows where the reader went last, and the complete column tells a list
// read to its end from one that was cut short. A short result can be either: 3 rows without
// pagination are complete, while 400 rows before a failure are not.
void TestPanelCoreRecords::warehouseStockBalances_data()
{
    QTest::addColumn<QList<ScriptedAnswer>>("answers");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("lastOffset");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("notices");
    QTest::addColumn<bool>("complete"); // the server's last page was read

    // Full pages of new rows, each saying "more" without a `nextOffset`.
    const auto full = [](int pageNo) {
        return envelopeOk(page(numberedRows(200 * pageNo, 200, "b"), Json{{"hasMore", true}}));
    };
    // Twenty-six pages are scripted, one more than the reader may take. It must stop after 25
    // requests by its own limit: 25 * 200 is 5000 rows, and the last request is at offset 4800.
    QList<ScriptedAnswer> endless;
    for (int pageNo = 0; pageNo < 26; ++pageNo)
        endless.append(full(pageNo));
    QTest::newRow("full pages without nextOffset stop below 5000") << endless << 25 << "4800" << 5000 << 0 << false;
    // The two pages read before the failure are returned, 400 rows in all, together with one
    // notice. The caller can tell from complete being false that the balances are not the full
    // picture.
    QTest::newRow("third page fails") << QList<ScriptedAnswer>{full(0), full(1),
                                                               envelopeFail(403, "FORBIDDEN", "Yetkiniz yok.")}
                                      << 3 << "400" << 400 << 1 << false;
    QTest::newRow("first page fails") << QList<ScriptedAnswer>{envelopeFail(500, "SERVER_ERROR", "Hata.")} << 1 << "0"
                                      << 0 << 1 << false;
    QTest::newRow("nextOffset that does not move on")
        << QList<ScriptedAnswer>{envelopeOk(page(numberedRows(0, 200, "b"), moreAt(0)))} << 1 << "0" << 200 << 0
        << false;
    // The server jumps from 0 to 1000, and the reader must go there rather than to 200, the offset
    // it would work out from the page size. The last page then adds 10 rows to the first 200.
    QTest::newRow("nextOffset followed")
        << QList<ScriptedAnswer>{envelopeOk(page(numberedRows(0, 200, "b"), moreAt(1000))),
                                 envelopeOk(page(numberedRows(0, 10, "c"), Json{{"hasMore", false}}))}
        << 2 << "1000" << 210 << 0 << true;
    // An empty page ends the reading even though it offers offset 200. Because the server still
    // said "more", the result is not marked complete.
    QTest::newRow("empty page that still says more")
        << QList<ScriptedAnswer>{envelopeOk(page(Json::array(), moreAt(200)))} << 1 << "0" << 0 << 0 << false;
    QTest::newRow("one page without pagination")
        << QList<ScriptedAnswer>{envelopeOk(Json{{"items", numberedRows(0, 3, "d")}})} << 1 << "0" << 3 << 0 << true;
}

void TestPanelCoreRecords::warehouseStockBalances()
{
    QFETCH(QList<ScriptedAnswer>, answers);
    QFETCH(int, requests);
    QFETCH(QString, lastOffset);
    QFETCH(int, rows);
    QFETCH(int, notices);
    QFETCH(bool, complete);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    for (const ScriptedAnswer &answer : answers)
        f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/stock/balances")), answer);
    // The warehouse id holds a blank and a slash so that the query check below proves the
    // encoding: "w 1/2" must go out as w%201%2F2.
    const WorkspaceCore::WarehouseStockRead balances =
        awaitTask(f.workspace.core().getWarehouseStockBalances(QStringLiteral("w 1/2")));
    QCOMPARE(int(balances.rows.size()), rows);
    QCOMPARE(balances.complete, complete);
    QCOMPARE(f.server.requests().size(), requests);
    QCOMPARE(offsetsOf(f.server.requests()).constLast(), lastOffset);
    QCOMPARE(f.requestLines().constFirst(),
             QStringLiteral("GET /companies/c1/stock/balances?warehouseId=w%201%2F2&limit=200&offset=0"));
    QCOMPARE(f.notifier.notices.size(), notices);
    QVERIFY(f.workspace.core().stockBalances.empty()); // kept in no field
}

void TestPanelCoreRecords::companyDetail()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    // Both answers are scripted before a company is opened. The first call sends nothing and so
    // uses up neither of them; the record goes to the second call and the empty array to the
    // third.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json{{"legalName", "Eski"}}));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json::array()));

    // Without a company nothing is asked.
    awaitTask(f.workspace.core().loadCompanyDetail());
    QCOMPARE(f.server.requests().size(), 0);

    f.openCompany({});
    // The open company is placed second in the list, so that the loaded record has to be merged by
    // id. A merge into the first entry would change c0 and leave c1 without its legalName.
    f.workspace.core().companies.assign({flatCompany("c0"), flatCompany("c1", "Kısa")});
    awaitTask(f.workspace.core().loadCompanyDetail());
    QCOMPARE(f.requestLines(), QStringList{"GET /companies/c1"});
    QCOMPARE_JSON(f.workspace.core().companyDetail.get(), parsed(R"({"legalName":"Eski"})"));
    QCOMPARE_JSON(f.workspace.core().currentCompany.get(), parsed(R"({"id":"c1","legalName":"Eski"})"));
    // The loaded fields are added to the entry and do not replace it: shortName was never in the
    // answer and must still be there.
    QCOMPARE_JSON(f.workspace.core().companies.get()[1],
                  parsed(R"({"id":"c1","shortName":"Kısa","legalName":"Eski"})"));

    // A success without a record is shown as an error and empties the detail.
    awaitTask(f.workspace.core().loadCompanyDetail());
    QCOMPARE_JSON(f.workspace.core().companyDetail.get(), Json::object());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().type, NoticeType::Error);
}

void TestPanelCoreRecords::primeOfflineCoreCache_data()
{
    // The expected paths are in alphabetical order because they are compared with the sorted paths
    // of the requests. The order in which the lists are fetched is not part of the check.
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("every key") << (kEveryCoreRead + QStringList{"edoc.invoice.read"}) << false
                               << QStringList{"/companies/c1/accounts",       "/companies/c1/branches",
                                              "/companies/c1/invoices",       "/companies/c1/products",
                                              "/companies/c1/stock/balances", "/companies/c1/stock/movements",
                                              "/companies/c1/warehouses"};
    // Without the stock key, the balances, the movements and the warehouses are not asked for.
    // Branches and invoices are missing here as well, because their own keys are not granted.
    QTest::newRow("without inventory.stock.read") << QStringList{"crm.account.read", "inventory.product.read"} << false
                                                  << QStringList{"/companies/c1/accounts", "/companies/c1/products"};
    QTest::newRow("offline sends nothing") << kEveryCoreRead << true << QStringList{};
}

void TestPanelCoreRecords::primeOfflineCoreCache()
{
    QFETCH(QStringList, granted);
    QFETCH(bool, offline);
    QFETCH(QStringList, paths);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(granted);
    // The flag is set after the company is opened and before priming, so an empty list of paths
    // shows that priming itself looks at it. No request may be sent merely to fail.
    f.api->isOffline.set(offline);
    awaitTask(f.workspace.core().primeOfflineCoreCache());
    QCOMPARE(f.sortedPaths(), paths);
}

void TestPanelCoreRecords::refreshAfterOfflineSync()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();

    // No company, or offline: nothing.
    awaitTask(f.workspace.core().refreshAfterOfflineSync());
    f.openCompany(kEveryCoreRead + QStringList{"edoc.invoice.read"});
    f.api->isOffline.set(true);
    awaitTask(f.workspace.core().refreshAfterOfflineSync());
    // This one check covers both calls above: the one without a company and the one made offline
    // with every key granted.
    QCOMPARE(f.server.requests().size(), 0);

    f.api->isOffline.set(false);
    awaitTask(f.workspace.core().refreshAfterOfflineSync());
    QStringList lines = f.requestLines();
    // Sorted because the order in which the requests arrive is not fixed by this test. The
    // expected lines follow byte order, where "limit=1&" comes before "limit=100" since '&' sorts
    // before '0'.
    std::sort(lines.begin(), lines.end());
    // The core lists and the dashboard; the invoice list itself is not reloaded.
    QCOMPARE(lines,
             (QStringList{"GET /companies/c1/accounts?limit=1&offset=0",
                          "GET /companies/c1/accounts?" + kAccountsFirstPage, "GET /companies/c1/branches",
                          "GET /companies/c1/invoices?limit=100&offset=0",
                          "GET /companies/c1/products?limit=1&offset=0",
                          "GET /companies/c1/products?limit=100&offset=0",
                          "GET /companies/c1/stock/balances?limit=1&offset=0",
                          "GET /companies/c1/stock/balances?limit=100&offset=0",
                          "GET /companies/c1/stock/movements?limit=100&offset=0", "GET /companies/c1/warehouses"}));
}

void TestPanelCoreRecords::snapshotsAreReadBackOffline_data()
{
    // Each name picks a branch in the test. "stock" covers two lists that one writer stores
    // together, and "company" is what the final else stands for.
    QTest::addColumn<QString>("list");
    QTest::newRow("products") << "products";
    QTest::newRow("warehouses") << "warehouses";
    QTest::newRow("branches") << "branches";
    QTest::newRow("stock balances and movements") << "stock";
    QTest::newRow("company") << "company";
}

void TestPanelCoreRecords::snapshotsAreReadBackOffline()
{
    QFETCH(QString, list);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kEveryCoreRead);
    PanelController &w = f.workspace;
    // One row still waiting to be sent and one ordinary row. The comparisons with this value are
    // exact, so the pending marks and the order of the rows must survive being stored and read
    // back.
    const Json local = parsed(R"([{"id":"offline:m1","_offlinePending":true,"_offlineMutationId":"m1"},{"id":"s1"}])");
    const auto rowsOf = [](const Json &rows) { return std::vector<Json>(rows.begin(), rows.end()); };

    // The server has answered once, so each later read has a cached answer to fall back on.
    f.serveEmptyLists();
    // The server's name differs from the local one set further down, so a read that returned the
    // old server answer instead of the stored snapshot would be noticed.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json{{"legalName", "Sunucu"}}));
    awaitTask(w.core().primeOfflineCoreCache());
    awaitTask(w.core().loadCompanyDetail());

    // What the lists hold on this computer is stored under each loader's own request...
    QString path;
    if (list == QLatin1String("products")) {
        w.core().products.assign(rowsOf(local));
        w.core()._persistOfflineProductsSnapshot();
        path = QStringLiteral("/companies/c1/products");
    } else if (list == QLatin1String("warehouses")) {
        w.core().warehouses.assign(rowsOf(local));
        w.core()._persistOfflineWarehousesSnapshot();
        path = QStringLiteral("/companies/c1/warehouses");
    } else if (list == QLatin1String("branches")) {
        w.core().branches.assign(rowsOf(local));
        w.core()._persistOfflineBranchesSnapshot();
        path = QStringLiteral("/companies/c1/branches");
    } else if (list == QLatin1String("stock")) {
        w.core().stockBalances.assign(rowsOf(local));
        w.core().stockMovements.assign(rowsOf(local));
        w.core()._persistOfflineStockSnapshots();
        path = QStringLiteral("/companies/c1/stock/movements");
    } else {
        w.core().companyDetail.set(Json{{"legalName", "Yerel"}, {"_offlinePending", true}});
        w.core()._persistOfflineCompanySnapshot();
        path = QStringLiteral("/companies/c1");
    }
    // The cache is looked up by path and query together, so this has to be the same query that the
    // loader sends. Products and the stock lists ask for a first page of 100; warehouses, branches
    // and the company are read without a query.
    const QueryMap query = path.endsWith(QLatin1String("/products")) || path.contains(QLatin1String("/stock/"))
                               ? WorkspaceCore::firstPageQuery(QStringLiteral("100"))
                               : QueryMap{};
    // Waiting for just any entry would not do, because the server's answer from the priming is
    // already stored under the same request. The wait ends only when the local rows, or the local
    // name, have taken its place.
    QVERIFY(f.waitForCachedData(path, query, [&](const Json &data) {
        if (list == QLatin1String("company"))
            return jsonMember(data, "legalName") == Json("Yerel");
        return jsonMember(data, list == QLatin1String("warehouses") ? "warehouses" : "items") == local;
    }));

    // ...so that the loader, answered from the cache, reads them back.
    f.server.stopListening();
    // All lists are emptied, whichever one is being tested, so that what the loader shows next
    // cannot be left over from the assignment above.
    w.core().products.clear();
    w.core().warehouses.clear();
    w.core().branches.clear();
    w.core().stockBalances.clear();
    w.core().stockMovements.clear();
    w.core().companyDetail.set(Json::object());
    if (list == QLatin1String("products")) {
        awaitTask(w.core().loadProducts());
        QCOMPARE_JSON(listJson(w.core().products.get()), local);
    } else if (list == QLatin1String("warehouses")) {
        awaitTask(w.core().loadWarehouses());
        QCOMPARE_JSON(listJson(w.core().warehouses.get()), local);
    } else if (list == QLatin1String("branches")) {
        awaitTask(w.core().loadBranches());
        QCOMPARE_JSON(listJson(w.core().branches.get()), local);
    } else if (list == QLatin1String("stock")) {
        awaitTask(w.core().loadStockBalances());
        awaitTask(w.core().loadStockMovements());
        QCOMPARE_JSON(listJson(w.core().stockBalances.get()), local);
        QCOMPARE_JSON(listJson(w.core().stockMovements.get()), local);
    } else {
        awaitTask(w.core().loadCompanyDetail());
        QCOMPARE_JSON(w.core().companyDetail.get(), parsed(R"({"legalName":"Yerel","_offlinePending":true})"));
    }
    // Falling back to the cache counts as a successful read, so going offline must not raise a
    // notice in any of these loaders.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelCoreRecords::snapshotWritersNeedACompany()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.workspace.core().products.assign({Json{{"id", "p1"}}});
    f.workspace.core().accounts.assign({Json{{"id", "a1"}}});
    // No company is open in this test. A writer that built its path without checking would use an
    // empty id and store under "/companies//products" or "/companies/", the two keys looked up
    // below.
    f.workspace.core()._persistOfflineProductsSnapshot();
    f.workspace.core()._persistOfflineAccountsSnapshot();
    f.workspace.core()._persistOfflineCompanySnapshot();
    // The lookups below expect nothing, so any write still on its way has to finish first or it
    // would be missed.
    QVERIFY(waitForClientIdle(*f.api));
    const QueryMap firstPage = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    QVERIFY(!f.cachedAnswer(QStringLiteral("/companies//products"), firstPage));
    QVERIFY(!f.cachedAnswer(QStringLiteral("/companies/"), {}));
}

// A list read offline already holds the effects of the postings waiting in the outbox. Its
// snapshot, read offline again, must not get the same effects a second time, however often the
// list is loaded and stored.
void TestPanelCoreRecords::offlineReloadsDoNotAddPendingDeltasTwice()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany(kEveryCoreRead + QStringList{"edoc.invoice.read"});
    PanelController &w = f.workspace;

    // Online: the invoice to be posted, the account it is for, and one stock balance.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/invoices")),
                envelopeOk(page(parsed(R"([{"id":"inv1","accountId":"a1","grandTotal":100,"status":"DRAFT"}])"))));
    f.server.on("GET", apiRoute(kAccounts),
                envelopeOk(page(parsed(R"([{"id":"a1","accountName":"Ayşe","balance":0,"balanceSide":"CLOSED"}])"),
                                Json{{"hasMore", false}})));
    f.server.on(
        "GET", apiRoute(QStringLiteral("/companies/c1/stock/balances")),
        envelopeOk(page(parsed(
            R"([{"warehouseId":"w1","productId":"p1","quantity":10,"reservedQuantity":0,"availableQuantity":10}])"))));
    // These reads must happen while the server still answers. The posting sent later has an empty
    // body, so its amount of 100 and its account a1 can be known only from the invoice read here.
    awaitTask(w.core().loadInvoices());
    awaitTask(w.core().loadAccounts());
    awaitTask(w.core().loadStockBalances());
    // The server must not be stopped before the account snapshot is stored, because the offline
    // rounds start from it.
    QVERIFY(f.waitForCachedData(kAccounts, kAccountsSnapshotQuery, isAccountsSnapshot));

    // Offline: the invoice is posted (+100 on its account) and 2 units are used from stock.
    f.server.stopListening();
    ApiPostOptions post;
    post.body = Json::object();
    // OFFLINE_QUEUED confirms that the posting is waiting in the outbox. Without this check, a
    // posting that failed outright would show up only later, as a wrong balance.
    QCOMPARE(awaitTask(f.api->post(QStringLiteral("/companies/c1/invoices/inv1/post"), post)).codeText(),
             std::string("OFFLINE_QUEUED"));
    ApiPostOptions usage;
    usage.body = parsed(R"({"warehouseId":"w1","productId":"p1","quantity":2,"usageType":"CONSUMPTION"})");
    QCOMPARE(awaitTask(f.api->post(QStringLiteral("/companies/c1/material-usages"), usage)).codeText(),
             std::string("OFFLINE_QUEUED"));

    // Each round reads the lists from the cache and stores them back, as the screens do.
    QList<double> balances;
    QList<double> quantities;
    // The first round reads what was stored online; the second and third read what the round
    // before them stored. One round could not show the error, since it appears only when a list
    // that already holds the effects is stored and read again.
    for (int round = 0; round < 3; ++round) {
        awaitTask(w.core().loadAccounts()); // writes its snapshot itself
        awaitTask(w.core().loadStockBalances());
        w.core()._persistOfflineStockSnapshots();
        QVERIFY(waitForClientIdle(*f.api)); // both snapshots of this round land before the next read
        QCOMPARE(w.core().accounts.size(), std::size_t(1));
        QCOMPARE(w.core().stockBalances.size(), std::size_t(1));
        balances.append(jsonMember(w.core().accounts.get().front(), "balance").get<double>());
        quantities.append(jsonMember(w.core().stockBalances.get().front(), "quantity").get<double>());
    }
    // The balance is 0 + 100 and the quantity is 10 - 2, the same in every round. Adding the
    // waiting effects again on each read would give 100, 200, 300 and 8, 6, 4.
    QCOMPARE(balances, (QList<double>{100, 100, 100}));
    QCOMPARE(quantities, (QList<double>{8, 8, 8}));
    // The side has to follow the amount: the account was CLOSED at 0 and owes 100 after the
    // posting. The available quantity likewise drops from 10 to 8 along with the quantity.
    QCOMPARE_JSON(jsonMember(w.core().accounts.get().front(), "balanceSide"), Json("RECEIVABLE"));
    QCOMPARE(jsonMember(w.core().stockBalances.get().front(), "availableQuantity").get<double>(), 8.0);
}

// A list read again before the first answer came (another filter, a refresh): the first
// answer, landing last, must not replace the newer rows nor end the newer read's loading.
void TestPanelCoreRecords::latestListReadWins()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("audit.read")});
    ScriptedAnswer older = envelopeOk(Json{{"items", Json::array({Json{{"id", "old"}}})}});
    // A hold tag keeps an answer back on the server until it is released by that name, which lets
    // the test choose the order in which the two answers land.
    older.holdTag = QStringLiteral("older");
    ScriptedAnswer newer = envelopeOk(Json{{"items", Json::array({Json{{"id", "new"}}})}});
    newer.holdTag = QStringLiteral("newer");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/audit")), older);
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/audit")), newer);

    QCoro::Task<void> first = f.workspace.people().loadAuditEvents(QStringLiteral("a"));
    // The second read may start only once the first request is being held. Answers are handed out
    // in order, so otherwise the "old" rows could go to the second read and the test would prove
    // nothing.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("older")) == 1; }));
    QCoro::Task<void> second = f.workspace.people().loadAuditEvents(QStringLiteral("b"));
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("newer")) == 1; }));

    f.server.release(QStringLiteral("newer"));
    awaitTask(std::move(second));
    QCOMPARE(f.workspace.people().auditEvents.size(), std::size_t(1));
    QCOMPARE(f.workspace.people().auditEvents.get().at(0).value("id", std::string()), std::string("new"));
    // The older request is still open at this point, but it no longer counts: loading ends with
    // the newest read.
    QVERIFY(!f.workspace.people().auditLoading.get());

    f.server.release(QStringLiteral("older"));
    // The overtaken read must still run to its end, so that its late answer is really handled
    // before the rows are checked once more.
    awaitTask(std::move(first));
    QCOMPARE(f.workspace.people().auditEvents.get().at(0).value("id", std::string()), std::string("new"));
    QVERIFY(!f.workspace.people().auditLoading.get());
}

// A capped read (the chart's first 500) remembers whether the server held more, before the list
// changes so that a screen rebuilding on the change already knows. Every answer replaces what
// the read before it said: each row follows a first read that answered "more".
void TestPanelCoreRecords::listRemembersRowsLeftOut_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<bool>("failed");

    const Json rows = Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}});
    // Builds an answer that always has the same two rows and differs only in its pagination. Every
    // total in this table is therefore measured against 2.
    const auto withPagination = [&rows](Json pagination) {
        return envelopeOk(Json{{"items", rows}, {"pagination", std::move(pagination)}});
    };
    QTest::newRow("pagination says more") << withPagination({{"hasMore", true}, {"nextOffset", 2}}) << true << false;
    QTest::newRow("pagination says no more") << withPagination({{"hasMore", false}, {"total", 2}}) << false << false;
    // Without hasMore the total decides: 640 is above the 2 rows received, so some were left out,
    // while a total of 2 below means that nothing was. The total may also arrive as text.
    QTest::newRow("total above the rows") << withPagination({{"total", 640}}) << true << false;
    QTest::newRow("total as text above the rows") << withPagination({{"total", "640"}}) << true << false;
    QTest::newRow("total equal to the rows") << withPagination({{"total", 2}}) << false << false;
    QTest::newRow("pagination missing") << envelopeOk(Json{{"items", rows}}) << false << false;
    // A refused read says nothing about further rows, so the "more" kept from the first read must
    // be dropped. The failure is remembered separately.
    QTest::newRow("refused") << envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Geçersiz filtre"))
                             << false << true;
}

void TestPanelCoreRecords::listRemembersRowsLeftOut()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, hasMore);
    QFETCH(bool, failed);
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({QStringLiteral("accounting.read")});
    const QString route = apiRoute(QStringLiteral("/companies/c1/accounting/chart"));
    f.server.on("GET", route,
                envelopeOk(Json{{"items", Json::array({Json{{"id", "x"}}})}, {"pagination", {{"hasMore", true}}}}));
    f.server.on("GET", route, answer);
    awaitTask(f.workspace.finance().loadAccountingChart());
    // Makes sure that the first read really left "more" behind. Without it, the rows that expect
    // false would pass even if the second answer changed nothing.
    QVERIFY(f.workspace.core().listHasMore(f.workspace.finance().accountingChart));
    QVERIFY(!f.workspace.core().listHasMore(f.workspace.finance().accountingJournals)); // per list

    // Empty until the list reports a change, so that "no change was reported" can be told from "a
    // change was reported and hasMore was false".
    std::optional<bool> seenOnChange;
    // Connected after the first load, so only the second one is seen. The flag is read inside the
    // handler, at the moment a screen would rebuild; had it been updated after the list, the
    // handler would still see the value of the first read.
    QObject::connect(&f.workspace.finance().accountingChart, &ObservableBase::changed, &f.workspace,
                     [&] { seenOnChange = f.workspace.core().listHasMore(f.workspace.finance().accountingChart); });
    awaitTask(f.workspace.finance().loadAccountingChart());

    QCOMPARE(f.workspace.core().listHasMore(f.workspace.finance().accountingChart), hasMore);
    QCOMPARE(f.workspace.core().listReadFailed(f.workspace.finance().accountingChart), failed);
    QVERIFY(seenOnChange.has_value());
    QCOMPARE(*seenOnChange, hasMore);
    // A failed read empties the list, so the row "x" of the first read is gone too. A successful
    // one leaves exactly the two rows of the second answer.
    QCOMPARE(f.workspace.finance().accountingChart.size(), failed ? std::size_t(0) : std::size_t(2));
}

// The class has Q_OBJECT and is defined in a .cpp file, so the generated .moc file is included at
// the end, after the class it refers to. Without it the meta-object code would be missing and the
// program would not link.
KORVANE_TEST_GUILESS_MAIN(TestPanelCoreRecords)

} // namespace tst_panelcorerecords
#include "tst_panelcorerecords.moc"
