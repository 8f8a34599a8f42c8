// Opening modules: which reads each module key makes under which permissions, reads that go
// out together against reads that wait for each other, the stock and report tabs, the screens
// that open without a company, refused and unreleased modules, and digital tools.
#include "panelLoadingSupport.h"

#include "cli/panelCli/moduleRecordRequests.h"
#include "support/testEntry.h"

#include <QSignalSpy>

namespace tst_panelmoduleloading {

using namespace korvane;
using namespace korvane::test;

namespace {

// Keys that several modules share rather than a module's own key. Tests append them to the module
// key: irsaliye with edoc.despatch.read plus these four makes five reads, namely despatches,
// accounts, products, warehouses and branches.
const QStringList kEveryCoreRead = {"crm.account.read", "inventory.product.read", "inventory.stock.read",
                                    "branch.read"};

// Takes the tool address from the catalogue of the running controller, so the test rows need not
// repeat it. The key must exist in the catalogue, because the result of moduleByKey is
// dereferenced without a check.
QString toolAddress(const PanelController &panel, const char *key)
{
    return toQString(jsonText(jsonMember(*panel.core().moduleByKey(QString::fromLatin1(key)), "toolUrl")));
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once for every row.
// Each run builds its own LoadingFixture, so requests, notices and permissions do not carry over
// from one row to the next.
class TestPanelModuleLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFollowPermissions_data();
    void readsFollowPermissions();
    void togetherReadsGoOutAtOnce();
    void inTurnReadsWaitForEachOther_data();
    void inTurnReadsWaitForEachOther();
    void stockTab_data();
    void stockTab();
    void reportTab_data();
    void reportTab();
    void withoutCompany_data();
    void withoutCompany();
    void failingReadsEndTheLoadingAnyway();
    void controllerGoneWhileReading_data();
    void controllerGoneWhileReading();
    void selectModule();
    void unreleasedModuleAsksForTheDialog();
    void openModuleByKey();
    void openModuleRecord_data();
    void openModuleRecord();
    void openDigitalTool_data();
    void openDigitalTool();
};

// A row names the module, the permissions granted and the full set of paths expected. The paths
// are sorted because reads that go out together have no fixed order, and they carry no query
// string: fatura is listed as /companies/c1/invoices although its request ends in limit and
// offset.
void TestPanelModuleLoading::readsFollowPermissions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("paths"); // sorted

    // With four keys and four paths, inventory.stock.read accounts for the warehouses here. The
    // stock balances stay out, unlike in the pos row below.
    QTest::newRow("irsaliye without crm.account.read reads no accounts")
        << "irsaliye"
        << QStringList{"edoc.despatch.read", "inventory.product.read", "inventory.stock.read", "branch.read"}
        << QStringList{"/companies/c1/branches", "/companies/c1/despatches", "/companies/c1/products",
                       "/companies/c1/warehouses"};
    QTest::newRow("irsaliye with only its own key")
        << "irsaliye" << QStringList{"edoc.despatch.read"} << QStringList{"/companies/c1/despatches"};
    QTest::newRow("fatura") << "fatura" << QStringList{"edoc.invoice.read"} << QStringList{"/companies/c1/invoices"};
    // One permission can open several reads: these five keys lead to seven paths, with both
    // balances and warehouses among them.
    QTest::newRow("pos with every key") << "pos" << (QStringList{"pos.read"} + kEveryCoreRead)
                                        << QStringList{"/companies/c1/accounts",  "/companies/c1/branches",
                                                       "/companies/c1/pos/sales", "/companies/c1/pos/terminals",
                                                       "/companies/c1/products",  "/companies/c1/stock/balances",
                                                       "/companies/c1/warehouses"};
    QTest::newRow("teklif without sales.quote.read sends no quote read")
        << "teklif" << QStringList{"crm.account.read"} << QStringList{"/companies/c1/accounts"};
    QTest::newRow("alis adds the chart with accounting.read")
        << "alis" << QStringList{"accounting.read", "branch.read"}
        << QStringList{"/companies/c1/accounting/chart", "/companies/c1/accounting/purchases",
                       "/companies/c1/branches"};
    QTest::newRow("muhasebe reads the accounting centre")
        << "muhasebe" << QStringList{"accounting.read"}
        << QStringList{"/companies/c1/accounting/chart", "/companies/c1/accounting/journals",
                       "/companies/c1/accounting/periods"};
    // An unrelated key is granted on purpose. The empty list then shows that holding branch.read
    // does not make this module read the branches.
    QTest::newRow("muhasebe without accounting.read reads nothing")
        << "muhasebe" << QStringList{"branch.read"} << QStringList{};
    // A third read for subcontracting would add a path and break the exact comparison, so this row
    // also pins down what must not be sent.
    QTest::newRow("kalite with work orders, no subcontract key")
        << "kalite" << QStringList{"quality.inspection.read", "production.workorder.read"}
        << QStringList{"/companies/c1/quality-inspections", "/companies/c1/work-orders"};
    QTest::newRow("pdks with attendance only")
        << "pdks" << QStringList{"hr.attendance.read"} << QStringList{"/companies/c1/hr/attendance"};
    // Advances and expenses are expected although the row grants no key named after them;
    // hr.employee.read is there for the employee list.
    QTest::newRow("avans reads employees with their key")
        << "avans" << QStringList{"hr.employee.read"}
        << QStringList{"/companies/c1/hr/advances", "/companies/c1/hr/employees", "/companies/c1/hr/expenses"};
    QTest::newRow("yardim without accounting.report.read reads nothing")
        << "yardim" << QStringList{"accounting.read"} << QStringList{};
    QTest::newRow("cari") << "cari" << QStringList{"crm.account.read"} << QStringList{"/companies/c1/accounts"};
    // From here to the api row nothing is granted and one read is still expected, so these reads
    // do not depend on a permission. Compare depo further down, which leaves the branches out when
    // it has no extra key.
    QTest::newRow("firma") << "firma" << QStringList{} << QStringList{"/companies/c1"};
    QTest::newRow("sube") << "sube" << QStringList{} << QStringList{"/companies/c1/branches"};
    QTest::newRow("destek is not bound to the company") << "destek" << QStringList{} << QStringList{"/support/tickets"};
    QTest::newRow("api reads the provider link")
        << "api" << QStringList{} << QStringList{"/companies/c1/integrations/mysoft"};
    // Granting all four shared keys rules out a missing permission as the reason for the empty
    // list: the module itself has nothing to read.
    QTest::newRow("aktarim reads nothing") << "aktarim" << kEveryCoreRead << QStringList{};
    QTest::newRow("subqr reads nothing") << "subqr" << kEveryCoreRead << QStringList{};
}

// Sets the active key directly and then loads, instead of going through selectModule. That skips
// the refusal of modules the user may not open, so the permission checks on the individual reads
// can be observed even where the module's own key is missing.
void TestPanelModuleLoading::readsFollowPermissions()
{
    QFETCH(QString, key);
    QFETCH(QStringList, granted);
    QFETCH(QStringList, paths);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(granted);
    f.workspace.core().activeModuleKey.set(key);
    awaitTask(f.workspace.core().loadActiveModule());
    // The whole list is compared, so a read that should have been held back fails the row just as
    // a missing one does.
    QCOMPARE(f.sortedPaths(), paths);
    QCOMPARE(f.workspace.core().moduleLoading.get(), false);
    // Loading with few or no permitted reads must leave the module open. The fall back to the
    // dashboard belongs to the case without a company, see withoutCompany.
    QCOMPARE(f.workspace.core().activeModuleKey.get(), key);
}

// Proves concurrency without timing. The server keeps every answer back, so five requests can be
// waiting there only if no read waits for the answer to another; reads made in turn would stop at
// one.
void TestPanelModuleLoading::togetherReadsGoOutAtOnce()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    // The same body answers every company path, which is why each of the lists checked at the end
    // holds exactly one row.
    ScriptedAnswer held = envelopeOk(Json{{"items", Json::array({Json{{"id", "r1"}}})}});
    held.holdTag = QStringLiteral("all");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), held);
    f.openCompany(QStringList{"edoc.despatch.read"} + kEveryCoreRead);
    f.workspace.core().activeModuleKey.set(QStringLiteral("irsaliye"));

    bool done = false;
    // The closure outlives the coroutine that reads its captures.
    const auto body = [&]() -> QCoro::Task<void> {
        co_await f.workspace.core().loadActiveModule();
        done = true;
    };
    // The task begins to run at the call and is kept in a local variable, so the test can look at
    // the state halfway through instead of waiting for the end.
    auto loading = body();
    // All five are at the server while none of them has been answered.
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 5; }));
    // The flag has to be up while answers are outstanding and may drop only after the last one.
    // Checking it together with done shows that the load has not returned early.
    QCOMPARE(f.workspace.core().moduleLoading.get(), true);
    QVERIFY(!done);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return done; }));
    QCOMPARE(f.workspace.core().moduleLoading.get(), false);
    QCOMPARE(f.workspace.sales().despatches.size(), std::size_t(1));
    QCOMPARE(f.workspace.core().accounts.size(), std::size_t(1));
    QCOMPARE(f.workspace.core().branches.size(), std::size_t(1));
}

// Unlike the sorted tables above, the order of the paths is part of the expectation here. stok
// starts with the products, while depo starts with the warehouses and reads the products second.
void TestPanelModuleLoading::inTurnReadsWaitForEachOther_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("stok") << "stok" << QStringList{"inventory.product.read", "inventory.stock.read"}
                          << QStringList{"/companies/c1/products", "/companies/c1/stock/balances",
                                         "/companies/c1/stock/movements", "/companies/c1/warehouses"};
    // crm.account.read is among the granted keys, yet no accounts read is expected: a permission
    // adds a read only where the module uses that data.
    QTest::newRow("depo") << "depo" << kEveryCoreRead
                          << QStringList{"/companies/c1/warehouses", "/companies/c1/products",
                                         "/companies/c1/stock/balances", "/companies/c1/branches"};
    // The warehouses are read even with nothing granted, while products, balances and branches
    // drop out.
    QTest::newRow("depo with no extra key") << "depo" << QStringList{} << QStringList{"/companies/c1/warehouses"};
    QTest::newRow("personel") << "personel" << QStringList{"branch.read"}
                              << QStringList{"/companies/c1/members", "/companies/c1/members/meta/roles",
                                             "/companies/c1/branches"};
}

// Releases the answers one at a time. In each round exactly one request may be waiting; its path
// is noted, the answer is let go, and the next round expects the following read. For stok that
// makes four rounds.
void TestPanelModuleLoading::inTurnReadsWaitForEachOther()
{
    QFETCH(QString, key);
    QFETCH(QStringList, granted);
    QFETCH(QStringList, order);

    LoadingFixture f;
    QVERIFY(f.listening);
    ScriptedAnswer held = envelopeOk(Json{{"items", Json::array()}});
    held.holdTag = QStringLiteral("one");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), held);
    f.openCompany(granted);
    f.workspace.core().activeModuleKey.set(key);

    bool done = false;
    // The closure outlives the coroutine that reads its captures.
    const auto body = [&]() -> QCoro::Task<void> {
        co_await f.workspace.core().loadActiveModule();
        done = true;
    };
    auto loading = body();
    QStringList seen;
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(waitUntil([&] { return f.server.heldCount() == 1; }));
        QTest::qWait(30); // a read started too early would show up now
        QCOMPARE(f.server.heldCount(), 1);
        // With a single request waiting, the last one recorded is the one held in this round. The
        // API prefix is cut off so the rest can be compared with the table.
        seen.append(QString::fromLatin1(f.server.requests().constLast().rawPath).mid(kApiPath.size()));
        f.server.releaseAll();
    }
    // One further held read after the last round would keep the coroutine suspended, and this wait
    // would run out.
    QVERIFY(waitUntil([&] { return done; }));
    QCOMPARE(seen, order);
    // The rounds count held company reads only. The total also catches a request to some other
    // route, which the server would not have held.
    QCOMPARE(f.server.requests().size(), order.size());
}

// The rows trace how an unavailable tab is replaced: products comes first if its key is granted,
// otherwise balances. Balances is the last resort and is chosen even without the stock key, in
// which case nothing is read.
void TestPanelModuleLoading::stockTab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QString>("expectedTab");
    QTest::addColumn<QStringList>("paths"); // sorted

    // All three reads hang on inventory.stock.read, so the rows without that key expect none of
    // them.
    const QStringList stockReads = {"/companies/c1/stock/balances", "/companies/c1/stock/movements",
                                    "/companies/c1/warehouses"};
    QTest::newRow("recipes without bom key falls back to products")
        << "recipes" << QStringList{"inventory.product.read"} << "products" << QStringList{"/companies/c1/products"};
    // inventory.bom.read decides whether the tab may stay open but adds no path: the products are
    // the sole read with or without it.
    QTest::newRow("recipes with product and bom keys stays")
        << "recipes" << QStringList{"inventory.product.read", "inventory.bom.read"} << "recipes"
        << QStringList{"/companies/c1/products"};
    QTest::newRow("movements without stock key goes to products")
        << "movements" << QStringList{"inventory.product.read"} << "products" << QStringList{"/companies/c1/products"};
    QTest::newRow("movements with neither key goes to balances and reads nothing")
        << "movements" << QStringList{} << "balances" << QStringList{};
    QTest::newRow("balances with the stock key stays")
        << "balances" << QStringList{"inventory.stock.read"} << "balances" << stockReads;
    QTest::newRow("products without the product key goes to balances")
        << "products" << QStringList{"inventory.stock.read"} << "balances" << stockReads;
}

void TestPanelModuleLoading::stockTab()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, granted);
    QFETCH(QString, expectedTab);
    QFETCH(QStringList, paths);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(granted);
    // The tab has to be set before loading, because loading is what corrects it and then picks the
    // reads that fit the corrected tab.
    f.workspace.stock().stockTab.set(tab);
    f.workspace.core().activeModuleKey.set(QStringLiteral("stok"));
    awaitTask(f.workspace.core().loadActiveModule());
    QCOMPARE(f.workspace.stock().stockTab.get(), expectedTab);
    QCOMPARE(f.sortedPaths(), paths);
}

void TestPanelModuleLoading::reportTab_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tab");
    QTest::newRow("nakit opens the cash flow") << "nakit"
                                               << "cashflow";
    QTest::newRow("karzarar opens the summary") << "karzarar"
                                                << "summary";
}

// Both modules share one screen and make the same eight reads: six reports, the chart of accounts
// and the branches. What differs is the tab that loading selects.
void TestPanelModuleLoading::reportTab()
{
    QFETCH(QString, key);
    QFETCH(QString, tab);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany({"accounting.report.read", "accounting.read", "branch.read"});
    // Starts on a tab that neither row expects, so the final value can only come from the load.
    f.workspace.finance().financialReportTab.set(QStringLiteral("balance"));
    f.workspace.core().activeModuleKey.set(key);
    awaitTask(f.workspace.core().loadActiveModule());
    QCOMPARE(f.workspace.finance().financialReportTab.get(), tab);
    QCOMPARE(f.sortedPaths(),
             (QStringList{"/companies/c1/accounting/chart", "/companies/c1/accounting/reports/balance-sheet",
                          "/companies/c1/accounting/reports/cash-flow",
                          "/companies/c1/accounting/reports/financial-summary",
                          "/companies/c1/accounting/reports/profit-loss",
                          "/companies/c1/accounting/reports/trial-balance",
                          "/companies/c1/accounting/reports/vat-summary", "/companies/c1/branches"}));
}

// Expected outcomes when no company is open. A module that needs one is swapped for the dashboard,
// while destek and yardim keep their place.
void TestPanelModuleLoading::withoutCompany_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedKey");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("stok falls back to the dashboard") << "stok"
                                                      << "dashboard" << QStringList{};
    QTest::newRow("destek reads the tickets") << "destek"
                                              << "destek" << QStringList{"/support/tickets"};
    QTest::newRow("yardim stays, reads nothing") << "yardim"
                                                 << "yardim" << QStringList{};
    QTest::newRow("dashboard reads nothing") << "dashboard"
                                             << "dashboard" << QStringList{};
}

// openCompany is deliberately not called here. Only the ticket route is given an answer, as it is
// the one read that does not lie under a company path.
void TestPanelModuleLoading::withoutCompany()
{
    QFETCH(QString, key);
    QFETCH(QString, expectedKey);
    QFETCH(QStringList, paths);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(QStringLiteral("/support/tickets")),
                envelopeOk(page(numberedRows(1, 2, "t"), Json{{"hasMore", false}})));
    f.workspace.core().activeModuleKey.set(key);
    awaitTask(f.workspace.core().loadActiveModule());
    QCOMPARE(f.workspace.core().activeModuleKey.get(), expectedKey);
    QCOMPARE(f.sortedPaths(), paths);
    QCOMPARE(f.workspace.core().moduleLoading.get(), false);
    // An empty path list doubles as the sign that no tickets were loaded. This works because
    // destek is the only row with a path, and its answer carries two rows.
    QCOMPARE(f.workspace.people().supportTickets.size(), std::size_t(paths.isEmpty() ? 0 : 2));
}

// A refused read must neither leave the loading flag up nor close the module. All five irsaliye
// reads get a 403 here.
void TestPanelModuleLoading::failingReadsEndTheLoadingAnyway()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.server.on("*", apiRoute(QStringLiteral("/**")), envelopeFail(403, "FORBIDDEN", "Erişim yok."));
    f.openCompany(QStringList{"edoc.despatch.read"} + kEveryCoreRead);
    // Seeds an old row so that the later check for an empty list means something: a failed read
    // has to clear stale data, not leave it on screen.
    f.workspace.sales().despatches.assign({Json{{"id", "old"}}});
    f.workspace.core().activeModuleKey.set(QStringLiteral("irsaliye"));
    awaitTask(f.workspace.core().loadActiveModule());
    QCOMPARE(f.workspace.core().moduleLoading.get(), false);
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("irsaliye"));
    // Each loader shows its own error; branches are emptied without one.
    QVERIFY(f.workspace.sales().despatches.empty());
    // Five reads fail but four notices appear, for despatches, accounts, products and warehouses.
    QCOMPARE(f.notifier.notices.size(), 4);
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.type, NoticeType::Error);
}

// inFlight is the number of requests waiting at the server when the controller is destroyed. It
// covers reads sent together, reads sent in turn, where just the first is out, and the dashboard's
// six.
void TestPanelModuleLoading::controllerGoneWhileReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("inFlight");
    QTest::newRow("reads together") << "irsaliye" << 5;
    QTest::newRow("reads in turn") << "stok" << 1;
    QTest::newRow("dashboard") << "dashboard" << 6;
}

// The page can close while a module loads: the answers that arrive later touch nothing.
void TestPanelModuleLoading::controllerGoneWhileReading()
{
    QFETCH(QString, key);
    QFETCH(int, inFlight);

    LoadingFixture f;
    QVERIFY(f.listening);
    ScriptedAnswer held = envelopeOk(Json{{"items", Json::array({Json{{"id", "r1"}}})}});
    held.holdTag = QStringLiteral("late");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), held);
    // A separate controller on the heap, so it can be destroyed in mid-load. The API client,
    // notifier and server belong to the fixture and outlive it, which lets the test watch what
    // happens afterwards.
    auto panel = std::make_unique<PanelController>(*f.api, f.navigator, f.notifier, f.confirmer);
    panel->core().currentCompany.set(flatCompany("c1"));
    const QStringList granted =
        QStringList{"edoc.despatch.read", "edoc.invoice.read", "edoc.credit.read", "accounting.report.read"}
        + kEveryCoreRead;
    panel->core().permissions.assign(std::vector<QString>(granted.cbegin(), granted.cend()));
    panel->core().activeModuleKey.set(key);

    auto loading = panel->core().loadActiveModule();
    QVERIFY(waitUntil([&] { return f.server.heldCount() == inFlight; }));
    // The order matters: the controller goes first and the answers are released second, so they
    // arrive when the object that asked for them no longer exists.
    panel.reset();
    f.server.releaseAll();
    // The task lives in the test, not in the controller, and must still run to its end; a
    // coroutine left hanging would fail here.
    QVERIFY(waitUntil([&] { return loading.isReady(); }));
    // Lets the client finish with the late answers before anything is counted. For stok the total
    // must stay at 1, although three more reads would have followed with the controller alive.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), inFlight); // nothing further was started
    QVERIFY(f.notifier.notices.isEmpty());
}

// Walks one session through three choices: a refused module, the module already open, and a
// different one. State is carried from step to step, so the order of the blocks matters.
void TestPanelModuleLoading::selectModule()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany({"crm.account.read", "branch.read"});
    f.workspace.core().activeModuleKey.set(QStringLiteral("cari"));
    f.workspace.core().showSuccess(QStringLiteral("Cari Oluşturuldu"), QStringLiteral("Kayıt eklendi."));
    // Empties the list after showSuccess so that the next comparison sees the refusal and nothing
    // else. The banner title is separate state and remains.
    f.notifier.notices.clear();

    // Refused: a warning, nothing else changes.
    awaitTask(f.workspace.core().selectModule(*f.workspace.core().moduleByKey(QStringLiteral("stok"))));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, "Yetkiniz Bulunmuyor",
                                                 "Bu modülü görüntülemek için gerekli erişim yetkiniz bulunmuyor."}}));
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("cari"));
    QCOMPARE(f.server.requests().size(), 0);

    // The same module again: its data once more, the banner stays.
    awaitTask(f.workspace.core().selectModule(*f.workspace.core().moduleByKey(QStringLiteral("cari"))));
    // The list covers the whole test so far, so a single line also confirms that the refused
    // choice sent nothing.
    QCOMPARE(f.requestLines(), QStringList{"GET /companies/c1/accounts?" + kAccountsFirstPage});
    QCOMPARE(f.workspace.core().lastOperationTitle.get(), QStringLiteral("Cari Oluşturuldu"));
    // The refused stok must not have reached the front of the recent modules.
    QCOMPARE(texts(f.workspace.core().recentModuleKeys.get()).value(0), QStringLiteral("cari"));

    // Another module: the banner goes with the old one.
    awaitTask(f.workspace.core().selectModule(*f.workspace.core().moduleByKey(QStringLiteral("sube"))));
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("sube"));
    QCOMPARE(f.workspace.core().lastOperationTitle.get(), QString());
    QCOMPARE(f.requestLines().constLast(), QStringLiteral("GET /companies/c1/branches"));
}

// Modules that are not live are announced through a signal instead of being opened. The entries
// are built by hand, so the test does not depend on what the catalogue currently marks as
// unreleased.
void TestPanelModuleLoading::unreleasedModuleAsksForTheDialog()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    QSignalSpy popup(&f.workspace.core(), &WorkspaceCore::nextVersionPopupRequested);
    Json entry = Json{{"key", "yeni"}, {"live", false}, {"title", "Yeni Modül"}, {"version", "Korvane V3.1.0"}};
    awaitTask(f.workspace.core().selectModule(entry));
    QCOMPARE(popup.size(), 1);
    QCOMPARE(popup.at(0).at(0).toString(), QStringLiteral("Yeni Modül"));
    QCOMPARE(popup.at(0).at(1).toString(),
             QStringLiteral("Bu özellik henüz Korvane uygulamasında kullanıma açılmadı. Hazır olmayan bir ekran sahte "
                            "veriyle gösterilmez.\n\nPlanlanan sürüm: Korvane V3.1.0"));
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QCOMPARE(f.server.requests().size(), 0);

    // Without title and version the dialog names the product and its next release.
    awaitTask(f.workspace.core().selectModule(Json{{"key", "yeni"}}));
    // An entry with no live field at all is treated as unreleased too, so this second choice
    // raises the signal again.
    QCOMPARE(popup.at(1).at(0).toString(), QStringLiteral("Korvane Modülü"));
    QVERIFY(popup.at(1).at(1).toString().endsWith(QStringLiteral("Planlanan sürüm: Korvane V2.0.0")));
}

// An unknown key is ignored silently, with no notice and no request. That differs from a refused
// module, which produces a warning.
void TestPanelModuleLoading::openModuleByKey()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany({"edoc.invoice.read"});
    awaitTask(f.workspace.core().openModuleByKey(QStringLiteral("yok-boyle-modul")));
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.server.requests().size(), 0);

    awaitTask(f.workspace.core().openModuleByKey(QStringLiteral("fatura")));
    QCOMPARE(f.workspace.core().activeModuleKey.get(), QStringLiteral("fatura"));
    QCOMPARE(f.requestLines(), QStringList{"GET /companies/c1/invoices?limit=50&offset=0"});
}

// The record is asked for only if the module really opened and an id was given. With
// crm.account.read alone, cari opens and stok is refused.
void TestPanelModuleLoading::openModuleRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("recordId");
    QTest::addColumn<QString>("active"); // the module open afterwards
    QTest::addColumn<bool>("asked");     // the screen is asked for the record

    QTest::newRow("record of a module the user opens") << "cari"
                                                       << "a1"
                                                       << "cari" << true;
    QTest::newRow("no record: the module alone") << "cari"
                                                 << ""
                                                 << "cari" << false;
    QTest::newRow("module refused: no record either") << "stok"
                                                      << "p1"
                                                      << "dashboard" << false;
    QTest::newRow("unknown module") << "yok-boyle-modul"
                                    << "x1"
                                    << "dashboard" << false;
}

// The synchronisation centre's "Kaydı Aç": the module first, its data read, then the record.
void TestPanelModuleLoading::openModuleRecord()
{
    QFETCH(QString, key);
    QFETCH(QString, recordId);
    QFETCH(QString, active);
    QFETCH(bool, asked);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany({"crm.account.read"});
    WorkspaceCore &core = f.workspace.core();
    // Stays at -1 unless the signal fires. The handler stores how many requests the server had
    // seen at that moment.
    int readsWhenAsked = -1;
    ModuleRecordRequests &requests = ModuleRecordRequests::of(core);
    QCOMPARE(&ModuleRecordRequests::of(core), &requests); // one a core
    QSignalSpy spy(&requests, &ModuleRecordRequests::recordAsked);
    QObject::connect(&requests, &ModuleRecordRequests::recordAsked, &core,
                     [&] { readsWhenAsked = f.server.requests().size(); });
    // The qualified name is required: inside this class the plain name would find the test slot of
    // the same name, not the free function.
    awaitTask(korvane::openModuleRecord(core, key, recordId));
    QCOMPARE(core.activeModuleKey.get(), active);
    QCOMPARE(spy.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(spy.at(0).at(0).toString(), key);
        QCOMPARE(spy.at(0).at(1).toString(), recordId);
        QCOMPARE(readsWhenAsked, int(f.server.requests().size())); // after the module's reads
        // Equal counts alone would also hold at zero requests; this makes sure the module's data
        // was read before the record was asked for.
        QVERIFY(readsWhenAsked > 0);
    }
}

// Only a complete catalogue address may reach the platform. handedOver says whether it gets that
// far, platformOpens what the platform then answers.
void TestPanelModuleLoading::openDigitalTool_data()
{
    QTest::addColumn<QString>("address"); // "subqr" etc. name the catalogue's own address
    QTest::addColumn<bool>("platformOpens");
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("catalogue address") << "subqr" << true << true;
    QTest::newRow("catalogue address the platform refuses") << "subspeed" << false << true;
    QTest::newRow("another host") << "https://araclar.example.org/qr-kod-olusturucu" << true << false;
    QTest::newRow("local file") << "file:///etc/passwd" << true << false;
    // The part after the plus sign is glued to the catalogue address, giving that address followed
    // by ?x=1. A matching beginning is not enough, so it must be turned down.
    QTest::newRow("catalogue address with more after it") << "subcheck+?x=1" << true << false;
    QTest::newRow("empty") << "" << true << false;
}

void TestPanelModuleLoading::openDigitalTool()
{
    QFETCH(QString, address);
    QFETCH(bool, platformOpens);
    QFETCH(bool, handedOver);

    LoadingFixture f;
    if (address.startsWith(QLatin1String("sub"))) {
        // Splits a row such as "subcheck+?x=1" into the key subcheck and the suffix ?x=1. Without
        // a plus the whole text is the key and nothing is appended.
        const qsizetype plus = address.indexOf(u'+');
        const QString key = plus < 0 ? address : address.left(plus);
        address = toolAddress(f.workspace, key.toLatin1().constData()) + (plus < 0 ? QString() : address.mid(plus + 1));
        // Guards the rows themselves: a catalogue entry without an address would otherwise turn
        // them into tests of an empty or bare suffix.
        QVERIFY(address.startsWith(QLatin1String("https://")));
    }
    f.opener.answer = platformOpens;
    f.workspace.core().openDigitalTool(address);

    QCOMPARE(f.opener.opened, handedOver ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    QList<Notice> warnings;
    // The user is warned in both failing cases, when the address is turned down beforehand and
    // when the platform refuses it. For subspeed the address is handed over and the warning still
    // appears.
    if (!(handedOver && platformOpens))
        warnings.append({NoticeType::Warning, "Korvane", "Dijital araç açılamadı: " + address});
    QCOMPARE(f.notifier.notices, warnings);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelModuleLoading)

} // namespace tst_panelmoduleloading
#include "tst_panelmoduleloading.moc"
