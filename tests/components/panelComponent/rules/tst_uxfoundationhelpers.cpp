// Module order, favourites, hidden sections, recent modules, the customised menu and its
// sections, the completion ratio and the per-module help texts.
#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_uxfoundationhelpers {

using namespace korvane;

namespace {

// Modules written as "key:category" ("cari:Finans"; "-" for no key, "cari:" for an empty
// category, "cari" for none at all).
std::vector<Json> modules(const QStringList &specs)
{
    std::vector<Json> list;
    for (const QString &spec : specs) {
        Json module = Json::object();
        const QString key = spec.section(u':', 0, 0);
        // Leaving the member out, instead of storing an empty text, lets a row describe a module
        // without a key.
        if (key != QLatin1String("-"))
            module["key"] = key.toStdString();
        // The colon decides whether the member exists: "c:" gives an empty category, "a" gives
        // none.
        if (spec.contains(u':'))
            module["category"] = spec.section(u':', 1).toStdString();
        list.push_back(std::move(module));
    }
    return list;
}

QStringList keysOf(const std::vector<Json> &list)
{
    QStringList keys;
    for (const Json &module : list)
        keys.append(QString::fromStdString(jsonText(jsonMember(module, "key"))));
    return keys;
}

} // namespace

// Checks the rules that arrange the panel's modules from lists of keys and from JSON module
// objects, and the texts looked up by module key. The list tests give plain keys; the menu tests
// build modules from short specs with modules() and turn results back into keys with keysOf(), so
// a row compares short texts instead of JSON. Expected lists are compared in order, since order is
// most of what these rules decide.
class TestUxFoundationHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void moduleOrder_data();
    void moduleOrder();
    void favorites_data();
    void favorites();
    void hiddenSections_data();
    void hiddenSections();
    void recentModules_data();
    void recentModules();
    void completion_data();
    void completion();
    void menuPreferences_data();
    void menuPreferences();
    void menuPreferencesTakeTheLaterModuleOfOneKey();
    void menuSections_data();
    void menuSections();
    void groupedByCategory_data();
    void groupedByCategory();
    void firstStepText_data();
    void firstStepText();
    void impactTexts_data();
    void impactTexts();
};

void TestUxFoundationHelpers::moduleOrder_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("moduleKeys");
    QTest::addColumn<QStringList>("expected");

    // Keys are compared untrimmed, so " cari" matches no module and is dropped; cari then keeps
    // its place from the module list.
    QTest::newRow("untrimmed key counts as unknown")
        << QStringList{" cari"} << QStringList{"dashboard", "cari"} << QStringList{"dashboard", "cari"};
    // The second stok is ignored. After stok and cari, dashboard and fatura follow in the order of
    // the module list, so a new module still appears for a user with a saved order.
    QTest::newRow("user order first, new modules behind in their order")
        << QStringList{"stok", "cari", "stok"} << QStringList{"dashboard", "cari", "stok", "fatura"}
        << QStringList{"stok", "cari", "dashboard", "fatura"};
    QTest::newRow("unknown keys dropped")
        << QStringList{"gone", "cari"} << QStringList{"dashboard", "cari"} << QStringList{"cari", "dashboard"};
    QTest::newRow("empty order") << QStringList{} << QStringList{"dashboard", "cari"}
                                 << QStringList{"dashboard", "cari"};
    QTest::newRow("no modules") << QStringList{"cari"} << QStringList{} << QStringList{};
}

void TestUxFoundationHelpers::moduleOrder()
{
    QFETCH(QStringList, order);
    QFETCH(QStringList, moduleKeys);
    QFETCH(QStringList, expected);
    QCOMPARE(normalizeModuleOrder(order, moduleKeys), expected);
}

void TestUxFoundationHelpers::favorites_data()
{
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("expected");

    const QStringList allowed{"dashboard", "cari", "stok", "fatura"};
    QTest::newRow("given order, once") << QStringList{"stok", "cari", "stok"} << allowed << QStringList{"stok", "cari"};
    // Favourites are matched as written: " cari" is dropped, although cari is allowed. Hidden
    // sections and recent modules, further down, trim their keys first.
    QTest::newRow("unknown and untrimmed dropped")
        << QStringList{"gone", " cari", "fatura"} << allowed << QStringList{"fatura"};
    QTest::newRow("no limit") << allowed << allowed << allowed;
}

void TestUxFoundationHelpers::favorites()
{
    QFETCH(QStringList, favorites);
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, expected);
    QCOMPARE(sanitizeFavoriteKeys(favorites, allowed), expected);
}

void TestUxFoundationHelpers::hiddenSections_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    // Trimming comes before the search for repeats, so " goals " and "goals" are one section and
    // the first place counts.
    QTest::newRow("trimmed, known, once")
        << QStringList{" goals ", "unknown", "goals", "recent", ""} << QStringList{"goals", "recent"};
    QTest::newRow("case matters") << QStringList{"Goals"} << QStringList{};
    // The helper's own list has to pass through unchanged, so this row also catches a section key
    // that is repeated or has blanks around it.
    QTest::newRow("all seven") << dashboardSectionKeys() << dashboardSectionKeys();
}

void TestUxFoundationHelpers::hiddenSections()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    QCOMPARE(sanitizeDashboardHiddenSections(keys), expected);
}

void TestUxFoundationHelpers::recentModules_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("eight distinct keep the first six")
        << QStringList{"a", "b", "c", "d", "e", "f", "g", "h"} << QStringList{"a", "b", "c", "d", "e", "f"};
    // The newest key stands first, so keeping the first of two equal keys keeps the latest visit.
    QTest::newRow("repeat keeps its newest place") << QStringList{"c", "a", "b", "c"} << QStringList{"c", "a", "b"};
    QTest::newRow("trimmed; empty and unknown dropped") << QStringList{" a ", "", "zzz", "b"} << QStringList{"a", "b"};
    // Repeats are removed before the limit is applied: nine entries hold seven different keys, the
    // first six stay and g is cut. Counting entries first would have ended the list at d.
    QTest::newRow("repeats do not use up the six")
        << QStringList{"a", "a", "b", "b", "c", "d", "e", "f", "g"} << QStringList{"a", "b", "c", "d", "e", "f"};
}

void TestUxFoundationHelpers::recentModules()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    // The allowed list holds two keys more than the limit, so in the first row g and h can only be
    // lost to the limit; zzz is missing from it and is dropped as unknown.
    QCOMPARE(normalizeRecentModuleKeys(keys, {"a", "b", "c", "d", "e", "f", "g", "h"}), expected);
}

void TestUxFoundationHelpers::completion_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<double>("expected");

    // No steps give 0, not the undefined result of dividing 0 by 0.
    QTest::newRow("none") << QList<bool>{} << 0.0;
    QTest::newRow("two of four") << QList<bool>{true, false, false, true} << 0.5;
    QTest::newRow("three of six") << QList<bool>{false, true, true, true, false, false} << 0.5;
    QTest::newRow("all") << QList<bool>{true, true} << 1.0;
    QTest::newRow("nothing done") << QList<bool>{false} << 0.0;
}

void TestUxFoundationHelpers::completion()
{
    QFETCH(QList<bool>, flags);
    QFETCH(double, expected);
    QCOMPARE(completionRatio(std::vector<bool>(flags.cbegin(), flags.cend())), expected);
}

void TestUxFoundationHelpers::menuPreferences_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("expected");

    // The dashboard stays in the menu even when the user's hidden list names it, so that list
    // cannot empty the menu of its starting point.
    QTest::newRow("the dashboard cannot be hidden")
        << QStringList{"dashboard"} << QStringList{} << QStringList{"dashboard", "cari", "stok", "fatura"};
    QTest::newRow("another module can") << QStringList{"stok"} << QStringList{}
                                        << QStringList{"dashboard", "cari", "fatura"};
    // The ordered keys come first, fatura and cari; the rest, dashboard and stok, follow as they
    // stand in the catalogue.
    QTest::newRow("missing from the order follow in catalogue order")
        << QStringList{} << QStringList{"fatura", "cari"} << QStringList{"fatura", "cari", "dashboard", "stok"};
    QTest::newRow("keys of modules not given have no effect")
        << QStringList{"isemri"} << QStringList{"isemri", "stok"} << QStringList{"stok", "dashboard", "cari", "fatura"};
}

void TestUxFoundationHelpers::menuPreferences()
{
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, order);
    QFETCH(QStringList, expected);
    // The second module has no key. No expected list has an entry for it, so each row also checks
    // that a module without a key is left out.
    const std::vector<Json> catalogue =
        modules({"dashboard:Genel", "-:Genel", "cari:Finans", "stok:Stok", "fatura:Satış"});
    QCOMPARE(keysOf(applyModuleMenuPreferences(hidden, catalogue, order)), expected);
}

void TestUxFoundationHelpers::menuPreferencesTakeTheLaterModuleOfOneKey()
{
    // The result mixes both entries: cari keeps the place of its first entry, ahead of stok, but
    // carries the data of the later one, category Yeni.
    const std::vector<Json> result =
        applyModuleMenuPreferences({}, modules({"cari:Eski", "stok:Stok", "cari:Yeni"}), {});
    // This has to come before the look at front(): a failed QCOMPARE leaves the test, so an empty
    // result is not read.
    QCOMPARE(keysOf(result), (QStringList{"cari", "stok"}));
    QCOMPARE(QString::fromStdString(jsonText(result.front()["category"])), QStringLiteral("Yeni"));
}

void TestUxFoundationHelpers::menuSections_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("expected"); // "category=key,key"

    // A section ends where the category changes. After c the category first comes back with d and
    // opens a new section, because merging it with the earlier one would move d ahead of c.
    QTest::newRow("a category in two runs gives two sections")
        << QStringList{"a:first", "b:first", "c:second", "d:first"} << QStringList{"first=a,b", "second=c", "first=d"};
    // A missing category, one of blanks and an empty one all count as the same category, so the
    // three modules form a single run.
    QTest::newRow("missing or blank category is Diğer") << QStringList{"a", "b:  ", "c:"} << QStringList{"Diğer=a,b,c"};
    // Trimming serves the test for blank and nothing else: " Finans" and "Finans" stay two
    // different categories and so two sections.
    QTest::newRow("a filled category is used untrimmed")
        << QStringList{"a: Finans", "b:Finans"} << QStringList{" Finans=a", "Finans=b"};
    QTest::newRow("no modules") << QStringList{} << QStringList{};
}

void TestUxFoundationHelpers::menuSections()
{
    QFETCH(QStringList, modules);
    QFETCH(QStringList, expected);
    QStringList actual;
    // The fetched list above is also called modules and hides the helper of that name, so the
    // helper is called through its namespace.
    for (const Json &section : menuSectionsPreservingOrder(tst_uxfoundationhelpers::modules(modules)))
        actual.append(QString::fromStdString(section["category"].get<std::string>()) + u'='
                      + keysOf(std::vector<Json>(section["modules"].begin(), section["modules"].end())).join(u','));
    QCOMPARE(actual, expected);
}

void TestUxFoundationHelpers::groupedByCategory_data()
{
    QTest::addColumn<QStringList>("ranked");
    QTest::addColumn<QStringList>("expected"); // "category=key,key", as the menu's sections

    // A search's matches as ranked: the best match's category first, each category once.
    QTest::newRow("a category split by another comes together behind its best match")
        << QStringList{"stok:Üretim", "dashboard:Genel", "irsaliye:Finans",
                       "alis:Finans", "isemri:Üretim",   "fire:Üretim"}
        << QStringList{"Üretim=stok,isemri,fire", "Genel=dashboard", "Finans=irsaliye,alis"};
    // The category of c comes first because c is the first entry; b then joins c ahead of a, while
    // c and b keep their order, as do a and d.
    QTest::newRow("the order inside a category is kept")
        << QStringList{"c:first", "a:second", "b:first", "d:second"} << QStringList{"first=c,b", "second=a,d"};
    // Diğer takes the place of its first member, a, and gathers c and d from behind x.
    QTest::newRow("missing and blank categories are one Diğer")
        << QStringList{"a", "b:x", "c:  ", "d:"} << QStringList{"Diğer=a,c,d", "x=b"};
    QTest::newRow("one category") << QStringList{"a:x", "b:x"} << QStringList{"x=a,b"};
    QTest::newRow("no modules") << QStringList{} << QStringList{};
}

void TestUxFoundationHelpers::groupedByCategory()
{
    QFETCH(QStringList, ranked);
    QFETCH(QStringList, expected);
    QStringList actual;
    // The grouping returns a flat list, and cutting it into sections shows whether it worked: a
    // category whose modules were not side by side would appear twice.
    for (const Json &section : menuSectionsPreservingOrder(modulesGroupedByCategory(modules(ranked))))
        actual.append(QString::fromStdString(section["category"].get<std::string>()) + u'='
                      + keysOf(std::vector<Json>(section["modules"].begin(), section["modules"].end())).join(u','));
    QCOMPARE(actual, expected);
}

void TestUxFoundationHelpers::firstStepText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The text for a key without one of its own. The last two rows expect it for " cari" and
    // "Cari", so a key is neither trimmed nor changed in case before the lookup.
    const QString general = QStringLiteral("Ekrandaki açıklamayı okuyun ve en üstteki ana işlemden başlayın.");
    QTest::newRow("own text") << "cari"
                              << "Yeni müşteri veya tedarikçi için önce bir cari kartı oluşturun.";
    QTest::newRow("help") << "yardim"
                          << "Arama alanına anlamadığınız terimi veya yapmak istediğiniz işlemi yazın.";
    QTest::newRow("unknown key") << "zzz" << general;
    QTest::newRow("exact lookup: blanks") << " cari" << general;
    QTest::newRow("exact lookup: case") << "Cari" << general;
}

void TestUxFoundationHelpers::firstStepText()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(moduleFirstStepText(key), expected);
}

void TestUxFoundationHelpers::impactTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<int>("bullets");

    // The fourteen modules whose actions change stock, balances, accounting or send out.
    const std::pair<const char *, int> withBullets[] = {
        {"fatura", 3}, {"alis", 3},  {"pos", 3},      {"cari", 3},  {"isemri", 2}, {"fire", 2},
        {"fason", 2},  {"banka", 2}, {"ceksenet", 3}, {"odeme", 2}, {"saha", 1},
    };
    // These eleven and the three rows after them, which have a sentence but no bullets, make up
    // the fourteen.
    for (const auto &[key, count] : withBullets)
        QTest::newRow(key) << key << true << count;
    QTest::newRow("stok: a sentence, no bullets") << "stok" << true << 0;
    QTest::newRow("avans: a sentence, no bullets") << "avans" << true << 0;
    QTest::newRow("prim: a sentence, no bullets") << "prim" << true << 0;
    // A module without effects gives an empty text and an empty list, and so does a key in the
    // wrong letter case.
    QTest::newRow("depo changes nothing") << "depo" << false << 0;
    QTest::newRow("exact lookup") << "Fatura" << false << 0;
}

void TestUxFoundationHelpers::impactTexts()
{
    QFETCH(QString, key);
    QFETCH(bool, hasText);
    QFETCH(int, bullets);
    // Whether there is a sentence and how many bullets there are is checked, not the wording, so
    // the texts can be reworded without touching the rows.
    QCOMPARE(!moduleImpactText(key).isEmpty(), hasText);
    QCOMPARE(moduleImpactBullets(key).size(), bullets);
}

KORVANE_TEST_GUILESS_MAIN(TestUxFoundationHelpers)

} // namespace tst_uxfoundationhelpers
#include "tst_uxfoundationhelpers.moc"
