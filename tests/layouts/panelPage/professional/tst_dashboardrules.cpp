// The professional dashboard's decisions: screen state, section plan, flow widths, metric
// cards, recent-use groups and quick access.
#include "layouts/panelPage/professional/dashboardRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_dashboardrules {

using namespace korvane;
using namespace korvane::professional;

} // namespace tst_dashboardrules
// Feeds literal inputs to the dashboard's rule functions and compares the whole result, without
// building a widget. Most tests come in pairs: the _data slot fills a table, then Qt Test runs the
// slot of the same name once per row, which fetches the columns by name. Small helpers turn JSON
// text into rule input and flatten results into strings, so one comparison covers content and
// order together. Tests share no state. The metatype macro must stand at global scope, so the
// namespace is closed and reopened around it.
Q_DECLARE_METATYPE(korvane::professional::DashboardScreenState)
namespace tst_dashboardrules {

namespace {

Json parsed(const char *text) { return Json::parse(text); }

// Copies the elements of a JSON array into a vector in their written order, the form in which the
// rules take their lists.
std::vector<Json> listOf(const char *text)
{
    // The parsed array needs a name: begin and end below must come from one and the same object.
    const Json rows = Json::parse(text);
    return std::vector<Json>(rows.begin(), rows.end());
}

// Keeps the order of the entries, so comparing the result checks both which modules were chosen
// and where they stand.
QStringList keysOf(const std::vector<Json> &entries)
{
    QStringList keys;
    for (const Json &entry : entries)
        keys << toQString(jsonText(entry["key"]));
    return keys;
}

// Lets a failed comparison print a word instead of a number. Every tone other than success and
// error comes out as "primary", so a further tone would need its own branch to be told apart here.
QString toneName(DashboardTone tone)
{
    return tone == DashboardTone::success ? QStringLiteral("success")
           : tone == DashboardTone::error ? QStringLiteral("error")
                                          : QStringLiteral("primary");
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test runs only if it is declared as a
// private slot, and its table is used only if it has the same name plus "_data". Because this
// Q_OBJECT class lives in a .cpp file, the .moc file has to be included at the end.
class TestDashboardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenState_data();
    void screenState();
    void sectionPlan_data();
    void sectionPlan();
    void flowColumns_data();
    void flowColumns();
    void setupProgress_data();
    void setupProgress();
    void goalTilesQueryTheQuickCommand();
    void metricCards_data();
    void metricCards();
    void netResultColour_data();
    void netResultColour();
    void entityIcons_data();
    void entityIcons();
    void recentGroups();
    void recentGroupsAllEmptyDrawNothing();
    void quickAccess_data();
    void quickAccess();
};

// Together the rows fix an order of precedence. A running load with nothing read gives loading,
// even over an old error; otherwise an error text gives error, even when figures are there;
// everything else is content.
void TestDashboardRules::screenState_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("invoices");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("anyRead");
    QTest::addColumn<QString>("error");
    QTest::addColumn<DashboardScreenState>("state");

    using S = DashboardScreenState;
    QTest::newRow("first load, nothing yet") << true << false << false << false << "" << S::loading;
    QTest::newRow("reload with invoices keeps the dashboard") << true << true << false << true << "" << S::content;
    QTest::newRow("reload with a summary keeps the dashboard") << true << false << true << true << "" << S::content;
    // Neither invoices nor a summary here: anyRead alone is enough to keep the dashboard on screen
    // during a reload.
    QTest::newRow("reload with only counts keeps the dashboard") << true << false << false << true << "" << S::content;
    QTest::newRow("every attempted read failed")
        << false << false << false << false << "Sunucuya ulaşılamadı" << S::error;
    QTest::newRow("loading wins over an old error") << true << false << false << false << "x" << S::loading;
    QTest::newRow("reload over an error with figures shows the error")
        << true << true << false << true << "x" << S::error;
    // With no load running and no error text, an empty dashboard still counts as content, so a
    // user without rights doesn't get stuck on the loading state or see an error.
    QTest::newRow("loaded, no permission at all") << false << false << false << false << "" << S::content;
}

void TestDashboardRules::screenState()
{
    QFETCH(bool, loading);
    QFETCH(bool, invoices);
    QFETCH(bool, summary);
    QFETCH(bool, anyRead);
    QFETCH(QString, error);
    QFETCH(DashboardScreenState, state);
    // The braces fill the input by position. Its first four values are all bool, so the compiler
    // would not notice two of them being swapped.
    QCOMPARE(dashboardScreenState({loading, invoices, summary, anyRead, error}), state);
}

// Each expected entry is written as "key:gap", the gap being the space before that section. Goals
// has 14 and the other sections 18.
void TestDashboardRules::sectionPlan_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("plan"); // key:gap

    const QStringList all{"gettingStarted", "goals", "metrics", "financial", "invoices", "recent", "quickAccess"};
    QTest::newRow("default order") << all << QStringList{}
                                   << QStringList{"gettingStarted:18", "goals:14",  "metrics:18",    "financial:18",
                                                  "invoices:18",       "recent:18", "quickAccess:18"};
    // The gap goes with the section and not with its position: quickAccess keeps its 18 when it
    // comes first, and goals keeps 14. Sections absent from the stored order are not added.
    QTest::newRow("stored order is followed") << QStringList{"quickAccess", "goals", "metrics"} << QStringList{}
                                              << QStringList{"quickAccess:18", "goals:14", "metrics:18"};
    // A hidden section takes its own gap with it, while the gaps of the remaining ones don't
    // change.
    QTest::newRow("hidden sections take no room")
        << all << QStringList{"goals", "financial", "recent"}
        << QStringList{"gettingStarted:18", "metrics:18", "invoices:18", "quickAccess:18"};
    // Keys are matched with their case: "Goals" is dropped like the unknown "weather", and only
    // "goals" gets a slot.
    QTest::newRow("unknown key draws nothing") << QStringList{"metrics", "weather", "Goals", "goals"} << QStringList{}
                                               << QStringList{"metrics:18", "goals:14"};
    QTest::newRow("all hidden") << all << all << QStringList{};
}

void TestDashboardRules::sectionPlan()
{
    QFETCH(QStringList, order);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, plan);
    QStringList got;
    // Key and gap go into one string, so a failure shows a wrong order and a wrong gap in the same
    // comparison.
    for (const DashboardSectionSlot &slot : dashboardSectionPlan(order, hidden))
        got << slot.key + u':' + QString::number(slot.gapBefore);
    QCOMPARE(got, plan);
}

// Goal tiles stand in three columns from 960, two from 560 and one below that; metric cards in
// three from 1080, two from 620 and one below. Each limit is tested at its exact width and one
// pixel under, so a changed comparison operator fails a row.
void TestDashboardRules::flowColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("goals");
    QTest::addColumn<double>("goalWidth");
    QTest::addColumn<int>("metrics");
    QTest::addColumn<double>("metricWidth");

    // An item's width is the full width less the gaps between columns, divided by the columns.
    // Three goal tiles have two gaps of 9: (1200 - 18) / 3 = 394. Metric cards have gaps of 10:
    // (1200 - 20) / 3 = 393.33. Dividing by 3.0 keeps the fraction.
    QTest::newRow("wide") << 1200 << 3 << (1200 - 18) / 3.0 << 3 << (1200 - 20) / 3.0;
    QTest::newRow("at 1080") << 1080 << 3 << (1080 - 18) / 3.0 << 3 << (1080 - 20) / 3.0;
    QTest::newRow("just under 1080") << 1079 << 3 << (1079 - 18) / 3.0 << 2 << (1079 - 10) / 2.0;
    QTest::newRow("at 960") << 960 << 3 << (960 - 18) / 3.0 << 2 << 475.0;
    // Goal tiles drop to two columns here, leaving a single gap: (959 - 9) / 2 = 475, against (959
    // - 10) / 2 = 474.5 for the metric cards.
    QTest::newRow("just under 960") << 959 << 2 << 475.0 << 2 << 474.5;
    QTest::newRow("at 620") << 620 << 2 << 305.5 << 2 << 305.0;
    QTest::newRow("just under 620") << 619 << 2 << 305.0 << 1 << 619.0;
    QTest::newRow("at 560") << 560 << 2 << 275.5 << 1 << 560.0;
    QTest::newRow("narrow") << 559 << 1 << 559.0 << 1 << 559.0;
}

void TestDashboardRules::flowColumns()
{
    QFETCH(int, width);
    QFETCH(int, goals);
    QFETCH(double, goalWidth);
    QFETCH(int, metrics);
    QFETCH(double, metricWidth);
    QCOMPARE(dashboardGoalColumns(width), goals);
    // Takes the expected column count instead of the computed one, so the width formula is checked
    // independently of the column rule.
    QCOMPARE(dashboardFlowItemWidth(width, goals, 9), goalWidth);
    QCOMPARE(dashboardMetricColumns(width), metrics);
    QCOMPARE(dashboardFlowItemWidth(width, metrics, 10), metricWidth);
}

// The percentage is rounded to a whole number, with the sign in front: 3 / 7 is 42.86 and gives
// %43.
void TestDashboardRules::setupProgress_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("three of seven") << 3.0 / 7 << "Kurulum ilerlemesi: %43";
    QTest::newRow("none") << 0.0 << "Kurulum ilerlemesi: %0";
    QTest::newRow("all") << 1.0 << "Kurulum ilerlemesi: %100";
    // 0.125 is exact in binary, so 12.5 is a true half and the row tests the rounding rule itself;
    // rounding halves to even would give 12.
    QTest::newRow("a half rounds up") << 0.125 << "Kurulum ilerlemesi: %13";
    QTest::newRow("one of six") << 1.0 / 6 << "Kurulum ilerlemesi: %17";
}

void TestDashboardRules::setupProgress()
{
    QFETCH(double, progress);
    QFETCH(QString, text);
    QCOMPARE(dashboardSetupProgressText(progress), text);
}

// Fixes the titles, their search words and the tile order. The widget test that clicks the tile at
// index 2 expects "stok", the third query here.
void TestDashboardRules::goalTilesQueryTheQuickCommand()
{
    QStringList rows;
    for (const DashboardGoal &goal : dashboardGoals())
        rows << goal.title + u'>' + goal.query;
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(rows, (QStringList{"Satış yapmak istiyorum>satış", "Müşteri / para takibi>cari",
                                "Stoklarımı yönetmek istiyorum>stok", "Personelimi yönetmek istiyorum>personel",
                                "Üretim yapmak istiyorum>üretim", "Raporlara bakmak istiyorum>rapor"}));
}

// Each flag decides on one card, and the cards keep the fixed order of the flags whichever of them
// are set.
void TestDashboardRules::metricCards_data()
{
    QTest::addColumn<QList<bool>>("flags"); // invoices, accounts, products, stock, counter, summary
    QTest::addColumn<QStringList>("cards"); // title=value

    QTest::newRow("no read allowed: no card") << QList<bool>{false, false, false, false, false, false} << QStringList{};
    // The product total is 0 and still gets its card: a read that succeeded with zero differs from
    // one that was not made.
    QTest::newRow("every read") << QList<bool>{true, true, true, true, true, true}
                                << QStringList{"Toplam Fatura=12500", "Cari Hesap=48",        "Ürün Kartı=0",
                                               "Stok Bakiyesi=7",     "E-Belge Kontörü=79,5", "Net Sonuç=-₺1.250,75"};
    QTest::newRow("only counter and stock") << QList<bool>{false, false, false, true, true, false}
                                            << QStringList{"Stok Bakiyesi=7", "E-Belge Kontörü=79,5"};
}

// Every figure is filled in for every row and only the flags vary, so a missing card can only come
// from its flag.
void TestDashboardRules::metricCards()
{
    QFETCH(QList<bool>, flags);
    QFETCH(QStringList, cards);
    DashboardFigures figures;
    figures.invoicesOk = flags[0];
    figures.accountsOk = flags[1];
    figures.productsOk = flags[2];
    figures.stockOk = flags[3];
    figures.counterOk = flags[4];
    figures.summaryOk = flags[5];
    figures.invoiceTotal = 12500; // whole numbers are written without grouping
    figures.accountTotal = 48;
    figures.productTotal = 0;
    figures.stockBalanceTotal = 7;
    figures.creditText = QStringLiteral("79,5");
    // The net result arrives as text here and as a number in other rows; both must be read. As
    // money it gets a dot for thousands and a comma for decimals, -1250.75 becoming "-₺1.250,75",
    // unlike the plain totals above.
    figures.summary = parsed(R"({"profitLoss":{"net":"-1250.75"}})");
    figures.currencyCode = QStringLiteral("TRY");
    QStringList got;
    for (const DashboardMetric &metric : dashboardMetrics(figures))
        got << metric.title + u'=' + metric.value;
    QCOMPARE(got, cards);
}

// Only a negative net result is coloured as an error; exactly zero already counts as success.
void TestDashboardRules::netResultColour_data()
{
    QTest::addColumn<Json>("summary");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tone");
    QTest::newRow("negative") << parsed(R"({"profitLoss":{"net":-500}})") << "-₺500,00"
                              << "error";
    QTest::newRow("exactly zero") << parsed(R"({"profitLoss":{"net":0}})") << "₺0,00"
                                  << "success";
    QTest::newRow("positive text") << parsed(R"({"profitLoss":{"net":"600"}})") << "₺600,00"
                                   << "success";
    // Value and tone part ways here: the missing figure is shown as "-", yet it is coloured as
    // zero would be.
    QTest::newRow("missing net reads as zero") << parsed(R"({"profitLoss":{}})") << "-"
                                               << "success";
    // A number where an object is expected must give the same card as a missing net result.
    QTest::newRow("profitLoss not a map") << parsed(R"({"profitLoss":7})") << "-"
                                          << "success";
}

void TestDashboardRules::netResultColour()
{
    QFETCH(Json, summary);
    QFETCH(QString, value);
    QFETCH(QString, tone);
    DashboardFigures figures;
    // Only the summary is marked as read. The single card expected below also relies on the other
    // flags starting out false.
    figures.summaryOk = true;
    figures.summary = summary;
    figures.currencyCode = QStringLiteral("TRY");
    const std::vector<DashboardMetric> cards = dashboardMetrics(figures);
    // Also guards the indexing: a failed QCOMPARE returns from the test, so cards[0] is never
    // reached on an empty list.
    QCOMPARE(cards.size(), std::size_t(1));
    QCOMPARE(cards[0].value, value);
    QCOMPARE(toneName(cards[0].tone), tone);
}

// The icon travels as an int, which spares the enum a metatype declaration of its own.
void TestDashboardRules::entityIcons_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("icon");
    QTest::newRow("Cari") << "Cari" << int(DashboardIcon::people);
    QTest::newRow("Ürün") << "Ürün" << int(DashboardIcon::box);
    QTest::newRow("Fatura") << "Fatura" << int(DashboardIcon::document);
    QTest::newRow("Personel") << "Personel" << int(DashboardIcon::badge);
    QTest::newRow("İş Emri") << "İş Emri" << int(DashboardIcon::factory);
    // The type is compared exactly: lower-case "cari" misses the people icon and falls back to
    // history, like the unknown type in the next row.
    QTest::newRow("case counts") << "cari" << int(DashboardIcon::history);
    QTest::newRow("other") << "Teklif" << int(DashboardIcon::history);
}

void TestDashboardRules::entityIcons()
{
    QFETCH(QString, type);
    QFETCH(int, icon);
    QCOMPARE(int(dashboardEntityIcon(type)), icon);
}

void TestDashboardRules::recentGroups()
{
    // Seven records, one more than the group may show. The second has no title and the later ones
    // no type, to cover incomplete entries.
    const std::vector<Json> entities =
        listOf(R"([{"title":"Ada Ltd","type":"Cari"},{"type":"Fatura"},{"title":"3"},{"title":"4"},{"title":"5"},
                   {"title":"6"},{"title":"7"}])");
    const std::vector<Json> reports = listOf(R"([{"key":"karzarar","title":"Kâr / Zarar","icon":"analytics"}])");
    const std::vector<Json> used =
        listOf(R"([{"key":"cari","title":"Cari Hesaplar","icon":"groups","usageCount":12}])");
    // The arguments are records, modules, reports and most used modules, in that order; the empty
    // second list is the modules group.
    const std::vector<DashboardChipGroup> groups = dashboardRecentGroups(entities, {}, reports, used);

    QStringList labels;
    for (const DashboardChipGroup &group : groups)
        labels << group.label + u':' + QString::number(group.gapBefore) + u':' + QString::number(group.chips.size());
    // The recent modules group has no entries and is left out; records stop at six.
    QCOMPARE(labels, (QStringList{"Son açılan kayıtlar:12:6", "Favori raporlar:13:1", "En sık kullandıklarınız:13:1"}));
    // The comparison above has already fixed the number of groups and chips, so the indexes from
    // here on are in range.
    QCOMPARE(groups[0].chips[0].label, QStringLiteral("Ada Ltd"));
    QCOMPARE(int(groups[0].chips[0].icon), int(DashboardIcon::people));
    QCOMPARE(groups[0].chips[0].action, DashboardChipAction::openRecord);
    // A record without a title still gets a chip, labelled "-".
    QCOMPARE(groups[0].chips[1].label, QStringLiteral("-"));
    // Favourite reports get the outline star, although the entry itself names the "analytics"
    // icon.
    QCOMPARE(int(groups[1].chips[0].icon), int(DashboardIcon::starOutline));
    QCOMPARE(groups[1].chips[0].action, DashboardChipAction::selectModule);
    // The tooltip is built from usageCount, and the icon name below is handed on from the entry as
    // it is.
    QCOMPARE(groups[2].chips[0].tooltip, QStringLiteral("12 kez açıldı"));
    QCOMPARE(groups[2].chips[0].iconName, QStringLiteral("groups"));
}

// With all four lists empty there must be no group at all, not four groups without chips.
void TestDashboardRules::recentGroupsAllEmptyDrawNothing() { QVERIFY(dashboardRecentGroups({}, {}, {}, {}).empty()); }

// Favourites come first, then the visible modules in their given order, up to six in all. The
// dashboard itself, modules that are not live and those with an outside link are left out.
void TestDashboardRules::quickAccess_data()
{
    QTest::addColumn<Json>("favorites");
    QTest::addColumn<Json>("visible");
    QTest::addColumn<QStringList>("keys");

    const Json visible = parsed(R"([{"key":"dashboard","live":true},{"key":"cari","live":true},
        {"key":"stok","live":true},{"key":"fatura","live":false},{"key":"web","live":true,"externalUrl":"https://x"},
        {"key":"depo","live":true},{"key":"teklif","live":true},{"key":"pos","live":true},{"key":"sms","live":true},
        {"key":"banka","live":true}])");
    // Of the ten modules, dashboard, fatura (not live) and web (outside link) drop out. Seven
    // remain, and the limit of six cuts off banka.
    QTest::newRow("others in catalogue order, live only, six at most")
        << Json::array() << visible << QStringList{"cari", "stok", "depo", "teklif", "pos", "sms"};
    // The two favourites use up two of the six places and are skipped when the visible list is
    // walked, so pos is the last to fit.
    QTest::newRow("favourites first, not listed twice")
        << parsed(R"([{"key":"banka","live":true},{"key":"stok","live":true}])") << visible
        << QStringList{"banka", "stok", "cari", "depo", "teklif", "pos"};
    // Favourites pass the same filter: fatura is not live, and dashboard is left out although it
    // is live.
    QTest::newRow("a favourite that is not live is left out")
        << parsed(R"([{"key":"fatura","live":false},{"key":"dashboard","live":true}])") << visible
        << QStringList{"cari", "stok", "depo", "teklif", "pos", "sms"};
    // The text "true" and a missing field both count as not live; only the JSON boolean opens a
    // module.
    QTest::newRow("live must be exactly true")
        << Json::array() << parsed(R"([{"key":"a","live":"true"},{"key":"b"},{"key":"c","live":true}])")
        << QStringList{"c"};
    QTest::newRow("an empty outside link counts as none")
        << Json::array() << parsed(R"([{"key":"a","live":true,"externalUrl":""}])") << QStringList{"a"};
    QTest::newRow("nothing open") << Json::array() << parsed(R"([{"key":"dashboard","live":true}])") << QStringList{};
}

void TestDashboardRules::quickAccess()
{
    QFETCH(Json, favorites);
    QFETCH(Json, visible);
    QFETCH(QStringList, keys);
    // The table holds JSON arrays while the rule takes vectors, so both lists are copied over in
    // order.
    const std::vector<Json> favs(favorites.begin(), favorites.end());
    const std::vector<Json> all(visible.begin(), visible.end());
    QCOMPARE(keysOf(dashboardQuickAccessModules(favs, all)), keys);
}

KORVANE_TEST_GUILESS_MAIN(TestDashboardRules)

} // namespace tst_dashboardrules
#include "tst_dashboardrules.moc"
