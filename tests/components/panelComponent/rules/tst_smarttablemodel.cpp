// The data table's model: which columns show, which rows stay and in what order.
#include "components/panelComponent/rules/smartTableModel.h"

#include "components/panelComponent/rules/smartColumnFit.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>
#include <numeric>

namespace tst_smarttablemodel {

using namespace korvane;

namespace {

Json parsed(const QString &text) { return Json::parse(text.toStdString()); }

std::vector<Json> rowsOf(const QStringList &jsonRows)
{
    std::vector<Json> rows;
    for (const QString &text : jsonRows)
        rows.push_back(parsed(text));
    return rows;
}

// The shown texts of one column, top to bottom.
QStringList shownTexts(const SmartTableModel &model, const QString &key)
{
    const int section = int(model.visibleColumnKeys().indexOf(key));
    QStringList texts;
    for (int position = 0; position < model.shownCount(); ++position)
        texts.append(model.data(model.index(position, section)).toString());
    return texts;
}

Json stored(const char *text) { return Json::parse(text); }

// Accounts as a list screen would describe them: name locked, note hidden by the user.
std::vector<SmartTableColumn> accountColumns()
{
    std::vector<SmartTableColumn> columns;
    columns.push_back(smartTextColumn(QStringLiteral("name"), QStringLiteral("Unvan"), 220, {QStringLiteral("name")}));
    columns.push_back(smartTextColumn(QStringLiteral("code"), QStringLiteral("Kod"), 120, {QStringLiteral("code")}));
    SmartTableColumn city =
        smartTextColumn(QStringLiteral("city"), QStringLiteral("Şehir"), 140, {QStringLiteral("city")});
    city.filterable = true;
    columns.push_back(city);
    columns.push_back(
        smartMoneyColumn(QStringLiteral("balance"), QStringLiteral("Bakiye"), 140, {QStringLiteral("balance")}));
    columns.push_back(smartTextColumn(QStringLiteral("note"), QStringLiteral("Not"), 200, {QStringLiteral("note")}));
    return columns;
}

std::vector<Json> accountRows()
{
    return rowsOf({
        R"({"name": "ŞİRKET A.Ş.", "code": "C-001", "city": "İstanbul", "balance": 1000, "note": "gizli"})",
        R"({"name": "Işık Ltd", "code": "C-002", "city": "Ankara", "balance": "999,5", "note": "sirket notu"})",
        R"({"name": "Çağrı Ticaret", "code": "C-010", "city": "istanbul", "balance": -50, "note": ""})",
        R"({"name": "Deniz Gıda", "code": "C-011", "city": "", "balance": null})",
    });
}

struct AccountTable
{
    AccountTable()
    {
        model.setColumns(accountColumns());
        model.setLockedColumnKey(QStringLiteral("name"));
        model.setLayoutPreference(stored(R"({"hidden": ["note"]})"));
        model.setRows(accountRows());
    }
    SmartTableModel model;
};

// A list longer than one step of the warm-up, with what a search or filter finds spread over it
// (most of it beyond the first step).
std::vector<Json> longAccountRows(int count = 1000)
{
    std::vector<Json> rows;
    const char *cities[] = {"İstanbul", "Ankara", "Muğla", "Bursa"};
    for (int i = 0; i < count; ++i) {
        Json row = Json::object();
        row["name"] =
            toStd(i % 97 == 5 ? QStringLiteral("Zeytin Üreticisi %1").arg(i) : QStringLiteral("Cari %1").arg(i));
        row["code"] = toStd(QStringLiteral("C-%1").arg(i, 4, 10, QLatin1Char('0')));
        row["city"] = cities[(i / 7) % 4];
        row["balance"] = ((i * 7919) % 2000) - 1000.5;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The rows packed, as the workspace keeps its accounts.
SharedRows packedRows(const std::vector<Json> &rows)
{
    auto store = std::make_shared<RowStore>();
    for (const Json &row : rows)
        store->append(row);
    return SharedRows(std::shared_ptr<const RowStore>(std::move(store)));
}

struct LongAccountTable
{
    explicit LongAccountTable(int count = 1000, bool packed = false)
    {
        model.setColumns(accountColumns());
        model.setLockedColumnKey(QStringLiteral("name"));
        model.setLayoutPreference(stored(R"({"hidden": ["note"]})"));
        model.setRows(packed ? packedRows(longAccountRows(count)) : SharedRows(longAccountRows(count)));
    }
    SmartTableModel model;
};

} // namespace

class TestSmartTableModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void narrowRoomShrinksTheTexts_data();
    void narrowRoomShrinksTheTexts();
    void lesserColumnsGiveWayFirst();
    void nameKeepsReadableRoomAndWideRoomIsFilled_data();
    void nameKeepsReadableRoomAndWideRoomIsFilled();
    void lesserColumnsFoldWhenEvenTheLeastOverruns_data();
    void lesserColumnsFoldWhenEvenTheLeastOverruns();
    void lesserColumnsFoldToKeepMainTextsWhole_data();
    void lesserColumnsFoldToKeepMainTextsWhole();
    void mainTextsGiveTheirSpareRoomFirst();
    void columnsAskForTheirTexts_data();
    void columnsAskForTheirTexts();
    void initTestCase();
    void search_data();
    void search();
    void sort_data();
    void sort();
    void headerClicksTurnTheSortRound();
    void hiddenSortColumnLeavesTheOwnersOrder();
    void equalKeysKeepTheOwnersOrder();
    void newRowsKeepSearchSortAndFilters();
    void quickFilters_data();
    void quickFilters();
    void layout_data();
    void layout();
    void tableHeights_data();
    void tableHeights();
    void quickFilterChoices();
    void copyAndAccessibleTexts();
    void rawValueRoleCarriesTheSortKey();
    void largeListStaysFast();
    void partWarmListsLikeCold_data();
    void partWarmListsLikeCold();
    void packedRowsListAsTrees_data();
    void packedRowsListAsTrees();
    void warmUpRunsOnTheEventLoop();
    void longestShownText_data();
    void longestShownText();
    void longestShownTextOfALongList_data();
    void longestShownTextOfALongList();
};

void TestSmartTableModel::initTestCase()
{
    // Three hours ahead of UTC all year, as Istanbul: the date rows read the same everywhere.
    test::useTimeZone("<+03>-3");
}

void TestSmartTableModel::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    const QStringList all = {QStringLiteral("ŞİRKET A.Ş."), QStringLiteral("Işık Ltd"), QStringLiteral("Çağrı Ticaret"),
                             QStringLiteral("Deniz Gıda")};
    // "sirket" is also in the second row's note, but that column is hidden.
    QTest::newRow("sirket finds ŞİRKET") << "sirket" << QStringList{QStringLiteral("ŞİRKET A.Ş.")};
    QTest::newRow("capitals fold the same") << "ŞİRKET" << QStringList{QStringLiteral("ŞİRKET A.Ş.")};
    QTest::newRow("dotless capital I") << "ISIK" << QStringList{QStringLiteral("Işık Ltd")};
    QTest::newRow("blanks around are trimmed") << "  cagri " << QStringList{QStringLiteral("Çağrı Ticaret")};
    QTest::newRow("hidden column is not searched") << "gizli" << QStringList{};
    QTest::newRow("another visible column")
        << "c-01" << QStringList{QStringLiteral("Çağrı Ticaret"), QStringLiteral("Deniz Gıda")};
    QTest::newRow("formatted money text") << "₺1.000" << QStringList{QStringLiteral("ŞİRKET A.Ş.")};
    QTest::newRow("dotted capital İ in a cell")
        << "istanbul" << QStringList{QStringLiteral("ŞİRKET A.Ş."), QStringLiteral("Çağrı Ticaret")};
    QTest::newRow("empty query keeps every row") << "" << all;
    QTest::newRow("blank query keeps every row") << "   " << all;
}

void TestSmartTableModel::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    AccountTable table;
    table.model.setSearchText(query);
    QCOMPARE(shownTexts(table.model, QStringLiteral("name")), names);
    QCOMPARE(table.model.rowCount(), names.size());
}

void TestSmartTableModel::sort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("values");    // JSON values, one per row, in the owner's order
    QTest::addColumn<QStringList>("ascending"); // shown texts after an ascending sort

    QTest::newRow("numeric sort value: 9 before 10")
        << "numberSort" << QStringList{"10", "9", "100"} << QStringList{"9,00", "10,00", "100,00"};
    QTest::newRow("shown text without sort value: 10,00 first")
        << "text" << QStringList{"\"10,00\"", "\"9,00\"", "\"100,00\""} << QStringList{"10,00", "100,00", "9,00"};
    QTest::newRow("money by amount, not by text")
        << "money" << QStringList{"1000", "\"999,5\"", "-50", "null"}
        << QStringList{"-", "-₺50,00", "₺999,50", "₺1.000,00"}; // "-" against a number compares as text
    QTest::newRow("dates by instant, not by day-first text")
        << "date" << QStringList{"\"2025-04-01T09:00:00Z\"", "\"2025-03-15T09:00:00Z\"", "\"2024-12-31T22:30:00Z\""}
        << QStringList{"01.01.2025 01:30", "15.03.2025 12:00", "01.04.2025 12:00"};
    QTest::newRow("Turkish letters sort by their folded form")
        << "text" << QStringList{"\"Çanakkale\"", "\"Bursa\"", "\"zeytin\"", "\"Denizli\"", "\"Ankara\""}
        << QStringList{"Ankara", "Bursa", "Çanakkale", "Denizli", "zeytin"};
    // Numbers among themselves by value, texts by their folded form, a number before a text by
    // its digits.
    QTest::newRow("sort keys both numbers and texts")
        << "mixedSort" << QStringList{"100", "\"Zeytin\"", "2", "\"armut\"", "15"}
        << QStringList{"2", "15", "100", "armut", "Zeytin"};
}

void TestSmartTableModel::sort()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, values);
    QFETCH(QStringList, ascending);
    const QString key = QStringLiteral("v");
    SmartTableColumn column;
    if (kind == QLatin1String("money"))
        column = smartMoneyColumn(key, QStringLiteral("Tutar"), 100, {key});
    else if (kind == QLatin1String("date"))
        column = smartDateColumn(key, QStringLiteral("Tarih"), 100, {key});
    else
        column = smartTextColumn(key, QStringLiteral("Değer"), 100, {key});
    if (kind == QLatin1String("numberSort")) {
        column.value = [](const Json &row) { return QStringLiteral("%1,00").arg(jsonMember(row, "v").get<int>()); };
        column.sortValue = [](const Json &row) -> SmartSortValue { return jsonMember(row, "v").get<double>(); };
    }
    if (kind == QLatin1String("mixedSort")) {
        column.value = [](const Json &row) { return toQString(jsonText(jsonMember(row, "v"))); };
        column.sortValue = [](const Json &row) -> SmartSortValue {
            const Json &value = jsonMember(row, "v");
            if (value.is_number())
                return value.get<double>();
            return toQString(jsonText(value));
        };
    }
    QStringList rows;
    for (const QString &value : values)
        rows.append(QStringLiteral("{\"v\": %1}").arg(value));

    SmartTableModel model;
    model.setColumns({column});
    model.setRows(rowsOf(rows));
    model.setSort(key, true);
    QCOMPARE(shownTexts(model, key), ascending);
    model.setSort(key, false);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(shownTexts(model, key), descending);
}

void TestSmartTableModel::headerClicksTurnTheSortRound()
{
    AccountTable table;
    SmartTableModel &model = table.model;
    model.sortByHeader(QStringLiteral("balance"));
    QCOMPARE(model.sortKey(), QStringLiteral("balance"));
    QVERIFY(model.sortAscending());
    // The row without a balance shows "-", which sorts as a text before every number's text.
    QCOMPARE(shownTexts(model, QStringLiteral("balance")).mid(0, 2),
             (QStringList{QStringLiteral("-"), QStringLiteral("-₺50,00")}));
    model.sortByHeader(QStringLiteral("balance"));
    QVERIFY(!model.sortAscending());
    QCOMPARE(shownTexts(model, QStringLiteral("balance")).first(), QStringLiteral("₺1.000,00"));
    QCOMPARE(model.headerData(3, Qt::Horizontal, SmartTableModel::RawValueRole).toInt(), 2);
    model.sortByHeader(QStringLiteral("code"));
    QCOMPARE(model.sortKey(), QStringLiteral("code"));
    QVERIFY(model.sortAscending());
    QCOMPARE(model.headerData(3, Qt::Horizontal, SmartTableModel::RawValueRole).toInt(), 0);

    // A column that does not sort ignores the click.
    std::vector<SmartTableColumn> columns = accountColumns();
    columns[1].sortable = false;
    model.setColumns(columns);
    model.sortByHeader(QStringLiteral("name"));
    model.sortByHeader(QStringLiteral("code"));
    QCOMPARE(model.sortKey(), QStringLiteral("name"));
}

void TestSmartTableModel::hiddenSortColumnLeavesTheOwnersOrder()
{
    AccountTable table;
    SmartTableModel &model = table.model;
    const QStringList owners = shownTexts(model, QStringLiteral("name"));
    model.setSort(QStringLiteral("balance"), true);
    const QStringList sorted = shownTexts(model, QStringLiteral("name"));
    QVERIFY(sorted != owners);

    model.setLayoutPreference(stored(R"({"hidden": ["note", "balance"]})"));
    QCOMPARE(shownTexts(model, QStringLiteral("name")), owners);
    QCOMPARE(model.sortKey(), QStringLiteral("balance")); // remembered, just not applied

    model.setLayoutPreference(stored(R"({"hidden": ["note"]})"));
    QCOMPARE(shownTexts(model, QStringLiteral("name")), sorted);

    model.setSort(QStringLiteral("gone"), true);
    QCOMPARE(shownTexts(model, QStringLiteral("name")), owners);
}

void TestSmartTableModel::equalKeysKeepTheOwnersOrder()
{
    SmartTableModel model;
    model.setColumns({smartTextColumn(QStringLiteral("id"), QStringLiteral("No"), 60, {QStringLiteral("id")}),
                      smartTextColumn(QStringLiteral("group"), QStringLiteral("Grup"), 60, {QStringLiteral("group")})});
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows.append(QStringLiteral(R"({"id": "%1", "group": "%2"})").arg(i).arg(i % 2 ? "B" : "a"));
    model.setRows(rowsOf(rows));
    for (bool ascending : {true, false}) {
        model.setSort(QStringLiteral("group"), ascending);
        const QStringList ids = shownTexts(model, QStringLiteral("id"));
        const QStringList groups = shownTexts(model, QStringLiteral("group"));
        QCOMPARE(groups.first(), ascending ? QStringLiteral("a") : QStringLiteral("B"));
        for (int i = 1; i < ids.size(); ++i)
            if (groups[i] == groups[i - 1])
                QVERIFY2(ids[i].toInt() > ids[i - 1].toInt(), qPrintable(ids.join(u',')));
    }
}

void TestSmartTableModel::newRowsKeepSearchSortAndFilters()
{
    AccountTable table;
    SmartTableModel &model = table.model;
    model.setSearchText(QStringLiteral("c-0"));
    model.setSort(QStringLiteral("name"), false);
    model.setQuickFilters({{QStringLiteral("city"), QStringLiteral("İstanbul")}});
    std::vector<Json> rows = accountRows();
    rows.push_back(parsed(R"({"name": "Zeytin Ltd", "code": "C-099", "city": "ISTANBUL"})"));
    model.setRows(std::move(rows));
    QCOMPARE(shownTexts(model, QStringLiteral("name")),
             (QStringList{QStringLiteral("Zeytin Ltd"), QStringLiteral("ŞİRKET A.Ş."),
                          QStringLiteral("Çağrı Ticaret")}));
}

void TestSmartTableModel::quickFilters_data()
{
    QTest::addColumn<QString>("filters"); // JSON map column key -> value
    QTest::addColumn<QString>("hidden");  // JSON list of hidden columns
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("folded equality") << R"({"city": "İSTANBUL"})"
                                     << R"(["note"])"
                                     << ""
                                     << QStringList{QStringLiteral("ŞİRKET A.Ş."), QStringLiteral("Çağrı Ticaret")};
    QTest::newRow("equality, not containment") << R"({"city": "istan"})"
                                               << R"(["note"])"
                                               << "" << QStringList{};
    QTest::newRow("a hidden column still filters") << R"({"city": "Ankara"})"
                                                   << R"(["note", "city"])"
                                                   << "" << QStringList{QStringLiteral("Işık Ltd")};
    QTest::newRow("an unknown column is ignored")
        << R"({"gone": "x"})"
        << R"(["note"])"
        << ""
        << QStringList{QStringLiteral("ŞİRKET A.Ş."), QStringLiteral("Işık Ltd"), QStringLiteral("Çağrı Ticaret"),
                       QStringLiteral("Deniz Gıda")};
    QTest::newRow("an empty value is no filter")
        << R"({"city": ""})"
        << R"(["note"])"
        << ""
        << QStringList{QStringLiteral("ŞİRKET A.Ş."), QStringLiteral("Işık Ltd"), QStringLiteral("Çağrı Ticaret"),
                       QStringLiteral("Deniz Gıda")};
    QTest::newRow("every filter must hold") << R"({"city": "istanbul", "code": "C-010"})"
                                            << R"(["note"])"
                                            << "" << QStringList{QStringLiteral("Çağrı Ticaret")};
    QTest::newRow("with a search") << R"({"city": "istanbul"})"
                                   << R"(["note"])"
                                   << "şirket" << QStringList{QStringLiteral("ŞİRKET A.Ş.")};
}

void TestSmartTableModel::quickFilters()
{
    QFETCH(QString, filters);
    QFETCH(QString, hidden);
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    AccountTable table;
    Json preference = Json::object();
    preference["hidden"] = parsed(hidden);
    table.model.setLayoutPreference(preference);
    std::map<QString, QString> map;
    const Json filterMap = parsed(filters);
    for (const auto &[key, value] : filterMap.items())
        map.emplace(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    table.model.setQuickFilters(map);
    table.model.setSearchText(search);
    QCOMPARE(shownTexts(table.model, QStringLiteral("name")), names);
    QCOMPARE(table.model.hasActiveFilter(),
             std::any_of(map.cbegin(), map.cend(), [](auto &e) { return !e.second.isEmpty(); }));
}

void TestSmartTableModel::layout_data()
{
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("order");
    const QStringList all = {"name", "code", "city", "balance", "note"};
    QTest::newRow("nothing stored") << "{}" << all << all;
    QTest::newRow("a stored order lacking new columns shows them last")
        << R"({"order": ["city", "name"]})" << QStringList{"city", "name", "code", "balance", "note"}
        << QStringList{"city", "name", "code", "balance", "note"};
    QTest::newRow("unknown, repeated and padded keys")
        << R"({"order": [" note ", "removed", "note", "code"], "hidden": ["removed", " city"]})"
        << QStringList{"note", "code", "name", "balance"} << QStringList{"note", "code", "name", "city", "balance"};
    QTest::newRow("the locked column cannot be hidden")
        << R"({"hidden": ["name", "code"]})" << QStringList{"name", "city", "balance", "note"} << all;
    QTest::newRow("order and hidden that are not lists")
        << R"({"order": "city", "hidden": {"code": true}})" << all << all;
    QTest::newRow("elements are taken as text")
        << R"({"hidden": [1, null, "note"]})" << QStringList{"name", "code", "city", "balance"} << all;
}

void TestSmartTableModel::layout()
{
    QFETCH(QString, preference);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, order);
    AccountTable table;
    table.model.setLayoutPreference(parsed(preference));
    QCOMPARE(table.model.visibleColumnKeys(), visible);
    QCOMPARE(table.model.layout().order, order);
    QCOMPARE(table.model.columnCount(), visible.size());
    QCOMPARE(table.model.headerData(0, Qt::Horizontal).toString(), table.model.columnLabel(visible.first()));
}

void TestSmartTableModel::tableHeights_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::newRow("one row is the minimum") << "comfortable" << 1 << 150;
    QTest::newRow("eight comfortable rows") << "comfortable" << 8 << 52 + 8 * 58;
    QTest::newRow("nine comfortable rows reach the limit") << "comfortable" << 9 << 560;
    QTest::newRow("a hundred rows") << "comfortable" << 100 << 560;
    QTest::newRow("eleven compact rows") << "compact" << 11 << 46 + 11 * 46;
    QTest::newRow("twelve compact rows reach the limit") << "compact" << 12 << 560;
    QTest::newRow("an unknown density is comfortable") << "Compact" << 2 << 52 + 2 * 58;
}

void TestSmartTableModel::tableHeights()
{
    QFETCH(QString, density);
    QFETCH(int, rows);
    QFETCH(int, height);
    QCOMPARE(smartTableAreaHeight(density, rows, 560), height);
}

void TestSmartTableModel::quickFilterChoices()
{
    SmartTableModel model;
    model.setColumns({smartTextColumn(QStringLiteral("city"), QStringLiteral("Şehir"), 100, {QStringLiteral("city")})});
    QStringList rows;
    for (const char *city : {"Denizli", "Çanakkale", "  ", "-", "Bursa", "Denizli", "ankara", "İzmir"})
        rows.append(QStringLiteral(R"({"city": "%1"})").arg(QString::fromUtf8(city)));
    rows.append(QStringLiteral(R"({"other": 1})")); // missing: "-"
    for (int i = 0; i < 60; ++i)
        rows.append(QStringLiteral(R"({"city": "Z%1"})").arg(i, 2, 10, QLatin1Char('0')));
    model.setRows(rowsOf(rows));
    model.setSearchText(QStringLiteral("Bursa")); // choices come from every row, not the shown ones
    const QStringList choices = model.quickFilterChoices(QStringLiteral("city"));
    QCOMPARE(choices.size(), 40);
    QCOMPARE(choices.mid(0, 6),
             (QStringList{QStringLiteral("ankara"), QStringLiteral("Bursa"), QStringLiteral("Çanakkale"),
                          QStringLiteral("Denizli"), QStringLiteral("İzmir"), QStringLiteral("Z00")}));
    QCOMPARE(choices.last(), QStringLiteral("Z34"));
    QVERIFY(model.quickFilterChoices(QStringLiteral("gone")).isEmpty());
}

void TestSmartTableModel::copyAndAccessibleTexts()
{
    AccountTable table;
    table.model.setLayoutPreference(stored(R"({"order": ["code", "name"], "hidden": ["city"]})"));
    QCOMPARE(table.model.rowCopyText(0),
             QStringLiteral("Kod: C-001\nUnvan: ŞİRKET A.Ş.\nBakiye: ₺1.000,00\nNot: gizli"));
    QCOMPARE(table.model.copyTextFor(accountRows()[3]),
             QStringLiteral("Kod: C-011\nUnvan: Deniz Gıda\nBakiye: -\nNot: -"));
    QCOMPARE(table.model.rowAccessibleText(0), QStringLiteral("Kod: C-001, Unvan: ŞİRKET A.Ş., Bakiye: ₺1.000,00"));
    QCOMPARE(table.model.data(table.model.index(0, 2), Qt::AccessibleTextRole).toString(),
             table.model.rowAccessibleText(0));
}

void TestSmartTableModel::rawValueRoleCarriesTheSortKey()
{
    AccountTable table;
    const SmartTableModel &model = table.model;
    QCOMPARE(model.data(model.index(1, 3), SmartTableModel::RawValueRole), QVariant(999.5));
    QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole), QVariant(QStringLiteral("₺999,50")));
    QCOMPARE(model.data(model.index(1, 0), SmartTableModel::RawValueRole), QVariant(QStringLiteral("Işık Ltd")));
    QCOMPARE(Qt::Alignment(model.data(model.index(1, 3), Qt::TextAlignmentRole).toInt()),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(Qt::Alignment(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt()),
             Qt::AlignLeft | Qt::AlignVCenter);
}

// Search and sort run over every row at each keystroke; 20,000 rows must stay well inside a
// frame budget. Each step is timed three times and its best run counts, so a busy machine
// does not fail it; the bound is loose (the goal is 30 ms in an optimised build) and the real
// figures are printed.
void TestSmartTableModel::largeListStaysFast()
{
    std::vector<Json> rows;
    rows.reserve(20000);
    const char *cities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Çanakkale", "Muğla"};
    for (int i = 0; i < 20000; ++i) {
        Json row = Json::object();
        row["name"] = toStd(QStringLiteral("Müşteri %1 Şirketi").arg(i));
        row["code"] = toStd(QStringLiteral("C-%1").arg(i, 5, 10, QLatin1Char('0')));
        row["city"] = cities[i % 6];
        row["balance"] = (i * 7919 % 100000) / 100.0;
        row["note"] = i % 3 ? "" : "öncelikli";
        rows.push_back(std::move(row));
    }
    SmartTableModel model;
    model.setColumns(accountColumns());
    QElapsedTimer clock;
    clock.start();
    model.setRows(std::move(rows));
    model.setSearchText(QStringLiteral("ş"));
    const qint64 first = clock.elapsed();

    const QStringList queries = {QStringLiteral("sirketi"), QStringLiteral("istanbul"), QStringLiteral("c-1"),
                                 QStringLiteral("müşteri 19"), QStringLiteral("")};
    const QStringList sorts = {QStringLiteral("name"), QStringLiteral("balance"), QStringLiteral("city"),
                               QStringLiteral("code"), QStringLiteral("balance")};
    // Each call is one rebuild: search and sort over every row.
    const auto best = [&](const std::function<void()> &step) {
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            clock.restart();
            step();
            fastest = std::min(fastest, clock.elapsed());
        }
        return fastest;
    };
    qint64 worst = 0;
    for (int i = 0; i < queries.size(); ++i) {
        worst = std::max(worst, best([&] { model.setSort(sorts[i], i % 2 == 0); }));
        worst = std::max(worst, best([&] { model.setSearchText(queries[i]); }));
    }
    QCOMPARE(model.shownCount(), 20000);
#ifdef __OPTIMIZE__
    const qint64 bound = 150;
#else
    const qint64 bound = 400; // a build without optimisation runs several times slower
#endif
    qInfo("20,000 rows: first search with cell texts %lld ms; search + sort per keystroke at most %lld ms", first,
          worst);
    QVERIFY2(worst < bound, qPrintable(QStringLiteral("%1 ms").arg(worst)));
}

// The warm-up stopped after its first slice (or never run, or finished): a search, filter or
// sort lists every matching row all the same, with the same texts.
void TestSmartTableModel::partWarmListsLikeCold_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("filterCity");
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<int>("expectedCount");

    QTest::newRow("search finds rows past the warm part") << 1000 << "zeytin"
                                                          << ""
                                                          << "" << 11;
    QTest::newRow("quick filter on a column not reached") << 1000 << ""
                                                          << "Muğla"
                                                          << "" << 251;
    QTest::newRow("sort by amount, then search") << 1000 << "uretici"
                                                 << ""
                                                 << "balance" << 11;
    QTest::newRow("sort by name, filter and search") << 1000 << "cari 9"
                                                     << "Bursa"
                                                     << "name" << 20;
    QTest::newRow("nothing found") << 1000 << "yok böyle"
                                   << ""
                                   << "code" << 0;
    // Long enough for the search to run in pieces on several threads.
    QTest::newRow("long list: search") << 20000 << "zeytin"
                                       << ""
                                       << "" << 207;
    QTest::newRow("long list: filter") << 20000 << ""
                                       << "Muğla"
                                       << "code" << 4998;
    QTest::newRow("long list: sort, filter and search") << 20000 << "cari 9"
                                                        << "Bursa"
                                                        << "name" << 270;
}

void TestSmartTableModel::partWarmListsLikeCold()
{
    QFETCH(int, rows);
    QFETCH(QString, search);
    QFETCH(QString, filterCity);
    QFETCH(QString, sortKey);
    QFETCH(int, expectedCount);

    LongAccountTable cold(rows);
    LongAccountTable part(rows);
    LongAccountTable warm(rows);
    QVERIFY(!part.model.warmCaches(std::chrono::microseconds(0)));
    QVERIFY(!part.model.cachesWarm());
    QVERIFY(warm.model.warmCaches(std::chrono::seconds(30)));
    QVERIFY(warm.model.cachesWarm());

    const auto apply = [&](SmartTableModel &model, bool typed) {
        if (!sortKey.isEmpty())
            model.setSort(sortKey, false);
        if (!filterCity.isEmpty())
            model.setQuickFilters({{QStringLiteral("city"), filterCity}});
        // Typed letter by letter, as a user does, each longer query narrows the last one's rows;
        // the cold model is given the whole query at once.
        for (int length = typed ? 1 : int(search.size()); length <= search.size(); ++length)
            model.setSearchText(search.left(length));
    };
    apply(cold.model, false);
    apply(part.model, true);
    apply(warm.model, true);
    QCOMPARE(cold.model.shownCount(), expectedCount);
    for (const QString &key : {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("balance")}) {
        QCOMPARE(shownTexts(part.model, key), shownTexts(cold.model, key));
        QCOMPARE(shownTexts(warm.model, key), shownTexts(cold.model, key));
    }
}

void TestSmartTableModel::packedRowsListAsTrees_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<bool>("showNoteLater"); // a column shown after the warm-up began
    QTest::newRow("search") << "zeytin"
                            << "" << false;
    QTest::newRow("sort by amount") << ""
                                    << "balance" << false;
    QTest::newRow("sort by name and search") << "cari 9"
                                             << "name" << false;
    QTest::newRow("a column shown part way") << "cari 1"
                                             << "code" << true;
}

void TestSmartTableModel::packedRowsListAsTrees()
{
    QFETCH(QString, search);
    QFETCH(QString, sortKey);
    QFETCH(bool, showNoteLater);
    LongAccountTable trees(1000);
    LongAccountTable packed(1000, true);
    LongAccountTable packedPartWarm(1000, true);
    QVERIFY(packed.model.warmCaches(std::chrono::seconds(30)));
    QVERIFY(!packedPartWarm.model.warmCaches(std::chrono::microseconds(0)));
    for (LongAccountTable *table : {&trees, &packed, &packedPartWarm}) {
        if (showNoteLater)
            table->model.setLayoutPreference(stored(R"({"hidden": []})"));
        if (!sortKey.isEmpty())
            table->model.setSort(sortKey, true);
        table->model.setSearchText(search);
    }
    QVERIFY(trees.model.shownCount() > 0);
    for (const LongAccountTable *table : {&packed, &packedPartWarm}) {
        QCOMPARE(table->model.shownCount(), trees.model.shownCount());
        for (const QString &key : {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("balance")})
            QCOMPARE(shownTexts(table->model, key), shownTexts(trees.model, key));
        for (int section = 0; section < trees.model.columnCount(); ++section)
            QCOMPARE(table->model.longestShownText(section), trees.model.longestShownText(section));
        QVERIFY(table->model.shownRow(0) == trees.model.shownRow(0));
        QCOMPARE(table->model.quickFilterChoices(QStringLiteral("city")),
                 trees.model.quickFilterChoices(QStringLiteral("city")));
    }
}

void TestSmartTableModel::warmUpRunsOnTheEventLoop()
{
    LongAccountTable table;
    QSignalSpy warmed(&table.model, &SmartTableModel::cachesWarmed);
    QVERIFY(!table.model.cachesWarm());
    QVERIFY(warmed.wait(10'000));
    QVERIFY(table.model.cachesWarm());

    // A column shown later is made as well.
    table.model.setLayoutPreference(stored(R"({"hidden": []})"));
    QVERIFY(!table.model.cachesWarm());
    QVERIFY(warmed.wait(10'000));
    QVERIFY(table.model.cachesWarm());

    // New rows start again; nothing of the old rows is taken for them.
    std::vector<Json> renamed = longAccountRows();
    for (Json &row : renamed)
        row["code"] = "Y-" + row["code"].get<std::string>();
    table.model.setRows(std::move(renamed));
    QVERIFY(!table.model.cachesWarm());
    QVERIFY(warmed.wait(10'000));
    table.model.setSearchText(QStringLiteral("y-c-0999"));
    QCOMPARE(shownTexts(table.model, QStringLiteral("code")), QStringList{QStringLiteral("Y-C-0999")});
}

// The widest amount of the rows shown, which the amount column widens to.
void TestSmartTableModel::longestShownText_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every row") << "" << QStringLiteral("₺1.000,00");
    QTest::newRow("only the shown rows count") << "cagri" << QStringLiteral("-₺50,00");
    QTest::newRow("a missing amount shows its dash") << "deniz" << QStringLiteral("-");
    QTest::newRow("no rows") << "yok" << QString();
}

void TestSmartTableModel::longestShownText()
{
    QFETCH(QString, search);
    QFETCH(QString, expected);
    AccountTable table;
    table.model.setSearchText(search);
    const int section = int(table.model.visibleColumnKeys().indexOf(QStringLiteral("balance")));
    QCOMPARE(table.model.longestShownText(section), expected);
    QCOMPARE(table.model.longestShownText(-1), QString());
}

// A list too long to make every text before its first paint is sized from a sample; the widest
// amounts are still found wherever they stand, so no amount is cut.
void TestSmartTableModel::longestShownTextOfALongList_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every row") << "" << QStringLiteral("-₺98.765.432,50");
    QTest::newRow("only the shown rows count") << "cari 77" << QStringLiteral("₺1.234.567,25");
}

void TestSmartTableModel::longestShownTextOfALongList()
{
    QFETCH(QString, search);
    QFETCH(QString, expected);
    std::vector<Json> rows = longAccountRows(20'000);
    rows[7777]["balance"] = 1234567.25;
    rows[18889]["balance"] = -98765432.5;
    SmartTableModel model;
    model.setColumns(accountColumns());
    model.setRows(rows);
    model.setSearchText(search);
    const int section = int(model.visibleColumnKeys().indexOf(QStringLiteral("balance")));
    QCOMPARE(model.longestShownText(section), expected);

    // Measured together with every other column (one walk over the rows), each column's longest
    // text is the one it has alone.
    SmartTableModel together;
    together.setColumns(accountColumns());
    together.setRows(rows);
    together.setSearchText(search);
    std::vector<int> sections(std::size_t(together.columnCount()));
    std::iota(sections.begin(), sections.end(), 0);
    together.measureLongestTexts(sections);
    for (int other = 0; other < model.columnCount(); ++other)
        QCOMPARE(together.longestShownText(other), model.longestShownText(other));
}

// Each column as (asked width, minimum): built-in types, which any data table can carry.
using Rooms = QList<QPoint>;

void TestSmartTableModel::narrowRoomShrinksTheTexts_data()
{
    QTest::addColumn<Rooms>("columns");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("widths");

    // The invoice list: number, type, account (texts), date, total, status.
    const Rooms invoice{{175, 110}, {150, 110}, {240, 110}, {145, 145}, {150, 150}, {155, 155}};
    QTest::newRow("room enough: as asked") << invoice << 1100 << QList<int>{175, 150, 240, 145, 150, 155};
    QTest::newRow("exactly the room") << invoice << 1015 << QList<int>{175, 150, 240, 145, 150, 155};
    // 115 short; the texts can spare 65, 40 and 130 (235): each gives its share, the first ones
    // the pixels the shares leave.
    QTest::newRow("texts give way in proportion") << invoice << 900 << QList<int>{143, 130, 177, 145, 150, 155};
    QTest::newRow("never below the minimums") << invoice << 500 << QList<int>{110, 110, 110, 145, 150, 155};
    QTest::newRow("nothing can give way") << Rooms{{100, 100}, {80, 80}} << 120 << QList<int>{100, 80};
    QTest::newRow("no columns") << Rooms{} << 300 << QList<int>{};
}

void TestSmartTableModel::narrowRoomShrinksTheTexts()
{
    QFETCH(Rooms, columns);
    QFETCH(int, room);
    QFETCH(QList<int>, widths);
    std::vector<SmartColumnRoom> rooms;
    for (const QPoint &column : columns)
        rooms.push_back({column.x(), column.y()});
    const std::vector<int> fitted = smartFittedWidths(rooms, room);
    QCOMPARE(QList<int>(fitted.begin(), fitted.end()), widths);
}

// A column that may fold is a lesser one: it gives its room before the other texts give any,
// so the audit log's user and record type stay whole while the details give way.
void TestSmartTableModel::lesserColumnsGiveWayFirst()
{
    const std::vector<SmartColumnRoom> rooms{{200, 100}, {200, 100, 1}, {150, 150}};
    const std::vector<int> some = smartFittedWidths(rooms, 450);
    QCOMPARE(QList<int>(some.begin(), some.end()), (QList<int>{200, 100, 150}));
    // Past what the lesser one can spare, the others give the rest.
    const std::vector<int> more = smartFittedWidths(rooms, 400);
    QCOMPARE(QList<int>(more.begin(), more.end()), (QList<int>{150, 100, 150}));
}

// Each column as {asked width, minimum, is the name, grows}.
using NamedRooms = QList<QList<int>>;

void TestSmartTableModel::nameKeepsReadableRoomAndWideRoomIsFilled_data()
{
    QTest::addColumn<NamedRooms>("columns");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("widths");

    // The current accounts once the e-mail folded at a laptop's width: name (readable at 200),
    // code, type, balance, tax number, phone, status (1105 asked).
    const NamedRooms accounts{{240, 200, 1, 1}, {130, 96, 0, 1}, {155, 96, 0, 1}, {170, 170, 0, 0},
                              {145, 96, 0, 1},  {145, 96, 0, 1}, {120, 120, 0, 0}};
    // 205 short: the lesser texts spare 191 and give it all; the name gives the last 14.
    QTest::newRow("lesser texts give way before the name")
        << accounts << 900 << QList<int>{226, 96, 96, 170, 96, 96, 120};
    // 55 short: only the lesser texts give, in proportion to what each can spare.
    QTest::newRow("a little short: the name stays whole")
        << accounts << 1050 << QList<int>{240, 120, 138, 170, 131, 131, 120};
    QTest::newRow("never below the name's readable width")
        << accounts << 600 << QList<int>{200, 96, 96, 170, 96, 96, 120};
    // 815 over on a desktop: the growing texts (815 asked) take it in proportion.
    QTest::newRow("wide room: the texts take the rest")
        << accounts << 1920 << QList<int>{480, 260, 310, 170, 290, 290, 120};
    QTest::newRow("exactly the room: as asked") << accounts << 1105 << QList<int>{240, 130, 155, 170, 145, 145, 120};
    QTest::newRow("nothing grows: as asked")
        << NamedRooms{{100, 100, 0, 0}, {80, 80, 0, 0}} << 400 << QList<int>{100, 80};
}

// The width decision of every table: a readable name before lesser columns, and no table short
// of the width it is given.
void TestSmartTableModel::nameKeepsReadableRoomAndWideRoomIsFilled()
{
    QFETCH(NamedRooms, columns);
    QFETCH(int, room);
    QFETCH(QList<int>, widths);
    std::vector<SmartColumnRoom> rooms;
    for (const QList<int> &c : columns)
        rooms.push_back({c[0], c[1], 0, c[2] != 0, c[3] != 0});
    const std::vector<int> filled = smartFilledWidths(rooms, room);
    QCOMPARE(QList<int>(filled.begin(), filled.end()), widths);
    int total = 0;
    for (int width : filled)
        total += width;
    if (room >= 1105)
        QCOMPARE(total, room); // no gap at the right, no sideways scrolling
}

void TestSmartTableModel::lesserColumnsFoldWhenEvenTheLeastOverruns_data()
{
    QTest::addColumn<Rooms>("columns");
    QTest::addColumn<QList<int>>("ranks");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<bool>>("folded");

    // The current accounts at their least: name, code, type, balance, tax number, phone, e-mail,
    // status (866 in all); the e-mail folds first, then the phone, then the tax number.
    const Rooms accounts{{240, 96}, {130, 96}, {155, 96}, {170, 170}, {145, 96}, {145, 96}, {210, 96}, {120, 120}};
    const QList<int> ranks{0, 0, 0, 0, 3, 2, 1, 0};
    QTest::newRow("the least fits: nothing folds")
        << accounts << ranks << 866 << QList<bool>{false, false, false, false, false, false, false, false};
    QTest::newRow("a pixel short: the e-mail folds")
        << accounts << ranks << 865 << QList<bool>{false, false, false, false, false, false, true, false};
    QTest::newRow("a laptop's room: the e-mail and the phone")
        << accounts << ranks << 750 << QList<bool>{false, false, false, false, false, true, true, false};
    QTest::newRow("narrower still: every contact column")
        << accounts << ranks << 600 << QList<bool>{false, false, false, false, true, true, true, false};
    QTest::newRow("nothing may fold") << accounts << QList<int>(8, 0) << 500 << QList<bool>(8, false);
    QTest::newRow("no columns") << Rooms{} << QList<int>{} << 300 << QList<bool>{};
}

// Folding is the last resort: only where the texts' least widths overrun the room, by rank and
// no more columns than the room needs.
void TestSmartTableModel::lesserColumnsFoldWhenEvenTheLeastOverruns()
{
    QFETCH(Rooms, columns);
    QFETCH(QList<int>, ranks);
    QFETCH(int, room);
    QFETCH(QList<bool>, folded);
    std::vector<SmartColumnRoom> rooms;
    for (int i = 0; i < columns.size(); ++i)
        rooms.push_back({columns[i].x(), columns[i].y(), ranks[i]});
    const std::vector<bool> result = smartFoldedColumns(rooms, room);
    QCOMPARE(QList<bool>(result.begin(), result.end()), folded);
}

void TestSmartTableModel::lesserColumnsFoldToKeepMainTextsWhole_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<bool>>("folded");

    // The audit log on a laptop: action, record type, user (each asking for its longest text),
    // date, details (the lesser one). Its texts need 254 + 150 + 284 + 145 = 833 beside the
    // details' 96.
    QTest::newRow("room for every text and the details") << 929 << QList<bool>{false, false, false, false, false};
    QTest::newRow("a laptop: the details fold, the texts stay whole")
        << 895 << QList<bool>{false, false, false, false, true};
    QTest::newRow("even folded too narrow: folded all the same")
        << 600 << QList<bool>{false, false, false, false, true};
}

// A lesser column folds into the row's tooltip sooner than its minimum alone would ask: as soon as
// keeping it would cut the main texts, whose widths come from their longest texts. A table whose
// columns say nothing of their texts folds only where the minimums overrun, as before.
void TestSmartTableModel::lesserColumnsFoldToKeepMainTextsWhole()
{
    QFETCH(int, room);
    QFETCH(QList<bool>, folded);
    const std::vector<SmartColumnRoom> rooms{{274, 96, 0, true, true, 254},
                                             {175, 96, 0, false, true, 150},
                                             {284, 96, 0, false, true, 284},
                                             {145, 145},
                                             {360, 96, 1, false, true}};
    const std::vector<bool> result = smartFoldedColumns(rooms, room);
    QCOMPARE(QList<bool>(result.begin(), result.end()), folded);
}

// Short of room, a main text gives what it holds beyond its longest text before any text is cut:
// the first (250 long) keeps 270, the second (100 long) gives 120. Told nothing of the texts, both
// give alike.
void TestSmartTableModel::mainTextsGiveTheirSpareRoomFirst()
{
    const std::vector<SmartColumnRoom> told{{300, 96, 0, false, true, 250}, {300, 96, 0, false, true, 100}};
    const std::vector<int> fitted = smartFittedWidths(told, 450);
    QCOMPARE(QList<int>(fitted.begin(), fitted.end()), (QList<int>{270, 180}));
    const std::vector<SmartColumnRoom> untold{{300, 96, 0, false, true}, {300, 96, 0, false, true}};
    const std::vector<int> alike = smartFittedWidths(untold, 450);
    QCOMPARE(QList<int>(alike.begin(), alike.end()), (QList<int>{225, 225}));
}

void TestSmartTableModel::columnsAskForTheirTexts_data()
{
    QTest::addColumn<int>("ask");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("asked");

    const int set = int(SmartColumnAsk::Set);
    const int figure = int(SmartColumnAsk::Figure);
    const int main = int(SmartColumnAsk::MainText);
    QTest::newRow("a figure: its longest, however long") << figure << 150 << 400 << 400;
    QTest::newRow("a short figure: the set width") << figure << 150 << 90 << 150;
    // The audit log's user ("Ece Kaya • muhasebe@korvane.local") a little over its 265.
    QTest::newRow("a main text a little over: whole") << main << 265 << 290 << 290;
    QTest::newRow("a runaway main text: half again at most") << main << 240 << 900 << 360;
    QTest::newRow("a short main text: the set width") << main << 240 << 120 << 240;
    QTest::newRow("a lesser text: the set width") << set << 360 << 500 << 360;
}

// A table's columns ask for what their texts need: a name or a user a little over the set width
// shows whole where the room allows it, a figure is never cut, a lesser text keeps its width.
void TestSmartTableModel::columnsAskForTheirTexts()
{
    QFETCH(int, ask);
    QFETCH(int, set);
    QFETCH(int, longest);
    QFETCH(int, asked);
    QCOMPARE(smartAskedWidth(SmartColumnAsk(ask), set, longest), asked);
}

KORVANE_TEST_GUILESS_MAIN(TestSmartTableModel)

} // namespace tst_smarttablemodel
#include "tst_smarttablemodel.moc"
