// A list handed to a table without a copy: the table keeps the very rows it was given, and the
// workspace's later changes make a new list rather than changing the one the table shows.
#include "core/observable.h"
#include "core/sharedRows.h"
#include "support/testEntry.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_sharedrows {

using namespace korvane;

class TestSharedRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedListIsTheSameRows();
    void changesLeaveAHeldListAsItWas_data();
    void changesLeaveAHeldListAsItWas();
    void rowsFromAVectorOrNothing();
};

void TestSharedRows::sharedListIsTheSameRows()
{
    ObservableList<Json> list;
    list.assign({Json{{"id", "a"}}, Json{{"id", "b"}}});
    const SharedRows rows = list.shared();
    QCOMPARE(&rows.get(), &list.get()); // no copy
    QCOMPARE(rows.size(), std::size_t(2));
    QVERIFY(rows[1]["id"] == "b");
}

void TestSharedRows::changesLeaveAHeldListAsItWas_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("sizeAfter");
    QTest::newRow("append") << "append" << 3;
    QTest::newRow("assign") << "assign" << 1;
    QTest::newRow("clear") << "clear" << 0;
}

void TestSharedRows::changesLeaveAHeldListAsItWas()
{
    QFETCH(QString, change);
    QFETCH(int, sizeAfter);
    ObservableList<Json> list;
    list.assign({Json{{"id", "a"}}, Json{{"id", "b"}}});
    const SharedRows held = list.shared();
    QSignalSpy changed(&list, &ObservableBase::changed);
    if (change == u"append")
        list.append(Json{{"id", "c"}});
    else if (change == u"assign")
        list.assign({Json{{"id", "z"}}});
    else
        list.clear();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(list.size()), sizeAfter);
    QCOMPARE(held.size(), std::size_t(2));
    QVERIFY(held[0]["id"] == "a");
}

void TestSharedRows::rowsFromAVectorOrNothing()
{
    const SharedRows none;
    QVERIFY(none.empty());
    const SharedRows fromNull{std::shared_ptr<const std::vector<Json>>()};
    QVERIFY(fromNull.empty());
    std::vector<Json> vector{Json{{"id", "x"}}};
    const SharedRows taken(std::move(vector));
    QCOMPARE(taken.size(), std::size_t(1));
    // An unshared list still grows in place.
    ObservableList<Json> list;
    list.append(Json{{"id", "a"}});
    const std::vector<Json> *before = &list.get();
    list.append(Json{{"id", "b"}});
    QCOMPARE(&list.get(), before);
}

KORVANE_TEST_GUILESS_MAIN(TestSharedRows)

} // namespace tst_sharedrows
#include "tst_sharedrows.moc"
