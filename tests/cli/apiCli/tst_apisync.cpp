// The synchronisation pass against real local servers: replay order, local identifiers,
// outcomes, the pass guard, and a pass killed half-way.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/syncFixture.h"
#include "devServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace korvane;
using namespace korvane::test;
using korvane::devserver::DevServer;
using korvane::devserver::HttpRequest;

namespace {

const QString kRoot = kSyncRoot;
using Fixture = SyncFixture;

// The development server with the client signed in as its first seed user; only the passes a
// test runs.
struct SignedInDev
{
    DevServer dev;
    Fixture f;
    QString company;
    QString accounts;  // the path of the company's accounts
    QString firstUser; // the id of the user signed in first

    SignedInDev()
    {
        QString error;
        if (!dev.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) || !dev.listen())
            qFatal("development server did not start: %s", qPrintable(error));
        company = dev.demoCompanyId();
        accounts = QStringLiteral("/companies/%1/accounts").arg(company);
        f.api = f.makeClient(dev.apiRoot());
        f.api->setAccessToken(std::nullopt);
        f.api->setSyncIntervalMs(24 * 3600 * 1000);
        if (awaitTask(f.api->initializeOfflineSupport()).ok())
            firstUser = signIn(0);
        if (firstUser.isEmpty())
            qFatal("client did not sign in");
    }
    // Signs the seed user in; their id, "" when refused.
    QString signIn(int user)
    {
        const korvane::devserver::DemoCredentials &who = dev.demoUsers().at(size_t(user));
        const ApiResult answer = awaitTask(f.api->login(who.email, who.password));
        return QString::fromStdString(jsonText(jsonMember(jsonMember(answer.data(), "user"), "id")));
    }
    ApiResult queueAccount(int n)
    {
        const Json body{{"name", "Çevrimdışı Cari " + std::to_string(n)}, {"accountType", "CUSTOMER"}};
        return awaitTask(f.api->post(accounts, {.body = body}));
    }
    Json record(const char *collection, const char *id) const
    {
        for (const Json &row : dev.records(company, QString::fromLatin1(collection)))
            if (jsonText(jsonMember(row, "id")) == id)
                return row;
        return nullptr;
    }
};

Json created(const char *id)
{
    Json data = Json::object();
    data["id"] = id;
    return data;
}

QString localIdOf(const ApiResult &queued) { return QString::fromStdString(jsonText(queued.data()["id"])); }
QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

// An account as the server answers an edit of it: its id and the version it now has.
Json version(const char *updatedAt)
{
    Json data = created("a1");
    data["updatedAt"] = updatedAt;
    return data;
}

const char *const kRead = "2026-03-01T10:00:00.000Z";       // the version the user's list showed
const char *const kFirstEdit = "2026-03-04T10:00:01.000Z";  // the server's after the first edit
const char *const kSecondEdit = "2026-03-04T10:00:02.000Z"; // and after the second
const QString kWaiting =
    QStringLiteral("Bu işlem daha önce çevrimdışı oluşturulan bir kaydın sunucu kimliğini bekliyor.");
const QString kCreationLost = QStringLiteral(
    "Bu işlem, çevrimdışı oluşturulan ve sunucuya aktarılamayan bir kayda bağlı olduğu için gönderilmedi.");

} // namespace

class TestApiSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceIdIsKeptAcrossStarts();
    void lastUserIsKeptAcrossStarts();
    void createThenChangeOfTheLocalRecord();
    void localIdOfTheFirstAttempt_data();
    void localIdOfTheFirstAttempt();
    void lostCreationEndsItsDependants_data();
    void lostCreationEndsItsDependants();
    void waitingChangesNeverFillTheBatch();
    void deliveredVersionOutlivesThePass_data();
    void deliveredVersionOutlivesThePass();
    void versionOfAnEarlierEditIsSupersededByTheNext();
    void clockSetBackKeepsTheOrder();
    void deliveryCountsFromTheAttemptThatMadeIt_data();
    void deliveryCountsFromTheAttemptThatMadeIt();
    void firstAttemptInFlightIsLeftToIt();
    void requestInProgressIsNotOffline();
    void unreadableAnswerToACreation_data();
    void unreadableAnswerToACreation();
    void outcomes_data();
    void outcomes();
    void sessionLostWhileChangesWait_data();
    void sessionLostWhileChangesWait();
    void passBelongsToItsUser_data();
    void passBelongsToItsUser();
    void onlineEditWaitsBehindAKeptEdit();
    void reversalWaitsForItsPosting();
    void onlineEditAfterADeliveredKeptEdit();
    void editByServerIdAfterTheCreationWasDelivered();
    void sixtyRowsTakeTwoPasses();
    void onePassAtATime();
    void timerStartsPasses();
    void snapshotIsReadLikeAnAnswer();
    void discardRemovesAProblem();
    void killedPassReplaysWithTheSameKey();
};

void TestApiSync::deviceIdIsKeptAcrossStarts()
{
    Fixture f;
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    const QString id = f.api->deviceId();
    QVERIFY2(QRegularExpression(QStringLiteral("^windows-\\d+-\\d+$")).match(id).hasMatch(), qPrintable(id));
    QVERIFY(!f.api->lastSyncAt.get());
    QVERIFY(f.api->offlineReady());

    auto again = f.makeClient(f.server.baseUrl() + kRoot);
    QVERIFY(awaitTask(again->initializeOfflineSupport()).ok());
    QCOMPARE(again->deviceId(), id);
    // The device header goes with keyed requests from the first one on.
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeOk(created("a1")));
    f.queueCreate("x");
    auto moreAgain = f.makeClient(f.server.baseUrl() + kRoot);
    Q_UNUSED(moreAgain);
    QCOMPARE(f.server.requests().last().header("X-Korvane-Device-Id"), id.toUtf8());
}

void TestApiSync::lastUserIsKeptAcrossStarts()
{
    Fixture f;
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    f.api->setOfflineUserKey(QStringLiteral("u1"));
    QVERIFY(waitUntil([&] {
        return RawDatabase(databaseFileIn(f.appData.path()))
                   .query(QStringLiteral("SELECT value FROM offline_meta WHERE key = 'user_key'"))
                   .size()
               == 1;
    }));
    auto next = f.makeClient(f.server.baseUrl() + kRoot);
    QCOMPARE(next->offlineUserKey(), QString());
    QVERIFY(awaitTask(next->initializeOfflineSupport()).ok());
    QCOMPARE(next->offlineUserKey(), QStringLiteral("u1"));
}

void TestApiSync::createThenChangeOfTheLocalRecord()
{
    Fixture f;
    QString localId;
    f.whileOffline([&] {
        const ApiResult queued = f.queueCreate("Yılmaz");
        localId = QString::fromStdString(jsonText(queued.data()["id"]));
        Json patch = Json::object();
        patch["phone"] = "0555";
        awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, patch));
    });
    QVERIFY(localId.startsWith(QLatin1String("offline:")));
    QCOMPARE(f.api->pendingCount.get(), 2);

    Json wrapped = Json::object();
    wrapped["account"] = created("srv-1");
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeOk(wrapped, {}, 201));
    f.server.on("PATCH", f.path("/companies/c1/accounts/srv-1"), envelopeOk(created("srv-1")));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[1].rawPath, f.path("/companies/c1/accounts/srv-1").toUtf8());
    const auto rows = f.rows(QStringLiteral("status, idempotency_key"));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(rows[i][0], QStringLiteral("SYNCED"));
        QCOMPARE(QString::fromUtf8(sent[i].header("Idempotency-Key")), rows[i][1]);
        QCOMPARE(QString::fromUtf8(sent[i].header("X-Korvane-Offline-Mutation-Id")), rows[i][1]);
    }
    QCOMPARE(f.api->syncRevision.get(), 1);
    QVERIFY(f.api->lastSyncAt.get().has_value());
    QCOMPARE(f.api->pendingCount.get(), 0);
    QVERIFY(!f.api->isOffline.get());
}

void TestApiSync::localIdOfTheFirstAttempt_data()
{
    QTest::addColumn<bool>("creationDelivered");
    QTest::newRow("creation delivered: sent under the server's id") << true;
    QTest::newRow("creation still waiting: kept, not sent") << false;
}

void TestApiSync::localIdOfTheFirstAttempt()
{
    QFETCH(bool, creationDelivered);
    Fixture f;
    QString localId;
    f.whileOffline([&] {
        localId =
            localIdOf(awaitTask(f.api->post(QStringLiteral("/companies/c1/invoices"), {.body = Json{{"no", "F-1"}}})));
    });
    if (creationDelivered) {
        f.server.on("POST", f.path("/companies/c1/invoices"), envelopeOk(created("srv-1"), {}, 201));
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
        f.server.clearRequests();
    }
    // Online as far as the client knows, and the invoice list on screen not read again yet.
    f.api->isOffline.set(false);
    f.server.on("POST", f.path("/companies/c1/invoices/*/post"), envelopeOk());
    const ApiResult posted =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/invoices/%1/post").arg(localId), {.body = Json::object()}));

    const auto rows = f.rows(QStringLiteral("status"));
    if (creationDelivered) {
        QVERIFY(posted.success());
        QCOMPARE(posted.codeText(), std::string());
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().front().rawPath, f.path("/companies/c1/invoices/srv-1/post").toUtf8());
        QCOMPARE(rows[1][0], QStringLiteral("SYNCED"));
    } else {
        QCOMPARE(posted.codeText(), std::string("OFFLINE_QUEUED"));
        QCOMPARE(f.server.requests().size(), 0);
        QCOMPARE(rows[1][0], QStringLiteral("PENDING"));
        QCOMPARE(f.api->pendingCount.get(), 2);
    }
}

void TestApiSync::lostCreationEndsItsDependants_data()
{
    QTest::addColumn<ScriptedAnswer>("creationAnswer");
    QTest::addColumn<bool>("discardCreation");
    QTest::addColumn<QString>("creationStatus");

    QTest::newRow("creation refused") << envelopeFail(422, "VALIDATION_ERROR", "Eksik") << false << "FAILED";
    QTest::newRow("creation in conflict") << envelopeFail(409, "RECORD_CONFLICT", "Var") << false << "CONFLICT";
    QTest::newRow("creation discarded") << envelopeFail(409, "RECORD_CONFLICT", "Var") << true << "DISCARDED";
}

void TestApiSync::lostCreationEndsItsDependants()
{
    QFETCH(ScriptedAnswer, creationAnswer);
    QFETCH(bool, discardCreation);
    QFETCH(QString, creationStatus);
    Fixture f;
    f.whileOffline([&] {
        const QString localId = localIdOf(f.queueCreate("Yılmaz"));
        awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, Json{{"phone", "0555"}}));
        awaitTask(
            f.api->post(QStringLiteral("/companies/c1/accounts/%1/archive").arg(localId), {.body = Json::object()}));
    });
    f.server.on("POST", f.path("/companies/c1/accounts"), creationAnswer);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    if (discardCreation)
        awaitTask(f.api->discardOfflineMutation(f.rows(QStringLiteral("mutation_id"))[0][0]));

    const auto rows = f.rows(QStringLiteral("status, last_error"));
    QCOMPARE(rows[0][0], creationStatus);
    for (int i = 1; i <= 2; ++i)
        QCOMPARE(rows[i], QStringList({QStringLiteral("FAILED"), kCreationLost}));
    // Nothing waits any more: the badge counts problems the user can remove.
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.api->conflictCount.get(), discardCreation ? 2 : 3);
    QCOMPARE(f.server.requests().size(), 1);

    awaitTask(f.api->discardOfflineMutation(f.rows(QStringLiteral("mutation_id"))[1][0]));
    QCOMPARE(f.rows(QStringLiteral("status"))[1][0], QStringLiteral("DISCARDED"));
    QCOMPARE(f.api->conflictCount.get(), discardCreation ? 1 : 2);
}

void TestApiSync::waitingChangesNeverFillTheBatch()
{
    Fixture f;
    f.whileOffline([&] {
        const QString localId = localIdOf(f.queueCreate("Yılmaz"));
        for (int i = 0; i < 55; ++i)
            awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, Json{{"n", i}}));
        awaitTask(f.api->post(QStringLiteral("/companies/c1/products"), {.body = Json{{"name", "Vida"}}}));
    });
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeFail(422, "VALIDATION_ERROR", "Eksik"));
    f.server.on("POST", f.path("/companies/c1/products"), envelopeOk(created("p1")));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    // The change behind the 55 that can never go is delivered.
    QCOMPARE(f.server.countTo("POST", f.path("/companies/c1/products")), 1);
    QCOMPARE(f.server.countTo("PATCH", f.path("/companies/c1/accounts/**")), 0);
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.api->conflictCount.get(), 56);
}

void TestApiSync::deliveredVersionOutlivesThePass_data()
{
    QTest::addColumn<int>("before");       // changes queued before the two edits
    QTest::addColumn<bool>("failBetween"); // the second edit first meets a 503
    QTest::addColumn<bool>("restart");     // the application starts again between the passes

    QTest::newRow("503 between the two edits") << 0 << true << false;
    QTest::newRow("the two edits on both sides of the 50-row batch") << 49 << false << false;
    QTest::newRow("a restart between the passes") << 0 << true << true;
}

void TestApiSync::deliveredVersionOutlivesThePass()
{
    QFETCH(int, before);
    QFETCH(bool, failBetween);
    QFETCH(bool, restart);
    Fixture f;
    const QString account = QStringLiteral("/companies/c1/accounts/a1");
    f.whileOffline([&] {
        for (int i = 0; i < before; ++i)
            awaitTask(f.api->post(QStringLiteral("/companies/c1/products"), {.body = Json{{"n", i}}}));
        // Both edits were made on this computer against the version the list showed.
        awaitTask(f.api->patch(account, Json{{"phone", "0555"}, {"expectedUpdatedAt", kRead}}));
        awaitTask(f.api->patch(account, Json{{"email", "a@b.c"}, {"expectedUpdatedAt", kRead}}));
    });
    f.server.on("POST", f.path("/companies/c1/products"), envelopeOk(created("p")));
    f.server.on("PATCH", f.path(account), envelopeOk(version(kFirstEdit)));
    if (failBetween)
        f.server.on("PATCH", f.path(account), envelopeFail(503, "", "x"));
    f.server.on("PATCH", f.path(account), envelopeOk(version(kSecondEdit)));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.api->pendingCount.get(), 1);
    if (restart)
        f.api = f.makeClient(f.server.baseUrl() + kRoot);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    const QList<RecordedRequest> edits = f.server.requestsTo("PATCH", f.path(account));
    QCOMPARE(textOf(edits.first().json()["expectedUpdatedAt"]), QString::fromLatin1(kRead));
    // The second edit is checked against what the first one made, not taken for someone else's.
    QCOMPARE(textOf(edits.last().json()["expectedUpdatedAt"]), QString::fromLatin1(kFirstEdit));
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.api->conflictCount.get(), 0);
}

// Two edits kept against the version read; a list read after the first was delivered shows the
// version it made, and a third edit is kept against that. The second edit, delivered against
// the first one's version, supersedes it too: the third is checked against the second's.
void TestApiSync::versionOfAnEarlierEditIsSupersededByTheNext()
{
    Fixture f;
    const QString account = QStringLiteral("/companies/c1/accounts/a1");
    f.whileOffline([&] {
        awaitTask(f.api->patch(account, Json{{"phone", "0555"}, {"expectedUpdatedAt", kRead}}));
        awaitTask(f.api->patch(account, Json{{"email", "a@b.c"}, {"expectedUpdatedAt", kRead}}));
        awaitTask(f.api->patch(account, Json{{"city", "Ordu"}, {"expectedUpdatedAt", kFirstEdit}}));
    });
    f.server.on("PATCH", f.path(account), envelopeOk(version(kFirstEdit)));
    f.server.on("PATCH", f.path(account), envelopeOk(version(kSecondEdit)));
    f.server.on("PATCH", f.path(account), envelopeOk(version("2026-03-01T10:00:03.000Z")));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    const QList<RecordedRequest> edits = f.server.requestsTo("PATCH", f.path(account));
    QCOMPARE(edits.size(), 3);
    QCOMPARE(textOf(edits.at(1).json()["expectedUpdatedAt"]), QString::fromLatin1(kFirstEdit));
    QCOMPARE(textOf(edits.at(2).json()["expectedUpdatedAt"]), QString::fromLatin1(kSecondEdit));
    QCOMPARE(f.api->pendingCount.get(), 0);
}

void TestApiSync::clockSetBackKeepsTheOrder()
{
    MicroClock clock(1'772'618'400'000'000); // 4 Mar 2026 10:00 UTC
    ClockScope scope(&clock);
    Fixture f;
    const QString account = QStringLiteral("/companies/c1/accounts/a1");
    f.server.on("GET", f.path("/companies/c1/accounts"),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "a1"}, {"accountName", "İlk"}}})}}));
    QVERIFY(awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts"))).success());
    f.whileOffline([&] {
        awaitTask(f.api->patch(account, Json{{"accountName", "Birinci"}}));
        clock.advanceSeconds(-3600); // the computer's clock is put back an hour
        awaitTask(f.api->patch(account, Json{{"accountName", "İkinci"}}));
    });

    // Laid over the cached list and replayed in the order they were made.
    f.server.stopListening();
    const ApiResult shown = awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts")));
    QCOMPARE(textOf(shown.data()["items"][0]["accountName"]), QStringLiteral("İkinci"));
    f.server.resumeListening();
    f.server.clearRequests();
    f.server.on("PATCH", f.path(account), envelopeOk(created("a1")));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> edits = f.server.requestsTo("PATCH", f.path(account));
    QCOMPARE(edits.size(), 2);
    QCOMPARE(textOf(edits[0].json()["accountName"]), QStringLiteral("Birinci"));
    QCOMPARE(textOf(edits[1].json()["accountName"]), QStringLiteral("İkinci"));
}

void TestApiSync::deliveryCountsFromTheAttemptThatMadeIt_data()
{
    QTest::addColumn<bool>("answerLost"); // the first attempt reached the server, its answer did not come back
    QTest::addColumn<double>("listed");   // the quantity the server lists when the balances are read
    QTest::newRow("answer lost: the list read next holds it") << true << 15.0;
    QTest::newRow("kept while away: delivered after the read") << false << 10.0;
}

// The balances are read between the change's first attempt and its delivery by a pass. A change
// the server made at the first attempt says so when it is sent again ("Idempotent-Replayed"):
// the list read in between already holds it, and the offline read shows it once.
void TestApiSync::deliveryCountsFromTheAttemptThatMadeIt()
{
    QFETCH(bool, answerLost);
    QFETCH(double, listed);
    MicroClock clock(1'772'618'400'000'000); // 4 Mar 2026 10:00 UTC
    ClockScope scope(&clock);
    Fixture f;
    const QString balances = QStringLiteral("/companies/c1/stock/balances");
    const QString movements = QStringLiteral("/companies/c1/stock/movements");
    const Json movement = Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"quantityDelta", 5}};
    ScriptedAnswer lost = envelopeOk(created("sm1"), {}, 201);
    lost.dropBeforeAnswer = true;
    // The delivery is held until the clock has moved on from the read.
    ScriptedAnswer delivery = envelopeOk(created("sm1"), {}, 201);
    delivery.holdTag = QStringLiteral("delivery");
    if (answerLost) {
        delivery.headers.append(qMakePair(QByteArray("Idempotent-Replayed"), QByteArray("true")));
        f.server.on("POST", f.path(movements), lost);
        f.server.on("POST", f.path(movements), delivery);
        QCOMPARE(awaitTask(f.api->post(movements, {.body = movement})).codeText(), std::string("OFFLINE_QUEUED"));
    } else {
        f.server.on("POST", f.path(movements), delivery);
        f.whileOffline([&] { awaitTask(f.api->post(movements, {.body = movement})); });
    }
    QCOMPARE(f.api->pendingCount.get(), 1);

    clock.advanceSeconds(1);
    f.api->isOffline.set(false);
    f.server.on("GET", f.path(balances),
                envelopeOk(Json{
                    {"items", Json::array({Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"quantity", listed}}})}}));
    QVERIFY(awaitTask(f.api->get(balances)).success());
    clock.advanceSeconds(1);
    auto pass = f.api->syncPendingOfflineMutations(); // unless the read started one already
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("delivery")) == 1; }));
    f.server.releaseAll();
    awaitTask(std::move(pass));
    QVERIFY(waitUntil([&] { return f.rows(QStringLiteral("status"))[0][0] == QStringLiteral("SYNCED"); }));

    f.server.stopListening();
    const ApiResult shown = awaitTask(f.api->get(balances));
    QVERIFY(shown.offline());
    QCOMPARE(shown.data()["items"][0]["quantity"].get<double>(), 15.0);
}

void TestApiSync::firstAttemptInFlightIsLeftToIt()
{
    Fixture f;
    ScriptedAnswer first = envelopeOk(created("a1"), {}, 201);
    first.holdTag = QStringLiteral("first");
    f.server.on("POST", f.path("/companies/c1/accounts"), first);
    // What the server says to the same key while the first request is still being made.
    f.server.on("POST", f.path("/companies/c1/accounts"),
                envelopeFail(409, "IDEMPOTENCY_REQUEST_IN_PROGRESS", "Sürüyor"));

    auto sending = f.api->post(QStringLiteral("/companies/c1/accounts"), {.body = Json{{"name", "Yılmaz"}}});
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("first")) == 1; }));
    QCOMPARE(f.api->pendingCount.get(), 1);
    // The 12-second timer's pass comes while the answer is on its way.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(!f.api->isOffline.get());

    f.server.releaseAll();
    QVERIFY(awaitTask(std::move(sending)).success());
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("SYNCED"));
    QCOMPARE(f.server.requests().size(), 1);
}

void TestApiSync::requestInProgressIsNotOffline()
{
    Fixture f;
    // A first attempt that met a passing server error waits for the pass; the client is back online.
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeFail(503, "", "x"));
    QCOMPARE(f.queueCreate("Yılmaz").codeText(), std::string("OFFLINE_QUEUED"));
    f.api->isOffline.set(false);

    f.server.clearRoutes();
    f.server.on("POST", f.path("/companies/c1/accounts"),
                envelopeFail(409, "IDEMPOTENCY_REQUEST_IN_PROGRESS", "Sürüyor"));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("RETRY"));
    QVERIFY(!f.api->isOffline.get());
}

void TestApiSync::unreadableAnswerToACreation_data()
{
    QTest::addColumn<int>("unreadablePasses");      // passes whose answer to the creation cannot be read
    QTest::addColumn<QByteArray>("unreadable");     // that answer's body
    QTest::addColumn<QStringList>("creationAfter"); // status and last error after each pass
    QTest::addColumn<bool>("changeSent");

    const QString retry =
        QStringLiteral("Sunucunun yanıtı okunamadı; kaydın sunucu kimliği için işlem yeniden sorulacak.");
    const QString held = QStringLiteral("Sunucunun yanıtı okunamadı; kaydın sunucu kimliği öğrenilemedi ve bu kayda "
                                        "bağlı işlemler bekletiliyor. Kaydı kontrol edip bu işlemi kaldırabilirsiniz.");
    const QByteArray cut = R"({"success":true,"data":{"id":"srv)";
    const QByteArray maintenance =
        "<html><body><h1>Bak\xc4\xb1m \xc3\xa7al\xc4\xb1\xc5\x9fmas\xc4\xb1</h1></body></html>";
    QTest::newRow("read on the next pass: the changes follow")
        << 1 << cut << QStringList{"RETRY", retry, "SYNCED", QString()} << true;
    QTest::newRow("cut short every time: with the user after three passes")
        << 3 << cut << QStringList{"RETRY", retry, "RETRY", retry, "FAILED", held} << false;
    QTest::newRow("a maintenance page every time: with the user after three passes")
        << 3 << maintenance << QStringList{"RETRY", retry, "RETRY", retry, "FAILED", held} << false;
}

// The server made the record, but its answer cannot be read: the creation is asked again under
// its key, then waits for the user's look with the answer kept, and the changes made to the
// record wait with it; none is ever ended or sent to a record that may not be the one made.
void TestApiSync::unreadableAnswerToACreation()
{
    QFETCH(int, unreadablePasses);
    QFETCH(QByteArray, unreadable);
    QFETCH(QStringList, creationAfter);
    QFETCH(bool, changeSent);

    Fixture f;
    f.whileOffline([&] {
        const ApiResult queued = f.queueCreate("Yılmaz");
        const QString localId = QString::fromStdString(jsonText(queued.data()["id"]));
        awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, Json{{"phone", "0555"}}));
        awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, Json{{"email", "a@b.co"}}));
    });
    // An idempotent server answers the same key again with its stored answer.
    for (int i = 0; i < unreadablePasses; ++i)
        f.server.on("POST", f.path("/companies/c1/accounts"),
                    rawAnswer(200, unreadable, unreadable.startsWith('<') ? "text/html; charset=utf-8" : QByteArray()));
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeOk(created("srv-1"), {}, 201));
    f.server.on("PATCH", f.path("/companies/c1/accounts/srv-1"), envelopeOk(created("srv-1")));

    for (int pass = 0; pass * 2 < creationAfter.size(); ++pass) {
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
        const auto rows = f.rows(QStringLiteral("status, last_error"));
        QCOMPARE(rows[0], creationAfter.mid(pass * 2, 2));
        // The changes wait while their creation may still get its id, and while the user looks
        // (the first marked so, the next one waiting behind it).
        if (rows[0][0] != QLatin1String("SYNCED")) {
            QCOMPARE(rows[1], QStringList({QStringLiteral("RETRY"), kWaiting}));
            QVERIFY2(rows[2][0] == QLatin1String("RETRY") || rows[2][0] == QLatin1String("PENDING"),
                     qPrintable(rows[2][0]));
        }
    }
    // Asked again under the key of the first attempt each time.
    const auto creations = f.server.requestsTo("POST", f.path("/companies/c1/accounts"));
    QCOMPARE(creations.size(), creationAfter.size() / 2);
    for (const RecordedRequest &r : creations)
        QCOMPARE(r.header("Idempotency-Key"), creations.first().header("Idempotency-Key"));
    QCOMPARE(f.server.countTo("PATCH", f.path("/companies/c1/accounts/srv-1")), changeSent ? 2 : 0);
    QVERIFY(!f.api->isOffline.get());
    if (changeSent) {
        QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}, {"SYNCED"}}));
        return;
    }
    // With the user: the answer kept beside the creation, the changes still waiting, nothing more sent.
    QVERIFY(!f.rows(QStringLiteral("response_json"))[0][0].isEmpty());
    QCOMPARE(f.api->conflictCount.get(), 1);
    QCOMPARE(f.api->pendingCount.get(), 2);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.requestsTo("POST", f.path("/companies/c1/accounts")).size(), creations.size());
    QCOMPARE(f.rows(QStringLiteral("status"))[1][0], QStringLiteral("RETRY"));
    QVERIFY(f.rows(QStringLiteral("status"))[2][0] != QLatin1String("FAILED"));

    // Removed by the user, the creation takes the changes along.
    awaitTask(f.api->discardOfflineMutation(f.rows(QStringLiteral("mutation_id"))[0][0]));
    for (int edit : {1, 2})
        QCOMPARE(f.rows(QStringLiteral("status, last_error"))[edit],
                 QStringList({QStringLiteral("FAILED"), kCreationLost}));
}

void TestApiSync::outcomes_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QString>("firstStatus");
    QTest::addColumn<bool>("secondSent");
    QTest::addColumn<bool>("offlineAfter"); // the client was offline before the pass

    QTest::newRow("409 conflict, pass goes on")
        << QVariant::fromValue(envelopeFail(409, "RECORD_VERSION_CONFLICT", "x")) << "CONFLICT" << true << false;
    // A passing failure of one change: it waits, and after a short pause the pass goes on.
    QTest::newRow("request in progress retries, pass goes on")
        << QVariant::fromValue(envelopeFail(409, "IDEMPOTENCY_REQUEST_IN_PROGRESS", "x")) << "RETRY" << true << false;
    QTest::newRow("server busy retries, pass goes on")
        << QVariant::fromValue(envelopeFail(503, "", "x")) << "RETRY" << true << false;
    QTest::newRow("server error retries, pass goes on")
        << QVariant::fromValue(envelopeFail(500, "", "x")) << "RETRY" << true << false;
    // The server answered: a refused session is not a missing connection.
    QTest::newRow("sign-in required retries and stops")
        << QVariant::fromValue(envelopeFail(401, "SESSION_REVOKED", "x")) << "RETRY" << false << false;
    QTest::newRow("refusal fails, pass goes on")
        << QVariant::fromValue(envelopeFail(400, "BAD_INPUT", "x")) << "FAILED" << true << false;
}

void TestApiSync::outcomes()
{
    QFETCH(QVariant, first);
    QFETCH(QString, firstStatus);
    QFETCH(bool, secondSent);
    QFETCH(bool, offlineAfter);

    Fixture f;
    f.whileOffline([&] {
        awaitTask(f.api->post(QStringLiteral("/companies/c1/products"), {.body = Json{{"n", 1}}}));
        awaitTask(f.api->post(QStringLiteral("/companies/c1/warehouses"), {.body = Json{{"n", 2}}}));
    });
    f.server.on("POST", f.path("/companies/c1/products"), first.value<ScriptedAnswer>());
    f.server.on("POST", f.path("/companies/c1/warehouses"), envelopeOk(created("w1")));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    const auto rows = f.rows(QStringLiteral("status"));
    QCOMPARE(rows[0][0], firstStatus);
    QCOMPARE(f.server.countTo("POST", f.path("/companies/c1/warehouses")), secondSent ? 1 : 0);
    QCOMPARE(rows[1][0], secondSent ? QStringLiteral("SYNCED") : QStringLiteral("PENDING"));
    QCOMPARE(f.api->isOffline.get(), offlineAfter);
    QCOMPARE(f.api->syncRevision.get(), secondSent ? 1 : 0);
}

void TestApiSync::sessionLostWhileChangesWait_data()
{
    QTest::addColumn<bool>("holdsAccessToken");
    QTest::addColumn<bool>("cachedRead"); // the first to meet the server is a cached read's refresh

    QTest::newRow("pass, access token refused") << true << false;
    QTest::newRow("pass, no access token") << false << false;
    QTest::newRow("cached read's refresh") << true << true;
}

// A server that lost its sessions (a restart) answers, but no longer knows the user: the workspace
// is asked for a new sign-in once, the client is not offline, and the change waits for the user.
void TestApiSync::sessionLostWhileChangesWait()
{
    QFETCH(bool, holdsAccessToken);
    QFETCH(bool, cachedRead);

    Fixture f;
    f.api->setOfflineUserKey(QStringLiteral("u1"));
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("refresh-1"));
    f.server.on("GET", f.path("/companies/c1/accounts"), envelopeOk(Json::array()));
    QVERIFY(awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts"))).success());
    f.whileOffline([&] { f.queueCreate("a"); });
    QCOMPARE(f.api->pendingCount.get(), 1);
    if (!holdsAccessToken)
        f.api->setAccessToken(std::nullopt);
    f.server.clearRoutes();
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "x"));
    f.server.on("GET", f.path("/companies/c1/accounts"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "x"));
    f.server.on("POST", f.path("/auth/refresh"),
                envelopeFail(401, "INVALID_REFRESH_TOKEN", "Oturum bilgisi geçersiz."));
    QSignalSpy asked(f.api.get(), &ApiController::signInRequired);

    if (cachedRead) {
        // Offline, the read is answered from the copy and refreshed behind it.
        QVERIFY(f.api->isOffline.get());
        QVERIFY(awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts"))).success());
        QVERIFY(asked.wait(5000));
    } else {
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    }
    // A second pass finds nobody signed in: no second ask, nothing sent.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(asked.size(), 1);
    // A change the pass sent and the session refused is told as kept for the next sign-in.
    const bool sentAndRefused = !cachedRead && holdsAccessToken;
    QCOMPARE(asked.first().first().toString(),
             sentAndRefused ? QStringLiteral("Oturumunuz sona erdi. İşlem bu bilgisayarda saklandı; yeniden giriş "
                                             "yaptığınızda gönderilecek.")
                            : QStringLiteral("Oturum süreniz sona erdi. Devam etmek için tekrar giriş yapın."));
    QVERIFY(!f.api->isOffline.get());
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_refresh_token")).has_value());
    QCOMPARE(f.server.countTo("POST", f.path("/companies/c1/accounts")), cachedRead || !holdsAccessToken ? 0 : 1);
    const auto rows = f.rows(QStringLiteral("status"));
    QCOMPARE(rows.size(), std::size_t(1));
    QVERIFY(rows[0][0] == QStringLiteral("RETRY") || rows[0][0] == QStringLiteral("PENDING"));

    // The same user signs in again: the change goes out.
    f.api->setOfflineUserKey(QStringLiteral("u1"));
    f.api->setAccessToken(QStringLiteral("token-2"));
    f.server.clearRoutes();
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeOk(created("a1")));
    f.server.clearRequests();
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("SYNCED"));
}

void TestApiSync::passBelongsToItsUser_data()
{
    QTest::addColumn<int>("other");       // the seed user who signs in while the pass runs
    QTest::addColumn<bool>("answerHeld"); // the change is made and its answer is slow; else the request is
    QTest::newRow("same company, slow answer") << 1 << true;
    QTest::newRow("same company, slow request") << 1 << false;
    QTest::newRow("other company, slow answer") << 2 << true;
    QTest::newRow("other company, slow request") << 2 << false;
}

// A signs out while a pass delivers A's changes, and B signs in: none of A's changes is ever sent
// with B's token. What the server answers to the change on its way is kept on A's row; A's next
// sign-in sends the rest, as A.
void TestApiSync::passBelongsToItsUser()
{
    QFETCH(int, other);
    QFETCH(bool, answerHeld);
    SignedInDev s;
    Fixture &f = s.f;
    DevServer &dev = s.dev;
    const size_t before = dev.records(s.company, QStringLiteral("accounts")).size();
    QSignalSpy asked(f.api.get(), &ApiController::signInRequired);
    const QString a = s.firstUser;
    dev.stopListening();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(s.queueAccount(i).codeText(), std::string("OFFLINE_QUEUED"));
    QVERIFY(dev.resumeListening());
    const auto sentOnlyBy = [&](const QString &user) {
        for (const QStringList &row : f.rows(QStringLiteral("idempotency_key")))
            for (const QString &sender : dev.usersOfKey(row[0]))
                if (sender != user)
                    return false;
        return true;
    };

    (answerHeld ? dev.faults().holdAnswers : dev.faults().holdRequests) = true;
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return dev.heldCount() == 1; }));
    awaitTask(f.api->logout());
    const QString b = s.signIn(other);
    QVERIFY(!b.isEmpty() && b != a);
    dev.faults().holdAnswers = dev.faults().holdRequests = false;
    QCOMPARE(dev.releaseHeld(), 1);
    QVERIFY(awaitTask(std::move(pass)).ok());
    // B's own pass finds none of A's rows, and B is still signed in.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.api->pendingCount.get(), 0);
    QVERIFY(f.api->accessToken().has_value());
    QVERIFY(f.storage.peek(QStringLiteral("korvane_refresh_token")).has_value());

    QVERIFY(sentOnlyBy(a));
    const auto rows = f.rows(QStringLiteral("status, attempt_count"));
    // The change on its way when B signed in is recorded on A's row, as the server answered A.
    QCOMPARE(rows[0][0], answerHeld ? QStringLiteral("SYNCED") : QStringLiteral("RETRY"));
    for (size_t i = 1; i < rows.size(); ++i)
        QCOMPARE(rows[i], (QStringList{QStringLiteral("PENDING"), QStringLiteral("0")}));
    QCOMPARE(dev.records(s.company, QStringLiteral("accounts")).size(), before + (answerHeld ? 1 : 0));

    // A signs in again: the rest go out as A.
    awaitTask(f.api->logout());
    QCOMPARE(s.signIn(0), a);
    QTRY_COMPARE(f.api->pendingCount.get(), answerHeld ? 3 : 4);
    // The sign-in starts a pass of its own; a pass asked for meanwhile returns at once.
    QVERIFY(waitUntil([&] { return !f.api->syncing(); }));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    for (const QStringList &row : f.rows(QStringLiteral("status")))
        QCOMPARE(row[0], QStringLiteral("SYNCED"));
    QVERIFY(sentOnlyBy(a));
    QCOMPARE(dev.records(s.company, QStringLiteral("accounts")).size(), before + 4);
    QCOMPARE(asked.size(), 0);
}

// An edit of an account kept while away waits behind other changes; while a pass delivers them
// the user edits the same field online. The online edit goes behind the kept one, so the server
// ends with the newer value, and neither is taken for someone else's change.
void TestApiSync::onlineEditWaitsBehindAKeptEdit()
{
    SignedInDev s;
    Fixture &f = s.f;
    const char *const id = "69ecc001-d43d-5eca-9190-8305d3a9c9eb"; // 120.01.001
    const QString account = s.accounts + u'/' + QString::fromLatin1(id);
    const std::string read = jsonText(s.record("accounts", id)["updatedAt"]); // as the list showed it
    s.dev.stopListening();
    for (int i = 0; i < 3; ++i)
        s.queueAccount(i);
    awaitTask(f.api->patch(account, Json{{"email", "eski@anadolu.com.tr"}, {"expectedUpdatedAt", read}}));
    QVERIFY(s.dev.resumeListening());

    // The first change is delivered (the client is online again); the second one's answer is slow.
    s.dev.faults().holdAnswers = true;
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return s.dev.heldCount() == 1; }));
    s.dev.releaseHeld();
    QVERIFY(waitUntil([&] { return s.dev.heldCount() == 1; }));
    QVERIFY(!f.api->isOffline.get());
    s.dev.faults().holdAnswers = false;
    const ApiResult online =
        awaitTask(f.api->patch(account, Json{{"email", "yeni@anadolu.com.tr"}, {"expectedUpdatedAt", read}}));
    QCOMPARE(online.codeText(), std::string("OFFLINE_QUEUED"));
    s.dev.releaseHeld();
    QVERIFY(awaitTask(std::move(pass)).ok());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    for (const QStringList &row : f.rows(QStringLiteral("status")))
        QCOMPARE(row[0], QStringLiteral("SYNCED"));
    QCOMPARE(jsonText(s.record("accounts", id)["email"]), std::string("yeni@anadolu.com.tr"));
}

// A posting kept while away, and its reversal asked for online before a pass delivered it: the
// reversal waits for the posting instead of being refused for a document not posted yet.
void TestApiSync::reversalWaitsForItsPosting()
{
    SignedInDev s;
    Fixture &f = s.f;
    const char *const id = "28ac84be-34ae-589a-a5dd-cbc541e18e7f"; // a draft invoice, not posted
    const QString invoice = QStringLiteral("/companies/%1/invoices/%2").arg(s.company, QString::fromLatin1(id));
    s.dev.stopListening();
    QCOMPARE(awaitTask(f.api->post(invoice + QStringLiteral("/post"), {.body = Json::object(), .idempotency = true}))
                 .codeText(),
             std::string("OFFLINE_QUEUED"));
    QVERIFY(s.dev.resumeListening());
    f.api->isOffline.set(false); // the server is back; no pass has run yet

    const ApiResult reversal = awaitTask(f.api->post(invoice + QStringLiteral("/reverse-posting"),
                                                     {.body = Json{{"reason", "Hatalı kayıt"}}, .idempotency = true}));
    QCOMPARE(reversal.codeText(), std::string("OFFLINE_QUEUED"));
    QTRY_COMPARE(f.api->pendingCount.get(), 0);
    const auto rows = f.rows(QStringLiteral("path, status"));
    QCOMPARE(rows.size(), std::size_t(2));
    QVERIFY(rows[0][0].endsWith(QStringLiteral("/post")));
    for (const QStringList &row : rows)
        QCOMPARE(row[1], QStringLiteral("SYNCED"));
    QCOMPARE(jsonText(s.record("invoices", id)["erpPostingStatus"]), std::string("REVERSED"));
}

// A telephone edit kept while away is delivered by a pass; before the list is read again the
// e-mail is edited online against the version the list showed: this computer's own edit is not
// taken for someone else's.
void TestApiSync::onlineEditAfterADeliveredKeptEdit()
{
    SignedInDev s;
    Fixture &f = s.f;
    const char *const id = "376caaf5-8133-5846-8caa-2df3599e757e"; // 120.01.003
    const QString account = s.accounts + u'/' + QString::fromLatin1(id);
    const std::string read = jsonText(s.record("accounts", id)["updatedAt"]);
    s.dev.stopListening();
    awaitTask(f.api->patch(account, Json{{"phone", "0322 555 00 01"}, {"expectedUpdatedAt", read}}));
    QVERIFY(s.dev.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("SYNCED"));

    const ApiResult online =
        awaitTask(f.api->patch(account, Json{{"email", "yeni@cukurova.com.tr"}, {"expectedUpdatedAt", read}}));
    QVERIFY2(online.success(), online.codeText().c_str());
    QVERIFY(!online.offline());
    const Json stored = s.record("accounts", id);
    QCOMPARE(jsonText(stored["phone"]), std::string("0322 555 00 01"));
    QCOMPARE(jsonText(stored["email"]), std::string("yeni@cukurova.com.tr"));
}

// An account created while away is edited by its local id; the creation is delivered and the
// list is read while that edit is on its way, and a second edit is made by the server id against
// the version the list showed. Both edits are this computer's: the second is no conflict.
void TestApiSync::editByServerIdAfterTheCreationWasDelivered()
{
    SignedInDev s;
    Fixture &f = s.f;
    s.dev.stopListening();
    const QString localId = localIdOf(s.queueAccount(7));
    awaitTask(f.api->patch(s.accounts + u'/' + localId, Json{{"phone", "0532 000 00 07"}}));
    QVERIFY(s.dev.resumeListening());

    s.dev.faults().holdRequests = true;
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return s.dev.heldCount() == 1; }));
    QCOMPARE(s.dev.releaseHeld(), 1);                           // the creation
    QVERIFY(waitUntil([&] { return s.dev.heldCount() == 1; })); // the edit by the local id
    Json shown = nullptr;                                       // the new account as the list read now shows it
    for (const Json &row : s.dev.records(s.company, QStringLiteral("accounts")))
        if (jsonText(jsonMember(row, "name")) == "Çevrimdışı Cari 7")
            shown = row;
    QVERIFY(shown.is_object());
    const QString account = s.accounts + u'/' + textOf(shown["id"]);
    awaitTask(f.api->patch(account, Json{{"email", "yedi@cari.com.tr"}, {"expectedUpdatedAt", shown["updatedAt"]}}));
    s.dev.faults().holdRequests = false;
    s.dev.releaseHeld();
    QVERIFY(awaitTask(std::move(pass)).ok());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    QCOMPARE(f.api->conflictCount.get(), 0);
    for (const QStringList &row : f.rows(QStringLiteral("status")))
        QCOMPARE(row[0], QStringLiteral("SYNCED"));
    const Json stored = s.record("accounts", jsonText(shown["id"]).c_str());
    QCOMPARE(jsonText(stored["phone"]), std::string("0532 000 00 07"));
    QCOMPARE(jsonText(stored["email"]), std::string("yedi@cari.com.tr"));
}

void TestApiSync::sixtyRowsTakeTwoPasses()
{
    Fixture f;
    f.whileOffline([&] {
        for (int i = 0; i < 60; ++i)
            awaitTask(f.api->post(QStringLiteral("/companies/c1/products"), {.body = Json{{"n", i}}}));
    });
    QCOMPARE(f.api->pendingCount.get(), 60);
    f.server.on("POST", f.path("/companies/c1/products"), envelopeOk(created("p")));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.requests().size(), 50);
    QCOMPARE(f.api->pendingCount.get(), 10);
    // Oldest first: the first replay carries the first body.
    QCOMPARE(f.server.requests().first().json()["n"].get<int>(), 0);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.requests().size(), 60);
    QCOMPARE(f.server.requests().last().json()["n"].get<int>(), 59);
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.api->syncRevision.get(), 2);
}

void TestApiSync::onePassAtATime()
{
    Fixture f;
    f.whileOffline([&] { f.queueCreate("a"); });
    ScriptedAnswer slow = envelopeOk(created("a1"));
    slow.holdTag = QStringLiteral("replay");
    f.server.on("POST", f.path("/companies/c1/accounts"), slow);

    bool firstDone = false;
    // A named lambda: its captures must outlive the coroutine it starts.
    auto runFirst = [&]() -> QCoro::Task<void> {
        co_await f.api->syncPendingOfflineMutations();
        firstDone = true;
    };
    auto first = runFirst();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("replay")) == 1; }));
    QVERIFY(f.api->syncing());
    // A second pass returns at once and sends nothing.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(!firstDone);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return firstDone; }));
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(!f.api->syncing());
}

void TestApiSync::timerStartsPasses()
{
    Fixture f;
    f.whileOffline([&] { f.queueCreate("a"); });
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeOk(created("a1")));
    f.api->setSyncIntervalMs(30);
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    // No pass at once: the first one comes with the first tick.
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0; }));
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.api->syncRevision.get(), 1);
}

void TestApiSync::snapshotIsReadLikeAnAnswer()
{
    Fixture f;
    Json data = Json::object();
    data["items"] = Json::array({Json{{"id", "a1"}}});
    awaitTask(f.api->cacheOfflineSnapshot(QStringLiteral("/companies/c1/accounts"), data,
                                          {{QStringLiteral("limit"), QStringLiteral("100")},
                                           {QStringLiteral("offset"), QStringLiteral("0")}}));
    f.server.stopListening();
    const ApiResult read = awaitTask(
        f.api->get(QStringLiteral("/companies/c1/accounts"), {{QStringLiteral("offset"), QStringLiteral("0")},
                                                              {QStringLiteral("limit"), QStringLiteral("100")}}));
    QVERIFY(read.success());
    QVERIFY(read.offline());
    QCOMPARE(QString::fromStdString(read.data().dump()), QString::fromStdString(data.dump()));
}

void TestApiSync::discardRemovesAProblem()
{
    Fixture f;
    f.whileOffline([&] { f.queueCreate("a"); });
    f.server.on("POST", f.path("/companies/c1/accounts"), envelopeFail(422, "VALIDATION_ERROR", "x"));
    awaitTask(f.api->syncPendingOfflineMutations());
    QCOMPARE(f.api->conflictCount.get(), 1);
    const std::vector<Json> recent = awaitTask(f.api->offlineRecentMutations(80));
    QCOMPARE(recent.size(), size_t(1));
    awaitTask(f.api->discardOfflineMutation(QString::fromStdString(jsonText(recent[0]["mutation_id"]))));
    QCOMPARE(f.api->conflictCount.get(), 0);
    const std::vector<Json> after = awaitTask(f.api->offlineRecentMutations(80));
    QCOMPARE(QString::fromStdString(jsonText(after[0]["status"])), QStringLiteral("DISCARDED"));
    QCOMPARE(QString::fromStdString(jsonText(after[0]["last_error"])),
             QStringLiteral("Kullanıcı tarafından yerel kuyruktan kaldırıldı."));
}

// The child queues nothing itself: it runs one pass over the outbox it shares with the parent and
// is killed while the server holds the replay's answer.
static int runPassChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QString appData = QString::fromLocal8Bit(argv[3]);
    InMemorySecureStorage storage;
    ApiController api(storage, root, appDataIn(appData));
    api.setAccessToken(QString::fromLocal8Bit(argv[4]));
    // As at start-up: the signed-in user's rows are the ones the pass takes.
    api.setSyncIntervalMs(24 * 3600 * 1000);
    awaitTask(api.initializeOfflineSupport());
    std::puts("ready");
    std::fflush(stdout);
    awaitTask(api.syncPendingOfflineMutations());
    return 0;
}

void TestApiSync::killedPassReplaysWithTheSameKey()
{
    // The real server keeps the first answer of every key, as the production server does.
    DevServer dev;
    QString error;
    QVERIFY2(dev.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error), qPrintable(error));
    QVERIFY(dev.listen());
    const QString company = dev.demoCompanyId();
    const QString accounts = QStringLiteral("/companies/%1/accounts").arg(company);
    const size_t before = dev.records(company, QStringLiteral("accounts")).size();

    Fixture f;
    f.api = f.makeClient(dev.apiRoot());
    f.api->setSyncIntervalMs(24 * 3600 * 1000); // only the passes this test runs
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    const ApiResult signedIn = awaitTask(f.api->login(dev.demoCredentials().email, dev.demoCredentials().password));
    QVERIFY(signedIn.success());
    dev.stopListening();
    Json body = Json::object();
    body["name"] = "Çevrimdışı Cari";
    body["accountType"] = "CUSTOMER";
    const ApiResult queued = awaitTask(f.api->post(accounts, {.body = body}));
    QCOMPARE(queued.codeText(), std::string("OFFLINE_QUEUED"));
    const QString key = f.rows(QStringLiteral("idempotency_key"))[0][0];

    // The child's replay goes to the scripted server, which hands it to the real one and holds
    // the answer: the record exists on the server, the child never learns it.
    f.server.on("POST", f.path("/**"), [] {
        ScriptedAnswer held = envelopeOk();
        held.holdTag = QStringLiteral("never");
        return held;
    }());
    QVERIFY(dev.resumeListening());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--pass-child"), f.server.baseUrl() + kRoot, f.appData.path(), *f.api->accessToken()});
    QVERIFY(child.waitForStarted());
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("never")) == 1; }, 15000));
    const RecordedRequest replay = f.server.requests().last();
    HttpRequest forwarded;
    forwarded.method = replay.method;
    forwarded.path = replay.rawPath;
    forwarded.version = "HTTP/1.1";
    forwarded.headers = replay.headers;
    forwarded.body = replay.body;
    QCOMPARE(dev.handle(forwarded).status, 201);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());

    QCOMPARE(replay.header("Idempotency-Key"), key.toUtf8());
    // Killed before it learnt the answer: the row still waits, as the failed first attempt left it.
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("RETRY"));

    // The next pass sends the interrupted row again with its key; the server answers with the
    // record it already made.
    f.server.clearRequests();
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], QStringLiteral("SYNCED"));
    QCOMPARE(dev.records(company, QStringLiteral("accounts")).size(), before + 1);
}

int main(int argc, char *argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "--pass-child") == 0)
        return runPassChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestApiSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apisync.moc"
