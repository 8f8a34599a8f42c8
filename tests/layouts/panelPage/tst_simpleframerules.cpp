// The simple frame's decisions and the module switch's screen table.
#include "layouts/panelPage/panelModuleIdentity.h"
#include "cli/panelCli/moduleAreas.h"
#include "layouts/panelPage/simpleFrameRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_simpleframerules {

using namespace korvane;
using namespace korvane::simple;

namespace {

// Checks the simple frame's decisions as plain functions, without widgets: the input is a width,
// key, flag or JSON record, and the answer is a size, text, list or case. Most tests come as a
// pair, where the _data method fills a table and the method of the same name runs once per row.
// QFETCH reads the inputs, and QTEST compares a result with the named column. initTestCase
// registers the module areas once before the first test.
QStringList values(const std::vector<MenuEntry> &entries)
{
    QStringList list;
    for (const MenuEntry &entry : entries)
        list << entry.value;
    return list;
}

// The expected menu for a wide header with fewer than two companies, in order, where "-" stands
// for the separator. The other expected menus are made by inserting into a copy, so a change here
// moves their insert positions too.
const QStringList kWideMenu = {"home",     "sync",      "profile", "help",       "theme",
                               "password", "shortcuts", "-",       "logout_all", "logout"};

} // namespace

class TestSimpleFrameRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void headerBreakpoints_data();
    void headerBreakpoints();
    void mainButton_data();
    void mainButton();
    void menuEntries_data();
    void menuEntries();
    void companyRecords_data();
    void companyRecords();
    void chooserButtonsFollowLoadingAndIdentifiers();
    void bodyCases_data();
    void bodyCases();
    void contentArea_data();
    void contentArea();
    void homeSizes_data();
    void homeSizes();
    void screenIdentity_data();
    void screenIdentity();
};

// Two separate limits are tested from both sides. 759 to 760 changes layout, height and padding,
// while 1119 to 1120 changes only the switch label.
void TestSimpleFrameRules::headerBreakpoints_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("labelledSwitch");

    QTest::newRow("759") << 759 << false << 66 << 10 << false;
    QTest::newRow("760") << 760 << true << 74 << 18 << false;
    QTest::newRow("1119") << 1119 << true << 74 << 18 << false;
    QTest::newRow("1120") << 1120 << true << 74 << 18 << true;
}

void TestSimpleFrameRules::headerBreakpoints()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    // Height and padding take the wide flag and not the width. This check therefore comes first: a
    // wrong flag stops the row here instead of showing up as a wrong height.
    QCOMPARE(headerIsWide(width), wide);
    QTEST(headerHeight(wide), "height");
    QTEST(headerPadding(wide), "padding");
    QTEST(modeSwitchLabelled(width), "labelledSwitch");
}

// Combines both kinds of key with both layouts. The visible label depends on key and width, but
// the accessible name depends on the key alone, so a narrow header still gives a screen reader the
// full sentence.
void TestSimpleFrameRules::mainButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("accessible");

    const QString startName = QStringLiteral("Başla. Korvane size ne yapmak istediğinizi soracak.");
    const QString otherName = QStringLiteral("Başka bir işlem yap");
    QTest::newRow("dashboard, wide") << "dashboard" << true << true << "BAŞLA — Ben seni yönlendireceğim" << startName;
    QTest::newRow("dashboard, narrow") << "dashboard" << false << true << "BAŞLA" << startName;
    QTest::newRow("module, wide") << "stok" << true << false << "BAŞKA BİR İŞ YAP" << otherName;
    QTest::newRow("module, narrow") << "stok" << false << false << "BAŞKA İŞ" << otherName;
}

void TestSimpleFrameRules::mainButton()
{
    QFETCH(QString, key);
    QFETCH(bool, wide);
    const MainButtonLook look = mainButtonLook(key, wide);
    QTEST(look.start, "start");
    QTEST(look.label, "label");
    QTEST(look.accessibleName, "accessible");
    // Padding and font size follow the width alone, so they are computed from the flag here
    // instead of taking up table columns.
    QCOMPARE(look.horizontalPadding, wide ? 20 : 12);
    QCOMPARE(look.fontSize, wide ? 16 : 14);
}

// Varies width, company count and theme, which together decide the entries and the theme title.
void TestSimpleFrameRules::menuEntries_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("companies");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("themeTitle");

    QStringList narrow = kWideMenu;
    // Position 5 puts the mode entry between "theme" and "password". It is expected in the narrow
    // menu only.
    narrow.insert(5, QStringLiteral("ui_mode"));
    QStringList withCompany = kWideMenu;
    // Position 1 puts the company entry directly after "home". It is expected with two companies,
    // but not with one or none.
    withCompany.insert(1, QStringLiteral("company"));

    // The theme title names the look to change to: a dark theme offers "Açık görünüm" and a light
    // one "Koyu görünüm".
    QTest::newRow("wide, one company, dark") << true << 1 << true << kWideMenu << "Açık görünüm";
    QTest::newRow("narrow, no company, light") << false << 0 << false << narrow << "Koyu görünüm";
    QTest::newRow("wide, two companies") << true << 2 << true << withCompany << "Açık görünüm";
}

// Compares the whole order first and then the titles of the entries that vary.
void TestSimpleFrameRules::menuEntries()
{
    QFETCH(bool, wide);
    QFETCH(int, companies);
    QFETCH(bool, dark);
    // The qualification is needed because inside the class the plain name menuEntries finds this
    // test method and hides the free function.
    const auto entries = simple::menuEntries(wide, companies, dark, QStringLiteral("Ege Gıda"));
    // This also makes the title checks below meaningful, since they run only for entries that are
    // present. A missing entry already fails here.
    QTEST(values(entries), "values");
    for (const MenuEntry &entry : entries) {
        if (entry.value == QLatin1String("theme"))
            QTEST(entry.title, "themeTitle");
        if (entry.value == QLatin1String("company")) {
            QCOMPARE(entry.title, QStringLiteral("Firma değiştir"));
            QCOMPARE(entry.subtitle, QStringLiteral("Ege Gıda"));
        }
        if (entry.value == QLatin1String("ui_mode"))
            QCOMPARE(entry.title, QStringLiteral("Profesyonel görünüme geç"));
    }
}

// Records come either with a nested company or flat. They are kept as JSON text so that each row
// shows the exact shape under test.
void TestSimpleFrameRules::companyRecords_data()
{
    QTest::addColumn<QString>("membership");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    // The nested company's id wins over the membership's own: the answer is c1 and not m1. The
    // short name is preferred to the legal name.
    QTest::newRow("nested company") << R"({"id":"m1","company":{"id":"c1","shortName":"Ege","legalName":"Ege AŞ"}})"
                                    << "c1"
                                    << "Ege";
    // The outer m1 must not stand in for the missing company id, because it identifies the
    // membership and not the company.
    QTest::newRow("nested without id") << R"({"id":"m1","company":{"legalName":"Ege AŞ"}})"
                                       << ""
                                       << "Ege AŞ";
    QTest::newRow("flat") << R"({"id":"c2","legalName":"Marmara Ltd"})"
                          << "c2"
                          << "Marmara Ltd";
    // A numeric id is turned into text, so 7 becomes "7", and a record without names is called
    // "Firma".
    QTest::newRow("no names") << R"({"id":7})"
                              << "7"
                              << "Firma";
    // A short name made only of spaces counts as missing, so the legal name "Ada" is used.
    QTest::newRow("blank short name") << R"({"id":"c3","shortName":"  ","legalName":"Ada"})"
                                      << "c3"
                                      << "Ada";
}

void TestSimpleFrameRules::companyRecords()
{
    QFETCH(QString, membership);
    const Json record = Json::parse(membership.toStdString());
    QTEST(membershipCompanyId(record), "id");
    QTEST(membershipCompanyName(record), "name");
}

// Uses one nested record with an id, one without, and one flat record, with c1 as the current
// company. A button is enabled only if its record has an id and no loading runs.
void TestSimpleFrameRules::chooserButtonsFollowLoadingAndIdentifiers()
{
    const std::vector<Json> memberships = {Json::parse(R"({"company":{"id":"c1","shortName":"Ege"}})"),
                                           Json::parse(R"({"company":{"shortName":"Kimliksiz"}})"),
                                           Json::parse(R"({"id":"c2"})")};
    const auto idle = companyChoices(memberships, QStringLiteral("c1"), false);
    QCOMPARE(idle.size(), std::size_t(3));
    // The two flags are, in order, whether this is the current company and whether it can be
    // chosen. The extra parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(idle[0], (CompanyChoice{QStringLiteral("c1"), QStringLiteral("Ege"), true, true}));
    QCOMPARE(idle[1], (CompanyChoice{QString(), QStringLiteral("Kimliksiz"), false, false}));
    QCOMPARE(idle[2], (CompanyChoice{QStringLiteral("c2"), QStringLiteral("Firma"), false, true}));
    // With the same memberships, loading alone disables the choices, including those that have an
    // id.
    for (const CompanyChoice &choice : companyChoices(memberships, QStringLiteral("c1"), true))
        QVERIFY(!choice.enabled);
}

// The rows fix the precedence. Without a company "stok" gives the home even while loading, but
// "destek", "subqr" and "dashboard" still open the column. With a company, loading hides a module
// but not the dashboard.
void TestSimpleFrameRules::bodyCases_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("expected");

    // The enum values go through the table as int, which the test data can carry without
    // registering another type, and the test casts its result the same way.
    const int home = int(BodyCase::home);
    const int loading = int(BodyCase::loading);
    const int column = int(BodyCase::column);
    QTest::newRow("no company, stok") << ""
                                      << "stok" << false << home;
    QTest::newRow("no company, stok, loading") << ""
                                               << "stok" << true << home;
    QTest::newRow("no company, destek") << ""
                                        << "destek" << false << column;
    QTest::newRow("no company, subqr") << ""
                                       << "subqr" << false << column;
    QTest::newRow("no company, dashboard") << ""
                                           << "dashboard" << false << column;
    QTest::newRow("loading a module") << "c1"
                                      << "stok" << true << loading;
    QTest::newRow("loading on the dashboard") << "c1"
                                              << "dashboard" << true << column;
    QTest::newRow("module ready") << "c1"
                                  << "stok" << false << column;
}

void TestSimpleFrameRules::bodyCases()
{
    QFETCH(QString, company);
    QFETCH(QString, key);
    QFETCH(bool, loading);
    QTEST(int(bodyCase(company, key, loading)), "expected");
}

// The two answers are independent: the maximum width comes from the key and the padding from the
// window width. The two rows cover both sides of the limit at 700.
void TestSimpleFrameRules::contentArea_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("padding");

    QTest::newRow("dashboard, 699") << "dashboard" << 699 << 1040 << 12;
    QTest::newRow("module, 700") << "cari" << 700 << 1540 << 18;
}

void TestSimpleFrameRules::contentArea()
{
    QFETCH(QString, key);
    QFETCH(int, windowWidth);
    QTEST(contentMaxWidth(key), "maxWidth");
    QTEST(contentPadding(windowWidth), "padding");
}

// Both rows sit at the limits, 620 for the width and 720 for the height.
void TestSimpleFrameRules::homeSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("headline");

    QTest::newRow("619 × 719") << 619 << 719 << 8 << 30;
    QTest::newRow("620 × 720") << 620 << 720 << 28 << 38;
}

// Padding is taken from the height and the headline size from the width, so a low but broad window
// gets small padding with a large headline.
void TestSimpleFrameRules::homeSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QTEST(homeVerticalPadding(height), "padding");
    QTEST(homeHeadlineSize(width), "headline");
    // The name is trimmed before it joins the greeting. A name of spaces only gives no greeting at
    // all, rather than "Merhaba" with nothing after it.
    QCOMPARE(homeGreeting(QStringLiteral("  Ayşe Kaya ")), QStringLiteral("Merhaba Ayşe Kaya"));
    QCOMPARE(homeGreeting(QStringLiteral("   ")), QString());
}

// In these rows only the dashboard is asked for in both frames, and it gets a different screen in
// each. Several keys may share one screen, as "karzarar" and "nakit" do.
void TestSimpleFrameRules::screenIdentity_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("identity");

    const int simpleFrame = int(PanelFrameKind::simple);
    const int professionalFrame = int(PanelFrameKind::professional);
    QTest::newRow("dashboard, simple") << "dashboard" << simpleFrame << "simple.DashboardModule";
    QTest::newRow("dashboard, professional") << "dashboard" << professionalFrame << "professional.DashboardModule";
    QTest::newRow("karzarar") << "karzarar" << simpleFrame << "FinancialReportsModule";
    QTest::newRow("nakit") << "nakit" << professionalFrame << "FinancialReportsModule";
    QTest::newRow("subqr") << "subqr" << simpleFrame << "DigitalToolModule";
    QTest::newRow("cari") << "cari" << simpleFrame << "AccountModule";
    QTest::newRow("kontor") << "kontor" << simpleFrame << "CreditModule";
    QTest::newRow("unknown key") << "yok" << simpleFrame << "";
    // Keys are matched with their letter case, so "Stok" is not accepted for "stok".
    QTest::newRow("letter case counts") << "Stok" << simpleFrame << "";
}

void TestSimpleFrameRules::screenIdentity()
{
    QFETCH(QString, key);
    QFETCH(int, frame);
    // The frame travels through the table as int and is turned back into the enum only for this
    // call.
    QTEST(panelModuleScreenIdentity(key, PanelFrameKind(frame)), "identity");
}

// The tests here create no widgets, so an entry point without a GUI is enough.
KORVANE_TEST_GUILESS_MAIN(TestSimpleFrameRules)

} // namespace tst_simpleframerules
#include "tst_simpleframerules.moc"
