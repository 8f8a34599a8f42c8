// The run's timing and users: changes saved while a pass is delivering the queue, another user
// signing in while a pass of the first one is under way, and steps that do not wait for the
// server to be quiet before the next one starts.
#include "convergenceRun.h"

#include "cli/panelCli/panelDevServerSupport.h"
#include "services/offline/offlineTestSupport.h"

#include <QTest>

#include <map>
#include <set>

namespace korvane::test {

namespace {

// A pass of its own that says when it has ended, so that the run can act while it is under way.
QCoro::Task<void> passNoted(ApiController *api, bool *ended)
{
    co_await api->syncPendingOfflineMutations();
    *ended = true;
}

} // namespace

bool ConvergenceRun::concurrencyStep()
{
    const int pick = choose(100);
    if (pick < 9)
        settle(); // a pass the step before left running has ended: these start one of their own
    if (pick < 5) {
        ++m_step;
        savesDuringAPass();
    } else if (pick < 9) {
        ++m_step;
        switchUserDuringAPass();
    } else {
        // The next step starts as soon as its own change is answered: a pass that change started
        // may still be delivering the queue.
        m_hurried = pick < 24;
        return false;
    }
    settle();
    return true;
}

void ConvergenceRun::settleUnlessHurried()
{
    if (m_hurried)
        ++concurrency.hurriedSteps;
    else
        settle();
    m_hurried = false;
}

void ConvergenceRun::saveAnyChange()
{
    ++m_step; // every change has a step of its own: its markers and codes name it
    switch (choose(6)) {
    case 0:
        editRecord(true);
        break;
    case 1:
        editRecord(false);
        break;
    case 2:
        cashMovement();
        break;
    case 3:
        stockMovement(false);
        break;
    case 4:
        transfer();
        break;
    default:
        createRecord(true);
        break;
    }
}

bool ConvergenceRun::queueSomethingToDeliver()
{
    fx.server.resumeListening();
    awaitTask(fx.api->refreshOfflineState());
    if (fx.api->pendingCount.get() == 0) {
        fx.server.stopListening();
        for (int i = 1 + choose(3); i > 0; --i)
            saveAnyChange();
        fx.server.resumeListening();
        awaitTask(fx.api->refreshOfflineState());
    }
    return fx.api->pendingCount.get() > 0;
}

int ConvergenceRun::holdAPassMidway(bool &ended, bool requests)
{
    // Keyed changes are held while the pass delivers: it is let through a few and then waits on one.
    (requests ? fx.server.faults().holdRequests : fx.server.faults().holdAnswers) = true;
    const int through = choose(3);
    int let = 0;
    for (;;) {
        (void)QTest::qWaitFor([&] { return fx.server.heldCount() > 0 || ended; }, 30000);
        if (ended || fx.server.heldCount() == 0 || let == through)
            break;
        let += fx.server.releaseHeld();
    }
    fx.server.faults().holdRequests = fx.server.faults().holdAnswers = false;
    return let;
}

void ConvergenceRun::savesDuringAPass()
{
    if (!queueSomethingToDeliver()) {
        log(QStringLiteral("nothing waits for a pass to save during"));
        return;
    }
    bool ended = false;
    QCoro::Task<void> pass = passNoted(fx.api.get(), &ended);
    const int let = holdAPassMidway(ended, false);
    log(QStringLiteral("pass under way (%1 delivered, %2 held); changes saved meanwhile")
            .arg(let)
            .arg(fx.server.heldCount()));
    const bool underWay = !ended;
    const int saves = 1 + choose(3);
    for (int i = 0; i < saves; ++i)
        saveAnyChange();
    if (underWay) {
        ++concurrency.passesWithSaves;
        concurrency.savedDuringPasses += saves;
    }
    fx.server.releaseHeld();
    awaitTask(std::move(pass));
    log(QStringLiteral("the pass ends; %1 waiting").arg(fx.api->pendingCount.get()));
}

void ConvergenceRun::switchUserDuringAPass()
{
    if (!queueSomethingToDeliver()) {
        log(QStringLiteral("nothing waits for a pass to sign out during"));
        return;
    }
    const bool requests = choose(2) == 0;
    bool ended = false;
    QCoro::Task<void> pass = passNoted(fx.api.get(), &ended);
    const int let = holdAPassMidway(ended, requests);
    // Seed user 1 works in the same company, seed user 2 in another one.
    const int other = 1 + choose(2);
    awaitTask(fx.api->logout());
    const devserver::DemoCredentials &who = fx.server.demoUsers().at(std::size_t(other));
    const bool signedIn = awaitTask(fx.api->login(who.email, who.password)).success();
    ++concurrency.switches;
    log(QStringLiteral("%1 %2 on its way after %3; user %4 signs in%5")
            .arg(requests ? "request" : "answer")
            .arg(fx.server.heldCount())
            .arg(let)
            .arg(other)
            .arg(signedIn ? "" : " (refused)"));
    fx.server.releaseHeld();
    awaitTask(std::move(pass));
    if (signedIn && other == 1) {
        // The other user's own work in the company, delivered as theirs.
        ++m_step;
        createRecord(true);
    }
    awaitTask(fx.api->syncPendingOfflineMutations());
    awaitTask(fx.api->logout());
    if (!fx.signIn())
        noteFault(QStringLiteral("sign-in"), QStringLiteral("the first user could not sign in again"));
    // The workspace reads its lists when it opens: what the other user read in between answered
    // the same addresses, and a cached answer is its reader's. The sign-in starts a pass of the
    // first user's waiting changes; a list read while it delivers is not kept for reading offline
    // (it may or may not hold them), and the account the other user made would then never be in
    // a list this user keeps. The reads wait for that pass, as after the last step's sign-in.
    (void)QTest::qWaitFor([this] { return !fx.api->syncing(); }, 30000);
    reloadLists();
    awaitTask(fx.api->refreshOfflineState());
    log(QStringLiteral("the first user signs in again; %1 waiting").arg(fx.api->pendingCount.get()));
}

void ConvergenceRun::anotherUserWhileOursWait()
{
    settle();
    // A fault set for the next change (a dropped answer) is not the sign-ins' to meet.
    fx.server.faults() = {};
    // Ours wait: a payment and an account kept while the server is away.
    fx.server.stopListening();
    ++m_step;
    cashMovement();
    ++m_step;
    createRecord(true);
    // Every run reads its own screens offline once while something of its user waits: the cash
    // shows in its account's table row, dialog and statement, the new account in the list.
    offlineCheckpoint();
    awaitTask(fx.api->refreshOfflineState());
    const int ours = fx.api->pendingCount.get();
    ++m_step;
    awaitTask(fx.api->logout()); // the server is away: the session ends here
    fx.server.resumeListening();
    // A pass of ours under way when the session ended ends before the other user reads: an
    // answer read while it delivers is not kept for reading offline.
    (void)QTest::qWaitFor([this] { return !fx.api->syncing(); }, 30000);
    const devserver::DemoCredentials &who = fx.server.demoUsers().at(1);
    if (!awaitTask(fx.api->login(who.email, who.password)).success()) {
        noteFault(QStringLiteral("sign-in"), QStringLiteral("the second user could not sign in"));
    } else {
        log(QStringLiteral("user 1 signs in on this computer; %1 of ours waiting").arg(ours));
        if (fx.api->pendingCount.get() != 0)
            noteFault(QStringLiteral("other-user-rows"),
                      QStringLiteral("user 1 counts %1 waiting changes").arg(fx.api->pendingCount.get()));
        // Their screens read online, as they open them, then offline: the server's figures alone,
        // and no record of ours that the server does not hold yet.
        const auto checkTheirs = [this] {
            reloadLists();
            for (const auto &[code, record] : m_accounts)
                if (record.expected && !serverRecord("accounts", "accountCode", code)
                    && !listId(panel->core().accounts, "accountCode", code).isEmpty())
                    noteFault(QStringLiteral("other-user-rows"),
                              QStringLiteral("user 1 sees %1, still ours").arg(code));
            checkOfflineBalances({});
            checkOfflineStock({}, {});
        };
        checkTheirs();
        settle();
        fx.server.stopListening();
        log(QStringLiteral("user 1 reads offline (server stops)"));
        checkTheirs();
        awaitTask(fx.api->logout());
        fx.server.resumeListening();
    }
    if (!fx.signIn())
        noteFault(QStringLiteral("sign-in"), QStringLiteral("the first user could not sign in again"));
    reloadLists();
    awaitTask(fx.api->refreshOfflineState());
    log(QStringLiteral("the first user signs in again; %1 waiting").arg(fx.api->pendingCount.get()));
}

void ConvergenceRun::checkSenders()
{
    // Every change went out as the user who made it: the rows of one user were carried out by
    // one user of the server, and no two users' rows by the same one.
    RawDatabase db(databaseFileIn(fx.appData.filePath(QStringLiteral("client1"))));
    const std::vector<QStringList> rows =
        db.query(QStringLiteral("SELECT idempotency_key, COALESCE(user_key, '') FROM offline_outbox"));
    std::map<QString, std::set<QString>> sendersOf;
    for (const QStringList &row : rows)
        for (const QString &sender : fx.server.usersOfKey(row[0]))
            sendersOf[row[1]].insert(sender);
    std::map<QString, QString> ownerOf;
    for (const auto &[owner, senders] : sendersOf) {
        if (senders.size() > 1)
            noteFault(QStringLiteral("sent-as-another-user"),
                      QStringLiteral("changes of one user went out as %1 users").arg(senders.size()));
        for (const QString &sender : senders)
            if (!ownerOf.emplace(sender, owner).second)
                noteFault(QStringLiteral("sent-as-another-user"),
                          QStringLiteral("changes of two users went out as one user (%1)").arg(sender));
    }
}

} // namespace korvane::test
