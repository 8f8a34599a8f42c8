// The development server's books answer for what the client does: a collection or payment made
// through the workspace controller is in the journal and the reports of its day, a purchase
// drafted and posted through it moves its supplier's balance by the total of its lines, and the
// statement the client reads and completes for its PDF walks the same balances as the server.
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"
#include "panelDevServerSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerStock.h"

#include <QTest>

#include <cmath>

namespace tst_paneldevbooks {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::textOf;

namespace {

double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : textOf(value).toDouble(); }

// Amounts are compared as whole cents, so the small binary remainders left by adding and
// subtracting doubles do not decide a test: 4321.5 becomes 432150.
double cents(double amount) { return std::round(amount * 100.0); }

// Looks the balance up in the server's own records, not in what the client has loaded. NaN stands
// for an account that was not found, because 0 is a possible balance.
double serverBalance(DevFixture &fx, const QString &accountId)
{
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("accounts")))
        if (textOf(jsonMember(row, "id")) == accountId)
            return numberOf(jsonMember(row, "balance"));
    return qQNaN();
}

// The one entry whose source is the record; null when there is none or more than one.
Json entryOf(DevFixture &fx, const QString &sourceId)
{
    // Starts as null and is returned only when exactly one entry matched. A movement booked twice
    // therefore fails the `is_object` checks just like one that was not booked.
    Json found;
    int count = 0;
    for (const Json &journal : fx.server.records(fx.companyId, QStringLiteral("accounting/journals")))
        if (textOf(jsonMember(journal, "sourceId")) == sourceId) {
            found = journal;
            ++count;
        }
    return count == 1 ? found : Json(nullptr);
}

// What the trial balance of one day shows moved on a chart account, debit and credit.
std::pair<double, double> trialOfDay(DevFixture &fx, const QString &day, const QString &code)
{
    // Both ends of the range are the same day, so the totals hold that day's movements only. An
    // account without a row gives 0 and 0, which lets a caller subtract a reading taken before
    // anything was booked.
    const QueryMap range{{QStringLiteral("from"), day}, {QStringLiteral("to"), day}};
    const Json trial = fx.get(fx.company(QStringLiteral("/accounting/reports/trial-balance")), range).data();
    for (const Json &item : jsonMember(trial, "items"))
        if (textOf(jsonMember(item, "code")) == code)
            return {numberOf(jsonMember(item, "debitTotal")), numberOf(jsonMember(item, "creditTotal"))};
    return {0.0, 0.0};
}

// A collection or payment of 29 January 2025 as the cash dialog hands it to the controller.
AccountCashMovement januaryCash(const QString &accountId, bool isCollection, double amount, const QString &method)
{
    // The date is fixed because the tests look for the movement on 2025-01-29 and inside the
    // January range of the statement.
    AccountCashMovement movement;
    movement.accountId = accountId;
    movement.isCollection = isCollection;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = amount;
    movement.paymentDate = QDate(2025, 1, 29);
    movement.paymentMethod = method;
    movement.note = QStringLiteral("Ocak mutabakatı");
    return movement;
}

} // namespace

// Each test acts through the client's controllers and then checks the result in the server's
// records and reports. A fresh `DevPanelFixture` per row keeps the bookings of one row out of the
// next.
class TestPanelDevBooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cashMovementIsInTheBooksOfItsDay_data();
    void cashMovementIsInTheBooksOfItsDay();
    void postedPurchaseMovesItsSupplierByItsTotal();
    void statementWalksTheServersBalances_data();
    void statementWalksTheServersBalances();
};

void TestPanelDevBooks::cashMovementIsInTheBooksOfItsDay_data()
{
    QTest::addColumn<QString>("accountCode");
    QTest::addColumn<bool>("isCollection");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("cashCode"); // where the money comes in or goes out
    QTest::addColumn<QString>("ledgerCode");

    // Money coming in is a debit on the cash account 100 and a credit on the customers' account
    // 120. In the row below money goes out, so bank account 102 is credited and the suppliers'
    // account 320 debited.
    QTest::newRow("collection in cash") << "120.01.007" << true << "CASH"
                                        << "100"
                                        << "120";
    QTest::newRow("payment to a supplier by bank") << "320.01.004" << false << "BANK"
                                                   << "102"
                                                   << "320";
}

void TestPanelDevBooks::cashMovementIsInTheBooksOfItsDay()
{
    QFETCH(QString, accountCode);
    QFETCH(bool, isCollection);
    QFETCH(QString, method);
    QFETCH(QString, cashCode);
    QFETCH(QString, ledgerCode);
    DevPanelFixture f;
    const QString accountId = idWhere(f.fx, "accounts", "accountCode", qPrintable(accountCode));
    const QString day = QStringLiteral("2025-01-29");
    // Read before the movement is made, so that the check below measures only what this movement
    // added, whatever else the day already holds.
    const auto cashBefore = trialOfDay(f.fx, day, cashCode);

    QVERIFY(awaitTask(f.finance().createAccountCashMovement(januaryCash(accountId, isCollection, 4321.5, method))));
    waitUntilQuiet(f.fx.server);

    // Collections and payments are kept in separate lists under their account. Exactly one record
    // is expected, so the account chosen for a row must have none of that kind beforehand.
    const std::vector<Json> made =
        f.fx.server.records(f.fx.companyId,
                            QStringLiteral("accounts/") + accountId
                                + (isCollection ? QStringLiteral("/collections") : QStringLiteral("/payments")));
    QCOMPARE(int(made.size()), 1);
    const Json entry = entryOf(f.fx, textOf(jsonMember(made.front(), "id")));
    QVERIFY(entry.is_object());
    // The entry carries the payment date handed in by the client, not the day on which it was
    // created.
    QCOMPARE(textOf(jsonMember(entry, "entryDate")), day);
    const auto cashAfter = trialOfDay(f.fx, day, cashCode);
    const auto ledger = trialOfDay(f.fx, day, ledgerCode);
    // The cash side is checked as an exact difference. For the other side no earlier reading was
    // taken, so it only has to hold at least the amount, as other movements of the day may be in
    // it. In the pair, first is debit and second is credit.
    if (isCollection) {
        QCOMPARE(cents(cashAfter.first - cashBefore.first), cents(4321.5));
        QVERIFY(cents(ledger.second) >= cents(4321.5));
    } else {
        QCOMPARE(cents(cashAfter.second - cashBefore.second), cents(4321.5));
        QVERIFY(cents(ledger.first) >= cents(4321.5));
    }
}

void TestPanelDevBooks::postedPurchaseMovesItsSupplierByItsTotal()
{
    DevPanelFixture f;
    f.core().permissions.assign({QStringLiteral("accounting.read"), QStringLiteral("accounting.purchase.manage"),
                                 QStringLiteral("inventory.stock.read")});
    const QString supplier = idWhere(f.fx, "accounts", "accountCode", "320.01.001");
    const double before = serverBalance(f.fx, supplier);

    // 2 × 100,00 at 20 % and 50,00 of carriage at 10 %: 295,00 in all; the client sends no total.
    PurchaseDraftInput input;
    input.supplierAccountId = supplier;
    input.documentNo = QStringLiteral("ALS-2025-0120");
    input.issueDate = QStringLiteral("2025-01-29");
    // No VAT rate is set on the goods and no quantity on the carriage, so the total rests on the
    // defaults of 20 % and 1: 2 × 100 × 1.20 = 240 and 1 × 50 × 1.10 = 55, together 295.
    PurchaseLineInput goods;
    goods.productId = idWhere(f.fx, "products", "productCode", "URN-001");
    goods.description = QStringLiteral("Çimento");
    goods.quantity = QStringLiteral("2");
    goods.unitPrice = QStringLiteral("100");
    PurchaseLineInput carriage;
    carriage.description = QStringLiteral("Nakliye");
    carriage.unitPrice = QStringLiteral("50");
    carriage.vatRate = QStringLiteral("10");
    input.lines = {goods, carriage};
    QVERIFY(awaitTask(f.finance().createAccountingPurchase(purchaseDraftBody(input))));
    // Creating the purchase only tells whether it succeeded, so the id is found through the
    // document number, which must be unique among the purchases.
    const QString purchase = idWhere(f.fx, "accounting/purchases", "documentNo", "ALS-2025-0120");
    QVERIFY(!purchase.isEmpty());

    // Posting asks the user to confirm. The answer has to be in place before the call, or there is
    // no yes to go on.
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.finance().postAccountingPurchase(purchase)));
    waitUntilQuiet(f.fx.server);

    // What is owed to a supplier lowers the balance, so it falls by the full 295.00 including VAT,
    // not by the net 250.00.
    QCOMPARE(cents(serverBalance(f.fx, supplier)), cents(before - 295.0));
    const Json entry = entryOf(f.fx, purchase);
    QVERIFY(entry.is_object());
    QCOMPARE(textOf(jsonMember(entry, "entryDate")), QStringLiteral("2025-01-29"));
    QCOMPARE(cents(numberOf(jsonMember(entry, "creditTotal"))), cents(295.0));
    // At least, not exactly: other purchases of that day may also be credited to account 320.
    QCOMPARE(trialOfDay(f.fx, QStringLiteral("2025-01-29"), QStringLiteral("320")).second >= 295.0, true);
}

void TestPanelDevBooks::statementWalksTheServersBalances_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("closing");

    // Özdemir (120.01.014): 49.363,48 opened on 2 January, invoiced 57.135,70 on the 20th, and
    // here 10.000,00 collected on the 29th.
    QTest::newRow("every movement") << QDate() << QDate() << 3 << 96499.18;
    // All three movements lie in January, so this range must give the same as no range. The
    // closing figure is 49,363.48 + 57,135.70 - 10,000.00 = 96,499.18.
    QTest::newRow("January") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 3 << 96499.18;
    // Only the opening falls between the 1st and the 15th, so the statement closes at 49,363.48
    // although later movements exist.
    QTest::newRow("before the invoice") << QDate(2025, 1, 1) << QDate(2025, 1, 15) << 1 << 49363.48;
}

void TestPanelDevBooks::statementWalksTheServersBalances()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, count);
    QFETCH(double, closing);
    DevPanelFixture f;
    const QString accountId = idWhere(f.fx, "accounts", "accountCode", "120.01.014");
    // Made before the statement is read, because it is the third of the movements the rows count.
    QVERIFY(awaitTask(
        f.panel->finance().createAccountCashMovement(januaryCash(accountId, true, 10000, QStringLiteral("CASH")))));
    waitUntilQuiet(f.fx.server);

    // An invalid date in a row stands for no limit on that side and is passed on as an empty
    // optional.
    const ApiResult read = awaitTask(
        f.panel->finance().loadAccountStatement(accountId, from.isValid() ? std::optional(from) : std::nullopt,
                                                to.isValid() ? std::optional(to) : std::nullopt, QString()));
    QVERIFY2(read.success(), read.message().c_str());
    const Json statement = read.data();
    // The account's present balance does not depend on the range, while the closing balance does.
    // For the range up to 15 January they are 96,499.18 and 49,363.48.
    QCOMPARE(cents(numberOf(jsonMember(statement, "balance"))), cents(96499.18));
    QCOMPARE(cents(numberOf(jsonMember(statement, "closingBalance"))), cents(closing));
    const Json &items = jsonMember(statement, "items");
    QCOMPARE(int(items.size()), count);

    const Json enriched = awaitTask(f.panel->finance().enrichStatementForPdf(statement));
    const Json &walked = jsonMember(enriched, "items");
    QCOMPARE(int(walked.size()), count);
    // The first row carries the closing balance, so the rows run from newest to oldest. A walk
    // starting from the present balance instead would be wrong for a range that ends earlier.
    QCOMPARE(cents(numberOf(jsonMember(walked.at(0), "runningBalance"))), cents(closing));
    // Row by row the client's own walk must meet the balance the server stored after each
    // movement. Over all three rows that is 96,499.18, then 106,499.18 before the collection, then
    // 49,363.48.
    for (std::size_t i = 0; i < walked.size(); ++i)
        QCOMPARE(cents(numberOf(jsonMember(walked.at(i), "runningBalance"))),
                 cents(numberOf(jsonMember(items.at(i), "balanceAfter"))));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDevBooks)

} // namespace tst_paneldevbooks
#include "tst_paneldevbooks.moc"
