// The workspace preferences in secure storage: keys per user identity, what loading makes of
// stored texts (good, damaged, unreadable), the limits of every change, and that the writes of
// one key always end with the newest state stored.
#include "panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

namespace tst_panelpreferences {

using namespace korvane;
using namespace korvane::test;

namespace {

// Checks the preferences by changing them through the workspace core, or by planting texts in a
// fake storage, and comparing the fields with the stored JSON. The sidebar and the productivity
// state have a key each, and each key holds one whole object. productivityState() and
// sidebarState() build that object from the fields and setProductivity() does the reverse, so the
// tables can give their expectations in the stored shape. Later tests slow the storage down or
// make it fail, to check the order of the writes and that a lost write does no lasting harm.
const QString kSidebarKey = QStringLiteral("korvane_ui_v1_u1_sidebar");
const QString kProductivityKey = QStringLiteral("korvane_ui_v1_u1_productivity");

Json textArray(const std::vector<QString> &items)
{
    Json array = Json::array();
    for (const QString &item : items)
        array.push_back(item.toStdString());
    return array;
}

// The seven productivity fields in their stored shape.
Json productivityState(const PanelController &p)
{
    Json state = Json::object();
    state["recentModules"] = textArray(p.core().recentModuleKeys.get());
    state["dashboardHiddenSections"] = textArray(p.core().dashboardHiddenSections.get());
    state["dashboardSectionOrder"] = textArray(p.core().dashboardSectionOrder.get());
    state["workspaceDensity"] = p.core().workspaceDensity.get().toStdString();
    state["recentEntities"] = Json(p.core().recentEntities.get());
    state["moduleUsageCounts"] = p.core().moduleUsageCounts.get();
    state["tablePreferences"] = p.core().tablePreferences.get();
    return state;
}

// The order of these assignments counts: the save test compares the dumped text of this object
// with the stored text, so order, hidden and favorites must stay in this sequence.
Json sidebarState(const PanelController &p)
{
    Json state = Json::object();
    state["order"] = textArray(p.core().sidebarOrder.get());
    state["hidden"] = textArray(p.core().sidebarHidden.get());
    state["favorites"] = textArray(p.core().sidebarFavorites.get());
    return state;
}

// A state far from the defaults, so that a row shows what loading changed.
const char *const kDirtyProductivity = R"({
  "recentModules":["stok"],
  "dashboardHiddenSections":["goals"],
  "dashboardSectionOrder":["quickAccess","recent","invoices","financial","metrics","goals","gettingStarted"],
  "workspaceDensity":"compact",
  "recentEntities":[{"moduleKey":"cari","id":"9","companyId":"c1","title":"Eski","subtitle":"","type":"Cari"}],
  "moduleUsageCounts":{"stok":2},
  "tablePreferences":{"old":{"order":["a"],"hidden":[]}}})";

// What a malformed text or a failing read leaves behind. A new productivity field has to be added
// here, in the dirty state, in productivityState() and in setProductivity(), or the comparisons no
// longer cover it.
const char *const kDefaults = R"({
  "recentModules":[],
  "dashboardHiddenSections":[],
  "dashboardSectionOrder":["gettingStarted","goals","metrics","financial","invoices","recent","quickAccess"],
  "workspaceDensity":"comfortable",
  "recentEntities":[],
  "moduleUsageCounts":{},
  "tablePreferences":{}})";

// Writes straight into the fields and so stores nothing, which leaves the storage to the test. The
// object must hold all seven keys: looking up a missing key in a constant JSON object is undefined
// in this library.
void setProductivity(PanelController &p, const Json &state)
{
    auto texts = [](const Json &array) {
        std::vector<QString> items;
        for (const Json &item : array)
            items.push_back(QString::fromStdString(item.get<std::string>()));
        return items;
    };
    p.core().recentModuleKeys.assign(texts(state["recentModules"]));
    p.core().dashboardHiddenSections.assign(texts(state["dashboardHiddenSections"]));
    p.core().dashboardSectionOrder.assign(texts(state["dashboardSectionOrder"]));
    p.core().workspaceDensity.set(QString::fromStdString(state["workspaceDensity"].get<std::string>()));
    p.core().recentEntities.assign(std::vector<Json>(state["recentEntities"].begin(), state["recentEntities"].end()));
    p.core().moduleUsageCounts.set(state["moduleUsageCounts"]);
    p.core().tablePreferences.set(state["tablePreferences"]);
}

// The dirty state with some keys replaced.
QString dirtyWith(const char *changes)
{
    Json state = Json::parse(kDirtyProductivity);
    // Kept in a variable because items() refers to the object it was called on; a temporary would
    // be gone before the loop runs.
    const Json replaced = Json::parse(changes);
    for (const auto &[key, value] : replaced.items())
        state[key] = value;
    return QString::fromStdString(state.dump());
}

} // namespace

class TestPanelPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysHoldTheIdentity_data();
    void keysHoldTheIdentity();
    void loadingProductivity_data();
    void loadingProductivity();
    void loadingSidebar_data();
    void loadingSidebar();
    void savedSidebarNamesEveryModuleAndNeverHidesTheDashboard();
    void resettingTheSidebarDeletesIt();
    void productivityIsStoredWholeInItsKeyOrder();
    void rememberingModules();
    void rememberingRecords();
    void densityOnlyCompactWhenExact_data();
    void densityOnlyCompactWhenExact();
    void dashboardSections();
    void tableLayouts();
    void quickChangesEndWithTheNewestStored();
    void aSlowRemovalIsNotOvertakenByTheSaveAfterIt();
    void failingWritesAreIgnoredWithoutNotice();
    void preferencesStayPerIdentityAcrossSignIns();
};

void TestPanelPreferences::keysHoldTheIdentity_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("key");

    // The user id goes before the e-mail when both are there, and its dash and dot are kept as
    // they are.
    QTest::newRow("user id, unchanged") << R"({"user":{"id":"u-7.x","email":"a@b.c"}})"
                                        << "korvane_ui_v1_u-7.x_sidebar";
    // Letters are lowered and every other character here becomes one underscore, with no merging
    // of neighbours: @ and Ö give the two underscores in test__rnek.
    QTest::newRow("e-mail folded") << R"({"user":{"email":"Ali.Veli+test@Örnek.com"}})"
                                   << "korvane_ui_v1_ali_veli_test__rnek_com_sidebar";
    // The e-mail may also stand at the top of the profile, without a user object around it.
    QTest::newRow("flat profile") << R"({"email":"z@z.io"})"
                                  << "korvane_ui_v1_z_z_io_sidebar";
    // An empty profile still gives a usable key, which everyone without an identity then shares.
    QTest::newRow("nobody") << "{}"
                            << "korvane_ui_v1_anonymous_sidebar";
}

void TestPanelPreferences::keysHoldTheIdentity()
{
    QFETCH(QString, profile);
    QFETCH(QString, key);
    WorkspaceFixture f;
    f.core().profile.set(Json::parse(profile.toStdString()));
    QCOMPARE(f.core()._uiPreferenceKey(QStringLiteral("sidebar")), key);
    awaitTask(f.core().saveSidebarPreferences({}, {}, {}));
    // Looks under the literal key after a real save, so the name returned above is shown to be the
    // one the writing uses. Saving three empty lists still writes an entry.
    QVERIFY(f.storage.peek(key).has_value());
}

// The rows separate three outcomes: with nothing usable stored the fields stay, damage or a
// failing read resets all seven, and an object is taken over key by key with unfit entries left
// out.
void TestPanelPreferences::loadingProductivity_data()
{
    QTest::addColumn<QString>("stored"); // "<none>" nothing stored, "<fail>" the storage cannot be read
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing stored: fields unchanged") << "<none>" << kDirtyProductivity;
    QTest::newRow("blank: fields unchanged") << "   " << kDirtyProductivity;
    // Valid JSON of the wrong kind is not treated as damage: the fields stay, whereas the cut-off
    // text in the next row resets them.
    QTest::newRow("not an object: fields unchanged, density too") << "[1,2]" << kDirtyProductivity;
    QTest::newRow("malformed: defaults") << R"({"recentModules":["cari")" << kDefaults;
    QTest::newRow("unreadable storage: defaults") << "<fail>" << kDefaults;
    // Apart from the density, every value differs from the dirty state, so a field that loading
    // forgot would show its old content.
    QTest::newRow("good preference taken over")
        << R"({"recentModules":["cari","fatura"],"dashboardHiddenSections":["recent"],
              "dashboardSectionOrder":["recent","goals","gettingStarted","metrics","financial","invoices","quickAccess"],
              "workspaceDensity":"compact",
              "recentEntities":[{"moduleKey":"fatura","id":"5","companyId":"c2","title":"F-5","subtitle":"s","type":"Fatura"}],
              "moduleUsageCounts":{"cari":3,"fatura":1},"tablePreferences":{"accounts":{"order":["b","a"],"hidden":["c"]}}})"
        << R"({"recentModules":["cari","fatura"],"dashboardHiddenSections":["recent"],
              "dashboardSectionOrder":["recent","goals","gettingStarted","metrics","financial","invoices","quickAccess"],
              "workspaceDensity":"compact",
              "recentEntities":[{"moduleKey":"fatura","id":"5","companyId":"c2","title":"F-5","subtitle":"s","type":"Fatura"}],
              "moduleUsageCounts":{"cari":3,"fatura":1},"tablePreferences":{"accounts":{"order":["b","a"],"hidden":["c"]}}})";
    // The density is the exception among the missing keys: whatever is not exactly "compact", an
    // absent value included, means comfortable.
    QTest::newRow("missing keys keep their fields, but density turns comfortable")
        << R"({"recentModules":["cari"]})"
        << dirtyWith(R"({"recentModules":["cari"],"workspaceDensity":"comfortable"})");
    // The density is given as compact here and in several rows below, because leaving it out would
    // change that field as well and blur what the row shows.
    QTest::newRow("wrong types keep their fields")
        << R"({"recentModules":"cari","dashboardHiddenSections":{},"dashboardSectionOrder":7,"workspaceDensity":"compact",
              "recentEntities":{},"moduleUsageCounts":[],"tablePreferences":"x"})"
        << kDirtyProductivity;
    // " cari " is trimmed and kept, "gone" is not in the catalogue, and the second cari is a
    // repeat. stok, fatura, alis, pos and banka fill the six places, so odeme is cut off.
    QTest::newRow("recent modules: trimmed, catalogue only, once, six")
        << R"({"recentModules":[" cari ","gone","cari","stok","fatura","alis","pos","banka","odeme"],"workspaceDensity":"compact"})"
        << dirtyWith(R"({"recentModules":["cari","stok","fatura","alis","pos","banka"]})");
    // The known names come first in their stored order, invoices and then goals. The five missing
    // sections follow in their default order, so a section can never vanish from the dashboard
    // through an incomplete list.
    QTest::newRow("sections: unknown hidden dropped, partial order completed")
        << R"({"dashboardHiddenSections":["goals"," recent ","nope","goals"],"dashboardSectionOrder":["invoices","nope"," goals"],"workspaceDensity":"compact"})"
        << dirtyWith(R"({"dashboardHiddenSections":["goals","recent"],
                        "dashboardSectionOrder":["invoices","goals","gettingStarted","metrics","financial","recent","quickAccess"]})");
    QTest::newRow("density: only exactly compact")
        << R"({"workspaceDensity":"Compact"})" << dirtyWith(R"({"workspaceDensity":"comfortable"})");
    // The text "4" counts as 4, the unknown module is dropped, and 3.5 becomes 0 instead of being
    // rounded to 3 or 4.
    QTest::newRow("usage counts: catalogue keys, whole numbers")
        << R"({"moduleUsageCounts":{"cari":"4","gone":9,"stok":3.5,"fatura":2},"workspaceDensity":"compact"})"
        << dirtyWith(R"({"moduleUsageCounts":{"cari":4,"stok":0,"fatura":2}})");
    // The text and the record without title and company are left out before the limit applies.
    // Eleven complete records remain, of which the first ten are kept and K falls away. Missing
    // subtitles and types are filled with empty texts.
    QTest::newRow("recent records: objects only, complete, ten")
        << R"({"workspaceDensity":"compact","recentEntities":["x",{"moduleKey":"cari","id":"1","title":""},
              {"moduleKey":"cari","id":"1","companyId":"c1","title":"A"},{"moduleKey":"cari","id":"2","companyId":"c1","title":"B"},
              {"moduleKey":"cari","id":"3","companyId":"c1","title":"C"},{"moduleKey":"cari","id":"4","companyId":"c1","title":"D"},
              {"moduleKey":"cari","id":"5","companyId":"c1","title":"E"},{"moduleKey":"cari","id":"6","companyId":"c1","title":"F"},
              {"moduleKey":"cari","id":"7","companyId":"c1","title":"G"},{"moduleKey":"cari","id":"8","companyId":"c1","title":"H"},
              {"moduleKey":"cari","id":"9","companyId":"c1","title":"I"},{"moduleKey":"cari","id":"10","companyId":"c1","title":"J"},
              {"moduleKey":"cari","id":"11","companyId":"c1","title":"K"}]})"
        << dirtyWith(R"({"recentEntities":[
              {"moduleKey":"cari","id":"1","companyId":"c1","title":"A","subtitle":"","type":""},{"moduleKey":"cari","id":"2","companyId":"c1","title":"B","subtitle":"","type":""},
              {"moduleKey":"cari","id":"3","companyId":"c1","title":"C","subtitle":"","type":""},{"moduleKey":"cari","id":"4","companyId":"c1","title":"D","subtitle":"","type":""},
              {"moduleKey":"cari","id":"5","companyId":"c1","title":"E","subtitle":"","type":""},{"moduleKey":"cari","id":"6","companyId":"c1","title":"F","subtitle":"","type":""},
              {"moduleKey":"cari","id":"7","companyId":"c1","title":"G","subtitle":"","type":""},{"moduleKey":"cari","id":"8","companyId":"c1","title":"H","subtitle":"","type":""},
              {"moduleKey":"cari","id":"9","companyId":"c1","title":"I","subtitle":"","type":""},{"moduleKey":"cari","id":"10","companyId":"c1","title":"J","subtitle":"","type":""}]})");
    // The stored map replaces the one in the field: the layout old is gone afterwards, although
    // the stored text never mentions it.
    QTest::newRow("table layouts: objects only")
        << R"({"workspaceDensity":"compact","tablePreferences":{"a":{"order":["x"],"hidden":["y"]},"b":[],"c":"x"}})"
        << dirtyWith(R"({"tablePreferences":{"a":{"order":["x"],"hidden":["y"]}}})");
}

void TestPanelPreferences::loadingProductivity()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    WorkspaceFixture f;
    // Starts from the dirty state so that "unchanged" and "reset to defaults" give different
    // results.
    setProductivity(*f.panel, Json::parse(kDirtyProductivity));
    // The two markers steer the fake storage and are not stored themselves; any other text, the
    // blank one included, is planted as it stands.
    if (stored == QLatin1String("<fail>"))
        f.storage.failReads = true;
    else if (stored != QLatin1String("<none>"))
        f.storage.put(kProductivityKey, stored);

    awaitTask(f.core().loadProductivityPreferences());
    QCOMPARE_JSON(productivityState(*f.panel), Json::parse(expected.toStdString()));
}

void TestPanelPreferences::loadingSidebar_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // The same three values that loadingSidebar() assigns before it loads. The two places must be
    // changed together, or the "unchanged" rows fail.
    const char *dirty = R"({"order":["stok"],"hidden":["cari"],"favorites":["fatura"]})";
    // Loading the sidebar is more lenient than loading the productivity state: an unknown module
    // and a hidden dashboard come through, and the number 1 becomes the text "1". Filtering takes
    // place when the sidebar is saved.
    QTest::newRow("taken as stored, nothing filtered")
        << R"({"order":["gone","cari"],"hidden":["dashboard"],"favorites":[1,"x"]})"
        << R"({"order":["gone","cari"],"hidden":["dashboard"],"favorites":["1","x"]})";
    QTest::newRow("missing keys keep their fields") << R"({"hidden":[]})"
                                                    << R"({"order":["stok"],"hidden":[],"favorites":["fatura"]})";
    QTest::newRow("nothing stored") << "<none>" << dirty;
    QTest::newRow("not an object") << "\"x\"" << dirty;
    QTest::newRow("malformed: emptied") << "{"
                                        << R"({"order":[],"hidden":[],"favorites":[]})";
    QTest::newRow("unreadable: emptied") << "<fail>"
                                         << R"({"order":[],"hidden":[],"favorites":[]})";
}

void TestPanelPreferences::loadingSidebar()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    WorkspaceFixture f;
    f.core().sidebarOrder.assign({QStringLiteral("stok")});
    f.core().sidebarHidden.assign({QStringLiteral("cari")});
    f.core().sidebarFavorites.assign({QStringLiteral("fatura")});
    if (stored == QLatin1String("<fail>"))
        f.storage.failReads = true;
    else if (stored != QLatin1String("<none>"))
        f.storage.put(kSidebarKey, stored);

    awaitTask(f.core().loadUiPreferences());
    QCOMPARE_JSON(sidebarState(*f.panel), Json::parse(expected.toStdString()));
}

void TestPanelPreferences::savedSidebarNamesEveryModuleAndNeverHidesTheDashboard()
{
    WorkspaceFixture f;
    // The arguments come as favourites, hidden, order, the reverse of the stored keys. As all
    // three are lists of texts, a mix-up would compile without complaint.
    awaitTask(f.core().saveSidebarPreferences({"stok", "gone", "stok", "cari"}, {"dashboard", "pos", "gone", "pos"},
                                              {"fatura", "gone", "cari", "fatura"}));

    // The saved order begins with the known names asked for, each once, and the rest of the
    // catalogue follows in its own order. The expectation is built from the catalogue, so a new
    // module does not break the test.
    const QStringList catalogue = keysOf(f.core().moduleCatalog);
    QStringList order{"fatura", "cari"};
    for (const QString &key : catalogue)
        if (!order.contains(key))
            order.append(key);
    QCOMPARE(texts(f.core().sidebarOrder.get()), order);
    // Of the four names given, the dashboard may not be hidden, "gone" is unknown and the second
    // pos is a repeat.
    QCOMPARE(texts(f.core().sidebarHidden.get()), QStringList{"pos"});
    QCOMPARE(texts(f.core().sidebarFavorites.get()), (QStringList{"stok", "cari"}));
    // Written in the order order, hidden, favorites.
    QCOMPARE(f.storedText(QStringLiteral("sidebar")), QString::fromStdString(sidebarState(*f.panel).dump()));
}

void TestPanelPreferences::resettingTheSidebarDeletesIt()
{
    WorkspaceFixture f;
    awaitTask(f.core().saveSidebarPreferences({"stok"}, {"pos"}, {"cari"}));
    awaitTask(f.core().resetSidebarPreferences());
    QVERIFY(f.core().sidebarOrder.empty() && f.core().sidebarHidden.empty() && f.core().sidebarFavorites.empty());
    // The entry is removed, not overwritten with empty lists, so the next load finds nothing
    // stored for the sidebar.
    QVERIFY(!f.storage.peek(kSidebarKey));
}

void TestPanelPreferences::productivityIsStoredWholeInItsKeyOrder()
{
    WorkspaceFixture f;
    awaitTask(f.core().rememberRecentModule(QStringLiteral("cari")));
    // Compared as text and not as JSON, because the order of the keys is part of what is checked.
    // A single remembered module writes all seven fields, those still at their defaults too.
    QCOMPARE(
        f.storedText(QStringLiteral("productivity")),
        QStringLiteral(
            R"({"recentModules":["cari"],"dashboardHiddenSections":[],)"
            R"("dashboardSectionOrder":["gettingStarted","goals","metrics","financial","invoices","recent","quickAccess"],)"
            R"("workspaceDensity":"comfortable","recentEntities":[],"moduleUsageCounts":{"cari":1},)"
            R"("tablePreferences":{}})"));
    // What was stored is what the next session reads.
    auto next = f.makePanel();
    // A second panel on the same storage stands for the next session. Its fields start fresh, so
    // what they hold afterwards must come from the stored text.
    awaitTask(next->core().loadUiPreferences());
    QCOMPARE_JSON(productivityState(*next), productivityState(*f.panel));
}

void TestPanelPreferences::rememberingModules()
{
    WorkspaceFixture f;
    // The dashboard and an empty key are not remembered, and they do not cause a write either.
    awaitTask(f.core().rememberRecentModule(QStringLiteral("dashboard")));
    awaitTask(f.core().rememberRecentModule(QString()));
    QCOMPARE(f.storage.writesStarted, 0);
    QVERIFY(f.core().recentModuleKeys.empty());

    // Seven modules for six places: the newest goes to the front, so cari, opened first, drops off
    // the end.
    for (const char *key : {"cari", "stok", "fatura", "alis", "pos", "banka", "odeme"})
        awaitTask(f.core().rememberRecentModule(QString::fromLatin1(key)));
    QCOMPARE(texts(f.core().recentModuleKeys.get()), (QStringList{"odeme", "banka", "pos", "alis", "fatura", "stok"}));

    // Opening a listed module moves it to the front without a second entry, and the others keep
    // their order.
    awaitTask(f.core().rememberRecentModule(QStringLiteral("fatura")));
    QCOMPARE(texts(f.core().recentModuleKeys.get()), (QStringList{"fatura", "odeme", "banka", "pos", "alis", "stok"}));
    // The counts are not bound to the list of six: cari has left the list but keeps its count of
    // 1, and fatura stands at 2 after its second opening.
    QCOMPARE_JSON(f.core().moduleUsageCounts.get(),
                  parsed(R"({"cari":1,"stok":1,"fatura":2,"alis":1,"pos":1,"banka":1,"odeme":1})"));
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["recentModules"],
                  textArray(f.core().recentModuleKeys.get()));
}

void TestPanelPreferences::rememberingRecords()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"));
    // Without a company of its own (or a blank one) a record belongs to the selected company.
    awaitTask(f.core().rememberRecentEntity(parsed(R"({"moduleKey":"cari","id":"1","title":"A","companyId":"  "})")));
    // Same module and same id as before, but another company: this is a record of its own and must
    // not replace the first one.
    awaitTask(f.core().rememberRecentEntity(parsed(R"({"moduleKey":"cari","id":"1","title":"A2","companyId":"c2"})")));
    // The unknown key "extra" must not be stored; a record is reduced to its six known fields,
    // with an empty text for the missing subtitle.
    awaitTask(f.core().rememberRecentEntity(
        parsed(R"({"moduleKey":"stok","id":"7","title":"Vida","type":"Ürün","extra":1})")));
    QCOMPARE_JSON(Json(f.core().recentEntities.get()),
                  parsed(R"([{"moduleKey":"stok","id":"7","companyId":"c1","title":"Vida","subtitle":"","type":"Ürün"},
                             {"moduleKey":"cari","id":"1","companyId":"c2","title":"A2","subtitle":"","type":""},
                             {"moduleKey":"cari","id":"1","companyId":"c1","title":"A","subtitle":"","type":""}])"));

    // Opened again: first, once. Eleven distinct records over two companies leave ten.
    awaitTask(f.core().rememberRecentEntity(parsed(R"({"moduleKey":"cari","id":"1","title":"A","companyId":"c1"})")));
    QCOMPARE(f.core().recentEntities.size(), std::size_t(3));
    QCOMPARE(jsonText(f.core().recentEntities.get().front()["companyId"]), std::string("c1"));
    for (int i = 0; i < 9; ++i) {
        Json ref = Json::object();
        ref["moduleKey"] = "fatura";
        ref["id"] = std::to_string(i);
        ref["title"] = "F";
        // The companies alternate so that the limit of ten is shown to count over both of them
        // together, not for each one.
        ref["companyId"] = i % 2 ? "c1" : "c2";
        awaitTask(f.core().rememberRecentEntity(ref));
    }
    // The nine new records leave one place. It goes to the cari record of c1, which had moved to
    // the front when it was opened again; the stok record and the cari record of c2 are pushed
    // out.
    QCOMPARE(f.core().recentEntities.size(), std::size_t(10));
    QCOMPARE(jsonText(f.core().recentEntities.get().back()["moduleKey"]), std::string("cari")); // the oldest left
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["recentEntities"], Json(f.core().recentEntities.get()));
}

void TestPanelPreferences::densityOnlyCompactWhenExact_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("expected");
    QTest::newRow("compact") << "compact"
                             << "compact";
    QTest::newRow("Compact") << "Compact"
                             << "comfortable";
    // Unlike module and section names, the density is not trimmed, so blanks around the word make
    // it comfortable.
    QTest::newRow("blank around") << " compact "
                                  << "comfortable";
    QTest::newRow("comfortable") << "comfortable"
                                 << "comfortable";
}

void TestPanelPreferences::densityOnlyCompactWhenExact()
{
    QFETCH(QString, density);
    QFETCH(QString, expected);
    WorkspaceFixture f;
    // Starts at compact, so falling back to comfortable shows as a real change. In the first row
    // the value stays the same, and it must be stored all the same.
    f.core().workspaceDensity.set(QStringLiteral("compact"));
    awaitTask(f.core().setWorkspaceDensity(density));
    QCOMPARE(f.core().workspaceDensity.get(), expected);
    QCOMPARE(QString::fromStdString(f.stored(QStringLiteral("productivity"))["workspaceDensity"].get<std::string>()),
             expected);
}

void TestPanelPreferences::dashboardSections()
{
    WorkspaceFixture f;
    // Trimmed, unknown names dropped, repeats dropped: recent and goals remain in front, and the
    // other five sections follow in their default order.
    awaitTask(f.core().setDashboardSectionOrder({" recent ", "nope", "goals", "recent"}));
    QCOMPARE(texts(f.core().dashboardSectionOrder.get()),
             (QStringList{"recent", "goals", "gettingStarted", "metrics", "financial", "invoices", "quickAccess"}));

    awaitTask(f.core().setDashboardSectionVisibility(QStringLiteral("metrics"), false));
    awaitTask(f.core().setDashboardSectionVisibility(QStringLiteral("nope"), false)); // never stored
    awaitTask(f.core().setDashboardSectionVisibility(QStringLiteral("goals"), false));
    QCOMPARE(texts(f.core().dashboardHiddenSections.get()), (QStringList{"metrics", "goals"}));
    QVERIFY(!f.core().dashboardSectionVisible(QStringLiteral("goals")));
    // Showing a section again takes only its own name out of the hidden list; goals stays hidden.
    awaitTask(f.core().setDashboardSectionVisibility(QStringLiteral("metrics"), true));
    QCOMPARE(texts(f.core().dashboardHiddenSections.get()), QStringList{"goals"});
    QVERIFY(f.core().dashboardSectionVisible(QStringLiteral("metrics")));
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["dashboardHiddenSections"], parsed(R"(["goals"])"));

    // Resetting the dashboard clears the hidden list and writes the default order into the shared
    // productivity entry, instead of deleting an entry as the sidebar reset does.
    awaitTask(f.core().resetDashboardPreferences());
    QVERIFY(f.core().dashboardHiddenSections.empty());
    QCOMPARE(texts(f.core().dashboardSectionOrder.get()), WorkspaceCore::defaultDashboardSectionOrder());
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["dashboardSectionOrder"],
                  textArray(f.core().dashboardSectionOrder.get()));
}

void TestPanelPreferences::tableLayouts()
{
    WorkspaceFixture f;
    // A table without a saved layout gives an empty object and not null, so keys can be looked up
    // in it without a check first.
    QCOMPARE_JSON(f.core().tablePreference(QStringLiteral("accounts")), Json::object());
    // The hidden columns come before the order in the arguments. A hidden column keeps its place
    // in the order, so balance can return to where it was.
    awaitTask(f.core().saveTablePreference(QStringLiteral("accounts"), {"balance"}, {"name", "code", "balance"}));
    awaitTask(f.core().saveTablePreference(QStringLiteral("products"), {}, {"code"}));
    QCOMPARE_JSON(f.core().tablePreference(QStringLiteral("accounts")),
                  parsed(R"({"order":["name","code","balance"],"hidden":["balance"]})"));

    // The map handed out is a copy.
    Json copy = f.core().tablePreference(QStringLiteral("accounts"));
    copy["hidden"] = Json::array();
    QCOMPARE_JSON(f.core().tablePreference(QStringLiteral("accounts"))["hidden"], parsed(R"(["balance"])"));

    // The layout is taken out under its own name, and the one for products must survive in the
    // same stored map.
    awaitTask(f.core().resetTablePreference(QStringLiteral("accounts")));
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["tablePreferences"],
                  parsed(R"({"products":{"order":["code"],"hidden":[]}})"));
}

void TestPanelPreferences::quickChangesEndWithTheNewestStored()
{
    WorkspaceFixture f;
    // The first write is slow, so an unordered second one would land before it.
    f.storage.delaysMs = {150, 0, 0};
    // The three changes are started without awaiting them in between, so the second and third
    // arrive while the first write is still waiting out its 150 ms.
    auto first = f.core().setWorkspaceDensity(QStringLiteral("compact"));
    auto second = f.core().rememberRecentModule(QStringLiteral("cari"));
    auto third = f.core().setWorkspaceDensity(QStringLiteral("comfortable"));
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    // The writes are waited for separately, so the test does not rest on a task ending only after
    // its write has landed. Once the counts of started and landed writes agree, nothing is left
    // that could still overwrite the text.
    QVERIFY(waitUntil([&] { return f.storage.writesStarted >= 2; }, 1000));
    QVERIFY(waitUntil([&] { return f.storage.landed.size() == f.storage.writesStarted; })); // all landed

    const Json stored = f.stored(QStringLiteral("productivity"));
    // The last change set the density, the one before it the module. Both must be in the final
    // text, because a write stores the whole current state and not a single change.
    QCOMPARE(QString::fromStdString(stored["workspaceDensity"].get<std::string>()), QStringLiteral("comfortable"));
    QCOMPARE_JSON(stored["recentModules"], parsed(R"(["cari"])"));
    // The change in between was overtaken before it started: two writes, not three.
    QCOMPARE(f.storage.landed.size(), 2);
}

void TestPanelPreferences::aSlowRemovalIsNotOvertakenByTheSaveAfterIt()
{
    WorkspaceFixture f;
    f.storage.put(kSidebarKey, QStringLiteral(R"({"order":[],"hidden":["pos"],"favorites":[]})"));
    // The removal takes 150 ms and the save none. Without an order between them the save would
    // land first, and the late removal would delete the new sidebar.
    f.storage.delaysMs = {150, 0};
    auto reset = f.core().resetSidebarPreferences();
    auto save = f.core().saveSidebarPreferences({"cari"}, {}, {});
    awaitTask(std::move(reset));
    awaitTask(std::move(save));
    QVERIFY(waitUntil([&] { return f.storage.writesStarted == 2 && f.storage.landed.size() == 2; }));
    QCOMPARE(f.storage.landed.size(), 2);
    // Removals and saves of a key have to share one sequence; the removal must be the first to
    // land although it is the slower one.
    QVERIFY(f.storage.landed.front().endsWith(QLatin1String(" removed")));
    QCOMPARE_JSON(f.stored(QStringLiteral("sidebar"))["favorites"], parsed(R"(["cari"])"));
}

void TestPanelPreferences::failingWritesAreIgnoredWithoutNotice()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"));
    f.storage.failWrites = true;
    awaitTask(f.core().rememberRecentModule(QStringLiteral("cari")));
    awaitTask(f.core().saveSidebarPreferences({"cari"}, {}, {}));
    awaitTask(f.core().resetSidebarPreferences());
    awaitTask(f.core().dismissSetupGuide());
    // The fields keep their new values even though nothing was stored: a failing storage costs the
    // user the memory of the setting, not the setting itself.
    QCOMPARE(texts(f.core().recentModuleKeys.get()), QStringList{"cari"});
    QVERIFY(f.core().setupGuideDismissed.get());
    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.storedText(QStringLiteral("productivity")), QStringLiteral("<none>"));

    // The next change writes the whole state again.
    f.storage.failWrites = false;
    // The count for cari comes from the time when writing failed. It reaches the storage now,
    // together with stok, because no change is written by itself.
    awaitTask(f.core().rememberRecentModule(QStringLiteral("stok")));
    QCOMPARE_JSON(f.stored(QStringLiteral("productivity"))["moduleUsageCounts"], parsed(R"({"cari":1,"stok":1})"));
}

void TestPanelPreferences::preferencesStayPerIdentityAcrossSignIns()
{
    WorkspaceFixture f;
    awaitTask(f.core().saveSidebarPreferences({"cari"}, {}, {}));
    awaitTask(f.core().setWorkspaceDensity(QStringLiteral("compact")));

    auto other = f.makePanel();
    // Another identity on the same storage leads to other keys, so this panel finds nothing and
    // keeps its defaults.
    other->core().profile.set(parsed(R"({"user":{"email":"Mehmet@Example.com"}})"));
    awaitTask(other->core().loadUiPreferences());
    QVERIFY(other->core().sidebarFavorites.empty());
    QCOMPARE(other->core().workspaceDensity.get(), QStringLiteral("comfortable"));

    // A new panel with the fixture's usual profile finds the settings again, so the sign-in of the
    // other user has neither changed nor removed them.
    auto same = f.makePanel();
    awaitTask(same->core().loadUiPreferences());
    QCOMPARE(texts(same->core().sidebarFavorites.get()), QStringList{"cari"});
    QCOMPARE(same->core().workspaceDensity.get(), QStringLiteral("compact"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelPreferences)

} // namespace tst_panelpreferences
#include "tst_panelpreferences.moc"
