// The module lists of the sidebar, the menus and the dashboard: access first, then the user's
// order, hidden modules, favourites, recent and most used modules, and the sidebar search.
#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/moduleAreas.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

namespace tst_panelmodulelists {

using namespace korvane;
using namespace korvane::test;

namespace {

// Replaces the whole list in the panel directly, without going through saveSidebarPreferences().
// Tests use it to set up stored states such as an order with a repeated key or a module the user
// may not open.
void setList(ObservableList<QString> &list, const QStringList &items)
{
    list.assign(std::vector<QString>(items.cbegin(), items.cend()));
}

} // namespace

// Each test works on its own WorkspaceFixture; what they share is the catalogue, filled once.
// QTest runs initTestCase() before the first data function, so the rows built from the catalogue
// already find it complete.
class TestPanelModuleLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void sidebarSearch_data();
    void sidebarSearch();
    void exactTitleComesFirst_data();
    void exactTitleComesFirst();
    void searchListsEachCategoryOnce_data();
    void searchListsEachCategoryOnce();
    void searchFindsHiddenModulesInCatalogueOrder();
    void userOrderWithNewModulesBehind();
    void modulesWithoutPermissionStayOutOfEveryList();
    void hidingTheDashboardChangesNothing();
    void favourites();
    void narrowMenuOffersTheHiddenActiveModule();
    void recentModulesOnlyVisibleOnes();
    void mostUsedKeepsOpeningOrderOnTies();
    void recordsOfTheSelectedCompanyOnly();
    void collapsedCategoriesSurviveACompanySwitch();
};

void TestPanelModuleLists::sidebarSearch_data()
{
    // The expected keys are compared as a list, so their order counts as much as their presence.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // Through the category "Analitik & Raporlar".
    QTest::newRow("rapor") << "rapor" << QStringList{"karzarar", "nakit", "maliyet", "log"};
    // The blanks around the query are dropped and the letters lowered, so the result is the same
    // as for "rapor".
    QTest::newRow("blank and upper case") << "  RAPOR " << QStringList{"karzarar", "nakit", "maliyet", "log"};
    // "odeme" is titled "Sanal POS".
    QTest::newRow("pos") << "pos" << QStringList{"pos", "odeme"};
    // Only lower-cased, not folded: "odeme" finds none of the modules that speak of "ödeme".
    QTest::newRow("no folding") << "odeme" << QStringList{};
    QTest::newRow("Turkish letters as typed") << "ödeme" << QStringList{"cari", "avans"};
    // Lower case by the Turkish rule: "İ" is "i", so "İşlem Geçmişi" is found as typed.
    QTest::newRow("dotted capital in a title") << "işlem geç" << QStringList{"log"};
    // The query is lowered by the same rule as the titles: "İŞLEM GEÇ" becomes "işlem geç".
    QTest::newRow("query in capitals") << "İŞLEM GEÇ" << QStringList{"log"};
    // A query without a match gives an empty list; it does not fall back to the whole sidebar.
    QTest::newRow("nothing") << "qwertz" << QStringList{};
}

void TestPanelModuleLists::sidebarSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    WorkspaceFixture f;
    // With every permission granted, a module missing from the result is missing because of the
    // search and not because of access.
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.core().sidebarSearchQuery.set(query);
    QCOMPARE(keysOf(f.core().filteredModules()), expected);
}

// Every module of the catalogue: its exact title lists it first, above modules whose
// description or category holds the title ("Depolar" is in Stok's description).
void TestPanelModuleLists::exactTitleComesFirst_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("moduleKey");
    // The rows come from the catalogue itself, so a module added later is tested without a change
    // here. The title goes through "%s" because addRow() takes a format string, and a percent sign
    // in a title would otherwise be read as one.
    for (const ModuleDescriptor &module : moduleDescriptors())
        QTest::addRow("%s", module.title) << QString::fromUtf8(module.title) << QString::fromUtf8(module.key);
    // The same rule for titles as a user may type them: with a blank in front and in lower case,
    // or all in capitals.
    QTest::newRow("typed: mys altyapı sağlayıcı") << " mys altyapı sağlayıcı"
                                                  << "api";
    QTest::newRow("typed: DEPOLAR") << "DEPOLAR"
                                    << "depo";
}

void TestPanelModuleLists::exactTitleComesFirst()
{
    QFETCH(QString, query);
    QFETCH(QString, moduleKey);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.core().sidebarSearchQuery.set(query);
    const QStringList found = keysOf(f.core().filteredModules());
    // first() may not be called on an empty list, so a title that finds nothing has to fail here.
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first(), moduleKey);
}

// The menu's groups while searching: each category once, the best match's first, its modules in
// their ranked order.
void TestPanelModuleLists::searchListsEachCategoryOnce_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // "category=key,key" per group, top to bottom

    // The group of stok leads because it holds the best match. Its weaker matches isemri and fire
    // are gathered under it instead of opening the same category a second time further down.
    QTest::newRow("stok") << "stok"
                          << QStringList{"Operasyon & Üretim=stok,isemri,fire", "Genel=dashboard,aktarim",
                                         "Finans & E-Belge=irsaliye,alis", "Analitik & Raporlar=maliyet"};
    // The module with this exact title brings its category to the top; stok matches through its
    // description and follows in its own group.
    QTest::newRow("depolar") << "Depolar" << QStringList{"Lojistik & Saha=depo", "Operasyon & Üretim=stok"};
}

void TestPanelModuleLists::searchListsEachCategoryOnce()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.panel->core().sidebarSearchQuery.set(query);
    QStringList groups;
    // Each group is turned into the form of the expected column, for example "Lojistik &
    // Saha=depo". This shows the order of the groups and that of the modules inside them.
    for (const Json &section : menuSectionsPreservingOrder(f.panel->core().filteredModules()))
        groups.append(QString::fromStdString(jsonText(section["category"])) + u'='
                      + keysOf(std::vector<Json>(section["modules"].begin(), section["modules"].end())).join(u','));
    // Joined into one text, so that a failure prints all groups at once.
    QCOMPARE(groups.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void TestPanelModuleLists::searchFindsHiddenModulesInCatalogueOrder()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // The arguments are favourites, hidden modules and order. Here nakit is hidden, and log and
    // maliyet are moved to the front.
    awaitTask(f.core().saveSidebarPreferences({}, {"nakit"}, {"log", "maliyet"}));
    // While a query is set, neither preference applies: nakit is found although hidden, and log
    // stays last although the user put it first.
    f.core().sidebarSearchQuery.set(QStringLiteral("rapor"));
    QCOMPARE(keysOf(f.core().filteredModules()), (QStringList{"karzarar", "nakit", "maliyet", "log"}));

    // An empty query brings back the user's own sidebar, with the stored order in front and the
    // hidden module gone.
    f.core().sidebarSearchQuery.set(QString());
    const QStringList sidebar = keysOf(f.core().filteredModules());
    QCOMPARE(sidebar.mid(0, 2), (QStringList{"log", "maliyet"}));
    QVERIFY(!sidebar.contains(QStringLiteral("nakit")));
}

void TestPanelModuleLists::userOrderWithNewModulesBehind()
{
    WorkspaceFixture f;
    // These rights open cari, stok and fatura, but not pos.
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.product.read", "edoc.invoice.read"});
    // A stored order from before "fatura" existed, and naming a module this user may not open.
    setList(f.core().sidebarOrder, {"stok", "pos", "cari", "stok"});
    // The stored order stok, pos, cari, stok shrinks to stok, cari: pos may not be opened, and the
    // second stok is ignored. Modules the order does not name follow after it, beginning with
    // dashboard and destek.
    const QStringList sidebar = keysOf(f.core().customizedSidebarModules());
    QCOMPARE(sidebar.mid(0, 4), (QStringList{"stok", "cari", "dashboard", "destek"}));
    // If fatura were missing, indexOf() would give -1 and this check would fail too, so it proves
    // both that the module is listed and that it comes late.
    QVERIFY(sidebar.indexOf(QStringLiteral("fatura")) > sidebar.indexOf(QStringLiteral("yardim")));
    QVERIFY(!sidebar.contains(QStringLiteral("pos")));
}

void TestPanelModuleLists::modulesWithoutPermissionStayOutOfEveryList()
{
    WorkspaceFixture f;
    // This right opens cari only among the modules stored below. pos is then put into the order,
    // the favourites, the recent keys, the usage counts and the active module, so each list has a
    // chance to let it slip through.
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    setList(f.core().sidebarOrder, {"pos", "cari"});
    setList(f.core().sidebarFavorites, {"pos", "karzarar", "cari"});
    setList(f.core().recentModuleKeys, {"pos", "cari"});
    f.core().moduleUsageCounts.set(parsed(R"({"pos":5,"cari":1})"));
    f.core().activeModuleKey.set(QStringLiteral("pos"));

    // A function and not a value, so that the lists are computed from the state at the time of the
    // call.
    auto lists = [&] {
        return QList<QStringList>{keysOf(f.core().visibleModules()),
                                  keysOf(f.core().customizedSidebarModules()),
                                  keysOf(f.core().favoriteSidebarModules()),
                                  keysOf(f.core().favoriteReportModules()),
                                  keysOf(f.core().mobileMenuModules()),
                                  keysOf(f.core().recentModules()),
                                  keysOf(f.core().mostUsedModules())};
    };
    for (const QStringList &list : lists()) {
        // The message prints the list that failed, as the loop alone would not tell which one it
        // was.
        QVERIFY2(!list.contains(QStringLiteral("pos")), qPrintable(list.join(u',')));
        QVERIFY(!list.contains(QStringLiteral("karzarar")));
    }

    // Granted: back in their stored places.
    f.core().permissions.append(QStringLiteral("pos.read"));
    // Granting the rights is enough. Nothing is stored or loaded again, which shows that missing
    // access hides the stored entries without deleting them.
    f.core().permissions.append(QStringLiteral("accounting.report.read"));
    QCOMPARE(keysOf(f.core().customizedSidebarModules()).mid(0, 2), (QStringList{"pos", "cari"}));
    // Favourites follow the sidebar, so pos and cari from the stored order come first. karzarar is
    // a favourite as well but is not in that order, hence the look at the first two only.
    QCOMPARE(keysOf(f.core().favoriteSidebarModules()).mid(0, 2), (QStringList{"pos", "cari"}));
    QCOMPARE(keysOf(f.core().favoriteReportModules()), QStringList{"karzarar"});
    QCOMPARE(keysOf(f.core().recentModules()), (QStringList{"pos", "cari"}));
    // By number of opens: pos with 5 comes before cari with 1.
    QCOMPARE(keysOf(f.core().mostUsedModules()), (QStringList{"pos", "cari"}));
}

// The dashboard is always shown. Naming it among the hidden modules is ignored by the sidebar and
// by the narrow menu alike, and the order of the other modules does not move.
void TestPanelModuleLists::hidingTheDashboardChangesNothing()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    const QStringList before = keysOf(f.core().customizedSidebarModules());
    setList(f.core().sidebarHidden, {"dashboard"});
    QCOMPARE(keysOf(f.core().customizedSidebarModules()), before);
    QCOMPARE(keysOf(f.core().mobileMenuModules()), before);
}

void TestPanelModuleLists::favourites()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Four favourites, of which stok and log are hidden, with the order karzarar, cari. The
    // sidebar favourites lose the two hidden ones and take that order instead of the order they
    // were marked in. The report favourites keep log although it is hidden, and leave out cari and
    // stok, which are not reports.
    awaitTask(
        f.core().saveSidebarPreferences({"log", "cari", "karzarar", "stok"}, {"stok", "log"}, {"karzarar", "cari"}));
    // Sidebar order, without the hidden favourite.
    QCOMPARE(keysOf(f.core().favoriteSidebarModules()), (QStringList{"karzarar", "cari"}));
    // Reports: catalogue order, hidden ones included.
    QCOMPARE(keysOf(f.core().favoriteReportModules()), (QStringList{"karzarar", "log"}));
}

void TestPanelModuleLists::narrowMenuOffersTheHiddenActiveModule()
{
    WorkspaceFixture f;
    // The second right opens depo, which is used below as an active module that is not hidden.
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.stock.read"});
    setList(f.core().sidebarHidden, {"cari"});
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    const QStringList menu = keysOf(f.core().mobileMenuModules());
    // The hidden module is added at the front while it is active, so the menu can show where the
    // user is; it must appear once and not again in its usual place.
    QCOMPARE(menu.first(), QStringLiteral("cari"));
    QCOMPARE(menu.count(QStringLiteral("cari")), 1);

    // Shown where it is when not hidden; not offered when it may not be opened.
    f.core().activeModuleKey.set(QStringLiteral("depo"));
    QCOMPARE(keysOf(f.core().mobileMenuModules()), keysOf(f.core().customizedSidebarModules()));
    // Being active does not replace the right to open a module: pos is not added, and the menu
    // equals the sidebar.
    f.core().activeModuleKey.set(QStringLiteral("pos"));
    QCOMPARE(keysOf(f.core().mobileMenuModules()), keysOf(f.core().customizedSidebarModules()));
}

void TestPanelModuleLists::recentModulesOnlyVisibleOnes()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Nine stored keys give six modules: dashboard is left out, "gone" is not in the catalogue,
    // and odeme falls away as the seventh because the list ends at six. Keys that are skipped do
    // not use up a place.
    setList(f.core().recentModuleKeys,
            {"dashboard", "cari", "gone", "stok", "fatura", "alis", "pos", "banka", "odeme"});
    QCOMPARE(keysOf(f.core().recentModules()), (QStringList{"cari", "stok", "fatura", "alis", "pos", "banka"}));
}

void TestPanelModuleLists::mostUsedKeepsOpeningOrderOnTies()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // stok and cari are opened twice, the others once. dashboard is not listed, and of the five
    // modules with one open, alis and odeme fall behind the limit of five entries.
    for (const char *key : {"stok", "cari", "dashboard", "fatura", "cari", "pos", "banka", "alis", "stok", "odeme"})
        awaitTask(f.core().rememberRecentModule(QString::fromLatin1(key)));

    const std::vector<Json> used = f.core().mostUsedModules();
    // Two opens each: stok first counted, then cari; then the ones opened once, in opening order.
    QCOMPARE(keysOf(used), (QStringList{"stok", "cari", "fatura", "pos", "banka"}));
    // The count is added to the entry as a number, next to the members copied from the catalogue.
    QCOMPARE_JSON(used[0]["usageCount"], Json(2));
    QCOMPARE_JSON(used[2]["usageCount"], Json(1));
    QCOMPARE(jsonText(used[2]["title"]), std::string("E-Fatura / E-Arşiv")); // a copy of the catalogue entry

    // The same order after the preference went through storage.
    auto next = f.makePanel();
    // The second panel shares the storage but starts without a company or rights. Both are set by
    // hand before the preferences are loaded, as the lists depend on them.
    next->core().currentCompany.set(f.core().currentCompany.get());
    next->core().permissions.assign(f.core().permissions.get());
    awaitTask(next->core().loadUiPreferences());
    // Sorting by key would put cari before stok and banka before fatura. Equal lists therefore
    // show that the order of first opening survives storage along with the counts.
    QCOMPARE(keysOf(next->core().mostUsedModules()), keysOf(used));
}

void TestPanelModuleLists::recordsOfTheSelectedCompanyOnly()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    // One record fits, and the others each fail for one reason: the first belongs to company c2,
    // the third to a module the user may not open, and the fourth to a module that is not in the
    // catalogue.
    f.core().recentEntities.assign({parsed(R"({"moduleKey":"cari","id":"1","companyId":"c2","title":"B"})"),
                                    parsed(R"({"moduleKey":"cari","id":"2","companyId":"c1","title":"A"})"),
                                    parsed(R"({"moduleKey":"stok","id":"3","companyId":"c1","title":"S"})"),
                                    parsed(R"({"moduleKey":"gone","id":"4","companyId":"c1","title":"G"})")});
    const std::vector<Json> records = f.core().currentCompanyRecentEntities();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(jsonText(records.front()["id"]), std::string("2"));

    // No record carries c3, so after the switch the list is empty although the same right is
    // granted.
    f.useCompany(QStringLiteral("c3"), {"crm.account.read"});
    QVERIFY(f.core().currentCompanyRecentEntities().empty());
}

void TestPanelModuleLists::collapsedCategoriesSurviveACompanySwitch()
{
    WorkspaceFixture f;
    // "Genel" is toggled twice and is open again; "Finans & E-Belge" is toggled once and stays
    // collapsed.
    f.core().toggleSidebarCategory(QStringLiteral("Genel"));
    f.core().toggleSidebarCategory(QStringLiteral("Finans & E-Belge"));
    f.core().toggleSidebarCategory(QStringLiteral("Genel"));
    QCOMPARE(texts(f.core().collapsedSidebarCategories.get()), QStringList{"Finans & E-Belge"});
    // The collapsed state is about the menu and not about a company, so clearing the company's
    // data must leave it alone.
    f.core().clearCompanyData();
    QCOMPARE(texts(f.core().collapsedSidebarCategories.get()), QStringList{"Finans & E-Belge"});
    // A new panel over the same storage starts with all categories open: the state lives in the
    // panel and is not stored.
    QVERIFY(f.makePanel()->core().collapsedSidebarCategories.empty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelModuleLists)

} // namespace tst_panelmodulelists
#include "tst_panelmodulelists.moc"
