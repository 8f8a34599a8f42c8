// Whatever a user does offline reaches the server exactly once, and the figures shown offline are
// the ones the server will hold: randomized runs of the workspace controller against the
// development server with stops, dropped answers and killed passes, by fixed seeds. A few seeds
// run every time; KORVANE_CONVERGENCE_SEEDS ("1-50" or "4,9,12") runs others, and
// KORVANE_CONVERGENCE_STEPS sets the steps of each. A failing seed prints its trace.
#include "convergenceRun.h"
#include "seedList.h"

#include "cli/panelCli/panelAccountFinance.h"

#include <QTest>

using namespace korvane;
using namespace korvane::test;

namespace {

// Shorter runs of more seeds: between them they kill a pass, save changes while passes run and
// switch users during a pass, in about the time three runs of 40 steps took.
const QList<quint32> kEverydaySeeds = {11, 23, 26, 27, 33};
constexpr int kEverydaySteps = 24;
// Seeds asked for by hand play longer runs.
constexpr int kAskedSteps = 40;

// What the seeds run in this program did, summed: the everyday seeds must have seen every kind of
// concurrency between them.
struct Seen
{
    int runs = 0;
    int killedPasses = 0;
    int switches = 0;
    int savedDuringPasses = 0;
};
Seen seen;

int stepsToRun()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("KORVANE_CONVERGENCE_STEPS", &ok);
    if (ok && asked > 0)
        return asked;
    return qEnvironmentVariableIsEmpty("KORVANE_CONVERGENCE_SEEDS") ? kEverydaySteps : kAskedSteps;
}

// The run's findings with the trace that replays it.
QByteArray report(const ConvergenceRun &run, int steps)
{
    QStringList lines = run.faults;
    lines.append(QStringLiteral("--- trace of seed %1 ---").arg(run.seed()));
    lines.append(run.trace);
    lines.append(run.replayHint(steps));
    return lines.join(u'\n').toUtf8();
}

} // namespace

class TestConvergence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convergence_data();
    void convergence();
    void everydaySeedsSeeConcurrency();

    // Sequences the runs found, each reduced to its few steps.
    void collectionMadeOnlineStaysInOfflineBalance();
    void transferDeliveredAfterAReadIsCountedOnce();
    void secondOnlineEditIsAccepted();
    void refusedEditIsNotShownOffline();
    void movementWithoutABalanceRowStaysInOfflineStock();
    void transferWhoseAnswerWasLostIsCountedOnce();
    void paymentOnADeliveredOfflineAccountShowsOffline_data();
    void paymentOnADeliveredOfflineAccountShowsOffline();
    void editOfADeliveredOfflineAccountShowsOffline_data();
    void editOfADeliveredOfflineAccountShowsOffline();
    void editSavedWhileAPassDeliversIsKept();
    void onlineEditWaitsBehindTheEditOnItsWay();
    void passLeftByItsUserSendsNothingAsTheNext_data();
    void passLeftByItsUserSendsNothingAsTheNext();
    void onlineEditAfterADeliveredOfflineEditIsNoConflict();
    void cashKeptAfterTheFinanceViewWasReadShowsInIt_data();
    void cashKeptAfterTheFinanceViewWasReadShowsInIt();
    void voidOfASaleKeptHereGivesItsStockBack();
    void countIsShownWhereNothingWasKept_data();
    void countIsShownWhereNothingWasKept();
    void countAfterAProductCreatedOnlineIsShown();
    void productionKeptHereIsShown();
};

void TestConvergence::convergence_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : seedsToRun("KORVANE_CONVERGENCE_SEEDS", kEverydaySeeds))
        QTest::addRow("seed %u", seed) << seed;
}

void TestConvergence::convergence()
{
    QFETCH(quint32, seed);
    ConvergenceRun run(seed);
    const int steps = stepsToRun();
    run.play(steps);
    run.checkEnd();
    const ConvergenceRun::Figures &f = run.figures;
    qInfo("seed %u: %d changes, %d stops, %d dropped answers, %d killed passes, %d offline checkpoints", seed,
          f.changes, f.stops, f.droppedAnswers, f.killedPasses, f.checkpoints);
    qInfo("seed %u modules: %s", seed, qPrintable(run.moduleFiguresText()));
    const ConvergenceRun::ConcurrencyFigures &c = run.concurrency;
    qInfo("seed %u: %d changes saved during %d passes, %d user switches during a pass, %d steps not settled", seed,
          c.savedDuringPasses, c.passesWithSaves, c.switches, c.hurriedSteps);
    ++seen.runs;
    seen.killedPasses += f.killedPasses;
    seen.switches += c.switches;
    seen.savedDuringPasses += c.savedDuringPasses;
    if (!run.faults.isEmpty())
        qWarning().noquote() << report(run, steps);
    QVERIFY2(run.faults.isEmpty(), qPrintable(run.faultKinds.join(u',')));
}

void TestConvergence::everydaySeedsSeeConcurrency()
{
    if (!qEnvironmentVariableIsEmpty("KORVANE_CONVERGENCE_SEEDS") || seen.runs != kEverydaySeeds.size())
        QSKIP("only after the everyday seeds have run");
    QVERIFY(seen.killedPasses > 0);
    QVERIFY(seen.switches > 0);
    QVERIFY(seen.savedDuringPasses > 0);
}

namespace {

QString idOf(const Json &record) { return QString::fromStdString(jsonText(jsonMember(record, "id"))); }

// A pass of its own. One that a read's answer started may still be running, and a pass asked for
// meanwhile returns at once: it is let end first.
StoreStatus passOfItsOwn(ConvergenceRun &run)
{
    if (!waitUntil([&] { return !run.fx.api->syncing(); }, 30000))
        return StoreStatus{QStringLiteral("a pass did not end")};
    return awaitTask(run.fx.api->syncPendingOfflineMutations());
}

AccountCashMovement collection(const QString &accountId, double amount)
{
    AccountCashMovement movement;
    movement.accountId = accountId;
    movement.isCollection = true;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = amount;
    movement.note = QStringLiteral("Sabit durum tahsilatı");
    movement.paymentDate = QDate::currentDate();
    movement.paymentMethod = QStringLiteral("CASH");
    return movement;
}

// An account created while the server is away and delivered by a pass; the list is not read
// again, so it still names the account by the local id returned (empty when it went otherwise).
QString deliveredOfflineAccount(ConvergenceRun &run, const QString &code)
{
    run.fx.server.stopListening();
    const bool kept = awaitTask(run.panel->core().createAccount(Json{{"accountCode", code.toStdString()},
                                                                     {"accountName", "Sabit Durum"},
                                                                     {"accountType", "CUSTOMER"},
                                                                     {"city", "Ankara"}}));
    if (!kept || !run.fx.server.resumeListening())
        return {};
    passOfItsOwn(run);
    return run.fx.api->pendingCount.get() == 0 ? run.listId(run.panel->core().accounts, "accountCode", code)
                                               : QString();
}

} // namespace

void TestConvergence::collectionMadeOnlineStaysInOfflineBalance()
{
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.01.002");
    const QString id = run.listId(run.panel->core().accounts, "accountCode", code);
    QVERIFY(awaitTask(run.panel->finance().createAccountCashMovement(collection(id, 100))));
    QCOMPARE(run.fx.api->pendingCount.get(), 0); // delivered at once

    run.fx.server.stopListening();
    QCOMPARE(run.shownBalance(id), run.serverBalance(code));
}

void TestConvergence::transferDeliveredAfterAReadIsCountedOnce()
{
    ConvergenceRun run(1);
    const std::optional<Json> source = run.serverRecord("warehouses", "code", QStringLiteral("D02"));
    const std::optional<Json> target = run.serverRecord("warehouses", "code", QStringLiteral("D01"));
    const std::optional<Json> product = run.serverRecord("products", "productCode", QStringLiteral("URN-005"));
    QVERIFY(source && target && product);
    const auto transfer = [&](double quantity) {
        return awaitTask(run.panel->core().createStockTransfer(QString(), QStringLiteral("Sabit durum"), idOf(*product),
                                                               idOf(*source), idOf(*target), quantity, std::nullopt));
    };

    // Kept while the server is away; the lists are read once it is back, then a change made
    // online delivers the waiting transfer first.
    run.fx.server.stopListening();
    QVERIFY(transfer(7));
    QVERIFY(run.fx.server.resumeListening());
    run.reloadLists();
    QVERIFY(awaitTask(run.panel->core().createAccount(
        Json{{"accountCode", "120.90.777"}, {"accountName", "Sabit Durum"}, {"accountType", "CUSTOMER"}})));
    run.settle();
    passOfItsOwn(run);
    QCOMPARE(run.fx.api->pendingCount.get(), 0);

    run.fx.server.stopListening();
    run.reloadLists();
    const QStringList where{idOf(*source), idOf(*target)};
    for (const QString &warehouse : where) {
        QCOMPARE(run.shownQuantity(warehouse, idOf(*product)), run.serverQuantity(warehouse, idOf(*product)));
    }
}

void TestConvergence::secondOnlineEditIsAccepted()
{
    ConvergenceRun run(1);
    const QString id = run.listId(run.panel->core().accounts, "accountCode", QStringLiteral("120.01.003"));
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"city", "Bursa"}})));
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"telephone", "0224 111 22 33"}})));
}

void TestConvergence::refusedEditIsNotShownOffline()
{
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.01.003");
    const QString id = run.listId(run.panel->core().accounts, "accountCode", code);
    const std::optional<Json> listed = WorkspaceCore::_findLocalEntity(run.panel->core().accounts, id);
    QVERIFY(listed);
    // Another device changes the account's telephone; this computer's edit of the same field, made
    // with the older version, is refused (an edit of another field would go again on the new version).
    QVERIFY(run.fx
                .send(QStringLiteral("PATCH"), run.fx.company(QStringLiteral("/accounts/")) + id,
                      Json{{"telephone", "0222 555 44 33"}})
                .success());
    QVERIFY(!awaitTask(run.panel->core().updateAccount(id, Json{{"telephone", "0222 999 88 77"}})));

    run.fx.server.stopListening();
    run.reloadLists();
    const std::optional<Json> shown = WorkspaceCore::_findLocalEntity(run.panel->core().accounts, id);
    QVERIFY(shown);
    // The telephone as this computer last read it, never the refused one.
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(*shown, "telephone"))),
             QString::fromStdString(jsonText(jsonMember(*listed, "telephone"))));
}

void TestConvergence::movementWithoutABalanceRowStaysInOfflineStock()
{
    ConvergenceRun run(1);
    // Nothing of this product was ever kept in this warehouse: the server lists no balance row.
    const QString warehouse = idOf(*run.serverRecord("warehouses", "code", QStringLiteral("D02")));
    const QString product = idOf(*run.serverRecord("products", "productCode", QStringLiteral("URN-004")));
    QCOMPARE(run.shownQuantity(warehouse, product), 0.0);

    // Kept while the server is away; the balances are read once it is back, before the movement
    // is delivered, and the movement is delivered after that read.
    run.fx.server.stopListening();
    QVERIFY(awaitTask(run.panel->core().createStockMovement(Json{{"warehouseId", warehouse.toStdString()},
                                                                 {"productId", product.toStdString()},
                                                                 {"movementType", "IN"},
                                                                 {"quantityDelta", 6},
                                                                 {"note", "Sabit durum hareketi"}})));
    QCOMPARE(run.shownQuantity(warehouse, product), 6.0);
    QVERIFY(run.fx.server.resumeListening());
    awaitTask(run.panel->core().loadStockBalances());
    run.settle();
    passOfItsOwn(run);
    QCOMPARE(run.fx.api->pendingCount.get(), 0);
    QCOMPARE(run.serverQuantity(warehouse, product), 6.0);

    run.fx.server.stopListening();
    run.reloadLists();
    QCOMPARE(run.shownQuantity(warehouse, product), 6.0);
}

void TestConvergence::transferWhoseAnswerWasLostIsCountedOnce()
{
    ConvergenceRun run(1);
    const QString source = idOf(*run.serverRecord("warehouses", "code", QStringLiteral("D01")));
    const QString target = idOf(*run.serverRecord("warehouses", "code", QStringLiteral("D03")));
    const QString product = idOf(*run.serverRecord("products", "productCode", QStringLiteral("URN-005")));

    // The server makes the transfer, but its answer never arrives: the change waits here although
    // the server holds it. The balances read next already count it; its delivery comes after.
    run.fx.server.faults().dropAnswers = 1;
    QVERIFY(awaitTask(run.panel->core().createStockTransfer(QString(), QStringLiteral("Sabit durum"), product, source,
                                                            target, 10, std::nullopt)));
    run.settle();
    run.reloadLists();
    run.settle();
    passOfItsOwn(run);
    QCOMPARE(run.fx.api->pendingCount.get(), 0);

    run.fx.server.stopListening();
    run.reloadLists();
    for (const QString &warehouse : {source, target})
        QCOMPARE(run.shownQuantity(warehouse, product), run.serverQuantity(warehouse, product));
}

void TestConvergence::paymentOnADeliveredOfflineAccountShowsOffline_data()
{
    // The payment waits here, or it reached the server while the list still held the local id.
    QTest::addColumn<bool>("paymentWaits");
    QTest::newRow("payment waits") << true;
    QTest::newRow("payment delivered") << false;
}

void TestConvergence::paymentOnADeliveredOfflineAccountShowsOffline()
{
    QFETCH(bool, paymentWaits);
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.90.778");
    const QString id = deliveredOfflineAccount(run, code);
    QVERIFY(id.startsWith(u"offline:"));

    if (paymentWaits)
        run.fx.server.stopListening();
    AccountCashMovement payment = collection(id, 68.57);
    payment.isCollection = false;
    QVERIFY(awaitTask(run.panel->finance().createAccountCashMovement(payment)));
    run.settle();
    const double waiting = paymentWaits ? 68.57 : 0.0;

    run.fx.server.stopListening();
    QCOMPARE(run.shownBalance(id), run.serverBalance(code) + waiting);
    run.reloadLists();
    QCOMPARE(run.shownBalance(run.listId(run.panel->core().accounts, "accountCode", code)),
             run.serverBalance(code) + waiting);
}

void TestConvergence::editOfADeliveredOfflineAccountShowsOffline_data()
{
    QTest::addColumn<bool>("editWaits");
    QTest::newRow("edit waits") << true;
    QTest::newRow("edit delivered") << false;
}

void TestConvergence::editOfADeliveredOfflineAccountShowsOffline()
{
    QFETCH(bool, editWaits);
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.90.779");
    const QString id = deliveredOfflineAccount(run, code);
    QVERIFY(id.startsWith(u"offline:"));

    if (editWaits)
        run.fx.server.stopListening();
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"city", "Konya"}})));
    run.settle();

    run.fx.server.stopListening();
    run.reloadLists();
    const std::optional<Json> shown =
        WorkspaceCore::_findLocalEntity(run.panel->core().accounts,
                                        run.listId(run.panel->core().accounts, "accountCode", code));
    QVERIFY(shown);
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(*shown, "city"))), QStringLiteral("Konya"));
}

namespace {

// Starts a pass whose first delivered change is held on its way (its request, or its answer),
// and returns it once the server holds that change.
QCoro::Task<StoreStatus> heldPass(ConvergenceRun &run, bool holdRequest)
{
    if (!waitUntil([&] { return !run.fx.api->syncing(); }, 30000))
        qWarning("a pass did not end");
    (holdRequest ? run.fx.server.faults().holdRequests : run.fx.server.faults().holdAnswers) = true;
    QCoro::Task<StoreStatus> pass = run.fx.api->syncPendingOfflineMutations();
    if (!waitUntil([&] { return run.fx.server.heldCount() == 1; }, 30000))
        qWarning("no change of the pass was held");
    run.fx.server.faults().holdRequests = run.fx.server.faults().holdAnswers = false;
    return pass;
}

const char *const kFirstAccount = "120.01.001";

// Passes until nothing waits; false when changes still wait after a few.
bool deliverAll(ConvergenceRun &run)
{
    for (int pass = 0; pass < 4 && run.fx.api->pendingCount.get() > 0; ++pass)
        passOfItsOwn(run);
    return run.fx.api->pendingCount.get() == 0;
}

} // namespace

// Twenty collections and an e-mail edit kept while the server is away; while a pass delivers
// them, the e-mail is edited again. The later edit is what the server keeps, with no conflict.
void TestConvergence::editSavedWhileAPassDeliversIsKept()
{
    ConvergenceRun run(1);
    const QString id = run.listId(run.panel->core().accounts, "accountCode", QString::fromLatin1(kFirstAccount));
    run.fx.server.stopListening();
    for (int i = 0; i < 20; ++i)
        QVERIFY(awaitTask(run.panel->finance().createAccountCashMovement(collection(id, 10 + i))));
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"email", "eski@anadolu.com.tr"}})));
    QVERIFY(run.fx.server.resumeListening());

    QCoro::Task<StoreStatus> pass = heldPass(run, false);
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"email", "yeni@anadolu.com.tr"}})));
    run.fx.server.releaseHeld();
    QVERIFY(awaitTask(std::move(pass)).ok());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.fx.api->conflictCount.get(), 0);
    QCOMPARE(QString::fromStdString(
                 jsonText(jsonMember(*run.serverRecord("accounts", "accountCode", QString::fromLatin1(kFirstAccount)),
                                     "email"))),
             QStringLiteral("yeni@anadolu.com.tr"));
}

// An edit kept while the server was away is on its way in a pass (held before the server takes
// it) when the same account is edited again online: the second edit goes behind the first, and
// the server takes both in the order they were made, without a conflict.
void TestConvergence::onlineEditWaitsBehindTheEditOnItsWay()
{
    ConvergenceRun run(1);
    const QString code = QString::fromLatin1(kFirstAccount);
    const QString id = run.listId(run.panel->core().accounts, "accountCode", code);
    const QByteArray record = "/accounts/" + id.toUtf8();
    QList<QByteArray> edits; // the account's edits as the server carried them out
    QObject::connect(&run.fx.server, &devserver::DevServer::served, &run.fx.server,
                     [&](const QByteArray &method, const QByteArray &path, int status) {
                         if (method == "PATCH" && path.endsWith(record))
                             edits.append(QByteArray::number(status));
                     });
    run.fx.server.stopListening();
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"city", "Kayseri"}})));
    QVERIFY(run.fx.server.resumeListening());

    QCoro::Task<StoreStatus> pass = heldPass(run, true);
    // The client knows the server is back: the next edit is not kept for want of a connection.
    run.fx.api->isOffline.set(false);
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"city", "Sivas"}})));
    QVERIFY(edits.isEmpty()); // nothing of the account's reached the server before the first edit
    run.fx.server.releaseHeld();
    QVERIFY(awaitTask(std::move(pass)).ok());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.fx.api->conflictCount.get(), 0);
    QCOMPARE(edits, (QList<QByteArray>{"200", "200"}));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(*run.serverRecord("accounts", "accountCode", code), "city"))),
             QStringLiteral("Sivas"));
}

void TestConvergence::passLeftByItsUserSendsNothingAsTheNext_data()
{
    QTest::addColumn<int>("other"); // the seed user who signs in: 1 in the same company, 2 in another
    QTest::addColumn<bool>("holdRequest");
    // The other two pairings are rows of the REST client's own test of a pass's owner.
    QTest::newRow("same company, slow answer") << 1 << false;
    QTest::newRow("other company, slow request") << 2 << true;
}

// Eight changes kept while the server is away; the first user signs out while a pass delivers
// them and another signs in. None goes out as the other user; the first user's next sign-in
// delivers them as theirs, each once.
void TestConvergence::passLeftByItsUserSendsNothingAsTheNext()
{
    QFETCH(int, other);
    QFETCH(bool, holdRequest);
    ConvergenceRun run(1);
    const QString id = run.listId(run.panel->core().accounts, "accountCode", QString::fromLatin1(kFirstAccount));
    run.fx.server.stopListening();
    for (int i = 0; i < 8; ++i)
        QVERIFY(awaitTask(run.panel->finance().createAccountCashMovement(collection(id, 20 + i))));
    QVERIFY(run.fx.server.resumeListening());

    QCoro::Task<StoreStatus> pass = heldPass(run, holdRequest);
    awaitTask(run.fx.api->logout());
    const devserver::DemoCredentials &who = run.fx.server.demoUsers().at(std::size_t(other));
    QVERIFY(awaitTask(run.fx.api->login(who.email, who.password)).success());
    run.fx.server.releaseHeld();
    QVERIFY(awaitTask(std::move(pass)).ok());
    QVERIFY(passOfItsOwn(run).ok());
    QCOMPARE(run.fx.api->pendingCount.get(), 0); // none of the first user's rows is the other's
    awaitTask(run.fx.api->logout());
    QVERIFY(run.fx.signIn());
    QTRY_COMPARE(run.fx.api->pendingCount.get(), 8 - (holdRequest ? 0 : 1));
    QVERIFY(deliverAll(run));

    run.checkSenders();
    QVERIFY2(run.faults.isEmpty(), qPrintable(run.faults.join(u'\n')));
    int delivered = 0;
    for (const Json &row :
         run.fx.server.records(run.fx.companyId, QStringLiteral("accounts/") + id + QStringLiteral("/movements")))
        delivered += jsonText(jsonMember(row, "note")) == "Sabit durum tahsilatı" ? 1 : 0;
    QCOMPARE(delivered, 8);
}

// A telephone edit kept while the server is away is delivered by a pass; the list is not read
// again before the e-mail is edited online. This computer's own edit is not someone else's.
void TestConvergence::onlineEditAfterADeliveredOfflineEditIsNoConflict()
{
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.01.003");
    const QString id = run.listId(run.panel->core().accounts, "accountCode", code);
    run.fx.server.stopListening();
    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"telephone", "0322 555 00 01"}})));
    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(passOfItsOwn(run).ok());
    QCOMPARE(run.fx.api->pendingCount.get(), 0);

    QVERIFY(awaitTask(run.panel->core().updateAccount(id, Json{{"email", "yeni@cukurova.com.tr"}})));
    const Json stored = *run.serverRecord("accounts", "accountCode", code);
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(stored, "telephone"))), QStringLiteral("0322 555 00 01"));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(stored, "email"))), QStringLiteral("yeni@cukurova.com.tr"));
}

void TestConvergence::cashKeptAfterTheFinanceViewWasReadShowsInIt_data()
{
    QTest::addColumn<bool>("isCollection");
    QTest::newRow("collection") << true;
    QTest::newRow("payment") << false;
}

// The account's finance view was opened online, so this computer keeps its balance as the server
// read it. Cash kept while the server is away shows in that view read again, at the figure the
// server holds once the cash is delivered.
void TestConvergence::cashKeptAfterTheFinanceViewWasReadShowsInIt()
{
    QFETCH(bool, isCollection);
    ConvergenceRun run(1);
    const QString code = QStringLiteral("120.01.002");
    const QString id = run.listId(run.panel->core().accounts, "accountCode", code);
    const double before = run.shownBalance(id);
    QCOMPARE(before, run.serverBalance(code));

    run.fx.server.stopListening();
    AccountCashMovement cash = collection(id, 45.5);
    cash.isCollection = isCollection;
    QVERIFY(awaitTask(run.panel->finance().createAccountCashMovement(cash)));
    QCOMPARE(run.fx.api->pendingCount.get(), 1);
    const double shown = run.shownBalance(id);

    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(deliverAll(run));
    QVERIFY(!convergenceNear(run.serverBalance(code), before));
    QCOMPARE(shown, run.serverBalance(code));
}

namespace {

// The quantity the stock screens show offline for the pair: their list and the warehouse's dialog.
std::pair<double, double> shownOnStockScreens(ConvergenceRun &run, const QString &warehouse, const QString &product)
{
    awaitTask(run.panel->core().loadStockBalances());
    const std::vector<Json> rows = awaitTask(run.panel->core().getWarehouseStockBalances(warehouse)).rows;
    return {run.quantityIn(run.panel->core().stockBalances.get(), warehouse, run.productCodeOf(product)),
            run.quantityIn(rows, warehouse, run.productCodeOf(product))};
}

// A count session of the warehouse, opened, given one scan of `code` and completed as a count.
bool countAndComplete(ConvergenceRun &run, const QString &warehouse, const QString &code, double quantity)
{
    const Json body{{"branchId", nullptr},       {"warehouseId", warehouse.toStdString()},
                    {"deviceId", nullptr},       {"operationType", "COUNT"},
                    {"code", "CV-SAYIM"},        {"referenceType", nullptr},
                    {"referenceId", nullptr},    {"note", nullptr},
                    {"metadata", Json::object()}};
    if (!awaitTask(run.panel->stock().createHandheldSession(body)))
        return false;
    awaitTask(run.panel->stock().loadHandheldSessions());
    const QString session = run.listId(run.panel->stock().handheldSessions, "code", QStringLiteral("CV-SAYIM"));
    if (session.isEmpty())
        return false;
    awaitTask(run.panel->stock().getHandheldSession(session));
    if (!awaitTask(run.panel->stock().scanHandheld(session, code, quantity)))
        return false;
    awaitTask(run.panel->stock().getHandheldSession(session));
    run.confirmer.answers = {true};
    return awaitTask(run.panel->stock().completeHandheldSession(session, QStringLiteral("COUNT")));
}

} // namespace

// A sale kept while the server is away and its void: the void names only the sale, which names
// only its terminal; the stock comes back to the terminal's warehouse.
void TestConvergence::voidOfASaleKeptHereGivesItsStockBack()
{
    ConvergenceRun run(1);
    const Json terminal = *run.serverRecord("pos/terminals", "code", QStringLiteral("CVK"));
    const QString warehouse = QString::fromStdString(jsonText(jsonMember(terminal, "warehouseId")));
    const QString product = idOf(*run.serverRecord("products", "productCode", QStringLiteral("URN-005")));
    const double held = run.serverQuantity(warehouse, product);
    run.fx.server.stopListening();
    run.confirmer.answers = {true, true};
    QVERIFY(awaitTask(
        run.panel->sales().createPosSale(Json{{"terminalId", idOf(terminal).toStdString()},
                                              {"saleNo", "CV-IADE"},
                                              {"currencyCode", "TRY"},
                                              {"postingKey", "CV-IADE"},
                                              {"payments", Json::array()},
                                              {"lines", Json::array({Json{{"productId", product.toStdString()},
                                                                          {"quantity", 3},
                                                                          {"unitPrice", 25},
                                                                          {"vatRate", 20}}})}})));
    QCOMPARE(shownOnStockScreens(run, warehouse, product), std::make_pair(held - 3, held - 3));
    awaitTask(run.panel->sales().loadPosSales());
    const QString sale = run.listId(run.panel->sales().posSales, "saleNo", QStringLiteral("CV-IADE"));
    QVERIFY(!sale.isEmpty());
    QVERIFY(awaitTask(run.panel->sales().voidPosSale(sale, QStringLiteral("İade"))));
    QCOMPARE(shownOnStockScreens(run, warehouse, product), std::make_pair(held, held));
    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.serverQuantity(warehouse, product), held);
}

void TestConvergence::countIsShownWhereNothingWasKept_data()
{
    QTest::addColumn<bool>("madeHere"); // opened, scanned and completed while the server is away
    QTest::newRow("count made while the server is away") << true;
    QTest::newRow("count made online, delivered after the list was read") << false;
}

// A count of a product in a warehouse where nothing of it was kept: the pair shows what was
// counted, waiting or delivered after the balances were read.
void TestConvergence::countIsShownWhereNothingWasKept()
{
    QFETCH(bool, madeHere);
    ConvergenceRun run(1);
    const QString warehouse = idOf(*run.serverRecord("warehouses", "code", QStringLiteral("D02")));
    const Json product = *run.serverRecord("products", "productCode", QStringLiteral("URN-004"));
    QCOMPARE(run.serverQuantity(warehouse, idOf(product)), 0.0);
    if (madeHere)
        run.fx.server.stopListening();
    QVERIFY(countAndComplete(run, warehouse, QStringLiteral("URN-004"), 7));
    run.settle();
    if (!madeHere)
        QCOMPARE(run.serverQuantity(warehouse, idOf(product)), 7.0);
    run.fx.server.stopListening();
    QCOMPARE(shownOnStockScreens(run, warehouse, idOf(product)), std::make_pair(7.0, 7.0));
    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.serverQuantity(warehouse, idOf(product)), 7.0);
}

// A product created online, its reloads ended, then a count made while the server is away: the
// count scans a product of the lists kept before, and the pair shows what was counted.
void TestConvergence::countAfterAProductCreatedOnlineIsShown()
{
    ConvergenceRun run(1);
    const QString warehouse = idOf(*run.serverRecord("warehouses", "code", QStringLiteral("D01")));
    const QString product = idOf(*run.serverRecord("products", "productCode", QStringLiteral("URN-004")));
    QVERIFY(run.serverQuantity(warehouse, product) != 303.0);
    const Json created{{"productCode", "CV-YENI"},
                       {"productName", "Yakınsama Yeni Ürün"},
                       {"productType", "STOCK"},
                       {"unitCode", "C62"},
                       {"unitName", "Adet"}};
    QVERIFY(awaitTask(run.panel->core().createProduct(created)));
    run.settle(); // the reloads the creation started have ended
    // The dashboard reads the list for its total, one row; made here as the last read, as when
    // it ends after the list's: the newest kept answer of the products list holds one row.
    const QString products = QStringLiteral("/companies/%1/products").arg(run.panel->core().currentCompanyId());
    QVERIFY(awaitTask(run.fx.api->get(products, {{QStringLiteral("limit"), QStringLiteral("1")},
                                                 {QStringLiteral("offset"), QStringLiteral("0")}}))
                .success());
    QVERIFY(run.serverRecord("products", "productCode", QStringLiteral("CV-YENI")));
    run.fx.server.stopListening();
    QVERIFY(countAndComplete(run, warehouse, QStringLiteral("URN-004"), 303));
    QCOMPARE(shownOnStockScreens(run, warehouse, product), std::make_pair(303.0, 303.0));
    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.serverQuantity(warehouse, product), 303.0);
}

// A production posting kept while the server is away: the output comes into the order's
// warehouse, the material goes out of it.
void TestConvergence::productionKeptHereIsShown()
{
    ConvergenceRun run(1);
    const Json order = *run.serverRecord("work-orders", "code", QStringLiteral("CV1-pro0"));
    const QString warehouse = QString::fromStdString(jsonText(jsonMember(order, "warehouseId")));
    const QString output = QString::fromStdString(jsonText(jsonMember(order, "outputProductId")));
    const Json &material = jsonMember(order, "materials")[0];
    const QString used = QString::fromStdString(jsonText(jsonMember(material, "productId")));
    const double before[] = {run.serverQuantity(warehouse, output), run.serverQuantity(warehouse, used)};
    run.fx.server.stopListening();
    run.confirmer.answers = {true, true, true};
    const Json posting{{"outputQuantity", 4},
                       {"scrapQuantity", 0.0},
                       {"finalPosting", false},
                       {"materials", Json::array({Json{{"productId", used.toStdString()},
                                                       {"warehouseId", warehouse.toStdString()},
                                                       {"quantity", 2}}})}};
    QVERIFY(awaitTask(run.panel->stock().postWorkOrderProduction(idOf(order), posting)));
    QCOMPARE(shownOnStockScreens(run, warehouse, output), std::make_pair(before[0] + 4, before[0] + 4));
    QCOMPARE(shownOnStockScreens(run, warehouse, used), std::make_pair(before[1] - 2, before[1] - 2));
    QVERIFY(run.fx.server.resumeListening());
    QVERIFY(deliverAll(run));
    QCOMPARE(run.serverQuantity(warehouse, output), before[0] + 4);
}

int main(int argc, char *argv[])
{
    if (const int child = runChildPassIfAsked(); child >= 0)
        return child;
    QCoreApplication app(argc, argv);
    TestConvergence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_convergence.moc"
