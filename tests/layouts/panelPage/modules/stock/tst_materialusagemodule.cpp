// The material usage screen and its form against the workspace controller and the local server:
// the form's refusal, the question by exact type, the body as sent, a declined question; the
// cards (tile, tag, undo, work order, note); the reversal prompt and its length rule; the filters
// against the unfiltered reload; a usage kept offline; how a new user reaches the screen; and
// pictures of the screen and the form.
#include "layouts/panelPage/modules/stock/materialUsageModule.h"
#include "layouts/panelPage/modules/stock/materialUsageDialogs.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_materialusagemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The company id c1 is fixed in the path. The same path serves the list, takes the POST of a new
// usage and, with "/u1/reverse" added, takes a reversal, so routes and assertions stay in step.
const QString kUsages = QStringLiteral("/companies/c1/material-usages");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// The default rights of Fixture. The manage right is what separates these from a reader on this
// screen: with it the tests find an undo button on posted cards and can open and save the form.
const QStringList kManager = {QStringLiteral("production.usage.read"), QStringLiteral("production.usage.manage"),
                              QStringLiteral("inventory.product.read"), QStringLiteral("inventory.stock.read"),
                              QStringLiteral("production.workorder.read")};
// No manage right here, so readerSeesNoChanges can expect the create button and the undo buttons
// to be gone while the rows still list.
const QStringList kReader = {QStringLiteral("production.usage.read")};

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// The order matters: openWorkOrdersOnly expects the warehouse drop-down to hold w1 and then w2.
const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Ankara Depo"}])");
// The catalogue spells its keys productCode and productName, while the usage rows below carry code
// and name inside "product". Both end up as the same text, "SAC-2 Sac Levha", in the form and on
// the cards.
const Json kProducts = Json::parse(R"([{"id":"m1","productCode":"SAC-2","productName":"Sac Levha"},
                                       {"id":"m2","productCode":"VD-4","productName":"Vida"}])");
// One work order for each of four statuses. The form must offer wo1, wo2 and wo4 and leave out
// wo3, the completed one; a status added here changes the list that openWorkOrdersOnly expects.
const Json kWorkOrders = Json::parse(R"([
  {"id":"wo1","code":"WO-2026-014","title":"Çalışma masası","status":"IN_PROGRESS"},
  {"id":"wo2","code":"WO-2026-015","title":"Dolap","status":"DRAFT"},
  {"id":"wo3","code":"WO-2026-009","title":"Raf","status":"COMPLETED"},
  {"id":"wo4","code":"WO-2026-011","title":"Sehpa","status":"PAUSED"}
])");

// Each row stands for one card case: u1 is posted scrap with a work order and a note, u2 is posted
// consumption without either, u3 is a reversed scrap. The workOrder key is absent in u2 but an
// empty object in u3, and both must read as no work order.
const Json kRows = Json::parse(R"([
  {"id":"u1","usageType":"SCRAP","status":"POSTED","quantity":2.5,"product":{"code":"SAC-2","name":"Sac Levha"},
   "warehouse":{"name":"Merkez Depo"},"workOrder":{"code":"WO-2026-014"},"note":"Kesimde kırılan levha"},
  {"id":"u2","usageType":"CONSUMPTION","status":"POSTED","quantity":40,"product":{"code":"VD-4","name":"Vida"},
   "warehouse":{"name":"Ankara Depo"}},
  {"id":"u3","usageType":"SCRAP","status":"REVERSED","quantity":1,"product":{"code":"SAC-2","name":"Sac Levha"},
   "warehouse":{"name":"Merkez Depo"},"workOrder":{}}
])");

// Picks an entry by its data value, not its label. A value that isn't offered fails the test, but
// QVERIFY2 returns from this helper alone, so the caller's next lines still run.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand for code that listens to that signal.
    Q_EMIT combo->activated(index);
}

// The data values in display order, so a comparison covers which entries are offered and their
// sequence, whatever their labels say.
QStringList comboValues(const QComboBox *combo)
{
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemData(i).toString();
    return values;
}

// A workspace whose lists are already filled. Warehouses, products and work orders are assigned
// straight into the controller before a screen exists, so the form's drop-downs need no server
// routes for them.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->core().products.assign(listOf(kProducts));
        panel->stock().workOrders.assign(listOf(kWorkOrders));
    }

    // Opens the screen under the key "fire", which is made the active module first. The screen is
    // given the fixture's prompter, so the question for a reversal reason is answered from
    // prompter.answers instead of a real dialog. The result can be null, which is why some tests
    // check it before going on.
    MaterialUsageModule *screen()
    {
        panel->core().activeModuleKey.set(QStringLiteral("fire"));
        MaterialUsageModule *shown = openModule<MaterialUsageModule>(QStringLiteral("fire"));
        if (shown)
            shown->usePrompter(&prompter);
        return shown;
    }

    // The rows as the server lists them, read into the screen.
    void listRows(const Json &rows = kRows)
    {
        // The route has to be in place before the load starts, and the load is awaited so that
        // callers can use the cards straight away.
        serveList(kUsages, rows);
        awaitTask(panel->stock().loadMaterialUsages());
    }
};

} // namespace

class TestMaterialUsageModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row. The refused rows of
    // createChecksAsksAndSends end with the form still open, and it must not leak into the next
    // row.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void headerIsThePartsOwn();
    void createChecksAsksAndSends_data();
    void createChecksAsksAndSends();
    void declinedKeepsTheFormUsable();
    void openWorkOrdersOnly();
    void cards();
    void reversal_data();
    void reversal();
    void filtersStayWhileTheReloadIsUnfiltered();
    void keptOfflineIsListedAsPosted();
    void readerSeesNoChanges();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// Looks for the title and the description among the header's labels by their full text, so a
// change of wording on the screen has to be made here too.
void TestMaterialUsageModule::headerIsThePartsOwn()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    QVERIFY(screen);
    const QStringList texts = labelTexts(screen->header(), {});
    QVERIFY(texts.contains(QStringLiteral("Fire & Sarf Malzeme Takibi")));
    QVERIFY(
        texts.contains(QStringLiteral("Üretim sırasında stoktan çıkan sarf ve fireleri ayrı kaydedin. Her kayıt "
                                      "gerçek stok hareketi oluşturur ve gerektiğinde ters kayıtla geri alınabilir.")));
}

// An empty warehouse, product or work order means that the test leaves that drop-down untouched,
// not that it picks an empty entry. The two rows without a warehouse or product therefore also
// show that the form doesn't preselect one.
void TestMaterialUsageModule::createChecksAsksAndSends_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("workOrder");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitCost");
    QTest::addColumn<QString>("asked"); // the question's title; "" when the form refuses first
    QTest::addColumn<QString>("body");
    QTest::newRow("no warehouse") << "SCRAP"
                                  << ""
                                  << "m1"
                                  << ""
                                  << "1"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("no product") << "SCRAP"
                                << "w1"
                                << ""
                                << ""
                                << "1"
                                << ""
                                << ""
                                << "";
    // Zero is refused with the same notice as a missing field, so a quantity has to be above zero
    // to reach the question.
    QTest::newRow("quantity 0") << "SCRAP"
                                << "w1"
                                << "m1"
                                << ""
                                << "0"
                                << ""
                                << ""
                                << "";
    // Text that can't be read as a number takes the same path as a missing quantity.
    QTest::newRow("quantity in letters") << "SCRAP"
                                         << "w1"
                                         << "m1"
                                         << ""
                                         << "bir"
                                         << ""
                                         << ""
                                         << "";
    // The comma is the decimal mark on input and becomes a point in the body: "0,75" is sent as
    // 0.75 and "12,5" as 12.5.
    QTest::newRow("scrap, comma decimals, tied to a work order")
        << "SCRAP"
        << "w1"
        << "m1"
        << "wo1"
        << "0,75"
        << "12,5"
        << "Fire Stoka İşlensin mi?"
        << R"({"warehouseId":"w1","productId":"m1","workOrderId":"wo1","usageType":"SCRAP","quantity":0.75,)"
           R"("unitCost":12.5,"reasonCode":"KESIM_FIRESI","note":null,"confirmStockPosting":true})";
    // A whole quantity still goes as a real number, so "1" is sent as 1.0. The empty cost and the
    // untouched work order are sent as null rather than left out of the body.
    QTest::newRow("consumption, one as a real, no cost")
        << "CONSUMPTION"
        << "w2"
        << "m2"
        << ""
        << "1"
        << ""
        << "Sarf Stoka İşlensin mi?"
        << R"({"warehouseId":"w2","productId":"m2","workOrderId":null,"usageType":"CONSUMPTION","quantity":1.0,)"
           R"("unitCost":null,"reasonCode":"KESIM_FIRESI","note":null,"confirmStockPosting":true})";
}

void TestMaterialUsageModule::createChecksAsksAndSends()
{
    QFETCH(QString, type);
    QFETCH(QString, warehouse);
    QFETCH(QString, product);
    QFETCH(QString, workOrder);
    QFETCH(QString, quantity);
    QFETCH(QString, unitCost);
    QFETCH(QString, asked);
    QFETCH(QString, body);
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    QVERIFY(screen);
    // The route and the "yes" below are set for the refused rows as well, so there it is the
    // form's own check that stops the save and not a missing answer.
    f.server.on("POST", apiRoute(kUsages), envelopeOk(Json{{"id", "u9"}}));
    f.confirmer.answers = {true};
    // The QPointer turns null once the dialog is destroyed. That makes !dialog the sign that the
    // form has closed, and keeps the later checks from touching a deleted object.
    QPointer<MaterialUsageCreateDialog> dialog = screen->openCreate();
    choose(namedCombo(dialog, "materialUsageType"), type);
    if (!warehouse.isEmpty())
        choose(namedCombo(dialog, "materialUsageWarehouse"), warehouse);
    if (!product.isEmpty())
        choose(namedCombo(dialog, "materialUsageProduct"), product);
    if (!workOrder.isEmpty())
        choose(namedCombo(dialog, "materialUsageWorkOrder"), workOrder);
    namedField(dialog, "materialUsageQuantity")->setText(quantity);
    namedField(dialog, "materialUsageUnitCost")->setText(unitCost);
    // The spaces around the code must be trimmed before sending, as the expected bodies hold
    // "KESIM_FIRESI" without them. The note below is nothing but spaces and must be sent as null.
    namedField(dialog, "materialUsageReasonCode")->setText(QStringLiteral(" KESIM_FIRESI "));
    namedField(dialog, "materialUsageNote")->setText(QStringLiteral("  "));
    dialog->saveButton()->click();
    // Refused rows end here: one fixed error notice for whichever field is at fault, no question,
    // no request, and the form still open with the input in it.
    if (asked.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                                                     QStringLiteral("Depo, ürün ve miktar zorunludur.")}));
        QVERIFY(f.confirmer.asked.isEmpty());
        QVERIFY(f.changes().isEmpty());
        QVERIFY(dialog && dialog->isVisible());
        return;
    }
    // The form closes once the save has gone through, so waiting for that first means the request
    // and the notice are there to compare.
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, asked);
    // Bodies are compared as text, so the order of the keys and the difference between 1.0 and 1
    // count, and a second POST would fail as well.
    QCOMPARE(f.bodiesTo(kUsages), QStringList{body});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Fire / Sarf Kaydedildi"));
}

void TestMaterialUsageModule::declinedKeepsTheFormUsable()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    f.server.on("POST", apiRoute(kUsages), envelopeOk(Json{{"id", "u9"}}));
    // Answers are used in order: the first press of the save button is declined, the second
    // confirmed.
    f.confirmer.answers = {false, true};
    QPointer<MaterialUsageCreateDialog> dialog = screen->openCreate();
    choose(namedCombo(dialog, "materialUsageType"), QStringLiteral("SCRAP"));
    choose(namedCombo(dialog, "materialUsageWarehouse"), QStringLiteral("w1"));
    // The quantity is left as the form sets it. Since the question does appear, that starting
    // value must pass the check which refuses empty and zero quantities.
    choose(namedCombo(dialog, "materialUsageProduct"), QStringLiteral("m1"));
    dialog->saveButton()->click();
    // The question is recorded before the form has dealt with the answer, so the wait also needs
    // saving() to be false; checking the buttons earlier could catch them still disabled.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && !dialog->saving(); }));
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Fire Stoka İşlensin mi?"));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(dialog->cancelButton()->isEnabled());
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Stoka İşle"));
    // Pressed again and confirmed, the same input goes and the form closes.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    // The count covers both presses, so it also proves that the declined one sent nothing.
    QCOMPARE(f.changes().size(), 1);
}

void TestMaterialUsageModule::openWorkOrdersOnly()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    MaterialUsageCreateDialog *dialog = screen->openCreate();
    // The first entry has an empty value and stands for no work order, then come the open ones in
    // the order of kWorkOrders. COMPLETED is the status left out; DRAFT and PAUSED still count as
    // open.
    QCOMPARE(comboValues(namedCombo(dialog, "materialUsageWorkOrder")), (QStringList{"", "wo1", "wo2", "wo4"}));
    QCOMPARE(namedCombo(dialog, "materialUsageWorkOrder")->itemText(0), QStringLiteral("İş Emrine Bağlama"));
    // Unlike the work orders, the warehouses have no empty entry, so a form without a chosen
    // warehouse is one where nothing is selected yet.
    QCOMPARE(comboValues(namedCombo(dialog, "materialUsageWarehouse")), (QStringList{"w1", "w2"}));
    QCOMPARE(namedCombo(dialog, "materialUsageProduct")->itemText(0), QStringLiteral("SAC-2 Sac Levha"));
}

void TestMaterialUsageModule::cards()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    f.listRows();
    const std::vector<MaterialUsageCard *> cards = screen->cards();
    // Stops the test before the indexes below could run past the end of a shorter list.
    QCOMPARE(cards.size(), std::size_t(3));
    // Scrap: the orange tile, "Fire", the work order and the note on a third line.
    QVERIFY(cards[0]->tile()->property("scrap").toBool());
    QCOMPARE(cards[0]->texts().title, QStringLiteral("Fire • SAC-2 Sac Levha"));
    // The quantity 2.5 is shown with a decimal comma, and the parts are joined with a bullet. A
    // part without a value drops out together with its bullet, as the third card shows with "1 •
    // Merkez Depo".
    QCOMPARE(cards[0]->texts().details, QStringLiteral("2,5 • Merkez Depo • İş Emri WO-2026-014"));
    QCOMPARE(cards[0]->noteLabel()->text(), QStringLiteral("Kesimde kırılan levha"));
    QCOMPARE(cards[0]->statusTag()->text(), QStringLiteral("Stoka İşlendi"));
    QVERIFY(cards[0]->undoButton());
    QCOMPARE(cards[0]->undoButton()->toolTip(), QStringLiteral("Kaydı Geri Al"));
    // Consumption: the blue tile, no work order part, no note.
    QVERIFY(!cards[1]->tile()->property("scrap").toBool());
    QVERIFY(!cards[1]->texts().details.contains(QStringLiteral("İş Emri")));
    // A row without a note has no note label at all, so code that reads noteLabel() must allow for
    // null. The same goes for undoButton() on a reversed card.
    QVERIFY(!cards[1]->noteLabel());
    // Reversed: the grey tag and no undo; an empty work order map shows no work order either.
    QCOMPARE(cards[2]->statusTag()->text(), QStringLiteral("Geri Alındı"));
    QVERIFY(cards[2]->texts().reversed);
    QVERIFY(!cards[2]->undoButton());
    QCOMPARE(cards[2]->texts().details, QStringLiteral("1 • Merkez Depo"));
}

// The answer is an optional so that a prompt that was closed (no value) stays distinct from a text
// that was entered.
void TestMaterialUsageModule::reversal_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("sent"); // the reason sent; "" when nothing goes
    QTest::newRow("closed") << std::optional<QString>() << "";
    // Two and three characters sit on either side of the limit: "ab" is dropped and "abc" is sent,
    // so the shortest accepted reason has three.
    QTest::newRow("two characters") << std::optional<QString>(QStringLiteral("ab")) << "";
    QTest::newRow("three characters") << std::optional<QString>(QStringLiteral("abc")) << "abc";
}

void TestMaterialUsageModule::reversal()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, sent);
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    f.listRows();
    // The reversal is a POST below the usage's own path. The route is set for the rows that send
    // nothing too, so there the silence comes from the screen.
    f.server.on("POST", apiRoute(kUsages + "/u1/reverse"), envelopeOk(Json{{"id", "u1"}}));
    f.prompter.answers = {answer};
    // The first card is u1, which is posted and so has an undo button to press.
    screen->cards().front()->undoButton()->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 1; }));
    const TextPromptRequest &asked = f.prompter.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Fire / Sarf Kaydını Geri Al"));
    QCOMPARE(asked.message, QStringLiteral("Bu işlem ilk kaydı silmez. Stok miktarı ters hareketle geri eklenir ve "
                                           "işlem geçmişi korunur."));
    QCOMPARE(asked.label, QStringLiteral("Geri alma nedeni *"));
    QCOMPARE(asked.confirmText, QStringLiteral("Geri Al"));
    // To show that nothing is sent, the test first waits for the client to go idle; an immediate
    // check could pass before a request had started. A reason that is too short ends without a
    // notice, just like a closed prompt.
    if (sent.isEmpty()) {
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        QVERIFY(f.notifier.notices.isEmpty());
        return;
    }
    QVERIFY(waitUntil([&] { return f.changes().size() == 1 && !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.bodiesTo(kUsages + "/u1/reverse"), QStringList{R"({"confirmReverse":true,"reason":"abc"})"});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Fire / Sarf Geri Alındı"));
}

// Choosing records; "Filtrele" reads with the choices. After a save the list is read without
// them while the drop-downs still show them.
void TestMaterialUsageModule::filtersStayWhileTheReloadIsUnfiltered()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    // Opening the screen may already have read the list, so later reads are counted from here
    // instead of from zero.
    const int before = f.readsOf(kUsages);
    choose(screen->typeCombo(), QStringLiteral("SCRAP"));
    choose(screen->statusCombo(), QStringLiteral("POSTED"));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kUsages), before);
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kUsages) == before + 1; }));
    // Reads are indexed from zero, so index "before" is the first one after the opening reads:
    // with one opening read it is index 1, the second read.
    QCOMPARE(f.queryOf(kUsages, before), (QStringList{"limit=100", "offset=0", "usageType=SCRAP", "status=POSTED"}));

    f.server.on("POST", apiRoute(kUsages), envelopeOk(Json{{"id", "u9"}}));
    f.confirmer.answers = {true};
    QPointer<MaterialUsageCreateDialog> dialog = screen->openCreate();
    choose(namedCombo(dialog, "materialUsageWarehouse"), QStringLiteral("w1"));
    choose(namedCombo(dialog, "materialUsageProduct"), QStringLiteral("m1"));
    dialog->saveButton()->click();
    // A save has three results to wait for: the form closes, the usages are read once more and the
    // stock balances are read once, since a usage moves stock.
    QVERIFY(waitUntil([&] { return !dialog && f.readsOf(kUsages) == before + 2 && f.readsOf(kBalances) == 1; }));
    QCOMPARE(f.queryOf(kUsages, before + 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(formComboValue(screen->typeCombo()), std::optional<QString>(QStringLiteral("SCRAP")));
    // The drop-down and the filter value held by the screen are checked apart, because the
    // unfiltered reload must reset neither of them.
    QCOMPARE(screen->typeFilter(), std::optional<QString>(QStringLiteral("SCRAP")));
    QCOMPARE(formComboValue(screen->statusCombo()), std::optional<QString>(QStringLiteral("POSTED")));
}

void TestMaterialUsageModule::keptOfflineIsListedAsPosted()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    // Starting from a single consumption row makes the kept usage easy to tell: the list has to
    // grow from one card to two.
    f.listRows(Json::array({kRows[1]}));
    // The connection goes after the rows are loaded and before the save, so the list is filled and
    // the new usage has to be queued.
    f.goOffline();
    f.confirmer.answers = {true};
    QPointer<MaterialUsageCreateDialog> dialog = screen->openCreate();
    choose(namedCombo(dialog, "materialUsageType"), QStringLiteral("SCRAP"));
    choose(namedCombo(dialog, "materialUsageWarehouse"), QStringLiteral("w1"));
    choose(namedCombo(dialog, "materialUsageProduct"), QStringLiteral("m1"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    // A queued save has its own notice title in place of the one for a usage the server accepted.
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 2; }));
    const MaterialUsageCard *kept = nullptr;
    // A usage that the server hasn't numbered yet has an id starting with "offline:". The card is
    // found by that prefix, so the test doesn't depend on where in the list it appears.
    for (const MaterialUsageCard *card : screen->cards())
        if (card->texts().id.startsWith(QLatin1String("offline:")))
            kept = card;
    QVERIFY(kept);
    QCOMPARE(kept->statusTag()->text(), QStringLiteral("Stoka İşlendi"));
    QVERIFY(kept->undoButton());
}

void TestMaterialUsageModule::readerSeesNoChanges()
{
    Fixture f(kReader);
    MaterialUsageModule *screen = f.screen();
    // Two of these rows are posted and would have an undo button for a manager, so its absence
    // comes from the missing right and not from the status.
    f.listRows();
    // isVisibleTo asks whether the button would show if the screen did, so the result doesn't
    // depend on the screen being on display.
    QVERIFY(!screen->createButton()->isVisibleTo(screen));
    for (const MaterialUsageCard *card : screen->cards())
        QVERIFY(!card->undoButton());
}

void TestMaterialUsageModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    // Switching to the key must show this screen in the default frame and, on the next line, in
    // the professional one.
    QVERIFY(f.switchShows<MaterialUsageModule>(QStringLiteral("fire")));
    QVERIFY(f.switchShows<MaterialUsageModule>(QStringLiteral("fire"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<MaterialUsageModule>(f, QStringLiteral("fire"), QStringLiteral("fire")));
}

void TestMaterialUsageModule::screenshots()
{
    Fixture f;
    MaterialUsageModule *screen = f.screen();
    f.listRows();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("material-usage"), QSize(560, 900)));
    // The form is opened and filled inside the lambda, so the helper can get the dialog from it
    // whenever it needs one to picture.
    QVERIFY(shootInBothThemes(QStringLiteral("material-usage-create"), [&]() -> QWidget * {
        MaterialUsageCreateDialog *dialog = screen->openCreate();
        choose(namedCombo(dialog, "materialUsageType"), QStringLiteral("SCRAP"));
        choose(namedCombo(dialog, "materialUsageWarehouse"), QStringLiteral("w1"));
        choose(namedCombo(dialog, "materialUsageProduct"), QStringLiteral("m1"));
        choose(namedCombo(dialog, "materialUsageWorkOrder"), QStringLiteral("wo1"));
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("material-usage-reverse"), [&]() -> QWidget * {
        // The prompt is built directly, as the fixture's prompter answers in place of a dialog.
        // Its texts repeat those checked in reversal(), so a new wording has to be changed in both
        // places.
        auto *prompt = new ReasonDialog(screen, QStringLiteral("Fire / Sarf Kaydını Geri Al"),
                                        QStringLiteral("Geri alma nedeni *"), 0);
        prompt->setMessage(QStringLiteral("Bu işlem ilk kaydı silmez. Stok miktarı ters hareketle geri eklenir ve "
                                          "işlem geçmişi korunur."));
        prompt->setConfirmText(QStringLiteral("Geri Al"));
        // open() shows the dialog and returns at once; exec() would block here and the helper
        // would never get the widget.
        prompt->open();
        return prompt;
    }));
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output has to be included at
// the end, after the class is known.
KORVANE_TEST_MAIN(TestMaterialUsageModule)

} // namespace tst_materialusagemodule
#include "tst_materialusagemodule.moc"
