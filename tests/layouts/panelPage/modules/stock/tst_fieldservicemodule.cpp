// The field-service screen and its dialogs against the workspace controller and the local server:
// the detail's actions, task menus and part buttons by exact status and what each sends and reads
// again, the prompts, the planned start, the part dialog's live stock check (paged, current
// choice only, never skipped, failures told), the new job and the filters, records without an id,
// changes kept offline with their stock effect and replayed, how a new user reaches the screen,
// and pictures of the list, a job at work and the two forms.
#include "layouts/panelPage/modules/stock/fieldServiceDetailDialog.h"
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"
#include "layouts/panelPage/modules/stock/fieldServiceModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/rules/panelFormat.h"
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
#include <QPushButton>
#include <QToolButton>

namespace tst_fieldservicemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Runs the real module and its dialogs against a scripted local server and compares what was sent,
// read again and shown with exact values. Fixture puts the choice lists into the panel's state,
// screen() opens the module, and detail() scripts the job's answer before opening its dialog. From
// there a test clicks or calls a task, waits on a condition, and inspects the recorded requests,
// the notices and the labels. Answers scripted for one route are handed out in the order they were
// added, so they must be in place before the action that needs them. Read counts are compared with
// a count taken just before the action, because opening the screen and the dialog already reads.
const QString kJobs = QStringLiteral("/companies/c1/field-service/jobs");
const QString kJ1 = kJobs + QStringLiteral("/j1");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Managing needs more than the field-service rights here: the read rights for accounts, products,
// stock and branches belong to the lists and the stock check behind the dialogs.
const QStringList kManager = {QStringLiteral("field_service.read"),   QStringLiteral("field_service.manage"),
                              QStringLiteral("crm.account.read"),     QStringLiteral("inventory.product.read"),
                              QStringLiteral("inventory.stock.read"), QStringLiteral("branch.read")};
// Reading alone: used to show that the detail keeps nothing but "Kapat" and that the create button
// stays hidden.
const QStringList kReader = {QStringLiteral("field_service.read")};

// j1 in `status`: two tasks (one pending, one done, plus one without an id) and two parts (one
// active, one reversed).
Json job(const QString &status, const QString &id = QStringLiteral("j1"))
{
    // The third task is PENDING like the first, so its missing id is the one reason it can lack a
    // menu. The parts differ in quantity (2 and 1.5) as well as in status, which lets a balance
    // tell which part was reversed.
    Json j = Json::parse(R"({"code":"FS-7","title":"Klima bakımı","priority":"HIGH","accountName":"Doğu Gıda Ltd. Şti.",
      "scheduledStart":"2026-03-04T13:30:00","addressText":"Moda Cd. 5, Kadıköy","description":"Dış ünite ses yapıyor.",
      "defaultWarehouseId":"w1",
      "tasks":[{"id":"t1","title":"Gaz basıncını ölç","required":true,"status":"PENDING"},
               {"id":"t2","title":"Filtreleri temizle","required":false,"status":"DONE"},
               {"title":"Kimliksiz görev","status":"PENDING"}],
      "parts":[{"id":"p1","productName":"Klima filtresi","productId":"pr1","warehouseId":"w1","quantity":2,"status":"USED"},
               {"id":"p2","productName":"Bakır boru","productId":"pr2","warehouseId":"w1","quantity":1.5,"status":"REVERSED"}]})");
    // An empty id leaves the key out altogether instead of storing an empty string.
    if (!id.isEmpty())
        j["id"] = toStd(id);
    // The status goes in exactly as given; the lower-case row of detailByStatus depends on it.
    j["status"] = toStd(status);
    return j;
}

// The panel's lists are assigned from a vector of records, so the JSON array is copied element by
// element.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Two accounts, so that the creation test can pick a different one for each of its two jobs.
const Json kAccounts =
    Json::parse(R"([{"id":"a1","accountName":"Doğu Gıda Ltd. Şti."},{"id":"a2","accountName":"Ada Market"}])");
const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Servis Aracı 34"}])");
const Json kBranches = Json::parse(R"([{"id":"b1","name":"Kadıköy Şube"}])");
// The two stock products spell their fields differently: pr1 has productName and productType
// "STOCK", pr2 has name and type "stock". Both must be offered in the part dialog and sv1 must
// not, which gives the count of 2 checked there.
const Json kProducts = Json::parse(R"([{"id":"pr1","productName":"Klima filtresi","productType":"STOCK"},
  {"id":"pr2","name":"Bakır boru","type":"stock"},{"id":"sv1","productName":"Montaj hizmeti","productType":"SERVICE"}])");

// Picks an entry by its data as a user would. Setting the index from code does not emit activated
// in Qt, so the signal is emitted by hand for code that listens to a user's choice. A value that
// is not in the combo fails the test and leaves the selection alone, but the return leaves just
// this helper.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Triggers a result in a task's menu without showing the menu. It gives false when the task has no
// menu or the menu has no action named after the status, so the caller can verify the whole step
// at once.
bool pickTaskResult(FieldServiceDetailDialog *dialog, int task, const QString &status)
{
    QMenu *menu = dialog->taskMenu(task);
    if (!menu)
        return false;
    // Announces the opening first, so that entries filled in at that moment exist before the
    // action is looked up.
    Q_EMIT menu->aboutToShow();
    auto *action = menu->findChild<QAction *>(QStringLiteral("fieldServiceTaskResult_") + status);
    if (!action)
        return false;
    action->trigger();
    return true;
}

// The whole body as compact text. Comparing text also pins the order of the keys and the fields
// sent as an explicit null, which a comparison by value could let through.
QString bodyOf(const RecordedRequest &request) { return QString::fromStdString(request.json().dump()); }
// Cuts the API prefix off by its length, so the rest can be compared with kJobs and kJ1.
QString pathOf(const RecordedRequest &request) { return QString::fromLatin1(request.rawPath).mid(kApiPath.size()); }

// One page of stock balances with its paging data. hasMore true asks the reader to go on at
// nextOffset; the pair true and 0 is used below as a page that cannot be followed.
Json balancePage(const Json &rows, bool hasMore, int nextOffset)
{
    return Json{{"items", rows}, {"pagination", {{"hasMore", hasMore}, {"nextOffset", nextOffset}}}};
}

// A panel with the given rights whose accounts, warehouses, branches and products are already
// filled in. The dialogs therefore have choices without the tests scripting those four lists.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(listOf(kAccounts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->core().branches.assign(listOf(kBranches));
        panel->core().products.assign(listOf(kProducts));
    }

    // Makes the module the active one, then opens it under the same key.
    FieldServiceModule *screen()
    {
        panel->core().activeModuleKey.set(QStringLiteral("saha"));
        return openModule<FieldServiceModule>(QStringLiteral("saha"));
    }

    // Opens the detail of `record` and returns it once its first read is over, or null when no
    // dialog opens or the read does not end in time. The answer is scripted before openDetail
    // because opening starts the read, and the same answer serves the later reads of that job.
    FieldServiceDetailDialog *detail(FieldServiceModule *screen, const Json &record)
    {
        const QString id = toQString(jsonText(jsonMember(record, "id")));
        server.on("GET", apiRoute(kJobs + u'/' + id), envelopeOk(record));
        FieldServiceDetailDialog *dialog = screen->openDetail(id);
        if (!dialog)
            return nullptr;
        // Replaces the text prompt with the scripted one; this has to happen before a button that
        // asks for a reason is clicked.
        dialog->usePrompter(&prompter);
        return waitUntil([&] { return !dialog->loading(); }) ? dialog : nullptr;
    }
};

} // namespace

class TestFieldServiceModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The starts are checked as local times and calendar days, so the zone is fixed once before
    // the first test rather than taken from the machine.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    // Qt runs this after each test function and after each data row, so a dialog left open by one
    // row does not reach the next.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void detailByStatus_data();
    void detailByStatus();
    void actionsSendTheirBodiesAndReload_data();
    void actionsSendTheirBodiesAndReload();
    void promptsNeedTwoCharacters();
    void scheduleSendsOpeningPlusAnHourOrThePickedMinute();
    void partDialogChecksTheCurrentChoice();
    void partDialogRefusesAboveStockAndUnreadable();
    void partCheckFailureIsToldAndRetried();
    void createAndFilter();
    void recordsWithoutIdOfferNothing();
    void keptOfflineWithStockAndReplayed();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// One row for each status, plus two that isolate a single cause: a status in the wrong case and a
// user without the manage right. The button lists are compared in order, so they also fix the
// sequence on screen.
void TestFieldServiceModule::detailByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("taskMenus");
    QTest::addColumn<bool>("partUse");
    const QString cancel = QStringLiteral("İptal Et");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"Planla", cancel, "Kapat"} << false << false;
    QTest::newRow("scheduled") << "SCHEDULED" << true << QStringList{"Ekibi Yola Çıkar", cancel, "Kapat"} << false
                               << false;
    QTest::newRow("dispatched") << "DISPATCHED" << true << QStringList{"Adrese Ulaşıldı", cancel, "Kapat"} << false
                                << false;
    // Arrival opens the task menus but not the use of parts, which starts with IN_PROGRESS and
    // stays while the job is PAUSED.
    QTest::newRow("arrived") << "ARRIVED" << true << QStringList{"Servisi Başlat", cancel, "Kapat"} << true << false;
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"Duraklat", "Servisi Tamamla", cancel, "Kapat"}
                                 << true << true;
    QTest::newRow("paused") << "PAUSED" << true << QStringList{"Devam Et", cancel, "Kapat"} << true << true;
    // A finished job can no longer be cancelled; archiving is the one step left, as it is for a
    // cancelled job.
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{"Arşivle", "Kapat"} << false << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{"Arşivle", "Kapat"} << false << false;
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{"Kapat"} << false << false;
    // The status is matched exactly: "in_progress" is not taken for IN_PROGRESS, so the job gets
    // no step, task menu or part use.
    QTest::newRow("lower case") << "in_progress" << true << QStringList{"Kapat"} << false << false;
    // IN_PROGRESS is the status that offers the most, so what is missing in this row is missing
    // because of the rights.
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << QStringList{"Kapat"} << false << false;
}

// Buttons by the job's exact status; task menus only on the PENDING task with an id while the crew
// is on site; "Geri Al" on the active part whatever the job's status.
void TestFieldServiceModule::detailByStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, taskMenus);
    QFETCH(bool, partUse);
    // The rights are fixed when the fixture is built, before the screen exists, so each row needs
    // its own fixture.
    Fixture f(manage ? kManager : kReader);
    FieldServiceModule *screen = f.screen();
    FieldServiceDetailDialog *dialog = f.detail(screen, job(status));
    QVERIFY(dialog);
    // Compares the full list, so an additional button fails the row just as a missing one does.
    QCOMPARE(dialog->buttonTexts(), buttons);
    QCOMPARE(dialog->button(QStringLiteral("usePart")) != nullptr, partUse);
    QCOMPARE(dialog->taskMenu(0) != nullptr, taskMenus);
    QVERIFY(!dialog->taskMenu(1)); // done
    QVERIFY(!dialog->taskMenu(2)); // no id
    // The menu names the three results a pending task can get, in this order.
    if (taskMenus)
        QCOMPARE(moduleCardMenuEntries(dialog->taskMenu(0)), (QStringList{"Tamamlandı", "Atlandı", "Başarısız"}));
    // Depends on the right alone: the button is expected in the archived and the lower-case rows
    // too, where no job step is offered.
    QCOMPARE(dialog->reverseButton(0) != nullptr, manage);
    QVERIFY(!dialog->reverseButton(1)); // reversed
}

// `path` is what follows the job's own path, and `status` is one in which that step is offered. A
// step without input still posts an empty object.
void TestFieldServiceModule::actionsSendTheirBodiesAndReload_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("jobsRead");
    QTest::addColumn<bool>("balancesRead");
    QTest::newRow("dispatch") << "SCHEDULED"
                              << "/dispatch"
                              << "{}" << true << false;
    QTest::newRow("arrive") << "DISPATCHED"
                            << "/arrive"
                            << "{}" << true << false;
    QTest::newRow("start") << "ARRIVED"
                           << "/start"
                           << "{}" << true << false;
    QTest::newRow("pause") << "IN_PROGRESS"
                           << "/pause"
                           << "{}" << true << false;
    QTest::newRow("resume") << "PAUSED"
                            << "/resume"
                            << "{}" << true << false;
    QTest::newRow("archive") << "COMPLETED"
                             << "/archive"
                             << "{}" << true << false;
    QTest::newRow("complete") << "IN_PROGRESS"
                              << "/complete"
                              << R"({"resolution":"Gaz dolumu yapıldı","customerNote":null})" << true << false;
    QTest::newRow("cancel") << "DRAFT"
                            << "/cancel"
                            << R"({"reason":"Müşteri vazgeçti"})" << true << false;
    // A task result changes neither the job list nor the stock, so the detail's own read is the
    // one reload expected. The note was not asked for and goes out as null.
    QTest::newRow("task result") << "IN_PROGRESS"
                                 << "/tasks/t1/complete"
                                 << R"({"status":"SKIPPED","note":null})" << false << false;
    // Uses a COMPLETED job to show that a part can still be given back after the work has ended.
    // Stock moves, so the balances are read again along with the jobs.
    QTest::newRow("part reversal") << "COMPLETED"
                                   << "/parts/p1/reverse"
                                   << R"({"reason":"Yanlış parça"})" << true << true;
}

// Each step posts its body once with a key, the detail reads the job again, and the lists behind
// it are read again as the step needs: the jobs unfiltered (the filter keeps its choice), the
// balances after a part; a task result reads no list at all.
void TestFieldServiceModule::actionsSendTheirBodiesAndReload()
{
    QFETCH(QString, status);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(bool, jobsRead);
    QFETCH(bool, balancesRead);
    Fixture f;
    FieldServiceModule *screen = f.screen();
    // The choice is made without pressing "Filtrele". If the reload after a step picked it up, its
    // query would gain "priority=URGENT" and the comparison below would fail.
    choose(screen->priorityCombo(), QStringLiteral("URGENT"));
    FieldServiceDetailDialog *dialog = f.detail(screen, job(status));
    QVERIFY(dialog);
    f.server.on("POST", apiRoute(kJ1 + path), envelopeOk(Json{{"id", "j1"}}));
    // The answers carry blanks at their ends and the expected bodies do not, so the dialog has to
    // trim them. The comparison is with the exact path: "/tasks/t1/complete" ends the same way but
    // asks for nothing.
    if (path == QLatin1String("/complete"))
        f.prompter.answers = {QStringLiteral("  Gaz dolumu yapıldı ")};
    else if (path == QLatin1String("/cancel"))
        f.prompter.answers = {QStringLiteral(" Müşteri vazgeçti ")};
    else if (path.startsWith(QLatin1String("/parts")))
        f.prompter.answers = {QStringLiteral(" Yanlış parça ")};
    // Opening the screen and the detail has already read from the server, so the checks below
    // count from here.
    const int jobReads = f.readsOf(kJ1);
    const int listBefore = f.readsOf(kJobs);
    const int balancesBefore = f.readsOf(kBalances);

    // Job buttons are looked up by the path without its slash, so "/dispatch" clicks the button
    // named "dispatch". Tasks and parts have controls of their own and are reached by index.
    if (path == QLatin1String("/tasks/t1/complete"))
        QVERIFY(pickTaskResult(dialog, 0, QStringLiteral("SKIPPED")));
    else if (path.startsWith(QLatin1String("/parts")))
        dialog->reverseButton(0)->click();
    else
        dialog->button(path.mid(1))->click();
    // The detail has to read the job exactly once more and leave its busy state before the
    // requests are counted.
    QVERIFY(waitUntil([&] { return f.readsOf(kJ1) == jobReads + 1 && !dialog->busy(); }));
    QVERIFY(waitForClientIdle(*f.api)); // reloads started after the answer are over

    // One change for one click: a step sent twice would show here.
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(pathOf(f.changes().front()), kJ1 + path);
    QCOMPARE(bodyOf(f.changes().front()), body);
    // The key lets a repeated delivery of the same change be recognised, so an immediate post must
    // carry one as well.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.readsOf(kJobs), listBefore + (jobsRead ? 1 : 0));
    if (jobsRead)
        QCOMPARE(f.queryOf(kJobs, listBefore), (QStringList{"limit=100", "offset=0"}));
    // Compares whether the balances were read, not how many reads it took.
    QCOMPARE(f.readsOf(kBalances) > balancesBefore, balancesRead);
    // The reload without a filter must not reset the combo: the user's pending choice is still
    // URGENT.
    QCOMPARE(formComboValue(screen->priorityCombo()), std::optional<QString>(QStringLiteral("URGENT")));
    // A step leaves the detail open, showing the job as read again.
    QVERIFY(dialog->isVisible());
}

void TestFieldServiceModule::promptsNeedTwoCharacters()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    FieldServiceDetailDialog *dialog = f.detail(screen, job(QStringLiteral("IN_PROGRESS")));
    QVERIFY(dialog);
    // Closed, then one letter among blanks: nothing sent.
    f.prompter.answers = {std::nullopt, QStringLiteral(" a "), std::nullopt};
    dialog->button(QStringLiteral("cancel"))->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 1 && !dialog->busy(); }));
    // The scripted prompter hands back " a " although the real prompt would stay open on it. The
    // detail therefore has to trim and measure the text itself: one letter is left, below the
    // minimum of 2, and nothing is posted.
    dialog->button(QStringLiteral("complete"))->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 2 && !dialog->busy(); }));
    dialog->reverseButton(0)->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 3 && !dialog->busy(); }));
    QStringList asked;
    // Title, label and confirm text are joined into one string per prompt, so a single comparison
    // covers the wording and the order of the three.
    for (const TextPromptRequest &request : f.prompter.asked) {
        asked.append(request.title + u'|' + request.label + u'|' + request.confirmText);
        QCOMPARE(request.minimumLength, 2);      // the prompt stays open below it
        QVERIFY(request.tooShortText.isEmpty()); // silently
    }
    QCOMPARE(asked,
             (QStringList{"Servisi İptal Et|İptal Nedeni *|İptal Et", "Servisi Tamamla|Yapılan İş / Çözüm *|Tamamla",
                          "Parça Kullanımını Geri Al|Geri Alma Nedeni *|Geri Al"}));
    QVERIFY(f.changes().isEmpty());
    // Backing out of a prompt is an ordinary choice and is met with silence, not with an error
    // notice.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestFieldServiceModule::scheduleSendsOpeningPlusAnHourOrThePickedMinute()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    FieldServiceDetailDialog *dialog = f.detail(screen, job(QStringLiteral("DRAFT")));
    QVERIFY(dialog);
    f.server.on("POST", apiRoute(kJ1 + QStringLiteral("/schedule")), envelopeOk(Json{{"id", "j1"}}));

    // A QPointer turns null when its dialog is deleted, so waiting for `!plan` below means the
    // dialog has closed and is gone.
    QPointer<FieldServiceScheduleDialog> plan = dialog->openSchedule();
    QVERIFY(plan);
    // The start does not come from the job's own scheduledStart of 13:30, which an hour later
    // would read 14:30.
    QCOMPARE(plan->startLabel()->text(), QStringLiteral("04.03.2026 14:00")); // 11:00 in Istanbul, plus an hour
    plan->saveButton()->click();
    QVERIFY(waitUntil([&] { return !plan && !dialog->busy(); }));

    // The dialog receives these by address, so they have to live until it is gone.
    ScriptedDatePicker dates;
    ScriptedTimePicker times;
    plan = dialog->openSchedule();
    plan->setPickers(&dates, &times);
    // A day but no time keeps the start; then a day and a time at 0 seconds.
    dates.answer = QDate(2026, 3, 9);
    // The time picker is closed without an answer after the day was picked. The day must not be
    // applied alone: the label stays at 4 March and does not become 9 March 14:00.
    times.answer = std::nullopt;
    awaitTask(plan->pickStart());
    QCOMPARE(plan->startLabel()->text(), QStringLiteral("04.03.2026 14:00"));
    // The seconds are dropped: 08:45:33 is sent as 08:45:00.000.
    times.answer = QTime(8, 45, 33);
    awaitTask(plan->pickStart());
    // The days offered run from 3 March 2026, one before the opening day, to 730 days after 4
    // March 2026, which is 3 March 2028.
    QCOMPARE(dates.asked.back().first, QDate(2026, 3, 3));
    QCOMPARE(dates.asked.back().last, QDate(2026, 3, 4).addDays(730));
    // The time picker starts from the start still in force, 14:00, as the abandoned pick changed
    // nothing.
    QCOMPARE(times.asked.back().initial, QTime(14, 0));
    plan->saveButton()->click();
    QVERIFY(waitUntil([&] { return !plan && !dialog->busy(); }));

    // Both starts go out as local time without a zone suffix, and the end and the assigned user as
    // null. The single scripted answer served both saves.
    const QStringList bodies = f.bodiesTo(kJ1 + QStringLiteral("/schedule"));
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies[0],
             QStringLiteral(
                 R"({"scheduledStart":"2026-03-04T14:00:00.000","scheduledEnd":null,"assignedUserId":null})"));
    QCOMPARE(bodies[1],
             QStringLiteral(
                 R"({"scheduledStart":"2026-03-09T08:45:00.000","scheduledEnd":null,"assignedUserId":null})"));
}

// The dialog opens on the job's default warehouse with no product; the availability of the chosen
// product is read over every page, and while a read runs "Stoktan Kullan" waits; when the held
// first read answers after the product changed, only the current choice's answer is shown.
void TestFieldServiceModule::partDialogChecksTheCurrentChoice()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    FieldServiceDetailDialog *dialog = f.detail(screen, job(QStringLiteral("IN_PROGRESS")));
    QVERIFY(dialog);
    QPointer<FieldServicePartDialog> part = dialog->openPartUse();
    QVERIFY(part);
    // The warehouse comes from the job, so choosing a product is enough to start the stock check.
    QCOMPARE(part->warehouseId(), std::optional<QString>(QStringLiteral("w1")));
    QCOMPARE(part->productId(), std::nullopt);
    // The product combo opens with no entry selected; showing the first one would suggest a choice
    // nobody made.
    QCOMPARE(part->productCombo()->currentIndex(), -1);
    QCOMPARE(part->productCombo()->count(), 2); // the service product is not offered
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Ürün seçince kullanılabilir stok gösterilir."));
    // The quantity starts at 1, so saving without touching the field uses one unit.
    QCOMPARE(part->quantityField()->text(), QStringLiteral("1"));

    // The first product's read is held; the second's answers over two pages.
    ScriptedAnswer held =
        envelopeOk(balancePage(Json::parse(R"([{"warehouseId":"w1","productId":"pr1","quantity":50}])"), false, 0));
    // The tag makes the server keep this answer back until release() is called with the same tag.
    held.holdTag = QStringLiteral("first");
    // The three answers are used in the order they are added: the held one for pr1, then two pages
    // for pr2. The first of those pages holds a pr1 row of 50, which must not be counted for pr2.
    // The second gives "3" as text with 1 reserved, so 3 - 1 = 2 is available.
    f.server.on("GET", apiRoute(kBalances), held);
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    balancePage(Json::parse(R"([{"warehouseId":"w1","productId":"pr1","quantity":50}])"), true, 200)));
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    balancePage(Json::parse(
                                    R"([{"warehouseId":"w1","productId":"pr2","quantity":"3","reservedQuantity":1}])"),
                                false, 0)));
    choose(part->productCombo(), QStringLiteral("pr1"));
    // The product may change only after the held answer has been taken by the first read;
    // otherwise the second choice could receive it.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("first")) == 1; }));
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Kullanılabilir stok kontrol ediliyor..."));
    QVERIFY(!part->saveButton()->isEnabled());
    // In Qt a click on a disabled button does nothing, which is what this attempt relies on.
    part->saveButton()->click();
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    // Changes the product while the read for pr1 is still open, so two checks overlap.
    choose(part->productCombo(), QStringLiteral("pr2"));
    QVERIFY(waitUntil([&] { return part->checkState() == PartCheckState::Known; }));
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Kullanılabilir: 2"));
    // The held read plus two pages. The last query continues at the nextOffset of the page before
    // it and names the warehouse but no product, which is why rows of other products can come
    // back.
    QCOMPARE(f.readsOf(kBalances), 3);
    QCOMPARE(f.queryOf(kBalances, 2), (QStringList{"warehouseId=w1", "limit=200", "offset=200"}));
    // Lets the outdated answer for pr1 arrive last. If it were accepted, the label would change
    // from 2 to 50.
    f.server.release(QStringLiteral("first"));
    // The server must have let the answer go and the client must have handled it before the label
    // is compared; an earlier look would prove nothing.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("first")) == 0; }));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Kullanılabilir: 2"));
    QVERIFY(part->saveButton()->isEnabled());
    QVERIFY(f.changes().isEmpty()); // nothing left while the check ran

    f.server.on("POST", apiRoute(kJ1 + QStringLiteral("/parts")), envelopeOk(Json{{"id", "p9"}}));
    // A decimal comma is accepted: "1,5" is sent as the number 1.5, which is within the 2
    // available.
    part->quantityField()->setText(QStringLiteral("1,5"));
    const int jobReads = f.readsOf(kJ1);
    part->saveButton()->click();
    // Success closes the part dialog and makes the detail read the job again, which brings in the
    // new part.
    QVERIFY(waitUntil([&] { return !part && f.readsOf(kJ1) == jobReads + 1 && !dialog->busy(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(bodyOf(f.changes().front()),
             QStringLiteral(R"({"warehouseId":"w1","productId":"pr2","quantity":1.5,"unitCost":null,"note":null})"));
    QCOMPARE(f.notifier.notices.back(),
             (Notice{NoticeType::Success, QStringLiteral("Parça Kullanımı Kaydedildi"),
                     QStringLiteral("Parça seçilen depodan gerçek stok çıkışı olarak işlendi.")}));
}

void TestFieldServiceModule::partDialogRefusesAboveStockAndUnreadable()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    // PAUSED is the other status that allows parts. Without a default warehouse the dialog opens
    // with neither of its two choices made.
    Json noDefault = job(QStringLiteral("PAUSED"));
    noDefault.erase("defaultWarehouseId");
    FieldServiceDetailDialog *dialog = f.detail(screen, noDefault);
    QVERIFY(dialog);
    QPointer<FieldServicePartDialog> part = dialog->openPartUse();
    QCOMPARE(part->warehouseCombo()->currentIndex(), -1);
    // Nothing chosen: named, nothing sent.
    part->saveButton()->click();
    // With nothing chosen there is no check to wait for, so the button can be pressed and answers
    // with a notice.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Eksik Bilgi"));

    // This row states availableQuantity directly instead of a quantity and a reserved amount; the
    // 5 is taken as it stands.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(balancePage(Json::parse(R"([{"warehouseId":"w2","productId":"pr1","availableQuantity":5}])"),
                                       false, 0)));
    choose(part->warehouseCombo(), QStringLiteral("w2"));
    choose(part->productCombo(), QStringLiteral("pr1"));
    QVERIFY(waitUntil([&] { return part->checkState() == PartCheckState::Known; }));
    // Just 0,01 over the 5 available, so the limit is compared with the decimals and not on whole
    // units. The notice writes the number with a comma, as it was typed.
    part->quantityField()->setText(QStringLiteral("5,01"));
    part->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 2; }));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Error, QStringLiteral("Kullanılabilir Stok Yetersiz"),
                                                QStringLiteral("İstenen 5,01, kullanılabilir 5.")}));
    // Comma and point together are not interpreted. The notice is "Eksik Bilgi" and not the one
    // about too little stock, which shows that the text was refused as a number before being
    // compared with 5.
    part->quantityField()->setText(QStringLiteral("1,234.5"));
    part->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 3; }));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Eksik Bilgi"));
    // After a refusal the dialog stays open with its entries, so the user can correct them.
    QVERIFY(part->isVisible());
    QVERIFY(f.changes().isEmpty());
}

// A read that fails part-way is not a 0: the dialog says the stock could not be checked, keeps
// "Stoktan Kullan" off and offers a retry, which checks again.
void TestFieldServiceModule::partCheckFailureIsToldAndRetried()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    FieldServiceDetailDialog *dialog = f.detail(screen, job(QStringLiteral("IN_PROGRESS")));
    QVERIFY(dialog);
    QPointer<FieldServicePartDialog> part = dialog->openPartUse();
    // A page that says "more" but gives no offset to go on with: the read stops short.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    balancePage(Json::parse(R"([{"warehouseId":"w1","productId":"pr2","quantity":9}])"), true, 0)));
    // Waits in line for the retry. The incomplete page before it holds a pr2 row and none for pr1,
    // so a dialog that trusted it would report 0 for pr1.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    balancePage(Json::parse(R"([{"warehouseId":"w1","productId":"pr1","quantity":4}])"), false, 0)));
    choose(part->productCombo(), QStringLiteral("pr1"));
    QVERIFY(waitUntil([&] { return part->checkState() == PartCheckState::Failed; }));
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Kullanılabilir stok kontrol edilemedi."));
    QVERIFY(part->retryButton()->isVisible());
    QVERIFY(!part->saveButton()->isEnabled());
    // Calls save() directly, since the disabled button would swallow a click. The refusal has to
    // be in save() itself as well.
    awaitTask(part->save());
    QVERIFY(f.changes().isEmpty());

    // The retry starts the check from the beginning and gets the second answer, so 4 is shown and
    // saving is possible again.
    part->retryButton()->click();
    QVERIFY(waitUntil([&] { return part->checkState() == PartCheckState::Known; }));
    QCOMPARE(part->availabilityLabel()->text(), QStringLiteral("Kullanılabilir: 4"));
    QVERIFY(!part->retryButton()->isVisible());
    QVERIFY(part->saveButton()->isEnabled());
}

void TestFieldServiceModule::createAndFilter()
{
    Fixture f;
    FieldServiceModule *screen = f.screen();
    QVERIFY(screen->createButton()->isVisible());
    // Creation is answered with 201 and the new id; this one answer serves both jobs created
    // below.
    f.server.on("POST", apiRoute(kJobs), envelopeOk(Json{{"id", "j9"}}, {}, 201));

    QPointer<FieldServiceCreateDialog> create = screen->openCreate();
    // A new job starts at NORMAL priority and with no customer, so the customer has to be a
    // deliberate choice.
    QCOMPARE(formComboValue(namedCombo(create, "fieldServicePriority")),
             std::optional<QString>(QStringLiteral("NORMAL")));
    QCOMPARE(namedCombo(create, "fieldServiceAccount")->currentIndex(), -1);
    namedField(create, "fieldServiceCode")->setText(QStringLiteral("FS-9"));
    namedField(create, "fieldServiceTitle")->setText(QStringLiteral("Kombi kurulumu"));
    // Code and title are filled in and the customer is not. One missing field is enough for the
    // notice, which names the three required ones together.
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back(),
             (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                     QStringLiteral("Servis kodu, başlık ve müşteri/cari seçimi zorunludur.")}));
    QVERIFY(f.changes().isEmpty());
    // Goes on in the same dialog: the refusal kept the code and the title.
    choose(namedCombo(create, "fieldServiceAccount"), QStringLiteral("a2"));
    // A first task made of blanks counts as none, so the body below ends with an empty task list
    // instead of a task without a title.
    namedField(create, "fieldServiceFirstTask")->setText(QStringLiteral("   "));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !create; }));

    create = screen->openCreate();
    namedField(create, "fieldServiceCode")->setText(QStringLiteral("FS-10"));
    namedField(create, "fieldServiceTitle")->setText(QStringLiteral("Bakım"));
    choose(namedCombo(create, "fieldServiceAccount"), QStringLiteral("a1"));
    choose(namedCombo(create, "fieldServiceWarehouse"), QStringLiteral("w2"));
    choose(namedCombo(create, "fieldServicePriority"), QStringLiteral("URGENT"));
    // The blanks around the title are trimmed, and the task is sent as number 1 and required.
    namedField(create, "fieldServiceFirstTask")->setText(QStringLiteral(" Elektrik bağlantısını kontrol et "));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !create; }));
    const QStringList bodies = f.bodiesTo(kJobs);
    QCOMPARE(bodies.size(), 2);
    QVERIFY(bodies[0].endsWith(QStringLiteral(R"("tasks":[]})")));
    // Fields left open are sent as null and not left out, while metadata goes as an empty object.
    // The text comparison holds the server's full contract for a new job in one place.
    QCOMPARE(
        bodies[1],
        QStringLiteral(
            R"({"branchId":null,"accountId":"a1","defaultWarehouseId":"w2","assignedUserId":null,"code":"FS-10","title":"Bakım","priority":"URGENT","addressText":null,"description":null,"metadata":{},"tasks":[{"sequenceNo":1,"title":"Elektrik bağlantısını kontrol et","required":true}]})"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Servis Kaydı Oluşturuldu"));

    // Choosing only records; "Filtrele" sends what is chosen.
    QVERIFY(waitUntil([&] { return f.readsOf(kJobs) >= 2; })); // each creation read the jobs again
    QVERIFY(waitForClientIdle(*f.api));
    // Counted once the client is idle, so a late reload from the creations cannot be mistaken for
    // a read by the filter.
    const int before = f.readsOf(kJobs);
    choose(screen->priorityCombo(), QStringLiteral("URGENT"));
    // Waiting for idle gives a wrongly started read time to be counted before the number is
    // compared.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kJobs), before);
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kJobs) == before + 1; }));
    QCOMPARE(f.queryOf(kJobs, before), (QStringList{"limit=100", "offset=0", "priority=URGENT"}));
    // The priority chosen earlier is still set, so this filter sends both values, the status
    // before the priority.
    choose(screen->statusCombo(), QStringLiteral("PAUSED"));
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kJobs) == before + 2; }));
    QCOMPARE(f.queryOf(kJobs, before + 1), (QStringList{"limit=100", "offset=0", "status=PAUSED", "priority=URGENT"}));

    // A second panel with the reading right alone, beside the first: the screen opens, but without
    // the create button.
    Fixture reader(kReader);
    QVERIFY(!reader.screen()->createButton()->isVisible());
}

// Without an id a job opens no detail and its detail offers only "Kapat"; a task or part without
// one has no menu or "Geri Al", and the operations send nothing for a blank id.
void TestFieldServiceModule::recordsWithoutIdOfferNothing()
{
    Fixture f;
    // The job has tasks and parts and is IN_PROGRESS, so it would offer plenty if it had an id.
    f.serveList(kJobs, Json::array({job(QStringLiteral("IN_PROGRESS"), QString())}));
    FieldServiceModule *screen = f.screen();
    awaitTask(f.stock().loadFieldServiceJobs());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 1; }));
    QVERIFY(!screen->cards().front()->detailButton());
    // Two blanks are treated like an empty id, so no dialog opens and no request with a broken
    // path is made.
    QVERIFY(!screen->openDetail(QStringLiteral("  ")));
    // The operations are called directly because the screen has no control that would reach them
    // with a blank id. They check the job, task or part id themselves and report failure.
    QVERIFY(!awaitTask(f.stock().fieldServiceAction(QString(), QStringLiteral("start"))));
    QVERIFY(!awaitTask(f.stock().completeFieldServiceTask(QStringLiteral("j1"), QString(), QStringLiteral("DONE"))));
    QVERIFY(!awaitTask(f.stock().reverseFieldServicePart(QStringLiteral("j1"), QString(), QStringLiteral("Neden"))));
    QVERIFY(!awaitTask(f.stock().useFieldServicePart(QStringLiteral(" "), Json::object())));
    QVERIFY(!awaitTask(f.stock().getFieldServiceJob(QString())));
    QVERIFY(f.changes().isEmpty());
    // Nothing may be kept for later either: a change without an id would otherwise be sent on the
    // next replay.
    QVERIFY(f.outboxBodies().empty());
}

// The server stopped: a part use is kept, told as such, and lowers only that warehouse's cached
// balance; a second equal use is a second change; reversing the known part shows it reversed on
// the job read again; a job step shows its status in the detail and the list. Back online the
// replays keep each key.
void TestFieldServiceModule::keptOfflineWithStockAndReplayed()
{
    Fixture f;
    // What the offline part relies on has to be read while the server still answers: the jobs, the
    // balances as a whole and, further down, those of warehouse w1.
    f.serveList(kJobs, Json::array({job(QStringLiteral("IN_PROGRESS"))}));
    f.server.on("GET", apiRoute(kJ1), envelopeOk(job(QStringLiteral("IN_PROGRESS"))));
    f.serveList(kBalances, Json::parse(R"([{"warehouseId":"w1","productId":"pr1","quantity":10},
                                          {"warehouseId":"w2","productId":"pr1","quantity":7}])"));
    FieldServiceModule *screen = f.screen();
    awaitTask(f.stock().loadFieldServiceJobs());
    awaitTask(f.core().loadStockBalances());
    // The part dialog checks stock by warehouse. This read leaves a copy it can fall back on, so
    // the check can still reach Known after the server stops.
    awaitTask(f.core().getWarehouseStockBalances(QStringLiteral("w1")));
    FieldServiceDetailDialog *dialog = f.detail(screen, job(QStringLiteral("IN_PROGRESS")));
    QVERIFY(dialog);
    f.goOffline();
    // Gives the shown balance of pr1 in a warehouse. A missing row or an unreadable quantity gives
    // -1, which cannot pass for one of the expected balances.
    const auto balanceOf = [&](const char *warehouse) {
        for (const Json &row : f.core().stockBalances.get())
            if (jsonText(jsonMember(row, "warehouseId")) == warehouse
                && jsonText(jsonMember(row, "productId")) == "pr1")
                return panelReadNumber(jsonMember(row, "quantity")).value_or(-1);
        return -1.0;
    };

    // Two uses with the same product, warehouse and opening quantity of 1. They must stay two
    // changes: the balance of w1 goes from 10 to 9 to 8.
    for (int use = 1; use <= 2; ++use) {
        QPointer<FieldServicePartDialog> part = dialog->openPartUse();
        choose(part->productCombo(), QStringLiteral("pr1"));
        QVERIFY(waitUntil([&] { return part->checkState() == PartCheckState::Known; }));
        part->saveButton()->click();
        QVERIFY(waitUntil([&] { return !part && !dialog->busy(); }));
    }
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // Lowering the cached balance may finish after the dialog has closed, so this waits for 8
    // instead of comparing at once.
    QVERIFY(waitUntil([&] { return balanceOf("w1") == 8; }));
    QCOMPARE(balanceOf("w2"), 7.0);

    f.prompter.answers = {QStringLiteral("Yanlış parça")};
    // Button 0 now belongs to the later of the two uses, not to p1. That part has quantity 1, so
    // w1 goes from 8 to 9; giving back p1 with its 2 would make it 10.
    dialog->reverseButton(0)->click();
    QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->texts().parts.at(0).reversed; }));
    // The reversed part's stock comes back to its warehouse.
    awaitTask(f.core().loadStockBalances());
    QVERIFY(waitUntil([&] { return balanceOf("w1") == 9; }));
    QCOMPARE(balanceOf("w2"), 7.0);

    // The kept step has to show in two places: the detail holds the raw status, and the card in
    // the list holds its label.
    dialog->button(QStringLiteral("pause"))->click();
    QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->texts().status == QLatin1String("PAUSED"); }));
    QVERIFY(waitUntil([&] {
        return !screen->cards().empty() && screen->cards().front()->texts().status == QStringLiteral("Duraklatıldı");
    }));
    // None of the steps so far may claim success, since the server has received none of them.
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.title, panelQueuedTitle());

    // Two uses, one reversal and one pause; the limit of 10 leaves room for an unwanted fifth
    // entry to show up.
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(10));
    QCOMPARE(outbox.size(), std::size_t(4));
    QStringList keys;
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it)
        keys.append(textAt(*it, "idempotency_key"));
    // Four different keys: the two equal uses must not share one, or the server could take the
    // second for a repeat of the first.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 4);

    // Drops the answers of the first half, so the replay meets just the routes set here. The
    // catch-all ones answer the reads and the steps with no route of their own.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json::object()));
    // A real server names each part it records.
    f.server.on("POST", apiRoute(kJ1 + QStringLiteral("/parts")), envelopeOk(Json{{"id", "p8"}}));
    // The second use gets p9. The reversal belongs to that use, so its path must end up naming p9
    // and not p8.
    f.server.on("POST", apiRoute(kJ1 + QStringLiteral("/parts")), envelopeOk(Json{{"id", "p9"}}));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList replayedKeys;
    QStringList replayedPaths;
    // While the server was stopped no change could reach it, so what is recorded here comes from
    // the replay.
    for (const RecordedRequest &request : f.changes()) {
        replayedKeys.append(QString::fromLatin1(request.header("Idempotency-Key")));
        replayedPaths.append(pathOf(request));
    }
    // Every replay carries the key its change was kept with.
    for (const QString &key : replayedKeys)
        QVERIFY(keys.contains(key));
    // The reversal was made on the newest part, kept offline: it is sent once the server has
    // named that part.
    QCOMPARE(replayedPaths, (QStringList{kJ1 + QStringLiteral("/parts"), kJ1 + QStringLiteral("/parts"),
                                         kJ1 + QStringLiteral("/parts/p9/reverse"), kJ1 + QStringLiteral("/pause")}));
    QCOMPARE(replayedKeys.size(), 4);
}

void TestFieldServiceModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    // The module has to appear in the default frame and in the professional one.
    QVERIFY(f.switchShows<FieldServiceModule>(QStringLiteral("saha")));
    QVERIFY(f.switchShows<FieldServiceModule>(QStringLiteral("saha"), PanelFrameKind::professional));
    // Besides the sidebar, typing "saha servis" as a quick command must lead to this module.
    QVERIFY(reachedFromSidebarAndQuickCommand<FieldServiceModule>(f, QStringLiteral("saha"),
                                                                  QStringLiteral("saha servis")));
}

void TestFieldServiceModule::screenshots()
{
    Fixture f;
    // Three jobs that differ in status and priority; the second has no planned start, so the
    // picture also covers a card without a date.
    f.serveList(kJobs,
                Json::array({job(QStringLiteral("IN_PROGRESS")),
                             Json::parse(R"({"id":"j2","code":"FS-8","title":"Kombi kurulumu","status":"DRAFT",
                                      "priority":"NORMAL","accountName":"Ada Market"})"),
                             Json::parse(R"({"id":"j3","code":"FS-3","title":"Jeneratör bakımı","status":"COMPLETED",
                                      "priority":"LOW","accountName":"Kuzey Yapı","scheduledStart":"2026-03-01T09:00:00"})")}));
    FieldServiceModule *screen = f.screen();
    awaitTask(f.stock().loadFieldServiceJobs());
    // The picture is taken after the three cards exist; earlier it would show the list still
    // filling.
    QVERIFY(waitUntil([&] { return screen->cards().size() == 3; }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("field-service-jobs"), QSize(640, 900)));
    // The callback opens and fills in a dialog of its own when it is called, so a picture does not
    // depend on a dialog from an earlier one.
    QVERIFY(shootInBothThemes(QStringLiteral("field-service-create"), [&]() -> QWidget * {
        FieldServiceCreateDialog *dialog = screen->openCreate();
        namedField(dialog, "fieldServiceCode")->setText(QStringLiteral("FS-9"));
        namedField(dialog, "fieldServiceTitle")->setText(QStringLiteral("Kombi kurulumu"));
        return dialog;
    }));
    f.server.on("GET", apiRoute(kJ1), envelopeOk(job(QStringLiteral("IN_PROGRESS"))));
    QVERIFY(shootInBothThemes(QStringLiteral("field-service-detail"), [&]() -> QWidget * {
        FieldServiceDetailDialog *dialog = screen->openDetail(QStringLiteral("j1"));
        // Waits for the job, so that the picture shows its content and not the loading state.
        waitUntil([&] { return !dialog->loading(); });
        return dialog;
    }));
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    balancePage(Json::parse(R"([{"warehouseId":"w1","productId":"pr1","quantity":12}])"), false, 0)));
    // This detail stays open as the parent of the part dialogs built in the callback below.
    FieldServiceDetailDialog *dialog = screen->openDetail(QStringLiteral("j1"));
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("field-service-part"), [&]() -> QWidget * {
        // Built directly instead of through openPartUse(), with the job handed over as a record.
        // The detail is its parent, so in Qt it also owns the dialog.
        FieldServicePartDialog *part = new FieldServicePartDialog(f.panel->core(), f.panel->stock(),
                                                                  QStringLiteral("j1"), job("IN_PROGRESS"), dialog);
        part->open();
        choose(part->productCombo(), QStringLiteral("pr1"));
        // Waits for the finished check, so the picture shows the available 12 and not the text of
        // a running check.
        waitUntil([&] { return part->checkState() == PartCheckState::Known; });
        return part;
    }));
}

KORVANE_TEST_MAIN(TestFieldServiceModule)

} // namespace tst_fieldservicemodule
#include "tst_fieldservicemodule.moc"
