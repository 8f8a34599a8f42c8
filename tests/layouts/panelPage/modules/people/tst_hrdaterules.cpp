// The date a form sends is the calendar day the user sees: never shifted by a time-zone
// conversion, whatever zone the date-time carries.
#include "layouts/panelPage/modules/people/hrDateRules.h"

#include <QTest>
#include <QTimeZone>

using namespace korvane;

// Runs hrApiDate over date-times in local time, UTC and a named zone, and compares the text with
// the date part each value was built from. The data slot fills two columns, and the test slot runs
// once per row. The local and UTC rows sit close to midnight, where a conversion would move the
// day.
class TestHrDateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownCalendarDay_data();
    void ownCalendarDay();
};

void TestHrDateRules::ownCalendarDay_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");

    const QDate newYear(2026, 1, 1);
    // East of UTC a conversion would show: at UTC+3, 00:30 on 1 January is 21:30 UTC on 31
    // December.
    QTest::newRow("local, just after midnight (UTC is still the day before)")
        << QDateTime(newYear, QTime(0, 30), Qt::LocalTime) << "2026-01-01";
    QTest::newRow("local, just before midnight") << QDateTime(QDate(2025, 12, 31), QTime(23, 59), Qt::LocalTime)
                                                 << "2025-12-31";
    QTest::newRow("UTC late in the day (local is already the next day)")
        << QDateTime(QDate(2026, 3, 9), QTime(22, 0), Qt::UTC) << "2026-03-09";
    QTest::newRow("another zone") << QDateTime(QDate(2026, 7, 4), QTime(1, 0), QTimeZone("America/New_York"))
                                  << "2026-07-04";
    QTest::newRow("leap day, single-digit month") << QDateTime(QDate(2028, 2, 29), QTime(12, 0)) << "2028-02-29";
    QTest::newRow("year below 1000 keeps four digits") << QDateTime(QDate(999, 5, 6), QTime(12, 0)) << "0999-05-06";
    // A default-constructed QDateTime is invalid and gives empty text.
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestHrDateRules::ownCalendarDay()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(hrApiDate(value), expected);
}

QTEST_GUILESS_MAIN(TestHrDateRules)
#include "tst_hrdaterules.moc"
