// The quality screen and its dialogs against the workspace controller and the local server: the
// new draft's source and defaults, the detail's actions by exact status with the lock while they
// run and what is read again, the completion's rules as one table and its body, a check item
// stored in lower case, an inspection kept offline, how a new user reaches the screen, and
// pictures of the screen and its three dialogs.
#include "layouts/panelPage/modules/stock/qualityDialogs.h"
#include "layouts/panelPage/modules/stock/qualityModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_qualitymodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Serves as the list read and as the target of a create, so the same string goes to serveList,
// readsOf, queryOf and bodiesTo. GET and POST on it are told apart by the method given to
// server.on.
const QString kInspections = QStringLiteral("/companies/c1/quality-inspections");
// The one inspection the detail tests open. Its id matches the one inspection() writes, and
// "/start" and "/complete" are appended to it for the two actions.
const QString kQ1 = QStringLiteral("/companies/c1/quality-inspections/q1");
// The two extra read rights cover products and work orders, the two sources a new inspection can
// be tied to.
const QStringList kManager = {QStringLiteral("quality.inspection.read"), QStringLiteral("quality.inspection.manage"),
                              QStringLiteral("inventory.product.read"), QStringLiteral("production.workorder.read")};
// Lacks quality.inspection.manage, which is enough to hide the create button and to leave a
// draft's detail with nothing but "Kapat".
const QStringList kReader = {QStringLiteral("quality.inspection.read")};

// The stores are filled from a vector of rows while the samples are parsed as one JSON array; this
// copies the elements over in their order.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

const Json kProducts = Json::parse(R"([{"id":"p1","productCode":"MS-120","productName":"Çalışma Masası"}])");
// COMPLETED on purpose or not, this work order must stay selectable: the create test picks wo1 by
// its id and expects it in the body.
const Json kWorkOrders = Json::parse(R"([{"id":"wo1","code":"WO-2026-014","title":"Çalışma masası",
                                          "status":"COMPLETED"}])");

// Builds q1 with a sample of 10 and two pending check items. The status is written exactly as
// given, so a test can pass "draft" in lower case to see how the dialogs treat a value outside the
// exact set.
Json inspection(const QString &status)
{
    // The quantities are null rather than 0, which the card shows as "-". The second item has
    // neither actualValue nor note, so a completion has to fill both keys with null by itself; the
    // first carries a note and an expected value that must come back unchanged.
    Json record = Json::parse(R"({
      "id":"q1","inspectionType":"FINAL","sampleQuantity":10,"acceptedQuantity":null,"rejectedQuantity":null,
      "product":{"code":"MS-120","name":"Çalışma Masası"},"workOrder":{"code":"WO-2026-014"},
      "checks":[{"sequenceNo":1,"name":"Ölçü","expectedValue":"120 cm","actualValue":null,"result":"PENDING",
                 "severity":"MAJOR","note":"Şerit metre"},
                {"sequenceNo":2,"name":"Yüzey","expectedValue":"Çiziksiz","result":"PENDING","severity":"NORMAL"}]
    })");
    record["status"] = toStd(status);
    return record;
}

// Three shapes of row: q1 with null quantities and a work order, q2 with its sample as the string
// "5" and no product, q3 complete. Tests address the cards by this order, so a new row belongs at
// the end.
const Json kRows = Json::array({inspection(QStringLiteral("IN_PROGRESS")),
                                Json::parse(R"({"id":"q2","inspectionType":"INCOMING","status":"DRAFT",
                                  "sampleQuantity":"5","acceptedQuantity":0,"rejectedQuantity":0})"),
                                Json::parse(R"({"id":"q3","inspectionType":"OUTGOING","status":"APPROVED",
                                  "sampleQuantity":20,"acceptedQuantity":20,"rejectedQuantity":0,
                                  "product":{"code":"DL-2","name":"Dolap"}})")});

// Selects by the item's data, not its label. Setting the index from code does not make Qt emit
// activated, which stands for a user's choice, so it is emitted by hand for listeners of that
// signal. A missing value fails the test and leaves the combo as it was, but QVERIFY2 returns from
// this helper alone and the caller runs on.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// A signed-in panel whose stores already hold one product and one work order, so the create dialog
// has entries to choose without a list read being scripted first.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().products.assign(listOf(kProducts));
        panel->stock().workOrders.assign(listOf(kWorkOrders));
    }

    QualityModule *screen()
    {
        panel->core().activeModuleKey.set(QStringLiteral("kalite"));
        return openModule<QualityModule>(QStringLiteral("kalite"));
    }

    // Opens q1 and waits for its read to end. The path and the id are fixed, so the record must be
    // q1's. The answer is registered before openDetail because opening starts the read. A read
    // that does not finish in time gives nullptr, hence the QVERIFY(dialog) in the callers.
    QualityDetailDialog *detail(QualityModule *screen, const Json &record)
    {
        server.on("GET", apiRoute(kQ1), envelopeOk(record));
        QualityDetailDialog *dialog = screen->openDetail(QStringLiteral("q1"));
        return waitUntil([&] { return !dialog->loading(); }) ? dialog : nullptr;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data, calling it once per row.
class TestQualityModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, also when a check failed. The refused cases end with
    // their dialog still open, and this keeps it out of the next row.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void screenHeaderCardsAndFilters();
    void inspectionWithoutIdOffersNoDetail();
    void createSourceAndDefaults_data();
    void createSourceAndDefaults();
    void detailActionsByExactStatus_data();
    void detailActionsByExactStatus();
    void startLocksReadsAgainAndKeepsTheFilters();
    void completion_data();
    void completion();
    void completionBodyAndReload();
    void lowerCaseFailStaysAFail();
    void keptOfflineDraftStarts();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// Follows the screen from its header through the cards to the filters, and ends by taking the
// manage right away while the screen is open.
void TestQualityModule::screenHeaderCardsAndFilters()
{
    Fixture f;
    // Registered before the screen opens, so whichever read comes first already gets the three
    // rows.
    f.serveList(kInspections, kRows);
    QualityModule *screen = f.screen();
    awaitTask(f.stock().loadQualityInspections());
    const QStringList header = labelTexts(screen->header(), {});
    QVERIFY(header.contains(QStringLiteral("Kalite Kontrol & Onay")));
    QVERIFY(header.contains(QStringLiteral("Girdi, üretim içi, final ve sevk öncesi kontrolleri kayıt altına alın. "
                                           "Numune, kontrol maddeleri ve kabul/red sonucunu izlenebilir tutun.")));
    const std::vector<QualityCard *> cards = screen->cards();
    QCOMPARE(cards.size(), std::size_t(3));
    QCOMPARE(cards[0]->texts().title, QStringLiteral("Final Kontrol • MS-120 Çalışma Masası"));
    // The null quantities of q1 turn into "-", not 0, while the sample of 10 is shown as a whole
    // number.
    QCOMPARE(cards[0]->texts().quantities, QStringLiteral("Numune: 10 • Kabul: - • Red: - • İş Emri WO-2026-014"));
    QCOMPARE(cards[0]->statusChip()->text(), QStringLiteral("Kontrol Ediliyor"));
    // q2 has no product, so nothing follows the bullet and the title ends with it.
    QCOMPARE(cards[1]->texts().title, QStringLiteral("Girdi Kontrolü •"));
    QCOMPARE(cards[0]->detailButton()->toolTip(), QStringLiteral("Detay"));
    // The type filter offers the short labels.
    QCOMPARE(screen->typeCombo()->itemText(2), QStringLiteral("Üretim İçi"));

    // Choosing a filter must not read by itself; the button does. The count taken here is the
    // baseline for both halves of that rule.
    const int before = f.readsOf(kInspections);
    choose(screen->typeCombo(), QStringLiteral("IN_PROCESS"));
    choose(screen->statusCombo(), QStringLiteral("DRAFT"));
    // Waiting for the client to fall idle gives a wrongly started read time to reach the server;
    // comparing at once could pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kInspections), before);
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kInspections) == before + 1; }));
    // Queries are indexed from zero, so the old count is the index of the new read: with one read
    // before, the new one is number 1.
    QCOMPARE(f.queryOf(kInspections, before),
             (QStringList{"limit=100", "offset=0", "status=DRAFT", "inspectionType=IN_PROCESS"}));

    // The rights change under an open screen, so the button has to react without a reopen.
    // isVisibleTo asks about the button relative to the screen and does not depend on the window
    // being shown.
    f.grant(kReader);
    QVERIFY(!screen->createButton()->isVisibleTo(screen));
}

// A row without an id has no detail to read: its read would bring the whole list.
void TestQualityModule::inspectionWithoutIdOffersNoDetail()
{
    Fixture f;
    Json rows = kRows;
    // Added last, so it becomes cards[3]. It differs from q1 in its missing id and its status, and
    // cards[0], built from the same sample, proves that the button normally exists.
    Json noId = inspection(QStringLiteral("DRAFT"));
    noId.erase("id");
    rows.push_back(noId);
    f.serveList(kInspections, rows);
    QualityModule *screen = f.screen();
    awaitTask(f.stock().loadQualityInspections());
    const std::vector<QualityCard *> cards = screen->cards();
    QCOMPARE(cards.size(), std::size_t(4));
    QVERIFY(cards[0]->detailButton());
    QVERIFY(!cards[3]->detailButton());
}

// Product and work order are ids, with "" meaning that the placeholder stays chosen. The body is
// compared as text, so the order of the keys and the form of numbers such as 1.0 count too.
void TestQualityModule::createSourceAndDefaults_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("workOrder");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("refusal"); // the notice's title; "" when sent
    QTest::addColumn<QString>("body");
    // The check item is missing as well, yet the notice is about the source: this row fixes which
    // rule is tested first.
    QTest::newRow("no source comes first") << ""
                                           << ""
                                           << ""
                                           << "Uygun"
                                           << "Kaynak Gerekli"
                                           << "";
    // With a source given, the two blanks are trimmed away and count as no check item.
    QTest::newRow("blank check item") << "p1"
                                      << ""
                                      << "  "
                                      << "Uygun"
                                      << "Eksik Bilgi"
                                      << "";
    // A product alone leaves the source type at MANUAL and sends the work order as null, not as a
    // missing key.
    QTest::newRow("the defaults with a product")
        << "p1"
        << ""
        << "Görsel kontrol"
        << "Uygun"
        << ""
        << R"({"productId":"p1","workOrderId":null,"inspectionType":"INCOMING","sourceType":"MANUAL",)"
           R"("sampleQuantity":1.0,"checks":[{"sequenceNo":1,"name":"Görsel kontrol","expectedValue":"Uygun",)"
           R"("result":"PENDING","severity":"NORMAL"}]})";
    // The work order moves the source type to WORK_ORDER. The single blank in the expected value
    // goes out as null, whereas a blank check item is refused.
    QTest::newRow("a work order, expected value emptied")
        << ""
        << "wo1"
        << "Görsel kontrol"
        << " "
        << ""
        << R"({"productId":null,"workOrderId":"wo1","inspectionType":"INCOMING","sourceType":"WORK_ORDER",)"
           R"("sampleQuantity":1.0,"checks":[{"sequenceNo":1,"name":"Görsel kontrol","expectedValue":null,)"
           R"("result":"PENDING","severity":"NORMAL"}]})";
}

// One path for both kinds of row: fill the form, save, then expect either a notice with the form
// left open or one request with the dialog gone.
void TestQualityModule::createSourceAndDefaults()
{
    QFETCH(QString, product);
    QFETCH(QString, workOrder);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QFETCH(QString, refusal);
    QFETCH(QString, body);
    Fixture f;
    QualityModule *screen = f.screen();
    f.server.on("POST", apiRoute(kInspections), envelopeOk(Json{{"id", "q9"}}));
    // QPointer turns null when the dialog is destroyed, which is how the test sees that a
    // successful save closed it. A plain pointer would dangle at that check.
    QPointer<QualityCreateDialog> dialog = screen->openCreate();
    // Item 0 in both combos is the "nothing chosen" entry, the state the rows with an empty id
    // rely on.
    QCOMPARE(namedCombo(dialog, "qualityCreateProduct")->itemText(0), QStringLiteral("Ürün Seçilmedi"));
    QCOMPARE(namedCombo(dialog, "qualityCreateWorkOrder")->itemText(0), QStringLiteral("Bağlama"));
    if (!product.isEmpty())
        choose(namedCombo(dialog, "qualityCreateProduct"), product);
    if (!workOrder.isEmpty())
        choose(namedCombo(dialog, "qualityCreateWorkOrder"), workOrder);
    namedField(dialog, "qualityCreateCheck")->setText(check);
    namedField(dialog, "qualityCreateExpected")->setText(expected);
    dialog->saveButton()->click();
    // A refusal happens before anything is sent: an error notice appears, the server has seen no
    // change, and the dialog stays visible for a correction.
    if (!refusal.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front().title, refusal);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
        QVERIFY(f.changes().isEmpty());
        QVERIFY(dialog && dialog->isVisible());
        return;
    }
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.bodiesTo(kInspections), QStringList{body});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kalite Kontrol Oluşturuldu"));
}

// Button texts are compared as a whole list in order, so an extra action fails a row just as a
// missing one does.
void TestQualityModule::detailActionsByExactStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"Kontrolü Başlat", "Kapat"};
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"Sonuçlandır", "Kapat"};
    // The status is matched exactly: "draft" is not DRAFT, so no start is offered even to a user
    // with the manage right.
    QTest::newRow("draft in lower case") << "draft" << true << QStringList{"Kapat"};
    QTest::newRow("approved") << "APPROVED" << true << QStringList{"Kapat"};
    // Same status as the first row, with the right taken away, so the difference lies in the right
    // alone.
    QTest::newRow("read-only user") << "DRAFT" << false << QStringList{"Kapat"};
}

void TestQualityModule::detailActionsByExactStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    Fixture f(manage ? kManager : kReader);
    QualityModule *screen = f.screen();
    QualityDetailDialog *dialog = f.detail(screen, inspection(status));
    QVERIFY(dialog);
    QCOMPARE(dialog->buttonTexts(), buttons);
    // Holds for every row, the status of the inspection having no influence on the text of an
    // item. The item is PENDING, shown as "Bekliyor".
    QCOMPARE(dialog->texts().checks.front().line, QStringLiteral("Beklenen: 120 cm • Sonuç: Bekliyor"));
}

// "Kontrolü Başlat" waits for its answer; then the inspection is read again and the list read
// unfiltered while the filters keep their values.
void TestQualityModule::startLocksReadsAgainAndKeepsTheFilters()
{
    Fixture f;
    QualityModule *screen = f.screen();
    // Chosen without pressing the filter button, so the combo holds DRAFT while no read has used
    // it. That makes the two checks at the end meaningful.
    choose(screen->statusCombo(), QStringLiteral("DRAFT"));
    // Read as a draft, then, after the start, as started.
    f.server.on("GET", apiRoute(kQ1), envelopeOk(inspection(QStringLiteral("DRAFT"))));
    // A second answer for the same route, given to the second read. It shows the later buttons
    // come from reading the inspection again, since the answer to the start carries nothing but
    // the id.
    f.server.on("GET", apiRoute(kQ1), envelopeOk(inspection(QStringLiteral("IN_PROGRESS"))));
    QualityDetailDialog *dialog = screen->openDetail(QStringLiteral("q1"));
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    // The tag makes the server keep this answer back, leaving the action in progress for as long
    // as the test needs to look at the lock.
    ScriptedAnswer held = envelopeOk(Json{{"id", "q1"}});
    held.holdTag = QStringLiteral("start");
    f.server.on("POST", apiRoute(kQ1 + "/start"), held);
    // Both counts are taken after the first detail read has ended, so the expected +1 can only
    // come from the start.
    const int reads = f.readsOf(kQ1);
    const int lists = f.readsOf(kInspections);
    dialog->button(QStringLiteral("start"))->click();
    // The lock is checked once the server holds the request; earlier, the button could be seen
    // before the action had begun.
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 1; }));
    QVERIFY(!dialog->button(QStringLiteral("start"))->isEnabled());
    dialog->button(QStringLiteral("start"))->click(); // nothing while it runs
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return f.readsOf(kQ1) == reads + 1 && f.readsOf(kInspections) == lists + 1; }));
    // A separate wait, because the server counts a read before the dialog has received the answer
    // and rebuilt its buttons.
    QVERIFY(waitUntil([&] { return dialog->buttonTexts() == QStringList{"Sonuçlandır", "Kapat"}; }));
    // One change in total, so the second click on the locked button sent nothing.
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kalite Kontrol Başlatıldı"));
    // No status in the query although the combo still says DRAFT: an unfiltered read also brings
    // the inspection that has just left that status.
    QCOMPARE(f.queryOf(kInspections, lists), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(formComboValue(screen->statusCombo()), std::optional<QString>(QStringLiteral("DRAFT")));
    QVERIFY(dialog->isVisible());
}

// Sample 10; the second item may be set to FAIL.
void TestQualityModule::completion_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("refusal"); // the notice's title; "" when sent
    // 6 + 4 = 10, exactly the sample, is allowed.
    QTest::newRow("6 + 4 sent") << "CONDITIONAL"
                                << "6"
                                << "4"
                                << "PASS"
                                << "";
    // 6 + 5 = 11 is above the sample of 10.
    QTest::newRow("6 + 5 too many") << "CONDITIONAL"
                                    << "6"
                                    << "5"
                                    << "PASS"
                                    << "Miktarlar Geçersiz";
    // 9 + 0,5 = 9.5 stays within the sample, so the quantities pass and the refusal comes from
    // approving with something rejected. Half a unit is enough, so the value must not be cut down
    // to a whole number.
    QTest::newRow("approved with 0,5 rejected") << "APPROVED"
                                                << "9"
                                                << "0,5"
                                                << "PASS"
                                                << "Onay Sonucu Uyuşmuyor";
    // Nothing rejected and no failed item: NA does not count as a failure, so the rejection has no
    // ground.
    QTest::newRow("rejected without a reason") << "REJECTED"
                                               << "10"
                                               << "0"
                                               << "NA"
                                               << "Red Nedeni Gerekli";
    // The same quantities as the row before; the failed item alone is ground enough.
    QTest::newRow("rejected by a failed item") << "REJECTED"
                                               << "10"
                                               << "0"
                                               << "FAIL"
                                               << "";
    // 7 + 3 = 10 fits, and the failed item that would block an approval does not matter for this
    // outcome.
    QTest::newRow("conditional needs only the quantities") << "CONDITIONAL"
                                                           << "7"
                                                           << "3"
                                                           << "FAIL"
                                                           << "";
}

// Opens the completion directly from a record, without the screen or the detail, so the form's
// rules are tested apart from the reloads that follow a completion.
void TestQualityModule::completion()
{
    QFETCH(QString, outcome);
    QFETCH(QString, accepted);
    QFETCH(QString, rejected);
    QFETCH(QString, second);
    QFETCH(QString, refusal);
    Fixture f;
    f.server.on("POST", apiRoute(kQ1 + "/complete"), envelopeOk(Json{{"id", "q1"}}));
    QPointer<QualityCompleteDialog> dialog =
        f.openDialog<QualityCompleteDialog>(inspection(QStringLiteral("IN_PROGRESS")));
    // The record's quantities are null, so the form proposes the whole sample as accepted and none
    // as rejected.
    QCOMPARE(namedField(dialog, QStringLiteral("qualityCompleteAccepted"))->text(), QStringLiteral("10"));
    QCOMPARE(namedField(dialog, QStringLiteral("qualityCompleteRejected"))->text(), QStringLiteral("0"));
    choose(namedCombo(dialog, QStringLiteral("qualityCompleteOutcome")), outcome);
    namedField(dialog, QStringLiteral("qualityCompleteAccepted"))->setText(accepted);
    namedField(dialog, QStringLiteral("qualityCompleteRejected"))->setText(rejected);
    // Rows count from zero, so 1 is the item with sequenceNo 2.
    choose(namedRowPart<QComboBox>(dialog, QStringLiteral("qualityCompleteResult"), 1), second);
    dialog->saveButton()->click();
    if (!refusal.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front().title, refusal);
        QVERIFY(f.changes().isEmpty());
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(namedField(dialog, QStringLiteral("qualityCompleteRejected"))->text(), rejected); // the input stays
        return;
    }
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.changes().size(), 1);
    // Checks the outcome alone; the full body is compared in completionBodyAndReload.
    QCOMPARE(textAt(f.changes().front().json(), "status"), outcome);
}

// The outcome in `status`, a blank note as null, every item back with what the form did not
// change, a blank actual value as null; then the detail reads again and the list reloads.
void TestQualityModule::completionBodyAndReload()
{
    Fixture f;
    QualityModule *screen = f.screen();
    QualityDetailDialog *detail = f.detail(screen, inspection(QStringLiteral("IN_PROGRESS")));
    QVERIFY(detail);
    f.server.on("POST", apiRoute(kQ1 + "/complete"), envelopeOk(Json{{"id", "q1"}}));
    QPointer<QualityCompleteDialog> dialog = detail->openCompletion();
    QVERIFY(dialog);
    // While the completion is open the detail's own button is locked, so a second form for the
    // same inspection cannot be opened from it.
    QVERIFY(!detail->button(QStringLiteral("complete"))->isEnabled());
    choose(namedCombo(dialog, QStringLiteral("qualityCompleteOutcome")), QStringLiteral("REJECTED"));
    namedField(dialog, QStringLiteral("qualityCompleteAccepted"))->setText(QStringLiteral("6"));
    // 4 rejected is what allows REJECTED here, as both items go out as PASS.
    namedField(dialog, QStringLiteral("qualityCompleteRejected"))->setText(QStringLiteral("4"));
    // The blanks around the value are there to be trimmed: " 119 cm " is sent as "119 cm".
    namedRowPart<PanelTextField>(dialog, QStringLiteral("qualityCompleteActual"), 0)
        ->setText(QStringLiteral(" 119 cm "));
    namedField(dialog, QStringLiteral("qualityCompleteConclusion"))->setText(QStringLiteral("  "));
    const int reads = f.readsOf(kQ1);
    const int lists = f.readsOf(kInspections);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    // Neither result was touched, yet both stored PENDING values leave as PASS, the form's
    // default. The keys the second item lacked, actualValue and note, are present as null, and
    // quantities typed as 6 and 4 are sent as 6.0 and 4.0.
    QCOMPARE(f.bodiesTo(kQ1 + "/complete"),
             QStringList{R"({"status":"REJECTED","acceptedQuantity":6.0,"rejectedQuantity":4.0,"conclusion":null,)"
                         R"("checks":[{"sequenceNo":1,"name":"Ölçü","expectedValue":"120 cm","actualValue":"119 cm",)"
                         R"("result":"PASS","severity":"MAJOR","note":"Şerit metre"},{"sequenceNo":2,"name":"Yüzey",)"
                         R"("expectedValue":"Çiziksiz","actualValue":null,"result":"PASS","severity":"NORMAL",)"
                         R"("note":null}]})"});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kalite Kontrol Sonuçlandı"));
    // The dialog closing does not mean the reloads are done, so both are waited for; the detail
    // must stay open throughout.
    QVERIFY(waitUntil([&] { return f.readsOf(kQ1) == reads + 1 && f.readsOf(kInspections) == lists + 1; }));
    QVERIFY(detail->isVisible());
}

// An item stored as "fail" opens as "Başarısız", so it can no longer pass an approval.
void TestQualityModule::lowerCaseFailStaysAFail()
{
    Fixture f;
    Json record = inspection(QStringLiteral("IN_PROGRESS"));
    // Changes the second item alone; the first stays PENDING and shows what an undecided item
    // opens as.
    record["checks"][1]["result"] = "fail";
    QPointer<QualityCompleteDialog> dialog = f.openDialog<QualityCompleteDialog>(record);
    const auto result = [&](int row) {
        return formComboValue(namedRowPart<QComboBox>(dialog, QStringLiteral("qualityCompleteResult"), row));
    };
    // PENDING opens as PASS. Were an unrecognised "fail" treated the same way, a stored failure
    // would silently become a pass.
    QCOMPARE(result(0), std::optional<QString>(QStringLiteral("PASS")));
    QCOMPARE(result(1), std::optional<QString>(QStringLiteral("FAIL")));
    // The proposed 10 + 0 fits the sample and nothing is rejected, so the failed item is the one
    // thing that can refuse this approval.
    dialog->saveButton()->click(); // APPROVED, rejected 0
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Onay Sonucu Uyuşmuyor"));
    QVERIFY(f.changes().isEmpty());
}

// Creates an inspection offline and starts it under its local id, before the server has given it
// one.
void TestQualityModule::keptOfflineDraftStarts()
{
    Fixture f;
    QualityModule *screen = f.screen();
    // The list is loaded while still online, and it is empty: the count of one card further down
    // depends on that.
    awaitTask(f.stock().loadQualityInspections());
    f.goOffline();
    QPointer<QualityCreateDialog> dialog = screen->openCreate();
    // A product is the only thing the form needs; check item and expected value keep their
    // defaults.
    choose(namedCombo(dialog, "qualityCreateProduct"), QStringLiteral("p1"));
    dialog->saveButton()->click();
    // Offline the dialog closes as after a successful save, but the notice says the change was
    // queued.
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 1; }));
    // The card carries an id made up locally, marked by its prefix. The start below has to accept
    // it in place of a server id.
    const QString localId = screen->cards().front()->texts().id;
    QVERIFY(localId.startsWith(QLatin1String("offline:")));
    QCOMPARE(screen->cards().front()->statusChip()->text(), QStringLiteral("Taslak"));
    QVERIFY(awaitTask(f.stock().startQualityInspection(localId)));
    // The cards are fetched again on each try, as a list update may replace them. Still one card
    // means the start changed the kept draft instead of adding a second row.
    QVERIFY(waitUntil([&] {
        return screen->cards().size() == 1
               && screen->cards().front()->statusChip()->text() == QLatin1String("Kontrol Ediliyor");
    }));
}

// Covers the module switch in the default frame and in the professional one, then the routes a
// user takes through the sidebar and the quick command.
void TestQualityModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    QVERIFY(f.switchShows<QualityModule>(QStringLiteral("kalite")));
    QVERIFY(f.switchShows<QualityModule>(QStringLiteral("kalite"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<QualityModule>(f, QStringLiteral("kalite"), QStringLiteral("kalite")));
}

void TestQualityModule::screenshots()
{
    Fixture f;
    f.serveList(kInspections, kRows);
    QualityModule *screen = f.screen();
    awaitTask(f.stock().loadQualityInspections());
    // Taken with all three rows loaded, so the pictures show cards with and without a product and
    // in different statuses.
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("quality"), QSize(560, 900)));
    // The helper receives a function that opens the dialog, not an open dialog; the product is
    // chosen inside it so that the picture shows a filled form.
    QVERIFY(shootInBothThemes(QStringLiteral("quality-create"), [&]() -> QWidget * {
        QualityCreateDialog *dialog = screen->openCreate();
        choose(namedCombo(dialog, "qualityCreateProduct"), QStringLiteral("p1"));
        return dialog;
    }));
    // Registered ahead of the detail picture, whose dialog reads q1 as it opens.
    f.server.on("GET", apiRoute(kQ1), envelopeOk(inspection(QStringLiteral("IN_PROGRESS"))));
    QVERIFY(shootInBothThemes(QStringLiteral("quality-detail"), [&]() -> QWidget * {
        QualityDetailDialog *dialog = screen->openDetail(QStringLiteral("q1"));
        // Without this wait the picture could catch the dialog still loading.
        waitUntil([&] { return !dialog->loading(); });
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("quality-complete"), [&]() -> QWidget * {
        return f.openDialog<QualityCompleteDialog>(inspection(QStringLiteral("IN_PROGRESS")));
    }));
}

// The class with Q_OBJECT lives in a .cpp, so its generated .moc has to be included here at the
// end, after the class is complete.
KORVANE_TEST_MAIN(TestQualityModule)

} // namespace tst_qualitymodule
#include "tst_qualitymodule.moc"
