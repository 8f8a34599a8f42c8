// The shared production and logistics texts: status, priority, route, stop, task, scan-session
// and handheld operation labels, the typed-quantity reader and the decimal writer the forms
// prefill with, and the usable quantity of a stock-balance row.
#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

#include <limits>

namespace tst_productionhelpers {

using namespace korvane;

namespace {

// Checks lookups and number conversions as plain input and output, without shared state. Each
// method whose name ends in _data fills a table, and Qt Test calls its namesake once per row,
// where QFETCH must ask for the same column names and types. This helper parses its argument as
// JSON text, which suits the stock rows; the label rows use Json("open") instead, which makes a
// string value without parsing. Json() is null and stands for a missing value or row.
Json json(const char *text) { return Json::parse(text); }

} // namespace

class TestProductionHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void textLabels_data();
    void textLabels();
    void decimalText_data();
    void decimalText();
    void availableStock_data();
    void availableStock();
    void withinStock();
};

void TestProductionHelpers::labels_data()
{
    // labels() compares this name in a chain whose last branch is the priority lookup, so a
    // misspelled name is looked up among the priorities and not reported as unknown.
    QTest::addColumn<QString>("function");
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("work order in lower case") << "production" << Json("in_progress") << "Üretimde";
    QTest::newRow("work order paused") << "production" << Json("PAUSED") << "Duraklatıldı";
    QTest::newRow("work order none") << "production" << Json() << "-";
    // Case is ignored when looking up a code, yet one that is not found comes back exactly as
    // given, not in capitals.
    QTest::newRow("work order mixed case outside") << "production" << Json("On_Hold") << "On_Hold";
    QTest::newRow("route none") << "route" << Json() << "-";
    QTest::newRow("route in lower case") << "route" << Json("in_progress") << "Yolda";
    QTest::newRow("route outside the table") << "route" << Json("ON_HOLD") << "ON_HOLD";
    // An empty text is still a value, so it does not turn into the dash that a null gets.
    QTest::newRow("route empty text stays empty") << "route" << Json("") << "";
    QTest::newRow("route blanks kept") << "route" << Json(" x ") << " x ";
    QTest::newRow("stop type") << "stopType" << Json("customer") << "Müşteri Ziyareti";
    QTest::newRow("job dispatched") << "job" << Json("DISPATCHED") << "Ekip Yolda";
    // The wording depends on the table: IN_PROGRESS is "Üretimde" for a work order, "Yolda" for a
    // route and this for a job.
    QTest::newRow("job in progress") << "job" << Json("IN_PROGRESS") << "Servis Devam Ediyor";
    QTest::newRow("priority urgent") << "priority" << Json("urgent") << "Acil";
    QTest::newRow("priority as a number") << "priority" << Json(3) << "3";
    QTest::newRow("priority none") << "priority" << Json() << "-";
    QTest::newRow("session open in lower case") << "session" << Json("open") << "Açık";
    QTest::newRow("session reversed") << "session" << Json("REVERSED") << "Geri Alındı";
    // PAUSED has a label among the work orders but none among the sessions, so here the code
    // itself is shown.
    QTest::newRow("session outside the table") << "session" << Json("PAUSED") << "PAUSED";
    QTest::newRow("session mixed case outside") << "session" << Json("Paused") << "Paused";
    QTest::newRow("session none") << "session" << Json() << "-";
    QTest::newRow("operation pick in lower case") << "operation" << Json("pick") << "Toplama / Çıkış Hazırlığı";
    QTest::newRow("operation receive") << "operation" << Json("RECEIVE") << "Mal Kabul Tarama";
    QTest::newRow("operation none") << "operation" << Json() << "-";
}

void TestProductionHelpers::labels()
{
    QFETCH(QString, function);
    QFETCH(Json, value);
    QFETCH(QString, label);
    QString shown;
    if (function == QLatin1String("production"))
        shown = productionStatusText(value);
    else if (function == QLatin1String("route"))
        shown = panelCodeLabel(logisticsRouteStatuses(), value);
    else if (function == QLatin1String("stopType"))
        shown = panelCodeLabel(logisticsStopTypes(), value);
    else if (function == QLatin1String("job"))
        shown = panelCodeLabel(fieldServiceStatuses(), value);
    else if (function == QLatin1String("session"))
        shown = panelCodeLabel(handheldSessionStatuses(), value);
    else if (function == QLatin1String("operation"))
        shown = panelCodeLabel(handheldOperations(), value);
    else
        shown = panelCodeLabel(fieldServicePriorities(), value);
    QCOMPARE(shown, label);
}

void TestProductionHelpers::textLabels_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("stop arrived in lower case") << true << "arrived"
                                                << "Adrese Ulaşıldı";
    QTest::newRow("stop outside the table") << true << "LOST"
                                            << "LOST";
    QTest::newRow("task done") << false << "DONE"
                               << "Tamamlandı";
    QTest::newRow("task pending") << false << "PENDING"
                                  << "Bekliyor";
    QTest::newRow("task outside the table") << false << "waiting"
                                            << "waiting";
}

void TestProductionHelpers::textLabels()
{
    QFETCH(bool, stop);
    QFETCH(QString, code);
    QFETCH(QString, label);
    QCOMPARE(panelCodeLabel(stop ? logisticsStopStatuses() : fieldServiceTaskStatuses(), code), label);
}

void TestProductionHelpers::decimalText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // What productionRemainderText() gives for the same value: the same text above zero, but a
    // bare "0" at zero and below, so -2.0 gives "0" where the plain writer gives "-2.0".
    QTest::addColumn<QString>("remainder");
    QTest::newRow("whole keeps .0") << 8.0 << "8.0"
                                    << "8.0";
    QTest::newRow("half") << 2.5 << "2.5"
                          << "2.5";
    // The sum of the doubles 0.1 and 0.2 is not the double 0.3, so the shortest digits that read
    // back as the same value need seventeen decimals.
    QTest::newRow("shortest of a sum") << 0.1 + 0.2 << "0.30000000000000004"
                                       << "0.30000000000000004";
    QTest::newRow("tenth") << 0.1 << "0.1"
                           << "0.1";
    QTest::newRow("large without an exponent") << 1e21 << "1000000000000000000000.0"
                                               << "1000000000000000000000.0";
    QTest::newRow("zero") << 0.0 << "0.0"
                          << "0";
    QTest::newRow("below zero") << -2.0 << "-2.0"
                                << "0";
    // A form would read "1.125" as eleven hundred and twenty-five.
    QTest::newRow("three decimals take a comma") << 1.125 << "1,125"
                                                 << "1,125";
}

void TestProductionHelpers::decimalText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, remainder);
    QCOMPARE(productionDecimalText(value), text);
    QCOMPARE(productionRemainderText(value), remainder);
}

void TestProductionHelpers::availableStock_data()
{
    QTest::addColumn<Json>("row");
    QTest::addColumn<double>("available");
    QTest::newRow("available as a text") << json(R"({"availableQuantity":"12.5","quantity":40})") << 12.5;
    // The text is refused as a whole and counts as 0; it is not read up to the comma as 12.
    QTest::newRow("a comma is no decimal point") << json(R"({"availableQuantity":"12,5"})") << 0.0;
    // A zero that is present is an answer. Treating it as missing would fall back to the quantity
    // and give 8.
    QTest::newRow("available zero wins") << json(R"({"availableQuantity":0,"quantity":8})") << 0.0;
    // Null counts as missing, so the result is 8 - 3 = 5, with the reserved amount read from its
    // text.
    QTest::newRow("available null: on hand less reserved")
        << json(R"({"availableQuantity":null,"quantity":8,"reservedQuantity":"3"})") << 5.0;
    // 2 - 5 stays -3: the shortfall is passed on to the caller and not raised to zero.
    QTest::newRow("more reserved than on hand") << json(R"({"quantity":2,"reservedQuantity":5})") << -3.0;
    QTest::newRow("blanks around the text") << json(R"({"availableQuantity":" 4.25 "})") << 4.25;
    QTest::newRow("unreadable on hand counts as 0") << json(R"({"quantity":"x","reservedQuantity":1})") << -1.0;
    QTest::newRow("empty row") << json("{}") << 0.0;
    QTest::newRow("no row") << Json() << 0.0;
}

void TestProductionHelpers::availableStock()
{
    QFETCH(Json, row);
    QFETCH(double, available);
    // QCOMPARE allows doubles a small relative difference, which shrinks to nothing around zero,
    // so the rows expecting 0.0 accept only zero itself.
    QCOMPARE(logisticsAvailableStock(row), available);
}

void TestProductionHelpers::withinStock()
{
    // An excess of 0.0000005 passes, while the 0.00001 of the next check does not, so the
    // tolerance lies between the two.
    QVERIFY(logisticsWithinStock(5.0000005, 5.0));
    QVERIFY(!logisticsWithinStock(5.00001, 5.0));
    // A limit of -3 is what the over-reserved row of availableStock_data() yields. It is compared
    // as it stands, and -4 lies below it.
    QVERIFY(logisticsWithinStock(-4, -3));
}

KORVANE_TEST_APPLESS_MAIN(TestProductionHelpers)

} // namespace tst_productionhelpers
#include "tst_productionhelpers.moc"
