// The recipe operations of the workspace controller against the test server: the scan in
// batches of six (never more in flight), passive products left unread, a failed product dropped
// alone, the scan kept for the company until forced; the current-recipe read with its missing
// recipe; the save as POST or PATCH, its notices, the rescan after it, and the replay of a save
// kept offline with its idempotency key.
#include "panelChangesSupport.h"

#include "cli/panelCli/panelChangePath.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_panelproductboms {

using namespace korvane;
using namespace korvane::test;

namespace {

// The scan needs both rights. The rows of withoutRightsTheListEmpties take one away at a time, and
// either loss alone empties the list.
const QStringList kReadRights = {QStringLiteral("inventory.product.read"), QStringLiteral("inventory.bom.read")};

// Plural path, the list the scan reads for one product. The current-recipe read and the save use
// the singular /bom, so bomReads never counts them.
QString bomsOf(const QString &productId)
{
    return QStringLiteral("/companies/c1/products/") + productId + QStringLiteral("/boms");
}

// The order of names is the order the scripted server answers in. It matters, because the first
// recipe of a product is the one expected to be marked current.
Json recipeList(const QStringList &names)
{
    Json items = Json::array();
    for (const QString &name : names)
        items.push_back(Json{{"bomName", toStd(name)}});
    return Json{{"items", items}};
}

// p1 … p13 active (p3 given in lower case), then a passive and an archived one.
std::vector<Json> scanProducts()
{
    std::vector<Json> products;
    for (int i = 1; i <= 13; ++i) {
        Json product{{"id", toStd(QStringLiteral("p%1").arg(i))},
                     {"productName", toStd(QStringLiteral("Ürün %1").arg(i))}};
        // Only p3 carries a status. The other twelve have none and must still be read, so a
        // missing status counts as active and the comparison has to ignore case.
        if (i == 3)
            product["status"] = "active";
        products.push_back(product);
    }
    products.push_back(Json{{"id", "px"}, {"status", "PASSIVE"}});
    products.push_back(Json{{"id", "py"}, {"status", "ARCHIVED"}});
    // Without an id no recipe path can be built, so this one must be skipped rather than
    // requested.
    products.push_back(Json{{"productName", "Kimliksiz"}});
    return products;
}

// Flattens the scanned list to one string per recipe, with a star on the current one, so a single
// list comparison checks order, content and the current mark together. A product with recipes A
// and B gives "A*", "B".
QStringList bomNames(const PanelController &panel)
{
    QStringList names;
    for (const Json &entry : panel.stock().productBoms.get()) {
        QString name = QString::fromStdString(jsonText(jsonMember(jsonMember(entry, "bom"), "bomName")));
        // Only a JSON true earns the star; a missing or differently typed isCurrent leaves the
        // name bare.
        if (jsonMember(entry, "isCurrent") == Json(true))
            name += QStringLiteral("*");
        names.append(name);
    }
    return names;
}

// The wildcard stands for the product id, so this is the total over all products of c1. The count
// grows for the life of the fixture, which is why scanIsKeptUntilForced expects 1, then 2, then 3.
int bomReads(const ChangesFixture &f)
{
    return f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/products/*/boms")));
}

struct BomFixture : ChangesFixture
{
    explicit BomFixture(const QStringList &rights = kReadRights)
    {
        // Rights and products are put straight into the controller's state instead of being
        // loaded, so the request counts checked by the tests come from the operation under test
        // alone.
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
        panel->core().products.assign(scanProducts());
    }
};

} // namespace

// Each slot builds its own fixture, so the tests share no state and may run in any order. The
// functions ending in _data feed their rows to the slot of the same name.
class TestPanelProductBoms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanRunsInBatchesOfSix();
    void failedProductIsDroppedAlone();
    void scanIsKeptUntilForced();
    void withoutRightsTheListEmpties_data();
    void withoutRightsTheListEmpties();
    void currentRecipeRead_data();
    void currentRecipeRead();
    void saveSendsAndRescans_data();
    void saveSendsAndRescans();
    void refusedSaveKeepsTheList();
    void offlineSaveIsReplayedWithItsKey();
};

void TestPanelProductBoms::scanRunsInBatchesOfSix()
{
    BomFixture f;
    QVERIFY(f.listening);
    // Every product its own held answer: one released answer lets a seventh read go only when
    // the scan does not wait for its whole batch.
    for (int i = 1; i <= 13; ++i) {
        // Only p2 has three recipes, to show that the server's order survives and that just the
        // first of them is current.
        const QString id = QStringLiteral("p%1").arg(i);
        QStringList names{QStringLiteral("R-") + id};
        if (i == 2)
            names << QStringLiteral("R-p2-eski") << QStringLiteral("R-p2-ilk");
        ScriptedAnswer answer = envelopeOk(recipeList(names));
        // The product id doubles as the hold tag, so the test can let go of one chosen answer by
        // name.
        answer.holdTag = id;
        f.server.on("GET", apiRoute(bomsOf(id)), answer);
    }

    // Started but not awaited: the answers are held until the releases further down, so waiting
    // here would never get to them.
    f.stock().loadProductBoms();
    QVERIFY(f.stock().productBomsLoading.get());
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 6; }));
    for (int i = 1; i <= 5; ++i)
        f.server.release(QStringLiteral("p%1").arg(i));
    // Five of the first six answered: nothing more goes out until the sixth has.
    QVERIFY(!waitUntil([&] { return bomReads(f) > 6; }, 400));
    // The sixth answer closes the first batch, and only now may p7 to p12 go out.
    f.server.release(QStringLiteral("p6"));
    // Six held and twelve read together mean that the first batch is fully answered and the second
    // fully sent: 6 + 6 = 12.
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 6 && bomReads(f) == 12; }));
    QCOMPARE(bomReads(f), 12);
    // Frees the second batch. Thirteen products make batches of 6, 6 and 1, so p13 travels alone
    // and is held in its turn, hence the second release after it arrives.
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return bomReads(f) == 13; }));
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return !f.stock().productBomsLoading.get(); }));

    // Product order, the server's order within a product, only a product's first is current.
    QStringList expected;
    // Gives 15 entries for 13 products, since p2 adds two unstarred ones directly after its own
    // first.
    for (int i = 1; i <= 13; ++i) {
        expected << QStringLiteral("R-p%1*").arg(i);
        if (i == 2)
            expected << QStringLiteral("R-p2-eski") << QStringLiteral("R-p2-ilk");
    }
    QCOMPARE(bomNames(*f.panel), expected);
    QCOMPARE(bomReads(f), 13); // passive, archived and id-less products are not read
    QCOMPARE(f.stock().productBomsLoadedKey, QStringLiteral("c1"));
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelProductBoms::failedProductIsDroppedAlone()
{
    BomFixture f;
    QVERIFY(f.listening);
    // Three products fit in one batch, so the failing p2 has neighbours on both sides whose
    // results must survive.
    f.core().products.assign({Json{{"id", "p1"}}, Json{{"id", "p2"}}, Json{{"id", "p3"}}});
    f.server.on("GET", apiRoute(bomsOf("p1")), envelopeOk(recipeList({"A"})));
    f.server.on("GET", apiRoute(bomsOf("p2")), envelopeFail(500, "SERVER_ERROR", "Sunucu hatası."));
    f.server.on("GET", apiRoute(bomsOf("p3")), envelopeOk(recipeList({"C"})));
    awaitTask(f.stock().loadProductBoms());
    // Both names are starred because each is the first recipe of its own product, not of the whole
    // list.
    QCOMPARE(bomNames(*f.panel), (QStringList{"A*", "C*"}));
    QVERIFY(f.notifier.notices.isEmpty()); // silently
}

void TestPanelProductBoms::scanIsKeptUntilForced()
{
    BomFixture f;
    QVERIFY(f.listening);
    f.core().products.assign({Json{{"id", "p1"}}});
    f.server.on("GET", apiRoute(bomsOf("p1")), envelopeOk(recipeList({"A"})));
    awaitTask(f.stock().loadProductBoms());
    awaitTask(f.stock().loadProductBoms()); // the tab chosen again
    QCOMPARE(bomReads(f), 1);
    awaitTask(f.stock().loadProductBoms(true)); // "Reçeteleri Yenile"
    QCOMPARE(bomReads(f), 2);

    // Another company: its list and key are cleared, the next choice scans again.
    f.core().clearCompanyData();
    QVERIFY(f.stock().productBoms.empty());
    QVERIFY(f.stock().productBomsLoadedKey.isEmpty());
    // The scan needs rights and products, so both are set again before it. The path is still that
    // of c1, so the third read is due to the emptied key and not to a different company id.
    f.core().permissions.assign(std::vector<QString>(kReadRights.cbegin(), kReadRights.cend()));
    f.core().products.assign({Json{{"id", "p1"}}});
    awaitTask(f.stock().loadProductBoms());
    QCOMPARE(bomReads(f), 3);
}

void TestPanelProductBoms::withoutRightsTheListEmpties_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("company");
    // Each row removes exactly one condition and keeps the others, so a failure points at the
    // condition that is no longer checked.
    QTest::newRow("no recipe read") << QStringList{"inventory.product.read"} << true;
    QTest::newRow("no product read") << QStringList{"inventory.bom.read"} << true;
    QTest::newRow("no company") << kReadRights << false;
}

void TestPanelProductBoms::withoutRightsTheListEmpties()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, company);
    BomFixture f(rights);
    QVERIFY(f.listening);
    if (!company)
        f.core().currentCompany.set(Json::object());
    // The list starts with an entry, otherwise finding it empty afterwards would prove nothing.
    f.stock().productBoms.assign({Json{{"bom", Json::object()}}});
    // Forced, so that an already kept scan cannot be the reason why no request goes out.
    awaitTask(f.stock().loadProductBoms(true));
    QVERIFY(f.stock().productBoms.empty());
    QCOMPARE(f.server.requests().size(), 0);
}

void TestPanelProductBoms::currentRecipeRead_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("notices");

    QTest::newRow("recipe") << envelopeOk(Json{{"code", "R1"}}) << true << false << 0;
    // A product without a recipe is a normal result: success, the empty flag and no notice. The
    // error code decides, not the status, as the last row shows with the same 404 but another
    // code, which fails with one notice.
    QTest::newRow("no recipe") << envelopeFail(404, "BOM_NOT_FOUND", "Reçete yok.") << true << true << 0;
    QTest::newRow("server error") << envelopeFail(500, "SERVER_ERROR", "Hata.") << false << false << 1;
    QTest::newRow("not found of another kind") << envelopeFail(404, "NOT_FOUND", "Yok.") << false << false << 1;
}

void TestPanelProductBoms::currentRecipeRead()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, success);
    QFETCH(bool, empty);
    QFETCH(int, notices);
    BomFixture f;
    QVERIFY(f.listening);
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")), answer);
    const ApiResult read = awaitTask(f.stock().loadProductBom(QStringLiteral("p1")));
    QCOMPARE(read.success(), success);
    // An answer without an "empty" member compares unequal to true, so an ordinary recipe counts
    // as not empty.
    QCOMPARE(read.value("empty") == Json(true), empty);
    QCOMPARE(f.notifier.notices.size(), notices);
}

void TestPanelProductBoms::saveSendsAndRescans_data()
{
    // The caller's exists flag alone picks the method and the title: false gives POST and the
    // created title, true gives PATCH and the updated one. The message is taken from the server's
    // answer.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("answerMessage");

    QTest::newRow("create") << false << QByteArray("POST") << "Ürün Reçetesi Oluşturuldu"
                            << "Reçete oluşturuldu."
                            << "Reçete oluşturuldu.";
    QTest::newRow("update with the server's words") << true << QByteArray("PATCH") << "Ürün Reçetesi Güncellendi"
                                                    << "Reçete kaydedildi."
                                                    << "Reçete kaydedildi.";
}

void TestPanelProductBoms::saveSendsAndRescans()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, method);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, answerMessage);
    BomFixture f;
    QVERIFY(f.listening);
    f.core().products.assign({Json{{"id", "p1"}}});
    f.server.on(method, apiRoute(QStringLiteral("/companies/c1/products/p1/bom")),
                envelopeOk(Json{{"id", "b1"}}, answerMessage));
    // Marks c1 as already scanned. An unforced scan would then send nothing, so the read expected
    // after the save shows that the save gets past the kept list.
    f.stock().productBomsLoadedKey = QStringLiteral("c1");
    const Json body = parsed(R"({"code":"R","name":"N","outputQuantity":1,"status":"ACTIVE","items":[]})");

    QVERIFY(awaitTask(f.stock().saveProductBom(body, exists, QStringLiteral("p1"))));
    const QList<RecordedRequest> sent =
        f.server.requestsTo(method, apiRoute(QStringLiteral("/companies/c1/products/p1/bom")));
    QCOMPARE(sent.size(), 1);
    QCOMPARE_JSON(sent.front().json(), body);
    // The key is required only for a create, where sending the same POST twice could otherwise
    // make two recipes.
    if (!exists)
        QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, title, message}));
    // The recipes are scanned again, the products and the dashboard read again.
    QVERIFY(waitUntil([&] { return bomReads(f) == 1 && !f.stock().productBomsLoading.get(); }));
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/products"))), 1);
    QCOMPARE(f.probe->dashboardForCompany, QStringList{"c1"});
}

void TestPanelProductBoms::refusedSaveKeepsTheList()
{
    BomFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")),
                envelopeFail(422, "VALIDATION_ERROR", "Bileşen geçersiz."));
    // With the key set beforehand, finding it unchanged after the refusal, along with zero recipe
    // reads, shows that a failed save neither drops the list nor scans again.
    f.stock().productBomsLoadedKey = QStringLiteral("c1");
    QVERIFY(!awaitTask(f.stock().saveProductBom(Json::object(), true, QStringLiteral("p1"))));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.stock().productBomsLoadedKey, QStringLiteral("c1"));
    QCOMPARE(bomReads(f), 0);
    // A product without an id sends nothing.
    QVERIFY(!awaitTask(f.stock().saveProductBom(Json::object(), false, QStringLiteral(" "))));
    // Counts requests of any method below the products path and takes off the recipe reads. The
    // one left is the refused PATCH, so the save with a blank id added none.
    QCOMPARE(f.server.countTo("*", apiRoute(QStringLiteral("/companies/c1/products/**"))) - bomReads(f), 1);
}

void TestPanelProductBoms::offlineSaveIsReplayedWithItsKey()
{
    BomFixture f;
    QVERIFY(f.listening);
    f.core().products.assign({Json{{"id", "p1"}}});
    // Must come before the save, so that the save finds no server and goes to the outbox.
    f.goOffline();
    const Json body = parsed(R"({"code":"R","name":"N","outputQuantity":2,"status":"ACTIVE",)"
                             R"("items":[{"componentProductId":"c1","quantity":1,"wasteRate":0}]})");
    // A queued save still returns true, so callers cannot tell it from a finished one by the
    // result; the notice makes the difference.
    QVERIFY(awaitTask(f.stock().saveProductBom(body, false, QStringLiteral("p1"))));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    // Kept, not done: the queued notice, never the done title.
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.notifier.notices.front().message, offlineQueuedMessage());
    QCOMPARE_JSON(f.firstOutboxBody(), body);

    // Read again while still offline: the recipe kept on this computer, with its lines.
    const ApiResult reread = awaitTask(f.stock().loadProductBom(QStringLiteral("p1")));
    QVERIFY(reread.success());
    QCOMPARE(jsonMember(reread.data(), "items").size(), std::size_t(1));

    // The key is read from the stored row before the sync, to have something to compare the
    // replayed header with.
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(rows.size(), std::size_t(1));
    const QByteArray key = QByteArray::fromStdString(jsonText(jsonMember(rows.front(), "idempotency_key")));
    QVERIFY(!key.isEmpty());
    // The answer is set up before the server listens again, so the replay cannot arrive ahead of
    // it.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")), envelopeOk(Json{{"id", "b1"}}));
    QVERIFY(f.server.resumeListening());
    // The fixture's clock is moved by hand, so the test does not have to sleep.
    f.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> sent =
        f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")));
    QCOMPARE(sent.size(), 1);
    // The replay must carry the stored key and not a fresh one, since the key is what lets a
    // server recognise a repeated create.
    QCOMPARE(sent.front().header("Idempotency-Key"), key);
    QCOMPARE_JSON(sent.front().json(), body);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelProductBoms)

} // namespace tst_panelproductboms
#include "tst_panelproductboms.moc"
