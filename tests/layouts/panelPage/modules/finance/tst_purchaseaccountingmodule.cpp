// The periods tab and the purchase documents screens against the workspace controller and the
// local server: who sees the period buttons, the new period's start and what it sends, a
// period closed from its card; the purchase list's filters, badges and states; the new
// document's totals, refusals and body; the detail's posting and reversal.
#include "layouts/panelPage/modules/finance/accountingModule.h"
#include "layouts/panelPage/modules/finance/accountingPeriodView.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingModule.h"
#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"
#include "layouts/panelPage/modules/finance/purchaseDetailDialog.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_purchaseaccountingmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Base path of the purchase routes. Tests append "/pu1", "/pu1/post" or "/pu1/reverse" to it, and
// the period tests spell out their own paths.
const QString kPurchases = QStringLiteral("/companies/c1/accounting/purchases");

// The first period carries no status, yet its card must read "Açık"; the second is CLOSED and
// reads "Kapalı". Tests take them by position, so the open period has to stay first.
const Json kPeriods = Json::parse(R"([
  {"id":"p26","code":"2026","name":"2026 Muhasebe Dönemi","startDate":"2026-01-01","endDate":"2026-12-31"},
  {"id":"p25","code":"2025","name":"2025 Muhasebe Dönemi","status":"CLOSED","startDate":"2025-01-01",
   "endDate":"2025-12-31"}
])");

// The mix matters to the supplier combo: SUPPLIER and BOTH are offered, CUSTOMER is left out. The
// second account has no status and is still expected in the list, as entry 2 after the "all
// suppliers" entry.
const Json kAccounts = Json::parse(R"([
  {"id":"s1","code":"320.01","accountName":"Kuzey Kağıt A.Ş.","accountType":"SUPPLIER","status":"ACTIVE"},
  {"id":"s2","code":"320.02","accountName":"Güney Lojistik","accountType":"BOTH"},
  {"id":"c1","code":"120.01","accountName":"Müşteri Ltd.","accountType":"CUSTOMER"}
])");

// Tests index into this array, so the order counts: 0 is the draft, 2 the reversed document. The
// first has no currency. The last has a lower-case status, no number and no supplier, which
// exercises the fallbacks of card and detail. The first document's amounts match those draftTotals
// works out: 31.83 + 6.33 = 38.16.
const Json kDocuments = Json::parse(R"([
  {"id":"pu1","documentNo":"KZY-2026-0142","status":"DRAFT","supplier":{"name":"Kuzey Kağıt A.Ş."},
   "issueDate":"2026-03-05","dueDate":"2026-04-04","subtotalAmount":31.83,"vatTotalAmount":6.33,"grandTotalAmount":38.16},
  {"id":"pu2","documentNo":"GNY-88","status":"POSTED","currencyCode":"USD","supplier":{"name":"Güney Lojistik"},
   "issueDate":"2026-02-20","subtotalAmount":1200,"vatTotalAmount":240,"grandTotalAmount":1440},
  {"id":"pu3","status":"reversed","issueDate":"2026-01-10","subtotalAmount":50,"vatTotalAmount":5,"grandTotalAmount":55}
])");

// The STOCK product makes a warehouse compulsory for the document, and its unit PAKET differs from
// the ADET of a free line, so a test can tell that picking the product filled the unit in.
const Json kProductsList = Json::parse(R"([
  {"id":"p-stock","productCode":"KGT","productName":"A4 Fotokopi Kağıdı","productType":"STOCK","unitCode":"PAKET"},
  {"id":"p-service","productCode":"NAK","productName":"Nakliye","productType":"SERVICE"}
])");

// One warehouse per branch, so that choosing a branch has exactly one warehouse to keep and one to
// drop.
const Json kWarehouses = Json::parse(R"([
  {"id":"w1","code":"MRK","name":"Merkez Depo","branchId":"b1"},
  {"id":"w2","code":"ANK","name":"Ankara Depo","branchId":"b2"}
])");

struct ScreenFixture : ModuleTestFixture
{
    // The clock is fixed in the constructor, before a test can open a dialog, because the dialogs
    // derive their starting values from it: the period 2026 with its first and last day, and the
    // issue date 2026-03-05. Without it these expectations would depend on the day of the run.
    ScreenFixture() { clock.set(kFifthOfMarch); }
};

// Copies the elements of a JSON array into the vector form that the workspace lists are filled
// with, so the shared constants stay as they are from test to test.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// The rights of someone who may create, post and reverse purchase documents. Tests for a mere
// reader grant "accounting.read" alone.
const QStringList kPurchaseManager = {QStringLiteral("accounting.read"), QStringLiteral("accounting.purchase.manage")};

// Object name of the dialog's line list, under which the parts of a line are looked up.
const QString kLines = QStringLiteral("purchaseLines");

template <typename T = PanelTextField>
T *linePartOf(const PurchaseCreateDialog *dialog, int line, const char *name)
{
    return linePart<T>(dialog, kLines, line, name);
}

int lineCountOf(const PurchaseCreateDialog *dialog) { return namedPart<LineList>(dialog, kLines)->count(); }

void addLineTo(PurchaseCreateDialog *dialog)
{
    // Goes through the button instead of calling the dialog, so a disabled button blocks it:
    // QPushButton::click() does nothing while the button is disabled. draftLockedWhileSaving
    // depends on that.
    namedPart<QPushButton>(dialog, QStringLiteral("purchaseAddLine"))->click();
}

// A valid draft in the dialog: supplier s1, a number, one free line of 3 × 10,50 at 20 %.
void fillValidDraft(PurchaseCreateDialog *dialog)
{
    // The supplier is picked from the combo, so tests that go on to save fill the accounts list
    // before opening the dialog. draftTotals skips that, since the sums don't depend on a
    // supplier.
    pickValue(namedCombo(dialog, QStringLiteral("purchaseSupplier")), QStringLiteral("s1"));
    namedField(dialog, QStringLiteral("purchaseDocumentNo"))->setText(QStringLiteral("KZY-2026-0142"));
    linePartOf(dialog, 0, "purchaseLineDescription")->setText(QStringLiteral("Fotokopi kağıdı"));
    linePartOf(dialog, 0, "purchaseLineQuantity")->setText(QStringLiteral("3"));
    // The comma is the decimal sign here. VAT rate and unit are left at the dialog's own starting
    // values, 20 and ADET, so the line comes to 31.50 + 6.30 = 37.80.
    linePartOf(dialog, 0, "purchaseLinePrice")->setText(QStringLiteral("10,50"));
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// supply the rows of its namesake. Each test builds its own ScreenFixture, so no state passes from
// one to the next. As the class is declared in a .cpp file, Q_OBJECT needs the moc include at the
// very end.
class TestPurchaseAccountingModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void periodButtons_data();
    void periodButtons();
    void periodEmptyState();
    void newPeriodStartsWithTheYearAndSends();
    void newPeriodBlankFieldSendsNothing();
    void newPeriodLockedWhileSaving_data();
    void newPeriodLockedWhileSaving();
    void periodClosedFromItsCard();
    void purchaseFiltersAppliedOnlyByFilter();
    void purchaseCardsAndStates();
    void createButtonNeedsItsRight();
    void draftTotals();
    void draftRefusals_data();
    void draftRefusals();
    void draftSaved();
    void draftLockedWhileSaving_data();
    void draftLockedWhileSaving();
    void branchNarrowsWarehouses();
    void detailPostsThenOffersReversal();
    void detailReversalReason();
    void detailLockedUntilAnswered_data();
    void detailLockedUntilAnswered();
    void detailReversedOffersOnlyClose();
    void shellShowsBothScreens();
    void screenshots();
};

// Qt Test calls this after each test function and each data row, also after a failed check. A
// failing QVERIFY returns from the test at once, so a dialog may still be open at that point and
// would otherwise disturb the next test.
void TestPurchaseAccountingModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// ---- Periods ----

void TestPurchaseAccountingModule::periodButtons_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    // The expected outcome: buttons need both the manage right and access to all branches. The
    // second and third rows each take away one of the two.
    QTest::addColumn<bool>("buttons");

    QTest::newRow("manager of every branch") << true << true << true;
    QTest::newRow("manager limited to branches") << true << false << false;
    QTest::newRow("reader") << false << true << false;
}

void TestPurchaseAccountingModule::periodButtons()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    QFETCH(bool, buttons);
    ScreenFixture f;
    QStringList keys{QStringLiteral("accounting.read")};
    if (manage)
        keys.append(QStringLiteral("accounting.period.manage"));
    f.grant(keys, allBranches);
    // The periods are put straight into the workspace list, so the cards exist without a request
    // to the server.
    f.finance().accountingPeriods.assign(listOf(kPeriods));

    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    // isVisibleTo() asks whether the button would show if the view were shown. The view itself
    // isn't shown in this test, so isVisible() would be false for a manager too.
    QCOMPARE(view.newPeriodButton()->isVisibleTo(&view), buttons);
    const std::vector<AccountingPeriodCard *> cards = view.cards();
    QCOMPARE(cards.size(), std::size_t(2));
    QCOMPARE(cards[0]->texts().statusText, QStringLiteral("Açık"));
    // A card without the right has no button object at all, so these checks compare pointers,
    // unlike the new period button above, which exists and is hidden.
    QCOMPARE(cards[0]->closeButton() != nullptr, buttons);
    // Which button a card may carry follows from its state: an open period can be closed, a closed
    // one reopened, and neither offers both, whatever the rights.
    QCOMPARE(cards[0]->reopenButton(), nullptr);
    QCOMPARE(cards[1]->texts().statusText, QStringLiteral("Kapalı"));
    QCOMPARE(cards[1]->reopenButton() != nullptr, buttons);
    QCOMPARE(cards[1]->closeButton(), nullptr);

    // Access narrowed while the tab is open: the buttons go at once.
    f.core().access.set(Json{{"allBranches", false}});
    QVERIFY(!view.newPeriodButton()->isVisibleTo(&view));
    // The cards are checked once the client has come to rest, and are fetched again instead of
    // using the earlier vector, whose pointers may belong to cards that have since been replaced.
    QVERIFY(waitForClientIdle(*f.api));
    for (AccountingPeriodCard *card : view.cards())
        QVERIFY(!card->closeButton() && !card->reopenButton());
}

void TestPurchaseAccountingModule::periodEmptyState()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read")});

    // No periods were assigned, so the view starts from an empty list.
    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    QVERIFY(view.cards().empty());
    QVERIFY(view.emptyState());
    // At least two labels are expected, so an empty state holding a single label would not pass.
    QVERIFY(view.emptyState()->findChildren<QLabel *>().size() >= 2);
}

void TestPurchaseAccountingModule::newPeriodStartsWithTheYearAndSends()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage")});
    // The answer has to be scripted before the save button is clicked, because the click starts
    // the request.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounting/periods")),
                envelopeOk(Json{{"id", "p26"}}, {}, 201));
    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    // A QPointer turns null when the dialog is deleted, so the wait below can accept either
    // ending: dialog gone or merely hidden. A plain pointer would dangle in the first case.
    QPointer<AccountingPeriodDialog> dialog = view.openNewPeriod();

    // The year comes from the fixture's clock: 5 March 2026 gives code "2026", the name built from
    // it, and 1 January to 31 December as the range.
    QCOMPARE(namedField(dialog, QStringLiteral("accountingPeriodCode"))->text(), QStringLiteral("2026"));
    QCOMPARE(namedField(dialog, QStringLiteral("accountingPeriodName"))->text(),
             QStringLiteral("2026 Muhasebe Dönemi"));
    QCOMPARE(namedField(dialog, QStringLiteral("accountingPeriodStart"))->text(), QStringLiteral("01.01.2026"));
    QCOMPARE(namedField(dialog, QStringLiteral("accountingPeriodEnd"))->text(), QStringLiteral("31.12.2026"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // The fields show dates as 31.12.2026 while the body carries 2026-12-31, so this also checks
    // the conversion. Both sides pass through dump(), which leaves the layout of the literal out
    // of the comparison.
    QCOMPARE(f.changes().front().json().dump(),
             Json::parse(R"({"code":"2026","name":"2026 Muhasebe Dönemi","startDate":"2026-01-01",
                 "endDate":"2026-12-31"})")
                 .dump());
    // Saving must carry an idempotency key. The test asks for its presence and not for a value.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    // A successful save is followed by a fresh read of the periods. It may arrive after the dialog
    // has closed, hence the wait.
    QVERIFY(
        waitUntil([&] { return f.requestLines().contains(QStringLiteral("GET /companies/c1/accounting/periods")); }));
}

void TestPurchaseAccountingModule::newPeriodBlankFieldSendsNothing()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage")});
    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);
    QPointer<AccountingPeriodDialog> dialog = view.openNewPeriod();

    // Blanks instead of an empty text: the dialog has to treat a field of spaces as missing.
    namedField(dialog, QStringLiteral("accountingPeriodEnd"))->setText(QStringLiteral("  "));
    dialog->saveButton()->click();
    // A request sent by mistake would go out asynchronously. Waiting for the client to settle
    // keeps the zero count below from being read too early.
    QVERIFY(waitForClientIdle(*f.api));

    QVERIFY(dialog && dialog->isVisible());
    // The whole list is compared, so a second notice would fail the test as well as a wrong text.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Dönem kodu, adı, başlangıç ve bitiş tarihleri "
                                                                "zorunludur.")}}));
    // Counts reads as well as changes: a refused form doesn't reload the list either.
    QCOMPARE(f.server.requests().size(), 0);
}

void TestPurchaseAccountingModule::newPeriodLockedWhileSaving_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: open and usable again") << false;
}

void TestPurchaseAccountingModule::newPeriodLockedWhileSaving()
{
    QFETCH(bool, accepted);
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage")});
    // The two rows share the course up to the answer and differ in what the server finally says:
    // 201 for a stored period, 409 for a conflict.
    ScriptedAnswer held = accepted ? envelopeOk(Json{{"id", "p26"}}, {}, 201)
                                   : envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Dönem çakışıyor."));
    // The tag makes the server keep the answer back until release() is called with the same tag.
    // That gives the test a stable moment in which the save is still running.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounting/periods")), held);
    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);
    QPointer<AccountingPeriodDialog> dialog = view.openNewPeriod();

    dialog->saveButton()->click();
    // Once the server holds the request, the save has truly left the client; checking the buttons
    // earlier would race with the sending.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // Only the buttons lock. The text field stays enabled and writable while the save runs.
    QVERIFY(!namedField(dialog, QStringLiteral("accountingPeriodCode"))->lineEdit()->isReadOnly());
    QVERIFY(namedField(dialog, QStringLiteral("accountingPeriodCode"))->isEnabled());
    // A second attempt while the first runs, by click or by the save step itself, sends nothing.
    dialog->saveButton()->click();
    // The click above stops at the disabled button, so this direct call is what tests the guard
    // inside the save step.
    dialog->save();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    } else {
        // After a refusal the button becoming usable again marks the end of the save, so the wait
        // hangs on that and the remaining state is checked afterwards.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->cancelButton()->isEnabled());
        // What was typed or preset must survive a refusal, so the user can correct it and try
        // again.
        QCOMPARE(namedField(dialog, QStringLiteral("accountingPeriodCode"))->text(), QStringLiteral("2026"));
    }
    // Counted again after the answer, because a retry or a queued second save would show up only
    // now.
    QCOMPARE(f.changes().size(), 1);
}

void TestPurchaseAccountingModule::periodClosedFromItsCard()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage")});
    // The cards come from this assignment. The read of the list itself is not scripted, which is
    // why the reload after closing leaves the tab empty.
    f.finance().accountingPeriods.assign(listOf(kPeriods));
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounting/periods/p26/close")),
                envelopeOk(Json{{"id", "p26"}}));
    // An empty answer means the dialog was accepted without a note. It has to travel as "reason":
    // null and must not be taken for a cancelled prompt.
    f.prompter.answers = {QString()};
    // The prompt for the note is followed by a confirmation, so both need an answer ready before
    // the click.
    f.confirmer.answers = {true};
    AccountingPeriodView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    view.cards()[0]->closeButton()->click();

    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Muhasebe Dönemini Kapat"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Kapanış notu (isteğe bağlı)"));
    // A minimum length of 0 is what makes the note optional; the reversal of a purchase, by
    // contrast, insists on a reason.
    QCOMPARE(f.prompter.asked.front().minimumLength, 0);
    QCOMPARE(f.changes().front().body, QByteArray(R"({"reason":null})"));
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    // The reload answers an empty list: the tab follows it.
    QVERIFY(waitUntil([&] { return view.cards().empty() && view.emptyState(); }));
}

// ---- Purchase list ----

void TestPurchaseAccountingModule::purchaseFiltersAppliedOnlyByFilter()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    f.core().accounts.assign(listOf(kAccounts));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QComboBox *status = screen.statusCombo();
    QComboBox *supplier = screen.supplierCombo();
    QCOMPARE(supplier->count(), 3); // "Tüm Tedarikçiler" and the two suppliers, no customer
    QCOMPARE(supplier->itemText(1), QStringLiteral("320.01 Kuzey Kağıt A.Ş."));

    status->setCurrentIndex(1); // "Taslak"
    // setCurrentIndex() changes the combo without emitting activated(), which Qt reserves for a
    // choice by the user. Emitting it by hand imitates that choice, so a screen that reloads on it
    // would be caught below.
    Q_EMIT status->activated(1);
    supplier->setCurrentIndex(2);
    Q_EMIT supplier->activated(2);
    QVERIFY(waitForClientIdle(*f.api));
    // Choosing values alone must not load anything; the request belongs to the filter button.
    QCOMPARE(f.server.requests().size(), 0);

    screen.filterButton()->click();
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 1; }));
    // Index 1 of the status combo becomes status=DRAFT, and index 2 of the supplier combo becomes
    // the id s2, the account of type BOTH. The paging values are part of the expected line.
    QCOMPARE(f.requestLines().back(),
             QStringLiteral(
                 "GET /companies/c1/accounting/purchases?limit=100&offset=0&status=DRAFT&supplierAccountId=s2"));

    // Clearing applies itself: one click resets both combos and sends the unfiltered request, with
    // no further press of the filter button.
    screen.clearButton()->click();
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 2; }));
    QCOMPARE(f.requestLines().back(), QStringLiteral("GET /companies/c1/accounting/purchases?limit=100&offset=0"));
    QCOMPARE(status->currentText(), QStringLiteral("Tüm Durumlar"));
    QCOMPARE(supplier->currentText(), QStringLiteral("Tüm Tedarikçiler"));
}

void TestPurchaseAccountingModule::purchaseCardsAndStates()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // With nothing assigned and no loading under way, the screen shows its empty state from the
    // start.
    QVERIFY(screen.emptyState());

    // The loading flag is set directly on the workspace, which shows that the screen follows it
    // without a request. While it is on, the refresh button is locked.
    f.finance().accountingPurchasesLoading.set(true);
    QVERIFY(screen.loadingState());
    QVERIFY(!screen.refreshButton()->isEnabled());

    // The list is filled before the flag drops, so the screen goes from loading straight to the
    // cards.
    f.finance().accountingPurchases.assign(listOf(kDocuments));
    f.finance().accountingPurchasesLoading.set(false);
    QVERIFY(screen.refreshButton()->isEnabled());
    const std::vector<PurchaseCard *> cards = screen.cards();
    QCOMPARE(cards.size(), std::size_t(3));
    QCOMPARE(cards[0]->badge()->text(), QStringLiteral("Taslak"));
    QCOMPARE(cards[0]->badge()->color(), QColor(0xF5, 0x9E, 0x0B));
    // Dates are turned from 2026-03-05 into 05.03.2026, and the due date is added with its own
    // label.
    QCOMPARE(cards[0]->texts().supplierLine, QStringLiteral("Kuzey Kağıt A.Ş. • 05.03.2026 • Vade: 04.04.2026"));
    QCOMPARE(cards[1]->badge()->text(), QStringLiteral("İşletme Kayıtlarına İşlendi"));
    QCOMPARE(cards[1]->badge()->color(), QColor(0x10, 0xB9, 0x81));
    // A USD document gets the dollar sign but keeps the Turkish separators: 1200 is written
    // $1.200,00.
    QCOMPARE(cards[1]->texts().totalsLine,
             QStringLiteral("Ara Toplam: $1.200,00 • KDV: $240,00 • Genel Toplam: $1.440,00"));
    // The third document has no number, so its title falls back to the general "Alış Belgesi". Its
    // lower-case "reversed" must still find the right badge.
    QCOMPARE(cards[2]->texts().title, QStringLiteral("Alış Belgesi"));
    QCOMPARE(cards[2]->badge()->text(), QStringLiteral("İşletme Kaydı Geri Alındı"));
    QCOMPARE(cards[2]->badge()->color(), QColor(0x3B, 0x82, 0xF6));
    QVERIFY(cards[0]->detailButton());

    // A document without an id is listed, but offers no detail (it would read the whole list).
    f.finance().accountingPurchases.assign({Json::parse(R"({"documentNo":"KZY-2026-0143","status":"DRAFT"})")});
    QCOMPARE(screen.cards().size(), std::size_t(1));
    QVERIFY(!screen.cards().front()->detailButton());
}

void TestPurchaseAccountingModule::createButtonNeedsItsRight()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read")});
    f.finance().accountingPurchases.assign(listOf(kDocuments));
    // The reader may still open a document, so the detail needs an answer to its read.
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(kDocuments[0]));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);

    QVERIFY(!screen.createButton()->isVisibleTo(&screen));
    // The detail opened by a reader offers nothing but "Kapat".
    QPointer<PurchaseDetailDialog> detail = screen.openDetail(QStringLiteral("pu1"));
    // The buttons depend on the loaded record. Checking before loading ends would find none for a
    // manager either and prove nothing.
    QVERIFY(waitUntil([&] { return detail && !detail->loading(); }));
    QVERIFY(!detail->postButton());
    QVERIFY(!detail->reverseButton());
    QVERIFY(detail->closeButton());
}

// ---- New document ----

void TestPurchaseAccountingModule::draftTotals()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseCreateDialog> dialog = screen.openCreate();

    QCOMPARE(lineCountOf(dialog), 1);
    QVERIFY(!lineChild<QToolButton>(dialog, kLines, 0, "purchaseLineRemove")->isVisibleTo(dialog));
    QCOMPARE(namedField(dialog, QStringLiteral("purchaseIssueDate"))->text(), QStringLiteral("2026-03-05"));
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseGrandTotal"))->text(),
             QStringLiteral("Genel Toplam: ₺0,00"));

    fillValidDraft(dialog);
    addLineTo(dialog);
    QVERIFY(lineChild<QToolButton>(dialog, kLines, 0, "purchaseLineRemove")->isVisibleTo(dialog));
    linePartOf(dialog, 1, "purchaseLineDescription")->setText(QStringLiteral("Zımba teli"));
    // A dot is read as a decimal sign here, so this is 0.333 and not 333. The quantity is left
    // alone and counts as 1.
    linePartOf(dialog, 1, "purchaseLinePrice")->setText(QStringLiteral("0.333"));
    linePartOf(dialog, 1, "purchaseLineVat")->setText(QStringLiteral("10"));

    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseSubtotal"))->text(),
             QStringLiteral("Ara Toplam: ₺31,83"));
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseVatTotal"))->text(), QStringLiteral("KDV: ₺6,33"));
    // The grand total is the sum of the two rounded figures above, 31.83 + 6.33 = 38.16. Rounding
    // the exact sum 38.1663 would give 38.17 and would not match the parts on screen.
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseGrandTotal"))->text(),
             QStringLiteral("Genel Toplam: ₺38,16"));
    // The line total is rounded from the line's own exact value, 0.333 × 1.10 = 0.3663, giving
    // 0,37. So the line totals 37.80 and 0.37 add up to a cent more than the grand total, and that
    // is expected.
    QCOMPARE(lineChild<QLabel>(dialog, kLines, 1, "purchaseLineTotal")->text(), QStringLiteral("Satır Toplamı: ₺0,37"));
    // Lets queued layout and paint events run, so the picture shows the added line in its place.
    flushEvents();
    QVERIFY(saveTestPicture(dialog, QStringLiteral("purchase-create-lines")));

    // Lower case is accepted for the currency. It changes the sign in front of the amounts and
    // converts nothing: the figure stays 38,16.
    namedField(dialog, QStringLiteral("purchaseCurrency"))->setText(QStringLiteral("usd"));
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseGrandTotal"))->text(),
             QStringLiteral("Genel Toplam: $38,16"));
    lineChild<QToolButton>(dialog, kLines, 1, "purchaseLineRemove")->click();
    QCOMPARE(lineCountOf(dialog), 1);
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("purchaseGrandTotal"))->text(),
             QStringLiteral("Genel Toplam: $37,80"));
}

void TestPurchaseAccountingModule::draftRefusals_data()
{
    // A key that draftRefusals translates into one spoiled field. The last branch there has no
    // condition of its own and serves "vat", so a new key needs its own branch before it.
    QTest::addColumn<QString>("breakWhat");
    QTest::addColumn<QString>("title");

    QTest::newRow("second line incomplete") << QStringLiteral("line2") << QStringLiteral("Satır 2 Eksik");
    QTest::newRow("stock line without warehouse") << QStringLiteral("stock") << QStringLiteral("Depo Seçin");
    QTest::newRow("rate 0") << QStringLiteral("rate") << QStringLiteral("Kur Geçersiz");
    QTest::newRow("price written the English way") << QStringLiteral("price") << QStringLiteral("Satır 1 Eksik");
    QTest::newRow("VAT with percent sign") << QStringLiteral("vat") << QStringLiteral("Satır 1 Eksik");
}

void TestPurchaseAccountingModule::draftRefusals()
{
    QFETCH(QString, breakWhat);
    QFETCH(QString, title);
    ScreenFixture f;
    f.grant(kPurchaseManager);
    f.core().accounts.assign(listOf(kAccounts));
    f.core().products.assign(listOf(kProductsList));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseCreateDialog> dialog = screen.openCreate();
    // Every row starts from a valid draft and spoils one thing, so the single warning can be
    // traced to that.
    fillValidDraft(dialog);
    if (breakWhat == QLatin1String("line2")) {
        addLineTo(dialog); // a second line left without a description
    } else if (breakWhat == QLatin1String("stock")) {
        addLineTo(dialog);
        // Picking a product fills in description and unit, which makes the line complete. What
        // remains wrong is that a stock product has no warehouse to go to.
        pickValue(linePartOf<QComboBox>(dialog, 1, "purchaseLineProduct"), QStringLiteral("p-stock"));
        QCOMPARE(linePartOf(dialog, 1, "purchaseLineDescription")->text(), QStringLiteral("A4 Fotokopi Kağıdı"));
        QCOMPARE(linePartOf(dialog, 1, "purchaseLineUnit")->text(), QStringLiteral("PAKET"));
    } else if (breakWhat == QLatin1String("rate")) {
        // A rate of 0 is a number but not a usable rate, so it is refused under its own title.
        namedField(dialog, QStringLiteral("purchaseRate"))->setText(QStringLiteral("0"));
    } else if (breakWhat == QLatin1String("price")) {
        // Comma and dot together, the thousands comma first, must be refused and not guessed at.
        linePartOf(dialog, 0, "purchaseLinePrice")->setText(QStringLiteral("1,250.00"));
    } else {
        linePartOf(dialog, 0, "purchaseLineVat")->setText(QStringLiteral("%20"));
    }

    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));

    QVERIFY(dialog && dialog->isVisible());
    // Exactly one warning is expected, even though saving checks several things.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, title);
    QCOMPARE(f.changes().size(), 0);
}

void TestPurchaseAccountingModule::draftSaved()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    f.core().accounts.assign(listOf(kAccounts));
    f.core().products.assign(listOf(kProductsList));
    f.core().warehouses.assign(listOf(kWarehouses));
    f.server.on("POST", apiRoute(kPurchases), envelopeOk(Json{{"id", "pu9"}}, {}, 201));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseCreateDialog> dialog = screen.openCreate();
    fillValidDraft(dialog);
    // The second line comes from a product, so the body below shows a free line and a product line
    // side by side.
    addLineTo(dialog);
    pickValue(linePartOf<QComboBox>(dialog, 1, "purchaseLineProduct"), QStringLiteral("p-stock"));
    linePartOf(dialog, 1, "purchaseLinePrice")->setText(QStringLiteral("2"));
    pickValue(namedCombo(dialog, QStringLiteral("purchaseWarehouse")), QStringLiteral("w1"));
    namedField(dialog, QStringLiteral("purchaseRate"))->setText(QStringLiteral("1"));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // The body is compared as text, so key order and number format count too: 3 is sent as 3.0.
    // Unset branch, due date and note go out as null, not left out. The free line has a null
    // productId, and the product line has taken over description and unit. Quantity 1.0 and VAT
    // 20.0 on the second line are starting values, since the test doesn't set them.
    QCOMPARE(QString::fromStdString(f.changes().front().json().dump()),
             QStringLiteral(
                 R"({"branchId":null,"supplierAccountId":"s1","warehouseId":"w1","documentNo":"KZY-2026-0142",)"
                 R"("issueDate":"2026-03-05","dueDate":null,"currencyCode":"TRY","currencyRate":1.0,"note":null,)"
                 R"("lines":[{"productId":null,"description":"Fotokopi kağıdı","unitCode":"ADET","quantity":3.0,)"
                 R"("unitPrice":10.5,"vatRate":20.0,"expenseAccountCode":null,"metadata":{}},)"
                 R"({"productId":"p-stock","description":"A4 Fotokopi Kağıdı","unitCode":"PAKET","quantity":1.0,)"
                 R"("unitPrice":2.0,"vatRate":20.0,"expenseAccountCode":null,"metadata":{}}]})"));
    // Creating a document must carry an idempotency key, as a new period does.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
}

void TestPurchaseAccountingModule::draftLockedWhileSaving_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: open and usable again") << false;
}

void TestPurchaseAccountingModule::draftLockedWhileSaving()
{
    QFETCH(bool, accepted);
    ScreenFixture f;
    f.grant(kPurchaseManager);
    f.core().accounts.assign(listOf(kAccounts));
    ScriptedAnswer held = accepted
                              ? envelopeOk(Json{{"id", "pu9"}}, {}, 201)
                              : envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Belge no var."));
    // Holds the answer back until release("save"), so the locked state can be examined at leisure.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kPurchases), held);
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseCreateDialog> dialog = screen.openCreate();
    fillValidDraft(dialog);
    addLineTo(dialog);
    // A description is enough to make the second line valid; price and quantity stay at their
    // starting values. The line is also needed for its remove button, which a single line hides.
    linePartOf(dialog, 1, "purchaseLineDescription")->setText(QStringLiteral("Zımba teli"));

    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    // The widgets are collected once and used twice: locked now, and usable again after a refusal.
    // The add button, the combos and the remove button are included because they would change the
    // document's shape or references during the save.
    const QList<QWidget *> locked = {dialog->saveButton(),
                                     dialog->cancelButton(),
                                     namedPart<QPushButton>(dialog, QStringLiteral("purchaseAddLine")),
                                     namedCombo(dialog, QStringLiteral("purchaseSupplier")),
                                     namedCombo(dialog, QStringLiteral("purchaseBranch")),
                                     namedCombo(dialog, QStringLiteral("purchaseWarehouse")),
                                     linePartOf<QComboBox>(dialog, 0, "purchaseLineProduct"),
                                     lineChild<QToolButton>(dialog, kLines, 1, "purchaseLineRemove")};
    for (QWidget *widget : locked)
        QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
    // Text fields are the exception and stay writable. The request has already reached the server,
    // so typing now doesn't alter what was sent.
    for (PanelTextField *field :
         {namedField(dialog, QStringLiteral("purchaseDocumentNo")), linePartOf(dialog, 0, "purchaseLineDescription"),
          linePartOf(dialog, 1, "purchaseLinePrice")})
        QVERIFY2(field->isEnabled() && !field->lineEdit()->isReadOnly(), qPrintable(field->objectName()));
    // Neither a second click, nor the save step, nor a line change gets through while it runs.
    dialog->saveButton()->click();
    // Calls the step directly, because the disabled button has already swallowed the click above.
    dialog->save();
    addLineTo(dialog);
    lineChild<QToolButton>(dialog, kLines, 1, "purchaseLineRemove")->click();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(lineCountOf(dialog), 2);

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    } else {
        // The refused dialog stays open; the save button coming back signals that the answer has
        // been handled.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Taslağı Kaydet"));
        // The same widgets as before, so one that was locked and then forgotten is reported by its
        // object name.
        for (QWidget *widget : locked)
            QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
        QCOMPARE(namedField(dialog, QStringLiteral("purchaseDocumentNo"))->text(), QStringLiteral("KZY-2026-0142"));
        QCOMPARE(lineCountOf(dialog), 2);
    }
    QCOMPARE(f.changes().size(), 1);
}

void TestPurchaseAccountingModule::branchNarrowsWarehouses()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    // The two branches carry their names under different keys, "name" and "branchName".
    f.core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"},{"id":"b2","branchName":"Ankara"}])")));
    f.core().warehouses.assign(listOf(kWarehouses));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseCreateDialog> dialog = screen.openCreate();
    // Three entries: "Depo Seçilmedi" plus both warehouses, as no branch is chosen yet.
    QCOMPARE(namedCombo(dialog, QStringLiteral("purchaseWarehouse"))->count(), 3);
    pickValue(namedCombo(dialog, QStringLiteral("purchaseWarehouse")), QStringLiteral("w1"));

    // Warehouse w1 belongs to b1, so choosing b2 leaves just the empty entry and w2.
    pickValue(namedCombo(dialog, QStringLiteral("purchaseBranch")), QStringLiteral("b2"));

    QCOMPARE(namedCombo(dialog, QStringLiteral("purchaseWarehouse"))->count(), 2);
    QCOMPARE(namedCombo(dialog, QStringLiteral("purchaseWarehouse"))->currentText(), QStringLiteral("Depo Seçilmedi"));
    // The draft has to lose the warehouse along with the combo. Otherwise the document would be
    // saved with a warehouse of another branch that the user no longer sees.
    QCOMPARE(dialog->draft().warehouseId, std::nullopt);
    // Taking the branch away lifts the narrowing and brings back the full list.
    pickValue(namedCombo(dialog, QStringLiteral("purchaseBranch")), std::nullopt);
    QCOMPARE(namedCombo(dialog, QStringLiteral("purchaseWarehouse"))->count(), 3);
}

// ---- Detail ----

void TestPurchaseAccountingModule::detailPostsThenOffersReversal()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    Json posted = kDocuments[0];
    posted["status"] = "POSTED";
    // Two answers for the same route are given out in order: the draft when the detail opens, the
    // posted version when it reloads after posting.
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(kDocuments[0]));
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(posted));
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/post")), envelopeOk(Json{{"id", "pu1"}}));
    // One answer per question: the first posting is declined, the second confirmed.
    f.confirmer.answers = {false, true};
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<PurchaseDetailDialog> detail = screen.openDetail(QStringLiteral("pu1"));
    QVERIFY(waitUntil([&] { return detail && !detail->loading(); }));
    QVERIFY(detail->postButton());
    QVERIFY(!detail->reverseButton());

    // Declined: nothing sent, the buttons back.
    detail->postButton()->click();
    // Waits for the question as well as for the end of the busy state. The busy state alone would
    // also be false before the question was asked.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && !detail->busy(); }));
    QVERIFY(detail->postButton()->isEnabled());
    QCOMPARE(f.changes().size(), 0);

    detail->postButton()->click();
    // The reversal button appears once the reloaded record is shown, so waiting for it covers the
    // posting and the second read together.
    QVERIFY(waitUntil([&] { return detail && detail->reverseButton(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.changes().front().body, QByteArray(R"({"confirmAccountingPosting":true})"));
    QVERIFY(!detail->postButton());
    QVERIFY(detail->closeButton()->isEnabled());
    QCOMPARE(detail->texts().status, QStringLiteral("İşletme Kayıtlarına İşlendi"));
}

void TestPurchaseAccountingModule::detailReversalReason()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    Json posted = kDocuments[0];
    posted["status"] = "POSTED";
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(posted));
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/reverse")), envelopeOk(Json{{"id", "pu1"}}));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // Hands the scripted prompter to the screen before the detail is opened. The periods view
    // takes its prompter in the constructor instead.
    screen.setReasonPrompter(&f.prompter);
    QPointer<PurchaseDetailDialog> detail = screen.openDetail(QStringLiteral("pu1"));
    QVERIFY(waitUntil([&] { return detail && !detail->loading(); }));

    // Blanks only: dropped without a word.
    f.prompter.answers = {QStringLiteral("   ")};
    // Awaiting the step itself gives the test a definite end. In the first two cases nothing is
    // sent, so there would be no request to wait for.
    awaitTask(detail->reverse());
    QCOMPARE(f.notifier.notices, QList<Notice>());
    // Two letters: the operation's warning, nothing asked or sent.
    f.prompter.answers = {QStringLiteral("ab")};
    awaitTask(detail->reverse());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Geri Alma Nedeni Gerekli"));
    // The reason is checked before the confirmation, so a reason that is too short doesn't bring
    // up the question.
    QCOMPARE(f.confirmer.asked.size(), 0);
    QCOMPARE(f.changes().size(), 0);
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Geri Alma Nedeni"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Neden *"));

    f.prompter.answers = {QStringLiteral(" Hatalı fiyat ")};
    f.confirmer.answers = {true};
    awaitTask(detail->reverse());
    QCOMPARE(f.changes().size(), 1);
    // The blanks around the reason are cut off before it is sent.
    QCOMPARE(f.changes().front().body, QByteArray(R"({"confirmReverse":true,"reason":"Hatalı fiyat"})"));
}

void TestPurchaseAccountingModule::detailLockedUntilAnswered_data()
{
    // Status before, path segment of the action, status after, and the text the detail shows at
    // the end. The action is also the last part of the route and decides which button is pressed.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("nextStatus");
    QTest::newRow("posting a draft") << QStringLiteral("DRAFT") << QStringLiteral("post") << QStringLiteral("POSTED")
                                     << QStringLiteral("İşletme Kayıtlarına İşlendi");
    QTest::newRow("reversing a posting") << QStringLiteral("POSTED") << QStringLiteral("reverse")
                                         << QStringLiteral("REVERSED") << QStringLiteral("İşletme Kaydı Geri Alındı");
}

void TestPurchaseAccountingModule::detailLockedUntilAnswered()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(QString, nextStatus);
    ScreenFixture f;
    f.grant(kPurchaseManager);
    Json first = kDocuments[0];
    first["status"] = toStd(before);
    Json second = kDocuments[0];
    second["status"] = toStd(after);
    // Read twice: the first answer fills the detail, the second is the reload once the change has
    // gone through.
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(first));
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(second));
    ScriptedAnswer held = envelopeOk(Json{{"id", "pu1"}});
    held.holdTag = QStringLiteral("change");
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/") + action), held);
    // Two answers each, although one is expected to be used. If the second start got past the
    // lock, it would find its answers and go on to send, and the counts below would show it.
    f.confirmer.answers = {true, true};
    f.prompter.answers = {QStringLiteral("Hatalı fiyat"), QStringLiteral("Hatalı fiyat")};
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.setReasonPrompter(&f.prompter);
    QPointer<PurchaseDetailDialog> detail = screen.openDetail(QStringLiteral("pu1"));
    QVERIFY(waitUntil([&] { return detail && !detail->loading(); }));
    // The button for the row's action. It is used up to the release of the answer; after that the
    // buttons are read from the detail again, as the new status changes which ones exist.
    QPushButton *start = action == QLatin1String("post") ? detail->postButton() : detail->reverseButton();
    QVERIFY(start);

    start->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("change")) == 1; }));
    QVERIFY(detail->busy());
    QVERIFY(!start->isEnabled());
    QVERIFY(!detail->closeButton()->isEnabled());
    // The shown record stays while the change runs; a second start gets nowhere.
    QCOMPARE(detail->texts().status, purchaseStatusText(before));
    if (action == QLatin1String("post"))
        detail->post();
    else
        detail->reverse();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);
    // One question asked means the second start was turned away before the confirmation, not
    // merely before the request.
    QCOMPARE(f.confirmer.asked.size(), 1);

    f.server.release(QStringLiteral("change"));
    // Waits for the text of the new status, which appears after the reload and not with the answer
    // to the change itself.
    QVERIFY(waitUntil([&] { return detail && detail->texts().status == nextStatus; }));
    QVERIFY(!detail->busy());
    QVERIFY(detail->closeButton()->isEnabled());
    // The next step on offer: reversal after a posting, nothing after a reversal.
    QCOMPARE(bool(detail->reverseButton()), after == QLatin1String("POSTED"));
    QVERIFY(!detail->postButton());
    QCOMPARE(f.changes().size(), 1);
}

void TestPurchaseAccountingModule::detailReversedOffersOnlyClose()
{
    ScreenFixture f;
    f.grant(kPurchaseManager);
    // This record's status is written "reversed" in lower case and has to be recognised for the
    // missing buttons to be right.
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu3")), envelopeOk(kDocuments[2]));
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/gone")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Belge yok")));
    PurchaseAccountingModule screen(f.panel->core(), f.panel->finance(), &f.host);

    QPointer<PurchaseDetailDialog> reversed = screen.openDetail(QStringLiteral("pu3"));
    QVERIFY(waitUntil([&] { return reversed && !reversed->loading(); }));
    QVERIFY(!reversed->postButton() && !reversed->reverseButton() && reversed->closeButton());

    QPointer<PurchaseDetailDialog> missing = screen.openDetail(QStringLiteral("gone"));
    // Loading must end after a failed read too, or the dialog would wait for good.
    QVERIFY(waitUntil([&] { return missing && !missing->loading(); }));
    QCOMPARE(missing->titleLabel()->text(), QStringLiteral("Alış Belgesi"));
    // With no record to show, the title falls back to the general one and record() is empty.
    QVERIFY(!missing->record());
    // Counts for both dialogs: the successful one stays silent and the 404 brings a single notice.
    QCOMPARE(f.notifier.notices.size(), 1);
}

void TestPurchaseAccountingModule::shellShowsBothScreens()
{
    ScreenFixture f;
    // Reading rights are enough to reach both screens.
    f.grant({QStringLiteral("accounting.read")});

    // "alis" opens the purchase documents screen.
    QVERIFY(f.switchShows<PurchaseAccountingModule>(QStringLiteral("alis")));

    // The accounting centre's "Dönemler" tab is this periods view, not the placeholder.
    f.finance().accountingTab.set(QStringLiteral("periods"));
    std::unique_ptr<AccountingModule> accounting = f.screenFromSwitch<AccountingModule>(QStringLiteral("muhasebe"));
    QVERIFY(accounting);
    // qobject_cast gives null for a widget of another class, so a placeholder in the tab would
    // fail here.
    QVERIFY(qobject_cast<AccountingPeriodView *>(accounting->tabView()));
}

void TestPurchaseAccountingModule::screenshots()
{
    ScreenFixture f;
    f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage"),
             QStringLiteral("accounting.purchase.manage")});
    f.finance().accountingPeriods.assign(listOf(kPeriods));
    f.finance().accountingPurchases.assign(listOf(kDocuments));
    f.core().accounts.assign(listOf(kAccounts));
    f.core().products.assign(listOf(kProductsList));
    f.core().warehouses.assign(listOf(kWarehouses));
    Json withLines = kDocuments[0];
    withLines["note"] = "Mart ayı kırtasiye alımı";
    // Line totals include VAT and agree with the draft example: 3 × 10.50 plus 20 % is 37.80, and
    // 0.333 plus 10 % is 0.3663, shown as 0.37.
    withLines["lines"] = Json::parse(R"([
      {"productCode":"KGT","productName":"A4 Fotokopi Kağıdı","quantity":3,"unitCode":"PAKET","unitPrice":10.5,
       "lineTotal":37.8},
      {"description":"Zımba teli","quantity":1,"unitCode":"ADET","unitPrice":0.333,"lineTotal":0.37}])");
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")), envelopeOk(withLines));

    auto *periods = f.showOnPage(new AccountingPeriodView(f.panel->core(), f.panel->finance(), f.prompter));
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("periods")));
    QVERIFY(shootInBothThemes(QStringLiteral("period-dialog"), [&] { return periods->openNewPeriod(); }));
    // The periods view is removed before the purchases screen opens, so it can't appear in the
    // pictures that follow.
    delete periods;

    auto *screen = f.openModule<PurchaseAccountingModule>(QStringLiteral("alis"));
    QVERIFY(screen);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("purchases")));
    QVERIFY(shootInBothThemes(QStringLiteral("purchase-create"), [&] {
        PurchaseCreateDialog *create = screen->openCreate();
        fillValidDraft(create);
        addLineTo(create);
        pickValue(linePartOf<QComboBox>(create, 1, "purchaseLineProduct"), QStringLiteral("p-stock"));
        linePartOf(create, 1, "purchaseLinePrice")->setText(QStringLiteral("0.333"));
        linePartOf(create, 1, "purchaseLineVat")->setText(QStringLiteral("10"));
        return create;
    }));
    // QVERIFY can't be used inside the lambda below, because it returns without a value while the
    // lambda has to return a dialog. The outcome is gathered here and checked afterwards.
    bool loaded = true;
    QVERIFY(shootInBothThemes(QStringLiteral("purchase-detail"), [&] {
        QPointer<PurchaseDetailDialog> detail = screen->openDetail(QStringLiteral("pu1"));
        // The wait stands on the left of && so that it still runs after an earlier failure, and
        // one failure keeps the flag false.
        loaded = waitUntil([&] { return detail && !detail->loading(); }) && loaded;
        return detail.data();
    }));
    QVERIFY(loaded);
}

KORVANE_TEST_MAIN(TestPurchaseAccountingModule)

} // namespace tst_purchaseaccountingmodule
#include "tst_purchaseaccountingmodule.moc"
