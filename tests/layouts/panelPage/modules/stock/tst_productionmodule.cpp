// The production screen and its dialogs against the workspace controller and the local server:
// the detail's buttons by exact status and what each sends, the lock while it runs and what is
// read again; the new work order's body and refusal; the posting form's prefill, question, body,
// refusals and fresh key; the shift form; a posting kept offline; how a new user reaches the
// screen; and pictures of both views and the three forms.
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/productionModule.h"
#include "layouts/panelPage/modules/stock/workOrderCreateDialog.h"
#include "layouts/panelPage/modules/stock/workOrderDetailDialog.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelSwitch.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "cli/panelCli/panelChangePath.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/professional/panelSidebar.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_productionmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths without the API prefix; apiRoute() adds it when an answer is scripted, while readsOf() and
// queryOf() take them as they are.
const QString kWorkOrders = QStringLiteral("/companies/c1/work-orders");
const QString kWo1 = QStringLiteral("/companies/c1/work-orders/wo1");
const QString kShifts = QStringLiteral("/companies/c1/work-orders/shifts");
// The manage right is what brings the buttons that change something. Without it, as in kReader, a
// detail offers just "Kapat".
const QStringList kManager = {QStringLiteral("production.workorder.read"),
                              QStringLiteral("production.workorder.manage"), QStringLiteral("inventory.product.read"),
                              QStringLiteral("inventory.stock.read")};
const QStringList kReader = {QStringLiteral("production.workorder.read")};

// One work order whose status the caller picks. Its numbers drive the posting tests: 10 planned
// less 4 completed leaves 6, the first material 5 less 2 leaves 3, and the second, 40 of 40,
// leaves 0. The third operation has no status on purpose and is treated as still to be started.
Json workOrder(const QString &status)
{
    Json order = Json::parse(R"({
      "id":"wo1","code":"WO-2026-014","title":"Çalışma masası","priority":"HIGH","plannedQuantity":10,
      "completedQuantity":4,"scrapQuantity":1,"unitCode":"Adet","warehouse":{"id":"w1","name":"Merkez Depo"},
      "outputProduct":{"id":"p1","code":"MS-120","name":"Çalışma Masası"},
      "materials":[{"productId":"m1","warehouseId":"w1","productCode":"SAC-2","productName":"Sac Levha",
                    "requiredQuantity":5,"consumedQuantity":2,"unitCode":"Kg"},
                   {"productId":"m2","warehouseId":"w1","productCode":"VD-4","productName":"Vida","requiredQuantity":40,
                    "consumedQuantity":40,"unitCode":"Adet"}],
      "operations":[{"id":"op1","sequenceNo":1,"name":"Kesim","status":"COMPLETED"},
                    {"id":"op2","sequenceNo":2,"name":"Kaynak","status":"IN_PROGRESS"},
                    {"id":"op3","sequenceNo":3,"name":"Montaj"}]
    })");
    order["status"] = toStd(status);
    return order;
}

// The stores take a vector of rows, while the samples are written as JSON arrays.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Three rows of uneven quality: the second gives its planned quantity as text, "2.5", and the
// third has neither title nor warehouse. The table has to show them all the same.
const Json kList = Json::array({workOrder(QStringLiteral("IN_PROGRESS")),
                                Json::parse(R"({"id":"wo2","code":"WO-2026-015","title":"Dolap","status":"DRAFT",
                                  "priority":"NORMAL","plannedQuantity":"2.5","completedQuantity":0,"unitCode":"Adet",
                                  "warehouse":{"name":"Ankara Depo"}})"),
                                Json::parse(R"({"id":"wo3","code":"WO-2026-009","status":"COMPLETED","priority":"LOW",
                                  "plannedQuantity":5,"completedQuantity":5})")});

// One active and one passive shift, so the work order form can show that it offers just the first.
const Json kShiftRows = Json::parse(R"([
  {"id":"s1","code":"GND","name":"Gündüz","startTime":"08:00","endTime":"18:00","status":"ACTIVE"},
  {"id":"s2","code":"GC","name":"Gece","startTime":"22:00","endTime":"06:00","crossesMidnight":true,"status":"PASSIVE"}
])");

// Two products have no status, one is ACTIVE and one PASSIVE. The material list is expected to
// leave out the passive one and keep those without a status.
const Json kProducts = Json::parse(R"([
  {"id":"p1","productCode":"MS-120","productName":"Çalışma Masası"},
  {"id":"m1","productCode":"SAC-2","productName":"Sac Levha"},
  {"id":"m2","productCode":"VD-4","productName":"Vida","status":"ACTIVE"},
  {"id":"m9","productCode":"ESK","productName":"Eski","status":"PASSIVE"}
])");

const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Ankara Depo"}])");

// Collects the texts of the buttons the detail has at the moment. They come in the order of the
// keys below, not in the order on screen, so the expected lists follow that order. A key without a
// button gives null and is skipped.
QStringList shownButtons(const WorkOrderDetailDialog *dialog)
{
    QStringList texts;
    for (const QString &key : {QStringLiteral("start"), QStringLiteral("resume"), QStringLiteral("pause"),
                               QStringLiteral("post"), QStringLiteral("close")})
        if (QPushButton *button = dialog->button(key))
            texts << button->text();
    return texts;
}

// Chooses an entry by its stored value as a user would. Qt emits activated() for a user's choice
// but not for setCurrentIndex(), so it is emitted by hand; a form listening to that signal would
// otherwise miss the change. A failed check here leaves just this helper, but the test is still
// marked as failed.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Lists the stored values of a box, not its labels. A "no choice" entry appears as an empty
// string.
QStringList comboValues(const QComboBox *combo)
{
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemData(i).toString();
    return values;
}

// Opens the production screen and its detail on a panel whose products, warehouses and shifts are
// already filled, so the forms have their choices without reading them from the server first.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        // The rows go straight into the stores. A test that counts reads therefore starts without
        // requests for these lists.
        panel->core().products.assign(listOf(kProducts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->stock().productionShifts.assign(listOf(kShiftRows));
    }

    ProductionModule *screen()
    {
        // The panel's active module is set before the screen is opened, so both agree on "isemri"
        // from the start.
        panel->core().activeModuleKey.set(QStringLiteral("isemri"));
        return openModule<ProductionModule>(QStringLiteral("isemri"));
    }

    // The detail of wo1 in `status`, loaded.
    WorkOrderDetailDialog *detail(ProductionModule *screen, const QString &status)
    {
        // The answer has to be in place before the dialog opens, because opening the detail starts
        // the read.
        server.on("GET", apiRoute(kWo1), envelopeOk(workOrder(status)));
        WorkOrderDetailDialog *dialog = screen->openDetail(workOrder(status));
        // Gives null when the read does not finish in time, so callers check the result before
        // they use the dialog.
        return waitUntil([&] { return !dialog->loading(); }) ? dialog : nullptr;
    }
};

} // namespace

// The slots run in the order declared here. A slot ending in _data supplies the rows for the test
// of the same name, and the .moc at the end of the file holds the code generated for Q_OBJECT.
class TestProductionModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void detailButtonsByStatus_data();
    void detailButtonsByStatus();
    void transitionReadsAgainAndKeepsTheFilter_data();
    void transitionReadsAgainAndKeepsTheFilter();
    void operationStepsAndFailedRead();
    void screenFiltersAndViews();
    void createSendsItsBodyAndStaysOnRefusal();
    void postingPrefillsAsksAndSends();
    void postingRefusedBeforeTheQuestion_data();
    void postingRefusedBeforeTheQuestion();
    void shiftForm();
    void postingKeptOfflineOffersOnlyWhatIsLeft();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// Runs after each test and each data row. Dialogs left open, for instance by a check that ended a
// test early, are closed so that the next one does not find them.
void TestProductionModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// Each row gives a status, whether the user may manage work orders, the buttons expected and
// whether the operations can be worked on.
void TestProductionModule::detailButtonsByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("steps"); // the pending step offers "Başlat" and "Tamamla"
    // A draft or planned order can be started, but nothing can be posted to stock yet and its
    // operations offer no steps.
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"Üretimi Başlat", "Kapat"} << false;
    QTest::newRow("planned") << "PLANNED" << true << QStringList{"Üretimi Başlat", "Kapat"} << false;
    // A paused order still accepts postings and operation steps. What differs from a running one
    // is "Devam Et" in place of "Duraklat".
    QTest::newRow("paused") << "PAUSED" << true << QStringList{"Devam Et", "Üretimi Stoka İşle", "Kapat"} << true;
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"Duraklat", "Üretimi Stoka İşle", "Kapat"}
                                 << true;
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{"Kapat"} << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{"Kapat"} << false;
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{"Kapat"} << false;
    // The status is compared exactly: "in_progress" is not "IN_PROGRESS" and gets no action at
    // all.
    QTest::newRow("lower case") << "in_progress" << true << QStringList{"Kapat"} << false;
    // The same status as the running order above, but without the manage right both the actions
    // and the operation steps disappear.
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << QStringList{"Kapat"} << false;
}

// Opens the detail for one status and compares the work order's own buttons, then those of its
// three operations.
void TestProductionModule::detailButtonsByStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, steps);
    Fixture f(manage ? kManager : kReader);
    ProductionModule *screen = f.screen();
    QVERIFY(screen);
    WorkOrderDetailDialog *dialog = f.detail(screen, status);
    QVERIFY(dialog);
    QCOMPARE(shownButtons(dialog), buttons);
    // Operations are counted from zero, so 2 is the one without a status. It offers two buttons
    // where steps are allowed at all.
    QCOMPARE(dialog->operationButtons(2).size(), steps ? std::size_t(2) : std::size_t(0));
    QCOMPARE(dialog->operationButtons(1).size(), steps ? std::size_t(1) : std::size_t(0)); // running: "Tamamla"
    QVERIFY(dialog->operationButtons(0).empty());                                          // done: nothing
}

void TestProductionModule::transitionReadsAgainAndKeepsTheFilter_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    // There is no separate path for resuming: the "resume" button posts to "/start", just like the
    // first start of a draft.
    QTest::newRow("paused continues with start") << "PAUSED"
                                                 << "resume"
                                                 << "/start";
    QTest::newRow("draft starts") << "DRAFT"
                                  << "start"
                                  << "/start";
    QTest::newRow("in progress pauses") << "IN_PROGRESS"
                                        << "pause"
                                        << "/pause";
}

// The button locks until its answer; then the work order is read again and the list read
// unfiltered, while the filter card keeps what it holds.
void TestProductionModule::transitionReadsAgainAndKeepsTheFilter()
{
    QFETCH(QString, status);
    QFETCH(QString, button);
    QFETCH(QString, path);
    Fixture f;
    ProductionModule *screen = f.screen();
    // The search and the status are filled in without pressing "Filtrele". They are there to show
    // that the reload after the transition neither uses nor clears them.
    screen->searchField()->setText(QStringLiteral("masa"));
    choose(screen->statusCombo(), QStringLiteral("PAUSED"));
    WorkOrderDetailDialog *dialog = f.detail(screen, status);
    QVERIFY(dialog);
    ScriptedAnswer held = envelopeOk(Json{{"id", "wo1"}});
    // With the answer held back, the locked state can be checked for as long as needed.
    held.holdTag = QStringLiteral("transition");
    f.server.on("POST", apiRoute(kWo1 + path), held);
    // Both counts are taken after the detail has loaded, so the comparisons below see just the
    // reads caused by the click.
    const int readsBefore = f.readsOf(kWo1);
    const int listBefore = f.readsOf(kWorkOrders);
    dialog->button(button)->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 1; }));
    QVERIFY(dialog->busy());
    // "Kapat" is locked along with the button pressed, so the dialog cannot be closed from there
    // while the request runs.
    for (const QString &key : {button, QStringLiteral("close")})
        QVERIFY(!dialog->button(key)->isEnabled());
    f.server.releaseAll();
    // The work order has to be read exactly once more, and the lock has to be gone after it.
    QVERIFY(waitUntil([&] { return f.readsOf(kWo1) == readsBefore + 1 && !dialog->busy(); }));
    QVERIFY(waitUntil([&] { return f.readsOf(kWorkOrders) == listBefore + 1; }));
    // listBefore also serves as an index: counting from zero, it points at the first list read
    // after the click. Neither a status nor a search text is in its query.
    QCOMPARE(f.queryOf(kWorkOrders, listBefore), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(f.changes().size(), 1);
    // The path says it all, so the body is an empty object rather than being absent.
    QCOMPARE_JSON(f.changes().front().json(), Json::object());
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İş Emri Güncellendi"));
    QCOMPARE(screen->searchField()->text(), QStringLiteral("masa"));
    QCOMPARE(formComboValue(screen->statusCombo()), std::optional<QString>(QStringLiteral("PAUSED")));
    // A transition leaves the detail open, unlike a save in one of the forms.
    QVERIFY(dialog->isVisible());
}

// Starts a single operation from the detail, then opens another work order that the server does
// not know.
void TestProductionModule::operationStepsAndFailedRead()
{
    Fixture f;
    ProductionModule *screen = f.screen();
    WorkOrderDetailDialog *dialog = f.detail(screen, QStringLiteral("IN_PROGRESS"));
    QVERIFY(dialog);
    f.server.on("POST", apiRoute(kWo1 + "/operations/op3/start"), envelopeOk(Json{{"id", "op3"}}));
    const int readsBefore = f.readsOf(kWo1);
    // The buttons of an operation are reached by name, here "start" of the third one, which is op3
    // in the path above.
    dialog->operationButtons(2).at(QStringLiteral("start"))->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kWo1) == readsBefore + 1 && !dialog->busy(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Operasyon Güncellendi"),
                                                 QStringLiteral("Üretim adımı başlatıldı.")}));

    // A read that fails leaves an empty work order with only "Kapat".
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/work-orders/wo9")),
                envelopeFail(404, "NOT_FOUND", "İş emri bulunamadı."));
    WorkOrderDetailDialog *missing = screen->openDetail(Json{{"id", "wo9"}});
    QVERIFY(waitUntil([&] { return !missing->loading(); }));
    // With nothing read, the title shows a dash in place of the code.
    QCOMPARE(missing->titleLabel()->text(), QStringLiteral("- • İş Emri"));
    QCOMPARE(shownButtons(missing), QStringList{"Kapat"});
}

// Walks through the screen as one long session: filtering, changing views, opening a row and
// losing a right. The read counts build on each other, so a step added in between has to be
// reflected in the ones below.
void TestProductionModule::screenFiltersAndViews()
{
    Fixture f;
    f.serveList(kWorkOrders, kList);
    ProductionModule *screen = f.screen();
    // isVisibleTo() is used with these buttons because it tells whether a button is hidden within
    // the screen, whatever the state of the window around it.
    const auto button = [screen](const char *name) { return screen->findChild<QPushButton *>(QLatin1String(name)); };
    awaitTask(f.stock().loadWorkOrders());
    QCOMPARE(screen->table()->model()->rowCount(), 3);
    QVERIFY(button("workOrderCreate")->isVisibleTo(screen));
    QVERIFY(!button("productionShiftCreate")->isVisibleTo(screen));

    // Choosing a status only records it; "Filtrele" reads with it and the trimmed search.
    const int before = f.readsOf(kWorkOrders);
    choose(screen->statusCombo(), QStringLiteral("DRAFT"));
    screen->searchField()->setText(QStringLiteral("  dolap "));
    // Once the client is idle, a read started by the choice would have been counted, so an
    // unchanged number shows that there was none.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kWorkOrders), before);
    button("workOrderFilterApply")->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kWorkOrders) == before + 1; }));
    // The text "  dolap " goes out as q=dolap, while the field itself keeps its blanks, as checked
    // further down.
    QCOMPARE(f.queryOf(kWorkOrders, before), (QStringList{"limit=100", "offset=0", "status=DRAFT", "q=dolap"}));

    // The shifts view, then back: all work orders although the search still holds its text.
    screen->tabs()->chips().back()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kShifts) == 1; }));
    QVERIFY(button("productionShiftCreate")->isVisibleTo(screen));
    QVERIFY(!button("workOrderCreate")->isVisibleTo(screen));
    // Returning to the first view reads the list again, this time without the filter applied
    // before.
    screen->tabs()->chips().front()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kWorkOrders) == before + 2; }));
    QCOMPARE(f.queryOf(kWorkOrders, before + 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(screen->searchField()->text(), QStringLiteral("  dolap "));

    // Opening a row remembers it, then shows its detail.
    f.server.on("GET", apiRoute(kWo1), envelopeOk(workOrder(QStringLiteral("IN_PROGRESS"))));
    QVERIFY(screen->openRow(kList[0]));
    // The entry in the recent list may come a moment after openRow() returns, so it is awaited
    // before it is read.
    QVERIFY(waitUntil([&] { return !f.core().recentEntities.get().empty(); }));
    // The newest entry is at the front. It takes the code as its title and the work order's title
    // as its subtitle.
    const Json recent = f.core().recentEntities.get().front();
    QCOMPARE(textAt(recent, "moduleKey"), QStringLiteral("isemri"));
    QCOMPARE(textAt(recent, "title"), QStringLiteral("WO-2026-014"));
    QCOMPARE(textAt(recent, "subtitle"), QStringLiteral("Çalışma masası"));

    // A reader sees neither form button.
    f.grant(kReader);
    // The change of rights takes effect on the open screen, without building it again.
    QVERIFY(!button("workOrderCreate")->isVisibleTo(screen));
}

// Fills in a new work order, has it refused once, changes the product and has it accepted. The
// form has to keep its rows through the refusal.
void TestProductionModule::createSendsItsBodyAndStaysOnRefusal()
{
    Fixture f;
    f.stock().productionShifts.assign(listOf(kShiftRows));
    ProductionModule *screen = f.screen();
    // A QPointer, because an accepted save may delete the dialog while the test still asks about
    // it.
    QPointer<WorkOrderCreateDialog> dialog = screen->openCreate();
    namedField(dialog, "workOrderCode")->setText(QStringLiteral("WO-2026-016"));
    namedField(dialog, "workOrderTitle")->setText(QStringLiteral("Raf"));
    choose(namedCombo(dialog, "workOrderProduct"), QStringLiteral("p1"));
    choose(namedCombo(dialog, "workOrderWarehouse"), QStringLiteral("w1"));
    // The empty value is the choice of no shift, which is sent as null.
    QCOMPARE(comboValues(namedCombo(dialog, "workOrderShift")), (QStringList{"", "s1"})); // passive shift left out
    namedField(dialog, "workOrderQuantity")->setText(QStringLiteral("2,5"));
    // One operation per line. The empty line is dropped and " Montaj " trimmed before numbering,
    // so the two names get the sequence numbers 1 and 2 without a gap.
    namedField(dialog, "workOrderOperations")->setText(QStringLiteral("Kesim\n\n Montaj "));
    namedPart<QPushButton>(dialog, "workOrderAddMaterial")->click();
    // The product being made is not offered as a material; the passive one neither.
    QCOMPARE(comboValues(namedRowPart<QComboBox>(dialog, "workOrderMaterialProduct", 0)), (QStringList{"m1", "m2"}));
    choose(namedRowPart<QComboBox>(dialog, "workOrderMaterialProduct", 0), QStringLiteral("m1"));
    namedRowPart<PanelTextField>(dialog, "workOrderMaterialQuantity", 0)->setText(QStringLiteral("4"));
    namedPart<QPushButton>(dialog, "workOrderAddMaterial")->click(); // left without a product: not sent
    // The new material rows need their pending events handled before the picture is taken, or the
    // layout could be unfinished in it.
    flushEvents();
    QVERIFY(saveTestPicture(dialog, QStringLiteral("work-order-create-materials")));
    // Two answers are queued for the same path and used in turn: the first save is refused with
    // 422, the second is accepted.
    f.server.on("POST", apiRoute(kWorkOrders), envelopeFail(422, "VALIDATION_ERROR", "İş emri kodu kullanımda."));
    f.server.on("POST", apiRoute(kWorkOrders), envelopeOk(Json{{"id", "wo9"}}));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(dialog && dialog->isVisible());
    // Compared as text and not as JSON, so the order of the fields is fixed as well, and so is the
    // form of a number: the typed "4" goes out as 4.0 and "2,5" as 2.5.
    const QString sentBody = QString::fromStdString(f.changes().front().json().dump());
    QCOMPARE(sentBody,
             QStringLiteral(
                 R"({"warehouseId":"w1","outputProductId":"p1","shiftId":null,"code":"WO-2026-016",)"
                 R"("title":"Raf","description":null,"priority":"NORMAL","status":"DRAFT","plannedQuantity":2.5,)"
                 R"("unitCode":"Adet","operations":[{"sequenceNo":1,"name":"Kesim"},{"sequenceNo":2,"name":"Montaj"}],)"
                 R"("materials":[{"productId":"m1","warehouseId":"w1","requiredQuantity":4.0,"unitCode":"Adet"}]})"));

    // Choosing the material's product as the output takes it out of the row.
    choose(namedCombo(dialog, "workOrderProduct"), QStringLiteral("m1"));
    // The choices turn around: p1 is free again and offered, while m1, now the output, is gone.
    QCOMPARE(comboValues(namedRowPart<QComboBox>(dialog, "workOrderMaterialProduct", 0)), (QStringList{"p1", "m2"}));
    // The row itself remains but loses its product, so a work order cannot use up the product it
    // makes.
    QVERIFY(!dialog->draft().materials[0].productId);

    // Accepted (the second answer queued): the dialog closes.
    dialog->saveButton()->click();
    // Both forms of closing are accepted, because the dialog may be hidden first and deleted
    // later.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("İş Emri Oluşturuldu"));
}

// Covers a posting from its suggested amounts through the question to the body sent, then a second
// one to compare the keys.
void TestProductionModule::postingPrefillsAsksAndSends()
{
    Fixture f;
    ProductionModule *screen = f.screen();
    WorkOrderDetailDialog *detail = f.detail(screen, QStringLiteral("IN_PROGRESS"));
    QVERIFY(detail);
    QPointer<ProductionPostingDialog> posting = detail->openPosting();
    QVERIFY(posting);
    // Planned 10 less completed 4 gives 6.0. The 1 already scrapped is not taken off.
    QCOMPARE(namedField(posting, "productionPostingOutput")->text(), QStringLiteral("6.0"));
    QCOMPARE(namedField(posting, "productionPostingScrap")->text(), QStringLiteral("0"));
    // The unit cost opens empty rather than as 0 and is sent as null when left so.
    QCOMPARE(namedField(posting, "productionPostingUnitCost")->text(), QString());
    QCOMPARE(int(posting->findChildren<PanelTextField *>(QStringLiteral("productionPostingMaterialQuantity")).size()),
             2);
    // Required 5 less consumed 2 gives 3.0. The second material has used 40 of 40 and stays in the
    // form with 0.0.
    QCOMPARE(namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 0)->text(),
             QStringLiteral("3.0"));
    QCOMPARE(namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 1)->text(),
             QStringLiteral("0.0"));

    // Declined: nothing sent, the form stays.
    f.confirmer.answers = {false, true, true};
    // The first of the three prepared answers is "no"; the other two serve the posting sent below
    // and the one after it.
    posting->saveButton()->click();
    // saving() is awaited too, since the form has to be released after a "no" before it can be
    // saved again.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && !posting->saving(); }));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(posting->isVisible());
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Üretim Stoklara İşlensin mi?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Stoklara İşle"));

    // The answer is set up after the declined attempt, which is not supposed to reach the server.
    f.server.on("POST", apiRoute(kWo1 + "/post-production"), envelopeOk(Json{{"id", "wo1"}}));
    const int readsBefore = f.readsOf(kWo1);
    posting->saveButton()->click();
    QVERIFY(waitUntil([&] { return !posting || !posting->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    Json sent = f.changes().front().json();
    QVERIFY(sent["postingKey"].is_string());
    // The key is kept for the comparison with the second posting and then removed from the body,
    // because its value is not known in advance and would spoil the text comparison.
    const Json firstKey = sent["postingKey"];
    sent.erase("postingKey");
    // The material with 0.0 is left out, so just m1 is sent. The question the user agreed to
    // appears as confirmStockPosting.
    QCOMPARE(QString::fromStdString(sent.dump()),
             QStringLiteral(
                 R"({"outputQuantity":6.0,"outputUnitCost":null,"scrapQuantity":0.0,"finalPosting":false,)"
                 R"("materials":[{"productId":"m1","warehouseId":"w1","quantity":3.0}],"confirmStockPosting":true})"));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("Üretim Stoklara İşlendi"),
                                                QStringLiteral("Mamul ve malzeme stok hareketleri oluşturuldu.")}));
    // The detail reads its work order again.
    QVERIFY(waitUntil([&] { return f.readsOf(kWo1) == readsBefore + 1; }));

    // A second posting is a new attempt with a new key.
    QVERIFY(waitUntil([&] { return !detail->loading() && detail->button(QStringLiteral("post")); }));
    // The dialog is opened anew for the second posting. By then the detail has loaded again and
    // offers its "post" button, which the wait above makes sure of.
    posting = detail->openPosting();
    namedPart<PanelSwitch>(posting, "productionPostingFinal")->setChecked(true);
    posting->saveButton()->click();
    QVERIFY(waitUntil([&] { return !posting || !posting->isVisible(); }));
    QCOMPARE(f.changes().size(), 2);
    // If the key were the same, a server that recognises repeats by it could take this posting for
    // the first one.
    QVERIFY(f.changes()[1].json()["postingKey"] != firstKey);
    QVERIFY(f.changes()[1].json()["finalPosting"] == Json(true));
}

// Each row changes the suggested amounts into something that must be stopped before the user is
// asked to confirm.
void TestProductionModule::postingRefusedBeforeTheQuestion_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("scrap");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focused"); // the field given the focus
    // Scrap alone is not enough: with an output of 0 and no material used, 2 scrapped pieces still
    // count as no movement.
    QTest::newRow("nothing entered") << "0"
                                     << "2"
                                     << "0"
                                     << "Hareket Yok"
                                     << "productionPostingOutput";
    QTest::newRow("negative output") << "-1"
                                     << "0"
                                     << "3"
                                     << "Miktarları Kontrol Edin"
                                     << "productionPostingOutput";
    QTest::newRow("negative scrap") << "6"
                                    << "-2"
                                    << "3"
                                    << "Miktarları Kontrol Edin"
                                    << "productionPostingScrap";
    // With the comma as decimal sign, "1,500.5" cannot be read as one number. It is refused rather
    // than guessed.
    QTest::newRow("output written the English way") << "1,500.5"
                                                    << "0"
                                                    << "3"
                                                    << "Miktarları Kontrol Edin"
                                                    << "productionPostingOutput";
    // Two points make the amount unreadable. A material amount is checked as strictly as the
    // output and is not taken as 0.
    QTest::newRow("unreadable material") << "6"
                                         << "0"
                                         << "3..5"
                                         << "Miktarları Kontrol Edin"
                                         << "productionPostingMaterialQuantity";
}

void TestProductionModule::postingRefusedBeforeTheQuestion()
{
    QFETCH(QString, output);
    QFETCH(QString, scrap);
    QFETCH(QString, material);
    QFETCH(QString, title);
    QFETCH(QString, focused);
    Fixture f;
    // The form is opened straight from a work order, without the screen or the detail, so the
    // server has nothing to answer here.
    QPointer<ProductionPostingDialog> posting = f.openDialog<ProductionPostingDialog>(workOrder("IN_PROGRESS"));
    QVERIFY(QTest::qWaitForWindowExposed(posting));
    namedField(posting, "productionPostingOutput")->setText(output);
    namedField(posting, "productionPostingScrap")->setText(scrap);
    namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 0)->setText(material);
    // The second material is set to 0 so that the result depends on the first row alone.
    namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 1)->setText(QStringLiteral("0"));
    // A "yes" stands ready, so a form that asked in spite of the bad amount would go on to send it
    // and fail both checks below.
    f.confirmer.answers = {true};
    posting->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, title);
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
    QVERIFY(posting->isVisible());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    bool inField = false;
    // The focus is usually on a widget inside the named field, so the search goes up through its
    // parents until the name turns up or the window is passed.
    for (QWidget *w = focus; w; w = w->parentWidget())
        inField = inField || w->objectName() == focused;
    QVERIFY2(inField, qPrintable(focus->objectName()));
}

// Saves a shift twice: first without a name, which is refused in the form, then complete.
void TestProductionModule::shiftForm()
{
    Fixture f;
    ProductionModule *screen = f.screen();
    screen->tabs()->chips().back()->click();
    QPointer<ProductionShiftDialog> dialog = screen->openShift();
    QCOMPARE(namedField(dialog, "productionShiftStart")->text(), QStringLiteral("08:00"));
    // Just the code is filled in. The one message covers code and name together, so either of them
    // missing leads to it.
    namedField(dialog, "productionShiftCode")->setText(QStringLiteral("GC"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Vardiya kodu ve adı zorunludur.")}));
    QVERIFY(f.changes().isEmpty());

    f.server.on("POST", apiRoute(kShifts), envelopeOk(Json{{"id", "s3"}}));
    namedField(dialog, "productionShiftName")->setText(QStringLiteral(" Gece "));
    namedField(dialog, "productionShiftStart")->setText(QStringLiteral("22:00"));
    namedField(dialog, "productionShiftEnd")->setText(QStringLiteral("06:00"));
    // Taken before the save, so the last check sees the reload it causes and not the read from
    // opening the view.
    const int before = f.readsOf(kShifts);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The name is trimmed. crossesMidnight is not worked out from the times: 22:00 to 06:00 is
    // sent with false here.
    QCOMPARE(QString::fromStdString(f.changes().front().json().dump()),
             QStringLiteral(
                 R"({"code":"GC","name":"Gece","startTime":"22:00","endTime":"06:00","crossesMidnight":false,)"
                 R"("status":"ACTIVE"})"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Vardiya Oluşturuldu"));
    QVERIFY(waitUntil([&] { return f.readsOf(kShifts) == before + 1; }));
}

// The server stopped after the work order was read: the posting is kept, the form closes with the
// queued notice (never the done text), and opened again it offers only what is left.
void TestProductionModule::postingKeptOfflineOffersOnlyWhatIsLeft()
{
    Fixture f;
    f.serveList(kWorkOrders, Json::array({workOrder(QStringLiteral("IN_PROGRESS"))}));
    ProductionModule *screen = f.screen();
    // The list and then the detail are read while the server still answers. What is shown after
    // going offline comes from these two reads.
    awaitTask(f.stock().loadWorkOrders());
    WorkOrderDetailDialog *detail = f.detail(screen, QStringLiteral("IN_PROGRESS"));
    QVERIFY(detail);
    f.goOffline();
    QPointer<ProductionPostingDialog> posting = detail->openPosting();
    // Posts a part of what is open: 2 of the 6 pieces and 1 of the 3 Kg, so that something is left
    // for the second form.
    namedField(posting, "productionPostingOutput")->setText(QStringLiteral("2"));
    namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 0)->setText(QStringLiteral("1"));
    f.confirmer.answers = {true};
    posting->saveButton()->click();
    QVERIFY(waitUntil([&] { return !posting || !posting->isVisible(); }));
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    // A posting that waits in the queue has not changed the stock yet, so the text of a finished
    // one must not appear in any notice.
    for (const Notice &notice : f.notifier.notices)
        QVERIFY(notice.title != QStringLiteral("Üretim Stoklara İşlendi"));

    // The detail read again from the cache shows the posting.
    QVERIFY(waitUntil([&] { return detail->texts().completed == QStringLiteral("Tamamlanan: 6"); }));
    // Consumed 2 plus the 1 just posted gives 3, as completed 4 plus 2 gives the 6 above. The plan
    // stays at 5.
    QCOMPARE(detail->texts().materials[0].amount, QStringLiteral("Plan: 5 Kg • Tüketilen: 3"));
    // The list behind the detail has to follow as well, or the two would show different amounts
    // for the same work order.
    QVERIFY(waitUntil([&] {
        return !f.stock().workOrders.get().empty()
               && jsonMember(f.stock().workOrders.get().front(), "completedQuantity") == Json(6.0);
    }));
    posting = detail->openPosting();
    // The amounts count the queued posting: 10 less 6 leaves 4.0 pieces, and 5 less 3 leaves 2.0
    // Kg of the first material. Without that, the same amounts could be posted twice.
    QCOMPARE(namedField(posting, "productionPostingOutput")->text(), QStringLiteral("4.0"));
    QCOMPARE(namedRowPart<PanelTextField>(posting, "productionPostingMaterialQuantity", 0)->text(),
             QStringLiteral("2.0"));
}

// As a new user: the module switch, the sidebar's entry, then the quick command, each show it.
void TestProductionModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    QVERIFY(f.switchShows<ProductionModule>(QStringLiteral("isemri")));
    // The same key has to lead to the screen in the professional frame as well as in the default
    // one.
    QVERIFY(f.switchShows<ProductionModule>(QStringLiteral("isemri"), PanelFrameKind::professional));

    // The sidebar and the module area are put side by side on one host and share one core. A click
    // in the first changes the active key there, and the second follows it.
    auto *row = new QHBoxLayout(&f.host);
    auto *sidebar = new professional::PanelSidebar(f.panel->core(), {}, &f.host);
    auto *active = new PanelActiveModule(*f.panel, f.shell, PanelFrameKind::professional, &f.host);
    row->addWidget(sidebar);
    row->addWidget(active, 1);
    f.showHost();
    QToolButton *entry = nullptr;
    // The entries may appear with a delay and share one object name, so the search is repeated and
    // the right one picked by its moduleKey property. It must also be visible, since a hidden
    // entry is no way in for a user.
    QVERIFY(waitUntil([&] {
        for (auto *button : f.host.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
            if (button->property("moduleKey").toString() == QLatin1String("isemri") && button->isVisible())
                entry = button;
        return entry != nullptr;
    }));
    entry->click();
    QVERIFY(waitUntil([&] { return qobject_cast<ProductionModule *>(active->screen()) != nullptr; }));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("isemri"));

    // The screen is left for the dashboard first. Otherwise the quick command would find it
    // already open and the last check would prove nothing.
    f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    QVERIFY(waitUntil([&] { return qobject_cast<ProductionModule *>(active->screen()) == nullptr; }));
    QPointer<QuickCommandDialog> palette = openQuickCommandDialog(f.panel->core(), &f.host);
    palette->searchField()->setText(QStringLiteral("iş emri"));
    // Return in the search field runs the match for "iş emri" without a click on the result.
    QTest::keyClick(palette->searchField(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return qobject_cast<ProductionModule *>(active->screen()) != nullptr; }));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("isemri"));
}

// Takes the pictures of the two views first and then those of the dialogs, opened from the same
// screen.
void TestProductionModule::screenshots()
{
    Fixture f;
    f.serveList(kWorkOrders, kList);
    f.serveList(kShifts, kShiftRows);
    ProductionModule *screen = f.screen();
    awaitTask(f.stock().loadWorkOrders());
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("production-orders"), QSize(640, 900)));
    screen->tabs()->chips().back()->click();
    // The request being counted does not mean that its rows are shown yet, so the loading flag has
    // to be off before the picture is taken.
    QVERIFY(waitUntil([&] { return f.readsOf(kShifts) == 1 && !f.stock().productionLoading.get(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("production-shifts"), QSize(640, 900)));
    screen->tabs()->chips().front()->click();
    f.server.on("GET", apiRoute(kWo1), envelopeOk(workOrder(QStringLiteral("IN_PROGRESS"))));
    QVERIFY(shootInBothThemes(QStringLiteral("production-detail"), [&]() -> QWidget * {
        // Opened from the first row of the list. The wait keeps the loading state out of the
        // picture.
        WorkOrderDetailDialog *dialog = screen->openDetail(kList[0]);
        waitUntil([&] { return !dialog->loading(); });
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("production-create"), [&]() -> QWidget * {
        WorkOrderCreateDialog *dialog = screen->openCreate();
        // A code, a title and one empty material row are added so that the picture shows the form
        // in use, including its repeated part.
        namedField(dialog, "workOrderCode")->setText(QStringLiteral("WO-2026-016"));
        namedField(dialog, "workOrderTitle")->setText(QStringLiteral("Raf"));
        namedPart<QPushButton>(dialog, "workOrderAddMaterial")->click();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("production-posting"), [&]() -> QWidget * {
        // The posting form needs just the work order and is opened directly, with the amounts it
        // suggests by itself.
        return f.openDialog<ProductionPostingDialog>(workOrder(QStringLiteral("IN_PROGRESS")));
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("production-shift"), [&]() -> QWidget * { return screen->openShift(); }));
}

KORVANE_TEST_MAIN(TestProductionModule)

} // namespace tst_productionmodule
#include "tst_productionmodule.moc"
