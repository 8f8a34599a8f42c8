// Line arithmetic, the money tolerance, account names, version-4 identifiers and the agreement
// of the accounting reports.
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace tst_erpbusinessrules {

using namespace korvane;

namespace {

// Needs text that ends in a NUL, so the callers below hand over a QByteArray through constData().
Json json(const char *text) { return Json::parse(text); }

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a partner of the same name
// plus _data runs once for each row that the partner adds. The names must stay in pairs, since
// QFETCH finds nothing to read when the table is missing. Q_OBJECT stands in a .cpp here, so the
// .moc include at the end has to bring in the meta-object code through which the slots are found.
class TestErpBusinessRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void round2_data();
    void round2();
    void lineArithmetic_data();
    void lineArithmetic();
    void nearlyEqual_data();
    void nearlyEqual();
    void accountDisplayName_data();
    void accountDisplayName();
    void uuidV4IsRandomVersionFour();
    void accountingConsistency_data();
    void accountingConsistency();
    void consistencyKeysKeepTheirOrder();
};

// Columns come before rows, and each row streams its values in column order with the exact column
// type. That is why whole numbers are written 7.0: an int would not fit a double column.
void TestErpBusinessRules::round2_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // The extra millionth matters: a hundredfold of 267.5001 is clearly above the half and goes to
    // 268. A plain 2.675 is stored slightly below its half and would test something else.
    QTest::newRow("half up") << 2.675001 << 2.68;
    // 0.125 is one eighth and exact in binary, so 12.5 is a true tie. Rounding ties to the even
    // digit would give 0.12.
    QTest::newRow("exact half away from zero") << 0.125 << 0.13;
    // The tie at -12.5 must go to -13. Adding a half and taking the floor would end at -12.
    QTest::newRow("negative half away from zero") << -0.125 << -0.13;
    QTest::newRow("negative below half") << -2.344 << -2.34;
    // 1.005 is 1.00499999999999989... as a double: its hundredfold lies below the half.
    QTest::newRow("double just below half") << 1.005 << 1.0;
    QTest::newRow("whole number") << 7.0 << 7.0;
}

// QCOMPARE on doubles allows a relative difference of about one part in 10^12, so the last bit of
// a result such as 2.68 does not decide the test.
void TestErpBusinessRules::round2()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(erpRound2(value), expected);
}

// One table serves three functions, and the rule column says which of them a row exercises. Plain
// literals streamed into a QString column are read as UTF-8.
void TestErpBusinessRules::lineArithmetic_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("vatRate");
    QTest::addColumn<double>("discountRate");
    QTest::addColumn<double>("expected");
    QTest::newRow("net") << "net" << 3.0 << 19.99 << 0.0 << 0.0 << 59.97;
    // 59.97 − 5.997 = 53.973
    QTest::newRow("net with 10 % discount") << "net" << 3.0 << 19.99 << 0.0 << 10.0 << 53.97;
    // 4 × 12.5 = 50, less all of it. The comparison tolerance is relative, so an expected 0.0 is
    // met by zero alone and no tiny remainder may survive the discount.
    QTest::newRow("net with full discount") << "net" << 4.0 << 12.5 << 0.0 << 100.0 << 0.0;
    QTest::newRow("vat") << "vat" << 1.0 << 10.0 << 18.0 << 0.0 << 1.8;
    // Net 53.97 × 20 % = 10.794
    QTest::newRow("vat on discounted net") << "vat" << 3.0 << 19.99 << 20.0 << 10.0 << 10.79;
    // Net 19.98, VAT 3.5964 rounded to 3.6 before it is added.
    QTest::newRow("grand") << "grand" << 2.0 << 9.99 << 18.0 << 0.0 << 23.58;
    // VAT 0.005 rounds up to 0.01 before it is added; 1.005 rounded at the end would give 1.0.
    QTest::newRow("grand rounds the vat first") << "grand" << 1.0 << 1.0 << 0.5 << 0.0 << 1.01;
}

// The grand total takes no discount rate, so the discount column has no effect on its rows and
// stays at 0.0 there.
void TestErpBusinessRules::lineArithmetic()
{
    QFETCH(QString, rule);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, vatRate);
    QFETCH(double, discountRate);
    QFETCH(double, expected);
    double actual = 0;
    // Names other than "net" and "vat" go to erpLineGrand, so a new rule in the table also needs a
    // branch of its own here.
    if (rule == u"net")
        actual = erpLineNet(quantity, price, discountRate);
    else if (rule == u"vat")
        actual = erpLineVat(quantity, price, vatRate, discountRate);
    else
        actual = erpLineGrand(quantity, price, vatRate);
    QCOMPARE(actual, expected);
}

// The rows close in on a bound of one hundredth from both sides. Because the function works on
// doubles, what counts is the difference as stored, not as written in decimals.
void TestErpBusinessRules::nearlyEqual_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("expected");
    // 10.01 − 10 comes out as 0.009999999999999787 in double precision, just inside the bound. The
    // same written gap at 100 falls outside it.
    QTest::newRow("one hundredth at 10") << 10.0 << 10.01 << true;
    QTest::newRow("half a hundredth") << 100.0 << 100.005 << true;
    // 100.01 − 100 is 0.010000000000005116 in double precision.
    QTest::newRow("one hundredth at 100 is just over") << 100.0 << 100.01 << false;
    QTest::newRow("beyond the bound") << 100.0 << 100.011 << false;
    QTest::newRow("order does not matter") << 100.005 << 100.0 << true;
    // Comparisons with NaN are false, so a check of the form "difference within the bound" refuses
    // it. Turned round into "not beyond the bound", the same check would accept it.
    QTest::newRow("not a number") << qQNaN() << 1.0 << false;
}

void TestErpBusinessRules::nearlyEqual()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, expected);
    QCOMPARE(erpNearlyEqual(a, b), expected);
}

// Together the rows fix the order of the sources: the record's own names, then the nested account,
// then the code, and "-" when nothing is left.
void TestErpBusinessRules::accountDisplayName_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account name") << QByteArray(R"({"accountName":"Yıldız Ltd.","name":"x"})") << "Yıldız Ltd.";
    // A stored "-" counts as no name, so the search goes on to the next key instead of showing the
    // placeholder.
    QTest::newRow("dash skipped, blanks trimmed") << QByteArray(R"({"accountName":"-","name":"  Acme  "})") << "Acme";
    QTest::newRow("null and blank skipped")
        << QByteArray(R"({"accountName":null,"account_name":"  ","title":"T"})") << "T";
    QTest::newRow("legal name last of the names") << QByteArray(R"({"legalName":"Acme A.Ş."})") << "Acme A.Ş.";
    QTest::newRow("nested account") << QByteArray(R"({"account":{"title":"İç Cari"}})") << "İç Cari";
    // An empty nested account must not end the search with its own "-"; the outer code still gets
    // its turn.
    QTest::newRow("nested without a name falls to code") << QByteArray(R"({"account":{},"code":"120.01"})") << "120.01";
    // The nested account is resolved whole, down to its code, before the outer code is looked at,
    // so 320.5 wins over x.
    QTest::newRow("nested code counts as its name")
        << QByteArray(R"({"account":{"code":"320.5"},"code":"x"})") << "320.5";
    QTest::newRow("account code when code is missing") << QByteArray(R"({"accountCode":"  120.01 "})") << "120.01";
    // accountCode steps in for a code that is missing, not for one that is there but blank.
    // Compare the row above, where no code key exists.
    QTest::newRow("blank code wins over account code") << QByteArray(R"({"code":" ","accountCode":"120.01"})") << "-";
    QTest::newRow("numeric code") << QByteArray(R"({"code":120})") << "120";
    QTest::newRow("empty record") << QByteArray("{}") << "-";
    // An array has no keys to look up and still has to give the dash.
    QTest::newRow("not a map") << QByteArray("[1,2]") << "-";
}

void TestErpBusinessRules::accountDisplayName()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    QCOMPARE(erpAccountDisplayName(Json::parse(record.toStdString())), expected);
}

// Checks the form of each identifier and then that a run of them holds no repeats.
void TestErpBusinessRules::uuidV4IsRandomVersionFour()
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    // A version-4 identifier carries 122 random bits, so a repeat among 200 would point to the
    // generator and not to chance.
    for (int i = 0; i < 200; ++i) {
        const QString id = erpUuidV4();
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        // Eight digits, a dash, four digits and a dash take up indexes 0 to 13, so index 14 holds
        // the version. The variant digit follows five characters later, at 19.
        QCOMPARE(id.at(14), QChar(u'4'));
        QVERIFY(QStringLiteral("89ab").contains(id.at(19)));
        seen.insert(id);
    }
    // A set keeps one copy of equal values, so a repeated identifier would leave it with fewer
    // than 200.
    QCOMPARE(seen.size(), 200);
}

// Each row gives the three reports as JSON bytes and the whole expected result. Most rows disturb
// one report and keep the agreeing pair for the others, so a changed flag can be traced to its
// input.
void TestErpBusinessRules::accountingConsistency_data()
{
    QTest::addColumn<QByteArray>("balanceSheet");
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<QByteArray>("trialBalance");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray agreeing = R"({"assets":1000,"liabilities":400,"equity":600,"equationDifference":0})";
    const QByteArray agreeingSummary = R"({"balanceSheet":{"assets":1000,"liabilities":400,"equity":600}})";
    QTest::newRow("trial balance without totals")
        << agreeing << agreeingSummary << QByteArray("{}")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
    // The 0.004 between the totals is rounded away in both the difference and the debit total, and
    // the journal still counts as balanced.
    QTest::newRow("debit a fraction over")
        << agreeing << agreeingSummary << QByteArray(R"({"totals":{"debit":100.004,"credit":100}})")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":100.0,"creditTotal":100.0})");
    // A gap of 0.0149 is reported as 0.01 and yet the journal is not balanced. The totals are
    // given as text here and must be read as numbers.
    QTest::newRow("debit a hundredth and a half over")
        << agreeing << agreeingSummary << QByteArray(R"({"totals":{"debit":"100.0149","credit":"100"}})")
        << QByteArray(R"({"journalDifference":0.01,"journalBalanced":false,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":100.01,"creditTotal":100.0})");
    // A side may come as a map with a total, and figures may come as text. Rounding -0.004 to two
    // decimals leaves -0.0, which is why the expected text carries a sign.
    QTest::newRow("asset total as a map, summary as text")
        << QByteArray(R"({"assets":{"total":1000},"liabilities":400,"equity":600,"equationDifference":"-0.004"})")
        << QByteArray(R"({"balanceSheet":{"assets":"1000.004","liabilities":400,"equity":600}})") << QByteArray("{}")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":-0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
    // The gaps are added by size: 0.01 + 0.01 + 0.01 = 0.03. With signs kept, the liabilities that
    // lie below would cancel one of the others and give 0.01.
    QTest::newRow("a hundredth on every side is still consistent")
        << agreeing << QByteArray(R"({"balanceSheet":{"assets":1000.01,"liabilities":399.99,"equity":600.01}})")
        << QByteArray("{}")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.03,"summaryConsistent":true,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
    // 0.02 + 0.02 + 0.01 = 0.05, which is no longer accepted.
    QTest::newRow("two hundredths on two sides is not")
        << agreeing << QByteArray(R"({"balanceSheet":{"assets":1000.02,"liabilities":400.02,"equity":600.01}})")
        << QByteArray("{}")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.05,"summaryConsistent":false,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
    // 1000 = 400 + 600 holds here, yet 0.02 is expected: the difference is taken from the report's
    // own field and not worked out again from the sides.
    QTest::newRow("balance sheet equation off")
        << QByteArray(R"({"assets":1000,"liabilities":400,"equity":600,"equationDifference":0.02})") << agreeingSummary
        << QByteArray("{}")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.02,)"
                      R"("balanceSheetBalanced":false,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
    // A word, a boolean, a null and a list in place of a map all give 0 instead of an error, and
    // true must not turn into 1. The absent liabilities and equity count as 0 too.
    QTest::newRow("unreadable values count as zero")
        << QByteArray(R"({"assets":"abc","equationDifference":true})") << QByteArray(R"({"balanceSheet":[1]})")
        << QByteArray(R"({"totals":{"debit":"x","credit":null}})")
        << QByteArray(R"({"journalDifference":0.0,"journalBalanced":true,"equationDifference":0.0,)"
                      R"("balanceSheetBalanced":true,"summaryDifference":0.0,"summaryConsistent":true,)"
                      R"("debitTotal":0.0,"creditTotal":0.0})");
}

void TestErpBusinessRules::accountingConsistency()
{
    QFETCH(QByteArray, balanceSheet);
    QFETCH(QByteArray, summary);
    QFETCH(QByteArray, trialBalance);
    QFETCH(QByteArray, expected);
    const Json result = erpEvaluateAccountingConsistency(json(balanceSheet.constData()), json(summary.constData()),
                                                         json(trialBalance.constData()));
    const Json wanted = json(expected.constData());
    // Numbers compared as numbers: -0.0 and 0.0 are the same difference.
    for (const auto &[key, value] : wanted.items()) {
        // This has to come before the lookups below: reading a missing key through a const Json is
        // not allowed, and a failed QVERIFY2 leaves the test first.
        QVERIFY2(result.contains(key), key.c_str());
        if (value.is_boolean())
            QCOMPARE(result[key].get<bool>(), value.get<bool>());
        else
            QCOMPARE(result[key].get<double>(), value.get<double>());
    }
    // The loop sees the wanted keys only, so an additional key in the result would show up just in
    // this count.
    QCOMPARE(result.size(), wanted.size());
}

// Empty reports are enough, since the result has its full set of keys whatever the input. A Json
// type that sorted its keys would put balanceSheetBalanced first and fail here.
void TestErpBusinessRules::consistencyKeysKeepTheirOrder()
{
    const Json result = erpEvaluateAccountingConsistency(Json::object(), Json::object(), Json::object());
    QStringList keys;
    for (const auto &[key, value] : result.items())
        keys << QString::fromStdString(key);
    QCOMPARE(keys, QStringList({"journalDifference", "journalBalanced", "equationDifference", "balanceSheetBalanced",
                                "summaryDifference", "summaryConsistent", "debitTotal", "creditTotal"}));
}

KORVANE_TEST_APPLESS_MAIN(TestErpBusinessRules)

} // namespace tst_erpbusinessrules
#include "tst_erpbusinessrules.moc"
