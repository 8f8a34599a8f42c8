// Cash kept offline and records read before their creation is delivered, against the
// development server: the accounts table and the finance dialog show one balance, each movement
// once whatever the order of reads and deliveries; a local id is never asked of the server.
#include "panelDevServerSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerStock.h"

#include <QTest>

namespace tst_paneldevofflinecash {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::textOf;

namespace {

double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

struct Fixture : DevPanelFixture
{
    Fixture()
    {
        panel->core().permissions.assign({QStringLiteral("handheld.read"), QStringLiteral("handheld.manage")});
    }

    QString id(const char *collection, const char *field, const char *value)
    {
        return idWhere(fx, collection, field, value);
    }

    // The balance of the accounts table's row, read again as the table reads it.
    double tableBalance(const QString &accountId)
    {
        awaitTask(panel->core().loadAccounts());
        const std::optional<Json> row = WorkspaceCore::_findLocalEntity(panel->core().accounts, accountId);
        return row ? numberOf(jsonMember(*row, "balance")) : qQNaN();
    }

    double dialogBalance(const QString &accountId) { return financeDialogBalance(*panel, accountId); }

    static AccountCashMovement collection(const QString &accountId, double amount)
    {
        AccountCashMovement collection;
        collection.accountId = accountId;
        collection.isCollection = true;
        collection.currencyCode = QStringLiteral("TRY");
        collection.amount = amount;
        collection.currencyRate = 1;
        collection.paymentDate = QDate(2026, 3, 4);
        collection.paymentMethod = QStringLiteral("CASH");
        return collection;
    }

    bool collect(const QString &accountId, double amount)
    {
        return awaitTask(panel->finance().createAccountCashMovement(collection(accountId, amount)));
    }

    double serverBalance(const QString &accountId)
    {
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("accounts")))
            if (textOf(jsonMember(row, "id")) == accountId)
                return numberOf(jsonMember(row, "balance"));
        return qQNaN();
    }
};

} // namespace

class TestPanelDevOfflineCash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cashShowsOnceOnBothScreens();
    void listReadWhileACollectionIsOnItsWay();
    void listKeptHereDoesNotHideANewerRead_data();
    void listKeptHereDoesNotHideANewerRead();
    void editAcceptedDuringAPassKeepsTheListsFigures_data();
    void editAcceptedDuringAPassKeepsTheListsFigures();
    void receiptPostedOfflineShowsOnBothScreens_data();
    void receiptPostedOfflineShowsOnBothScreens();
    void readOfARecordNotYetDeliveredStaysHere();
    void keptEditKeepsTheKeptCollectionOnce_data();
    void keptEditKeepsTheKeptCollectionOnce();
};

// Kept offline, then delivered: the table and the dialog show one figure, the server's own plus
// what still waits, each movement once, however often either is read.
void TestPanelDevOfflineCash::cashShowsOnceOnBothScreens()
{
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.001");
    const double before = f.serverBalance(account);
    QCOMPARE(f.tableBalance(account), before);
    QCOMPARE(f.dialogBalance(account), before);

    f.fx.server.stopListening();
    QVERIFY(f.collect(account, 450.30));
    QCOMPARE(f.tableBalance(account), before - 450.30);
    QCOMPARE(f.dialogBalance(account), before - 450.30);
    QCOMPARE(f.tableBalance(account), before - 450.30);

    // Delivered; the answers read before the delivery still lack it and have it laid over them once,
    // those the delivery's own reads took hold it.
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(f.serverBalance(account), before - 450.30);
    f.fx.server.stopListening();
    QCOMPARE(f.dialogBalance(account), before - 450.30);
    QCOMPARE(f.tableBalance(account), before - 450.30);
    QCOMPARE(f.dialogBalance(account), before - 450.30);

    QVERIFY(f.collect(account, 100));
    QCOMPARE(f.dialogBalance(account), before - 550.30);
    QCOMPARE(f.tableBalance(account), before - 550.30);
    QCOMPARE(f.dialogBalance(account), before - 550.30);

    // Delivered and read again: the figures hold both, and nothing is laid over them twice.
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(f.serverBalance(account), before - 550.30);
    QCOMPARE(f.tableBalance(account), before - 550.30);
    QCOMPARE(f.dialogBalance(account), before - 550.30);
    f.fx.server.stopListening();
    QCOMPARE(f.dialogBalance(account), before - 550.30);
    QCOMPARE(f.tableBalance(account), before - 550.30);
}

// The accounts list is read while a collection is on its way: the server has carried it out, the
// client has not recorded its delivery yet. Whether such an answer holds the collection cannot be
// told, so it is not what the list falls back on offline: the collection shows once.
void TestPanelDevOfflineCash::listReadWhileACollectionIsOnItsWay()
{
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.001");
    const double before = f.serverBalance(account);
    QCOMPARE(f.tableBalance(account), before);

    f.fx.server.faults().holdAnswers = true;
    QCoro::Task<bool> collecting = f.finance().createAccountCashMovement(Fixture::collection(account, 450.30));
    QTRY_COMPARE_WITH_TIMEOUT(f.fx.server.heldCount(), 1, 30000);
    QCOMPARE(f.serverBalance(account), before - 450.30);
    f.time.clock.advanceMs(1000);
    QCOMPARE(f.tableBalance(account), before - 450.30);
    f.time.clock.advanceMs(1000);
    f.fx.server.faults().holdAnswers = false;
    f.fx.server.releaseHeld();
    QVERIFY(awaitTask(std::move(collecting)));
    waitUntilQuiet(f.fx.server);

    f.fx.server.stopListening();
    QCOMPARE(f.tableBalance(account), before - 450.30);
    QCOMPARE(f.dialogBalance(account), before - 450.30);
}

void TestPanelDevOfflineCash::listKeptHereDoesNotHideANewerRead_data()
{
    // What writes the list held in memory back as the offline copy.
    QTest::addColumn<bool>("createdOffline");
    QTest::newRow("another account edited offline") << false;
    QTest::newRow("an account created offline") << true;
}

// The list shown came from the offline copy while the server was thought away; the refresh that
// followed kept a newer answer. Writing the older list back over it, under the newer answer's
// time, hid what another device had done in between.
void TestPanelDevOfflineCash::listKeptHereDoesNotHideANewerRead()
{
    QFETCH(bool, createdOffline);
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.001");
    const QString other = f.id("accounts", "accountCode", "120.01.003");
    awaitTask(f.core().loadAccounts());
    QVERIFY(f.fx.post(f.fx.company(QStringLiteral("/accounts/%1/collections").arg(account)),
                      Json{{"amount", 240.5},
                           {"currencyCode", "TRY"},
                           {"currencyRate", 1},
                           {"paymentDate", "2026-03-04"},
                           {"paymentMethod", "CASH"},
                           {"note", "Başka cihaz"}})
                .success());
    const double held = f.serverBalance(account);

    f.fx.server.stopListening();
    f.time.clock.advanceMs(1000);
    awaitTask(f.core().loadAccounts());
    QVERIFY(f.fx.api->isOffline.get());
    QVERIFY(f.fx.server.resumeListening());
    f.time.clock.advanceMs(1000);
    awaitTask(f.core().loadAccounts()); // answered from the copy; the refresh reads the server
    QTRY_VERIFY_WITH_TIMEOUT(!f.fx.api->isOffline.get(), 30000);
    waitUntilQuiet(f.fx.server);
    f.time.clock.advanceMs(1000);

    f.fx.server.stopListening();
    if (createdOffline)
        QVERIFY(awaitTask(f.core().createAccount(
            Json{{"accountCode", "120.90.880"}, {"accountName", "Yerel Cari"}, {"accountType", "CUSTOMER"}})));
    else
        QVERIFY(awaitTask(f.core().updateAccount(other, Json{{"city", "Sivas"}})));

    QCOMPARE(f.tableBalance(account), held);
    QCOMPARE(f.dialogBalance(account), held);
    if (!createdOffline) {
        const std::optional<Json> edited = WorkspaceCore::_findLocalEntity(f.core().accounts, other);
        QVERIFY(edited);
        QCOMPARE(textOf(jsonMember(*edited, "city")), QStringLiteral("Sivas"));
    }
}

void TestPanelDevOfflineCash::editAcceptedDuringAPassKeepsTheListsFigures_data()
{
    QTest::addColumn<bool>("isCollection");
    QTest::addColumn<double>("amount");
    QTest::newRow("collection accepted online") << true << 285.04;
    QTest::newRow("payment accepted online") << false << 384.18;
}

// The list is read, then a movement of an account is accepted online and the account is edited
// online while a pass is delivering another change, so the read after the edit is not kept. The
// list stored offline stands for its read, with the movement laid over it: the edited row taken
// from the edit's answer, whose balance already holds the movement, counted it twice.
void TestPanelDevOfflineCash::editAcceptedDuringAPassKeepsTheListsFigures()
{
    QFETCH(bool, isCollection);
    QFETCH(double, amount);
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.003");
    const QString other = f.id("accounts", "accountCode", "120.01.001");
    awaitTask(f.core().loadAccounts());
    const double before = f.serverBalance(account);
    f.time.clock.advanceMs(1000);
    AccountCashMovement movement = Fixture::collection(account, amount);
    movement.isCollection = isCollection;
    QVERIFY(awaitTask(f.finance().createAccountCashMovement(movement)));
    const double expected = f.serverBalance(account);
    QVERIFY(!qFuzzyCompare(expected, before));

    f.time.clock.advanceMs(1000);
    f.fx.server.stopListening();
    QVERIFY(awaitTask(f.core().updateAccount(other, Json{{"city", "Sivas"}})));
    QCOMPARE(f.fx.api->pendingCount.get(), 1);
    QVERIFY(f.fx.server.resumeListening());
    f.fx.server.faults().holdAnswers = true;
    f.fx.api->isOffline.set(false);
    f.time.clock.advanceMs(15000);
    QCoro::Task<StoreStatus> pass = f.fx.api->syncPendingOfflineMutations();
    QTRY_COMPARE_WITH_TIMEOUT(f.fx.server.heldCount(), 1, 30000);
    f.fx.server.faults().holdAnswers = false;
    f.time.clock.advanceMs(1000);
    QVERIFY(awaitTask(f.core().updateAccount(account, Json{{"city", "Kayseri"}})));
    waitUntilQuiet(f.fx.server); // the reload after the edit
    f.fx.server.stopListening(); // the held answer is cut off: the pass ends without it
    awaitTask(std::move(pass));

    QCOMPARE(f.tableBalance(account), expected);
    QCOMPARE(f.dialogBalance(account), expected);
    const std::optional<Json> edited = WorkspaceCore::_findLocalEntity(f.core().accounts, account);
    QVERIFY(edited);
    QCOMPARE(textOf(jsonMember(*edited, "city")), QStringLiteral("Kayseri"));
}

void TestPanelDevOfflineCash::receiptPostedOfflineShowsOnBothScreens_data()
{
    QTest::addColumn<bool>("dialogOpenedOnline");
    QTest::addColumn<bool>("dialogOpenedBefore"); // offline, before the posting
    QTest::newRow("dialog opened online") << true << true;
    // Its figure is then worked out from the table's row, read again after the posting: the row
    // keeps the base the dialog published into it, and the posting is part of that base.
    QTest::newRow("dialog opened offline only") << false << true;
    // No balance was ever read and the table was not read again: the list read last stands for
    // the balance, with the posting laid over it.
    QTest::newRow("dialog first opened after the posting") << false << false;
}

// A posting kept offline moves the account's balance answer as it moves the account's row: the
// finance dialog and the table show one figure, before the delivery and after it.
void TestPanelDevOfflineCash::receiptPostedOfflineShowsOnBothScreens()
{
    QFETCH(bool, dialogOpenedOnline);
    QFETCH(bool, dialogOpenedBefore);
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.002");
    const ApiResult created = f.fx.post(f.fx.company(QStringLiteral("/professional-receipts")),
                                        Json{{"accountId", account.toStdString()},
                                             {"status", "DRAFT"},
                                             {"totals", Json{{"payableAmount", 850.25}}}});
    QVERIFY(created.success());
    const QString receipt = textOf(jsonMember(created.data(), "id"));
    awaitTask(f.sales().loadProfessionalReceipts());
    const double before = f.serverBalance(account);
    QCOMPARE(f.tableBalance(account), before);
    if (dialogOpenedOnline)
        QCOMPARE(f.dialogBalance(account), before);

    f.fx.server.stopListening();
    if (!dialogOpenedOnline && dialogOpenedBefore) {
        QCOMPARE(f.dialogBalance(account), before);
        QCOMPARE(f.tableBalance(account), before);
    }
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.sales().postProfessionalReceipt(receipt)));
    if (dialogOpenedOnline || !dialogOpenedBefore)
        QCOMPARE(f.dialogBalance(account), before + 850.25);
    QCOMPARE(f.tableBalance(account), before + 850.25);
    QCOMPARE(f.dialogBalance(account), before + 850.25);
    QCOMPARE(f.tableBalance(account), before + 850.25);

    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(f.serverBalance(account), before + 850.25);
    f.fx.server.stopListening();
    QCOMPARE(f.dialogBalance(account), before + 850.25);
    QCOMPARE(f.tableBalance(account), before + 850.25);
}

void TestPanelDevOfflineCash::keptEditKeepsTheKeptCollectionOnce_data()
{
    QTest::addColumn<bool>("editKept");
    QTest::newRow("telephone edit kept after the collection") << true;
    QTest::newRow("nothing kept after the collection") << false;
}

// A payment and a collection made online, the finance view read before and after each; offline
// the table is read twice, a collection is kept (the dialog it was recorded from reads again) and
// then an edit of the same account: the table, the dialog and the statement show the kept
// collection once. The table's copy stored with the edit held a figure the dialog had written
// into it, and the collection was laid over it a second time.
void TestPanelDevOfflineCash::keptEditKeepsTheKeptCollectionOnce()
{
    QFETCH(bool, editKept);
    Fixture f;
    const QString account = f.id("accounts", "accountCode", "120.01.002");
    // A second between the steps: every answer and delivery has a time of its own.
    const auto step = [&f] { f.time.clock.advanceMs(1000); };
    awaitTask(f.panel->core().loadAccounts());
    step();
    f.dialogBalance(account);
    step();
    AccountCashMovement payment = Fixture::collection(account, 75.20);
    payment.isCollection = false;
    QVERIFY(awaitTask(f.panel->finance().createAccountCashMovement(payment)));
    waitUntilQuiet(f.fx.server);
    step();
    f.dialogBalance(account);
    step();
    QVERIFY(f.collect(account, 40));
    waitUntilQuiet(f.fx.server);
    step();
    f.dialogBalance(account);
    step();
    const double server = f.serverBalance(account);

    f.fx.server.stopListening();
    QCOMPARE(f.tableBalance(account), server);
    step();
    QCOMPARE(f.tableBalance(account), server);
    step();
    QVERIFY(f.collect(account, 125.50));
    step();
    QCOMPARE(f.dialogBalance(account), server - 125.50);
    step();
    if (editKept)
        QVERIFY(awaitTask(f.panel->core().updateAccount(account, Json{{"telephone", "0312 444 55 66"}})));
    step();
    QCOMPARE(f.tableBalance(account), server - 125.50);
    QCOMPARE(f.dialogBalance(account), server - 125.50);
    QCOMPARE(statementViewBalance(*f.panel, *WorkspaceCore::_findLocalEntity(f.panel->core().accounts, account)),
             server - 125.50);
}

// Online, a record still known by its local id is answered from this computer: the server has
// no such record yet.
void TestPanelDevOfflineCash::readOfARecordNotYetDeliveredStaysHere()
{
    Fixture f;
    f.fx.server.stopListening();
    const Json session{{"branchId", nullptr},       {"warehouseId", f.id("warehouses", "code", "D02").toStdString()},
                       {"deviceId", nullptr},       {"operationType", "COUNT"},
                       {"code", "SAY-9"},           {"referenceType", nullptr},
                       {"referenceId", nullptr},    {"note", nullptr},
                       {"metadata", Json::object()}};
    QVERIFY(awaitTask(f.stock().createHandheldSession(session)));
    awaitTask(f.stock().loadHandheldSessions());
    const QString sessionId = Fixture::localIdIn(f.stock().handheldSessions.get());
    QVERIFY(!sessionId.isEmpty());
    // The server is back, the creation not sent yet (no pass has run).
    QVERIFY(f.fx.server.resumeListening());
    f.fx.api->setSyncIntervalMs(24 * 3600 * 1000);
    f.fx.api->isOffline.set(false);
    const std::size_t sessions = f.fx.server.records(f.fx.companyId, QStringLiteral("handheld/sessions")).size();
    const std::optional<Json> read = awaitTask(f.stock().getHandheldSession(sessionId));
    QVERIFY(read);
    QCOMPARE(textOf(jsonMember(*read, "code")), QStringLiteral("SAY-9"));
    QCOMPARE(f.fx.server.records(f.fx.companyId, QStringLiteral("handheld/sessions")).size(), sessions);

    // Delivered, the same local id reads the server's record.
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    const std::optional<Json> delivered = awaitTask(f.stock().getHandheldSession(sessionId));
    QVERIFY(delivered);
    QVERIFY(!textOf(jsonMember(*delivered, "id")).startsWith(u"offline:"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDevOfflineCash)

} // namespace tst_paneldevofflinecash
#include "tst_paneldevofflinecash.moc"
