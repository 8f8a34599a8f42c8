// The cheques and promissory notes screen and its dialogs against the workspace controller and
// the local server: cards, badges and buttons by right, the header count, the states, the
// filters applied only on demand, the edit dialog's refusals and bodies, the status dialog's
// choice, note and lock, the history, and the shell's registration.
#include "layouts/panelPage/modules/finance/chequeBillDialogs.h"
#include "layouts/panelPage/modules/finance/chequeBillModule.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_chequebillmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Base path of the cheque calls for company c1. Tests append a record id and an action such as
// /status or /history when they script the server's answers.
const QString kCheques = QStringLiteral("/companies/c1/cheque-bills");
// Managing comes on top of reading: the manager holds both rights, while the reader below lacks
// the one that opens the create, edit and status buttons.
const QStringList kManager = {QStringLiteral("finance.cheque_bill.read"), QStringLiteral("finance.cheque_bill.manage")};
const QStringList kReader = {QStringLiteral("finance.cheque_bill.read")};

// Today is 5 March 2026 in the fixture.
const Json kRows = Json::parse(R"([
  {"id":"cb1","instrumentType":"CHEQUE","direction":"RECEIVED","status":"PORTFOLIO","accountName":"Kuzey Kağıt A.Ş.",
   "serialNo":"TR-445566","documentNo":"D-12","issueDate":"2026-02-01","dueDate":"2026-03-01","amount":15000,"currencyCode":"TRY",
   "drawer":"Ali Veli","bankName":"Ziraat Bankası","bankBranchName":"Kadıköy","updatedAt":"2026-03-01T08:00:00Z",
   "provider":{"positionName":"Portföyde","syncedAt":"2026-03-04T08:00:00Z"},"description":"Mart tahsilatı"},
  {"id":"cb2","instrumentType":"PROMISSORY_NOTE","direction":"GIVEN","status":"GIVEN","accountName":"Güney Lojistik",
   "serialNo":"SN-7","dueDate":"2026-04-15","amount":"2500.5","currencyCode":"USD"},
  {"id":"cb3","instrumentType":"CHEQUE","direction":"RECEIVED","status":"BOUNCED","accountName":"Batı Tekstil",
   "serialNo":"TR-1","dueDate":"2026-02-01","amount":800,"isOverdue":true},
  {"id":"offline:m1","instrumentType":"CHEQUE","direction":"RECEIVED","status":"RECEIVED","accountName":"Doğu Gıda",
   "serialNo":"Y-1","dueDate":"2026-05-01","amount":120,"_offlinePending":true}
])");

// The second account has just a short name, so the dialogs also meet an account without
// accountName.
const Json kAccounts = Json::parse(R"([
  {"id":"a1","accountName":"Kuzey Kağıt A.Ş."},{"id":"a2","shortName":"Güney"}
])");

// Copies a JSON array into the vector form that the workspace lists and the history dialog take.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Puts the records and accounts straight into the workspace lists, so a screen opens filled
// without a request. Tests can then count the server's requests from zero.
struct Fixture : ModuleTestFixture
{
    Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        // Overdue marks, default dates and the date checks depend on today, so the clock is fixed
        // before a screen is built.
        clock.set(kFifthOfMarch);
        panel->finance().chequeBills.assign(listOf(kRows));
        panel->core().accounts.assign(listOf(kAccounts));
    }
    // A reload started by a save stores its answer in the offline cache: it ends first.
    ~Fixture()
    {
        // This destructor runs before the base fixture's own, so the panel and the client still
        // exist while the last reload is awaited.
        waitUntil([this] { return !panel->finance().chequeBillsLoading.get(); });
        waitForClientIdle(*api);
    }
};

// Adds "!" to the text of a badge that warns, so one list comparison covers wording, order and
// warning tone.
QStringList badgeTexts(const ChequeBillCard *card)
{
    QStringList texts;
    for (const ChequeBillBadge *badge : card->badges())
        texts.append(badge->text() + (badge->warning() ? QStringLiteral("!") : QString()));
    return texts;
}

// A valid new cheque: account a1, serial, amount.
void fillValidCreate(ChequeBillEditDialog *dialog)
{
    // The spaces around the serial are deliberate: the saved body must carry "TR-9", while the
    // field keeps what was typed. Dates, currency and the other fields stay at the values the form
    // opens with.
    dialog->chooseAccount(QStringLiteral("a1"));
    dialog->serialField()->setText(QStringLiteral(" TR-9 "));
    dialog->amountField()->setText(QStringLiteral("1234,50"));
}

} // namespace

// Most tests build their own fixture and screen, so the records, the scripted answers and the
// notices do not carry over from one test to the next.
class TestChequeBillModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void cardsByRight_data();
    void cardsByRight();
    void headerCount();
    void loadingAndEmpty();
    void filtersAppliedOnlyOnDemand();
    void filterRowWraps();
    void createRefusals_data();
    void createRefusals();
    void createSaved();
    void createLockedWhileSaving_data();
    void createLockedWhileSaving();
    void editShowsOnlyDescriptiveFields_data();
    void editShowsOnlyDescriptiveFields();
    void cancelClosesAChangedForm();
    void statusDialog();
    void statusLockedWhileApplying();
    void statusOfflineQueuedWithStamp();
    void offlineChangesKeepTheServerVersion();
    void history();
    void historyOfOfflineRecordRefused();
    void shellShowsTheScreen();
    void screenshots();
};

// QtTest calls this after each test function and each data row, failed ones included. A dialog
// left open would otherwise be found by the next test's shownDialog().
void TestChequeBillModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestChequeBillModule::cardsByRight_data()
{
    QTest::addColumn<bool>("manage");
    QTest::newRow("manager") << true;
    QTest::newRow("reader") << false;
}

// Checks each card against the row at the same place in kRows, once with the managing right and
// once without it.
void TestChequeBillModule::cardsByRight()
{
    QFETCH(bool, manage);
    Fixture f(manage ? kManager : kReader);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);

    // The screen itself is never shown here, so isVisible() would be false in both cases.
    // isVisibleTo() tells whether the button would appear if the screen were.
    QCOMPARE(screen.createButton()->isVisibleTo(&screen), manage);
    // "Yenile" is a labelled button for everyone.
    QCOMPARE(screen.refreshButton()->text(), QStringLiteral("Yenile"));
    QCOMPARE(screen.refreshButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    const std::vector<ChequeBillCard *> cards = screen.cards();
    QCOMPARE(cards.size(), std::size_t(4));
    // The record is still in the portfolio and was due on 1 March, four days before the fixture's
    // today, so it carries the overdue badge.
    QCOMPARE(badgeTexts(cards[0]), (QStringList{"Portföyde!", "VADESİ GEÇTİ!"}));
    // Due on 15 April, which is still ahead, so there is one badge and no warning.
    QCOMPARE(badgeTexts(cards[1]), (QStringList{"Verildi"}));
    // Bounced warns, but a closed record is never overdue.
    QCOMPARE(badgeTexts(cards[2]), (QStringList{"Karşılıksız!"}));
    // The second badge marks a record created offline that has not reached the server yet.
    QCOMPARE(badgeTexts(cards[3]), (QStringList{"Alındı", "SENKRON BEKLİYOR"}));
    for (ChequeBillCard *card : cards)
        QVERIFY(card->historyButton());
    // Edit and status change only with the right, and only where the record allows them.
    QCOMPARE(cards[0]->editButton() != nullptr, manage);
    // An open record with the managing right gets both buttons; for a reader the accessors return
    // null because the buttons are not created.
    QCOMPARE(cards[0]->statusButton() != nullptr, manage);
    // The bounced record is closed, so even a manager gets neither button.
    QVERIFY(!cards[2]->editButton());
    QVERIFY(!cards[2]->statusButton());
    // The amount arrives as the string "2500.5" and is still read as a number and shown with two
    // decimals.
    QCOMPARE(cards[1]->texts().amount, QStringLiteral("2500.50 USD"));
    // The provider's time stamp is cut down to its day in the status line.
    QCOMPARE(cards[0]->texts().providerLine, QStringLiteral("MYS durumu: Portföyde • Son kontrol: 04.03.2026"));
}

// Of the four records just cb1 counts as overdue. cb3 is past its day and even carries isOverdue,
// but it has bounced and so is no longer open.
void TestChequeBillModule::headerCount()
{
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QCOMPARE(screen.headerLine()->text(), QStringLiteral("4 kayıt • 1 vadesi geçmiş açık kayıt"));
    // The amber colour is there because the overdue count is above zero; the second half of the
    // test shows it leaving with the last overdue record.
    QVERIFY(screen.headerLine()->styleSheet().contains(QColor::fromRgba(tone::amber500).name()));

    // Assigning the list updates the screen that is already open, with no reload. cb2 is not due
    // yet, so the count falls to zero.
    f.finance().chequeBills.assign({kRows[1]});
    QCOMPARE(screen.headerLine()->text(), QStringLiteral("1 kayıt • 0 vadesi geçmiş açık kayıt"));
    QVERIFY(screen.headerLine()->styleSheet().isEmpty());
}

// Which state shows depends on both the rows and the loading flag, so the test changes them one
// after the other.
void TestChequeBillModule::loadingAndEmpty()
{
    Fixture f;
    f.finance().chequeBills.assign({});
    // Set before the screen is built, so its very first layout must already be the loading one.
    f.finance().chequeBillsLoading.set(true);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QVERIFY(screen.loadingState());

    // Rows held stay visible during a reload.
    f.finance().chequeBills.assign(listOf(kRows));
    // The loading flag is still on here: rows that are held win over the loading state.
    QCOMPARE(screen.cards().size(), std::size_t(4));
    // Either outcome is accepted: the loading widget may be gone or merely hidden.
    QVERIFY(!screen.loadingState() || !screen.loadingState()->isVisibleTo(&screen));

    // The empty state needs both an empty list and a finished load. With the flag still on, an
    // empty list means that the answer is not known yet.
    f.finance().chequeBills.assign({});
    f.finance().chequeBillsLoading.set(false);
    QVERIFY(screen.emptyState());
    QVERIFY(screen.cards().empty());
}

// Changing a filter must not read the list by itself. The test changes all five, shows that
// nothing was sent, then reads with the filter button, the Enter key and the refresh button.
void TestChequeBillModule::filtersAppliedOnlyOnDemand()
{
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // setCurrentIndex() alone does not emit activated(), the signal Qt reserves for a choice made
    // by the user. It is emitted by hand so that the screen sees a real choice.
    const auto choose = [](QComboBox *combo, const QString &value) {
        const int index = combo->findData(value);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    choose(screen.typeCombo(), QStringLiteral("PROMISSORY_NOTE"));
    choose(screen.directionCombo(), QStringLiteral("GIVEN"));
    choose(screen.statusCombo(), QStringLiteral("BANK_COLLECTION"));
    choose(screen.dueCombo(), QStringLiteral("OVERDUE"));
    screen.searchField()->setText(QStringLiteral("  Ziraat "));
    // Waiting for the client first gives a wrongly started request time to reach the server; a
    // count taken at once could miss it.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);

    screen.filterButton()->click();
    // The whole request line is compared, so the order of the parameters counts. The search text
    // goes out trimmed, as "Ziraat".
    const QString filtered =
        QStringLiteral("GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=OVERDUE&q=Ziraat"
                       "&instrumentType=PROMISSORY_NOTE&direction=GIVEN&status=BANK_COLLECTION");
    QVERIFY(waitUntil([&] { return f.requestLines().size() == 1; }));
    QCOMPARE(f.requestLines().front(), filtered);

    // Enter in the search field reads with the same choices.
    QTest::keyClick(screen.searchField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.requestLines().size() == 2; }));
    QCOMPARE(f.requestLines().back(), filtered);

    // "Tümü" sends nothing for its filter; the due filter then goes as ALL.
    screen.typeCombo()->setCurrentIndex(0);
    Q_EMIT screen.typeCombo()->activated(0);
    screen.dueCombo()->setCurrentIndex(0);
    Q_EMIT screen.dueCombo()->activated(0);
    // The refresh button reads with the choices as they stand now: type is back at its first entry
    // and drops out, while direction, status and search text remain.
    screen.refreshButton()->click();
    QVERIFY(waitUntil([&] { return f.requestLines().size() == 3; }));
    QCOMPARE(f.requestLines().back(),
             QStringLiteral("GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=ALL&q=Ziraat&direction=GIVEN"
                            "&status=BANK_COLLECTION"));
    // The reads store their answers in the offline cache: let them end before the fixture does.
    QVERIFY(waitUntil([&] { return !f.finance().chequeBillsLoading.get(); }));
    QVERIFY(waitForClientIdle(*f.api));
}

// Checks the filter row at two widths: one row with fixed field widths at 1200, stacked fields at
// 600.
void TestChequeBillModule::filterRowWraps()
{
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.resize(1200, 900);
    // Sizes are settled by the layout once the widget is shown, so the screen is shown and pending
    // events are handled before widths are read.
    screen.show();
    flushEvents();
    QVERIFY(screen.filtersWide());
    // The search field is 260 wide and the combo's container 180. The container is measured
    // because it, not the combo inside it, is what the row lays out.
    QCOMPARE(screen.searchField()->width(), 260);
    QCOMPARE(screen.typeCombo()->parentWidget()->width(), 180);

    screen.resize(600, 900);
    flushEvents();
    QVERIFY(!screen.filtersWide());
    // Every control takes the card's whole width.
    QCOMPARE(screen.searchField()->width(), screen.typeCombo()->parentWidget()->width());
}

// Each row breaks one rule and keeps the rest valid, so the notice can have one cause only.
// Account, serial and amount share the "Eksik Bilgi" title; rate and dates have their own.
void TestChequeBillModule::createRefusals_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency"); // empty: as the form opens (TRY)
    QTest::addColumn<QString>("rate");     // typed after the currency
    QTest::addColumn<QDate>("due");        // picked; invalid: the default
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Eksik Bilgi");
    QTest::newRow("blank serial") << QStringLiteral("  ") << true << QStringLiteral("10") << QString() << QString()
                                  << QDate() << missing << QStringLiteral("Seri / belge numarası zorunludur.");
    QTest::newRow("no account") << QStringLiteral("A") << false << QStringLiteral("10") << QString() << QString()
                                << QDate() << missing << QStringLiteral("Cari hesap seçmelisiniz.");
    QTest::newRow("amount written the English way")
        << QStringLiteral("A") << true << QStringLiteral("1,234.50") << QString() << QString() << QDate() << missing
        << panelTypedNumberRefusal();
    // Leaving the lira unlocks the rate, and the row then empties it. With TRY the same form would
    // pass, as its rate is fixed at 1.
    QTest::newRow("dollars with the rate emptied")
        << QStringLiteral("A") << true << QStringLiteral("10") << QStringLiteral("USD") << QString() << QDate()
        << QStringLiteral("Kuru Kontrol Edin") << QStringLiteral("Döviz kuru sıfırdan büyük olmalıdır.");
    // The form opens with today, 5 March, as the issue day, so 4 March is the nearest due day that
    // must be refused.
    QTest::newRow("due the day before the issue day")
        << QStringLiteral("A") << true << QStringLiteral("10") << QString() << QString() << QDate(2026, 3, 4)
        << QStringLiteral("Tarihleri Kontrol Edin") << QStringLiteral("Vade tarihi düzenleme tarihinden önce olamaz.");
}

void TestChequeBillModule::createRefusals()
{
    QFETCH(QString, serial);
    QFETCH(bool, account);
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, rate);
    QFETCH(QDate, due);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // A QPointer turns null when the dialog is deleted, so the last check can ask whether it is
    // still there without touching freed memory.
    QPointer<ChequeBillEditDialog> dialog = screen.openCreate();
    if (account)
        dialog->chooseAccount(QStringLiteral("a1"));
    dialog->serialField()->setText(serial);
    dialog->amountField()->setText(amount);
    // The currency goes in before the rate, because the rate field is fixed at 1 while the
    // currency is the lira.
    if (!currency.isEmpty()) {
        dialog->currencyField()->setText(currency);
        dialog->rateField()->setText(rate);
    }
    // Stands in for the calendar popup and returns the day the test sets, so no popup has to be
    // operated.
    ScriptedDatePicker picker;
    dialog->setDatePicker(&picker);
    if (due.isValid()) {
        picker.answer = due;
        awaitTask(dialog->pickDueDate());
        // Proves that the picked day reached the form; otherwise the refusal below could not be
        // put down to it.
        QCOMPARE(dialog->dueButton()->text(), QStringLiteral("Vade: ") + due.toString(QStringLiteral("dd.MM.yyyy")));
    }

    dialog->saveButton()->click();
    // A save that wrongly went out would have arrived by the time the client is idle, which gives
    // the zero count of changes its weight.
    QVERIFY(waitForClientIdle(*f.api));

    // The whole notice list is compared, so a second notice beside the expected one would fail as
    // well.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Warning, title, message}}));
    QCOMPARE(f.changes().size(), 0);
    QVERIFY(dialog && dialog->isVisible());
}

// Follows a new cheque from the defaults of the form, through a change of currency, direction,
// branch and due day, to the exact body sent.
void TestChequeBillModule::createSaved()
{
    Fixture f;
    // The branches are put in place before the dialog opens, so that b1 can be chosen in it.
    f.core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    f.server.on("POST", apiRoute(kCheques), envelopeOk(Json{{"id", "cb9"}}, {}, 201));
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<ChequeBillEditDialog> dialog = screen.openCreate();
    QCOMPARE(dialog->issueButton()->text(), QStringLiteral("Düzenleme: 05.03.2026"));
    // The due day opens 30 days after the issue day: 5 March plus 30 days is 4 April, as March has
    // 31 days.
    QCOMPARE(dialog->dueButton()->text(), QStringLiteral("Vade: 04.04.2026"));
    QCOMPARE(dialog->branchCombo()->currentText(), QStringLiteral("Firma geneli"));
    QVERIFY(dialog->accountNote()->isVisibleTo(dialog));
    fillValidCreate(dialog);
    // The lira's rate is 1 and not asked for; another currency asks for its own.
    QCOMPARE(dialog->rateField()->text(), QStringLiteral("1"));
    QVERIFY(!dialog->rateField()->isEnabled());
    // Lower case is enough to unlock the rate at once; the body carries the code as USD.
    dialog->currencyField()->setText(QStringLiteral("usd"));
    QVERIFY(dialog->rateField()->isEnabled());
    dialog->rateField()->setText(QStringLiteral("32,75"));
    // Turns the record from received to given. The form has no status field filled here, yet the
    // body's status becomes GIVEN along with the direction.
    dialog->directionCombo()->setCurrentIndex(1);
    Q_EMIT dialog->directionCombo()->activated(1);
    dialog->chooseBranch(QStringLiteral("b1"));
    // Today picked as the due day while the issue date keeps the time the form opened: accepted.
    ScriptedDatePicker picker;
    dialog->setDatePicker(&picker);
    picker.answer = QDate(2026, 3, 5);
    awaitTask(dialog->pickDueDate());
    // The picker was asked once and opened on the due day then in the form, 4 April.
    QCOMPARE(picker.offeredDays(), (QList<QDate>{QDate(2026, 4, 4)}));

    dialog->saveButton()->click();

    // Closing may hide the dialog or delete it, depending on how far event handling has come, so
    // both count as closed.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // Compared as text, so key order counts too. Optional fields left blank go as null, not as
    // empty strings, the serial loses its spaces, and "1234,50" becomes the number 1234.5.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"branchId":"b1","accountId":"a1","instrumentType":"CHEQUE","direction":"GIVEN",)"
                            R"("status":"GIVEN","serialNo":"TR-9","documentNo":null,"issueDate":"2026-03-05",)"
                            R"("dueDate":"2026-03-05","amount":1234.5,"currencyCode":"USD","currencyRate":32.75,)"
                            R"("drawer":null,"bankName":null,"bankBranchName":null,"description":null})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Çek / Senet Kaydedildi"));
}

void TestChequeBillModule::createLockedWhileSaving_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: open and usable again") << false;
}

// Holds the server's answer back to look at the dialog in the middle of a save, then lets it go
// and checks both endings.
void TestChequeBillModule::createLockedWhileSaving()
{
    QFETCH(bool, accepted);
    Fixture f;
    ScriptedAnswer held = accepted ? envelopeOk(Json{{"id", "cb9"}}, {}, 201)
                                   : envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Seri var."));
    // A tagged answer waits in the test server until release() is called with the same tag.
    // Without it the save could be over before the locked state is checked.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kCheques), held);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<ChequeBillEditDialog> dialog = screen.openCreate();
    fillValidCreate(dialog);

    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // Calls save() directly, since a disabled button would swallow a click. The dialog must itself
    // refuse a second save while one is running.
    dialog->save();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    } else {
        // A refused save gives the form back for another try, so the wait is for the button to
        // become usable and not for the dialog to close.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydet"));
        // Trimming applies to the body that is sent; the typed text stays as it was, spaces
        // included.
        QCOMPARE(dialog->serialField()->text(), QStringLiteral(" TR-9 "));
        QVERIFY(dialog->isVisible());
    }
}

void TestChequeBillModule::editShowsOnlyDescriptiveFields_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("online sends the stamp") << false;
    // Kept for later, it is still checked against the version it was made on.
    QTest::newRow("offline sends it too") << true;
}

// Opens the edit dialog from the card, first tries a blank serial, then saves a real change. The
// same body is expected whether it goes to the server or into the outbox.
void TestChequeBillModule::editShowsOnlyDescriptiveFields()
{
    QFETCH(bool, offline);
    Fixture f;
    f.server.on("PATCH", apiRoute(kCheques + QStringLiteral("/cb1")), envelopeOk(Json{{"id", "cb1"}}));
    f.api->isOffline.set(offline);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    ChequeBillCard *card = screen.cards().front();
    card->editButton()->click();
    // The button's click returns no dialog, so the one it opened is looked up among those shown.
    QPointer<ChequeBillEditDialog> dialog = ModuleTestFixture::shownDialog<ChequeBillEditDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Çek / Senet Düzenle"));
    // What decides the booking is fixed once the record exists, so these controls are not created
    // at all and their accessors return null.
    QVERIFY(!dialog->accountCombo() && !dialog->typeCombo() && !dialog->directionCombo() && !dialog->branchCombo());
    QVERIFY(!dialog->amountField() && !dialog->currencyField() && !dialog->rateField() && !dialog->accountNote());
    QCOMPARE(dialog->serialField()->text(), QStringLiteral("TR-445566"));
    QCOMPARE(dialog->dueButton()->text(), QStringLiteral("Vade: 01.03.2026"));
    dialog->serialField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // A serial of spaces alone is refused in editing as in creating. The dialog stays open, so the
    // test corrects the field and saves again.
    QCOMPARE(f.notifier.notices.back().message, QStringLiteral("Seri / belge numarası zorunludur."));
    dialog->serialField()->setText(QStringLiteral("TR-445567"));
    // An emptied field is sent as null, which clears the stored drawer; leaving the key out would
    // not say so.
    dialog->drawerField()->setText(QString());

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Offline the change waits in the outbox instead of reaching the server.
    QCOMPARE(f.changes().size(), offline ? 0 : 1);
    // Both paths are brought to the same text form, so one expected body serves them both.
    const QString sent = offline ? QString::fromStdString(f.firstOutboxBody().dump())
                                 : QString::fromUtf8(f.changes().front().body);
    QString expected = QStringLiteral(R"({"serialNo":"TR-445567","documentNo":"D-12","issueDate":)");
    expected += QStringLiteral(R"("2026-02-01","dueDate":"2026-03-01","drawer":null,"bankName":"Ziraat Bankası",)"
                               R"("bankBranchName":"Kadıköy","description":"Mart tahsilatı")");
    // The stamp is the record's updatedAt as it was when the dialog opened. It lets the server
    // notice that the record has changed since.
    expected += QStringLiteral(R"(,"expectedUpdatedAt":"2026-03-01T08:00:00Z"})");
    QCOMPARE(sent, expected);
}

// "Vazgeç" closes the dialog without result, changed or not, without the discard question.
void TestChequeBillModule::cancelClosesAChangedForm()
{
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<ChequeBillEditDialog> dialog = screen.openEdit(kRows[0]);
    // Makes the form differ from the record; on an untouched form the absence of a question would
    // prove nothing.
    dialog->serialField()->setText(QStringLiteral("TR-445567"));
    QVERIFY(f.cancelClosesWithoutQuestion(dialog));
}

// Opens the dialog from the card of a cheque in the portfolio and follows the choice, the reversal
// note and the body sent.
void TestChequeBillModule::statusDialog()
{
    Fixture f;
    f.server.on("POST", apiRoute(kCheques + QStringLiteral("/cb1/status")), envelopeOk(Json{{"id", "cb1"}}));
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.cards().front()->statusButton()->click();
    QPointer<ChequeBillStatusDialog> dialog = ModuleTestFixture::shownDialog<ChequeBillStatusDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->currentLabel()->text(), QStringLiteral("Mevcut durum: Portföyde"));
    QStringList offered;
    for (int i = 0; i < dialog->statusCombo()->count(); ++i)
        offered.append(dialog->statusCombo()->itemText(i));
    // The current status, "Portföyde", is not among the choices, and the order is fixed by this
    // comparison.
    QCOMPARE(offered,
             (QStringList{"Bankaya Tahsile Verildi", "Ciro Edildi", "Tahsil Edildi", "Karşılıksız", "İade", "İptal"}));
    // The first status offered is already chosen, so applying without touching the field sends
    // BANK_COLLECTION.
    QCOMPARE(dialog->status(), QStringLiteral("BANK_COLLECTION"));
    QVERIFY(!dialog->reversalNote()->isVisibleTo(dialog));
    // The note follows the choice both ways: it appears for a return and disappears again when an
    // endorsement is chosen instead.
    dialog->chooseStatus(QStringLiteral("RETURNED"));
    QVERIFY(dialog->reversalNote()->isVisibleTo(dialog));
    dialog->chooseStatus(QStringLiteral("ENDORSED"));
    QVERIFY(!dialog->reversalNote()->isVisibleTo(dialog));

    dialog->applyButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // A note left empty goes as null, and the record's stamp goes along for the server's version
    // check.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"status":"ENDORSED","note":null,"expectedUpdatedAt":"2026-03-01T08:00:00Z"})"));
}

void TestChequeBillModule::statusLockedWhileApplying()
{
    Fixture f;
    // The conflict answer is held back, so the locked state can be checked first and the recovery
    // after a refusal next.
    ScriptedAnswer held = envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Kayıt değişti."));
    held.holdTag = QStringLiteral("status");
    f.server.on("POST", apiRoute(kCheques + QStringLiteral("/cb2/status")), held);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<ChequeBillStatusDialog> dialog = screen.openStatus(kRows[1]);
    // The choices depend on the record: for this given promissory note the first one offered is
    // PAID.
    QCOMPARE(dialog->status(), QStringLiteral("PAID"));
    dialog->noteField()->setText(QStringLiteral(" Ödeme yapıldı "));

    dialog->applyButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("status")) == 1; }));
    QCOMPARE(dialog->applyButton()->text(), QStringLiteral("İşleniyor..."));
    QVERIFY(!dialog->applyButton()->isEnabled() && !dialog->cancelButton()->isEnabled());
    // As in creating, the direct call gets past the disabled button and must start nothing.
    dialog->save();
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    f.server.release(QStringLiteral("status"));

    // Refused: open again with its choice and note.
    QVERIFY(waitUntil([&] { return dialog->applyButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->applyButton()->text(), QStringLiteral("Uygula"));
    QCOMPARE(dialog->noteField()->text(), QStringLiteral(" Ödeme yapıldı "));
    // Counted after the release, so this also shows that the second save was not merely put off
    // until the first had ended.
    QCOMPARE(f.changes().size(), 1);
    // A record without a stamp sends none.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"status":"PAID","note":"Ödeme yapıldı"})"));
}

// Offline, applying counts as done: the dialog closes and a success notice says that the change
// was queued, while the server gets nothing.
void TestChequeBillModule::statusOfflineQueuedWithStamp()
{
    Fixture f;
    f.api->isOffline.set(true);
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QPointer<ChequeBillStatusDialog> dialog = screen.openStatus(kRows[0]);

    dialog->applyButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 0);
    // Replayed later, it must not overwrite a change another device made meanwhile.
    QCOMPARE(QString::fromStdString(f.firstOutboxBody().dump()),
             QStringLiteral(R"({"status":"BANK_COLLECTION","note":null,"expectedUpdatedAt":"2026-03-01T08:00:00Z"})"));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Durum Güncellendi"),
                                                 QStringLiteral("Durum değişikliği çevrimdışı kuyruğa alındı.")}));
}

void TestChequeBillModule::offlineChangesKeepTheServerVersion()
{
    Fixture f;
    // The list is loaded from the server here and not just assigned, so it is also in the offline
    // cache, where later offline changes show up.
    f.serveList(kCheques, kRows);
    awaitTask(f.finance().loadChequeBills());
    f.goOffline();
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // Looks the record up anew at each call, because an offline change replaces the list's rows
    // and a copy taken earlier would be out of date. It gives a null value when the record is
    // absent.
    const auto cb1 = [&f]() -> Json {
        for (const Json &row : f.finance().chequeBills.get())
            if (textAt(row, "id") == QLatin1String("cb1"))
                return row;
        return Json();
    };
    // A first change kept on this computer: the cached list shows it with this computer's time.
    QPointer<ChequeBillStatusDialog> status = screen.openStatus(cb1());
    status->applyButton()->click();
    // Waits for the queued change to show in the list; the second dialog has to open on that
    // changed row for the test to mean anything.
    QVERIFY(waitUntil([&] { return textAt(cb1(), "status") == QLatin1String("BANK_COLLECTION"); }));
    // The row's visible time stamp is now a local one, which the server has never seen. Sending it
    // as the expected version would make the replay look like a conflict.
    QVERIFY(textAt(cb1(), "updatedAt") != QLatin1String("2026-03-01T08:00:00Z"));

    // A second change of the same record is still checked against the server's version.
    QPointer<ChequeBillEditDialog> edit = screen.openEdit(cb1());
    edit->serialField()->setText(QStringLiteral("TR-445567"));
    edit->saveButton()->click();
    QVERIFY(waitUntil([&] { return !edit || !edit->isVisible(); }));

    const std::vector<Json> bodies = f.outboxBodies();
    // Both changes are queued separately, and each must carry the server's stamp of 08:00 on 1
    // March.
    QCOMPARE(bodies.size(), std::size_t(2));
    for (const Json &body : bodies)
        QCOMPARE(textAt(body, "expectedUpdatedAt"), QStringLiteral("2026-03-01T08:00:00Z"));
}

// Follows the history from the card's button, through the request, to the rows shown and the
// closing of the dialog.
void TestChequeBillModule::history()
{
    Fixture f;
    f.server.on("GET", apiRoute(kCheques + QStringLiteral("/cb1/history")), envelopeOk(Json::parse(R"({"items":[
                  {"eventType":"CREATED","createdAt":"2026-03-01T08:00:00Z"},
                  {"eventType":"STATUS_CHANGED","fromStatus":"RECEIVED","toStatus":"PORTFOLIO",
                   "createdAt":"2026-03-02T08:00:00Z","note":"Kasaya alındı"}]})")));
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.show();
    screen.cards().front()->historyButton()->click();

    // The dialog opens after the server has answered, so it is awaited here and not looked up
    // right after the click.
    QVERIFY(waitUntil([&] { return ModuleTestFixture::shownDialog<ChequeBillHistoryDialog>() != nullptr; }));
    ChequeBillHistoryDialog *dialog = ModuleTestFixture::shownDialog<ChequeBillHistoryDialog>();
    // Rows keep the order of the answer. A creation has a fixed title, a status change names both
    // states with an arrow, and a note follows the day after a dot when there is one.
    QCOMPARE(dialog->rows(),
             (std::vector<ChequeBillHistoryRow>{{QStringLiteral("Kayıt oluşturuldu"), QStringLiteral("01.03.2026")},
                                                {QStringLiteral("Alındı → Portföyde"),
                                                 QStringLiteral("02.03.2026 • Kasaya alındı")}}));
    QVERIFY(!dialog->emptyLabel());
    dialog->closeButton()->click();
    QVERIFY(waitUntil([&] { return ModuleTestFixture::shownDialog<ChequeBillHistoryDialog>() == nullptr; }));
}

void TestChequeBillModule::historyOfOfflineRecordRefused()
{
    Fixture f;
    ChequeBillModule screen(f.panel->core(), f.panel->finance(), &f.host);
    // The last card is the record created offline. Its "offline:" id is known to this computer
    // alone, so the server would have no history to give for it.
    screen.cards().back()->historyButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Warning, QStringLiteral("Senkron Bekleniyor"),
                             QStringLiteral("Çevrimdışı oluşturulan kayıt sunucuya eşitlendikten sonra ayrıntılı "
                                            "hareket geçmişi açılabilir.")}}));
    // The refusal comes before any request, which is why it is checked along with the missing
    // dialog.
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(!ModuleTestFixture::shownDialog<ChequeBillHistoryDialog>());
}

void TestChequeBillModule::shellShowsTheScreen()
{
    Fixture f;
    // Reaches the screen through the shell by its module key instead of building it directly, so a
    // missing or wrong registration fails here.
    QVERIFY(f.switchShows<ChequeBillModule>(QStringLiteral("ceksenet")));
}

// Takes pictures of the screen in two widths and of its dialogs in both themes. The dialogs are
// filled by the same helpers and records the tests above use.
void TestChequeBillModule::screenshots()
{
    Fixture f;
    f.core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    auto *screen = f.openModule<ChequeBillModule>(QStringLiteral("ceksenet"), QSize(1180, 1300));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("cheques"), QSize(640, 1300)));
    // The callback opens a filled dialog and hands it back to be pictured, so filling must be
    // complete before it returns.
    QVERIFY(shootInBothThemes(QStringLiteral("cheque-create"), [&] {
        ChequeBillEditDialog *create = screen->openCreate();
        fillValidCreate(create);
        return create;
    }));
    // Differs from the picture above in the rate field, which is open and filled for a foreign
    // currency and locked at 1 for the lira.
    QVERIFY(shootInBothThemes(QStringLiteral("cheque-create-usd"), [&] {
        ChequeBillEditDialog *create = screen->openCreate();
        fillValidCreate(create);
        create->currencyField()->setText(QStringLiteral("USD"));
        create->rateField()->setText(QStringLiteral("32,75"));
        return create;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("cheque-status"), [&] {
        ChequeBillStatusDialog *status = screen->openStatus(kRows[0]);
        // Chosen so that the picture shows a status other than the one the dialog opens with.
        status->chooseStatus(QStringLiteral("BOUNCED"));
        return status;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("cheque-history"), [&] {
        // Built directly from two events, so no history request has to be scripted. The screen is
        // its parent and owns it.
        auto *history = new ChequeBillHistoryDialog(listOf(Json::parse(
                                                        R"([{"eventType":"CREATED","createdAt":"2026-03-01T08:00:00Z"},
              {"eventType":"STATUS_CHANGED","fromStatus":"RECEIVED","toStatus":"PORTFOLIO",
               "createdAt":"2026-03-02T08:00:00Z","note":"Kasaya alındı"}])")),
                                                    screen);
        // open() shows the dialog and returns at once, whereas exec() would block here and the
        // picture would never be taken.
        history->open();
        return history;
    }));
}

KORVANE_TEST_MAIN(TestChequeBillModule)

} // namespace tst_chequebillmodule
#include "tst_chequebillmodule.moc"
