// The dashboard's figures: compact scale money, date labels, the finance bars, the invoice
// trend's geometry and the distribution of invoice states.
#include "layouts/panelPage/professional/dashboardChartRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_dashboardchartrules {

using namespace korvane;
using namespace korvane::professional;

} // namespace tst_dashboardchartrules
// This macro specialises a Qt template, which has to happen at global scope. That is why the
// test's namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(korvane::professional::DashboardTone)
namespace tst_dashboardchartrules {

namespace {

Json parsed(const char *text) { return Json::parse(text); }

// Writes the points as "x,y" pairs parted by blanks, so one string holds a whole line's geometry.
// QString::arg prints a double with six significant digits: 18.5 stays "18.5", 166.0 becomes
// "166", and rounding noise far behind the point doesn't fail a comparison.
QString pointsText(const std::vector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(u' ');
}

// Turns a tone into text, so that expected tones can stand in string columns and a mismatch prints
// readable words. A tone without a case here yields an empty text, which matches no expected name;
// a new tone needs its own case.
QString toneName(DashboardTone tone)
{
    switch (tone) {
    case DashboardTone::primaryText:
        return QStringLiteral("primary");
    case DashboardTone::accent:
        return QStringLiteral("accent");
    case DashboardTone::success:
        return QStringLiteral("success");
    case DashboardTone::error:
        return QStringLiteral("error");
    case DashboardTone::warning:
        return QStringLiteral("warning");
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, in the order of declaration, except that a slot ending
// in _data fills the table for the slot of the same name and is run before it. Column names and
// types there must match the QFETCH calls here. Because the class has Q_OBJECT and is declared in
// a .cpp, the .moc has to be included at the end, outside the namespace.
class TestDashboardChartRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compactMoneyLabels_data();
    void compactMoneyLabels();
    void dateLabels_data();
    void dateLabels();
    void statusTones_data();
    void statusTones();
    void financeBars_data();
    void financeBars();
    void financeCardsFromAMalformedSummary();
    void financePeriod_data();
    void financePeriod();
    void trendTakesTheNewestTenOldestFirst();
    void trendChips_data();
    void trendChips();
    void trendFlatness_data();
    void trendFlatness();
    void lineChartGeometry_data();
    void lineChartGeometry();
    void lineChartGrid();
    void statusDistribution_data();
    void statusDistribution();
    void statusHeadingCountsAtMostAHundred_data();
    void statusHeadingCountsAtMostAHundred();
};

// The scale follows the amount's size: from a thousand on it is divided by 1000 and gets "B", in
// the millions it is divided by 1,000,000 and gets "Mn", and below that it is a whole number.
// 1234567 becomes 1.234567 and so "1,2 Mn". Scaled amounts keep one decimal even when it is zero,
// with a comma as the decimal sign.
void TestDashboardChartRules::compactMoneyLabels_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("label");

    // Qt Test turns a plain literal streamed into a row into a QString by way of UTF-8, so the
    // currency signs arrive intact in the QString columns.
    QTest::newRow("millions") << 1234567.0 << "TRY"
                              << "₺1,2 Mn";
    QTest::newRow("thousands") << 15300.0 << "TRY"
                               << "₺15,3 B";
    QTest::newRow("below a thousand in euro") << 950.0 << "EUR"
                                              << "€950";
    // The scale is picked from the raw amount, before rounding. 999.6 is below 1000, so it gets no
    // "B", although its rounded text has four digits.
    QTest::newRow("999.6 rounds to 1000 but stays whole") << 999.6 << "TRY"
                                                          << "₺1000";
    QTest::newRow("exactly a thousand") << 1000.0 << "TRY"
                                        << "₺1,0 B";
    // Only a currency with a known sign is written tight against the amount; a code is set off by
    // a blank.
    QTest::newRow("another currency keeps its code") << 2000.0 << "GBP"
                                                     << "GBP 2,0 B";
    QTest::newRow("dollar") << 42.0 << "USD"
                            << "$42";
    QTest::newRow("code in lower case") << 42.0 << "eur"
                                        << "€42";
    // 1250 / 1000 is 1.25, which a double holds exactly, so this is a true tie. Rounding half to
    // even would give 1,2 here.
    QTest::newRow("half a thousand rounds away from zero") << 1250.0 << "TRY"
                                                           << "₺1,3 B";
    QTest::newRow("negative half rounds away from zero") << -1250.0 << "TRY"
                                                         << "₺-1,3 B";
    QTest::newRow("negative millions keep the sign") << -2500000.0 << "TRY"
                                                     << "₺-2,5 Mn";
    // Another exact tie, now without scaling: -0.5 must go to -1, where rounding half to even
    // would lose the amount as 0.
    QTest::newRow("negative small amount") << -0.5 << "TRY"
                                           << "₺-1";
    // Rounding -0.4 gives a floating-point negative zero, which would print as "-0" if its sign
    // were kept.
    QTest::newRow("almost zero is not minus zero") << -0.4 << "TRY"
                                                   << "₺0";
    QTest::newRow("one, the scale of an all-negative chart") << 1.0 << "TRY"
                                                             << "₺1";
    // 999949 / 1000 is 999.949, which rounds down to 999,9, so the label stays at three digits
    // before the comma.
    QTest::newRow("just under a million in thousands") << 999949.0 << "TRY"
                                                       << "₺999,9 B";
}

void TestDashboardChartRules::compactMoneyLabels()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(QString, label);
    QCOMPARE(compactMoney(currency, amount), label);
}

// A label is day and month of the UTC date, without the year. Whatever can't be read as a date, be
// it empty, null, text or a number, gives "Tarih yok" instead of an empty label.
void TestDashboardChartRules::dateLabels_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");

    QTest::newRow("date alone") << Json("2024-03-05") << "05.03";
    QTest::newRow("date-time without zone is taken as written") << Json("2024-03-05T23:30:00") << "05.03";
    // In local time this would read 01.01 on a machine two or more hours east of UTC. The expected
    // 31.12 keeps the label independent of the machine's time zone.
    QTest::newRow("UTC date-time") << Json("2024-12-31T22:00:00Z") << "31.12";
    // 01:30 at three hours ahead of UTC is 22:30 UTC on the day before.
    QTest::newRow("offset moves the day back in UTC") << Json("2024-03-06T01:30:00+03:00") << "05.03";
    // 22:00 at five hours behind UTC is 03:00 UTC on the next day.
    QTest::newRow("negative offset moves the day on") << Json("2024-03-05T22:00:00-05:00") << "06.03";
    QTest::newRow("milliseconds") << Json("2024-07-09T10:00:00.123Z") << "09.07";
    QTest::newRow("blanks around") << Json(" 2024-03-05 ") << "05.03";
    QTest::newRow("empty") << Json("") << "Tarih yok";
    QTest::newRow("missing") << Json(nullptr) << "Tarih yok";
    QTest::newRow("not a date") << Json("yarın") << "Tarih yok";
    // 31 February must not roll over into March; a day the month doesn't have makes the whole
    // value unreadable.
    QTest::newRow("day out of range") << Json("2024-02-31") << "Tarih yok";
    // The digits would read as a date, but a JSON number isn't taken for one.
    QTest::newRow("a number") << Json(20240305) << "Tarih yok";
}

void TestDashboardChartRules::dateLabels()
{
    QFETCH(Json, value);
    QFETCH(QString, label);
    QCOMPARE(dashboardDateLabel(value), label);
}

// Three groups of states have tones of their own. Everything else falls back to accent, including
// DRAFT, which therefore looks the same as a state nobody knows. The match is exact, so callers
// with mixed case have to change it to upper case first, as the last row shows.
void TestDashboardChartRules::statusTones_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("tone");

    // The state serves as row name and as value, so a failing row names the state at fault.
    for (const char *state : {"DELIVERED", "ACCEPTED", "SENT"})
        QTest::newRow(state) << state << "success";
    for (const char *state : {"FAILED", "REJECTED", "CANCELLED"})
        QTest::newRow(state) << state << "error";
    for (const char *state : {"SENDING", "CANCEL_REQUESTED"})
        QTest::newRow(state) << state << "warning";
    QTest::newRow("draft") << "DRAFT"
                           << "accent";
    QTest::newRow("unknown") << "BILINMIYOR"
                             << "accent";
    QTest::newRow("lower case does not match") << "sent"
                                               << "accent";
}

void TestDashboardChartRules::statusTones()
{
    QFETCH(QString, state);
    QFETCH(QString, tone);
    QCOMPARE(toneName(dashboardStatusTone(state)), tone);
}

// The finance cards say which days their figures cover: the summary's own period, else all of it.
void TestDashboardChartRules::financePeriod_data()
{
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<QString>("text");
    // Null days and a missing period object have to read the same: no limit on either side.
    QTest::newRow("read without days") << QByteArray(R"({"period":{"from":null,"to":null},"profitLoss":{}})")
                                       << QStringLiteral("Dönem: Tüm kayıtlar (tarih sınırı yok)");
    QTest::newRow("no period at all") << QByteArray(R"({"profitLoss":{"revenue":5}})")
                                      << QStringLiteral("Dönem: Tüm kayıtlar (tarih sınırı yok)");
    QTest::newRow("both days") << QByteArray(R"({"period":{"from":"2026-01-01","to":"2026-12-16"}})")
                               << QStringLiteral("Dönem: 01.01.2026 - 16.12.2026");
    QTest::newRow("an end alone") << QByteArray(R"({"period":{"to":"2026-03-31"}})")
                                  << QStringLiteral("Dönem: 31.03.2026 tarihine kadar tüm kayıtlar");
    // An empty text counts as no day, just like null or an absent key, so only the start is named.
    QTest::newRow("a start alone") << QByteArray(R"({"period":{"from":"2026-03-01","to":""}})")
                                   << QStringLiteral("Dönem: 01.03.2026 tarihinden bu yana");
}

void TestDashboardChartRules::financePeriod()
{
    QFETCH(QByteArray, summary);
    QFETCH(QString, text);
    const Json map = Json::parse(summary.toStdString());
    QCOMPARE(dashboardFinancePeriodText(map), text);
    // Each card repeats the text of the summary's period. An empty list of cards would pass this
    // loop unnoticed; that there are two is checked in financeBars.
    for (const DashboardFinanceCardData &card : dashboardFinanceCards(map, QStringLiteral("TRY")))
        QCOMPARE(card.period, text);
}

// The column "card" is an index into the result: 0 is profit and loss, 1 is cash flow. Each
// fraction is the value's magnitude divided by the largest magnitude on the same card. For 1000,
// 1500 and -500 the scale is 1500, which gives 2/3, 1 and 1/3. The first two bars are accent
// whatever their sign; only the third, the net, turns to success or error.
void TestDashboardChartRules::financeBars_data()
{
    QTest::addColumn<Json>("summary");
    QTest::addColumn<int>("card");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<double>>("fractions");
    QTest::addColumn<QStringList>("tones");

    QTest::newRow("profit: revenue fills its bar")
        << parsed(R"({"profitLoss":{"revenue":1000,"expenses":400,"net":600}})") << 0
        << QStringList{"₺1.000,00", "₺400,00", "₺600,00"} << QList<double>{1.0, 0.4, 0.6}
        << QStringList{"accent", "accent", "success"};
    QTest::newRow("loss: the net's magnitude, in the error colour")
        << parsed(R"({"profitLoss":{"revenue":1000,"expenses":1500,"net":-500}})") << 0
        << QStringList{"₺1.000,00", "₺1.500,00", "-₺500,00"} << QList<double>{1000.0 / 1500, 1.0, 500.0 / 1500}
        << QStringList{"accent", "accent", "error"};
    // Numbers and decimal texts may be mixed within one section. The scale comes from the net
    // here, as 900 is the largest magnitude, so expenses fill 200 / 900 of their bar.
    QTest::newRow("net loss larger than the rest fills its bar")
        << parsed(R"({"profitLoss":{"revenue":0,"expenses":"200","net":"-900"}})") << 0
        << QStringList{"₺0,00", "₺200,00", "-₺900,00"} << QList<double>{0.0, 200.0 / 900, 1.0}
        << QStringList{"accent", "accent", "error"};
    QTest::newRow("net exactly zero is a success")
        << parsed(R"({"profitLoss":{"revenue":100,"expenses":100,"net":0}})") << 0
        << QStringList{"₺100,00", "₺100,00", "₺0,00"} << QList<double>{1.0, 1.0, 0.0}
        << QStringList{"accent", "accent", "success"};
    // With every value at zero a plain division by the largest would be 0 / 0. The bars must come
    // out as 0.0, not as NaN. The other sections present in the summary must not leak into this
    // card.
    QTest::newRow("cash flow missing: zeros and empty bars")
        << parsed(R"({"profitLoss":{"revenue":1},"inventory":{"value":2500}})") << 1
        << QStringList{"₺0,00", "₺0,00", "₺0,00"} << QList<double>{0.0, 0.0, 0.0}
        << QStringList{"accent", "accent", "success"};
    // Were the scale the largest signed value, it would be 300 and the outflow's bar would
    // overflow. By magnitude it is 600, so the bars are 0.5, 1 and 0.5.
    QTest::newRow("negative outflow still gets a bar by its size")
        << parsed(R"({"cashFlow":{"inflow":300,"outflow":-600,"net":-300}})") << 1
        << QStringList{"₺300,00", "-₺600,00", "-₺300,00"} << QList<double>{0.5, 1.0, 0.5}
        << QStringList{"accent", "accent", "error"};
    QTest::newRow("amounts as decimal texts")
        << parsed(R"({"cashFlow":{"inflow":"1250.5","outflow":"250.5","net":"1000"}})") << 1
        << QStringList{"₺1.250,50", "₺250,50", "₺1.000,00"} << QList<double>{1.0, 250.5 / 1250.5, 1000 / 1250.5}
        << QStringList{"accent", "accent", "success"};
}

void TestDashboardChartRules::financeBars()
{
    QFETCH(Json, summary);
    QFETCH(int, card);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, fractions);
    QFETCH(QStringList, tones);

    // The values go through the same steps for either card: one scale is worked out from all of
    // the card's values and then handed to each fraction, so the bars of one card can be compared
    // with each other.
    const std::vector<DashboardFinanceCardData> cards = dashboardFinanceCards(summary, QStringLiteral("TRY"));
    // A failing QCOMPARE returns from the test, so this also keeps the index below from reading
    // past the end of the vector.
    QCOMPARE(cards.size(), std::size_t(2));
    const std::vector<DashboardFinanceValue> &values = cards[std::size_t(card)].values;
    const double scale = dashboardFinanceScale(values);
    QStringList gotTexts, gotTones;
    QList<double> gotFractions;
    for (const DashboardFinanceValue &value : values) {
        gotTexts << value.text;
        gotFractions << dashboardFinanceFraction(value, scale);
        gotTones << toneName(dashboardFinanceTone(value));
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotTones, tones);
    // The lengths must agree before the loop indexes both lists.
    QCOMPARE(gotFractions.size(), fractions.size());
    // The tolerance is absolute because some expected fractions are 0.0, where a relative
    // comparison would accept nothing but zero itself. On failure the message shows the fraction
    // received.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qAbs(gotFractions[i] - fractions[i]) < 1e-9, qPrintable(QString::number(gotFractions[i])));
}

// A section of the wrong JSON type, here a text and an array, must count as empty: both cards
// still appear with their titles, labels and zeros. The inventory is well formed and is still
// read, which shows that one bad section doesn't spoil the others.
void TestDashboardChartRules::financeCardsFromAMalformedSummary()
{
    const std::vector<DashboardFinanceCardData> cards =
        dashboardFinanceCards(parsed(R"({"profitLoss":"x","cashFlow":[1,2],"inventory":{"value":"12.5"}})"),
                              QStringLiteral("EUR"));
    QCOMPARE(cards[0].title, QStringLiteral("Gelir & Gider Özeti"));
    QCOMPARE(cards[1].title, QStringLiteral("Nakit Akışı"));
    QStringList labels;
    for (const auto &card : cards)
        for (const DashboardFinanceValue &value : card.values)
            labels << value.label + u'=' + value.text;
    // The list fixes the order too: profit and loss first, then cash flow, each ending with its
    // net. The parentheses around the list are needed, since the preprocessor would otherwise
    // split it at its commas into further macro arguments.
    QCOMPARE(labels, (QStringList{"Gelir=€0,00", "Gider=€0,00", "Net Sonuç=€0,00", "Nakit Girişi=€0,00",
                                  "Nakit Çıkışı=€0,00", "Net Nakit=€0,00"}));
    QVERIFY(cards[0].footnote.isEmpty());
    // The stock value has no bar; it shows up only as the second card's footnote. The text "12.5"
    // is formatted like any amount, with two decimals.
    QCOMPARE(cards[1].footnote, QStringLiteral("Stok değeri: €12,50"));
}

void TestDashboardChartRules::trendTakesTheNewestTenOldestFirst()
{
    std::vector<Json> newestFirst;
    // Counting down builds the list newest first, f12 to f1. The first ten are f12 to f3, and
    // turning them round gives f3 to f12, so f1 and f2 drop out and time runs from left to right.
    for (int i = 12; i >= 1; --i)
        newestFirst.push_back(Json{{"id", "f" + std::to_string(i)}});
    const std::vector<Json> trend = dashboardTrendInvoices(newestFirst);
    QStringList ids;
    for (const Json &row : trend)
        ids << toQString(jsonText(row["id"]));
    QCOMPARE(ids, (QStringList{"f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"}));
    QCOMPARE(dashboardTrendInvoices({}).size(), std::size_t(0));
}

// A chip joins the date label with the document number. Each half has its own fallback, so an
// unreadable date doesn't cost the number, nor the other way round.
void TestDashboardChartRules::trendChips_data()
{
    QTest::addColumn<Json>("invoice");
    QTest::addColumn<QString>("chip");

    QTest::newRow("document number") << parsed(R"({"issueDate":"2024-03-05","documentNo":"KRV2024001","id":"x"})")
                                     << "05.03 • KRV2024001";
    // A number made of blanks counts as none. The invoice then shows as "Taslak", even though an
    // id is at hand that could have filled the gap.
    QTest::newRow("draft never named by its id")
        << parsed(R"({"issueDate":"2024-03-05","documentNo":"  ","id":"9795f13c-5d1e-4c1a-9a0e-2f7b7c1d0e11"})")
        << "05.03 • Taslak";
    QTest::newRow("draft without either") << parsed(R"({"issueDate":"bozuk"})") << "Tarih yok • Taslak";
}

void TestDashboardChartRules::trendChips()
{
    QFETCH(Json, invoice);
    QFETCH(QString, chip);
    QCOMPARE(dashboardTrendChip(invoice), chip);
}

void TestDashboardChartRules::trendFlatness_data()
{
    QTest::addColumn<Json>("rows");
    QTest::addColumn<bool>("flat");

    QTest::newRow("all zero") << parsed(R"([{"totals":{"grandTotalAmount":0}},{"totals":{"grandTotalAmount":"0"}}])")
                              << true;
    // Rows whose amount can't be reached still contribute a zero; they neither break the reading
    // nor make the trend look alive.
    QTest::newRow("totals not a map count as zero") << parsed(R"([{"totals":5},{"totals":null},{}])") << true;
    QTest::newRow("one amount") << parsed(
        R"([{"totals":{"grandTotalAmount":0}},{"totals":{"grandTotalAmount":"0.01"}}])")
                                << false;
    // Flat means that every amount is zero, not that none is above zero. A test on the largest
    // value alone would wrongly call -3 flat.
    QTest::newRow("negative is not flat") << parsed(R"([{"totals":{"grandTotalAmount":-3}}])") << false;
}

void TestDashboardChartRules::trendFlatness()
{
    QFETCH(Json, rows);
    QFETCH(bool, flat);
    // The rules take a vector of invoices, so the array's elements are copied out of the JSON
    // first.
    const std::vector<Json> list(rows.begin(), rows.end());
    QCOMPARE(dashboardTrendIsFlat(dashboardTrendValues(list)), flat);
}

// The scale's top is the largest value, or 1 if none is above zero. A point's x is 12 + i * width
// / (n - 1), and its y is 18 + height * (1 - value / top). For 500 of 1000 in the middle of three
// that gives x = 12 + 150 = 162 and y = 18 + 74 = 92. The margins take 22 from the box's width and
// 42 from its height.
void TestDashboardChartRules::lineChartGeometry_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("label");

    // A 322 × 190 box: plot width 300, plot height 148, from x 12 and y 18.
    const QSizeF box(322, 190);
    QTest::newRow("nothing to draw") << QList<double>{} << box << ""
                                     << "";
    // With a single value n - 1 is zero and there is no step to divide by, so the point goes to
    // the middle, 12 + 150. Being the largest value itself, it sits at the top.
    QTest::newRow("one invoice: a centred dot on the top line") << QList<double>{500} << box << "162,18"
                                                                << "₺500";
    QTest::newRow("rising line") << QList<double>{0, 500, 1000} << box << "12,166 162,92 312,18"
                                 << "₺1,0 B";
    // -500 / 1000 is -0.5, so y = 18 + 148 * 1.5 = 240. Points aren't clamped to the plot, nor
    // even to the box of height 190.
    QTest::newRow("a negative value lies below the base") << QList<double>{-500, 1000} << box << "12,240 312,18"
                                                          << "₺1,0 B";
    // Dividing by the largest value, -1, would turn the line upside down. With a top of 1 the
    // points land at 18 + 148 * 2 = 314 and 18 + 148 * 3 = 462.
    QTest::newRow("all negative: scale top 1, every point below the base")
        << QList<double>{-1, -2} << box << "12,314 312,462"
        << "₺1";
    QTest::newRow("all zero still has a scale of one") << QList<double>{0, 0} << box << "12,166 312,166"
                                                       << "₺1";
    // Taking the margins from 10 × 20 would leave a negative plot. Each side is held at 1 instead,
    // so x runs from 12 to 13 and the value 1 of 2 lies half a unit below the top.
    QTest::newRow("a box too small keeps a plot of one") << QList<double>{2, 1} << QSizeF(10, 20) << "12,18 13,18.5"
                                                         << "₺2";
}

void TestDashboardChartRules::lineChartGeometry()
{
    QFETCH(QList<double>, values);
    QFETCH(QSizeF, size);
    QFETCH(QString, points);
    QFETCH(QString, label);

    const DashboardLineChart chart =
        dashboardLineChart(std::vector<double>(values.cbegin(), values.cend()), size, QStringLiteral("TRY"));
    QCOMPARE(pointsText(chart.points), points);
    QCOMPARE(chart.scaleLabel, label);
    // Without values there is neither a grid nor a label to place, so the checks on the label's
    // position apply only to a chart with points.
    if (values.isEmpty()) {
        QVERIFY(chart.gridLines.empty());
        return;
    }
    QCOMPARE(chart.labelTopLeft, QPointF(12, 0));
    QCOMPARE(chart.labelMaxWidth, size.width() - 20);
}

// Four lines divide the plot's height of 148 into thirds, from the top at 18 to the base at 166,
// and each spans the full width from 12 to 312. QPointF compares with a small tolerance, so the
// thirds needn't match to the last bit.
void TestDashboardChartRules::lineChartGrid()
{
    const DashboardLineChart chart = dashboardLineChart({100, 50}, QSizeF(322, 190), QStringLiteral("TRY"));
    QCOMPARE(chart.scaleTop, 100.0);
    QCOMPARE(chart.gridLines.size(), std::size_t(4));
    const QList<double> ys{18, 18 + 148.0 / 3, 18 + 296.0 / 3, 166};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(chart.gridLines[std::size_t(i)].p1(), QPointF(12, ys[i]));
        QCOMPARE(chart.gridLines[std::size_t(i)].p2(), QPointF(312, ys[i]));
    }
}

// Each expected row reads state|label|count and share|tone, most frequent state first. A state
// without a translated label shows itself as its label.
void TestDashboardChartRules::statusDistribution_data()
{
    QTest::addColumn<Json>("statuses"); // one invoice per element; null: an invoice without a state
    QTest::addColumn<QStringList>("rows");

    Json sixtyForty = Json::array();
    // Thirty "SENT" and thirty "sent" must merge into one row of sixty. That row's tone is
    // success, which dashboardStatusTone grants only to the upper-case spelling.
    for (int i = 0; i < 60; ++i)
        sixtyForty.push_back(i % 2 ? "sent" : "SENT");
    for (int i = 0; i < 40; ++i)
        sixtyForty.push_back(nullptr);
    QTest::newRow("sixty sent in any case, forty without a state")
        << sixtyForty << QStringList{"SENT|Gönderildi|60 • %60|success", "BILINMIYOR|BILINMIYOR|40 • %40|accent"};

    // DRAFT and FAILED both occur twice. DRAFT comes first because it was met first, so the order
    // doesn't hinge on how a sort or a map treats equals.
    QTest::newRow("ties keep the order of first sight")
        << parsed(R"(["DRAFT","FAILED","FAILED","DRAFT","SENDING"])")
        << QStringList{"DRAFT|Taslak|2 • %40|accent", "FAILED|Hata|2 • %40|error",
                       "SENDING|Gönderiliyor|1 • %20|warning"};

    // Ten invoices in eight states: B and H come twice and lead, then the single ones follow in
    // order of sight until seven rows are full, which drops G. The shares are still of all ten
    // invoices, so the rows shown add up to 90 percent.
    QTest::newRow("only the seven most frequent")
        << parsed(R"(["A","B","C","D","E","F","G","H","H","B"])")
        << QStringList{"B|B|2 • %20|accent", "H|H|2 • %20|accent", "A|A|1 • %10|accent", "C|C|1 • %10|accent",
                       "D|D|1 • %10|accent", "E|E|1 • %10|accent", "F|F|1 • %10|accent"};

    QTest::newRow("blank state counts as unknown")
        << parsed(R"(["  ", "DELIVERED"])")
        << QStringList{"BILINMIYOR|BILINMIYOR|1 • %50|accent", "DELIVERED|Teslim Edildi|1 • %50|success"};
    // 7 / 8 is 87.5 and 1 / 8 is 12.5 percent, and both go up. The shares then add up to 101,
    // since each row is rounded by itself. Y leads although X was met first, as the count outranks
    // the order of sight.
    QTest::newRow("share of one in eight rounds half up")
        << parsed(R"(["X","Y","Y","Y","Y","Y","Y","Y"])") << QStringList{"Y|Y|7 • %88|accent", "X|X|1 • %13|accent"};
    QTest::newRow("no invoices") << Json::array() << QStringList{};
}

void TestDashboardChartRules::statusDistribution()
{
    QFETCH(Json, statuses);
    QFETCH(QStringList, rows);

    std::vector<Json> list;
    // Each element becomes a small invoice. For null the status key is left out altogether, so the
    // rules meet a missing key and not a null value.
    for (const Json &status : statuses) {
        Json row = Json::object();
        row["id"] = "x";
        if (!status.is_null())
            row["status"] = status;
        list.push_back(row);
    }
    QStringList got;
    // Joining the fields lets one comparison cover text, order and number of rows at once.
    for (const DashboardStatusRow &row : dashboardStatusRows(list))
        got << QStringList{row.state, row.label, row.countText, toneName(row.tone)}.join(u'|');
    QCOMPARE(got, rows);
}

// The number in the heading is the smaller of the count and 100, so 140 invoices are announced as
// the newest 100.
void TestDashboardChartRules::statusHeadingCountsAtMostAHundred_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("heading");
    QTest::newRow("hundred") << 100 << "En yeni 100 faturanın mevcut işlem durumlarının dağılımını gösterir.";
    QTest::newRow("three") << 3 << "En yeni 3 faturanın mevcut işlem durumlarının dağılımını gösterir.";
    QTest::newRow("more than a hundred") << 140
                                         << "En yeni 100 faturanın mevcut işlem durumlarının dağılımını gösterir.";
}

void TestDashboardChartRules::statusHeadingCountsAtMostAHundred()
{
    QFETCH(int, count);
    QFETCH(QString, heading);
    QCOMPARE(dashboardStatusHeading(std::size_t(count)), heading);
}

KORVANE_TEST_GUILESS_MAIN(TestDashboardChartRules)

} // namespace tst_dashboardchartrules
#include "tst_dashboardchartrules.moc"
