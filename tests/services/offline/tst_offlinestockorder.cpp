// A balance read offline lays the changes of one pair in the order the server took them: the
// delivered ones by the time each reached it, then those still waiting as they were kept. A
// count sets its pair to what was counted, so a change sent at once while a count kept earlier
// still waited went before the count, not after it.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineStockDeltas.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_offlinestockorder {

using namespace korvane;
using namespace korvane::test;

namespace {

// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// One warehouse's balances, as its stock dialog reads them.
const QString kWarehouseKey = kBalances + QStringLiteral("?warehouseId=w1&limit=100&offset=0");

Json j(const char *text) { return Json::parse(text); }

struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    void cache(const QString &key, const QString &path, const Json &data)
    {
        clock.advanceMicros(1000);
        if (!awaitTask(store->cacheResponse(key, path, offlineAnswerWith(data))).ok())
            qFatal("cache write failed");
    }
    void enqueue(const QString &id, const QString &path, const Json &body)
    {
        clock.advanceMicros(1000);
        if (!awaitTask(store->enqueueMutation(body, id, QStringLiteral("POST"), id, path, {})).ok())
            qFatal("enqueue failed");
    }
    // What the read shows for w1/p1: the sum of its rows, as the screens' totals take them.
    double shown()
    {
        const auto read = awaitTask(store->readCachedResponse(kWarehouseKey, kBalances));
        if (!read.ok() || !read.value)
            qFatal("offline read failed: %s", qPrintable(read.error));
        double quantity = 0;
        for (const Json &row : jsonMember(read.value->data(), "items"))
            if (jsonText(jsonMember(row, "warehouseId")) == "w1" && jsonText(jsonMember(row, "productId")) == "p1")
                quantity += offlineNumber(jsonMember(row, "quantity"));
        return quantity;
    }
};

} // namespace

class TestOfflineStockOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countAndMovementInTheServersOrder_data();
    void countAndMovementInTheServersOrder();
    void noteReadAfterAnotherChangeIsHeld_data();
    void noteReadAfterAnotherChangeIsHeld();
};

void TestOfflineStockOrder::countAndMovementInTheServersOrder_data()
{
    QTest::addColumn<bool>("listed");           // the kept answer holds a row of w1/p1 (20), else none
    QTest::addColumn<QStringList>("delivered"); // in the order the server took them
    QTest::addColumn<double>("expected");
    const QStringList moveFirst{QStringLiteral("m-move"), QStringLiteral("m-count")};
    QTest::newRow("the movement reached the server before the count kept earlier") << true << moveFirst << 10.0;
    QTest::newRow("the same, the pair not in the kept answer") << false << moveFirst << 10.0;
    QTest::newRow("the movement delivered, the count kept earlier still waiting")
        << true << QStringList{QStringLiteral("m-move")} << 10.0;
    QTest::newRow("both delivered as they were kept")
        << true << QStringList{QStringLiteral("m-count"), QStringLiteral("m-move")} << 8.0;
    QTest::newRow("the count delivered, the movement waiting") << true << QStringList{QStringLiteral("m-count")} << 8.0;
    QTest::newRow("both waiting: as they were kept") << true << QStringList() << 8.0;
}

void TestOfflineStockOrder::countAndMovementInTheServersOrder()
{
    QFETCH(bool, listed);
    QFETCH(QStringList, delivered);
    QFETCH(double, expected);
    Fixture f;
    f.cache(QStringLiteral("/companies/c1/warehouses"), QStringLiteral("/companies/c1/warehouses"),
            j(R"({"items": [{"id": "w1", "code": "D01"}]})"));
    f.cache(QStringLiteral("/companies/c1/products"), QStringLiteral("/companies/c1/products"),
            j(R"({"items": [{"id": "p1", "productCode": "P-1"}, {"id": "p9", "productCode": "P-9"}]})"));
    f.cache(QStringLiteral("/companies/c1/handheld/sessions/s1"), QStringLiteral("/companies/c1/handheld/sessions/s1"),
            j(R"({"id": "s1", "warehouseId": "w1", "operationType": "COUNT",
                  "scans": [{"productId": "p1", "quantity": 10}]})"));
    f.cache(kWarehouseKey, kBalances,
            listed ? j(R"({"items": [{"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 20}]})")
                   : j(R"({"items": [{"id": "b9", "warehouseId": "w1", "productId": "p9", "quantity": 5}]})"));
    // Kept in this order: the count first, then a movement of -2.
    f.enqueue(QStringLiteral("m-count"), QStringLiteral("/companies/c1/handheld/sessions/s1/complete"),
              j(R"({"note": null, "postingKey": "k"})"));
    f.enqueue(QStringLiteral("m-move"), QStringLiteral("/companies/c1/stock/movements"),
              j(R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": -2})"));
    for (const QString &id : delivered) {
        f.clock.advanceSeconds(1);
        QVERIFY(awaitTask(f.store->markMutationSynced(id, offlineAnswerWith(j(R"({"id": "x"})")))).ok());
    }
    QCOMPARE(f.shown(), expected);
}

void TestOfflineStockOrder::noteReadAfterAnotherChangeIsHeld_data()
{
    QTest::addColumn<int>("members"); // of the balance row, its list of effects included
    for (const int members : {3, 4, 5, 7, 8, 9, 16})
        QTest::addRow("%d members", members) << members;
}

// A row that holds a change already (a list stored by the workspace) takes a delivered change laid
// before it: the members that change adds to the row must not hide that it holds the other.
void TestOfflineStockOrder::noteReadAfterAnotherChangeIsHeld()
{
    QFETCH(int, members);
    const QString held = QStringLiteral("korvane-1797600765063490-531651307");
    const QString before = QStringLiteral("korvane-1797600765192475-718523391");
    Json row = j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 726})");
    row[kOfflineAppliedEffectsKey] = Json::array({offlineAppliedEntry(OfflineEffect::Stock, held)});
    for (int extra = int(row.size()); extra < members; ++extra)
        row["field" + std::to_string(extra)] = extra;
    Json data = Json::object();
    data["items"] = Json::array({row});
    const std::vector<StockDeltaRow> changes{{before, {StockDelta{"w1", "p1", 4}}, true},
                                             {held, {StockDelta{"w1", "p1", 8}}, true}};
    for (int round = 0; round < 3; ++round) {
        const Json laid = applyStockDeltaRowsToData(data, changes);
        QCOMPARE(offlineNumber(laid["items"][0]["quantity"]), 730.0);
        QCOMPARE(laid["items"][0][kOfflineAppliedEffectsKey].size(), size_t(2));
    }
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineStockOrder)

} // namespace tst_offlinestockorder
#include "tst_offlinestockorder.moc"
