// The finance screens while the server cannot be reached read the one offline read model behind
// the controller: the finance dialog reopened offline without a balance answer of its own shows
// the figure of the accounts table's read, the waiting collection laid over it once however often
// it is opened; its statement ends on the same balance; neither writes the table's list.
#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "cli/panelCli/panelAccountFinance.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountStatementView.h"
#include "support/testEntry.h"

#include <QPointer>

namespace tst_accountfinanceoffline {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");

double number(const Json &map, const char *key) { return jsonMember(map, key).get<double>(); }

} // namespace

class TestAccountFinanceOffline : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reopenedOfflineCountsOnce();
};

void TestAccountFinanceOffline::reopenedOfflineCountsOnce()
{
    ModuleTestFixture f(kAllAccountRights);
    f.showHost();
    // Online, the table is read and the balance read passes through a failure: the dialog showed
    // the account and read the movements from the start, which the cache keeps; no balance
    // answer is cached.
    f.serveList(kAccountsRoute, Json::array({accountRow("a1", "Demir Yapı", "CR-0007", 5000)}));
    awaitTask(f.panel->core().loadAccounts());
    f.server.on("GET", apiRoute(kBalanceRoute),
                envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda")));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json{{"items", Json::array()}}));
    const auto openAndRead = [&](const Json &account, bool statement) {
        QPointer<AccountFinanceDialog> dialog =
            new AccountFinanceDialog(f.panel->core(), f.panel->finance(), account, &f.host, accountFinanceServices());
        dialog->open();
        bool loaded = waitUntil([&] { return dialog && !dialog->state().loading; });
        if (loaded && statement) {
            dialog->changeTab(2);
            loaded = waitUntil(
                [&] { return dialog && !dialog->state().statementLoading && !dialog->state().statement.empty(); });
        }
        const Json balance = dialog ? dialog->state().balance : Json();
        const Json prepared = dialog ? dialog->state().statement : Json();
        const std::size_t items = dialog ? dialog->state().items.size() : 0;
        delete dialog.data();
        return std::make_tuple(loaded, balance, items, prepared);
    };
    QVERIFY(std::get<0>(openAndRead(f.panel->core().accounts.get().front(), false)));

    // Without the server a collection of 100 USD at 32.5 waits in the outbox.
    f.goOffline();
    AccountCashMovement collection;
    collection.accountId = QStringLiteral("a1");
    collection.isCollection = true;
    collection.currencyCode = QStringLiteral("USD");
    collection.amount = 100;
    collection.currencyRate = 32.5;
    collection.paymentDate = QDate(2026, 3, 4);
    collection.paymentMethod = QStringLiteral("CASH");
    QVERIFY(awaitTask(f.panel->finance().createAccountCashMovement(std::move(collection))));
    // The table reads its list again: the kept copy with the collection laid over it.
    QTRY_COMPARE(number(f.panel->core().accounts.get().front(), "balance"), 1750.0);
    const Json tableRow = f.panel->core().accounts.get().front();

    // Opened three times from the accounts list's row, as the accounts table does, the last
    // time with its statement.
    for (int round = 1; round <= 3; ++round) {
        const auto [loaded, balance, items, statement] =
            openAndRead(f.panel->core().accounts.get().front(), round == 3);
        QVERIFY(loaded);
        QCOMPARE(items, std::size_t(1));
        QCOMPARE(number(balance, "balance"), 1750.0);
        QCOMPARE(textAt(balance, "balanceSide"), QStringLiteral("RECEIVABLE"));
        if (round == 3)
            QCOMPARE(number(statement, "balance"), 1750.0);
        // The dialog leaves the table's list as its read made it.
        QCOMPARE(f.panel->core().accounts.get().front().dump(), tableRow.dump());
    }
}

KORVANE_TEST_MAIN(TestAccountFinanceOffline)

} // namespace tst_accountfinanceoffline
#include "tst_accountfinanceoffline.moc"
