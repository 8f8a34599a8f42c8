// The accounting centre's screens against the workspace controller and the local server: who
// may change the chart, the account dialog's body, the manual journal dialog's totals, checks and
// confirmation, the journal cards' detail and reversal, the reason prompt, the tab strip and
// the module switch's entry.
#include "layouts/panelPage/modules/finance/accountingChartView.h"
#include "layouts/panelPage/modules/finance/accountingJournalView.h"
#include "layouts/panelPage/modules/finance/accountingPeriodView.h"
#include "layouts/panelPage/modules/finance/accountingModule.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/manualJournalDialog.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace tst_accountingmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Each row differs in a way some check depends on. "a1" is marked as a system account, "a3" is
// passive, and "a4" has no status and refuses manual posting. "a1" and "a2" leave out
// allowManualPosting, and a missing flag counts as allowed. Adding or reordering rows shifts the
// card indexes and combo counts the tests compare.
const Json kChart = Json::parse(R"([
  {"id":"a1","code":"100","name":"Kasa","accountType":"ASSET","normalBalance":"DEBIT","status":"ACTIVE","isSystem":true},
  {"id":"a2","code":"600","name":"Yurt İçi Satışlar","accountType":"REVENUE","normalBalance":"CREDIT","status":"ACTIVE"},
  {"id":"a3","code":"102","name":"Bankalar","accountType":"ASSET","normalBalance":"DEBIT","status":"PASSIVE"},
  {"id":"a4","code":"391","name":"Hesaplanan KDV","accountType":"LIABILITY","normalBalance":"CREDIT","allowManualPosting":false}
])");

// Only "j1" can be reversed: it is both posted and a manual journal. "j2" comes from an invoice
// and has no status at all, and "j3" is a manual journal already reversed. The order matters,
// since tests take "j1" as the front card and match the others by index.
const Json kJournals = Json::parse(R"([
  {"id":"j1","entryNo":"YEV-2026-0012","entryDate":"2026-03-05","status":"POSTED","sourceType":"MANUAL_JOURNAL",
   "description":"Mart kira tahakkuku","debitTotal":15000,"creditTotal":15000},
  {"id":"j2","entryNo":"YEV-2026-0011","entryDate":"2026-03-04","sourceType":"SALES_INVOICE",
   "description":"FTR-2026-128 satış faturası","debitTotal":2400,"creditTotal":2400},
  {"id":"j3","entryNo":"YEV-2026-0009","entryDate":"2026-03-01","status":"REVERSED","sourceType":"MANUAL_JOURNAL",
   "description":"Hatalı kasa kaydı","debitTotal":500,"creditTotal":500}
])");

struct CentreFixture : ModuleTestFixture
{
    // The clock is pinned because the journal dialog fills in its date from it. manualJournalStart
    // expects exactly 05.03.2026, whatever day the suite runs.
    CentreFixture() { clock.set(kFifthOfMarch); }
};

const QStringList kManage = {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")};

// This is the server's reply for "j1" when its detail is opened. Unlike the rows in kJournals it
// carries "lines", one debit and one credit of 15000, so the two lines seen in the dialog can only
// come from this reply.
const Json kJournalDetail = Json::parse(R"({"id":"j1","entryNo":"YEV-2026-0012","entryDate":"2026-03-05",
    "status":"POSTED","sourceType":"MANUAL_JOURNAL","description":"Mart kira tahakkuku",
    "debitTotal":15000,"creditTotal":15000,"lines":[
    {"accountCode":"770","accountName":"Genel Yönetim Giderleri","description":"Mart kirası",
     "debitAmount":15000,"creditAmount":0},
    {"accountCode":"320","accountName":"Satıcılar","description":"","debitAmount":0,"creditAmount":15000}]})");

// Text is set through the field rather than by key events. Tests read totals and balance labels
// straight afterwards, so they rely on setText reaching the dialog's own recalculation.
void typeInto(PanelTextField *field, const QString &text) { field->setText(text); }

// Parts are looked up by line index on each call and no pointer is kept. Tests can therefore add
// or remove lines and ask again without holding a widget that has gone.
template <typename T = PanelTextField>
T *journalPart(const ManualJournalDialog *dialog, int line, const char *name)
{
    return linePart<T>(dialog, QStringLiteral("manualJournalLines"), line, name);
}

PanelTextField *debitOf(const ManualJournalDialog *dialog, int line)
{
    return journalPart(dialog, line, "manualJournalLineDebit");
}

PanelTextField *creditOf(const ManualJournalDialog *dialog, int line)
{
    return journalPart(dialog, line, "manualJournalLineCredit");
}

QComboBox *accountOf(const ManualJournalDialog *dialog, int line)
{
    return journalPart<QComboBox>(dialog, line, "manualJournalLineAccount");
}

QToolButton *removeOf(const ManualJournalDialog *dialog, int line)
{
    return lineChild<QToolButton>(dialog, QStringLiteral("manualJournalLines"), line, "manualJournalLineRemove");
}

int journalLineCount(const ManualJournalDialog *dialog)
{
    return namedPart<LineList>(dialog, QStringLiteral("manualJournalLines"))->count();
}

QLabel *journalLabel(const ManualJournalDialog *dialog, const char *name)
{
    return namedPart<QLabel>(dialog, QString::fromLatin1(name));
}

// Fills a valid two-line entry: a1 debit, a2 credit.
void fillJournal(ManualJournalDialog *dialog, const QString &debit, const QString &credit)
{
    typeInto(namedField(dialog, QStringLiteral("manualJournalDescription")), QStringLiteral("Mart kira tahakkuku"));
    pickValue(accountOf(dialog, 0), QStringLiteral("a1"));
    typeInto(debitOf(dialog, 0), debit);
    pickValue(accountOf(dialog, 1), QStringLiteral("a2"));
    typeInto(creditOf(dialog, 1), credit);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data, once per row. State is not shared between slots: those that need the panel, the server or
// the notifier build their own CentreFixture, so each starts with an empty request log.
class TestAccountingModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void chartAccess_data();
    void chartAccess();
    void chartCardsAndEmptyState();
    void chartFilterOnlyOnRequest();
    void editDialogSendsOnlyChangeableKeys_data();
    void editDialogSendsOnlyChangeableKeys();
    void newAccountNeedsCodeAndName();
    void manualJournalStart();
    void manualJournalLinesAndAccounts();
    void manualJournalUnbalanced();
    void manualJournalDeclinedKeepsDialog();
    void manualJournalSaved();
    void journalFilterConvertsDates();
    void reversalOffered_data();
    void reversalOffered();
    void recordsWithoutAnIdOfferNothing();
    void reversalAsksReasonThenConfirms();
    void reversalPromptCancelledSendsNothing();
    void reasonPromptNeedsThreeCharacters();
    void journalDetailOpens();
    void tabsAndModuleSwitch();
    void screenshots();
};

// Qt Test calls this after each test function and each data row. A failed QVERIFY returns early
// and can leave a dialog open, and shownDialog searches by type without being told which fixture
// it belongs to, so a leftover could be picked up by the next test.
void TestAccountingModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestAccountingModule::chartAccess_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("note");

    // "actions" and "note" are separate columns because the lack of buttons has two causes. Only
    // someone who holds the manage right but is limited to some branches is told why. The reader
    // also gets no buttons, but no note either.
    QTest::newRow("manager of every branch") << true << true << true << false;
    QTest::newRow("manager limited to branches") << true << false << false << true;
    QTest::newRow("reader") << false << true << false << false;
}

void TestAccountingModule::chartAccess()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    QFETCH(bool, actions);
    QFETCH(bool, note);
    CentreFixture f;
    f.grant(manage ? kManage : QStringList{QStringLiteral("accounting.read")}, allBranches);
    // The rows are in the store before the view exists, so this covers cards built by the
    // constructor. chartCardsAndEmptyState covers the other order.
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));

    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);

    // The button must not exist at all for users who may not change the chart. A disabled button
    // would fail here, as the check is on the pointer.
    QCOMPARE(view.newAccountButton() != nullptr, actions);
    QCOMPARE(view.cards().size(), std::size_t(4));
    for (AccountingAccountCard *card : view.cards())
        QCOMPARE(card->editButton() != nullptr, actions);
    QCOMPARE(view.branchNote() != nullptr, note);
    if (note)
        QCOMPARE(view.branchNote()->text(), QStringLiteral("Hesap planı değişiklikleri firma geneli erişim gerektirir. "
                                                           "Şube kısıtlı kullanıcılar planı görüntüleyebilir."));
}

void TestAccountingModule::chartCardsAndEmptyState()
{
    CentreFixture f;
    f.grant(kManage);
    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);
    QVERIFY(view.emptyState());
    QVERIFY(view.cards().empty());

    // The view is already alive and the cards are read right after this call, with no event
    // processing between. The view therefore has to rebuild its cards synchronously when the list
    // changes.
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));

    const std::vector<AccountingAccountCard *> cards = view.cards();
    QCOMPARE(cards.size(), std::size_t(4));
    QCOMPARE(cards[0]->texts().title, QStringLiteral("100 • Kasa"));
    QVERIFY(cards[0]->texts().system);
    QCOMPARE(cards[2]->texts().statusText, QStringLiteral("Pasif"));
    // "a4" is a LIABILITY with a CREDIT balance and allowManualPosting false, and each of the
    // three shows up as one part of this text.
    QCOMPARE(cards[3]->texts().detail,
             QStringLiteral("Borç / Yükümlülük • Normal bakiye: Alacak • Manuel kayıt: Kapalı"));
}

void TestAccountingModule::chartFilterOnlyOnRequest()
{
    CentreFixture f;
    f.grant(kManage);
    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);

    // The blanks around the number are deliberate: the request further down carries q=120, so the
    // search text is trimmed before it is sent.
    typeInto(view.searchField(), QStringLiteral("  120 "));
    view.statusFilter()->setCurrentIndex(2);
    // An empty request list proves nothing while a call may still be on its way, so the client has
    // to be idle before the list is compared.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList()); // typing and choosing load nothing

    view.findChild<QPushButton *>(QStringLiteral("accountingChartFilter"))->click();
    // The first request must have arrived before the filter is cleared. That keeps the two
    // requests apart and fixes the order of the list compared below.
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 1; }));
    view.findChild<QPushButton *>(QStringLiteral("accountingChartClear"))->click();
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 2; }));

    // Index 2 of the status combo is sent as PASSIVE. After clearing, q and status are left out of
    // the query altogether instead of being sent empty.
    QCOMPARE(f.requestLines(),
             (QStringList{QStringLiteral("GET /companies/c1/accounting/chart?limit=500&offset=0&q=120&status=PASSIVE"),
                          QStringLiteral("GET /companies/c1/accounting/chart?limit=500&offset=0")}));
    QCOMPARE(view.searchField()->text(), QString());
    QCOMPARE(view.statusFilter()->currentText(), QStringLiteral("Tümü"));
}

void TestAccountingModule::editDialogSendsOnlyChangeableKeys_data()
{
    QTest::addColumn<bool>("dropParent");
    QTest::addColumn<QString>("parent"); // as sent
    // The value is raw JSON text with its own quotes, because it is spliced into the expected body
    // as it stands. The other row needs a bare null there, not a string.
    QTest::newRow("the parent shown is the one sent") << false << QStringLiteral(R"("p-far")");
    QTest::newRow("no parent chosen: none sent") << true << QStringLiteral("null");
}

void TestAccountingModule::editDialogSendsOnlyChangeableKeys()
{
    QFETCH(bool, dropParent);
    QFETCH(QString, parent);
    CentreFixture f;
    f.grant(kManage);
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounting/chart/a9")), envelopeOk(Json{{"id", "a9"}}));
    // Its parent is not among the loaded rows, as after a filtered read.
    Json chart = kChart;
    chart.push_back(Json::parse(R"({"id":"a9","code":"120.01","name":"Alt Hesap","accountType":"asset",
        "normalBalance":"DEBIT","status":"ACTIVE","parentId":"p-far"})"));
    f.finance().accountingChart.assign(std::vector<Json>(chart.begin(), chart.end()));
    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);

    // The row for "a9" was pushed last, so the last card is the one to edit.
    view.cards().back()->editButton()->click();
    auto *dialog = CentreFixture::shownDialog<AccountingAccountDialog>();
    QVERIFY(dialog);
    QVERIFY(dialog->editing());
    QVERIFY(!dialog->codeField()->lineEdit()->isEnabled());
    // Code, type and normal balance are fixed once an account exists. The code field is shown
    // disabled, while the two combos are not created at all, so callers must expect null from
    // these getters when editing.
    QVERIFY(!dialog->typeCombo());
    QVERIFY(!dialog->balanceCombo());
    // The stored parent is offered and shown, so what is shown is what is sent.
    QCOMPARE(dialog->parentCombo()->currentText(), QStringLiteral("Listede olmayan hesap (p-far)"));
    QCOMPARE(dialog->parentCombo()->currentData().toString(), QStringLiteral("p-far"));
    QCOMPARE(dialog->parentCombo()->findData(QStringLiteral("a9")), -1); // never its own parent
    // Six entries: the "no parent" choice at index 0, the four rows of kChart including the
    // passive one, and the unlisted "p-far". The account itself is left out.
    QCOMPARE(dialog->parentCombo()->count(), 6);
    // The row for "a9" has no allowManualPosting key, so the switch starts on, and the body below
    // sends true.
    QVERIFY(dialog->manualPostingSwitch()->isChecked());
    if (dropParent) {
        dialog->parentCombo()->setCurrentIndex(0);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
        // It is emitted by hand so that the dialog sees the change the way it would see a real
        // pick.
        Q_EMIT dialog->parentCombo()->activated(0);
    }

    typeInto(dialog->nameField(), QStringLiteral(" Yurt İçi Alıcılar "));
    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    // The whole body is compared as text, so key order counts too. code, accountType and
    // normalBalance must be absent, and the name arrives without the blanks typed around it.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QString::fromUtf8(R"({"name":"Yurt İçi Alıcılar","parentId":)") + parent
                 + QStringLiteral(R"(,"status":"ACTIVE","allowManualPosting":true})"));
    // The dialog closes only some time after the request was seen, so its disappearance has to be
    // waited for.
    QVERIFY(waitUntil([&] { return !CentreFixture::shownDialog<AccountingAccountDialog>(); }));
}

void TestAccountingModule::newAccountNeedsCodeAndName()
{
    CentreFixture f;
    f.grant(kManage);
    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);

    view.newAccountButton()->click();
    auto *dialog = CentreFixture::shownDialog<AccountingAccountDialog>();
    QVERIFY(dialog);
    QVERIFY(!dialog->editing());
    QCOMPARE(dialog->typeCombo()->currentData().toString(), QStringLiteral("ASSET"));
    QCOMPARE(dialog->balanceCombo()->currentData().toString(), QStringLiteral("DEBIT"));
    typeInto(dialog->codeField(), QStringLiteral("120.01"));
    // A name made only of blanks must count as empty. The code is valid, so the name alone causes
    // the warning.
    typeInto(dialog->nameField(), QStringLiteral("   "));
    dialog->saveButton()->click();
    // Waiting for the client to settle makes the later check for no changes meaningful, since a
    // request sent by mistake would have shown up by then.
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Hesap kodu ve hesap adı zorunludur.")}}));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestAccountingModule::manualJournalStart()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    view.manualJournalButton()->click();
    auto *dialog = CentreFixture::shownDialog<ManualJournalDialog>();
    QVERIFY(dialog);
    // The date comes from the fixture's pinned clock and is shown as day, month and year with
    // leading zeros.
    QCOMPARE(namedField(dialog, QStringLiteral("manualJournalDate"))->text(), QStringLiteral("05.03.2026"));
    QCOMPARE(journalLineCount(dialog), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(debitOf(dialog, i)->text(), QStringLiteral("0"));
        QCOMPARE(creditOf(dialog, i)->text(), QStringLiteral("0"));
        // No account is preselected, so the user has to choose one for each line.
        QCOMPARE(accountOf(dialog, i)->currentIndex(), -1);
    }
    QCOMPARE(namedCombo(dialog, QStringLiteral("manualJournalCashFlow"))->currentData().toString(),
             QStringLiteral("UNCLASSIFIED"));
    // The branch combo is not created when the company has no branches.
    // manualJournalLinesAndAccounts loads one and expects the combo to exist.
    QVERIFY(!dialog->findChild<QComboBox *>(QStringLiteral("manualJournalBranch"))); // a company without branches
    QCOMPARE(journalLabel(dialog, "manualJournalDebitTotal")->text(), QStringLiteral("₺0,00"));
    QCOMPARE(journalLabel(dialog, "manualJournalCreditTotal")->text(), QStringLiteral("₺0,00"));
    QCOMPARE(journalLabel(dialog, "manualJournalBalance")->text(), QStringLiteral("Dengede"));

    // Balanced at zero, yet the lines carry no amount: it cannot be saved.
    typeInto(namedField(dialog, QStringLiteral("manualJournalDescription")), QStringLiteral("Kira"));
    pickValue(accountOf(dialog, 0), QStringLiteral("a1"));
    pickValue(accountOf(dialog, 1), QStringLiteral("a2"));
    // Description, date and both accounts are filled in by now, so the missing amounts are the
    // only thing left to complain about. The check comes before the confirmation, which is why
    // nothing was asked.
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Borç / Alacak"));
    QVERIFY(f.confirmer.asked.isEmpty());
}

void TestAccountingModule::manualJournalLinesAndAccounts()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    // The branch must be loaded before the dialog is built, as the dialog decides then whether to
    // offer the branch combo.
    f.core().branches.assign({Json::parse(R"({"id":"b1","branchName":"Merkez"})")});
    auto *dialog = new ManualJournalDialog(f.panel->core(), f.panel->finance(), &f.host);
    dialog->open();

    // Only active accounts that allow manual posting.
    QCOMPARE(accountOf(dialog, 0)->count(), 2);
    // "a3" drops out as passive and "a4" because it refuses manual posting. That leaves "a1" at
    // index 0 and "a2" at index 1.
    QCOMPARE(accountOf(dialog, 0)->itemText(1), QStringLiteral("600 • Yurt İçi Satışlar"));
    QVERIFY(namedCombo(dialog, QStringLiteral("manualJournalBranch")));
    QCOMPARE(namedCombo(dialog, QStringLiteral("manualJournalBranch"))->currentText(),
             QStringLiteral("Firma Geneli / Şube Seçmeden"));

    // An entry needs at least two lines, so the remove buttons are hidden while there are only
    // two. isHidden looks at the button's own flag, so the result does not depend on whether its
    // parents are on screen.
    QVERIFY(removeOf(dialog, 0)->isHidden());
    namedPart<QPushButton>(dialog, QStringLiteral("manualJournalAddLine"))->click();
    QCOMPARE(journalLineCount(dialog), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!removeOf(dialog, i)->isHidden());
    removeOf(dialog, 2)->click();
    QCOMPARE(journalLineCount(dialog), 2);
    QVERIFY(removeOf(dialog, 0)->isHidden());
    QVERIFY(removeOf(dialog, 1)->isHidden());

    typeInto(debitOf(dialog, 0), QStringLiteral("150,25"));
    // The typed text is followed along two paths: the draft has to hold the parsed number 150.25,
    // and the label has to show it formatted.
    QCOMPARE(manualJournalDebitTotal(dialog->draft().lines), 150.25);
    QCOMPARE(journalLabel(dialog, "manualJournalDebitTotal")->text(), QStringLiteral("₺150,25"));
    QCOMPARE(journalLabel(dialog, "manualJournalBalance")->text(), QStringLiteral("Dengede Değil"));
    typeInto(creditOf(dialog, 1), QStringLiteral("1.234,50")); // thousands point, decimal comma
    // With a comma present, the point is read as a thousands mark, giving 1234.5. A point on its
    // own is a decimal mark, as in the "100.02" and "150.25" typed in other tests.
    QCOMPARE(manualJournalCreditTotal(dialog->draft().lines), 1234.5);
    namedPart<QPushButton>(dialog, QStringLiteral("manualJournalAddLine"))->click();
    pickValue(accountOf(dialog, 0), QStringLiteral("a1"));
    // Pending layout and paint events have to run first, or the picture could miss the line just
    // added.
    flushEvents();
    QVERIFY(saveTestPicture(dialog, QStringLiteral("manual-journal-lines")));
}

void TestAccountingModule::manualJournalUnbalanced()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    auto *dialog = new ManualJournalDialog(f.panel->core(), f.panel->finance(), &f.host);
    dialog->open();

    // The debit uses no decimals and the credit a point, giving 100.00 against 100.02. The
    // difference is two whole kuruş, so rounding cannot hide it.
    fillJournal(dialog, QStringLiteral("100"), QStringLiteral("100.02"));
    QCOMPARE(journalLabel(dialog, "manualJournalBalance")->text(), QStringLiteral("Dengede Değil"));
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Warning, QStringLiteral("Yevmiye Dengede Değil"),
                             QStringLiteral("Borç (₺100,00) ve alacak (₺100,02) toplamları eşit olmalıdır.")}}));
    // The balance is checked before the user is asked to confirm, so an unbalanced entry leads
    // neither to a question nor to a request.
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());

    // A fraction of a kuruş that rounds to the debit balances it; one that rounds up does not.
    typeInto(creditOf(dialog, 1), QStringLiteral("100,005"));
    // 100.005 counts as 100.01 against a debit of 100.00, while 100.004 below counts as 100.00. A
    // double holds 100.005 as slightly less than that, so a change in how amounts are rounded can
    // flip this check.
    QCOMPARE(journalLabel(dialog, "manualJournalBalance")->text(), QStringLiteral("Dengede Değil"));
    typeInto(creditOf(dialog, 1), QStringLiteral("100,004"));
    QCOMPARE(journalLabel(dialog, "manualJournalBalance")->text(), QStringLiteral("Dengede"));
}

void TestAccountingModule::manualJournalDeclinedKeepsDialog()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    // The answer is queued before saving because the confirmation is asked in the middle of the
    // save, and the fixture's confirmer replies from this list.
    f.confirmer.answers = {false};
    auto *dialog = new ManualJournalDialog(f.panel->core(), f.panel->finance(), &f.host);
    dialog->open();
    // 100.004 rounds to 100.00, so the entry passes the balance check and gets as far as the
    // confirmation.
    fillJournal(dialog, QStringLiteral("100"), QStringLiteral("100,004"));

    dialog->saveButton()->click();
    // The save runs asynchronously. Waiting only for the question would look at the dialog too
    // early, so saving() must be false again as well.
    QVERIFY(waitUntil([&] { return !f.confirmer.asked.isEmpty() && !dialog->saving(); }));
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Manuel Yevmiye Kaydedilsin mi?"));
    QVERIFY(f.server.requests().isEmpty());
    // Neither the server nor the outbox may hold anything: a declined entry must not be queued for
    // sending later either.
    QCOMPARE(f.outboxBodies().size(), std::size_t(0));
    QCOMPARE(f.notifier.notices, QList<Notice>());
    QVERIFY(dialog->isVisible());
    // After a refusal the user can correct the entry and save again, so the button is enabled and
    // the typed amounts are still there.
    QVERIFY(dialog->saveButton()->isEnabled());
    QCOMPARE(debitOf(dialog, 0)->text(), QStringLiteral("100"));
}

void TestAccountingModule::manualJournalSaved()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounting/journals")), envelopeOk(Json{{"id", "j9"}}));
    auto *dialog = new ManualJournalDialog(f.panel->core(), f.panel->finance(), &f.host);
    dialog->open();
    // A decimal comma on one side and a point on the other both parse to 150.25, so the entry
    // balances.
    fillJournal(dialog, QStringLiteral("150,25"), QStringLiteral("150.25"));
    typeInto(namedField(dialog, QStringLiteral("manualJournalDate")), QStringLiteral("5.3.2026"));
    // The dialog may be deleted once it has closed, which would leave the plain pointer dangling.
    // The QPointer turns null in that case, and the wait accepts either a deleted or a hidden
    // dialog.
    const QPointer<ManualJournalDialog> watched(dialog);

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // Inputs left empty are sent as null, here the branch and the line descriptions, instead of as
    // empty strings or missing keys. The date typed as 5.3.2026 arrives as 2026-03-05.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QString::fromUtf8(
                 R"({"branchId":null,"entryDate":"2026-03-05","description":"Mart kira tahakkuku",)"
                 R"("cashFlowCategory":"UNCLASSIFIED","lines":[)"
                 R"({"accountId":"a1","debitAmount":150.25,"creditAmount":0.0,"description":null,"metadata":{}},)"
                 R"({"accountId":"a2","debitAmount":0.0,"creditAmount":150.25,"description":null,"metadata":{}}],)"
                 R"("metadata":{}})"));
    // The key lets a server recognise a repeated POST as the same entry instead of posting it
    // twice. Its value differs between runs, so only its presence is checked.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
}

void TestAccountingModule::journalFilterConvertsDates()
{
    CentreFixture f;
    f.grant(kManage);
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);
    typeInto(view.fromField(), QStringLiteral("5.3.2026"));
    // This form is not recognised as a date. It is passed on as typed, with its slashes escaped as
    // %2F, while 5.3.2026 is converted to 2026-03-05.
    typeInto(view.toField(), QStringLiteral("03/05/2026"));
    view.statusFilter()->setCurrentIndex(1);

    view.filter();
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 1; }));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/accounting/journals?limit=200&offset=0"
                                                          "&from=2026-03-05&to=03%2F05%2F2026&status=POSTED")});
}

void TestAccountingModule::reversalOffered_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QList<bool>>("offered"); // per entry of kJournals

    // The list follows the order of kJournals. Only "j1" qualifies; "j2" fails as an invoice
    // posting and "j3" because it is already reversed.
    QTest::newRow("accounting manager") << true << QList<bool>{true, false, false};
    QTest::newRow("reader") << false << QList<bool>{false, false, false};
}

void TestAccountingModule::reversalOffered()
{
    QFETCH(bool, manage);
    QFETCH(QList<bool>, offered);
    CentreFixture f;
    // Branch access plays no part in the journal tab.
    f.grant(manage ? kManage : QStringList{QStringLiteral("accounting.read")}, false);
    f.finance().accountingJournals.assign(std::vector<Json>(kJournals.begin(), kJournals.end()));
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    QCOMPARE(view.manualJournalButton() != nullptr, manage);
    const std::vector<JournalCard *> cards = view.cards();
    QCOMPARE(cards.size(), std::size_t(3));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // The detail button is there for the reader as well; only the reversal depends on the
        // manage right.
        QVERIFY(cards[i]->detailButton());
        QCOMPARE(cards[i]->reverseButton() != nullptr, offered.at(qsizetype(i)));
    }
    // "j2" has no status in its JSON, and the card still shows this text, so a missing status has
    // a default.
    QCOMPARE(cards[1]->texts().statusText, QStringLiteral("İşlendi"));
}

// An account, an entry or a period without an id is listed, but offers no edit, detail,
// reversal or closing.
void TestAccountingModule::recordsWithoutAnIdOfferNothing()
{
    CentreFixture f;
    // Closing periods has its own right. Without it the missing close button on the second period
    // would prove nothing.
    f.grant(kManage + QStringList{QStringLiteral("accounting.period.manage")});
    f.finance().accountingChart.assign(
        {kChart[0], Json::parse(R"({"code":"101","name":"Alınan Çekler","status":"ACTIVE"})")});
    // Apart from the id, the second entry has what makes "j1" reversible: it is posted and a
    // manual journal. Only the missing id can explain its missing buttons.
    f.finance().accountingJournals.assign({kJournals[0], Json::parse(R"({"entryNo":"YEV-2026-0013","status":"POSTED",
        "sourceType":"MANUAL_JOURNAL","description":"Kimliksiz kayıt","debitTotal":10,"creditTotal":10})")});
    f.finance().accountingPeriods.assign({Json::parse(R"({"id":"p26","code":"2026","name":"2026 Muhasebe Dönemi"})"),
                                          Json::parse(R"({"code":"2027","name":"2027 Muhasebe Dönemi"})")});
    // The views are created without a parent and are owned by the page once the layout takes them.
    // The page is declared after the fixture, so it is destroyed first, while the panel the views
    // refer to still exists.
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *chart = new AccountingChartView(f.panel->core(), f.panel->finance());
    auto *journals = new AccountingJournalView(f.panel->core(), f.panel->finance(), f.prompter);
    auto *periods = new AccountingPeriodView(f.panel->core(), f.panel->finance(), f.prompter);
    column->addWidget(chart);
    column->addWidget(journals);
    column->addWidget(periods);
    page.resize(1000, 1100);
    page.show();

    const std::vector<AccountingAccountCard *> accounts = chart->cards();
    QCOMPARE(accounts.size(), std::size_t(2));
    QVERIFY(accounts[0]->editButton());
    QVERIFY(!accounts[1]->editButton());
    const std::vector<JournalCard *> entries = journals->cards();
    QCOMPARE(entries.size(), std::size_t(2));
    QVERIFY(entries[0]->detailButton() && entries[0]->reverseButton());
    QVERIFY(!entries[1]->detailButton() && !entries[1]->reverseButton());
    const std::vector<AccountingPeriodCard *> periodCards = periods->cards();
    QCOMPARE(periodCards.size(), std::size_t(2));
    QVERIFY(periodCards[0]->closeButton());
    // Both buttons are checked, since a card could otherwise pass by offering to reopen instead of
    // to close.
    QVERIFY(!periodCards[1]->closeButton() && !periodCards[1]->reopenButton());

    flushEvents();
    QVERIFY(saveTestPicture(&page, QStringLiteral("accounting-records-without-id")));
}

void TestAccountingModule::reversalAsksReasonThenConfirms()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingJournals.assign(std::vector<Json>(kJournals.begin(), kJournals.end()));
    // Both answers are queued before the click. The flow asks for the reason, then for the
    // confirmation, and only then sends the POST.
    f.prompter.answers = {QStringLiteral("Yanlış hesap seçildi")};
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounting/journals/j1/reverse")),
                envelopeOk(Json{{"id", "j10"}}));
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    view.cards().front()->reverseButton()->click();

    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Manuel Yevmiyeyi Geri Al"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Geri alma nedeni"));
    // The minimum length is handed to the prompter, so the prompt enforces it.
    // reasonPromptNeedsThreeCharacters checks that part on the real dialog.
    QCOMPARE(f.prompter.asked.front().minimumLength, 3);
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Kaydı Geri Al"));
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"confirmReverse":true,"reason":"Yanlış hesap seçildi"})"));
    // The reload replaces the list and with it the cards.
    QVERIFY(waitUntil([&] { return view.emptyState(); }));
}

void TestAccountingModule::reversalPromptCancelledSendsNothing()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingJournals.assign(std::vector<Json>(kJournals.begin(), kJournals.end()));
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    // No answer is queued for the prompter here, which stands for a cancelled prompt. The flow
    // must stop there: no confirmation, no request and no notice.
    view.cards().front()->reverseButton()->click();
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.prompter.asked.size(), 1);
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.server.requests().isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>());
}

void TestAccountingModule::reasonPromptNeedsThreeCharacters()
{
    QWidget host;
    host.resize(900, 700);
    host.show();
    // The outer optional says whether the prompt has finished, the inner one whether a reason was
    // given. A single optional could not tell a cancelled prompt from one that is still open.
    std::optional<std::optional<QString>> answer;
    // The lambda is kept in a named variable because a coroutine reads its captures through the
    // lambda object, which must live until the coroutine has finished.
    auto run = [&]() -> QCoro::Task<void> {
        answer = co_await askReasonDialog(&host, QStringLiteral("Manuel Yevmiyeyi Geri Al"),
                                          QStringLiteral("Geri alma nedeni"));
    };
    // A QCoro task starts running at once and comes back at its first suspension, so the dialog is
    // already open when it is looked up on the next line.
    QCoro::Task<void> task = run();
    auto *dialog = CentreFixture::shownDialog<ReasonDialog>();
    QVERIFY(dialog);

    // The length is counted after trimming: "  a  " has five characters but only one that counts.
    for (const char *tooShort : {"ab", "  a  ", ""}) {
        dialog->input()->setPlainText(QString::fromUtf8(tooShort));
        dialog->continueButton()->click();
        flushEvents();                           // the prompt answers at once
        QVERIFY2(dialog->isVisible(), tooShort); // nothing happens, nothing is said
        QVERIFY(!answer);
    }
    // Trimmed, this is exactly three characters, the shortest reason accepted. The result below
    // shows that the trimmed text is what the caller receives.
    dialog->input()->setPlainText(QStringLiteral("  abc \n"));
    dialog->continueButton()->click();
    QVERIFY(waitUntil([&] { return answer.has_value(); }));
    QCOMPARE(answer->value_or(QStringLiteral("<none>")), QStringLiteral("abc"));

    // Cancelled: nothing comes back.
    answer.reset();
    QCoro::Task<void> cancelled = run();
    dialog = CentreFixture::shownDialog<ReasonDialog>();
    QVERIFY(dialog);
    // The text would be long enough to be accepted, so getting nothing back shows that cancelling
    // discards it.
    dialog->input()->setPlainText(QStringLiteral("yeterli neden"));
    dialog->cancelButton()->click();
    // This wait works only because the outer optional was emptied before the second run. Otherwise
    // the first answer would satisfy it at once.
    QVERIFY(waitUntil([&] { return answer.has_value(); }));
    QVERIFY(!answer->has_value());

    // With a minimum of 0 an empty reason is taken.
    std::optional<std::optional<QString>> empty;
    auto runEmpty = [&]() -> QCoro::Task<void> {
        empty = co_await askReasonDialog(&host, QStringLiteral("Dönemi Kapat"), QStringLiteral("Not"), 0);
    };
    QCoro::Task<void> third = runEmpty();
    dialog = CentreFixture::shownDialog<ReasonDialog>();
    QVERIFY(dialog);
    dialog->continueButton()->click();
    QVERIFY(waitUntil([&] { return empty.has_value(); }));
    QCOMPARE(empty->value_or(QStringLiteral("<none>")), QString());
}

void TestAccountingModule::journalDetailOpens()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingJournals.assign(std::vector<Json>(kJournals.begin(), kJournals.end()));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/journals/j1")), envelopeOk(kJournalDetail));
    AccountingJournalView view(f.panel->core(), f.panel->finance(), f.prompter, &f.host);

    view.cards().front()->detailButton()->click();

    // The dialog appears only after the detail has been fetched by id, so it has to be waited for
    // and cannot be looked up right after the click.
    QVERIFY(waitUntil([] { return CentreFixture::shownDialog<JournalDetailDialog>() != nullptr; }));
    auto *dialog = CentreFixture::shownDialog<JournalDetailDialog>();
    QCOMPARE(dialog->texts().title, QStringLiteral("Yevmiye YEV-2026-0012"));
    QCOMPARE(dialog->texts().lines.size(), std::size_t(2));
    QCOMPARE(dialog->texts().debitTotal, QStringLiteral("Toplam Borç: ₺15.000,00"));
}

void TestAccountingModule::tabsAndModuleSwitch()
{
    CentreFixture f;
    f.grant(kManage);
    AccountingModule module(f.panel->core(), f.panel->finance(), &f.host);
    QVERIFY(qobject_cast<AccountingChartView *>(module.tabView()));
    QVERIFY(module.tabButton(QStringLiteral("chart"))->isSelected());

    module.tabButton(QStringLiteral("journals"))->click();
    // The chosen tab is kept in the finance store, not only in the widget. The view is then asked
    // for again, since switching tabs puts another one in place.
    QCOMPARE(f.finance().accountingTab.get(), QStringLiteral("journals"));
    QVERIFY(qobject_cast<AccountingJournalView *>(module.tabView()));
    QVERIFY(module.tabButton(QStringLiteral("journals"))->isSelected());
    QVERIFY(!module.tabButton(QStringLiteral("chart"))->isSelected());

    // "Yenile" reads the chart, the journals and the periods again.
    module.findChild<QToolButton *>(QStringLiteral("accountingRefresh"))->click();
    // The count covers all requests since the fixture was built, so a tab that loaded data when
    // opened would add to these three.
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 3; }));

    QVERIFY(f.switchShows<AccountingModule>(QStringLiteral("muhasebe")));
}

void TestAccountingModule::screenshots()
{
    CentreFixture f;
    f.grant(kManage);
    f.finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    f.finance().accountingJournals.assign(std::vector<Json>(kJournals.begin(), kJournals.end()));
    auto *module = f.openModule<AccountingModule>(QStringLiteral("muhasebe"), QSize(1180, 980));
    QVERIFY(module);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("accounting-chart")));
    module->tabButton(QStringLiteral("journals"))->click();
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("accounting-journals")));

    QVERIFY(shootInBothThemes(QStringLiteral("accounting-manual-journal"), [&] {
        auto *dialog = new ManualJournalDialog(f.panel->core(), f.panel->finance(), f.page());
        dialog->open();
        // The entry is left unbalanced on purpose, 100.00 against 100.02, so that the picture
        // shows the out-of-balance state.
        fillJournal(dialog, QStringLiteral("100"), QStringLiteral("100.02"));
        waitForClientIdle(*f.api);
        // The totals sit at the end of the form.
        if (auto *scroll = dialog->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("accounting-journal-detail"), [&] {
        // The dialog is built straight from the JSON, so no route or request is needed for this
        // picture.
        auto *detail = new JournalDetailDialog(kJournalDetail, f.page());
        detail->open();
        return detail;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("accounting-account-dialog"), [&] {
        auto *account = new AccountingAccountDialog(f.panel->core(), f.panel->finance(), kChart[1], f.page());
        account->open();
        return account;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("accounting-account-dialog-unlisted-parent"), [&] {
        // A copy is changed, as kChart is shared by the tests. The row gets a parentCode as well
        // as a parentId, while the row in editDialogSendsOnlyChangeableKeys has only the id.
        Json unlisted = kChart[1];
        unlisted["parentId"] = "p-far";
        unlisted["parentCode"] = "100.99";
        auto *account = new AccountingAccountDialog(f.panel->core(), f.panel->finance(), unlisted, f.page());
        account->open();
        return account;
    }));
}

// The test class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included
// below, after the class and outside the namespace. Without it the class's meta-object code would
// be missing at link time.
KORVANE_TEST_MAIN(TestAccountingModule)

} // namespace tst_accountingmodule
#include "tst_accountingmodule.moc"
