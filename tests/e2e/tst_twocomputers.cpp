// Two computers of one company, each with its own profile and outbox, against the development
// server: both read a record, both change it while away, and they come back in either order.
// Judged: no edit goes over a change it did not see, every conflict is told, edits of different
// fields both arrive, and each computer's read of the record equals the server's. Each rule of
// the pass is switched off once to show that the judgement fails without it.
// Then seeded runs (twoComputersRun.h) through a proxy that cuts requests, with server restarts:
// a few seeds every time; KORVANE_TWOCOMPUTERS_SEEDS ("1-100" or "4,9") plays others, and
// KORVANE_TWOCOMPUTERS_AT_ONCE=1 lets both computers' passes run at the same time.
#include "cli/apiCli/apiController.h"

#include "seedList.h"
#include "services/offline/offlineConflicts.h"
#include "support/testEntry.h"
#include "twoComputersRun.h"
#include "tools/devserver/devServerFixture.h"

#include <QTest>

namespace tst_twocomputers {

using namespace korvane;
using namespace korvane::test;

namespace {

struct Computer
{
    InMemorySecureStorage secrets;
    std::unique_ptr<ApiController> api;
    std::vector<OfflineConflict> told;
};

struct TwoComputers : DevFixture
{
    Computer a;
    Computer b;

    TwoComputers()
    {
        if (!signIn())
            qFatal("sign-in failed");
        for (Computer *c : {&a, &b})
            join(*c);
    }

    // The computer signed in to the server at `apiRoot` (the server itself when empty).
    void join(Computer &c, const QString &apiRoot = {})
    {
        c.api = makeClient(c.secrets, apiRoot);
        const auto &demo = server.demoCredentials();
        if (!awaitTask(c.api->login(demo.email, demo.password)).success())
            qFatal("sign-in failed");
        QObject::connect(c.api.get(), &ApiController::changesEndedInConflict,
                         [&c](const std::vector<OfflineConflict> &conflicts) {
                             c.told.insert(c.told.end(), conflicts.begin(), conflicts.end());
                         });
    }

    // Read again from the server, the computer back online.
    Json read(Computer &c, const QString &path)
    {
        c.api->isOffline.set(false);
        const ApiResult answer = awaitTask(c.api->get(path));
        return answer.success() ? answer.data() : Json();
    }

    // The change kept while away, with what this computer read of the record.
    void keepAway(Computer &c, const QString &path, const Json &asRead, Json changes, bool versioned)
    {
        const std::optional<QString> version = QString::fromStdString(jsonText(jsonMember(asRead, "updatedAt")));
        const Json readAs = offlineReadRecord(asRead, changes, version);
        if (versioned)
            changes["expectedUpdatedAt"] = jsonMember(asRead, "updatedAt");
        c.api->isOffline.set(true);
        const ApiResult queued = awaitTask(c.api->patch(path, std::move(changes), readAs));
        if (queued.codeText() != "OFFLINE_QUEUED")
            qFatal("change not kept");
    }

    // A despatch draft made on the server; its path.
    QString makeDraft(const Json &draft)
    {
        const ApiResult created = post(company(QStringLiteral("/despatches")), draft);
        if (!created.success())
            qFatal("draft not made");
        return company(QStringLiteral("/despatches/")) + QString::fromStdString(jsonText(created.data()["id"]));
    }

    // An account both read; then, both away, A changes its telephone and B its e-mail. Its path.
    QString telephoneAndEmailKeptAway()
    {
        const ApiResult created =
            post(company(QStringLiteral("/accounts")),
                 Json{{"accountName", "Yıldız Ltd"}, {"telephone", "0312 111 11 11"}, {"email", "info@yildiz.com.tr"}});
        if (!created.success())
            qFatal("account not made");
        const QString path =
            company(QStringLiteral("/accounts/")) + QString::fromStdString(jsonText(created.data()["id"]));
        const Json readByA = read(a, path);
        const Json readByB = read(b, path);
        keepAway(a, path, readByA, Json{{"telephone", "0312 222 22 22"}}, true);
        keepAway(b, path, readByB, Json{{"email", "satis@yildiz.com.tr"}}, true);
        return path;
    }

    void deliver(Computer &c) { QVERIFY(awaitTask(c.api->syncPendingOfflineMutations()).ok()); }
};

} // namespace

class TestTwoComputers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsOfDifferentFieldsBothArrive_data();
    void editsOfDifferentFieldsBothArrive();
    void draftEditsNeverOverwriteUnseen_data();
    void draftEditsNeverOverwriteUnseen();
    void draftEditWhoseAnswerWasLostIsNoConflict();
    void retryOfUnknownFateIsNoConflict_data();
    void retryOfUnknownFateIsNoConflict();
    void seededRuns_data();
    void seededRuns();
    void eachRuleMattersToTheSeededRuns_data();
    void eachRuleMattersToTheSeededRuns();
};

void TestTwoComputers::editsOfDifferentFieldsBothArrive_data()
{
    QTest::addColumn<bool>("bFirst");
    QTest::addColumn<bool>("retryOn");
    QTest::addColumn<bool>("holds"); // whether the judgement holds
    QTest::newRow("B first") << true << true << true;
    QTest::newRow("A first") << false << true << true;
    QTest::newRow("B first, retry switched off") << true << false << false;
}

// A edits only the telephone, B only the e-mail of the same account, both away.
void TestTwoComputers::editsOfDifferentFieldsBothArrive()
{
    QFETCH(bool, bFirst);
    QFETCH(bool, retryOn);
    QFETCH(bool, holds);
    TwoComputers f;
    ApiController::ConflictRules rules;
    rules.retryUntouchedFields = retryOn;
    f.a.api->setConflictRules(rules);
    f.b.api->setConflictRules(rules);

    const QString path = f.telephoneAndEmailKeptAway();

    f.deliver(bFirst ? f.b : f.a);
    f.deliver(bFirst ? f.a : f.b);

    const Json server = f.get(path).data();
    const bool bothArrived = jsonText(server["telephone"]) == "0312 222 22 22"
                             && jsonText(server["email"]) == "satis@yildiz.com.tr";
    const bool noConflict = f.a.told.empty() && f.b.told.empty() && f.a.api->conflictCount.get() == 0
                            && f.b.api->conflictCount.get() == 0;
    QCOMPARE(bothArrived && noConflict, holds);
    // What is told always matches what happened: a conflict left is a conflict told.
    QCOMPARE(int(f.a.told.size()), f.a.api->conflictCount.get());
    QCOMPARE(int(f.b.told.size()), f.b.api->conflictCount.get());
    // Read again, both show the server's record.
    QCOMPARE(dumped(f.read(f.b, path)["telephone"]), dumped(server["telephone"]));
    QCOMPARE(dumped(f.read(f.b, path)["email"]), dumped(server["email"]));
}

void TestTwoComputers::draftEditsNeverOverwriteUnseen_data()
{
    QTest::addColumn<bool>("checkOn");
    QTest::addColumn<bool>("holds");
    QTest::newRow("version checked before the replay") << true << true;
    QTest::newRow("check switched off") << false << false;
}

// A sets the note of a despatch draft, B changes only its type; both away; A delivers, then B.
// A draft goes whole and without a version.
void TestTwoComputers::draftEditsNeverOverwriteUnseen()
{
    QFETCH(bool, checkOn);
    QFETCH(bool, holds);
    TwoComputers f;
    ApiController::ConflictRules rules;
    rules.checkVersionBeforeReplay = checkOn;
    f.a.api->setConflictRules(rules);
    f.b.api->setConflictRules(rules);

    const Json draft = Json{{"documentNo", "IRS-7"}, {"despatchType", "SEVK"}, {"note", ""}};
    const QString path = f.makeDraft(draft);
    const Json readByA = f.read(f.a, path);
    const Json readByB = f.read(f.b, path);
    Json byA = draft;
    byA["note"] = "A: teslim 10:00";
    Json byB = draft;
    byB["despatchType"] = "IADE";
    f.keepAway(f.a, path, readByA, byA, false);
    f.keepAway(f.b, path, readByB, byB, false);

    f.deliver(f.a);
    f.deliver(f.b);

    const Json server = f.get(path).data();
    const bool noteKept = jsonText(server["note"]) == "A: teslim 10:00";
    const bool told = f.b.told.size() == 1 && f.b.api->conflictCount.get() == 1;
    QCOMPARE(noteKept && told, holds);
    if (holds) {
        // B's change is shown with the draft as it is now.
        QCOMPARE(f.b.told.front().path, path);
        QCOMPARE(dumped(f.b.told.front().current["note"]), dumped(Json("A: teslim 10:00")));
        QCOMPARE(dumped(f.b.told.front().body["despatchType"]), dumped(Json("IADE")));
    }
    QCOMPARE(dumped(f.read(f.b, path)["note"]), dumped(server["note"]));
}

// Found by the seeded runs (seed 1): a draft edit whose first attempt the server carried out but
// whose answer was lost; the next pass found the draft's version moved by the edit itself and
// ended it in conflict.
void TestTwoComputers::draftEditWhoseAnswerWasLostIsNoConflict()
{
    TwoComputers f;
    const Json draft = Json{{"documentNo", "IRS-8"}, {"despatchType", "SEVK"}, {"note", ""}};
    const QString path = f.makeDraft(draft);
    const Json readByA = f.read(f.a, path);
    Json byA = draft;
    byA["note"] = "A: teslim 10:00";
    f.keepAway(f.a, path, readByA, byA, false);
    // A second edit of the draft, made on the same read.
    byA["despatchType"] = "IADE";
    f.keepAway(f.a, path, readByA, byA, false);

    f.server.faults().dropAnswers = 1;
    f.deliver(f.a);
    QCOMPARE(jsonText(f.get(path).data()["note"]), std::string("A: teslim 10:00")); // carried out
    QCOMPARE(f.a.api->pendingCount.get(), 2); // its answer lost, the second edit behind it
    f.deliver(f.a);

    QCOMPARE(f.a.api->pendingCount.get(), 0);
    QCOMPARE(f.a.api->conflictCount.get(), 0);
    QVERIFY(f.a.told.empty());
    QCOMPARE(jsonText(f.get(path).data()["note"]), std::string("A: teslim 10:00"));
    QCOMPARE(jsonText(f.get(path).data()["despatchType"]), std::string("IADE"));
}

void TestTwoComputers::retryOfUnknownFateIsNoConflict_data()
{
    QTest::addColumn<bool>("reachedServer");
    QTest::addColumn<bool>("readCut"); // the next pass's read of the record is cut too
    QTest::newRow("retry cut before the server") << false << false;
    QTest::newRow("retry carried out, its answer cut") << true << false;
    QTest::newRow("retry carried out, then the read of the record cut") << true << true;
}

// Found by the seeded runs (seed 99): A changes the telephone, B the e-mail of one account, both
// away. B's edit is refused for A's version and sent again on it, but the link cuts that retry.
// A changes the city meanwhile. B's next pass meets its first refusal again under its key, which
// holds the record as it was then; it must go once more on the record as it is now.
void TestTwoComputers::retryOfUnknownFateIsNoConflict()
{
    QFETCH(bool, reachedServer);
    QFETCH(bool, readCut);
    TwoComputers f;
    CuttingProxy link(f.server.port(), 1);
    QVERIFY(link.listen());
    f.join(f.b, link.apiRoot(QString::fromLatin1(devserver::DevServer::kApiPath)));
    // Only a retry on a new version (its key derived from the first) is cut, and reads when asked.
    bool cutReads = false;
    link.setCuttable([&cutReads](const devserver::HttpRequest &request) {
        return request.header("Idempotency-Key").contains("-v") || (cutReads && request.method == "GET");
    });

    const QString path = f.telephoneAndEmailKeptAway();
    f.deliver(f.a);

    link.setRates(reachedServer ? CuttingProxy::Rates{0, 1} : CuttingProxy::Rates{1, 0});
    f.b.api->isOffline.set(false);
    f.deliver(f.b);
    QCOMPARE(f.b.api->pendingCount.get(), 1);
    QCOMPARE(jsonText(f.get(path).data()["email"]) == "satis@yildiz.com.tr", reachedServer);

    const Json now = f.get(path).data();
    QVERIFY(f.patch(path, Json{{"city", "Ankara"}, {"expectedUpdatedAt", now["updatedAt"]}}).success());
    if (readCut) {
        // The record now cannot be read: the edit waits, never a conflict on a record unseen.
        link.setRates({1, 0});
        cutReads = true;
        f.b.api->isOffline.set(false);
        f.deliver(f.b);
        QCOMPARE(f.b.api->pendingCount.get(), 1);
        QCOMPARE(f.b.api->conflictCount.get(), 0);
    }
    link.setRates({});
    f.b.api->isOffline.set(false);
    f.deliver(f.b);

    QCOMPARE(f.b.api->pendingCount.get(), 0);
    QCOMPARE(f.b.api->conflictCount.get(), 0);
    QVERIFY(f.b.told.empty());
    const Json server = f.get(path).data();
    QCOMPARE(jsonText(server["telephone"]), std::string("0312 222 22 22"));
    QCOMPARE(jsonText(server["email"]), std::string("satis@yildiz.com.tr"));
    QCOMPARE(jsonText(server["city"]), std::string("Ankara"));
}

namespace {

// Seeds that run every time: between them they restart the server mid-pass with and without the
// sessions, and meet conflicts of drafts and of accounts.
const QList<quint32> kEverydaySeeds = {1, 2, 3};

QList<quint32> seedsOfTheRun() { return seedsToRun("KORVANE_TWOCOMPUTERS_SEEDS", kEverydaySeeds); }

void reportRun(const TwoComputersRun &run, const char *row)
{
    const TwoComputersRun::Figures &f = run.figures;
    qInfo("seed %u (%s): %d changes kept offline, %d made online, %d conflicts, %d passes, %d cuts before the "
          "server, %d after it, %d restarts (%d dropping sessions), %d sign-ins again, %d check-then-send races, "
          "%d retries refused in a race, %d faults",
          run.seed(), row, f.changes, f.onlineChanges, f.conflicts, f.passes, f.cutsBefore, f.cutsAfter, f.restarts,
          f.sessionsDropped, f.signIns, f.checkThenSendRaces, f.retryRaces, int(run.faults.size()));
}

} // namespace

void TestTwoComputers::seededRuns_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("twoUsers");
    for (const quint32 seed : seedsOfTheRun()) {
        QTest::addRow("seed %u, one user on two devices", seed) << seed << false;
        QTest::addRow("seed %u, two users", seed) << seed << true;
    }
}

void TestTwoComputers::seededRuns()
{
    QFETCH(quint32, seed);
    QFETCH(bool, twoUsers);
    TwoComputersRun::Options options;
    options.twoUsers = twoUsers;
    options.passesAtOnce = qEnvironmentVariableIntValue("KORVANE_TWOCOMPUTERS_AT_ONCE") != 0;
    TwoComputersRun run(seed, options);
    run.play();
    reportRun(run, twoUsers ? "two users" : "one user");
    if (!run.faults.isEmpty())
        qWarning().noquote() << (run.faults + QStringList{QStringLiteral("--- trace ---")} + run.trace).join(u'\n');
    QVERIFY2(run.faults.isEmpty(), qPrintable(run.faultKinds.join(u',')));
}

void TestTwoComputers::eachRuleMattersToTheSeededRuns_data()
{
    QTest::addColumn<bool>("checkOn");
    QTest::addColumn<bool>("retryOn");
    QTest::addColumn<QString>("fault"); // what the everyday seeds find without the rule
    QTest::newRow("version check before a draft's replay switched off")
        << false << true << QStringLiteral("applied-over-unseen");
    QTest::newRow("retry of untouched fields switched off")
        << true << false << QStringLiteral("conflict-without-cause");
}

// Without either rule the everyday seeds fail the judgement, with the fault the rule prevents.
void TestTwoComputers::eachRuleMattersToTheSeededRuns()
{
    QFETCH(bool, checkOn);
    QFETCH(bool, retryOn);
    QFETCH(QString, fault);
    if (!qEnvironmentVariableIsEmpty("KORVANE_TWOCOMPUTERS_SEEDS"))
        QSKIP("only with the everyday seeds");
    QStringList found;
    for (const quint32 seed : kEverydaySeeds) {
        TwoComputersRun::Options options;
        options.rules.checkVersionBeforeReplay = checkOn;
        options.rules.retryUntouchedFields = retryOn;
        TwoComputersRun run(seed, options);
        run.play();
        reportRun(run, "a rule switched off");
        found += run.faultKinds;
    }
    QVERIFY2(found.contains(fault), qPrintable(found.join(u',')));
}

KORVANE_TEST_GUILESS_MAIN(TestTwoComputers)

} // namespace tst_twocomputers
#include "tst_twocomputers.moc"
