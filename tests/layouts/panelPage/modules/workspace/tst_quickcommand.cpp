// The quick command: which local entries it offers and how its record search waits, drops
// stale answers and opens what was chosen, against the workspace controller and the test server.
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "cli/panelCli/moduleAreas.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"

#include "cli/panelCli/panelCatalog.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "support/testEntry.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tst_quickcommand {

using namespace korvane;
using namespace korvane::test;

namespace {

// Rights a fixture gets when a test names none. They are read rights plus crm.account.create.
// Tests that must see every module grant everyModulePermission on top, and tests that count
// account reads pass crm.account.read alone.
const QStringList kAllReads = {QStringLiteral("crm.account.read"),          QStringLiteral("crm.account.create"),
                               QStringLiteral("inventory.product.read"),    QStringLiteral("inventory.stock.read"),
                               QStringLiteral("edoc.invoice.read"),         QStringLiteral("accounting.read"),
                               QStringLiteral("accounting.report.read"),    QStringLiteral("hr.employee.read"),
                               QStringLiteral("production.workorder.read"), QStringLiteral("sales.quote.read")};

// Reads one member of a row as a QString. Entries and records go through the same helper because
// both carry their title, moduleKey and so on as JSON text.
QString text(const Json &row, const char *key) { return toQString(jsonText(jsonMember(row, key))); }

// Keeps the order of the rows, so comparing the result with a list checks ranking as well as
// content.
QStringList titles(const std::vector<Json> &rows)
{
    QStringList list;
    for (const Json &row : rows)
        list.append(text(row, "title"));
    return list;
}

// One account in the form the accounts route answers. The code is the same in each row, so tests
// tell the rows apart by id and name only.
Json accountRow(const QString &id, const QString &name)
{
    Json row = Json::object();
    row["id"] = toStd(id);
    row["accountName"] = toStd(name);
    row["accountCode"] = "C-1";
    return row;
}

// Scripts a successful accounts answer whose ids follow the position: two names give a1 and a2.
// With a holdTag the server keeps the answer back until release() is called with the same tag,
// which lets a test look at the palette while its search is still running.
ScriptedAnswer accountsAnswer(const QStringList &names, const QString &holdTag = {})
{
    Json items = Json::array();
    for (int i = 0; i < names.size(); ++i)
        items.push_back(accountRow(QStringLiteral("a%1").arg(i + 1), names[i]));
    ScriptedAnswer answer = envelopeOk(Json{{"items", items}});
    answer.holdTag = holdTag;
    return answer;
}

// The c1 in this path must stay the id of the company that PaletteFixture sets. With another id
// the scripted answers and accountReads() would no longer meet the requests of the search.
const QString kAccountsRoute = QStringLiteral("/companies/c1/accounts");

// The palette opened over the fixture's window.
struct PaletteFixture : ModuleTestFixture
{
    // Sets the company before a test can open the palette, because the record search asks under
    // the current company's route. The host window is shown here too, as the palette opens over
    // it.
    explicit PaletteFixture(const QStringList &rights = kAllReads) : ModuleTestFixture(rights)
    {
        panel->core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Deneme")));
        host.resize(1100, 820);
        showHost();
    }

    // Opens the palette and remembers it in the guarded member. The returned plain pointer is only
    // good while the palette is open: after Escape, Enter or reject() a test must ask p.dialog
    // instead, since the object may already be deleted.
    QuickCommandDialog *open(const QString &initialQuery = {})
    {
        dialog = openQuickCommandDialog(panel->core(), &host, initialQuery);
        return dialog;
    }
    int accountReads() const { return readsOf(kAccountsRoute); }
    // Reads the titles from the labels really on display rather than from the controller, so it
    // also notices a list that was not redrawn. The order of the labels matters to callers that
    // use first(), at(1) or constLast(). The palette must still exist, as the pointer is not
    // checked.
    QStringList shownTitles() const
    {
        QStringList list;
        for (const QLabel *label : dialog->results()->findChildren<QLabel *>(QStringLiteral("quickResultTitle")))
            list.append(label->text());
        return list;
    }
    // Picks out the headings by the dynamic property quickCommand, since other labels live in the
    // same results widget. The palette draws headings in capitals, so expected values are capitals
    // here while quickCommandView gives them in mixed case.
    QStringList sectionHeadings() const
    {
        QStringList list;
        for (const QLabel *label : dialog->results()->findChildren<QLabel *>())
            if (label->property("quickCommand").toString() == QLatin1String("section"))
                list.append(label->text());
        return list;
    }

    // Turns null by itself when the palette is deleted. This is what the many
    // QTRY_VERIFY(!p.dialog) waits rest on: they wait for the deletion, not just for the window to
    // hide.
    QPointer<QuickCommandDialog> dialog;
};

} // namespace

// Qt Test runs the slots in the order declared here and calls init() and cleanup() around each
// data row as well as each plain test. A slot ending in _data fills the table for the slot of the
// same name. The first group mostly checks the rule functions on plain rows, the second drives a
// real palette with keys.
class TestQuickCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void init();
    void cleanup();

    // What it offers
    void entriesInOrder();
    void entriesNeedTheirModule();
    void matching_data();
    void matching();
    void ranking_data();
    void ranking();
    void exactTitleRanksItsModuleFirst_data();
    void exactTitleRanksItsModuleFirst();
    void resultList();
    void enterTarget_data();
    void enterTarget();
    void entityIcons_data();
    void entityIcons();

    // How it searches and opens
    void oneCharacterSendsNoRequest();
    void closingWithinThePauseSendsNothing();
    void searchRunsAfterThePause();
    void lateAnswerOfAnOlderQueryIsIgnored();
    void enterOpensTheFirstRecord();
    void enterWithoutRecordsOpensTheFirstEntry();
    void enterOnAnExactTitleOpensThatModule_data();
    void enterOnAnExactTitleOpensThatModule();
    void offlineEnterOnAnExactTitleOpensThatModule_data();
    void offlineEnterOnAnExactTitleOpensThatModule();
    void presetQuerySearchesAtOnce();
    void arrowSteps_data();
    void arrowSteps();
    void arrowsMoveTheMarkAndEnterOpensIt();
    void screenshot();
};

// Each test starts from the same theme, whatever an earlier one applied; the theme belongs to the
// application and would otherwise carry over from test to test.
void TestQuickCommand::init() { applyTheme(*qApp, themeFor(false)); }

// Runs after a failed test too, where a QVERIFY returned early. The registry is one shared
// instance that outlives the fixture, so controllers left in it would reach the next test.
void TestQuickCommand::cleanup()
{
    QApplication::closeAllWindows();
    ControllerRegistry::instance().clear();
}

void TestQuickCommand::entriesInOrder()
{
    PaletteFixture p;
    // The home is put between two real modules on purpose. The checks below expect stok at 0 and
    // cari directly after it at 1, which shows that the home is skipped without leaving a gap.
    p.panel->core().recentModuleKeys.assign(
        {QStringLiteral("stok"), QStringLiteral("dashboard"), QStringLiteral("cari")});
    const std::vector<Json> entries = quickCommandEntries(quickCommandState(p.panel->core()));
    // Guards the fixed indexes below: with too few entries the test stops here instead of reading
    // past the end of the vector.
    QVERIFY(entries.size() > 13);
    QCOMPARE(text(entries[0], "group"), QStringLiteral("Son Kullanılan"));
    QCOMPARE(text(entries[0], "moduleKey"), QStringLiteral("stok"));
    QCOMPARE(text(entries[0], "subtitle"), QStringLiteral("Son açtığınız modüllerden biri"));
    // The recent entry gets these words in front of its other keywords. As keywords are searched,
    // typing "geçmiş" can find the modules opened lately.
    QVERIFY(text(entries[0], "keywords").startsWith(QStringLiteral("son kullanılan geçmiş ")));
    QCOMPARE(text(entries[1], "moduleKey"), QStringLiteral("cari"));
    QCOMPARE(text(entries[2], "title"), QStringLiteral("Yeni satış faturası hazırlamak"));
    QCOMPARE(text(entries[2], "group"), QStringLiteral("Satış"));
    QCOMPARE(text(entries[2], "keywords"), QStringLiteral("satış belge müşteri e-fatura e-arşiv"));
    // A recent module is not listed again as a module. The home is never a recent one: it comes
    // last, once, even when it was opened.
    QCOMPARE(text(entries.back(), "moduleKey"), QStringLiteral("dashboard"));
    QCOMPARE(text(entries.back(), "title"), QStringLiteral("Ana Sayfa"));
    QCOMPARE(text(entries.back(), "group"), QStringLiteral("Modül"));
    int stok = 0;
    // Stops one before the end because the last entry is the home, checked above. Writing i + 1 <
    // size() rather than i < size() - 1 also avoids the wrap-around of an unsigned zero minus one.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const Json &entry = entries[i];
        QVERIFY(text(entry, "moduleKey") != QLatin1String("dashboard"));
        if (text(entry, "group") == QStringLiteral("Modül"))
            QVERIFY(text(entry, "moduleKey") != QLatin1String("stok")
                    && text(entry, "moduleKey") != QLatin1String("cari"));
        if (text(entry, "moduleKey") == QLatin1String("stok"))
            ++stok;
    }
    QCOMPARE(stok, 2); // "Son Kullanılan" and the task "Ürün veya hizmet kartı oluşturmak"
}

void TestQuickCommand::entriesNeedTheirModule()
{
    // Only the right to read accounts is given, yet the task of adding a customer is expected
    // below. A task therefore hangs on access to its module, not on the right to create, while
    // invoice and product tasks vanish with their modules.
    PaletteFixture p({QStringLiteral("crm.account.read")});
    const QStringList offered = titles(quickCommandEntries(quickCommandState(p.panel->core())));
    QVERIFY(!offered.contains(QStringLiteral("Yeni satış faturası hazırlamak")));
    QVERIFY(!offered.contains(QStringLiteral("Ürün veya hizmet kartı oluşturmak")));
    QVERIFY(offered.contains(QStringLiteral("Müşteri / tedarikçi eklemek")));
    QVERIFY(offered.contains(QStringLiteral("Bir ERP terimini öğrenmek"))); // help is open to everyone
}

void TestQuickCommand::matching_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("mustHave");
    QTest::addColumn<QStringList>("mustLack");
    QTest::newRow("müşteri by title and keywords")
        << "müşteri" << QStringList{"Müşteri / tedarikçi eklemek", "Yeni satış faturası hazırlamak"} << QStringList{};
    // Full Unicode lower-casing turns "İ" into an "i" followed by a combining dot, and "müşteri"
    // in the title would then not be found. This row fails if the query is lowered that way. The
    // blanks around the word must be dropped as well.
    QTest::newRow("capitals lower-case one to one")
        << "  MÜŞTERİ " << QStringList{"Müşteri / tedarikçi eklemek"} << QStringList{};
    // Typing without Turkish letters finds nothing: "u" does not stand for "ü", nor "s" for "ş".
    // With an empty mustHave, matching() demands an empty result, so this row is stricter than its
    // two listed titles.
    QTest::newRow("musteri is not folded")
        << "musteri" << QStringList{} << QStringList{"Müşteri / tedarikçi eklemek", "Yeni satış faturası hazırlamak"};
    QTest::newRow("the group is searched") << "üretim" << QStringList{"Yeni iş emri başlatmak"} << QStringList{};
    // Local entries answer from the first letter, here the closing "k" of "öğrenmek". The record
    // search behaves differently and sends nothing for one character, see
    // oneCharacterSendsNoRequest.
    QTest::newRow("a single character matches at once")
        << "k" << QStringList{"Bir ERP terimini öğrenmek"} << QStringList{};
}

void TestQuickCommand::matching()
{
    QFETCH(QString, query);
    QFETCH(QStringList, mustHave);
    QFETCH(QStringList, mustLack);
    PaletteFixture p;
    const std::vector<Json> entries = quickCommandEntries(quickCommandState(p.panel->core()));
    const QStringList found = titles(matchQuickCommandEntries(entries, query));
    for (const QString &title : mustHave)
        QVERIFY2(found.contains(title), qPrintable(title));
    for (const QString &title : mustLack)
        QVERIFY2(!found.contains(title), qPrintable(title));
    // A row that expects no title means that nothing at all may match, not merely that the titles
    // in mustLack are absent.
    if (mustHave.isEmpty())
        QVERIFY(found.isEmpty());
}

void TestQuickCommand::ranking_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    // The expected order for "depo", while ranking() passes the titles in another order. "Depo" is
    // last in the input and must come first; "Cari Raporu" is first in the input and must come
    // last, because only its subtitle holds the word. "Alt-depo" stands between "Ana Depo Sayımı"
    // and "Yedepo" in the input too, so this row does not settle whether a hyphen starts a word.
    const QStringList ranked = {"Depo", "Depolararası", "Ana Depo Sayımı", "Alt-depo", "Yedepo", "Cari Raporu"};
    QTest::newRow("exact, start, word, inside, elsewhere; each in order") << "depo" << ranked;
    QTest::newRow("trimmed and lower-cased") << "  DEPO " << ranked;
    // Titles that hold "depo" but not "say" must drop out, so the whole text counts and not just
    // its first word.
    QTest::newRow("several words") << "depo say" << QStringList{"Ana Depo Sayımı"};
    QTest::newRow("empty keeps the order")
        << " " << QStringList{"Cari Raporu", "Ana Depo Sayımı", "Depolararası", "Alt-depo", "Yedepo", "Depo"};
}

void TestQuickCommand::ranking()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    // Keywords stay empty and the group does not contain "depo", so only title and subtitle can
    // decide the rank.
    const auto entry = [](const char *title, const char *subtitle) {
        return Json{{"title", title}, {"subtitle", subtitle}, {"keywords", ""}, {"group", "Modül"}};
    };
    const std::vector<Json> entries = {entry("Cari Raporu", "depo"), entry("Ana Depo Sayımı", ""),
                                       entry("Depolararası", ""),    entry("Alt-depo", ""),
                                       entry("Yedepo", ""),          entry("Depo", "")};
    QCOMPARE(titles(matchQuickCommandEntries(entries, query)), expected);
}

// Every module of the catalogue, with a few recent modules in front as a user has them.
void TestQuickCommand::exactTitleRanksItsModuleFirst_data()
{
    // The rows come from the live catalogue, so a module added later is covered without a change
    // here. This needs registerModuleAreas() to have run, which holds because Qt Test calls
    // initTestCase() before it asks for data.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("moduleKey");
    for (const ModuleDescriptor &module : moduleDescriptors())
        QTest::addRow("%s", module.title) << QString::fromUtf8(module.title) << QString::fromUtf8(module.key);
    // As the user typed them when they were missed.
    QTest::newRow("typed: MYS AltYapı Sağlayıcı") << "MYS AltYapı Sağlayıcı"
                                                  << "api";
    // Blanks on both sides and small letters together must still count as the exact title "Ana
    // Sayfa".
    QTest::newRow("typed: ana sayfa") << " ana sayfa "
                                      << "dashboard";
}

void TestQuickCommand::exactTitleRanksItsModuleFirst()
{
    QFETCH(QString, query);
    QFETCH(QString, moduleKey);
    PaletteFixture p;
    // Without all rights some modules would not be offered at all, and their rows would fail for a
    // reason that has nothing to do with ranking.
    p.grant(everyModulePermission(*p.panel));
    // Recent modules stand at the front of the unranked entries, so they would win any tie. An
    // exact title has to beat them, also for the home, which is listed last.
    p.panel->core().recentModuleKeys.assign(
        {QStringLiteral("irsaliye"), QStringLiteral("dashboard"), QStringLiteral("stok")});
    const std::vector<Json> matching =
        matchQuickCommandEntries(quickCommandEntries(quickCommandState(p.panel->core())), query);
    QVERIFY(!matching.empty());
    // Compares the module and not the title, so a module that is listed as a recent one here, such
    // as stok, passes through that entry as well.
    QCOMPARE(text(matching.front(), "moduleKey"), moduleKey);
}

void TestQuickCommand::resultList()
{
    PaletteFixture p;
    const std::vector<Json> entries = quickCommandEntries(quickCommandState(p.panel->core()));
    std::vector<Json> remembered;
    // Eight remembered records against the six expected below: the view must cut the list, and
    // fewer than seven here would no longer show it.
    for (int i = 0; i < 8; ++i)
        remembered.push_back(Json{{"id", toStd(QString::number(i))}, {"title", "Kayıt"}, {"moduleKey", "cari"}});
    const std::vector<Json> records = {Json{{"id", "a1"}, {"title", "ABC"}, {"type", "Cari"}}};

    // The arguments are the query, all entries, the found records, the error text, whether a
    // search is running, and the remembered records. The view filters the entries by the query
    // itself, so the callers here pass them unfiltered.
    QuickCommandView view = quickCommandView(QString(), entries, {}, {}, false, remembered);
    QCOMPARE(view.recentRecords.size(), std::size_t(6));
    QCOMPARE(view.entries.size(), std::size_t(18));
    QCOMPARE(view.entriesHeading, QStringLiteral("Hızlı İşlemler ve Modüller"));
    QVERIFY(!view.empty);

    // Any query hides the remembered records.
    view = quickCommandView(QStringLiteral("m"), entries, {}, {}, false, remembered);
    QVERIFY(view.recentRecords.empty());
    QCOMPARE(view.entriesHeading, QStringLiteral("Modül / İşlem Sonuçları"));

    // The record is titled "ABC" and does not contain "qqq", yet it stays: the view takes found
    // records as they are and filters only the entries. One record is enough to keep the empty
    // state away.
    view = quickCommandView(QStringLiteral("qqq"), entries, records, {}, false, remembered);
    QCOMPARE(view.records.size(), std::size_t(1));
    QVERIFY(view.entries.empty());
    QVERIFY(!view.empty);

    // Nothing anywhere: the empty state, but not while a search still runs.
    QVERIFY(quickCommandView(QStringLiteral("qqq"), entries, {}, {}, false, remembered).empty);
    QVERIFY(!quickCommandView(QStringLiteral("qqq"), entries, {}, {}, true, remembered).empty);
    // The error text must reach the view even though neither a record nor an entry is left to
    // show.
    view = quickCommandView(QStringLiteral("qqq"), entries, {}, QStringLiteral("olmadı"), false, remembered);
    QCOMPARE(view.error, QStringLiteral("olmadı"));
}

namespace {

// Rows that differ only in id and title. As the moduleKey is the same in each, the outcome of
// enterTarget can depend on nothing but the titles and their order.
std::vector<Json> rowsTitled(const QStringList &titles)
{
    std::vector<Json> rows;
    for (const QString &title : titles)
        rows.push_back(Json{{"id", toStd(title)}, {"title", toStd(title)}, {"moduleKey", "m"}});
    return rows;
}

} // namespace

void TestQuickCommand::enterTarget_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("entries"); // the matching entries, ranked
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("opened"); // "record <title>", "entry <title>" or "" for nothing

    QTest::newRow("the first record before the entries") << QStringList{"ABC", "ABD"} << QStringList{"Modül"} << "ab"
                                                         << "record ABC";
    QTest::newRow("no records: the first entry") << QStringList{} << QStringList{"Modül", "Modül 2"} << "mod"
                                                 << "entry Modül";
    QTest::newRow("nothing") << QStringList{} << QStringList{} << "x"
                             << "";
    // Offline the search lists a waiting draft under any text; the module's title wins.
    QTest::newRow("exact module title over a listed record")
        << QStringList{"Taslak Fatura"} << QStringList{"Cari Hesaplar"} << "Cari Hesaplar"
        << "entry Cari Hesaplar";
    QTest::newRow("exact title typed in another case and with blanks")
        << QStringList{"IE-UX-01"} << QStringList{"E-Fatura / E-Arşiv"} << "  e-fatura / e-arşiv "
        << "entry E-Fatura / E-Arşiv";
    // The exact title is second among the entries and must still win, both over the record and
    // over "Depolar ve stok", which only starts with the text. Looking at the first entry alone
    // would not be enough.
    QTest::newRow("an exact title further down the entries")
        << QStringList{"ABC"} << QStringList{"Depolar ve stok", "Depolar"} << "depolar"
        << "entry Depolar";
    // Record and entry both carry the exact title, and the record wins the tie. It is second in
    // its list, so exact records are looked for beyond the first one too.
    QTest::newRow("a record titled exactly so comes first")
        << QStringList{"Depo A", "Depolar"} << QStringList{"Depolar"} << "Depolar"
        << "record Depolar";
    QTest::newRow("a title that only starts with the text is no exact title")
        << QStringList{"ABC"} << QStringList{"Cari Hesaplar"} << "Cari"
        << "record ABC";
}

void TestQuickCommand::enterTarget()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, entries);
    QFETCH(QString, query);
    QFETCH(QString, opened);
    // The entries are handed over in the order of the table, because the function expects them
    // already matched and ranked. Without that it could not take the first one as the best match.
    const std::optional<QuickCommandTarget> target =
        quickCommandEnterTarget(rowsTitled(records), rowsTitled(entries), query);
    // Folds the target into one string so that a row can state in one column whether a record, an
    // entry or nothing opens. No target gives an empty string, the value of the row "nothing".
    const QString shown =
        target ? (target->record ? QStringLiteral("record ") : QStringLiteral("entry ")) + text(target->row, "title")
               : QString();
    QCOMPARE(shown, opened);
}

void TestQuickCommand::entityIcons_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::newRow("Cari") << "Cari"
                          << "groups";
    QTest::newRow("Ürün") << "Ürün"
                          << "inventory";
    QTest::newRow("Fatura") << "Fatura"
                            << "description";
    QTest::newRow("Personel") << "Personel"
                              << "badge";
    QTest::newRow("İş Emri") << "İş Emri"
                             << "precision_manufacturing";
    // A type without an icon of its own falls back to the search icon instead of showing none.
    QTest::newRow("other") << "Banka"
                           << "search";
}

void TestQuickCommand::entityIcons()
{
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QCOMPARE(quickCommandEntityIcon(type), icon);
}

void TestQuickCommand::oneCharacterSendsNoRequest()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    p.server.on("GET", apiRoute(kAccountsRoute), accountsAnswer({QStringLiteral("ABC Mobilya")}));
    // A result left from an earlier search. It is checked as visible before the key is pressed,
    // otherwise its absence afterwards would prove nothing.
    p.panel->core().searchResults.assign(
        {Json{{"id", "old"}, {"title", "Eski Sonuç"}, {"type", "Cari"}, {"moduleKey", "cari"}}});
    QuickCommandDialog *dialog = p.open();
    QVERIFY(p.shownTitles().contains(QStringLiteral("Eski Sonuç")));
    QTest::keyClicks(dialog->searchField(), QStringLiteral("m"));
    // No search is waiting for the pause, so none can start later.
    QVERIFY(!dialog->searchPending());
    QCOMPARE(p.accountReads(), 0);
    // Earlier record results are cleared; local entries follow the keystroke.
    QVERIFY(p.panel->core().searchResults.empty());
    QVERIFY(!p.shownTitles().contains(QStringLiteral("Eski Sonuç")));
    QVERIFY(p.shownTitles().contains(QStringLiteral("Müşteri / tedarikçi eklemek")));
    QCOMPARE(p.sectionHeadings(), QStringList{QStringLiteral("MODÜL / İŞLEM SONUÇLARI")});
}

void TestQuickCommand::closingWithinThePauseSendsNothing()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    p.server.on("GET", apiRoute(kAccountsRoute), accountsAnswer({QStringLiteral("ABC Mobilya")}));
    QuickCommandDialog *dialog = p.open();
    // No event is handled between the keys, so the pause cannot end before Escape however slow
    // the machine: closing stops the waiting search, and its timer goes with the palette.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
    QVERIFY(dialog->searchPending());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape may have deleted the palette already or only closed it. Either is fine as long as no
    // search is waiting any more, hence the null check first.
    QVERIFY(!p.dialog || !p.dialog->searchPending());
    QTRY_VERIFY(!p.dialog);
    // Lets a request that was sent by mistake reach the server before the count. Counting straight
    // away could give zero only because the request was still on its way.
    QVERIFY(waitForClientIdle(*p.api));
    QCOMPARE(p.accountReads(), 0);
}

void TestQuickCommand::searchRunsAfterThePause()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    // The answer is held back so that the running state can be checked below. Without the tag the
    // search could end before the spinner is looked at.
    p.server.on("GET", apiRoute(kAccountsRoute),
                accountsAnswer({QStringLiteral("ABC Mobilya")}, QStringLiteral("held")));
    QuickCommandDialog *dialog = p.open();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
    QTRY_COMPARE(p.accountReads(), 1);
    // The clock starts before the first key, so the measured time covers the whole pause. The 20
    // ms of slack allow for a timer that fires slightly early. There is no upper limit, because a
    // slow machine may take longer.
    QVERIFY2(clock.elapsed() >= QuickCommandDialog::kDebounceMs - 20, qPrintable(QString::number(clock.elapsed())));
    const RecordedRequest request = p.server.requestsTo("GET", apiRoute(kAccountsRoute)).first();
    // Two keys led to one request carrying both letters. A search for "a" alone would have shown
    // up in the count or in this query.
    QCOMPARE(request.rawQuery, QByteArray("q=ab&limit=8&offset=0"));
    // While it runs the field shows progress instead of the clear button.
    QVERIFY(dialog->spinner()->isVisible());
    QVERIFY(!dialog->clearAction()->isVisible());
    p.server.release(QStringLiteral("held"));
    QTRY_VERIFY(!p.panel->core().searching.get());
    QVERIFY(!dialog->spinner()->isVisible());
    QVERIFY(dialog->clearAction()->isVisible());
    QCOMPARE(p.shownTitles().first(), QStringLiteral("ABC Mobilya"));
    QCOMPARE(p.sectionHeadings().first(), QStringLiteral("KAYIT SONUÇLARI"));
    // Closing clears the controller's search for the next reader.
    dialog->reject();
    QTRY_VERIFY(!p.dialog);
    QVERIFY(p.panel->core().searchResults.empty());
}

void TestQuickCommand::lateAnswerOfAnOlderQueryIsIgnored()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    // The two answers are used up in the order given: the first read gets the held one, the second
    // read the one that comes at once. Swapping the two calls would make the older query answer
    // first and leave nothing late to test.
    p.server.on("GET", apiRoute(kAccountsRoute),
                accountsAnswer({QStringLiteral("Eski Sorgu Carisi")}, QStringLiteral("old")));
    p.server.on("GET", apiRoute(kAccountsRoute), accountsAnswer({QStringLiteral("Yeni Sorgu Carisi")}));
    QuickCommandDialog *dialog = p.open();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
    // The first request must be out before the next key. Otherwise "ab" and "c" would fall into
    // one pause, a single request for "abc" would follow, and no older query would exist.
    QTRY_COMPARE(p.accountReads(), 1);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("c"));
    QTRY_COMPARE(p.accountReads(), 2);
    QTRY_VERIFY(p.shownTitles().contains(QStringLiteral("Yeni Sorgu Carisi")));
    // Released only after the new result is on display, so the old answer surely arrives last and
    // would replace the new one if it were accepted.
    p.server.release(QStringLiteral("old"));
    QTRY_COMPARE(p.server.heldCount(QStringLiteral("old")), 0);
    QVERIFY(waitForClientIdle(*p.api)); // the late answer has been read
    QCOMPARE(titles(p.panel->core().searchResults.get()), QStringList{QStringLiteral("Yeni Sorgu Carisi")});
    QVERIFY(!p.shownTitles().contains(QStringLiteral("Eski Sorgu Carisi")));
    QVERIFY(!p.panel->core().searching.get());
}

void TestQuickCommand::enterOpensTheFirstRecord()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    p.server.on("GET", apiRoute(kAccountsRoute),
                accountsAnswer({QStringLiteral("ABC Mobilya"), QStringLiteral("ABD Gıda")}));
    QuickCommandDialog *dialog = p.open();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
    // Both records must be there before Enter. Pressed earlier, Enter would find no record and
    // might act on a local entry instead.
    QTRY_COMPARE(p.panel->core().searchResults.size(), std::size_t(2));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_VERIFY(!p.dialog);
    QTRY_COMPARE(p.panel->core().activeModuleKey.get(), QStringLiteral("cari"));
    // Opening a record also puts it at the front of the remembered ones, with the company it
    // belongs to. The wait is needed because this may follow after the palette is gone.
    QTRY_VERIFY(!p.panel->core().recentEntities.empty());
    QCOMPARE(text(p.panel->core().recentEntities.get().front(), "title"), QStringLiteral("ABC Mobilya"));
    QCOMPARE(text(p.panel->core().recentEntities.get().front(), "companyId"), QStringLiteral("c1"));
    // The list is compared as a whole, so a second load of the module or a detour through another
    // one fails here.
    QCOMPARE(p.probe->modulesLoaded, QStringList{QStringLiteral("cari")});
}

void TestQuickCommand::enterWithoutRecordsOpensTheFirstEntry()
{
    PaletteFixture p;
    QuickCommandDialog *dialog = p.open();
    // Nothing matches: Enter does nothing and the palette stays.
    dialog->searchField()->setText(QStringLiteral("xqj"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTest::qWait(50); // shows that nothing opens
    QVERIFY(p.dialog && p.dialog->isVisible());
    QCOMPARE(p.panel->core().activeModuleKey.get(), QStringLiteral("dashboard"));
    // A single letter starts no record search, so only local entries can answer Enter here.
    dialog->searchField()->setText(QStringLiteral("ü"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_VERIFY(!p.dialog);
    // "Ürün veya hizmet kartı oluşturmak" is the first title that starts with "ü".
    QTRY_COMPARE(p.panel->core().activeModuleKey.get(), QStringLiteral("stok"));
}

void TestQuickCommand::enterOnAnExactTitleOpensThatModule_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("moduleKey");
    // E-İrsaliye's description speaks of the provider and used to come first.
    QTest::newRow("MYS AltYapı Sağlayıcı") << "MYS AltYapı Sağlayıcı"
                                           << "api";
    QTest::newRow("Depolar") << "Depolar"
                             << "depo";
    QTest::newRow("Ana Sayfa") << "Ana Sayfa"
                               << "dashboard";
}

void TestQuickCommand::enterOnAnExactTitleOpensThatModule()
{
    QFETCH(QString, query);
    QFETCH(QString, moduleKey);
    PaletteFixture p;
    p.grant(everyModulePermission(*p.panel));
    // The start module must differ from the target of each row. The fixture starts on the
    // dashboard, so without this line the row "Ana Sayfa" would pass even if Enter opened nothing.
    p.panel->core().activeModuleKey.set(QStringLiteral("cari"));
    QuickCommandDialog *dialog = p.open();
    dialog->searchField()->setText(query);
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_VERIFY(!p.dialog);
    QTRY_COMPARE(p.panel->core().activeModuleKey.get(), moduleKey);
}

void TestQuickCommand::arrowSteps_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("marked");
    // The value -1 stands for no mark, in the current position as well as in the result. Down from
    // none gives 0 and Up from none gives count - 1, here 4, so both keys reach a useful end of
    // the list at once.
    QTest::newRow("down from none: the first") << -1 << 5 << 1 << 0;
    QTest::newRow("up from none: the last") << -1 << 5 << -1 << 4;
    QTest::newRow("down") << 1 << 5 << 1 << 2;
    QTest::newRow("up") << 2 << 5 << -1 << 1;
    QTest::newRow("down past the last: the first") << 4 << 5 << 1 << 0;
    QTest::newRow("up past the first: the last") << 0 << 5 << -1 << 4;
    // The list can shrink while a mark stands: position 7 no longer exists among three results. It
    // counts as a fresh start and gives 0, not 8 and not 8 modulo 3, which would be 2.
    QTest::newRow("a mark beyond a shorter list: the first") << 7 << 3 << 1 << 0;
    QTest::newRow("no results") << -1 << 0 << 1 << -1;
}

void TestQuickCommand::arrowSteps()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, step);
    QFETCH(int, marked);
    QCOMPARE(quickCommandStep(current, count, step), marked);
}

// Down and Up move the mark through the results while the caret stays in the field; Enter opens
// the marked result rather than the best match; typing drops the mark.
void TestQuickCommand::arrowsMoveTheMarkAndEnterOpensIt()
{
    PaletteFixture p;
    p.grant(everyModulePermission(*p.panel));
    QuickCommandDialog *dialog = p.open();
    dialog->searchField()->setText(QStringLiteral("depo"));
    const QStringList shown = p.shownTitles();
    // Three steps down are taken below, so fewer than three results would wrap around and the
    // expected position would be wrong.
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(u", ")));
    QVERIFY(!dialog->markedResult());
    // Three times Down and once Up take the mark from none over 0, 1 and 2 back to 1, which is why
    // the title is compared with shown.at(1). The keys go to the search field, not to the list.
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Up);
    QPushButton *marked = dialog->markedResult();
    QVERIFY(marked);
    QCOMPARE(marked->findChild<QLabel *>(QStringLiteral("quickResultTitle"))->text(), shown.at(1));
    QVERIFY(marked->property("marked").toBool());
    QVERIFY(saveTestPicture(dialog, QStringLiteral("quick-command-marked")));
    // Typing starts over from the best match.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("l"));
    QVERIFY(!dialog->markedResult());
    dialog->searchField()->setText(QStringLiteral("depo"));
    // With no mark set, Up jumps to the last result. That is a result Enter would not choose by
    // itself, so the test can tell the marked one from the best match.
    QTest::keyClick(dialog->searchField(), Qt::Key_Up); // the last result
    const QString last = p.shownTitles().constLast();
    bool opened = false;
    // Listens for the click of the marked button itself, as Enter is expected to open the result
    // through that button. Checking the active module would be weaker, since several results can
    // belong to one module.
    connect(dialog->markedResult(), &QPushButton::clicked, dialog, [&opened] { opened = true; });
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QVERIFY2(opened, qPrintable(last));
    QTRY_VERIFY(!p.dialog);
}

void TestQuickCommand::offlineEnterOnAnExactTitleOpensThatModule_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<QStringList>("records"); // "title | subtitle" of the rows listed under "Kayıt Sonuçları"
    QTest::newRow("Cari Hesaplar") << "Cari Hesaplar"
                                   << "cari" << QStringList{};
    // An empty list is a strict demand: the waiting invoice draft must not be listed under the
    // title of its own module, because the draft does not hold that text.
    QTest::newRow("E-Fatura / E-Arşiv") << "E-Fatura / E-Arşiv"
                                        << "fatura" << QStringList{};
    // What a waiting record does hold is still found, its status in words.
    QTest::newRow("a waiting work order's code")
        << "IE-UX-01"
        << "isemri" << QStringList{QStringLiteral("IE-UX-01 | Taslak • Raf montajı")};
}

// With the server out of reach the record search reads this computer's cache, where an invoice
// draft and a work order made offline wait: they are listed only under a text they hold, and
// a module's exact title still opens that module.
void TestQuickCommand::offlineEnterOnAnExactTitleOpensThatModule()
{
    QFETCH(QString, query);
    QFETCH(QString, moduleKey);
    QFETCH(QStringList, records);
    PaletteFixture p;
    p.grant(everyModulePermission(*p.panel));
    p.goOffline();
    // Both records are made after going offline, so they stay on this computer. The count of two
    // pending changes below confirms that they wait there before the palette searches.
    QVERIFY(awaitTask(p.panel->sales().createInvoice(Json{{"documentType", "SATIS"}, {"status", "DRAFT"}})));
    QVERIFY(awaitTask(p.panel->stock().createWorkOrder(
        Json{{"code", "IE-UX-01"}, {"title", "Raf montajı"}, {"description", "Raf montajı"}, {"status", "DRAFT"}})));
    QTRY_COMPARE(p.api->pendingCount.get(), 2);
    // Gives a known start that differs from the target of each row, so the last check can only
    // pass when Enter has changed the module.
    p.panel->core().activeModuleKey.set(QStringLiteral("dashboard"));

    QuickCommandDialog *dialog = p.open();
    bool started = false;
    bool finished = false;
    // Waiting for searching to be false would succeed at once, since the search starts only after
    // the pause. The two flags demand that it went to true first and then back to false. The
    // palette is the context object, so the connection ends with it.
    QObject::connect(&p.panel->core().searching, &ObservableBase::changed, dialog, [&] {
        if (p.panel->core().searching.get())
            started = true;
        else if (started)
            finished = true;
    });
    dialog->searchField()->setText(query);
    QTRY_VERIFY(finished);
    // Still offline after the search, so the rows checked below came from the cache and not from a
    // server that was back in reach.
    QVERIFY(p.api->isOffline.get());
    QStringList listed;
    for (const Json &record : p.panel->core().searchResults.get())
        listed.append(text(record, "title") + QStringLiteral(" | ") + text(record, "subtitle"));
    // Comparing the whole list catches a missing record as well as a waiting draft listed under a
    // text it does not hold.
    QCOMPARE(listed, records);
    if (!records.isEmpty())
        QVERIFY(saveTestPicture(dialog, QStringLiteral("quick-command-offline-record")));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_VERIFY(!p.dialog);
    QTRY_COMPARE(p.panel->core().activeModuleKey.get(), moduleKey);
}

void TestQuickCommand::presetQuerySearchesAtOnce()
{
    PaletteFixture p({QStringLiteral("crm.account.read")});
    p.server.on("GET", apiRoute(kAccountsRoute), accountsAnswer({QStringLiteral("ABC Mobilya")}));
    QuickCommandDialog *dialog = p.open(QStringLiteral("ABC"));
    QCOMPARE(dialog->searchField()->text(), QStringLiteral("ABC"));
    // Checked directly after opening, before events are handled again. A preset text is complete,
    // so the pause meant for typing does not apply to it.
    QVERIFY(!dialog->searchPending()); // no pause to wait for
    QTRY_COMPARE(p.accountReads(), 1);
    QTRY_VERIFY(p.shownTitles().contains(QStringLiteral("ABC Mobilya")));
}

// Leaves the pictures "quick-command-{start,records}-<theme>" to look at: the palette as it
// opens (recent module, remembered records, everyday tasks) and with record results.
void TestQuickCommand::screenshot()
{
    PaletteFixture p;
    p.panel->core().recentModuleKeys.assign({QStringLiteral("cari")});
    // The record carries the id of the current company and belongs to stok, while the recent
    // module is cari, so the picture shows the two kinds of memory side by side.
    p.panel->core().recentEntities.assign({Json{{"id", "p9"},
                                                {"type", "Ürün"},
                                                {"moduleKey", "stok"},
                                                {"companyId", "c1"},
                                                {"title", "Masa Ayağı 70 cm"},
                                                {"subtitle", "URN-0042 • 8690000000421"}}});
    p.server.on("GET", apiRoute(kAccountsRoute),
                accountsAnswer({QStringLiteral("ABC Mobilya Sanayi"), QStringLiteral("ABC Yapı Market")}));
    // Each theme opens the palette anew: what it shows must have come up both times.
    bool shown = true;
    // Overwritten for each theme, so the comparison below sees the headings of the theme shot
    // last.
    QStringList headings;
    QVERIFY(shootInBothThemes(QStringLiteral("quick-command-start"), [&] {
        QuickCommandDialog *dialog = p.open();
        // The wait stands left of && so that it runs for each theme, while the old value on the
        // right keeps an earlier failure. The other way round, a failure in the first theme would
        // skip the wait in the second.
        shown = waitUntil([&] { return p.shownTitles().contains(QStringLiteral("Masa Ayağı 70 cm")); }) && shown;
        headings = p.sectionHeadings();
        return dialog;
    }));
    QVERIFY(shown);
    // Remembered records come before the tasks and modules. The comparison is exact, so no heading
    // for found records may appear while the field is empty.
    QCOMPARE(headings,
             (QStringList{QStringLiteral("SON AÇILAN KAYITLAR"), QStringLiteral("HIZLI İŞLEMLER VE MODÜLLER")}));
    QVERIFY(shootInBothThemes(QStringLiteral("quick-command-records"), [&] {
        QuickCommandDialog *dialog = p.open();
        QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
        shown = waitUntil([&] { return p.shownTitles().contains(QStringLiteral("ABC Yapı Market")); }) && shown;
        return dialog;
    }));
    QVERIFY(shown);
}

// Stands inside the namespace so that the class name is found. As the class with Q_OBJECT is
// declared in a .cpp file, its generated moc code has to be included after the class, at the end.
KORVANE_TEST_MAIN(TestQuickCommand)

} // namespace tst_quickcommand
#include "tst_quickcommand.moc"
