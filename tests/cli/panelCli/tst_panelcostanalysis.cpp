// One product's cost against the local server: the read without a date into `productCost`,
// its right, its loading flag and its failure; the snapshot's path, body, key, notices and its
// place in the outbox while offline.
#include "cli/panelCli/panelChangePath.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

namespace tst_panelcostanalysis {

using namespace korvane;
using namespace korvane::test;

namespace {

// Kept as the bare path: scripted routes and `rawPath` comparisons wrap it in `apiRoute`, while
// the lines from `requestLines()` are compared without that wrapping.
const QString kProducts = QStringLiteral("/companies/c1/accounting/costing/products");

// Serves both as the server's answer and as a value put into `productCost` beforehand, so a test
// can tell "left alone" (still this) from "emptied" (`{}`). The slash in the id is deliberate:
// unescaped, it would split the path into one more segment.
const Json kAnalysis = Json::parse(R"({"productId":"p/1","productCode":"ABC","productName":"Kağıt",
  "method":"WEIGHTED_AVERAGE","quantity":4,"unitCost":2.5,"inventoryValue":10,
  "details":{"costedQuantity":4,"costedValue":10}})");

// The cost right alone is enough for the read. `costReadNeedsItsRight` assigns `accounting.read`
// instead, and the read is then refused.
void grantCost(ChangesFixture &f) { f.core().permissions.assign({QStringLiteral("accounting.cost.read")}); }

// Drops the read's result so that both branches of the `start` lambda in
// `olderAnswerLandingLastIsDropped` have one task type. The id is taken by value because the
// coroutine frame must own it: the caller's string may be gone before the read ends. `panel` is
// only referenced and has to outlive the task.
QCoro::Task<void> readCost(PanelController &panel, QString productId)
{
    co_await panel.finance().loadProductCost(productId);
}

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
    void olderAnswerLandingLastIsDropped_data();
    void olderAnswerLandingLastIsDropped();
    void snapshot_data();
    void snapshot();
    void snapshotRefused();
    void snapshotQueuedCountsAsSuccess();
    void snapshotOfNoProductSendsNothing();
};

// `data` is what the server sends, `stored` what both the returned value and `productCost` must
// hold. An array or a null in place of the map is still an answered read, giving `{}` rather than
// no value.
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

    const std::optional<Json> answer = awaitTask(f.finance().loadProductCost(QStringLiteral("p/1")));

    QVERIFY(answer);
    QCOMPARE_JSON(*answer, stored);
    QCOMPARE_JSON(f.finance().productCost.get(), stored);
    QVERIFY(!f.finance().costLoading.get());
    // No date and no query: the current cost; the id stays one path segment.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/accounting/costing/products/p%2F1")});
    // Holds for the malformed rows too: data of the wrong shape becomes an empty cost without
    // telling the user.
    QVERIFY(f.notifier.notices.isEmpty());
}

// Without the right the read gives no value and leaves the shown cost as it was. That differs from
// a read the server refuses, which empties it (`costReadFailureEmpties`).
void TestPanelCostAnalysis::costReadNeedsItsRight()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.core().permissions.assign({QStringLiteral("accounting.read")});
    f.finance().productCost.set(kAnalysis);

    QVERIFY(!awaitTask(f.finance().loadProductCost(QStringLiteral("p1"))));

    // Counting before the client is idle could miss a request that is still on its way out, and
    // the zero below would prove nothing.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE_JSON(f.finance().productCost.get(), kAnalysis);
}

void TestPanelCostAnalysis::costReadOfNoProductSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);

    // An id of blanks counts as no product. The right is granted above, so the id alone stops this
    // read.
    QVERIFY(!awaitTask(f.finance().loadProductCost(QStringLiteral("  "))));

    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(!f.finance().costLoading.get());
}

// The answer is parked on the server under the tag "cost", which keeps the read open long enough
// to see the flag up; it must fall once the answer is released.
void TestPanelCostAnalysis::costLoadingWhileRead()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    ScriptedAnswer held = envelopeOk(kAnalysis);
    held.holdTag = QStringLiteral("cost");
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/*")), held);

    // A QCoro task starts running when it is called, so the request goes out before anything
    // awaits it. The task is kept because it is awaited only after the release.
    QCoro::Task<std::optional<Json>> read = f.finance().loadProductCost(QStringLiteral("p1"));
    // The flag is checked only after the server holds the request, which proves the read is truly
    // under way.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("cost")) == 1; }));
    QVERIFY(f.finance().costLoading.get());
    f.server.release(QStringLiteral("cost"));
    QVERIFY(awaitTask(std::move(read)));

    QVERIFY(!f.finance().costLoading.get());
}

// The preset analysis must not survive a failed read, otherwise the old figures would pass for
// those of the product just asked for. One error notice appears and the loading flag falls as
// well.
void TestPanelCostAnalysis::costReadFailureEmpties()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    f.finance().productCost.set(kAnalysis);
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/*")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Ürün bulunamadı.")));

    QVERIFY(!awaitTask(f.finance().loadProductCost(QStringLiteral("p1"))));

    QCOMPARE_JSON(f.finance().productCost.get(), Json::object());
    QVERIFY(!f.finance().costLoading.get());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

// Two reads of the same figures overlap (a second row tapped, another valuation date, a
// valuation started while a product's cost is read): the older answer, landing last, changes
// neither the figures the newer read put on screen nor the loading flag.
void TestPanelCostAnalysis::olderAnswerLandingLastIsDropped_data()
{
    QTest::addColumn<QString>("older"); // "cost" or "valuation"
    QTest::addColumn<QString>("newer");
    QTest::addColumn<Json>("cost");      // productCost at the end
    QTest::addColumn<Json>("valuation"); // its items at the end; null: not read

    // The newer valuation is p2 worth 7, the held older one p1 worth 3, so the items left at the
    // end show which answer won.
    const Json newerItems = Json::array({Json{{"productId", "p2"}, {"inventoryValue", 7}}});
    // The null valuation tells the test to skip the valuation check, since this row reads costs
    // only.
    QTest::newRow("a second product tapped") << "cost"
                                             << "cost" << Json{{"productCode", "P2"}} << Json();
    QTest::newRow("another valuation date") << "valuation"
                                            << "valuation" << Json::object() << newerItems;
    // The two reads differ in kind yet still supersede each other: the late cost "P1" must not
    // appear, so `productCost` ends as `{}`.
    QTest::newRow("a valuation started while a cost is read") << "cost"
                                                              << "valuation" << Json::object() << newerItems;
}

// The older read is parked on the server, the newer one runs to its end, and only then is the
// older answer let through. What the newer read left must still stand afterwards.
void TestPanelCostAnalysis::olderAnswerLandingLastIsDropped()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    QFETCH(Json, cost);
    QFETCH(Json, valuation);
    ChangesFixture f;
    QVERIFY(f.listening);
    grantCost(f);
    const QString valuationRoute = apiRoute(QStringLiteral("/companies/c1/accounting/costing/inventory-valuation"));
    const QString costRoute = apiRoute(kProducts + QStringLiteral("/*"));
    ScriptedAnswer held =
        older == QLatin1String("cost")
            ? envelopeOk(Json{{"productCode", "P1"}})
            : envelopeOk(Json{{"items", Json::array({Json{{"productId", "p1"}, {"inventoryValue", 3}}})}});
    held.holdTag = QStringLiteral("older");
    // Registered before the plain answers because a route gives its answers in the order they were
    // added. When both reads are of one kind they share a route: the first request takes this held
    // answer, the second the plain one.
    f.server.on("GET", older == QLatin1String("cost") ? costRoute : valuationRoute, held);
    f.server.on("GET", costRoute, envelopeOk(Json{{"productCode", "P2"}}));
    f.server.on("GET", valuationRoute, envelopeOk(Json{{"items", valuation.is_null() ? Json::array() : valuation}}));
    // `which` is a product id for a cost and a date for a valuation.
    const auto start = [&f](const QString &kind, const QString &which) {
        return kind == QLatin1String("cost") ? readCost(*f.panel, which) : f.finance().loadInventoryValuation(which);
    };

    QCoro::Task<void> first =
        start(older, older == QLatin1String("cost") ? QStringLiteral("p1") : QStringLiteral("2026-01-01"));
    // The newer read may start only once the older request has taken the held answer; started
    // sooner, it could be the one parked.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("older")) == 1; }));
    awaitTask(start(newer, newer == QLatin1String("cost") ? QStringLiteral("p2") : QStringLiteral("2026-03-01")));
    // The older read is still open here, yet the flag is already down: it follows the newest read,
    // not the number of open ones.
    QVERIFY(!f.finance().costLoading.get());

    f.server.release(QStringLiteral("older"));
    // Awaited to its end so that the checks below run after the older answer has been handled.
    awaitTask(std::move(first));
    QCOMPARE_JSON(f.finance().productCost.get(), cost);
    if (!valuation.is_null())
        QCOMPARE_JSON(jsonMember(f.finance().inventoryValuation.get(), "items"), valuation);
    QVERIFY(!f.finance().costLoading.get());
    QVERIFY(f.notifier.notices.isEmpty());
}

// The date is trimmed before it is sent: " 2026-03-31 " goes out as "2026-03-31", and three blanks
// leave `asOf` out altogether instead of sending it empty.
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
    f.core().permissions.assign({});
    f.finance().productCost.set(kAnalysis);
    // The envelope carries no message, so the notice expected below is the client's own text.
    f.server.on("POST", apiRoute(kProducts + QStringLiteral("/*/snapshots")), envelopeOk(Json{{"id", "s1"}}, {}, 201));

    QVERIFY(awaitTask(f.finance().createProductCostSnapshot(QStringLiteral("p/1"), date)));

    const QList<RecordedRequest> requests = f.server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(QString::fromLatin1(requests.front().rawPath), apiRoute(kProducts + QStringLiteral("/p%2F1/snapshots")));
    QCOMPARE(requests.front().body, body);
    // The idempotency key and the offline mutation id must be the same value, even for a request
    // sent directly while online.
    const QByteArray key = requests.front().header("Idempotency-Key");
    QVERIFY(!key.isEmpty());
    QCOMPARE(requests.front().header("X-Korvane-Offline-Mutation-Id"), key);
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Maliyet Anlık Görüntüsü Kaydedildi"),
                             QStringLiteral("Ürünün mevcut maliyet hesabı tarihsel karşılaştırma için kaydedildi.")}}));
    // Nothing is read again and the shown cost stays.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE_JSON(f.finance().productCost.get(), kAnalysis);
}

// A 403 gives false and one error notice. Unlike a failed read, a refused snapshot leaves the
// shown cost alone, because it never replaces those figures.
void TestPanelCostAnalysis::snapshotRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.finance().productCost.set(kAnalysis);
    f.server.on("POST", apiRoute(kProducts + QStringLiteral("/*/snapshots")),
                envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetkiniz yok.")));

    QVERIFY(!awaitTask(f.finance().createProductCostSnapshot(QStringLiteral("p1"), QStringLiteral("2026-03-31"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE_JSON(f.finance().productCost.get(), kAnalysis);
}

// Offline, the operation still returns true: the body an online call would send,
// `{"asOf":"2026-03-31"}`, waits in the outbox instead.
void TestPanelCostAnalysis::snapshotQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.goOffline();

    QVERIFY(awaitTask(f.finance().createProductCostSnapshot(QStringLiteral("p1"), QStringLiteral("2026-03-31"))));

    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"asOf":"2026-03-31"})"));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    // Kept on this computer, not yet recorded: the queued notice, never the done text.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

// A null id stops the snapshot before anything is sent. It ends with false and without a notice,
// so a caller has only the return value to go by.
void TestPanelCostAnalysis::snapshotOfNoProductSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);

    QVERIFY(!awaitTask(f.finance().createProductCostSnapshot(QString(), QStringLiteral("2026-03-31"))));

    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelCostAnalysis)

} // namespace tst_panelcostanalysis
#include "tst_panelcostanalysis.moc"
