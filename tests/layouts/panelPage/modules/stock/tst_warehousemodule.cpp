// The warehouse screen against the workspace controller and the test server: the cards and the
// header by the user's rights, the card menu by status and rights, a status change asked first
// and sent with the held version, a declined question, the sync refused offline, a status kept
// offline, the dialogs it opens, and how a new user reaches it.
#include "layouts/panelPage/modules/stock/warehouseModule.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/stock/warehouseDialogs.h"
#include "layouts/panelPage/modules/stock/warehouseStockDialog.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_warehousemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Default rights of ScreenFixture. Tests about who may see what pass their own shorter list
// instead, so a right added here changes the "every right" row and the tests that take the
// default.
const QStringList kManage = {"inventory.stock.read", "inventory.stock.manage", "inventory.product.read",
                             "inventory.transfer.manage", "inventory.warehouse.sync"};

// Tests address these by position, so the order matters: 0 is active, the default, and the only
// one with updatedAt; 1 is passive, spelled in lower case; 2 is archived; 3 has no id. Only w1 is
// ACTIVE, which the transfer test needs.
const Json kWarehouses = Json::parse(
    R"([{"id":"w1","code":"D-01","name":"Merkez Depo","city":"İstanbul","isDefault":true,"status":"ACTIVE",)"
    R"("updatedAt":"2026-03-01T09:00:00.000Z"},)"
    R"({"id":"w2","code":"D-02","name":"Ankara Depo","city":"Ankara","status":"passive"},)"
    R"({"id":"w3","code":"D-03","name":"Eski Depo","status":"ARCHIVED"},)"
    R"({"code":"D-04","name":"Kimliksiz Depo","status":"BLOCKED"}])");

// Copies a JSON array into the vector form that the core's lists take in assign().
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Opens the warehouse screen on a filled core. A test that needs the screen without warehouses
// uses ModuleTestFixture directly, because this constructor puts the four in.
struct ScreenFixture : ModuleTestFixture
{
    explicit ScreenFixture(const QStringList &rights = kManage) : ModuleTestFixture(rights)
    {
        panel->core().warehouses.assign(listOf(kWarehouses));
        // Two balances for w1 and none for the others; they are the "2 stok kalemi" in the detail
        // line of the first card.
        panel->core().stockBalances.assign({Json{{"warehouseId", "w1"}}, Json{{"warehouseId", "w1"}}});
        screen = openModule<WarehouseModule>(QStringLiteral("depo"));
    }

    // Looks the card up anew on each call, so a waiting lambda sees the card the screen holds at
    // that moment. An index past the end throws through at().
    WarehouseCard *card(int index) const { return screen->cards().at(std::size_t(index)); }

    WarehouseModule *screen = nullptr;
};

} // namespace

class TestWarehouseModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also after a failed check, so
    // a dialog left open cannot be found by the next test.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void rightsShapeTheScreen_data();
    void rightsShapeTheScreen();
    void passiveIsAskedThenSentWithTheHeldVersion();
    void declinedQuestionSendsNothing();
    void cardWithoutIdDoesNothing();
    void syncOfflineIsRefused();
    void statusKeptOfflineShowsAtOnce();
    void dialogsOpenFromTheScreen();
    void emptyList();
    void reachable();
    void pictures();
};

void TestWarehouseModule::rightsShapeTheScreen_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("stockButton");
    QTest::addColumn<QStringList>("activeMenu");   // the card of "Merkez Depo"
    QTest::addColumn<QStringList>("archivedMenu"); // the faded card

    // Held in a variable because the same label is expected in both menus, in two of the rows.
    const QString sync = "MYS AltYapı Sağlayıcı ile Senkronize Et";
    // An empty expected menu also means that the card has no menu button at all; reading alone
    // still gives the stock button.
    QTest::newRow("stock read only") << QStringList{"inventory.stock.read"} << false << false << true << QStringList{}
                                     << QStringList{};
    QTest::newRow("sync only besides reading") << QStringList{"inventory.stock.read", "inventory.warehouse.sync"}
                                               << false << false << true << QStringList{sync} << QStringList{sync};
    // The empty string is an entry of its own between the general commands and the status changes,
    // so the status changes start at index 3. The active card offers passive and archive; the
    // archived one offers only activation.
    QTest::newRow("every right") << kManage << true << true << true
                                 << QStringList{"Depoyu Düzenle", sync, "", "Pasife Al", "Arşivle"}
                                 << QStringList{"Depoyu Düzenle", sync, "", "Aktifleştir"};
}

void TestWarehouseModule::rightsShapeTheScreen()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, transfer);
    QFETCH(bool, create);
    QFETCH(bool, stockButton);
    QFETCH(QStringList, activeMenu);
    QFETCH(QStringList, archivedMenu);
    ScreenFixture f(rights);
    QVERIFY(f.screen);
    // isVisibleTo asks whether the button would show if the screen did, so the result does not
    // depend on the window being on display.
    QCOMPARE(f.screen->transferButton()->isVisibleTo(f.screen), transfer);
    QCOMPARE(f.screen->createButton()->isVisibleTo(f.screen), create);
    // Rights take no card away, and the warehouse without id gets a card too.
    QCOMPARE(f.screen->cards().size(), std::size_t(4));
    QCOMPARE(f.card(0)->stockButton() != nullptr, stockButton);
    QCOMPARE(f.card(0)->menuButton() != nullptr, !activeMenu.isEmpty());
    QCOMPARE(f.card(0)->menuEntries(), activeMenu);
    QCOMPARE(f.card(2)->menuEntries(), archivedMenu);
    // Code, city, default mark and stock count of w1 in one line, joined by bullets; the count
    // comes from the two balances of the fixture.
    QCOMPARE(labelTexts(f.card(0), QStringLiteral("warehouseCardDetail")).value(0),
             QStringLiteral("D-01  •  İstanbul  •  Varsayılan Depo  •  2 stok kalemi"));
    // The status arrives as "passive" in lower case and must still be recognised.
    QCOMPARE(labelTexts(f.card(1), QStringLiteral("warehouseCardStatus")).value(0), QStringLiteral("Pasif"));
    QVERIFY(f.card(2)->faded());
    QVERIFY(!f.card(0)->faded());
}

// Runs the menu command directly through runEntry instead of opening the menu; the task is
// awaited, so question, request and notice are all done when the checks start.
void TestWarehouseModule::passiveIsAskedThenSentWithTheHeldVersion()
{
    ScreenFixture f;
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/warehouses/w1")), envelopeOk(Json{{"id", "w1"}}));
    // One answer for the one question expected below.
    f.confirmer.answers = {true};
    awaitTask(f.screen->runEntry(f.card(0)->warehouse(), QStringLiteral("passive")));
    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Depoyu Pasife Al"));
    QCOMPARE(asked.message, QStringLiteral("Merkez Depo pasife alınsın mı? Stok ve hareket geçmişi korunacaktır."));
    QCOMPARE(asked.confirmText, QStringLiteral("Pasife Al"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));
    const QList<RecordedRequest> sent = f.changes();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.front().method, QByteArray("PATCH"));
    // Compared as dumped text, so the order of the members counts as well as their values. The
    // expected version is the updatedAt of w1, passed on unchanged.
    QCOMPARE(QString::fromStdString(sent.front().json().dump()),
             QStringLiteral(R"({"status":"PASSIVE","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Depo Güncellendi"));
}

// Uses the passive card, so archiving is also tried from a status other than active. The question
// must have been asked, otherwise an empty list of changes would prove little.
void TestWarehouseModule::declinedQuestionSendsNothing()
{
    ScreenFixture f;
    f.confirmer.answers = {false};
    awaitTask(f.screen->runEntry(f.card(1)->warehouse(), QStringLiteral("archive")));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Depoyu Arşivle"));
    QVERIFY(f.changes().isEmpty());
}

void TestWarehouseModule::cardWithoutIdDoesNothing()
{
    ScreenFixture f;
    // Yes is ready as an answer, so a question asked by mistake would go through and show up as a
    // change as well.
    f.confirmer.answers = {true, true};
    // One status change, one command sent without a question and one that opens a dialog: each
    // must stop at the missing id.
    for (const QString &value : {QStringLiteral("active"), QStringLiteral("sync"), QStringLiteral("edit")})
        awaitTask(f.screen->runEntry(f.card(3)->warehouse(), value));
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
    QVERIFY(!ModuleTestFixture::shownDialog<WarehouseEditDialog>());
}

// Unlike a status change, a sync is not kept for later: it ends in one error notice and leaves the
// outbox empty.
void TestWarehouseModule::syncOfflineIsRefused()
{
    ScreenFixture f;
    // Goes offline after the fixture has opened the screen, so the cards are already there.
    f.goOffline();
    awaitTask(f.screen->runEntry(f.card(0)->warehouse(), QStringLiteral("sync")));
    QVERIFY(f.confirmer.asked.isEmpty()); // sent at once
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(f.outboxBodies().empty());
}

void TestWarehouseModule::statusKeptOfflineShowsAtOnce()
{
    ScreenFixture f;
    f.goOffline();
    f.confirmer.answers = {true};
    awaitTask(f.screen->runEntry(f.card(0)->warehouse(), QStringLiteral("passive")));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Depo Yerelde Güncellendi"));
    // The card is waited for separately, since the end of the task does not promise that the
    // screen has already been redrawn.
    QVERIFY(waitUntil([&] {
        return labelTexts(f.card(0), QStringLiteral("warehouseCardStatus")).value(0) == QStringLiteral("Pasif");
    }));
    // mid(3) skips edit, sync and the empty entry. What was "Pasife Al" has become "Aktifleştir",
    // so the menu follows the kept status too.
    QCOMPARE(f.card(0)->menuEntries().mid(3), (QStringList{"Aktifleştir", "Arşivle"}));
    // The kept body carries the version held before the change, the same text as the request sent
    // online.
    QCOMPARE(QString::fromStdString(f.firstOutboxBody().dump()),
             QStringLiteral(R"({"status":"PASSIVE","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})"));
}

void TestWarehouseModule::dialogsOpenFromTheScreen()
{
    ScreenFixture f;
    // Gives the stock dialog an empty list to read when it opens.
    f.serveList(QStringLiteral("/companies/c1/stock/balances"), Json::array());
    f.card(0)->stockButton()->click();
    QVERIFY(ModuleTestFixture::awaitDialog<WarehouseStockDialog>());
    // Closed before the next command, so that only the edit dialog is open when its form is
    // checked.
    ModuleTestFixture::closeLeftDialogs();
    awaitTask(f.screen->runEntry(f.card(0)->warehouse(), QStringLiteral("edit")));
    auto *edit = ModuleTestFixture::awaitDialog<WarehouseEditDialog>();
    QVERIFY(edit);
    QCOMPARE(edit->form().name, QStringLiteral("Merkez Depo"));
    ModuleTestFixture::closeLeftDialogs();
    // One active warehouse left among them: the transfer warns and opens nothing.
    f.core().products.assign({Json{{"id", "p1"}, {"productType", "STOCK"}}});
    // With a stock product put in above, what is lacking is a second active warehouse: of the
    // four, only w1 is active.
    f.screen->transferButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Transfer İçin Hazırlık Gerekli"));
}

// Takes the plain fixture, which puts no warehouses into the core.
void TestWarehouseModule::emptyList()
{
    ModuleTestFixture f(kManage);
    auto *screen = f.openModule<WarehouseModule>(QStringLiteral("depo"));
    QVERIFY(screen->cards().empty());
    QVERIFY(screen->emptyState());
    QVERIFY(labelTexts(screen->emptyState(), {}).contains(QStringLiteral("Depo bulunamadı")));
}

// As a new user finds it: the module switch, the sidebar's list and the quick command.
void TestWarehouseModule::reachable()
{
    // The read right alone must be enough for each of the ways checked below.
    ModuleTestFixture f({"inventory.stock.read"});
    QVERIFY(f.switchShows<WarehouseModule>(QStringLiteral("depo")));
    bool listed = false;
    for (const Json &entry : f.core().customizedSidebarModules())
        listed = listed || jsonText(jsonMember(entry, "key")) == "depo";
    QVERIFY(listed);
    // The entries are built from the core's current state and then matched against the typed word;
    // the module has to be the first hit, not just one among them.
    const std::vector<Json> found =
        matchQuickCommandEntries(quickCommandEntries(quickCommandState(f.panel->core())), QStringLiteral("depo"));
    QVERIFY(!found.empty());
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(found.front(), "moduleKey"))), QStringLiteral("depo"));
    awaitTask(f.core().openModuleByKey(QStringLiteral("depo")));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("depo"));
}

// Checks only that the pictures could be taken, not what they show.
void TestWarehouseModule::pictures()
{
    ScreenFixture f;
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("warehouses"), QSize(560, 900)));
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included at the
// very end, where the class is already known.
KORVANE_TEST_MAIN(TestWarehouseModule)

} // namespace tst_warehousemodule
#include "tst_warehousemodule.moc"
