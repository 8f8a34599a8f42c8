// Cached answers read back with the waiting changes of the outbox laid over them, on a real
// database file: which rows take part and in which order, edits in lists and details, actions,
// answers made of pending changes alone, records created offline read by their local
// identifier, and whose rows count.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

#include <functional>
#include <tuple>

namespace tst_offlineprojectionstore {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kWorkOrders = QStringLiteral("/companies/c1/work-orders");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
const char *const kPendingOnlyMessage = "Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu.";

// JSON written with single quotes for readability.
Json json(const char *text)
{
    QByteArray real(text);
    real.replace('\'', '"');
    return Json::parse(real.constData());
}

ApiResult answerWith(Json data)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = "İşlem başarılı.";
    map["code"] = nullptr;
    map["requestId"] = "r1";
    map["details"] = nullptr;
    map["data"] = std::move(data);
    map["requiresLogin"] = false;
    return ApiResult(map);
}

struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    // Every change a second after the one before: creation order is beyond doubt.
    void enqueue(const QString &id, const QString &path, Json body = Json::object(), const QString &method = "POST")
    {
        clock.advanceSeconds(1);
        const StoreResult<QString> result = awaitTask(store->enqueueMutation(body, id, method, id, path, {}));
        if (!result.ok() || result.value != id)
            qFatal("enqueue failed: %s", qPrintable(result.error));
    }
    void cache(const QString &path, Json data)
    {
        clock.advanceSeconds(1);
        if (!awaitTask(store->cacheResponse(path, path, answerWith(std::move(data)))).ok())
            qFatal("cache failed");
    }
    std::optional<ApiResult> read(const QString &path)
    {
        const StoreResult<std::optional<ApiResult>> result = awaitTask(store->readCachedResponse(path, path));
        if (!result.ok())
            qFatal("read failed: %s", qPrintable(result.error));
        return result.value;
    }
    Json dataOf(const QString &path)
    {
        const std::optional<ApiResult> answer = read(path);
        return answer ? answer->data() : Json("no answer");
    }
    void setRow(const QString &id, const QString &status, const QString &syncedAt)
    {
        RawDatabase db(file());
        const auto updated =
            db.query(QStringLiteral("UPDATE offline_outbox SET status = ?, synced_at = ? WHERE mutation_id = ?"),
                     {status, syncedAt, id});
        Q_UNUSED(updated);
    }
};

// Waiting stock movements `m0`…, written straight into the file as another writer would, one
// microsecond apart; `body(n)` is the text of the n-th.
bool writeMovements(const QString &file, int rows, const std::function<QByteArray(int)> &body)
{
    RawDatabase db(file);
    bool written = db.run("BEGIN");
    for (int n = 0; written && n < rows; ++n)
        written = db.run(
            QStringLiteral("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, "
                           "idempotency_key, status, created_at, updated_at) VALUES ('m%1', 'POST', "
                           "'/companies/c1/stock/movements', '{}', CAST(X'%2' AS TEXT), 'm%1', 'PENDING', '%3', '%3')")
                .arg(n)
                .arg(QString::fromLatin1(body(n).toHex()), offlineTimestamp(kT0 + qint64(n) * 1'000'000)));
    return written && db.run("COMMIT");
}

QStringList idsIn(const Json &list)
{
    QStringList ids;
    for (const Json &record : list)
        ids << QString::fromStdString(jsonText(record["id"]));
    return ids;
}

} // namespace

class TestOfflineProjectionStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyOutboxServesTheCachedAnswer();
    void creationsComeFirstNewestFirst();
    void rowsByStatus_data();
    void rowsByStatus();
    void deliveredRowsNeedACachedAnswer();
    void deliveredCreationsShowWhereNothingWasRead();
    void deliveredAccountShowsTheServersFigures();
    void deliveredCreationKeptInASnapshotIsListedOnce();
    void editShowsInListAndDetail();
    void rowRewrittenBetweenReads_data();
    void rowRewrittenBetweenReads();
    void actionShowsInListAndDetail();
    void nestedItemShowsInItsParentOnly();
    void detailShowsOnlyItsOwnChanges();
    void pendingOnlyAnswer();
    void recordCreatedOfflineReadByItsIdentifier();
    void onlyTheUsersOwnRowsCount();
    void everyWaitingRowTakesPart_data();
    void everyWaitingRowTakesPart();
    void changesOnARecordCreatedOfflineFollowItsServerId_data();
    void changesOnARecordCreatedOfflineFollowItsServerId();
    void changesByTheServerIdShowOnTheLocalRecord_data();
    void changesByTheServerIdShowOnTheLocalRecord();
    void deliveredRowBesideAnOlderAnswer_data();
    void deliveredRowBesideAnOlderAnswer();
    void longBalanceReadLaysEveryMovement_data();
    void longBalanceReadLaysEveryMovement();
    void saleReadLightlyCompletesOnlyItsOwnRecord();
    void balanceRowsAddedForUnlistedPairs_data();
    void balanceRowsAddedForUnlistedPairs();
};

void TestOfflineProjectionStore::emptyOutboxServesTheCachedAnswer()
{
    Fixture f;
    const Json data = json("{'items':[{'id':'a1','name':'x'}],'pagination':{'total':1}}");
    f.cache(kAccounts, data);
    const std::optional<ApiResult> answer = f.read(kAccounts);
    QVERIFY(answer);
    QCOMPARE_JSON(answer->data(), data);
    QCOMPARE(answer->requestId(), std::optional<std::string>("r1"));
}

void TestOfflineProjectionStore::creationsComeFirstNewestFirst()
{
    Fixture f;
    f.cache(kAccounts, json("{'items':[{'id':'a1'}],'pagination':{'limit':100,'offset':0,'total':1,'hasMore':false}}"));
    const QString stored = RawDatabase(f.file()).scalar("SELECT response_json FROM offline_http_cache");
    f.enqueue("m1", kAccounts, json("{'name':'Önce'}"));
    f.enqueue("m2", kAccounts, json("{'name':'Sonra'}"));
    f.enqueue("m3", kAccounts, json("{'id':'a7','name':'Kendi'}"));

    const Json data = f.dataOf(kAccounts);
    QCOMPARE(idsIn(data["items"]), QStringList({"a7", "offline:m2", "offline:m1", "a1"}));
    QCOMPARE_JSON(data["items"][1],
                  json("{'id':'offline:m2','name':'Sonra','_offlinePending':true,'_offlineMutationId':'m2',"
                       "'createdAt':'2025-03-04T05:06:10.123000Z','updatedAt':'2025-03-04T05:06:10.123000Z'}"));
    QCOMPARE_JSON(data["pagination"], json("{'limit':100,'offset':0,'total':1,'hasMore':false}"));
    // Reading changed neither the cache nor the outbox.
    QCOMPARE(RawDatabase(f.file()).scalar("SELECT response_json FROM offline_http_cache"), stored);
    QCOMPARE(RawDatabase(f.file()).scalar("SELECT COUNT(*) FROM offline_outbox WHERE status = 'PENDING'"),
             QStringLiteral("3"));
}

void TestOfflineProjectionStore::rowsByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("syncedAt"); // the answer was cached at 05:06:08.123Z
    QTest::addColumn<bool>("shown");
    QTest::newRow("pending") << "PENDING" << QString() << true;
    QTest::newRow("retry") << "RETRY" << QString() << true;
    QTest::newRow("conflict: refused, never replayed") << "CONFLICT" << QString() << false;
    QTest::newRow("failed") << "FAILED" << QString() << false;
    QTest::newRow("discarded") << "DISCARDED" << QString() << false;
    QTest::newRow("delivered after the cache") << "SYNCED"
                                               << "2025-03-04T05:06:08.124000Z" << true;
    QTest::newRow("delivered after, three digits") << "SYNCED"
                                                   << "2025-03-04T05:06:08.124Z" << true;
    QTest::newRow("delivered at the same instant") << "SYNCED"
                                                   << "2025-03-04T05:06:08.123000Z" << false;
    QTest::newRow("delivered before the cache") << "SYNCED"
                                                << "2025-03-04T05:06:08.122000Z" << false;
    QTest::newRow("delivered, time unreadable") << "SYNCED"
                                                << "dün" << false;
    QTest::newRow("delivered, no time") << "SYNCED" << QString() << false;
}

void TestOfflineProjectionStore::rowsByStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, syncedAt);
    QFETCH(bool, shown);
    Fixture f;
    f.cache(kAccounts, json("{'items':[]}"));
    f.enqueue("m1", kAccounts);
    f.setRow("m1", status, syncedAt);
    QCOMPARE(idsIn(f.dataOf(kAccounts)["items"]), shown ? QStringList({"offline:m1"}) : QStringList());
}

void TestOfflineProjectionStore::deliveredRowsNeedACachedAnswer()
{
    // A delivered edit or action shows nowhere without an answer to lay it over.
    Fixture f;
    f.enqueue("m1", kAccounts + "/a1", json("{'name':'Yeni'}"), "PATCH");
    f.enqueue("m2", kWorkOrders + "/w1/start");
    f.setRow("m1", "SYNCED", "2030-01-01T00:00:00.000000Z");
    f.setRow("m2", "SYNCED", "2030-01-01T00:00:00.000000Z");
    QCOMPARE(f.read(kAccounts), std::nullopt);
    QCOMPARE(f.read(kWorkOrders), std::nullopt);
}

// A list never read here keeps the records created into it once they are delivered, as they
// showed while they waited: under the server's identifier, no longer waiting, beside what waits.
void TestOfflineProjectionStore::deliveredCreationsShowWhereNothingWasRead()
{
    Fixture f;
    f.enqueue("m1", kAccounts, json("{'name':'Teslim'}"));
    f.enqueue("m2", kAccounts, json("{'name':'Yanıtsız'}"));
    f.enqueue("m3", kAccounts + "/offline:m1", json("{'city':'Van'}"), "PATCH");
    f.enqueue("m4", kAccounts, json("{'name':'Bekleyen'}"));
    f.setRow("m1", "SYNCED", "2025-03-04T05:06:11.500000Z");
    f.setRow("m2", "SYNCED", "2025-03-04T05:06:11.600000Z");
    {
        RawDatabase db(f.file());
        const auto mapped =
            db.query(QStringLiteral("INSERT INTO offline_entity_map (local_entity_id, server_entity_id, "
                                    "mutation_id, resource_path, resolved_at) VALUES (?, ?, ?, ?, ?)"),
                     {"offline:m1", "a9", "m1", kAccounts, "2025-03-04T05:06:11.500000Z"});
        Q_UNUSED(mapped);
    }
    const Json items = f.dataOf(kAccounts)["items"];
    QCOMPARE(idsIn(items), QStringList({"offline:m4", "offline:m2", "a9"}));
    QCOMPARE_JSON(items[2]["name"], Json("Teslim"));
    QCOMPARE_JSON(items[2]["city"], Json("Van")); // the edit still waiting, by the local identifier
    QCOMPARE_JSON(items[1]["name"], Json("Yanıtsız"));
    QVERIFY(!items[1].contains("_offlinePending"));
    QCOMPARE_JSON(items[0]["_offlinePending"], Json(true));

    // An answer read after the delivery holds the record: it replaces the one made here.
    f.cache(kAccounts, json("{'items':[{'id':'a9','name':'Sunucu'}]}"));
    QCOMPARE(idsIn(f.dataOf(kAccounts)["items"]), QStringList({"offline:m4", "a9"}));
}

// Where no answer of the list was read, an account created here and delivered shows the figures
// the server answered its creation with, and its balance reads as a figure: that one plus the
// cash that waits.
void TestOfflineProjectionStore::deliveredAccountShowsTheServersFigures()
{
    Fixture f;
    f.enqueue("m1", kAccounts, json("{'accountName':'Teslim'}"));
    f.clock.advanceSeconds(1);
    const OfflineEntityMapping created{QStringLiteral("offline:m1"), kAccounts, QStringLiteral("a9")};
    const ApiResult answer =
        answerWith(json("{'id':'a9','accountName':'Teslim','balance':12.5,'balanceSide':'DEBIT'}"));
    QVERIFY(awaitTask(f.store->markMutationSynced("m1", answer, created)).ok());
    f.enqueue("m2", kAccounts + "/a9/collections", json("{'amount':2.5}"));

    const Json items = f.dataOf(kAccounts)["items"];
    QCOMPARE(idsIn(items), QStringList({"a9"}));
    QCOMPARE_JSON(items[0]["balance"], Json(10.0));
    const Json balance = f.dataOf(kAccounts + "/a9/balance");
    QCOMPARE_JSON(balance["balance"], Json(10.0));
}

// An account created online (through the outbox, delivered at once) after the list was read.
// Offline the accounts screen reads the list and keeps what it shows as the list's snapshot,
// which counts from the time of the answer it was made from: the delivered creation is laid over
// it again at the next read, and must not list the account a second time.
void TestOfflineProjectionStore::deliveredCreationKeptInASnapshotIsListedOnce()
{
    Fixture f;
    f.cache(kAccounts, json("{'items':[{'id':'a1','accountName':'Eski'}]}"));
    f.enqueue("m1", kAccounts, json("{'accountName':'Yeni'}"));
    f.clock.advanceSeconds(1);
    const OfflineEntityMapping created{QStringLiteral("offline:m1"), kAccounts, QStringLiteral("s1")};
    QVERIFY(awaitTask(f.store->markMutationSynced("m1", answerWith(json("{'id':'s1','accountName':'Yeni'}")), created))
                .ok());
    for (int read = 1; read <= 3; ++read) {
        const Json data = f.dataOf(kAccounts);
        QVERIFY2(idsIn(data["items"]) == QStringList({"s1", "a1"}),
                 qPrintable(QStringLiteral("read %1: %2").arg(read).arg(QString::fromStdString(data.dump()))));
        f.clock.advanceSeconds(1);
        QVERIFY(awaitTask(f.store->cacheResponse(kAccounts, kAccounts, answerWith(data),
                                                 OfflineStore::CacheStamp::KeepReadTime))
                    .ok());
    }
}

void TestOfflineProjectionStore::editShowsInListAndDetail()
{
    Fixture f;
    f.cache(kWorkOrders,
            json("{'items':[{'id':'w1','completedQuantity':10,'name':'Eski'},{'id':'w2','name':'Öteki'}]}"));
    f.cache(kWorkOrders + "/w1", json("{'id':'w1','completedQuantity':10,'name':'Eski'}"));
    f.enqueue("m1", kWorkOrders + "/w1", json("{'name':'Yeni'}"), "PATCH");
    f.enqueue("m2", kWorkOrders + "/w1/post-production", json("{'outputQuantity':5}"));

    const Json list = f.dataOf(kWorkOrders);
    QCOMPARE_JSON(list["items"][0]["name"], Json("Yeni"));
    QCOMPARE_JSON(list["items"][0]["completedQuantity"], Json(15.0));
    QCOMPARE_JSON(list["items"][0]["_offlinePending"], Json(true));
    QCOMPARE_JSON(list["items"][0]["_offlineMutationId"], Json("m2")); // the change that touched it last
    QVERIFY(!list["items"][0].contains("completedQuantityDelta"));
    QCOMPARE_JSON(list["items"][1], json("{'id':'w2','name':'Öteki'}"));

    const Json detail = f.dataOf(kWorkOrders + "/w1");
    QCOMPARE_JSON(detail["name"], Json("Yeni"));
    QCOMPARE_JSON(detail["completedQuantity"], Json(15.0));
    QCOMPARE_JSON(detail["_offlineMutationId"], Json("m2"));
}

// The store keeps decoded outbox rows between reads: a row whose texts change in the file (an
// older or newer program, a folded change) must show as it is now, not as first read.
void TestOfflineProjectionStore::rowRewrittenBetweenReads_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("names"); // of a1 and a2 after the second read
    QTest::newRow("body") << "body_json"
                          << R"({"name":"Üçüncü"})" << QStringList{"Üçüncü", "İki"};
    QTest::newRow("path") << "path" << kAccounts + "/a2" << QStringList{"Bir", "Yeni"};
    QTest::newRow("method") << "method"
                            << "POST" << QStringList{"Bir", "İki"};
    QTest::newRow("nothing") << "method"
                             << "PATCH" << QStringList{"Yeni", "İki"};
}

void TestOfflineProjectionStore::rowRewrittenBetweenReads()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, names);
    Fixture f;
    f.cache(kAccounts, json("{'items':[{'id':'a1','name':'Bir'},{'id':'a2','name':'İki'}]}"));
    f.enqueue("m1", kAccounts + "/a1", json("{'name':'Yeni'}"), "PATCH");
    QCOMPARE_JSON(f.dataOf(kAccounts)["items"][0]["name"], Json("Yeni"));

    {
        RawDatabase db(f.file());
        const auto updated =
            db.query(QStringLiteral("UPDATE offline_outbox SET %1 = ? WHERE mutation_id = 'm1'").arg(column), {value});
        Q_UNUSED(updated);
    }
    const Json items = f.dataOf(kAccounts)["items"];
    QCOMPARE(QStringList({QString::fromStdString(jsonText(items[0]["name"])),
                          QString::fromStdString(jsonText(items[1]["name"]))}),
             names);
}

void TestOfflineProjectionStore::actionShowsInListAndDetail()
{
    Fixture f;
    f.cache(kWorkOrders, json("[{'id':'w1','status':'PLANNED'}]"));
    f.cache(kWorkOrders + "/w1", json("{'id':'w1','status':'PLANNED'}"));
    f.cache("/companies/c1/cheque-bills", json("{'items':[{'id':'b1','status':'PORTFOLIO'}]}"));
    f.cache("/companies/c1/banking/transactions", json("[{'id':'t1','matchStatus':'MATCHED','matchedAt':'T0'}]"));
    f.enqueue("m1", kWorkOrders + "/w1/start");
    f.enqueue("m2", "/companies/c1/cheque-bills/b1/status", json("{'status':' approved '}"));
    f.enqueue("m3", "/companies/c1/banking/transactions/t1/reverse-match");

    QCOMPARE_JSON(f.dataOf(kWorkOrders)[0]["status"], Json("IN_PROGRESS"));
    QCOMPARE_JSON(f.dataOf(kWorkOrders + "/w1")["status"], Json("IN_PROGRESS"));
    QCOMPARE_JSON(f.dataOf("/companies/c1/cheque-bills")["items"][0]["status"], Json("APPROVED"));
    const Json transaction = f.dataOf("/companies/c1/banking/transactions")[0];
    QCOMPARE_JSON(transaction["matchStatus"], Json("UNMATCHED"));
    QCOMPARE_JSON(transaction["matchedAt"], Json(nullptr));
}

void TestOfflineProjectionStore::nestedItemShowsInItsParentOnly()
{
    Fixture f;
    const QString routes = QStringLiteral("/companies/c1/logistics/routes");
    f.cache(routes, json("[{'id':'r1','stops':[{'id':'s1','status':'PLANNED'}]},{'id':'r2','stops':[{'id':'s1'}]}]"));
    f.cache("/companies/c1/field-service/jobs/j1", json("{'id':'j1','parts':[]}"));
    f.cache("/companies/c1/handheld/sessions/h1", json("{'id':'h1'}"));
    f.cache("/companies/c1/handheld/sessions", json("{'items':[{'id':'h1'}]}"));
    f.enqueue("m1", routes + "/r1/stops/s1/arrive");
    f.enqueue("m2", "/companies/c1/field-service/jobs/j1/parts", json("{'productId':'p1'}"));
    f.enqueue("m3", "/companies/c1/handheld/sessions/h1/scans", json("{'barcode':'869'}"));

    const Json list = f.dataOf(routes);
    QCOMPARE_JSON(list[0]["stops"][0]["status"], Json("ARRIVED"));
    QCOMPARE_JSON(list[0]["_offlinePending"], Json(true));
    QCOMPARE_JSON(list[1], json("{'id':'r2','stops':[{'id':'s1'}]}"));
    QCOMPARE(idsIn(f.dataOf("/companies/c1/field-service/jobs/j1")["parts"]), QStringList({"offline:m2"}));
    QCOMPARE(idsIn(f.dataOf("/companies/c1/handheld/sessions/h1")["scans"]), QStringList({"offline:m3"}));
    QCOMPARE_JSON(f.dataOf("/companies/c1/handheld/sessions"), json("{'items':[{'id':'h1'}]}"));
}

void TestOfflineProjectionStore::detailShowsOnlyItsOwnChanges()
{
    Fixture f;
    f.cache(kAccounts + "/a1", json("{'id':'a1','name':'Bir','items':[{'id':'a2'}]}"));
    f.enqueue("m1", kAccounts + "/a2", json("{'name':'İki'}"), "PATCH");
    f.enqueue("m2", kAccounts, json("{'name':'Yeni'}"));
    f.enqueue("m3", kAccounts + "/a2/archive");
    QCOMPARE_JSON(f.dataOf(kAccounts + "/a1"), json("{'id':'a1','name':'Bir','items':[{'id':'a2'}]}"));

    f.enqueue("m4", kAccounts + "/a1", json("{'name':'Bir!'}"), "PATCH");
    const Json detail = f.dataOf(kAccounts + "/a1");
    QCOMPARE_JSON(detail["name"], Json("Bir!"));
    QCOMPARE_JSON(detail["items"], json("[{'id':'a2'}]"));
}

void TestOfflineProjectionStore::pendingOnlyAnswer()
{
    Fixture f;
    QCOMPARE(f.read(kAccounts), std::nullopt);
    f.enqueue("m1", "/companies/c1/products", json("{'name':'Vida'}"));
    QCOMPARE(f.read(kAccounts), std::nullopt); // pending, but for another list

    f.enqueue("m2", kAccounts, json("{'name':'Yeni'}"));
    const std::optional<ApiResult> answer = f.read(kAccounts);
    QVERIFY(answer);
    QVERIFY(answer->success());
    QCOMPARE(answer->statusCode(), 200);
    QVERIFY(answer->offline());
    QCOMPARE(answer->offlineCacheUpdatedAt(), std::nullopt);
    QCOMPARE(answer->message(), std::string(kPendingOnlyMessage));
    QCOMPARE(answer->data().size(), size_t(1));
    QCOMPARE(idsIn(answer->data()["items"]), QStringList({"offline:m2"}));

    // A bill of materials waiting for a product is the whole answer.
    f.enqueue("m3", "/companies/c1/products/p1/bom", json("{'lines':[]}"));
    QCOMPARE_JSON(f.dataOf("/companies/c1/products/p1/bom")["id"], Json("offline:m3"));
}

void TestOfflineProjectionStore::recordCreatedOfflineReadByItsIdentifier()
{
    Fixture f;
    f.cache(kAccounts, json("{'items':[]}"));
    f.enqueue("m1", kAccounts, json("{'name':'Yeni','status':'ACTIVE'}"));
    f.enqueue("m2", kAccounts + "/offline:m1", json("{'name':'Yeni Ad'}"), "PATCH");
    f.enqueue("m3", kAccounts + "/offline:m1/archive");

    const std::optional<ApiResult> detail = f.read(kAccounts + "/offline:m1");
    QVERIFY(detail);
    QCOMPARE(detail->message(), std::string(kPendingOnlyMessage));
    const Json record = detail->data();
    QCOMPARE_JSON(record["id"], Json("offline:m1"));
    QCOMPARE_JSON(record["name"], Json("Yeni Ad"));
    QCOMPARE_JSON(record["status"], Json("ARCHIVED"));
    QCOMPARE_JSON(record["_offlineMutationId"], Json("m3"));
    QCOMPARE_JSON(record["createdAt"], Json("2025-03-04T05:06:09.123000Z"));

    const Json listed = f.dataOf(kAccounts)["items"][0];
    QCOMPARE_JSON(listed["name"], Json("Yeni Ad"));
    QCOMPARE_JSON(listed["status"], Json("ARCHIVED"));

    // The creating row is read whatever its status; another list's path gives nothing.
    f.setRow("m1", "DISCARDED", QString());
    QVERIFY(f.read(kAccounts + "/offline:m1"));
    QCOMPARE(f.read("/companies/c1/products/offline:m1"), std::nullopt);
    QCOMPARE(f.read(kAccounts + "/offline:unknown"), std::nullopt);
}

void TestOfflineProjectionStore::onlyTheUsersOwnRowsCount()
{
    Fixture f;
    f.store->setUserKey("ayse");
    f.cache(kAccounts, json("{'items':[]}"));
    f.enqueue("m1", kAccounts, json("{'name':'Ayşe'}"));
    f.store->setUserKey("mehmet");
    f.cache(kAccounts, json("{'items':[{'id':'a1'}]}"));
    f.enqueue("m2", kAccounts, json("{'name':'Mehmet'}"));

    QCOMPARE(idsIn(f.dataOf(kAccounts)["items"]), QStringList({"offline:m2", "a1"}));
    QCOMPARE(f.read(kAccounts + "/offline:m1"), std::nullopt);
    QCOMPARE(f.read("/companies/c1/accounts/offline:m2").has_value(), true);
    f.store->setUserKey("ayse");
    QCOMPARE(f.read(kAccounts + "/offline:m2"), std::nullopt);
}

void TestOfflineProjectionStore::everyWaitingRowTakesPart_data()
{
    QTest::addColumn<int>("rows");
    // More than a read once took (600); more than the store keeps decoded between reads, which a
    // read decodes on the store's thread as the rows come.
    QTest::newRow("601 rows") << 601;
    QTest::newRow("2,100 rows") << 2100;
}

void TestOfflineProjectionStore::everyWaitingRowTakesPart()
{
    QFETCH(int, rows);
    Fixture f;
    f.cache(kAccounts, json("{'items':[]}"));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    RawDatabase db(f.file());
    QVERIFY(db.run("BEGIN"));
    const int discarded = rows / 3;
    const int unreadableTime = rows / 2;
    for (int n = 0; n < rows; ++n) {
        // Created one second apart and written in that order; one row the user discarded, and one
        // whose time cannot be read (it takes part as made now).
        const QString created = n == unreadableTime ? QStringLiteral("gestern")
                                                    : offlineTimestamp(kT0 + qint64(n) * 1'000'000);
        const QString status = n == discarded ? QStringLiteral("DISCARDED") : QStringLiteral("PENDING");
        QVERIFY(
            db.run(QStringLiteral("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, "
                                  "idempotency_key, status, created_at, updated_at) VALUES ('m%1', 'POST', '%2', '{}', "
                                  "NULL, 'm%1', '%3', '%4', '%4')")
                       .arg(n)
                       .arg(kAccounts, status, created)));
    }
    QVERIFY(db.run("COMMIT"));

    const QStringList ids = idsIn(f.dataOf(kAccounts)["items"]);
    QCOMPARE(ids.size(), rows - 1);
    QCOMPARE(ids.first(), QStringLiteral("offline:m%1").arg(rows - 1));
    QCOMPARE(ids.last(), QStringLiteral("offline:m0"));
    QVERIFY(!ids.contains(QStringLiteral("offline:m%1").arg(discarded)));
    // Newest first, in the order the rows were written, the row with the unreadable time among them.
    QCOMPARE(ids.at(rows - 1 - unreadableTime), QStringLiteral("offline:m%1").arg(unreadableTime));
}

void TestOfflineProjectionStore::changesOnARecordCreatedOfflineFollowItsServerId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cached"); // `data` of the cached answer; "" for none
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<QString>("expected");
    const QString s1 = kAccounts + "/s1";
    QTest::newRow("edit, list holding the server id")
        << kAccounts << "{'items':[{'id':'s1','accountName':'Yerel','city':''}]}"
        << "/items/0/city"
        << "İzmir";
    QTest::newRow("edit, detail of the server id") << s1 << "{'id':'s1','city':''}"
                                                   << "/city"
                                                   << "İzmir";
    QTest::newRow("edit, list still holding the local id")
        << kAccounts << "{'items':[{'id':'offline:m1','accountName':'Yerel'}]}"
        << "/items/0/city"
        << "İzmir";
    QTest::newRow("collection, movements of the server id") << s1 + "/movements"
                                                            << "{'items':[{'id':'v1'}]}"
                                                            << "/items/0/id"
                                                            << "offline:m3";
    QTest::newRow("collection, movements never read") << s1 + "/movements"
                                                      << ""
                                                      << "/items/0/amount"
                                                      << "100";
}

// A change made on a record created offline names it by its local identifier. Once the record
// is delivered the lists hold its server identifier, and the change, still waiting, must show
// there as well.
void TestOfflineProjectionStore::changesOnARecordCreatedOfflineFollowItsServerId()
{
    QFETCH(QString, path);
    QFETCH(QString, cached);
    QFETCH(QString, pointer);
    QFETCH(QString, expected);
    Fixture f;
    f.enqueue("m1", kAccounts, json("{'accountName':'Yerel'}"));
    f.clock.advanceSeconds(1);
    const OfflineEntityMapping created{QStringLiteral("offline:m1"), kAccounts, QStringLiteral("s1")};
    QVERIFY(awaitTask(f.store->markMutationSynced("m1", answerWith(json("{'id':'s1'}")), created)).ok());
    f.enqueue("m2", kAccounts + "/offline:m1", json("{'city':'İzmir'}"), "PATCH");
    f.enqueue("m3", kAccounts + "/offline:m1/collections", json("{'amount':100}"));
    if (!cached.isEmpty())
        f.cache(path, json(cached.toUtf8().constData()));

    const Json data = f.dataOf(path);
    const Json::json_pointer at(pointer.toStdString());
    QVERIFY2(data.contains(at), data.dump().c_str());
    QCOMPARE(QString::fromStdString(jsonText(data[at])), expected);
}

void TestOfflineProjectionStore::changesByTheServerIdShowOnTheLocalRecord_data()
{
    QTest::addColumn<QString>("cached"); // `data` of the cached accounts list
    QTest::newRow("list still holding the local id") << "{'items':[{'id':'offline:m1','city':'Ankara'}]}";
    QTest::newRow("list holding the server id") << "{'items':[{'id':'s1','city':'Ankara'}]}";
    QTest::newRow("beside another local record")
        << "{'items':[{'id':'offline:m9','city':'Ankara'},{'id':'offline:m1','city':'Ankara'}]}";
}

// Once a record created offline is delivered, a change made to it names the server's
// identifier; a list kept on this computer since then still holds the local one, and the
// delivered creation laid over it brings the first values back. The change must show there,
// and on no other record.
void TestOfflineProjectionStore::changesByTheServerIdShowOnTheLocalRecord()
{
    QFETCH(QString, cached);
    Fixture f;
    f.cache(kAccounts, json(cached.toUtf8().constData()));
    f.clock.advanceSeconds(1);
    f.enqueue("m1", kAccounts, json("{'accountName':'Yerel','city':'Ankara'}"));
    f.clock.advanceSeconds(1);
    const OfflineEntityMapping created{QStringLiteral("offline:m1"), kAccounts, QStringLiteral("s1")};
    QVERIFY(awaitTask(f.store->markMutationSynced("m1", answerWith(json("{'id':'s1'}")), created)).ok());
    f.enqueue("m2", kAccounts + "/s1", json("{'city':'İzmir'}"), "PATCH");

    const Json data = f.dataOf(kAccounts);
    int edited = 0;
    for (const Json &row : data["items"]) {
        const std::string id = jsonText(row["id"]);
        const bool same = id == "s1" || id == "offline:m1";
        edited += same ? 1 : 0;
        QCOMPARE(QString::fromStdString(jsonText(row["city"])),
                 same ? QStringLiteral("İzmir") : QStringLiteral("Ankara"));
    }
    QVERIFY2(edited > 0, data.dump().c_str());
}

void TestOfflineProjectionStore::deliveredRowBesideAnOlderAnswer_data()
{
    QTest::addColumn<QString>("basePath"); // the answer the balance was read from
    QTest::addColumn<bool>("baseReadAfter");
    QTest::addColumn<QStringList>("movements"); // empty: no answer
    const QString balance = kAccounts + "/s1/balance";
    QTest::newRow("balance read before the delivery") << balance << false << QStringList{"offline:m1"};
    QTest::newRow("balance read after the delivery") << balance << true << QStringList();
    QTest::newRow("accounts list read before the delivery") << kAccounts << false << QStringList{"offline:m1"};
    QTest::newRow("accounts list read after the delivery") << kAccounts << true << QStringList();
}

// An account's movements never read online: the answer made of pending changes alone stands
// beside the cached balance, the account's own or its row in the accounts list. A collection
// delivered after that balance was read is in neither, and must stay among the movements; once a
// balance read after the delivery holds it, it must not be counted again.
void TestOfflineProjectionStore::deliveredRowBesideAnOlderAnswer()
{
    QFETCH(QString, basePath);
    QFETCH(bool, baseReadAfter);
    QFETCH(QStringList, movements);
    Fixture f;
    const QString account = kAccounts + "/s1";
    const Json base = basePath == kAccounts ? json("{'items':[{'id':'s1','balance':100}]}") : json("{'balance':100}");
    if (!baseReadAfter)
        f.cache(basePath, base);
    f.enqueue("m1", account + "/collections", json("{'amount':50}"));
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->markMutationSynced("m1", answerWith(json("{'id':'v9'}")))).ok());
    if (baseReadAfter)
        f.cache(basePath, base);

    const std::optional<ApiResult> answer = f.read(account + "/movements");
    if (movements.isEmpty()) {
        QCOMPARE(answer, std::nullopt);
        return;
    }
    QVERIFY(answer);
    QCOMPARE(idsIn(answer->data()["items"]), movements);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineProjectionStore)

void TestOfflineProjectionStore::longBalanceReadLaysEveryMovement_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("odd"); // the place of the row that must be decoded whole
    // A long read lexes its bodies in batches beside the read: the row must count wherever
    // it falls.
    QTest::newRow("a short read") << 3 << 1;
    QTest::newRow("the first row of a long read") << 2600 << 0;
    QTest::newRow("in a batch handed out") << 2600 << 500;
    QTest::newRow("in the last batch") << 2600 << 2590;
}

void TestOfflineProjectionStore::longBalanceReadLaysEveryMovement()
{
    QFETCH(int, rows);
    QFETCH(int, odd);
    Fixture f;
    f.cache(kBalances, json("{'items':[{'warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0}]}"));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QVERIFY(writeMovements(f.file(), rows, [odd](int n) {
        // Each row moves one in; the odd one moves 1000 and holds a byte that is not UTF-8, which
        // only the whole decode mends. Every tenth row's note says "offline": read where it is read.
        return n == odd      ? QByteArray("{\"warehouseId\":\"w1\",\"productId\":\"p1\",\"quantityDelta\":1000,"
                                               "\"note\":\"\xff\"}")
               : n % 10 == 0 ? QByteArray("{\"warehouseId\":\"w1\",\"productId\":\"p1\",\"quantityDelta\":1,"
                                          "\"note\":\"offline\"}")
                             : QByteArray("{\"warehouseId\":\"w1\",\"productId\":\"p1\",\"quantityDelta\":1}");
    }));

    const Json balance = f.dataOf(kBalances)["items"][0];
    QCOMPARE(balance["quantity"].get<double>(), 10.0 + (rows - 1) + 1000);
    QCOMPARE(QString::fromStdString(jsonText(balance["_offlineMutationId"])), QStringLiteral("m%1").arg(rows - 1));
}

// A balance list read lightly: a sale made here whose record the cached answer holds is laid whole
// and completed; the other sales move the balance and complete nothing, not even a record of the
// same kind that no waiting sale made.
void TestOfflineProjectionStore::saleReadLightlyCompletesOnlyItsOwnRecord()
{
    Fixture f;
    f.cache("/companies/c1/pos/terminals", json("{'items':[{'id':'T1','warehouseId':'w1'}]}"));
    f.cache(kBalances, json("{'items':[{'warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0},"
                            "{'id':'offline:m2','status':'PENDING'},{'id':'offline:m9','status':'PENDING'}]}"));
    for (const char *id : {"m1", "m2", "m3"})
        f.enqueue(id, "/companies/c1/pos/sales", json("{'terminalId':'T1','lines':[{'productId':'p1','quantity':2}]}"));

    const Json items = f.dataOf(kBalances)["items"];
    QCOMPARE(items.size(), size_t(3));
    QCOMPARE(items[0]["quantity"].get<double>(), 4.0);
    QCOMPARE_JSON(items[0]["_offlineMutationId"], Json("m3"));
    QVERIFY(!items[0].contains("status"));
    QCOMPARE_JSON(items[1]["status"], Json("COMPLETED"));
    QCOMPARE_JSON(items[2], json("{'id':'offline:m9','status':'PENDING'}"));
}

void TestOfflineProjectionStore::balanceRowsAddedForUnlistedPairs_data()
{
    QTest::addColumn<int>("rows");
    // A day of postings moves pairs whose rows were added long before: the same answer as a few.
    QTest::newRow("a few postings") << 6;
    QTest::newRow("a day of postings") << 3000;
}

// Movements round three pairs: one the list holds and two it lacks. Each lacking pair gains a row,
// labelled from the cached lists, put first, newest first; every later movement of its pair moves
// it, and the first counts once.
void TestOfflineProjectionStore::balanceRowsAddedForUnlistedPairs()
{
    QFETCH(int, rows);
    Fixture f;
    f.cache("/companies/c1/warehouses", json("{'items':[{'id':'w1','code':'A','name':'Ana'}]}"));
    f.cache("/companies/c1/products", json("{'items':[{'id':'p2','productCode':'P2','productName':'İki'}]}"));
    f.cache(kBalances, json("{'items':[{'warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0}]}"));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QVERIFY(writeMovements(f.file(), rows, [](int n) {
        return QStringLiteral(R"({"warehouseId":"w1","productId":"p%1","quantityDelta":%2})")
            .arg(n % 3 + 1)
            .arg(n + 1)
            .toUtf8();
    }));

    const Json items = f.dataOf(kBalances)["items"];
    QCOMPARE(items.size(), size_t(3));
    // Pair k + 1 is moved by n = k, k + 3, …: n + 1 each.
    const auto movedBy = [rows](int k) {
        double sum = 0;
        for (int n = k; n < rows; n += 3)
            sum += n + 1;
        return sum;
    };
    const auto last = [rows](int k) { return QStringLiteral("m%1").arg(k + 3 * ((rows - 1 - k) / 3)).toStdString(); };
    const std::tuple<size_t, int, const char *> expected[] = {{0, 2, "P3"}, {1, 1, "P2"}};
    for (const auto &[place, k, code] : expected) {
        const Json &row = items[place];
        QCOMPARE_JSON(row["productId"], Json(QStringLiteral("p%1").arg(k + 1).toStdString()));
        QCOMPARE_JSON(row["warehouseName"], Json("Ana"));
        QCOMPARE_JSON(row["productCode"], k == 1 ? Json(code) : Json());
        QCOMPARE(row["quantity"].get<double>(), movedBy(k));
        QCOMPARE(row["availableQuantity"].get<double>(), movedBy(k));
        QCOMPARE_JSON(row["_offlineMutationId"], Json(last(k)));
        QCOMPARE(row["_offlineAppliedEffects"].size(), size_t((rows - 1 - k) / 3 + 1));
        QCOMPARE_JSON(row["_offlineAppliedEffects"][0], Json("stock:m" + std::to_string(k)));
    }
    QCOMPARE(items[2]["quantity"].get<double>(), 10 + movedBy(0));
    QCOMPARE(items[2]["_offlineAppliedEffects"].size(), size_t((rows - 1) / 3 + 1));
}

} // namespace tst_offlineprojectionstore
#include "tst_offlineprojectionstore.moc"
