// The account finance dialog against the workspace controller and the test server: its header
// by account type, the overview's cards, the two reads made together, paging by `hasMore`, the
// type filter, the offline view after a passing failure and while offline (the figures the
// offline store hands the controller, the table's own list left alone), a refusal, a closed
// dialog that ignores late answers, and a look at it.
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "cli/panelCli/panelAccountFinance.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tst_accountfinancedialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Both routes name company c1 and account a1, so they only match when the dialog is opened with
// the id that account() gives. The same constants script the server and look up its recorded
// requests.
const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");

// Builds one movement row, splitting the sign of `delta` over the two amount columns: 100 gives
// debit 100 and credit 0, -100 gives debit 0 and credit 100. `balanceDelta` keeps the sign. The
// day comes from the last digit of `n`, so it stays between 10 and 19 for any non-negative number.
Json movement(int n, double delta, const char *type = "SALES_INVOICE")
{
    Json row = Json::object();
    row["id"] = "m" + std::to_string(n);
    row["movementType"] = type;
    row["movementDate"] = "2026-02-1" + std::to_string(n % 10) + "T09:30:00.000Z";
    row["currencyCode"] = "TRY";
    row["baseDebitAmount"] = delta > 0 ? delta : 0.0;
    row["baseCreditAmount"] = delta < 0 ? -delta : 0.0;
    row["balanceDelta"] = delta;
    row["note"] = "Hareket " + std::to_string(n);
    return row;
}

// Numbers the rows on from `offset`, so page(20, 20, 57, true) holds m21 to m40, with amounts
// alternating between 100 and -100. `total` and `hasMore` are passed through unchecked, which lets
// a test make them disagree with each other or with the row count.
Json page(int count, int offset, int total, bool hasMore)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(movement(offset + i + 1, 100.0 * (i % 2 ? -1 : 1)));
    Json data = Json::object();
    data["items"] = std::move(items);
    data["pagination"] = Json{{"limit", 20}, {"offset", offset}, {"total", total}, {"hasMore", hasMore}};
    return data;
}

// The two totals are fixed and do not add up to `balance`. A test that changes the balance still
// finds 2500 and 3750.5 on the debit and credit cards.
Json balanceData(double balance, const char *side)
{
    return Json{{"balance", balance},
                {"balanceSide", side},
                {"currencyCode", "TRY"},
                {"debitTotal", 2500},
                {"creditTotal", 3750.5}};
}

// The host window is shown in the constructor because each dialog opened here takes it as its
// parent.
struct FinanceFixture : ModuleTestFixture
{
    FinanceFixture() : ModuleTestFixture(kAllAccountRights) { showHost(); }

    // One answer per route is enough for tests that read repeatedly: typeFilterBackToFirstPage
    // makes four movement reads on a single call of this.
    void serve(const Json &balance, const Json &movements)
    {
        server.on("GET", apiRoute(kBalanceRoute), envelopeOk(balance));
        server.on("GET", apiRoute(kMovementsRoute), envelopeOk(movements));
    }

    // The dialog is allocated without an owner in the test beyond its parent, the host. A second
    // call points `dialog` at the new one and no longer tracks the first, so close the first
    // before opening again.
    AccountFinanceDialog *open(const Json &account, AccountFinanceServices services = {})
    {
        dialog = new AccountFinanceDialog(panel->core(), panel->finance(), account, &host, std::move(services));
        dialog->open();
        return dialog;
    }

    // False both while reading and once the dialog is gone. After an action that starts another
    // read, pair it with a read count or the pager text, since on its own it cannot tell a
    // finished new read from the one before.
    bool loaded() const { return dialog && !dialog->state().loading; }

    // The client has taken the balance answer in (it stores every answer it reads), so a test
    // that looks for its effect does not pass merely because it came too late.
    bool balanceAnswered() const { return storedAnswer(kBalanceRoute).has_value(); }

    QStringList cardTitles() const { return labelTexts(dialog->body(), QStringLiteral("accountMetricTitle")); }
    QStringList cardValues() const { return labelTexts(dialog->body(), QStringLiteral("accountMetricValue")); }
    // Counts by isVisibleTo() rather than by existence, so cards that are built but sit on a
    // hidden tab are left out. That is how the overview's six and the movements tab's twenty can
    // be told apart.
    int movementCards() const
    {
        int shown = 0;
        for (const QWidget *card : dialog->body()->findChildren<QWidget *>(QStringLiteral("accountMovementCard")))
            shown += card->isVisibleTo(dialog->body()) ? 1 : 0;
        return shown;
    }
    // value(0) gives an empty string when no pager label exists, so a wait on this text keeps
    // waiting instead of reading past the end of the list.
    QString pagerText() const { return labelTexts(dialog->body(), QStringLiteral("accountMovementPager")).value(0); }
    QPushButton *button(const char *name) const
    {
        return dialog->body()->findChild<QPushButton *>(QLatin1String(name));
    }

    // Becomes null by itself when the dialog is deleted, which is what the closing tests wait for.
    // A raw pointer would dangle there.
    QPointer<AccountFinanceDialog> dialog;
};

// The balance of 300 is the figure that later tests look for in the accounts list. The balances
// they serve differ from it, so a stray write into the list would show.
Json account(const char *type = "CUSTOMER")
{
    Json row = accountRow("a1", "Ada Teknoloji Ltd. Şti.", "CR-0001", 300, type);
    row["mobilePhone"] = "0532 000 00 00";
    return row;
}

} // namespace

// Apart from initTestCase and longTextsCut, each test builds its own FinanceFixture, so scripted
// answers and read counts do not carry over between tests or data rows.
class TestAccountFinanceDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void headerByType_data();
    void headerByType();
    void overviewCards();
    void readsTogether();
    void paging();
    void typeFilterBackToFirstPage();
    void refusedRead();
    void passingFailureShowsOfflineView();
    void offlineShowsPendingCollection();
    void closedDialogIgnoresLateAnswers();
    void closedButNotYetGoneIgnoresAnswers();
    void cashMovementReloads_data();
    void cashMovementReloads();
    void longTextsCut_data();
    void longTextsCut();
    void noAccountId();
    void closesOnlyByItsButton();
    void screenshot_data();
    void screenshot();
};

// Qt Test runs this once before the first test, so the tests begin from one fixed theme.
void TestAccountFinanceDialog::initTestCase() { applyTheme(*qApp, themeFor(false)); }

// `collection` tells whether the button exists at all, not whether it is enabled. CUSTOMER and
// BOTH share the button but differ in the payment label, so the two columns have to be checked
// separately.
void TestAccountFinanceDialog::headerByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("payment");
    QTest::newRow("customer") << QStringLiteral("CUSTOMER") << true << QStringLiteral("Ödeme / İade");
    QTest::newRow("both") << QStringLiteral("BOTH") << true << QStringLiteral("Ödeme Yap");
    QTest::newRow("supplier") << QStringLiteral("SUPPLIER") << false << QStringLiteral("Ödeme Yap");
    QTest::newRow("personnel") << QStringLiteral("PERSONNEL") << false << QStringLiteral("Ödeme Yap");
}

void TestAccountFinanceDialog::headerByType()
{
    QFETCH(QString, type);
    QFETCH(bool, collection);
    QFETCH(QString, payment);
    FinanceFixture f;
    f.serve(balanceData(0, "CLOSED"), page(0, 0, 0, false));
    f.open(account(type.toLatin1().constData()));
    // No wait has come before this, so the header has to be right from the account row alone,
    // without the server's answers. The button is null for types that have none, hence the guard
    // before its text is read.
    QCOMPARE(f.dialog->collectionButton() != nullptr, collection);
    if (collection)
        QCOMPARE(f.dialog->collectionButton()->text(), QStringLiteral("Tahsilat Al"));
    QCOMPARE(f.dialog->paymentButton()->text(), payment);
    QCOMPARE(f.dialog->nameLabel()->text(), QStringLiteral("Ada Teknoloji Ltd. Şti."));
    QVERIFY(f.dialog->subtitleLabel()->text().startsWith(QStringLiteral("CR-0001 • ")));
    // The statement read takes the mobile phone first.
    QCOMPARE(f.dialog->state().whatsappPhone, QStringLiteral("0532 000 00 00"));
    QVERIFY(waitUntil([&] { return f.loaded(); }));
}

// Checks the overview from the served figures to the card texts, then that a reload leaves the
// accounts list as it was.
void TestAccountFinanceDialog::overviewCards()
{
    FinanceFixture f;
    // The balance is negative, yet the first card must show ₺1.250,50 without a sign: the side is
    // told by its title. The fourth card must show the pagination total of 57, not the twenty rows
    // received.
    f.serve(balanceData(-1250.5, "PAYABLE"), page(20, 0, 57, true));
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    QCOMPARE(f.cardTitles(),
             (QStringList{"Borcunuz", "Toplam Borç Hareketi", "Toplam Alacak Hareketi", "Kayıtlı Hareket"}));
    QCOMPARE(f.cardValues(), (QStringList{"₺1.250,50", "₺2.500,00", "₺3.750,50", "57"}));
    // With no name given, findChild returns the first card it meets. The tone and icon checks
    // therefore rely on the balance card being the first of its kind in the body.
    const auto *first = f.dialog->body()->findChild<AccountMetricCard *>();
    QCOMPARE(first->metric().tone, AccountMetricTone::Amber);
    QCOMPARE(accountMetricColor(first->metric().tone, first), QColor::fromRgba(0xFFF59E0B));
    QCOMPARE(first->metric().icon, AccountMetricIcon::ArrowUp);
    // At most six movements, in their short form, even when the page holds twenty.
    QCOMPARE(f.movementCards(), 6);
    QVERIFY(labelTexts(f.dialog->body(), QStringLiteral("accountMovementDetails")).isEmpty());
    // The accounts table keeps its own read: the dialog writes no figure into the list.
    f.panel->core().accounts.assign({account()});
    // The list row says 300 and the server says -1250.5, so if the reload wrote its figure into
    // the list the comparison below would fail.
    f.dialog->loadFinance();
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    QCOMPARE_JSON(f.panel->core().accounts.get().front(), account());
}

// Both answers carry the same hold tag, so the held count reaches 2 only if the second request
// goes out while the first is still unanswered. Reads made one after the other would stop at 1 and
// time out.
void TestAccountFinanceDialog::readsTogether()
{
    FinanceFixture f;
    ScriptedAnswer balance = envelopeOk(balanceData(10, "RECEIVABLE"));
    balance.holdTag = QStringLiteral("finance");
    ScriptedAnswer movements = envelopeOk(page(1, 0, 1, false));
    movements.holdTag = QStringLiteral("finance");
    f.server.on("GET", apiRoute(kBalanceRoute), balance);
    f.server.on("GET", apiRoute(kMovementsRoute), movements);
    f.open(account());
    // Both are waiting for their answers at the same time.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("finance")) == 2; }));
    QVERIFY(f.dialog->body()->findChild<PanelLoadingState *>());
    QVERIFY(!f.dialog->refreshButton()->isEnabled());
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    QVERIFY(f.dialog->refreshButton()->isEnabled());
    // Without a type filter the query holds only the limit and the offset; no empty `movementType`
    // is sent.
    QCOMPARE(f.queryOf(kMovementsRoute), (QStringList{"limit=20", "offset=0"}));
}

// The three movement answers are used in the order they were added, one for each step forward. The
// step back is a fourth read with no page scripted for it, so it is judged by its query and not by
// its rows.
void TestAccountFinanceDialog::paging()
{
    FinanceFixture f;
    f.server.on("GET", apiRoute(kBalanceRoute), envelopeOk(balanceData(10, "RECEIVABLE")));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(20, 0, 57, true)));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(20, 20, 57, true)));
    // The count says there is more, the server says there is not: the button follows the server.
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(17, 40, 80, false)));
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->tabChip(1)->click();
    // The range is built from the offset and the rows received: offset 0 with 20 rows reads 1-20,
    // and the last page, offset 40 with 17 rows, reads 41-57.
    QCOMPARE(f.pagerText(), QStringLiteral("1-20 / 57"));
    QVERIFY(!f.button("accountMovementPrevious")->isEnabled());
    QVERIFY(f.button("accountMovementNext")->isEnabled());
    QCOMPARE(f.movementCards(), 20);
    QCOMPARE(labelTexts(f.dialog->body(), QStringLiteral("accountMovementCount")), QStringList{"57 hareket"});

    // The pager text is part of the wait because loaded() could still be describing the first
    // page.
    f.button("accountMovementNext")->click();
    QVERIFY(waitUntil([&] { return f.loaded() && f.pagerText() == QStringLiteral("21-40 / 57"); }));
    QCOMPARE(f.queryOf(kMovementsRoute, 1), (QStringList{"limit=20", "offset=20"}));
    QVERIFY(f.button("accountMovementPrevious")->isEnabled());

    f.button("accountMovementNext")->click();
    QVERIFY(waitUntil([&] { return f.loaded() && f.pagerText() == QStringLiteral("41-57 / 80"); }));
    // With a total of 80 and 57 rows passed, a button driven by the count would stay enabled. Only
    // `hasMore` being false can disable it here.
    QVERIFY(!f.button("accountMovementNext")->isEnabled());

    f.button("accountMovementPrevious")->click();
    QVERIFY(waitUntil([&] { return f.loaded() && f.readsOf(kMovementsRoute) == 4; }));
    // The index counts from zero, so 3 is the fourth read. Going back one page from offset 40 asks
    // for offset 20.
    QCOMPARE(f.queryOf(kMovementsRoute, 3), (QStringList{"limit=20", "offset=20"}));
}

// Moves to the third page and then picks a type. The filter has to start again from offset 0,
// since an offset of 40 in the unfiltered list means nothing in the filtered one.
void TestAccountFinanceDialog::typeFilterBackToFirstPage()
{
    FinanceFixture f;
    f.serve(balanceData(10, "RECEIVABLE"), page(20, 0, 100, true));
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->tabChip(1)->click();
    f.dialog->nextPage();
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->nextPage();
    QVERIFY(waitUntil([&] { return f.loaded() && f.readsOf(kMovementsRoute) == 3; }));
    // The served page says offset 0 every time, so 40 can only come from the dialog's own paging
    // of two steps of 20.
    QCOMPARE(f.dialog->state().offset, 40);
    auto *type = f.dialog->body()->findChild<AccountChoiceField *>(QStringLiteral("accountMovementTypeField"));
    QVERIFY(type);
    const int index = type->comboBox()->findData(QStringLiteral("PAYMENT"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The test emits it by hand to act as that choice.
    type->comboBox()->setCurrentIndex(index);
    Q_EMIT type->comboBox()->activated(index);
    QVERIFY(waitUntil([&] { return f.loaded() && f.readsOf(kMovementsRoute) == 4; }));
    QCOMPARE(f.queryOf(kMovementsRoute, 3), (QStringList{"limit=20", "offset=0", "movementType=PAYMENT"}));
    QCOMPARE(f.dialog->state().offset, 0);
}

// Only the balance read is refused, while the movements succeed. One refusal is enough to replace
// the whole view with the error state, unlike the 500 answers of the next test, which lead to the
// offline view.
void TestAccountFinanceDialog::refusedRead()
{
    FinanceFixture f;
    f.server.on("GET", apiRoute(kBalanceRoute),
                envelopeFail(403, QStringLiteral("FORBIDDEN_ACCOUNT"),
                             QStringLiteral("Bu cariyi görme yetkiniz yok.")));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(1, 0, 1, false)));
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    auto *error = f.dialog->body()->findChild<PanelErrorState *>();
    QVERIFY(error);
    QVERIFY(labelTexts(error, QString()).contains(QStringLiteral("Cari finansı alınamadı")));
    QVERIFY(!f.dialog->state().errorText.isEmpty());
    // The retry reads again, keeping the page.
    f.server.clearRoutes();
    f.serve(balanceData(10, "RECEIVABLE"), page(1, 0, 1, false));
    error->retryButton()->click();
    QVERIFY(waitUntil([&] { return f.loaded() && f.dialog->state().errorText.isEmpty(); }));
    QCOMPARE(f.cardTitles().value(0), QStringLiteral("Alacağınız"));
}

// Both reads fail with 500, which must not be shown as an error. The list is read before the
// dialog opens, because that read is what leaves a balance on this computer to fall back on.
void TestAccountFinanceDialog::passingFailureShowsOfflineView()
{
    FinanceFixture f;
    f.server.on("GET", apiRoute(kBalanceRoute),
                envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda")));
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda")));
    // The accounts table was read: this computer keeps its answer.
    f.serveList(kAccountsRoute, Json::array({account()}));
    awaitTask(f.panel->core().loadAccounts());
    QCOMPARE(f.panel->core().accounts.get().size(), std::size_t(1));
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    // No error: what this computer knows, here the balance of 300 in the table's read.
    QVERIFY(f.dialog->state().errorText.isEmpty());
    QVERIFY(!f.dialog->body()->findChild<PanelErrorState *>());
    QCOMPARE(f.cardTitles().value(0), QStringLiteral("Alacağınız"));
    QCOMPARE(f.cardValues().value(0), QStringLiteral("₺300,00"));
    QCOMPARE(textAt(f.dialog->state().pagination, "hasMore"), QStringLiteral("false"));
    // The balance came from this computer's copy, so the client counts itself offline: the
    // offline view's movements (from the start, a hundred at a time) come from that copy too,
    // which holds none of them.
    QVERIFY(f.api->isOffline.get());
    QCOMPARE_JSON(f.dialog->state().pagination, (Json{{"limit", 0}, {"offset", 0}, {"total", 0}, {"hasMore", false}}));
    // The table keeps its own read.
    QCOMPARE_JSON(f.panel->core().accounts.get().front(), account());
}

// Follows one collection through the outbox: 100 USD at a rate of 32.5 is 3250 TRY, so the balance
// of 5000 falls to 1750 in both the dialog and the table. The two cached movements become three
// with the pending one.
void TestAccountFinanceDialog::offlineShowsPendingCollection()
{
    FinanceFixture f;
    f.serve(balanceData(5000, "RECEIVABLE"), page(2, 0, 2, false));
    Json listed = account();
    // The list row gets the same 5000 as the balance answer, so the table and the dialog start
    // from one figure and can be expected to end on one.
    listed["balance"] = 5000;
    f.serveList(kAccountsRoute, Json::array({listed}));
    awaitTask(f.panel->core().loadAccounts());
    // Read once online: the answers are in the cache.
    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->reject();
    // Without the server a collection waits in the outbox.
    f.goOffline();
    AccountCashMovement collection;
    collection.accountId = QStringLiteral("a1");
    collection.isCollection = true;
    collection.currencyCode = QStringLiteral("USD");
    collection.amount = 100;
    collection.currencyRate = 32.5;
    // This date is later than both served movements, which fall in February, and the pending row
    // is expected at the front of the items.
    collection.paymentDate = QDate(2026, 3, 4);
    collection.paymentMethod = QStringLiteral("CASH");
    QVERIFY(awaitTask(f.finance().createAccountCashMovement(std::move(collection))));
    QVERIFY(f.api->isOffline.get());

    f.open(account());
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    const std::vector<Json> &items = f.dialog->state().items;
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(textAt(items.front(), "movementType"), QStringLiteral("COLLECTION"));
    QCOMPARE(jsonMember(items.front(), "balanceDelta").get<double>(), -3250.0);
    QCOMPARE(f.cardValues().value(0), QStringLiteral("₺1.750,00"));
    // The table, read again after the collection was kept, shows the same figure.
    QTRY_COMPARE(textAt(f.panel->core().accounts.get().front(), "balance"), QStringLiteral("1750.0"));
}

// The close comes while the balance is held at the server, and the answer is released only after
// the dialog has been deleted. The served -99 would be easy to tell from the 300 in the list if it
// got through.
void TestAccountFinanceDialog::closedDialogIgnoresLateAnswers()
{
    FinanceFixture f;
    ScriptedAnswer balance = envelopeOk(balanceData(-99, "PAYABLE"));
    balance.holdTag = QStringLiteral("late");
    f.server.on("GET", apiRoute(kBalanceRoute), balance);
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(1, 0, 1, false)));
    f.core().accounts.assign({account()});
    f.open(account());
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("late")) == 1; }));
    f.dialog->closeButton()->click();
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return f.balanceAnswered(); }));
    // The stored answer shows only that the client has read it. Waiting until the client is idle
    // leaves time for whatever follows from it before the list is checked.
    QVERIFY(waitForClientIdle(*f.api));
    // Nothing was published from the closed dialog.
    QCOMPARE(textAt(f.core().accounts.get().front(), "balance"), QStringLiteral("300"));
}

void TestAccountFinanceDialog::closedButNotYetGoneIgnoresAnswers()
{
    // Deletion on close waits for the event loop; here it never comes, so only the closed
    // state keeps the answer out.
    FinanceFixture f;
    ScriptedAnswer balance = envelopeOk(balanceData(-99, "PAYABLE"));
    balance.holdTag = QStringLiteral("late");
    f.server.on("GET", apiRoute(kBalanceRoute), balance);
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(page(1, 0, 1, false)));
    f.core().accounts.assign({account()});
    f.open(account());
    // Must be set before the close button is clicked, or the dialog would be deleted and the
    // checks on its state below would have nothing to read.
    f.dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("late")) == 1; }));
    f.dialog->closeButton()->click();
    QVERIFY(f.dialog->isClosed());
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return f.balanceAnswered(); }));
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.dialog);
    // `loading` stays true because the late answer may not touch even this flag. The items stay
    // empty although the movements answer was never held back.
    QVERIFY(f.dialog->state().loading);
    QVERIFY(f.dialog->state().items.empty());
    QCOMPARE(textAt(f.core().accounts.get().front(), "balance"), QStringLiteral("300"));
    // Delete on close was switched off above, so the test deletes the dialog itself. This also
    // clears the QPointer.
    delete f.dialog;
}

// Two movement reads are made before the button is pressed: the first page and the next one. A
// recorded movement adds one more, making 3; a cancelled one adds none.
void TestAccountFinanceDialog::cashMovementReloads_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("statementPrepared");
    QTest::addColumn<int>("movementReads"); // after the dialog's first read and one page on
    QTest::addColumn<int>("statementReads");
    QTest::newRow("recorded, statement prepared: first page and statement again") << true << true << 3 << 1;
    QTest::newRow("recorded, no statement yet: first page only") << true << false << 3 << 0;
    QTest::newRow("cancelled: nothing reloads") << false << true << 2 << 0;
}

// Runs the collection button with both follow-up screens replaced by small coroutines. The answer
// of the first decides whether the dialog reads again, and a statement already in the state
// decides whether the second is called.
void TestAccountFinanceDialog::cashMovementReloads()
{
    QFETCH(bool, recorded);
    QFETCH(bool, statementPrepared);
    QFETCH(int, movementReads);
    QFETCH(int, statementReads);
    // The cash and statement screens stand in as what they answer; the reads are real.
    AccountFinanceServices extensions;
    // The coroutines hold references to these locals. They are declared before the fixture, so
    // they are destroyed after it and stay valid for as long as the dialog can call them.
    QList<bool> asked;
    int statements = 0;
    extensions.openCashMovement = [&](WorkspaceCore &, FinanceFamily &, QWidget *, Json,
                                      bool isCollection) -> QCoro::Task<bool> {
        asked.append(isCollection);
        co_return recorded;
    };
    extensions.loadStatement = [&](QPointer<AccountFinanceDialog>) -> QCoro::Task<void> {
        ++statements;
        co_return;
    };
    FinanceFixture f;
    f.serve(balanceData(10, "RECEIVABLE"), page(20, 0, 57, true));
    f.open(account(), extensions);
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->changeTab(1);
    f.dialog->nextPage();
    QVERIFY(waitUntil([&] { return f.loaded() && f.readsOf(kMovementsRoute) == 2; }));
    QCOMPARE(f.dialog->state().offset, 20);
    // Any statement in the state counts as prepared, so one field is enough to stand for it.
    if (statementPrepared)
        f.dialog->state().statement = Json{{"closingBalance", 10}};
    f.dialog->collectionButton()->click();
    QVERIFY(waitUntil([&] { return !asked.isEmpty() && f.loaded() && f.readsOf(kMovementsRoute) == movementReads; }));
    // In the cancelled row the read count is already 2 when the wait above begins, so that wait
    // cannot notice a read too many. Letting the client go idle first makes the repeated count
    // below able to catch one.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(asked, QList<bool>{true});
    QCOMPARE(f.readsOf(kMovementsRoute), movementReads);
    // Looks at the last movement read; entry 1 of its query is the offset. After a recorded
    // movement that is read 3 with offset 0, and after a cancelled one it is still read 2 with
    // offset 20.
    QCOMPARE(f.queryOf(kMovementsRoute, movementReads - 1).value(1),
             recorded ? QStringLiteral("offset=0") : QStringLiteral("offset=20"));
    QCOMPARE(statements, statementReads);
}

// Covers both sides of the cut for one line and for three, so a label that cuts everything or
// nothing fails at least one row.
void TestAccountFinanceDialog::longTextsCut_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    const QString longNote = QStringLiteral("Mart ayı faturalarının toplu tahsilatı; kalan tutar nisan ayında ")
                             + QStringLiteral("çekle ödenecek, müşteri temsilcisi bilgilendirildi. ").repeated(6);
    QTest::newRow("short name stays whole") << 1 << 400 << QStringLiteral("Ada Ltd") << false;
    QTest::newRow("long name on one line")
        << 1 << 120 << QStringLiteral("Ada Teknoloji Bilişim ve Danışmanlık Ltd. Şti.") << true;
    QTest::newRow("note of the short form") << 1 << 300 << longNote << true;
    QTest::newRow("note of the full form, three lines") << 3 << 300 << longNote << true;
    QTest::newRow("two lines fit in three")
        << 3 << 300 << QStringLiteral("Açılış bakiyesi ") + QStringLiteral("devir ").repeated(8) << false;
}

// Tests the label on its own in a shown window, without the fixture, as line breaks depend on the
// real font and width.
void TestAccountFinanceDialog::longTextsCut()
{
    QFETCH(int, lines);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QWidget host;
    auto *label = new ElidedLabel(text, lines, &host);
    label->setGeometry(0, 0, width, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The label writes its own line breaks into text(), so splitting on them gives the lines as
    // shown, and each can be measured against the width.
    const QStringList shown = label->text().split(u'\n');
    QVERIFY2(shown.size() <= lines, qPrintable(label->text()));
    for (const QString &line : shown)
        QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= width, qPrintable(line));
    QCOMPARE(label->text().endsWith(QStringLiteral("…")), cut);
    // The tooltip carries the whole text only when something was cut; a text that fits gets none.
    QCOMPARE(label->toolTip(), cut ? text : QString());
    // Joining the lines with spaces must give back every word. simplified() is needed because the
    // repeated word leaves a space at the end of the source text, while fullText() must keep it.
    if (!cut)
        QCOMPARE(shown.join(u' '), text.simplified());
    QCOMPARE(label->fullText(), text);
}

// No route is scripted, since nothing may be sent. The dialog has to be finished straight after
// opening, without a wait, and the idle check then gives any unwanted request time to appear.
void TestAccountFinanceDialog::noAccountId()
{
    FinanceFixture f;
    Json row = account();
    row.erase("id");
    f.open(row);
    QVERIFY(f.loaded());
    QCOMPARE(f.dialog->state().errorText, QStringLiteral("Cari hesap bilgisine ulaşılamadı."));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
}

// QDialog normally closes on Escape, so the dialog has to hold out against that as well as against
// a click near its corner. The idle wait gives a wrong close time to take effect before visibility
// is checked.
void TestAccountFinanceDialog::closesOnlyByItsButton()
{
    FinanceFixture f;
    f.serve(balanceData(0, "CLOSED"), page(0, 0, 0, false));
    f.open(account());
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(f.dialog, Qt::Key_Escape);
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.dialog && f.dialog->isVisible());
    f.dialog->closeButton()->click();
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
}

// The narrow row also uses tab 1, because the full-form note it checks is on the movements tab.
void TestAccountFinanceDialog::screenshot_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("overview") << 0 << false;
    QTest::newRow("movements") << 1 << false;
    QTest::newRow("movements, narrow window, long name") << 1 << true;
}

// Beyond taking the pictures, the narrow row checks that long texts are really cut inside the
// dialog and not just in a label by itself.
void TestAccountFinanceDialog::screenshot()
{
    QFETCH(int, tab);
    QFETCH(bool, narrow);
    FinanceFixture f;
    // Asked for zero rows to get only the pagination; the hand-made rows are put in below, so the
    // pager speaks of 57 movements while five are listed.
    Json movements = page(0, 0, 57, true);
    Json opening = movement(1, 12000, "OPENING");
    opening["note"] = "Devir bakiyesi";
    Json invoice = movement(2, 4350.75, "SALES_INVOICE");
    invoice["externalReference"] = "KRV2026000045";
    Json collection = movement(3, -5000, "COLLECTION");
    collection["note"] = "";
    Json foreign = movement(4, -3250, "COLLECTION");
    foreign["currencyCode"] = "USD";
    // 100 USD at the 32,50 named in the note equals the 3250 TRY taken off by the movement, so the
    // foreign and the base amount on the card agree.
    foreign["creditAmount"] = 100;
    foreign["note"] = "Döviz tahsilatı, 32,50 kurundan";
    Json payment = movement(5, 1200, "PAYMENT");
    movements["items"] = Json::array({opening, invoice, collection, foreign, payment});
    // The local variable hides the function of the same name, so the call has to be qualified with
    // the namespace.
    Json account = tst_accountfinancedialog::account("BOTH");
    if (narrow) {
        account["accountName"] = "Ada Teknoloji Bilişim Danışmanlık Yazılım Donanım Sanayi ve Ticaret Limited Şirketi";
        Json &first = movements["items"][0];
        first["note"] =
            "Devir bakiyesi; önceki muhasebe programından aktarılan açılış kaydı, 2025 yılı kapanışından "
            "gelen bakiye ve karşılıklı mutabakat sonucu düzeltilen tutarlar dahil edilmiştir. Ayrıntılar "
            "için mutabakat yazışmasına bakınız; fark tutarı ayrıca düzeltme kaydı ile işlenecektir. Kayıt, "
            "muhasebe müdürünün onayı ile ve cari temsilcisinin bilgisi dahilinde oluşturulmuştur.";
    }
    f.serve(balanceData(8100.75, "RECEIVABLE"), movements);
    // The host is resized before the dialog opens, so the dialog is laid out for the intended size
    // from the start.
    f.host.resize(narrow ? QSize(900, 700) : QSize(1280, 860));
    f.open(account);
    QVERIFY(waitUntil([&] { return f.loaded(); }));
    f.dialog->changeTab(tab);
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    if (narrow) {
        flushEvents();
        // The name keeps to one line and the full-form note to three, each cut with "…".
        QVERIFY(f.dialog->nameLabel()->text().endsWith(QStringLiteral("…")));
        QCOMPARE(f.dialog->nameLabel()->toolTip(), textAt(account, "accountName"));
        // findChild returns the first note it meets, so the long note was given to the first
        // movement. If the rows were reordered, this would look at a short one.
        const auto *note = f.dialog->body()->findChild<ElidedLabel *>(QStringLiteral("accountMovementNote"));
        QVERIFY(note);
        QVERIFY2(note->text().endsWith(QStringLiteral("…")), qPrintable(note->text()));
        // Two line breaks mean exactly three lines, the limit of the full form.
        QCOMPARE(note->text().count(u'\n'), 2);
    }
    // `narrow` is tested before `tab`, since the narrow row has tab 1 as well and would otherwise
    // overwrite the picture of the normal movements tab.
    const QString name = narrow ? QStringLiteral("account-finance-narrow")
                         : tab  ? QStringLiteral("account-finance-movements")
                                : QStringLiteral("account-finance");
    QVERIFY(shootInBothThemes(f.dialog, name));
}

// The moc file is included after this because the Q_OBJECT class is defined in a source file,
// where its meta-object code must be compiled along with it.
KORVANE_TEST_MAIN(TestAccountFinanceDialog)

} // namespace tst_accountfinancedialog
#include "tst_accountfinancedialog.moc"
