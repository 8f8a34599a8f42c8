// The date a form sends is the calendar day the user sees: never shifted by a time-zone
// conversion, whatever zone the date-time carries.
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "support/testEntry.h"

#include <QTest>
#include <QTimeZone>

namespace tst_apidates {

using namespace korvane;

class TestApiDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownCalendarDay_data();
    void ownCalendarDay();
    void typedDate_data();
    void typedDate();
    void typedDay_data();
    void typedDay();
};

// The expected text is the day as written in the value's own zone, in the form year-month-day with
// leading zeros, so no row depends on where the test runs.
void TestApiDates::ownCalendarDay_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");

    const QDate newYear(2026, 1, 1);
    // In a zone ahead of UTC, 00:30 on 1 January is still 31 December in UTC. Converting before
    // taking the date would send the wrong day and even the wrong year.
    QTest::newRow("local, just after midnight (UTC is still the day before)")
        << QDateTime(newYear, QTime(0, 30), Qt::LocalTime) << "2026-01-01";
    QTest::newRow("local, just before midnight")
        << QDateTime(QDate(2025, 12, 31), QTime(23, 59), Qt::LocalTime) << "2025-12-31";
    QTest::newRow("UTC late in the day (local is already the next day)")
        << QDateTime(QDate(2026, 3, 9), QTime(22, 0), Qt::UTC) << "2026-03-09";
    // 01:00 on 4 July in New York is 05:00 UTC but 22:00 on 3 July in Los Angeles, so a conversion
    // to local time could lose a day.
    QTest::newRow("another zone") << QDateTime(QDate(2026, 7, 4), QTime(1, 0), QTimeZone("America/New_York"))
                                  << "2026-07-04";
    QTest::newRow("leap day, single-digit month") << QDateTime(QDate(2028, 2, 29), QTime(12, 0)) << "2028-02-29";
    QTest::newRow("year below 1000 keeps four digits") << QDateTime(QDate(999, 5, 6), QTime(12, 0)) << "0999-05-06";
    // An invalid date-time gives an empty text, which lets a caller pass an unset field straight
    // through.
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestApiDates::ownCalendarDay()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(apiDateText(value), expected);
}

// A date typed day first goes as year-month-day; anything else goes as typed, for the server to
// judge.
void TestApiDates::typedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks around") << " 5.3.2024 "
                                   << "2024-03-05";
    QTest::newRow("slashes, two digits") << "05/03/2024"
                                         << "2024-03-05";
    QTest::newRow("hyphens") << "5-3-2024"
                             << "2024-03-05";
    QTest::newRow("mixed separators") << "5.3/2024"
                                      << "2024-03-05";
    QTest::newRow("already year first") << "2024-03-05"
                                        << "2024-03-05";
    QTest::newRow("year first, unpadded: unchanged") << "2024-3-5"
                                                     << "2024-3-5";
    QTest::newRow("two-digit year: unchanged") << "5.3.24"
                                               << "5.3.24";
    // The parts are only rearranged and padded, so a day that does not exist goes out as
    // 2024-02-31. typedDay_data() holds the counterpart: there the same input gives no date.
    QTest::newRow("no calendar check") << "31.02.2024"
                                       << "2024-02-31";
    // The whole text has to match. A search inside it would find "05.3.2024" and silently drop the
    // leading 1.
    QTest::newRow("three-digit day: unchanged") << "105.3.2024"
                                                << "105.3.2024";
    QTest::newRow("text after the date: unchanged, trimmed") << " 5.3.2024 x "
                                                             << "5.3.2024 x";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestApiDates::typedDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(apiDateFromTyped(typed), expected);
}

// The day a date field's calendar starts on: what was typed when it names a real day.
void TestApiDates::typedDay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("shown style") << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("unpadded, blanks around") << " 5.3.2024 " << QDate(2024, 3, 5);
    QTest::newRow("server style") << "2024-03-05" << QDate(2024, 3, 5);
    // For the calendar an impossible day, a two-digit year and a blank field all come out as an
    // invalid QDate, and the caller has to check for that before using it.
    QTest::newRow("no such day") << "31.02.2024" << QDate();
    QTest::newRow("two-digit year") << "5.3.24" << QDate();
    QTest::newRow("blank") << "" << QDate();
}

void TestApiDates::typedDay()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QCOMPARE(dayFromTyped(typed), expected);
}

KORVANE_TEST_GUILESS_MAIN(TestApiDates)

} // namespace tst_apidates
#include "tst_apidates.moc"
