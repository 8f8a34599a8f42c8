// The module kit's decisions: which state a list shows, the note over a list cut short, what a
// header takes from its catalogue entry, the actions of an exact status and the reason check.
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_modulekitrules {

using namespace korvane;

} // namespace tst_modulekitrules
// Q_DECLARE_METATYPE specialises a Qt template and has to stand outside any other namespace, so
// the test's namespace is closed before it and opened again after. The declarations let both enums
// be used as column types in addColumn and QFETCH.
Q_DECLARE_METATYPE(korvane::ModuleListState)
Q_DECLARE_METATYPE(korvane::ReasonCheck)
namespace tst_modulekitrules {

// Each slot ending in _data fills the rows for the slot of the same name, which Qt Test then runs
// once per row. The rules under test take plain values and give plain values back, so a new case
// is usually just one more row.
class TestModuleKitRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listState_data();
    void listState();
    void truncatedText_data();
    void truncatedText();
    void headerTexts_data();
    void headerTexts();
    void actionsForStatus_data();
    void actionsForStatus();
    void reasonCheck_data();
    void reasonCheck();
};

// The columns follow the call: loading and failed describe the read, hasRows stands alone, and the
// last two make up the policy. The rows together fix the order in which these win over each other.
void TestModuleKitRules::listState_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("hasRows");
    QTest::addColumn<bool>("loadingHidesRows");
    QTest::addColumn<bool>("showsErrors");
    QTest::addColumn<ModuleListState>("state");

    QTest::newRow("first read") << true << false << false << false << false << ModuleListState::Loading;
    // Differs from the next row only in loadingHidesRows: with rows on hand, that flag alone
    // decides between keeping them and showing Loading.
    QTest::newRow("reload keeps the rows") << true << false << true << false << false << ModuleListState::Rows;
    QTest::newRow("reload hides the rows") << true << false << true << true << false << ModuleListState::Loading;
    QTest::newRow("rows") << false << false << true << false << false << ModuleListState::Rows;
    QTest::newRow("nothing found") << false << false << false << false << false << ModuleListState::Empty;
    // With no rows, showsErrors decides what a failure looks like. The next row has it off, and
    // the same failure reads as Empty.
    QTest::newRow("failed, with an error state") << false << true << false << false << true << ModuleListState::Error;
    QTest::newRow("failed, without one") << false << true << false << false << false << ModuleListState::Empty;
    // Rows already there win over the error, even when the policy shows errors.
    QTest::newRow("failed over kept rows") << false << true << true << false << true << ModuleListState::Rows;
    // The failure of the last read may still be set while a new one runs; loading is then the
    // state shown.
    QTest::newRow("failed, read again") << true << true << false << false << true << ModuleListState::Loading;
}

void TestModuleKitRules::listState()
{
    QFETCH(bool, loading);
    QFETCH(bool, failed);
    QFETCH(bool, hasRows);
    QFETCH(bool, loadingHidesRows);
    QFETCH(bool, showsErrors);
    QFETCH(ModuleListState, state);
    ModuleListRead read;
    read.loading = loading;
    read.failed = failed;
    ModuleListPolicy policy;
    policy.loadingHidesRows = loadingHidesRows;
    policy.showsErrors = showsErrors;
    QCOMPARE(moduleListState(read, hasRows, policy), state);
}

void TestModuleKitRules::truncatedText_data()
{
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("chart cut at 500") << true << 500 << QStringLiteral("İlk 500 kayıt gösteriliyor; aramayı daraltın.");
    // The number in the text is the count passed in, so 37 rows give "İlk 37", whatever limit cut
    // the list.
    QTest::newRow("the rows shown, not the page size")
        << true << 37 << QStringLiteral("İlk 37 kayıt gösteriliyor; aramayı daraltın.");
    QTest::newRow("all there is") << false << 500 << QString();
    // More rows exist but none is shown: the text is empty instead of speaking of the first 0
    // records.
    QTest::newRow("nothing shown") << true << 0 << QString();
}

void TestModuleKitRules::truncatedText()
{
    QFETCH(bool, hasMore);
    QFETCH(int, shown);
    QFETCH(QString, text);
    // The column is an int because that is easy to write in a row; the rule takes a size, so the
    // rows must not go below zero.
    QCOMPARE(moduleListTruncatedText(hasMore, std::size_t(shown)), text);
}

// The last column holds the four results in one list, so a row shows at a glance which come from
// the entry and which from the screen.
void TestModuleKitRules::headerTexts_data()
{
    QTest::addColumn<Json>("entry");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("entryTexts");
    QTest::addColumn<QStringList>("shown"); // icon, title, text, note

    // The blanks around the partial text are there on purpose: the rows expect the note without
    // them.
    const Json branch = Json::parse(R"({"key":"sube","title":"Şube Yönetimi","desc":"Şubeler ve depolar.",
                                       "icon":"store_outlined","partial":" Transfer sonraki sürümde. "})");
    // entryTexts governs only the title and the text. The icon and the note come from the entry
    // even when it is off.
    QTest::newRow("own entry, own texts")
        << branch << QStringList{"sube"} << false
        << QStringList{"store_outlined", "Ekran", "Ekranın metni", "Transfer sonraki sürümde."};
    QTest::newRow("own entry, its texts")
        << branch << QStringList{"sube"} << true
        << QStringList{"store_outlined", "Şube Yönetimi", "Şubeler ve depolar.", "Transfer sonraki sürümde."};
    // One match among the keys is enough, at any place: "firma" fails and "sube" fits.
    QTest::newRow("one of several keys") << branch << QStringList{"firma", "sube"} << false
                                         << QStringList{"store_outlined", "Ekran", "Ekranın metni",
                                                        "Transfer sonraki sürümde."};
    // When no key fits, the icon and note stay empty too, and the screen's own title and text
    // stand although entryTexts is on.
    QTest::newRow("another module's entry: nothing of it")
        << branch << QStringList{"firma"} << true << QStringList{QString(), "Ekran", "Ekranın metni", QString()};
    // "sub" is the start of "sube", so a comparison by prefix or by part would wrongly take this
    // entry.
    QTest::newRow("a key is matched whole")
        << branch << QStringList{"sub"} << true << QStringList{QString(), "Ekran", "Ekranın metni", QString()};
    // An empty key list means no check of the key at all, unlike a list in which nothing fits.
    QTest::newRow("no keys: the entry given is the screen's")
        << branch << QStringList() << true
        << QStringList{"store_outlined", "Şube Yönetimi", "Şubeler ve depolar.", "Transfer sonraki sürümde."};
    // A title of two spaces counts as blank, and desc and partial are missing altogether. Both
    // cases fall back to the screen's text, or to nothing for the note.
    QTest::newRow("blank entry texts leave the screen's")
        << Json::parse(R"({"key":"sube","title":"  ","icon":""})") << QStringList{"sube"} << true
        << QStringList{QString(), "Ekran", "Ekranın metni", QString()};
}

void TestModuleKitRules::headerTexts()
{
    QFETCH(Json, entry);
    QFETCH(QStringList, keys);
    QFETCH(bool, entryTexts);
    QFETCH(QStringList, shown);
    ModuleHeaderSource source;
    source.keys = keys;
    // These fixed texts are what a row expects wherever the entry gives nothing, so changing them
    // means changing the rows.
    source.title = QStringLiteral("Ekran");
    source.text = QStringLiteral("Ekranın metni");
    source.entryTexts = entryTexts;
    const ModuleHeaderTexts texts = moduleHeaderTexts(entry, source);
    QCOMPARE((QStringList{texts.icon, texts.title, texts.text, texts.note}), shown);
}

// A status gets actions only when it equals a table entry character for character. The rows after
// the first three are near misses of POSTED, which must give no action at all.
void TestModuleKitRules::actionsForStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("draft") << QStringLiteral("DRAFT") << QStringList{"post", "delete"};
    QTest::newRow("posted") << QStringLiteral("POSTED") << QStringList{"reverse"};
    QTest::newRow("a status the table lacks") << QStringLiteral("REVERSED") << QStringList();
    QTest::newRow("longer, starting alike") << QStringLiteral("POSTED_PARTIAL") << QStringList();
    QTest::newRow("holding a known one") << QStringLiteral("UNPOSTED") << QStringList();
    QTest::newRow("a part of a known one") << QStringLiteral("POST") << QStringList();
    QTest::newRow("other case") << QStringLiteral("posted") << QStringList();
    QTest::newRow("padded") << QStringLiteral(" POSTED") << QStringList();
    QTest::newRow("none") << QString() << QStringList();
}

void TestModuleKitRules::actionsForStatus()
{
    QFETCH(QString, status);
    QFETCH(QStringList, actions);
    const std::vector<StatusActions> table = {{QStringLiteral("DRAFT"), {"post", "delete"}},
                                              {QStringLiteral("POSTED"), {"reverse"}}};
    // The slot has the same name and would hide the free function inside this class, hence the
    // namespace in front.
    QCOMPARE(korvane::actionsForStatus(table, status), actions);
}

// The length is counted after trimming, and the minimum itself is enough. A reason with nothing in
// it is told apart from one that is too short.
void TestModuleKitRules::reasonCheck_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<ReasonCheck>("check");

    QTest::newRow("long enough") << QStringLiteral("Hatalı fiyat") << 3 << ReasonCheck::Accepted;
    QTest::newRow("exactly the minimum") << QStringLiteral("abc") << 3 << ReasonCheck::Accepted;
    // Six characters as typed but two after trimming, which is below 3.
    QTest::newRow("spaces do not count") << QStringLiteral("  ab  ") << 3 << ReasonCheck::TooShort;
    QTest::newRow("one letter") << QStringLiteral("a") << 3 << ReasonCheck::TooShort;
    QTest::newRow("blank") << QStringLiteral("   ") << 3 << ReasonCheck::Blank;
    QTest::newRow("empty") << QString() << 3 << ReasonCheck::Blank;
    // With a minimum of 0 nothing is asked for, so an empty reason is Accepted and not Blank.
    QTest::newRow("optional and empty") << QString() << 0 << ReasonCheck::Accepted;
    QTest::newRow("optional and written") << QStringLiteral("x") << 0 << ReasonCheck::Accepted;
}

void TestModuleKitRules::reasonCheck()
{
    QFETCH(QString, reason);
    QFETCH(int, minimum);
    QFETCH(ReasonCheck, check);
    QCOMPARE(checkReason(reason, minimum), check);
}

KORVANE_TEST_GUILESS_MAIN(TestModuleKitRules)

} // namespace tst_modulekitrules
#include "tst_modulekitrules.moc"
