// A long list kept packed: every row comes back exactly as it went in, a packed list behaves as a
// list of trees does for every change and look-up, and a table reads it the same.
#include "core/observable.h"
#include "core/rowStore.h"
#include "core/sharedRows.h"
#include "support/testEntry.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_rowstore {

using namespace korvane;

// Sends JSON rows through packed storage and back, and holds a packed list to the same results as
// a list of trees. Single rows go through a bare RowStore; changes and id look-ups run on an
// ObservableList<Json> built once as Trees and once as Packed, against one shared expectation.
// QTest calls a _data slot before the slot of the same name, which then runs once for each row of
// that table and reads it with QFETCH. The class keeps no state, so each run builds its own store
// or list.
class TestRowStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowComesBackExactly_data();
    void rowComesBackExactly();
    void packedListChangesAsTrees_data();
    void packedListChangesAsTrees();
    void lookUpById_data();
    void lookUpById();
    void heldPackedRowsStayAsTheyWere();
};

void TestRowStore::rowComesBackExactly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("key order kept") << QByteArray(R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
    QTest::newRow("integer and float") << QByteArray(R"({"whole":5,"float":5.0,"small":0.1,"negative":-5})");
    // The first two are the largest unsigned and the smallest signed 64-bit values: neither fits
    // the other's type, and a double would round the first.
    QTest::newRow("large numbers") << QByteArray(
        R"({"max":18446744073709551615,"min":-9223372036854775808,"big":1e300})");
    QTest::newRow("null and bool") << QByteArray(R"({"n":null,"t":true,"f":false})");
    QTest::newRow("nested") << QByteArray(R"({"lines":[{"q":1,"tags":["a",[],{}]},[1,[2,[3]]]],"empty":{}})");
    QTest::newRow("turkish text") << QByteArray(
        R"({"accountName":"Çağrı Şişli Gıda İğneada Ürün Öğütme","c":"ğüşıöçĞÜŞİÖÇ"})");
    // In a raw string the backslashes reach the JSON parser untouched, so it is the parser that
    // makes the quote, line break, tab and control character.
    QTest::newRow("long and escaped text")
        << QByteArray(R"({"note":"a \"quoted\" line\nand a tab\t and \\ and \u0001 end of a text past fifteen"})");
    QTest::newRow("not an object") << QByteArray(R"([1,"two",3.5,null])");
    QTest::newRow("bare text") << QByteArray(R"("only text")");
    QTest::newRow("empty object") << QByteArray(R"({})");
}

void TestRowStore::rowComesBackExactly()
{
    QFETCH(QByteArray, text);
    const Json row = Json::parse(text.toStdString());
    RowStore store;
    // The row under test sits at index 1 between two others, so a wrong start or length would also
    // show in its neighbours, which are read at the end.
    store.append(Json{{"before", 1}});
    store.append(row);
    store.append(Json{{"after", 2}});
    const Json back = store.row(1);
    QCOMPARE(QString::fromStdString(back.dump()), QString::fromStdString(row.dump()));
    QCOMPARE(int(back.type()), int(row.type()));
    // Equality alone would let a changed number form through, since 5 == 5.0 holds for these
    // values; the text and type comparisons close that gap.
    QVERIFY(back == row);
    // Each number keeps its form: 5 stays a whole number, 5.0 a float.
    if (row.is_object())
        for (const auto &[key, value] : row.items())
            QCOMPARE(int(back[key].type()), int(value.type()));
    QCOMPARE(store.row(0)["before"].get<int>(), 1);
    QCOMPARE(store.row(2)["after"].get<int>(), 2);
}

void TestRowStore::packedListChangesAsTrees_data()
{
    // The word picks the branch in the test. One that matches no branch ends in clear(), so a new
    // word needs a branch of its own.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("idsAfter");
    QTest::newRow("assign") << "assign" << QStringList{"x", "y"};
    QTest::newRow("append") << "append" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("splice insert first") << "insert" << QStringList{"new", "a", "b", "c"};
    QTest::newRow("splice replace middle") << "replace" << QStringList{"a", "B", "c"};
    QTest::newRow("splice remove last") << "remove" << QStringList{"a", "b"};
    // Index 9 and a count of 4 both reach beyond the three rows: nothing is removed and z lands at
    // the end.
    QTest::newRow("splice past the end") << "past" << QStringList{"a", "b", "c", "z"};
    QTest::newRow("clear") << "clear" << QStringList{};
}

void TestRowStore::packedListChangesAsTrees()
{
    QFETCH(QString, change);
    QFETCH(QStringList, idsAfter);
    for (const RowForm form : {RowForm::Trees, RowForm::Packed}) {
        ObservableList<Json> list(form);
        list.assign({Json{{"id", "a"}, {"n", 1}}, Json{{"id", "b"}, {"n", 2.5}}, Json{{"id", "c"}, {"n", nullptr}}});
        // Made after the first assign, so that filling the list is not counted. Each change must
        // then signal exactly once, even a splice that both removes and inserts.
        QSignalSpy changed(&list, &ObservableBase::changed);
        if (change == u"assign")
            list.assign({Json{{"id", "x"}}, Json{{"id", "y"}}});
        else if (change == u"append")
            list.append(Json{{"id", "d"}});
        else if (change == u"insert")
            list.splice(0, 0, {Json{{"id", "new"}}});
        else if (change == u"replace")
            list.splice(1, 1, {Json{{"id", "B"}, {"n", 3}}});
        else if (change == u"remove")
            list.splice(2, 1, {});
        else if (change == u"past")
            list.splice(9, 4, {Json{{"id", "z"}}});
        else
            list.clear();
        QCOMPARE(changed.count(), 1);
        QStringList ids;
        for (const Json &row : list.rows())
            ids.append(QString::fromStdString(row["id"].get<std::string>()));
        QCOMPARE(ids, idsAfter);
        QCOMPARE(list.size(), std::size_t(idsAfter.size()));
        // The trees read the same through get(), the shared rows and at().
        QCOMPARE(list.get().size(), list.size());
        const SharedRows shared = list.shared();
        // The form outlasts the change: even after clear(), what a packed list shares is still
        // compact.
        QCOMPARE(shared.compact(), form == RowForm::Packed);
        for (std::size_t i = 0; i < list.size(); ++i) {
            QVERIFY(list.get()[i] == list.at(i));
            QVERIFY(shared[i] == list.at(i));
        }
        if (change == u"replace")
            QCOMPARE(list.at(1)["n"].dump(), std::string("3"));
        // Left out are the cases where index 1 is not b or its replacement: assign gives rows
        // without n, clear leaves no row, and insert moves a there.
        if (change != u"assign" && change != u"clear" && change != u"insert")
            QCOMPARE(list.at(1)["n"].dump(), change == u"replace" ? std::string("3") : std::string("2.5"));
    }
}

void TestRowStore::lookUpById_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("found"); // the row's `name`, "" for none
    QTest::newRow("text id") << "a2"
                             << "second";
    // Ids are asked for as text, so the row whose id is the number 17 must answer to "17".
    QTest::newRow("number id") << "17"
                               << "number";
    QTest::newRow("first of two with the same id") << "dup"
                                                   << "first dup";
    QTest::newRow("after a change in the middle") << "a3"
                                                  << "third";
    QTest::newRow("unknown") << "zz"
                             << "";
    QTest::newRow("blank asks for an empty id") << ""
                                                << "empty id";
}

void TestRowStore::lookUpById()
{
    QFETCH(QString, id);
    QFETCH(QString, found);
    const std::vector<Json> rows = Json::parse(R"([
        {"name":"no id"},
        {"id":"a1","name":"first"},
        {"id":"a2","name":"second"},
        {"id":17,"name":"number"},
        {"id":"dup","name":"first dup"},
        {"id":"dup","name":"second dup"},
        {"id":"","name":"empty id"},
        {"id":"a3","name":"third"}])")
                                       .get<std::vector<Json>>();
    for (const RowForm form : {RowForm::Trees, RowForm::Packed}) {
        ObservableList<Json> list(form);
        list.assign(rows);
        (void)list.findById(QStringLiteral("a1")); // the index is made, then the list changes
        // One row is swapped for one, so those behind it keep their places: a3 is still at index
        // 7.
        list.splice(1, 1, {Json{{"id", "a1"}, {"name", "first again"}}});
        const std::optional<Json> row = list.findById(id);
        // A blank name in the table means that no row is expected, so no sample row may have a
        // blank name.
        QCOMPARE(row.has_value(), !found.isEmpty());
        if (row)
            QCOMPARE(QString::fromStdString((*row)["name"].get<std::string>()), found);
    }
}

void TestRowStore::heldPackedRowsStayAsTheyWere()
{
    ObservableList<Json> list(RowForm::Packed);
    list.assign({Json{{"id", "a"}}, Json{{"id", "b"}}});
    // Taken before both changes: the append brings the list to three rows and the one-for-one
    // splice keeps it there, while the held rows stay two and still begin with a.
    const SharedRows held = list.shared();
    list.append(Json{{"id", "c"}});
    list.splice(0, 1, {Json{{"id", "A"}}});
    QCOMPARE(held.size(), std::size_t(2));
    QVERIFY(held[0]["id"] == "a");
    QCOMPARE(list.size(), std::size_t(3));
    QVERIFY(list.at(0)["id"] == "A");
}

KORVANE_TEST_GUILESS_MAIN(TestRowStore)

} // namespace tst_rowstore
#include "tst_rowstore.moc"
