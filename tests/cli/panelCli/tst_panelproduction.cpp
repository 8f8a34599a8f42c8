// The work-order operations of the workspace controller against the test server: the list's
// query, each change's request, notice and reload, the production posting's question, body and
// fresh key, and the offline path: a kept posting shows in the list, the work order's own detail
// and the balances, two equal postings stay two, and the replay carries its keys.
#include "panelChangesSupport.h"

#include "cli/panelCli/panelChangePath.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

namespace tst_panelproduction {

using namespace korvane;
using namespace korvane::test;

namespace {

// Each path is given without the API prefix; the tests pass it through apiRoute both when they
// register an answer and when they count requests. kWo1 also serves as the stem of the transition
// and operation paths in changes_data.
const QString kWorkOrders = QStringLiteral("/companies/c1/work-orders");
const QString kWo1 = QStringLiteral("/companies/c1/work-orders/wo1");
const QString kPost = QStringLiteral("/companies/c1/work-orders/wo1/post-production");
const QString kShifts = QStringLiteral("/companies/c1/work-orders/shifts");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Reading the list needs only the first right. Neither list holds inventory.stock.read, so a test
// that expects the balances to be read has to add it itself.
const QStringList kReader = {QStringLiteral("production.workorder.read")};
const QStringList kManager = {QStringLiteral("production.workorder.read"),
                              QStringLiteral("production.workorder.manage")};

// 10 planned, 4 made in warehouse w1; 5 of material m1 planned and 2 used.
const Json kWorkOrder = Json::parse(R"({
  "id":"wo1","code":"WO-1","title":"Masa","status":"IN_PROGRESS","plannedQuantity":10,"completedQuantity":4,
  "scrapQuantity":0,"warehouse":{"id":"w1","name":"Merkez"},"outputProduct":{"id":"p1","code":"MS","name":"Masa"},
  "materials":[{"productId":"m1","warehouseId":"w1","productName":"Sac","requiredQuantity":5,"consumedQuantity":2}]
})");

// The row order matters, because the offline test reads rows[0] as the product and rows[1] as the
// material. After kPostingBody they must show 20 + 6 = 26 and 50 - 3 = 47.
const Json kBalanceRows = Json::parse(R"([
  {"id":"b1","productId":"p1","warehouseId":"w1","quantity":20,"availableQuantity":20},
  {"id":"b2","productId":"m1","warehouseId":"w1","quantity":50,"availableQuantity":50}
])");

// This posts exactly what kWorkOrder has left: 10 - 4 = 6 made and 5 - 2 = 3 of m1. The key order
// is checked later as well, and the null outputUnitCost has to be sent as a key rather than
// dropped.
const Json kPostingBody =
    Json::parse(R"({"outputQuantity":6,"outputUnitCost":null,"scrapQuantity":0,"finalPosting":false,)"
                R"("materials":[{"productId":"m1","warehouseId":"w1","quantity":3}]})");

// Accepts only the lower-case form without braces: the third group starts with 4 and the fourth
// with 8, 9, a or b. The type is tested first, so a missing or non-string key answers false and
// the get, which would throw, is not reached.
bool isUuidV4(const Json &value)
{
    // Static, so the pattern is compiled once for all the calls.
    static const QRegularExpression v4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return value.is_string() && v4.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// Whole numbers in the JSON come back as double, so 10 and 10.0 compare equal. A member that is
// not a number makes get throw instead of reading as 0.
double number(const Json &map, const char *key) { return jsonMember(map, key).get<double>(); }

// Adds the signed-in user's rights to the shared fixture. They have to be in place before the
// first controller call, so they are set in the constructor.
struct Fixture : ChangesFixture
{
    explicit Fixture(const QStringList &rights = kManager)
    {
        // assign replaces the whole list, so an empty `rights` leaves the user with none at all.
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
    }
    // Counts reads of the list only. refusedChangeIsShownAndNotReloaded reads the detail at kWo1
    // and still expects 0 here.
    int workOrderReads() const { return server.countTo("GET", apiRoute(kWorkOrders)); }
};

} // namespace

class TestPanelProduction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test and feeds it the rows of the slot with the same
    // name plus _data, so the two names must be changed together.
    void listQuery_data();
    void listQuery();
    void withoutReadRightNothingIsRead();
    void changes_data();
    void changes();
    void blankIdsSendNothing();
    void refusedChangeIsShownAndNotReloaded();
    void postingAsksThenSendsItsKeys();
    void postingReloadsBalancesOnlyWithTheStockRight_data();
    void postingReloadsBalancesOnlyWithTheStockRight();
    void offlinePostingShowsEverywhereAndReplaysItsKeys();
    void twoEqualOfflinePostingsStayTwo();
};

// The expected query is a list, not a set, so the order of the parameters is checked along with
// their values.
void TestPanelProduction::listQuery_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("query");
    QTest::newRow("no filter") << ""
                               << "" << QStringList{"limit=100", "offset=0"};
    // Three spaces trim to nothing, and then q is left out altogether, not sent as an empty q=.
    QTest::newRow("blank search") << "   "
                                  << "" << QStringList{"limit=100", "offset=0"};
    // Both filters together: "  masa " goes out as q=masa, and it comes after the status.
    QTest::newRow("search trimmed after status")
        << "  masa "
        << "PAUSED" << QStringList{"limit=100", "offset=0", "status=PAUSED", "q=masa"};
}

void TestPanelProduction::listQuery()
{
    QFETCH(QString, q);
    QFETCH(QString, status);
    QFETCH(QStringList, query);
    // The read right alone must be enough to load the list.
    Fixture f(kReader);
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(kWorkOrders), envelopeOk(Json{{"items", Json::array({kWorkOrder})}}));
    awaitTask(f.stock().loadWorkOrders(q, status));
    const QList<RecordedRequest> reads = f.server.requestsTo("GET", apiRoute(kWorkOrders));
    QCOMPARE(reads.size(), 1);
    QStringList sent;
    // The raw query is split and decoded into key=value texts in the order they were sent, which
    // makes it comparable with the row's list.
    const QUrlQuery parsedQuery(QString::fromLatin1(reads.front().rawQuery));
    for (const auto &[key, value] : parsedQuery.queryItems(QUrl::FullyDecoded))
        sent << key + u'=' + value;
    QCOMPARE(sent, query);
    QCOMPARE(f.stock().workOrders.size(), std::size_t(1));
    // The loading flag must be down again once the load has answered.
    QVERIFY(!f.stock().productionLoading.get());
}

// Both loads must give up before they send anything when the user has no rights.
void TestPanelProduction::withoutReadRightNothingIsRead()
{
    Fixture f(QStringList{});
    QVERIFY(f.listening);
    // A row is put in beforehand so that the last check can tell "left alone" from "emptied": the
    // refused load must not clear what is already shown.
    f.stock().workOrders.assign({kWorkOrder});
    awaitTask(f.stock().loadWorkOrders());
    awaitTask(f.stock().loadProductionShifts());
    // Counts every request the server got, not just those to the two lists.
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.stock().workOrders.size(), std::size_t(1));
}

// Each row names the change, the path its POST must go to, the notice it must show and the list
// that must be read again afterwards.
void TestPanelProduction::changes_data()
{
    // The operation text is also the switch in changes(): "create" and "shift" pick their own
    // calls, "op:" marks a step of the work order, and anything else is a transition.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reloaded");
    QTest::newRow("create") << "create" << kWorkOrders << "İş Emri Oluşturuldu"
                            << "Üretim planı taslak olarak kaydedildi." << kWorkOrders;
    QTest::newRow("start") << "start" << kWo1 + "/start"
                           << "İş Emri Güncellendi"
                           << "Üretim durumu başarıyla değiştirildi." << kWorkOrders;
    QTest::newRow("pause") << "pause" << kWo1 + "/pause"
                           << "İş Emri Güncellendi"
                           << "Üretim durumu başarıyla değiştirildi." << kWorkOrders;
    // The transition name becomes the last part of the path as given, and the notice is the same
    // as for start and pause.
    QTest::newRow("archive passed on") << "archive" << kWo1 + "/archive"
                                       << "İş Emri Güncellendi"
                                       << "Üretim durumu başarıyla değiştirildi." << kWorkOrders;
    // Starting and completing a step have texts of their own, unlike the transitions, which share
    // one.
    QTest::newRow("operation start") << "op:start" << kWo1 + "/operations/op1/start"
                                     << "Operasyon Güncellendi"
                                     << "Üretim adımı başlatıldı." << kWorkOrders;
    QTest::newRow("operation complete") << "op:complete" << kWo1 + "/operations/op1/complete"
                                        << "Operasyon Güncellendi"
                                        << "Üretim adımı tamamlandı." << kWorkOrders;
    // A new shift reloads the shifts; every other row reloads the work orders.
    QTest::newRow("shift") << "shift" << kShifts << "Vardiya Oluşturuldu"
                           << "Üretim vardiyası kullanıma hazır." << kShifts;
}

void TestPanelProduction::changes()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, reloaded);
    Fixture f;
    QVERIFY(f.listening);
    // Only the POST is given an answer. The reload that follows is counted as a request, and what
    // it brings back plays no part here.
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "x1"}}));
    const Json body{{"code", "A"}};
    bool done = false;
    // For the "op:" rows mid(3) cuts the prefix off, so "op:start" is passed on as "start" for
    // step op1.
    if (operation == QLatin1String("create"))
        done = awaitTask(f.stock().createWorkOrder(body));
    else if (operation == QLatin1String("shift"))
        done = awaitTask(f.stock().createProductionShift(body));
    else if (operation.startsWith(QLatin1String("op:")))
        done = awaitTask(f.stock().workOrderOperation(QStringLiteral("wo1"), QStringLiteral("op1"), operation.mid(3)));
    else
        done = awaitTask(f.stock().transitionWorkOrder(QStringLiteral("wo1"), operation));
    QVERIFY(done);
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(path));
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
    // The two creations send the caller's body unchanged, while transitions and steps send an
    // empty object, since the path already says everything.
    const bool creates = operation == QLatin1String("create") || operation == QLatin1String("shift");
    QCOMPARE_JSON(sent.front().json(), creates ? body : Json::object());
    // The whole list is compared, so a second notice would fail the row too.
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // Read again unfiltered.
    QVERIFY(waitUntil([&] { return f.server.countTo("GET", apiRoute(reloaded)) == 1; }));
    // The reload must use the same query as a load without a filter. For the shifts only the
    // number of reads is checked.
    if (reloaded == kWorkOrders)
        QCOMPARE(f.server.requestsTo("GET", apiRoute(kWorkOrders)).front().rawQuery, QByteArray("limit=100&offset=0"));
}

// Each call with an empty or blank id must end before the network, without a notice and without a
// question.
void TestPanelProduction::blankIdsSendNothing()
{
    Fixture f;
    QVERIFY(f.listening);
    QVERIFY(!awaitTask(f.stock().workOrderOperation(QStringLiteral("wo1"), QString(), QStringLiteral("start"))));
    // A single space counts as blank too.
    QVERIFY(!awaitTask(f.stock().transitionWorkOrder(QStringLiteral(" "), QStringLiteral("start"))));
    QVERIFY(!awaitTask(f.stock().getWorkOrder(QString())));
    // A yes is kept ready, so the posting cannot fail merely because the question was declined.
    // That asked stays empty below shows the id is checked before the user is asked.
    f.confirmer.answers = {true};
    QVERIFY(!awaitTask(f.stock().postWorkOrderProduction(QString(), kPostingBody)));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(f.confirmer.asked.isEmpty());
}

void TestPanelProduction::refusedChangeIsShownAndNotReloaded()
{
    Fixture f;
    QVERIFY(f.listening);
    // A refused write and a refused single read are tried together; each has to show its own
    // error, which makes two notices.
    f.server.on("POST", apiRoute(kWorkOrders), envelopeFail(422, "VALIDATION_ERROR", "Kod kullanımda."));
    f.server.on("GET", apiRoute(kWo1), envelopeFail(404, "NOT_FOUND", "İş emri bulunamadı."));
    QVERIFY(!awaitTask(f.stock().createWorkOrder(Json{{"code", "WO-1"}})));
    QVERIFY(!awaitTask(f.stock().getWorkOrder(QStringLiteral("wo1"))));
    QCOMPARE(f.notifier.notices.size(), 2);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Waiting until the client is idle gives a wrongly started reload time to reach the server;
    // counting at once could miss it.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.workOrderReads(), 0);
}

// Goes through one declined and two accepted postings of the same body, so the question, the body
// and the key can be checked in one run.
void TestPanelProduction::postingAsksThenSendsItsKeys()
{
    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kPost), envelopeOk(Json{{"id", "wo1"}}));
    // One answer is used for each question, in this order: the first posting is declined, the next
    // two are confirmed.
    f.confirmer.answers = {false, true, true};

    // Declined: nothing sent, nothing said.
    QVERIFY(!awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    QCOMPARE(f.server.requestsTo("POST", apiRoute(kPost)).size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.confirmer.asked.size(), 1);
    // A reference into the confirmer's list, which grows with the next question, so it must not be
    // used after the postings below. The message it holds takes its 6, 0 and 3 from kPostingBody,
    // and scrap is listed even when it is 0.
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Üretim Stoklara İşlensin mi?"));
    // The quantities as they are sent.
    QCOMPARE(asked.message, QStringLiteral("Mamul stoğu artacak, girilen malzemeler ilgili depolardan düşecektir. "
                                           "Bu işlem gerçek stok hareketi oluşturur.\n\nÜretilen miktar: 6\nFire: 0\n"
                                           "Tüketilen malzeme: 3"));
    QCOMPARE(asked.confirmText, QStringLiteral("Stoklara İşle"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));

    // The same body is posted twice on purpose: if the posting key were derived from the content,
    // both would carry the same one.
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(kPost));
    QCOMPARE(sent.size(), 2);
    const Json first = sent[0].json();
    // The caller's keys in their order, then the confirmation and the key of this attempt.
    QCOMPARE(keysOf(first), (QStringList{"outputQuantity", "outputUnitCost", "scrapQuantity", "finalPosting",
                                         "materials", "confirmStockPosting", "postingKey"}));
    // The caller does not set this field; it is added once the user has agreed.
    QVERIFY(first["confirmStockPosting"] == Json(true));
    QVERIFY(isUuidV4(first["postingKey"]));
    QVERIFY(isUuidV4(sent[1].json()["postingKey"]));
    // Confirming again is a new attempt and needs a new key, even when every quantity is the same.
    QVERIFY(first["postingKey"] != sent[1].json()["postingKey"]);
    // The declined posting left no notice, so the front one belongs to the first accepted posting.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Üretim Stoklara İşlendi"),
                                                 QStringLiteral("Mamul ve malzeme stok hareketleri oluşturuldu.")}));
}

void TestPanelProduction::postingReloadsBalancesOnlyWithTheStockRight_data()
{
    QTest::addColumn<bool>("stockRead");
    QTest::newRow("with the stock right") << true;
    QTest::newRow("without it") << false;
}

// A posting reloads the work orders and the dashboard in both rows, but the balances only for a
// user who may read stock.
void TestPanelProduction::postingReloadsBalancesOnlyWithTheStockRight()
{
    QFETCH(bool, stockRead);
    QStringList rights = kManager;
    if (stockRead)
        rights << QStringLiteral("inventory.stock.read");
    Fixture f(rights);
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kPost), envelopeOk(Json{{"id", "wo1"}}));
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    // These two reloads happen with or without the stock right, so they show that the follow-up
    // reads have begun.
    QVERIFY(waitUntil([&] { return f.workOrderReads() == 1 && f.probe->dashboardForCompany.size() == 1; }));
    // The row without the right expects 0 balance reads, which proves something only after all
    // running requests have ended.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", apiRoute(kBalances)), stockRead ? 1 : 0);
}

// Read online first (list, detail, balances), then the server stops: the posting is kept, and
// every read answered from the cache shows it, the work order's own detail included, so the
// posting form opened again offers only what is left. The replay carries both keys unchanged.
void TestPanelProduction::offlinePostingShowsEverywhereAndReplaysItsKeys()
{
    // The stock right is needed here so that the balances are read, and kept for the offline part.
    Fixture f(kManager + QStringList{QStringLiteral("inventory.stock.read")});
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(kWorkOrders), envelopeOk(Json{{"items", Json::array({kWorkOrder})}}));
    f.server.on("GET", apiRoute(kWo1), envelopeOk(kWorkOrder));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(Json{{"items", kBalanceRows}}));
    // These three reads fill the cache. They have to come before goOffline, since the later reads
    // of the list, the detail and the balances have no server to ask.
    awaitTask(f.stock().loadWorkOrders());
    QVERIFY(awaitTask(f.stock().getWorkOrder(QStringLiteral("wo1"))));
    awaitTask(f.core().loadStockBalances());
    f.goOffline();

    // A changed copy: with finalPosting true and 4 + 6 = 10 of 10 made, the work order is expected
    // to show as COMPLETED.
    Json body = kPostingBody;
    body["finalPosting"] = true;
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), body)));
    // The call answers true although nothing has reached the server, so the notice must say the
    // posting is queued and must not claim that stock was moved.
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(f.notifier.notices.back().title != QStringLiteral("Üretim Stoklara İşlendi"));

    // The list.
    QVERIFY(waitUntil([&] {
        return f.stock().workOrders.size() == 1
               && number(f.stock().workOrders.get().front(), "completedQuantity") == 10;
    }));
    // The kept posting is added to the cached row: 2 used before plus 3 posted gives 5 of the
    // material.
    const Json listed = f.stock().workOrders.get().front();
    QCOMPARE(textAt(listed, "status"), QStringLiteral("COMPLETED"));
    QCOMPARE(number(listed["materials"][0], "consumedQuantity"), 5.0);
    // The work order read again on its own.
    const std::optional<Json> detail = awaitTask(f.stock().getWorkOrder(QStringLiteral("wo1")));
    // Checked before the optional is opened below; QVERIFY leaves the test when it is empty.
    QVERIFY(detail);
    QCOMPARE(number(*detail, "completedQuantity"), 10.0);
    QCOMPARE(textAt(*detail, "status"), QStringLiteral("COMPLETED"));
    QCOMPARE(number((*detail)["materials"][0], "consumedQuantity"), 5.0);
    // The balances: the product came in, the material went out.
    QVERIFY(waitUntil([&] {
        const std::vector<Json> rows = f.core().stockBalances.get();
        return rows.size() == 2 && number(rows[0], "quantity") == 26 && number(rows[1], "quantity") == 47;
    }));

    // The limit of 50 is far above the single posting expected, so an extra kept entry would show
    // up in the count.
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(rows.size(), std::size_t(1));
    // The header key and the posting key in the body are two different things. Both are noted down
    // before the replay, to be compared with what is sent.
    const QByteArray key = QByteArray::fromStdString(jsonText(jsonMember(rows.front(), "idempotency_key")));
    const Json kept = f.firstOutboxBody();
    QVERIFY(isUuidV4(kept["postingKey"]));
    // The answer is registered before the server listens again, so the replay cannot arrive ahead
    // of it.
    f.server.on("POST", apiRoute(kPost), envelopeOk(Json{{"id", "wo1"}}));
    QVERIFY(f.server.resumeListening());
    f.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(kPost));
    QCOMPARE(sent.size(), 1);
    // Without this check an empty key would match an empty header and the next comparison would
    // pass.
    QVERIFY(!key.isEmpty());
    QCOMPARE(sent.front().header("Idempotency-Key"), key);
    // A new posting key in the replay would make it look like another posting, so it must be the
    // one that was kept.
    QVERIFY(sent.front().json()["postingKey"] == kept["postingKey"]);
}

// Two equal postings confirmed one after the other while the server cannot be reached are two
// stock movements: neither folds into the other.
void TestPanelProduction::twoEqualOfflinePostingsStayTwo()
{
    // The work order was not read beforehand, so nothing is cached: keeping a posting must not
    // depend on that.
    Fixture f;
    QVERIFY(f.listening);
    f.goOffline();
    f.confirmer.answers = {true, true};
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    // Three seconds pass on the test clock between two postings that are otherwise the same; this
    // must not make the second count as a repeat of the first.
    f.clock.advanceMs(3000);
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(QStringLiteral("wo1"), kPostingBody)));
    const std::vector<Json> bodies = f.outboxBodies();
    // Both must be kept, each with its own posting key, so that the replay can send them as
    // separate movements.
    QCOMPARE(bodies.size(), std::size_t(2));
    QVERIFY(bodies[0]["postingKey"] != bodies[1]["postingKey"]);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelProduction)

} // namespace tst_panelproduction
#include "tst_panelproduction.moc"
