// The material usage and quality operations of the workspace controller against the test
// server: the lists' queries, each change's request, question, notice and reloads, a retried
// action keeping its key, and the offline road: a usage kept on this computer is listed under its
// local id as POSTED with its warehouse balance lowered, its reversal gives the stock back, an
// inspection created offline is a DRAFT that starts and completes with the chosen outcome, and the
// replay carries every key unchanged.
#include "panelChangesSupport.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_panelmaterialquality {

using namespace korvane;
using namespace korvane::test;

namespace {

// The paths are written without the API prefix; the tests pass them through apiRoute() to register
// answers and to count requests. Company c1 is part of each path, so a route is hit while c1 is
// the selected company. Ids and actions are appended, as in "/u1/reverse".
const QString kUsages = QStringLiteral("/companies/c1/material-usages");
const QString kInspections = QStringLiteral("/companies/c1/quality-inspections");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Reading and managing are separate rights and come as a pair here. The stock right below is kept
// out of the pair so that a test can leave it away and show that the balances are then not read
// again.
const QStringList kUsageRights = {QStringLiteral("production.usage.read"), QStringLiteral("production.usage.manage")};
const QStringList kQualityRights = {QStringLiteral("quality.inspection.read"),
                                    QStringLiteral("quality.inspection.manage")};
const QString kStockRead = QStringLiteral("inventory.stock.read");

// The quantity is relied on elsewhere: 2.5 appears as "2,5" in the question, and lowers the held
// 20 to 17.5 in the offline test. The null members belong to the expected request too, because
// changes() compares the whole body.
const Json kUsageBody = Json::parse(
    R"({"warehouseId":"w1","productId":"m1","workOrderId":null,"usageType":"SCRAP","quantity":2.5,"unitCost":null,)"
    R"("reasonCode":null,"note":null,"confirmStockPosting":true})");

// b1 is the balance the usage body draws on (product m1 in warehouse w1), and heldQuantity() looks
// for its id. b2 holds another product in the same warehouse.
const Json kBalanceRows = Json::parse(R"([
  {"id":"b1","productId":"m1","warehouseId":"w1","quantity":20,"availableQuantity":20},
  {"id":"b2","productId":"p1","warehouseId":"w1","quantity":5,"availableQuantity":5}
])");

// A usage the server already lists. It differs in id, type and quantity from the one the tests
// create, so the two can stand side by side in the offline list.
const Json kPostedUsage = Json::parse(R"({"id":"u1","usageType":"CONSUMPTION","status":"POSTED","quantity":3,
  "product":{"id":"m1","code":"SAC","name":"Sac"},"warehouse":{"id":"w1","name":"Merkez"}})");

// One planned check, still PENDING and without an actual value. The completion body answers the
// same check by its sequenceNo, so an actual value found later must have come from the completion.
const Json kInspectionBody = Json::parse(
    R"({"productId":"p1","workOrderId":null,"inspectionType":"FINAL","sourceType":"MANUAL","sampleQuantity":10.0,)"
    R"("checks":[{"sequenceNo":1,"name":"Ölçü","expectedValue":"10 mm","result":"PENDING","severity":"NORMAL"}]})");

// The quantities add up to the sample of the inspection body: 10 accepted and 0 rejected out of
// 10. The offline test copies this body and changes the status and the rejected quantity.
const Json kCompletionBody = Json::parse(
    R"({"status":"APPROVED","acceptedQuantity":10.0,"rejectedQuantity":0.0,"conclusion":null,)"
    R"("checks":[{"sequenceNo":1,"name":"Ölçü","expectedValue":"10 mm","actualValue":"10 mm","result":"PASS",)"
    R"("severity":"NORMAL","note":null}]})");

double number(const Json &map, const char *key) { return jsonMember(map, key).get<double>(); }

// Adds to the shared fixture the choice of the user's rights and two lookups in the lists the
// panel holds. The lookups read the lists anew on each call, which lets waitUntil() poll them
// while a reload or an offline change is still on its way.
struct Fixture : ChangesFixture
{
    explicit Fixture(const QStringList &rights)
    {
        // Replaces the whole list of rights before a test loads or changes anything, so a test
        // runs with exactly the rights it names. assign() is given a vector, hence the copy out of
        // the QStringList.
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
    }

    // The balance of m1 in w1 as the list holds it now; -1 while it is not listed.
    double heldQuantity() const
    {
        // The row is found by its balance id and not by product and warehouse, so the lookup
        // depends on the offline changes leaving the id of the cached row as it was.
        for (const Json &row : panel->core().stockBalances.get())
            if (textAt(row, "id") == QLatin1String("b1"))
                return number(row, "quantity");
        return -1;
    }

    // Finds a usage by its exact id, be it a server id such as "u1" or a local one starting with
    // "offline:". The row is returned as a copy, so it stays valid when the list is replaced
    // afterwards; no match gives nullopt.
    std::optional<Json> listedUsage(const QString &id) const
    {
        for (const Json &row : panel->stock().materialUsages.get())
            if (textAt(row, "id") == id)
                return row;
        return std::nullopt;
    }
};

} // namespace

// Each test builds its own Fixture, and a data-driven test builds one per row, so requests,
// notices and kept changes do not leak from one case into the next. The class is declared in a
// source file, which is why the .moc file is included at the end.
class TestPanelMaterialQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listQueries_data();
    void listQueries();
    void withoutReadRightsNothingIsRead();
    void changes_data();
    void changes();
    void usageAsksByExactType_data();
    void usageAsksByExactType();
    void blankIdsSendNothing();
    void readFailsShowsTheError();
    void retryKeepsTheKeyUntilSettled();
    void offlineUsageLowersAndReversalGivesBack();
    void offlineInspectionDraftStartsAndCompletes();
};

void TestPanelMaterialQuality::listQueries_data()
{
    // "first" and "second" are the filters in the order the load methods take them, and that order
    // differs: usages take type then status, inspections take status then type. Swapped arguments
    // would show up as wrong names in the expected query.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("query");
    // Empty filters are left out of the query altogether; no "usageType=" without a value is sent.
    QTest::newRow("usages unfiltered") << "usages"
                                       << ""
                                       << "" << QStringList{"limit=100", "offset=0"};
    QTest::newRow("usages by type and status")
        << "usages"
        << "SCRAP"
        << "REVERSED" << QStringList{"limit=100", "offset=0", "usageType=SCRAP", "status=REVERSED"};
    QTest::newRow("inspections unfiltered") << "inspections"
                                            << ""
                                            << "" << QStringList{"limit=100", "offset=0"};
    QTest::newRow("inspections: status, then type")
        << "inspections"
        << "DRAFT"
        << "FINAL" << QStringList{"limit=100", "offset=0", "status=DRAFT", "inspectionType=FINAL"};
}

void TestPanelMaterialQuality::listQueries()
{
    QFETCH(QString, list);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, query);
    Fixture f(kUsageRights + kQualityRights);
    QVERIFY(f.listening);
    // One test body serves both lists; this flag picks the path, the load call and the list that
    // is checked.
    const bool usages = list == QLatin1String("usages");
    const QString path = usages ? kUsages : kInspections;
    // The inspections are answered with a usage row as well. That is enough here, since the test
    // looks at the query and the number of rows and not at their content.
    f.server.on("GET", apiRoute(path), envelopeOk(Json{{"items", Json::array({kPostedUsage})}}));
    if (usages)
        awaitTask(f.stock().loadMaterialUsages(first, second));
    else
        awaitTask(f.stock().loadQualityInspections(first, second));
    const QList<RecordedRequest> reads = f.server.requestsTo("GET", apiRoute(path));
    // Checked before front() is used: a failed QCOMPARE leaves the function, so an empty list of
    // requests is not accessed.
    QCOMPARE(reads.size(), 1);
    QStringList sent;
    // The raw query is split but not sorted, so the comparison covers the order of the parameters
    // too: limit, offset, then the filters.
    for (const QString &item : QString::fromLatin1(reads.front().rawQuery).split(u'&'))
        sent << item;
    QCOMPARE(sent, query);
    QCOMPARE((usages ? f.stock().materialUsages : f.stock().qualityInspections).size(), std::size_t(1));
    // Both flags must be down again once the awaited load has finished, whichever list was loaded.
    QVERIFY(!f.stock().materialUsagesLoading.get() && !f.stock().qualityLoading.get());
}

void TestPanelMaterialQuality::withoutReadRightsNothingIsRead()
{
    // The rights to manage do not include the right to read, so with these two alone neither list
    // may be requested.
    Fixture f(QStringList{QStringLiteral("production.usage.manage"), QStringLiteral("quality.inspection.manage")});
    QVERIFY(f.listening);
    // A row is put in beforehand to show that a load refused for lack of rights leaves the list as
    // it is instead of emptying it.
    f.stock().materialUsages.assign({kPostedUsage});
    awaitTask(f.stock().loadMaterialUsages());
    awaitTask(f.stock().loadQualityInspections());
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.stock().materialUsages.size(), std::size_t(1));
}

void TestPanelMaterialQuality::changes_data()
{
    // "operation" selects the call in changes(), and "path" is both the answered route and the
    // expected one. "reloaded" names the lists read again; its first entry must be the operation's
    // own list, because the test checks the query of that one.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("stockRead");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("reloaded");
    QTest::newRow("usage, balances read again")
        << "usage" << true << kUsages << kUsageBody << "Fire / Sarf Kaydedildi"
        << "Gerçek stok hareketi oluşturuldu." << QStringList{kUsages, kBalances};
    // The same change without the stock right: the path of the balances is missing from the last
    // column, which makes the test expect zero reads of it.
    QTest::newRow("usage, no stock right: no balances")
        << "usage" << false << kUsages << kUsageBody << "Fire / Sarf Kaydedildi"
        << "Gerçek stok hareketi oluşturuldu." << QStringList{kUsages};
    // The test passes "  Yanlış depo " with blanks around it; the body expected here holds the
    // trimmed reason, along with the confirmation flag the controller adds.
    QTest::newRow("reversal, reason trimmed")
        << "reverse" << true << kUsages + "/u1/reverse" << Json{{"confirmReverse", true}, {"reason", "Yanlış depo"}}
        << "Fire / Sarf Geri Alındı"
        << "Stok etkisi ters hareketle geri alındı." << QStringList{kUsages, kBalances};
    QTest::newRow("inspection draft") << "create" << false << kInspections << kInspectionBody
                                      << "Kalite Kontrol Oluşturuldu"
                                      << "Kontrol planı taslak olarak kaydedildi." << QStringList{kInspections};
    // Starting has nothing to tell the server, yet it sends an empty JSON object.
    QTest::newRow("start") << "start" << false << kInspections + "/q1/start" << Json::object()
                           << "Kalite Kontrol Başlatıldı"
                           << "Kontrol maddeleri sonuçlandırılabilir." << QStringList{kInspections};
    QTest::newRow("complete") << "complete" << false << kInspections + "/q1/complete" << kCompletionBody
                              << "Kalite Kontrol Sonuçlandı"
                              << "Kabul/red sonucu kayıt altına alındı." << QStringList{kInspections};
}

// Each change: its request with a key, its notice, and its lists read again unfiltered.
void TestPanelMaterialQuality::changes()
{
    QFETCH(QString, operation);
    QFETCH(bool, stockRead);
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, reloaded);
    Fixture f(kUsageRights + kQualityRights + (stockRead ? QStringList{kStockRead} : QStringList{}));
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "x1"}}));
    // One "yes" lies ready for an operation that asks first, as recording a usage does.
    f.confirmer.answers = {true};
    bool done = false;
    if (operation == QLatin1String("usage"))
        done = awaitTask(f.stock().createMaterialUsage(body));
    else if (operation == QLatin1String("reverse"))
        done = awaitTask(f.stock().reverseMaterialUsage(QStringLiteral("u1"), QStringLiteral("  Yanlış depo ")));
    else if (operation == QLatin1String("create"))
        done = awaitTask(f.stock().createQualityInspection(body));
    else if (operation == QLatin1String("start"))
        done = awaitTask(f.stock().startQualityInspection(QStringLiteral("q1")));
    else
        done = awaitTask(f.stock().completeQualityInspection(QStringLiteral("q1"), body));
    QVERIFY(done);
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(path));
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
    // The bodies are compared as dumped text, so a missing null, an extra member or a changed
    // value fails, and the message shows both bodies.
    QCOMPARE(QString::fromStdString(sent.front().json().dump()), QString::fromStdString(body.dump()));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // The reloads may still be running when the awaited change returns, so the test waits until
    // each expected list has been read exactly once.
    QVERIFY(waitUntil([&] {
        return std::all_of(reloaded.begin(), reloaded.end(),
                           [&](const QString &route) { return f.server.countTo("GET", apiRoute(route)) == 1; });
    }));
    // Counting right away could miss a read that is still under way. Once the client is idle, the
    // count below also proves that the balances were not read when they should not be.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", apiRoute(kBalances)), reloaded.contains(kBalances) ? 1 : 0);
    const QString list = reloaded.front();
    // The reload after a change carries no filters, only the page limits.
    QCOMPARE(f.server.requestsTo("GET", apiRoute(list)).front().rawQuery, QByteArray("limit=100&offset=0"));
}

void TestPanelMaterialQuality::usageAsksByExactType_data()
{
    // The title follows the exact text "SCRAP". In lower case "scrap" is not recognised as such,
    // and the question falls back to the title for consumption.
    QTest::addColumn<QString>("usageType");
    QTest::addColumn<QString>("title");
    QTest::newRow("scrap") << "SCRAP"
                           << "Fire Stoka İşlensin mi?";
    QTest::newRow("consumption") << "CONSUMPTION"
                                 << "Sarf Stoka İşlensin mi?";
    QTest::newRow("scrap in lower case") << "scrap"
                                         << "Sarf Stoka İşlensin mi?";
}

// Declined: nothing is sent and nothing is said.
void TestPanelMaterialQuality::usageAsksByExactType()
{
    QFETCH(QString, usageType);
    QFETCH(QString, title);
    Fixture f(kUsageRights);
    QVERIFY(f.listening);
    Json body = kUsageBody;
    // Only the type is changed in a copy of the shared body; the quantity stays 2.5 for the
    // message below.
    body["usageType"] = toStd(usageType);
    f.confirmer.answers = {false};
    QVERIFY(!awaitTask(f.stock().createMaterialUsage(body)));
    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, title);
    // The message ends with the quantity in Turkish notation: 2.5 from the body is shown as "2,5".
    QCOMPARE(asked.message,
             QStringLiteral("Kaydettiğiniz anda seçilen ürün miktarı ilgili depodaki kullanılabilir stoktan düşecektir."
                            "\n\nMiktar: 2,5"));
    QCOMPARE(asked.confirmText, QStringLiteral("Stoka İşle"));
    // No request at all, not even a reload, which shows that the question comes before anything is
    // sent.
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelMaterialQuality::blankIdsSendNothing()
{
    Fixture f(kUsageRights + kQualityRights);
    QVERIFY(f.listening);
    // An id of nothing but a blank counts as empty here, even with a valid reason beside it. The
    // calls below pass a truly empty id.
    QVERIFY(!awaitTask(f.stock().reverseMaterialUsage(QStringLiteral(" "), QStringLiteral("Yanlış"))));
    QVERIFY(!awaitTask(f.stock().startQualityInspection(QString())));
    QVERIFY(!awaitTask(f.stock().completeQualityInspection(QString(), kCompletionBody)));
    QVERIFY(!awaitTask(f.stock().getQualityInspection(QString())));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());
}

// A failed read gives an empty optional and one error notice. The read of q1 after it shows that
// an earlier failure does not stand in the way of the next read.
void TestPanelMaterialQuality::readFailsShowsTheError()
{
    Fixture f(kQualityRights);
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(kInspections + "/q9"), envelopeFail(404, "NOT_FOUND", "Kayıt bulunamadı."));
    f.server.on("GET", apiRoute(kInspections + "/q1"), envelopeOk(Json{{"id", "q1"}, {"status", "DRAFT"}}));
    QVERIFY(!awaitTask(f.stock().getQualityInspection(QStringLiteral("q9"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    const std::optional<Json> read = awaitTask(f.stock().getQualityInspection(QStringLiteral("q1")));
    QVERIFY(read);
    QCOMPARE(textAt(*read, "status"), QStringLiteral("DRAFT"));
}

// The dialog's action key goes out as the request's key. A server that cannot answer now leaves
// the change in the outbox under that key (the replay sends it once); a refusal settles the
// action, so the next press is a new one with a new key.
void TestPanelMaterialQuality::retryKeepsTheKeyUntilSettled()
{
    Fixture f(kUsageRights);
    QVERIFY(f.listening);
    // Two answers are registered for the same route and are used in turn: the first press gets the
    // refusal, the second one the success.
    f.server.on("POST", apiRoute(kUsages), envelopeFail(422, "VALIDATION_ERROR", "Stok yetersiz."));
    f.server.on("POST", apiRoute(kUsages), envelopeOk(Json{{"id", "u7"}}));
    // One "yes" for each of the two presses, since the question is asked again for the second one.
    f.confirmer.answers = {true, true};
    // The key is shared between the test and the controller, so the test can watch it change when
    // the controller settles the action.
    const auto key = std::make_shared<RetrySafeActionKey>();
    const QString first = key->idempotencyKey();
    QVERIFY(!awaitTask(f.stock().createMaterialUsage(kUsageBody, key)));
    QVERIFY(key->idempotencyKey() != first);
    // Reading the key does not use it up: the value read here is the one the next request is
    // expected to carry.
    const QString second = key->idempotencyKey();
    QVERIFY(awaitTask(f.stock().createMaterialUsage(kUsageBody, key)));
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(kUsages));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(QString::fromLatin1(sent[0].header("Idempotency-Key")), first);
    QCOMPARE(QString::fromLatin1(sent[1].header("Idempotency-Key")), second);
    // Success settles the action as well as a refusal does, so a further press would again go out
    // under a new key.
    QVERIFY(key->idempotencyKey() != second);
}

// Read online first, then the server stops. The usage is kept and laid over the cached lists; its
// reversal, kept too, gives the stock back; the replay carries both keys.
void TestPanelMaterialQuality::offlineUsageLowersAndReversalGivesBack()
{
    Fixture f(kUsageRights + QStringList{kStockRead});
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(kUsages), envelopeOk(Json{{"items", Json::array({kPostedUsage})}}));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(Json{{"items", kBalanceRows}}));
    // Both lists have to be read while the server still answers: the offline usage is laid over
    // these rows, and without the 20 of b1 there would be no balance to lower.
    awaitTask(f.stock().loadMaterialUsages());
    awaitTask(f.core().loadStockBalances());
    QCOMPARE(f.heldQuantity(), 20.0);
    f.goOffline();

    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.stock().createMaterialUsage(kUsageBody)));
    // The user is told that the change is waiting, not that it was recorded; the check below rules
    // out the title of the online success.
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(f.notifier.notices.back().title != QStringLiteral("Fire / Sarf Kaydedildi"));
    // The local id is not returned by the call, so it is built from the outbox row: "offline:"
    // followed by its mutation_id.
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(rows.size(), std::size_t(1));
    const QString localId =
        QStringLiteral("offline:") + QString::fromStdString(jsonText(jsonMember(rows.front(), "mutation_id")));
    // The lists change shortly after the call returns, so both effects are awaited together: the
    // new row is there and 20 - 2.5 = 17.5 is left.
    QVERIFY(waitUntil([&] { return f.listedUsage(localId).has_value() && f.heldQuantity() == 17.5; }));
    QCOMPARE(textAt(*f.listedUsage(localId), "status"), QStringLiteral("POSTED"));
    // The row read online, u1, stays beside the local one.
    QCOMPARE(f.stock().materialUsages.size(), std::size_t(2));

    // The reversal names the local id, as the server has not given one yet. The usage then reads
    // REVERSED, and the balance is back at 17.5 + 2.5 = 20.
    QVERIFY(awaitTask(f.stock().reverseMaterialUsage(localId, QStringLiteral("Yanlış depo"))));
    QVERIFY(waitUntil([&] {
        const std::optional<Json> usage = f.listedUsage(localId);
        return usage && textAt(*usage, "status") == QLatin1String("REVERSED") && f.heldQuantity() == 20.0;
    }));

    // The replay: each change with the key it was kept under.
    const std::vector<Json> kept = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(kept.size(), std::size_t(2));
    QStringList keys;
    // The outbox lists the newest change first. Walking it backwards gives the usage's key before
    // the reversal's, which is the order the replay must send them in.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        keys << QString::fromStdString(jsonText(jsonMember(*it, "idempotency_key")));
    // The answers are registered before the server listens again. The usage is given the id u9,
    // and the reversal is answered under that id.
    f.server.on("POST", apiRoute(kUsages), envelopeOk(Json{{"id", "u9"}}));
    f.server.on("POST", apiRoute(kUsages + "/u9/reverse"), envelopeOk(Json{{"id", "u9"}}));
    QVERIFY(f.server.resumeListening());
    f.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QList<RecordedRequest> replayed;
    // Reads are skipped, since lists may be loaded again around the replay; only the changes
    // themselves are counted and compared.
    for (const RecordedRequest &request : f.server.requests())
        if (request.method != "GET")
            replayed.append(request);
    QCOMPARE(replayed.size(), 2);
    QCOMPARE(QString::fromLatin1(replayed[0].header("Idempotency-Key")), keys[0]);
    QCOMPARE(QString::fromLatin1(replayed[1].header("Idempotency-Key")), keys[1]);
    // The reversal follows the record to the id the server gave it.
    QCOMPARE(QString::fromLatin1(replayed[1].rawPath), apiRoute(kUsages + "/u9/reverse"));
}

void TestPanelMaterialQuality::offlineInspectionDraftStartsAndCompletes()
{
    Fixture f(kQualityRights);
    QVERIFY(f.listening);
    awaitTask(f.stock().loadQualityInspections()); // an empty list in the cache
    f.goOffline();

    QVERIFY(awaitTask(f.stock().createQualityInspection(kInspectionBody)));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] { return f.stock().qualityInspections.size() == 1; }));
    // A copy, because the list is replaced by the steps that follow while the local id is needed
    // until the end.
    const Json draft = f.stock().qualityInspections.get().front();
    const QString localId = textAt(draft, "id");
    QVERIFY(localId.startsWith(QLatin1String("offline:")));
    QCOMPARE(textAt(draft, "status"), QStringLiteral("DRAFT"));

    QVERIFY(awaitTask(f.stock().startQualityInspection(localId)));
    // The size stays 1: starting changes the kept draft in place and does not add a second row.
    QVERIFY(waitUntil([&] {
        return f.stock().qualityInspections.size() == 1
               && textAt(f.stock().qualityInspections.get().front(), "status") == QLatin1String("IN_PROGRESS");
    }));

    // Outcome and rejected quantity differ from the shared body (APPROVED, 0.0), so the checks
    // below can tell the values sent here from defaults.
    Json completion = kCompletionBody;
    completion["status"] = "CONDITIONAL";
    completion["rejectedQuantity"] = 2.0;
    QVERIFY(awaitTask(f.stock().completeQualityInspection(localId, completion)));
    // The outcome stays the record's status (never "COMPLETED"), with what the completion sent.
    QVERIFY(waitUntil([&] {
        return f.stock().qualityInspections.size() == 1
               && textAt(f.stock().qualityInspections.get().front(), "status") == QLatin1String("CONDITIONAL");
    }));
    const Json completed = f.stock().qualityInspections.get().front();
    // The row must hold what the completion brought: 2.0 rejected, and the actual value of the
    // check, which the draft did not have.
    QCOMPARE(number(completed, "rejectedQuantity"), 2.0);
    QCOMPARE(textAt(completed["checks"][0], "actualValue"), QStringLiteral("10 mm"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelMaterialQuality)

} // namespace tst_panelmaterialquality
#include "tst_panelmaterialquality.moc"
