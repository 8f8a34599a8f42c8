// The stock screen against the workspace controller and the test server: tabs, header and row
// actions for four kinds of user, the tab kept across a company switch, the refresh that never
// reads recipes, opening a product row, a balance card's entry and exit, the recipe tab's scan
// and its cards, the movement cards' direction, a movement kept offline, the pictures of the
// four tabs, and how a new user reaches the screen.
#include "layouts/panelPage/modules/stock/stockModule.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productBomList.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "layouts/panelPage/simpleActionChooser.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tst_stockmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The eight rights this screen asks about. The grant that ends a company switch uses the same
// list, so a test that changes companies gets back exactly what it started with.
const QStringList kEvery = {"inventory.product.read", "inventory.product.create", "inventory.product.update",
                            "inventory.stock.read",   "inventory.stock.manage",   "inventory.transfer.manage",
                            "inventory.bom.read",     "inventory.bom.manage"};

// The rows use two sets of field names on purpose: p1 and p3 carry productCode, productName and
// productType, while p2 carries code, name, type and price. p2 also has no status and p3 is
// PASSIVE, which decides which products the recipe scan asks for: p1 and p2, never p3. Changing a
// status here changes the read counts in recipeTabScansOnce.
const Json kProducts = Json::parse(
    R"([{"id":"p1","productCode":"KLM-01","productName":"Tükenmez Kalem","productType":"STOCK","unitName":"Adet",)"
    R"("salesPrice":12.5,"status":"ACTIVE"},)"
    R"({"id":"p2","code":"DNS","name":"Danışmanlık","type":"INCOME","price":1500},)"
    R"({"id":"p3","productCode":"ZMB","productName":"Zımba","productType":"STOCK","status":"PASSIVE"}])");
const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Şube Depo"}])");
// The first row is the complete one and the second has no warehouseId, so it still becomes a card
// but cannot preset a movement. Tests pick the rows by position, with front() or index 0 and 1, so
// keep the order.
const Json kBalances =
    Json::parse(R"([{"productId":"p1","warehouseId":"w1","productName":"Tükenmez Kalem","warehouseName":"Merkez Depo",)"
                R"("unitName":"Adet","quantity":120,"availableQuantity":100},)"
                R"({"productId":"p1","productName":"Kimliksiz Satır","warehouseName":"?","quantity":3}])");
// m1 states its change in quantityDelta and m2 only in a negative quantity, the two ways a
// movement's direction can be given. Their order is the order of the cards that the direction test
// indexes.
const Json kMovements = Json::parse(
    R"([{"id":"m1","productName":"Tükenmez Kalem","warehouseName":"Merkez Depo","movementType":"PURCHASE",)"
    R"("quantityDelta":50,"createdAt":"2026-03-01T09:00:00Z","unitCost":4.25,"note":"İlk alış"},)"
    R"({"id":"m2","productName":"Tükenmez Kalem","warehouseName":"Merkez Depo","movementType":"ADJUSTMENT",)"
    R"("quantity":-3,"createdAt":"2026-03-02T09:00:00Z"}])");

// Copies a JSON array into the vector that the controller's lists are assigned from, so a test can
// change its lists without touching the shared constants.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Puts a known company in the controller's memory before a screen exists, then gives the tests
// short ways to reach the screen's parts. The part helpers read through screen, which is null
// until open() has run, so call open() first. bomReads(), stock() and core() need no screen, which
// lets a test set the remembered tab before opening.
struct StockFixture : ModuleTestFixture
{
    // The base is built first with the user's rights, then the four lists are filled directly,
    // without a request. A test that runs the real module loading afterwards must assign the lists
    // it needs again, since the reads replace them.
    explicit StockFixture(const QStringList &rights = kEvery) : ModuleTestFixture(rights)
    {
        panel->core().products.assign(listOf(kProducts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->core().stockBalances.assign(listOf(kBalances));
        panel->core().stockMovements.assign(listOf(kMovements));
    }

    // Opens the module under its key and keeps the pointer for the helpers. Whatever the screen
    // should find on arrival, such as the remembered tab or ready recipes, has to be set before
    // this call.
    StockModule *open()
    {
        screen = openModule<StockModule>(QStringLiteral("stok"));
        return screen;
    }

    // Asks isHidden() rather than isVisible(), because a tab counts as offered when nobody hid it
    // explicitly, even if a parent window is not on screen.
    QStringList tabLabels() const
    {
        QStringList labels;
        for (QPushButton *tab : screen->tabs()->chips())
            if (!tab->isHidden())
                labels.append(tab->text());
        return labels;
    }
    QPushButton *tabButton(const QString &tab) const { return namedPart<QPushButton>(screen, "stockTab_" + tab); }
    // The body now under the tab bar; null when the chosen tab's rights do not hold.
    QWidget *shownBody() const
    {
        // Returns the first body in tab order that is not hidden. Comparing the result with the
        // movements view therefore also proves that the three bodies before it are hidden, while a
        // match on products says nothing about the later ones.
        for (const char *tab : {"products", "recipes", "balances", "movements"})
            if (!screen->viewOf(tab)->isHidden())
                return screen->viewOf(tab);
        return nullptr;
    }
    ProductList *productList() const { return namedPart<ProductList>(screen, "productList"); }
    // The cast gives null if the recipes view is some other widget, so the tests that use the
    // result also rely on that view being a ProductBomList.
    ProductBomList *recipeList() const { return qobject_cast<ProductBomList *>(screen->viewOf("recipes")); }
    std::vector<PanelCard *> balanceCards() const { return screen->listOf("balances")->cardsOf<PanelCard>(); }
    std::vector<PanelCard *> movementCards() const { return screen->listOf("movements")->cardsOf<PanelCard>(); }

    // The star stands for the product id, so the count covers the list reads of the whole company.
    // The dialog's own read ends in /bom, not /boms, and stays out of it.
    int bomReads() const { return readsOf(QStringLiteral("/companies/c1/products/*/boms")); }

    StockModule *screen = nullptr;
};

} // namespace

class TestStockModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, also after a failed check
    // has returned early, so a dialog left open by one row is not found by the next one's search.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void usersSeeTheirTabsAndActions_data();
    void usersSeeTheirTabsAndActions();
    void tabSurvivesACompanySwitch();
    void refreshNeverReadsRecipes();
    void openingAProductRow_data();
    void openingAProductRow();
    void balanceCardPresetsTheMovement_data();
    void balanceCardPresetsTheMovement();
    void recipeTabScansOnce();
    void movementDirectionFollowsTheQuantity();
    void movementKeptOfflineShowsFirst();
    void headerMovementNeedsCards();
    void reachable();
    void pictures();
};

// One user a row: the tab the module loading leaves from a remembered one, the tabs and the
// header, "Yeni Ürün", a product row's menu and the balance card's menu.
void TestStockModule::usersSeeTheirTabsAndActions_data()
{
    // The values of a row are matched to these columns by position, so a new column needs a value
    // at the same place in every row. A bare text literal is stored as a QString, while a list has
    // to be written as a QStringList.
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("headerActions");
    QTest::addColumn<QStringList>("rowMenu");
    QTest::addColumn<bool>("balanceMenu");

    // The remembered balances tab needs the stock right, so the loading falls back to products.
    // Opening and copying a row stay in the menu, as they change nothing.
    QTest::newRow("product read only") << QStringList{"inventory.product.read"} << "balances"
                                       << "products" << QStringList{"Ürünler"} << false
                                       << QStringList{"__open", "__copy"} << false;
    // An empty row menu means the menu is not checked at all for this user, who has no products
    // tab to open it from.
    QTest::newRow("stock read only") << QStringList{"inventory.stock.read"} << "products"
                                     << "balances" << QStringList{"Stok Bakiye", "Hareketler"} << false << QStringList{}
                                     << false;
    QTest::newRow("product and recipe read")
        << QStringList{"inventory.product.read", "inventory.bom.read"} << "recipes"
        << "recipes" << QStringList{"Ürünler", "Reçeteler"} << false << QStringList{"__open", "__copy"} << false;
    QTest::newRow("every right") << kEvery << "movements"
                                 << "movements" << QStringList{"Ürünler", "Reçeteler", "Stok Bakiye", "Hareketler"}
                                 << true << QStringList{"__open", "__copy", "Düzenle", "Ürün Reçetesi"} << true;
}

void TestStockModule::usersSeeTheirTabsAndActions()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, remembered);
    QFETCH(QString, tab);
    QFETCH(QStringList, tabs);
    QFETCH(bool, headerActions);
    QFETCH(QStringList, rowMenu);
    QFETCH(bool, balanceMenu);

    // The order matters: the remembered tab and the active module are set first, since the loading
    // reads both and corrects the tab, and the screen is opened only when that is done.
    StockFixture f(rights);
    f.stock().stockTab.set(remembered);
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    // The qualified name calls WorkspaceCore's own loading even if the fixture's core overrides
    // it, so the real reads and the real tab correction run here.
    awaitTask(f.core().WorkspaceCore::loadActiveModule());
    QCOMPARE(f.stock().stockTab.get(), tab);
    QCOMPARE(f.bomReads(), 0); // the module loading reads no recipes
    // What the reads left is replaced by the screen's rows.
    f.core().products.assign(listOf(kProducts));
    f.core().stockBalances.assign(listOf(kBalances));
    f.open();
    QCOMPARE(f.tabLabels(), tabs);
    // The tab chosen in the state and the chip lit in the bar are two things, and both must follow
    // the correction.
    QCOMPARE(f.screen->tabs()->selectedChip(), f.tabButton(tab));
    QVERIFY(f.shownBody());
    // isVisibleTo() asks whether the button would show if the screen did, so the answer does not
    // depend on the window really being on display.
    QCOMPARE(namedPart<PanelPrimaryButton>(f.screen, "stockTransfer")->isVisibleTo(f.screen), headerActions);
    QCOMPARE(namedPart<PanelPrimaryButton>(f.screen, "stockMovement")->isVisibleTo(f.screen), headerActions);
    QVERIFY(namedPart<QToolButton>(f.screen, "stockRefresh")->isVisibleTo(f.screen));
    QCOMPARE(f.productList()->createButton()->isVisibleTo(f.productList()),
             rights.contains("inventory.product.create"));
    if (!rowMenu.isEmpty())
        QCOMPARE(f.productList()->table()->rowMenuEntries(kProducts[0]), rowMenu);
    // The first card is the complete p1 and w1 row, so a missing menu there can only come from the
    // rights and not from a missing id.
    if (rights.contains("inventory.stock.read"))
        QCOMPARE(f.balanceCards().front()->findChild<QToolButton *>(QStringLiteral("stockBalanceMenu")) != nullptr,
                 balanceMenu);
}

// The chosen tab belongs to the user's way of working and not to the company's data, so clearing
// the company keeps it. The rights are granted again after each clearing because the tab bodies
// depend on them; the same screen object lives through both switches.
void TestStockModule::tabSurvivesACompanySwitch()
{
    StockFixture f;
    f.open();
    f.screen->chooseTab(QStringLiteral("movements"));
    f.core().clearCompanyData();
    f.grant(kEvery); // the next company's access
    QCOMPARE(f.stock().stockTab.get(), QStringLiteral("movements"));
    QCOMPARE(f.shownBody(), f.screen->viewOf("movements"));
    // The recipes remembered from another company show the empty list until chosen again.
    f.screen->chooseTab(QStringLiteral("recipes"));
    // The scan has to be over before the company is cleared. Otherwise an empty list further down
    // could simply mean that the answers had not arrived yet.
    QVERIFY(waitUntil([&] { return !f.stock().productBomsLoading.get(); }));
    f.core().clearCompanyData();
    f.grant(kEvery);
    QCOMPARE(f.stock().stockTab.get(), QStringLiteral("recipes"));
    QVERIFY(f.recipeList()->emptyState());
}

void TestStockModule::refreshNeverReadsRecipes()
{
    StockFixture f;
    // The recipes tab is the hard case: even when it is the one remembered, neither opening the
    // screen nor refreshing it may start a scan, which would cost one request per product.
    f.stock().stockTab.set(QStringLiteral("recipes"));
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    f.open();
    namedPart<QToolButton>(f.screen, "stockRefresh")->click();
    // The click is only noted by the probe, with the key of the module it asked for. The next call
    // then runs the real loading, so the reads counted below come from one load and no more.
    QCOMPARE(f.probe->modulesLoaded, QStringList{"stok"});
    awaitTask(f.core().WorkspaceCore::loadActiveModule());
    QCOMPARE(f.bomReads(), 0);
    QCOMPARE(f.readsOf(QStringLiteral("/companies/c1/products")), 1);
    QCOMPARE(f.readsOf(QStringLiteral("/companies/c1/warehouses")), 1);
}

void TestStockModule::openingAProductRow_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("with the update right") << true;
    QTest::newRow("read only") << false;
}

// Without the update right no dialog opens, yet the product is still noted among the recent
// records, so the checks after the dialog's apply to both rows.
void TestStockModule::openingAProductRow()
{
    QFETCH(bool, update);
    QStringList rights{"inventory.product.read"};
    if (update)
        rights << "inventory.product.update";
    StockFixture f(rights);
    f.open();
    ProductEditDialog *dialog = f.productList()->openRow(kProducts[0]);
    QCOMPARE(dialog != nullptr, update);
    // The recent record may be written after openRow() has returned, so the test waits for it
    // before taking the front entry, which would not exist in an empty list.
    QVERIFY(waitUntil([&] { return !f.core().recentEntities.empty(); }));
    const Json &ref = f.core().recentEntities.get().front();
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(ref, "moduleKey"))), QStringLiteral("stok"));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(ref, "type"))), QStringLiteral("Ürün"));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(ref, "title"))), QStringLiteral("Tükenmez Kalem"));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(ref, "subtitle"))), QStringLiteral("KLM-01"));
}

void TestStockModule::balanceCardPresetsTheMovement_data()
{
    // The card number is the position in kBalances: 0 has both ids, 1 lacks the warehouse.
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("type"); // "" when nothing opens
    QTest::newRow("entry") << 0 << "in"
                           << "PURCHASE";
    QTest::newRow("exit") << 0 << "out"
                          << "SALE";
    QTest::newRow("row without warehouse") << 1 << "in"
                                           << "";
}

void TestStockModule::balanceCardPresetsTheMovement()
{
    QFETCH(int, card);
    QFETCH(QString, choice);
    QFETCH(QString, type);
    StockFixture f;
    f.stock().stockTab.set(QStringLiteral("balances"));
    f.open();
    PanelCard *shown = f.balanceCards().at(std::size_t(card));
    QCOMPARE(shown->findChild<QToolButton *>(QStringLiteral("stockBalanceMenu"))->toolTip(),
             QStringLiteral("Stok İşlemleri"));
    shown->findChild<QAction *>(QStringLiteral("stockBalance_") + choice)->trigger();
    // Where nothing should open, the whole wait has to run out before the test can say so, hence
    // 300 ms there. The 3000 ms for a real dialog is only an upper limit.
    auto *dialog = ModuleTestFixture::awaitDialog<StockMovementDialog>(type.isEmpty() ? 300 : 3000);
    QCOMPARE(dialog != nullptr, !type.isEmpty());
    if (!dialog)
        return;
    // Both ids must come from the card's row, so the user who started from a balance has only the
    // quantity left to give.
    QCOMPARE(dialog->form().productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(dialog->form().warehouseId, std::optional<QString>(QStringLiteral("w1")));
    QCOMPARE(dialog->form().movementType, type);
}

void TestStockModule::recipeTabScansOnce()
{
    StockFixture f;
    // Only p1 gets a prepared answer, with two recipes. Neither carries a status or a mark for the
    // current one: the first in the answer comes out as current and the second as past. p2 is
    // asked as well but adds no card, so two cards and two reads are expected.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products/p1/boms")),
                envelopeOk(
                    Json{{"items", Json::parse(R"([{"bomName":"Güncel","bomCode":"R2"},{"bomName":"Eski"}])")}}));
    f.open();
    f.tabButton(QStringLiteral("recipes"))->click();
    QVERIFY(waitUntil([&] { return f.recipeList()->cards().size() == 2; }));
    QCOMPARE(f.bomReads(), 2); // p1 and p2; the passive p3 is not read
    const std::vector<ProductBomCard *> cards = f.recipeList()->cards();
    const auto productLine = [](const ProductBomCard *card) {
        return namedPart<QLabel>(card, QStringLiteral("productBomCardProduct"))->text();
    };
    const auto opens = [](const ProductBomCard *card) {
        return card->findChild<QPushButton *>(QStringLiteral("productBomCardOpen")) != nullptr;
    };
    QVERIFY(productLine(cards[0]).endsWith(QStringLiteral(" • Güncel reçete")));
    QVERIFY(productLine(cards[1]).endsWith(QStringLiteral(" • Geçmiş reçete")));
    QVERIFY(opens(cards[0]));
    QVERIFY(!opens(cards[1])); // a past recipe is not opened

    f.tabButton(QStringLiteral("products"))->click();
    f.tabButton(QStringLiteral("recipes"))->click();
    QCOMPARE(f.bomReads(), 2); // chosen again: the list in memory
    f.recipeList()->rescanButton()->click();
    // Each scan adds two reads, so the rescan takes the count from 2 to 4. The count can reach 4
    // while answers are still on their way, so the end of the loading is awaited too. Cards are
    // fetched again after this, because the earlier pointers may belong to replaced widgets.
    QVERIFY(waitUntil([&] { return f.bomReads() == 4 && !f.stock().productBomsLoading.get(); }));

    // "Aç" opens the current recipe; closing it scans again.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")), envelopeOk(Json{{"code", "R2"}}));
    namedPart<QPushButton>(f.recipeList()->cards().front(), QStringLiteral("productBomCardOpen"))->click();
    auto *dialog = ModuleTestFixture::awaitDialog<ProductBomDialog>();
    QVERIFY(dialog);
    // The dialog is left only once its recipe has loaded, so the closing is tested from its normal
    // state. Rejecting it, with nothing saved, still scans again: 4 reads become 6.
    QVERIFY(waitUntil([&] { return dialog->stage() == ProductBomDialog::Stage::Ready; }));
    dialog->reject();
    QVERIFY(waitUntil([&] { return f.bomReads() == 6; }));
}

void TestStockModule::movementDirectionFollowsTheQuantity()
{
    StockFixture f;
    f.stock().stockTab.set(QStringLiteral("movements"));
    f.open();
    const std::vector<PanelCard *> cards = f.movementCards();
    QCOMPARE(cards.size(), std::size_t(2));
    // m1 has a delta of 50 and so counts as an entry. Its detail line shows 09:00 UTC as 12:00, so
    // the expected text holds for a display three hours ahead of UTC, and the cost 4.25 is written
    // with a decimal comma.
    QVERIFY(cards[0]->property("entry").toBool());
    QCOMPARE(labelTexts(cards[0], QStringLiteral("stockMovementDetail")).value(0),
             QStringLiteral("Merkez Depo  •  01.03.2026 12:00  •  Birim Maliyet: 4,25"));
    // Only a negative quantity given: an exit in amber, never a green entry.
    QVERIFY(!cards[1]->property("entry").toBool());
    auto *quantity = cards[1]->findChild<QLabel *>(QStringLiteral("stockMovementQuantity"));
    QCOMPARE(quantity->text(), QStringLiteral("-3"));
    QVERIFY(quantity->styleSheet().contains(QStringLiteral("#f59e0b")));
}

void TestStockModule::movementKeptOfflineShowsFirst()
{
    StockFixture f;
    f.stock().stockTab.set(QStringLiteral("movements"));
    f.open();
    // The connection goes away after the screen has opened and before the dialog does, so the
    // entry has to be built from the lists already in memory.
    f.goOffline();
    // The balance card's entry, as its menu gives it.
    f.balanceCards().front()->findChild<QAction *>(QStringLiteral("stockBalance_in"))->trigger();
    auto *dialog = ModuleTestFixture::awaitDialog<StockMovementDialog>();
    QVERIFY(dialog);
    // The field is emptied first because insert() adds to what is there. insert() also passes the
    // text through the field's validator, as typing would.
    dialog->quantityField()->lineEdit()->clear();
    dialog->quantityField()->lineEdit()->insert(QStringLiteral("5"));
    awaitTask(dialog->save());
    // Two movements were loaded and the kept one makes three. It must stand at the front with an
    // id starting with "offline:", which tells it from a record the server has numbered.
    QVERIFY(waitUntil([&] { return f.movementCards().size() == 3; }));
    const Json &first = f.core().stockMovements.get().front();
    QVERIFY(QString::fromStdString(jsonText(jsonMember(first, "id"))).startsWith(QStringLiteral("offline:")));
    QCOMPARE(labelTexts(f.movementCards().front(), QStringLiteral("stockMovementTitle")).value(0),
             QStringLiteral("Tükenmez Kalem • Alış / Stok Girişi"));
    // The stock in memory moves at once, without waiting for the server: 120 on hand plus the 5
    // entered gives 125, and the card on the balances tab shows the same figure.
    QCOMPARE(jsonMember(f.core().stockBalances.get().front(), "quantity").get<double>(), 125.0);
    f.screen->chooseTab(QStringLiteral("balances"));
    QCOMPARE(labelTexts(f.balanceCards().front(), QStringLiteral("stockBalanceOnHand")).value(0),
             QStringLiteral("125 Adet"));
}

void TestStockModule::headerMovementNeedsCards()
{
    StockFixture f;
    // The products stay, so one empty list is enough to stop both header actions. Each has its own
    // notice, and the last notice is read after each attempt.
    f.core().warehouses.clear();
    f.open();
    QVERIFY(!f.screen->openMovement());
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Önce Kartları Oluşturun"));
    namedPart<PanelPrimaryButton>(f.screen, "stockTransfer")->click();
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Transfer İçin Hazırlık Gerekli"));
}

// As a new user finds it: the module switch, the sidebar's list, the quick command, and the
// chooser's product and movement choices, which leave this screen behind their dialog.
void TestStockModule::reachable()
{
    StockFixture f;
    QVERIFY(f.switchShows<StockModule>(QStringLiteral("stok")));
    bool listed = false;
    for (const Json &entry : f.core().customizedSidebarModules())
        listed = listed || jsonText(jsonMember(entry, "key")) == "stok";
    QVERIFY(listed);
    // The key alone, typed as a quick command, must bring this module up first and not merely
    // somewhere in the matches.
    const std::vector<Json> found =
        matchQuickCommandEntries(quickCommandEntries(quickCommandState(f.panel->core())), QStringLiteral("stok"));
    QVERIFY(!found.empty());
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(found.front(), "moduleKey"))), QStringLiteral("stok"));

    for (const auto &[choice, dialogName] : {std::pair{QStringLiteral("new_product"), "productCreateDialog"},
                                             std::pair{QStringLiteral("stock_movement"), "stockMovementDialog"}}) {
        // The switch to the dashboard comes before the home widget is made and connected; the
        // other way round, this change would already delete it.
        f.core().activeModuleKey.set(QStringLiteral("dashboard"));
        // The home screen that offered the chooser goes once the module switches.
        auto *home = new QWidget(&f.host);
        // Deleting the home widget during the switch leaves the chooser's QPointer null halfway
        // through its work. The dialog must open all the same, so it cannot depend on the widget
        // that offered the choice.
        QObject::connect(&f.core().activeModuleKey, &ObservableBase::changed, home, [home] { delete home; });
        awaitTask(runChooserChoice(QPointer<WorkspaceCore>(&f.panel->core()), QPointer<QWidget>(home), choice,
                                   f.shell.createDialogs.opener()));
        QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("stok"));
        QVERIFY(f.switchShows<StockModule>(f.core().activeModuleKey.get()));
        QWidget *dialog = nullptr;
        // The dialog is opened by the shell, and the test gets no pointer to it, so it is looked
        // up among the top-level windows by object name.
        QVERIFY(waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String(dialogName) && widget->isVisible())
                    dialog = widget;
            return dialog != nullptr;
        }));
        // Over the workspace's window, not a window of its own.
        QCOMPARE(dialog->parentWidget(), f.host.window());
        // Closed within the loop so that the first choice's dialog is not still standing when the
        // second choice opens its own.
        ModuleTestFixture::closeLeftDialogs();
    }
}

void TestStockModule::pictures()
{
    StockFixture f;
    // One current and one past recipe are laid in memory so that the picture shows both kinds of
    // card without a server answer.
    f.stock().productBoms.assign(
        {Json{{"product", kProducts[0]},
              {"bom", Json::parse(R"({"bomName":"Kalem montaj","bomCode":"R1","outputQuantity":10,)"
                                  R"("itemCount":3,"estimatedMaterialCost":42.5})")},
              {"isCurrent", true}},
         Json{{"product", kProducts[0]},
              {"bom", Json::parse(R"({"bomName":"Eski montaj","status":"ARCHIVED"})")},
              {"isCurrent", false}}});
    // Names the company the recipes belong to, the c1 of the request paths. With it the recipes
    // tab takes the list as already loaded and does not replace it with a scan.
    f.stock().productBomsLoadedKey = QStringLiteral("c1");
    f.open();
    for (const QString &tab : {QStringLiteral("products"), QStringLiteral("recipes"), QStringLiteral("balances"),
                               QStringLiteral("movements")}) {
        f.screen->chooseTab(tab);
        QVERIFY(shootInBothThemes(f.page(), QStringLiteral("stock-") + tab));
    }
}

KORVANE_TEST_MAIN(TestStockModule)

} // namespace tst_stockmodule
#include "tst_stockmodule.moc"
