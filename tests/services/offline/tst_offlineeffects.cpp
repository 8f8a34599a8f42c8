// What pending postings do to other cached resources, through the store: the dispatch by the
// requested path, the lookup of the posted document (creating row, cached detail, cached list,
// each user's own rows only), every stock document kind against cached balances, account
// balances, work orders, subcontracts, offline sales, and lists stored back as snapshots.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QTemporaryFile>
#include <QTest>

namespace tst_offlineeffects {

using namespace korvane;
using namespace korvane::test;

} // namespace tst_offlineeffects

namespace korvane {

// Reaches the store's private effect operations.
class OfflineEffectsTestAccess
{
public:
    static StoreResult<ApiResult> dispatch(OfflineStore &store, const OfflineMutationRecord &row, const QString &path,
                                           const ApiResult &answer)
    {
        return test::awaitTask(store.projectCrossResourceMutation(row, path, answer));
    }
    static StoreResult<std::optional<Json>> cachedEntity(OfflineStore &store, const QString &listPath,
                                                         const QString &id)
    {
        return test::awaitTask(store.cachedEntity(listPath, id));
    }
};

} // namespace korvane

namespace tst_offlineeffects {

namespace {

using Access = OfflineEffectsTestAccess;

const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

Json j(const char *text) { return Json::parse(text); }

OfflineMutationRecord row(const QString &mutationId, const QString &method, const QString &path,
                          const Json &body = Json::object())
{
    OfflineMutationRecord record;
    record.mutationId = mutationId;
    record.method = method;
    record.path = path;
    if (body.is_object())
        record.body = body;
    return record;
}

// The record of `data` with the id; null when there is none.
Json recordWith(const Json &data, const char *id)
{
    return findEntityInData(data, QString::fromLatin1(id)).value_or(Json());
}

struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    // Stored as the server's answer to a GET of the path (with an optional query in the key).
    void cache(const QString &path, const Json &data, const QString &query = {})
    {
        clock.advanceMicros(1000);
        if (!awaitTask(store->cacheResponse(path + query, path, offlineAnswerWith(data))).ok())
            qFatal("cache write failed");
    }
    void cacheAll(const Json &documents)
    {
        for (auto it = documents.begin(); it != documents.end(); ++it)
            cache(QString::fromStdString(it.key()), it.value());
    }
    void enqueue(const QString &id, const QString &path, const Json &body = Json::object(),
                 const QString &method = QStringLiteral("POST"))
    {
        clock.advanceMicros(1000);
        if (!awaitTask(store->enqueueMutation(body, id, method, id, path, {})).ok())
            qFatal("enqueue failed");
    }
    ApiResult dispatch(const OfflineMutationRecord &change, const QString &path, const ApiResult &answer)
    {
        const StoreResult<ApiResult> result = Access::dispatch(*store, change, path, answer);
        if (!result.ok())
            qFatal("dispatch failed: %s", qPrintable(result.error));
        return result.value;
    }
    Json entity(const QString &listPath, const QString &id)
    {
        const StoreResult<std::optional<Json>> found = Access::cachedEntity(*store, listPath, id);
        if (!found.ok())
            qFatal("lookup failed: %s", qPrintable(found.error));
        return found.value.value_or(Json());
    }
    Json readOffline(const QString &key, const QString &path)
    {
        const auto read = awaitTask(store->readCachedResponse(key, path));
        if (!read.ok() || !read.value)
            qFatal("offline read failed: %s", qPrintable(read.error));
        return read.value->data();
    }
};

const Json &balanceRows()
{
    static const Json rows = j(R"({"items": [
        {"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10, "reservedQuantity": 2, "availableQuantity": 8},
        {"id": "b2", "warehouseId": "w2", "productId": "p1", "quantity": 10},
        {"id": "b3", "warehouse": {"id": "w1"}, "product": {"id": "p9"}, "quantity": 10}], "pagination": {"total": 3}})");
    return rows;
}

// [w1/p1 quantity, w1/p1 available, w2/p1 quantity, w1/p9 quantity]
Json figuresOf(const Json &data)
{
    return Json::array({recordWith(data, "b1")["quantity"], recordWith(data, "b1")["availableQuantity"],
                        recordWith(data, "b2")["quantity"], recordWith(data, "b3")["quantity"]});
}

} // namespace

class TestOfflineEffects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchGoesByTheRequestedPath_data();
    void dispatchGoesByTheRequestedPath();
    void documentLookup_data();
    void documentLookup();
    void lookupSeesOnlyTheUsersRows();
    void unusableCachedAnswersCountAsNotCached();

    void stockDocumentKinds_data();
    void stockDocumentKinds();
    void deliveredChangeFindsTheRowOfItsLocalRecord();
    void countFindsItsProductBehindAShorterList();
    void accountBalances_data();
    void accountBalances();
    void postingsInOneReadFindTheirDocuments();
    void workOrdersAndSubcontracts();
    void offlineSaleShowsCompleted();
    void storeFailureEndsTheDispatch();

    void snapshotOfAnOfflineReadDoesNotDrift();
    void pairWithoutBalanceRowGainsOne_data();
    void pairWithoutBalanceRowGainsOne();
    void gainedBalanceRowIsNotDoubledBySnapshot();
    void productCreatedHereGainsOneRow_data();
    void productCreatedHereGainsOneRow();
    void changeSentByAnEndedPassCountsOnce_data();
    void changeSentByAnEndedPassCountsOnce();
    void onlyAnswerReadWhileAChangeIsSentIsKept();
    void markLeftOnADeliveredChangeGoesAtOpening();
    void accountCreatedHereTakesItsCash_data();
    void accountCreatedHereTakesItsCash();
    void snapshotOfAccountsKeepsItsBalances();
};

void TestOfflineEffects::dispatchGoesByTheRequestedPath_data()
{
    QTest::addColumn<QString>("requestedPath");
    QTest::addColumn<Json>("expected"); // [stock row quantity, account balance]
    QTest::newRow("stock balances list") << kBalances << j("[8.0, 0]");
    QTest::newRow("accounts list") << kAccounts << j("[10, 100.0]");
    QTest::newRow("a path continuing after the balances") << kBalances + "/w1" << j("[10, 0]");
    QTest::newRow("balances in another case") << "/companies/c1/Stock/Balances" << j("[10, 0]");
    QTest::newRow("one account") << kAccounts + "/a1" << j("[10, 0]");
    QTest::newRow("one account's balance") << kAccounts + "/a1/balance" << j("[10, 0]");
    QTest::newRow("accounts summary") << kAccounts + "/summary" << j("[10, 0]");
    QTest::newRow("another list") << "/companies/c1/invoices" << j("[10, 0]");
}

void TestOfflineEffects::dispatchGoesByTheRequestedPath()
{
    QFETCH(QString, requestedPath);
    QFETCH(Json, expected);
    Fixture f;
    f.cache("/companies/c1/invoices/i1", j(R"({"id": "i1", "accountId": "a1", "warehouseId": "w1", "grandTotal": 100,
                                               "lines": [{"productId": "p1", "quantity": 2}]})"));
    const ApiResult answer =
        offlineAnswerWith(j(R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10},
                                                        {"id": "a1", "balance": 0}]})"));
    const ApiResult out = f.dispatch(row("m1", "POST", "/companies/c1/invoices/i1/post"), requestedPath, answer);
    QCOMPARE_JSON(Json::array({recordWith(out.data(), "b1")["quantity"], recordWith(out.data(), "a1")["balance"]}),
                  expected);
    // Everything but `data` stays as it came.
    Json rest = out.toJson();
    Json given = answer.toJson();
    rest.erase("data");
    given.erase("data");
    QCOMPARE_JSON(rest, given);
}

void TestOfflineEffects::documentLookup_data()
{
    QTest::addColumn<Json>("cached");   // path → data, written in this order
    QTest::addColumn<Json>("creating"); // [[mutation id, path, body], …] in the outbox
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("expected");
    const Json none = Json::object();
    const Json noRows = Json::array();

    QTest::newRow("made offline: the creating row's body")
        << none << j(R"([["m-inv", "/companies/c1/invoices", {"accountId": "a1", "grandTotal": 5}]])")
        << "offline:m-inv" << j(R"({"id": "offline:m-inv", "accountId": "a1", "grandTotal": 5, "_offlinePending": true,
                 "_offlineMutationId": "m-inv"})");
    QTest::newRow("made offline with an id of its own")
        << none << j(R"([["m-inv", "/companies/c1/invoices", {"accountId": "a1", "id": "INV-X"}]])") << "offline:m-inv"
        << j(R"({"id": "INV-X", "accountId": "a1", "_offlinePending": true, "_offlineMutationId": "m-inv"})");
    QTest::newRow("made offline by converting a quote")
        << none << j(R"([["m-cv", "/companies/c1/quotes/q1/convert-to-invoice", {"accountId": "a1"}]])")
        << "offline:m-cv"
        << j(R"({"id": "offline:m-cv", "accountId": "a1", "_offlinePending": true, "_offlineMutationId": "m-cv"})");
    QTest::newRow("made offline for another list: the cache is searched")
        << j(R"({"/companies/c1/invoices": {"items": [{"id": "offline:m-q", "from": "cache"}]}})")
        << j(R"([["m-q", "/companies/c1/quotes", {"accountId": "a1"}]])") << "offline:m-q"
        << j(R"({"id": "offline:m-q", "from": "cache"})");
    QTest::newRow("detail before list") << j(R"({"/companies/c1/invoices": {"items": [{"id": "i1", "from": "list"}]},
                                                "/companies/c1/invoices/i1": {"id": "i1", "from": "detail"}})")
                                        << noRows << "i1" << j(R"({"id": "i1", "from": "detail"})");
    QTest::newRow("only in the list") << j(
        R"({"/companies/c1/invoices": {"items": [{"id": "i0"}, {"id": "i1", "from": "list"}]}})")
                                      << noRows << "i1" << j(R"({"id": "i1", "from": "list"})");
    QTest::newRow("detail of something else") << j(R"({"/companies/c1/invoices/i1": {"id": "i9"},
                                                      "/companies/c1/invoices": [{"id": "i1", "from": "list"}]})")
                                              << noRows << "i1" << j(R"({"id": "i1", "from": "list"})");
    QTest::newRow("id with capitals as sent") << j(R"({"/companies/c1/invoices/INV-1": {"id": "INV-1", "n": 1}})")
                                              << noRows << "INV-1" << j(R"({"id": "INV-1", "n": 1})");
    QTest::newRow("not cached") << j(R"({"/companies/c1/quotes/i1": {"id": "i1"}})") << noRows << "i1" << Json();
    QTest::newRow("as cached, pending edits not laid over")
        << j(R"({"/companies/c1/invoices/i1": {"id": "i1", "note": "cached"}})")
        << j(R"([["m-e", "/companies/c1/invoices/i1", {"note": "edited"}, "PATCH"]])") << "i1"
        << j(R"({"id": "i1", "note": "cached"})");
}

void TestOfflineEffects::documentLookup()
{
    QFETCH(Json, cached);
    QFETCH(Json, creating);
    QFETCH(QString, id);
    QFETCH(Json, expected);
    Fixture f;
    f.cacheAll(cached);
    for (const Json &c : creating)
        f.enqueue(QString::fromStdString(c[0].get<std::string>()), QString::fromStdString(c[1].get<std::string>()),
                  c[2], c.size() > 3 ? QString::fromStdString(c[3].get<std::string>()) : QStringLiteral("POST"));
    QCOMPARE_JSON(f.entity(QStringLiteral("/companies/c1/invoices"), id), expected);
}

void TestOfflineEffects::lookupSeesOnlyTheUsersRows()
{
    Fixture f;
    f.store->setUserKey(QStringLiteral("ayse"));
    f.cache("/companies/c1/invoices/i1", j(R"({"id": "i1"})"));
    f.enqueue("m-inv", "/companies/c1/invoices", j(R"({"accountId": "a1"})"));
    // Her list answers of one path: only the newest (whatever its query) is searched.
    f.cache("/companies/c1/invoices", j(R"({"items": [{"id": "i2"}]})"), "?page=1");
    f.cache("/companies/c1/invoices", j(R"({"items": [{"id": "i3"}]})"), "?page=2");
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i1"), j(R"({"id": "i1"})"));
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i3"), j(R"({"id": "i3"})"));
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i2"), Json());
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "offline:m-inv")["accountId"], Json("a1"));

    f.store->setUserKey(QStringLiteral("mehmet"));
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i1"), Json());
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i3"), Json());
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "offline:m-inv"), Json());
    // Even when his own older list holds the id, hers stay invisible to him.
    f.cache("/companies/c1/invoices", j(R"({"items": [{"id": "i1", "owner": "mehmet"}]})"), "?page=9");
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i1"), j(R"({"id": "i1", "owner": "mehmet"})"));

    // A delivered creating row is still the document's source.
    f.store->setUserKey(QStringLiteral("ayse"));
    QVERIFY(awaitTask(f.store->markMutationSynced("m-inv", offlineAnswerWith(j(R"({"id": "srv-1"})")))).ok());
    QCOMPARE_JSON(f.entity("/companies/c1/invoices", "offline:m-inv")["accountId"], Json("a1"));
}

void TestOfflineEffects::unusableCachedAnswersCountAsNotCached()
{
    Fixture f;
    f.cache("/companies/c1/invoices", j(R"({"items": [{"id": "i1", "from": "list"}]})"));
    f.cache("/companies/c1/invoices/i1", j(R"({"id": "i1", "from": "detail"})"));
    RawDatabase db(f.file());
    for (const char *stored : {"[{\"data\": {\"id\": \"i1\"}}]", "{broken", "5"}) {
        QVERIFY(db.run(QStringLiteral("UPDATE offline_http_cache SET response_json = '%1' WHERE request_path = "
                                      "'/companies/c1/invoices/i1'")
                           .arg(QString::fromLatin1(stored))));
        QCOMPARE_JSON(f.entity("/companies/c1/invoices", "i1"), j(R"({"id": "i1", "from": "list"})"));
    }
}

// A list made here before a product created here was delivered holds the product's rows under
// its local identifier, with the transfer it counted while that waited; delivered since, the
// transfer names the server's identifier. Each pair shows it once.
void TestOfflineEffects::deliveredChangeFindsTheRowOfItsLocalRecord()
{
    Fixture f;
    f.enqueue("m1", "/companies/c1/products", j(R"({"productCode": "P-9"})"));
    f.enqueue("m2", "/companies/c1/stock/transfers",
              j(R"({"sourceWarehouseId": "w1", "targetWarehouseId": "w2", "productId": "p9", "quantity": 3})"));
    f.cache(kBalances, j(R"({"items": [
        {"warehouseId": "w2", "productId": "offline:m1", "quantity": 3, "_offlineAppliedEffects": ["stock:m2"]},
        {"warehouseId": "w1", "productId": "offline:m1", "quantity": -3, "_offlineAppliedEffects": ["stock:m2"]}]})"));
    {
        RawDatabase db(f.file());
        const auto delivered = db.query(QStringLiteral("UPDATE offline_outbox SET status = 'SYNCED', "
                                                       "synced_at = '2099-01-01T00:00:00.000000Z'"));
        const auto mapped =
            db.query(QStringLiteral("INSERT INTO offline_entity_map (local_entity_id, server_entity_id, "
                                    "mutation_id, resource_path, resolved_at) VALUES (?, ?, ?, ?, ?)"),
                     {"offline:m1", "p9", "m1", "/companies/c1/products", "2099-01-01T00:00:00.000000Z"});
        Q_UNUSED(delivered);
        Q_UNUSED(mapped);
    }
    const Json read = f.readOffline(kBalances, kBalances);
    std::map<QString, double> sums;
    for (const Json &row : read["items"])
        sums[QString::fromStdString(jsonText(row["warehouseId"]) + "/" + jsonText(row["productId"]))] +=
            row["quantity"].get<double>();
    QStringList shown;
    for (const auto &[pair, quantity] : sums)
        shown << QStringLiteral("%1 %2").arg(pair).arg(quantity);
    QCOMPARE(shown, QStringList({"w1/p9 -3", "w2/p9 3"}));
}

void TestOfflineEffects::stockDocumentKinds_data()
{
    QTest::addColumn<Json>("cached");   // path → data
    QTest::addColumn<Json>("creating"); // [[mutation id, path, body], …] in the outbox
    QTest::addColumn<Json>("posting");  // [method, path, body]
    QTest::addColumn<Json>("expected"); // figuresOf(balances)
    const Json none = Json::object();
    const Json noRows = Json::array();

    QTest::newRow("1 material usage") << none << noRows << j(R"(["POST", "/companies/c1/material-usages",
                                               {"warehouseId": "w1", "productId": "p1", "quantity": 2}])")
                                      << j("[8.0, 6.0, 10, 10]");
    QTest::newRow("2 material usage reversed, id with capitals")
        << j(R"({"/companies/c1/material-usages": {"items": [
                 {"id": "MU-7", "warehouse": {"id": "w2"}, "product": {"id": "p1"}, "quantity": 2}]}})")
        << noRows << j(R"(["POST", "/companies/c1/material-usages/MU-7/reverse", {"reason": "yanlış"}])")
        << j("[10, 8, 12.0, 10]");
    QTest::newRow("3 production posted") << j(
        R"({"/companies/c1/work-orders/WO-1": {"id": "WO-1", "warehouse": {"id": "w1"}, "outputProduct": {"id": "p9"}}})")
                                         << noRows << j(R"(["POST", "/companies/c1/work-orders/WO-1/post-production",
                 {"outputQuantity": 4, "materials": [{"productId": "p1", "quantity": 3}]}])")
                                         << j("[7.0, 5.0, 10, 14.0]");
    QTest::newRow("3 production of a work order made offline, flat ids")
        << none << j(R"([["m-wo", "/companies/c1/work-orders", {"warehouseId": "w1", "outputProductId": "p9"}]])")
        << j(R"(["POST", "/companies/c1/work-orders/offline:m-wo/post-production",
                 {"outputQuantity": 4, "materials": [{"productId": "p1", "quantity": 3}]}])")
        << j("[7.0, 5.0, 10, 14.0]");
    QTest::newRow("4 purchase posted") << j(
        R"({"/companies/c1/accounting/purchases/pu1": {"id": "pu1", "warehouseId": "w1",
                                               "lines": [{"productId": "p1", "quantity": 5, "productType": "STOCK"}]}})")
                                       << noRows << j(R"(["POST", "/companies/c1/accounting/purchases/pu1/post", {}])")
                                       << j("[15.0, 13.0, 10, 10]");
    QTest::newRow("5 invoice posted") << j(R"({"/companies/c1/invoices": {"items": [{"id": "INV-9", "warehouseId": "w1",
                                              "lines": [{"productId": "p1", "quantity": 1}]}]}})")
                                      << noRows << j(R"(["POST", "/companies/c1/invoices/INV-9/post", {}])")
                                      << j("[9.0, 7.0, 10, 10]");
    QTest::newRow("5 invoice made offline, then posted")
        << none
        << j(R"([["m-inv", "/companies/c1/invoices", {"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]}]])")
        << j(R"(["POST", "/companies/c1/invoices/offline:m-inv/post", {}])") << j("[8.0, 6.0, 10, 10]");
    QTest::newRow("5 invoice not cached")
        << none << noRows << j(R"(["POST", "/companies/c1/invoices/i404/post", {}])") << j("[10, 8, 10, 10]");
    QTest::newRow("6 despatch posted from the warehouse in the body")
        << j(R"({"/companies/c1/despatches/d1": {"id": "d1", "warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]}})")
        << noRows << j(R"(["POST", "/companies/c1/despatches/d1/post-stock", {"warehouseId": "w2"}])")
        << j("[10, 8, 8.0, 10]");
    QTest::newRow("6 despatch reversed from stock") << j(
        R"({"/companies/c1/despatches/d1": {"id": "d1", "warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]}})")
                                                    << noRows
                                                    << j(R"(["POST", "/companies/c1/despatches/d1/reverse-stock", {}])")
                                                    << j("[12.0, 10.0, 10, 10]");
    QTest::newRow("7 sale") << j(R"({"/companies/c1/pos/terminals": {"items": [{"id": "T1", "warehouseId": "w1"}]}})")
                            << noRows << j(R"(["POST", "/companies/c1/pos/sales", {"terminalId": "T1", "lines": [
                                     {"productId": "p1", "quantity": 1}, {"productId": "p9", "quantity": 1}]}])")
                            << j("[9.0, 7.0, 10, 9.0]");
    QTest::newRow("8 sale voided") << j(
        R"({"/companies/c1/pos/sales/s1": {"id": "s1", "warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 1}]}})")
                                   << noRows << j(R"(["POST", "/companies/c1/pos/sales/s1/void", {"reason": "iade"}])")
                                   << j("[11.0, 9.0, 10, 10]");
    QTest::newRow("8 sale kept here voided: back to its terminal's warehouse")
        << j(R"({"/companies/c1/pos/terminals": {"items": [{"id": "T1", "warehouseId": "w1"}]}})")
        << j(R"([["m-sale", "/companies/c1/pos/sales", {"terminalId": "T1", "lines": [{"productId": "p1", "quantity": 1}]}]])")
        << j(R"(["POST", "/companies/c1/pos/sales/offline:m-sale/void", {"reason": "iade"}])")
        << j("[11.0, 9.0, 10, 10]");
    QTest::newRow("8 sale kept here voided: terminal naming its warehouse in a map")
        << j(R"({"/companies/c1/pos/terminals/T1": {"id": "T1", "warehouse": {"id": "w2"}}})")
        << j(R"([["m-sale", "/companies/c1/pos/sales", {"terminalId": "T1", "lines": [{"productId": "p1", "quantity": 3}]}]])")
        << j(R"(["POST", "/companies/c1/pos/sales/offline:m-sale/void", {"reason": "iade"}])")
        << j("[10, 8, 13.0, 10]");
    QTest::newRow("9 subcontract materials sent")
        << j(R"({"/companies/c1/subcontracts": [{"id": "sc1", "sourceWarehouse": {"id": "w1"},
                 "materials": [{"productId": "p1", "quantity": 3}]}]})")
        << noRows << j(R"(["POST", "/companies/c1/subcontracts/sc1/send-materials", {}])") << j("[7.0, 5.0, 10, 10]");
    QTest::newRow("9 subcontract made offline sends its materials")
        << none << j(R"([["m-sc", "/companies/c1/subcontracts", {"sourceWarehouseId": "w1", "targetWarehouseId": "w2",
                  "materials": [{"productId": "p1", "quantitySent": 3}]}]])")
        << j(R"(["POST", "/companies/c1/subcontracts/offline:m-sc/send-materials", {}])") << j("[7.0, 5.0, 10, 10]");
    QTest::newRow("9 subcontract made offline receives")
        << none
        << j(R"([["m-sc", "/companies/c1/subcontracts", {"sourceWarehouseId": "w1", "targetWarehouseId": "w2"}]])")
        << j(R"(["POST", "/companies/c1/subcontracts/offline:m-sc/receive", {"items": [{"productId": "p1", "quantity": 6}]}])")
        << j("[10, 8, 16.0, 10]");
    QTest::newRow("9 subcontract products received")
        << j(R"({"/companies/c1/subcontracts/sc1": {"id": "sc1", "targetWarehouse": {"id": "w2"}}})") << noRows
        << j(R"(["POST", "/companies/c1/subcontracts/sc1/receive", {"items": [{"productId": "p1", "quantity": 6}]}])")
        << j("[10, 8, 16.0, 10]");
    QTest::newRow("10 field-service part used")
        << none << noRows
        << j(R"(["POST", "/companies/c1/field-service/jobs/j1/parts", {"warehouseId": "w1", "productId": "p9", "quantity": 1}])")
        << j("[10, 8, 10, 9.0]");
    QTest::newRow("11 field-service part reversed")
        << j(R"({"/companies/c1/field-service/jobs/j1": {"id": "j1", "parts": [
                 {"id": "pt1", "warehouseId": "w1", "productId": "p1", "quantity": 2}]}})")
        << noRows << j(R"(["POST", "/companies/c1/field-service/jobs/j1/parts/pt1/reverse", {}])")
        << j("[12.0, 10.0, 10, 10]");
    QTest::newRow("count completed: each product scanned holds what was counted")
        << j(R"({"/companies/c1/handheld/sessions/s1": {"id": "s1", "warehouseId": "w1", "operationType": "COUNT",
                 "scans": [{"productId": "p1", "quantity": 1}]},
                 "/companies/c1/products": {"items": [{"id": "p9", "productCode": "URN-9", "barcode": "869"}]}})")
        << j(R"([["m-scan1", "/companies/c1/handheld/sessions/s1/scans", {"barcode": "869", "quantity": 2}],
                 ["m-scan2", "/companies/c1/handheld/sessions/s1/scans", {"barcode": "urn-9", "quantity": 1}],
                 ["m-scan3", "/companies/c1/handheld/sessions/s1/scans", {"barcode": "869000", "quantity": 9}],
                 ["m-scan4", "/companies/c1/handheld/sessions/s1/scans", {"barcode": "p1-code", "quantity": 2.5}]])")
        << j(R"(["POST", "/companies/c1/handheld/sessions/s1/complete", {"note": null, "postingKey": "k"}])")
        << j("[1.0, -1.0, 10, 3.0]");
    QTest::newRow("a picking session completed moves nothing")
        << j(R"({"/companies/c1/handheld/sessions/s1": {"id": "s1", "warehouseId": "w1", "operationType": "PICK",
                 "scans": [{"productId": "p1", "quantity": 1}]}})")
        << noRows << j(R"(["POST", "/companies/c1/handheld/sessions/s1/complete", {"note": null}])")
        << j("[10, 8, 10, 10]");
    QTest::newRow("a change that moves no stock")
        << none << noRows << j(R"(["PATCH", "/companies/c1/products/p1", {"quantity": 99}])") << j("[10, 8, 10, 10]");
}

void TestOfflineEffects::stockDocumentKinds()
{
    QFETCH(Json, cached);
    QFETCH(Json, creating);
    QFETCH(Json, posting);
    QFETCH(Json, expected);
    Fixture f;
    f.cacheAll(cached);
    for (const Json &c : creating)
        f.enqueue(QString::fromStdString(c[0].get<std::string>()), QString::fromStdString(c[1].get<std::string>()),
                  c[2]);
    const OfflineMutationRecord change = row("m-post", QString::fromStdString(posting[0].get<std::string>()),
                                             QString::fromStdString(posting[1].get<std::string>()), posting[2]);

    const ApiResult out = f.dispatch(change, kBalances, offlineAnswerWith(balanceRows()));
    QCOMPARE_JSON(figuresOf(out.data()), expected);
    const bool moved = expected != figuresOf(balanceRows());
    QCOMPARE(recordWith(out.data(), "b1").contains("_offlinePending")
                 || recordWith(out.data(), "b2").contains("_offlinePending")
                 || recordWith(out.data(), "b3").contains("_offlinePending"),
             moved);
    if (moved && recordWith(out.data(), "b1").contains("_offlineMutationId"))
        QCOMPARE_JSON(recordWith(out.data(), "b1")["_offlineMutationId"], Json("m-post"));
    QCOMPARE_JSON(out.data()["pagination"], balanceRows()["pagination"]);
}

// The products list was read in full, and after it the dashboard read it again for its count,
// one row long: a code scanned offline finds its product in the full list all the same.
void TestOfflineEffects::countFindsItsProductBehindAShorterList()
{
    Fixture f;
    f.cache(
        "/companies/c1/handheld/sessions/s1",
        j(R"({"id": "s1", "warehouseId": "w1", "operationType": "COUNT", "scans": [{"productId": "p1", "quantity": 1}]})"));
    f.cache("/companies/c1/products", j(R"({"items": [{"id": "p9", "productCode": "URN-9", "barcode": "869"}]})"),
            "?limit=100&offset=0");
    f.cache("/companies/c1/products",
            j(R"({"items": [{"id": "p7", "productCode": "URN-7"}], "pagination": {"total": 2}})"), "?limit=1&offset=0");
    f.enqueue("m-scan1", "/companies/c1/handheld/sessions/s1/scans", j(R"({"barcode": "869", "quantity": 2})"));
    f.enqueue("m-scan2", "/companies/c1/handheld/sessions/s1/scans", j(R"({"barcode": "urn-9", "quantity": 1})"));
    const OfflineMutationRecord complete =
        row("m-post", "POST", "/companies/c1/handheld/sessions/s1/complete", j(R"({"note": null, "postingKey": "k"})"));

    const ApiResult out = f.dispatch(complete, kBalances, offlineAnswerWith(balanceRows()));
    QCOMPARE_JSON(figuresOf(out.data()), j("[1.0, -1.0, 10, 3.0]"));
}

void TestOfflineEffects::accountBalances_data()
{
    QTest::addColumn<Json>("cached");   // path → data
    QTest::addColumn<Json>("postings"); // [[mutation id, path, body], …] applied in order
    QTest::addColumn<Json>("expected"); // [[balance, side] of s1, a1, a5]
    const Json purchase = j(
        R"({"/companies/c1/accounting/purchases/pu1": {"id": "pu1", "supplier": {"id": "s1"}, "grandTotalAmount": 1000}})");

    QTest::newRow("purchase posted") << purchase << j(R"([["m1", "/companies/c1/accounting/purchases/pu1/post", {}]])")
                                     << j(R"([[-1000.0, "PAYABLE"], [0, "CLOSED"], [0, "CLOSED"]])");
    QTest::newRow("purchase posted and reversed")
        << purchase << j(R"([["m1", "/companies/c1/accounting/purchases/pu1/post", {}],
                 ["m2", "/companies/c1/accounting/purchases/pu1/reverse", {"reason": "hata"}]])")
        << j(R"([[0.0, "CLOSED"], [0, "CLOSED"], [0, "CLOSED"]])");
    QTest::newRow("invoice with rate 30 and grand total 10")
        << j(R"({"/companies/c1/invoices": {"items": [{"id": "i1", "accountId": "a1", "currencyRate": 30, "totals": {"grand": 10}}]}})")
        << j(R"([["m1", "/companies/c1/invoices/i1/post", {}]])")
        << j(R"([[0, "CLOSED"], [300.0, "RECEIVABLE"], [0, "CLOSED"]])");
    QTest::newRow("a rate of 0 counts as 1")
        << j(R"({"/companies/c1/invoices/i1": {"id": "i1", "accountId": "a1", "currencyRate": 0, "grandTotal": 10}})")
        << j(R"([["m1", "/companies/c1/invoices/i1/post", {}]])")
        << j(R"([[0, "CLOSED"], [10.0, "RECEIVABLE"], [0, "CLOSED"]])");
    QTest::newRow("bank transaction matched to the account in the request")
        << j(R"({"/companies/c1/banking/transactions": {"transactions": [
                 {"id": "t1", "direction": "IN", "amount": 250, "matchedAccountId": "a1"}]}})")
        << j(R"([["m1", "/companies/c1/banking/transactions/t1/match", {"accountId": "a5"}]])")
        << j(R"([[0, "CLOSED"], [0, "CLOSED"], [-250.0, "PAYABLE"]])");
    QTest::newRow("two postings add up")
        << j(R"({"/companies/c1/invoices": {"items": [{"id": "i1", "accountId": "a1", "grandTotal": 10},
                                                      {"id": "i2", "accountId": "a1", "grandTotal": "2.5"}]}})")
        << j(R"([["m1", "/companies/c1/invoices/i1/post", {}], ["m2", "/companies/c1/invoices/i2/post", {}]])")
        << j(R"([[0, "CLOSED"], [12.5, "RECEIVABLE"], [0, "CLOSED"]])");
}

void TestOfflineEffects::accountBalances()
{
    QFETCH(Json, cached);
    QFETCH(Json, postings);
    QFETCH(Json, expected);
    Fixture f;
    f.cacheAll(cached);
    ApiResult answer = offlineAnswerWith(j(R"({"items": [{"id": "s1", "balance": 0, "balanceSide": "CLOSED"},
                                                 {"id": "a1", "balance": 0, "balanceSide": "CLOSED"},
                                                 {"id": "a5", "balance": 0, "balanceSide": "CLOSED"}]})"));
    for (const Json &p : postings)
        answer = f.dispatch(row(QString::fromStdString(p[0].get<std::string>()), "POST",
                                QString::fromStdString(p[1].get<std::string>()), p[2]),
                            kAccounts, answer);
    Json figures = Json::array();
    for (const char *id : {"s1", "a1", "a5"})
        figures.push_back(
            Json::array({recordWith(answer.data(), id)["balance"], recordWith(answer.data(), id)["balanceSide"]}));
    QCOMPARE_JSON(figures, expected);
}

// One read lays many postings over a list; each finds its own document, whether the list, a
// detail or nothing holds it, and never another user's.
void TestOfflineEffects::postingsInOneReadFindTheirDocuments()
{
    Fixture f;
    f.cache(kAccounts, j(R"({"items": [{"id": "a1", "balance": 0, "balanceSide": "CLOSED"},
                                       {"id": "a2", "balance": 0, "balanceSide": "CLOSED"},
                                       {"id": "a3", "balance": 0, "balanceSide": "CLOSED"}]})"));
    f.cache("/companies/c1/invoices", j(R"({"items": [{"id": "i1", "accountId": "a1", "grandTotal": 10},
                                                      {"id": "i4", "accountId": "a1", "grandTotal": 1}]})"));
    f.cache("/companies/c1/invoices/i2", j(R"({"id": "i2", "accountId": "a2", "grandTotal": 20})"));
    f.store->setUserKey("other");
    f.cache("/companies/c1/invoices/i3", j(R"({"id": "i3", "accountId": "a3", "grandTotal": 30})"));
    f.store->setUserKey("");
    for (const char *invoice : {"i1", "i2", "i3", "i4", "i5"})
        f.enqueue(QStringLiteral("m-%1").arg(invoice), QStringLiteral("/companies/c1/invoices/%1/post").arg(invoice));

    const Json data = f.readOffline(kAccounts, kAccounts);
    QCOMPARE_JSON(Json::array({recordWith(data, "a1")["balance"], recordWith(data, "a2")["balance"],
                               recordWith(data, "a3")["balance"]}),
                  j("[11.0, 20.0, 0]"));
    // A later read finds a document cached since.
    f.cache("/companies/c1/invoices/i5", j(R"({"id": "i5", "accountId": "a3", "grandTotal": 5})"));
    QCOMPARE_JSON(recordWith(f.readOffline(kAccounts, kAccounts), "a3")["balance"], Json(5.0));
}

void TestOfflineEffects::workOrdersAndSubcontracts()
{
    Fixture f;
    const OfflineMutationRecord production =
        row("m-pp", "POST", "/companies/c1/work-orders/WO-1/post-production",
            j(R"({"outputQuantity": 2, "materials": [{"productId": "m1", "quantity": 3}]})"));
    const Json orders = j(R"({"items": [{"id": "WO-1", "materials": [{"productId": "m1", "consumedQuantity": 1}]},
                                        {"id": "WO-2", "materials": [{"productId": "m1", "consumedQuantity": 1}]}]})");
    const ApiResult consumed = f.dispatch(production, "/companies/c1/work-orders", offlineAnswerWith(orders));
    QCOMPARE_JSON(consumed.data()["items"][0]["materials"][0]["consumedQuantity"], Json(4.0));
    QCOMPARE_JSON(consumed.data()["items"][0]["materials"][0]["_offlineMutationId"], Json("m-pp"));
    QCOMPARE_JSON(consumed.data()["items"][1], orders["items"][1]);
    // The work order's own detail shows the consumption too (the posting form offers what is left
    // from it); its shifts list is no work order.
    const ApiResult detail =
        f.dispatch(production, "/companies/c1/work-orders/WO-1", offlineAnswerWith(orders["items"][0]));
    QCOMPARE_JSON(detail.data()["materials"][0]["consumedQuantity"], Json(4.0));
    const ApiResult other =
        f.dispatch(production, "/companies/c1/work-orders/WO-2", offlineAnswerWith(orders["items"][1]));
    QCOMPARE_JSON(other.data(), orders["items"][1]);
    const ApiResult shifts = f.dispatch(production, "/companies/c1/work-orders/shifts", offlineAnswerWith(orders));
    QCOMPARE_JSON(shifts.data(), orders);

    const OfflineMutationRecord receipt = row("m-rc", "POST", "/companies/c1/subcontracts/sc1/receive",
                                              j(R"({"items": [{"productId": "p1", "quantity": 6}]})"));
    const Json subcontracts = j(R"({"items": [{"id": "sc1", "status": "PARTIAL", "receiptPostingStatus": "DRAFT",
        "outputs": [{"productId": "p1", "quantityExpected": 10, "quantityReceived": 4}]}]})");
    const ApiResult received = f.dispatch(receipt, "/companies/c1/subcontracts", offlineAnswerWith(subcontracts));
    const Json &sc = received.data()["items"][0];
    QCOMPARE_JSON(sc["outputs"][0]["quantityReceived"], Json(10.0));
    QCOMPARE_JSON(sc["status"], Json("COMPLETED"));
    QCOMPARE_JSON(sc["receiptPostingStatus"], Json("POSTED"));
    QCOMPARE_JSON(sc["_offlinePending"], Json(true));
    // The operation's own detail shows the receipt too (the receive dialog offers what is left
    // from it); another operation's detail is left alone.
    const ApiResult scDetail =
        f.dispatch(receipt, "/companies/c1/subcontracts/sc1", offlineAnswerWith(subcontracts["items"][0]));
    QCOMPARE_JSON(scDetail.data()["outputs"][0]["quantityReceived"], Json(10.0));
    QCOMPARE_JSON(scDetail.data()["status"], Json("COMPLETED"));
    Json otherSc = subcontracts["items"][0];
    otherSc["id"] = "sc2";
    const ApiResult otherDetail = f.dispatch(receipt, "/companies/c1/subcontracts/sc2", offlineAnswerWith(otherSc));
    QCOMPARE_JSON(otherDetail.data(), otherSc);
}

void TestOfflineEffects::offlineSaleShowsCompleted()
{
    Fixture f;
    const OfflineMutationRecord sale = row("m-sale", "POST", "/companies/c1/pos/sales",
                                           j(R"({"terminalId": "T1", "lines": [{"productId": "p1", "quantity": 1}]})"));
    const Json detail = j(R"({"id": "offline:m-sale", "terminalId": "T1", "status": "DRAFT"})");
    const ApiResult shown = f.dispatch(sale, "/companies/c1/pos/sales/offline:m-sale", offlineAnswerWith(detail));
    QCOMPARE_JSON(shown.data()["status"], Json("COMPLETED"));
    QCOMPARE_JSON(shown.data()["_offlinePending"], Json(true));
    QCOMPARE_JSON(shown.data()["_offlineMutationId"], Json("m-sale"));
    QCOMPARE_JSON(shown.data()["updatedAt"], Json(offlineNow().toStdString()));

    const Json list = j(R"({"items": [{"id": "offline:m-sale"}, {"id": "s2", "status": "VOIDED"}], "total": 2})");
    const ApiResult listed = f.dispatch(sale, "/companies/c1/pos/sales", offlineAnswerWith(list));
    QCOMPARE_JSON(listed.data()["items"][0]["status"], Json("COMPLETED"));
    QCOMPARE_JSON(listed.data()["items"][1], list["items"][1]);
    QCOMPARE_JSON(listed.data()["total"], Json(2));

    // Another sale's answer, and another kind of change, leave the data alone.
    const Json other = j(R"({"id": "offline:m-other", "status": "DRAFT"})");
    QCOMPARE_JSON(f.dispatch(sale, "/companies/c1/pos/sales/offline:m-other", offlineAnswerWith(other)).data(), other);
    const OfflineMutationRecord edit = row("m-sale", "PATCH", "/companies/c1/pos/sales", Json::object());
    QCOMPARE_JSON(f.dispatch(edit, "/companies/c1/pos/sales", offlineAnswerWith(list)).data(), list);
}

void TestOfflineEffects::storeFailureEndsTheDispatch()
{
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    OfflineStore broken(appDataIn(notAFolder.fileName()));
    const OfflineMutationRecord posting = row("m1", "POST", "/companies/c1/invoices/i1/post");
    const StoreResult<ApiResult> failed =
        Access::dispatch(broken, posting, kBalances, offlineAnswerWith(balanceRows()));
    QVERIFY(!failed.ok());
    // Rows that need no document never reach the database.
    const OfflineMutationRecord usage = row("m2", "POST", "/companies/c1/material-usages",
                                            j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 1})"));
    const StoreResult<ApiResult> moved = Access::dispatch(broken, usage, kBalances, offlineAnswerWith(balanceRows()));
    QVERIFY(moved.ok());
    QCOMPARE_JSON(figuresOf(moved.value.data()), j("[9.0, 7.0, 10, 10]"));
}

void TestOfflineEffects::snapshotOfAnOfflineReadDoesNotDrift()
{
    // The workspace controller reads the balances offline (the pending usage already laid over
    // them), books a queued stock movement into its own list and stores that list back as a
    // snapshot; every later offline read starts from that snapshot.
    Fixture f;
    const QString key = kBalances + QStringLiteral("?limit=100&offset=0");
    if (!awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(j(R"({"items": [
            {"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10}]})"))))
             .ok())
        QFAIL("cache write failed");
    f.enqueue("m-usage", "/companies/c1/material-usages",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 2})"));

    Json list = f.readOffline(key, kBalances);
    QCOMPARE_JSON(list["items"][0]["quantity"], Json(8.0));
    f.enqueue("m-move", "/companies/c1/stock/movements",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 5})"));
    list["items"][0]["quantity"] = list["items"][0]["quantity"].get<double>() + 5;

    for (int reload = 0; reload < 3; ++reload) {
        f.clock.advanceSeconds(1);
        QVERIFY(
            awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(list, "Yerel Korvane kopyası."))).ok());
        list = f.readOffline(key, kBalances);
        QCOMPARE_JSON(list["items"][0]["quantity"], Json(13.0));
    }

    // Delivered after the snapshot was stored: the snapshot still holds it once.
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->markMutationSynced("m-usage", offlineAnswerWith(j(R"({"id": "u1"})")))).ok());
    QCOMPARE_JSON(f.readOffline(key, kBalances)["items"][0]["quantity"], Json(13.0));

    // A usage queued after the snapshot still counts.
    f.enqueue("m-usage-2", "/companies/c1/material-usages",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 1})"));
    list = f.readOffline(key, kBalances);
    QCOMPARE_JSON(list["items"][0]["quantity"], Json(12.0));
    QCOMPARE_JSON(list["items"][0]["availableQuantity"], Json(12.0));
    QCOMPARE_JSON(list["items"][0]["_offlineMutationId"], Json("m-usage-2"));
}

// "w/p quantity/available warehouseCode productCode" of every balance row, in the answer's order.
QStringList balanceLines(const Json &data)
{
    QStringList lines;
    for (const Json &r : data["items"])
        lines << QStringLiteral("%1/%2 %3/%4 %5 %6")
                     .arg(QString::fromStdString(r["warehouseId"].get<std::string>()),
                          QString::fromStdString(r["productId"].get<std::string>()),
                          QString::number(r["quantity"].get<double>()),
                          QString::number(offlineNumber(r.value("availableQuantity", Json()))),
                          QString::fromStdString(jsonText(jsonMember(r, "warehouseCode"))),
                          QString::fromStdString(jsonText(jsonMember(r, "productCode"))));
    return lines;
}

const QString kStockQuery = QStringLiteral("?limit=100&offset=0");

struct StockRowsFixture : Fixture
{
    // One balance row (w1/p1, 10 units); the warehouses and products the codes come from.
    StockRowsFixture(const QString &balancesKey, bool cacheBalances = true)
    {
        cache(QStringLiteral("/companies/c1/warehouses"),
              j(R"({"warehouses": [{"id": "w1", "code": "D01"}, {"id": "w3", "code": "D03", "name": "İzmir Depo"}]})"));
        cache(QStringLiteral("/companies/c1/products"),
              j(R"({"items": [{"id": "p1", "productCode": "P-1"}, {"id": "p7", "productCode": "P-7"}]})"));
        if (cacheBalances
            && !awaitTask(store->cacheResponse(balancesKey, kBalances, offlineAnswerWith(j(R"({"items": [
                {"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10}]})"))))
                    .ok())
            qFatal("cache write failed");
    }
};

void TestOfflineEffects::pairWithoutBalanceRowGainsOne_data()
{
    QTest::addColumn<QString>("query");    // of the read, and of the cached balances
    QTest::addColumn<bool>("cached");      // balances cached (else an answer of pending changes alone)
    QTest::addColumn<Json>("changes");     // [[path, body], …] queued in this order
    QTest::addColumn<QStringList>("rows"); // balanceLines of the read
    const Json inW3 =
        j(R"([["/companies/c1/stock/movements", {"warehouseId": "w3", "productId": "p1", "quantityDelta": 5}]])");
    const Json transfer = j(R"([["/companies/c1/stock/transfers",
        {"sourceWarehouseId": "w1", "targetWarehouseId": "w3", "productId": "p1", "quantity": 4}]])");
    const QStringList w1 = {QStringLiteral("w1/p1 10/0  ")};

    QTest::newRow("movement: a row first, with the codes")
        << kStockQuery << true << inW3 << QStringList{"w3/p1 5/5 D03 P-1", "w1/p1 10/0  "};
    QTest::newRow("transfer: out of the listed row, into a new one")
        << kStockQuery << true << transfer << QStringList{"w3/p1 4/4 D03 P-1", "w1/p1 6/6  "};
    QTest::newRow("later changes add to the gained row")
        << kStockQuery << true
        << j(R"([["/companies/c1/stock/movements", {"warehouseId": "w3", "productId": "p1", "quantityDelta": 5}],
                 ["/companies/c1/stock/movements", {"warehouseId": "w3", "productId": "p1", "quantityDelta": -2}]])")
        << QStringList{"w3/p1 3/3 D03 P-1", "w1/p1 10/0  "};
    QTest::newRow("unknown product: no codes")
        << kStockQuery << true
        << j(R"([["/companies/c1/stock/movements", {"warehouseId": "w1", "productId": "p9", "quantityDelta": 2}]])")
        << QStringList{"w1/p9 2/2 D01 ", "w1/p1 10/0  "};
    QTest::newRow("nothing cached: the rows alone")
        << kStockQuery << false << transfer << QStringList{"w3/p1 4/4 D03 P-1", "w1/p1 -4/-4 D01 P-1"};
    QTest::newRow("list of the same warehouse") << kStockQuery + QStringLiteral("&warehouseId=w3") << true << inW3
                                                << QStringList{"w3/p1 5/5 D03 P-1", "w1/p1 10/0  "};
    QTest::newRow("list of another warehouse") << kStockQuery + QStringLiteral("&warehouseId=w1") << true << inW3 << w1;
    QTest::newRow("list of another product") << kStockQuery + QStringLiteral("&productId=p7") << true << inW3 << w1;
    QTest::newRow("searched list") << kStockQuery + QStringLiteral("&q=vida") << true << inW3 << w1;
    QTest::newRow("second page") << QStringLiteral("?limit=100&offset=100") << true << inW3 << w1;
    QTest::newRow("change in another company")
        << kStockQuery << true
        << j(R"([["/companies/c2/stock/movements", {"warehouseId": "w3", "productId": "p1", "quantityDelta": 5}]])")
        << w1;
}

void TestOfflineEffects::pairWithoutBalanceRowGainsOne()
{
    QFETCH(QString, query);
    QFETCH(bool, cached);
    QFETCH(Json, changes);
    QFETCH(QStringList, rows);
    StockRowsFixture f(kBalances + query, cached);
    int n = 0;
    for (const Json &change : changes)
        f.enqueue(QStringLiteral("m%1").arg(++n), QString::fromStdString(change[0].get<std::string>()), change[1]);

    const Json data = f.readOffline(kBalances + query, kBalances);
    QCOMPARE(balanceLines(data), rows);
    for (const Json &r : data["items"])
        if (r["productId"] != "p1" || r["warehouseId"] != "w1")
            QCOMPARE_JSON(r["_offlineMutationId"], Json(QStringLiteral("m%1").arg(n).toStdString()));
}

void TestOfflineEffects::gainedBalanceRowIsNotDoubledBySnapshot()
{
    // The workspace stores the list it read back as a snapshot; the row the movement gained is
    // in it, and the movement must not be added to it again, nor gain a second row.
    const QString key = kBalances + kStockQuery;
    StockRowsFixture f(key);
    f.enqueue("m1", "/companies/c1/stock/movements",
              j(R"({"warehouseId": "w3", "productId": "p1", "quantityDelta": 5})"));
    Json list = f.readOffline(key, kBalances);
    for (int reload = 0; reload < 2; ++reload) {
        f.clock.advanceSeconds(1);
        QVERIFY(awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(list, "Yerel Korvane kopyası."),
                                                 OfflineStore::CacheStamp::KeepReadTime))
                    .ok());
        list = f.readOffline(key, kBalances);
        QCOMPARE(balanceLines(list), (QStringList{"w3/p1 5/5 D03 P-1", "w1/p1 10/0  "}));
    }
}

void TestOfflineEffects::productCreatedHereGainsOneRow_data()
{
    QTest::addColumn<bool>("delivered"); // the product's creation, before the movement was made
    QTest::addColumn<QString>("named");  // the id the movement names it by
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("creation waits") << false << QStringLiteral("offline:m-p")
                                    << QStringList{"w3/offline:m-p 5/5 D03 P-NEW", "w1/p1 10/0  "};
    QTest::newRow("delivered, named by its local id")
        << true << QStringLiteral("offline:m-p") << QStringList{"w3/p-new 5/5 D03 P-NEW", "w1/p1 10/0  "};
    // No list read since names the product by that id: the row goes without its code.
    QTest::newRow("delivered, named by the server's id")
        << true << QStringLiteral("p-new") << QStringList{"w3/p-new 5/5 D03 ", "w1/p1 10/0  "};
}

// A product created on this computer is moved into a warehouse where nothing of it is kept yet:
// the pair gets one row, whichever of its two ids the movement names it by.
void TestOfflineEffects::productCreatedHereGainsOneRow()
{
    QFETCH(bool, delivered);
    QFETCH(QString, named);
    QFETCH(QStringList, rows);
    const QString key = kBalances + kStockQuery;
    StockRowsFixture f(key);
    f.enqueue("m-p", "/companies/c1/products", j(R"({"productCode": "P-NEW", "productName": "Yeni ürün"})"));
    if (delivered)
        QVERIFY(awaitTask(
                    f.store->markMutationSynced("m-p", offlineAnswerWith(j(R"({"id": "p-new"})")),
                                                OfflineEntityMapping{"offline:m-p", "/companies/c1/products", "p-new"}))
                    .ok());
    Json movement = j(R"({"warehouseId": "w3", "quantityDelta": 5})");
    movement["productId"] = named.toStdString();
    f.enqueue("m-move", "/companies/c1/stock/movements", movement);
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), rows);
}

void TestOfflineEffects::changeSentByAnEndedPassCountsOnce_data()
{
    QTest::addColumn<bool>("replayed"); // the next delivery is answered as already made
    QTest::newRow("the server had carried it out") << true;
    QTest::newRow("the server had not got it") << false;
}

// A pass (another process, or this one before it was killed) sends a usage and ends before it
// records the answer. The server's balances read next may or may not hold it: they are not kept,
// and the usage counts once, before its delivery is recorded and after.
void TestOfflineEffects::changeSentByAnEndedPassCountsOnce()
{
    QFETCH(bool, replayed);
    const QString key = kBalances + kStockQuery;
    StockRowsFixture f(key);
    f.enqueue("m-use", "/companies/c1/material-usages",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 2})"));
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->markMutationSending(QStringLiteral("m-use"))).ok());
    const Json heldByServer = j(
        R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 8, "availableQuantity": 8}]})");
    const Json notHeld = j(
        R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10, "availableQuantity": 10}]})");
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(replayed ? heldByServer : notHeld),
                                             OfflineStore::CacheStamp::Now, f.store->markRead()))
                .ok());
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), QStringList{"w1/p1 8/8  "});

    f.clock.advanceSeconds(1);
    ApiResult delivered = offlineAnswerWith(j(R"({"id": "u1"})"));
    if (replayed)
        delivered.set(kReplayedAnswerKey, true);
    QVERIFY(awaitTask(f.store->markMutationSynced("m-use", delivered)).ok());
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), QStringList{"w1/p1 8/8  "});
    // Recorded, the usage no longer stands in the way of what the server answers.
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(heldByServer),
                                             OfflineStore::CacheStamp::Now, f.store->markRead()))
                .ok());
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), QStringList{"w1/p1 8/8  "});
}

// The same read where no answer was kept before: it is kept, being the only figure the screen
// can show offline, and once the delivery is recorded as made before it the usage counts once.
void TestOfflineEffects::onlyAnswerReadWhileAChangeIsSentIsKept()
{
    const QString key = kBalances + kStockQuery;
    StockRowsFixture f(key, false);
    f.enqueue("m-use", "/companies/c1/material-usages",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 2})"));
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->markMutationSending(QStringLiteral("m-use"))).ok());
    f.clock.advanceSeconds(1);
    const Json heldByServer = j(
        R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 8, "availableQuantity": 8}]})");
    QVERIFY(awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(heldByServer),
                                             OfflineStore::CacheStamp::Now, f.store->markRead()))
                .ok());
    f.clock.advanceSeconds(1);
    ApiResult delivered = offlineAnswerWith(j(R"({"id": "u1"})"));
    delivered.set(kReplayedAnswerKey, true);
    QVERIFY(awaitTask(f.store->markMutationSynced("m-use", delivered)).ok());
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), QStringList{"w1/p1 8/8  "});
}

// A file of an earlier version kept a delivered usage marked as on its way. Opened again, it
// drops the mark: the balances read next are kept, not held in doubt for good.
void TestOfflineEffects::markLeftOnADeliveredChangeGoesAtOpening()
{
    const QString key = kBalances + kStockQuery;
    StockRowsFixture f(key);
    f.enqueue("m-use", "/companies/c1/material-usages",
              j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 2})"));
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->markMutationSynced("m-use", offlineAnswerWith(j(R"({"id": "u1"})")))).ok());
    f.store.reset();
    RawDatabase(f.file()).query(QStringLiteral(
        "INSERT INTO offline_outbox_sending (mutation_id, since) VALUES ('m-use', '2026-01-01T00:00:00.000000Z')"));
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));

    // Another user's usage of one more unit is in the server's figure too.
    f.clock.advanceSeconds(1);
    const Json server = j(
        R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 7, "availableQuantity": 7}]})");
    QVERIFY(awaitTask(f.store->cacheResponse(key, kBalances, offlineAnswerWith(server), OfflineStore::CacheStamp::Now,
                                             f.store->markRead()))
                .ok());
    QVERIFY(f.store->answerKept(key));
    QCOMPARE(balanceLines(f.readOffline(key, kBalances)), QStringList{"w1/p1 7/7  "});
}

void TestOfflineEffects::accountCreatedHereTakesItsCash_data()
{
    QTest::addColumn<bool>("delivered"); // the creation and the payment, after the list was read
    QTest::addColumn<Json>("expected");  // [balance, side] of the new account's row
    QTest::newRow("both wait") << false << j(R"([-19.78, "PAYABLE"])");
    QTest::newRow("both delivered since the list was read") << true << j(R"([-19.78, "PAYABLE"])");
}

// An account created on this computer shows no balance of its own yet: what was collected from
// it, waiting or delivered since the list was read, is its balance.
void TestOfflineEffects::accountCreatedHereTakesItsCash()
{
    QFETCH(bool, delivered);
    QFETCH(Json, expected);
    Fixture f;
    f.cache(kAccounts, j(R"({"items": [{"id": "a1", "balance": 100, "balanceSide": "RECEIVABLE"}]})"));
    f.enqueue("m-acc", kAccounts, j(R"({"accountCode": "120.09.001", "accountName": "Yeni Cari"})"));
    if (delivered)
        QVERIFY(awaitTask(f.store->markMutationSynced("m-acc", offlineAnswerWith(j(R"({"id": "a9"})")),
                                                      OfflineEntityMapping{"offline:m-acc", kAccounts, "a9"}))
                    .ok());
    // Made after the creation's delivery, the collection names the server's id.
    f.enqueue("m-cash",
              kAccounts + (delivered ? QStringLiteral("/a9") : QStringLiteral("/offline:m-acc")) + "/collections",
              j(R"({"amount": 19.78, "currencyCode": "TRY", "currencyRate": 1})"));
    if (delivered)
        QVERIFY(awaitTask(f.store->markMutationSynced("m-cash", offlineAnswerWith(j(R"({"id": "c1"})")))).ok());
    const Json list = f.readOffline(kAccounts, kAccounts);
    // Delivered, it shows under the server's id as the server holds it.
    const Json created = recordWith(list, delivered ? "a9" : "offline:m-acc");
    QCOMPARE_JSON((Json::array({created["balance"], created["balanceSide"]})), expected);
    QCOMPARE_JSON(recordWith(list, "a1")["balance"], Json(100));
}

void TestOfflineEffects::snapshotOfAccountsKeepsItsBalances()
{
    Fixture f;
    f.cache("/companies/c1/invoices/i1", j(R"({"id": "i1", "accountId": "a1", "grandTotal": 300})"));
    f.cache(kAccounts, j(R"({"items": [{"id": "a1", "balance": 100, "balanceSide": "RECEIVABLE"}]})"));
    f.enqueue("m-post", "/companies/c1/invoices/i1/post", Json::object());
    for (int reload = 0; reload < 3; ++reload) {
        const Json list = f.readOffline(kAccounts, kAccounts);
        QCOMPARE_JSON(list["items"][0]["balance"], Json(400.0));
        f.clock.advanceSeconds(1);
        QVERIFY(
            awaitTask(f.store->cacheResponse(kAccounts, kAccounts, offlineAnswerWith(list, "Yerel Korvane kopyası.")))
                .ok());
    }
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineEffects)

} // namespace tst_offlineeffects
#include "tst_offlineeffects.moc"
