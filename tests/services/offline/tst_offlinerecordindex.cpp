// The record index that one cached read keeps across its pending changes: every sequence of
// inserts, merges and balance deltas made through it must give exactly what the plain searches
// give, including the cases where the index has to step aside (a patch that adds or drops a
// list, changes an `id`, or records nested at any depth).
#include "services/offline/offlineRecordIndex.h"

#include "core/clock.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineRecordMerge.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinerecordindex {

using namespace korvane;

namespace {

// Taken by value because the quotes are swapped in place. Each single quote becomes a double one,
// so no text value in a row can hold an apostrophe.
Json json(QByteArray text)
{
    text.replace('\'', '"');
    return Json::parse(text.constData());
}

// One step: "insert|<record>|<collection key>", "merge|<id>|<patch>" or "balance|<id>|<delta>"; a
// merge or balance step of change `n` unless it names another ("balance|a1|5|m2": change 2 again).
Json applyStep(Json data, const QString &step, int number, OfflineRecordIndex *index)
{
    // The split knows nothing of JSON, so a bar inside a record or patch would cut the step in the
    // wrong place.
    const QStringList parts = step.split(u'|');
    // Without a fourth part the change is named after the step's position: step 3 is change `m3`.
    // Rows that repeat a change rely on this, so adding or moving a step shifts the names of those
    // behind it.
    const QString mutationId = parts.size() > 3 ? parts[3] : QStringLiteral("m%1").arg(number);
    // An insert carries no change id, so a fourth part has no effect on it.
    if (parts[0] == QLatin1String("insert"))
        return insertRecordIntoData(std::move(data), json(parts[1].toUtf8()), parts[2], index);
    if (parts[0] == QLatin1String("merge"))
        return mergeRecordIntoData(std::move(data), parts[1], json(parts[2].toUtf8()), mutationId, index);
    // Whatever is neither insert nor merge ends here, so a misspelled verb runs as a balance step,
    // and an amount that is no number counts as 0.
    AccountBalanceDelta delta;
    delta.accountId = parts[1];
    delta.balanceDelta = parts[2].toDouble();
    return applyAccountBalanceDeltasToData(std::move(data), {delta}, mutationId, index);
}

} // namespace

class TestOfflineRecordIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row. Merges stamp the clock's time into the record, so with a running
    // clock the plain and the indexed copy could differ by their stamps alone.
    void init() { Clock::setInstance(&m_clock); }
    // The clock is a member of this object, so the global pointer is taken back after each row,
    // also when the row failed.
    void cleanup() { Clock::setInstance(nullptr); }

    void sameAsThePlainSearch_data();
    void sameAsThePlainSearch();
    // QTest finds rows by the `_data` name, so this forwards to the shared table: a row added
    // there is run both with direct inserts and with held back ones.
    void heldBackRecordsSettleAsThePlainSearch_data() { sameAsThePlainSearch_data(); }
    void heldBackRecordsSettleAsThePlainSearch();
    void frontInsertsKeepPositions();
    void heldBackRecordsAreFoundWhereTheyStand();

private:
    FixedClock m_clock{QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC)};
};

// Rows hold no expected result; the search without an index is the reference. A row is worth
// adding when its steps move records, change which ids exist, or put one id in several places.
void TestOfflineRecordIndex::sameAsThePlainSearch_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("steps");

    // The third id is a number, while steps name it by the text `7`, so the index has to match ids
    // as text like the plain search.
    const QString accounts = QStringLiteral("{'items':[{'id':'a1','balance':10,'name':'A'},{'id':'a2','balance':-5},"
                                            "{'id':7,'balance':0}],'pagination':{'total':3}}");
    // Creations go to the front and push the rest back: a1 stands at 0, then at 1 after n1 and at
    // 2 after n2, where the last merge has to find it.
    QTest::newRow("edits, creations and balances of a flat list")
        << accounts
        << QStringList{"merge|a2|{'city':'Ankara'}",
                       "insert|{'id':'offline:n1','name':'N'}|items",
                       "balance|a1|25",
                       "merge|offline:n1|{'city':'İzmir'}",
                       "insert|{'id':'offline:n2'}|items",
                       "balance|offline:n1|3",
                       "merge|7|{'name':'Seven'}",
                       "balance|7|-2",
                       "merge|a1|{'city':'Bursa'}"};
    // No record moves here, so an index that counted this insert as one at the front would be off
    // by one for the steps that follow.
    QTest::newRow("a creation whose id is listed updates it in place")
        << accounts << QStringList{"insert|{'id':'a2','name':'again'}|items", "merge|a2|{'x':1}", "balance|a2|4"};
    // With nothing to match, the record goes to the front: a1 moves from 0 to 1 and the record
    // with id 7 from 2 to 3.
    QTest::newRow("a record without id goes first and moves the others")
        << accounts << QStringList{"insert|{'name':'no id'}|items", "merge|a1|{'x':1}", "balance|7|1"};
    // After the first step the record answers to a9, so the third step, which still says a1, must
    // not reach it through a remembered place.
    QTest::newRow("an edit that changes the id")
        << accounts << QStringList{"merge|a1|{'id':'a9'}", "merge|a9|{'x':1}", "merge|a1|{'x':2}", "balance|a9|1"};
    // l1 goes when the patch brings a new `lines`, and l2 goes when `lines` becomes null. Then a2
    // gains a nested record that is also called a1, so that id has a second place the index did
    // not see when it started.
    QTest::newRow("a patch that adds and drops nested records")
        << "{'items':[{'id':'a1','balance':1,'lines':[{'id':'l1','balance':2}]},{'id':'a2','balance':3}]}"
        << QStringList{"balance|l1|5",
                       "merge|a1|{'lines':[{'id':'l2','balance':0}]}",
                       "balance|l1|5",
                       "balance|l2|6",
                       "merge|a1|{'lines':null}",
                       "balance|l2|1",
                       "merge|a2|{'extra':{'id':'a1','balance':0}}",
                       "balance|a1|2"};
    // The two merges are changes `m0` and `m1`, so equal patches both count: 10 becomes 15, then
    // 20.
    QTest::newRow("delta merges are added once per change")
        << accounts << QStringList{"merge|a1|{'balanceDelta':5}", "merge|a1|{'balanceDelta':5}", "balance|a1|1"};
    // The stored marks name the first three steps by their position, `m0` to `m2`. Later steps
    // name a change again to lay it twice: `m3` for a1's balance, `m7` for a2's delta. For a3,
    // `m9` is used by a balance and by a delta, which leave separate marks, with a plain edit
    // before the last repeat.
    QTest::newRow("a list stored back holds some effects already; changes laid again")
        << "{'items':[{'id':'a1','balance':10,'_offlineAppliedEffects':['balance:m1','delta:m0']},"
           "{'id':'a2','balance':3,'_offlineAppliedEffects':['balance:m2']},{'id':'a3','balance':1}]}"
        << QStringList{"merge|a1|{'balanceDelta':5}",
                       "balance|a1|25",
                       "balance|a2|4",
                       "balance|a1|1",
                       "merge|a1|{'city':'Van'}",
                       "balance|a1|1|m3",
                       "merge|a1|{'balanceDelta':2}|m0",
                       "merge|a2|{'balanceDelta':1}",
                       "merge|a2|{'balanceDelta':1}|m7",
                       "balance|a3|2",
                       "merge|a3|{'balanceDelta':3}|m9",
                       "balance|a3|2|m9",
                       "merge|a3|{'note':'x'}",
                       "balance|a3|2|m9"};
    // One id stands in a map under data, in a list, and inside that list's record, so keeping a
    // single place per id would not be enough.
    QTest::newRow("nested records with the same id at any depth")
        << "{'account':{'id':'a1','balance':1},'items':[{'id':'a1','balance':2,'owner':{'id':'a1','balance':3}}]}"
        << QStringList{"balance|a1|10", "insert|{'id':'a1','tag':'x'}|items", "merge|a1|{'y':2}", "balance|a1|1"};
    // The root is the list, so its records have no key above them and the collection key of the
    // insert names nothing.
    QTest::newRow("data that is a list") << "[{'id':'a1','balance':1},{'id':'a2','balance':2}]"
                                         << QStringList{"insert|{'id':'n1','balance':0}|items", "merge|a2|{'x':1}",
                                                        "balance|n1|4", "balance|a2|4"};
    // The root and a record in its own list share an id, so both the root and the list position
    // have to be known as places of a1.
    QTest::newRow("data that is the record itself")
        << "{'id':'a1','balance':1,'items':[{'id':'a1','balance':2}]}"
        << QStringList{"merge|a1|{'x':1}", "balance|a1|3", "insert|{'id':'a1','y':2}|items", "balance|a1|1"};
    // The first insert starts the `stops` list, which did not exist when the data was first seen;
    // the second moves s1 from 0 to 1 before its balance changes.
    QTest::newRow("a child list started, then used")
        << "{'id':'r1','status':'OPEN'}"
        << QStringList{"insert|{'id':'s1','balance':0}|stops", "insert|{'id':'s2','balance':0}|stops", "balance|s1|2",
                       "merge|s2|{'x':1}"};
    // Made for the held back run: n1 is created again, and edits and balances hit creations that
    // may still be waiting. n2 even gains a nested l1 that a later step looks for. The settled
    // order must be n4, n3, n2, n1, a1, a2, 7.
    QTest::newRow("creations with edits, duplicates and balances between them")
        << accounts
        << QStringList{"insert|{'id':'offline:n1','balance':0}|items",
                       "insert|{'id':'offline:n2','balance':1}|items",
                       "merge|offline:n1|{'city':'Van'}",
                       "balance|offline:n2|5",
                       "insert|{'id':'offline:n1','x':1}|items",
                       "insert|{'id':'offline:n3'}|items",
                       "merge|a2|{'city':'Muş'}",
                       "balance|offline:n3|2",
                       "insert|{'id':'a1','y':2}|items",
                       "merge|offline:n2|{'lines':[{'id':'l1'}]}",
                       "insert|{'id':'offline:n4'}|items",
                       "balance|l1|1",
                       "merge|offline:n4|{'z':3}"};
    // Positions belong to one list: n1 moves the a1 of `rows` from 0 to 1, while the a1 of `items`
    // stays at 0.
    QTest::newRow("several lists under data")
        << "{'items':[{'id':'a1','balance':1}],'rows':[{'id':'a1','balance':5}]}"
        << QStringList{"merge|a1|{'x':1}", "insert|{'id':'a1','z':1}|rows", "insert|{'id':'n1'}|rows", "balance|a1|2"};
}

void TestOfflineRecordIndex::sameAsThePlainSearch()
{
    QFETCH(QString, data);
    QFETCH(QStringList, steps);
    Json plain = json(data.toUtf8());
    Json indexed = json(data.toUtf8());
    // One index lives through all steps of the row, since what is tested is that it stays right
    // after changes, not that a fresh one is right.
    OfflineRecordIndex index;
    for (int i = 0; i < steps.size(); ++i) {
        plain = applyStep(std::move(plain), steps[i], i, nullptr);
        indexed = applyStep(std::move(indexed), steps[i], i, &index);
        // Compared after each step, so the message names the first step that went apart. The texts
        // go into one `arg` call, so a percent sign with a digit inside the JSON is not taken for
        // a placeholder.
        QVERIFY2(plain == indexed, qPrintable(QStringLiteral("after step %1 (%2):\n plain   %3\n indexed %4")
                                                  .arg(i)
                                                  .arg(steps[i], QString::fromStdString(plain.dump()),
                                                       QString::fromStdString(indexed.dump()))));
    }
}

void TestOfflineRecordIndex::heldBackRecordsSettleAsThePlainSearch()
{
    QFETCH(QString, data);
    QFETCH(QStringList, steps);
    Json plain = json(data.toUtf8());
    Json indexed = json(data.toUtf8());
    OfflineRecordIndex index;
    // Set before the first step, so that no creation goes straight into the list.
    index.holdBackFrontInserts(true);
    for (int i = 0; i < steps.size(); ++i) {
        plain = applyStep(std::move(plain), steps[i], i, nullptr);
        indexed = applyStep(std::move(indexed), steps[i], i, &index);
    }
    // Until this call the creations may be missing from `indexed`, which is why the loop compares
    // nothing. It takes no data, so the index must still be able to reach the lists of `indexed`.
    index.settle();
    QVERIFY2(plain == indexed,
             qPrintable(QStringLiteral("plain   %1\nindexed %2")
                            .arg(QString::fromStdString(plain.dump()), QString::fromStdString(indexed.dump()))));
}

void TestOfflineRecordIndex::frontInsertsKeepPositions()
{
    Json data = json("{'items':[{'id':'a'},{'id':'b'}]}");
    OfflineRecordIndex index;
    // The first find makes the index learn the positions; without it the inserts below would have
    // nothing to keep up to date.
    QCOMPARE(index.find(data, "b")->size(), size_t(1));
    for (const char *id : {"x", "y", "z"}) {
        // The list is changed by hand here, so the index must be told after each insert. The order
        // ends as z, y, x, a, b: a goes from 0 to 3, b from 1 to 4, and x from 0 to 2.
        data["items"].insert(data["items"].begin(), json(QByteArray("{'id':'") + id + "'}"));
        index.noteFrontInsert(data["items"]);
    }
    for (const char *id : {"a", "b", "x", "z"}) {
        const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, id);
        // An empty optional means the index gives no answer, which differs from an answer without
        // places, so it is tested before the size.
        QVERIFY(found && found->size() == 1);
        QCOMPARE(QString::fromStdString(jsonText((*index.resolve(data, found->front()))["id"])),
                 QString::fromLatin1(id));
    }
    // A change made behind the index's back is noticed, not answered wrongly.
    data["items"].erase(data["items"].begin());
    // Dropping z leaves y, x, a, b, so a stands at 2 and position 3 now holds b. The answer must
    // be an empty optional, which sends a caller to the plain search.
    QVERIFY(!index.find(data, "a"));
}

void TestOfflineRecordIndex::heldBackRecordsAreFoundWhereTheyStand()
{
    Json data = json("{'items':[{'id':'a'},{'id':'b'}],'rows':[{'id':'r'}]}");
    OfflineRecordIndex index;
    index.holdBackFrontInserts(true);
    QCOMPARE(index.find(data, "b")->size(), size_t(1));
    // Unlike the test above, the record is handed to the index, which may keep it aside instead of
    // moving the list each time.
    for (const char *id : {"x", "y", "z"})
        index.putFirst(data, data["items"], json(QByteArray("{'id':'") + id + "'}"));
    // A second list with its own waiting record: settling must not mix the two.
    index.putFirst(data, data["rows"], json("{'id':'s'}"));
    for (const char *id : {"a", "b", "x", "y", "z", "r", "s"}) {
        const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, id);
        QVERIFY(found && found->size() == 1);
        // A location may point at a waiting record or at a listed one, so it is read through
        // `resolve` and not used as a position in the list.
        QCOMPARE(QString::fromStdString(jsonText((*index.resolve(data, found->front()))["id"])),
                 QString::fromLatin1(id));
    }
    index.settle();
    // The last one put first ends up in front, as if each had been inserted at once: z, y, x
    // before a and b.
    QVERIFY(
        data
        == json("{'items':[{'id':'z'},{'id':'y'},{'id':'x'},{'id':'a'},{'id':'b'}],'rows':[{'id':'s'},{'id':'r'}]}"));
    // Built again after settling, and found where they now stand.
    const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, "x");
    QVERIFY(found && found->size() == 1);
    // Compares addresses, so `resolve` has to return the element inside `data` and not an equal
    // copy. x is the third, at 2.
    QCOMPARE(index.resolve(data, found->front()), &data["items"][2]);
}

// The class is declared in a .cpp file, so its moc output has to be included below, outside the
// namespace.
KORVANE_TEST_GUILESS_MAIN(TestOfflineRecordIndex)

} // namespace tst_offlinerecordindex
#include "tst_offlinerecordindex.moc"
