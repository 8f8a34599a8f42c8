// The banking screen and its four forms against the workspace controller and the local server:
// the header's buttons by right and branch access, the account cards, the tabs and the filter bar
// (only set filters sent; after a change an unfiltered read while the bar keeps its values), the
// row actions, the bodies each form sends or the warning it shows, the sync sent only on "Yenile",
// a match kept offline showing its own status with no second match offered, the shell reaching the
// screen, and pictures of both tabs and the four forms.
#include "layouts/panelPage/modules/finance/bankingDialogs.h"
#include "layouts/panelPage/modules/finance/bankingModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_bankingmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kBanking = QStringLiteral("/companies/c1/banking");
// Built from the line above it. Within one source file such constants are set up in the order
// written, so it must stay below kBanking.
const QString kTransactions = kBanking + QStringLiteral("/transactions");
const QString kRead = QStringLiteral("finance.bank.read");
const QString kManage = QStringLiteral("finance.bank.manage");
const QStringList kManager = {kRead, kManage, QStringLiteral("crm.account.read")};
const QString kMatchLabel = QStringLiteral("Cari ile Eşleştir");
const QString kReverseLabel = QStringLiteral("Eşleştirmeyi Geri Al");

// Turns a JSON array into the vector that the panel's state holds. The parsed array needs a name,
// because begin() and end() must come from one and the same object.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The two accounts differ on purpose: a numeric balance against a string with a decimal comma,
// active against passive, no branch against branch s2, lira against dollars.
const std::vector<Json> kAccounts = listOf(R"([
  {"id":"b1","bankName":"Ziraat Bankası","accountName":"Merkez TL","iban":"TR330006100519786457841326",
   "currencyCode":"TRY","status":"ACTIVE","importedBalance":125000.5},
  {"id":"b2","bankName":"Garanti BBVA","accountName":"Döviz Hesabı","iban":"TR120006200000000012345678",
   "currencyCode":"USD","status":"PASSIVE","branchId":"s2","importedBalance":"2500,75"}])");
// One row for each state of a match: open, matched, reversed and none at all. Tests address the
// rows by index, so their order has to stay; new rows belong at the end.
const std::vector<Json> kRows = listOf(R"([
  {"id":"t1","amount":1250.5,"currencyCode":"TRY","direction":"IN","counterpartyName":"Anadolu Gıda",
   "bankName":"Ziraat Bankası","bankAccountName":"Merkez TL","transactionDate":"2026-03-03T09:15:00Z",
   "description":"Fatura tahsilatı","match":{"status":"UNMATCHED"}},
  {"id":"t2","amount":480,"currencyCode":"USD","direction":"OUT","counterpartyName":"",
   "bankName":"Garanti BBVA","bankAccountName":"Döviz Hesabı","transactionDate":"2026-03-02T14:00:00Z",
   "description":"Tedarikçi ödemesi","match":{"status":"MATCHED"}},
  {"id":"t3","amount":75,"direction":"IN","bankName":"Ziraat Bankası","bankAccountName":"Merkez TL",
   "transactionDate":"2026-03-01T08:00:00Z","match":{"status":"REVERSED"}},
  {"id":"t4","amount":12.4,"direction":"OUT","bankName":"Ziraat Bankası","bankAccountName":"Merkez TL"}])");
// The second account has its name under "name" rather than "accountName", so the forms have to
// read both. The branches below vary in the same way.
const std::vector<Json> kCurrentAccounts = listOf(R"([
  {"id":"a1","accountName":"Anadolu Gıda Ltd."},{"id":"a2","name":"Ege Tekstil"}])");
const std::vector<Json> kBranches = listOf(R"([{"id":"s1","name":"Merkez"},{"id":"s2","branchName":"Ankara"}])");

// Puts the panel in the state after a load: the lists are filled directly, so a screen has its
// cards and rows without a read. The server then answers whatever the test sets off.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager, bool allBranches = true)
        : ModuleTestFixture(rights, allBranches)
    {
        // Assigned before a screen is made, so the cards and the account choices are there from
        // the start.
        panel->finance().bankAccounts.assign(kAccounts);
        panel->finance().bankTransactions.assign(kRows);
        panel->core().accounts.assign(kCurrentAccounts);
        panel->core().branches.assign(kBranches);
        // Takes a change of any method below the banking path; the GET line after it gives reads
        // their own answer, an empty list. A test that needs rows to come back from a reload has
        // to call serveList itself.
        server.on("*", apiRoute(kBanking + QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}));
        server.on("GET", apiRoute(kBanking + QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    }
    // Requests may still be running when a test ends, such as the reload after a save. They have
    // to finish while the panel and the server still exist.
    ~Fixture() { waitForClientIdle(*api); }

    BankingModule *screen() { return showOnPage(new BankingModule(panel->core(), panel->finance())); }
};

// Chooses an entry as a user would. A null value means the first entry, the one that stands for no
// choice; a value that is not in the list selects nothing, as findData then gives -1.
void pick(QComboBox *combo, const char *value)
{
    combo->setCurrentIndex(value ? combo->findData(QString::fromLatin1(value)) : 0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand for code that listens to it.
    Q_EMIT combo->activated(combo->currentIndex());
}

// A dialog counts as closed when it is hidden or already deleted; the QPointer turns null in the
// second case.
template <typename Dialog>
bool closes(const QPointer<Dialog> &dialog)
{
    return waitUntil([&] { return !dialog || !dialog->isVisible(); });
}

// The warning a refused form shows, with nothing sent and the form still open.
template <typename Dialog>
bool refusedWith(Fixture &f, const QPointer<Dialog> &dialog, const QString &title, const QString &text)
{
    // The notice is waited for first. Only then does "nothing sent" mean that the form refused,
    // rather than that it has not acted yet.
    if (!waitUntil([&] { return !f.notifier.notices.isEmpty(); }))
        return false;
    const Notice expected{NoticeType::Warning, title, text};
    if (!(f.notifier.notices.front() == expected)) {
        // QVERIFY would only report false, so the notice that did come is written out for whoever
        // reads the failure.
        qWarning().noquote() << "warned" << f.notifier.notices.front().title << f.notifier.notices.front().message;
        return false;
    }
    // All three have to hold: the dialog still exists, is still shown, and no change has reached
    // the server.
    return dialog && dialog->isVisible() && f.changes().isEmpty();
}

QString cell(SmartDataTable *table, int row, int column) { return table->model()->cellText(row, column); }

} // namespace

class TestBankingModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stamps in the rows end in Z; with the zone fixed to UTC, times shown do not depend on
    // the computer that runs the tests.
    void initTestCase() { useTimeZone("UTC"); }
    // Runs after every test and every data row, since the rows with a refused form leave their
    // dialog open.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void headerByRights_data();
    void headerByRights();
    void accountCards();
    void tabsReadTheirList();
    void filtersAndUnfilteredReload();
    void rowActions_data();
    void rowActions();
    void accountBodies_data();
    void accountBodies();
    void manualBodies_data();
    void manualBodies();
    void matchBodies_data();
    void matchBodies();
    void reverseBodies_data();
    void reverseBodies();
    void syncOnlyOnYenile();
    void queuedMatchShowsItsStatus();
    void reachedAsANewUser();
    void screenshots();
};

// Managing is enough for adding an account, but the sync also needs access to all branches: the
// second row keeps the one and loses the other.
void TestBankingModule::headerByRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("add");
    QTest::newRow("manager of every branch") << kManager << true << true << true;
    QTest::newRow("manager of some branches") << kManager << false << false << true;
    QTest::newRow("reader") << QStringList{kRead} << true << false << false;
}

void TestBankingModule::headerByRights()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, allBranches);
    QFETCH(bool, sync);
    QFETCH(bool, add);
    Fixture f(rights, allBranches);
    BankingModule *screen = f.screen();
    // Asks whether the button would show if the screen did, so the answer does not depend on the
    // window itself being visible.
    QCOMPARE(screen->syncButton()->isVisibleTo(screen), sync);
    QCOMPARE(screen->addAccountButton()->isVisibleTo(screen), add);
    // The header follows the tab: adding an account belongs to the accounts, entering a movement
    // by hand to the transactions, and neither button shows on the other's tab.
    QVERIFY(!screen->manualButton()->isVisibleTo(screen));
    screen->choose(BankingTab::Transactions);
    QVERIFY(!screen->addAccountButton()->isVisibleTo(screen));
    QCOMPARE(screen->manualButton()->isVisibleTo(screen), add);
    // No account loaded: no movement can be entered by hand.
    f.finance().bankAccounts.assign({});
    // Still on the transactions tab and with the same right, so the emptied account list alone
    // hides the button.
    QVERIFY(!screen->manualButton()->isVisibleTo(screen));
    // A load on its way locks the refresh and the sync.
    f.finance().bankingLoading.set(true);
    // The flag is set by hand, with no request running, so the lock is seen to follow the flag
    // alone.
    QVERIFY(!screen->refreshButton()->isEnabled());
    QVERIFY(!screen->syncButton()->isEnabled());
}

void TestBankingModule::accountCards()
{
    Fixture f;
    BankingModule *screen = f.screen();
    const std::vector<BankAccountCard *> cards = screen->accountCards();
    QCOMPARE(cards.size(), std::size_t(2));
    QCOMPARE(cards[0]->texts().label, QStringLiteral("Ziraat Bankası • Merkez TL"));
    QCOMPARE(cards[1]->badge()->text(), QStringLiteral("Pasif"));
    // The balance was given as the string "2500,75"; it is read with its decimal comma and shown
    // with the sign of the account's currency.
    QCOMPARE(labelTexts(cards[1], QStringLiteral("bankAccountBalance")),
             QStringList{QString::fromUtf8("İçe aktarılan bakiye: $2.500,75")});

    cards[1]->editButton()->click();
    QPointer<BankAccountDialog> dialog = ModuleTestFixture::awaitDialog<BankAccountDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Banka Hesabını Düzenle"));
    // The IBAN is shown but cannot be changed once the account exists, which matches the edit body
    // below that leaves it out.
    QVERIFY(!namedPart<PanelTextField>(dialog, "bankAccountIban")->lineEdit()->isEnabled());
    QCOMPARE(namedPart<PanelTextField>(dialog, "bankAccountIban")->text(),
             QStringLiteral("TR120006200000000012345678"));
    // The branch and the currency have to start from the account: a form that opened with its
    // defaults would overwrite them on saving.
    QCOMPARE(namedPart<QComboBox>(dialog, "bankAccountBranch")->currentData().toString(), QStringLiteral("s2"));
    QCOMPARE(namedPart<QComboBox>(dialog, "bankAccountCurrency")->currentText(), QStringLiteral("USD"));

    // A reader sees the cards without their edit button.
    f.grant({kRead});
    // The cards are asked for again on every try, because the pointers taken at the start of the
    // test need not outlive the change of rights.
    QVERIFY(waitUntil([&] { return !screen->accountCards().empty() && !screen->accountCards()[0]->editButton(); }));
}

void TestBankingModule::tabsReadTheirList()
{
    Fixture f;
    BankingModule *screen = f.screen();
    QVERIFY(screen->accountList()->isVisibleTo(screen));
    QVERIFY(!screen->transactionList()->isVisibleTo(screen));
    screen->tabs()->chips()[1]->click();
    QCOMPARE(screen->tab(), BankingTab::Transactions);
    QVERIFY(screen->transactionList()->isVisibleTo(screen));
    // The list is read when its tab is chosen, not when the screen opens, so this is the first
    // read of the movements.
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 1; }));
    QCOMPARE(f.queryOf(kTransactions), (QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0")}));
    // The current tab again reads again.
    screen->tabs()->chips()[1]->click();
    // The count goes from 1 to 2 although the tab does not change.
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 2; }));
    screen->tabs()->chips()[0]->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kBanking + QStringLiteral("/accounts")) == 1; }));
    QCOMPARE(f.queryOf(kBanking + QStringLiteral("/accounts")),
             (QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0")}));
}

void TestBankingModule::filtersAndUnfilteredReload()
{
    Fixture f;
    // The reloads have to bring the rows back, as the fixture's own answer would be an empty list.
    f.serveList(kTransactions, std::vector<Json>(kRows.begin(), kRows.end()));
    BankingModule *screen = f.screen();
    screen->choose(BankingTab::Transactions);
    // The server counts a request when it arrives, before the screen has the answer, so the
    // loading flag has to clear as well.
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 1 && !f.finance().bankingLoading.get(); }));
    QCOMPARE(screen->accountFilter()->count(), 3); // "Tüm Hesaplar" and both accounts
    pick(screen->accountFilter(), "b2");
    pick(screen->matchFilter(), "MATCHED");
    // Choosing only records the choice.
    QVERIFY(waitForClientIdle(*f.api));
    // Still the single read made by opening the tab; the wait before it gives a wrongly started
    // read time to show up.
    QCOMPARE(f.readsOf(kTransactions), 1);
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 2; }));
    // Index 1 is the second read. The direction was left alone and is missing from the query
    // rather than sent empty.
    QCOMPARE(f.queryOf(kTransactions, 1),
             (QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0"), QStringLiteral("bankAccountId=b2"),
                          QStringLiteral("matchStatus=MATCHED")}));
    QVERIFY(waitUntil([&] { return !f.finance().bankingLoading.get(); }));

    // A match reads the movements again without filters; the bar keeps what the user chose.
    QPointer<BankMatchDialog> dialog = screen->openMatch(kRows[0]);
    pick(namedPart<QComboBox>(dialog, "bankMatchAccount"), "a1");
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 3; }));
    // A filtered reload would have carried bankAccountId=b2 and matchStatus=MATCHED as in the read
    // before.
    QCOMPARE(f.queryOf(kTransactions, 2), (QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0")}));
    QCOMPARE(screen->accountFilter()->currentData().toString(), QStringLiteral("b2"));
    QCOMPARE(screen->matchFilter()->currentData().toString(), QStringLiteral("MATCHED"));
    // The filter that was never touched still holds no value, so the reload has not set one
    // either.
    QVERIFY(!screen->directionFilter()->currentData().isValid());
    // "Filtrele" applies them again.
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 4; }));
    // The fourth read must ask for exactly what the second did, which shows that the bar's values
    // still work and are not just displayed.
    QCOMPARE(f.queryOf(kTransactions, 3), f.queryOf(kTransactions, 1));
}

void TestBankingModule::rowActions_data()
{
    // An index into kRows: 0 is open, 1 matched, 2 reversed, 3 without a match map.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("currentAccounts");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("unmatched") << 0 << true << QStringList{kMatchLabel};
    // Matching needs a current account to choose, so with none loaded the entry is not offered at
    // all.
    QTest::newRow("unmatched, no current accounts loaded") << 0 << false << QStringList();
    QTest::newRow("matched") << 1 << true << QStringList{kReverseLabel};
    QTest::newRow("reversed") << 2 << true << QStringList();
    // A missing match map is not taken for an open match: nothing is offered.
    QTest::newRow("no match map") << 3 << true << QStringList();
}

void TestBankingModule::rowActions()
{
    QFETCH(int, row);
    QFETCH(bool, currentAccounts);
    QFETCH(QStringList, offered);
    Fixture f;
    if (!currentAccounts)
        f.core().accounts.assign({});
    BankingModule *screen = f.screen();
    screen->choose(BankingTab::Transactions);
    QStringList actions = screen->table()->rowMenuEntries(kRows[row]);
    // The copy entry is in the menu whatever the state of the match, so it is taken out before the
    // screen's own actions are compared.
    actions.removeAll(QStringLiteral("__copy"));
    QCOMPARE(actions, offered);
    if (!offered.isEmpty()) {
        screen->table()->runRowMenuEntry(kRows[row], offered.front());
        // The two dialogs have different types, so one branch is cast to QWidget to give the
        // conditional a common type. A dialog that does not appear gives null and fails the check.
        QVERIFY(offered.front() == kMatchLabel
                    ? static_cast<QWidget *>(ModuleTestFixture::awaitDialog<BankMatchDialog>())
                    : ModuleTestFixture::awaitDialog<BankReverseDialog>());
    }
}

void TestBankingModule::accountBodies_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("branch");
    // The expected method and path in one string; empty in the refused row, where nothing is sent.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("body"); // "" when refused

    // The IBAN leaves in capitals and without blanks, whatever way it was typed.
    QTest::newRow("new, IBAN typed in lower case with blanks")
        << false << "tr33 0006 1005 1978 6457 8413 26"
        << ""
        << "POST /companies/c1/banking/accounts"
        << R"({"branchId":null,"bankName":"Vakıfbank","accountName":"Şube TL","currencyCode":"EUR","status":"ACTIVE",)"
           R"("iban":"TR330006100519786457841326"})";
    // Fifteen characters are the shortest IBAN accepted in these rows; the next row has one fewer.
    QTest::newRow("new, 15 characters, a branch")
        << false << "TR1234567890123"
        << "s1"
        << "POST /companies/c1/banking/accounts"
        << R"({"branchId":"s1","bankName":"Vakıfbank","accountName":"Şube TL","currencyCode":"EUR","status":"ACTIVE",)"
           R"("iban":"TR1234567890123"})";
    // Fifteen keys are typed, but one of them is a blank: 14 characters remain, so the length has
    // to be counted after the blanks are removed.
    QTest::newRow("new, 14 characters") << false << "TR12345678901 2"
                                        << ""
                                        << ""
                                        << "";
    // Account b2 belongs to branch s2; choosing the first entry sends branchId as null, not as a
    // missing key, and the status stays PASSIVE. The body has no iban.
    QTest::newRow("edit, back to the whole company")
        << true << ""
        << ""
        << "PATCH /companies/c1/banking/accounts/b2"
        << R"({"branchId":null,"bankName":"Vakıfbank","accountName":"Şube TL","currencyCode":"EUR","status":"PASSIVE"})";
}

void TestBankingModule::accountBodies()
{
    QFETCH(bool, edit);
    QFETCH(QString, iban);
    QFETCH(QString, branch);
    QFETCH(QString, line);
    QFETCH(QString, body);
    Fixture f;
    BankingModule *screen = f.screen();
    // The same dialog serves both cases; the account passed in makes it an edit.
    QPointer<BankAccountDialog> dialog = edit ? screen->openAccount(kAccounts[1]) : screen->openAccount();
    QCOMPARE(dialog->titleLabel()->text(),
             edit ? QStringLiteral("Banka Hesabını Düzenle") : QStringLiteral("Yeni Banka Hesabı"));
    QCOMPARE(namedPart<QComboBox>(dialog, "bankAccountBranch")->itemText(0), QStringLiteral("Firma Geneli"));
    // Typed with blanks at both ends; the body expects the name without them.
    namedPart<PanelTextField>(dialog, "bankAccountBankName")->setText(QStringLiteral(" Vakıfbank "));
    namedPart<PanelTextField>(dialog, "bankAccountName")->setText(QStringLiteral("Şube TL"));
    // Typed key by key so that the field's own handling of input takes part. In an edit the field
    // is disabled, so nothing is typed there.
    if (!edit)
        QTest::keyClicks(namedPart<PanelTextField>(dialog, "bankAccountIban")->lineEdit(), iban);
    pick(namedPart<QComboBox>(dialog, "bankAccountCurrency"), "EUR");
    // An empty branch becomes a null value, which pick takes as the first entry, the whole
    // company. The temporary byte array lives until the call is over, so the pointer into it stays
    // valid.
    pick(namedPart<QComboBox>(dialog, "bankAccountBranch"), branch.isEmpty() ? nullptr : branch.toLatin1().constData());
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        QVERIFY(refusedWith(f, dialog, QStringLiteral("Eksik Bilgi"),
                            QStringLiteral("Banka adı, hesap adı ve geçerli IBAN zorunludur.")));
        // A refused form ends the row here; the checks below are about a body that was sent.
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE(f.requestLines().front(), line);
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(body.toStdString()));
    QCOMPARE(f.notifier.notices.front().title,
             edit ? QStringLiteral("Banka Hesabı Güncellendi") : QStringLiteral("Banka Hesabı Oluşturuldu"));
}

void TestBankingModule::manualBodies_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("body"); // "" when refused
    // No account is picked in this row, so the form sends the first one, b1, and the comma in
    // 1250,50 is read as the decimal mark: 1250.5.
    QTest::newRow("first account, decimal comma")
        << ""
        << "1250,50"
        << R"({"bankAccountId":"b1","direction":"OUT","amount":1250.5,"currencyCode":"TRY","counterpartyName":"Ege A.Ş."})";
    // The currency is not asked for in the form: it follows the account, so b2 gives USD.
    QTest::newRow("currency of the dollar account")
        << "b2"
        << "99"
        << R"({"bankAccountId":"b2","direction":"OUT","amount":99.0,"currencyCode":"USD","counterpartyName":"Ege A.Ş."})";
    // With a comma behind it the point only groups thousands, so 1.250,50 is also 1250.5.
    QTest::newRow("thousands point")
        << ""
        << "1.250,50"
        << R"({"bankAccountId":"b1","direction":"OUT","amount":1250.5,"currencyCode":"TRY","counterpartyName":"Ege A.Ş."})";
    // A comma before the point does not fit the Turkish way of writing, and the form refuses it
    // instead of guessing an amount.
    QTest::newRow("written the English way") << ""
                                             << "1,250.50"
                                             << "";
    QTest::newRow("zero") << ""
                          << "0"
                          << "";
    // Like zero, a negative amount is refused: the direction of a movement is a field of its own
    // and not a sign.
    QTest::newRow("negative") << ""
                              << "-5"
                              << "";
}

void TestBankingModule::manualBodies()
{
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, body);
    Fixture f;
    BankingModule *screen = f.screen();
    screen->choose(BankingTab::Transactions);
    screen->manualButton()->click();
    QPointer<ManualBankTransactionDialog> dialog = ModuleTestFixture::awaitDialog<ManualBankTransactionDialog>();
    QVERIFY(dialog);
    // The form opens on the first account and on money coming in. The test then changes the
    // direction to OUT, so the body shows the choice and not the default.
    QCOMPARE(namedPart<QComboBox>(dialog, "manualBankAccount")->currentData().toString(), QStringLiteral("b1"));
    QCOMPARE(namedPart<QComboBox>(dialog, "manualBankDirection")->currentData().toString(), QStringLiteral("IN"));
    if (!account.isEmpty())
        pick(namedPart<QComboBox>(dialog, "manualBankAccount"), account.toLatin1().constData());
    pick(namedPart<QComboBox>(dialog, "manualBankDirection"), "OUT");
    QTest::keyClicks(namedPart<PanelTextField>(dialog, "manualBankAmount")->lineEdit(), amount);
    namedPart<PanelTextField>(dialog, "manualBankCounterparty")->setText(QStringLiteral(" Ege A.Ş. "));
    // A description made only of blanks counts as none: the expected bodies have no description
    // key.
    namedPart<PanelTextField>(dialog, "manualBankDescription")->setText(QStringLiteral("   "));
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        // An amount that does not read says how to write it.
        QVERIFY(refusedWith(f, dialog, QStringLiteral("Eksik Bilgi"),
                            panelTypedNumberRefused(amount)
                                ? panelTypedNumberRefusal()
                                : QStringLiteral("Banka hesabı ve sıfırdan büyük tutar zorunludur.")));
        return;
    }
    QVERIFY(closes(dialog));
    // The bodies are compared as JSON, so blanks around the counterparty or an extra key would
    // fail, while the layout of the text does not matter.
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(body.toStdString()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Banka Hareketi Oluşturuldu"));
    // One read of the movements came from opening the tab and one follows the save. The accounts
    // are read as well, for the first time in this test.
    QVERIFY(waitUntil(
        [&] { return f.readsOf(kTransactions) == 2 && f.readsOf(kBanking + QStringLiteral("/accounts")) == 1; }));
}

void TestBankingModule::matchBodies_data()
{
    QTest::addColumn<bool>("chooseAccount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body"); // "" when refused
    // The decimal comma is read as in the amounts, 1,5 as 1.5, and the note loses the blanks
    // around it.
    QTest::newRow("rate 1,5, a note") << true << "1,5"
                                      << " kısmi "
                                      << R"({"accountId":"a2","currencyRate":1.5,"note":"kısmi"})";
    // An empty rate in the table means that the field is left alone, so the 1 it opens with is
    // sent. The empty note has no key in the body.
    QTest::newRow("the rate it opens with") << true << ""
                                            << ""
                                            << R"({"accountId":"a2","currencyRate":1.0})";
    QTest::newRow("rate 0") << true << "0"
                            << ""
                            << "";
    // Not the same as the row that leaves the field alone: here the 1 is overwritten with a blank,
    // and a blank rate is refused.
    QTest::newRow("blank rate") << true << " "
                                << ""
                                << "";
    // The rate is fine here, so the missing account alone is enough to refuse.
    QTest::newRow("no current account chosen") << false << "1"
                                               << ""
                                               << "";
}

void TestBankingModule::matchBodies()
{
    QFETCH(bool, chooseAccount);
    QFETCH(QString, rate);
    QFETCH(QString, note);
    QFETCH(QString, body);
    Fixture f;
    BankingModule *screen = f.screen();
    QPointer<BankMatchDialog> dialog = screen->openMatch(kRows[0]);
    // No account is suggested, so a match cannot be saved by pressing the button straight away.
    QVERIFY(!namedPart<QComboBox>(dialog, "bankMatchAccount")->currentData().isValid());
    QCOMPARE(namedPart<PanelTextField>(dialog, "bankMatchRate")->text(), QStringLiteral("1"));
    // Entry 0 is the empty choice and the accounts follow in their order, so 2 is a2, whose name
    // stands under "name".
    QCOMPARE(namedPart<QComboBox>(dialog, "bankMatchAccount")->itemText(2), QStringLiteral("Ege Tekstil"));
    if (chooseAccount)
        pick(namedPart<QComboBox>(dialog, "bankMatchAccount"), "a2");
    // An empty string cannot stand for a cleared field here, which is why the blank rate is
    // written as a single blank.
    if (!rate.isEmpty())
        namedPart<PanelTextField>(dialog, "bankMatchRate")->setText(rate);
    namedPart<PanelTextField>(dialog, "bankMatchNote")->setText(note);
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        QVERIFY(refusedWith(f, dialog, QStringLiteral("Eksik Bilgi"),
                            QStringLiteral("Cari hesap ve sıfırdan büyük kur zorunludur.")));
        return;
    }
    QVERIFY(closes(dialog));
    // The movement is named by its id in the path; the body holds only the account, the rate and
    // the note.
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST /companies/c1/banking/transactions/t1/match"));
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(body.toStdString()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Hareket Eşleştirildi"));
}

void TestBankingModule::reverseBodies_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("sent"); // "" when refused
    QTest::newRow("three letters with blanks") << "  abc  "
                                               << "abc";
    // Six characters typed but two left without the blanks, which is below the three that are
    // asked for.
    QTest::newRow("two letters with blanks") << "  ab  "
                                             << "";
}

void TestBankingModule::reverseBodies()
{
    QFETCH(QString, reason);
    QFETCH(QString, sent);
    Fixture f;
    BankingModule *screen = f.screen();
    QPointer<BankReverseDialog> dialog = screen->openReverse(kRows[1]);
    // The form warns before anything is typed, not only after a mistake.
    QVERIFY(dialog->notice()->isWarning());
    namedPart<PanelTextField>(dialog, "bankReverseReason")->setText(reason);
    dialog->saveButton()->click();
    if (sent.isEmpty()) {
        QVERIFY(refusedWith(f, dialog, QStringLiteral("Sebep Gerekli"),
                            QStringLiteral("Geri alma sebebini en az 3 karakter olarak yazın.")));
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST /companies/c1/banking/transactions/t2/reverse-match"));
    // The body carries a confirmation next to the reason, and the reason goes without its blanks:
    // "  abc  " becomes "abc".
    QCOMPARE_JSON(f.changes().front().json(), (Json{{"confirmReverse", true}, {"reason", sent.toStdString()}}));
}

void TestBankingModule::syncOnlyOnYenile()
{
    Fixture f;
    BankingModule *screen = f.screen();
    // Used in order: the first question is declined, the second accepted.
    f.confirmer.answers = {false, true};
    screen->syncButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    // The idle wait comes after the question was answered, so a sync sent in spite of the refusal
    // would be seen by the next check.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    // A reference into the confirmer's list, which the second question can add to, so it is read
    // to the end before the button is pressed again.
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Banka Hareketlerini Yenile"));
    QCOMPARE(asked.confirmText, QStringLiteral("Yenile"));
    QCOMPARE(asked.message,
             QString::fromUtf8("MYS AltYapı Sağlayıcı üzerinden henüz okunmamış güncel banka hareketleri "
                               "Korvane\u2019ye alınacaktır. Bu işlem tek başına cari veya muhasebe kaydı "
                               "oluşturmaz."));

    screen->syncButton()->click();
    // Exactly one change after two presses: only the accepted one was sent.
    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(f.requestLines().contains(QStringLiteral("POST /companies/c1/banking/sync/mysoft")), true);
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(R"({"afterValue":0,"limit":100,"unreadOnly":true})"));
    // The sync may bring new movements and new balances, so both lists are read once afterwards.
    // The declined press has read neither, or the counts would be higher.
    QVERIFY(waitUntil(
        [&] { return f.readsOf(kTransactions) == 1 && f.readsOf(kBanking + QStringLiteral("/accounts")) == 1; }));
}

// The outbox lays a kept match over the cached row as `matchStatus`: the table shows it, and the
// row offers no second match while it waits.
void TestBankingModule::queuedMatchShowsItsStatus()
{
    Fixture f;
    f.serveList(kTransactions, std::vector<Json>(kRows.begin(), kRows.end()));
    BankingModule *screen = f.screen();
    screen->choose(BankingTab::Transactions);
    // The movements have to be read once while online: that answer is the copy from which the
    // offline reload is served.
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 1 && !f.finance().bankingLoading.get(); }));
    f.goOffline();

    QPointer<BankMatchDialog> dialog = screen->openMatch(kRows[0]);
    pick(namedPart<QComboBox>(dialog, "bankMatchAccount"), "a1");
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    // The user is told that the match is waiting, not that it was made.
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));

    // The reload is answered from this computer's copy with the pending match laid over it.
    QVERIFY(waitUntil([&] {
        // The list may be empty or still hold the old row while the reload runs, so both are ruled
        // out before the row is taken as pending. The short circuit also keeps front() from being
        // called on an empty list.
        return !f.finance().bankTransactions.get().empty()
               && bankRowPending(f.finance().bankTransactions.get().front());
    }));
    const Json row = f.finance().bankTransactions.get().front();
    SmartDataTable *table = screen->table();
    // The row is looked up by its counterparty in column 2, so the test does not depend on how the
    // table sorts; -1 means it was not found.
    int position = -1;
    for (int i = 0; i < table->model()->rowCount(); ++i)
        if (cell(table, i, 2) == QStringLiteral("Anadolu Gıda"))
            position = i;
    QVERIFY(position >= 0);
    // The row's own match map came from the server as UNMATCHED, so the status shown here can only
    // come from the match kept in the outbox.
    QCOMPARE(cell(table, position, 5), QStringLiteral("Cari ile Eşleşti"));
    QStringList actions = table->rowMenuEntries(row);
    actions.removeAll(QStringLiteral("__copy"));
    // Neither a second match nor a reversal: the reversal would need a match that the server
    // already knows.
    QCOMPARE(actions, QStringList());
}

void TestBankingModule::reachedAsANewUser()
{
    Fixture f;
    // The screen has to come up for its key in the default frame and in the professional one, and
    // then by the routes a user takes, the sidebar and the quick command.
    QVERIFY(f.switchShows<BankingModule>(QStringLiteral("banka")));
    QVERIFY(f.switchShows<BankingModule>(QStringLiteral("banka"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<BankingModule>(f, QStringLiteral("banka"),
                                                             QStringLiteral("Açık Bankacılık")));
}

void TestBankingModule::screenshots()
{
    Fixture f;
    // Opened through the page rather than placed on it directly, so that the pictures show the
    // screen in its surroundings.
    auto *screen = f.openModule<BankingModule>(QStringLiteral("banka"));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("banking-accounts"), QSize(620, 900)));
    // Registered before the tab is changed, because the tab's own read would otherwise replace the
    // rows with an empty list.
    f.serveList(kTransactions, std::vector<Json>(kRows.begin(), kRows.end()));
    screen->choose(BankingTab::Transactions);
    QVERIFY(waitUntil([&] { return f.readsOf(kTransactions) == 1 && !f.finance().bankingLoading.get(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("banking-transactions"), QSize(620, 900)));
    // The dialog is handed over as a function that opens it, not as a finished window, so the
    // helper decides when it is made.
    QVERIFY(shootInBothThemes(QStringLiteral("banking-account-new"), [&] { return screen->openAccount(); }));
    QVERIFY(
        shootInBothThemes(QStringLiteral("banking-account-edit"), [&] { return screen->openAccount(kAccounts[1]); }));
    QVERIFY(shootInBothThemes(QStringLiteral("banking-manual"), [&] { return screen->openManual(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("banking-match"), [&] { return screen->openMatch(kRows[0]); }));
    QVERIFY(shootInBothThemes(QStringLiteral("banking-reverse"), [&] { return screen->openReverse(kRows[1]); }));
    // Empties the cards for the last picture. Going back to the accounts reads them again, and the
    // fixture answers that read with an empty list too, so they stay empty.
    f.finance().bankAccounts.assign({});
    screen->choose(BankingTab::Accounts);
    // Waits for that read to end, so the picture shows the empty state and not a load in progress.
    QVERIFY(waitUntil([&] { return !f.finance().bankingLoading.get(); }));
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("banking-accounts-empty")));
}

KORVANE_TEST_MAIN(TestBankingModule)

} // namespace tst_bankingmodule
#include "tst_bankingmodule.moc"
