// The module lists of the sidebar, the menus and the dashboard: access first, then the user's
// order, hidden modules, favourites, recent and most used modules, and the sidebar search.
#include "cli/panelCli/panelCatalog.h"
#include "components/panelComponent/uxFoundationHelpers.h"
#include "panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

namespace tst_panelmodulelists {

using namespace korvane;
using namespace korvane::test;

namespace {

void setList(ObservableList<QString> &list, const QStringList &items)
{
    list.assign(std::vector<QString>(items.cbegin(), items.cend()));
}

} // namespace

class TestPanelModuleLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // Through the category "Analitik & Raporlar".
    QTest::newRow("rapor") << "rapor" << QStringList{"karzarar", "nakit", "maliyet", "log"};
    QTest::newRow("blank and upper case") << "  RAPOR " << QStringList{"karzarar", "nakit", "maliyet", "log"};
    // "odeme" is titled "Sanal POS".
    QTest::newRow("pos") << "pos" << QStringList{"pos", "odeme"};
    // Only lower-cased, not folded: "odeme" finds none of the modules that speak of "ödeme".
    QTest::newRow("no folding") << "odeme" << QStringList{};
    QTest::newRow("Turkish letters as typed") << "ödeme" << QStringList{"cari", "avans"};
    // Lower case by the Turkish rule: "İ" is "i", so "İşlem Geçmişi" is found as typed.
    QTest::newRow("dotted capital in a title") << "işlem geç" << QStringList{"log"};
    QTest::newRow("query in capitals") << "İŞLEM GEÇ" << QStringList{"log"};
    QTest::newRow("nothing") << "qwertz" << QStringList{};
}

void TestPanelModuleLists::sidebarSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.panel->sidebarSearchQuery.set(query);
    QCOMPARE(keysOf(f.panel->filteredModules()), expected);
}

// Every module of the catalogue: its exact title lists it first, above modules whose
// description or category holds the title ("Depolar" is in Stok's description).
void TestPanelModuleLists::exactTitleComesFirst_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("moduleKey");
    for (const ModuleDescriptor &module : moduleDescriptors())
        QTest::addRow("%s", module.title) << QString::fromUtf8(module.title) << QString::fromUtf8(module.key);
    QTest::newRow("typed: mys altyapı sağlayıcı") << " mys altyapı sağlayıcı" << "api";
    QTest::newRow("typed: DEPOLAR") << "DEPOLAR" << "depo";
}

void TestPanelModuleLists::exactTitleComesFirst()
{
    QFETCH(QString, query);
    QFETCH(QString, moduleKey);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.panel->sidebarSearchQuery.set(query);
    const QStringList found = keysOf(f.panel->filteredModules());
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first(), moduleKey);
}

// The menu's groups while searching: each category once, the best match's first, its modules in
// their ranked order.
void TestPanelModuleLists::searchListsEachCategoryOnce_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // "category=key,key" per group, top to bottom

    QTest::newRow("stok") << "stok"
                          << QStringList{"Operasyon & Üretim=stok,isemri,fire", "Genel=dashboard,aktarim",
                                         "Finans & E-Belge=irsaliye,alis", "Analitik & Raporlar=maliyet"};
    QTest::newRow("depolar") << "Depolar"
                             << QStringList{"Lojistik & Saha=depo", "Operasyon & Üretim=stok"};
}

void TestPanelModuleLists::searchListsEachCategoryOnce()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.panel->sidebarSearchQuery.set(query);
    QStringList groups;
    for (const Json &section : menuSectionsPreservingOrder(f.panel->filteredModules()))
        groups.append(QString::fromStdString(jsonText(section["category"])) + u'=' +
                      keysOf(std::vector<Json>(section["modules"].begin(), section["modules"].end())).join(u','));
    QCOMPARE(groups.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void TestPanelModuleLists::searchFindsHiddenModulesInCatalogueOrder()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.panel->saveSidebarPreferences({}, {"nakit"}, {"log", "maliyet"}));
    f.panel->sidebarSearchQuery.set(QStringLiteral("rapor"));
    QCOMPARE(keysOf(f.panel->filteredModules()), (QStringList{"karzarar", "nakit", "maliyet", "log"}));

    f.panel->sidebarSearchQuery.set(QString());
    const QStringList sidebar = keysOf(f.panel->filteredModules());
    QCOMPARE(sidebar.mid(0, 2), (QStringList{"log", "maliyet"}));
    QVERIFY(!sidebar.contains(QStringLiteral("nakit")));
}

void TestPanelModuleLists::userOrderWithNewModulesBehind()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.product.read", "edoc.invoice.read"});
    // A stored order from before "fatura" existed, and naming a module this user may not open.
    setList(f.panel->sidebarOrder, {"stok", "pos", "cari", "stok"});
    const QStringList sidebar = keysOf(f.panel->customizedSidebarModules());
    QCOMPARE(sidebar.mid(0, 4), (QStringList{"stok", "cari", "dashboard", "destek"}));
    QVERIFY(sidebar.indexOf(QStringLiteral("fatura")) > sidebar.indexOf(QStringLiteral("yardim")));
    QVERIFY(!sidebar.contains(QStringLiteral("pos")));
}

void TestPanelModuleLists::modulesWithoutPermissionStayOutOfEveryList()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    setList(f.panel->sidebarOrder, {"pos", "cari"});
    setList(f.panel->sidebarFavorites, {"pos", "karzarar", "cari"});
    setList(f.panel->recentModuleKeys, {"pos", "cari"});
    f.panel->moduleUsageCounts.set(parsed(R"({"pos":5,"cari":1})"));
    f.panel->activeModuleKey.set(QStringLiteral("pos"));

    auto lists = [&] {
        return QList<QStringList>{keysOf(f.panel->visibleModules()), keysOf(f.panel->customizedSidebarModules()),
                                  keysOf(f.panel->favoriteSidebarModules()), keysOf(f.panel->favoriteReportModules()),
                                  keysOf(f.panel->mobileMenuModules()), keysOf(f.panel->recentModules()),
                                  keysOf(f.panel->mostUsedModules())};
    };
    for (const QStringList &list : lists()) {
        QVERIFY2(!list.contains(QStringLiteral("pos")), qPrintable(list.join(u',')));
        QVERIFY(!list.contains(QStringLiteral("karzarar")));
    }

    // Granted: back in their stored places.
    f.panel->permissions.append(QStringLiteral("pos.read"));
    f.panel->permissions.append(QStringLiteral("accounting.report.read"));
    QCOMPARE(keysOf(f.panel->customizedSidebarModules()).mid(0, 2), (QStringList{"pos", "cari"}));
    QCOMPARE(keysOf(f.panel->favoriteSidebarModules()).mid(0, 2), (QStringList{"pos", "cari"}));
    QCOMPARE(keysOf(f.panel->favoriteReportModules()), QStringList{"karzarar"});
    QCOMPARE(keysOf(f.panel->recentModules()), (QStringList{"pos", "cari"}));
    QCOMPARE(keysOf(f.panel->mostUsedModules()), (QStringList{"pos", "cari"}));
}

void TestPanelModuleLists::hidingTheDashboardChangesNothing()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    const QStringList before = keysOf(f.panel->customizedSidebarModules());
    setList(f.panel->sidebarHidden, {"dashboard"});
    QCOMPARE(keysOf(f.panel->customizedSidebarModules()), before);
    QCOMPARE(keysOf(f.panel->mobileMenuModules()), before);
}

void TestPanelModuleLists::favourites()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.panel->saveSidebarPreferences({"log", "cari", "karzarar", "stok"}, {"stok", "log"},
                                              {"karzarar", "cari"}));
    // Sidebar order, without the hidden favourite.
    QCOMPARE(keysOf(f.panel->favoriteSidebarModules()), (QStringList{"karzarar", "cari"}));
    // Reports: catalogue order, hidden ones included.
    QCOMPARE(keysOf(f.panel->favoriteReportModules()), (QStringList{"karzarar", "log"}));
}

void TestPanelModuleLists::narrowMenuOffersTheHiddenActiveModule()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.stock.read"});
    setList(f.panel->sidebarHidden, {"cari"});
    f.panel->activeModuleKey.set(QStringLiteral("cari"));
    const QStringList menu = keysOf(f.panel->mobileMenuModules());
    QCOMPARE(menu.first(), QStringLiteral("cari"));
    QCOMPARE(menu.count(QStringLiteral("cari")), 1);

    // Shown where it is when not hidden; not offered when it may not be opened.
    f.panel->activeModuleKey.set(QStringLiteral("depo"));
    QCOMPARE(keysOf(f.panel->mobileMenuModules()), keysOf(f.panel->customizedSidebarModules()));
    f.panel->activeModuleKey.set(QStringLiteral("pos"));
    QCOMPARE(keysOf(f.panel->mobileMenuModules()), keysOf(f.panel->customizedSidebarModules()));
}

void TestPanelModuleLists::recentModulesOnlyVisibleOnes()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    setList(f.panel->recentModuleKeys, {"dashboard", "cari", "gone", "stok", "fatura", "alis", "pos", "banka", "odeme"});
    QCOMPARE(keysOf(f.panel->recentModules()), (QStringList{"cari", "stok", "fatura", "alis", "pos", "banka"}));
}

void TestPanelModuleLists::mostUsedKeepsOpeningOrderOnTies()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    for (const char *key : {"stok", "cari", "dashboard", "fatura", "cari", "pos", "banka", "alis", "stok", "odeme"})
        awaitTask(f.panel->rememberRecentModule(QString::fromLatin1(key)));

    const std::vector<Json> used = f.panel->mostUsedModules();
    // Two opens each: stok first counted, then cari; then the ones opened once, in opening order.
    QCOMPARE(keysOf(used), (QStringList{"stok", "cari", "fatura", "pos", "banka"}));
    QCOMPARE_JSON(used[0]["usageCount"], Json(2));
    QCOMPARE_JSON(used[2]["usageCount"], Json(1));
    QCOMPARE(jsonText(used[2]["title"]), std::string("E-Fatura / E-Arşiv")); // a copy of the catalogue entry

    // The same order after the preference went through storage.
    auto next = f.makePanel();
    next->currentCompany.set(f.panel->currentCompany.get());
    next->permissions.assign(f.panel->permissions.get());
    awaitTask(next->loadUiPreferences());
    QCOMPARE(keysOf(next->mostUsedModules()), keysOf(used));
}

void TestPanelModuleLists::recordsOfTheSelectedCompanyOnly()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    f.panel->recentEntities.assign(
        {parsed(R"({"moduleKey":"cari","id":"1","companyId":"c2","title":"B"})"),
         parsed(R"({"moduleKey":"cari","id":"2","companyId":"c1","title":"A"})"),
         parsed(R"({"moduleKey":"stok","id":"3","companyId":"c1","title":"S"})"),
         parsed(R"({"moduleKey":"gone","id":"4","companyId":"c1","title":"G"})")});
    const std::vector<Json> records = f.panel->currentCompanyRecentEntities();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(jsonText(records.front()["id"]), std::string("2"));

    f.useCompany(QStringLiteral("c3"), {"crm.account.read"});
    QVERIFY(f.panel->currentCompanyRecentEntities().empty());
}

void TestPanelModuleLists::collapsedCategoriesSurviveACompanySwitch()
{
    WorkspaceFixture f;
    f.panel->toggleSidebarCategory(QStringLiteral("Genel"));
    f.panel->toggleSidebarCategory(QStringLiteral("Finans & E-Belge"));
    f.panel->toggleSidebarCategory(QStringLiteral("Genel"));
    QCOMPARE(texts(f.panel->collapsedSidebarCategories.get()), QStringList{"Finans & E-Belge"});
    f.panel->clearCompanyData();
    QCOMPARE(texts(f.panel->collapsedSidebarCategories.get()), QStringList{"Finans & E-Belge"});
    QVERIFY(f.makePanel()->collapsedSidebarCategories.empty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelModuleLists)

} // namespace tst_panelmodulelists
#include "tst_panelmodulelists.moc"
