// The advance and expense screen and the commission and performance screen against the workspace
// controller and the local server: buttons and create actions by right, the chips, the steps from
// the cards with their reason prompt and payment method, a card's buttons off while its step runs,
// the forms, the offline path, how a new user reaches both screens, and their pictures.
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/forms/dateField.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"
#include "layouts/panelPage/modules/people/hrFinanceModule.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/professional/panelSidebar.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_hrfinancemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Puts rows straight into the four HR lists, drives the two screens built on HrStepsScreen, and
// checks what their widgets show and which requests reached the test server. A press on a card's
// button goes through an optional reason prompt or payment dialog to a POST, then to a notice and
// a new read of that list. Reads that no test scripted come back empty, so tests put the rows back
// before they touch cards again. All four lists share the hrLoading flag, and a refill has to wait
// until it falls, or a late answer would wipe the rows.
const QString kAdvances = QStringLiteral("/companies/c1/hr/advances");
const QString kExpenses = QStringLiteral("/companies/c1/hr/expenses");
const QString kCommissions = QStringLiteral("/companies/c1/hr/commissions");
const QString kPerformance = QStringLiteral("/companies/c1/hr/performance");
// The order here is the order in which listsRead() reports, whatever order the requests came in.
const QStringList kLists = {kAdvances, kExpenses, kCommissions, kPerformance};

// hr.employee.read belongs to a full manager because the create button needs it besides the manage
// right; see the rows of actionsByRight_data.
const QStringList kFinanceManager = {QStringLiteral("hr.finance.read"), QStringLiteral("hr.finance.manage"),
                                     QStringLiteral("hr.employee.read")};
const QStringList kCommissionManager = {QStringLiteral("hr.commission.read"), QStringLiteral("hr.commission.manage"),
                                        QStringLiteral("hr.employee.read")};

// e2 is "active" in lower case and the employee picker leaves it out, so the picker holds two
// entries: index 0 is e1 and index 1 is e3. The bodies expected by the form tests depend on that.
const Json kEmployees = Json::parse(R"([
  {"id":"e1","personnelNo":"P-001","firstName":"Ayşe","lastName":"Kaya","status":"ACTIVE"},
  {"id":"e2","personnelNo":"P-002","firstName":"Bora","lastName":"Demir","status":"active"},
  {"id":"e3","personnelNo":"P-003","firstName":"Cemre","lastName":"Aydın","status":"ACTIVE"}
])");

// The rows cover the states an advance card can be tested in. a1 has no status and a nested
// employee, a2 has its amount as text with a decimal comma and its own currency, and a5 repeats
// a4's status in lower case. The first row must be one that offers a step, since actionsByRight
// looks at the first card.
const Json kAdvanceRows = Json::parse(R"([
  {"id":"a1","number":"AVN-101","employee":{"firstName":"Ayşe","lastName":"Kaya"},"amount":2500,"date":"2026-03-02",
   "reason":"Kira ödemesi"},
  {"id":"a2","status":"SUBMITTED","number":"AVN-102","firstName":"Bora","lastName":"Demir","amount":"750,5",
   "currencyCode":"EUR","date":"2026-03-03"},
  {"id":"a3","status":"APPROVED","number":"AVN-103","firstName":"Cemre","lastName":"Aydın","amount":1200,"date":"2026-03-01"},
  {"id":"a4","status":"PAID","number":"AVN-104","firstName":"Ayşe","lastName":"Kaya","amount":900,"date":"2026-02-20"},
  {"id":"a5","status":"paid","number":"AVN-105","firstName":"Bora","lastName":"Demir","amount":300,"date":"2026-02-18"}
])");

// x1 comes first because an approved expense offers a step, which actionsByRight needs on the
// front card. x2 has neither category nor description, for the "-" on its line.
const Json kExpenseRows = Json::parse(R"([
  {"id":"x1","status":"APPROVED","number":"MSR-201","firstName":"Ayşe","lastName":"Kaya","amount":480,"date":"2026-03-03",
   "category":"Yakıt","description":"Ankara müşteri ziyareti"},
  {"id":"x2","status":"REJECTED","number":"MSR-202","firstName":"Bora","lastName":"Demir","amount":95,"date":"2026-03-02"}
])");

// A commission is approved straight from DRAFT, so c4, which is SUBMITTED, offers no step, while
// the SUBMITTED advance a2 offers two. c2 has no description and shows the fallback text.
const Json kCommissionRows = Json::parse(R"([
  {"id":"c1","status":"DRAFT","number":"PRM-301","firstName":"Ayşe","lastName":"Kaya","amount":4000,"date":"2026-03-01",
   "description":"Şubat satış primi"},
  {"id":"c2","status":"APPROVED","number":"PRM-302","firstName":"Bora","lastName":"Demir","amount":1500,"date":"2026-03-02"},
  {"id":"c3","status":"PAID","number":"PRM-303","firstName":"Cemre","lastName":"Aydın","amount":800,"date":"2026-02-15"},
  {"id":"c4","status":"SUBMITTED","number":"PRM-304","firstName":"Ayşe","lastName":"Kaya","amount":200,"date":"2026-02-10"}
])");

// p2 and p3 differ in the case of their status: "FINAL" offers archiving, "final" offers nothing
// although its badge reads the same. These rows carry no amount, so their cards have no amount
// label.
const Json kPerformanceRows = Json::parse(R"([
  {"id":"p1","status":"DRAFT","employee":{"firstName":"Ayşe","lastName":"Kaya"},"periodStart":"2026-02-01",
   "periodEnd":"2026-02-28","score":72.5,"note":"Hedeflerin çoğu tuttu."},
  {"id":"p2","status":"FINAL","firstName":"Bora","lastName":"Demir","periodStart":"2026-01-01","periodEnd":"2026-01-31",
   "score":85},
  {"id":"p3","status":"final","firstName":"Cemre","lastName":"Aydın","periodStart":"2026-01-01","periodEnd":"2026-01-31",
   "score":60}
])");

// Copies the elements of a JSON array into the vector that the lists' assign() is given.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// One panel with seeded lists for a single test run. Screens made from the same fixture share its
// people() lists and its loading flag, so a change made through one is seen by the other.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kFinanceManager + kCommissionManager) : ModuleTestFixture(rights)
    {
        // The zone is fixed so that "today" in the forms does not depend on the machine: the
        // second row of performanceForm_data needs Istanbul, where 22:30 UTC is 01:30 on the next
        // day.
        useTimeZone("Europe/Istanbul");
        // The rows are assigned without a request, so the read counts still start at 0 and the
        // first chip press is read number 1.
        panel->people().hrEmployees.assign(listOf(kEmployees));
        panel->people().hrAdvances.assign(listOf(kAdvanceRows));
        panel->people().hrExpenses.assign(listOf(kExpenseRows));
        panel->people().hrCommissions.assign(listOf(kCommissionRows));
        panel->people().hrPerformance.assign(listOf(kPerformanceRows));
    }
    // A reload started by a change stores its answer in the offline cache: it ends first.
    ~Fixture() { waitForClientIdle(*api); }

    // Makes a screen over the shared lists with host as its parent, and gives it the scripted
    // prompter, which answers from a queue instead of opening a dialog. A test that wants the
    // screen's own reason dialog sets the prompter back to nullptr.
    template <typename Screen>
    Screen *screen()
    {
        auto *made = new Screen(panel->core(), panel->people(), &host);
        made->setReasonPrompter(&prompter);
        return made;
    }

    // Names each list that was read at least once since the fixture was made. How often it was
    // read does not show here; readEnded() checks that.
    QStringList listsRead() const
    {
        QStringList read;
        for (const QString &list : kLists) {
            if (readsOf(list) > 0)
                read << list;
        }
        return read;
    }

    // Waits for an exact total, counted from the start of the fixture, and for the loading flag to
    // fall. With reads = 1 a second read makes the condition false, so one request too many fails
    // the wait just as a missing one does.
    bool readEnded(const QString &list, int reads = 1)
    {
        return waitUntil([&] { return readsOf(list) == reads && !panel->people().hrLoading.get(); });
    }
};

// Keeps the order of the buttons on the card, so a comparison with a list checks the order too, as
// with "Onayla" before "Reddet".
QStringList buttonTexts(const HrRecordCard *card)
{
    QStringList texts;
    for (const QPushButton *button : card->stepButtons())
        texts << button->text();
    return texts;
}

// Finds a card by its record's id and gives nullptr when the list has no such row, for example
// after a read that answered empty. The pointer is good only until the list's cards are built
// again, so look the card up afresh after an assign() or a reload.
HrRecordCard *cardOf(HrStepsScreen *screen, int tab, const char *id)
{
    for (HrRecordCard *card : screen->list(tab)->cards()) {
        if (textAt(card->record(), "id") == QLatin1String(id))
            return card;
    }
    return nullptr;
}

// QComboBox sends activated() only for a choice made by the user, not for setCurrentIndex(), so
// the signal is sent by hand to let code that listens to it run.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace

// Qt Test runs a slot with a _data partner once per row, and cleanup() after each of those runs.
// The test slots make their own Fixture, so no list, read count or notice carries over from one
// row to the next.
class TestHrFinanceModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void actionsByRight_data();
    void actionsByRight();
    void cardsShowTheirRecords();
    void chipsAndRefreshReadTheirList();
    void listsSayWhenCutShort();

    void stepsFromCards_data();
    void stepsFromCards();
    void shortReasonKeepsThePromptOpen();
    void buttonsOffWhileTheStepRuns();

    void createForms_data();
    void createForms();
    void performanceForm_data();
    void performanceForm();

    void keptOffline();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

// A failed check returns from the test at once and can leave a dialog open; closing it here keeps
// awaitDialog() in the next run from meeting it.
void TestHrFinanceModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// "create" and "steps" are separate columns because they follow different rights: steps need the
// screen's manage right, and creating needs hr.employee.read as well.
void TestHrFinanceModule::actionsByRight_data()
{
    QTest::addColumn<bool>("commissionScreen");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("steps");

    QTest::newRow("avans: manager") << false << kFinanceManager << true << true;
    // Without the right to read employees the create button goes, while the steps on existing
    // cards stay.
    QTest::newRow("avans: manage without hr.employee.read")
        << false << QStringList{"hr.finance.read", "hr.finance.manage"} << false << true;
    QTest::newRow("avans: reader") << false << QStringList{"hr.finance.read", "hr.employee.read"} << false << false;
    // This set does hold hr.employee.read, so what hides the create button here is the missing
    // finance right alone.
    QTest::newRow("avans: the other screen's right counts for nothing")
        << false << kCommissionManager << false << false;
    QTest::newRow("prim: manager") << true << kCommissionManager << true << true;
    QTest::newRow("prim: manage without hr.employee.read")
        << true << QStringList{"hr.commission.read", "hr.commission.manage"} << false << true;
    QTest::newRow("prim: reader") << true << QStringList{"hr.commission.read"} << false << false;
}

// Each tab has its own create button; steps show on both tabs, also on performance records.
void TestHrFinanceModule::actionsByRight()
{
    QFETCH(bool, commissionScreen);
    QFETCH(QStringList, rights);
    QFETCH(bool, create);
    QFETCH(bool, steps);
    Fixture f(rights);
    // The two arms of the conditional are pointers to sibling classes with no common type of their
    // own; the cast of one to the base lets the other convert to it.
    HrStepsScreen *screen = commissionScreen ? static_cast<HrStepsScreen *>(f.screen<HrCommissionModule>())
                                             : f.screen<HrFinanceModule>();
    // The order matters for the end of the test: the loop leaves tab 1 active, and the checks
    // after the rights are taken away look at tab 1.
    for (int tab : {0, 1}) {
        screen->choose(tab);
        // The host is not shown in this test, so isVisible() would be false for everything;
        // isVisibleTo(screen) tells whether the button would show if the screen did.
        QCOMPARE(screen->createButton(tab)->isVisibleTo(screen), create);
        QVERIFY(!screen->createButton(1 - tab)->isVisibleTo(screen));
        QVERIFY(screen->list(tab)->isVisibleTo(screen));
        QVERIFY(!screen->list(1 - tab)->isVisibleTo(screen));
        // Choosing a tab reads its list. The wait comes before the refill so that the empty answer
        // cannot arrive later and remove the rows again.
        f.readEnded(commissionScreen ? (tab ? kPerformance : kCommissions) : (tab ? kExpenses : kAdvances));
        // The read answers an empty list: the rows come back for the buttons.
        if (commissionScreen)
            (tab ? f.people().hrPerformance : f.people().hrCommissions)
                .assign(listOf(tab ? kPerformanceRows : kCommissionRows));
        else
            (tab ? f.people().hrExpenses : f.people().hrAdvances).assign(listOf(tab ? kExpenseRows : kAdvanceRows));
        QVERIFY(!screen->list(tab)->cards().empty());
        // The front row of each list is in a state that offers a step, so an empty set of buttons
        // can be put down to the rights.
        QCOMPARE(!buttonTexts(screen->list(tab)->cards().front()).isEmpty(), steps);
    }
    // The rights change under the screen: it follows.
    f.grant({});
    QVERIFY(!screen->createButton(1)->isVisibleTo(screen));
    // The card is still in the list; it has lost its buttons, not its record.
    QVERIFY(buttonTexts(screen->list(1)->cards().front()).isEmpty());
}

// Checks the cards made from the seeded rows, without a read. Cards keep the order of the rows and
// are not sorted by date: a1 of 2 March stands before a2 of 3 March, so the indices below are
// positions in the JSON arrays.
void TestHrFinanceModule::cardsShowTheirRecords()
{
    Fixture f;
    HrFinanceModule *finance = f.screen<HrFinanceModule>();
    const std::vector<HrRecordCard *> advances = finance->list(HrFinanceModule::Advances)->cards();
    QCOMPARE(advances.size(), std::size_t(5));
    // The name comes from the nested "employee" object here; a2 and the later rows carry firstName
    // and lastName directly.
    QCOMPARE(labelTexts(advances[0], QStringLiteral("hrRecordHeading")), QStringList{"AVN-101 • Ayşe Kaya"});
    // a1 has no status at all and is treated as a draft, in the badge and in the step it offers.
    QCOMPARE(advances[0]->badge()->text(), QStringLiteral("Taslak"));
    // No currencyCode means lira: 2500 becomes ₺2.500,00, with a point for thousands and two
    // decimals after a comma.
    QCOMPARE(advances[0]->amountLabel()->text(), QStringLiteral("₺2.500,00"));
    QCOMPARE(labelTexts(advances[0], QStringLiteral("hrRecordLine")), (QStringList{"02.03.2026", "Kira ödemesi"}));
    QCOMPARE(buttonTexts(advances[0]), QStringList{"Onaya Gönder"});
    // The text "750,5" is read with its comma as the decimal mark, padded to two decimals and
    // shown in the row's own currency.
    QCOMPARE(advances[1]->amountLabel()->text(), QStringLiteral("€750,50"));
    QCOMPARE(buttonTexts(advances[1]), (QStringList{"Onayla", "Reddet"}));
    QCOMPARE(buttonTexts(advances[2]), QStringList{"Ödendi Olarak İşle"});
    QCOMPARE(buttonTexts(advances[3]), QStringList{"Ödeme Etkisini Geri Al"});
    // The badge ignores the case of the status and the steps do not: "paid" reads as "Ödendi" like
    // a4, yet offers no reversal.
    QCOMPARE(advances[4]->badge()->text(), QStringLiteral("Ödendi"));
    QVERIFY(advances[4]->stepButtons().empty());
    const std::vector<HrRecordCard *> expenses = finance->list(HrFinanceModule::Expenses)->cards();
    // x2 has no category, so "-" stands in its place, and without a description there is no second
    // line.
    QCOMPARE(labelTexts(expenses[1], QStringLiteral("hrRecordLine")), QStringList{"02.03.2026 • -"});

    HrCommissionModule *commissions = f.screen<HrCommissionModule>();
    const std::vector<HrRecordCard *> accruals = commissions->list(HrCommissionModule::Commissions)->cards();
    QCOMPARE(buttonTexts(accruals[0]), QStringList{"Onayla ve Tahakkuk Et"});
    QCOMPARE(labelTexts(accruals[1], QStringLiteral("hrRecordLine")), QStringList{"02.03.2026 • Açıklama yok"});
    // A commission has no separate submit and approve steps, so a SUBMITTED one has a badge but
    // nothing to press.
    QVERIFY(accruals[3]->stepButtons().empty());
    QCOMPARE(accruals[3]->badge()->text(), QStringLiteral("Onay Bekliyor"));
    const std::vector<HrRecordCard *> scores = commissions->list(HrCommissionModule::Performance)->cards();
    // The score gets two decimals, 72.5 to "72,50", and the note becomes a line of its own.
    QCOMPARE(labelTexts(scores[0], QStringLiteral("hrRecordLine")),
             (QStringList{"01.02.2026 — 28.02.2026 • Puan: 72,50 / 100", "Hedeflerin çoğu tuttu."}));
    // A performance card has no amount, and amountLabel() is then null, so callers have to test it
    // before use.
    QVERIFY(!scores[0]->amountLabel());
    QCOMPARE(buttonTexts(scores[0]), QStringList{"Kesinleştir"});
    QCOMPARE(buttonTexts(scores[1]), QStringList{"Arşivle"});
    QCOMPARE(scores[2]->badge()->text(), QStringLiteral("Kesinleşti"));
    QVERIFY(scores[2]->stepButtons().empty());

    // The one HR flag: every list gives way to the loading state, and "Yenile" waits.
    f.people().hrLoading.set(true);
    // Both screens are asked, since the flag is shared: it must reach lists that are not on the
    // active tab as well.
    QVERIFY(finance->list(0)->loadingState());
    QVERIFY(
        labelTexts(finance->list(0)->loadingState(), {}).contains(QStringLiteral("İK finans kayıtları yükleniyor")));
    QVERIFY(labelTexts(commissions->list(1)->loadingState(), {})
                .contains(QStringLiteral("İK performans kayıtları yükleniyor")));
    QVERIFY(!finance->refreshButton()->isEnabled());
    // The flag has to fall before the lists are emptied and looked at, because the loading state
    // takes the place of the empty state while it is set.
    f.people().hrLoading.set(false);
    f.people().hrExpenses.assign({});
    f.people().hrPerformance.assign({});
    QVERIFY(labelTexts(finance->list(1)->emptyState(), {}).contains(QStringLiteral("Masraf kaydı bulunamadı")));
    QVERIFY(labelTexts(commissions->list(1)->emptyState(), {}).contains(QStringLiteral("Performans kaydı bulunamadı")));
}

// A chip, the selected one too, reads its own list; "Yenile" reads the active tab's.
void TestHrFinanceModule::chipsAndRefreshReadTheirList()
{
    Fixture f;
    HrFinanceModule *screen = f.screen<HrFinanceModule>();
    // The first chip is already selected when the screen opens, so this press changes no tab and
    // must still cause a read.
    screen->tabs()->chips().front()->click();
    QVERIFY(f.readEnded(kAdvances));
    QCOMPARE(f.listsRead(), QStringList{kAdvances});
    screen->tabs()->chips().back()->click();
    QVERIFY(f.readEnded(kExpenses));
    QCOMPARE(screen->tab(), int(HrFinanceModule::Expenses));
    QCOMPARE(screen->tabs()->selectedChip()->text(), QStringLiteral("Masraflar"));
    screen->refreshButton()->click();
    // The count runs from the start of the fixture: the chip's press was the first read of the
    // expenses and "Yenile" is the second.
    QVERIFY(f.readEnded(kExpenses, 2));
    QCOMPARE(f.queryOf(kExpenses), (QStringList{"limit=100", "offset=0"}));

    // The second screen shares the fixture, but the counts are kept by path, so its lists still
    // stand at 0 reads.
    HrCommissionModule *prim = f.screen<HrCommissionModule>();
    // The "&" is shown, not taken for a shortcut mark.
    QCOMPARE(prim->tabs()->selectedChip()->text(), QStringLiteral("Prim && Komisyon"));
    prim->tabs()->chips().back()->click();
    QVERIFY(f.readEnded(kPerformance));
    // The same chip pressed again while its tab is active: the total for the list goes from 1 to
    // 2.
    prim->tabs()->chips().back()->click();
    QVERIFY(f.readEnded(kPerformance, 2));
    prim->tabs()->chips().front()->click();
    QVERIFY(f.readEnded(kCommissions));
}

// The notice follows "hasMore" in the answer that filled the list and belongs to that list alone.
void TestHrFinanceModule::listsSayWhenCutShort()
{
    Fixture f;
    const Json page{{"items", kAdvanceRows}, {"pagination", {{"limit", 100}, {"offset", 0}, {"hasMore", true}}}};
    f.server.on("GET", apiRoute(kAdvances), envelopeOk(page));
    // This answer has no limit or offset; "hasMore" by itself is enough to bring the notice.
    f.server.on("GET", apiRoute(kPerformance),
                envelopeOk(Json{{"items", kPerformanceRows}, {"pagination", {{"hasMore", true}}}}));
    HrFinanceModule *finance = f.screen<HrFinanceModule>();
    HrCommissionModule *prim = f.screen<HrCommissionModule>();
    // Rows assigned directly carry no page information, so the notice is absent until a real load.
    QVERIFY(!finance->list(0)->truncatedShown());
    awaitTask(f.people().loadHrAdvances());
    awaitTask(f.people().loadHrPerformance());
    QVERIFY(finance->list(0)->truncatedShown());
    // The number named is the count of rows that arrived, 5 here, and not the limit of 100 in the
    // page.
    QCOMPARE(finance->list(0)->truncatedNotice()->text(),
             QStringLiteral("İlk 5 kayıt gösteriliyor; aramayı daraltın."));
    QVERIFY(prim->list(1)->truncatedShown());
    // The expenses were not loaded, so the cut in the advances on the same screen must not show on
    // them.
    QVERIFY(!finance->list(1)->truncatedShown());
}

// "answer" has several uses: empty for a step that asks nothing, "<cancel>" for a prompt that is
// left, a payment dialog's button text, or else the reason typed. An empty "sent" means the step
// must end without a request, and then "body" and "title" stay empty too.
void TestHrFinanceModule::stepsFromCards_data()
{
    QTest::addColumn<bool>("commissionScreen");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer"); // the reason typed, or the method dialog's button
    QTest::addColumn<QString>("sent");   // "" for nothing
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");

    // A step that asks for nothing still sends a body, with "note" as an explicit null.
    QTest::newRow("submit at once") << false << 0 << "a1"
                                    << "Onaya Gönder"
                                    << "" << kAdvances + "/a1/submit" << QByteArray(R"({"note":null})")
                                    << "Onaya Gönderildi";
    QTest::newRow("approve at once") << false << 0 << "a2"
                                     << "Onayla"
                                     << "" << kAdvances + "/a2/approve" << QByteArray(R"({"note":null})")
                                     << "Onaylandı";
    // The reason is trimmed before it is measured and sent: " ok " becomes "ok", exactly the two
    // characters required.
    QTest::newRow("reject: the reason trimmed")
        << false << 0 << "a2"
        << "Reddet"
        << " ok " << kAdvances + "/a2/reject" << QByteArray(R"({"reason":"ok"})") << "Reddedildi";
    QTest::newRow("reject cancelled") << false << 0 << "a2"
                                      << "Reddet"
                                      << "<cancel>"
                                      << "" << QByteArray() << "";
    // " a " has three characters as typed but one after trimming, which is below the minimum of 2.
    QTest::newRow("reason of one character: refused") << false << 0 << "a4"
                                                      << "Ödeme Etkisini Geri Al"
                                                      << " a "
                                                      << "" << QByteArray() << "";
    QTest::newRow("reverse") << false << 0 << "a4"
                             << "Ödeme Etkisini Geri Al"
                             << "  hatalı ödeme " << kAdvances + "/a4/reverse"
                             << QByteArray(R"({"confirmReverse":true,"reason":"hatalı ödeme"})")
                             << "Ödeme Etkisi Geri Alındı";
    // The dialog's button decides the value sent, "Nakit" as CASH and "Banka" as BANK, and a
    // payment also carries confirmAccountingPosting.
    QTest::newRow("expense paid in cash")
        << false << 1 << "x1"
        << "Ödendi Olarak İşle"
        << "Nakit" << kExpenses + "/x1/pay" << QByteArray(R"({"paymentMethod":"CASH","confirmAccountingPosting":true})")
        << "Ödeme Kaydedildi";
    QTest::newRow("payment dialog left with Vazgeç") << false << 0 << "a3"
                                                     << "Ödendi Olarak İşle"
                                                     << "Vazgeç"
                                                     << "" << QByteArray() << "";
    QTest::newRow("commission accrued at once")
        << true << 0 << "c1"
        << "Onayla ve Tahakkuk Et"
        << "" << kCommissions + "/c1/approve" << QByteArray(R"({"note":null})") << "Onaylandı";
    QTest::newRow("commission paid by bank")
        << true << 0 << "c2"
        << "Ödendi Olarak İşle"
        << "Banka" << kCommissions + "/c2/pay"
        << QByteArray(R"({"paymentMethod":"BANK","confirmAccountingPosting":true})") << "Ödeme Kaydedildi";
    QTest::newRow("commission reversed") << true << 0 << "c3"
                                         << "Ödeme Etkisini Geri Al"
                                         << "iade" << kCommissions + "/c3/reverse"
                                         << QByteArray(R"({"confirmReverse":true,"reason":"iade"})")
                                         << "Ödeme Etkisi Geri Alındı";
    QTest::newRow("finalize at once") << true << 1 << "p1"
                                      << "Kesinleştir"
                                      << "" << kPerformance + "/p1/finalize" << QByteArray(R"({"note":null})")
                                      << "Performans Kesinleşti";
    QTest::newRow("archive at once") << true << 1 << "p2"
                                     << "Arşivle"
                                     << "" << kPerformance + "/p2/archive" << QByteArray(R"({"note":null})")
                                     << "Performans Arşivlendi";
}

// Nothing is confirmed first; a reason or a method is asked where the step needs one; only the
// step's own list is read again.
void TestHrFinanceModule::stepsFromCards()
{
    QFETCH(bool, commissionScreen);
    QFETCH(int, tab);
    QFETCH(QString, id);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, sent);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    Fixture f;
    // The wildcard accepts a POST to any path, so a request to the wrong place shows up as a
    // difference in the path comparison below.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", toStd(id)}}));
    f.showHost();
    HrStepsScreen *screen = commissionScreen ? static_cast<HrStepsScreen *>(f.screen<HrCommissionModule>())
                                             : f.screen<HrFinanceModule>();
    f.showOnPage(screen);
    screen->choose(tab);
    // Cuts the last two parts off the path: for "/companies/c1/hr/advances/a1/submit" the inner
    // search finds the slash before "submit", the outer one starts just before it and finds the
    // slash before "a1", and what is left is the path of the advances.
    const QString list = sent.isEmpty() ? QString() : sent.left(sent.lastIndexOf(u'/', sent.lastIndexOf(u'/') - 1));
    // The read started by choose() must end before the rows are put back and before its count is
    // taken as the starting point.
    QVERIFY(waitUntil([&] { return !f.people().hrLoading.get(); }));
    // The chip's read answered an empty list: the rows are back, the reads counted from here.
    const int readsBefore = list.isEmpty() ? 0 : f.readsOf(list);
    if (commissionScreen)
        (tab ? f.people().hrPerformance : f.people().hrCommissions)
            .assign(listOf(tab ? kPerformanceRows : kCommissionRows));
    else
        (tab ? f.people().hrExpenses : f.people().hrAdvances).assign(listOf(tab ? kExpenseRows : kAdvanceRows));
    // The answers are queued before the press, because the prompter gives them as soon as the step
    // asks. A cancelled prompt is std::nullopt, and the words for the payment dialog's buttons are
    // kept out of the queue, since that dialog is really opened and clicked.
    if (answer == QLatin1String("<cancel>"))
        f.prompter.answers.push_back(std::nullopt);
    else if (!answer.isEmpty() && answer != QLatin1String("Nakit") && answer != QLatin1String("Banka")
             && answer != QStringLiteral("Vazgeç"))
        f.prompter.answers.push_back(answer);

    // The temporary made by toLatin1() lives until the end of the full expression, so the pointer
    // is valid while cardOf() runs, and cardOf() does not keep it.
    HrRecordCard *card = cardOf(screen, tab, id.toLatin1().constData());
    QVERIFY(card);
    QPushButton *pressed = nullptr;
    // The rows name the button by its text, so the search also proves that the label stands on the
    // card of that record.
    for (QPushButton *candidate : card->stepButtons())
        if (candidate->text() == button)
            pressed = candidate;
    QVERIFY(pressed);
    pressed->click();
    // The payment question is a real dialog, so the test waits for it after the press and then
    // clicks the button the row names.
    if (answer == QLatin1String("Nakit") || answer == QLatin1String("Banka") || answer == QStringLiteral("Vazgeç")) {
        QPointer<HrPaymentMethodDialog> dialog = ModuleTestFixture::awaitDialog<HrPaymentMethodDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(),
                 commissionScreen ? QStringLiteral("Prim / Komisyon Ödemesi") : QStringLiteral("Ödeme Yöntemi"));
        (answer == QLatin1String("Nakit")   ? dialog->cashButton()
         : answer == QLatin1String("Banka") ? dialog->bankButton()
                                            : dialog->cancelButton())
            ->click();
    }

    // The general confirmation must not have been used; the reason or the payment method is the
    // one thing a step may ask.
    QVERIFY(f.confirmer.asked.isEmpty());
    if (sent.isEmpty()) {
        // An empty list of changes proves something only when no request is still on its way, so
        // the client has to be idle first.
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        // A reason too short is said; a cancelled prompt or dialog says nothing.
        if (answer == QLatin1String(" a "))
            QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Warning, QStringLiteral("Ödeme Etkisini Geri Al"),
                                                         QStringLiteral("Neden en az 2 karakter olmalıdır.")}}));
        else
            QVERIFY(f.notifier.notices.isEmpty());
        // The card is usable again.
        QVERIFY(waitUntil([&] { return !screen->stepRunning(tab, card->record()); }));
        // Nothing was sent, so no reload has built the cards again, and "pressed" still points to
        // the button that was clicked.
        QVERIFY(pressed->isEnabled());
        return;
    }
    // The press returns before the request reaches the server, so the test waits for the change to
    // be recorded.
    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(QString::fromLatin1(f.changes().front().rawPath), apiRoute(sent));
    // The comparison is byte for byte, so the order of the fields in the body counts as well as
    // their values.
    QCOMPARE(f.changes().front().body, body);
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    // Steps without a reason leave the prompter unused; where it was asked, the minimum length
    // handed to it must be 2, the same limit the refusal names.
    if (!f.prompter.asked.isEmpty())
        QCOMPARE(f.prompter.asked.front().minimumLength, 2);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, title);
    // Exactly one read more than before the step: the list is reloaded once after a success.
    QVERIFY(f.readEnded(list, readsBefore + 1));
    // Only the step's own list: the chip read no other.
    QCOMPARE(f.listsRead(), QStringList{list});
}

// The screen's own prompt stays open on a reason too short and says why; "ok" then goes.
void TestHrFinanceModule::shortReasonKeepsThePromptOpen()
{
    // Uses an advance in the SUBMITTED state, a2, because that is where rejecting is offered.
    Fixture f;
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "a2"}}));
    f.showHost();
    HrFinanceModule *screen = f.screen<HrFinanceModule>();
    // Without a prompter from outside the screen opens its own ReasonDialog, which is what this
    // test is about.
    screen->setReasonPrompter(nullptr);
    f.showOnPage(screen);
    cardOf(screen, 0, "a2")->stepButton(QStringLiteral("reject"))->click();
    QPointer<ReasonDialog> prompt = ModuleTestFixture::awaitDialog<ReasonDialog>();
    QVERIFY(prompt);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Talebi Reddet"));
    // The explanation stays hidden until a reason has been refused, so a newly opened prompt shows
    // no error.
    QVERIFY(!prompt->problemLabel()->isVisible());
    prompt->input()->setPlainText(QStringLiteral(" k "));
    prompt->continueButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // The QPointer turns null if the dialog is deleted, so it is tested before isVisible() is
    // called on it.
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(prompt->problemLabel()->isVisible());
    QCOMPARE(prompt->problemLabel()->text(), QStringLiteral("Neden en az 2 karakter olmalıdır."));
    QVERIFY(f.changes().isEmpty());
    // The same dialog takes the second try; the spaces are trimmed, so two characters remain and
    // pass the minimum.
    prompt->input()->setPlainText(QStringLiteral(" ok "));
    prompt->continueButton()->click();
    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(f.changes().front().body, QByteArray(R"({"reason":"ok"})"));
}

// A double press sends one approval: the card's buttons are off until the server answers, also
// when another HR read builds the card again meanwhile.
void TestHrFinanceModule::buttonsOffWhileTheStepRuns()
{
    Fixture f;
    ScriptedAnswer held = envelopeOk(Json{{"id", "c1"}});
    // The tag makes the server keep this answer back until release() is called with the same tag,
    // which holds the step in its running state for as long as the checks need.
    held.holdTag = QStringLiteral("step");
    f.server.on("POST", apiRoute(kCommissions + "/c1/approve"), held);
    // The payment of c2 is refused with 409, for the last part of the test.
    f.server.on("POST", apiRoute(kCommissions + "/c2/pay"),
                envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Ödeme alınamadı.")));
    HrCommissionModule *screen = f.screen<HrCommissionModule>();
    f.showOnPage(screen);
    QPushButton *approve = cardOf(screen, 0, "c1")->stepButton(QStringLiteral("approve"));
    approve->click();
    // click() does nothing on a disabled button, so this second press is lost only if the first
    // one switched the button off at once, before any answer.
    approve->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("step")) == 1; }));
    QVERIFY(!approve->isEnabled());
    // Another record's buttons stay on.
    QVERIFY(cardOf(screen, 0, "c2")->stepButton(QStringLiteral("pay"))->isEnabled());
    // Assigning the rows stands in for another read and builds the cards again. From here on the
    // old "approve" pointer must not be used.
    f.people().hrCommissions.assign(listOf(kCommissionRows));
    HrRecordCard *rebuilt = cardOf(screen, 0, "c1");
    // The new card is busy from the start: the running step is remembered by the screen for the
    // tab and the record's id, not by the card widget.
    QVERIFY(rebuilt->isBusy());
    QVERIFY(!rebuilt->stepButton(QStringLiteral("approve"))->isEnabled());
    rebuilt->stepButton(QStringLiteral("approve"))->click();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);

    f.server.release(QStringLiteral("step"));
    // Waits for the step to end and for the reload that follows it, so that the refill below is
    // not overwritten by the empty answer. A record with nothing but its id is enough to ask
    // stepRunning().
    QVERIFY(waitUntil([&] { return !screen->stepRunning(0, Json{{"id", "c1"}}) && !f.people().hrLoading.get(); }));
    QCOMPARE(f.changes().size(), 1);

    // A refused step leaves its card usable.
    f.people().hrCommissions.assign(listOf(kCommissionRows));
    cardOf(screen, 0, "c2")->stepButton(QStringLiteral("pay"))->click();
    QPointer<HrPaymentMethodDialog> dialog = ModuleTestFixture::awaitDialog<HrPaymentMethodDialog>();
    QVERIFY(dialog);
    dialog->bankButton()->click();
    // The approval was the first change, so the payment is the second, and the refused request
    // counts as well.
    QVERIFY(waitUntil([&] { return f.changes().size() == 2; }));
    QVERIFY(waitUntil([&] { return !screen->stepRunning(0, Json{{"id", "c2"}}); }));
    // The step is over although the server said no, so the payment can be tried again from the
    // same card.
    QVERIFY(cardOf(screen, 0, "c2")->stepButton(QStringLiteral("pay"))->isEnabled());
}

// The three expected numbers differ only in their prefix, AVN, MSR or PRM, and can be written out
// because the form's number does not vary from run to run. Each kind has its own field names, such
// as requestNo, claimNo and commissionNo, and the expense alone has a category.
void TestHrFinanceModule::createForms_data()
{
    QTest::addColumn<bool>("commissionScreen");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("done");

    QTest::newRow("advance") << false << 0 << "Yeni Avans Talebi"
                             << "AVN-1772618400000"
                             << "Personel, talep no ve tutar zorunludur." << kAdvances
                             << QByteArray(
                                    R"({"employeeId":"e3","requestNo":"AVN-1772618400000","requestDate":"2025-03-05",)"
                                    R"("amount":12.5,"currencyCode":"TRY","reason":"Not"})")
                             << "Avans Talebi Oluşturuldu";
    QTest::newRow("expense") << false << 1 << "Yeni Masraf Kaydı"
                             << "MSR-1772618400000"
                             << "Personel, belge no, tutar ve masraf kategorisi zorunludur." << kExpenses
                             << QByteArray(
                                    R"({"employeeId":"e3","claimNo":"MSR-1772618400000","expenseDate":"2025-03-05",)"
                                    R"("category":"Yakıt","amount":12.5,"currencyCode":"TRY","description":"Not"})")
                             << "Masraf Kaydı Oluşturuldu";
    QTest::newRow("commission") << true << 0 << "Yeni Prim / Komisyon"
                                << "PRM-1772618400000"
                                << "Personel, kayıt numarası ve tutar zorunludur." << kCommissions
                                << QByteArray(R"({"employeeId":"e3","commissionNo":"PRM-1772618400000",)"
                                              R"("commissionDate":"2025-03-05","amount":12.5,"currencyCode":"TRY",)"
                                              R"("description":"Not"})")
                                << "Prim / Komisyon Oluşturuldu";
}

// The number and today's date come filled; the amount is refused until it is above 0; the body goes
// in lira whatever the company's currency.
void TestHrFinanceModule::createForms()
{
    // Fills one form per row, first with amounts that must be refused and then with a good one.
    // The other fields are filled before the first try, so the amount is the sole reason for the
    // refusals.
    QFETCH(bool, commissionScreen);
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QString, number);
    QFETCH(QString, missing);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, done);
    Fixture f;
    // The company's currency is set to EUR so that a form that followed it would show and send
    // EUR, where the test expects TRY.
    f.core().currentCompany.set(Json{{"id", "c1"}, {"defaultCurrencyCode", "EUR"}});
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "n1"}}, {}, 201));
    HrStepsScreen *screen = commissionScreen ? static_cast<HrStepsScreen *>(f.screen<HrCommissionModule>())
                                             : f.screen<HrFinanceModule>();
    screen->choose(tab);
    // The tab's read has to be over before the form is opened, so that no HR read is still running
    // beside it.
    QVERIFY(waitUntil([&] { return !f.people().hrLoading.get(); }));
    screen->createButton(tab)->click();
    QPointer<HrFinanceCreateDialog> dialog = ModuleTestFixture::awaitDialog<HrFinanceCreateDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrFinanceNumber")->text(), number);
    // Shown in the style every date is shown and typed in.
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrFinanceDate")->text(), QStringLiteral("04.03.2026"));
    // The field must be a DateField and not just a text field with the right text in it.
    QVERIFY(qobject_cast<DateField *>(namedPart<PanelTextField>(dialog, "hrFinanceDate")));
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrFinanceAmount")->options().suffixText, QStringLiteral("TRY"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrFinanceNote")->lines(), commissionScreen ? 2 : 3);
    QComboBox *picker = dialog->findChild<HrEmployeePicker *>()->combo();
    QCOMPARE(picker->count(), 2); // "active" is not "ACTIVE"
    // Index 1 is e3, since the picker skipped e2; the expected bodies carry "e3" for that reason.
    choose(picker, 1);
    // Typed without leading zeros; the body must still have "2025-03-05".
    namedPart<PanelTextField>(dialog, "hrFinanceDate")->setText(QStringLiteral("5.3.2025"));
    // The advance and commission forms have no category field, and namedPart() gives null for
    // them. The spaces around the category and the note must be gone in the body.
    if (namedPart<PanelTextField>(dialog, "hrFinanceCategory"))
        namedPart<PanelTextField>(dialog, "hrFinanceCategory")->setText(QStringLiteral(" Yakıt "));
    namedPart<PanelTextField>(dialog, "hrFinanceNote")->setText(QStringLiteral(" Not "));

    // Zero, a negative amount and an empty field all count as missing. "12,345.6" mixes both
    // separators and cannot be read as a number, so it gets the message about how to write one.
    for (const char *amount : {"0", "-3", "", "12,345.6"}) {
        // The whole list of notices is compared, so the one from the round before has to go first.
        f.notifier.notices.clear();
        namedPart<PanelTextField>(dialog, "hrFinanceAmount")->setText(QString::fromUtf8(amount));
        dialog->saveButton()->click();
        QVERIFY(waitForClientIdle(*f.api));
        // An amount that does not read says how to write it.
        const QString told = QByteArray(amount) == "12,345.6" ? panelTypedNumberRefusal() : missing;
        QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Error, QStringLiteral("Eksik Bilgi"), told}}));
        QVERIFY(dialog->isVisible());
    }
    QVERIFY(f.changes().isEmpty());

    f.notifier.notices.clear();
    namedPart<PanelTextField>(dialog, "hrFinanceAmount")->setText(QStringLiteral("12,5"));
    dialog->saveButton()->click();
    // After a success the dialog may be hidden or already deleted, and the QPointer covers both.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(QString::fromLatin1(f.changes().front().rawPath), apiRoute(path));
    // "12,5" has become the JSON number 12.5, and the trimmed texts and the field order must match
    // to the byte.
    QCOMPARE(f.changes().front().body, body);
    QCOMPARE(f.notifier.notices.front().title, done);
}

void TestHrFinanceModule::performanceForm_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("mid-month") << QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC) << "01.03.2026"
                               << "04.03.2026";
    // 31 March 22:30 UTC is already 1 April in Istanbul: that one day.
    QTest::newRow("on the first") << QDateTime(QDate(2026, 3, 31), QTime(22, 30), Qt::UTC) << "01.04.2026"
                                  << "01.04.2026";
}

void TestHrFinanceModule::performanceForm()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Fixture f;
    // The clock is set before the form is opened, because the dates are already filled when it
    // appears.
    f.clock.set(now);
    f.server.on("POST", apiRoute(kPerformance), envelopeOk(Json{{"id", "p9"}}, {}, 201));
    HrCommissionModule *screen = f.screen<HrCommissionModule>();
    screen->choose(HrCommissionModule::Performance);
    // openCreate() makes the form for the active tab and returns it, so the tab has to be chosen
    // first.
    QPointer<HrPerformanceDialog> dialog = qobject_cast<HrPerformanceDialog *>(screen->openCreate());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Yeni Performans Kaydı"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrPeriodStart")->text(), start);
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrPeriodEnd")->text(), end);
    QCOMPARE(namedPart<PanelTextField>(dialog, "hrPerformanceScore")->options().suffixText, QStringLiteral("/ 100"));

    // One message serves for a missing employee and for a bad score, so each is tried while the
    // other is right.
    const Notice refused{NoticeType::Error, QStringLiteral("Eksik / Geçersiz Bilgi"),
                         QStringLiteral("Personel seçin ve 0–100 arasında performans puanı girin.")};
    // The score is valid here, which leaves the missing employee as the reason for the refusal.
    namedPart<PanelTextField>(dialog, "hrPerformanceScore")->setText(QStringLiteral("80"));
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices, QList<Notice>{refused}); // nobody chosen
    choose(dialog->findChild<HrEmployeePicker *>()->combo(), 0);
    // One score above 100, one below 0 and one left empty.
    for (const char *score : {"100,5", "-1", ""}) {
        f.notifier.notices.clear();
        namedPart<PanelTextField>(dialog, "hrPerformanceScore")->setText(QString::fromUtf8(score));
        dialog->saveButton()->click();
        QVERIFY(waitForClientIdle(*f.api));
        QCOMPARE(f.notifier.notices, QList<Notice>{refused});
    }
    QVERIFY(f.changes().isEmpty());
    f.notifier.notices.clear();
    namedPart<PanelTextField>(dialog, "hrPerformanceScore")->setText(QStringLiteral("72,5"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The expected dates are derived from the typed ones, 01.04.2026 giving 2026-04-01. Both go
    // into one arg() call, which replaces %1 and %2 in a single pass. The note was left empty and
    // is sent as null.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"employeeId":"e1","periodStart":"%1","periodEnd":"%2","score":72.5,"note":null})")
                 .arg(apiDateFromTyped(start), apiDateFromTyped(end)));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Performans Kaydı Oluşturuldu"));
}

// The server stopped: a new advance and two steps are kept; each shows the queued notice, never
// the done title; the lists read again show the advance under its local id, the submitted one's
// new status, and the finalised score as "Kesinleşti".
void TestHrFinanceModule::keptOffline()
{
    Fixture f;
    // Both lists are served and loaded while the server still runs, so there are stored answers to
    // read back once it has stopped. goOffline() must come after these loads.
    f.serveList(kAdvances, kAdvanceRows);
    f.serveList(kPerformance, kPerformanceRows);
    awaitTask(f.people().loadHrAdvances());
    awaitTask(f.people().loadHrPerformance());
    HrFinanceModule *finance = f.screen<HrFinanceModule>();
    HrCommissionModule *prim = f.screen<HrCommissionModule>();
    f.goOffline();

    QPointer<HrFinanceCreateDialog> dialog = qobject_cast<HrFinanceCreateDialog *>(finance->openCreate());
    choose(dialog->findChild<HrEmployeePicker *>()->combo(), 0);
    namedPart<PanelTextField>(dialog, "hrFinanceAmount")->setText(QStringLiteral("300"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Five served rows and the new one make 6. The flag must have fallen too, so that the card
    // pressed next is not replaced by this reload.
    QVERIFY(waitUntil([&] { return f.people().hrAdvances.size() == 6 && !f.people().hrLoading.get(); }));
    cardOf(finance, 0, "a1")->stepButton(QStringLiteral("submit"))->click();
    // One notice came from the new advance and one from the submission; the count shows that the
    // second change was kept before the third is started.
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 2 && !f.people().hrLoading.get(); }));
    QVERIFY(cardOf(prim, 1, "p1"));
    cardOf(prim, 1, "p1")->stepButton(QStringLiteral("finalize"))->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 3; }));

    for (const Notice &notice : f.notifier.notices) {
        // A change kept locally is reported as a success, with a title that differs from the one
        // shown after a real answer.
        QCOMPARE(notice.type, NoticeType::Success);
        QCOMPARE(notice.title, QStringLiteral("İşlem Yerelde Kaydedildi"));
    }
    QCOMPARE(f.outboxBodies().size(), std::size_t(3));
    // The card is looked up in each round of the wait, since a reload replaces the cards and may
    // leave none for a moment.
    QVERIFY(waitUntil([&] {
        HrRecordCard *card = cardOf(finance, 0, "a1");
        return card && card->badge()->text() == QStringLiteral("Onay Bekliyor") && !f.people().hrLoading.get();
    }));
    // Any row whose id starts with "offline:" will do; the rest of the local id is not fixed by
    // the test.
    bool local = false;
    for (HrRecordCard *card : finance->list(0)->cards())
        local = local || textAt(card->record(), "id").startsWith(QLatin1String("offline:"));
    QVERIFY(local);
    QVERIFY(waitUntil([&] {
        HrRecordCard *card = cardOf(prim, 1, "p1");
        return card && card->badge()->text() == QStringLiteral("Kesinleşti");
    }));
    // The badge is the same as p2's, but p2's archive button is missing: no further step is
    // offered on a record finalised offline.
    QVERIFY(cardOf(prim, 1, "p1")->stepButtons().empty());
}

// As a new user: the sidebar's entry, the quick command and the module switch show each screen.
void TestHrFinanceModule::reachedFromSidebarQuickCommandAndSwitch()
{
    // The first four checks use the module switch in the default and the professional frame. The
    // rest builds a sidebar and an active module side by side, both driven by activeModuleKey.
    Fixture f;
    QVERIFY(f.switchShows<HrFinanceModule>(QStringLiteral("avans")));
    QVERIFY(f.switchShows<HrCommissionModule>(QStringLiteral("prim")));
    QVERIFY(f.switchShows<HrFinanceModule>(QStringLiteral("avans"), PanelFrameKind::professional));
    QVERIFY(f.switchShows<HrCommissionModule>(QStringLiteral("prim"), PanelFrameKind::professional));

    auto *row = new QHBoxLayout(&f.host);
    auto *sidebar = new professional::PanelSidebar(f.panel->core(), {}, &f.host);
    auto *active = new PanelActiveModule(*f.panel, f.shell, PanelFrameKind::professional, &f.host);
    row->addWidget(sidebar);
    row->addWidget(active, 1);
    f.showHost();
    for (const QString &key : {QStringLiteral("avans"), QStringLiteral("prim")}) {
        // Asks for the current screen on each call, because the active module changes it when the
        // key changes.
        const auto shown = [&] {
            QWidget *screen = active->screen();
            return key == QLatin1String("avans") ? qobject_cast<HrFinanceModule *>(screen) != nullptr
                                                 : qobject_cast<HrCommissionModule *>(screen) != nullptr;
        };
        QToolButton *entry = nullptr;
        // The sidebar's entries may appear after the host is shown, so the search is repeated
        // until a visible button with this module key is found.
        QVERIFY(waitUntil([&] {
            for (auto *button : f.host.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
                if (button->property("moduleKey").toString() == key && button->isVisible())
                    entry = button;
            return entry != nullptr;
        }));
        entry->click();
        QVERIFY(waitUntil(shown));
        QCOMPARE(f.core().activeModuleKey.get(), key);

        // Leaves the screen first; otherwise shown() would already be true and the quick command
        // would prove nothing.
        f.core().activeModuleKey.set(QStringLiteral("dashboard"));
        QVERIFY(waitUntil([&] { return !shown(); }));
        QPointer<QuickCommandDialog> palette = openQuickCommandDialog(f.panel->core(), &f.host);
        // The two keys use different kinds of search text: the module's key itself for one, and
        // words from a title for the other.
        palette->searchField()->setText(key == QLatin1String("avans") ? QStringLiteral("avans")
                                                                      : QStringLiteral("prim, komisyon"));
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        QVERIFY(waitUntil(shown));
        QCOMPARE(f.core().activeModuleKey.get(), key);
        // Back to the dashboard again, so the next key also starts from a place where its screen
        // is not shown.
        f.core().activeModuleKey.set(QStringLiteral("dashboard"));
        QVERIFY(waitUntil([&] { return !shown(); }));
    }
}

void TestHrFinanceModule::screenshots()
{
    Fixture f;
    // Opening a module or pressing a chip reads a list, and that read empties it. The lambda waits
    // for the read to end and then puts all four lists back, so the pictures show rows.
    const auto refill = [&] {
        QVERIFY(waitUntil([&] { return !f.people().hrLoading.get(); }));
        f.people().hrAdvances.assign(listOf(kAdvanceRows));
        f.people().hrExpenses.assign(listOf(kExpenseRows));
        f.people().hrCommissions.assign(listOf(kCommissionRows));
        f.people().hrPerformance.assign(listOf(kPerformanceRows));
    };
    f.core().activeModuleKey.set(QStringLiteral("avans"));
    auto *finance = f.openModule<HrFinanceModule>(QStringLiteral("avans"), QSize(1180, 900));
    QVERIFY(finance);
    // The pictures use the screen's own dialogs, so the scripted prompter is taken out.
    finance->setReasonPrompter(nullptr);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("avans-advances"), QSize(620, 900)));
    finance->tabs()->chips().back()->click();
    refill();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("avans-expenses"), QSize(620, 900)));
    // The advance form is built directly, because the expenses tab is active by now and
    // openCreate() would give the expense form, as it does for the next picture.
    QVERIFY(shootInBothThemes(QStringLiteral("avans-new-advance"), [&] {
        auto *dialog = new HrFinanceCreateDialog(f.panel->core(), f.panel->people(), HrFinanceKind::Advance, &f.host);
        dialog->open();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("avans-new-expense"), [&] { return finance->openCreate(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("avans-payment-method"), [&] {
        auto *dialog = new HrPaymentMethodDialog(&f.host, hrPaymentQuestion(HrFinanceKind::Expense));
        dialog->open();
        return dialog;
    }));
    // One character is typed and the button pressed before the dialog is handed over, so the
    // picture includes the line that refuses a reason that is too short.
    QVERIFY(shootInBothThemes(QStringLiteral("avans-reason-prompt"), [&] {
        auto *dialog = new ReasonDialog(&f.host, QStringLiteral("Talebi Reddet"), QStringLiteral("Red nedeni *"), 2,
                                        QStringLiteral("Neden en az 2 karakter olmalıdır."));
        dialog->open();
        dialog->input()->setPlainText(QStringLiteral("k"));
        dialog->continueButton()->click();
        return dialog;
    }));
    // The first screen is removed before the second module is opened, so the remaining pictures
    // have one screen alive.
    delete finance;

    f.core().activeModuleKey.set(QStringLiteral("prim"));
    auto *prim = f.openModule<HrCommissionModule>(QStringLiteral("prim"), QSize(1180, 900));
    QVERIFY(prim);
    refill();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("prim-commissions"), QSize(620, 900)));
    prim->tabs()->chips().back()->click();
    refill();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("prim-performance"), QSize(620, 900)));
    // The performance tab is active, so openCreate() gives the performance form; the commission
    // form after it is built by hand for the same reason as the advance form above.
    QVERIFY(shootInBothThemes(QStringLiteral("prim-new-performance"), [&] { return prim->openCreate(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("prim-new-commission"), [&] {
        auto *dialog =
            new HrFinanceCreateDialog(f.panel->core(), f.panel->people(), HrFinanceKind::Commission, &f.host);
        dialog->open();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("prim-payment-method"), [&] {
        auto *dialog = new HrPaymentMethodDialog(&f.host, hrPaymentQuestion(HrFinanceKind::Commission));
        dialog->open();
        return dialog;
    }));
}

KORVANE_TEST_MAIN(TestHrFinanceModule)

} // namespace tst_hrfinancemodule
#include "tst_hrfinancemodule.moc"
