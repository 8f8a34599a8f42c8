// What one waiting change shows in a cached answer, which rows take part, and the answers of
// records created offline: pure functions, table-driven.
#include "services/offline/offlinePendingProjection.h"

#include "core/clock.h"
#include "services/offline/offlinePathDecisions.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinependingprojection {

using namespace korvane;

namespace {

// The milliseconds are not zero, so a time that lost its fraction would differ from the six-digit
// text that NOW expands to.
const QDateTime kNow(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC);
// Creation and update stand half an hour apart, and both lie days before kNow, so an expected row
// tells which of the three times a projection copied.
const QDateTime kCreated(QDate(2025, 3, 1), QTime(9, 0, 0, 250), Qt::UTC);
const QDateTime kUpdated(QDate(2025, 3, 1), QTime(9, 30, 0, 0), Qt::UTC);

// JSON written with single quotes for readability; NOW, CREATED and UPDATED stand for the times.
Json json(const QByteArray &text)
{
    // The replacements are plain text and work anywhere in the input, so a string in a table
    // cannot hold an apostrophe, nor one of the three capital words as ordinary text. Keys such as
    // 'createdAt' are left alone because the match is case-sensitive. The three literals must stay
    // equal to the constants above, or the expected rows no longer match what the fixed clock and
    // the records give.
    QByteArray real = text;
    real.replace('\'', '"');
    real.replace("NOW", "2025-03-04T05:06:07.123000Z");
    real.replace("CREATED", "2025-03-01T09:00:00.250000Z");
    real.replace("UPDATED", "2025-03-01T09:30:00.000000Z");
    return Json::parse(real.constData());
}

// Builds a waiting change as the projection receives it. The default identifier m1 is the one the
// tables expect, both in '_offlineMutationId' and in the local record identifier 'offline:m1'.
OfflineMutationRecord change(const QString &method, const QString &path, const QByteArray &body,
                             const QString &id = "m1")
{
    OfflineMutationRecord record;
    record.mutationId = id;
    record.method = method;
    record.path = path;
    // An empty text leaves the body as the record was constructed, which is a different case from
    // the body '{}'; parsing an empty text would throw.
    if (!body.isEmpty())
        record.body = json(body);
    record.createdAt = kCreated;
    record.updatedAt = kUpdated;
    return record;
}

// Wraps the data in a full answer. The message and the request identifier are there so that
// onlyDataChanges has something besides the data that could get lost.
ApiResult answerWith(const QByteArray &data)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = "İşlem başarılı.";
    map["data"] = json(data);
    map["requestId"] = "r1";
    return ApiResult(map);
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and calls it once per row,
// with init and cleanup around each call. The tables here call the projection functions directly,
// without a store or a database; the one state that outlives a row is m_kept.
class TestOfflinePendingProjection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Merged records are stamped with the current time, so the clock has to be fixed before a
    // projection runs for NOW to match.
    void init() { Clock::setInstance(&m_clock); }
    // Takes the pointer to the member clock out again, so that it does not outlast this object.
    void cleanup() { Clock::setInstance(nullptr); }

    void oneChangeOverAnAnswer_data();
    void oneChangeOverAnAnswer();
    void onlyDataChanges();
    void answerWithoutDataKeepsItsShape();
    void createdRecordStatus_data();
    void createdRecordStatus();
    void rowsThatTakePart_data();
    void rowsThatTakePart();
    void localDetail_data();
    void localDetail();
    void pendingOnlyBase();

private:
    FixedClock m_clock{kNow};
    // A member and not a local, because the test function is entered anew for each row and a local
    // would forget the decisions between them.
    OfflinePathDecisions m_kept; // across the rows of the table
};

// In each row, "path" is where the waiting change was sent and "requested" is the path whose
// cached answer is read; the relation between the two decides whether the change shows. "data" is
// the cached data before the projection and "expected" the data after it. Where a change must not
// show, the two are the same text.
void TestOfflinePendingProjection::oneChangeOverAnAnswer_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body"); // empty: the row has none
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");

    const QString c = QStringLiteral("/companies/c1");
    // Marks of a record the change created: both times come from the outbox row itself, not from
    // the clock.
    const QByteArray created =
        "'_offlinePending':true,'_offlineMutationId':'m1','createdAt':'CREATED','updatedAt':'UPDATED'";
    // Marks of a change merged into a record that was already there: updatedAt is the time of the
    // projection and no createdAt is added. Two kinds of row write their marks out because they
    // differ: an edit in a detail takes the row's own update time, and a nested action adds no
    // updatedAt.
    const QByteArray merged = "'_offlinePending':true,'_offlineMutationId':'m1','updatedAt':'NOW'";

    // The total stays 1 although two items are now shown: the pagination describes the server's
    // answer and is not recounted.
    QTest::newRow("creation first in its list, pagination kept")
        << "POST" << c + "/accounts" << QByteArray("{'name':'Yeni'}") << c + "/accounts"
        << QByteArray("{'items':[{'id':'a1'}],'pagination':{'total':1}}")
        << "{'items':[{'id':'offline:m1','name':'Yeni'," + created + "},{'id':'a1'}],'pagination':{'total':1}}";
    // The data here is a bare array instead of an object with 'items'; the creation is put into
    // either form.
    QTest::newRow("creation: the body's id wins")
        << "POST" << c + "/accounts" << QByteArray("{'id':'a9','name':'Yeni'}") << c + "/accounts" << QByteArray("[]")
        << "[{'id':'a9','name':'Yeni'," + created + "}]";
    QTest::newRow("creation without a body") << "POST" << c + "/accounts" << QByteArray() << c + "/accounts"
                                             << QByteArray("[]") << "[{'id':'offline:m1'," + created + "}]";
    // The list sits under 'invoices' instead of 'items'. A new invoice shows as DRAFT even though
    // its body says SENT.
    QTest::newRow("creation's status replaces the body's")
        << "POST" << c + "/invoices" << QByteArray("{'status':'SENT'}") << c + "/invoices"
        << QByteArray("{'invoices':[]}") << "{'invoices':[{'id':'offline:m1','status':'DRAFT'," + created + "}]}";
    QTest::newRow("creation in another list is not shown")
        << "POST" << c + "/accounts" << QByteArray("{}") << c + "/products" << QByteArray("{'items':[]}")
        << QByteArray("{'items':[]}");
    // Compare with the "capitals" row of createdRecordStatus_data: the status of a creation is
    // found whatever the case of its path, but the list it shows in must match exactly.
    QTest::newRow("list paths compare with case") << "POST" << c + "/Accounts" << QByteArray("{}") << c + "/accounts"
                                                  << QByteArray("{'items':[]}") << QByteArray("{'items':[]}");
    // Nothing of the cached answer survives: both the identifier 'old' and the line l1 are gone,
    // since the new bill stands for the whole data.
    QTest::newRow("bill of materials replaces data")
        << "POST" << c + "/products/p1/bom" << QByteArray("{'lines':[]}") << c + "/products/p1/bom"
        << QByteArray("{'id':'old','lines':[{'id':'l1'}]}") << "{'id':'offline:m1','lines':[]," + created + "}";
    // The cached route has no 'stops' yet, so the list is made for the new stop.
    QTest::newRow("route stop inside the route's detail")
        << "POST" << c + "/logistics/routes/r1/stops" << QByteArray("{'name':'Depo'}") << c + "/logistics/routes/r1"
        << QByteArray("{'id':'r1'}") << "{'id':'r1','stops':[{'id':'offline:m1','name':'Depo'," + created + "}]}";
    // The body gives just the amount; the rest of the movement is derived. For a payment of 5 the
    // debit is 5.0, the credit 0.0 and the balance delta +5.0, in TRY at rate 1.0, so the base
    // amounts equal the plain ones. The movement is dated with the change's creation time.
    QTest::newRow("payment in the account's movements")
        << "POST" << c + "/accounts/a1/payments" << QByteArray("{'amount':5}") << c + "/accounts/a1/movements"
        << QByteArray("{'movements':[]}")
        << "{'movements':[{'id':'offline:m1','amount':5," + created
               + ",'movementType':'PAYMENT','currencyCode':'TRY','currencyAmount':5.0,'currencyRate':1.0,"
                 "'debitAmount':5.0,'creditAmount':0.0,'baseDebitAmount':5.0,'baseCreditAmount':0.0,'balanceDelta':5.0,"
                 "'movementDate':'2025-03-01T09:00:00.250000Z','externalReference':null,"
                 "'note':'Yerel ödeme / iade','description':'Yerel ödeme / iade'}]}";
    // One conversion shows in three places, covered by this row and the next two: as a new
    // invoice, on the quote in its list and in the quote's detail. The invoice made this way
    // carries no status, unlike one created by a POST to /invoices.
    QTest::newRow("quote conversion adds the invoice")
        << "POST" << c + "/quotes/q1/convert-to-invoice" << QByteArray("{}") << c + "/invoices"
        << QByteArray("{'items':[]}") << "{'items':[{'id':'offline:m1'," + created + "}]}";
    QTest::newRow("quote conversion marks the quote")
        << "POST" << c + "/quotes/q1/convert-to-invoice" << QByteArray("{}") << c + "/quotes"
        << QByteArray("{'items':[{'id':'q1','status':'SENT'}]}")
        << "{'items':[{'id':'q1','status':'CONVERTED','convertedToInvoicePending':true," + merged + "}]}";
    QTest::newRow("quote conversion in the quote's detail")
        << "POST" << c + "/quotes/q1/convert-to-invoice" << QByteArray("{}") << c + "/quotes/q1"
        << QByteArray("{'id':'q1','status':'SENT'}")
        << "{'id':'q1','status':'CONVERTED','convertedToInvoicePending':true," + merged + "}";

    // In a list, 'balanceDelta' is added and not stored: 10 + 5 gives 15.0 and the key itself does
    // not appear. The effect is noted as 'delta:m1' in '_offlineAppliedEffects', which names the
    // change it came from.
    QTest::newRow("edit in the list")
        << "PATCH" << c + "/accounts/a1" << QByteArray("{'name':'Yeni','balanceDelta':5}") << c + "/accounts"
        << QByteArray("{'items':[{'id':'a1','balance':10},{'id':'a2'}]}")
        << "{'items':[{'id':'a1','balance':15.0,'name':'Yeni','_offlineAppliedEffects':['delta:m1']," + merged
               + "},{'id':'a2'}]}";
    // The same kind of body as in the list, but laid over the detail key by key: the balance stays
    // 10, 'balanceDelta' is written as a field of its own, and 'meta' is replaced whole, so its
    // key 'a' is lost rather than merged.
    QTest::newRow("edit in the record's detail: a plain overwrite")
        << "PATCH" << c + "/accounts/a1" << QByteArray("{'name':'Yeni','balanceDelta':5,'meta':{'b':2}}")
        << c + "/accounts/a1" << QByteArray("{'id':'a1','balance':10,'meta':{'a':1}}")
        << QByteArray("{'id':'a1','balance':10,'meta':{'b':2},'name':'Yeni','balanceDelta':5,'_offlinePending':true,"
                      "'_offlineMutationId':'m1','updatedAt':'UPDATED'}");
    QTest::newRow("edit of another record's detail")
        << "PATCH" << c + "/accounts/a2" << QByteArray("{'name':'Yeni'}") << c + "/accounts/a1"
        << QByteArray("{'id':'a1','name':'Eski'}") << QByteArray("{'id':'a1','name':'Eski'}");
    // An edit needs an object to write into; an array is left as it is, even when it holds a
    // record with the edited identifier.
    QTest::newRow("edit: a detail that is a list is left")
        << "PATCH" << c + "/accounts/a1" << QByteArray("{'name':'Yeni'}") << c + "/accounts/a1"
        << QByteArray("[{'id':'a1'}]") << QByteArray("[{'id':'a1'}]");
    // The record keeps the identifier it got from its creation, offline:m0, while the mutation
    // identifier names the edit, m1.
    QTest::newRow("edit of a local record in its list")
        << "PATCH" << c + "/accounts/offline:m0" << QByteArray("{'name':'B'}") << c + "/accounts"
        << QByteArray("[{'id':'offline:m0','name':'A'}]") << "[{'id':'offline:m0','name':'B'," + merged + "}]";

    // The new status comes from the last part of the path, so an action without a body still
    // shows. The neighbour w2 gets neither the status nor the marks.
    QTest::newRow("action in the list") << "POST" << c + "/work-orders/w1/start" << QByteArray() << c + "/work-orders"
                                        << QByteArray("{'items':[{'id':'w1','status':'PLANNED'},{'id':'w2'}]}")
                                        << "{'items':[{'id':'w1','status':'IN_PROGRESS'," + merged + "},{'id':'w2'}]}";
    QTest::newRow("action in the record's detail")
        << "POST" << c + "/work-orders/w1/start" << QByteArray("{}") << c + "/work-orders/w1"
        << QByteArray("{'id':'w1','status':'PLANNED'}") << "{'id':'w1','status':'IN_PROGRESS'," + merged + "}";
    QTest::newRow("action on another record's detail")
        << "POST" << c + "/work-orders/w2/start" << QByteArray("{}") << c + "/work-orders/w1"
        << QByteArray("{'id':'w1','status':'PLANNED'}") << QByteArray("{'id':'w1','status':'PLANNED'}");
    // The key has to stay with a null value: a reader then sees that the time was cleared, and the
    // comparison would fail if it were dropped.
    QTest::newRow("reverse match clears matchedAt")
        << "POST" << c + "/banking/transactions/t1/reverse-match" << QByteArray("{}") << c + "/banking/transactions"
        << QByteArray("[{'id':'t1','matchStatus':'MATCHED','matchedAt':'T0'}]")
        << "[{'id':'t1','matchStatus':'UNMATCHED','matchedAt':null," + merged + "}]";
    // When an action yields nothing to write, the record does not get the pending marks either.
    QTest::newRow("action with an empty patch is not shown")
        << "POST" << c + "/support-x/t1/respond" << QByteArray("{}") << c + "/support-x"
        << QByteArray("[{'id':'t1','status':'OPEN'}]") << QByteArray("[{'id':'t1','status':'OPEN'}]");
    // The status in the body is trimmed and put in capitals, ' closed ' to CLOSED, and that is
    // enough to make the patch of the row above non-empty.
    QTest::newRow("the same action with a status in its body is shown")
        << "POST" << c + "/support-x/t1/respond" << QByteArray("{'status':' closed '}") << c + "/support-x"
        << QByteArray("[{'id':'t1','status':'OPEN'}]") << "[{'id':'t1','status':'CLOSED'," + merged + "}]";
    // This row and the next share method and path and differ in the body alone. The decisions kept
    // in m_kept carry over from one to the other, so a status remembered together with the path
    // would make the second row fail.
    QTest::newRow("a job created with a start is scheduled")
        << "POST" << c + "/field-service/jobs" << QByteArray("{'scheduledStart':'S'}") << c + "/field-service/jobs"
        << QByteArray("[]") << "[{'id':'offline:m1','scheduledStart':'S'," + created + ",'status':'SCHEDULED'}]";
    QTest::newRow("the same job without one is a draft")
        << "POST" << c + "/field-service/jobs" << QByteArray("{}") << c + "/field-service/jobs" << QByteArray("[]")
        << "[{'id':'offline:m1'," + created + ",'status':'DRAFT'}]";
    // Same path as the edits above but another method, so a decision kept for PATCH must not be
    // used for POST.
    QTest::newRow("a POST to an edited record's path edits nothing")
        << "POST" << c + "/accounts/a1" << QByteArray("{'name':'Yeni'}") << c + "/accounts"
        << QByteArray("{'items':[{'id':'a1'}]}") << QByteArray("{'items':[{'id':'a1'}]}");

    // Both routes hold a stop s1. Just the one below r1 changes, because the parent's identifier
    // has to match too. The stop and its route both get the marks, so the route itself also shows
    // as waiting.
    QTest::newRow("route stop arrival in the route list")
        << "POST" << c + "/logistics/routes/r1/stops/s1/arrive" << QByteArray("{}") << c + "/logistics/routes"
        << QByteArray("[{'id':'r1','stops':[{'id':'s1'}]},{'id':'r2','stops':[{'id':'s1'}]}]")
        << QByteArray(
               "[{'id':'r1','stops':[{'id':'s1','status':'ARRIVED','_offlinePending':true,'_offlineMutationId':'m1'}],"
               "'_offlinePending':true,'_offlineMutationId':'m1'},{'id':'r2','stops':[{'id':'s1'}]}]");
    // Besides the status, starting an operation sets 'startedAt', and that time comes from the
    // clock, not from the outbox row.
    QTest::newRow("operation start in the order's detail")
        << "POST" << c + "/work-orders/w1/operations/o1/start" << QByteArray("{}") << c + "/work-orders/w1"
        << QByteArray("{'id':'w1','operations':[{'id':'o1'}]}")
        << QByteArray(
               "{'id':'w1','operations':[{'id':'o1','status':'IN_PROGRESS','startedAt':'NOW','_offlinePending':true,"
               "'_offlineMutationId':'m1'}],'_offlinePending':true,'_offlineMutationId':'m1'}");
    QTest::newRow("nested item of another parent's detail")
        << "POST" << c + "/work-orders/w2/operations/o1/start" << QByteArray("{}") << c + "/work-orders/w1"
        << QByteArray("{'id':'w1','operations':[{'id':'o1'}]}") << QByteArray("{'id':'w1','operations':[{'id':'o1'}]}");
    // The session is in the list, but a scan belongs to its detail, so the list item gets neither
    // a scan nor the pending marks.
    QTest::newRow("session scan in the session's detail only")
        << "POST" << c + "/handheld/sessions/h1/scans" << QByteArray("{'barcode':'869'}") << c + "/handheld/sessions"
        << QByteArray("{'items':[{'id':'h1'}]}") << QByteArray("{'items':[{'id':'h1'}]}");
    QTest::newRow("job part in the job's detail")
        << "POST" << c + "/field-service/jobs/j1/parts" << QByteArray("{'productId':'p1'}")
        << c + "/field-service/jobs/j1" << QByteArray("{'id':'j1','parts':[{'id':'x1'}]}")
        << "{'id':'j1','parts':[{'id':'offline:m1','productId':'p1'," + created + "},{'id':'x1'}]}";
    QTest::newRow("a GET row shows nothing")
        << "GET" << c + "/accounts" << QByteArray("{}") << c + "/accounts" << QByteArray("[]") << QByteArray("[]");
}

// Projects each row twice, first with the path decision left to the function and then with one
// handed in from m_kept, and expects the same data from both.
void TestOfflinePendingProjection::oneChangeOverAnAnswer()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, requested);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    const ApiResult cached = answerWith(data);
    // A copy taken before the projection; the second comparison below shows that the cached answer
    // handed in was not written to.
    const ApiResult before = cached;
    const ApiResult projected = offlineProjectMutation(change(method, path, body), requested, cached);
    QCOMPARE_JSON(projected.data(), json(expected));
    QCOMPARE_JSON(cached.toJson(), before.toJson());
    // Laid with the decisions of method and path kept across the rows, as a read keeps them: a
    // row whose body (or method) decides otherwise on a path met before shows as its own says.
    const OfflinePathDecisions::Decision decided = m_kept.of(method, path);
    // The kept decision must equal one worked out afresh for this method and path. Because m_kept
    // fills up in table order, running a single row by itself starts with nothing kept and does
    // not test the reuse.
    QVERIFY(*decided == offlinePathDecisionFor(method, path));
    QCOMPARE_JSON(offlineProjectMutation(change(method, path, body), requested, cached, nullptr, *decided).data(),
                  json(expected));
}

void TestOfflinePendingProjection::onlyDataChanges()
{
    const ApiResult cached = answerWith("{'items':[]}");
    const ApiResult projected =
        offlineProjectMutation(change("POST", "/companies/c1/accounts", "{}"), "/companies/c1/accounts", cached);
    // The data is cut out of both answers and the rest compared, so a key that was lost, added or
    // altered outside the data shows up.
    Json rest = projected.toJson();
    Json cachedRest = cached.toJson();
    rest.erase("data");
    cachedRest.erase("data");
    QCOMPARE_JSON(rest, cachedRest);
    // Without this check the comparison above would also pass if nothing had been projected.
    QCOMPARE(projected.data()["items"].size(), size_t(1));
}

void TestOfflinePendingProjection::answerWithoutDataKeepsItsShape()
{
    // An answer without a 'data' key. A creation has no list to go into, so the answer comes back
    // with the same single key. A bill of materials replaces the data and needs none beforehand,
    // so it still shows.
    Json map = Json::object();
    map["success"] = true;
    const ApiResult bare(map);
    QCOMPARE_JSON(offlineProjectMutation(change("POST", "/c/accounts", "{}"), "/c/accounts", bare).toJson(), map);
    QCOMPARE_JSON(offlineProjectMutation(change("POST", "/c/products/p1/bom", "{}"), "/c/products/p1/bom", bare)
                      .data()["id"],
                  Json("offline:m1"));
}

void TestOfflinePendingProjection::createdRecordStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status"); // "-": the body's own stays
    const QString c = QStringLiteral("/companies/c1");
    // The path itself names the row; each of these lists gives a new record the status DRAFT, with
    // an empty body.
    for (const char *draft :
         {"/accounting/purchases", "/work-orders", "/subcontracts", "/quality-inspections", "/b2b/orders", "/quotes",
          "/invoices", "/despatches", "/professional-receipts", "/reconciliations", "/logistics/routes", "/hr/advances",
          "/hr/expenses", "/hr/commissions", "/hr/performance"})
        QTest::newRow(draft) << c + draft << QByteArray("{}") << "DRAFT";
    QTest::newRow("capitals") << c + "/Work-Orders" << QByteArray("{}") << "DRAFT";
    QTest::newRow("job with a start") << c + "/field-service/jobs" << QByteArray("{'scheduledStart':'2025-03-05'}")
                                      << "SCHEDULED";
    // A null start counts as no start: the key being present is not enough to make the job
    // SCHEDULED.
    QTest::newRow("job with a null start")
        << c + "/field-service/jobs" << QByteArray("{'scheduledStart':null}") << "DRAFT";
    QTest::newRow("job without a start") << c + "/field-service/jobs" << QByteArray("{}") << "DRAFT";
    QTest::newRow("handheld session") << c + "/handheld/sessions" << QByteArray("{}") << "OPEN";
    QTest::newRow("sale") << c + "/pos/sales" << QByteArray("{}") << "COMPLETED";
    QTest::newRow("material usage") << c + "/material-usages" << QByteArray("{}") << "POSTED";
    // The path holds /work-orders but ends in another list, so the DRAFT of work orders must not
    // reach it.
    QTest::newRow("work-order shift") << c + "/work-orders/shifts" << QByteArray("{}") << "-";
    QTest::newRow("account") << c + "/accounts" << QByteArray("{}") << "-";
}

void TestOfflinePendingProjection::createdRecordStatus()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    // An empty optional means that the creation imposes no status; it is turned into "-" so that
    // it can stand in the table.
    QCOMPARE(offlineCreatedRecordStatus(path, json(body)).value_or(QStringLiteral("-")), status);
}

void TestOfflinePendingProjection::rowsThatTakePart_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("syncedAt");
    QTest::addColumn<bool>("cached"); // the answer has a cache time (07.123Z)
    QTest::addColumn<bool>("takesPart");
    QTest::newRow("pending") << "PENDING"
                             << "" << true << true;
    QTest::newRow("retry") << "RETRY"
                           << "" << false << true;
    QTest::newRow("conflict: refused, never replayed") << "CONFLICT"
                                                       << "" << true << false;
    QTest::newRow("failed") << "FAILED"
                            << "" << true << false;
    QTest::newRow("discarded") << "DISCARDED"
                               << "" << true << false;
    // One millisecond after the cache time, so the cached answer cannot hold the change yet and it
    // still has to be laid over it.
    QTest::newRow("delivered after the cache") << "SYNCED"
                                               << "2025-03-04T05:06:07.124000Z" << true << true;
    QTest::newRow("delivered after, three digits") << "SYNCED"
                                                   << "2025-03-04T05:06:08.001Z" << true << true;
    // The comparison is strict: a delivery at the very time of the cache counts as already in the
    // answer, and showing it would count it twice.
    QTest::newRow("delivered at the same instant") << "SYNCED"
                                                   << "2025-03-04T05:06:07.123000Z" << true << false;
    QTest::newRow("delivered before the cache") << "SYNCED"
                                                << "2025-03-04T05:06:07.122999Z" << true << false;
    // A delivered change needs a cache time to be later than. The "retry" row has none either and
    // takes part, since waiting rows are not compared with it.
    QTest::newRow("delivered, nothing cached") << "SYNCED"
                                               << "2025-03-04T05:06:09.000000Z" << false << false;
    // A time that cannot be parsed leaves a delivered row out; it is not taken as later than the
    // cache.
    QTest::newRow("delivery time unreadable") << "SYNCED"
                                              << "gestern" << true << false;
}

void TestOfflinePendingProjection::rowsThatTakePart()
{
    QFETCH(QString, status);
    QFETCH(QString, syncedAt);
    QFETCH(bool, cached);
    QFETCH(bool, takesPart);
    const std::optional<QDateTime> cacheTime = cached ? std::optional<QDateTime>(kNow) : std::nullopt;
    QCOMPARE(offlineRowTakesPart(status, syncedAt, cacheTime), takesPart);
}

void TestOfflinePendingProjection::localDetail_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("status"); // what the detail carries: the list's created status, else the body's
    const QString c = QStringLiteral("/companies/c1");
    QTest::newRow("account created offline") << c + "/accounts/offline:m1"
                                             << "POST" << c + "/accounts" << true << "X";
    // The route's 'stops' segment is absent from the requested path, yet the stop is found: a
    // record may be read directly below the parent of its list.
    QTest::newRow("stop read below its route") << c + "/logistics/routes/r1/offline:m1"
                                               << "POST" << c + "/logistics/routes/r1/stops" << true << "X";
    // The identifier alone is not enough; the list in the requested path must fit the one the
    // change created into.
    QTest::newRow("read under another list") << c + "/products/offline:m1"
                                             << "POST" << c + "/accounts" << false << "";
    QTest::newRow("an edit creates nothing") << c + "/accounts/offline:m1"
                                             << "PATCH" << c + "/accounts" << false << "";
    QTest::newRow("an action creates nothing") << c + "/work-orders/offline:m1"
                                               << "POST" << c + "/work-orders/w1/start" << false << "";
    // Read by its local id, a record shows the status its list shows it in.
    QTest::newRow("scan session is open") << c + "/handheld/sessions/offline:m1"
                                          << "POST" << c + "/handheld/sessions" << true << "OPEN";
    // The body sent by localDetail says 'X', so DRAFT here shows that the list's own status wins
    // over the body's, as it does in a list.
    QTest::newRow("work order is a draft") << c + "/work-orders/offline:m1"
                                           << "POST" << c + "/work-orders" << true << "DRAFT";
    QTest::newRow("route is a draft") << c + "/logistics/routes/offline:m1"
                                      << "POST" << c + "/logistics/routes" << true << "DRAFT";
    QTest::newRow("sale is completed") << c + "/pos/sales/offline:m1"
                                       << "POST" << c + "/pos/sales" << true << "COMPLETED";
}

void TestOfflinePendingProjection::localDetail()
{
    QFETCH(QString, requested);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(bool, answered);
    QFETCH(QString, status);
    // The identifier is read from the requested path alone, so this holds for the rows that give
    // no answer as well.
    QCOMPARE(offlineLocalDetailMutationId(requested), std::optional<QString>("m1"));
    const std::optional<ApiResult> detail =
        offlineLocalDetailAnswer(requested, change(method, path, "{'name':'Yeni','status':'X'}"));
    QCOMPARE(detail.has_value(), answered);
    if (!answered)
        return;
    Json expected =
        json("{'success':true,'statusCode':200,'message':'Yerel Korvane kaydı.','code':null,'details':null,"
             "'data':{'id':'offline:m1','name':'Yeni','status':'X','_offlinePending':true,'_offlineMutationId':'m1',"
             "'createdAt':'CREATED','updatedAt':'UPDATED'},'requiresLogin':false}");
    // The 'X' written above is a placeholder, replaced by the status of the row, so one expected
    // text serves the whole table.
    expected["data"]["status"] = status.toStdString();
    QCOMPARE_JSON(detail->toJson(), expected);
}

void TestOfflinePendingProjection::pendingOnlyBase()
{
    // The base for a screen with no cached answer holds an empty 'items' list, so that a creation
    // has somewhere to go.
    QCOMPARE_JSON(offlinePendingOnlyBase().toJson(),
                  json("{'success':true,'statusCode':200,'message':'Yerel Korvane verisi.','code':null,'details':null,"
                       "'data':{'items':[]},'requiresLogin':false}"));
    // A server identifier has no 'offline:' prefix and so names no change; the bare root has no
    // last segment to look at. Both must give an empty optional and not an empty string.
    QCOMPARE(offlineLocalDetailMutationId("/companies/c1/accounts/a1"), std::nullopt);
    QCOMPARE(offlineLocalDetailMutationId("/"), std::nullopt);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflinePendingProjection)

} // namespace tst_offlinependingprojection
#include "tst_offlinependingprojection.moc"
