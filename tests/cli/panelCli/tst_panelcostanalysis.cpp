// One product's cost against the local server: the read without a date into `productCost`,
// its right, its loading flag and its failure; the snapshot's path, body, key, notices and its
// place in the outbox while offline.
#include "cli/panelCli/panelChangePath.h"
#include "panelChangesSupport.h"

using namespace korvane;
using namespace korvane::test;

Q_DECLARE_METATYPE(korvane::Json)

namespace {

const QString kProducts = QStringLiteral("/companies/c1/accounting/costing/products");

const Json kAnalysis = Json::parse(R"({"productId":"p/1","productCode":"ABC","productName":"Kağıt",
  "method":"WEIGHTED_AVERAGE","quantity":4,"unitCost":2.5,"inventoryValue":10,
  "details":{"costedQuantity":4,"costedValue":10}})");

void grantCost(ChangesFixture &f) { f.panel->permissions.assign({QStringLiteral("accounting.cost.read")}); }

// Gives a request that should not come the time to show that it did not.
void settle() { QTest::qWait(150); }

} // namespace

class TestPanelCostAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void costRead_data();
    void costRead();
    void costReadNeedsItsRight();
    void costReadOfNoProductSendsNothing();
    void costLoadingWhileRead();
    void costReadFailureEmpties();
    void snapshot_data();
    void snapshot();
    void snapshotRefused();
    void snapshotQueuedCountsAsSuccess();
    void snapshotOfNoProductSendsNothing();
};

void TestPanelCostAnalysis::costRead_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<Json>("stored");

    QTest::newRow("the analysis") << kAnalysis << kAnalysis;
    QTest::newRow("data not a map: empty") << Json::array({1, 2}) << Json::object();
    QTest::newRow("no data: empty") << Json() << Json::object();
}

void TestPanelCostAnalysis::costRead()
{
    QFETCH(Json, data);
    QFETCH(Json, stored);
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/*")), envelopeOk(data));

    const std::optional<Json> answer = awaitTask(f.panel->loadProductCost(QStringLiteral("p/1")));

    QVERIFY(answer);
    QCOMPARE_JSON(*answer, stored);
    QCOMPARE_JSON(f.panel->productCost.get(), stored);
    QVERIFY(!f.panel->costLoading.get());
    // No date and no query: the current cost; the id stays one path segment.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/accounting/costing/products/p%2F1")});
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelCostAnalysis::costReadNeedsItsRight()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.panel->permissions.assign({QStringLiteral("accounting.read")});
    f.panel->productCost.set(kAnalysis);

    QVERIFY(!awaitTask(f.panel->loadProductCost(QStringLiteral("p1"))));

    settle();
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE_JSON(f.panel->productCost.get(), kAnalysis);
}

void TestPanelCostAnalysis::costReadOfNoProductSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);

    QVERIFY(!awaitTask(f.panel->loadProductCost(QStringLiteral("  "))));

    settle();
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(!f.panel->costLoading.get());
}

void TestPanelCostAnalysis::costLoadingWhileRead()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    ScriptedAnswer held = envelopeOk(kAnalysis);
    held.holdTag = QStringLiteral("cost");
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/*")), held);

    QCoro::Task<std::optional<Json>> read = f.panel->loadProductCost(QStringLiteral("p1"));
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("cost")) == 1; }));
    QVERIFY(f.panel->costLoading.get());
    f.server.release(QStringLiteral("cost"));
    QVERIFY(awaitTask(std::move(read)));

    QVERIFY(!f.panel->costLoading.get());
}

void TestPanelCostAnalysis::costReadFailureEmpties()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    f.panel->productCost.set(kAnalysis);
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/*")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Ürün bulunamadı.")));

    QVERIFY(!awaitTask(f.panel->loadProductCost(QStringLiteral("p1"))));

    QCOMPARE_JSON(f.panel->productCost.get(), Json::object());
    QVERIFY(!f.panel->costLoading.get());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

void TestPanelCostAnalysis::snapshot_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("as of a day") << QStringLiteral(" 2026-03-31 ") << QByteArray(R"({"asOf":"2026-03-31"})");
    QTest::newRow("no day: empty body") << QStringLiteral("   ") << QByteArray("{}");
}

void TestPanelCostAnalysis::snapshot()
{
    QFETCH(QString, date);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    // No right is checked here: the server decides.
    f.panel->permissions.assign({});
    f.panel->productCost.set(kAnalysis);
    f.server.on("POST", apiRoute(kProducts + QStringLiteral("/*/snapshots")), envelopeOk(Json{{"id", "s1"}}, {}, 201));

    QVERIFY(awaitTask(f.panel->createProductCostSnapshot(QStringLiteral("p/1"), date)));

    const QList<RecordedRequest> requests = f.server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(QString::fromLatin1(requests.front().rawPath), apiRoute(kProducts + QStringLiteral("/p%2F1/snapshots")));
    QCOMPARE(requests.front().body, body);
    const QByteArray key = requests.front().header("Idempotency-Key");
    QVERIFY(!key.isEmpty());
    QCOMPARE(requests.front().header("X-Korvane-Offline-Mutation-Id"), key);
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Maliyet Anlık Görüntüsü Kaydedildi"),
                             QStringLiteral("Ürünün mevcut maliyet hesabı tarihsel karşılaştırma için kaydedildi.")}}));
    // Nothing is read again and the shown cost stays.
    settle();
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE_JSON(f.panel->productCost.get(), kAnalysis);
}

void TestPanelCostAnalysis::snapshotRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.panel->productCost.set(kAnalysis);
    f.server.on("POST", apiRoute(kProducts + QStringLiteral("/*/snapshots")),
                envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetkiniz yok.")));

    QVERIFY(!awaitTask(f.panel->createProductCostSnapshot(QStringLiteral("p1"), QStringLiteral("2026-03-31"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE_JSON(f.panel->productCost.get(), kAnalysis);
}

void TestPanelCostAnalysis::snapshotQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.goOffline();

    QVERIFY(awaitTask(f.panel->createProductCostSnapshot(QStringLiteral("p1"), QStringLiteral("2026-03-31"))));

    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"asOf":"2026-03-31"})"));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    // Kept on this computer, not yet recorded: the queued notice, never the done text.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

void TestPanelCostAnalysis::snapshotOfNoProductSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);

    QVERIFY(!awaitTask(f.panel->createProductCostSnapshot(QString(), QStringLiteral("2026-03-31"))));

    settle();
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
}

QTEST_GUILESS_MAIN(TestPanelCostAnalysis)
#include "tst_panelcostanalysis.moc"
