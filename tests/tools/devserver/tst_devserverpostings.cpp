// Stock postings of subcontracting and of handheld count sessions on the development server,
// through the real REST client: what moves in which warehouse, what the record shows afterwards,
// a posting key that is sent again posts nothing more, and ids the company does not hold (or
// still local ones) are refused without leaving anything behind.
#include "devServerStock.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

#include <cmath>

namespace tst_devserverpostings {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::quantityOfPair;
using devstock::resolveCodes;
using devstock::StockChanges;
using devstock::textOf;

namespace {

// Anything that is not a JSON number, null included, reads as 0.0. A comparison with 0 therefore
// cannot tell a missing quantity from a zero one; where that matters, another field has to be
// checked as well.
double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

const QString kPost = QStringLiteral("POST");

// A draft sending 10 of URN-001 from D02 and expecting 10 of URN-005 into D01.
Json subcontractBody()
{
    // Strings that start with "$" are codes, not ids: the body has to go through
    // Postings::resolved before it is sent. Tests copy this draft and replace single fields, so a
    // change to its quantities also changes the numbers the rows below expect, such as -10 for
    // D02/URN-001.
    return Json{{"supplierAccountId", "$320.01.001"},
                {"workOrderId", nullptr},
                {"sourceWarehouseId", "$D02"},
                {"targetWarehouseId", "$D01"},
                {"code", "FSN-001"},
                {"title", "Boya fasonu"},
                {"currencyCode", "TRY"},
                {"serviceAmount", 1500},
                {"vatRate", 20},
                {"materials",
                 Json::array({Json{{"productId", "$URN-001"}, {"quantitySent", 10}, {"unitCode", "C62"}}})},
                {"outputs",
                 Json::array({Json{{"productId", "$URN-005"}, {"quantityExpected", 10}, {"unitCode", "C62"}}})}};
}

// What the tests share: a signed-in fixture, the movement count at its start and short forms of
// the requests. Each test function builds its own, once per data row, and measures changes against
// quantities it has read itself instead of fixed stock figures. Helpers that prepare something
// abort when it fails; helpers whose answer is under test return the ApiResult unjudged, so that
// refusals can be asserted too.
struct Postings
{
    DevFixture fx;
    // The count right after sign-in. Tests add the movements they expect to it, so movements that
    // were there from the start do not matter.
    std::size_t movementsBefore = 0;

    // qFatal instead of QVERIFY: the macro leaves its function with a plain return, which here
    // would end just the constructor and let the test run on without a sign-in.
    Postings()
    {
        if (!fx.signIn())
            qFatal("demo sign-in failed");
        movementsBefore = movements();
    }

    // Counts the server's own records, not a REST answer, so a movement posted by mistake shows
    // even when the response does not mention it.
    std::size_t movements() { return fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size(); }

    // Takes the body by value: the codes are replaced in the copy, and the caller's body keeps its
    // "$" strings.
    Json resolved(Json body)
    {
        resolveCodes(fx, body);
        return body;
    }

    // Creates the draft of subcontractBody() and returns its id. Anything but 201 aborts, because
    // the later steps need the operation to exist, and QVERIFY cannot be used in a function that
    // returns a value.
    QString createSubcontract()
    {
        const ApiResult created =
            fx.send(kPost, fx.company(QStringLiteral("/subcontracts")), resolved(subcontractBody()));
        if (created.statusCode() != 201)
            qFatal("subcontract not created: %s", created.message().c_str());
        return textOf(member(created.data(), "id"));
    }

    // "send:<posting key>" or "receive:<receipt key>:<quantity>" on the subcontract.
    ApiResult subcontractStep(const QString &id, const QString &step, const QString &idempotencyKey = {})
    {
        // "receive:r1:4" splits into "receive", "r1" and "4". A receipt needs all three parts,
        // since at(2) is read without a check; a send needs two.
        const QStringList parts = step.split(u':');
        Json body{{"confirmStockPosting", true}};
        if (parts.at(0) == u"send") {
            // The posting or receipt key is part of the body and names the stock posting. The
            // idempotency key is handed over separately and names the request.
            // subcontractKeysPostOnce varies the second while it keeps the first.
            body["postingKey"] = parts.at(1).toStdString();
        } else {
            // Whatever does not start with "send" is treated as a receipt. Its unit cost of 42.5
            // is the figure subcontractPostingsMoveStock later looks for on the incoming
            // movements, so the two have to change together.
            body["receiptKey"] = parts.at(1).toStdString();
            body["items"] = resolved(Json::array(
                {Json{{"productId", "$URN-005"}, {"quantity", parts.at(2).toDouble()}, {"unitCost", 42.5}}}));
        }
        const QString verb = parts.at(0) == u"send" ? QStringLiteral("send-materials") : QStringLiteral("receive");
        return fx.send(kPost, fx.company(QStringLiteral("/subcontracts/")) + id + u'/' + verb, body, idempotencyKey);
    }

    // Reads the operation back through the REST client, so the tests check the shape a client gets
    // and not the stored record.
    Json subcontract(const QString &id) { return fx.get(fx.company(QStringLiteral("/subcontracts/")) + id).data(); }

    // Opens a session of the given type and returns its id, aborting on anything but 201. The
    // optional references are sent as explicit nulls. The warehouse is a "$" code, which
    // resolved() turns into an id.
    QString openSession(const char *type, const char *warehouse = "$D02")
    {
        const Json body{{"branchId", nullptr},    {"warehouseId", warehouse}, {"deviceId", nullptr},
                        {"operationType", type},  {"code", "SAY-01"},         {"referenceType", nullptr},
                        {"referenceId", nullptr}, {"note", nullptr},          {"metadata", Json::object()}};
        const ApiResult created = fx.send(kPost, fx.company(QStringLiteral("/handheld/sessions")), resolved(body));
        if (created.statusCode() != 201)
            qFatal("session not opened: %s", created.message().c_str());
        return textOf(member(created.data(), "id"));
    }

    // The slash is added only when something follows, so the path of the session itself does not
    // end in one.
    QString sessionPath(const QString &id, const QString &below = {})
    {
        return fx.company(QStringLiteral("/handheld/sessions/")) + id + (below.isEmpty() ? QString() : u'/' + below);
    }

    // Sends one scan and leaves the judgement to the caller; an accepted scan answers 201, not
    // 200.
    ApiResult scan(const QString &session, const QString &code, double quantity)
    {
        return fx.send(kPost, sessionPath(session, QStringLiteral("scans")),
                       Json{{"barcode", code.toStdString()}, {"quantity", quantity}, {"metadata", Json::object()}});
    }

    // A null postingKey leaves the member out of the body altogether instead of sending it as
    // null. That is how sessions other than counts are completed; a count without the key is
    // refused, as sessionRefusals checks.
    ApiResult complete(const QString &session, const char *postingKey, const QString &idempotencyKey = {})
    {
        Json body{{"note", nullptr}};
        if (postingKey)
            body["postingKey"] = postingKey;
        return fx.send(kPost, sessionPath(session, QStringLiteral("complete")), body, idempotencyKey);
    }

    Json session(const QString &id) { return fx.get(sessionPath(id)).data(); }

    // Looks the barcode up in the server's product records, so the tests do not depend on
    // particular numbers. A code no product has gives an empty string.
    QString barcodeOf(const char *productCode)
    {
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("products")))
            if (jsonText(member(row, "productCode")) == productCode)
                return textOf(member(row, "barcode"));
        return {};
    }
};

// Every pair's quantity now, against the one before plus its change.
void compareChanges(Postings &run, const std::map<QString, double> &before, const StockChanges &changes)
{
    // The keys are "warehouse/product" pairs. before has to hold each pair of changes, because
    // at() throws on a missing one; quantitiesOf with the same changes sees to that. The tolerance
    // absorbs rounding in sums of doubles. A failed QVERIFY2 marks the test as failed but returns
    // just from this helper, so the calling test runs on.
    for (const auto &[pair, change] : changes) {
        const double now = quantityOfPair(run.fx, pair);
        QVERIFY2(
            std::abs(now - (before.at(pair) + change)) < 1e-9,
            qPrintable(
                QStringLiteral("%1: %2 → %3, expected change %4").arg(pair).arg(before.at(pair)).arg(now).arg(change)));
    }
}

// Has to run before the first posting, as its result is the base compareChanges adds to. Pairs
// with an expected change of 0 are read as well, which is how a row states that a product must
// stay untouched.
std::map<QString, double> quantitiesOf(Postings &run, const StockChanges &changes)
{
    std::map<QString, double> before;
    for (const auto &[pair, change] : changes)
        before[pair] = quantityOfPair(run.fx, pair);
    return before;
}

} // namespace

// Each test with a _data function runs once per row of it, and no row relies on what another one
// posted. Most tests follow one pattern: read stock and counts, send requests, then compare the
// answer, the record and the stock.
class TestDevServerPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subcontractCreationChecksIds_data();
    void subcontractCreationChecksIds();
    void subcontractPostingsMoveStock_data();
    void subcontractPostingsMoveStock();
    void subcontractKeysPostOnce_data();
    void subcontractKeysPostOnce();
    void countPostsDifferences_data();
    void countPostsDifferences();
    void countPostingIsReversedOnce();
    void countKeyPostsOnce();
    void sessionRefusals_data();
    void sessionRefusals();
    void unknownOrLocalIdsAreRefused_data();
    void unknownOrLocalIdsAreRefused();
    void barcodeLookupTellsStock();
};

// Tells the two kinds of refusal apart. A well-formed id that the company does not hold answers
// 404. A missing required id, an id still local to a client ("offline:...") or a quantity that is
// not above zero answers 422.
void TestDevServerPostings::subcontractCreationChecksIds_data()
{
    QTest::addColumn<QString>("field"); // a key of the body, or "materials"/"outputs" for the line's
    QTest::addColumn<Json>("value");
    QTest::addColumn<int>("status");

    QTest::newRow("unknown supplier") << "supplierAccountId" << Json("00000000-0000-0000-0000-000000000001") << 404;
    // Null is refused for the warehouse but not for every id: the draft itself has a null work
    // order and is accepted by the tests that create it.
    QTest::newRow("no source warehouse") << "sourceWarehouseId" << Json(nullptr) << 422;
    QTest::newRow("unknown target warehouse")
        << "targetWarehouseId" << Json("00000000-0000-0000-0000-000000000002") << 404;
    QTest::newRow("unknown work order") << "workOrderId" << Json("00000000-0000-0000-0000-000000000003") << 404;
    QTest::newRow("supplier made offline") << "supplierAccountId" << Json("offline:1741000000000000") << 422;
    QTest::newRow("unknown material") << "materials"
                                      << Json{{"productId", "00000000-0000-0000-0000-000000000004"},
                                              {"quantitySent", 1}}
                                      << 404;
    QTest::newRow("material below zero") << "materials" << Json{{"productId", "$URN-001"}, {"quantitySent", -1}} << 422;
    // Zero is already too little for an output, so the limit lies above zero and not at it.
    QTest::newRow("output of nothing") << "outputs" << Json{{"productId", "$URN-005"}, {"quantityExpected", 0}} << 422;
}

void TestDevServerPostings::subcontractCreationChecksIds()
{
    QFETCH(QString, field);
    QFETCH(Json, value);
    QFETCH(int, status);
    Postings run;
    Json body = subcontractBody();
    // For the two line lists the value is a single line. It replaces the whole array, so the
    // draft's valid line cannot hide the refusal of the bad one.
    if (field == u"materials" || field == u"outputs")
        body[field.toStdString()] = Json::array({value});
    else
        body[field.toStdString()] = value;
    // Counted before the request, so that the last check can tell a clean refusal from one that
    // left a draft behind.
    const std::size_t before = run.fx.server.records(run.fx.companyId, QStringLiteral("subcontracts")).size();

    // The codes are resolved after the replacement, because a row's own value may hold one, such
    // as "$URN-001" in the line with quantity -1.
    const ApiResult answer = run.fx.send(kPost, run.fx.company(QStringLiteral("/subcontracts")), run.resolved(body));
    QCOMPARE(answer.statusCode(), status);
    QVERIFY(!answer.message().empty());
    QCOMPARE(run.fx.server.records(run.fx.companyId, QStringLiteral("subcontracts")).size(), before);
}

// steps and statuses run in parallel: statuses.at(i) is the answer expected to steps.at(i), so
// both lists need the same length. changes, status and received describe the state after the last
// step, refused steps included.
void TestDevServerPostings::subcontractPostingsMoveStock_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<StockChanges>("changes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("received");

    // The change of 0 for D01/URN-005 states that sending materials does not yet bring in any
    // output.
    QTest::newRow("materials sent") << QStringList{"send:p1"} << QList<int>{200}
                                    << StockChanges{{"D02/URN-001", -10}, {"D01/URN-005", 0}} << "MATERIAL_SENT" << 0.0;
    // 4 of the 10 expected have arrived, so the operation is PARTIAL; the 10 sent stay off the
    // source warehouse.
    QTest::newRow("part of the output received")
        << QStringList{"send:p1", "receive:r1:4"} << QList<int>{200, 200}
        << StockChanges{{"D02/URN-001", -10}, {"D01/URN-005", 4}} << "PARTIAL" << 4.0;
    // Receipts add up: 4 + 6 reaches the expected 10 and completes the operation. The second one
    // needs a receipt key of its own, since a repeated key posts nothing more.
    QTest::newRow("two receipts complete it")
        << QStringList{"send:p1", "receive:r1:4", "receive:r2:6"} << QList<int>{200, 200, 200}
        << StockChanges{{"D02/URN-001", -10}, {"D01/URN-005", 10}} << "COMPLETED" << 10.0;
    // The expected quantity is no upper limit for a receipt: 12.5 against 10 is taken in full, and
    // stock rises by 12.5, not by 10.
    QTest::newRow("more than expected completes it")
        << QStringList{"send:p1", "receive:r1:12.5"} << QList<int>{200, 200} << StockChanges{{"D01/URN-005", 12.5}}
        << "COMPLETED" << 12.5;
    // The refused receipt leaves the operation a DRAFT, with no output booked.
    QTest::newRow("no receipt before the materials left")
        << QStringList{"receive:r1:4"} << QList<int>{422} << StockChanges{{"D01/URN-005", 0}} << "DRAFT" << 0.0;
    // p2 is a new posting key, so this is a second send and not a repeat of the first. It is
    // refused, and the stock stays at -10 instead of -20.
    QTest::newRow("materials leave once") << QStringList{"send:p1", "send:p2"} << QList<int>{200, 422}
                                          << StockChanges{{"D02/URN-001", -10}} << "MATERIAL_SENT" << 0.0;
    // 10 of 10 completes the operation, and after that even a receipt of 1 under a new key is
    // refused.
    QTest::newRow("nothing received after completion")
        << QStringList{"send:p1", "receive:r1:10", "receive:r2:1"} << QList<int>{200, 200, 422}
        << StockChanges{{"D01/URN-005", 10}} << "COMPLETED" << 10.0;
}

// Runs a row's steps on a fresh draft, then checks the same outcome from three sides: the stock
// quantities, the operation as a client reads it, and the list of movements.
void TestDevServerPostings::subcontractPostingsMoveStock()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, statuses);
    QFETCH(StockChanges, changes);
    QFETCH(QString, status);
    QFETCH(double, received);
    Postings run;
    const QString id = run.createSubcontract();
    const Json draft = run.subcontract(id);
    // The client reads the warehouses and the supplier as maps, and the lines with their names.
    QCOMPARE(textOf(member(draft, "status")), QStringLiteral("DRAFT"));
    QCOMPARE(textOf(member(draft, "sourceWarehouse", "id")), idWhere(run.fx, "warehouses", "code", "D02"));
    QCOMPARE(textOf(member(draft, "targetWarehouse", "name")), QStringLiteral("Merkez Depo"));
    QVERIFY(!textOf(member(draft, "supplier", "name")).isEmpty());
    QVERIFY(!textOf(member(draft, "materials").at(0)["productName"]).isEmpty());
    // Taken after the draft exists and before the first step, so the comparison covers the steps
    // alone.
    const std::map<QString, double> before = quantitiesOf(run, changes);

    // Each answer is checked as it comes, and the failure text names the step, because a wrong
    // status early on would make the later figures meaningless.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const ApiResult answer = run.subcontractStep(id, steps.at(i));
        QVERIFY2(answer.statusCode() == statuses.at(i),
                 qPrintable(steps.at(i) + u' ' + QString::fromStdString(answer.message())));
    }

    compareChanges(run, before, changes);
    const Json record = run.subcontract(id);
    QCOMPARE(textOf(member(record, "status")), status);
    QCOMPARE(numberOf(member(record, "outputs").at(0)["quantityReceived"]), received);
    // Looking at the first step is enough: in the rows above a first send is accepted, and the one
    // row that starts with a receipt has it refused, so no materials leave.
    const bool sent = steps.first().startsWith(u"send");
    QCOMPARE(textOf(member(record, "materialPosting", "status")), sent ? QStringLiteral("POSTED") : QString());
    // With nothing received the status reads as empty text, not as some pending state.
    QCOMPARE(textOf(member(record, "receiptPostingStatus")), received > 0 ? QStringLiteral("POSTED") : QString());
    // One movement for the materials, one for each receipt, each naming the operation.
    int posted = 0;
    // A refused step must not leave a movement. The statuses 200, 200, 422 therefore stand for two
    // movements, whatever the refused step asked for.
    for (int code : statuses)
        posted += code == 200 ? 1 : 0;
    QCOMPARE(run.movements(), run.movementsBefore + std::size_t(posted));
    for (const Json &movement : run.fx.server.records(run.fx.companyId, QStringLiteral("stock/movements")))
        if (textOf(member(movement, "subcontractId")) == id) {
            // Movements of the operation that are not SUBCONTRACT_IN are taken to be the materials
            // going out. These must be exactly -10 with a unit cost of zero or none, while
            // receipts are positive and carry the 42.5 of their step.
            const bool in = textOf(member(movement, "movementType")) == u"SUBCONTRACT_IN";
            QCOMPARE(numberOf(member(movement, "unitCost")), in ? 42.5 : 0.0);
            QVERIFY(in ? numberOf(member(movement, "quantityDelta")) > 0
                       : numberOf(member(movement, "quantityDelta")) == -10);
        }
}

// Each step is sent twice. With the same idempotency key the second is a replay of one request;
// with a new key it is a new request that names a posting already made. Either way the change is
// expected once: -10, not -20.
void TestDevServerPostings::subcontractKeysPostOnce_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("sameIdempotencyKey");
    QTest::addColumn<QString>("pair");
    QTest::addColumn<double>("change");

    QTest::newRow("send replayed under its key") << "send:p1" << true << "D02/URN-001" << -10.0;
    QTest::newRow("send again under a new key, same posting key") << "send:p1" << false << "D02/URN-001" << -10.0;
    QTest::newRow("receipt replayed under its key") << "receive:r1:3" << true << "D01/URN-005" << 3.0;
    QTest::newRow("receipt again under a new key, same receipt key") << "receive:r1:3" << false << "D01/URN-005" << 3.0;
}

void TestDevServerPostings::subcontractKeysPostOnce()
{
    QFETCH(QString, step);
    QFETCH(bool, sameIdempotencyKey);
    QFETCH(QString, pair);
    QFETCH(double, change);
    Postings run;
    const QString id = run.createSubcontract();
    // A receipt is refused while the operation is a draft, so the materials leave first, under a
    // posting key of their own.
    if (step.startsWith(u"receive"))
        QCOMPARE(run.subcontractStep(id, QStringLiteral("send:p0")).statusCode(), 200);
    // Both figures are read after that preparing send. This is why the last check adds 1 to this
    // count and not to movementsBefore, which would miss the send's own movement.
    const double before = quantityOfPair(run.fx, pair);
    const std::size_t movements = run.movements();

    const ApiResult first = run.subcontractStep(id, step, QStringLiteral("korvane-1741000000000000-1"));
    const ApiResult again = run.subcontractStep(id, step,
                                                sameIdempotencyKey ? QStringLiteral("korvane-1741000000000000-1")
                                                                   : QStringLiteral("korvane-1741000000000000-2"));

    QCOMPARE(first.statusCode(), 200);
    // The repeat succeeds instead of being refused. That sets it apart from a send under another
    // posting key, which answers 422 in subcontractPostingsMoveStock.
    QCOMPARE(again.statusCode(), 200);
    // The repeat must also describe the same state: were the receipt of 3 added again, the
    // received quantity in outputs would differ between the two answers.
    QCOMPARE(dumped(member(again.data(), "status")), dumped(member(first.data(), "status")));
    QCOMPARE(dumped(member(again.data(), "outputs")), dumped(member(first.data(), "outputs")));
    QCOMPARE(quantityOfPair(run.fx, pair), before + change);
    QCOMPARE(run.movements(), movements + 1);
}

// counted holds the balance expected after completion, not a change. NaN marks a pair that must
// keep the quantity it had, which cannot be written down here because the row does not know it.
void TestDevServerPostings::countPostsDifferences_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("scans");    // "<product code>:<quantity>", read by its barcode
    QTest::addColumn<StockChanges>("counted"); // pair -> quantity counted; NaN: left as it was

    // 5 + 3 makes a count of 8, and 8 becomes the balance; it is not added to what the warehouse
    // held.
    QTest::newRow("two scans of one product add up")
        << "COUNT"
        << "D02" << QStringList{"URN-001:5", "URN-001:3"} << StockChanges{{"D02/URN-001", 8}};
    // Without an earlier balance in D03, the whole 7.25 is the difference to post.
    QTest::newRow("a product the warehouse did not hold")
        << "COUNT"
        << "D03" << QStringList{"URN-001:7.25"} << StockChanges{{"D03/URN-001", 7.25}};
    // A product left out of the count is not taken to be counted as zero: URN-001 keeps its
    // quantity although its warehouse was counted.
    QTest::newRow("an unscanned product keeps its balance")
        << "COUNT"
        << "D02" << QStringList{"URN-004:2"} << StockChanges{{"D02/URN-004", 2}, {"D02/URN-001", qQNaN()}};
    QTest::newRow("a picking moves nothing")
        << "PICK"
        << "D02" << QStringList{"URN-001:5"} << StockChanges{{"D02/URN-001", qQNaN()}};
    QTest::newRow("a goods-receipt scan moves nothing")
        << "RECEIVE"
        << "D02" << QStringList{"URN-001:5"} << StockChanges{{"D02/URN-001", qQNaN()}};
}

// Opens a session, sends the row's scans, completes it and compares balances, movements and the
// posting's own figures. Types other than COUNT take the same path but must end with no posting
// and no movement.
void TestDevServerPostings::countPostsDifferences()
{
    QFETCH(QString, type);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, scans);
    QFETCH(StockChanges, counted);
    Postings run;
    // The temporary strings behind constData() and c_str() live until the end of this statement,
    // which covers the call. Keeping one of the pointers in a variable would leave it dangling.
    const QString session = run.openSession(type.toLatin1().constData(), ("$" + warehouse.toStdString()).c_str());
    std::map<QString, double> before;
    for (const auto &[pair, quantity] : counted)
        before[pair] = quantityOfPair(run.fx, pair);
    for (const QString &entry : scans) {
        // "URN-001:5" is cut at the colon: the first section gives the product whose barcode is
        // sent, the rest the quantity.
        const ApiResult scanned = run.scan(session, run.barcodeOf(entry.section(u':', 0, 0).toLatin1().constData()),
                                           entry.section(u':', 1).toDouble());
        QVERIFY2(scanned.statusCode() == 201, scanned.message().c_str());
    }
    // Scans are counted, not products: the two scans of URN-001 give 2.
    QCOMPARE(numberOf(member(run.session(session), "scanCount")), double(scans.size()));

    // Only a count is given a posting key, because only a count posts stock.
    const ApiResult done = run.complete(session, type == u"COUNT" ? "8f1f1a2e-5b7c-4d47-9a53-1d2a3b4c5d6e" : nullptr);
    QVERIFY2(done.statusCode() == 200, done.message().c_str());

    int moved = 0;
    for (const auto &[pair, quantity] : counted) {
        const double now = quantityOfPair(run.fx, pair);
        // NaN compares unequal to itself, so it has to be recognised with qIsNaN before the
        // comparison below.
        const double expected = qIsNaN(quantity) ? before[pair] : quantity;
        QVERIFY2(now == expected, qPrintable(QStringLiteral("%1: %2, expected %3").arg(pair).arg(now).arg(expected)));
        // A movement is expected only where the count differs from the old balance. A product
        // counted at exactly the quantity it had adds none.
        moved += !qIsNaN(quantity) && quantity != before[pair] ? 1 : 0;
    }
    QCOMPARE(run.movements(), run.movementsBefore + std::size_t(moved));
    const Json record = run.session(session);
    QCOMPARE(textOf(member(record, "status")), QStringLiteral("COMPLETED"));
    const Json &postings = member(record, "postings");
    QCOMPARE(int(postings.size()), type == u"COUNT" ? 1 : 0);
    // The posting is looked into only for counts: for the other types the array is empty and has
    // no element 0.
    if (type == u"COUNT") {
        QCOMPARE(textOf(member(postings.at(0), "status")), QStringLiteral("POSTED"));
        QVERIFY(!textOf(member(postings.at(0), "postedAt")).isEmpty());
        const Json &line = member(postings.at(0), "lines").at(0);
        // The difference is counted minus system quantity, so a shortage is negative: 8 counted
        // where the system held 20 would give -12.
        QCOMPARE(numberOf(member(line, "differenceQuantity")),
                 numberOf(member(line, "countedQuantity")) - numberOf(member(line, "systemQuantity")));
    }
}

// Counts a known surplus, reverses the posting and tries to reverse it again. The session has to
// be completed first, because the reversal needs the id of the posting that completion makes.
void TestDevServerPostings::countPostingIsReversedOnce()
{
    Postings run;
    const QString session = run.openSession("COUNT");
    const double before = quantityOfPair(run.fx, QStringLiteral("D02/URN-001"));
    // Scanning before + 4 makes the difference exactly +4 whatever the stock was, so there is
    // something to reverse.
    QCOMPARE(run.scan(session, run.barcodeOf("URN-001"), before + 4).statusCode(), 201);
    QCOMPARE(run.complete(session, "c0a80101-0000-4000-8000-000000000001").statusCode(), 200);
    QCOMPARE(quantityOfPair(run.fx, QStringLiteral("D02/URN-001")), before + 4);
    const QString posting = textOf(member(run.session(session), "postings").at(0)["id"]);
    const QString reversePath =
        run.sessionPath(session, QStringLiteral("postings/") + posting + QStringLiteral("/reverse"));

    // A reason of one character is refused and nothing moves.
    QCOMPARE(run.fx.send(kPost, reversePath, Json{{"reason", " x "}}).statusCode(), 422);
    // The refused attempt must leave both the stock and the posting as they were; the valid
    // reversal right after it depends on that.
    QCOMPARE(quantityOfPair(run.fx, QStringLiteral("D02/URN-001")), before + 4);

    const ApiResult reversed = run.fx.send(kPost, reversePath, Json{{"reason", "Yanlış raf sayıldı"}});
    QVERIFY2(reversed.statusCode() == 200, reversed.message().c_str());
    QCOMPARE(quantityOfPair(run.fx, QStringLiteral("D02/URN-001")), before);
    const Json record = run.session(session);
    QCOMPARE(textOf(member(record, "postings").at(0)["status"]), QStringLiteral("REVERSED"));
    // Reversing the posting changes the session too: its status goes from COMPLETED to REVERSED
    // along with the posting's.
    QCOMPARE(textOf(member(record, "status")), QStringLiteral("REVERSED"));

    // Taken back once only; the movements list both legs.
    const ApiResult again = run.fx.send(kPost, reversePath, Json{{"reason", "Yanlış raf sayıldı"}});
    QCOMPARE(again.statusCode(), 422);
    // The code shows that the second attempt fails because of the state reached, not because of
    // its reason, which is the same text that was accepted before.
    QCOMPARE(again.codeText(), std::string("INVALID_STATUS_TRANSITION"));
    QCOMPARE(quantityOfPair(run.fx, QStringLiteral("D02/URN-001")), before);
    // The reversal adds a movement and does not delete the first: +4 and -4 make two, while the
    // balance is back where it began.
    QCOMPARE(run.movements(), run.movementsBefore + 2);
    // A reversed session can be archived.
    QCOMPARE(run.fx.send(kPost, run.sessionPath(session, QStringLiteral("archive")), Json{{"reason", "Dönem sonu"}})
                 .statusCode(),
             200);
}

// Completes one count four times. The first posts; a replay and a new request with the same
// posting key return that posting; another posting key is refused, since the session is already
// completed. The order matters, as the last three rely on the first having gone through.
void TestDevServerPostings::countKeyPostsOnce()
{
    Postings run;
    const QString session = run.openSession("COUNT");
    const double before = quantityOfPair(run.fx, QStringLiteral("D02/URN-001"));
    QCOMPARE(run.scan(session, run.barcodeOf("URN-001"), 3).statusCode(), 201);

    const ApiResult first =
        run.complete(session, "c0a80101-0000-4000-8000-000000000002", QStringLiteral("korvane-1-1"));
    const ApiResult replayed =
        run.complete(session, "c0a80101-0000-4000-8000-000000000002", QStringLiteral("korvane-1-1"));
    const ApiResult sameKeyNewRequest =
        run.complete(session, "c0a80101-0000-4000-8000-000000000002", QStringLiteral("korvane-1-2"));
    const ApiResult otherKey =
        run.complete(session, "c0a80101-0000-4000-8000-000000000003", QStringLiteral("korvane-1-3"));

    QCOMPARE(first.statusCode(), 200);
    QCOMPARE(replayed.statusCode(), 200);
    QCOMPARE(dumped(member(replayed.data(), "postings")), dumped(member(first.data(), "postings")));
    QCOMPARE(sameKeyNewRequest.statusCode(), 200);
    QCOMPARE(dumped(member(sameKeyNewRequest.data(), "postings")), dumped(member(first.data(), "postings")));
    QCOMPARE(otherKey.statusCode(), 422);
    QCOMPARE(quantityOfPair(run.fx, QStringLiteral("D02/URN-001")), 3.0);
    // Guards the test itself: had the stock been 3 already, the count would have had no difference
    // to post, and the balance of 3 above would prove nothing.
    QVERIFY(before != 3.0);
    // Four requests, three of them successful, but one movement and one posting.
    QCOMPARE(run.movements(), run.movementsBefore + 1);
    QCOMPARE(int(member(run.session(session), "postings").size()), 1);
}

// before brings the session into the state the refused request needs. The code column matters
// because most rows answer 422: it separates a bad request (VALIDATION_ERROR) from a good one at
// the wrong time (INVALID_STATUS_TRANSITION).
void TestDevServerPostings::sessionRefusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("before"); // steps that go through: "scan", "complete", "cancel"
    QTest::addColumn<QString>("verb");
    QTest::addColumn<Json>("body"); // "$barcode": URN-001's barcode
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // The barcode is known only once a server runs, so the rows carry a placeholder that the test
    // replaces.
    const Json scanBody{{"barcode", "$barcode"}, {"quantity", 1.0}};
    QTest::newRow("unknown barcode") << "COUNT" << QStringList{} << "scans"
                                     << Json{{"barcode", "0000000000000"}, {"quantity", 1.0}} << 404
                                     << "BARCODE_NOT_FOUND";
    QTest::newRow("scan of nothing") << "COUNT" << QStringList{} << "scans"
                                     << Json{{"barcode", "$barcode"}, {"quantity", 0.0}} << 422 << "VALIDATION_ERROR";
    QTest::newRow("blank barcode") << "COUNT" << QStringList{} << "scans" << Json{{"barcode", "  "}, {"quantity", 1.0}}
                                   << 422 << "VALIDATION_ERROR";
    QTest::newRow("scan after completion")
        << "PICK" << QStringList{"scan", "complete"} << "scans" << scanBody << 422 << "INVALID_STATUS_TRANSITION";
    QTest::newRow("complete without scans")
        << "PICK" << QStringList{} << "complete" << Json{{"note", nullptr}} << 422 << "VALIDATION_ERROR";
    // The scan is there so that the missing key is the reason for the refusal; without it the
    // session would be refused for having no scans.
    QTest::newRow("count without a posting key")
        << "COUNT" << QStringList{"scan"} << "complete" << Json{{"note", nullptr}} << 422 << "VALIDATION_ERROR";
    // The body carries a posting key, so it is the cancelled state that is refused and not a
    // missing key.
    QTest::newRow("complete a cancelled session") << "COUNT" << QStringList{"scan", "cancel"} << "complete"
                                                  << Json{{"postingKey", "k"}} << 422 << "INVALID_STATUS_TRANSITION";
    QTest::newRow("cancel a completed session") << "PICK" << QStringList{"scan", "complete"} << "cancel"
                                                << Json{{"reason", "Vazgeçildi"}} << 422 << "INVALID_STATUS_TRANSITION";
    QTest::newRow("archive an open session")
        << "PICK" << QStringList{} << "archive" << Json{{"reason", "Eski"}} << 422 << "INVALID_STATUS_TRANSITION";
    QTest::newRow("cancel without a reason")
        << "PICK" << QStringList{} << "cancel" << Json{{"reason", ""}} << 422 << "VALIDATION_ERROR";
}

// Brings a session into the row's state, sends one request that must be refused and checks that
// the session and all balances read the same as before it.
void TestDevServerPostings::sessionRefusals()
{
    QFETCH(QString, type);
    QFETCH(QStringList, before);
    QFETCH(QString, verb);
    QFETCH(Json, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    Postings run;
    const QString session = run.openSession(type.toLatin1().constData());
    const QString barcode = run.barcodeOf("URN-001");
    for (const QString &step : before) {
        // Any step other than "scan" and "complete" is used as the verb itself, with a reason in
        // the body; in the rows above that is "cancel". Completion gets a posting key for picking
        // sessions too, which the server accepts.
        const ApiResult done = step == u"scan"       ? run.scan(session, barcode, 1)
                               : step == u"complete" ? run.complete(session, "c0a80101-0000-4000-8000-000000000004")
                                                     : run.fx.send(kPost, run.sessionPath(session, step),
                                                                   Json{{"reason", "Hatalı açıldı"}});
        QVERIFY2(done.success(), qPrintable(step + u' ' + QString::fromStdString(done.message())));
    }
    // Only the placeholder is replaced. The unknown and the blank barcode have to reach the server
    // as they are, and bodies without a barcode stay without one.
    if (jsonMember(body, "barcode") == Json("$barcode"))
        body["barcode"] = barcode.toStdString();
    // Read after the preparing steps, so that their scans and postings are not taken for effects
    // of the refused request.
    const Json sessionBefore = run.session(session);
    const std::vector<Json> balances = run.fx.server.records(run.fx.companyId, QStringLiteral("stock/balances"));

    const ApiResult answer = run.fx.send(kPost, run.sessionPath(session, verb), body);
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
    QVERIFY(!answer.message().empty());
    // The whole session is compared as text, so a stray scan, a changed status or a new posting
    // would show without naming the field.
    QCOMPARE(dumped(run.session(session)), dumped(sessionBefore));
    QCOMPARE(dumped(Json(run.fx.server.records(run.fx.companyId, QStringLiteral("stock/balances")))),
             dumped(Json(balances)));
}

// Where an id stands decides the answer. In the path, an unknown id and an offline one both give
// 404. In the body, an unknown id gives 404, but an offline one gives 422.
void TestDevServerPostings::unknownOrLocalIdsAreRefused_data()
{
    QTest::addColumn<QString>("path"); // "$session": an open count session with one scan
    QTest::addColumn<Json>("body");
    QTest::addColumn<int>("status");

    const Json send{{"confirmStockPosting", true}, {"postingKey", "p1"}};
    const Json receive{{"confirmStockPosting", true},
                       {"receiptKey", "r1"},
                       {"items", Json::array({Json{{"productId", "$URN-005"}, {"quantity", 1}}})}};
    QTest::newRow("send for an unknown operation")
        << "/subcontracts/00000000-0000-0000-0000-000000000009/send-materials" << send << 404;
    QTest::newRow("send for one made offline")
        << "/subcontracts/offline:1741000000000005/send-materials" << send << 404;
    QTest::newRow("receipt for an unknown operation")
        << "/subcontracts/00000000-0000-0000-0000-000000000009/receive" << receive << 404;
    // Both ids are bad here: the operation is unknown and the product is local. The expected 422
    // means the local id in the body is refused before the operation is looked up.
    QTest::newRow("receipt of a product made offline")
        << "/subcontracts/00000000-0000-0000-0000-000000000009/receive"
        << Json{{"confirmStockPosting", true},
                {"receiptKey", "r1"},
                {"items", Json::array({Json{{"productId", "offline:17"}, {"quantity", 1}}})}}
        << 422;
    QTest::newRow("scan into an unknown session") << "/handheld/sessions/00000000-0000-0000-0000-000000000009/scans"
                                                  << Json{{"barcode", "8696685192515"}, {"quantity", 1.0}} << 404;
    QTest::newRow("complete a session made offline")
        << "/handheld/sessions/offline:1741000000000006/complete" << Json{{"postingKey", "k"}} << 404;
    // The session is real and open, so the 404 is about the posting alone.
    QTest::newRow("reverse an unknown posting")
        << "/handheld/sessions/$session/postings/00000000-0000-0000-0000-000000000009/reverse"
        << Json{{"reason", "Hata"}} << 404;
    QTest::newRow("session in a warehouse made offline")
        << "/handheld/sessions"
        << Json{{"warehouseId", "offline:1741000000000007"}, {"operationType", "COUNT"}, {"code", "S"}} << 422;
    QTest::newRow("session on an unknown device") << "/handheld/sessions"
                                                  << Json{{"warehouseId", "$D02"},
                                                          {"deviceId", "00000000-0000-0000-0000-000000000009"},
                                                          {"operationType", "COUNT"},
                                                          {"code", "S"}}
                                                  << 404;
    QTest::newRow("device with an unknown default warehouse")
        << "/handheld/devices"
        << Json{{"defaultWarehouseId", "00000000-0000-0000-0000-000000000009"},
                {"code", "EL-1"},
                {"name", "El terminali"}}
        << 404;
    QTest::newRow("session in an unknown warehouse")
        << "/handheld/sessions"
        << Json{{"warehouseId", "00000000-0000-0000-0000-000000000009"}, {"operationType", "COUNT"}, {"code", "S"}}
        << 404;
}

// Sends a single request that must fail and checks that no record, session or stock change
// remains. The status alone would not show that something was stored before the refusal.
void TestDevServerPostings::unknownOrLocalIdsAreRefused()
{
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(int, status);
    Postings run;
    // The session is made before the counts below are taken, otherwise it would look like
    // something the refused request left behind.
    if (path.contains(u"$session")) {
        const QString session = run.openSession("COUNT");
        QCOMPARE(run.scan(session, run.barcodeOf("URN-001"), 1).statusCode(), 201);
        path.replace(QStringLiteral("$session"), session);
    }
    // Collections are named without the leading slash: "/handheld/sessions" is counted as
    // "handheld/sessions". For a longer path this is the place where a record would turn up if the
    // server simply stored what was posted.
    const QString below = path.mid(1);
    const auto count = [&](const QString &collection) {
        return run.fx.server.records(run.fx.companyId, collection).size();
    };
    const std::size_t underPath = count(below);
    const std::size_t subcontracts = count(QStringLiteral("subcontracts"));
    const std::size_t sessions = count(QStringLiteral("handheld/sessions"));
    const std::vector<Json> balances = run.fx.server.records(run.fx.companyId, QStringLiteral("stock/balances"));

    // Resolving turns codes such as "$D02" into real ids, so the one bad id of a row is what gets
    // refused.
    const ApiResult answer = run.fx.send(kPost, run.fx.company(path), run.resolved(body));
    QCOMPARE(answer.statusCode(), status);
    QVERIFY(!answer.success());
    // Nothing was made on the way: no record under the refused path, no session, no stock.
    QCOMPARE(count(below), underPath);
    QCOMPARE(count(QStringLiteral("subcontracts")), subcontracts);
    QCOMPARE(count(QStringLiteral("handheld/sessions")), sessions);
    QCOMPARE(dumped(Json(run.fx.server.records(run.fx.companyId, QStringLiteral("stock/balances")))),
             dumped(Json(balances)));
}

// Looks a product up by barcode for one warehouse and compares the stock in the answer with the
// balance record.
void TestDevServerPostings::barcodeLookupTellsStock()
{
    Postings run;
    const QString warehouse = idWhere(run.fx, "warehouses", "code", "D02");
    const QString barcode = run.barcodeOf("URN-001");
    const ApiResult found = run.fx.get(run.fx.company(QStringLiteral("/handheld/barcodes/")) + barcode,
                                       {{QStringLiteral("warehouseId"), warehouse}});
    QVERIFY2(found.success(), found.message().c_str());
    QCOMPARE(textOf(member(found.data(), "product", "productCode")), QStringLiteral("URN-001"));
    QCOMPARE(numberOf(member(found.data(), "stock", "quantity")),
             quantityOfPair(run.fx, QStringLiteral("D02/URN-001")));
    // Available is the quantity less what is reserved: 10 held with 3 reserved would give 7. A
    // balance without a reserved quantity counts as 0 reserved, through numberOf.
    QCOMPARE(numberOf(member(found.data(), "stock", "availableQuantity")),
             quantityOfPair(run.fx, QStringLiteral("D02/URN-001"))
                 - numberOf(member(devstock::balanceRow(run.fx, warehouse,
                                                        idWhere(run.fx, "products", "productCode", "URN-001")),
                                   "reservedQuantity")));
    // An unknown barcode is a 404, as it is when scanned into a session, and not a success with an
    // empty product.
    QCOMPARE(run.fx.get(run.fx.company(QStringLiteral("/handheld/barcodes/0000000000000"))).statusCode(), 404);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerPostings)

} // namespace tst_devserverpostings
#include "tst_devserverpostings.moc"
