// The connection coming back, as the workspace sees it, against the local server: the open
// screen showed figures from this computer's store while the server was away; another computer
// changed them on the server meanwhile; once the client finds the server again by itself, the
// screen reads them again, once, and says no more that they are stored ones.
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "panelWorkspaceTestSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

namespace tst_panelreturn {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");

ScriptedAnswer accountsWithBalance(const char *balance)
{
    Json account = Json::object();
    account["id"] = "a1";
    account["accountName"] = "Deniz Gıda Ltd.";
    account["balance"] = balance;
    return envelopeOk(Json{{"items", Json::array({account})}});
}

// The balance of the first account the workspace holds; "" when it holds none.
QString shownBalance(const WorkspaceCore &core)
{
    const std::vector<Json> rows = core.accounts.get();
    return rows.empty() ? QString() : toQString(jsonText(jsonMember(rows.front(), "balance")));
}

// Reads of the accounts screen's own list (the dashboard asks for one row only).
int accountListReads(const TestHttpServer &server)
{
    int reads = 0;
    for (const RecordedRequest &request : server.requestsTo("GET", apiRoute(kAccounts)))
        reads += request.rawQuery.contains("limit=100") ? 1 : 0;
    return reads;
}

} // namespace

class TestPanelReturn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedFiguresNoteTexts_data();
    void storedFiguresNoteTexts();
    void openScreenReadsAgainWhenTheServerIsBack_data();
    void openScreenReadsAgainWhenTheServerIsBack();
    void pagedListFromTheStoreIsSaid();
};

void TestPanelReturn::storedFiguresNoteTexts_data()
{
    QTest::addColumn<bool>("fromStore");
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QString>("expected");

    const QDateTime morning(QDate(2026, 12, 18), QTime(7, 42, 31), Qt::UTC);
    QTest::newRow("from the server: no line") << false << morning << QString();
    QTest::newRow("from the server, no time: no line") << false << QDateTime() << QString();
    QTest::newRow("stored: when, in local time")
        << true << morning << QStringLiteral("Çevrimdışı: 18.12.2026 10:42 itibarıyla okunan bilgiler");
    QTest::newRow("stored across midnight")
        << true << QDateTime(QDate(2026, 12, 31), QTime(22, 5), Qt::UTC)
        << QStringLiteral("Çevrimdışı: 01.01.2027 01:05 itibarıyla okunan bilgiler");
    QTest::newRow("waiting changes alone")
        << true << QDateTime()
        << QStringLiteral("Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu.");
}

void TestPanelReturn::storedFiguresNoteTexts()
{
    QFETCH(bool, fromStore);
    QFETCH(QDateTime, readAt);
    QFETCH(QString, expected);
    const ScopedTimeZone zone("Europe/Istanbul");
    const std::optional<QDateTime> at = readAt.isValid() ? std::optional<QDateTime>(readAt) : std::nullopt;
    QCOMPARE(storedFiguresNote(fromStore, at), expected);
}

void TestPanelReturn::openScreenReadsAgainWhenTheServerIsBack_data()
{
    QTest::addColumn<bool>("changeWaits");

    QTest::newRow("nothing waits: the probe finds the server") << false;
    QTest::newRow("a change waits: the pass delivers it") << true;
}

void TestPanelReturn::openScreenReadsAgainWhenTheServerIsBack()
{
    QFETCH(bool, changeWaits);

    WorkspaceFixture f;
    QVERIFY(f.listening);
    f.core().onInit(); // no session routes yet: the session read fails
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); }));
    QVERIFY(waitForClientIdle(*f.api));
    f.useCompany(QStringLiteral("c1"), {QStringLiteral("crm.account.read")});
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), envelopeOk(Json{{"user", {{"id", "u1"}}}}));
    f.server.on("GET", apiRoute(kAccounts), accountsWithBalance("142517.29"));
    f.api->setSyncIntervalMs(100);
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());

    // The accounts screen is open and read from the server.
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    awaitTask(f.core().loadActiveModule());
    QCOMPARE(shownBalance(f.core()), QStringLiteral("142517.29"));
    QVERIFY(!f.core().storedFigures.get().shown);

    // The server goes away: the screen, opened again, shows what the store kept, and says so.
    f.server.stopListening();
    f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    awaitTask(f.core().loadActiveModule());
    QVERIFY(f.api->isOffline.get());
    QCOMPARE(shownBalance(f.core()), QStringLiteral("142517.29"));
    QVERIFY(f.core().storedFigures.get().shown);
    QVERIFY(f.core().storedFigures.get().readAt.has_value());
    if (changeWaits) {
        ApiPostOptions options;
        options.body = Json{{"accountName", "Yeni Cari"}, {"accountType", "CUSTOMER"}};
        options.idempotency = true;
        const ApiResult queued = awaitTask(f.api->post(kAccounts, options));
        QCOMPARE(queued.statusCode(), 202);
        QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 1; }));
    }

    // Another computer's collection lowers the balance on the server; then the server is back.
    // Nobody touches anything here.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), envelopeOk(Json{{"user", {{"id", "u1"}}}}));
    f.server.on("GET", apiRoute(kAccounts), accountsWithBalance("142017.29"));
    f.server.on("POST", apiRoute(kAccounts), envelopeOk(Json{{"id", "a2"}, {"accountName", "Yeni Cari"}}, {}, 201));
    f.server.clearRequests();
    QVERIFY(f.server.resumeListening());

    QVERIFY(waitUntil([&] { return shownBalance(f.core()) == QStringLiteral("142017.29"); }));
    QVERIFY(!f.api->isOffline.get());
    QVERIFY(!f.core().storedFigures.get().shown);
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.server.countTo("POST", apiRoute(kAccounts)), changeWaits ? 1 : 0);
    // One return, one read of the screen's list, whether or not the pass delivered something;
    // later passes (online, nothing waiting) read nothing more.
    QTest::qWait(400);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(accountListReads(f.server), 1);
    QCOMPARE(f.api->connectionRegained.get(), 1);
}

// Every screen says so when the store gave its figures: a list read page by page (support tickets
// here), as the lists read whole do, and a read made by hand.
void TestPanelReturn::pagedListFromTheStoreIsSaid()
{
    WorkspaceFixture f;
    QVERIFY(f.listening);
    f.core().onInit(); // no session routes: the session read fails
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); }));
    QVERIFY(waitForClientIdle(*f.api));
    f.useCompany(QStringLiteral("c1"));
    const QString tickets = QStringLiteral("/support/tickets");
    Json ticket = Json::object();
    ticket["id"] = "t1";
    ticket["subject"] = "Fatura yazdırılamıyor";
    f.server.on("GET", apiRoute(tickets), envelopeOk(Json{{"items", Json::array({ticket})}}));
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());

    awaitTask(f.people().loadSupportTickets(QString()));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.people().supportTickets.get().size(), std::size_t(1));
    QVERIFY(!f.core().storedFigures.get().shown);

    f.server.stopListening();
    awaitTask(f.people().loadSupportTickets(QString()));
    QVERIFY(f.api->isOffline.get());
    QCOMPARE(f.people().supportTickets.get().size(), std::size_t(1));
    QVERIFY(f.core().storedFigures.get().shown);
    QVERIFY(f.core().storedFigures.get().readAt.has_value());

    // A read a family makes by hand (a report, a balance) is said the same way: every answer the
    // store gives is told by the REST client itself.
    f.core().activeModuleKey.set(QStringLiteral("cari")); // another screen opens
    QVERIFY(!f.core().storedFigures.get().shown);
    const ApiResult again = awaitTask(f.api->get(tickets));
    QVERIFY(again.success() && again.offline());
    QVERIFY(f.core().storedFigures.get().shown);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelReturn)

} // namespace tst_panelreturn
#include "tst_panelreturn.moc"
