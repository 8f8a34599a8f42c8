// The professional frame's breakpoints, the sidebar's menu and the customisation dialogs' edits,
// checked against a real workspace controller where the lists come from it.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"

namespace tst_professionalframerules {

using namespace korvane;
using namespace korvane::professional;
using namespace korvane::test;

namespace {

// Replaces the controller's list outright, which lets a test start from given preferences without
// a save.
void setList(ObservableList<QString> &list, const QStringList &items)
{
    list.assign(std::vector<QString>(items.cbegin(), items.cend()));
}

QStringList toList(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

// Keeps menu order and duplicates, since two groups may carry the same title.
QStringList titlesOf(const std::vector<SidebarGroup> &groups)
{
    QStringList titles;
    for (const SidebarGroup &group : groups)
        titles << group.title;
    return titles;
}

// Works from the controller's state at the moment of the call. A result taken earlier does not
// follow later changes to favourites, hidden modules or the search text, so call it again after
// each of them.
std::vector<SidebarGroup> menuOf(PanelController &panel)
{
    return sidebarGroups(panel.core().filteredModules(), panel.core().favoriteSidebarModules(),
                         toList(panel.core().sidebarFavorites()), panel.core().sidebarSearchQuery());
}

// Keys come out in the order of the modules, so comparing the result checks order as well as
// content.
QStringList keysOfModules(const std::vector<Json> &modules)
{
    QStringList keys;
    for (const Json &module : modules)
        keys << toQString(jsonText(jsonMember(module, "key")));
    return keys;
}

QStringList visibleKeys(PanelController &panel) { return keysOfModules(panel.core().visibleModules()); }

// The draft is fed converted copies of the controller's lists, so its edits stay its own. All four
// arguments have the same type: visible keys, order, hidden, favourites. A swapped pair would
// still compile.
SidebarDraft draftOf(PanelController &panel)
{
    return SidebarDraft(visibleKeys(panel), toList(panel.core().sidebarOrder()), toList(panel.core().sidebarHidden()),
                        toList(panel.core().sidebarFavorites()));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, runs that one first and
// then calls the test once per row. Renaming one of a pair without the other breaks the link.
// Tests that need a controller build their own fixture, so nothing carries over between rows.
class TestProfessionalFrameRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerBreakpoints_data();
    void headerBreakpoints();
    void contentBreakpoints_data();
    void contentBreakpoints();
    void accountMenuStaysInTheWindow_data();
    void accountMenuStaysInTheWindow();
    void bodyCases_data();
    void bodyCases();
    void contextBannerLines_data();
    void contextBannerLines();
    void categoryTitlesUpperCasedWithoutLocale_data();
    void categoryTitlesUpperCasedWithoutLocale();
    void catalogueGroupsWithTheirOwnCollapseKeys();
    void favouritesLeadTheMenuUntilASearch();
    void companyChip_data();
    void companyChip();
    void draftMovingAwayAndBackIsNoChange();
    void draftHidingDropsTheStar();
    void draftNeverHidesTheDashboard();
    void savingKeepsPreferencesOfModulesOutOfReach();
    void droppingCountsTheMovedRow_data();
    void droppingCountsTheMovedRow();
};

// The rows sit on both sides of each limit. Here the limit itself still belongs to the smaller
// look: 720 is narrow and 721 wide, 1120 has the icon switch and 1121 the labelled one.
void TestProfessionalFrameRules::headerBreakpoints_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("labelled");
    QTest::newRow("720 narrow") << 720 << false << false;
    QTest::newRow("721 wide") << 721 << true << false;
    QTest::newRow("1120 icon switch") << 1120 << true << false;
    QTest::newRow("1121 labelled switch") << 1121 << true << true;
}

void TestProfessionalFrameRules::headerBreakpoints()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, wide);
    QFETCH(bool, labelled);
    QCOMPARE(headerIsWide(windowWidth), wide);
    QCOMPARE(modeSwitchLabelled(windowWidth), labelled);
}

// These limits belong to the larger look, unlike the header's: 930 already has the sidebar and
// 1200 already the wide one.
void TestProfessionalFrameRules::contentBreakpoints_data()
{
    QTest::addColumn<int>("availableWidth");
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("sidebarWidth");
    QTest::addColumn<int>("gap");
    // Without a sidebar its width and gap are both 0, while the padding is the same 12 as beside
    // the narrow sidebar.
    QTest::newRow("929 module bar") << 929 << false << 12 << 0 << 0;
    QTest::newRow("930 narrow sidebar") << 930 << true << 12 << 255 << 12;
    QTest::newRow("1199 narrow sidebar") << 1199 << true << 12 << 255 << 12;
    // Padding, sidebar width and gap all change together at this limit.
    QTest::newRow("1200 wide sidebar") << 1200 << true << 18 << 290 << 18;
}

void TestProfessionalFrameRules::contentBreakpoints()
{
    QFETCH(int, availableWidth);
    QFETCH(bool, sidebar);
    QFETCH(int, padding);
    QFETCH(int, sidebarWidth);
    QFETCH(int, gap);
    const ContentLook look = contentLook(availableWidth);
    QCOMPARE(look.arrangement == ContentArrangement::sidebar, sidebar);
    QCOMPARE(look.padding, padding);
    QCOMPARE(look.sidebarWidth, sidebarWidth);
    QCOMPARE(look.gap, gap);
}

// The order of the rules matters. A missing company is checked before loading, so stock without a
// company gets the guard even while loading. Support is let through without a company, and the
// dashboard keeps its column while loading.
void TestProfessionalFrameRules::bodyCases_data()
{
    QTest::addColumn<QString>("companyId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("loading");
    // The enum travels as an int, so the table needs no metatype declaration for it.
    QTest::addColumn<int>("expected");
    QTest::newRow("no company, stock: dashboard") << ""
                                                  << "stok" << false << int(BodyCase::dashboardGuard);
    QTest::newRow("no company, support") << ""
                                         << "destek" << false << int(BodyCase::column);
    QTest::newRow("no company, loading stock: still guard") << ""
                                                            << "stok" << true << int(BodyCase::dashboardGuard);
    QTest::newRow("loading dashboard stays") << "c1"
                                             << "dashboard" << true << int(BodyCase::column);
    QTest::newRow("loading stock") << "c1"
                                   << "stok" << true << int(BodyCase::loading);
    QTest::newRow("stock") << "c1"
                           << "stok" << false << int(BodyCase::column);
}

void TestProfessionalFrameRules::bodyCases()
{
    QFETCH(QString, companyId);
    QFETCH(QString, key);
    QFETCH(bool, loading);
    QFETCH(int, expected);
    QCOMPARE(int(bodyCase(companyId, key, loading)), expected);
}

// The bullets for cari are spelled out, so a change of their wording fails here. The rows for
// stok, avans and prim take their expected line from moduleImpactText and follow its wording.
void TestProfessionalFrameRules::contextBannerLines_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("cari: bullets") << "cari" << true
                                   << QStringList{"• Cari bakiye değişir.", "• Tahsilat veya ödeme hareketi oluşur.",
                                                  "• Yetkili akışta muhasebe etkisi oluşabilir."};
    // Modules with an impact sentence but no bullets show the sentence itself.
    for (const char *key : {"stok", "avans", "prim"})
        QTest::newRow(key) << key << true << QStringList{moduleImpactText(QString::fromLatin1(key))};
    QTest::newRow("dashboard: no banner") << "dashboard" << false << QStringList{};
    QTest::newRow("help centre: no banner") << "yardim" << false << QStringList{};
}

void TestProfessionalFrameRules::contextBannerLines()
{
    QFETCH(QString, key);
    QFETCH(bool, banner);
    QFETCH(QStringList, lines);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // The impact text read below belongs to the active module, so the key has to be set first.
    f.core().activeModuleKey.set(key);
    QCOMPARE(showsContextBanner(key), banner);
    if (!banner)
        return;
    // An empty impact text would give no lines at all, so the comparison below needs this to hold.
    QVERIFY(!f.core().activeModuleImpactText().isEmpty());
    QCOMPARE(contextImpactLines(key, f.core().activeModuleImpactText()), lines);
    // The sentence decides whether there are lines: without it even cari, which has its own
    // bullets, gets none.
    QCOMPARE(contextImpactLines(key, QString()), QStringList{});
}

// Under Turkish rules a small i becomes İ, so a locale-aware conversion would draw "FİRMA" and
// "DİĞER". The expected titles have the plain I, while an İ already in the title stays.
void TestProfessionalFrameRules::categoryTitlesUpperCasedWithoutLocale_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("dotless I for i") << "Firma & Yetki"
                                     << "FIRMA & YETKI";
    QTest::newRow("capital İ kept") << "İnsan Kaynakları"
                                    << "İNSAN KAYNAKLARI";
    QTest::newRow("Turkish letters") << "Korvane Araçları"
                                     << "KORVANE ARAÇLARI";
    QTest::newRow("ğ") << "Diğer"
                       << "DIĞER";
}

void TestProfessionalFrameRules::categoryTitlesUpperCasedWithoutLocale()
{
    QFETCH(QString, title);
    QFETCH(QString, drawn);
    // A default-constructed QLocale copies the default in force now. Taken after the switch to
    // Turkish, it would have nothing else to restore.
    const QLocale before;
    // With Turkish as the default, a conversion that follows the locale shows up on any machine,
    // whatever its own settings are.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCOMPARE(sidebarCategoryTitle(title), drawn);
    QLocale::setDefault(before);
}

// A group is a run of neighbouring modules with one category, not the whole category. The finance
// title therefore appears twice, at positions 1 and 10.
void TestProfessionalFrameRules::catalogueGroupsWithTheirOwnCollapseKeys()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    const std::vector<SidebarGroup> groups = menuOf(*f.panel);
    QCOMPARE(titlesOf(groups),
             (QStringList{"Genel", "Finans & E-Belge", "Operasyon & Üretim", "Müşteri & Ticaret", "Lojistik & Saha",
                          "Firma & Yetki", "İnsan Kaynakları", "Sistem & Entegrasyon", "Analitik & Raporlar",
                          "Korvane Araçları", "Finans & E-Belge"}));
    // The collapse key is the title, an underscore and the group's position. The title alone would
    // make both finance groups open and close together.
    QCOMPARE(groups[1].collapseKey, QStringLiteral("Finans & E-Belge_1"));
    QCOMPARE(groups[10].collapseKey, QStringLiteral("Finans & E-Belge_10"));
    QCOMPARE(keysOfModules(groups[10].modules), QStringList{"kontor"});

    // Closing the first finance run leaves the second one open.
    f.core().toggleSidebarCategory(groups[1].collapseKey);
    QVERIFY(toList(f.core().collapsedSidebarCategories()).contains(groups[1].collapseKey));
    QVERIFY(!toList(f.core().collapsedSidebarCategories()).contains(groups[10].collapseKey));
    // A second toggle with the same key takes it out again, leaving the list empty rather than
    // holding a stale entry.
    f.core().toggleSidebarCategory(groups[1].collapseKey);
    QVERIFY(f.core().collapsedSidebarCategories().empty());
}

void TestProfessionalFrameRules::favouritesLeadTheMenuUntilASearch()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Starred in the reverse of menu order, so the check on the favourites group can tell the two
    // orders apart.
    setList(f.core().sidebarFavorites, {"cari", "stok"});
    std::vector<SidebarGroup> groups = menuOf(*f.panel);
    QCOMPARE(groups.front().title, QStringLiteral("Favoriler"));
    QCOMPARE(groups.front().collapseKey, kFavoritesCollapseKey);
    QVERIFY(groups.front().star);
    // In menu order, not in the order they were starred.
    QCOMPARE(keysOfModules(groups.front().modules), (QStringList{"stok", "cari"}));
    // Group 0 is the favourites. A starred module is moved there, not copied, so stok must be
    // missing from every later group, and none of those carries the star.
    for (std::size_t i = 1; i < groups.size(); ++i) {
        QVERIFY(!keysOfModules(groups[i].modules).contains("stok"));
        QVERIFY(!groups[i].star);
    }

    // A hidden favourite is still found by the search, inside its own category.
    setList(f.core().sidebarHidden, {"stok"});
    // The blanks and capitals are deliberate: the search has to ignore both to find stok.
    f.core().sidebarSearchQuery.set(QStringLiteral("  STOK "));
    groups = menuOf(*f.panel);
    // Without this check an empty menu would also pass the next one, which only asks that the
    // favourites title is absent.
    QVERIFY(!groups.empty());
    QVERIFY(!titlesOf(groups).contains("Favoriler"));
    // Gathers the keys of all groups, so the test does not depend on which category holds the
    // module.
    QStringList found;
    for (const SidebarGroup &group : groups)
        found << keysOfModules(group.modules);
    QVERIFY(found.contains("stok"));

    // A search without a match gives no groups at all, not category titles with nothing beneath
    // them.
    f.core().sidebarSearchQuery.set(QStringLiteral("qwertz"));
    QVERIFY(menuOf(*f.panel).empty());
}

// A status is shown exactly as it arrives, neither translated nor upper-cased. The other rows
// cover three ways of having none: no membership, a membership that is not an object, and one
// without a status. Each falls back to the same chip.
void TestProfessionalFrameRules::companyChip_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("chip");
    QTest::newRow("status as it comes") << R"({"membership":{"status":"pending"}})"
                                        << "pending";
    QTest::newRow("no membership") << R"({"id":"c1"})"
                                   << "AKTİF";
    QTest::newRow("membership not a map") << R"({"membership":"x"})"
                                          << "AKTİF";
    QTest::newRow("no status") << R"({"membership":{}})"
                               << "AKTİF";
}

void TestProfessionalFrameRules::companyChip()
{
    QFETCH(QString, company);
    QFETCH(QString, chip);
    QCOMPARE(companyStatusChip(Json::parse(company.toStdString())), chip);
}

void TestProfessionalFrameRules::draftMovingAwayAndBackIsNoChange()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarDraft draft = draftOf(*f.panel);
    // No order has been saved yet, so the draft starts in the menu's own order.
    QCOMPARE(draft.orderedKeys(), visibleKeys(*f.panel));
    QCOMPARE(draft.orderedKeys().front(), QStringLiteral("dashboard"));
    // Row 1 trades places with row 2, so the moved module is now at index 2, and moving that index
    // up restores the start. The draft compares its result with the start instead of remembering
    // that something was touched.
    draft.moveDown(1);
    QVERIFY(draft.hasChanges());
    draft.moveUp(2);
    QVERIFY(!draft.hasChanges());
    // Sets compare without their order.
    draft.toggleFavorite("cari");
    // cari is toggled three times and stok once, so both end up starred. The draft began with no
    // favourites, so this counts as a change.
    draft.toggleFavorite("stok");
    draft.toggleFavorite("cari");
    draft.toggleFavorite("cari");
    QVERIFY(draft.hasChanges());
    // The controller saw none of it.
    QVERIFY(f.core().sidebarFavorites().empty());
}

void TestProfessionalFrameRules::draftHidingDropsTheStar()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    setList(f.core().sidebarFavorites, {"stok"});
    SidebarDraft draft = draftOf(*f.panel);
    QVERIFY(draft.favorite("stok"));
    draft.setShown("stok", false);
    QVERIFY(draft.hidden("stok"));
    QVERIFY(!draft.favorite("stok"));
    draft.toggleFavorite("stok"); // disabled while hidden
    QVERIFY(!draft.favorite("stok"));
    // Showing the module again does not bring the star back; the user has to set it anew.
    draft.setShown("stok", true);
    QVERIFY(!draft.hidden("stok"));
    QVERIFY(!draft.favorite("stok"));
}

void TestProfessionalFrameRules::draftNeverHidesTheDashboard()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // A stored list can already name the dashboard as hidden. The draft drops that entry when it
    // is built.
    setList(f.core().sidebarHidden, {"dashboard"});
    SidebarDraft draft = draftOf(*f.panel);
    QVERIFY(!draft.hidden("dashboard"));
    draft.setShown("dashboard", false);
    QVERIFY(!draft.hidden("dashboard"));
    // Neither dropping the stored entry nor the refused edit counts as a change, so the user would
    // not be asked about something they did not do.
    QVERIFY(!draft.hasChanges());
}

// The draft lists only what the user can open now. Writing its lists alone would erase the choices
// for every other module, so saved() merges them with the stored ones.
void TestProfessionalFrameRules::savingKeepsPreferencesOfModulesOutOfReach()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // The order here is favourites, hidden, order, the reverse of the draft's last three
    // arguments. The task is awaited so that the lists are stored before the company changes.
    awaitTask(f.core().saveSidebarPreferences({"stok", "cari"}, {"pos"}, {"stok", "cari", "dashboard"}));

    // In the next company no permission is granted: stock and POS are out of reach.
    f.useCompany(QStringLiteral("c2"), {});
    const QStringList listed = visibleKeys(*f.panel);
    // These two checks make sure the modules really are out of reach; otherwise the test would
    // pass without any merging.
    QVERIFY(!listed.contains("stok"));
    QVERIFY(!listed.contains("pos"));
    SidebarDraft draft = draftOf(*f.panel);
    draft.moveDown(0);
    // Takes the keys the dialog listed and the controller's current lists. A key outside the
    // listed ones keeps its stored preference, and the draft decides about the rest.
    const SidebarDraft::Saved saved = draft.saved(listed, toList(f.core().sidebarOrder()),
                                                  toList(f.core().sidebarHidden()),
                                                  toList(f.core().sidebarFavorites()));
    awaitTask(f.core().saveSidebarPreferences(saved.favorites, saved.hidden, saved.order));

    QVERIFY(toList(f.core().sidebarHidden()).contains("pos"));
    QVERIFY(toList(f.core().sidebarFavorites()).contains("stok"));
    QVERIFY(toList(f.core().sidebarOrder()).contains("stok"));
}

// The target is a gap between rows, counted before the row is taken out, so for four rows it runs
// from 0 to 4. Moving down, the gap slides up by one once the row is gone: from 0 to gap 2 lands
// at index 1. Moving up needs no correction: from 3 to gap 1 lands at 1. Row 1 dropped into gap 2
// stays where it is.
void TestProfessionalFrameRules::droppingCountsTheMovedRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("down past one") << 0 << 2 << QStringList{"b", "a", "c", "d"};
    QTest::newRow("to the end") << 0 << 4 << QStringList{"b", "c", "d", "a"};
    QTest::newRow("up") << 3 << 1 << QStringList{"a", "d", "b", "c"};
    QTest::newRow("onto itself") << 1 << 2 << QStringList{"a", "b", "c", "d"};
}

void TestProfessionalFrameRules::droppingCountsTheMovedRow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    QCOMPARE(movedByDrop({"a", "b", "c", "d"}, from, to), expected);
}

// The menu hangs under the button with the right edges aligned: 1330 + 36 - 210 = 1156 across and
// 60 + 36 = 96 down. Edges are position plus size; QRect::right() would be one less.
void TestProfessionalFrameRules::accountMenuStaysInTheWindow_data()
{
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QSize>("menu");
    QTest::addColumn<QPoint>("origin");

    // The window spans (100,50)-(1379,849); the menu is 210 x 236.
    QTest::newRow("right end: right edges meet") << QRect(1330, 60, 36, 36) << QSize(210, 236) << QPoint(1156, 96);
    // Aligning the right edges would give 120 + 36 - 210 = -54, so the menu is held at the
    // window's left edge, 100.
    QTest::newRow("near the left: pulled inside") << QRect(120, 60, 36, 36) << QSize(210, 236) << QPoint(100, 96);
    QTest::newRow("wider than the room to the right") << QRect(1340, 60, 40, 36) << QSize(300, 236) << QPoint(1080, 96);
    // Below, it would end at 736 + 236 = 972, past the window's bottom at 850. Above, it starts at
    // 700 - 236 = 464, which fits.
    QTest::newRow("low: opens above") << QRect(1330, 700, 36, 36) << QSize(210, 236) << QPoint(1156, 464);
    // Below, it would reach 1036, and above it would start at -800. Neither fits, so the menu
    // keeps its usual place under the button.
    QTest::newRow("no room above either: stays below")
        << QRect(1330, 100, 36, 36) << QSize(210, 900) << QPoint(1156, 136);
}

void TestProfessionalFrameRules::accountMenuStaysInTheWindow()
{
    QFETCH(QRect, button);
    QFETCH(QSize, menu);
    QFETCH(QPoint, origin);
    // The window does not start at 0,0, so a rule that clamps to the screen's origin instead of
    // the window's would fail.
    QCOMPARE(professional::accountMenuOrigin(button, menu, QRect(100, 50, 1280, 800)), origin);
}

// The test class is declared in a .cpp file, so its moc output has to be included after it, or the
// meta-object would be missing at link time.
KORVANE_TEST_GUILESS_MAIN(TestProfessionalFrameRules)

} // namespace tst_professionalframerules
#include "tst_professionalframerules.moc"
