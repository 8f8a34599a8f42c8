// The statement tab's decisions: the period button and the picker's bounds, the plain-text
// statement and its summary, the warnings, and the statement built on this computer.
#include "layouts/panelPage/modules/finance/accountStatementRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_accountstatementrules {

using namespace korvane;

namespace {

// Each literal must be valid JSON, since a malformed one makes parse fail before the check it
// feeds is reached.
Json parsed(const char *text) { return Json::parse(text); }

// Numbers come back as text too, so a balance of 650 is compared with "650" below.
QString text(const Json &map, const char *key) { return QString::fromStdString(jsonText(jsonMember(map, key))); }

} // namespace

// QTest runs the private slots in the order declared and calls a slot once per row of the slot
// with the same name plus _data.
class TestAccountStatementRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodLabel_data();
    void periodLabel();
    void bounds();
    void statementText_data();
    void statementText();
    void summary_data();
    void summary();
    void warnings_data();
    void warnings();
    void localStatement();
    void localStatementKeepsPeriod();
};

// A table column holds a plain QDate, so an invalid QDate() stands for a day that was not picked.
void TestAccountStatementRules::periodLabel_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no period") << QDate() << QDate() << QStringLiteral("Tüm erişilebilir hareketler");
    // Half a period counts as none: with a start but no end the button reads the same as with
    // nothing picked.
    QTest::newRow("only a start") << QDate(2025, 3, 1) << QDate() << QStringLiteral("Tüm erişilebilir hareketler");
    QTest::newRow("March") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << QStringLiteral("01.03.2025 - 31.03.2025");
}

void TestAccountStatementRules::periodLabel()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, expected);
    // The rules take optional days, so the invalid QDate of a row becomes nullopt here instead of
    // being passed on as a day.
    const auto optional = [](const QDate &day) { return day.isValid() ? std::optional<QDate>(day) : std::nullopt; };
    QCOMPARE(accountStatementPeriodLabel(optional(from), optional(to)), expected);
}

void TestAccountStatementRules::bounds()
{
    // Whole years are expected whatever the day in between: 4 March 2026 gives 1 January of 2026 -
    // 5 = 2021 and 31 December of 2026 + 1 = 2027.
    const AccountStatementPeriodBounds bounds = accountStatementPeriodBounds(QDate(2026, 3, 4));
    QCOMPARE(bounds.first, QDate(2021, 1, 1));
    QCOMPARE(bounds.last, QDate(2027, 12, 31));
}

void TestAccountStatementRules::statementText_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("expected");
    // The items come newest first and the text must turn them round. A debit is printed with a
    // plus and a credit with a minus, an amount may be a string ("1200"), the type is read in
    // either case, and createdAt serves as the date where movementDate is missing.
    QTest::newRow("lines oldest first")
        << QByteArray(R"({"accountName":"Demir Yapı","balance":700,"items":[
            {"movementType":"collection","movementDate":"2025-03-10T08:00:00Z","baseCreditAmount":500},
            {"movementType":"SALES_INVOICE","createdAt":"2025-03-03","baseDebitAmount":"1200"}]})")
        << QStringLiteral("Korvane Cari Ekstre - Demir Yapı\n03.03.2025 | Satış Faturası | +₺1.200,00\n"
                          "10.03.2025 | Tahsilat | -₺500,00\nGüncel Bakiye: ₺700,00");
    // The blank accountName gives way to the name passed in, "Ada". A movement with neither amount
    // prints as -$0,00, an unknown type gets the general label, and the entry that is not an
    // object leaves no line.
    QTest::newRow("zero amounts, unknown type, the dialog's name, another currency")
        << QByteArray(R"({"accountName":"  ","currencyCode":"USD","balance":-5,"items":[
            {"movementType":"GIFT","movementDate":"2025-01-02"},"not a map"]})")
        << QStringLiteral("Korvane Cari Ekstre - Ada\n02.01.2025 | Cari Hareketi | -$0,00\nGüncel Bakiye: -$5,00");
    // An empty statement gives no text at all, not a heading above a zero balance.
    QTest::newRow("nothing prepared") << QByteArray(R"({})") << QString();
}

void TestAccountStatementRules::statementText()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, expected);
    QCOMPARE(accountStatementText(Json::parse(statement.toStdString()), QStringLiteral("Ada")), expected);
}

void TestAccountStatementRules::summary_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("expected");
    // Entries are counted without looking inside, so twelve empty objects make 12. With no
    // currencyCode the amount is shown in lira.
    QTest::newRow("twelve movements") << QByteArray(R"({"balance":4250,"items":[{},{},{},{},{},{},{},{},{},{},{},{}]})")
                                      << QStringLiteral("12 hareket • Güncel bakiye ₺4.250,00");
    // The balance may be a string, and items that are not an array count as 0 movements.
    QTest::newRow("negative keeps its sign")
        << QByteArray(R"({"balance":"-10","items":"x"})") << QStringLiteral("0 hareket • Güncel bakiye -₺10,00");
}

void TestAccountStatementRules::summary()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, expected);
    QCOMPARE(accountStatementSummary(Json::parse(statement.toStdString())), expected);
}

void TestAccountStatementRules::warnings_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<int>("count");
    // The two flags add up independently: none gives 0 warnings, either one gives 1, both give 2.
    QTest::newRow("complete from the server") << QByteArray(R"({"items":[]})") << 0;
    QTest::newRow("cut") << QByteArray(R"({"items":[{}],"_itemsCut":true})") << 1;
    QTest::newRow("local") << QByteArray(R"({"_offlineLocalStatement":true})") << 1;
    QTest::newRow("local and cut") << QByteArray(R"({"_offlineLocalStatement":true,"_itemsCut":true})") << 2;
}

void TestAccountStatementRules::warnings()
{
    QFETCH(QByteArray, statement);
    QFETCH(int, count);
    // Only the number is compared here; the wording is checked on the tab itself.
    QCOMPARE(accountStatementWarnings(Json::parse(statement.toStdString())).size(), count);
}

void TestAccountStatementRules::localStatement()
{
    // The row carries its own balance of 900, so the 650 expected below shows that the separately
    // read balance wins over it.
    const Json account = parsed(R"({"id":"a1","name":"Ada","code":"C-1","balance":900,"balanceSide":"RECEIVABLE"})");
    const Json balance = parsed(R"({"balance":650,"currencyCode":"TRY","_offlineFallback":true})");
    const std::vector<Json> items{parsed(R"({"id":"m1"})")};
    // 13:00 at three hours ahead of UTC is 10:00 UTC, so the end of the period checked below fails
    // if the local hour is written unconverted.
    const QDateTime now(QDate(2026, 3, 4), QTime(13, 0), Qt::OffsetFromUTC, 3 * 3600);
    const Json statement = accountLocalStatement(account, balance, items, std::nullopt, std::nullopt, now);
    QStringList keys;
    for (const auto &[key, value] : statement.items())
        keys.append(QString::fromStdString(key));
    // The list is compared in order, so a key that is added, dropped or moved fails here.
    QCOMPARE(keys, (QStringList{"accountId", "accountName", "accountCode", "currencyCode", "balance", "balanceSide",
                                "items", "period", "_offlineLocalStatement", "_requestedPeriod"}));
    QCOMPARE(text(statement, "accountName"), QStringLiteral("Ada"));
    QCOMPARE(text(statement, "accountCode"), QStringLiteral("C-1"));
    QCOMPARE(text(statement, "balance"), QStringLiteral("650"));
    // The projected balance has no side: the row's.
    QCOMPARE(text(statement, "balanceSide"), QStringLiteral("RECEIVABLE"));
    QVERIFY(jsonMember(statement["period"], "from").is_null());
    // Without an end the period runs to the present moment, in UTC.
    QCOMPARE(text(statement["period"], "to"), QStringLiteral("2026-03-04T10:00:00.000Z"));
    // The key is there, as the list above shows, but holds nothing when no days were picked.
    QVERIFY(jsonMember(statement, "_requestedPeriod").empty());
}

void TestAccountStatementRules::localStatementKeepsPeriod()
{
    const Json account = parsed(R"({"id":"a1","accountName":"Ada"})");
    // Newest first, as the movements come: after, the last hour of the period, inside, before,
    // and a pending row without a date yet.
    const std::vector<Json> items{parsed(R"({"id":"after","movementDate":"2025-04-01T00:00:00.000Z"})"),
                                  parsed(R"({"id":"lastHour","movementDate":"2025-03-31T23:30:00Z"})"),
                                  parsed(R"({"id":"inside","createdAt":"2025-03-15T10:00:00Z"})"),
                                  parsed(R"({"id":"before","movementDate":"2025-02-28T23:59:59Z"})"),
                                  parsed(R"({"id":"pending","_offlinePending":true})")};
    // Both picked days belong to the period. It ends at 23:59:59.999 UTC on 31 March, so
    // "lastHour" stays while "after", one millisecond later than that end, goes; "before" misses
    // the start by one second.
    const Json statement = accountLocalStatement(account, Json::object(), items, QDate(2025, 3, 1), QDate(2025, 3, 31),
                                                 QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
    QStringList kept;
    for (const Json &item : statement["items"])
        kept.append(text(item, "id"));
    // The order is kept as it came, and the pending row stays although it has no date to test.
    QCOMPARE(kept, (QStringList{"lastHour", "inside", "pending"}));
    // The same stamps as the server read, whatever this computer's zone.
    QCOMPARE(text(statement["period"], "from"), QStringLiteral("2025-03-01T00:00:00.000Z"));
    QCOMPARE(text(statement["period"], "to"), QStringLiteral("2025-03-31T23:59:59.999Z"));
    // Once days are picked, the requested period carries the same end stamp as the period itself.
    QCOMPARE(text(statement["_requestedPeriod"], "to"), QStringLiteral("2025-03-31T23:59:59.999Z"));
    // The balance passed in is an empty object and the row has none either, so the statement falls
    // back to 0 and to TRY.
    QCOMPARE(text(statement, "balance"), QStringLiteral("0"));
    QCOMPARE(text(statement, "currencyCode"), QStringLiteral("TRY"));
}

KORVANE_TEST_GUILESS_MAIN(TestAccountStatementRules)

} // namespace tst_accountstatementrules
#include "tst_accountstatementrules.moc"
