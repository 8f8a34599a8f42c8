// The outbox and the synchronisation pass at their edges, against the real local servers: texts
// that only read like local identifiers, creations answered without their record's identifier,
// the characters of a change as first sent and as replayed, and a client closed while a call
// waits for the offline store.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/syncFixture.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerFixture.h"

#include <QTest>

namespace tst_apisyncedges {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kWaiting =
    QStringLiteral("Bu işlem daha önce çevrimdışı oluşturulan bir kaydın sunucu kimliğini bekliyor.");
const QString kCreationLost = QStringLiteral(
    "Bu işlem, çevrimdışı oluşturulan ve sunucuya aktarılamayan bir kayda bağlı olduğu için gönderilmedi.");
const QString kUnnamedRetry =
    QStringLiteral("Sunucunun yanıtında kaydın kimliği yok; kaydın sunucu kimliği için işlem yeniden sorulacak.");
const QString kUnnamedHeld = QStringLiteral("Sunucunun yanıtında kaydın kimliği yok; bu kayda bağlı işlemler "
                                            "bekletiliyor. Kaydı kontrol edip bu işlemi kaldırabilirsiniz.");

Json created(const char *id) { return Json{{"id", id}}; }
// The server's accounts list, each account named by its identifier.
ScriptedAnswer accounts(std::initializer_list<const char *> names)
{
    Json items = Json::array();
    for (const char *name : names)
        items.push_back(Json{{"id", name}, {"accountName", name}});
    return envelopeOk(Json{{"items", items}});
}
const QString kMovements = QStringLiteral("/companies/c1/stock/movements");

// The accounts list ("Eski") read and kept; then, while away, a stock movement kept, whose
// delivery the server will hold under "delivery". False when the list was not read.
bool listKeptAndAMovementWaiting(SyncFixture &f)
{
    f.server.on("GET", f.path(kAccounts), accounts({"Eski"}));
    if (!awaitTask(f.api->get(kAccounts)).success())
        return false;
    ScriptedAnswer delivery = envelopeOk(created("sm1"), {}, 201);
    delivery.holdTag = QStringLiteral("delivery");
    f.server.on("POST", f.path(kMovements), delivery);
    f.whileOffline([&] {
        awaitTask(f.api->post(kMovements, {.body = Json{{"warehouseId", "w1"}, {"quantityDelta", 5}}}));
    });
    return true;
}

QString localIdOf(const ApiResult &queued) { return QString::fromStdString(jsonText(queued.data()["id"])); }
QString feff(const char *rest) { return QString(QChar(0xFEFF)) + QString::fromUtf8(rest); }

ApiResult sendChange(ApiController &api, const QString &method, const QString &path, Json body, QueryMap query = {})
{
    ApiController::SendOptions options;
    options.body = std::move(body);
    return awaitTask(api.sendRequest(method, api.buildUri(path, query), true, true, std::move(options)));
}

// The development server's demo company, the client signed in as its first seed user; passes
// only when a test runs them.
struct DevShop : DevFixture
{
    DevShop()
    {
        api->setSyncIntervalMs(24 * 3600 * 1000);
        if (!awaitTask(api->initializeOfflineSupport()).ok() || !signIn())
            qFatal("client did not sign in");
    }
    ApiResult createAccount(const QString &name)
    {
        return post(company(QStringLiteral("/accounts")),
                    Json{{"name", name.toStdString()}, {"accountType", "CUSTOMER"}});
    }
    template <typename Fn>
    void whileAway(Fn queue)
    {
        server.stopListening();
        queue();
        if (!server.resumeListening())
            qFatal("development server did not listen again");
    }
    std::vector<QStringList> outbox(const QString &columns) const
    {
        return RawDatabase(databaseFileIn(appData.filePath(QStringLiteral("client1"))))
            .query(QStringLiteral("SELECT %1 FROM offline_outbox ORDER BY rowid").arg(columns));
    }
    // The server's accounts of exactly that name, compared as the bytes the server keeps.
    std::vector<Json> accountsNamed(const QString &name) const
    {
        std::vector<Json> found;
        for (const Json &row : server.records(companyId, QStringLiteral("accounts")))
            if (jsonText(jsonMember(row, "name")) == name.toStdString())
                found.push_back(row);
        return found;
    }
};

enum class ClosingCall { Counts, CachedRead, KeptChange, Pass };

} // namespace

class TestApiSyncEdges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userTextThatReadsAsALocalId_data();
    void userTextThatReadsAsALocalId();
    void creationAnsweredWithoutId_data();
    void creationAnsweredWithoutId();
    void changeAsSentAndAsReplayed_data();
    void changeAsSentAndAsReplayed();
    void clientClosedWhileTheStoreOpens_data();
    void clientClosedWhileTheStoreOpens();
    void devAccountNamedLikeALocalId_data();
    void devAccountNamedLikeALocalId();
    void devCreationAnsweredWithoutId_data();
    void devCreationAnsweredWithoutId();
    void devNameWithALeadingMark();
    void listReadWhileAChangeIsOnItsWayIsReadAgain();
    void readAgainThatFailsIsTriedAfterTheNextDelivery();
    void changeItsFirstAttemptDeliveredIsNotSentAgainByAPass();
};

void TestApiSyncEdges::userTextThatReadsAsALocalId_data()
{
    QTest::addColumn<bool>("away"); // the server cannot be reached when the change is made
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");

    QTest::newRow("online: an account named so") << false << "POST" << kAccounts << "name";
    QTest::newRow("online: an edit noting it") << false << "PATCH" << kAccounts + QStringLiteral("/a1") << "note";
    QTest::newRow("offline: an account named so, delivered later") << true << "POST" << kAccounts << "name";
    QTest::newRow("offline: an edit noting it, delivered later")
        << true << "PATCH" << kAccounts + QStringLiteral("/a1") << "note";
}

// "offline:1234" typed by the user names no record created on this computer: online it is sent
// at once, offline it waits and the next pass delivers it, as any text.
void TestApiSyncEdges::userTextThatReadsAsALocalId()
{
    QFETCH(bool, away);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, field);
    SyncFixture f;
    f.server.on(method.toUtf8(), f.path(path), envelopeOk(created("a1")));
    const Json body{{field.toStdString(), "offline:1234"}};

    if (away) {
        std::optional<ApiResult> queued;
        f.whileOffline([&] { queued = sendChange(*f.api, method, path, body); });
        QCOMPARE(queued->codeText(), std::string("OFFLINE_QUEUED"));
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    } else {
        const ApiResult answer = sendChange(*f.api, method, path, body);
        QVERIFY2(answer.success() && !answer.offline(), answer.codeText().c_str());
    }
    const QList<RecordedRequest> sent = f.server.requestsTo(method.toUtf8(), f.path(path));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(jsonText(jsonMember(sent.front().json(), field.toStdString())), std::string("offline:1234"));
    QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{QStringLiteral("SYNCED")}}));
    QCOMPARE(f.api->pendingCount.get(), 0);
    QCOMPARE(f.api->conflictCount.get(), 0);
}

void TestApiSyncEdges::creationAnsweredWithoutId_data()
{
    QTest::addColumn<QByteArray>("answer");    // the server's 200 to the creation
    QTest::addColumn<int>("wrongPasses");      // passes that get it
    QTest::addColumn<bool>("namedAfterwards"); // the next pass gets the record's identifier

    QTest::newRow("a list, three passes") << QByteArray("[]") << 3 << false;
    QTest::newRow("a text, three passes") << QByteArray("\"ok\"") << 3 << false;
    QTest::newRow("success alone, three passes") << QByteArray(R"({"success":true})") << 3 << false;
    QTest::newRow("data as a text, three passes") << QByteArray(R"({"data":"created"})") << 3 << false;
    QTest::newRow("a list once, then the record named") << QByteArray("[]") << 1 << true;
}

// A creation answered 200 without naming the new record is not delivered: it is asked again under
// its key, then waits for the user's look; the edit made to the record meanwhile waits with it
// and is lost only if the user removes the creation.
void TestApiSyncEdges::creationAnsweredWithoutId()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, wrongPasses);
    QFETCH(bool, namedAfterwards);
    SyncFixture f;
    f.whileOffline([&] {
        const QString localId = localIdOf(f.queueCreate("Yılmaz"));
        awaitTask(f.api->patch(kAccounts + u'/' + localId, Json{{"phone", "0555"}}));
    });
    for (int i = 0; i < wrongPasses; ++i)
        f.server.on("POST", f.path(kAccounts), rawAnswer(200, answer));
    f.server.on("POST", f.path(kAccounts), envelopeOk(created("srv-1"), {}, 201));
    f.server.on("PATCH", f.path(kAccounts + QStringLiteral("/srv-1")), envelopeOk(created("srv-1")));

    for (int pass = 1; pass <= wrongPasses; ++pass) {
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
        const auto rows = f.rows(QStringLiteral("status, last_error"));
        QCOMPARE(rows[0], pass < 3 ? QStringList({QStringLiteral("RETRY"), kUnnamedRetry})
                                   : QStringList({QStringLiteral("FAILED"), kUnnamedHeld}));
        QCOMPARE(rows[1], QStringList({QStringLiteral("RETRY"), kWaiting}));
        QVERIFY(!f.api->isOffline.get());
    }
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const auto creations = f.server.requestsTo("POST", f.path(kAccounts));
    for (const RecordedRequest &r : creations)
        QCOMPARE(r.header("Idempotency-Key"), creations.first().header("Idempotency-Key"));
    if (namedAfterwards) {
        QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
        QCOMPARE(f.server.countTo("PATCH", f.path(kAccounts + QStringLiteral("/srv-1"))), 1);
        return;
    }
    // Given up: nothing more is sent, the creation is a problem, the edit still waits.
    QCOMPARE(creations.size(), wrongPasses);
    QCOMPARE(f.server.countTo("PATCH", f.path(QStringLiteral("/companies/c1/accounts/*"))), 0);
    QCOMPARE(f.rows(QStringLiteral("status"))[1][0], QStringLiteral("RETRY"));
    QCOMPARE(f.api->pendingCount.get(), 1);
    QCOMPARE(f.api->conflictCount.get(), 1);

    // Removed by the user, the creation takes the edit along.
    awaitTask(f.api->discardOfflineMutation(f.rows(QStringLiteral("mutation_id"))[0][0]));
    QCOMPARE(f.rows(QStringLiteral("status, last_error"))[1], QStringList({QStringLiteral("FAILED"), kCreationLost}));
}

void TestApiSyncEdges::changeAsSentAndAsReplayed_data()
{
    QTest::addColumn<bool>("inQuery"); // else in the body
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("a body field beginning with U+FEFF") << false << "name" << feff("Acme");
    QTest::newRow("a query value beginning with it") << true << "q" << feff("Acme");
    QTest::newRow("a query value of two of them") << true << "q" << feff("") + feff("x");
    QTest::newRow("a query name beginning with it") << true << feff("q") << "Acme";
    QTest::newRow("a body name beginning with it") << false << feff("name") << "Acme";
    QTest::newRow("a body field of the mark alone") << false << "name" << feff("");
    QTest::newRow("a body field naming a local id after it") << false << "note" << feff("offline:x");
}

// A change kept while away and replayed by a pass reaches the server exactly as it would have
// gone at once: one path, one result.
void TestApiSyncEdges::changeAsSentAndAsReplayed()
{
    QFETCH(bool, inQuery);
    QFETCH(QString, name);
    QFETCH(QString, value);
    SyncFixture f;
    f.server.on("POST", f.path(kAccounts), envelopeOk(created("a1")));
    Json body{{"accountType", "CUSTOMER"}};
    QueryMap query;
    if (inQuery)
        query.emplace_back(name, value);
    else
        body[name.toStdString()] = value.toStdString();

    QVERIFY(sendChange(*f.api, QStringLiteral("POST"), kAccounts, body, query).success());
    const RecordedRequest online = f.server.requests().last();
    f.whileOffline([&] { sendChange(*f.api, QStringLiteral("POST"), kAccounts, body, query); });
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const RecordedRequest replayed = f.server.requests().last();
    QCOMPARE(replayed.rawQuery, online.rawQuery);
    QCOMPARE(replayed.body, online.body);
}

void TestApiSyncEdges::clientClosedWhileTheStoreOpens_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("counts") << int(ClosingCall::Counts);
    QTest::newRow("a read served from the cache") << int(ClosingCall::CachedRead);
    QTest::newRow("a change kept") << int(ClosingCall::KeptChange);
    QTest::newRow("a pass") << int(ClosingCall::Pass);
}

// A call that waits for the offline store to open is woken from the event loop: a client closed
// meanwhile (the end of a run) is not touched, and the call ends as what it is.
void TestApiSyncEdges::clientClosedWhileTheStoreOpens()
{
    QFETCH(int, call);
    SyncFixture f;
    f.api->isOffline.set(call == int(ClosingCall::CachedRead) || call == int(ClosingCall::KeptChange));
    QCoro::Task<void> closing = [](std::unique_ptr<ApiController> &client) -> QCoro::Task<void> {
        co_await client->offlineStore().initialize();
        client.reset();
    }(f.api);
    ApiController &api = *f.api;
    switch (ClosingCall(call)) {
    case ClosingCall::Counts:
        awaitTask(api.refreshOfflineState());
        break;
    case ClosingCall::CachedRead:
        QCOMPARE(awaitTask(api.get(kAccounts)).codeText(), std::string("CLIENT_CLOSED"));
        break;
    case ClosingCall::KeptChange:
        QCOMPARE(sendChange(api, QStringLiteral("POST"), kAccounts, Json{{"name", "A"}}).codeText(),
                 std::string("CLIENT_CLOSED"));
        break;
    case ClosingCall::Pass:
        awaitTask(api.syncPendingOfflineMutations());
        break;
    }
    QVERIFY(!f.api);
    awaitTask(std::move(closing));
}

void TestApiSyncEdges::devAccountNamedLikeALocalId_data()
{
    QTest::addColumn<bool>("away");
    QTest::newRow("online") << false;
    QTest::newRow("offline, delivered by the next pass") << true;
}

// End to end: an account named "offline:1234" reaches the development server, at once or later.
void TestApiSyncEdges::devAccountNamedLikeALocalId()
{
    QFETCH(bool, away);
    DevShop s;
    const QString name = QStringLiteral("offline:1234");
    if (away) {
        s.whileAway([&] { QCOMPARE(s.createAccount(name).codeText(), std::string("OFFLINE_QUEUED")); });
        QVERIFY(awaitTask(s.api->syncPendingOfflineMutations()).ok());
    } else {
        const ApiResult answer = s.createAccount(name);
        QVERIFY2(answer.success() && !answer.offline(), answer.codeText().c_str());
    }
    QCOMPARE(s.accountsNamed(name).size(), size_t(1));
    QCOMPARE(s.outbox(QStringLiteral("status")), (std::vector<QStringList>{{QStringLiteral("SYNCED")}}));
}

void TestApiSyncEdges::devCreationAnsweredWithoutId_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("mangled"); // answers to changes the proxy mangles
    QTest::addColumn<bool>("delivered");

    // The server keeps its answer under the key: the next pass is given it whole.
    QTest::newRow("mangled once") << QByteArray("[]") << 1 << true;
    QTest::newRow("mangled on every pass") << QByteArray(R"({"success":true})") << 3 << false;
}

// End to end: a creation made offline and an edit of it, the creation's answer mangled on its
// way back. Nothing is lost: the edit follows once the record is named, or waits with it.
void TestApiSyncEdges::devCreationAnsweredWithoutId()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, mangled);
    QFETCH(bool, delivered);
    DevShop s;
    const QString name = QStringLiteral("Vekil Cari");
    s.whileAway([&] {
        const QString localId = localIdOf(s.createAccount(name));
        s.patch(s.company(QStringLiteral("/accounts/")) + localId, Json{{"phone", "02125550000"}});
    });
    s.server.faults().misshapenAnswers = mangled;
    s.server.faults().misshapenBody = answer;
    for (int pass = 0; pass < mangled + 1; ++pass)
        QVERIFY(awaitTask(s.api->syncPendingOfflineMutations()).ok());

    const std::vector<Json> accounts = s.accountsNamed(name);
    QCOMPARE(accounts.size(), size_t(1)); // made once, whatever its answer said
    const auto rows = s.outbox(QStringLiteral("status"));
    if (delivered) {
        QCOMPARE(rows, (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
        QCOMPARE(jsonText(jsonMember(accounts.front(), "phone")), std::string("02125550000"));
    } else {
        QCOMPARE(rows, (std::vector<QStringList>{{"FAILED"}, {"RETRY"}}));
        QCOMPARE(s.api->pendingCount.get(), 1);
        QCOMPARE(s.api->conflictCount.get(), 1);
    }
}

// End to end: a name that begins with U+FEFF is kept alike by the account made at once and by the
// one kept while away: in the list read while away, in the outbox, and by the server after a pass.
void TestApiSyncEdges::devNameWithALeadingMark()
{
    DevShop s;
    const QString name = feff("Ön Ek Cari");
    QCOMPARE(name.size(), 11);
    const QString accounts = s.company(QStringLiteral("/accounts"));
    // The names a screen shows, read as the screens read a record's text.
    const auto listedNamed = [&](const ApiResult &list) {
        const Json &data = list.data();
        int found = 0;
        for (const Json &row : data.is_array() ? data : jsonMember(data, "items"))
            found += toQString(jsonText(jsonMember(row, "name"))) == name ? 1 : 0;
        return found;
    };
    QVERIFY(s.createAccount(name).success());
    QCOMPARE(listedNamed(s.get(accounts)), 1);
    s.whileAway([&] {
        const ApiResult queued = s.createAccount(name);
        QCOMPARE(queued.codeText(), std::string("OFFLINE_QUEUED"));
        QCOMPARE(toQString(jsonText(jsonMember(queued.data(), "name"))), name);
        const ApiResult listed = s.get(accounts);
        QVERIFY(listed.offline());
        QCOMPARE(listedNamed(listed), 2);
    });
    const std::vector<QStringList> kept = s.outbox(QStringLiteral("body_json"));
    QVERIFY(!kept.empty());
    QCOMPARE(toQString(jsonText(jsonMember(*parseJson(kept.back().front().toUtf8()), "name"))), name);
    QVERIFY(awaitTask(s.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(s.accountsNamed(name).size(), size_t(2));
    QCOMPARE(listedNamed(s.get(accounts)), 2);
}

// A list read while a change is on its way may or may not hold it, so its answer is not kept for
// working offline. Once the change is delivered the list is read again and kept: offline the
// screen shows what the server listed, not the answer read before.
void TestApiSyncEdges::listReadWhileAChangeIsOnItsWayIsReadAgain()
{
    SyncFixture f;
    QVERIFY(listKeptAndAMovementWaiting(f));
    f.api->isOffline.set(false);
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("delivery")) == 1; }));

    // Another user of the company added an account meanwhile.
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), accounts({"Eski", "Yeni"}));
    QCOMPARE(awaitTask(f.api->get(kAccounts)).data()["items"].size(), size_t(2));
    f.server.releaseAll();
    awaitTask(std::move(pass));
    // The one read meanwhile and the one read again (the requests before the pass are cleared).
    QVERIFY(waitUntil([&] { return f.server.requestsTo("GET", f.path(kAccounts)).size() == 2; }));
    QVERIFY(waitUntil([&] { return f.api->workUnderWay() == 0; }));

    f.server.stopListening();
    const ApiResult shown = awaitTask(f.api->get(kAccounts));
    QVERIFY(shown.offline());
    QCOMPARE(shown.data()["items"].size(), size_t(2));
}

void TestApiSyncEdges::readAgainThatFailsIsTriedAfterTheNextDelivery()
{
    SyncFixture f;
    QVERIFY(listKeptAndAMovementWaiting(f));
    f.api->isOffline.set(false);
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("delivery")) == 1; }));

    // Read while the change is on its way (not kept); the read again after the pass meets a
    // connection the server drops.
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), accounts({"Eski", "Yeni"}));
    QCOMPARE(awaitTask(f.api->get(kAccounts)).data()["items"].size(), size_t(2));
    f.server.clearRoutes();
    ScriptedAnswer dropped;
    dropped.dropBeforeAnswer = true;
    f.server.on("GET", f.path(kAccounts), dropped);
    f.server.on("POST", f.path(kMovements), envelopeOk(created("sm2"), {}, 201));
    const auto reads = [&] { return f.server.requestsTo("GET", f.path(kAccounts)).size(); };
    const size_t readBefore = reads();
    f.server.releaseAll();
    awaitTask(std::move(pass));
    QVERIFY(waitUntil([&] { return reads() > readBefore; }));
    QVERIFY(waitUntil([&] { return f.api->workUnderWay() == 0; }));

    // The next change delivered: the list is read again and kept.
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), accounts({"Eski", "Yeni"}));
    f.server.on("POST", f.path(kMovements), envelopeOk(created("sm3"), {}, 201));
    const size_t readBeforeNext = reads();
    QVERIFY(awaitTask(f.api->post(kMovements, {.body = Json{{"warehouseId", "w1"}, {"quantityDelta", 1}}})).success());
    QVERIFY(waitUntil([&] { return reads() > readBeforeNext; }));
    QVERIFY(waitUntil([&] { return f.api->workUnderWay() == 0; }));

    f.server.stopListening();
    const ApiResult shown = awaitTask(f.api->get(kAccounts));
    QVERIFY(shown.offline());
    QCOMPARE(shown.data()["items"].size(), size_t(2));
}

// A pass picks up a new account while its first attempt is on its way, and is held on an earlier
// change meanwhile. The first attempt delivers the account: when the pass comes to it, it is
// neither sent again nor left as on its way, and the accounts read after that are kept for
// working offline.
void TestApiSyncEdges::changeItsFirstAttemptDeliveredIsNotSentAgainByAPass()
{
    SyncFixture f;
    f.server.on("GET", f.path(kAccounts), accounts({"Eski"}));
    QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    f.whileOffline([&] {
        awaitTask(f.api->post(kMovements, {.body = Json{{"warehouseId", "w1"}, {"quantityDelta", 5}}}));
    });
    f.api->isOffline.set(false);
    ScriptedAnswer movement = envelopeOk(created("sm1"), {}, 201);
    movement.holdTag = QStringLiteral("movement");
    f.server.on("POST", f.path(kMovements), movement);
    ScriptedAnswer account = envelopeOk(created("a2"), {}, 201);
    account.holdTag = QStringLiteral("account");
    f.server.on("POST", f.path(kAccounts), account);
    // Sent again, it would be answered at once.
    f.server.on("POST", f.path(kAccounts), envelopeOk(created("a2"), {}, 201));

    ApiResult made;
    bool madeEnded = false;
    const auto firstAttempt = [](QCoro::Task<ApiResult> call, ApiResult *answer, bool *ended) -> QCoro::Task<void> {
        *answer = co_await std::move(call);
        *ended = true;
    };
    QCoro::Task<void> creation =
        firstAttempt(f.api->post(kAccounts, {.body = Json{{"name", "Yeni"}}}), &made, &madeEnded);
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("account")) == 1; }));
    auto pass = f.api->syncPendingOfflineMutations();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("movement")) == 1; }));
    f.server.release(QStringLiteral("account"));
    QVERIFY(waitUntil([&] { return madeEnded; }));
    QVERIFY(made.success());
    f.server.release(QStringLiteral("movement"));
    awaitTask(std::move(pass));
    awaitTask(std::move(creation));

    QCOMPARE(f.server.countTo("POST", f.path(kAccounts)), 1);
    QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
    QVERIFY(waitUntil([&] { return f.api->workUnderWay() == 0; }));
    // Read again, the list holds the new account and one another user added meanwhile.
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), accounts({"Eski", "a2", "Başka"}));
    QCOMPARE(awaitTask(f.api->get(kAccounts)).data()["items"].size(), size_t(3));
    QVERIFY(waitUntil([&] { return f.api->workUnderWay() == 0; }));
    f.server.stopListening();
    const ApiResult shown = awaitTask(f.api->get(kAccounts));
    QVERIFY(shown.offline());
    QCOMPARE(shown.data()["items"].size(), size_t(3));
}

KORVANE_TEST_GUILESS_MAIN(TestApiSyncEdges)

} // namespace tst_apisyncedges
#include "tst_apisyncedges.moc"
