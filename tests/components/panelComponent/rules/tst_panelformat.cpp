// What screens show for server values: money, numbers, dates, codes and IBANs.
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

namespace tst_panelformat {

using namespace korvane;

namespace {
// Values are written as JSON text in the tables: 1500, "99,9" (a text), null.
Json json(const QString &text) { return Json::parse(text.toStdString()); }
} // namespace

// Each test slot is fed by the _data slot of the same name, and the few without a table carry
// their cases in the body. Most tables hold the value as JSON text, which the json helper parses,
// so quotes inside the raw string make it a text and their absence makes it a number or null. The
// typed-number tables hold plain text instead, as it comes from a field. The .moc include at the
// end supplies the meta-object code for Q_OBJECT in a .cpp.
class TestPanelFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test knows this name: it calls the slot once before the tests and runs none of them if it
    // fails.
    void initTestCase();

    void money_data();
    void money();
    void number_data();
    void number();
    void readNumber_data();
    void readNumber();
    void readTypedNumber_data();
    void readTypedNumber();
    void readTypedMoney_data();
    void readTypedMoney();
    void typedNumberText_data();
    void typedNumberText();
    void questionWithFigures();
    void date_data();
    void date();
    void dateOnly_data();
    void dateOnly();
    void dateOnlyOfDateTimeKeepsItsOwnDay();
    void value_data();
    void value();
    void mapValue_data();
    void mapValue();
    void codeTexts_data();
    void codeTexts();
    void searchLower_data();
    void searchLower();
    void badgeTone_data();
    void badgeTone();
    void iban_data();
    void iban();
};

// The zone text has the POSIX form, where the number counts hours west of Greenwich, so -3 means
// UTC+3. The check that follows makes sure the zone has taken effect, as 23:30 UTC must read 02:30
// locally; otherwise the date rows would fail with puzzling differences.
void TestPanelFormat::initTestCase()
{
    // Three hours ahead of UTC all year, so the date rows read the same on every computer.
    test::useTimeZone("<+03>-3");
    QCOMPARE(QDateTime(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc()).toLocalTime().time(), QTime(2, 30));
}

// Covers three things at once: which values read as an amount, where the currency goes, and how
// the second decimal is rounded.
void TestPanelFormat::money_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lira by default") << "1500"
                                     << "TRY"
                                     << "₺1.500,00";
    // The minus sign stands before the symbol, and the currency code is matched without regard to
    // case.
    QTest::newRow("negative, code in small letters") << "-42.5"
                                                     << "try"
                                                     << "-₺42,50";
    QTest::newRow("text with comma, dollars") << R"("99,9")"
                                              << "USD"
                                              << "$99,90";
    QTest::newRow("euro millions") << "1000000"
                                   << "EUR"
                                   << "€1.000.000,00";
    // TRY, USD and EUR have a symbol in front in these rows; a code without one follows the amount
    // after a space.
    QTest::newRow("other code after the amount") << "12.3"
                                                 << "GBP"
                                                 << "12,30 GBP";
    QTest::newRow("other code in capitals") << "-7"
                                            << "chf"
                                            << "-7,00 CHF";
    QTest::newRow("usd in small letters") << "5"
                                          << "usd"
                                          << "$5,00";
    QTest::newRow("missing") << "null"
                             << "TRY"
                             << "-";
    QTest::newRow("unreadable text") << R"("abc")"
                                     << "TRY"
                                     << "-";
    // A point and a comma in the same stored text are not interpreted, so the amount is shown as
    // missing. The reader for typed amounts further down does accept this form.
    QTest::newRow("both separators do not read") << R"("1.234,56")"
                                                 << "TRY"
                                                 << "-";
    QTest::newRow("text with comma") << R"("1234,56")"
                                     << "TRY"
                                     << "₺1.234,56";
    // In stored text a point marks decimals just as a comma does.
    QTest::newRow("text with point") << R"("1234.56")"
                                     << "TRY"
                                     << "₺1.234,56";
    QTest::newRow("padded text") << R"("  12,5 ")"
                                 << "TRY"
                                 << "₺12,50";
    // A boolean must not be converted to 1 and shown as ₺1,00.
    QTest::newRow("true is no amount") << "true"
                                       << "TRY"
                                       << "-";
    QTest::newRow("grouping and rounding") << "1234567.891"
                                           << "TRY"
                                           << "₺1.234.567,89";
    // One eighth is exact in binary and so a true tie; rounding to the even digit would show
    // ₺0,12.
    QTest::newRow("exact half rounds up") << "0.125"
                                          << "TRY"
                                          << "₺0,13";
    QTest::newRow("exact half rounds up, 0.375") << "0.375"
                                                 << "TRY"
                                                 << "₺0,38";
    QTest::newRow("negative exact half away from zero") << "-0.125"
                                                        << "TRY"
                                                        << "-₺0,13";
    // The stored value is 2.67499999999999982, so 2,67 is right. Multiplying by 100 first would
    // hide this, because the product rounds to exactly 267.5 and would end at 2,68.
    QTest::newRow("2.675 stored below the half") << "2.675"
                                                 << "TRY"
                                                 << "₺2,67";
    QTest::newRow("1.005 stored below the half") << "1.005"
                                                 << "TRY"
                                                 << "₺1,00";
    // The nearest double lies a little above 999.995, so the amount rounds up. The carry runs
    // through all the nines, adds a digit and with it a grouping point.
    QTest::newRow("999.995 stored above the half") << "999.995"
                                                   << "TRY"
                                                   << "₺1.000,00";
    QTest::newRow("zero") << "0"
                          << "TRY"
                          << "₺0,00";
    // -0.0 equals 0 but keeps a sign bit, which must not appear as a minus in front of the amount.
    QTest::newRow("negative zero") << "-0.0"
                                   << "TRY"
                                   << "₺0,00";
}

void TestPanelFormat::money()
{
    QFETCH(QString, value);
    QFETCH(QString, currency);
    QFETCH(QString, expected);
    QCOMPARE(panelMoney(json(value), currency), expected);
}

// Plain numbers differ from money in two ways: thousands are not grouped, and decimals that are
// zero are dropped unless fixed is set.
void TestPanelFormat::number_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << "2"
                           << "-" << false << "2";
    QTest::newRow("one decimal") << "2.5"
                                 << "-" << false << "2,5";
    // 2.504 rounds to 2.50, and the closing zero then goes.
    QTest::newRow("rounded to two, zero dropped") << "2.504"
                                                  << "-" << false << "2,5";
    QTest::newRow("no grouping") << "1234.567"
                                 << "-" << false << "1234,57";
    QTest::newRow("fixed keeps both decimals") << "2"
                                               << "-" << true << "2,00";
    QTest::newRow("negative") << "-3.5"
                              << "-" << false << "-3,5";
    QTest::newRow("exact half rounds up") << "0.125"
                                          << "-" << false << "0,13";
    QTest::newRow("text with comma") << R"("3,75")"
                                     << "-" << false << "3,75";
    // Text that does not read as a number is passed through here, where panelMoney would show a
    // dash. Quantities with a unit thus stay visible.
    QTest::newRow("text with a unit shown as it is") << R"("12 adet")"
                                                     << "-" << false << "12 adet";
    QTest::newRow("grouped text shown as it is") << R"("1.234,5")"
                                                 << "-" << false << "1.234,5";
    QTest::newRow("missing") << "null"
                             << "-" << false << "-";
    // The fallback is shown as given; it is not formatted as a number.
    QTest::newRow("missing with own fallback") << "null"
                                               << "0" << false << "0";
    // Text made of spaces counts as missing, not as text to pass through.
    QTest::newRow("blank text") << R"("   ")"
                                << "yok" << false << "yok";
}

void TestPanelFormat::number()
{
    QFETCH(QString, value);
    QFETCH(QString, fallback);
    QFETCH(bool, fixed);
    QFETCH(QString, expected);
    QCOMPARE(panelNumber(json(value), fallback, fixed), expected);
}

// In rows that do not read, the expected number is only a filler and is not compared.
void TestPanelFormat::readNumber_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("expected");

    QTest::newRow("number") << "12" << true << 12.0;
    QTest::newRow("text with comma") << R"("1234,56")" << true << 1234.56;
    QTest::newRow("plus sign") << R"("+5")" << true << 5.0;
    // Stored text may use an exponent. The typed reader refuses the same "1e3".
    QTest::newRow("exponent") << R"("1e3")" << true << 1000.0;
    QTest::newRow("blank") << R"("  ")" << false << 0.0;
    QTest::newRow("word") << R"("abc")" << false << 0.0;
    // Qt's own conversion from text to double accepts "nan" and "inf", so they have to be turned
    // away separately, or they would reach sums and screens.
    QTest::newRow("not a number") << R"("nan")" << false << 0.0;
    QTest::newRow("infinity") << R"("inf")" << false << 0.0;
    QTest::newRow("thousands and decimals") << R"("1.234,56")" << false << 0.0;
    QTest::newRow("boolean") << "true" << false << 0.0;
    QTest::newRow("missing") << "null" << false << 0.0;
}

void TestPanelFormat::readNumber()
{
    QFETCH(QString, value);
    QFETCH(bool, reads);
    QFETCH(double, expected);
    const std::optional<double> number = panelReadNumber(json(value));
    // Settles first whether there is a value, since a mismatch ends the test here and an empty
    // optional must not be dereferenced below.
    QCOMPARE(number.has_value(), reads);
    if (reads)
        QCOMPARE(*number, expected);
}

// What a user types, the Turkish way: "." groups thousands, "," marks the decimals; a point that
// cannot be a grouping stays a decimal point; what is neither is refused, never guessed.
void TestPanelFormat::readTypedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("expected");

    // One to three digits, a point and exactly three digits form a group, so this is fifteen
    // hundred and not one and a half.
    QTest::newRow("1.500: thousands point") << "1.500" << true << 1500.0;
    QTest::newRow("1.500,25: thousands and decimals") << "1.500,25" << true << 1500.25;
    QTest::newRow("1,5: decimal comma") << "1,5" << true << 1.5;
    // A single digit after the point cannot be a group of thousands, which leaves the decimal
    // reading.
    QTest::newRow("1.5: decimal point") << "1.5" << true << 1.5;
    QTest::newRow("1 500: thousands space") << "1 500" << true << 1500.0;
    QTest::newRow("-2,5: negative") << "-2,5" << true << -2.5;
    QTest::newRow("0") << "0" << true << 0.0;
    QTest::newRow("blank: no value") << "" << false << 0.0;
    QTest::newRow("abc: refused") << "abc" << false << 0.0;
    QTest::newRow("1.234,50: import price") << "1.234,50" << true << 1234.5;
    // A point after the comma fits neither role, as grouping ends where the decimals begin.
    // Reading it as 12345.6 or as 12.3456 would be a guess.
    QTest::newRow("12,345.6: English, refused") << "12,345.6" << false << 0.0;
    QTest::newRow("spaces around") << " 1234,56 " << true << 1234.56;
    QTest::newRow("two decimals after a point") << "1.50" << true << 1.5;
    // Four digits are no group either, so the zeros are plain decimals.
    QTest::newRow("four decimals after a point") << "1.5000" << true << 1.5;
    // A comma does not group, however many digits follow. Set beside the first row, this shows
    // that 1,500 and 1.500 differ by a factor of a thousand.
    QTest::newRow("three decimals after a comma") << "1,500" << true << 1.5;
    // A thousands figure does not begin with a zero group, so the point is taken as decimal
    // although three digits follow.
    QTest::newRow("a group never starts with 0") << "0.500" << true << 0.5;
    // Four digits before the point are too many for a leading group, so the point is again
    // decimal.
    QTest::newRow("four digits before a point") << "1234.567" << true << 1234.567;
    QTest::newRow("negative thousands") << "-12.500" << true << -12500.0;
    QTest::newRow("two thousands points") << "1.234.567" << true << 1234567.0;
    QTest::newRow("two thousands spaces and decimals") << "1 234 567,8" << true << 1234567.8;
    // U+00A0 groups thousands like an ordinary space; text copied from formatted figures often
    // carries it.
    QTest::newRow("no-break space") << QStringLiteral("1\u00A0500") << true << 1500.0;
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("comma first") << ",5" << true << 0.5;
    QTest::newRow("-0 is 0") << "-0" << true << 0.0;
    QTest::newRow("blank spaces") << "  " << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    // The first point already groups thousands, so a second one cannot start the decimals.
    QTest::newRow("point after grouping") << "1.500.5" << false << 0.0;
    // With two points neither can be decimal, and the middle group has two digits instead of
    // three.
    QTest::newRow("groups out of threes") << "1.50.000" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    // Decimals may stand without a whole part, as in ",5", but a comma with nothing after it looks
    // like unfinished typing and gives no value.
    QTest::newRow("comma without decimals") << "1," << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("word") << "bin" << false << 0.0;
    QTest::newRow("percent sign") << "%20" << false << 0.0;
}

void TestPanelFormat::readTypedNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, reads);
    QFETCH(double, expected);
    const std::optional<double> number = panelReadTypedNumber(typed);
    QCOMPARE(number.has_value(), reads);
    if (reads) {
        QCOMPARE(*number, expected);
        // -0.0 == 0.0 is true, so the comparison above cannot see a stray sign. The sign bit may
        // be set only where a negative number is expected.
        QVERIFY(!std::signbit(*number) || expected < 0);
    }
}

// A typed amount of money is the kuruş figure that is confirmed and sent: the money text of what
// it reads is what was typed, rounded half away from zero on the digits typed.
void TestPanelFormat::readTypedMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("shown"); // panelMoney of what it reads

    // 12,345 has a comma and is therefore decimal, with its third digit exactly on the half. The
    // row "12.345: thousands" below has the same digits and reads a thousand times larger.
    QTest::newRow("12,345: half a kuruş up") << "12,345" << true << 12.35 << "₺12,35";
    QTest::newRow("0,004: under half a kuruş is zero") << "0,004" << true << 0.0 << "₺0,00";
    QTest::newRow("1.234,567: grouped, three decimals") << "1.234,567" << true << 1234.57 << "₺1.234,57";
    // The double nearest to 1.005 lies under the half and would round to 1.00, as the money table
    // shows. Rounding the typed digits themselves gives the 1.01 a user expects.
    QTest::newRow("1,005: rounded on the digits, not the double") << "1,005" << true << 1.01 << "₺1,01";
    QTest::newRow("0,995: up into the lira") << "0,995" << true << 1.0 << "₺1,00";
    // The carry passes every nine and lengthens the whole part, so the grouped text gains a digit
    // as well.
    QTest::newRow("9.999,999: up into a new digit") << "9.999,999" << true << 10000.0 << "₺10.000,00";
    QTest::newRow("-12,345: away from zero") << "-12,345" << true << -12.35 << "-₺12,35";
    // Rounding leaves nothing but the sign, and that has to go too, or the amount would be minus
    // zero.
    QTest::newRow("-0,004: zero without a sign") << "-0,004" << true << 0.0 << "₺0,00";
    // The grouping rules are the same as for typed numbers: four digits before the point make it
    // decimal, and only then is the third decimal rounded.
    QTest::newRow("1234.567: a point decimal") << "1234.567" << true << 1234.57 << "₺1.234,57";
    QTest::newRow("1.250,50: two decimals as typed") << "1.250,50" << true << 1250.5 << "₺1.250,50";
    QTest::newRow("1250,5") << "1250,5" << true << 1250.5 << "₺1.250,50";
    QTest::newRow("12.345: thousands") << "12.345" << true << 12345.0 << "₺12.345,00";
    QTest::newRow("100") << "100" << true << 100.0 << "₺100,00";
    QTest::newRow("blank: no value") << "" << false << 0.0 << "";
    QTest::newRow("English, refused") << "12,345.6" << false << 0.0 << "";
    QTest::newRow("word, refused") << "on iki" << false << 0.0 << "";
}

void TestPanelFormat::readTypedMoney()
{
    QFETCH(QString, typed);
    QFETCH(bool, reads);
    QFETCH(double, expected);
    QFETCH(QString, shown);
    const std::optional<double> amount = panelReadTypedMoney(typed);
    QCOMPARE(amount.has_value(), reads);
    // A refused text has no amount, so its expected and shown columns hold fillers that must not
    // be compared.
    if (!reads)
        return;
    QCOMPARE(*amount, expected);
    QVERIFY(!std::signbit(*amount) || expected < 0);
    // Ties the reader to the display: the amount that is sent and the text shown for it must agree
    // to the kuruş.
    QCOMPARE(panelMoney(Json(*amount)), shown);
    // Sent as JSON, the figure has no more than two decimals.
    const std::string sent = Json(*amount).dump();
    const std::size_t point = sent.find('.');
    // 12.35 is written "12.35": size 5, point at 2, and 5 − 2 − 1 = 2 decimals. The npos test has
    // to come first, since the unsigned subtraction means nothing when no point was found.
    QVERIFY2(point == std::string::npos || sent.size() - point - 1 <= 2, sent.c_str());
}

// A stored number offered for editing reads back as itself.
void TestPanelFormat::typedNumberText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << "8"
                           << "8";
    // One digit after a point is read back as a decimal, so the text can keep the point.
    QTest::newRow("a point that reads as one stays") << "2.5"
                                                     << "2.5";
    // Written as "1.125", the number would be read back as 1125, because three digits after a
    // point form a group. The comma removes that reading.
    QTest::newRow("three decimals: a comma") << "1.125"
                                             << "1,125";
    QTest::newRow("rate of three decimals") << "34.567"
                                            << "34,567";
    // Numeric text from the server has the same trap as a number and gets the same comma.
    QTest::newRow("numeric text as stored") << R"("1.125")"
                                            << "1,125";
    QTest::newRow("text that is no number") << R"("yok")"
                                            << "yok";
    // An empty text stands for no value, as the dash used on screens would be refused when read
    // back.
    QTest::newRow("missing") << "null"
                             << "";
}

void TestPanelFormat::typedNumberText()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString text = panelTypedNumberText(json(value));
    QCOMPARE(text, expected);
    // The way back is checked only where the stored value is a number, since "yok" and null have
    // none. Both sides are optionals, so a text that cannot be read back fails here too.
    if (const std::optional<double> stored = panelReadNumber(json(value)))
        QCOMPARE(panelReadTypedNumber(text), stored);
}

void TestPanelFormat::questionWithFigures()
{
    // The four lines cover a whole number, one decimal, three decimals and a line without the key.
    // The last is expected as 0, so that the figures still match the lines in number and order.
    const Json lines = Json::parse(R"([{"quantity":1500},{"quantity":2.5},{"quantity":1.125},{}])");
    // Figures are shown without grouping, with a decimal comma and with all three decimals kept.
    // The Fire line has no figures and leaves no trace in the question.
    QCOMPARE(panelQuestionWithFigures(QStringLiteral("Stok düşer."),
                                      {panelFiguresLine(QStringLiteral("Miktar"), panelFiguresOf(lines, "quantity")),
                                       panelFiguresLine(QStringLiteral("Fire"), {})}),
             QStringLiteral("Stok düşer.\n\nMiktar: 1500 / 2,5 / 1,125 / 0"));
    // With no figure lines at all, the question stays as it is, without the blank line that would
    // set them apart.
    QCOMPARE(panelQuestionWithFigures(QStringLiteral("Stok düşer."), {}), QStringLiteral("Stok düşer."));
}

// The expected times hold for the UTC+3 zone set in initTestCase. A text that cannot be read as a
// date is shown unchanged, so that nothing the server sent disappears.
void TestPanelFormat::date_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("UTC offset into the next year") << R"("2025-12-31T23:30:00+00:00")"
                                                   << "01.01.2026 02:30";
    // A date without a time is midnight in the local zone. Taken as UTC midnight, it would show
    // 03:00.
    QTest::newRow("date alone is local midnight") << R"("2025-03-15")"
                                                  << "15.03.2025 00:00";
    QTest::newRow("Z into the next day") << R"("2025-03-15T21:30:00Z")"
                                         << "16.03.2025 00:30";
    QTest::newRow("fractions of a second") << R"("2025-03-15T21:30:00.123456Z")"
                                           << "16.03.2025 00:30";
    // Without a zone the clock time is kept as written; no three hours are added.
    QTest::newRow("no zone is local time") << R"("2025-03-15T10:05:00")"
                                           << "15.03.2025 10:05";
    // 10:00 less 5:30 is 04:30 UTC, and three hours more make 07:30.
    QTest::newRow("other offset") << R"("2025-03-15T10:00:00+05:30")"
                                  << "15.03.2025 07:30";
    // 10:00 less 14 hours is 20:00 UTC on the day before, which is 23:00 local time.
    QTest::newRow("the widest offset") << R"("2025-03-15T10:00:00+14:00")"
                                       << "14.03.2025 23:00";
    // Fourteen hours is the last offset accepted. Past it the time is not converted at all, since
    // the result would be a plausible but wrong moment.
    QTest::newRow("an offset beyond 14 hours: the text") << R"("2025-03-15T10:00:00+15:00")"
                                                         << "2025-03-15T10:00:00+15:00";
    // The limit holds in both directions and counts the minutes: fourteen hours and thirty minutes
    // is already too far.
    QTest::newRow("an offset beyond 14 hours west: the text") << R"("2025-03-15T10:00:00-14:30")"
                                                              << "2025-03-15T10:00:00-14:30";
    // The 75 minutes are not carried over into an hour and a quarter; the whole text counts as
    // unreadable.
    QTest::newRow("offset minutes past 59: the text") << R"("2025-03-15T10:00:00+03:75")"
                                                      << "2025-03-15T10:00:00+03:75";
    QTest::newRow("space between date and time") << R"("2025-03-15 08:00:00Z")"
                                                 << "15.03.2025 11:00";
    QTest::newRow("basic form") << R"("20250315")"
                                << "15.03.2025 00:00";
    QTest::newRow("not a date: the text") << R"("yarın")"
                                          << "yarın";
    // The day is not rolled over into March, which would show a date nobody entered.
    QTest::newRow("impossible day: the text") << R"("2025-02-30")"
                                              << "2025-02-30";
    QTest::newRow("missing") << "null"
                             << "-";
    QTest::newRow("blank") << R"("  ")"
                           << "-";
}

void TestPanelFormat::date()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(panelDate(json(value)), expected);
}

void TestPanelFormat::dateOnly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Local time would make this 01.01.2026. A day on its own, such as that of a document, must
    // not move with the zone of the computer, so the date part is taken as written.
    QTest::newRow("the day the server wrote, not local") << R"("2025-12-31T23:30:00+00:00")"
                                                         << "31.12.2025";
    QTest::newRow("Z late in the day") << R"("2025-03-15T21:30:00Z")"
                                       << "15.03.2025";
    QTest::newRow("date alone") << R"("2025-03-15")"
                                << "15.03.2025";
    QTest::newRow("basic form") << R"("20250315")"
                                << "15.03.2025";
    // Text already in the display form comes through unchanged, so formatting a value twice does
    // no harm.
    QTest::newRow("already day.month.year") << R"("15.03.2025")"
                                            << "15.03.2025";
    QTest::newRow("missing") << "null"
                             << "-";
    QTest::newRow("blank") << R"("   ")"
                           << "-";
}

void TestPanelFormat::dateOnly()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(panelDateOnly(json(value)), expected);
}

void TestPanelFormat::dateOnlyOfDateTimeKeepsItsOwnDay()
{
    // One moment for both functions, chosen so that its UTC day and its local day fall in
    // different years.
    const QDateTime lateUtc(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc());
    // The QDateTime form keeps the day of the value's own zone, here UTC, in line with the text
    // form. The next check shows the same moment in local time, where the day has changed.
    QCOMPARE(panelDateOnly(lateUtc), QStringLiteral("31.12.2025"));
    QCOMPARE(panelDate(lateUtc), QStringLiteral("01.01.2026 02:30"));
    // A default QDateTime is invalid and is treated like a missing value.
    QCOMPARE(panelDateOnly(QDateTime()), QStringLiteral("-"));
}

void TestPanelFormat::value_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trimmed") << R"("  Ali  ")"
                             << "-"
                             << "Ali";
    QTest::newRow("spaces give the default fallback") << R"("   ")"
                                                      << "-"
                                                      << "-";
    QTest::newRow("spaces give the given fallback") << R"("   ")"
                                                    << "Yok"
                                                    << "Yok";
    QTest::newRow("missing") << "null"
                             << "Yok"
                             << "Yok";
    // Zero is a value of its own and must not be replaced by the fallback.
    QTest::newRow("number") << "0"
                            << "-"
                            << "0";
}

void TestPanelFormat::value()
{
    QFETCH(QString, value);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QCOMPARE(panelValue(json(value), fallback), expected);
}

// The rows try two keys in a fixed order, telephone before phone, and the first usable value is
// taken.
void TestPanelFormat::mapValue_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");

    // A text of blanks does not count as present, so the second key is asked.
    QTest::newRow("blank first key, phone second") << R"({"telephone": "  ", "phone": "0532 000 00 00"})"
                                                   << "0532 000 00 00";
    // A number 0 is a value, so it wins although phone holds something longer.
    QTest::newRow("number zero counts") << R"({"telephone": 0, "phone": "0532"})"
                                        << "0";
    // Blanks decide only whether a value counts; the value itself is not trimmed, unlike in
    // panelValue.
    QTest::newRow("taken as it stands, not trimmed") << R"({"telephone": " 0212 "})"
                                                     << " 0212 ";
    QTest::newRow("null skipped") << R"({"telephone": null, "phone": "0216"})"
                                  << "0216";
    QTest::newRow("none present") << R"({"fax": "1"})"
                                  << "-";
    // A value without keys gives the dash just as a record without the wanted keys does.
    QTest::newRow("not a record") << R"("text")"
                                  << "-";
}

void TestPanelFormat::mapValue()
{
    QFETCH(QString, record);
    QFETCH(QString, expected);
    QCOMPARE(panelMapValue(json(record), {QStringLiteral("telephone"), QStringLiteral("phone")}), expected);
}

// One table covers five lookups, and its first column names the one to call. They differ mostly in
// what they do with a code they do not know.
void TestPanelFormat::codeTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("status in small letters") << "status"
                                             << R"("cancelled")"
                                             << "İptal Edildi";
    // The capital of the dotless ı is a plain I, so "actıve" still finds ACTIVE once it is put
    // into capitals.
    QTest::newRow("status with dotless i") << "status"
                                           << R"("actıve")"
                                           << "Aktif";
    QTest::newRow("status padded") << "status"
                                   << R"(" PAID ")"
                                   << "Ödendi";
    QTest::newRow("status shared text") << "status"
                                        << R"("SUBMITTED")"
                                        << "Gönderildi";
    QTest::newRow("unknown status as it stands") << "status"
                                                 << R"("ON_HOLD")"
                                                 << "ON_HOLD";
    // Trimming and capitals serve the lookup; a code that is not found is shown trimmed but in the
    // case it came in.
    QTest::newRow("unknown status keeps its case") << "status"
                                                   << R"(" on_hold ")"
                                                   << "on_hold";
    QTest::newRow("missing status") << "status"
                                    << "null"
                                    << "-";
    QTest::newRow("account type") << "accountType"
                                  << R"("both")"
                                  << "Müşteri + Tedarikçi";
    QTest::newRow("unknown account type") << "accountType"
                                          << R"("OTHER")"
                                          << "OTHER";
    QTest::newRow("balance side") << "balanceSide"
                                  << R"("RECEIVABLE")"
                                  << "Alacağınız";
    QTest::newRow("balance side closed") << "balanceSide"
                                         << R"("closed")"
                                         << "Dengede";
    QTest::newRow("movement") << "movement"
                              << R"("sales_invoice")"
                              << "Satış Faturası";
    // Movements do not show unknown codes: they get a general text, and so does a missing value in
    // the next row, where the other tables give the code or a dash.
    QTest::newRow("unknown movement") << "movement"
                                      << R"("TRANSFER")"
                                      << "Cari Hareketi";
    QTest::newRow("missing movement") << "movement"
                                      << "null"
                                      << "Cari Hareketi";
    // Units by their names, as the products name them.
    QTest::newRow("unit piece code") << "unit"
                                     << R"("C62")"
                                     << "Adet";
    QTest::newRow("unit code in small letters") << "unit"
                                                << R"(" kgm ")"
                                                << "Kg";
    QTest::newRow("unit square metre") << "unit"
                                       << R"("MTK")"
                                       << "m²";
    QTest::newRow("unit hour") << "unit"
                               << R"("HUR")"
                               << "Saat";
    QTest::newRow("unit already a name") << "unit"
                                         << R"("Adet")"
                                         << "Adet";
    // Only codes are translated. A name, even in capitals, is no code and is not brought into the
    // table's spelling.
    QTest::newRow("unit name in capitals stays") << "unit"
                                                 << R"("ADET")"
                                                 << "ADET";
    // Units a user has named freely must survive, so an unlisted name is returned as it is.
    QTest::newRow("unit name outside the table") << "unit"
                                                 << R"("Koli")"
                                                 << "Koli";
    QTest::newRow("missing unit") << "unit"
                                  << "null"
                                  << "-";
}

void TestPanelFormat::searchLower_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // İ becomes a plain i. The general Unicode rule makes it an i followed by a combining dot,
    // which would lengthen the text and miss a typed "işlem".
    QTest::newRow("dotted capital") << "İŞLEM Geçmişi"
                                    << "işlem geçmişi";
    QTest::newRow("dotless capital") << "IŞIK"
                                     << "ışık";
    // Letters keep their marks, so a search for "cagri" does not find "çağrı".
    QTest::newRow("no ASCII folding") << "ÇAĞRI Ödeme"
                                      << "çağrı ödeme";
    QTest::newRow("one to one, spaces kept") << " İstanbul "
                                             << " istanbul ";
    QTest::newRow("other letters") << "SANAL POS 3"
                                   << "sanal pos 3";
}

void TestPanelFormat::searchLower()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(panelSearchLower(text), expected);
    // With equal lengths and letters mapped one to one, a position found in the lowered text is
    // the same position in the text shown.
    QCOMPARE(panelSearchLower(text).size(), text.size());
}

void TestPanelFormat::codeTexts()
{
    QFETCH(QString, table);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const Json code = json(value);
    QString text;
    // Table names not listed here end at the movement text, so a new table needs its own branch as
    // well as its rows.
    if (table == QLatin1String("status"))
        text = panelStatusText(code);
    else if (table == QLatin1String("accountType"))
        text = panelAccountTypeText(code);
    else if (table == QLatin1String("balanceSide"))
        text = panelBalanceSideText(code);
    else if (table == QLatin1String("unit"))
        text = panelUnitText(code);
    else
        text = panelAccountMovementText(code);
    QCOMPARE(text, expected);
}

void TestPanelFormat::badgeTone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");

    // The tones are stored as int, a type Qt Test can hold and print without the enum being
    // registered.
    const auto green = int(PanelBadgeTone::Green);
    const auto red = int(PanelBadgeTone::Red);
    const auto orange = int(PanelBadgeTone::Orange);
    const auto blue = int(PanelBadgeTone::Blue);
    for (const char *text : {"Aktif", "Kabul Edildi", "Ödendi", "Tamamlandı", "Dengede"})
        QTest::newRow(text) << QString::fromUtf8(text) << green;
    // "İptal Bekliyor" is red although "Bekliyor" alone is orange, so the cancellation has to be
    // decided before the waiting. The capitals of "İPTAL" must match too, including the dotted İ.
    for (const char *text : {"Reddedildi", "Hata", "İptal Bekliyor", "İptal Edildi", "Geri Alındı", "İPTAL"})
        QTest::newRow(text) << QString::fromUtf8(text) << red;
    // "Hazırlanıyor" is orange while its beginning, "Hazır", is blue in the next list. The two
    // must be told apart by more than a common start.
    for (const char *text : {"Taslak", "Bekliyor", "Ödeme Bekliyor", "Hazırlanıyor", "Yeni"})
        QTest::newRow(text) << QString::fromUtf8(text) << orange;
    // Blue is also where a text without a tone of its own ends up, as the unknown code ON_HOLD
    // shows.
    for (const char *text : {"Pasif", "Hazır", "Onaylandı", "Gönderildi", "ON_HOLD"})
        QTest::newRow(text) << QString::fromUtf8(text) << blue;
}

void TestPanelFormat::badgeTone()
{
    QFETCH(QString, text);
    QFETCH(int, tone);
    QCOMPARE(int(panelStatusBadgeTone(text)), tone);
}

void TestPanelFormat::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The result holds capitals and digits only, so an IBAN typed in groups compares equal to one
    // stored without them.
    QTest::newRow("spaces and dashes go") << "tr12 0001-0002"
                                          << "TR1200010002";
    // Ş and Ü are removed, not turned into S and U, which would put letters into the IBAN that
    // were not typed.
    QTest::newRow("Turkish letters go") << "tr12 ŞÜ 34"
                                        << "TR1234";
    // Both small forms have to end as the ASCII I. Turkish capitals would turn i into İ, which
    // would then be dropped like the other Turkish letters.
    QTest::newRow("dotless and dotted i become I") << "ıi99"
                                                   << "II99";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPanelFormat::iban()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(panelNormalizeIban(text), expected);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelFormat)

} // namespace tst_panelformat
#include "tst_panelformat.moc"
