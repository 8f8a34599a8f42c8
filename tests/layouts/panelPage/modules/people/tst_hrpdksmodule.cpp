// The attendance screen and its two forms against the workspace controller and the local server:
// the filter, the views and their states, opening a card, the bodies
// of a new card, an edit and a punch, the keys of the forms, the offline path, how a new user
// reaches the screen, and pictures of both views and the forms.
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrPdksDialogs.h"
#include "layouts/panelPage/modules/people/hrPdksModule.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/professional/panelSidebar.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_hrpdksmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Drives the attendance screen as a user would and checks what reaches the local server. A test
// builds its own Fixture, which puts cards, days and branches straight into the shared state, so
// no request is made until the screen starts one. From there a click, key or dialog leads to a
// request, the server records it, and the answer changes the lists, the notices and the dialog.
// Both lists share the flag hrLoading, so waits pair the number of reads with that flag being off;
// the number alone can be right before the answer is stored.
const QString kEmployees = QStringLiteral("/companies/c1/hr/employees");
const QString kAttendance = QStringLiteral("/companies/c1/hr/attendance");
const QString kPunch = QStringLiteral("/companies/c1/hr/attendance/punch");
// The query of a read without a filter. The filter tests append to it, so the order of the parts
// counts.
const QStringList kFirstPage = {QStringLiteral("limit=100"), QStringLiteral("offset=0")};
// The rights a Fixture has when a test names none: read and manage for both views, and the
// branches.
const QStringList kManager = {QStringLiteral("hr.attendance.read"), QStringLiteral("hr.attendance.manage"),
                              QStringLiteral("hr.employee.read"), QStringLiteral("hr.employee.manage"),
                              QStringLiteral("branch.read")};
// Reads both views and manages neither, so no create, edit or punch is offered.
const QStringList kReader = {QStringLiteral("hr.attendance.read"), QStringLiteral("hr.employee.read")};

// The tests pick cards by index, so new ones belong at the end, and counts such as five rows have
// to follow. Each card carries a case: e2 has a branch that is not in the branch list and a hire
// date with a time, e3 a status in lower case, e4 is passive, and e5 has left.
const Json kCards = Json::parse(R"([
  {"id":"e1","personnelNo":"P-001","firstName":"Ayşe","lastName":"Kaya","title":"Muhasebe Uzmanı",
   "department":"Finans","email":"ayse@ornek.com","phone":"0532 000 00 01","branchId":"b1","branchName":"Merkez Şube",
   "hireDate":"2024-02-01","status":"ACTIVE"},
  {"id":"e2","personnelNo":"P-002","firstName":"Bora","lastName":"Demir","title":"Depo Sorumlusu",
   "department":"Lojistik","branchId":"b9","branchName":"Kapanan Depo","hireDate":"2023-09-15T00:00:00Z",
   "leaveDate":null,"status":"ACTIVE"},
  {"id":"e3","personnelNo":"P-003","firstName":"Cemre","lastName":"Aydın","department":"Satış","status":"active"},
  {"id":"e4","personnelNo":"P-004","firstName":"Deniz","lastName":"Yıldız","department":"Satış",
   "status":"PASSIVE","branchName":"Merkez Şube"},
  {"id":"e5","personnelNo":"P-005","firstName":"Emre","lastName":"Şahin","department":"Finans","status":"LEFT",
   "leaveDate":"2025-12-31"}
])");

// b2 has no status and is still offered in the form; b3 is archived and is not.
const Json kBranches = Json::parse(R"([
  {"id":"b1","name":"Merkez Şube","status":"ACTIVE"},
  {"id":"b2","name":"Ankara Şube"},
  {"id":"b3","name":"İzmir Eski","status":"ARCHIVED"}
])");

// The moments are in UTC and shown in Istanbul time, three hours later. a1 has its overtime as
// text and a nested employee, a2 has no check-out, and a3 has its name in the record itself and
// "open" in lower case.
const Json kDays = Json::parse(R"([
  {"id":"a1","employee":{"firstName":"Ayşe","lastName":"Kaya","personnelNo":"P-001"},"workDate":"2026-03-03",
   "status":"CLOSED","firstIn":"2026-03-03T05:58:00Z","lastOut":"2026-03-03T15:20:00Z","workedMinutes":562,
   "overtimeMinutes":"82"},
  {"id":"a2","employee":{"firstName":"Bora","lastName":"Demir"},"workDate":"2026-03-04","status":"OPEN",
   "firstIn":"2026-03-04T06:05:00Z","workedMinutes":0},
  {"id":"a3","firstName":"Cemre","lastName":"Aydın","workDate":"2026-03-04","status":"open",
   "firstIn":"2026-03-04T06:30:00Z","workedMinutes":95,"overtimeMinutes":0}
])");

// The lists of the shared state are assigned as vectors, while the samples are JSON arrays.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Panel, local server and notifier for one test, with the lists already filled.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        // The expected texts and days are those of Istanbul, so the zone of the computer running
        // the test must not show through.
        useTimeZone("Europe/Istanbul");
        // Assigning sends no request, so the count of reads starts at zero and a later read can be
        // traced to the action under test.
        panel->people().hrEmployees.assign(listOf(kCards));
        panel->people().hrAttendance.assign(listOf(kDays));
        panel->core().branches.assign(listOf(kBranches));
    }
    // A reload started by a save stores its answer in the offline cache: it ends first.
    ~Fixture() { waitForClientIdle(*api); }

    // Built on the first call and not with the Fixture, so a test can change the lists or the
    // server's answers before the screen exists. Later calls return the same screen.
    HrPdksModule *screen()
    {
        if (!m_screen)
            m_screen = new HrPdksModule(panel->core(), panel->people(), &host);
        return m_screen;
    }

    // The ids of the remembered records in their stored order, so comparing with a list also shows
    // that nothing else was remembered.
    QStringList entityIds() const
    {
        QStringList ids;
        for (const Json &entry : panel->core().recentEntities.get())
            ids << textAt(entry, "id");
        return ids;
    }

    // Waits for the given total of employee reads since the Fixture was built and for the loading
    // flag to drop. The server counts a request before its answer is stored, so the count alone
    // would be too early.
    bool reloadedEmployees(int reads)
    {
        return waitUntil([&] { return readsOf(kEmployees) == reads && !panel->people().hrLoading.get(); });
    }

private:
    // Null until screen() is called; the host is handed to the screen as its parent.
    HrPdksModule *m_screen = nullptr;
};

// Choosing as a user does. Qt does not emit activated when the index is set from code, so it is
// emitted by hand; code that listens for a real choice would otherwise miss it.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Fills the three required fields of the employee form and nothing else. The spaces around the
// number and the first name let the body show that they are trimmed: " P-010 " has to be sent as
// "P-010".
void fillNew(HrEmployeeDialog *dialog)
{
    namedPart<PanelTextField>(dialog, "hrPersonnelNo")->setText(QStringLiteral(" P-010 "));
    namedPart<PanelTextField>(dialog, "hrFirstName")->setText(QStringLiteral(" Fatma "));
    namedPart<PanelTextField>(dialog, "hrLastName")->setText(QStringLiteral("Çelik"));
}

} // namespace

// The slots follow the use of the screen: reading, opening a card, the two forms, then the offline
// path and the ways in.
class TestHrPdksModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    // Reads and views
    void filterAndChips_data();
    void filterAndChips();
    void listsSayWhenCutShort();
    void viewsAndActionsByRight_data();
    void viewsAndActionsByRight();
    void loadingAndEmptyStates();
    void attendanceCards();

    // Opening a card
    void openingACard_data();
    void openingACard();
    void editActionRemembersNothing();

    // The employee form
    void createRefusedWithoutRequired_data();
    void createRefusedWithoutRequired();
    void createSendsTheBody();
    void shortcutDuringSaveSendsNothingMore();
    void editSendsTheWholeCard_data();
    void editSendsTheWholeCard();
    void formsCloseWithoutQuestion();

    // The punch
    void punchOffersActiveCards();
    void punchWithoutChoiceRefused();
    void punchSendsTheMoment_data();
    void punchSendsTheMoment();

    // Offline and reachability
    void keptOfflineClosesWithTheQueuedNotice();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// Qt Test calls this after each row, failed or not. Refused forms stay open on purpose, and none
// of them may carry over into the next row, where a search for a shown dialog could find it.
void TestHrPdksModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// ---- Reads and views ----

void TestHrPdksModule::filterAndChips_data()
{
    QTest::addColumn<QString>("how"); // "filter", "enter", "refresh" or "chip"
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("status"); // index in the status filter; 0 is "Tüm Durumlar"
    QTest::addColumn<QStringList>("query");

    // Index 2 of the status filter is sent as PASSIVE, after the page and before the trimmed
    // search text.
    const QStringList passive = kFirstPage + QStringList{QStringLiteral("status=PASSIVE"), QStringLiteral("q=Ayşe K")};
    QTest::newRow("Filtrele: trimmed") << "filter" << QStringLiteral("  Ayşe K ") << 2 << passive;
    QTest::newRow("Enter in the search") << "enter" << QStringLiteral("  Ayşe K ") << 2 << passive;
    QTest::newRow("Yenile: the filter too") << "refresh" << QStringLiteral("  Ayşe K ") << 2 << passive;
    // A blank search and index 0 add no keys at all, so the server gets no empty "q=" or
    // "status=".
    QTest::newRow("blank search and every status: left out") << "filter" << QStringLiteral("   ") << 0 << kFirstPage;
    // Search and status are both set here, yet the chip asks for the plain first page. It is the
    // one way in this table that ignores the filter.
    QTest::newRow("Personel Kartları: without the filter") << "chip" << QStringLiteral("Ayşe") << 3 << kFirstPage;
}

void TestHrPdksModule::filterAndChips()
{
    QFETCH(QString, how);
    QFETCH(QString, search);
    QFETCH(int, status);
    QFETCH(QStringList, query);
    Fixture f;
    HrPdksModule *screen = f.screen();
    // Set from code, with spaces in most rows; the field must later show the same text, spaces
    // included.
    screen->searchField()->setText(search);
    choose(screen->statusCombo(), status);
    QCOMPARE(f.readsOf(kEmployees), 0); // choosing only changes the filter

    // Four ways to start a read, told apart by the row; whatever is not one of the first three
    // names is the chip.
    if (how == QLatin1String("filter"))
        screen->filterButton()->click();
    else if (how == QLatin1String("enter"))
        QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
    else if (how == QLatin1String("refresh"))
        screen->refreshButton()->click();
    else
        screen->tabs()->chips().front()->click();

    // One action, one read.
    QVERIFY(f.reloadedEmployees(1));
    QCOMPARE(f.queryOf(kEmployees), query);
    // The filter card keeps what it shows.
    QCOMPARE(screen->searchField()->text(), search);
    QCOMPARE(screen->statusCombo()->currentIndex(), status);
    // The click on the first chip selects the view that is already open, so the view stays the
    // same in each row.
    QCOMPARE(screen->tab(), HrPdksModule::View::Employees);
}

void TestHrPdksModule::listsSayWhenCutShort()
{
    Fixture f;
    // The page size is 100 but the page holds 5 cards, and hasMore is true. The notice therefore
    // has to count the rows received and not repeat the limit.
    Json page = Json{{"items", kCards}, {"pagination", {{"limit", 100}, {"offset", 0}, {"hasMore", true}}}};
    f.server.on("GET", apiRoute(kEmployees), envelopeOk(page));
    // The same page with the days in place of the cards, so the attendance answer also says that
    // there is more.
    page["items"] = kDays;
    f.server.on("GET", apiRoute(kAttendance), envelopeOk(page));
    HrPdksModule *screen = f.screen();
    f.showOnPage(screen);
    // Rows assigned by the Fixture come without paging data, so nothing is said to be cut short
    // yet.
    QVERIFY(!screen->employeeList()->truncatedShown());
    // Loads through the controller and not through a button, and waits until the answer is stored.
    awaitTask(f.people().loadHrEmployees());
    QVERIFY(screen->employeeList()->truncatedShown());
    QCOMPARE(screen->employeeList()->truncatedNotice()->text(),
             QStringLiteral("İlk 5 kayıt gösteriliyor; aramayı daraltın."));

    // The last chip is attendance; opening that view is what reads its list.
    screen->tabs()->chips().back()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kAttendance) == 1 && !f.people().hrLoading.get(); }));
    QVERIFY(screen->attendanceList()->truncatedShown());
    QCOMPARE(screen->attendanceList()->truncatedNotice()->text(),
             QStringLiteral("İlk 3 kayıt gösteriliyor; aramayı daraltın."));
}

void TestHrPdksModule::viewsAndActionsByRight_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("punch");
    QTest::newRow("manager") << kManager << true << true;
    QTest::newRow("reader") << kReader << false << false;
    // Separates the two rights: this user may punch without being allowed to create an employee,
    // or even to read the list of employees.
    QTest::newRow("attendance manager only")
        << QStringList{QStringLiteral("hr.attendance.read"), QStringLiteral("hr.attendance.manage")} << false << true;
}

// Each view has its own action, each for its own right; the chips show to everyone.
void TestHrPdksModule::viewsAndActionsByRight()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, create);
    QFETCH(bool, punch);
    Fixture f(rights);
    HrPdksModule *screen = f.screen();
    QCOMPARE(screen->tabs()->chips().size(), std::size_t(2));
    // The view a user meets first, whatever the rights.
    QCOMPARE(screen->tabs()->selectedChip()->text(), QStringLiteral("Personel Kartları"));
    // The screen is not shown in this test, so isVisible would be false for each button.
    // isVisibleTo asks whether the button would show if the screen did.
    QCOMPARE(screen->createButton()->isVisibleTo(screen), create);
    // Hidden here even for a user who may punch, because the action belongs to the other view.
    QVERIFY(!screen->punchButton()->isVisibleTo(screen));
    QVERIFY(screen->employeeList()->isVisibleTo(screen));
    QVERIFY(!screen->attendanceList()->isVisibleTo(screen));

    screen->tabs()->chips().back()->click();
    QCOMPARE(screen->tab(), HrPdksModule::View::Attendance);
    QCOMPARE(screen->tabs()->selectedChip()->text(), QStringLiteral("Giriş / Çıkış Kayıtları"));
    QVERIFY(!screen->createButton()->isVisibleTo(screen));
    QCOMPARE(screen->punchButton()->isVisibleTo(screen), punch);
    QVERIFY(!screen->employeeList()->isVisibleTo(screen));
    QVERIFY(screen->attendanceList()->isVisibleTo(screen));
    // Ends the read started by the chip, so the count of employee reads is taken when nothing is
    // under way.
    QVERIFY(waitUntil([&] { return f.readsOf(kAttendance) == 1 && !f.people().hrLoading.get(); }));
    // Changing to attendance must not read the employees as well.
    QCOMPARE(f.readsOf(kEmployees), 0);
}

void TestHrPdksModule::loadingAndEmptyStates()
{
    Fixture f;
    HrPdksModule *screen = f.screen();
    QCOMPARE(screen->employeeList()->state(), ModuleListState::Rows);
    // The passive card and the one of the person who left count too: the list is not narrowed to
    // active people, unlike the picker of the punch.
    QCOMPARE(screen->table()->model()->rowCount(), 5);
    // The one HR flag: rows give way to the loading state, and the refresh waits.
    f.people().hrLoading.set(true);
    QVERIFY(screen->employeeList()->loadingState());
    const QStringList loading = labelTexts(screen->employeeList()->loadingState(), {});
    QVERIFY2(loading.contains(QStringLiteral("Personeller yükleniyor")), qPrintable(loading.join(u'|')));
    QVERIFY(loading.contains(QStringLiteral("Firma çalışan kartları hazırlanıyor.")));
    QVERIFY(!screen->refreshButton()->isEnabled());
    // The attendance list is not the open view, but it follows the same flag and shows its own
    // loading text.
    QVERIFY(screen->attendanceList()->loadingState());
    QVERIFY(
        labelTexts(screen->attendanceList()->loadingState(), {}).contains(QStringLiteral("PDKS kayıtları yükleniyor")));
    // The flag goes down before the lists are emptied, so what is checked is the state after a
    // finished read that found nothing.
    f.people().hrLoading.set(false);
    f.people().hrEmployees.assign({});
    f.people().hrAttendance.assign({});
    QVERIFY(screen->employeeList()->emptyState());
    QStringList empty = labelTexts(screen->employeeList()->emptyState(), {});
    QVERIFY2(empty.contains(QStringLiteral("Personel kartı bulunamadı")), qPrintable(empty.join(u'|')));
    QVERIFY(empty.contains(
        QStringLiteral("İlk çalışanınızı ekleyerek PDKS ve İK finans süreçlerini kullanmaya başlayabilirsiniz.")));
    // Checked without changing the view: a list keeps its state up to date while it is hidden.
    QVERIFY(screen->attendanceList()->emptyState());
    empty = labelTexts(screen->attendanceList()->emptyState(), {});
    QVERIFY2(empty.contains(QStringLiteral("PDKS kaydı bulunamadı")), qPrintable(empty.join(u'|')));
    QVERIFY(empty.contains(QStringLiteral("İlk giriş/çıkış kaydı oluşturulduğunda burada görünecektir.")));
}

// "open" in lower case reads "Çalışıyor" on its badge and still shows its minutes: the line's
// test is exact.
void TestHrPdksModule::attendanceCards()
{
    Fixture f;
    HrPdksModule *screen = f.screen();
    const std::vector<HrAttendanceCard *> cards = screen->attendanceList()->cards();
    QCOMPARE(cards.size(), std::size_t(3));
    // The name comes from the nested employee, the day from workDate.
    QCOMPARE(labelTexts(cards[0], QStringLiteral("hrAttendanceHeading")), QStringList{"Ayşe Kaya • 03.03.2026"});
    QCOMPARE(cards[0]->badge()->text(), QStringLiteral("Çıkış Yapıldı"));
    // 05:58 and 15:20 UTC are 08:58 and 18:20 in Istanbul.
    QCOMPARE(labelTexts(cards[0], QStringLiteral("hrAttendanceTimes")),
             QStringList{"Giriş: 03.03.2026 08:58 • Çıkış: 03.03.2026 18:20"});
    // 562 minutes are 9 hours and 22 minutes. The overtime "82" is text in the record and still
    // reads as 1 hour 22 minutes.
    QCOMPARE(labelTexts(cards[0], QStringLiteral("hrAttendanceDuration")),
             QStringList{"Çalışma: 9 sa 22 dk • Fazla mesai: 1 sa 22 dk"});
    // Exactly "OPEN": its 0 minutes are not shown, and a sentence says that the time is settled by
    // the check-out.
    QCOMPARE(cards[1]->badge()->text(), QStringLiteral("Çalışıyor"));
    QCOMPARE(labelTexts(cards[1], QStringLiteral("hrAttendanceDuration")),
             QStringList{"Çalışma süresi çıkış kaydıyla kesinleşir."});
    QCOMPARE(cards[2]->badge()->text(), QStringLiteral("Çalışıyor"));
    // 95 minutes give 1 hour 35; with no full hour the hour part is left out, so 0 reads "0 dk".
    QCOMPARE(labelTexts(cards[2], QStringLiteral("hrAttendanceDuration")),
             QStringList{"Çalışma: 1 sa 35 dk • Fazla mesai: 0 dk"});
}

// ---- Opening a card ----

void TestHrPdksModule::openingACard_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<Json>("card");
    QTest::addColumn<QString>("remembered"); // "" for nothing
    QTest::addColumn<bool>("edits");

    // A copy of the first card without its id; the next row adds employeeId to it, so the two rows
    // differ in that key alone.
    Json withoutId = kCards[0];
    withoutId.erase("id");
    Json onlyEmployeeId = withoutId;
    onlyEmployeeId["employeeId"] = "e1";
    QTest::newRow("manager: remembered, then edited") << kManager << kCards[0] << "e1" << true;
    QTest::newRow("reader: remembered only") << kReader << kCards[0] << "e1" << false;
    // Either key is enough to remember a card, but an edit needs "id".
    QTest::newRow("employeeId remembered, no edit without id") << kManager << onlyEmployeeId << "e1" << false;
    // A missing id must not be remembered under the "-" that stands for missing texts.
    QTest::newRow("no id at all: neither \"-\" nor an edit") << kManager << withoutId << "" << false;
}

void TestHrPdksModule::openingACard()
{
    QFETCH(QStringList, rights);
    QFETCH(Json, card);
    QFETCH(QString, remembered);
    QFETCH(bool, edits);
    Fixture f(rights);
    // The list holds just the card under test, so the row that is opened is also the one on the
    // screen.
    f.people().hrEmployees.assign({card});
    HrPdksModule *screen = f.screen();

    // Runs the open entry with the card itself, without a mouse position or a row number.
    screen->table()->runRowMenuEntry(card, QStringLiteral("__open"));

    // Some rows expect that nothing happens, so requests under way have to end before the checks,
    // or they could pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.entityIds(), remembered.isEmpty() ? QStringList() : QStringList{remembered});
    // front() on an empty list is undefined, so the details are read when a row expects an entry.
    if (!remembered.isEmpty()) {
        const Json &entry = f.core().recentEntities.get().front();
        QCOMPARE(textAt(entry, "moduleKey"), QStringLiteral("pdks"));
        QCOMPARE(textAt(entry, "type"), QStringLiteral("Personel"));
        QCOMPARE(textAt(entry, "title"), QStringLiteral("Ayşe Kaya"));
        QCOMPARE(textAt(entry, "subtitle"), QStringLiteral("P-001"));
    }
    HrEmployeeDialog *dialog = ModuleTestFixture::shownDialog<HrEmployeeDialog>();
    // The pointer is null when no form is shown, which is what the reader and the cards without an
    // id expect.
    QCOMPARE(dialog != nullptr, edits);
    // The row menu offers the edit only where the open would edit.
    QCOMPARE(screen->table()->rowMenuEntries(card).contains(QStringLiteral("Personeli Düzenle")), edits);
    // Opening and remembering a card must not send a change to the server.
    QVERIFY(f.changes().isEmpty());
}

void TestHrPdksModule::editActionRemembersNothing()
{
    Fixture f;
    HrPdksModule *screen = f.screen();
    // The edit entry of the row menu, not the open entry: the same form, but the card is not added
    // to the recent records.
    screen->table()->runRowMenuEntry(kCards[1], QStringLiteral("Personeli Düzenle"));
    QVERIFY(waitUntil([] { return ModuleTestFixture::shownDialog<HrEmployeeDialog>() != nullptr; }));
    QCOMPARE(ModuleTestFixture::shownDialog<HrEmployeeDialog>()->windowTitle(), QStringLiteral("Personeli Düzenle"));
    // Without this wait an entry added late would go unseen.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.core().recentEntities.get().empty());
}

// ---- The employee form ----

void TestHrPdksModule::createRefusedWithoutRequired_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("focused");
    // Each row leaves out one field and fills the other two, so the focused field can be told from
    // the row. Blank counts as missing, as the two spaces here show.
    QTest::newRow("no number") << QStringLiteral("  ") << QStringLiteral("Fatma") << QStringLiteral("Çelik")
                               << QStringLiteral("hrPersonnelNo");
    QTest::newRow("no first name") << QStringLiteral("P-9") << QString() << QStringLiteral("Çelik")
                                   << QStringLiteral("hrFirstName");
    QTest::newRow("blank last name") << QStringLiteral("P-9") << QStringLiteral("Fatma") << QStringLiteral(" ")
                                     << QStringLiteral("hrLastName");
}

void TestHrPdksModule::createRefusedWithoutRequired()
{
    QFETCH(QString, number);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, focused);
    Fixture f;
    // A QPointer becomes null when the dialog is deleted, so the check at the end can tell a
    // closed form from an open one.
    QPointer<HrEmployeeDialog> dialog = f.screen()->openCreate();
    namedPart<PanelTextField>(dialog, "hrPersonnelNo")->setText(number);
    namedPart<PanelTextField>(dialog, "hrFirstName")->setText(first);
    namedPart<PanelTextField>(dialog, "hrLastName")->setText(last);
    dialog->saveButton()->click();
    // Gives a request sent by mistake the time to be recorded before the list of changes is
    // checked.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Personel numarası, ad ve soyad zorunludur.")}}));
    QVERIFY(f.changes().isEmpty());
    // The form stays open with its values, so the user can add what is missing.
    QVERIFY(dialog && dialog->isVisible());
    // The focus sits on the input inside the field, while the object name is on the field around
    // it; hence the look at the parent.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && focus->parentWidget());
    QCOMPARE(focus->parentWidget()->objectName(), focused);
}

// A new card from the header's button: the body in the server's order, the keys of a change that
// may be kept offline, the notice and the list read again without the filter the card shows.
void TestHrPdksModule::createSendsTheBody()
{
    Fixture f;
    f.server.on("POST", apiRoute(kEmployees), envelopeOk(Json{{"id", "e10"}}, {}, 201));
    HrPdksModule *screen = f.screen();
    f.showOnPage(screen);
    // Set before the save, so that the read afterwards can show that this text is not sent along.
    screen->searchField()->setText(QStringLiteral("Ayşe"));
    screen->createButton()->click();
    // The button opens the dialog without handing it back, so the test waits for it to appear.
    QPointer<HrEmployeeDialog> dialog = ModuleTestFixture::awaitDialog<HrEmployeeDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Yeni Personel"));
    QVERIFY(namedPart<PanelTextField>(dialog, "hrPersonnelNo")->input()->isEnabled());
    // The archived b3 is missing, b2 without a status is there, and the first entry stands for no
    // branch.
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, "hrBranch")),
             (QStringList{"Şube seçilmedi", "Merkez Şube", "Ankara Şube"}));
    QCOMPARE(namedPart<QComboBox>(dialog, "hrBranch")->currentIndex(), 0);
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, "hrStatus")),
             (QStringList{"Aktif", "Pasif", "İşten Ayrıldı", "Arşivde"}));
    QCOMPARE(namedPart<QComboBox>(dialog, "hrStatus")->currentText(), QStringLiteral("Aktif"));
    fillNew(dialog);
    namedPart<PanelTextField>(dialog, "hrEmail")->setText(QStringLiteral(" fatma@ornek.com "));
    // Mixed separators and no leading zeros; the body has to carry 2026-03-03.
    namedPart<PanelTextField>(dialog, "hrHireDate")->setText(QStringLiteral("3.3/2026"));
    // Index 0 is the entry for no branch, so index 2 is the second branch, b2.
    choose(namedPart<QComboBox>(dialog, "hrBranch"), 2);

    dialog->saveButton()->click();

    // A closing dialog may be hidden or already deleted; both count as closed.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    const RecordedRequest sent = f.changes().front();
    QCOMPARE(QString::fromLatin1(sent.rawPath), apiRoute(kEmployees));
    // Compared as text, so the order of the keys counts too. Fields left empty go as null and are
    // not dropped, and the e-mail is trimmed.
    QCOMPARE(QString::fromUtf8(sent.body),
             QStringLiteral(R"({"branchId":"b2","personnelNo":"P-010","firstName":"Fatma","lastName":"Çelik",)"
                            R"("title":null,"department":null,"email":"fatma@ornek.com","phone":null,)"
                            R"("hireDate":"2026-03-03","leaveDate":null,"status":"ACTIVE"})"));
    // A new record needs a key by which the server can tell a repeated request from a second one;
    // its value differs per save, so the check is that there is one.
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    QCOMPARE(sent.header("X-Korvane-Client"), QByteArray("WINDOWS_DESKTOP"));
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Personel Oluşturuldu"),
                                                 QStringLiteral("Çalışan kartı İK kayıtlarına eklendi.")}}));
    QVERIFY(f.reloadedEmployees(1));
    // The search field still says "Ayşe", but the read after the save is the plain first page, so
    // the new card is not hidden by an old filter.
    QCOMPARE(f.queryOf(kEmployees), kFirstPage);
}

// Ctrl+S while the save is on its way starts nothing; the dialog closes once it is answered.
void TestHrPdksModule::shortcutDuringSaveSendsNothingMore()
{
    Fixture f;
    ScriptedAnswer held = envelopeOk(Json{{"id", "e10"}}, {}, 201);
    // The server keeps back an answer with this tag until it is released, which holds the save in
    // its running state for as long as the checks need.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kEmployees), held);
    f.showHost();
    QPointer<HrEmployeeDialog> dialog = f.screen()->openCreate();
    // Key events and shortcuts need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    fillNew(dialog);
    QTest::keyClick(namedPart<PanelTextField>(dialog, "hrFirstName")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    // The first save has to have reached the server before the second key press, or the test would
    // not cover a save under way.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QTest::keyClick(namedPart<PanelTextField>(dialog, "hrFirstName")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    // Escape must not close the form either while the answer is outstanding.
    QTest::keyClick(namedPart<PanelTextField>(dialog, "hrFirstName")->lineEdit(), Qt::Key_Escape);
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);
    QVERIFY(dialog && dialog->isVisible());

    // Lets the held answer go; the dialog then closes by itself and the count of changes stays at
    // one.
    f.server.release(QStringLiteral("save"));
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
}

void TestHrPdksModule::editSendsTheWholeCard_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("branchChoice"); // -1: the picker left alone
    QTest::addColumn<QString>("shownBranch");
    QTest::addColumn<QByteArray>("body");

    // b9 is not among the offered branches, so the picker shows "Şube seçilmedi". As the user did
    // not choose that, the stored b9 is sent back and not lost.
    QTest::newRow("a branch not offered is kept")
        << 1 << -1 << QStringLiteral("Şube seçilmedi")
        << QByteArray(R"({"branchId":"b9","firstName":"Bora","lastName":"Demir","title":null,"department":"Lojistik",)"
                      R"("email":null,"phone":null,"hireDate":"2023-09-15","leaveDate":null,"status":"ACTIVE"})");
    // The same card and the same text in the picker, but now chosen by the user, so the branch is
    // cleared with null. The two rows differ in the choice alone.
    QTest::newRow("\"Şube seçilmedi\" chosen: no branch")
        << 1 << 0 << QStringLiteral("Şube seçilmedi")
        << QByteArray(R"({"branchId":null,"firstName":"Bora","lastName":"Demir","title":null,"department":"Lojistik",)"
                      R"("email":null,"phone":null,"hireDate":"2023-09-15","leaveDate":null,"status":"ACTIVE"})");
    // The date is shown as 01.02.2024 and goes back as 2024-02-01. The title is null because the
    // test clears it, not because the card lacks one.
    QTest::newRow("an offered branch shown; dates back as stored")
        << 0 << -1 << QStringLiteral("Merkez Şube")
        << QByteArray(R"({"branchId":"b1","firstName":"Ayşe","lastName":"Kaya","title":null,"department":"Finans",)"
                      R"("email":"ayse@ornek.com","phone":"0532 000 00 01","hireDate":"2024-02-01","leaveDate":null,)"
                      R"("status":"ACTIVE"})");
}

// No personnel number in an edit; a cleared optional goes as null.
void TestHrPdksModule::editSendsTheWholeCard()
{
    QFETCH(int, card);
    QFETCH(int, branchChoice);
    QFETCH(QString, shownBranch);
    QFETCH(QByteArray, body);
    Fixture f;
    const QString id = textAt(kCards[card], "id");
    // The id is part of the path, so an edit sent for another card would not meet this answer.
    f.server.on("PATCH", apiRoute(kEmployees + u'/' + id), envelopeOk(Json{{"id", toStd(id)}}));
    QPointer<HrEmployeeDialog> dialog = f.screen()->openEdit(kCards[card]);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Personeli Düzenle"));
    // The number can be read but not changed, which fits a body that leaves it out.
    QVERIFY(!namedPart<PanelTextField>(dialog, "hrPersonnelNo")->input()->isEnabled());
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrPersonnelNo")->text(), textAt(kCards[card], "personnelNo"));
    QCOMPARE(namedPart<QComboBox>(dialog, "hrBranch")->currentText(), shownBranch);
    // Card 1 stores its date with a time; the field shows the day alone.
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrHireDate")->text(),
             card == 0 ? QStringLiteral("01.02.2024") : QStringLiteral("15.09.2023"));
    // Two spaces, not an empty text: blank has to be sent as null.
    namedPart<PanelTextField>(dialog, "hrTitle")->setText(QStringLiteral("  "));
    // For choice 0 the picker already stands on that entry, so setting the index changes nothing;
    // the activated signal sent by choose() is what marks it as the user's choice.
    if (branchChoice >= 0)
        choose(namedPart<QComboBox>(dialog, "hrBranch"), branchChoice);

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The first request of the test is the change itself; the read of the list comes after it.
    QCOMPARE(f.requestLines().front(), QStringLiteral("PATCH ") + kEmployees + u'/' + id);
    QCOMPARE(f.changes().front().body, body);
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Personel Güncellendi"),
                                                 QStringLiteral("Çalışan bilgileri güncellendi.")}));
    QVERIFY(f.reloadedEmployees(1));
    QCOMPARE(f.queryOf(kEmployees), kFirstPage);
}

// Neither form asks about unsaved changes: Escape and "Vazgeç" close a changed form at once.
void TestHrPdksModule::formsCloseWithoutQuestion()
{
    Fixture f;
    f.showHost();
    QPointer<HrEmployeeDialog> edit = f.screen()->openEdit(kCards[0]);
    // Set before the first key press, so a question would go to the recording confirmer and be
    // seen in the check at the end.
    edit->setConfirmer(&f.confirmer);
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    namedPart<PanelTextField>(edit, "hrFirstName")->setText(QStringLiteral("Başka"));
    // Shows that the form knows of the change; without this, closing without a question would
    // prove nothing.
    QVERIFY(edit->isDirty());
    QTest::keyClick(namedPart<PanelTextField>(edit, "hrFirstName")->lineEdit(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !edit || !edit->isVisible(); }));

    QPointer<HrPunchDialog> punch = f.screen()->openPunch();
    // A choice in the picker is the change that the punch form has to drop without asking.
    choose(punch->findChild<HrEmployeePicker *>()->combo(), 0);
    QVERIFY(f.cancelClosesWithoutQuestion(punch));
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
}

// ---- The punch ----

// Only cards whose status is exactly "ACTIVE", as the list was last loaded, nothing chosen.
void TestHrPdksModule::punchOffersActiveCards()
{
    Fixture f;
    QPointer<HrPunchDialog> dialog = f.screen()->openPunch();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Giriş / Çıkış Kaydı"));
    QComboBox *picker = dialog->findChild<HrEmployeePicker *>()->combo();
    // Two of five cards: "active" in lower case is left out along with the passive card and the
    // one of the person who left.
    QCOMPARE(comboTexts(picker), (QStringList{"P-001 • Ayşe Kaya", "P-002 • Bora Demir"}));
    // Nothing is chosen beforehand, so a punch cannot be saved for the first person in the list by
    // accident.
    QCOMPARE(picker->currentIndex(), -1);
    QVERIFY(!dialog->findChild<HrEmployeePicker *>()->chosenId());
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, "hrPunchEvent")), (QStringList{"İşe Giriş", "İşten Çıkış"}));
    QCOMPARE(namedPart<QComboBox>(dialog, "hrPunchEvent")->currentIndex(), 0);
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrPunchNote")->lines(), 2);

    // The list read again under the "Pasif" filter: nobody left to choose, the choice dropped.
    choose(picker, 1);
    QCOMPARE(dialog->findChild<HrEmployeePicker *>()->chosenId(), std::optional<QString>(QStringLiteral("e2")));
    // The picker follows the shared list while the form is open. The new list holds one passive
    // card, so the picker is empty and the choice of e2 goes with its card.
    f.people().hrEmployees.assign({kCards[3]});
    QCOMPARE(picker->count(), 0);
    QVERIFY(!dialog->findChild<HrEmployeePicker *>()->chosenId());
}

void TestHrPdksModule::punchWithoutChoiceRefused()
{
    // A user with the right to punch but not to read employees can open the form, though there is
    // nobody to choose.
    Fixture f(QStringList{QStringLiteral("hr.attendance.read"), QStringLiteral("hr.attendance.manage")});
    f.people().hrEmployees.assign({}); // no hr.employee.read: no list was loaded
    QPointer<HrPunchDialog> dialog = f.screen()->openPunch();
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // The refusal is a notice in the form's own words, not an answer from the server.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Error, QStringLiteral("Personel Seçilmedi"),
                                                 QStringLiteral("Giriş/çıkış kaydı için personel seçmelisiniz.")}}));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog && dialog->isVisible());
}

// The expected body holds a fixed moment, 10:00 UTC on 4 March 2026, so these rows rely on the
// time in the Fixture standing still there.
void TestHrPdksModule::punchSendsTheMoment_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    // A note of spaces goes as null; the title of the notice depends on the event.
    QTest::newRow("check-out, blank note")
        << 1 << QStringLiteral("   ")
        << QByteArray(R"({"employeeId":"e2","eventType":"CHECK_OUT","occurredAt":"2026-03-04T10:00:00.000Z",)"
                      R"("source":"WEB","note":null})")
        << QStringLiteral("Çıkış Kaydedildi");
    QTest::newRow("check-in with a note")
        << 0 << QStringLiteral(" Servis gecikti ")
        << QByteArray(R"({"employeeId":"e2","eventType":"CHECK_IN","occurredAt":"2026-03-04T10:00:00.000Z",)"
                      R"("source":"WEB","note":"Servis gecikti"})")
        << QStringLiteral("Giriş Kaydedildi");
}

void TestHrPdksModule::punchSendsTheMoment()
{
    QFETCH(int, event);
    QFETCH(QString, note);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    Fixture f;
    f.server.on("POST", apiRoute(kPunch), envelopeOk(Json{{"id", "p1"}}, {}, 201));
    HrPdksModule *screen = f.screen();
    // The punch button shows in the attendance view alone, and opening that view causes the first
    // read; the read after the save is then the second.
    screen->tabs()->chips().back()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kAttendance) == 1 && !f.people().hrLoading.get(); }));
    screen->punchButton()->click();
    QPointer<HrPunchDialog> dialog = ModuleTestFixture::awaitDialog<HrPunchDialog>();
    QVERIFY(dialog);
    // Index 1 is Bora Demir, e2, since the picker holds active cards in list order.
    choose(dialog->findChild<HrEmployeePicker *>()->combo(), 1);
    // Index 0 is sent as CHECK_IN, index 1 as CHECK_OUT.
    choose(namedPart<QComboBox>(dialog, "hrPunchEvent"), event);
    namedPart<PanelTextField>(dialog, "hrPunchNote")->setText(note);

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(QString::fromLatin1(f.changes().front().rawPath), apiRoute(kPunch));
    QCOMPARE(f.changes().front().body, body);
    // As with a new card, a repeated request must be recognisable, or one punch could be recorded
    // twice.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, title, QStringLiteral("PDKS hareketi başarıyla kayıt altına alındı.")}));
    // The count has to go from one to two: a punch reads the attendance list again.
    QVERIFY(waitUntil([&] { return f.readsOf(kAttendance) == 2 && !f.people().hrLoading.get(); }));
}

// ---- Offline and reachability ----

// The server stopped: a new card, an edit and a punch are kept; each dialog closes with the
// queued notice, never the done text, and the list read again shows the new card under its local
// id.
void TestHrPdksModule::keptOfflineClosesWithTheQueuedNotice()
{
    Fixture f;
    // The list is read from the server once before it stops, so the later read without a server
    // has five cards from a real answer to build on.
    f.serveList(kEmployees, kCards);
    awaitTask(f.people().loadHrEmployees());
    HrPdksModule *screen = f.screen();
    // Only after the load above has ended; from here on each request fails to reach the server.
    f.goOffline();

    QPointer<HrEmployeeDialog> create = screen->openCreate();
    fillNew(create);
    create->saveButton()->click();
    // Each dialog has to be closed before the next one opens, so the three saves are queued one
    // after the other.
    QVERIFY(waitUntil([&] { return !create || !create->isVisible(); }));
    QPointer<HrEmployeeDialog> edit = screen->openEdit(kCards[0]);
    namedPart<PanelTextField>(edit, "hrDepartment")->setText(QStringLiteral("Yönetim"));
    edit->saveButton()->click();
    QVERIFY(waitUntil([&] { return !edit || !edit->isVisible(); }));
    QPointer<HrPunchDialog> punch = screen->openPunch();
    choose(punch->findChild<HrEmployeePicker *>()->combo(), 0);
    punch->saveButton()->click();
    QVERIFY(waitUntil([&] { return !punch || !punch->isVisible(); }));

    // One notice per save and no second one for the failed connection.
    QCOMPARE(f.notifier.notices.size(), 3);
    for (const Notice &notice : f.notifier.notices) {
        QCOMPARE(notice.type, NoticeType::Success);
        QCOMPARE(notice.title, QStringLiteral("İşlem Yerelde Kaydedildi"));
    }
    // All three changes wait in the outbox: the new card, the edit and the punch.
    QCOMPARE(f.outboxBodies().size(), std::size_t(3));
    // Five cards from the server and the new one kept here; the edit changes a card and adds none.
    QVERIFY(waitUntil([&] { return f.people().hrEmployees.size() == 6 && !f.people().hrLoading.get(); }));
    // A copy, so the iterator found below stays valid even if the shared list is replaced.
    const std::vector<Json> rows = f.people().hrEmployees.get();
    const auto fresh = std::find_if(rows.begin(), rows.end(), [](const Json &row) {
        return textAt(row, "personnelNo") == QLatin1String("P-010");
    });
    // Has to come before the iterator is used, since end() must not be read.
    QVERIFY(fresh != rows.end());
    // The local id has a prefix that tells it from an id given by the server.
    QVERIFY(textAt(*fresh, "id").startsWith(QLatin1String("offline:")));
    QCOMPARE(screen->table()->model()->rowCount(), 6);
}

// As a new user: the sidebar's entry, then the quick command, each show the screen through the
// module switch.
void TestHrPdksModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    // First through the module switch alone, in the default frame and then in the professional
    // one.
    QVERIFY(f.switchShows<HrPdksModule>(QStringLiteral("pdks")));
    QVERIFY(f.switchShows<HrPdksModule>(QStringLiteral("pdks"), PanelFrameKind::professional));

    auto *row = new QHBoxLayout(&f.host);
    auto *sidebar = new professional::PanelSidebar(f.panel->core(), {}, &f.host);
    // Sidebar and module area are joined through the shared core alone: the sidebar sets the
    // active module, the area shows it.
    auto *active = new PanelActiveModule(*f.panel, f.shell, PanelFrameKind::professional, &f.host);
    row->addWidget(sidebar);
    row->addWidget(active, 1);
    // The buttons are checked with isVisible, which is false as long as the host is not shown.
    f.showHost();
    QToolButton *entry = nullptr;
    QVERIFY(waitUntil([&] {
        // The sidebar buttons share one object name, so the module key stored as a property picks
        // the right one.
        for (auto *button : f.host.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
            if (button->property("moduleKey").toString() == QLatin1String("pdks") && button->isVisible())
                entry = button;
        return entry != nullptr;
    }));
    entry->click();
    QVERIFY(waitUntil([&] { return qobject_cast<HrPdksModule *>(active->screen()) != nullptr; }));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("pdks"));

    // Leaves the screen first; otherwise the quick command would be checked against a screen that
    // is already there.
    f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    QVERIFY(waitUntil([&] { return qobject_cast<HrPdksModule *>(active->screen()) == nullptr; }));
    QPointer<QuickCommandDialog> palette = openQuickCommandDialog(f.panel->core(), &f.host);
    palette->searchField()->setText(QStringLiteral("pdks"));
    // Return runs the command found for the typed text, without a click on a result.
    QTest::keyClick(palette->searchField(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return qobject_cast<HrPdksModule *>(active->screen()) != nullptr; }));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("pdks"));
}

void TestHrPdksModule::screenshots()
{
    Fixture f;
    f.core().activeModuleKey.set(QStringLiteral("pdks"));
    auto *screen = f.openModule<HrPdksModule>(QStringLiteral("pdks"), QSize(1180, 900));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("pdks-employees"), QSize(620, 900)));
    screen->tabs()->chips().back()->click();
    // The read started by the chip has to end first, because its answer replaces the list.
    QVERIFY(waitUntil([&] { return f.readsOf(kAttendance) == 1 && !f.people().hrLoading.get(); }));
    // Puts the sample days back after that read, so the picture shows cards with each kind of
    // badge and duration.
    f.people().hrAttendance.assign(listOf(kDays));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("pdks-attendance"), QSize(620, 900)));
    // The form is opened by the function handed over, so the helper can open it at the moment it
    // needs it.
    QVERIFY(shootInBothThemes(QStringLiteral("pdks-employee-new"), [&] { return screen->openCreate(); }));
    // Card 1 is the one whose branch is not offered, so the picture shows the picker on "Şube
    // seçilmedi".
    QVERIFY(shootInBothThemes(QStringLiteral("pdks-employee-edit"), [&] { return screen->openEdit(kCards[1]); }));
    QVERIFY(shootInBothThemes(QStringLiteral("pdks-punch"), [&] {
        HrPunchDialog *dialog = screen->openPunch();
        // Chooses a person first, so the picture shows a filled picker and not the empty one the
        // form starts with.
        choose(dialog->findChild<HrEmployeePicker *>()->combo(), 0);
        return dialog;
    }));
}

KORVANE_TEST_MAIN(TestHrPdksModule)

} // namespace tst_hrpdksmodule
#include "tst_hrpdksmodule.moc"
