// Offline work end to end through the REST client against a real local HTTP server: a list
// read online, the server gone, changes kept in the outbox, and the same reads answered from
// the cache with those changes laid over them.
#include "cli/apiCli/apiController.h"

#include "core/secureStorage.h"
#include "services/offline/offlineTestSupport.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

namespace tst_apicontrollerprojection {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kWorkOrders = QStringLiteral("/companies/c1/work-orders");

Json json(const char *text)
{
    QByteArray real(text);
    real.replace('\'', '"');
    return Json::parse(real.constData());
}

QStringList idsIn(const Json &list)
{
    QStringList ids;
    for (const Json &record : list)
        ids << QString::fromStdString(jsonText(record["id"]));
    return ids;
}

struct Fixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    Fixture()
    {
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot, appDataIn(appData.path()));
    }
    QString path(const QString &p) const { return kRoot + p; }
};

} // namespace

class TestApiControllerProjection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesMadeOfflineShowInCachedLists();
    void recordCreatedOfflineOpensByItsLocalIdentifier();
    void waitingCreationShowsInAListReadOnline_data();
    void waitingCreationShowsInAListReadOnline();
    void deliveredCreationShowsAsTheServerHoldsIt_data();
    void deliveredCreationShowsAsTheServerHoldsIt();
};

void TestApiControllerProjection::changesMadeOfflineShowInCachedLists()
{
    Fixture f;
    const QueryMap page{{"limit", "100"}, {"offset", "0"}};
    f.server.on("GET", f.path(kAccounts),
                envelopeOk(json("{'items':[{'id':'a1','name':'Yılmaz','balance':10},{'id':'a2','name':'Demir'}],"
                                "'pagination':{'limit':100,'offset':0,'total':2,'hasMore':false}}")));
    f.server.on("GET", f.path(kWorkOrders),
                envelopeOk(json("{'items':[{'id':'w1','status':'PLANNED','completedQuantity':10}]}")));
    QVERIFY(awaitTask(f.api->get(kAccounts, page)).success());
    QVERIFY(awaitTask(f.api->get(kWorkOrders)).success());

    f.server.stopListening();
    const ApiResult created = awaitTask(f.api->post(kAccounts, {.body = json("{'name':'Kaya Ltd'}")}));
    QCOMPARE(created.codeText(), std::string("OFFLINE_QUEUED"));
    const std::string localId = jsonText(created.data()["localEntityId"]);
    QCOMPARE(awaitTask(f.api->patch(kAccounts + "/a2", json("{'name':'Demir A.Ş.'}"))).statusCode(), 202);
    QCOMPARE(awaitTask(f.api->post(kWorkOrders + "/w1/start", {.body = Json::object()})).statusCode(), 202);
    QCOMPARE(awaitTask(f.api->post(kWorkOrders + "/w1/post-production", {.body = json("{'outputQuantity':5}")}))
                 .statusCode(),
             202);
    QVERIFY(f.api->isOffline.get());

    // The list read in pages of another size gets the same changes.
    const ApiResult accounts = awaitTask(f.api->get(kAccounts, {{"limit", "50"}, {"offset", "0"}}));
    QVERIFY(accounts.success());
    QVERIFY(accounts.offline());
    QVERIFY(accounts.offlineCacheUpdatedAt().has_value());
    const Json &items = accounts.data()["items"];
    QCOMPARE(idsIn(items), QStringList({QString::fromStdString(localId), "a1", "a2"}));
    QCOMPARE_JSON(items[0]["name"], Json("Kaya Ltd"));
    QCOMPARE_JSON(items[0]["_offlinePending"], Json(true));
    QCOMPARE_JSON(items[0]["_offlineMutationId"], created.data()["localMutationId"]);
    QCOMPARE_JSON(items[1], json("{'id':'a1','name':'Yılmaz','balance':10}"));
    QCOMPARE_JSON(items[2]["name"], Json("Demir A.Ş."));
    QCOMPARE_JSON(items[2]["_offlinePending"], Json(true));
    QCOMPARE_JSON(accounts.data()["pagination"], json("{'limit':100,'offset':0,'total':2,'hasMore':false}"));

    const ApiResult orders = awaitTask(f.api->get(kWorkOrders));
    QCOMPARE_JSON(orders.data()["items"][0]["status"], Json("IN_PROGRESS"));
    QCOMPARE_JSON(orders.data()["items"][0]["completedQuantity"], Json(15.0));

    // A list never read online and with nothing waiting for it has no answer.
    QCOMPARE(awaitTask(f.api->get(QStringLiteral("/companies/c1/products"))).codeText(), std::string("NETWORK_ERROR"));
}

void TestApiControllerProjection::recordCreatedOfflineOpensByItsLocalIdentifier()
{
    Fixture f;
    f.server.stopListening();
    const ApiResult created = awaitTask(f.api->post(kWorkOrders, {.body = json("{'productId':'p1','quantity':3}")}));
    QCOMPARE(created.statusCode(), 202);
    const QString localId = QString::fromStdString(jsonText(created.data()["localEntityId"]));
    QVERIFY(localId.startsWith("offline:"));
    QCOMPARE(awaitTask(f.api->post(kWorkOrders + "/" + localId + "/start", {.body = Json::object()})).statusCode(),
             202);

    // Nothing was ever cached: both answers are made of the waiting changes alone.
    const ApiResult list = awaitTask(f.api->get(kWorkOrders));
    QVERIFY(list.success());
    QCOMPARE(list.message(), std::string("Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu."));
    QCOMPARE(idsIn(list.data()["items"]), QStringList({localId}));
    QCOMPARE_JSON(list.data()["items"][0]["status"], Json("IN_PROGRESS"));

    const ApiResult detail = awaitTask(f.api->get(kWorkOrders + "/" + localId));
    QVERIFY(detail.success());
    QCOMPARE_JSON(detail.data()["id"], Json(localId.toStdString()));
    QCOMPARE_JSON(detail.data()["quantity"], Json(3));
    QCOMPARE_JSON(detail.data()["status"], Json("IN_PROGRESS"));
}

void TestApiControllerProjection::waitingCreationShowsInAListReadOnline_data()
{
    QTest::addColumn<bool>("onItsWay"); // a pass is delivering the creation while the list is read
    QTest::newRow("waiting: the list shows it first") << false;
    QTest::newRow("on its way: the answer may hold it already") << true;
}

// The server answers, but an account created here still waits (its attempts met a busy server):
// the list read online shows it as a read answered from the cache does, on its first page only.
void TestApiControllerProjection::waitingCreationShowsInAListReadOnline()
{
    QFETCH(bool, onItsWay);
    Fixture f;
    f.api->setAccessToken(QStringLiteral("token"));
    f.api->setSyncIntervalMs(24 * 3600 * 1000);
    f.server.on("GET", f.path(kAccounts), envelopeOk(json("{'items':[{'id':'a1','name':'Yılmaz'}]}")));
    ScriptedAnswer createAnswer = onItsWay
                                      ? envelopeOk(json("{'id':'a9','name':'Kaya Ltd'}"), {}, 201)
                                      : envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda"));
    if (onItsWay)
        createAnswer.holdTag = QStringLiteral("create");
    f.server.on("POST", f.path(kAccounts), createAnswer);
    f.server.stopListening();
    const ApiResult created = awaitTask(f.api->post(kAccounts, {.body = json("{'name':'Kaya Ltd'}")}));
    QCOMPARE(created.codeText(), std::string("OFFLINE_QUEUED"));
    const QString localId = QString::fromStdString(jsonText(created.data()["localEntityId"]));
    // The server listens again, and the client takes it to be there, before any pass has run.
    QVERIFY(f.server.resumeListening());
    f.api->isOffline.set(false);
    std::optional<QCoro::Task<StoreStatus>> pass;
    if (onItsWay) {
        pass.emplace(f.api->syncPendingOfflineMutations());
        QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("create")) == 1; }));
    }

    const ApiResult first = awaitTask(f.api->get(kAccounts, {{"limit", "100"}, {"offset", "0"}}));
    QVERIFY(first.success());
    QVERIFY(!first.offline());
    const Json &items = first.data()["items"];
    if (onItsWay) {
        QCOMPARE(idsIn(items), QStringList({"a1"}));
        f.server.releaseAll();
        QVERIFY(awaitTask(std::move(*pass)).ok());
        return;
    }
    QCOMPARE(idsIn(items), QStringList({localId, "a1"}));
    QCOMPARE_JSON(items[0]["name"], Json("Kaya Ltd"));
    QCOMPARE_JSON(items[0]["_offlinePending"], Json(true));
    // The pass that read started met the busy server; the next read goes to the server again.
    QVERIFY(waitUntil([&] { return !f.api->syncing(); }));
    f.api->isOffline.set(false);
    const ApiResult next = awaitTask(f.api->get(kAccounts, {{"limit", "100"}, {"offset", "100"}}));
    QVERIFY(!next.offline());
    QCOMPARE(idsIn(next.data()["items"]), QStringList({"a1"}));
    QVERIFY(waitUntil([&] { return !f.api->syncing(); }));
}

void TestApiControllerProjection::deliveredCreationShowsAsTheServerHoldsIt_data()
{
    QTest::addColumn<bool>("readBefore"); // the list was read online before the account was made
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("over an answer read before it was made") << true << QStringList{"a9", "a1"};
    QTest::newRow("in a list never read here") << false << QStringList{"a9"};
}

// An account made here and delivered since the list was last read shows offline under the
// server's identifier and version, no longer waiting, whether or not an older answer of the list
// is kept.
void TestApiControllerProjection::deliveredCreationShowsAsTheServerHoldsIt()
{
    QFETCH(bool, readBefore);
    QFETCH(QStringList, ids);
    Fixture f;
    f.api->setAccessToken(QStringLiteral("token"));
    f.api->setSyncIntervalMs(24 * 3600 * 1000);
    f.server.on("GET", f.path(kAccounts), envelopeOk(json("{'items':[{'id':'a1','name':'Yılmaz'}]}")));
    f.server.on("POST", f.path(kAccounts),
                envelopeOk(json("{'id':'a9','name':'Kaya Ltd','updatedAt':'2026-12-17T06:00:00.000Z'}"), {}, 201));
    if (readBefore)
        QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    f.server.stopListening();
    QCOMPARE(awaitTask(f.api->post(kAccounts, {.body = json("{'name':'Kaya Ltd'}")})).codeText(),
             std::string("OFFLINE_QUEUED"));
    QVERIFY(f.server.resumeListening());
    f.api->isOffline.set(false);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.api->pendingCount.get(), 0);

    f.server.stopListening();
    const ApiResult offline = awaitTask(f.api->get(kAccounts));
    QVERIFY(offline.success());
    QVERIFY(offline.offline());
    const Json &items = offline.data()["items"];
    QCOMPARE(idsIn(items), ids);
    QCOMPARE_JSON(items[0]["name"], Json("Kaya Ltd"));
    QVERIFY(!items[0].contains("_offlinePending"));
    QVERIFY(!items[0].contains("_offlineMutationId"));
    // The version an edit is checked against is the server's, not this computer's time of the
    // creation: an edit made with it is not refused as made on an older version.
    QCOMPARE_JSON(items[0]["updatedAt"], Json("2026-12-17T06:00:00.000Z"));
}

KORVANE_TEST_GUILESS_MAIN(TestApiControllerProjection)

} // namespace tst_apicontrollerprojection
#include "tst_apicontrollerprojection.moc"
