// Where a record created offline is listed, and inserting and merging records inside the data
// of cached answers: pure functions, table-driven.
#include "services/offline/offlineRecordMerge.h"

#include "core/clock.h"
#include "services/offline/offlineEffects.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinerecordmerge {

using namespace korvane;

namespace {

// The milliseconds are not zero, so a stamp that dropped them would fail the rows that expect the
// time.
const QDateTime kNow(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC);
// The same moment as `kNow` with six decimals: 123 ms is written as 123000. The two have to be
// changed together.
const char *const kNowText = "2025-03-04T05:06:07.123000Z";

// JSON written with single quotes for readability; "NOW" stands for the clock's time.
Json json(const QByteArray &text)
{
    // The replacements need a copy of their own, since the caller's bytes are const. Both work on
    // the whole text, so a row can hold neither an apostrophe nor the capitals NOW for anything
    // else.
    QByteArray real = text;
    real.replace('\'', '"');
    real.replace("NOW", kNowText);
    return Json::parse(real.constData());
}

} // namespace

// The first two table tests belong together: the list path tells which cached answer a creation
// goes to, the collection key which list inside it. Inserting and merging then work on that
// answer's data, and the remaining tests cover the path and number helpers.
class TestOfflineRecordMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Merged records get the clock's time as `updatedAt`, so the expected JSON can be written down
    // only while the clock stands still.
    void init() { Clock::setInstance(&m_clock); }
    void cleanup() { Clock::setInstance(nullptr); }

    void listPathOfCreation_data();
    void listPathOfCreation();
    void collectionKeyOfCreation_data();
    void collectionKeyOfCreation();
    void singularResource_data();
    void singularResource();

    void insertRecord_data();
    void insertRecord();
    void mergeRecord_data();
    void mergeRecord();
    void inputsStayAsTheyWere();

    void parentAndLastSegment_data();
    void parentAndLastSegment();
    void numbersFromValues_data();
    void numbersFromValues();

private:
    // Declared as a member so that it outlives each row it is installed for.
    FixedClock m_clock{kNow};
};

// The rows fall into four kinds: the path is kept, its last segment is dropped, its last segment
// is replaced, or a conversion leads to another collection of the same company.
void TestOfflineRecordMerge::listPathOfCreation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("listPath");
    // With no rule for its ending, a path comes back unchanged.
    QTest::newRow("a collection lists its own") << "/companies/c1/accounts"
                                                << "/companies/c1/accounts";
    // The last segment names a way of creating and not a list, so it is cut off.
    QTest::newRow("manual bank transaction") << "/companies/c1/banking/transactions/manual"
                                             << "/companies/c1/banking/transactions";
    QTest::newRow("marketplace import") << "/companies/c1/marketplace/orders/import"
                                        << "/companies/c1/marketplace/orders";
    QTest::newRow("attendance punch") << "/companies/c1/hr/attendance/punch"
                                      << "/companies/c1/hr/attendance";
    // A payment is listed among the account's movements, so the last segment is replaced and the
    // account id stays.
    QTest::newRow("account payment in its movements") << "/companies/c1/accounts/a1/payments"
                                                      << "/companies/c1/accounts/a1/movements";
    // Rules match in any case, but what is kept of the path keeps its own capitals; only the added
    // `movements` is in small letters. Lowering the whole path would lose the case of the ids.
    QTest::newRow("collection, cut in its own case") << "/companies/C1/Accounts/A1/Collections"
                                                     << "/companies/C1/Accounts/A1/movements";
    // Stops have no answer of their own: they sit inside the route's detail, so the path ends at
    // the route, and the key `stops` picks the list within it.
    QTest::newRow("route stop in the route") << "/companies/c1/logistics/routes/r1/stops"
                                             << "/companies/c1/logistics/routes/r1";
    QTest::newRow("job part in the job") << "/companies/c1/field-service/jobs/j1/parts"
                                         << "/companies/c1/field-service/jobs/j1";
    QTest::newRow("scan in the session") << "/companies/c1/handheld/sessions/s1/scans"
                                         << "/companies/c1/handheld/sessions/s1";
    // The result is an invoice, so the quote and its id go as well, and only the company part is
    // kept.
    QTest::newRow("quote to invoice") << "/companies/c1/quotes/q1/convert-to-invoice"
                                      << "/companies/c1/invoices";
    QTest::newRow("quote to invoice in capitals") << "/companies/C1/Quotes/Q1/Convert-To-Invoice"
                                                  << "/companies/C1/invoices";
    // Here the source collection lies two segments deep, yet the result is the same invoice list:
    // `marketplace` has to go too.
    QTest::newRow("marketplace order to invoice") << "/companies/c1/marketplace/orders/m1/convert-to-invoice"
                                                  << "/companies/c1/invoices";
    QTest::newRow("dealer order to quote") << "/companies/c1/b2b/orders/o1/convert-to-quote"
                                           << "/companies/c1/quotes";
    // No list holds a bill of materials, so the path is its own answer. The singular resource test
    // covers how such a path is told.
    QTest::newRow("bill of materials is its own answer") << "/companies/c1/products/p1/bom"
                                                         << "/companies/c1/products/p1/bom";
}

void TestOfflineRecordMerge::listPathOfCreation()
{
    QFETCH(QString, path);
    QFETCH(QString, listPath);
    QCOMPARE(offlineListPathForCreateMutation(path), listPath);
}

// Known endings give a fixed key in small letters; other paths give their last segment as it is
// written.
void TestOfflineRecordMerge::collectionKeyOfCreation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::newRow("manual bank transaction") << "/companies/c1/banking/transactions/manual"
                                             << "transactions";
    // An exception by name and not a rule for dashes: `in-app` below keeps its dash and stays the
    // key.
    QTest::newRow("cheque bills as items") << "/companies/c1/cheque-bills"
                                           << "items";
    QTest::newRow("cheque bills in capitals") << "/companies/c1/Cheque-Bills"
                                              << "items";
    // The capitals are gone because a known ending gives its own key, unlike `Accounts` below,
    // which is just the last segment.
    QTest::newRow("route stops in capitals") << "/companies/c1/Logistics/Routes/R1/STOPS"
                                             << "stops";
    QTest::newRow("marketplace import") << "/companies/c1/marketplace/orders/import"
                                        << "orders";
    // Neither `punch` nor `attendance` is the key here, although the list path ends in
    // `attendance`.
    QTest::newRow("attendance punch") << "/companies/c1/hr/attendance/punch"
                                      << "items";
    // Fits the list path of the same creation, which ends in `movements` too.
    QTest::newRow("account payment") << "/companies/c1/accounts/a1/payments"
                                     << "movements";
    QTest::newRow("route stop") << "/companies/c1/logistics/routes/r1/stops"
                                << "stops";
    QTest::newRow("job part") << "/companies/c1/field-service/jobs/j1/parts"
                              << "parts";
    QTest::newRow("session scan") << "/companies/c1/handheld/sessions/s1/scans"
                                  << "scans";
    // The key follows the record that comes out, not the quote it was made from.
    QTest::newRow("quote to invoice") << "/companies/c1/quotes/q1/convert-to-invoice"
                                      << "invoices";
    QTest::newRow("marketplace order to invoice") << "/companies/c1/marketplace/orders/m1/convert-to-invoice"
                                                  << "invoices";
    QTest::newRow("dealer order to quote") << "/companies/c1/b2b/orders/o1/convert-to-quote"
                                           << "quotes";
    // This path ends in `movements` by itself, so the key comes from the fallback and not from the
    // payment rule.
    QTest::newRow("last segment") << "/companies/c1/stock/movements"
                                  << "movements";
    QTest::newRow("last segment with a dash") << "/companies/c1/notifications/in-app"
                                              << "in-app";
    QTest::newRow("last segment in its own case") << "/companies/c1/Accounts"
                                                  << "Accounts";
    // With no segment to take a name from, the key falls back to `items`.
    QTest::newRow("no segment") << "/"
                                << "items";
}

void TestOfflineRecordMerge::collectionKeyOfCreation()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    QCOMPARE(offlineCollectionKeyForCreateMutation(path), key);
}

void TestOfflineRecordMerge::singularResource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("singular");
    QTest::newRow("bill of materials") << "/companies/c1/products/p1/bom" << true;
    QTest::newRow("in capitals") << "/companies/c1/Products/P1/BOM" << true;
    QTest::newRow("products") << "/companies/c1/products" << false;
    // The bill has to be the last segment; its lines are a collection again.
    QTest::newRow("below the bill") << "/companies/c1/products/p1/bom/lines" << false;
    // The ending is told before the expression runs: these must still be told by the expression.
    QTest::newRow("mixed case ending") << "/companies/c1/products/p1/bOm" << true;
    // In a Qt regular expression `$` also matches before a final line break, so this path counts
    // as a bill. A quick check of the ending alone would turn it away and change the answer.
    QTest::newRow("before a last line break") << "/companies/c1/products/p1/bom\n" << true;
    // The product id between the slashes may not be empty.
    QTest::newRow("bill without a product") << "/companies/c1/products//bom" << false;
    QTest::newRow("bill outside products") << "/companies/c1/accounts/a1/bom" << false;
    // The ending counts only as a whole segment, so the slash before it is part of the match.
    QTest::newRow("longer last segment") << "/companies/c1/products/p1/xbom" << false;
    // Long enough for the ending but with no product before it, so the quick check lets it through
    // and the expression has to refuse it.
    QTest::newRow("ending alone") << "/bom" << false;
    // Shorter than the ending with its slash, so a check that looks four characters back must mind
    // the length first.
    QTest::newRow("shorter than the ending") << "bom" << false;
    // U+039C is the Greek capital Mu: it looks like a Latin M, but its small form is not `m`, so
    // ignoring case must not make it one.
    QTest::newRow("non-ASCII capital") << QStringLiteral("/companies/c1/products/p1/bo\u039C") << false;
}

void TestOfflineRecordMerge::singularResource()
{
    QFETCH(QString, path);
    QFETCH(bool, singular);
    QCOMPARE(offlineCreateMutationIsSingularResource(path), singular);
}

// The rows settle two questions: which list takes the record, and whether it goes first or updates
// one already there. The order for the list is the given key, then usual names, then a list under
// another key.
void TestOfflineRecordMerge::insertRecord_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("list: first") << QByteArray("[{'id':'a1'}]") << QByteArray("{'id':'n1'}") << "accounts"
                                 << QByteArray("[{'id':'n1'},{'id':'a1'}]");
    // An update lays the new fields over the old ones: `name` changes, `code` stays, and a2 keeps
    // its second place.
    QTest::newRow("list: present id updated where it stands, length kept")
        << QByteArray("[{'id':'a1','name':'x'},{'id':'a2','name':'old','code':'K'}]")
        << QByteArray("{'id':'a2','name':'new'}") << "accounts"
        << QByteArray("[{'id':'a1','name':'x'},{'id':'a2','name':'new','code':'K'}]");
    // The number 5 and the text `5` are the same id. The new record's fields win, so the id is a
    // text afterwards.
    QTest::newRow("list: ids compared as text")
        << QByteArray("[{'id':5}]") << QByteArray("{'id':'5','n':1}") << "items" << QByteArray("[{'id':'5','n':1}]");
    // Nothing can be matched without an id, so inserting such a record twice would list it twice.
    QTest::newRow("list: record without id always first") << QByteArray("[{'id':'a1'}]") << QByteArray("{'name':'x'}")
                                                          << "items" << QByteArray("[{'name':'x'},{'id':'a1'}]");
    // `total` stays 1 although two records are listed: the insert touches the list and not the
    // counts beside it.
    QTest::newRow("items first, pagination kept")
        << QByteArray("{'items':[{'id':'a1'}],'pagination':{'limit':100,'offset':0,'total':1,'hasMore':false}}")
        << QByteArray("{'id':'n1'}") << "accounts"
        << QByteArray(
               "{'items':[{'id':'n1'},{'id':'a1'}],'pagination':{'limit':100,'offset':0,'total':1,'hasMore':false}}");
    // Both lists would do, and `items` comes first in the data, but the key of the creation
    // decides.
    QTest::newRow("own key before items")
        << QByteArray("{'items':[],'movements':[{'id':'m0'}]}") << QByteArray("{'id':'n1'}") << "movements"
        << QByteArray("{'items':[],'movements':[{'id':'n1'},{'id':'m0'}]}");
    // `accounts` is missing, so a usual name is looked for: `rows` wins over `lines`, although
    // `lines` stands first.
    QTest::newRow("usual key before others") << QByteArray("{'lines':[],'rows':[]}") << QByteArray("{'id':'n1'}")
                                             << "accounts" << QByteArray("{'lines':[],'rows':[{'id':'n1'}]}");
    // A key counts only when a list stands under it; the 5 is neither replaced nor taken as the
    // end of the search.
    QTest::newRow("own key that is no list is passed over")
        << QByteArray("{'accounts':5,'items':[]}") << QByteArray("{'id':'n1'}") << "accounts"
        << QByteArray("{'accounts':5,'items':[{'id':'n1'}]}");
    // `lines` is no usual name, but as the only list in the data it takes the record. `total` is
    // no list and does not matter.
    QTest::newRow("only list under another key")
        << QByteArray("{'total':3,'lines':[{'id':'l1'}]}") << QByteArray("{'id':'n1'}") << "accounts"
        << QByteArray("{'total':3,'lines':[{'id':'n1'},{'id':'l1'}]}");
    // For `stops` a missing list is started, because a route's detail may come without one. The
    // next row shows that this does not hold for any key.
    QTest::newRow("route detail gains its stops")
        << QByteArray("{'id':'r1','name':'Kuzey'}") << QByteArray("{'id':'s1'}") << "stops"
        << QByteArray("{'id':'r1','name':'Kuzey','stops':[{'id':'s1'}]}");
    // Starting an `accounts` list here would put a made-up field into an unrelated record, so the
    // data comes back unchanged.
    QTest::newRow("detail without list: no place")
        << QByteArray("{'id':'r1'}") << QByteArray("{'id':'a1'}") << "accounts" << QByteArray("{'id':'r1'}");
    // Only maps and lists can take a record; other data has to come back as it was.
    QTest::newRow("a number passes through")
        << QByteArray("5") << QByteArray("{'id':'n1'}") << "items" << QByteArray("5");
    QTest::newRow("null passes through") << QByteArray("null") << QByteArray("{'id':'n1'}") << "items"
                                         << QByteArray("null");
}

void TestOfflineRecordMerge::insertRecord()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, record);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    // No index is passed, so this is the plain search that the index tests use as their reference.
    QCOMPARE_JSON(insertRecordIntoData(json(data), json(record), key), json(expected));
}

void TestOfflineRecordMerge::mergeRecord_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("expected");
    // The fields a merged record gains, for change `m1`. It has no comma at either end, so each
    // row adds its own; a record expected without these marks is one the merge must not touch.
    const QByteArray marks = "'_offlinePending':true,'_offlineMutationId':'m1','updatedAt':'NOW'";

    // The ending `Delta` is cut off to find the base key: 10 + 5 gives 15.0, a decimal. The delta
    // field itself is not stored; the mark `delta:m1` tells that this change has been added.
    QTest::newRow("delta adds to the base key")
        << QByteArray("{'id':'w1','completedQuantity':10}") << "w1" << QByteArray("{'completedQuantityDelta':5}")
        << "{'id':'w1','completedQuantity':15.0,'_offlineAppliedEffects':['delta:m1']," + marks + "}";
    // A missing base counts as 0, so 0 + 5 creates the field.
    QTest::newRow("delta on a missing value")
        << QByteArray("{'id':'w1'}") << "w1" << QByteArray("{'completedQuantityDelta':5}")
        << "{'id':'w1','completedQuantity':5.0,'_offlineAppliedEffects':['delta:m1']," + marks + "}";
    // The text is read without its blanks, 10.5 + 1, and the sum is stored as a number, so the
    // field changes its type.
    QTest::newRow("delta on numeric text")
        << QByteArray("{'id':'w1','q':' 10.5 '}") << "w1" << QByteArray("{'qDelta':1}")
        << "{'id':'w1','q':11.5,'_offlineAppliedEffects':['delta:m1']," + marks + "}";
    // `2,5` is not read as a number, so the sum is 0 + 1 and the old text is gone. The number test
    // below holds the same rule.
    QTest::newRow("delta on a decimal comma counts from 0")
        << QByteArray("{'id':'w1','q':'2,5'}") << "w1" << QByteArray("{'qDelta':1}")
        << "{'id':'w1','q':1.0,'_offlineAppliedEffects':['delta:m1']," + marks + "}";
    // A list stored back as a snapshot already carries this change's additions.
    QTest::newRow("delta of the same change is not added twice")
        << QByteArray("{'id':'w1','q':11.0,'_offlineAppliedEffects':['delta:m1'],'_offlinePending':true}") << "w1"
        << QByteArray("{'qDelta':1}") << "{'id':'w1','q':11.0,'_offlineAppliedEffects':['delta:m1']," + marks + "}";
    // The server's version stays beside the record; what a request expected never becomes a field.
    QTest::newRow("server version kept beside the record")
        << QByteArray("{'id':'w1','updatedAt':'2025-01-01T00:00:00.000Z','n':1}") << "w1"
        << QByteArray("{'n':2,'expectedUpdatedAt':'2025-01-01T00:00:00.000Z'}")
        << QByteArray("{'id':'w1','updatedAt':'NOW','n':2,'_serverUpdatedAt':'2025-01-01T00:00:00.000Z','_"
                      "offlinePending':true,'_offlineMutationId':'m1'}");
    // `_serverUpdatedAt` keeps the January time. The February `updatedAt` may be the stamp of an
    // earlier offline edit, so copying it would lose the version the server knows.
    QTest::newRow("a second edit keeps the first server version")
        << QByteArray(
               "{'id':'w1','updatedAt':'2025-02-02T00:00:00.000Z','_serverUpdatedAt':'2025-01-01T00:00:00.000Z'}")
        << "w1" << QByteArray("{'n':3}")
        << QByteArray("{'id':'w1','updatedAt':'NOW','_serverUpdatedAt':'2025-01-01T00:00:00.000Z','n':3,'_"
                      "offlinePending':true,'_offlineMutationId':'m1'}");
    // A base may be numeric text, but a delta has to be a JSON number. The text `5` is stored
    // under its full name, `q` stays 1, and no effect is marked as applied.
    QTest::newRow("delta that is no number is written as it is")
        << QByteArray("{'id':'w1','q':1}") << "w1" << QByteArray("{'qDelta':'5'}")
        << "{'id':'w1','q':1,'qDelta':'5'," + marks + "}";
    // `by` survives because the inner maps are merged, but `lines` one level deeper is replaced:
    // the result is b alone, not a and b. The null stays as a value and does not remove
    // `reversedAt`.
    QTest::newRow("maps merge one level, none clears")
        << QByteArray("{'id':'d1','stockPosting':{'status':'REVERSED','reversedAt':'T0','by':'u1','lines':{'a':1}}}")
        << "d1" << QByteArray("{'stockPosting':{'status':'POSTED','postedAt':'T1','reversedAt':null,'lines':{'b':2}}}")
        << "{'id':'d1','stockPosting':{'status':'POSTED','reversedAt':null,'by':'u1','lines':{'b':2},'postedAt':'T1'},"
               + marks + "}";
    // There is no map to merge with, so the patch value simply takes the place of the 5.
    QTest::newRow("map over a non-map is written over")
        << QByteArray("{'id':'d1','p':5}") << "d1" << QByteArray("{'p':{'a':1}}")
        << "{'id':'d1','p':{'a':1}," + marks + "}";
    // The field stays with the value null, so a reader can tell a cleared match from a field that
    // was not there.
    QTest::newRow("none written over a value")
        << QByteArray("{'id':'b1','matchedAt':'T0'}") << "b1" << QByteArray("{'matchedAt':null}")
        << "{'id':'b1','matchedAt':null," + marks + "}";
    // An entry that is no record is passed over and kept, and a1 gains no marks.
    QTest::newRow("list: only the record with the id")
        << QByteArray("[{'id':'a1','n':1},{'id':'a2','n':1},'text']") << "a2" << QByteArray("{'n':2}")
        << "[{'id':'a1','n':1},{'id':'a2','n':2," + marks + "},'text']";
    // Only the comparison is done as text; the stored id stays the number 7, since the patch
    // brings no id of its own.
    QTest::newRow("numeric id matches its text")
        << QByteArray("[{'id':7}]") << "7" << QByteArray("{'n':2}") << "[{'id':7,'n':2," + marks + "}]";
    // The search does not stop at the first hit: a record shown in two lists must not be edited in
    // one and old in the other. The pagination map is left alone.
    QTest::newRow("every list directly under data")
        << QByteArray("{'items':[{'id':'a1'}],'pinned':[{'id':'a1'}],'pagination':{'total':1}}") << "a1"
        << QByteArray("{'n':2}")
        << "{'items':[{'id':'a1','n':2," + marks + "}],'pinned':[{'id':'a1','n':2," + marks
               + "}],'pagination':{'total':1}}";
    // A line of an order may share its id with some other record, so merging stops at the lists
    // directly under data. The order around the line gets no marks either.
    QTest::newRow("lists inside records are left alone")
        << QByteArray("{'items':[{'id':'o1','lines':[{'id':'a1'}]}]}") << "a1" << QByteArray("{'n':2}")
        << QByteArray("{'items':[{'id':'o1','lines':[{'id':'a1'}]}]}");
    // A detail answer has no list around the record, so the root itself is compared with the id.
    QTest::newRow("data is the record") << QByteArray("{'id':'a1','name':'x'}") << "a1" << QByteArray("{'name':'y'}")
                                        << "{'id':'a1','name':'y'," + marks + "}";
    QTest::newRow("a record without id is never merged")
        << QByteArray("[{'name':'x'}]") << "" << QByteArray("{'n':2}") << QByteArray("[{'name':'x'}]");
    // Data without records comes back unchanged and gets no marks.
    QTest::newRow("a text passes through") << QByteArray("'x'") << "a1" << QByteArray("{'n':2}") << QByteArray("'x'");
}

void TestOfflineRecordMerge::mergeRecord()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, id);
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, expected);
    // The change id is the same for all rows, since the marks and the stored `delta:m1` are
    // written for it.
    QCOMPARE_JSON(mergeRecordIntoData(json(data), id, json(patch), QStringLiteral("m1")), json(expected));
}

void TestOfflineRecordMerge::inputsStayAsTheyWere()
{
    // The record holds a number and an inner map, the two places where a merge that worked on
    // shared data would show.
    const Json data = json("{'items':[{'id':'a1','q':1,'p':{'a':1}}]}");
    const Json before = data;
    // Its id is already listed, so the insert takes the path that updates a record in place, the
    // one that could write into the caller's data.
    const Json record = json("{'id':'a1','name':'n'}");
    const Json patch = json("{'qDelta':2,'p':{'b':2}}");
    // The results must differ from the input; otherwise a function that did nothing would pass the
    // comparisons below.
    QVERIFY(insertRecordIntoData(data, record, "items") != data);
    QVERIFY(mergeRecordIntoData(data, "a1", patch, "m1") != data);
    QCOMPARE_JSON(data, before);
    QCOMPARE_JSON(record, json("{'id':'a1','name':'n'}"));
    // The patch is compared with a fresh parse. Using up `qDelta` or moving the inner map out
    // while merging would show here.
    QCOMPARE_JSON(patch, json("{'qDelta':2,'p':{'b':2}}"));
}

void TestOfflineRecordMerge::parentAndLastSegment_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    // The function returns an optional, which a text column cannot hold, so a dash stands for no
    // segment.
    QTest::addColumn<QString>("last"); // "-": none
    QTest::newRow("record path") << "/companies/c1/accounts/a1"
                                 << "/companies/c1/accounts"
                                 << "a1";
    // The parent of a first-level path is the root and not an empty text.
    QTest::newRow("first-level") << "/companies"
                                 << "/"
                                 << "companies";
    // A path without any slash is taken as one at the first level.
    QTest::newRow("no slash") << "companies"
                              << "/"
                              << "companies";
    // The root is its own parent, so a loop that climbs by parents has to stop at `/` itself.
    QTest::newRow("root") << "/"
                          << "/"
                          << "-";
    QTest::newRow("empty") << ""
                           << "/"
                           << "-";
    // The two answers do not add up to the path: the parent is cut at the last slash, which leaves
    // c1 in it, while the last segment skips the empty end and is c1 as well.
    QTest::newRow("trailing slash") << "/companies/c1/"
                                    << "/companies/c1"
                                    << "c1";
}

void TestOfflineRecordMerge::parentAndLastSegment()
{
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QFETCH(QString, last);
    QCOMPARE(offlineParentPath(path), parent);
    // The dash is put in for an absent segment, so a row whose real last segment is a dash could
    // not be told from none.
    QCOMPARE(offlineLastPathSegment(path).value_or(QStringLiteral("-")), last);
}

// These are the rules for the base of a delta: what cannot be read as a finite number counts as 0
// and raises no error.
void TestOfflineRecordMerge::numbersFromValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("number");
    QTest::newRow("integer") << QByteArray("3") << 3.0;
    QTest::newRow("decimal text") << QByteArray("'2.5'") << 2.5;
    QTest::newRow("text with blanks") << QByteArray("' 7 '") << 7.0;
    // Sign and exponent are both read: -1.5 times 100.
    QTest::newRow("signed exponent") << QByteArray("'-1.5e2'") << -150.0;
    // The text is read as a whole or not at all: neither 2.5 nor the leading 2 is taken.
    QTest::newRow("decimal comma") << QByteArray("'2,5'") << 0.0;
    QTest::newRow("none") << QByteArray("null") << 0.0;
    // A truth value is no number here, so true does not count as 1.
    QTest::newRow("true") << QByteArray("true") << 0.0;
    // Number parsers often accept this word, so it needs its own check: an infinite base would
    // swallow each delta added later.
    QTest::newRow("infinity text") << QByteArray("'inf'") << 0.0;
    QTest::newRow("a map") << QByteArray("{'a':1}") << 0.0;
}

void TestOfflineRecordMerge::numbersFromValues()
{
    QFETCH(QByteArray, value);
    QFETCH(double, number);
    // QCOMPARE allows doubles a small relative difference, but next to 0 that leaves no room, so
    // the rows that expect 0 are in effect exact.
    QCOMPARE(offlineNumber(json(value)), number);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineRecordMerge)

} // namespace tst_offlinerecordmerge
#include "tst_offlinerecordmerge.moc"
