// The list loaders of the business families: the request each sends, its filters, its paging,
// and what a failure leaves in the list and on screen.
#include "panelLoadingSupport.h"

#include <QSet>

#include <map>
#include "support/testEntry.h"

namespace tst_panelfamilyloaders {

using namespace korvane;
using namespace korvane::test;

namespace {

using Loader = std::function<QCoro::Task<void>(PanelController &)>;

// Every family loader as the module loading calls it: without arguments.
const std::map<QString, Loader> &loaders()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid. A
    // lambda wraps each call because a plain member pointer would also need the filter arguments
    // that several of these loaders accept. Both data-driven tests look up by name with at(),
    // which throws std::out_of_range for a name missing here, so a new data row needs an entry in
    // this table too.
    static const std::map<QString, Loader> table = {
        {"loadInvoices", [](PanelController &p) { return p.core().loadInvoices(); }},
        {"loadDespatches", [](PanelController &p) { return p.sales().loadDespatches(); }},
        {"loadProfessionalReceipts", [](PanelController &p) { return p.sales().loadProfessionalReceipts(); }},
        {"loadReconciliations", [](PanelController &p) { return p.sales().loadReconciliations(); }},
        {"loadQuotes", [](PanelController &p) { return p.sales().loadQuotes(); }},
        {"loadPosTerminals", [](PanelController &p) { return p.sales().loadPosTerminals(); }},
        {"loadPosSales", [](PanelController &p) { return p.sales().loadPosSales(); }},
        {"loadMarketplaceConnections", [](PanelController &p) { return p.sales().loadMarketplaceConnections(); }},
        {"loadMarketplaceOrders", [](PanelController &p) { return p.sales().loadMarketplaceOrders(); }},
        {"loadB2bOrders", [](PanelController &p) { return p.sales().loadB2bOrders(); }},
        {"loadAccountingChart", [](PanelController &p) { return p.finance().loadAccountingChart(); }},
        {"loadAccountingJournals", [](PanelController &p) { return p.finance().loadAccountingJournals(); }},
        {"loadAccountingPeriods", [](PanelController &p) { return p.finance().loadAccountingPeriods(); }},
        {"loadAccountingPurchases", [](PanelController &p) { return p.finance().loadAccountingPurchases(); }},
        {"loadWorkOrders", [](PanelController &p) { return p.stock().loadWorkOrders(); }},
        {"loadProductionShifts", [](PanelController &p) { return p.stock().loadProductionShifts(); }},
        {"loadMaterialUsages", [](PanelController &p) { return p.stock().loadMaterialUsages(); }},
        {"loadSubcontracts", [](PanelController &p) { return p.stock().loadSubcontracts(); }},
        {"loadQualityInspections", [](PanelController &p) { return p.stock().loadQualityInspections(); }},
        {"loadLogisticsRoutes", [](PanelController &p) { return p.stock().loadLogisticsRoutes(); }},
        {"loadFieldServiceJobs", [](PanelController &p) { return p.stock().loadFieldServiceJobs(); }},
        {"loadHandheldDevices", [](PanelController &p) { return p.stock().loadHandheldDevices(); }},
        {"loadHandheldSessions", [](PanelController &p) { return p.stock().loadHandheldSessions(); }},
        {"loadHrEmployees", [](PanelController &p) { return p.people().loadHrEmployees(); }},
        {"loadHrAttendance", [](PanelController &p) { return p.people().loadHrAttendance(); }},
        {"loadHrAdvances", [](PanelController &p) { return p.people().loadHrAdvances(); }},
        {"loadBankAccounts", [](PanelController &p) { return p.finance().loadBankAccounts(); }},
        {"loadBankTransactions", [](PanelController &p) { return p.finance().loadBankTransactions(); }},
        {"loadNotificationTemplates", [](PanelController &p) { return p.people().loadNotificationTemplates(); }},
        {"loadInAppNotifications", [](PanelController &p) { return p.people().loadInAppNotifications(); }},
        {"loadPaymentIntents", [](PanelController &p) { return p.finance().loadPaymentIntents(); }},
        {"loadBackupRuns", [](PanelController &p) { return p.people().loadBackupRuns(); }},
        {"loadAuditEvents", [](PanelController &p) { return p.people().loadAuditEvents(); }},
        {"loadMembers", [](PanelController &p) { return p.core().loadMembers(); }},
        {"loadRoles", [](PanelController &p) { return p.people().loadRoles(); }},
    };
    return table;
}

// Every permission that a family loader asks for.
const QStringList kFamilyReads = {"sales.quote.read",        "pos.read",
                                  "marketplace.read",        "b2b.read",
                                  "accounting.read",         "production.workorder.read",
                                  "production.usage.read",   "procurement.subcontract.read",
                                  "quality.inspection.read", "logistics.route.read",
                                  "field_service.read",      "handheld.read"};

} // namespace

// Each test builds its own LoadingFixture, so no list, notice or scripted answer carries over from
// one row to the next. The usual shape is: script the server's answers, open company c1 with a set
// of permissions, put an old value in the target, run the loader to its end with awaitTask, then
// compare the requests sent, the data left and the notices raised.
class TestPanelFamilyLoaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that one adds. Renaming one of the pair without the other breaks the link, and QFETCH
    // then finds no data.
    void requestWithoutFilters_data();
    void requestWithoutFilters();
    void filters_data();
    void filters();
    void failureEmptiesOrKeeps_data();
    void failureEmptiesOrKeeps();
    void chequeBillsPagesAndKeepsRowsOnFailure();
    void inventoryValuationIsOnePage();
    void supportTicketsPageFailure_data();
    void supportTicketsPageFailure();
    void offlineRereadTakesEachRecordOnce_data();
    void offlineRereadTakesEachRecordOnce();
    void financialReportsShowOneError();
    void creditsShowAnErrorOnlyWhenAllFour();
    void providerInfoWithoutIntegrationIsQuiet();
};

void TestPanelFamilyLoaders::requestWithoutFilters_data()
{
    // Column names and types have to match the QFETCH lines of the test; a mismatch shows up only
    // when the test runs, not when it compiles.
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("request");

    // The first text is both the key into loaders() and the row's tag. Page sizes differ by list:
    // 50 for invoices and marketplace orders, 500 for the chart, 200 for journals and 100 for the
    // other paged ones. Entries without a query string are lists asked for in one go, with neither
    // limit nor offset.
    const QList<QPair<const char *, const char *>> rows = {
        {"loadInvoices", "/companies/c1/invoices?limit=50&offset=0"},
        {"loadDespatches", "/companies/c1/despatches?limit=100&offset=0"},
        {"loadProfessionalReceipts", "/companies/c1/professional-receipts?limit=100&offset=0"},
        {"loadReconciliations", "/companies/c1/reconciliations?limit=100&offset=0"},
        {"loadQuotes", "/companies/c1/quotes?limit=100&offset=0"},
        {"loadPosTerminals", "/companies/c1/pos/terminals"},
        {"loadPosSales", "/companies/c1/pos/sales?limit=100&offset=0"},
        {"loadMarketplaceConnections", "/companies/c1/marketplace/connections"},
        {"loadMarketplaceOrders", "/companies/c1/marketplace/orders?limit=50&offset=0"},
        {"loadB2bOrders", "/companies/c1/b2b/orders?limit=100&offset=0"},
        {"loadAccountingChart", "/companies/c1/accounting/chart?limit=500&offset=0"},
        {"loadAccountingJournals", "/companies/c1/accounting/journals?limit=200&offset=0"},
        {"loadAccountingPeriods", "/companies/c1/accounting/periods"},
        {"loadAccountingPurchases", "/companies/c1/accounting/purchases?limit=100&offset=0"},
        {"loadWorkOrders", "/companies/c1/work-orders?limit=100&offset=0"},
        {"loadProductionShifts", "/companies/c1/work-orders/shifts"},
        {"loadMaterialUsages", "/companies/c1/material-usages?limit=100&offset=0"},
        {"loadSubcontracts", "/companies/c1/subcontracts?limit=100&offset=0"},
        {"loadQualityInspections", "/companies/c1/quality-inspections?limit=100&offset=0"},
        {"loadLogisticsRoutes", "/companies/c1/logistics/routes?limit=100&offset=0"},
        {"loadFieldServiceJobs", "/companies/c1/field-service/jobs?limit=100&offset=0"},
        {"loadHandheldDevices", "/companies/c1/handheld/devices?limit=100&offset=0"},
        {"loadHandheldSessions", "/companies/c1/handheld/sessions?limit=100&offset=0"},
        {"loadHrEmployees", "/companies/c1/hr/employees?limit=100&offset=0"},
        {"loadHrAttendance", "/companies/c1/hr/attendance?limit=100&offset=0"},
        {"loadHrAdvances", "/companies/c1/hr/advances?limit=100&offset=0"},
        {"loadBankAccounts", "/companies/c1/banking/accounts?limit=100&offset=0"},
        {"loadBankTransactions", "/companies/c1/banking/transactions?limit=100&offset=0"},
        {"loadNotificationTemplates", "/companies/c1/notifications/sms/templates"},
        {"loadInAppNotifications", "/companies/c1/notifications/in-app"},
        {"loadPaymentIntents", "/companies/c1/virtual-pos/intents"},
        {"loadBackupRuns", "/companies/c1/backups/runs"},
        {"loadAuditEvents", "/companies/c1/audit?limit=100&offset=0"},
        {"loadMembers", "/companies/c1/members"},
        {"loadRoles", "/companies/c1/members/meta/roles"},
    };
    // The method is put in front here because requestLines() gives method and path together, for
    // example "GET /companies/c1/members".
    for (const auto &[loader, request] : rows)
        QTest::newRow(loader) << QString::fromLatin1(loader) << QStringLiteral("GET ") + QString::fromUtf8(request);
}

// Runs the loader twice: once with all the family permissions, to check the exact request, and
// once with none, to check whether it sends anything at all.
void TestPanelFamilyLoaders::requestWithoutFilters()
{
    QFETCH(QString, loader);
    QFETCH(QString, request);

    LoadingFixture f;
    QVERIFY(f.listening);
    // The wildcard answers whatever path is asked for, so a wrong path appears as a readable
    // difference in the comparison below instead of as a failed load.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(page(numberedRows(0, 2, "r"))));
    f.openCompany(kFamilyReads);
    awaitTask(loaders().at(loader)(f.workspace));
    // The whole list is compared, not just its first entry, so a loader that asked for a second
    // page or sent an extra request would fail too.
    QCOMPARE(f.requestLines(), QStringList{request});

    // Without the loader's permission (where it has one) nothing is sent.
    LoadingFixture bare;
    QVERIFY(bare.listening);
    bare.serveEmptyLists();
    bare.openCompany({});
    awaitTask(loaders().at(loader)(bare.workspace));
    // The 16 loaders that send their request even when the company is opened with no permission.
    // The other 19 of the table must stay silent. A new loader that does not check a permission
    // has to be added here, otherwise the test expects 0 requests from it.
    const QStringList open = {"loadInvoices",
                              "loadDespatches",
                              "loadProfessionalReceipts",
                              "loadReconciliations",
                              "loadHrEmployees",
                              "loadHrAttendance",
                              "loadHrAdvances",
                              "loadBankAccounts",
                              "loadBankTransactions",
                              "loadNotificationTemplates",
                              "loadInAppNotifications",
                              "loadPaymentIntents",
                              "loadBackupRuns",
                              "loadAuditEvents",
                              "loadMembers",
                              "loadRoles"};
    QCOMPARE(bare.server.requests().size(), open.contains(loader) ? 1 : 0);
}

// Each row names a call written out in filters() and the one request it must produce. The raw
// arguments, with their stray blanks, stand in that function; only the cleaned result stands here.
void TestPanelFamilyLoaders::filters_data()
{
    // Here this is a short key that selects the call, not a request line as in
    // requestWithoutFilters_data().
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expected");

    // The loader takes the search text before the status, yet the address carries status before q.
    // The comparison is on the whole text, so the parameter order is fixed by these rows.
    QTest::newRow("despatches: status as given, q trimmed")
        << "despatches"
        << "/companies/c1/despatches?limit=100&offset=0&status=DRAFT&q=abc";
    // The search text passed is three spaces. After trimming nothing is left, and the parameter is
    // dropped entirely rather than sent as an empty "q=".
    QTest::newRow("quotes: blank q left out")
        << "quotes"
        << "/companies/c1/quotes?limit=100&offset=0&status=SENT&documentType=PROFORMA";
    // " posted " becomes POSTED. The supplier id follows it unchanged.
    QTest::newRow("purchases: status trimmed and upper-cased")
        << "purchases"
        << "/companies/c1/accounting/purchases?limit=100&offset=0&status=POSTED&supplierAccountId=s1";
    // " mü " is trimmed first and then percent-encoded as UTF-8: ü is the two bytes C3 BC, hence
    // m%C3%BC.
    QTest::newRow("work orders: status then q")
        << "workOrders"
        << "/companies/c1/work-orders?limit=100&offset=0&status=PLANNED&q=m%C3%BC";
    // " ACTIVE " and " ay" lose their blanks. This loader takes the status first and the search
    // text second, the reverse of despatches and work orders.
    QTest::newRow("employees: both trimmed") << "employees"
                                             << "/companies/c1/hr/employees?limit=100&offset=0&status=ACTIVE&q=ay";
    // Of five arguments one is a single space and two are null strings; all three disappear from
    // the address. The date "2025-01-31 " is sent without its trailing blank.
    QTest::newRow("audit: blank filters left out")
        << "audit"
        << "/companies/c1/audit?limit=100&offset=0&action=LOGIN&to=2025-01-31";
    // The middle argument is two spaces and leaves no trace between bankAccountId and direction.
    QTest::newRow("bank transactions")
        << "bankTransactions"
        << "/companies/c1/banking/transactions?limit=100&offset=0&bankAccountId=b1&direction=IN";
}

// Calls the loader chosen by the row with deliberately untidy arguments and checks that exactly
// one request goes out, spelled as expected.
void TestPanelFamilyLoaders::filters()
{
    QFETCH(QString, request);
    QFETCH(QString, expected);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(kFamilyReads);
    PanelController &p = f.workspace;
    // The arguments differ in number and meaning from loader to loader, so they cannot come from
    // the loaders() table. The last branch has no condition: a row with a new key would run the
    // bank transactions call unless its own branch is added before it.
    if (request == QLatin1String("despatches"))
        awaitTask(p.sales().loadDespatches(QStringLiteral("  abc "), QStringLiteral("DRAFT")));
    else if (request == QLatin1String("quotes"))
        awaitTask(p.sales().loadQuotes(QStringLiteral("   "), QStringLiteral("SENT"), QStringLiteral("PROFORMA")));
    else if (request == QLatin1String("purchases"))
        awaitTask(p.finance().loadAccountingPurchases(QStringLiteral(" posted "), QStringLiteral("s1")));
    else if (request == QLatin1String("workOrders"))
        awaitTask(p.stock().loadWorkOrders(QStringLiteral(" mü "), QStringLiteral("PLANNED")));
    else if (request == QLatin1String("employees"))
        awaitTask(p.people().loadHrEmployees(QStringLiteral(" ACTIVE "), QStringLiteral(" ay")));
    else if (request == QLatin1String("audit"))
        awaitTask(p.people().loadAuditEvents(QStringLiteral(" "), QStringLiteral("LOGIN"), QString(), QString(),
                                             QStringLiteral("2025-01-31 ")));
    else
        awaitTask(p.finance().loadBankTransactions(QStringLiteral("b1"), QStringLiteral("  "), QStringLiteral("IN")));
    QCOMPARE(f.requestLines(), QStringList{"GET " + expected});
}

// Says for each loader whether old rows survive a refused read and how many notices the user sees.
// The two are independent: employees keep their rows and still warn, while roles lose theirs
// without a word.
void TestPanelFamilyLoaders::failureEmptiesOrKeeps_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("notices");

    QTest::newRow("despatches emptied, shown") << "loadDespatches" << false << 1;
    QTest::newRow("work orders emptied, shown") << "loadWorkOrders" << false << 1;
    QTest::newRow("journals emptied, shown") << "loadAccountingJournals" << false << 1;
    QTest::newRow("employees kept, shown") << "loadHrEmployees" << true << 1;
    QTest::newRow("audit kept, shown") << "loadAuditEvents" << true << 1;
    QTest::newRow("members emptied, shown") << "loadMembers" << false << 1;
    QTest::newRow("roles emptied silently") << "loadRoles" << false << 0;
}

// Puts one old row in the list, lets the server refuse the read, and then looks at the row count,
// the notices and the loading flags.
void TestPanelFamilyLoaders::failureEmptiesOrKeeps()
{
    QFETCH(QString, loader);
    QFETCH(bool, kept);
    QFETCH(int, notices);

    LoadingFixture f;
    QVERIFY(f.listening);
    // A 400 is used on purpose: a server error or a lost connection would make the client turn to
    // its cache, and the loader would not necessarily see a failure.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeFail(400, "LIST_REJECTED", "Liste okunamadı."));
    f.openCompany(kFamilyReads);
    PanelController &p = f.workspace;
    // Ties each loader name to the list it fills. The pointers lead into the fixture's workspace
    // and are good only as long as f lives. A new row in the data function needs an entry here as
    // well, since at() throws for an unknown name.
    const std::map<QString, ObservableList<Json> *> lists = {{"loadDespatches", &p.sales().despatches},
                                                             {"loadWorkOrders", &p.stock().workOrders},
                                                             {"loadAccountingJournals",
                                                              &p.finance().accountingJournals},
                                                             {"loadHrEmployees", &p.people().hrEmployees},
                                                             {"loadAuditEvents", &p.people().auditEvents},
                                                             {"loadMembers", &p.core().members},
                                                             {"loadRoles", &p.people().roles}};
    ObservableList<Json> *list = lists.at(loader);
    // Without this row a kept list and an emptied one would both have size 0 and the test could
    // not tell them apart.
    list->assign({Json{{"id", "earlier"}}});
    awaitTask(loaders().at(loader)(p));
    // One row means the old one was left alone; zero means the loader cleared the list on failure.
    QCOMPARE(list->size(), std::size_t(kept ? 1 : 0));
    QCOMPARE(f.notifier.notices.size(), notices);
    // A failed read must not leave a loading flag set. All three are checked on every row, so the
    // data does not have to say which flag belongs to which loader.
    QCOMPARE(p.people().hrLoading.get(), false);
    QCOMPARE(p.people().auditLoading.get(), false);
    QCOMPARE(p.stock().productionLoading.get(), false);
}

// Follows a paged list over two good pages into a refused third. Answers scripted for the same
// route are handed out in the order they were added, which is what lets one address behave
// differently on each request.
void TestPanelFamilyLoaders::chequeBillsPagesAndKeepsRowsOnFailure()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    const QString route = apiRoute(QStringLiteral("/companies/c1/cheque-bills"));
    // The next offset comes as the text "100" here and as the number 200 on the following page.
    // Both forms have to be followed: offset 0 brings rows 0 to 99, offset 100 brings rows 100 to
    // 199, and offset 200 meets the refusal.
    f.server.on("GET", route, envelopeOk(page(numberedRows(0, 100, "c"), moreAt("100"))));
    f.server.on("GET", route, envelopeOk(page(numberedRows(100, 100, "c"), moreAt(200))));
    f.server.on("GET", route, envelopeFail(400, "CHEQUE_QUERY_REJECTED", "Çekler okunamadı."));

    // Only the search text is given, with blanks around it. The four null filters do not all
    // vanish: the request still carries dueState=ALL, while the others are left out.
    awaitTask(
        f.workspace.finance().loadChequeBills(QStringLiteral(" ahmet "), QString(), QString(), QString(), QString()));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. The filters must be repeated on every page, otherwise later pages would belong to
    // a different query.
    QCOMPARE(f.requestLines(),
             (QStringList{"GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=ALL&q=ahmet",
                          "GET /companies/c1/cheque-bills?limit=100&offset=100&dueState=ALL&q=ahmet",
                          "GET /companies/c1/cheque-bills?limit=100&offset=200&dueState=ALL&q=ahmet"}));
    QCOMPARE(f.workspace.finance().chequeBills.size(), std::size_t(200)); // the pages before the failure stay
    // Two pages succeeded and one failed, and the user is told once.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.workspace.finance().chequeBillsLoading.get(), false);
}

// The server delivers the valuation in pages, but the rest of the program gets one document with
// all items, a recomputed total and pagination that describes the merged whole.
void TestPanelFamilyLoaders::inventoryValuationIsOnePage()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"accounting.cost.read"});
    const QString route = apiRoute(QStringLiteral("/companies/c1/accounting/costing/inventory-valuation"));
    // The first answer has only two items yet names 500 as the next offset. The reader must go on
    // from 500, not from 2, the number of rows it received. This answer also lacks asOf, which the
    // merged document must have all the same.
    f.server
        .on("GET", route,
            envelopeOk(parsed(
                R"({"currency":"TRY","items":[{"id":"p1","inventoryValue":"12.5"},{"id":"p2","inventoryValue":"12,5"}],
                                     "pagination":{"hasMore":true,"nextOffset":500}})")));
    f.server.on("GET", route,
                envelopeOk(parsed(R"({"currency":"TRY","asOf":"2025-01-31","items":[{"id":"p3","inventoryValue":7}],
                                     "pagination":{"hasMore":false}})")));
    // An earlier product cost, set so that its removal by the valuation load can be seen below.
    f.workspace.finance().productCost.set(Json{{"id", "p9"}});

    awaitTask(f.workspace.finance().loadInventoryValuation(QStringLiteral(" 2025-01-31 ")));
    QCOMPARE(
        f.requestLines(),
        (QStringList{"GET /companies/c1/accounting/costing/inventory-valuation?limit=500&offset=0&asOf=2025-01-31",
                     "GET /companies/c1/accounting/costing/inventory-valuation?limit=500&offset=500&asOf=2025-01-31"}));
    // The total is 12.5 + 7 = 19.5. The text "12.5" counts as a number, while "12,5" with a comma
    // adds nothing, though its item stays in the list unchanged. The pagination is rewritten for
    // three items: limit 3, total 3, nothing more to fetch.
    QCOMPARE_JSON(f.workspace.finance().inventoryValuation.get(), parsed(R"({"currency":"TRY","asOf":"2025-01-31",
                             "items":[{"id":"p1","inventoryValue":"12.5"},{"id":"p2","inventoryValue":"12,5"},{"id":"p3","inventoryValue":7}],
                             "pagination":{"limit":3,"offset":0,"total":3,"hasMore":false,"nextOffset":null},
                             "totalInventoryValue":19.5})"));
    // Loading the valuation resets the product cost to an empty object.
    QCOMPARE_JSON(f.workspace.finance().productCost.get(), Json::object());
    QCOMPARE(f.workspace.finance().costLoading.get(), false);
}

// Varies which page fails and in what way. The reason column holds the text the user must read:
// the server's own message when it refused, a general connection message when no usable answer
// came.
void TestPanelFamilyLoaders::supportTicketsPageFailure_data()
{
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<ScriptedAnswer>("failure");
    QTest::addColumn<QString>("reason");

    const ScriptedAnswer refused = envelopeFail(400, "TICKETS_UNAVAILABLE", "Talepler okunamadı.");
    // An answer that is no answer: the connection is closed before anything is sent back.
    ScriptedAnswer dropped;
    dropped.dropBeforeAnswer = true;
    // Expected both for a 500 and for a dropped connection, since the client treats the two alike.
    const QString unreachable = QStringLiteral("İnternet bağlantısı veya Korvane sunucusuna erişim kurulamadı. "
                                               "Bağlantınızı kontrol edip tekrar deneyin.");
    QTest::newRow("first page refused: the list stays") << 1 << refused << QStringLiteral("Talepler okunamadı.");
    QTest::newRow("second page refused") << 2 << refused << QStringLiteral("Talepler okunamadı.");
    // Both make the client answer from the cache, which holds the first page just read: it must
    // not be taken for the second.
    QTest::newRow("second page server error") << 2 << envelopeFail(500, QString(), QString()) << unreachable;
    QTest::newRow("second page connection dropped") << 2 << dropped << unreachable;
    // A server that gives the first page again in place of the second.
    QTest::newRow("second page repeats the first") << 2 << envelopeOk(page(numberedRows(0, 100, "t"), moreAt(200)))
                                                   << QStringLiteral("Sunucu listenin sonraki sayfasını vermedi.");
}

// On a first-page failure the old list must survive; on a second-page failure the first page must
// replace it, exactly once. The row with a repeated page claims a next offset of 200, so its
// pagination looks like progress and only the rows themselves give the repetition away.
void TestPanelFamilyLoaders::supportTicketsPageFailure()
{
    QFETCH(int, failingPage);
    QFETCH(ScriptedAnswer, failure);
    QFETCH(QString, reason);

    LoadingFixture f;
    QVERIFY(f.listening);
    const QString route = apiRoute(QStringLiteral("/support/tickets"));
    // When page 2 is to fail, a good first page goes in front of the failure. When page 1 is to
    // fail, the failure is the only answer and meets the first request.
    if (failingPage == 2)
        f.server.on("GET", route, envelopeOk(page(numberedRows(0, 100, "t"), moreAt(100))));
    f.server.on("GET", route, failure);
    // Tells "the list stays" from "the list was emptied", and later shows that a good first page
    // really replaced the old content.
    f.workspace.people().supportTickets.assign({Json{{"id", "earlier"}}});

    awaitTask(f.workspace.people().loadSupportTickets(QStringLiteral("OPEN")));
    QStringList asked{"GET /support/tickets?limit=100&offset=0&status=OPEN"};
    if (failingPage == 2)
        asked.append("GET /support/tickets?limit=100&offset=100&status=OPEN");
    QStringList sent = f.requestLines();
    sent.removeDuplicates(); // the network layer may send a dropped request once more
    QCOMPARE(sent, asked);
    QCOMPARE(f.workspace.people().supportLoading.get(), false);
    // With nothing new to show, the notice carries the reason alone, without the sentence about
    // the first 100 records.
    if (failingPage == 1) {
        QCOMPARE_JSON(listJson(f.workspace.people().supportTickets.get()), parsed(R"([{"id":"earlier"}])"));
        QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, "Destek Talepleri", reason}}));
        return;
    }
    // The first page once, and a warning that the rest is missing.
    QCOMPARE_JSON(listJson(f.workspace.people().supportTickets.get()), numberedRows(0, 100, "t"));
    // The count in the text is the number of rows actually shown, and the reason for the missing
    // rest is appended to it.
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, "Destek Talepleri",
                                                 "Listenin ilk 100 kaydı gösteriliyor; devamı okunamadı. " + reason}}));
}

// Online the first page is read (and kept in the cache) and the second refused. Read again
// without the server, the cache has no second page and gives the first in its place: the paged
// reader must know it for a page already read, whether or not its pagination names an offset.
void TestPanelFamilyLoaders::offlineRereadTakesEachRecordOnce_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("offsetNamed"); // the first page's pagination says `offset` 0
    // Four lists, each with and without the named offset, make eight rows. The list name goes into
    // the tag to keep the tags distinct.
    for (const char *list : {"support tickets", "current accounts", "cheques", "warehouse stock"}) {
        QTest::addRow("%s, no offset in the pagination", list) << QString::fromLatin1(list) << false;
        QTest::addRow("%s, offset in the pagination", list) << QString::fromLatin1(list) << true;
    }
}

// Loads the same list twice through the same client, first with the server and then without it,
// and compares what each load left.
void TestPanelFamilyLoaders::offlineRereadTakesEachRecordOnce()
{
    QFETCH(QString, list);
    QFETCH(bool, offsetNamed);

    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"crm.account.read"});
    const std::map<QString, QString> paths = {{QStringLiteral("support tickets"), QStringLiteral("/support/tickets")},
                                              {QStringLiteral("current accounts"),
                                               QStringLiteral("/companies/c1/accounts")},
                                              {QStringLiteral("cheques"), QStringLiteral("/companies/c1/cheque-bills")},
                                              {QStringLiteral("warehouse stock"),
                                               QStringLiteral("/companies/c1/stock/balances")}};
    // One warehouse's stock is handed to its dialog, not kept in a list.
    std::vector<Json> warehouseRows;
    // Both loads go through this one lambda, so they send the same requests and the second can be
    // answered from what the first stored. The warehouse branch overwrites warehouseRows each
    // time.
    const auto load = [&] {
        if (list == u"support tickets")
            awaitTask(f.workspace.people().loadSupportTickets());
        else if (list == u"current accounts")
            awaitTask(f.workspace.core().loadAccounts());
        else if (list == u"warehouse stock")
            warehouseRows = awaitTask(f.workspace.core().getWarehouseStockBalances(QStringLiteral("w1"))).rows;
        else
            awaitTask(f.workspace.finance().loadChequeBills());
    };
    // Returns a copy, not a reference, so the rows remembered from the online load are untouched
    // by the offline one. The return type is deduced, so every branch has to give the same vector
    // type.
    const auto rows = [&] {
        if (list == u"support tickets")
            return f.workspace.people().supportTickets.get();
        if (list == u"current accounts")
            return f.workspace.core().accounts.get();
        if (list == u"warehouse stock")
            return warehouseRows;
        return f.workspace.finance().chequeBills.get();
    };
    // With the offset present, a page served in the wrong place gives itself away by saying 0
    // where 100 was asked. Without it, only the rows show that the page was already read.
    Json pagination = moreAt(100);
    if (offsetNamed)
        pagination["offset"] = 0;
    const QString route = apiRoute(paths.at(list));
    f.server.on("GET", route, envelopeOk(page(numberedRows(0, 100, "t"), pagination)));
    f.server.on("GET", route, envelopeFail(400, "PAGE_REFUSED", "Sayfa okunamadı."));
    // Gives the accounts list something to keep, because it does not show a partial result when a
    // later page fails.
    f.workspace.core().accounts.assign({Json{{"id", "earlier"}}});
    load();
    // Lets the client finish the work left from the online load before the server goes away.
    QVERIFY(waitForClientIdle(*f.api));
    const std::vector<Json> online = rows();

    f.server.stopListening();
    // Drops the warning of the online load, so the checks below count only what the offline load
    // raised.
    f.notifier.notices.clear();
    load();
    const std::vector<Json> offline = rows();
    QSet<QString> ids;
    for (const Json &row : offline)
        ids.insert(QString::fromStdString(jsonText(jsonMember(row, "id"))));
    // A set holds each id once, so equal sizes mean no duplicates. Had the cached first page been
    // taken for the second, there would be 200 rows but only 100 ids.
    QCOMPARE(int(ids.size()), int(offline.size()));
    if (list == u"current accounts") {
        // A list cut short keeps what it showed before, without a word.
        QCOMPARE_JSON(listJson(offline), listJson(online));
        QVERIFY(f.notifier.notices.isEmpty());
        return;
    }
    // The other three lists show the first page, rows 0 to 99, and raise one notice that the rest
    // is missing. Only the wording for support tickets is checked, and only its beginning, as the
    // reason after it is not the subject here.
    QCOMPARE_JSON(listJson(offline), numberedRows(0, 100, "t"));
    QCOMPARE(f.notifier.notices.size(), 1);
    if (list == u"support tickets")
        QVERIFY(f.notifier.notices.front().message.startsWith(
            QStringLiteral("Listenin ilk 100 kaydı gösteriliyor; devamı okunamadı. ")));
}

// Six reports are loaded together and two of them are refused with different texts. The good ones
// must arrive regardless, and the user must see a single message.
void TestPanelFamilyLoaders::financialReportsShowOneError()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({"accounting.report.read"});
    // Answers the three reports that have no answer of their own; the routes added after it cover
    // the other three.
    f.serveEmptyLists();
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/reports/profit-loss")),
                envelopeFail(400, "REPORT_FAILED", "Kâr zarar okunamadı."));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/reports/vat-summary")),
                envelopeFail(400, "REPORT_FAILED", "KDV özeti okunamadı."));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/reports/cash-flow")),
                envelopeOk(Json{{"net", 5}}));
    f.workspace.finance().reportProfitLoss.set(Json{{"old", true}});

    awaitTask(f.workspace.finance().loadFinancialReports(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"),
                                                         QString()));
    QStringList lines = f.requestLines();
    // Sorted so that the test does not depend on the order in which the six requests go out.
    std::sort(lines.begin(), lines.end());
    // The balance sheet is asked for with an end date only, because it describes one day; the
    // other five cover a period and send both dates.
    QCOMPARE(lines, (QStringList{"GET /companies/c1/accounting/reports/balance-sheet?to=2025-01-31",
                                 "GET /companies/c1/accounting/reports/cash-flow?from=2025-01-01&to=2025-01-31",
                                 "GET /companies/c1/accounting/reports/financial-summary?from=2025-01-01&to=2025-01-31",
                                 "GET /companies/c1/accounting/reports/profit-loss?from=2025-01-01&to=2025-01-31",
                                 "GET /companies/c1/accounting/reports/trial-balance?from=2025-01-01&to=2025-01-31",
                                 "GET /companies/c1/accounting/reports/vat-summary?from=2025-01-01&to=2025-01-31"}));
    // The refused report loses its old content, so figures of an earlier period cannot remain
    // beside the new ones.
    QCOMPARE_JSON(f.workspace.finance().reportProfitLoss.get(), Json::object());
    QCOMPARE_JSON(f.workspace.finance().reportCashFlow.get(), parsed(R"({"net":5})"));
    QCOMPARE(f.notifier.notices.size(), 1);
    // Profit and loss and the VAT summary both fail; their texts differ so that this line can tell
    // which of the two is shown.
    QCOMPARE(f.notifier.notices.first().message, QStringLiteral("Kâr zarar okunamadı."));
    QCOMPARE(f.workspace.finance().financialReportsLoading.get(), false);
}

// Runs once with the counter answering and once with all four reads failing. Three failures out of
// four pass silently; only when nothing at all could be read is there one notice.
void TestPanelFamilyLoaders::creditsShowAnErrorOnlyWhenAllFour()
{
    for (const bool counterFails : {false, true}) {
        LoadingFixture f;
        QVERIFY(f.listening);
        f.openCompany({});
        f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/e-document/**")),
                    envelopeFail(400, "CREDITS_UNAVAILABLE", "Kontör bilgisi okunamadı."));
        // The wildcard above covers this path too; the answer added here is the one the counter
        // request must get.
        if (!counterFails)
            f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/e-document/counter")),
                        envelopeOk(Json{{"remaining", 4}}));
        f.workspace.sales().edocTariffs.assign({Json{{"id", "earlier"}}});

        awaitTask(f.workspace.sales().loadCredits());
        // One after the other, in this order.
        QCOMPARE(f.requestLines(),
                 (QStringList{"GET /companies/c1/e-document/tariffs?limit=50",
                              "GET /companies/c1/e-document/orders?limit=50&offset=0",
                              "GET /companies/c1/e-document/credits", "GET /companies/c1/e-document/counter"}));
        // Tariffs fail in both passes, and their old row must go even in the pass that raises no
        // notice.
        QVERIFY(f.workspace.sales().edocTariffs.empty());
        // A working counter keeps its value although the three reads before it failed; a failing
        // one ends as an empty object.
        QCOMPARE_JSON(f.workspace.sales().edocCounter.get(), (counterFails ? Json::object() : Json{{"remaining", 4}}));
        QCOMPARE(f.notifier.notices.size(), counterFails ? 1 : 0);
    }
}

// A company that has no integration set up is a normal state, not an error, so it must clear the
// old data without a notice. A different failure on the same route must still be shown.
void TestPanelFamilyLoaders::providerInfoWithoutIntegrationIsQuiet()
{
    LoadingFixture f;
    QVERIFY(f.listening);
    f.openCompany({});
    const QString route = apiRoute(QStringLiteral("/companies/c1/integrations/mysoft"));
    // Used by the first load; the 400 added next waits for the second. The two differ in both
    // status and error code, so this test does not tell which of them the loader goes by.
    f.server.on("GET", route, envelopeFail(404, "MYSOFT_INTEGRATION_NOT_FOUND", "Entegrasyon yok."));
    f.server.on("GET", route, envelopeFail(400, "INTEGRATION_BROKEN", "Bağlantı bozuk."));
    f.workspace.sales().providerInfo.set(Json{{"old", true}});

    awaitTask(f.workspace.sales().loadProviderInfo());
    // The old content must be gone, otherwise the screen would go on showing an integration that
    // the server says is not there.
    QCOMPARE_JSON(f.workspace.sales().providerInfo.get(), Json::object());
    QVERIFY(f.notifier.notices.isEmpty());

    awaitTask(f.workspace.sales().loadProviderInfo());
    QCOMPARE(f.notifier.notices.size(), 1);
}

// The moc file has to be included after the namespace is closed, because the generated code names
// the class with its full namespace. It is needed at all because a Q_OBJECT class is declared in a
// .cpp.
KORVANE_TEST_GUILESS_MAIN(TestPanelFamilyLoaders)

} // namespace tst_panelfamilyloaders
#include "tst_panelfamilyloaders.moc"
