// What pending actions and actions on nested items show on cached records, and the walk that
// lays a nested patch inside its parent: pure functions, table-driven.
#include "services/offline/offlineActionProjection.h"

#include "core/clock.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlineactionprojection {

using namespace korvane;

namespace {

// The milliseconds are not zero, so a time cut to whole seconds would fail. The expected text has
// six decimals, 123 ms written as .123000.
const QDateTime kNow(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC);
const char *const kNowText = "2025-03-04T05:06:07.123000Z";

// JSON written with single quotes for readability; "NOW" stands for the clock's time.
Json json(const QByteArray &text)
{
    QByteArray real = text;
    // Replaces the quote wherever it stands, so a test text cannot contain an apostrophe.
    real.replace('\'', '"');
    // Matches inside words too: a status of UNKNOWN would be torn apart by the time. Bodies go
    // through this function as well as expected patches.
    real.replace("NOW", kNowText);
    return Json::parse(real.constData());
}

} // namespace

// Covers three pure functions that turn a path and body into a patch or a status, the merge of a
// nested patch, and the path test that must agree with the projections. Tables hold JSON as
// QByteArray and the tests parse it, so no JSON type has to be known to Qt's metatype system.
class TestOfflineActionProjection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt calls init and cleanup around each row, so the patches' times are fixed at kNow
    // throughout. The _data functions run outside this pair and must not depend on the clock.
    void init() { Clock::setInstance(&m_clock); }
    // Clock holds a pointer to a member of this object, so it is taken back before the object goes
    // away.
    void cleanup() { Clock::setInstance(nullptr); }

    void actionOnRecord_data();
    void actionOnRecord();
    void notAnAction_data();
    void notAnAction();
    void statusFallback_data();
    void statusFallback();

    void nestedAction_data();
    void nestedAction();
    void nestedMerge_data();
    void nestedMerge();

    void stateActionsAreWhatProjects_data();
    void stateActionsAreWhatProjects();

private:
    FixedClock m_clock{kNow};
};

void TestOfflineActionProjection::actionOnRecord_data()
{
    // The expected listPath and id come out of the path itself: the last segment is the verb, the
    // one before it the record's id, and the rest the list.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("patch");

    const QString c = QStringLiteral("/companies/c1");
    // Here /companies/c1/work-orders/w1/start splits into the list /companies/c1/work-orders, the
    // id w1 and the verb start, which gives IN_PROGRESS. No start time is added, unlike for an
    // inspection.
    QTest::newRow("work order start") << c + "/work-orders/w1/start" << QByteArray("{}") << c + "/work-orders"
                                      << "w1" << QByteArray("{'status':'IN_PROGRESS'}");
    // The verb "status" has no value of its own, so the patch depends wholly on the body.
    QTest::newRow("status body trimmed, upper case")
        << c + "/cheque-bills/b1/status" << QByteArray("{'status':' approved '}") << c + "/cheque-bills"
        << "b1" << QByteArray("{'status':'APPROVED'}");
    // start alone would give IN_PROGRESS; a status in the body goes first.
    QTest::newRow("body status beats the verb")
        << c + "/work-orders/w1/start" << QByteArray("{'status':'paused'}") << c + "/work-orders"
        << "w1" << QByteArray("{'status':'PAUSED'}");
    // The opposite order to the row above: for a purchase, posting decides the status and a DRAFT
    // sent along must not survive.
    QTest::newRow("purchase posting replaces the body's status")
        << c + "/accounting/purchases/p1/post" << QByteArray("{'status':'DRAFT'}") << c + "/accounting/purchases"
        << "p1" << QByteArray("{'status':'POSTED','postedAt':'NOW'}");
    // The result sits in a stockPosting object, leaving the despatch's own status alone.
    // reversedAt is written as null, so the patch states outright that the posting is not
    // reversed.
    QTest::newRow("stock posting has no status")
        << c + "/despatches/d1/post-stock" << QByteArray("{}") << c + "/despatches"
        << "d1" << QByteArray("{'stockPosting':{'status':'POSTED','postedAt':'NOW','reversedAt':null}}");
    // The patch carries no postedAt, so it says nothing about when the stock was posted.
    QTest::newRow("stock reversal") << c + "/despatches/d1/reverse-stock" << QByteArray("{}") << c + "/despatches"
                                    << "d1" << QByteArray("{'stockPosting':{'status':'REVERSED','reversedAt':'NOW'}}");
    // The same three fields as a stock posting, but under erpPosting.
    QTest::newRow("receipt posting") << c + "/professional-receipts/r1/post" << QByteArray("{}")
                                     << c + "/professional-receipts"
                                     << "r1"
                                     << QByteArray(
                                            "{'erpPosting':{'status':'POSTED','postedAt':'NOW','reversedAt':null}}");
    QTest::newRow("receipt posting reversed")
        << c + "/professional-receipts/r1/reverse-posting" << QByteArray("{}") << c + "/professional-receipts"
        << "r1" << QByteArray("{'erpPosting':{'status':'REVERSED','reversedAt':'NOW'}}");
    // An invoice shows its posting twice, as the flat erpPostingStatus and inside erpPosting, and
    // both must change together. The warehouse is copied from the body.
    QTest::newRow("invoice posting with its warehouse")
        << c + "/invoices/i1/post" << QByteArray("{'warehouseId':'w9'}") << c + "/invoices"
        << "i1"
        << QByteArray(
               "{'erpPostingStatus':'POSTED','erpPosting':{'status':'POSTED','postedAt':'NOW','reversedAt':null},"
               "'warehouseId':'w9'}");
    // A null warehouse leaves the key out of the patch instead of writing null, so the patch does
    // not touch the record's warehouseId.
    QTest::newRow("invoice posting, warehouse none")
        << c + "/invoices/i1/post" << QByteArray("{'warehouseId':null}") << c + "/invoices"
        << "i1"
        << QByteArray(
               "{'erpPostingStatus':'POSTED','erpPosting':{'status':'POSTED','postedAt':'NOW','reversedAt':null}}");
    // Both places change here too. A receipt, two rows up from the invoices, has no flat field.
    QTest::newRow("invoice posting reversed")
        << c + "/invoices/i1/reverse-posting" << QByteArray("{}") << c + "/invoices"
        << "i1" << QByteArray("{'erpPostingStatus':'REVERSED','erpPosting':{'status':'REVERSED','reversedAt':'NOW'}}");
    // Reconciling sets a flag and a time and leaves the status out.
    QTest::newRow("invoice reconciled") << c + "/invoices/i1/reconcile" << QByteArray("{}") << c + "/invoices"
                                        << "i1" << QByteArray("{'reconciled':true,'reconciledAt':'NOW'}");
    // The body's reason is stored under another name, reverseReason.
    QTest::newRow("purchase reversed with a reason")
        << c + "/accounting/purchases/p1/reverse" << QByteArray("{'reason':'Hatalı'}") << c + "/accounting/purchases"
        << "p1" << QByteArray("{'status':'REVERSED','reversedAt':'NOW','reverseReason':'Hatalı'}");
    // The same verb as for a purchase, yet a journal gets neither a time nor a reason.
    QTest::newRow("journal reversed") << c + "/accounting/journals/j1/reverse" << QByteArray("{}")
                                      << c + "/accounting/journals"
                                      << "j1" << QByteArray("{'status':'REVERSED'}");
    QTest::newRow("period closed") << c + "/accounting/periods/p1/close" << QByteArray("{}")
                                   << c + "/accounting/periods"
                                   << "p1" << QByteArray("{'status':'CLOSED','closedAt':'NOW'}");
    // Closing adds closedAt, but reopening patches the status alone and does not mention that
    // field.
    QTest::newRow("period reopened") << c + "/accounting/periods/p1/reopen" << QByteArray("{}")
                                     << c + "/accounting/periods"
                                     << "p1" << QByteArray("{'status':'OPEN'}");
    // Quantities are written as deltas, since the function sees the path and body but not the
    // record's totals. The text '5' is read as 5.0, and finalPosting adds the status COMPLETED.
    QTest::newRow("production posting, final")
        << c + "/work-orders/w1/post-production"
        << QByteArray("{'outputQuantity':'5','scrapQuantity':1,'finalPosting':true,'materials':[{'productId':'p1'}]}")
        << c + "/work-orders"
        << "w1"
        << QByteArray("{'completedQuantityDelta':5.0,'scrapQuantityDelta':1.0,'lastOfflineProductionPosting':"
                      "{'outputQuantity':5.0,'scrapQuantity':1.0,'finalPosting':true,'materials':[{'productId':'p1'}]},"
                      "'status':'COMPLETED'}");
    // Just the JSON value true counts as final, so the text 'true' gives false and no status. A
    // missing scrap quantity becomes 0.0, and materials that are not a list become an empty one.
    QTest::newRow("production posting, not final (text true is not true)")
        << c + "/work-orders/w1/post-production"
        << QByteArray("{'outputQuantity':2,'finalPosting':'true','materials':5}") << c + "/work-orders"
        << "w1"
        << QByteArray("{'completedQuantityDelta':2.0,'scrapQuantityDelta':0.0,'lastOfflineProductionPosting':"
                      "{'outputQuantity':2.0,'scrapQuantity':0.0,'finalPosting':false,'materials':[]}}");
    QTest::newRow("material usage reversed")
        << c + "/material-usages/u1/reverse" << QByteArray("{}") << c + "/material-usages"
        << "u1" << QByteArray("{'status':'REVERSED','reversedAt':'NOW'}");
    // One action moves three fields: the order's status, the flat posting status and the posting
    // object.
    QTest::newRow("subcontract materials sent")
        << c + "/subcontracts/s1/send-materials" << QByteArray("{}") << c + "/subcontracts"
        << "s1"
        << QByteArray("{'status':'MATERIAL_SENT','materialPostingStatus':'POSTED','materialPosting':"
                      "{'status':'POSTED','postedAt':'NOW','reversedAt':null}}");
    // The quantity of 3 is not compared with anything, as the ordered quantity is not in the path
    // or body. The status is PARTIAL.
    QTest::newRow("subcontract receipt") << c + "/subcontracts/s1/receive" << QByteArray("{'quantity':3}")
                                         << c + "/subcontracts"
                                         << "s1" << QByteArray("{'receiptPostingStatus':'POSTED','status':'PARTIAL'}");
    QTest::newRow("inspection started") << c + "/quality-inspections/q1/start" << QByteArray("{}")
                                        << c + "/quality-inspections"
                                        << "q1" << QByteArray("{'status':'IN_PROGRESS','startedAt':'NOW'}");
    // The body's outcome replaces COMPLETED, and its figures and checks are copied. The null
    // conclusion is copied too, unlike the null warehouse of an invoice.
    QTest::newRow("inspection completed: the outcome is its status")
        << c + "/quality-inspections/q1/complete"
        << QByteArray("{'status':'REJECTED','acceptedQuantity':6,'rejectedQuantity':4,'conclusion':null,"
                      "'checks':[{'sequenceNo':1,'result':'FAIL'}]}")
        << c + "/quality-inspections"
        << "q1"
        << QByteArray("{'status':'REJECTED','completedAt':'NOW','acceptedQuantity':6,'rejectedQuantity':4,"
                      "'conclusion':null,'checks':[{'sequenceNo':1,'result':'FAIL'}]}");
    // Fields the body lacks, such as acceptedQuantity, stay out of the patch.
    QTest::newRow("inspection completed conditionally, written in lower case")
        << c + "/quality-inspections/q1/complete" << QByteArray("{'status':'conditional'}")
        << c + "/quality-inspections"
        << "q1" << QByteArray("{'status':'CONDITIONAL','completedAt':'NOW'}");
    // With no outcome given, the verb supplies COMPLETED.
    QTest::newRow("inspection completed without an outcome")
        << c + "/quality-inspections/q1/complete" << QByteArray("{}") << c + "/quality-inspections"
        << "q1" << QByteArray("{'status':'COMPLETED','completedAt':'NOW'}");
    // The flag marks the invoice as still to come: the new document has no id until the server
    // makes it.
    QTest::newRow("quote converted") << c + "/quotes/q1/convert-to-invoice" << QByteArray("{}") << c + "/quotes"
                                     << "q1" << QByteArray("{'status':'CONVERTED','convertedToInvoicePending':true}");
    QTest::newRow("marketplace order converted")
        << c + "/marketplace/orders/m1/convert-to-invoice" << QByteArray("{}") << c + "/marketplace/orders"
        << "m1" << QByteArray("{'status':'CONVERTED','convertedToInvoicePending':true}");
    // The flag depends on what the order becomes, so a conversion to a quote must not set the
    // invoice flag.
    QTest::newRow("dealer order converted")
        << c + "/b2b/orders/o1/convert-to-quote" << QByteArray("{}") << c + "/b2b/orders"
        << "o1" << QByteArray("{'status':'CONVERTED','convertedToQuotePending':true}");
    QTest::newRow("sale voided") << c + "/pos/sales/s1/void" << QByteArray("{}") << c + "/pos/sales"
                                 << "s1" << QByteArray("{'status':'VOIDED','voidedAt':'NOW'}");
    // Bank transactions keep this state in matchStatus, and the patch has no status key.
    QTest::newRow("bank match") << c + "/banking/transactions/t1/match" << QByteArray("{}")
                                << c + "/banking/transactions"
                                << "t1" << QByteArray("{'matchStatus':'MATCHED','matchedAt':'NOW'}");
    // An explicit null is needed here, because leaving matchedAt out would keep the old time
    // beside UNMATCHED.
    QTest::newRow("reverse match clears the match time")
        << c + "/banking/transactions/t1/reverse-match" << QByteArray("{}") << c + "/banking/transactions"
        << "t1" << QByteArray("{'matchStatus':'UNMATCHED','matchedAt':null}");
    // reject has no status in the general verb table, as statusFallback shows, so REJECTED comes
    // from a rule for this kind of record.
    QTest::newRow("advance rejected") << c + "/hr/advances/a1/reject" << QByteArray("{}") << c + "/hr/advances"
                                      << "a1" << QByteArray("{'status':'REJECTED'}");
    QTest::newRow("expense paid") << c + "/hr/expenses/e1/pay" << QByteArray("{}") << c + "/hr/expenses"
                                  << "e1" << QByteArray("{'status':'PAID'}");
    QTest::newRow("commission submitted")
        << c + "/hr/commissions/k1/submit" << QByteArray("{}") << c + "/hr/commissions"
        << "k1" << QByteArray("{'status':'SUBMITTED'}");
    QTest::newRow("advance cancelled: the verb's status")
        << c + "/hr/advances/a1/cancel" << QByteArray("{}") << c + "/hr/advances"
        << "a1" << QByteArray("{'status':'CANCELLED'}");
    QTest::newRow("review finalized") << c + "/hr/performance/r1/finalize" << QByteArray("{}") << c + "/hr/performance"
                                      << "r1" << QByteArray("{'status':'FINALIZED'}");
    QTest::newRow("route dispatched") << c + "/logistics/routes/r1/dispatch" << QByteArray("{}")
                                      << c + "/logistics/routes"
                                      << "r1" << QByteArray("{'status':'DISPATCHED'}");
    QTest::newRow("notification read") << c + "/notifications/in-app/n1/read" << QByteArray("{}")
                                       << c + "/notifications/in-app"
                                       << "n1" << QByteArray("{'status':'READ'}");
    // No rule names this list. respond is a known verb, and the body's status is enough to make a
    // patch.
    QTest::newRow("respond with a status")
        << c + "/b2b/quotes-x/q1/respond" << QByteArray("{'status':'accepted'}") << c + "/b2b/quotes-x"
        << "q1" << QByteArray("{'status':'ACCEPTED'}");
    // START is recognised as start, while the list path and id come back letter for letter, as
    // changed ids would no longer match the cached records.
    QTest::newRow("identifiers keep their case, verb does not")
        << "/companies/C1/Work-Orders/W1/START" << QByteArray("{}") << "/companies/C1/Work-Orders"
        << "W1" << QByteArray("{'status':'IN_PROGRESS'}");
}

void TestOfflineActionProjection::actionOnRecord()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, listPath);
    QFETCH(QString, id);
    QFETCH(QByteArray, patch);
    const std::optional<OfflineActionProjection> action = offlineActionProjectionFor(path, json(body));
    // QVERIFY leaves the test on failure, so the empty optional is not dereferenced below.
    QVERIFY(action);
    QCOMPARE(action->listPath, listPath);
    QCOMPARE(action->id, id);
    QCOMPARE_JSON(action->patch, json(patch));
}

void TestOfflineActionProjection::notAnAction_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    const QString c = QStringLiteral("/companies/c1");
    // Too short to be a record action: taken as one, it would mean the record c1 in the list
    // /companies.
    QTest::newRow("three segments") << "/companies/c1/start" << QByteArray("{}");
    // A status in the body does not rescue a verb that is not known.
    QTest::newRow("unknown verb") << c + "/work-orders/w1/explode" << QByteArray("{'status':'x'}");
    // The verb is known but yields no field to write. An empty patch counts as no action, which
    // also holds for the next three rows.
    QTest::newRow("respond without status: empty patch") << c + "/support-x/t1/respond" << QByteArray("{}");
    QTest::newRow("post of another record: empty patch") << c + "/journals-x/j1/post" << QByteArray("{}");
    QTest::newRow("blank status: empty patch") << c + "/cheque-bills/b1/status" << QByteArray("{'status':'  '}");
    QTest::newRow("advance with another ending adds nothing") << c + "/hr/advances/a1/respond" << QByteArray("{}");
    // Read as a plain record action, this would patch o1 in a list of operations. It has to be
    // left to offlineNestedProjectionFor.
    QTest::newRow("an operation is nested") << c + "/work-orders/w1/operations/o1/start" << QByteArray("{}");
    QTest::newRow("a stop is nested") << c + "/logistics/routes/r1/stops/s1/arrive" << QByteArray("{}");
}

void TestOfflineActionProjection::notAnAction()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QVERIFY(!offlineActionProjectionFor(path, json(body)));
}

void TestOfflineActionProjection::statusFallback_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status"); // "-": none
    // The list in these paths is made up, so the results come from the body or the verb and not
    // from a rule for some record. The body's ' done ' is trimmed and wins over start.
    QTest::newRow("body first") << "/x/y/z/start" << QByteArray("{'status':' done '}") << "DONE";
    QTest::newRow("pause") << "/x/y/z/pause" << QByteArray("{}") << "PAUSED";
    QTest::newRow("resume") << "/x/y/z/resume" << QByteArray("{}") << "IN_PROGRESS";
    QTest::newRow("schedule") << "/x/y/z/schedule" << QByteArray("{}") << "SCHEDULED";
    QTest::newRow("plan") << "/x/y/z/plan" << QByteArray("{}") << "PLANNED";
    QTest::newRow("skip") << "/x/y/z/skip" << QByteArray("{}") << "SKIPPED";
    QTest::newRow("fail") << "/x/y/z/fail" << QByteArray("{}") << "FAILED";
    // post, reject and status are verbs whose meaning depends on the record or the body, so alone
    // they give nothing.
    QTest::newRow("post gives none") << "/x/y/z/post" << QByteArray("{}") << "-";
    QTest::newRow("reject gives none") << "/x/y/z/reject" << QByteArray("{}") << "-";
    QTest::newRow("status gives none") << "/x/y/z/status" << QByteArray("{}") << "-";
}

void TestOfflineActionProjection::statusFallback()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    // The dash turns an empty optional into text that one column can hold.
    QCOMPARE(offlineActionStatus(path, json(body)).value_or(QStringLiteral("-")), status);
}

void TestOfflineActionProjection::nestedAction_data()
{
    // When projects is false, the last four columns are fillers that the test does not fetch.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("projects");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("parentId");
    QTest::addColumn<QString>("nestedId");
    QTest::addColumn<QByteArray>("patch");
    const QString c = QStringLiteral("/companies/c1");
    const QByteArray none;

    // The path has seven segments: after the list and the parent w1 come the kind, operations,
    // then the nested id o1 and the verb. Unlike the work order's own start, this one adds
    // startedAt.
    QTest::newRow("operation started") << c + "/work-orders/w1/operations/o1/start" << QByteArray("{}") << true
                                       << c + "/work-orders"
                                       << "w1"
                                       << "o1" << QByteArray("{'status':'IN_PROGRESS','startedAt':'NOW'}");
    QTest::newRow("operation completed") << c + "/work-orders/w1/operations/o1/complete" << QByteArray("{}") << true
                                         << c + "/work-orders"
                                         << "w1"
                                         << "o1" << QByteArray("{'status':'COMPLETED','completedAt':'NOW'}");
    // Operations do not go through the general verb table, where pause gives PAUSED; the verb
    // itself is written in capitals.
    QTest::newRow("operation paused: the verb in capitals")
        << c + "/work-orders/w1/operations/o1/pause" << QByteArray("{}") << true << c + "/work-orders"
        << "w1"
        << "o1" << QByteArray("{'status':'PAUSE'}");
    // A completed task is DONE, where a completed operation is COMPLETED.
    QTest::newRow("task done by default")
        << c + "/field-service/jobs/j1/tasks/t1/complete" << QByteArray("{}") << true << c + "/field-service/jobs"
        << "j1"
        << "t1" << QByteArray("{'status':'DONE','completedAt':'NOW'}");
    QTest::newRow("task with the body's status")
        << c + "/field-service/jobs/j1/tasks/t1/status" << QByteArray("{'status':'blocked'}") << true
        << c + "/field-service/jobs"
        << "j1"
        << "t1" << QByteArray("{'status':'BLOCKED','completedAt':'NOW'}");
    // Stops get a status without a time.
    QTest::newRow("route stop arrival") << c + "/logistics/routes/r1/stops/s1/arrive" << QByteArray("{}") << true
                                        << c + "/logistics/routes"
                                        << "r1"
                                        << "s1" << QByteArray("{'status':'ARRIVED'}");
    QTest::newRow("route stop failed") << c + "/logistics/routes/r1/stops/s1/fail" << QByteArray("{}") << true
                                       << c + "/logistics/routes"
                                       << "r1"
                                       << "s1" << QByteArray("{'status':'FAILED'}");
    // Parts and session postings have a single verb that projects, reverse; the row further down
    // with complete gives nothing.
    QTest::newRow("job part reversed") << c + "/field-service/jobs/j1/parts/p1/reverse" << QByteArray("{}") << true
                                       << c + "/field-service/jobs"
                                       << "j1"
                                       << "p1" << QByteArray("{'status':'REVERSED'}");
    QTest::newRow("session posting reversed")
        << c + "/handheld/sessions/h1/postings/p1/reverse" << QByteArray("{}") << true << c + "/handheld/sessions"
        << "h1"
        << "p1" << QByteArray("{'status':'REVERSED'}");
    QTest::newRow("job part with another verb")
        << c + "/field-service/jobs/j1/parts/p1/complete" << QByteArray("{}") << false << ""
        << ""
        << "" << none;
    // The parent id is absent, so the segment before operations is the list's name and there is no
    // record to patch.
    QTest::newRow("six segments") << "/companies/c1/work-orders/operations/o1/start" << QByteArray("{}") << false << ""
                                  << ""
                                  << "" << none;
    // The length of seven is right here, so the count alone is not enough: the segment after
    // operations is already the verb and no nested id is left.
    QTest::newRow("kind without an item after it")
        << c + "/work-orders/w1/x/operations/start" << QByteArray("{}") << false << ""
        << ""
        << "" << none;
    // Also seven segments, but with the kind in front there is neither a list nor a parent before
    // it.
    QTest::newRow("kind first") << "/operations/w1/x/o1/y/z/start" << QByteArray("{}") << false << ""
                                << ""
                                << "" << none;
}

void TestOfflineActionProjection::nestedAction()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, projects);
    const std::optional<OfflineNestedProjection> nested = offlineNestedProjectionFor(path, json(body));
    QCOMPARE(nested.has_value(), projects);
    // Ends the test for rows without a projection, before the empty optional would be used.
    if (!projects)
        return;
    QFETCH(QString, listPath);
    QFETCH(QString, parentId);
    QFETCH(QString, nestedId);
    QFETCH(QByteArray, patch);
    QCOMPARE(nested->listPath, listPath);
    QCOMPARE(nested->parentId, parentId);
    QCOMPARE(nested->nestedId, nestedId);
    QCOMPARE_JSON(nested->patch, json(patch));
}

void TestOfflineActionProjection::nestedMerge_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");
    // The marks go on the nested item and on its parent, so the list shows the parent as waiting
    // too.
    const QByteArray marks = "'_offlinePending':true,'_offlineMutationId':'m1'";

    // o1 gets the patch and the marks, w1 the marks alone. The siblings o2 and w2 stay as they
    // were.
    QTest::newRow("item inside its parent, in a list")
        << QByteArray("{'items':[{'id':'w1','operations':[{'id':'o1','status':'PLANNED'},{'id':'o2'}]},{'id':'w2'}]}")
        << "{'items':[{'id':'w1','operations':[{'id':'o1','status':'DONE'," + marks + "},{'id':'o2'}]," + marks
               + "},{'id':'w2'}]}";
    // The item is found at a deeper level, inside stages, and that object in between gets no
    // marks.
    QTest::newRow("detail: the parent is data")
        << QByteArray("{'id':'w1','stages':{'operations':[{'id':'o1'}]}}")
        << "{'id':'w1','stages':{'operations':[{'id':'o1','status':'DONE'," + marks + "}]}," + marks + "}";
    // Nested ids need to be matched within their parent: o1 under w2 is another item, while w1 is
    // marked although it has no operations here.
    QTest::newRow("same id outside the parent stays")
        << QByteArray("{'items':[{'id':'w2','operations':[{'id':'o1'}]},{'id':'w1'}]}")
        << "{'items':[{'id':'w2','operations':[{'id':'o1'}]},{'id':'w1'," + marks + "}]}";
    // Data may also be a bare list. The parent is marked even though o1 is not in it, because the
    // change is still waiting on that record.
    QTest::newRow("parent marked without the item")
        << QByteArray("[{'id':'w1','operations':[]}]") << "[{'id':'w1','operations':[]," + marks + "}]";
    // An item with the nested id is present, but without w1 around it nothing may change.
    QTest::newRow("no parent: unchanged")
        << QByteArray("{'items':[{'id':'o1'}]}") << QByteArray("{'items':[{'id':'o1'}]}");
    QTest::newRow("a number passes through") << QByteArray("5") << QByteArray("5");
}

void TestOfflineActionProjection::nestedMerge()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    const Json input = json(data);
    // A full copy taken before the call, so the last check can show that the merge works on its
    // own copy and leaves the caller's data alone.
    const Json before = input;
    QCOMPARE_JSON(mergeNestedRecordIntoData(input, "m1", "o1", json("{'status':'DONE'}"), "w1"), json(expected));
    QCOMPARE_JSON(input, before);
}

// The outbox keeps an action waiting for good when, and only when, the cached lists show it.
void TestOfflineActionProjection::stateActionsAreWhatProjects_data()
{
    QTest::addColumn<QString>("path");
    const QString c = QStringLiteral("/companies/c1");
    // The paths mix ones that project, such as start and reconcile, with ones that do not: respond
    // without a status, post on a list without a rule, complete on a part, and two that are too
    // short. No expected value is listed, as the test works it out.
    for (const QString &path :
         QStringList{c + "/work-orders/w1/start", c + "/despatches/d1/post-stock", c + "/hr/advances/a1/reject",
                     c + "/hr/advances/a1/respond", c + "/support-x/t1/respond", c + "/journals-x/j1/post",
                     c + "/work-orders/w1/operations/o1/start", c + "/field-service/jobs/j1/parts/p1/complete",
                     c + "/field-service/jobs/j1/parts/p1/reverse", c + "/handheld/sessions/h1/postings/p1/reverse",
                     c + "/invoices/i1/reconcile", c + "/x/status", QStringLiteral("/companies/start")})
        QTest::newRow(qPrintable(path)) << path;
}

void TestOfflineActionProjection::stateActionsAreWhatProjects()
{
    QFETCH(QString, path);
    // The path test sees no body, so the projections get an empty one. respond with a status would
    // project, but here it counts as not projecting.
    const bool projects = offlineActionProjectionFor(path, Json::object())
                          || offlineNestedProjectionFor(path, Json::object());
    // Checks both directions. A new verb or nested kind has to be added to the projections and to
    // this path test together, or a row for it fails here.
    QCOMPARE(offlinePathIsStateAction(path), projects);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineActionProjection)

} // namespace tst_offlineactionprojection
#include "tst_offlineactionprojection.moc"
