// An account's statement and movements as the development server answers them: the balance at
// the start and at the end of the period the client asks for with the movements between, newest
// first and a page at a time, as the statement tab and its PDF read them; the movements list
// follows the movements' days and the filters the PDF's walk back from the current balance sends.
#include "cli/panelCli/panelAccountFinance.h"
#include "devServerStock.h"
#include "support/testEntry.h"

#include <QTest>

#include <cmath>

namespace tst_devserverstatement {

using namespace korvane;
using namespace korvane::test;

using devstock::idWhere;
using devstock::textOf;

namespace {

double num(const Json &value) { return value.is_number() ? value.get<double>() : textOf(value).toDouble(); }

// Money compared to the kuruş.
qint64 kurus(double amount) { return std::llround(amount * 100.0); }

// Builds the path of one of an account's reads or bookings. `leaf` is the last part, such as
// "statement", "movements", "balance" or "collections", and must be Latin-1.
QString accountPath(DevFixture &fx, const QString &accountId, const char *leaf)
{
    return fx.company(QStringLiteral("/accounts/")) + accountId + u'/' + QLatin1String(leaf);
}

// An empty `from` or `to` is left out of the query instead of being sent as an empty value, so
// periodQuery({}, {}) asks for the whole history. The bounds go out as given, which lets the tests
// send text that is no date.
QueryMap periodQuery(const QString &from, const QString &to, int limit = 100, int offset = 0)
{
    QueryMap query{{QStringLiteral("limit"), QString::number(limit)},
                   {QStringLiteral("offset"), QString::number(offset)}};
    if (!from.isEmpty())
        query.emplace_back(QStringLiteral("from"), from);
    if (!to.isEmpty())
        query.emplace_back(QStringLiteral("to"), to);
    return query;
}

// A collection as the cash dialog sends it, on the given day.
Json collectionOn(const QDate &day, double amount)
{
    // The body is built by the client's own accountCashMovementBody, so the server is tested
    // against what the client really sends and not against a copy of it kept here.
    AccountCashMovement movement;
    movement.isCollection = true;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = amount;
    movement.paymentDate = day;
    movement.paymentMethod = QStringLiteral("CASH");
    movement.note = QStringLiteral("Ekstre tahsilatı");
    return accountCashMovementBody(movement);
}

} // namespace

// Each test and each data row signs in on a DevFixture of its own, so the collections booked in
// the last two tests don't alter the balances the others expect. Accounts are looked up by code,
// and the expected amounts come from the demo data listed below; a change to that data has to be
// followed here.
class TestDevServerStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statementOfThePeriod_data();
    void statementOfThePeriod();
    void invoiceMovementNamesItsInvoice();
    void statementPages_data();
    void statementPages();
    void unreadableRequestsAreRefused_data();
    void unreadableRequestsAreRefused();
    void bookedCollectionShowsInTheStatement();
    void movementsFollowTheirDays();
};

// The demo's accounts: Özdemir (120.01.014) opened with 49.363,48 on 2 January and was invoiced
// 57.135,70 on the 20th; Boğaziçi (120.01.002) opened with 7.871,13, was invoiced 39.188,00 on the
// 10th and paid it on the 20th; Marmara Enerji (320.01.007) was owed 267.067,80 and paid 50.000,00
// on the 27th; Yılmaz (120.02.001) opened with 55.248,20 and got a self-employment receipt of
// 18.000,00 payable on the 10th.
void TestDevServerStatement::statementOfThePeriod_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("opening");
    QTest::addColumn<double>("closing");
    QTest::addColumn<double>("balance");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("newestType");

    // Nothing lies before an open start, so the opening balance is 0 and both movements add up to
    // the closing one: 49363.48 + 57135.70 = 106499.18.
    QTest::newRow("every movement of a customer") << "120.01.014"
                                                  << ""
                                                  << "" << 0.0 << 106499.18 << 106499.18 << 2 << "SALES_INVOICE";
    QTest::newRow("January as the client sends it")
        << "120.01.014"
        << "2025-01-01T00:00:00.000Z"
        << "2025-01-31T23:59:59.999Z" << 0.0 << 106499.18 << 106499.18 << 2 << "SALES_INVOICE";
    // The opening of 2 January now lies before the period. Its 49363.48 moves into the opening
    // balance, and the invoice is the one movement left.
    QTest::newRow("from the day after the opening")
        << "120.01.014"
        << "2025-01-03T00:00:00.000Z"
        << "2025-01-31T23:59:59.999Z" << 49363.48 << 106499.18 << 106499.18 << 1 << "SALES_INVOICE";
    // The closing balance stops at 49363.48, but `balance` stays 106499.18, because it is the
    // current balance and doesn't depend on the period.
    QTest::newRow("up to the day before the invoice")
        << "120.01.014"
        << "2025-01-01T00:00:00.000Z"
        << "2025-01-19T23:59:59.999Z" << 0.0 << 49363.48 << 106499.18 << 1 << "OPENING";
    // The same bare day as start and end must cover that whole day; the invoice of the 20th would
    // be missing if the end meant its first instant.
    QTest::newRow("days without their time")
        << "120.01.014"
        << "2025-01-20"
        << "2025-01-20" << 49363.48 << 106499.18 << 106499.18 << 1 << "SALES_INVOICE";
    // With no movement in the period, the opening and the closing balance are both the balance
    // carried into it.
    QTest::newRow("a year without movements")
        << "120.01.014"
        << "2026-01-01T00:00:00.000Z"
        << "2026-12-31T23:59:59.999Z" << 106499.18 << 106499.18 << 106499.18 << 0 << "";
    // The opening balance is 7871.13 + 39188.00 = 47059.13, and the collection of the 20th brings
    // it back to 7871.13.
    QTest::newRow("a start alone") << "120.01.002"
                                   << "2025-01-15T00:00:00.000Z"
                                   << "" << 47059.13 << 7871.13 << 7871.13 << 1 << "COLLECTION";
    QTest::newRow("an end alone") << "120.01.002"
                                  << ""
                                  << "2025-01-10T23:59:59.999Z" << 0.0 << 47059.13 << 7871.13 << 2 << "SALES_INVOICE";
    // What the company owes is negative: -267067.80 + 50000.00 = -217067.80.
    QTest::newRow("a supplier that was paid") << "320.01.007"
                                              << ""
                                              << "" << 0.0 << -217067.8 << -217067.8 << 2 << "PAYMENT";
    QTest::newRow("a self-employment receipt") << "120.02.001"
                                               << ""
                                               << "" << 0.0 << 73248.2 << 73248.2 << 2 << "PROFESSIONAL_RECEIPT";
}

// Compares the statement with the row's figures first and then with itself: the movements must
// explain the step from the opening to the closing balance. A statement with right totals but a
// missing or extra movement thus fails as well.
void TestDevServerStatement::statementOfThePeriod()
{
    QFETCH(QString, account);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, opening);
    QFETCH(double, closing);
    QFETCH(double, balance);
    QFETCH(int, count);
    QFETCH(QString, newestType);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // The lookup takes a const char*. The temporary byte array behind constData() lives until the
    // end of this statement, long enough for the call.
    const QString id = idWhere(fx, "accounts", "accountCode", account.toLatin1().constData());

    const ApiResult answer = fx.get(accountPath(fx, id, "statement"), periodQuery(from, to));
    QVERIFY2(answer.success(), answer.message().c_str());
    const Json &statement = answer.data();
    QCOMPARE(textOf(member(statement, "accountId")), id);
    QCOMPARE(textOf(member(statement, "accountCode")), account);
    QVERIFY(!textOf(member(statement, "accountName")).isEmpty());
    QCOMPARE(textOf(member(statement, "currencyCode")), QStringLiteral("TRY"));
    QCOMPARE(kurus(num(member(statement, "openingBalance"))), kurus(opening));
    QCOMPARE(kurus(num(member(statement, "closingBalance"))), kurus(closing));
    QCOMPARE(kurus(num(member(statement, "balance"))), kurus(balance));
    // The current balance is the account's, as its balance read tells it.
    QCOMPARE(kurus(num(member(fx.get(accountPath(fx, id, "balance")).data(), "balance"))), kurus(balance));
    // The start is echoed as it was sent. For a row without a start the text here must be empty.
    QCOMPARE(textOf(member(statement, "period", "from")), from);
    if (!to.isEmpty())
        QCOMPARE(textOf(member(statement, "period", "to")), to);
    else // without an end the statement runs to now, as the client's own statement does
        QVERIFY(!textOf(member(statement, "period", "to")).isEmpty());

    const Json &items = member(statement, "items");
    QCOMPARE(int(items.size()), count);
    // `total` counts the movements within the period, not the whole history of the account.
    QCOMPARE(int(num(member(statement, "pagination", "total"))), count);
    QVERIFY(member(statement, "pagination", "hasMore") == Json(false));
    if (count > 0)
        QCOMPARE(textOf(member(items.at(0), "movementType")), newestType);
    // Newest first, and the movements between the two balances are what lies between them.
    double moved = 0;
    // A starting value that sorts after the day of each movement, so the first comparison passes.
    // From then on it holds the day of the item before.
    QString later = QStringLiteral("9999");
    for (const Json &item : items) {
        // The first ten characters are the day, as in 2025-01-20. Written year first, days compare
        // correctly as text, and two movements on the same day are allowed.
        const QString day = textOf(member(item, "movementDate")).left(10);
        QVERIFY2(day <= later, qPrintable(day + u' ' + later));
        later = day;
        moved += num(member(item, "balanceDelta"));
        // The sign convention: a debit raises the balance and a credit lowers it. An invoice of
        // 57135.70 has the delta 57135.70, a collection of 39188.00 the delta -39188.00.
        QCOMPARE(kurus(num(member(item, "balanceDelta"))),
                 kurus(num(member(item, "baseDebitAmount")) - num(member(item, "baseCreditAmount"))));
    }
    // For the row with a start alone this is 7871.13 - 47059.13 = -39188.00, the one collection in
    // the period.
    QCOMPARE(kurus(moved), kurus(closing - opening));
    QCOMPARE(kurus(num(member(statement, "periodDebitTotal")) - num(member(statement, "periodCreditTotal"))),
             kurus(closing - opening));
    // The newest movement comes first, so the balance after it has to be the closing balance. An
    // empty period has no such item.
    if (count > 0)
        QCOMPARE(kurus(num(member(items.at(0), "balanceAfter"))), kurus(closing));
}

// The PDF reads the invoice behind a movement by the statement's reference.
void TestDevServerStatement::invoiceMovementNamesItsInvoice()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.014");
    // `items` is a copy, because the answer it is taken from is a temporary that ends with this
    // statement.
    const Json items = member(fx.get(accountPath(fx, id, "statement"), periodQuery({}, {})).data(), "items");
    QVERIFY(!items.empty());
    QCOMPARE(textOf(member(items.at(0), "movementType")), QStringLiteral("SALES_INVOICE"));
    // Only the start of the reference type is fixed, so a longer type that begins with INVOICE
    // passes too.
    QVERIFY(textOf(member(items.at(0), "referenceType")).startsWith(QStringLiteral("INVOICE")));
    // The reference id goes into the path unchanged, so it must be the invoice's id and not its
    // document number.
    const ApiResult invoice =
        fx.get(fx.company(QStringLiteral("/invoices/")) + textOf(member(items.at(0), "referenceId")));
    QVERIFY2(invoice.success(), invoice.message().c_str());
    QCOMPARE(textOf(member(invoice.data(), "documentNo")), QStringLiteral("KRV2025000000006"));
    QCOMPARE(textOf(member(items.at(0), "movementDate")), textOf(member(invoice.data(), "issueDate")));
}

void TestDevServerStatement::statementPages_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("reads");

    QTest::newRow("one a page") << 1 << 3;
    QTest::newRow("two a page") << 2 << 2;
    // The page size equals the number of movements. `hasMore` must already be false on this full
    // page, or a second, empty read would follow.
    QTest::newRow("exactly one page") << 3 << 1;
    QTest::newRow("the client's hundred") << 100 << 1;
}

// Boğaziçi's three movements read page by page, following `nextOffset` while `hasMore`: each once,
// in the order of one read of them all.
void TestDevServerStatement::statementPages()
{
    QFETCH(int, limit);
    QFETCH(int, reads);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString path = accountPath(fx, idWhere(fx, "accounts", "accountCode", "120.01.002"), "statement");
    // The ids of one read of everything, in their order; the paged reads are compared with this
    // list.
    QStringList whole;
    const Json all = fx.get(path, periodQuery({}, {})).data();
    for (const Json &item : member(all, "items"))
        whole << textOf(member(item, "id"));
    QCOMPARE(whole.size(), 3);

    QStringList paged;
    int offset = 0;
    int made = 0;
    for (bool more = true; more; ++made) {
        // Stops the loop if the server keeps answering `hasMore` without moving on.
        QVERIFY(made < 10);
        const Json page = fx.get(path, periodQuery({}, {}, limit, offset)).data();
        for (const Json &item : member(page, "items"))
            paged << textOf(member(item, "id"));
        // The page must name the offset it was asked for, and `total` must stay 3 on each page,
        // however few items the page holds.
        QCOMPARE(int(num(member(page, "pagination", "offset"))), offset);
        QCOMPARE(int(num(member(page, "pagination", "total"))), 3);
        more = member(page, "pagination", "hasMore") == Json(true);
        // With a limit of 2, the first read gives two ids and `nextOffset` 2, and the second gives
        // the last id and a null `nextOffset`, which makes two reads. The offset is read only
        // while there is more, since null is no number to go on with.
        if (more)
            offset = int(num(member(page, "pagination", "nextOffset")));
        else
            QVERIFY(member(page, "pagination", "nextOffset").is_null());
    }
    QCOMPARE(made, reads);
    // Comparing the lists with their order finds a movement that is skipped, repeated or moved at
    // a page border.
    QCOMPARE(paged, whole);
    // Past the end: nothing more, and no balance changes with the page.
    const Json past = fx.get(path, periodQuery({}, {}, limit, 3)).data();
    QVERIFY(member(past, "items").empty());
    QVERIFY(member(past, "pagination", "hasMore") == Json(false));
    // The closing balance belongs to the period, so a page without items must still report it in
    // full.
    QCOMPARE(kurus(num(member(past, "closingBalance"))), kurus(7871.13));
}

void TestDevServerStatement::unreadableRequestsAreRefused_data()
{
    QTest::addColumn<QString>("account"); // "": an id the company does not hold
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("field");

    QTest::newRow("a start that is no day") << "120.01.014"
                                            << "statement"
                                            << "dün"
                                            << "" << 422 << "from";
    // It has the form of a date but names a month 13 and a day 40, so checking the form alone
    // would not be enough to refuse it.
    QTest::newRow("an end that is no day") << "120.01.014"
                                           << "statement"
                                           << ""
                                           << "2025-13-40" << 422 << "to";
    // Both days are readable by themselves; only their order is wrong. The refusal names the start
    // as the field at fault.
    QTest::newRow("a start after the end") << "120.01.014"
                                           << "statement"
                                           << "2025-02-01T00:00:00.000Z"
                                           << "2025-01-31T23:59:59.999Z" << 422 << "from";
    QTest::newRow("movements from no day") << "120.01.014"
                                           << "movements"
                                           << "yarın"
                                           << "" << 422 << "from";
    // The path is at fault here and not a parameter, so the refusal is a 404 and names no field.
    QTest::newRow("an unknown account") << ""
                                        << "statement"
                                        << ""
                                        << "" << 404 << "";
    QTest::newRow("an unknown account's movements") << ""
                                                    << "movements"
                                                    << ""
                                                    << "" << 404 << "";
}

// One body serves both reads, as `leaf` picks the statement or the movements. A refusal must carry
// its status and a message, and for a 422 the name of the parameter that was refused.
void TestDevServerStatement::unreadableRequestsAreRefused()
{
    QFETCH(QString, account);
    QFETCH(QString, leaf);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, status);
    QFETCH(QString, field);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // idWhere is used only for a code the demo data holds. The fixed id is well formed, so the
    // refusal is about the account not being found.
    const QString id = account.isEmpty() ? QStringLiteral("00000000-0000-0000-0000-00000000a001")
                                         : idWhere(fx, "accounts", "accountCode", account.toLatin1().constData());

    const ApiResult answer = fx.get(accountPath(fx, id, leaf.toLatin1().constData()), periodQuery(from, to));
    QCOMPARE(answer.statusCode(), status);
    QVERIFY(!answer.success());
    QVERIFY(!answer.message().empty());
    QCOMPARE(textOf(member(answer.details(), "field")), field);
}

// A collection booked on the 29th: January's statement lists it first and ends lower by it, and the
// walk back from the current balance over the movements after a period (as the PDF does it) meets
// that period's closing balance.
void TestDevServerStatement::bookedCollectionShowsInTheStatement()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.014");
    // The status is checked at once, because the figures below all depend on this booking.
    QCOMPARE(fx.post(accountPath(fx, id, "collections"), collectionOn(QDate(2025, 1, 29), 10000)).statusCode(), 201);

    const Json january =
        fx.get(accountPath(fx, id, "statement"),
               periodQuery(QStringLiteral("2025-01-01T00:00:00.000Z"), QStringLiteral("2025-01-31T23:59:59.999Z")))
            .data();
    QCOMPARE(int(member(january, "items").size()), 3);
    QCOMPARE(textOf(member(member(january, "items").at(0), "movementType")), QStringLiteral("COLLECTION"));
    // 106499.18 - 10000.00 = 96499.18. The current balance in the next line is the same, because
    // nothing was booked after January.
    QCOMPARE(kurus(num(member(january, "closingBalance"))), kurus(96499.18));
    QCOMPARE(kurus(num(member(january, "balance"))), kurus(96499.18));

    const Json early = fx.get(accountPath(fx, id, "statement"), periodQuery(QStringLiteral("2025-01-01T00:00:00.000Z"),
                                                                            QStringLiteral("2025-01-25T23:59:59.999Z")))
                           .data();
    // The collection of the 29th lies after this period, so the closing balance is still
    // 106499.18, while `balance` in the same answer already includes the collection.
    QCOMPARE(kurus(num(member(early, "closingBalance"))), kurus(106499.18));
    // Starts on the day after the early period ends. A gap between the two would lose movements,
    // and an overlap would take some back twice.
    const Json later =
        fx.get(accountPath(fx, id, "movements"), {{QStringLiteral("from"), QStringLiteral("2025-01-26T00:00:00.000Z")},
                                                  {QStringLiteral("limit"), QStringLiteral("100")},
                                                  {QStringLiteral("offset"), QStringLiteral("0")}})
            .data();
    QCOMPARE(int(member(later, "items").size()), 1);
    // Starts at the current balance of 96499.18 and takes back each later movement. The
    // collection's delta is -10000.00, so the walk ends at 96499.18 + 10000.00 = 106499.18.
    double walked = num(member(early, "balance"));
    for (const Json &movement : member(later, "items"))
        walked -= num(member(movement, "balanceDelta"));
    QCOMPARE(kurus(walked), kurus(num(member(early, "closingBalance"))));
}

// A collection entered today for an earlier day lists among the movements on its day, with the
// balances after each movement in the order of the days; the type and day filters keep to theirs.
void TestDevServerStatement::movementsFollowTheirDays()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.014");
    // The 5th lies between the opening of the 2nd and the invoice of the 20th, so the new movement
    // has to be placed between two that exist already.
    QCOMPARE(fx.post(accountPath(fx, id, "collections"), collectionOn(QDate(2025, 1, 5), 3000)).statusCode(), 201);

    const Json all = fx.get(accountPath(fx, id, "movements"), periodQuery({}, {})).data();
    // Types and balances are collected in the order of the answer, so the two comparisons below
    // check the sorting as well as the values.
    QStringList types;
    QList<qint64> after;
    for (const Json &movement : member(all, "items")) {
        types << textOf(member(movement, "movementType"));
        after << kurus(num(member(movement, "balanceAfter")));
    }
    QCOMPARE(types, (QStringList{"SALES_INVOICE", "COLLECTION", "OPENING"}));
    // Read from the oldest up: 49363.48 after the opening, 46363.48 after the collection of
    // 3000.00 and 103499.18 after the invoice of 57135.70. The late entry must therefore also
    // lower the balance shown after the invoice, which was booked before it.
    QCOMPARE(after, (QList<qint64>{kurus(103499.18), kurus(46363.48), kurus(49363.48)}));

    // Sent without a limit and an offset, so the server has to answer a request that names no
    // page.
    const Json collections =
        fx.get(accountPath(fx, id, "movements"), {{QStringLiteral("movementType"), QStringLiteral("COLLECTION")}})
            .data();
    QCOMPARE(int(member(collections, "items").size()), 1);
    // `total` must count after the filter: 1, not the three movements of the account.
    QCOMPARE(int(num(member(collections, "pagination", "total"))), 1);
    // Bare days serve as bounds here too. The opening of the 2nd falls just before them and the
    // invoice of the 20th after, which leaves the collection.
    const Json firstWeek = fx.get(accountPath(fx, id, "movements"),
                                  periodQuery(QStringLiteral("2025-01-03"), QStringLiteral("2025-01-07")))
                               .data();
    QCOMPARE(int(member(firstWeek, "items").size()), 1);
    QCOMPARE(textOf(member(member(firstWeek, "items").at(0), "movementType")), QStringLiteral("COLLECTION"));
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerStatement)

} // namespace tst_devserverstatement
#include "tst_devserverstatement.moc"
