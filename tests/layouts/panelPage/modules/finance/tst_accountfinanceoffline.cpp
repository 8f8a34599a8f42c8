// The offline view of an account's cash movements beyond one projection: the balance it
// publishes keeps the figures it was projected from, so projecting again on the published row
// (a refresh, a reopened dialog, the statement) counts the pending movements once; a figure from
// the server clears that base. End to end: the finance dialog reopened offline without a cached
// balance answer shows the same projected balance every time.
#include "layouts/panelPage/modules/finance/accountFinanceOffline.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "cli/panelCli/panelAccountFinance.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "support/testEntry.h"

#include <QPointer>

namespace tst_accountfinanceoffline {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");

Json pending(double delta, double baseDebit, double baseCredit)
{
    Json row = Json::object();
    row["_offlinePending"] = true;
    row["balanceDelta"] = delta;
    row["baseDebitAmount"] = baseDebit;
    row["baseCreditAmount"] = baseCredit;
    return row;
}

double number(const Json &map, const char *key) { return jsonMember(map, key).get<double>(); }

} // namespace

class TestAccountFinanceOffline : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void projectingAgainCountsOnce_data();
    void projectingAgainCountsOnce();
    void serverFigureClearsBase();
    void reopenedOfflineCountsOnce();
};

void TestAccountFinanceOffline::projectingAgainCountsOnce_data()
{
    QTest::addColumn<QByteArray>("movements");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("debitTotal");
    QTest::addColumn<double>("creditTotal");
    QTest::addColumn<QString>("side");
    // The account row: balance 5000, debit 9000, credit 4000 before anything was kept offline.
    QTest::newRow("collection of 100 USD at 32.5") << QByteArray(R"([[-3250, 0, 3250]])") << 1750.0 << 9000.0
                                                   << 7250.0 << QStringLiteral("RECEIVABLE");
    QTest::newRow("collection and payment") << QByteArray(R"([[-6000, 0, 6000], [400, 400, 0]])") << -600.0 << 9400.0
                                            << 10000.0 << QStringLiteral("PAYABLE");
    QTest::newRow("collection that settles it") << QByteArray(R"([[-5000, 0, 5000]])") << 0.0 << 9000.0 << 9000.0
                                                << QStringLiteral("CLOSED");
}

void TestAccountFinanceOffline::projectingAgainCountsOnce()
{
    QFETCH(QByteArray, movements);
    QFETCH(double, balance);
    QFETCH(double, debitTotal);
    QFETCH(double, creditTotal);
    QFETCH(QString, side);
    std::vector<Json> items;
    for (const Json &m : Json::parse(movements.toStdString()))
        items.push_back(pending(m[0].get<double>(), m[1].get<double>(), m[2].get<double>()));
    const Json row = Json{{"id", "a1"}, {"balance", 5000}, {"debitTotal", 9000}, {"creditTotal", 4000}};
    ObservableList<Json> accounts;
    accounts.assign({row});
    Json account = row;

    // Three rounds: the first projection on the row, then twice on what was published.
    for (int round = 1; round <= 3; ++round) {
        const Json projected = fallbackBalanceFromAccount(items, account, std::nullopt);
        QCOMPARE(number(projected, "balance"), balance);
        QCOMPARE(number(projected, "debitTotal"), debitTotal);
        QCOMPARE(number(projected, "creditTotal"), creditTotal);
        QCOMPARE(textAt(projected, "balanceSide"), side);
        publishAccountBalance(accounts, account, projected, true);
        // A row reopened from the accounts list projects the same way as the dialog's own copy.
        account = accounts.get().front();
        QCOMPARE(number(account, "balance"), balance);
        const Json &base = jsonMember(account, kOfflineBaseKey);
        QCOMPARE(number(base, "balance"), 5000.0);
        QCOMPARE(number(base, "debitTotal"), 9000.0);
        QCOMPARE(number(base, "creditTotal"), 4000.0);
    }
    // A cached balance answer stays the base when there is one, whatever the row carries.
    const Json onCache = fallbackBalanceFromAccount(items, account, Json{{"balance", 100}});
    QCOMPARE(number(onCache, "balance"), 100 + balance - 5000);
}

void TestAccountFinanceOffline::serverFigureClearsBase()
{
    ObservableList<Json> accounts;
    accounts.assign({Json{{"id", "a1"}, {"balance", 5000}}});
    Json account = accounts.get().front();
    const Json projected = fallbackBalanceFromAccount({pending(-3250, 0, 3250)}, account, std::nullopt);
    publishAccountBalance(accounts, account, projected, true);
    QVERIFY(jsonMember(accounts.get().front(), "_offlineProjected").get<bool>());

    // Back online the server's balance already holds the delivered collection.
    const Json server = Json{{"balance", 1750}, {"balanceSide", "RECEIVABLE"}, {"currencyCode", "TRY"}};
    publishAccountBalance(accounts, account, server, false);
    for (const Json &held : {accounts.get().front(), account}) {
        QVERIFY(jsonMember(held, kOfflineBaseKey).is_null());
        QVERIFY(jsonMember(held, "_offlineProjected").is_null());
        QCOMPARE(number(held, "balance"), 1750.0);
    }
    // Projected on it again (the delivered collection no longer pending), it stays.
    QCOMPARE(number(fallbackBalanceFromAccount({}, account, std::nullopt), "balance"), 1750.0);
}

void TestAccountFinanceOffline::reopenedOfflineCountsOnce()
{
    ModuleTestFixture f(kAllAccountRights);
    f.showHost();
    // Online, the balance read passes through a failure: the dialog showed the account row and
    // read the movements from the start, which the cache keeps; no balance answer is cached.
    f.server.on("GET", apiRoute(kBalanceRoute), envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda")));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json{{"items", Json::array()}}));
    const Json row = accountRow("a1", "Demir Yapı", "CR-0007", 5000);
    f.core().accounts.assign({row});
    const auto openAndRead = [&](const Json &account) {
        QPointer<AccountFinanceDialog> dialog = new AccountFinanceDialog(f.panel->core(), f.panel->finance(), account, &f.host);
        dialog->open();
        const bool loaded = waitUntil([&] { return dialog && !dialog->state().loading; });
        const Json balance = dialog ? dialog->state().balance : Json();
        const std::size_t items = dialog ? dialog->state().items.size() : 0;
        delete dialog.data();
        return std::make_tuple(loaded, balance, items);
    };
    QVERIFY(std::get<0>(openAndRead(row)));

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
    QVERIFY(awaitTask(f.finance().createAccountCashMovement(std::move(collection))));

    // Opened three times from the accounts list's row, as the accounts table does.
    for (int round = 1; round <= 3; ++round) {
        const auto [loaded, balance, items] = openAndRead(f.core().accounts.get().front());
        QVERIFY(loaded);
        QCOMPARE(items, std::size_t(1));
        QCOMPARE(number(balance, "balance"), 1750.0);
        QCOMPARE(number(f.core().accounts.get().front(), "balance"), 1750.0);
    }
}

KORVANE_TEST_MAIN(TestAccountFinanceOffline)

} // namespace tst_accountfinanceoffline
#include "tst_accountfinanceoffline.moc"
