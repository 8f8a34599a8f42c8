// Search-text folding, hidden columns, ordered keys, recent records and density: what the
// stored workspace preferences are cleaned into before anything trusts them.
#include "components/panelComponent/rules/workspaceUxHelpers.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_workspaceuxhelpers {

using namespace korvane;

namespace {

// Feeds tables of rows to the functions that clean search text, hidden columns, ordered keys,
// recent records and density, and compares each result with a fixed expectation. A slot named
// X_data fills a table, then Qt Test runs X once per row, and X fetches its columns by name. JSON
// inputs travel as text in a QString column and are parsed in the test body, so a row can also
// hold null, a bare number or an escape. Two recent-record tests build their input in code
// instead, and no state passes from one test to the next.
Json json(const char *text) { return Json::parse(text); }

// Wraps the records in one JSON array and serialises it, so that two lists compare as a single
// string and a failure prints both in full.
QString dumped(const std::vector<Json> &items) { return QString::fromStdString(Json(items).dump()); }

} // namespace

// Qt Test finds the tests through the meta-object, so they must stay private slots. The pairing of
// X with X_data goes by name alone: rename one without the other and the test loses its rows.
class TestWorkspaceUxHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchText_data();
    void searchText();
    void searchTextLength_data();
    void searchTextLength();
    void recordHoldsText_data();
    void recordHoldsText();
    void hiddenColumns_data();
    void hiddenColumns();
    void workspaceOrder_data();
    void workspaceOrder();
    void recentEntities_data();
    void recentEntities();
    void recentEntitiesKeepTenNewest();
    void recentEntitiesLeaveTheInputAlone();
    void density_data();
    void density();
};

void TestWorkspaceUxHelpers::searchText_data()
{
    QTest::addColumn<QString>("value"); // JSON text
    QTest::addColumn<QString>("expected");

    // Unquoted, so it parses to JSON null. The result has to be an empty string, not the word
    // "null".
    QTest::newRow("absent") << "null"
                            << "";
    QTest::newRow("blanks around, upper-case Turkish") << R"("  ÇAĞRI  ")"
                                                       << "cagri";
    // Full Unicode lower-casing turns İ into i followed by a combining dot. Expecting exactly two
    // letters makes sure that no such mark is left behind, as it would stop a typed "ii" from
    // matching.
    QTest::newRow("capital dotted I twice") << R"("İİ")"
                                            << "ii";
    QTest::newRow("punctuation and digits stay") << R"("Şube-1")"
                                                 << "sube-1";
    // Folding covers the Turkish letters only. A general stripping of accents would turn this into
    // "a" and fail the row.
    QTest::newRow("other accents stay") << R"("â")"
                                        << "â";
    QTest::newRow("city and company") << R"("  İstanbul Çelik  ")"
                                      << "istanbul celik";
    QTest::newRow("dotless upper") << R"("IŞIK")"
                                   << "isik";
    QTest::newRow("dotless lower") << R"("ışık")"
                                   << "isik";
    QTest::newRow("ü ş") << R"("Müşteri")"
                         << "musteri";
    QTest::newRow("inner blanks stay") << R"("a   b")"
                                       << "a   b";
    // A JSON number, not a string: it is searched by its printed form.
    QTest::newRow("number in its text form") << "12.5"
                                             << "12.5";
    QTest::newRow("g o c") << R"("ĞÖÇ ğöç")"
                           << "goc goc";
    QTest::newRow("already folded") << R"("c-001 ltd")"
                                    << "c-001 ltd";
    // Lower-casing goes letter by letter: the last Σ becomes σ, not the word-final ς, and the
    // single character Ǆ becomes the single character ǆ.
    QTest::newRow("other scripts lower-case") << R"("ΣΑΣ Ǆ Ж")"
                                              << "σασ ǆ ж";
    // The first letter takes two UTF-16 units in a QString. It has a lower-case form of its own,
    // so it is only found when the pair is read as one code point.
    QTest::newRow("letter outside the basic plane") << R"("𐐀Işık")"
                                                    << "𐐨isik";
    QTest::newRow("emoji among Turkish") << R"(" 😀 ŞEKER ")"
                                         << "😀 seker";
    // The raw string keeps the escape as typed, and the JSON parser turns it into a real zero
    // character. The expected text is joined from parts with QChar(0), giving three characters, so
    // a result cut at the zero fails.
    QTest::newRow("escaped control letter") << R"("A\u0000B")" << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestWorkspaceUxHelpers::searchText()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(normalizeSearchText(Json::parse(value.toStdString())), expected);
}

void TestWorkspaceUxHelpers::searchTextLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // Each ş is one QString character but two bytes in UTF-8, so this text is 200 characters and
    // 400 bytes. Accepting it shows that the limit counts characters.
    const QString longest(200, u'ş');
    QTest::newRow("200 letters") << longest << false;
    // 3 + 200 + 3 = 206 characters as typed, yet accepted: the blanks at the ends don't count
    // towards the limit.
    QTest::newRow("200 letters with blanks around")
        << QStringLiteral("   ") + longest + QStringLiteral("\t\n ") << false;
    // One past the limit, so together with the first row it fixes the boundary between 200 and
    // 201.
    QTest::newRow("201 letters") << longest + u'a' << true;
    QTest::newRow("a pasted megabyte") << QString(1024 * 1024, u'x') << true;
    QTest::newRow("empty") << QString() << false;
}

void TestWorkspaceUxHelpers::searchTextLength()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    const std::optional<QString> refusal = searchTextRefusal(text);
    QCOMPARE(refusal.has_value(), refused);
    // QCOMPARE leaves the function when it fails, so the optional is known to hold a message by
    // the time it is dereferenced here.
    if (refused)
        QCOMPARE(*refusal, QStringLiteral("Arama metni çok uzun: en fazla 200 karakterle arayabilirsiniz. Daha kısa "
                                          "bir metinle tekrar deneyin."));
}

void TestWorkspaceUxHelpers::recordHoldsText_data()
{
    QTest::addColumn<QString>("record"); // JSON text
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("holds");

    // One record with text at three depths: directly in the map, in a nested map and in maps
    // inside an array. The number in "amount" is there to be left out.
    const QString draft = QStringLiteral(R"({"id":"offline:1","status":"DRAFT","documentType":"SATIS",)"
                                         R"("accountSnapshot":{"accountName":"Çınar Yapı A.Ş."},)"
                                         R"("lines":[{"productName":"Cari Hesaplar Kitabı"}],"amount":1250})");
    // A draft waiting offline is listed under every search; only what it holds finds it.
    QTest::newRow("a module's title the draft does not hold") << draft << "Cari Hesaplar" << false;
    QTest::newRow("another module's title") << draft << "E-Fatura / E-Arşiv" << false;
    // The stored value is "DRAFT", so the record's text is folded as well as the query.
    QTest::newRow("its status code") << draft << "draft" << true;
    // The nested name folds to "cinar yapi a.s.", which contains the query. A map inside the
    // record is therefore searched, unlike the array in "lines".
    QTest::newRow("a name inside its account snapshot, folded") << draft << "cinar yapi" << true;
    QTest::newRow("typed with Turkish capitals") << draft << "ÇINAR" << true;
    QTest::newRow("its lines are not looked into") << draft << "kitabı" << false;
    QTest::newRow("numbers are not texts") << draft << "1250" << false;
    // The query trims to nothing, and an empty query filters nothing out.
    QTest::newRow("a blank query finds it") << draft << "   " << true;
    QTest::newRow("a code with a hyphen") << R"({"code":"IE-UX-01","title":"Raf montajı"})"
                                          << "ie-ux-01" << true;
    // The JSON string does contain the query, but a record that isn't a map is refused before its
    // text counts.
    QTest::newRow("not a map") << R"("IE-UX-01")"
                               << "IE" << false;
}

void TestWorkspaceUxHelpers::recordHoldsText()
{
    QFETCH(QString, record);
    QFETCH(QString, query);
    QFETCH(bool, holds);
    // The query goes in exactly as typed, so trimming and folding it are the function's job, not
    // the caller's.
    QCOMPARE(recordHoldsSearchText(Json::parse(record.toStdString()), query), holds);
}

void TestWorkspaceUxHelpers::hiddenColumns_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("locked"); // "<none>" locks nothing
    QTest::addColumn<QStringList>("expected");

    const QStringList columns{"code", "name", "balance", "status"};
    // Both names exist among the columns, but "name" is locked and drops out, leaving "balance".
    QTest::newRow("locked column cannot be hidden")
        << QStringList{"name", "balance"} << columns << "name" << QStringList{"balance"};
    QTest::newRow("gone columns vanish") << QStringList{"oldColumn", "status"} << columns << "<none>"
                                         << QStringList{"status"};
    // " status " trims to "status", "code" follows, the second "status" is a repeat and the empty
    // entry matches no column. The result keeps the order of the hidden list, although "code"
    // comes first among the columns.
    QTest::newRow("trimmed, once, input order")
        << QStringList{" status ", "code", "status", ""} << columns << "<none>" << QStringList{"status", "code"};
    QTest::newRow("without a lock everything may go")
        << QStringList{"name"} << columns << "<none>" << QStringList{"name"};
    QTest::newRow("no columns") << QStringList{"name"} << QStringList{} << "<none>" << QStringList{};
}

void TestWorkspaceUxHelpers::hiddenColumns()
{
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, columns);
    QFETCH(QString, locked);
    QFETCH(QStringList, expected);
    // The marker becomes an empty optional, so these rows take the path without a lock. The other
    // branch is wrapped in std::optional because std::nullopt and a plain QString have no common
    // type for the conditional.
    const std::optional<QString> lock = locked == QLatin1String("<none>") ? std::nullopt : std::optional(locked);
    QCOMPARE(sanitizeHiddenColumns(hidden, columns, lock), expected);
}

void TestWorkspaceUxHelpers::workspaceOrder_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("expected");

    const QStringList sections{"gettingStarted", "goals", "metrics", "financial", "invoices", "recent", "quickAccess"};
    // "recent" is kept, "  goals  " trims to "goals", "unknown" isn't allowed and the second
    // "recent" is a repeat. The five sections not yet placed then follow in their default order,
    // so a newly added section still shows up for a user with an older stored order.
    QTest::newRow("user order first, unknown and repeats dropped, rest in default order")
        << QStringList{"recent", "  goals  ", "unknown", "recent"} << sections
        << QStringList{"recent", "goals", "gettingStarted", "metrics", "financial", "invoices", "quickAccess"};
    QTest::newRow("empty stored order is the default") << QStringList{} << sections << sections;
    QTest::newRow("nothing allowed") << QStringList{"recent"} << QStringList{} << QStringList{};
    // "name" was never stored, so it goes to the end rather than back between "code" and
    // "balance".
    QTest::newRow("column order") << QStringList{"balance", "code"} << QStringList{"code", "name", "balance"}
                                  << QStringList{"balance", "code", "name"};
}

void TestWorkspaceUxHelpers::workspaceOrder()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, expected);
    QCOMPARE(normalizeWorkspaceOrder(stored, allowed), expected);
}

void TestWorkspaceUxHelpers::recentEntities_data()
{
    QTest::addColumn<QString>("entries"); // JSON array
    QTest::addColumn<QString>("expected");

    // The list runs from newest to oldest, so the first of two equal records wins. Titles differ
    // here, which shows that the title is no part of the identity. Missing subtitle and type come
    // out as empty strings.
    QTest::newRow("same record twice: the newest stays")
        << R"([{"moduleKey":"cari","id":"1","companyId":"c1","title":"Yeni"},
               {"moduleKey":"cari","id":"1","companyId":"c1","title":"Eski"}])"
        << R"([{"moduleKey":"cari","id":"1","companyId":"c1","title":"Yeni","subtitle":"","type":""}])";
    // B differs from A only in its company and C only in its module, so all three parts,
    // moduleKey, id and companyId, must be compared.
    QTest::newRow("same id in another company or module is another record")
        << R"([{"moduleKey":"cari","id":"1","companyId":"c1","title":"A"},
               {"moduleKey":"cari","id":"1","companyId":"c2","title":"B"},
               {"moduleKey":"stok","id":"1","companyId":"c1","title":"C"}])"
        << R"([{"moduleKey":"cari","id":"1","companyId":"c1","title":"A","subtitle":"","type":""},)"
           R"({"moduleKey":"cari","id":"1","companyId":"c2","title":"B","subtitle":"","type":""},)"
           R"({"moduleKey":"stok","id":"1","companyId":"c1","title":"C","subtitle":"","type":""}])";
    // The first lacks a title, the second has an id that trims to nothing and the third lacks a
    // moduleKey. The last lacks only its companyId, which is optional and becomes "".
    QTest::newRow("incomplete records dropped")
        << R"([{"moduleKey":"cari","id":"1","companyId":"c1"},
               {"moduleKey":"cari","id":"  ","title":"X"},
               {"id":"2","title":"Y"},
               {"moduleKey":"stok","id":"3","title":"Z"}])"
        << R"([{"moduleKey":"stok","id":"3","companyId":"","title":"Z","subtitle":"","type":""}])";
    // The numbers 42 and 7 come out as the strings "42" and "7", and "_offlinePending" is dropped.
    QTest::newRow("exactly six trimmed texts, other keys left behind")
        << R"([{"type":" Cari ","subtitle":" 120.01 ","title":" Acme ","id":42,"moduleKey":" cari ",
                "companyId":7,"_offlinePending":true}])"
        << R"([{"moduleKey":"cari","id":"42","companyId":"7","title":"Acme","subtitle":"120.01","type":"Cari"}])";
    // A missing companyId and one of blanks both become "", so B repeats A's identity and is
    // dropped. Comparing the raw values would keep both.
    QTest::newRow("blank company still forms an identity")
        << R"([{"moduleKey":"cari","id":"1","title":"A"},{"moduleKey":"cari","id":"1","companyId":" ","title":"B"}])"
        << R"([{"moduleKey":"cari","id":"1","companyId":"","title":"A","subtitle":"","type":""}])";
    QTest::newRow("nothing") << "[]"
                             << "[]";
}

void TestWorkspaceUxHelpers::recentEntities()
{
    QFETCH(QString, entries);
    QFETCH(QString, expected);
    const Json input = Json::parse(entries.toStdString());
    const std::vector<Json> records(input.begin(), input.end());
    // The expected text is parsed and dumped again, so spacing in the table rows can't cause a
    // difference.
    QCOMPARE(dumped(normalizeRecentEntities(records)),
             QString::fromStdString(Json::parse(expected.toStdString()).dump()));
}

void TestWorkspaceUxHelpers::recentEntitiesKeepTenNewest()
{
    std::vector<Json> records;
    // Eleven different ids, one more than is kept, so nothing is lost as a repeat. Id 1 stands
    // first and is the newest; id 11 is the oldest and must go.
    for (int i = 1; i <= 11; ++i)
        records.push_back(Json{{"moduleKey", "cari"}, {"id", std::to_string(i)}, {"title", "T"}, {"companyId", "c1"}});
    const std::vector<Json> kept = normalizeRecentEntities(records);
    QCOMPARE(kept.size(), std::size_t(10));
    // The size check above returns on failure, so front() and back() are only reached with ten
    // records.
    QCOMPARE(QString::fromStdString(jsonText(kept.front()["id"])), QStringLiteral("1"));
    QCOMPARE(QString::fromStdString(jsonText(kept.back()["id"])), QStringLiteral("10"));
}

void TestWorkspaceUxHelpers::recentEntitiesLeaveTheInputAlone()
{
    // Blanks around the moduleKey and an extra key are both things the clean-up changes, so any
    // editing in place would show in the dump.
    const std::vector<Json> records{json(R"({"moduleKey":" cari ","id":"1","title":"A","extra":1})")};
    const std::vector<Json> before = records;
    normalizeRecentEntities(records);
    QCOMPARE(dumped(records), dumped(before));
}

void TestWorkspaceUxHelpers::density_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("expected");

    QTest::newRow("compact") << "compact"
                             << "compact";
    // The match is exact on case: anything but "compact" falls back to "comfortable".
    QTest::newRow("capital C") << "Compact"
                               << "comfortable";
    // Density isn't trimmed, unlike the column names and keys above.
    QTest::newRow("blank before") << " compact"
                                  << "comfortable";
    QTest::newRow("comfortable") << "comfortable"
                                 << "comfortable";
    QTest::newRow("empty") << ""
                           << "comfortable";
    // A null QString, where the row above has an empty one; both take the fallback.
    QTest::newRow("absent") << QString() << "comfortable";
}

void TestWorkspaceUxHelpers::density()
{
    QFETCH(QString, density);
    QFETCH(QString, expected);
    QCOMPARE(normalizeDensity(density), expected);
}

KORVANE_TEST_GUILESS_MAIN(TestWorkspaceUxHelpers)

} // namespace tst_workspaceuxhelpers
#include "tst_workspaceuxhelpers.moc"
