// The route screen and its dialogs against the workspace controller and the local server: the
// detail's actions and stop menus by exact status and what each sends, the lock while one runs,
// the reason and note prompts, the added stop's number, the new route's body and date, the
// status filter, routes and stops without an id, changes kept offline and replayed, how a new
// user reaches the screen, and pictures of the list, the form and a route on the road.
#include "layouts/panelPage/modules/stock/logisticsModule.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/routeDetailDialog.h"
#include "layouts/panelPage/modules/stock/routeDialogs.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace tst_logisticsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths here leave out the API prefix: `apiRoute()` takes them to script an answer and `pathOf()`
// cuts the prefix from a recorded request, so both sides compare against the same constants. kR1
// is built from kRoutes at start-up and must stay below it.
const QString kRoutes = QStringLiteral("/companies/c1/logistics/routes");
const QString kR1 = kRoutes + QStringLiteral("/r1");
// Besides the two route rights this user may read accounts, stock and branches, the lists the new
// route's form and the added stop choose from.
const QStringList kManager = {QStringLiteral("logistics.route.read"), QStringLiteral("logistics.route.manage"),
                              QStringLiteral("crm.account.read"), QStringLiteral("inventory.stock.read"),
                              QStringLiteral("branch.read")};
// The read right alone: the screen then hides its create button and a route's detail keeps just
// "Kapat", whatever the status.
const QStringList kReader = {QStringLiteral("logistics.route.read")};

// r1 in `status` with five stops: pending, arrived, completed, pending in lower case, and one
// without an id.
Json route(const QString &status, const QString &id = QStringLiteral("r1"))
{
    // The counts fit the stops: five of them, one COMPLETED. The third has no address, and the
    // fifth lacks a status as well as an id. Tests that need another shape change a copy, as the
    // one for a route without stops does.
    Json r = Json::parse(R"({"code":"R-12","name":"Kadıköy Turu","routeDate":"2026-03-04T08:30:00",
      "vehiclePlate":"34 ABC 123","driverName":"Ali Kaya","warehouseName":"Merkez Depo","stopCount":5,"terminalStopCount":1,
      "stops":[{"id":"s1","sequenceNo":1,"title":"Doğu Gıda","stopType":"DELIVERY","addressText":"Moda Cd. 5","status":"PENDING"},
               {"id":"s2","sequenceNo":2,"title":"Ada Market","stopType":"PICKUP","addressText":"Bağdat Cd. 40","status":"ARRIVED"},
               {"id":"s3","sequenceNo":3,"title":"Kuzey Yapı","stopType":"SERVICE","status":"COMPLETED"},
               {"id":"s4","sequenceNo":4,"title":"Sahil Kafe","stopType":"CUSTOMER","status":"pending"},
               {"sequenceNo":5,"title":"Kimliksiz Durak","stopType":"OTHER"}]})");
    // An empty id leaves the key out altogether, which is not the same record as one whose id is
    // an empty text.
    if (!id.isEmpty())
        r["id"] = toStd(id);
    r["status"] = toStd(status);
    return r;
}

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Rows that differ where the cards must cope: r2 gives its stop count as the text "4" and has no
// finished count, plate, driver or warehouse; r3 has no name; the last has neither id nor code, so
// its card gets no detail button. Tests rely on the order: r1 is the front card, r2 the second,
// the one without an id the back.
const Json kList = Json::array(
    {route(QStringLiteral("IN_PROGRESS")),
     Json::parse(R"({"id":"r2","code":"R-13","name":"Anadolu Yakası","status":"DRAFT","routeDate":"2026-03-06",
       "stopCount":"4"})"),
     Json::parse(R"({"id":"r3","code":"R-09","status":"PLANNED","routeDate":"2026-03-05","vehiclePlate":"06 KRV 06",
       "driverName":"Ayşe Demir","warehouseName":"Ankara Depo","stopCount":3,"terminalStopCount":0})"),
     Json::parse(R"({"id":"r4","code":"R-02","name":"Sahil Hattı","status":"COMPLETED","routeDate":"2026-02-27",
       "vehiclePlate":"34 TR 34","driverName":"Mehmet Can","stopCount":6,"terminalStopCount":6})"),
     Json::parse(R"({"name":"Kimliksiz Rota","status":"CANCELLED"})")});

// The name is under "accountName" here, while warehouses and branches use "name". Tests pick
// entries by id, so the labels can change freely but a1, a2, w2 and b1 cannot.
const Json kAccounts =
    Json::parse(R"([{"id":"a1","accountName":"Doğu Gıda Ltd. Şti."},{"id":"a2","accountName":"Ada Market"}])");
const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Ankara Depo"}])");
const Json kBranches = Json::parse(R"([{"id":"b1","name":"Kadıköy Şube"}])");

// Selects by the stored value, not the label. A missing value fails the test here and returns
// before the index is set to -1, but the return leaves this helper alone: the calling test runs on
// with the failure recorded.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so a slot tied to it
    // would otherwise miss the change.
    Q_EMIT combo->activated(index);
}

// The entries a stop's menu offers now, as the user sees it opened.
QStringList menuEntries(RouteDetailDialog *dialog, int stop) { return moduleCardMenuEntries(dialog->stopMenu(stop)); }

// Picks `verb` from stop `stop`'s menu as the user does.
bool pickStopResult(RouteDetailDialog *dialog, int stop, const QString &verb)
{
    // Gives false when the stop has no menu or the verb is not offered, and leaves it to the
    // caller's QVERIFY to fail the test.
    QMenu *menu = dialog->stopMenu(stop);
    if (!menu)
        return false;
    // Sent by hand as opening the menu would send it, so that entries filled at that moment exist
    // before the lookup. Without it the search could miss a verb the user would see.
    Q_EMIT menu->aboutToShow();
    // The verb is part of the action's object name, "routeStopResult_arrive" for example, and the
    // same word ends the path of the request it sends.
    auto *action = menu->findChild<QAction *>(QStringLiteral("routeStopResult_") + verb);
    if (!action)
        return false;
    action->trigger();
    return true;
}

// Parsed and written out again as compact text, so a comparison covers the whole body at once: the
// order of the keys, fields sent as null rather than left out, and no extra field.
QString bodyOf(const RecordedRequest &request) { return QString::fromStdString(request.json().dump()); }

// Cuts by length without looking at what it cuts, so it holds for requests under the API prefix.
// What follows the prefix remains, such as "/companies/c1/logistics/routes/r1/plan".
QString pathOf(const RecordedRequest &request) { return QString::fromLatin1(request.rawPath).mid(kApiPath.size()); }

// A panel with the given rights whose accounts, warehouses and branches are put straight into the
// core's stores, so the dialogs have choices without a scripted answer for those lists. Each test
// builds its own, and with it its own server, prompter and notices; a test starts as a manager
// unless it passes other rights.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(listOf(kAccounts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->core().branches.assign(listOf(kBranches));
    }

    // The panel's active module and the opened screen must carry the same key, so both are set
    // here and the tests go through this method rather than opening the module themselves.
    LogisticsModule *screen()
    {
        panel->core().activeModuleKey.set(QStringLiteral("sevkiyat"));
        return openModule<LogisticsModule>(QStringLiteral("sevkiyat"));
    }

    // The detail of `record` as the server reads it, loaded, its prompts answered by the fixture.
    RouteDetailDialog *detail(LogisticsModule *screen, const Json &record)
    {
        // The id comes from the record itself, so the scripted path and the opened route cannot
        // drift apart. The answer has to be in place before openDetail(), which starts the read.
        const QString id = toQString(jsonText(jsonMember(record, "id")));
        server.on("GET", apiRoute(kRoutes + u'/' + id), envelopeOk(record));
        RouteDetailDialog *dialog = screen->openDetail(id);
        if (!dialog)
            return nullptr;
        // Put in before any button is pressed; a press that asks for a reason or note then takes
        // the next scripted answer instead of waiting for a person.
        dialog->usePrompter(&prompter);
        // Null also when the read does not end in time, so callers check the result before they
        // use it.
        return waitUntil([&] { return !dialog->loading(); }) ? dialog : nullptr;
    }
};

} // namespace

// The slots share no state beyond the time zone, so they can run alone or in another order. A slot
// named with _data fills the rows for the slot of the same name, which then runs once per row.
class TestLogisticsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected texts hold local dates and times, such as 13:00 on 4 March in the new route's body,
    // so the zone is pinned before the first test instead of taken from the machine.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void cleanup();
    void detailActionsByStatus_data();
    void detailActionsByStatus();
    void routeActionLocksReadsAgainAndReloadsUnfiltered_data();
    void routeActionLocksReadsAgainAndReloadsUnfiltered();
    void cancelAsksAReasonOfTwo();
    void stopResultAsksANote();
    void addedStopTakesTheNextNumber();
    void createSendsItsBodyAndDate();
    void screenFilterAndReader();
    void recordsWithoutIdOfferNothing();
    void keptOfflineAndReplayed();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// Runs after every test and every data row, also when a QVERIFY returned early with a dialog still
// open. The test's Fixture is a local and already gone by then, so this has to be a static call.
void TestLogisticsModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// The buttons are compared as a list, so their order counts too. Stops can be added up to PLANNED,
// cancelling is offered until the route ends, and archiving replaces it for a route that is
// completed or cancelled.
void TestLogisticsModule::detailActionsByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("stopMenus");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"Durak Ekle", "Rotayı Planla", "İptal Et", "Kapat"}
                           << false;
    QTest::newRow("planned") << "PLANNED" << true << QStringList{"Durak Ekle", "Rotayı Başlat", "İptal Et", "Kapat"}
                             << false;
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"Rotayı Tamamla", "İptal Et", "Kapat"} << true;
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{"Arşivle", "Kapat"} << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{"Arşivle", "Kapat"} << false;
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{"Kapat"} << false;
    // The status is matched letter for letter: "in_progress" is no known status, so even a manager
    // gets neither actions nor stop menus.
    QTest::newRow("lower case") << "in_progress" << true << QStringList{"Kapat"} << false;
    // The same status as the "in progress" row, so the difference in buttons and menus comes from
    // the missing right alone.
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << QStringList{"Kapat"} << false;
}

// The buttons follow the route's exact status; on the road the stops offer results by their own
// exact status, and a stop without an id offers no menu at all.
void TestLogisticsModule::detailActionsByStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, stopMenus);
    Fixture f(manage ? kManager : kReader);
    LogisticsModule *screen = f.screen();
    // Every row loads the same five stops, so what changes between rows comes from the route's
    // status or the user's rights and not from the stops.
    RouteDetailDialog *dialog = f.detail(screen, route(status));
    QVERIFY(dialog);
    QCOMPARE(dialog->buttonTexts(), buttons);
    QCOMPARE(dialog->texts().heading, QStringLiteral("Duraklar (5)"));
    if (!stopMenus) {
        // Covers the PENDING and ARRIVED stops too: those would have a menu on the road, but the
        // route's status or the user's rights come first.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!dialog->stopMenuButton(i));
        return;
    }
    QCOMPARE(dialog->stopMenuButton(0)->toolTip(), QStringLiteral("Durak işlemi"));
    // A pending stop is first reached and an arrived one is completed; skipping and failing are
    // open to both. Completing is therefore not offered before the arrival is recorded.
    QCOMPARE(menuEntries(dialog, 0), (QStringList{"Adrese Ulaşıldı", "Durağı Atla", "Başarısız Olarak Kapat"}));
    QCOMPARE(menuEntries(dialog, 1), (QStringList{"Durağı Tamamla", "Durağı Atla", "Başarısız Olarak Kapat"}));
    // Nothing is left to do for s3, which is COMPLETED, and s4 gets nothing because its "pending"
    // is not PENDING.
    QCOMPARE(menuEntries(dialog, 2), QStringList{});
    QCOMPARE(menuEntries(dialog, 3), QStringList{});
    QVERIFY(!dialog->stopMenuButton(4));
}

void TestLogisticsModule::routeActionLocksReadsAgainAndReloadsUnfiltered_data()
{
    // "button" is both the key of the dialog's button and the last part of the path it posts to;
    // "next" is the status the second read answers with. The "complete" row is the one whose stops
    // have menus, so the check of the locked stop menu has effect there.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("next");
    QTest::newRow("plan") << "DRAFT"
                          << "plan"
                          << "PLANNED";
    QTest::newRow("start") << "PLANNED"
                           << "start"
                           << "IN_PROGRESS";
    QTest::newRow("complete") << "IN_PROGRESS"
                              << "complete"
                              << "COMPLETED";
    QTest::newRow("archive") << "CANCELLED"
                             << "archive"
                             << "ARCHIVED";
}

// While the action runs every button and stop menu waits, so a second press sends nothing; the
// old route stays until the re-read answers; the list is read again with every status while
// the filter still shows its choice.
void TestLogisticsModule::routeActionLocksReadsAgainAndReloadsUnfiltered()
{
    QFETCH(QString, status);
    QFETCH(QString, button);
    QFETCH(QString, next);
    Fixture f;
    LogisticsModule *screen = f.screen();
    // Chosen but not applied with the filter button. It is there to tell two things apart later:
    // what the combo shows and what the reload asks for.
    choose(screen->statusCombo(), QStringLiteral("DRAFT"));
    // The first read answers at once, the one after the action waits for the test.
    f.server.on("GET", apiRoute(kR1), envelopeOk(route(status)));
    ScriptedAnswer reread = envelopeOk(route(next));
    // The tag names the held answer: heldCount() tells that its request has reached the server,
    // and release() lets the answer go.
    reread.holdTag = QStringLiteral("reread");
    f.server.on("GET", apiRoute(kR1), reread);
    RouteDetailDialog *dialog = screen->openDetail(QStringLiteral("r1"));
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    ScriptedAnswer held = envelopeOk(Json{{"id", "r1"}});
    held.holdTag = QStringLiteral("action");
    f.server.on("POST", apiRoute(kR1 + u'/' + button), held);
    // Also the index of the next list read, since queryOf() counts from 0: with one read so far,
    // index 1 is the one the action causes.
    const int listBefore = f.readsOf(kRoutes);

    dialog->button(button)->click();
    // Once the server holds the request the action is surely under way and cannot end by itself,
    // so the checks of the lock below do not race with the answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("action")) == 1; }));
    QVERIFY(dialog->busy());
    // The cancel button may be absent: a cancelled route has just "Arşivle" and "Kapat", hence the
    // null check.
    for (const QString &key : {button, QStringLiteral("cancel")})
        if (QPushButton *shown = dialog->button(key))
            QVERIFY(!shown->isEnabled());
    if (QToolButton *menu = dialog->stopMenuButton(0))
        QVERIFY(!menu->isEnabled());
    // A click on a disabled button does nothing in Qt, so the direct call after it goes around the
    // button and tries the dialog's own lock. Both must leave the count of changes at one.
    dialog->button(button)->click();
    dialog->routeAction(button);
    f.server.release(QStringLiteral("action"));
    // The action has been answered and the read after it is held. In this gap the dialog must
    // still show the old status and stay busy, or a user could press a button that no longer fits
    // the route.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("reread")) == 1; }));
    QCOMPARE(dialog->texts().status, status);
    QVERIFY(dialog->busy());
    f.server.release(QStringLiteral("reread"));
    QVERIFY(waitUntil([&] { return dialog->texts().status == next && !dialog->busy(); }));

    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(pathOf(f.changes().front()), kR1 + u'/' + button);
    // These actions carry no input, so the body is an empty object, unlike cancelling, which sends
    // its reason.
    QCOMPARE(bodyOf(f.changes().front()), QStringLiteral("{}"));
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Rota Güncellendi"),
                                                 QStringLiteral("Rota durumu başarıyla güncellendi.")}));
    // Waited for separately, because the dialog can be done before the list's own read reaches the
    // server.
    QVERIFY(waitUntil([&] { return f.readsOf(kRoutes) == listBefore + 1; }));
    // No status in the query although the combo still shows DRAFT: the reload leaves the filter
    // out instead of resetting it.
    QCOMPARE(f.queryOf(kRoutes, listBefore), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(formComboValue(screen->statusCombo()), std::optional<QString>(QStringLiteral("DRAFT")));
    QVERIFY(dialog->isVisible());
}

void TestLogisticsModule::cancelAsksAReasonOfTwo()
{
    Fixture f;
    LogisticsModule *screen = f.screen();
    RouteDetailDialog *dialog = f.detail(screen, route(QStringLiteral("PLANNED")));
    QVERIFY(dialog);
    f.server.on("POST", apiRoute(kR1 + QStringLiteral("/cancel")), envelopeOk(Json{{"id", "r1"}}));
    // Closed, then one letter among blanks: nothing sent; then two letters.
    f.prompter.answers = {std::nullopt, QStringLiteral(" a "), QStringLiteral(" ab ")};
    for (int press = 1; press <= 3; ++press) {
        dialog->button(QStringLiteral("cancel"))->click();
        // The prompt is counted on every press, also on those that send nothing, so the count
        // shows that the press was handled. Waiting for the lock to end lets the third press
        // finish its request before the changes are counted.
        QVERIFY(waitUntil([&] { return f.prompter.asked.size() == press && !dialog->busy(); }));
    }
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Rotayı İptal Et"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Açıklama / Neden *"));
    QCOMPARE(f.prompter.asked.front().minimumLength, 2); // the prompt stays open below it
    // Three prompts and one request: the closed prompt and the short reason sent nothing.
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(pathOf(f.changes().front()), kR1 + QStringLiteral("/cancel"));
    QCOMPARE(bodyOf(f.changes().front()), QStringLiteral(R"({"reason":"ab"})"));
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
}

void TestLogisticsModule::stopResultAsksANote()
{
    Fixture f;
    LogisticsModule *screen = f.screen();
    RouteDetailDialog *dialog = f.detail(screen, route(QStringLiteral("IN_PROGRESS")));
    QVERIFY(dialog);
    // The wildcards stand for the stop's id and the verb, so one answer serves both s1/arrive and
    // s2/complete.
    f.server.on("POST", apiRoute(kR1 + QStringLiteral("/stops/*/*")), envelopeOk(Json{{"id", "s1"}}));
    // Closing the prompt and leaving it blank differ here: the first sends nothing, the second
    // sends the result with a null note. The third note is trimmed before it is sent.
    f.prompter.answers = {std::nullopt, QStringLiteral("   "), QStringLiteral(" Kapıda teslim ")};
    const auto pick = [&](int stop, const QString &verb, int asked) {
        // A result sent before is followed by a fresh read, so the next pick waits until the
        // dialog is free and the stop has its menu again. "asked" counts the prompts so far,
        // including the one this pick opens.
        QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->stopMenu(stop); }));
        QVERIFY(pickStopResult(dialog, stop, verb));
        QVERIFY(waitUntil([&] { return f.prompter.asked.size() == asked && !dialog->busy(); }));
    };
    pick(0, QStringLiteral("arrive"), 1); // "Vazgeç": nothing sent
    QVERIFY(f.changes().isEmpty());
    pick(0, QStringLiteral("arrive"), 2);
    pick(1, QStringLiteral("complete"), 3);
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Durak Sonucu"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Not (opsiyonel)"));
    QCOMPARE(f.changes().size(), 2);
    QCOMPARE(pathOf(f.changes()[0]), kR1 + QStringLiteral("/stops/s1/arrive"));
    QCOMPARE(bodyOf(f.changes()[0]), QStringLiteral(R"({"note":null})"));
    QCOMPARE(pathOf(f.changes()[1]), kR1 + QStringLiteral("/stops/s2/complete"));
    QCOMPARE(bodyOf(f.changes()[1]), QStringLiteral(R"({"note":"Kapıda teslim"})"));
    const QByteArray first = f.changes()[0].header("Idempotency-Key");
    QVERIFY(!first.isEmpty());
    // Separate actions need separate keys; with a shared one a server could take the second result
    // for a repeat of the first and drop it.
    QVERIFY(first != f.changes()[1].header("Idempotency-Key"));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("Durak Güncellendi"),
                                                QStringLiteral("Teslimat / ziyaret sonucu kaydedildi.")}));
}

void TestLogisticsModule::addedStopTakesTheNextNumber()
{
    Fixture f;
    LogisticsModule *screen = f.screen();
    RouteDetailDialog *dialog = f.detail(screen, route(QStringLiteral("DRAFT")));
    QVERIFY(dialog);
    // A QPointer, because the dialog may be deleted once it closes. It then turns null, and the
    // waits below accept either a deleted or a hidden dialog.
    QPointer<RouteStopDialog> stop = dialog->openAddStop();
    QVERIFY(stop);
    // Five stops are loaded, so the new one is the sixth. The stop without an id counts as well;
    // leaving it out would give 5 a second time.
    QCOMPARE(stop->titleLabel()->text(), QStringLiteral("6. Durağı Ekle"));
    // Saved with the title still empty: an error notice and no request. The dialog stays and is
    // filled in below.
    stop->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"), QStringLiteral("Durak başlığı zorunludur.")}));
    QVERIFY(f.changes().isEmpty());

    f.server.on("POST", apiRoute(kR1 + QStringLiteral("/stops")), envelopeOk(Json{{"id", "s9"}}));
    choose(namedCombo(stop, "routeAddedStopType"), QStringLiteral("CUSTOMER"));
    choose(namedCombo(stop, "routeAddedAccount"), QStringLiteral("a2"));
    namedField(stop, "routeAddedStopTitle")->setText(QStringLiteral(" Ada Market "));
    const int readsBefore = f.readsOf(kR1);
    stop->saveButton()->click();
    QVERIFY(waitUntil([&] { return !stop || !stop->isVisible(); }));
    // The title arrives trimmed, the account as its id, and the address left empty as null rather
    // than an empty text.
    QCOMPARE(bodyOf(f.changes().front()),
             QStringLiteral(R"({"sequenceNo":6,"stopType":"CUSTOMER","accountId":"a2","title":"Ada Market",)"
                            R"("addressText":null,"metadata":{}})"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Durak Eklendi"));
    // Adding a stop makes the detail read its route again, which is how the new stop gets into the
    // open dialog.
    QVERIFY(waitUntil([&] { return f.readsOf(kR1) == readsBefore + 1; }));

    // A route without stops: the first one.
    Json bare = route(QStringLiteral("PLANNED"), QStringLiteral("r5"));
    // The key is removed while stopCount still says 5. The title below asks for stop 1, so the
    // number has to come from the stops themselves and not from that count.
    bare.erase("stops");
    RouteDetailDialog *empty = f.detail(screen, bare);
    QVERIFY(empty);
    f.server.on("POST", apiRoute(kRoutes + QStringLiteral("/r5/stops")), envelopeOk(Json{{"id", "s10"}}));
    QPointer<RouteStopDialog> first = empty->openAddStop();
    QCOMPARE(first->titleLabel()->text(), QStringLiteral("1. Durağı Ekle"));
    namedField(first, "routeAddedStopTitle")->setText(QStringLiteral("Depo çıkışı"));
    first->saveButton()->click();
    QVERIFY(waitUntil([&] { return !first || !first->isVisible(); }));
    // Compared as a number, so the text "1" would fail. The last change is taken because the first
    // route's stop is still in the list.
    QVERIFY(f.changes().back().json()["sequenceNo"] == Json(1));
    QCOMPARE(pathOf(f.changes().back()), kRoutes + QStringLiteral("/r5/stops"));
}

// The date untouched is the moment the form opened, local and without a zone; a picked day is
// that day's midnight. The picker offers 30 days back to 730 ahead. Missing texts send nothing.
void TestLogisticsModule::createSendsItsBodyAndDate()
{
    Fixture f;
    LogisticsModule *screen = f.screen();
    QPointer<RouteCreateDialog> dialog = screen->openCreate();
    QCOMPARE(dialog->dateButton()->text(), QStringLiteral("04.03.2026"));
    dialog->codeField()->setText(QStringLiteral(" R-20 "));
    dialog->nameField()->setText(QStringLiteral("Sahil Turu"));
    // Code and name are filled but the first stop's title is not. One notice names all three
    // fields, whichever is missing.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                     QStringLiteral("Rota kodu, rota adı ve ilk durak başlığı zorunludur.")}));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());

    f.server.on("POST", apiRoute(kRoutes), envelopeOk(Json{{"id", "r20"}}, {}, 201));
    // A plate of blanks counts as none and is sent as null, like the driver and address that were
    // not touched.
    dialog->plateField()->setText(QStringLiteral("   "));
    dialog->stopTitleField()->setText(QStringLiteral("Doğu Gıda"));
    const int listBefore = f.readsOf(kRoutes);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The first stop travels inside the route's body, so one request creates both. Branch,
    // warehouse and account are null until chosen, and the code has lost its blanks.
    QCOMPARE(bodyOf(f.changes().front()),
             QStringLiteral(
                 R"({"branchId":null,"warehouseId":null,"code":"R-20","name":"Sahil Turu",)"
                 R"("routeDate":"2026-03-04T13:00:00.000","vehiclePlate":null,"driverName":null,"metadata":{},)"
                 R"("stops":[{"sequenceNo":1,"stopType":"DELIVERY","accountId":null,"title":"Doğu Gıda",)"
                 R"("addressText":null,"metadata":{}}]})"));
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("Rota Oluşturuldu"),
                                                QStringLiteral("Rota ve ilk durak taslak olarak kaydedildi.")}));
    QVERIFY(waitUntil([&] { return f.readsOf(kRoutes) == listBefore + 1; }));
    QCOMPARE(f.queryOf(kRoutes, listBefore), (QStringList{"limit=100", "offset=0"}));

    // Every choice made and a day picked.
    ScriptedDatePicker picker;
    picker.answer = QDate(2026, 3, 20);
    dialog = screen->openCreate();
    dialog->setDatePicker(&picker);
    dialog->dateButton()->click();
    QVERIFY(waitUntil([&] { return dialog->dateButton()->text() == QLatin1String("20.03.2026"); }));
    // Counted from 4 March 2026: 30 days back is 2 February, as this February has 28 days. 730
    // days ahead is 3 March 2028 and not the 4th, because 29 February 2028 lies between.
    QCOMPARE(picker.asked.front().initial, QDate(2026, 3, 4));
    QCOMPARE(picker.asked.front().first, QDate(2026, 2, 2));
    QCOMPARE(picker.asked.front().last, QDate(2028, 3, 3));
    picker.answer.reset(); // closed without a day: the date stays
    dialog->dateButton()->click();
    // Waits until the picker was asked a second time. That the earlier day survived shows in the
    // body sent at the end, which still has 20 March.
    QVERIFY(waitUntil([&] { return picker.asked.size() == 2; }));
    dialog->codeField()->setText(QStringLiteral("R-21"));
    dialog->nameField()->setText(QStringLiteral("Anadolu"));
    choose(dialog->branchCombo(), QStringLiteral("b1"));
    choose(dialog->warehouseCombo(), QStringLiteral("w2"));
    dialog->plateField()->setText(QStringLiteral("34 ABC 123"));
    dialog->driverField()->setText(QStringLiteral(" Ali Kaya "));
    choose(dialog->stopTypeCombo(), QStringLiteral("PICKUP"));
    choose(dialog->accountCombo(), QStringLiteral("a1"));
    dialog->stopTitleField()->setText(QStringLiteral("Doğu Gıda"));
    dialog->addressField()->setText(QStringLiteral("Moda Cd. 5"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The picked day goes out as its midnight, without the hour at which the form was opened, and
    // the choices go out as ids, not labels.
    QCOMPARE(bodyOf(f.changes().back()),
             QStringLiteral(
                 R"({"branchId":"b1","warehouseId":"w2","code":"R-21","name":"Anadolu",)"
                 R"("routeDate":"2026-03-20T00:00:00.000","vehiclePlate":"34 ABC 123","driverName":"Ali Kaya",)"
                 R"("metadata":{},"stops":[{"sequenceNo":1,"stopType":"PICKUP","accountId":"a1",)"
                 R"("title":"Doğu Gıda","addressText":"Moda Cd. 5","metadata":{}}]})"));
}

void TestLogisticsModule::screenFilterAndReader()
{
    Fixture f;
    f.serveList(kRoutes, kList);
    LogisticsModule *screen = f.screen();
    awaitTask(f.stock().loadLogisticsRoutes());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 5; }));
    // The second card is r2: its count "4" is text and still read as 4, the missing finished count
    // reads as 0, and the missing warehouse gets its own words.
    QCOMPARE(screen->cards()[1]->texts().stops, QStringLiteral("Durak: 0 / 4 sonuçlandı • Depo belirtilmedi"));
    QVERIFY(screen->createButton()->isVisibleTo(screen));

    // Choosing "Yolda" only records it; "Filtrele" reads with it.
    const int before = f.readsOf(kRoutes);
    choose(screen->statusCombo(), QStringLiteral("IN_PROGRESS"));
    // A read that should not happen cannot be waited for, so the client is left to finish whatever
    // it has begun before the count is compared.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kRoutes), before);
    QCOMPARE(screen->cards().size(), std::size_t(5));
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kRoutes) == before + 1; }));
    QCOMPARE(f.queryOf(kRoutes, before), (QStringList{"limit=100", "offset=0", "status=IN_PROGRESS"}));
    // The refresh button has to be free again first, since a click on a disabled button would be
    // lost and the wait after it would run out.
    QVERIFY(waitUntil([&] { return !f.stock().logisticsLoading.get() && screen->refreshButton()->isEnabled(); }));
    screen->refreshButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kRoutes) == before + 2; }));
    // Refreshing keeps the applied filter, unlike the reload after an action on a route, which
    // asks for every status.
    QCOMPARE(f.queryOf(kRoutes, before + 1), (QStringList{"limit=100", "offset=0", "status=IN_PROGRESS"}));

    // A reader: no "Yeni Rota", and a card still opens the detail, with only "Kapat".
    f.grant(kReader);
    QVERIFY(!screen->createButton()->isVisibleTo(screen));
    QVERIFY(waitUntil([&] { return screen->cards().size() == 5; }));
    f.server.on("GET", apiRoute(kR1), envelopeOk(route(QStringLiteral("DRAFT"))));
    screen->cards().front()->detailButton()->click();
    // The card opens the dialog itself and hands back no pointer, so the test has to wait for it
    // and find it.
    auto *dialog = ModuleTestFixture::awaitDialog<RouteDetailDialog>();
    QVERIFY(dialog);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    // A manager would see four buttons on this DRAFT route.
    QCOMPARE(dialog->buttonTexts(), QStringList{"Kapat"});

    // A read the server refuses: its error, and an empty route with only "Kapat".
    f.server.on("GET", apiRoute(kRoutes + QStringLiteral("/r9")), envelopeFail(404, "NOT_FOUND", "Rota bulunamadı."));
    RouteDetailDialog *missing = screen->openDetail(QStringLiteral("r9"));
    QVERIFY(waitUntil([&] { return !missing->loading(); }));
    // With no route loaded the code and the name each fall back to a dash, and the dialog stays
    // open with its error notice.
    QCOMPARE(missing->titleLabel()->text(), QStringLiteral("- • -"));
    QCOMPARE(missing->texts().heading, QStringLiteral("Duraklar (0)"));
    QCOMPARE(missing->buttonTexts(), QStringList{"Kapat"});
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
}

// A route or stop without an id is shown but offers nothing, and the operations send nothing
// for a blank id, online or offline.
void TestLogisticsModule::recordsWithoutIdOfferNothing()
{
    Fixture f;
    f.serveList(kRoutes, kList);
    LogisticsModule *screen = f.screen();
    awaitTask(f.stock().loadLogisticsRoutes());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 5; }));
    QVERIFY(!screen->cards().back()->detailButton());
    // The screen refuses an empty id and hands back no dialog.
    QVERIFY(!screen->openDetail(QString()));
    // Opened anyway: no read of the list as a route, only "Kapat".
    const int listReads = f.readsOf(kRoutes);
    // Built directly, because openDetail() would refuse an id that is missing. The id is a single
    // blank: joined to the path as it is or trimmed, it could end up asking for the list's own
    // address, so both that path and the one with a slash at the end are counted below.
    auto *orphan = new RouteDetailDialog(f.panel->core(), f.panel->stock(), QStringLiteral(" "), true, &f.host);
    orphan->open();
    QVERIFY(waitUntil([&] { return !orphan->loading(); }));
    QCOMPARE(orphan->buttonTexts(), QStringList{"Kapat"});
    QCOMPARE(f.readsOf(kRoutes), listReads);
    QVERIFY(f.readsOf(kRoutes + QStringLiteral("/")) == 0);

    // Online comes first, as the server stays down after goOffline(). Offline matters by itself:
    // there a change is normally kept for later, so one without an id could sit in the outbox and
    // be sent afterwards.
    for (const bool offline : {false, true}) {
        if (offline)
            f.goOffline();
        QVERIFY(!awaitTask(f.stock().logisticsRouteAction(QString(), QStringLiteral("plan"), Json::object())));
        // The route's id is good here and the stop's is empty; one missing id is enough to refuse.
        QVERIFY(
            !awaitTask(f.stock().logisticsStopAction(QStringLiteral("r1"), QString(), QStringLiteral("arrive"), {})));
        QVERIFY(!awaitTask(f.stock().addLogisticsStop(QString(), Json::object())));
    }
    QVERIFY(f.changes().isEmpty());
    QVERIFY(f.outboxBodies().empty());
    // The refusal is silent: the operations report it through their result and not through a
    // notice.
    QVERIFY(f.notifier.notices.isEmpty());
}

// The server stopped: a new route is kept and listed under its local id as a draft, its plan and
// start and a stop's result show on the detail read again and on the list; back online the
// replays keep their keys and the later actions go to the server's id.
void TestLogisticsModule::keptOfflineAndReplayed()
{
    Fixture f;
    f.serveList(kRoutes, Json::array({route(QStringLiteral("IN_PROGRESS"))}));
    // The list and the detail of r1 are read once while the server still answers, so that the
    // client has a copy to show and change after it stops.
    f.server.on("GET", apiRoute(kR1), envelopeOk(route(QStringLiteral("IN_PROGRESS"))));
    LogisticsModule *screen = f.screen();
    awaitTask(f.stock().loadLogisticsRoutes());
    QVERIFY(awaitTask(f.stock().getLogisticsRoute(QStringLiteral("r1"))));
    f.goOffline();

    QPointer<RouteCreateDialog> create = screen->openCreate();
    create->codeField()->setText(QStringLiteral("R-30"));
    create->nameField()->setText(QStringLiteral("Gece Turu"));
    create->stopTitleField()->setText(QStringLiteral("Doğu Gıda"));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !create || !create->isVisible(); }));
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QString localId;
    QVERIFY(waitUntil([&] {
        // Both the id's prefix and the draft label are needed: r1 is on the list too. The id is
        // kept for opening the route below.
        for (RouteCard *card : screen->cards())
            if (card->texts().id.startsWith(QLatin1String("offline:"))
                && card->texts().status == QLatin1String("Taslak"))
                localId = card->texts().id;
        return !localId.isEmpty();
    }));

    // The server has never seen this id, so what the dialog shows comes from the change kept on
    // this side.
    RouteDetailDialog *local = screen->openDetail(localId);
    local->usePrompter(&f.prompter);
    QVERIFY(waitUntil([&] { return !local->loading(); }));
    QCOMPARE(local->texts().chip, QStringLiteral("Taslak"));
    local->button(QStringLiteral("plan"))->click();
    // Starting has to wait for both: the start button belongs to a PLANNED route, and a press
    // while the dialog is busy is dropped.
    QVERIFY(waitUntil([&] { return local->texts().status == QLatin1String("PLANNED") && !local->busy(); }));
    local->button(QStringLiteral("start"))->click();
    QVERIFY(waitUntil([&] { return local->texts().status == QLatin1String("IN_PROGRESS") && !local->busy(); }));
    QVERIFY(waitUntil([&] {
        for (RouteCard *card : screen->cards())
            if (card->texts().id == localId)
                return card->texts().status == QLatin1String("Yolda");
        return false;
    }));

    RouteDetailDialog *known = screen->openDetail(QStringLiteral("r1"));
    known->usePrompter(&f.prompter);
    QVERIFY(waitUntil([&] { return !known->loading(); }));
    // One answer is enough, since planning and starting ask nothing and the stop's result asks for
    // its note.
    f.prompter.answers = {QStringLiteral("Kapıda")};
    QVERIFY(pickStopResult(known, 0, QStringLiteral("arrive")));
    // The copy read earlier has this stop as PENDING, so ARRIVED here comes from the kept change
    // laid over it.
    QVERIFY(waitUntil([&] { return !known->busy() && known->texts().stops.at(0).status == QLatin1String("ARRIVED"); }));
    // Offline each change is announced as queued, so neither a success nor an error notice may be
    // among them.
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.title, panelQueuedTitle());

    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(10));
    // Four changes: the new route, its plan, its start, and the arrival at s1. The limit of 10
    // leaves room for one too many to show up.
    QCOMPARE(outbox.size(), std::size_t(4));
    QStringList keys;
    // The outbox lists the newest first while the replay sends the oldest first, so the keys are
    // gathered from the end.
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it)
        keys.append(textAt(*it, "idempotency_key"));

    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    // The new route gets the id r30 here, the one its plan and start must use below. The other
    // posts are answered with an empty object.
    f.server.on("POST", apiRoute(kRoutes), envelopeOk(Json{{"id", "r30"}}, {}, 201));
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json::object()));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList replayedKeys;
    QStringList replayedPaths;
    // Nothing was changed while the server was up at the start, so the recorded changes are the
    // replayed ones, in the order they came in.
    for (const RecordedRequest &request : f.changes()) {
        replayedKeys.append(QString::fromLatin1(request.header("Idempotency-Key")));
        replayedPaths.append(pathOf(request));
    }
    // A replay must keep the key its change was stored with, so that a server that already carried
    // it out can recognise the repeat.
    QCOMPARE(replayedKeys, keys);
    // The plan and start were stored under the local id and go out to r30, which works because the
    // creation is sent first and its answer gives the id. The arrival keeps r1, an id the server
    // gave from the beginning.
    QCOMPARE(replayedPaths,
             (QStringList{kRoutes, kRoutes + QStringLiteral("/r30/plan"), kRoutes + QStringLiteral("/r30/start"),
                          kR1 + QStringLiteral("/stops/s1/arrive")}));
}

void TestLogisticsModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    QVERIFY(f.switchShows<LogisticsModule>(QStringLiteral("sevkiyat")));
    // The same key has to lead to the same screen in the professional frame as well.
    QVERIFY(f.switchShows<LogisticsModule>(QStringLiteral("sevkiyat"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<LogisticsModule>(f, QStringLiteral("sevkiyat"), QStringLiteral("rota")));
}

void TestLogisticsModule::screenshots()
{
    Fixture f;
    f.serveList(kRoutes, kList);
    LogisticsModule *screen = f.screen();
    awaitTask(f.stock().loadLogisticsRoutes());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 5; }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("logistics-routes"), QSize(640, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("logistics-create"), [&]() -> QWidget * {
        RouteCreateDialog *dialog = screen->openCreate();
        dialog->codeField()->setText(QStringLiteral("R-21"));
        dialog->nameField()->setText(QStringLiteral("Anadolu Yakası"));
        dialog->stopTitleField()->setText(QStringLiteral("Doğu Gıda"));
        return dialog;
    }));
    f.server.on("GET", apiRoute(kR1), envelopeOk(route(QStringLiteral("IN_PROGRESS"))));
    QVERIFY(shootInBothThemes(QStringLiteral("logistics-detail"), [&]() -> QWidget * {
        RouteDetailDialog *dialog = screen->openDetail(QStringLiteral("r1"));
        // The picture is taken of whatever this returns, so the route has to be loaded first or
        // the picture would show the dialog still waiting.
        waitUntil([&] { return !dialog->loading(); });
        return dialog;
    }));
    // The route on the road with the first stop's menu open, drawn over the dialog.
    RouteDetailDialog *dialog = screen->openDetail(QStringLiteral("r1"));
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    // The menu's place is worked out from the dialog's position, so the window has to be on screen
    // and the client at rest before it opens.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(waitForClientIdle(*f.api));
    QToolButton *menuButton = dialog->stopMenuButton(0);
    QMenu *menu = dialog->stopMenu(0);
    // popup() returns at once, where exec() would hold the test until the menu closes.
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    QVERIFY(waitUntil([&] { return menu->isVisible(); }));
    flushEvents();
    // The menu is a window of its own and so is missing from the dialog's picture. It is grabbed
    // separately and painted on.
    QImage picture = dialog->grab().toImage();
    QPainter painter(&picture);
    // Where the menu opens, right under the button (the offscreen screen may have moved the popup).
    const QPixmap opened = menu->grab();
    // The button's lower right corner in the dialog's coordinates. Taking off the menu's width
    // lines up the right edges: a corner at (600, 200) and a menu 180 wide put the menu's left
    // edge at 420.
    const QPoint below = menuButton->mapTo(dialog, QPoint(menuButton->width(), menuButton->height()));
    painter.drawPixmap(below - QPoint(opened.width(), 0), opened);
    // Ends the painting before the picture is saved, so the painter no longer holds the image.
    painter.end();
    QVERIFY(saveTestPicture(picture, QStringLiteral("logistics-detail-menu-light")));
    // Both checks give lists of what they found. Joined and compared with an empty list, a failure
    // covers cut texts and overlapping buttons in one go.
    QCOMPARE(cutTexts(dialog) + overlappingButtons(dialog), QStringList());
    menu->close();
}

KORVANE_TEST_MAIN(TestLogisticsModule)

} // namespace tst_logisticsmodule
#include "tst_logisticsmodule.moc"
