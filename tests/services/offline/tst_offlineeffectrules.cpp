// The pure rules of what pending postings do to other resources: numbers, record lookup, the
// stock deltas of each document kind, account balance deltas, work-order consumption and
// subcontract receipts, and that an effect a record already holds is not added again.
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlinePathDecisions.h"
#include "services/offline/offlineProductionProgress.h"
#include "services/offline/offlineStockDeltas.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

#include <cmath>

namespace tst_offlineeffectrules {

using namespace korvane;

namespace {

// Parses the JSON literals of the tables, so that expected values can be written as they would
// look in a record.
Json j(const char *text) { return Json::parse(text); }

// Builds a pending change with just the parts these rules read. The default id m1 matters where
// effects are noted by id: two changes that should both count need different ids.
OfflineMutationRecord row(const QString &method, const QString &path, const Json &body = Json::object(),
                          const QString &mutationId = QStringLiteral("m1"))
{
    OfflineMutationRecord record;
    record.mutationId = mutationId;
    record.method = method;
    record.path = path;
    // A body that is not an object is left out, so the record then keeps its default body.
    if (body.is_object())
        record.body = body;
    return record;
}

// [[warehouse, product, quantity], …]
Json deltasAsJson(const std::vector<StockDelta> &deltas)
{
    // The order of the deltas is kept and no two are merged, so the tables check the order and the
    // number of deltas as well as their sums.
    Json out = Json::array();
    for (const StockDelta &d : deltas)
        out.push_back(Json::array({d.warehouseId.toStdString(), d.productId.toStdString(), d.quantityDelta}));
    return out;
}

// Deltas are doubles: whole numbers of a table are written as such for comparing.
Json withDoubles(const Json &value)
{
    // Converts numbers at any depth of nested lists. Objects are returned as they are, so numbers
    // inside them stay whole.
    if (value.is_number())
        return value.get<double>();
    if (!value.is_array())
        return value;
    Json out = Json::array();
    for (const Json &element : value)
        out.push_back(withDoubles(element));
    return out;
}

// The record of `data` with the id; null when there is none.
Json recordWith(const Json &data, const char *id)
{
    // Finds the record with the same search that entitySearch() tests, so a fault in that search
    // would show up in the tests using this helper too.
    return findEntityInData(data, QString::fromLatin1(id)).value_or(Json());
}

} // namespace

// The tables follow the course of a posting: reading numbers and finding records, recognising the
// posting, working out its deltas, and applying them to cached data. When several tests fail
// together, the earliest stage is the best place to look.
class TestOfflineEffectRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void entitySearch_data();
    void entitySearch();
    void companyPrefixOfPath_data();
    void companyPrefixOfPath();

    void crossResourceStepsToldFromTheRow_data();
    void crossResourceStepsToldFromTheRow();
    void stockPostingsAreRecognised_data();
    void stockPostingsAreRecognised();
    void stockDeltasByKind_data();
    void stockDeltasByKind();
    void stockDeltasMoveMatchingBalanceRows();
    void postingAndReversalCancel();

    void balanceDeltasByKind_data();
    void balanceDeltasByKind();
    void balanceSides_data();
    void balanceSides();
    void balanceDeltasLeaveOtherRecords();

    void workOrderConsumption_data();
    void workOrderConsumption();
    void subcontractReceipts_data();
    void subcontractReceipts();

    void effectsAlreadyHeldAreNotAddedAgain();
    void aDayOfStockChangesCountsEachOnce_data();
    void aDayOfStockChangesCountsEachOnce();

private:
    // Qt Test runs the slots on one object, so decisions made for one row are still held when a
    // later row has the same method and path. A local variable would start empty for each row and
    // leave reuse untested.
    OfflinePathDecisions m_kept; // across the rows of a table
};

// Whatever cannot be read as a finite number gives 0 instead of an error, so a bad figure in one
// record cannot stop a read.
void TestOfflineEffectRules::numbers_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("the number 3") << Json(3) << 3.0;
    QTest::newRow("a fraction") << Json(2.25) << 2.25;
    QTest::newRow("text 2.5") << Json("2.5") << 2.5;
    // Blanks and tabs around the digits are dropped before reading.
    QTest::newRow("text 7 with spaces around") << Json(" 7 \t") << 7.0;
    QTest::newRow("signed text with exponent") << Json("-1.5e2") << -150.0;
    QTest::newRow("leading point") << Json(".5") << 0.5;
    // A comma makes the whole text unreadable. The result is 0, not the 2 that reading up to the
    // comma would give.
    QTest::newRow("decimal comma 2,5 counts as 0") << Json("2,5") << 0.0;
    QTest::newRow("thousands point and comma") << Json("1.000,50") << 0.0;
    QTest::newRow("none") << Json() << 0.0;
    // A truth value is not a number here, so true does not become 1.
    QTest::newRow("true") << Json(true) << 0.0;
    QTest::newRow("empty text") << Json("") << 0.0;
    QTest::newRow("words") << Json("on") << 0.0;
    // Hexadecimal is refused, although some text conversions would read this as 16.
    QTest::newRow("hex") << Json("0x10") << 0.0;
    QTest::newRow("not a number") << Json("NaN") << 0.0;
    QTest::newRow("infinity") << Json("Infinity") << 0.0;
    // An overflow gives 0 and not infinity, which would otherwise spread into each sum it is added
    // to.
    QTest::newRow("too large for a double") << Json("1e999") << 0.0;
    // A list of one number is not unwrapped.
    QTest::newRow("a list") << j("[1]") << 0.0;
    QTest::newRow("a map") << j(R"({"value": 1})") << 0.0;
}

void TestOfflineEffectRules::numbers()
{
    QFETCH(Json, value);
    QFETCH(double, expected);
    // QCOMPARE lets doubles differ by a tiny relative amount, but against an expected 0.0 only an
    // exact zero passes.
    QCOMPARE(offlineNumber(value), expected);
}

// The search goes from the outside in and from first to last, and the first match wins.
void TestOfflineEffectRules::entitySearch_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("expected");
    QTest::newRow("a list element") << j(R"({"items": [{"id": "a"}, {"id": "b", "n": 2}]})") << "b"
                                    << j(R"({"id": "b", "n": 2})");
    // Both records have the id x. The outer one is tested before its members are searched, so it
    // is returned whole, with the inner one inside.
    QTest::newRow("the outer record before a nested one") << j(R"([{"id": "x", "inner": {"id": "x", "n": 1}}])") << "x"
                                                          << j(R"({"id": "x", "inner": {"id": "x", "n": 1}})");
    QTest::newRow("the earlier of two") << j(R"([{"id": "x", "n": 1}, {"id": "x", "n": 2}])") << "x"
                                        << j(R"({"id": "x", "n": 1})");
    // The search goes down through maps under any key as well as through lists, so the line inside
    // the order is found.
    QTest::newRow("deep inside a record")
        << j(R"({"order": {"lines": [{"id": "l1"}]}})") << "l1" << j(R"({"id": "l1"})");
    // The id is compared as text, yet the record is returned untouched, with its numeric 7.
    QTest::newRow("a numeric id as text") << j(R"([{"id": 7}])") << "7" << j(R"({"id": 7})");
    // Ids are compared exactly, unlike the fixed words of a path, which match in any case.
    QTest::newRow("ids keep their case") << j(R"([{"id": "INV-1"}])") << "inv-1" << Json();
    // A missing id is not the same as an empty one; otherwise a lookup with no id would hit the
    // first record without one.
    QTest::newRow("a record without id matches nothing") << j(R"([{"name": "a"}])") << "" << Json();
    QTest::newRow("not found") << j(R"({"items": []})") << "a" << Json();
    // A bare text equal to the id is not a record.
    QTest::newRow("plain value") << Json("a") << "a" << Json();
}

void TestOfflineEffectRules::entitySearch()
{
    QFETCH(Json, data);
    QFETCH(QString, id);
    QFETCH(Json, expected);
    // Not found becomes a JSON null, as the table writes it.
    QCOMPARE_JSON(findEntityInData(data, id).value_or(Json()), expected);
}

// The prefix is the first two segments without a closing slash, or empty when the path does not
// begin with a company and its id.
void TestOfflineEffectRules::companyPrefixOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("company path") << "/companies/c1/invoices/i1/post"
                                  << "/companies/c1";
    // The id is given back as sent; lowering it would make the path name another company.
    QTest::newRow("company keeps its case") << "/companies/Cx-9/stock/balances"
                                            << "/companies/Cx-9";
    QTest::newRow("company alone") << "/companies/c1"
                                   << "/companies/c1";
    QTest::newRow("no company") << "/invoices/i1/post"
                                << "";
    // The word alone, with no id after it, is the list of companies and gives no prefix.
    QTest::newRow("company list") << "/companies"
                                  << "";
    // The word counts only as the first segment, not further along the path.
    QTest::newRow("not at the start") << "/x/companies/c1"
                                      << "";
}

void TestOfflineEffectRules::companyPrefixOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(companyPrefix(path), expected);
}

// Tells whether a pending row could alter what is read at `read`, from the row and the path alone,
// without the cached data. True means that it may, not that it will.
void TestOfflineEffectRules::crossResourceStepsToldFromTheRow_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("mayChange");
    const QString accounts = QStringLiteral("/companies/c1/accounts");
    const QString stock = QStringLiteral("/companies/c1/stock/balances");
    const QString post = QStringLiteral("POST");
    // False although the new account belongs in this very list: the question here is about effects
    // on other resources, not a row's change to its own.
    QTest::newRow("new account over the account list")
        << post << accounts << j(R"({"accountName":"A"})") << accounts << false;
    QTest::newRow("edit over the account list")
        << QStringLiteral("PATCH") << accounts + QLatin1String("/a1") << j(R"({"city":"X"})") << accounts << false;
    // The invoice is stored elsewhere, but posting it can move the balance of an account in this
    // list.
    QTest::newRow("invoice posting over the account list")
        << post << QStringLiteral("/companies/c1/invoices/i1/post") << j("{}") << accounts << true;
    QTest::newRow("collection over an account balance")
        << post << accounts + QLatin1String("/a1/collections") << j(R"({"amount":5})")
        << accounts + QLatin1String("/a1/balance") << true;
    // The same collection that may change an account balance moves no goods, so the answer depends
    // on the pair of row and read.
    QTest::newRow("collection over the stock list")
        << post << accounts + QLatin1String("/a1/collections") << j(R"({"amount":5})") << stock << false;
    QTest::newRow("stock movement over the stock list")
        << post << QStringLiteral("/companies/c1/stock/movements") << j(R"({"quantityDelta":2})") << stock << true;
    QTest::newRow("stock movement over the account list")
        << post << QStringLiteral("/companies/c1/stock/movements") << j(R"({"quantityDelta":2})") << accounts << false;
    // For work orders and subcontracts the path being read decides: even an account edit with an
    // empty body gives true.
    QTest::newRow("any row over work orders") << QStringLiteral("PATCH") << accounts + QLatin1String("/a1") << j("{}")
                                              << QStringLiteral("/companies/c1/work-orders") << true;
    QTest::newRow("any row over a subcontract") << QStringLiteral("PATCH") << accounts + QLatin1String("/a1") << j("{}")
                                                << QStringLiteral("/companies/c1/subcontracts/s1") << true;
    // This and the next row have the same method, path and read and differ in the body alone. The
    // answer therefore cannot be kept by method and path without looking at the body again.
    QTest::newRow("creation naming a warehouse")
        << post << QStringLiteral("/companies/c1/work-orders") << j(R"({"warehouseId":"w1"})")
        << QStringLiteral("/companies/c1/products") << true;
    // The value w1 is the same, but under the key "note" it is no reference to a warehouse.
    QTest::newRow("the same creation naming nothing")
        << post << QStringLiteral("/companies/c1/work-orders") << j(R"({"note":"w1"})")
        << QStringLiteral("/companies/c1/products") << false;
    // The warehouse map is there beside its id, so nothing has to be filled in from elsewhere.
    QTest::newRow("creation with the warehouse's label already")
        << post << QStringLiteral("/companies/c1/quotes") << j(R"({"warehouseId":"w1","warehouse":{"id":"w1"}})")
        << QStringLiteral("/companies/c1/quotes") << false;
    // Naming a warehouse counts for a creation, not for an edit of an existing record.
    QTest::newRow("edit naming a warehouse")
        << QStringLiteral("PATCH") << QStringLiteral("/companies/c1/quotes/q1") << j(R"({"warehouseId":"w1"})")
        << QStringLiteral("/companies/c1/quotes") << false;
    // Method and fixed path words are matched in any case, and the terminal is named by a number
    // instead of a text.
    QTest::newRow("sale made offline, any case")
        << QStringLiteral("post") << QStringLiteral("/companies/c1/POS/Sales") << j(R"({"terminalId":7})")
        << QStringLiteral("/companies/c1/pos/sales") << true;
}

void TestOfflineEffectRules::crossResourceStepsToldFromTheRow()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(QString, read);
    QFETCH(bool, mayChange);
    // Here the decisions about method and path are worked out afresh; the line below takes them
    // from m_kept. Both must give the same answer, or a read with kept decisions would differ from
    // one without.
    QCOMPARE(offlineCrossResourceMayChange(row(method, path, body), read), mayChange);
    // With the decisions of method and path kept across the rows, as a read keeps them.
    QCOMPARE(offlineCrossResourceMayChange(row(method, path, body), read, *m_kept.of(method, path)), mayChange);
}

// A posting is recognised by its method and the end of its path. The result says which kind it is
// and which document must be looked up, in which list, before its deltas can be worked out.
void TestOfflineEffectRules::stockPostingsAreRecognised_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    // Kept as an int so that 0 can mean "no posting", which requires that no kind used in this
    // table has the value 0.
    QTest::addColumn<int>("kind"); // 0: none
    // The list in which the document is looked up. Its fixed words are in lower case whatever the
    // row had, while the company id stays as sent.
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("documentId");
    // Filled for the kinds that cover two directions, such as an invoice posted or reversed. Kinds
    // that say the direction by themselves, such as a usage reversal, leave it empty.
    QTest::addColumn<QString>("action");

    // Three rules in one row: "Invoices" is lowered in the list path, the ids C1 and INV-7 keep
    // their capitals, and the action "POST" comes out as "post".
    QTest::newRow("invoice id with capitals kept as sent") << "POST"
                                                           << "/companies/C1/Invoices/INV-7/POST" << Json::object()
                                                           << int(StockPostingKind::Invoice) << "/companies/C1/invoices"
                                                           << "INV-7"
                                                           << "post";
    // The collection is made of two segments, so the id is the third segment after the company.
    QTest::newRow("purchase reversed") << "POST"
                                       << "/companies/c1/accounting/purchases/Pu1/reverse" << Json::object()
                                       << int(StockPostingKind::Purchase) << "/companies/c1/accounting/purchases"
                                       << "Pu1"
                                       << "reverse";
    // The document looked up is the terminal and not the sale, because the terminal knows the
    // warehouse. Its id comes from the body, since the path has none.
    QTest::newRow("sale looks up its terminal") << "POST"
                                                << "/companies/c1/pos/sales" << j(R"({"terminalId": "T1"})")
                                                << int(StockPostingKind::PosSale) << "/companies/c1/pos/terminals"
                                                << "T1"
                                                << "";
    // Still recognised as a sale, but list path and id are empty, which later means that no stock
    // moves.
    QTest::newRow("sale without terminal looks nothing up")
        << "POST"
        << "/companies/c1/pos/sales" << Json::object() << int(StockPostingKind::PosSale) << ""
        << ""
        << "";
    // The document is the job J1, which holds its parts. The part's own id is handed over
    // separately and checked at the end of the test.
    QTest::newRow("part reversal names its job")
        << "POST"
        << "/companies/c1/field-service/jobs/J1/parts/Pa/reverse" << Json::object()
        << int(StockPostingKind::FieldServicePartReversal) << "/companies/c1/field-service/jobs"
        << "J1"
        << "";
    // The company part is optional: the list path then starts at the collection.
    QTest::newRow("without company prefix")
        << "POST"
        << "/despatches/d1/post-stock" << Json::object() << int(StockPostingKind::Despatch) << "/despatches"
        << "d1"
        << "post-stock";
    // The path ends at a collection, so the method is what tells a new usage from some other
    // request to the same path.
    QTest::newRow("new usage needs POST") << "PATCH"
                                          << "/companies/c1/material-usages" << Json::object() << 0 << ""
                                          << ""
                                          << "";
    QTest::newRow("sales list with another method") << "PATCH"
                                                    << "/companies/c1/pos/sales" << Json::object() << 0 << ""
                                                    << ""
                                                    << "";
    QTest::newRow("part used needs POST") << "PATCH"
                                          << "/companies/c1/field-service/jobs/j1/parts" << Json::object() << 0 << ""
                                          << ""
                                          << "";
    // The action must be the last segment; having it somewhere in the path is not enough.
    QTest::newRow("a path continuing after the action")
        << "POST"
        << "/companies/c1/invoices/i1/post/x" << Json::object() << 0 << ""
        << ""
        << "";
    // Each document action by the end of its path, in any case.
    QTest::newRow("usage reversed") << "POST"
                                    << "/companies/c1/material-usages/U1/Reverse" << Json::object()
                                    << int(StockPostingKind::MaterialUsageReversal) << "/companies/c1/material-usages"
                                    << "U1"
                                    << "";
    // The work order must be looked up because the body alone lacks the output product and the
    // default warehouse.
    QTest::newRow("production posted") << "POST"
                                       << "/companies/c1/work-orders/w1/post-production" << Json::object()
                                       << int(StockPostingKind::ProductionPosting) << "/companies/c1/work-orders"
                                       << "w1"
                                       << "";
    QTest::newRow("invoice posting reversed") << "POST"
                                              << "/companies/c1/invoices/i1/reverse-posting" << Json::object()
                                              << int(StockPostingKind::Invoice) << "/companies/c1/invoices"
                                              << "i1"
                                              << "reverse-posting";
    // The action is lowered, so the code working out the direction can compare it with one
    // spelling.
    QTest::newRow("despatch stock reversed") << "POST"
                                             << "/companies/c1/despatches/d1/REVERSE-STOCK" << Json::object()
                                             << int(StockPostingKind::Despatch) << "/companies/c1/despatches"
                                             << "d1"
                                             << "reverse-stock";
    // A void looks up the sale itself, unlike a new sale, which looks up the terminal.
    QTest::newRow("sale voided") << "POST"
                                 << "/companies/c1/pos/sales/s1/void" << Json::object()
                                 << int(StockPostingKind::PosSaleVoid) << "/companies/c1/pos/sales"
                                 << "s1"
                                 << "";
    QTest::newRow("subcontract materials sent") << "POST"
                                                << "/companies/c1/subcontracts/k1/send-materials" << Json::object()
                                                << int(StockPostingKind::Subcontract) << "/companies/c1/subcontracts"
                                                << "k1"
                                                << "send-materials";
    QTest::newRow("subcontract received") << "POST"
                                          << "/companies/c1/subcontracts/k1/receive" << Json::object()
                                          << int(StockPostingKind::Subcontract) << "/companies/c1/subcontracts"
                                          << "k1"
                                          << "receive";
    // The body names warehouse, product and quantity, so there is no document to look up and the
    // job's id is not passed on.
    QTest::newRow("part used") << "POST"
                               << "/companies/c1/field-service/jobs/j1/Parts" << Json::object()
                               << int(StockPostingKind::FieldServicePart) << ""
                               << ""
                               << "";
    QTest::newRow("count session completed")
        << "POST"
        << "/companies/c1/handheld/sessions/h1/complete" << Json::object() << int(StockPostingKind::HandheldCount)
        << "/companies/c1/handheld/sessions"
        << "h1"
        << "";
    // Movements and transfers carry everything in the body, so nothing is looked up.
    QTest::newRow("stock movement") << "POST"
                                    << "/companies/c1/stock/movements" << Json::object()
                                    << int(StockPostingKind::StockMovement) << ""
                                    << ""
                                    << "";
    QTest::newRow("stock transfer") << "POST"
                                    << "/companies/c1/stock/transfers" << Json::object()
                                    << int(StockPostingKind::StockTransfer) << ""
                                    << ""
                                    << "";
    // A plain ending and a document action never stand for one path.
    QTest::newRow("usages in capitals") << "post"
                                        << "/companies/c1/Material-Usages" << Json::object()
                                        << int(StockPostingKind::MaterialUsage) << ""
                                        << ""
                                        << "";
    // "reverse" is an action of other collections. On sales it is neither an action nor a new
    // sale, so it must not be taken for either.
    QTest::newRow("an action on the sales list") << "POST"
                                                 << "/companies/c1/pos/sales/reverse" << Json::object() << 0 << ""
                                                 << ""
                                                 << "";
    QTest::newRow("a movement reversed") << "POST"
                                         << "/companies/c1/stock/movements/m1/reverse" << Json::object() << 0 << ""
                                         << ""
                                         << "";
    // The id happens to be "post". The kind is decided by the last segment, "void", and "post" is
    // kept as an ordinary id.
    QTest::newRow("a sale with a document action's id")
        << "POST"
        << "/companies/c1/pos/sales/post/void" << Json::object() << int(StockPostingKind::PosSaleVoid)
        << "/companies/c1/pos/sales"
        << "post"
        << "";
    QTest::newRow("stock movement needs POST") << "PATCH"
                                               << "/companies/c1/stock/movements" << Json::object() << 0 << ""
                                               << ""
                                               << "";
}

void TestOfflineEffectRules::stockPostingsAreRecognised()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(int, kind);
    QFETCH(QString, listPath);
    QFETCH(QString, documentId);
    QFETCH(QString, action);
    const std::optional<StockPosting> posting = recogniseStockPosting(row(method, path, body));
    // A failed QCOMPARE leaves the slot, so from here on either both sides have a posting or
    // neither has.
    QCOMPARE(posting.has_value(), kind != 0);
    // Rows of kind 0 have no posting to read further; going on would read an empty optional.
    if (!posting)
        return;
    QCOMPARE(int(posting->kind), kind);
    QCOMPARE(posting->listPath, listPath);
    QCOMPARE(posting->documentId, documentId);
    QCOMPARE(posting->action, action);
    // The part id has no column of its own. It is written here for the single row of this kind, so
    // the two must be changed together.
    if (posting->kind == StockPostingKind::FieldServicePartReversal)
        QCOMPARE(posting->partId, QStringLiteral("Pa"));
}

// The rows are numbered by kind of posting. Goods leaving a warehouse are negative and goods
// entering it positive, and a reversal takes the opposite sign of its posting.
void TestOfflineEffectRules::stockDeltasByKind_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<Json>("entity"); // the looked-up document; null: not found
    // A list of [warehouse, product, quantity] in the order the deltas must come.
    QTest::addColumn<Json>("expected");
    const QString c = QStringLiteral("/companies/c1");

    // Needs no looked-up document: the body names everything, and the 2 used become -2.
    QTest::newRow("1 material usage") << "POST" << c + "/material-usages"
                                      << j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 2})") << Json()
                                      << j(R"([["w1", "p1", -2]])");
    QTest::newRow("1 material usage, quantity as text")
        << "POST" << c + "/material-usages" << j(R"({"warehouseId": "w1", "productId": "p1", "quantity": "2.5"})")
        << Json() << j(R"([["w1", "p1", -2.5]])");
    // The quantity reads as 0, and a movement of 0 is dropped instead of being returned as a delta
    // of 0.
    QTest::newRow("1 material usage, decimal comma moves nothing")
        << "POST" << c + "/material-usages" << j(R"({"warehouseId": "w1", "productId": "p1", "quantity": "2,5"})")
        << Json() << j("[]");
    // A delta without a warehouse could match no balance row, so none is made.
    QTest::newRow("1 material usage without warehouse")
        << "POST" << c + "/material-usages" << j(R"({"productId": "p1", "quantity": 2})") << Json() << j("[]");
    // The body of a reversal is empty; quantity and ids come from the usage being reversed, here
    // as maps with an id.
    QTest::newRow("2 material usage reversed")
        << "POST" << c + "/material-usages/u1/reverse" << Json::object()
        << j(R"({"warehouse": {"id": "w1"}, "product": {"id": "p1"}, "quantity": 2})") << j(R"([["w1", "p1", 2]])");
    // Plain id fields do as well as maps, and numeric ids become text so that they compare with
    // ids from elsewhere.
    QTest::newRow("2 material usage reversed, flat ids")
        << "POST" << c + "/material-usages/u1/reverse" << Json::object()
        << j(R"({"warehouseId": 4, "productId": 9, "quantity": 2})") << j(R"([["4", "9", 2]])");
    // Without the usage its quantity is unknown, so nothing moves until the document can be found.
    QTest::newRow("2 material usage not found")
        << "POST" << c + "/material-usages/u1/reverse" << Json::object() << Json() << j("[]");
    // The output of 5 enters the work order's warehouse w1. Material m1 names no warehouse and
    // leaves w1 too, m2 leaves its own w2. The scrap of 1 changes none of the deltas.
    QTest::newRow("3 production posted: output first, then materials")
        << "POST" << c + "/work-orders/wo1/post-production"
        << j(R"({"outputQuantity": 5, "scrapQuantity": 1, "materials": [{"productId": "m1", "quantity": 3},
                {"productId": "m2", "warehouseId": "w2", "quantity": 1}]})")
        << j(R"({"warehouse": {"id": "w1"}, "outputProduct": {"id": "p9"}})")
        << j(R"([["w1", "p9", 5], ["w1", "m1", -3], ["w2", "m2", -1]])");
    // Without the order neither the output product nor the default warehouse is known, so the
    // output and m1 are dropped, while m2 names its own warehouse and still counts.
    QTest::newRow("3 production of a work order not found: materials with a warehouse only")
        << "POST" << c + "/work-orders/wo1/post-production"
        << j(R"({"outputQuantity": 5, "materials": [{"productId": "m1", "quantity": 3},
                {"productId": "m2", "warehouseId": "w2", "quantity": 1}]})")
        << Json() << j(R"([["w2", "m2", -1]])");
    // Of six lines two move stock: p1, which has no type and counts as stock, and p3, whose type
    // matches in any case. Both spellings of expense are skipped, as are the lines with a null or
    // missing product.
    QTest::newRow("4 purchase posted: stock lines only")
        << "POST" << c + "/accounting/purchases/pu1/post" << Json::object()
        << j(R"({"warehouse": {"id": "w1"}, "lines": [{"productId": "p1", "quantity": 4},
                {"productId": "p2", "productType": "EXPENSE", "quantity": 9},
                {"productId": "p3", "productType": "stock", "quantity": 1},
                {"productId": "p4", "productType": "expense", "quantity": 1},
                {"productId": null, "quantity": 5}, {"description": "freight", "quantity": 1}]})")
        << j(R"([["w1", "p1", 4], ["w1", "p3", 1]])");
    // The same line that adds 4 when posted takes 4 away when reversed.
    QTest::newRow("4 purchase reversed") << "POST" << c + "/accounting/purchases/pu1/reverse" << Json::object()
                                         << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 4}]})")
                                         << j(R"([["w1", "p1", -4]])");
    // The type is read from the line's product snapshot, and a line without a snapshot or without
    // a type counts as stock. The two lines of p1 stay two deltas, -2 and -3, and are not added up
    // to -5.
    QTest::newRow("5 invoice posted: stock lines, two of one product")
        << "POST" << c + "/invoices/i1/post" << Json::object()
        << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2, "productSnapshot": {"productType": "Stock"}},
                {"productId": "p2", "quantity": 1, "productSnapshot": {"productType": "SERVICE"}},
                {"productId": "p1", "quantity": 3, "productSnapshot": {"name": "Vida"}}, {"productId": "p5", "quantity": 1}]})")
        << j(R"([["w1", "p1", -2], ["w1", "p1", -3], ["w1", "p5", -1]])");
    // The warehouse w7 of the request wins over the invoice's w1, while the lines still come from
    // the invoice.
    QTest::newRow("5 invoice posting reversed into the warehouse of the body")
        << "POST" << c + "/invoices/i1/reverse-posting" << j(R"({"warehouseId": "w7"})")
        << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]})") << j(R"([["w7", "p1", 2]])");
    // An empty body leaves the despatch's own warehouse w1 in force.
    QTest::newRow("6 despatch posted to stock")
        << "POST" << c + "/despatches/d1/post-stock" << Json::object()
        << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]})") << j(R"([["w1", "p1", -2]])");
    QTest::newRow("6 despatch takes its warehouse from the body")
        << "POST" << c + "/despatches/d1/post-stock" << j(R"({"warehouseId": "w2"})")
        << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]})") << j(R"([["w2", "p1", -2]])");
    QTest::newRow("6 despatch reversed from stock")
        << "POST" << c + "/despatches/d1/reverse-stock" << Json::object()
        << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 2}]})") << j(R"([["w1", "p1", 2]])");
    // Two sources meet here: the warehouse comes from the looked-up terminal, the lines from the
    // body of the sale.
    QTest::newRow("7 sale leaves the terminal's warehouse")
        << "POST" << c + "/pos/sales"
        << j(R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 1}, {"productId": "p2", "quantity": 2}]})")
        << j(R"({"id": "t1", "warehouseId": "w1"})") << j(R"([["w1", "p1", -1], ["w1", "p2", -2]])");
    QTest::newRow("7 sale, terminal with a warehouse map")
        << "POST" << c + "/pos/sales" << j(R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 1}]})")
        << j(R"({"id": "t1", "warehouse": {"id": "w3"}})") << j(R"([["w3", "p1", -1]])");
    // A document with a warehouse is passed in, yet nothing moves: the sale names no terminal, so
    // the document must not be taken for one.
    QTest::newRow("7 sale without terminal")
        << "POST" << c + "/pos/sales" << j(R"({"lines": [{"productId": "p1", "quantity": 1}]})")
        << j(R"({"warehouseId": "w1"})") << j("[]");
    // The goods go back to the warehouse noted on the sale itself, so no terminal is needed.
    QTest::newRow("8 sale voided") << "POST" << c + "/pos/sales/s1/void" << Json::object()
                                   << j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 1}]})")
                                   << j(R"([["w1", "p1", 1]])");
    // quantitySent goes before quantity: p1 moves 4 and not 5. For p2 it is null, so the quantity
    // of 3 is used. For p3 the 0 is a real figure, not a missing one, so p3 moves nothing.
    QTest::newRow("9 subcontract materials sent")
        << "POST" << c + "/subcontracts/sc1/send-materials" << Json::object()
        << j(R"({"sourceWarehouse": {"id": "w1"}, "targetWarehouse": {"id": "w2"}, "materials": [
                {"productId": "p1", "quantity": 5, "quantitySent": 4}, {"productId": "p2", "quantity": 3, "quantitySent": null},
                {"productId": "p3", "quantity": 2, "quantitySent": 0}]})")
        << j(R"([["w1", "p1", -4], ["w1", "p2", -3]])");
    // Sending takes from the source warehouse, receiving adds to the target w2, and the quantities
    // come from the request.
    QTest::newRow("9 subcontract products received")
        << "POST" << c + "/subcontracts/sc1/receive" << j(R"({"items": [{"productId": "p1", "quantity": 6}]})")
        << j(R"({"sourceWarehouse": {"id": "w1"}, "targetWarehouse": {"id": "w2"}})") << j(R"([["w2", "p1", 6]])");
    QTest::newRow("10 field-service part used")
        << "POST" << c + "/field-service/jobs/j1/parts"
        << j(R"({"warehouseId": "w1", "productId": "p1", "quantity": 1})") << Json() << j(R"([["w1", "p1", -1]])");
    // The part is picked from the job by the id in the path, so the 9 of P1 must not move.
    QTest::newRow("11 field-service part reversed")
        << "POST" << c + "/field-service/jobs/j1/parts/P2/reverse" << Json::object()
        << j(R"({"parts": [{"id": "P1", "warehouseId": "w1", "productId": "p0", "quantity": 9},
                {"id": "P2", "warehouseId": "w1", "productId": "p1", "quantity": 2}]})")
        << j(R"([["w1", "p1", 2]])");
    // An unknown part gives nothing rather than falling back to some other part of the job.
    QTest::newRow("11 part not in the job")
        << "POST" << c + "/field-service/jobs/j1/parts/P3/reverse" << Json::object()
        << j(R"({"parts": [{"id": "P1", "warehouseId": "w1", "productId": "p0", "quantity": 9}]})") << j("[]");
    // quantityDelta already has its sign and is taken as it is, unlike the quantity of a usage.
    QTest::newRow("12 stock movement") << "POST" << c + "/stock/movements"
                                       << j(R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": -4})")
                                       << Json() << j(R"([["w1", "p1", -4]])");
    // One request gives two deltas, first out of the source and then into the target, which add up
    // to 0 for the product.
    QTest::newRow("13 stock transfer")
        << "POST" << c + "/stock/transfers"
        << j(R"({"sourceWarehouseId": "w1", "targetWarehouseId": "w2", "productId": "p1", "quantity": 5})") << Json()
        << j(R"([["w1", "p1", -5], ["w2", "p1", 5]])");
    // Not recognised as a posting, so the test puts an empty list in place of deltas, whatever
    // quantity the body names.
    QTest::newRow("a change of no stock kind")
        << "PATCH" << c + "/accounts/a1" << j(R"({"quantity": 3})") << Json() << j("[]");
}

void TestOfflineEffectRules::stockDeltasByKind()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(Json, entity);
    QFETCH(Json, expected);
    const OfflineMutationRecord change = row(method, path, body);
    // The two stages run as in a read, except that the document comes from the table instead of
    // being looked up by the posting's list path and id.
    const std::optional<StockPosting> posting = recogniseStockPosting(change);
    const std::vector<StockDelta> deltas = posting ? stockDeltasFromDocument(*posting, body, entity)
                                                   : std::vector<StockDelta>();
    QCOMPARE_JSON(deltasAsJson(deltas), withDoubles(expected));
}

void TestOfflineEffectRules::stockDeltasMoveMatchingBalanceRows()
{
    // The five rows cover the ways of naming a pair: plain ids (b1), maps with text figures (b2),
    // another warehouse (b3), no figures at all (b4) and no warehouse (b5).
    const Json data = j(R"({"items": [
        {"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 10, "reservedQuantity": 3, "availableQuantity": 7},
        {"id": "b2", "warehouse": {"id": "w1", "name": "Ana"}, "product": {"id": "p2"}, "quantity": "4.5"},
        {"id": "b3", "warehouseId": "w2", "productId": "p1", "quantity": 1, "availableQuantity": 99},
        {"id": "b4", "warehouseId": "w1", "productId": "p3"},
        {"id": "b5", "productId": "p1", "quantity": 6}], "pagination": {"total": 5}})");
    const Json before = data;
    // stockDelta() returns an optional, which can be read directly here because the pairs are
    // complete and the quantities are not 0. The first two deltas hit the same pair and must add
    // up.
    const std::vector<StockDelta> deltas = {*stockDelta("w1", "p1", -2), *stockDelta("w1", "p1", -3),
                                            *stockDelta("w1", "p2", 1), *stockDelta("w1", "p3", 2)};

    // The id m7 stands for the change behind all four deltas and is noted on each row they move.
    const Json out = applyStockDeltasToData(data, deltas, QStringLiteral("m7"));

    // The cached data passed in must stay as it was; the deltas go into the returned copy.
    QCOMPARE_JSON(data, before);
    // 10 - 2 - 3 leaves 5, and the available quantity is worked out again as 5 - 3 reserved = 2.
    // The effect is noted once although two deltas hit the row: deltas of one change must not shut
    // each other out.
    QCOMPARE_JSON(recordWith(out, "b1"),
                  j(R"({"id": "b1", "warehouseId": "w1", "productId": "p1", "quantity": 5.0, "reservedQuantity": 3,
                        "availableQuantity": 2.0, "_offlinePending": true, "_offlineMutationId": "m7",
                        "_offlineAppliedEffects": ["stock:m7"]})"));
    // Warehouse and product maps match through their id; text quantities are read and written back as numbers.
    QCOMPARE_JSON(recordWith(out, "b2")["quantity"], Json(5.5));
    // The row had neither a reserved nor an available quantity: reserved counts as 0, so available
    // equals the new 4.5 + 1 = 5.5.
    QCOMPARE_JSON(recordWith(out, "b2")["availableQuantity"], Json(5.5));
    // Another warehouse of the same product, and a row that names no warehouse, stay as cached.
    QCOMPARE_JSON(recordWith(out, "b3"), recordWith(data, "b3"));
    // Matching the product alone is not enough; without a warehouse the row could belong to any of
    // them.
    QCOMPARE_JSON(recordWith(out, "b5"), recordWith(data, "b5"));
    // A row without figures counts from 0 and gains them.
    QCOMPARE_JSON(recordWith(out, "b4")["quantity"], Json(2.0));
    // Nothing is reserved, so the available figure gained is the same 2 as the quantity.
    QCOMPARE_JSON(recordWith(out, "b4")["availableQuantity"], Json(2.0));
    // Members beside the list are carried over unchanged.
    QCOMPARE_JSON(out["pagination"], data["pagination"]);
}

void TestOfflineEffectRules::postingAndReversalCancel()
{
    const Json data = j(R"([{"warehouseId": "w1", "productId": "p1", "quantity": 10, "reservedQuantity": 1}])");
    const Json purchase = j(R"({"warehouseId": "w1", "lines": [{"productId": "p1", "quantity": 4}]})");
    // Read without a check because the path is a known posting; the table of
    // stockPostingsAreRecognised() covers recognition itself.
    const StockPosting post = *recogniseStockPosting(row("POST", "/companies/c1/accounting/purchases/pu1/post"));
    const StockPosting reverse = *recogniseStockPosting(row("POST", "/companies/c1/accounting/purchases/pu1/reverse"));

    // 10 in stock and 4 bought make 14, noted under m1.
    const Json posted = applyStockDeltasToData(data, stockDeltasFromDocument(post, Json::object(), purchase), "m1");
    QCOMPARE_JSON(posted[0]["quantity"], Json(14.0));
    // The reversal needs an id of its own. Under m1 its effect would count as already held and the
    // quantity would stay at 14.
    const Json reversed =
        applyStockDeltasToData(posted, stockDeltasFromDocument(reverse, Json::object(), purchase), "m2");
    QCOMPARE_JSON(reversed[0]["quantity"], Json(10.0));
    // The 1 reserved is still taken off after both steps: 10 - 1 = 9.
    QCOMPARE_JSON(reversed[0]["availableQuantity"], Json(9.0));
    // The row names the latest change that moved it.
    QCOMPARE_JSON(reversed[0]["_offlineMutationId"], Json("m2"));
}

// A positive delta means the account owes more to the company, a negative one that it owes less or
// is owed. A purchase therefore lowers the supplier's balance, and an invoice raises the
// customer's.
void TestOfflineEffectRules::balanceDeltasByKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<Json>("entity");
    QTest::addColumn<Json>("expected"); // [account, delta] or null
    const QString c = QStringLiteral("/companies/c1");

    QTest::newRow("purchase posted, no rate")
        << c + "/accounting/purchases/pu1/post" << Json::object()
        << j(R"({"supplier": {"id": "s1"}, "grandTotalAmount": 1000})") << j(R"(["s1", -1000])");
    // Both sign and sources differ from the row above: the supplier is a plain id and the amount a
    // text.
    QTest::newRow("purchase reversed") << c + "/accounting/purchases/pu1/reverse" << Json::object()
                                       << j(R"({"supplierAccountId": "s1", "grandTotalAmount": "1000"})")
                                       << j(R"(["s1", 1000])");
    // A supplier that is plain text is not used as an id; the account comes from supplierAccountId
    // instead.
    QTest::newRow("purchase whose supplier is not a map")
        << c + "/accounting/purchases/pu1/post" << Json::object()
        << j(R"({"supplier": "s9", "supplierAccountId": "s1", "grandTotalAmount": 10})") << j(R"(["s1", -10])");
    // Amounts are converted by the document's rate: 10 * 30 = 300.
    QTest::newRow("invoice with rate 30 and grand 10")
        << c + "/invoices/i1/post" << Json::object()
        << j(R"({"accountId": "a1", "currencyRate": 30, "totals": {"grand": 10}})") << j(R"(["a1", 300])");
    // A null grand total counts as missing, so payableAmount is taken: 12 * 30 = 360, with the
    // rate read from text.
    QTest::newRow("invoice totals with payable only")
        << c + "/invoices/i1/post" << Json::object()
        << j(R"({"accountId": "a1", "currencyRate": "30", "totals": {"grand": null, "payableAmount": 12}})")
        << j(R"(["a1", 360])");
    // Without a totals map the amount comes from grandTotal, and the account from the snapshot
    // when no accountId is given.
    QTest::newRow("invoice without totals")
        << c + "/invoices/i1/reverse-posting" << Json::object()
        << j(R"({"accountSnapshot": {"id": "a2"}, "grandTotal": 50})") << j(R"(["a2", -50])");
    // Multiplying by 0 would make the posting vanish, so such a rate is treated as no rate.
    QTest::newRow("a rate of 0 counts as 1")
        << c + "/invoices/i1/post" << Json::object() << j(R"({"accountId": "a1", "currencyRate": 0, "grandTotal": 50})")
        << j(R"(["a1", 50])");
    // The decimal comma makes the rate read as 0, which then falls under the same rule.
    QTest::newRow("an unreadable rate counts as 1")
        << c + "/invoices/i1/post" << Json::object()
        << j(R"({"accountId": "a1", "currencyRate": "2,5", "grandTotal": 50})") << j(R"(["a1", 50])");
    QTest::newRow("professional receipt posted")
        << c + "/professional-receipts/r1/post" << Json::object()
        << j(R"({"accountId": "a1", "totals": {"payableAmount": 90}})") << j(R"(["a1", 90])");
    // payableAmount is also found directly on the document, without a totals map.
    QTest::newRow("professional receipt reversed")
        << c + "/professional-receipts/r1/reverse-posting" << Json::object()
        << j(R"({"accountId": "a1", "payableAmount": 90})") << j(R"(["a1", -90])");
    // Money coming in lowers what the account owes. The a5 of the request wins over the a9 noted
    // on the transaction, and the direction is matched in any case.
    QTest::newRow("incoming bank transaction matched to the account in the request")
        << c + "/banking/transactions/t1/match" << j(R"({"accountId": "a5"})")
        << j(R"({"direction": "in", "amount": 250, "matchedAccountId": "a9"})") << j(R"(["a5", -250])");
    // A reversal names no account itself, so the one noted on the transaction is used.
    QTest::newRow("incoming match reversed")
        << c + "/banking/transactions/t1/reverse-match" << Json::object()
        << j(R"({"direction": "IN", "amount": 250, "matchedAccountId": "a9"})") << j(R"(["a9", 250])");
    // Money going out has the opposite sign of money coming in.
    QTest::newRow("outgoing bank transaction matched")
        << c + "/banking/transactions/t1/match" << Json::object()
        << j(R"({"direction": "OUT", "amount": 80, "matchedAccountId": "a9"})") << j(R"(["a9", 80])");
    // The account is named by the path, not by the body, and Ab1 keeps its capital. A collection
    // lowers the balance: 100 * 32.5 = 3250.
    QTest::newRow("cash collection at a rate")
        << c + "/accounts/Ab1/collections" << j(R"({"amount": 100, "currencyRate": 32.5})") << Json()
        << j(R"(["Ab1", -3250])");
    // A payment to the account raises its balance, and a missing rate counts as 1.
    QTest::newRow("cash payment without a rate")
        << c + "/accounts/a1/payments" << j(R"({"amount": "40.5"})") << Json() << j(R"(["a1", 40.5])");
    // The path has the same shape as a collection and the body has an amount, so the last word
    // alone tells them apart.
    QTest::newRow("a movement of an account read is no cash")
        << c + "/accounts/a1/movements" << j(R"({"amount": 5})") << Json() << Json();
    QTest::newRow("document not found") << c + "/invoices/i1/post" << Json::object() << Json() << Json();
    QTest::newRow("no account named") << c + "/invoices/i1/post" << Json::object() << j(R"({"grandTotal": 50})")
                                      << Json();
    // "1,5" reads as 0, and an amount of 0 gives no delta instead of one that changes nothing.
    QTest::newRow("amount 0") << c + "/invoices/i1/post" << Json::object()
                              << j(R"({"accountId": "a1", "grandTotal": "1,5"})") << Json();
    QTest::newRow("no balance posting") << c + "/invoices/i1/send" << Json::object()
                                        << j(R"({"accountId": "a1", "grandTotal": 50})") << Json();
    QTest::newRow("action in capitals") << c + "/INVOICES/i1/POST" << Json::object()
                                        << j(R"({"accountId": "a1", "grandTotal": 50})") << j(R"(["a1", 50])");
    // The action is compared as a whole segment; a mere test of how the path ends would take
    // "repost" for "post".
    QTest::newRow("action word inside a longer one")
        << c + "/invoices/i1/repost" << Json::object() << j(R"({"accountId": "a1", "grandTotal": 50})") << Json();
}

void TestOfflineEffectRules::balanceDeltasByKind()
{
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(Json, entity);
    QFETCH(Json, expected);
    const std::optional<BalancePosting> posting = recogniseBalancePosting(row("POST", path, body));
    std::optional<AccountBalanceDelta> delta;
    // No posting and a posting without a delta both leave this empty, and both are written as null
    // in the table.
    if (posting)
        delta = balanceDeltaFromDocument(*posting, body, entity);
    QCOMPARE_JSON(delta ? Json::array({delta->accountId.toStdString(), delta->balanceDelta}) : Json(),
                  withDoubles(expected));
}

// The side follows the sign of the new balance: above 0 receivable, below 0 payable, exactly 0
// closed.
void TestOfflineEffectRules::balanceSides_data()
{
    QTest::addColumn<Json>("balance");
    QTest::addColumn<double>("delta");
    QTest::addColumn<Json>("expected"); // [balance, side]
    QTest::newRow("0 to payable") << Json(0) << -1000.0 << j(R"([-1000.0, "PAYABLE"])");
    QTest::newRow("back to closed") << Json(-1000.0) << 1000.0 << j(R"([0.0, "CLOSED"])");
    // There is no tolerance: even 0.000001 is not treated as closed.
    QTest::newRow("a millionth is receivable") << Json(0) << 0.000001 << j(R"([0.000001, "RECEIVABLE"])");
    QTest::newRow("text balance written back as a number") << Json("150.5") << 10.0 << j(R"([160.5, "RECEIVABLE"])");
    QTest::newRow("null balance counts as 0") << Json() << -5.0 << j(R"([-5.0, "PAYABLE"])");
}

void TestOfflineEffectRules::balanceSides()
{
    QFETCH(Json, balance);
    QFETCH(double, delta);
    QFETCH(Json, expected);
    // The record starts as "CLOSED" in each row, whatever its balance, so a side left over from
    // before would show in the rows that expect another one.
    Json data = Json::array({Json::object({{"id", "a1"}, {"balance", balance}, {"balanceSide", "CLOSED"}})});
    AccountBalanceDelta change;
    change.accountId = QStringLiteral("a1");
    change.balanceDelta = delta;
    const Json out = applyAccountBalanceDeltasToData(data, {change}, QStringLiteral("m1"));
    QCOMPARE_JSON(Json::array({out[0]["balance"], out[0]["balanceSide"]}), expected);
    QCOMPARE_JSON(out[0]["_offlineMutationId"], Json("m1"));
}

void TestOfflineEffectRules::balanceDeltasLeaveOtherRecords()
{
    // The id a1 occurs twice: as a record without a balance and as a contact inside a3 that has
    // one. The search for matches must go on past the first and into the second.
    const Json data = j(R"({"items": [{"id": "a1", "name": "no balance"}, {"id": 7, "balance": 1},
                                      {"id": "a3", "balance": 5, "contacts": [{"id": "a1", "balance": 2}]}]})");
    AccountBalanceDelta toA1{QStringLiteral("a1"), 10};
    AccountBalanceDelta toSeven{QStringLiteral("7"), -1};
    const Json out = applyAccountBalanceDeltasToData(data, {toA1, toSeven}, QStringLiteral("m1"));
    // A record without `balance` is left as it is; a numeric id matches its text.
    QCOMPARE_JSON(out["items"][0], data["items"][0]);
    // 1 - 1 = 0, and the side that was missing is added as closed.
    QCOMPARE_JSON(out["items"][1]["balance"], Json(0.0));
    QCOMPARE_JSON(out["items"][1]["balanceSide"], Json("CLOSED"));
    // The record around a changed contact keeps its own balance; only the id of the record itself
    // counts.
    QCOMPARE_JSON(out["items"][2]["balance"], Json(5));
    // 2 + 10 = 12: records nested in others are matched as well.
    QCOMPARE_JSON(out["items"][2]["contacts"][0]["balance"], Json(12.0));
}

void TestOfflineEffectRules::workOrderConsumption_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("materials");
    // The figures start as 2, 1, 0, 5 and null, so a row expecting these same values says that
    // nothing was consumed.
    QTest::addColumn<Json>("expected"); // consumed quantities of m-a, m-b, m-c, the other order's, the untracked one

    // Both records of m1 gain the full 3, making 5 and 4; the quantity is not shared out between
    // them.
    QTest::newRow("material without warehouse: every record of the product")
        << "/companies/c1/work-orders/WO-1/post-production" << j(R"([{"productId": "m1", "quantity": 3}])")
        << j("[5.0, 4.0, 0, 5, null]");
    // A warehouse on the material narrows the match: the record in w2 stays at 1.
    QTest::newRow("material with a warehouse: only that record")
        << "/companies/c1/work-orders/WO-1/post-production"
        << j(R"([{"productId": "m1", "warehouseId": "w1", "quantity": 3}])") << j("[5.0, 1, 0, 5, null]");
    // 1 + 2.5 = 3.5 is added to both records of m1, giving 5.5 and 4.5, and m2 gains its own 4.
    QTest::newRow("two lines of the same product add up")
        << "/companies/c1/work-orders/WO-1/post-production"
        << j(R"([{"productId": "m1", "quantity": 1}, {"productId": "m1", "quantity": "2.5"}, {"productId": "m2", "quantity": 4}])")
        << j("[5.5, 4.5, 4.0, 5, null]");
    QTest::newRow("path in other case, id as sent")
        << "/COMPANIES/c1/Work-Orders/WO-1/Post-Production" << j(R"([{"productId": "m1", "quantity": 3}])")
        << j("[5.0, 4.0, 0, 5, null]");
    // The words of the path match in any case, but wo-1 and WO-1 are different ids.
    QTest::newRow("id in another case is another work order")
        << "/companies/c1/work-orders/wo-1/post-production" << j(R"([{"productId": "m1", "quantity": 3}])")
        << j("[2, 1, 0, 5, null]");
    QTest::newRow("no materials") << "/companies/c1/work-orders/WO-1/post-production" << j("[]")
                                  << j("[2, 1, 0, 5, null]");
    // A line without a product must not match records at large.
    QTest::newRow("material without product")
        << "/companies/c1/work-orders/WO-1/post-production" << j(R"([{"quantity": 3}])") << j("[2, 1, 0, 5, null]");
    // The body is that of a production posting, so the path has to be what rules it out.
    QTest::newRow("not a production posting")
        << "/companies/c1/work-orders/WO-1/start" << j(R"([{"productId": "m1", "quantity": 3}])")
        << j("[2, 1, 0, 5, null]");
}

void TestOfflineEffectRules::workOrderConsumption()
{
    QFETCH(QString, path);
    QFETCH(Json, materials);
    QFETCH(Json, expected);
    // The second material names product and warehouse through maps. The fourth is also m1 but
    // tracks no consumption, and the second order uses m1 from w1 as well, to show a match that
    // ignores the order's id.
    const Json data = j(R"({"items": [
        {"id": "WO-1", "materials": [{"productId": "m1", "warehouseId": "w1", "consumedQuantity": 2},
                                     {"product": {"id": "m1"}, "warehouse": {"id": "w2"}, "consumedQuantity": 1},
                                     {"productId": "m2", "consumedQuantity": 0},
                                     {"productId": "m1", "plannedQuantity": 9}]},
        {"id": "WO-2", "materials": [{"productId": "m1", "warehouseId": "w1", "consumedQuantity": 5}]}]})");
    Json body = Json::object();
    body["materials"] = materials;
    const Json out = projectWorkOrderMaterialConsumption(data, row("POST", path, body));
    const Json &ours = out["items"][0]["materials"];
    // The last figure is read with jsonMember() because the key should still be missing there,
    // which then reads as null: consumption is not begun on a record that does not track it.
    QCOMPARE_JSON(Json::array({ours[0]["consumedQuantity"], ours[1]["consumedQuantity"], ours[2]["consumedQuantity"],
                               out["items"][1]["materials"][0]["consumedQuantity"],
                               jsonMember(ours[3], "consumedQuantity")}),
                  expected);
    // 2 is the starting figure of the first material, so any other expected value means that the
    // row was moved and must be marked as pending.
    const bool changed = expected[0] != Json(2);
    QCOMPARE(ours[0].contains("_offlinePending"), changed);
    QVERIFY(!out["items"][1]["materials"][0].contains("_offlinePending"));
}

// A receipt adds to the output of the same product, then sets the status from the outputs:
// complete when they have reached what is expected, otherwise partial.
void TestOfflineEffectRules::subcontractReceipts_data()
{
    QTest::addColumn<Json>("subcontract");
    QTest::addColumn<Json>("items");
    QTest::addColumn<Json>("expected"); // [received of the first output, status, receiptPostingStatus]

    // 4 of 10 received, so 6 more complete it.
    const Json tenOfWhichFour = j(
        R"({"id": "SC-1", "status": "PARTIAL", "outputs": [{"productId": "p1", "quantityExpected": 10, "quantityReceived": 4}]})");
    QTest::newRow("receipt completes the output")
        << tenOfWhichFour << j(R"([{"productId": "p1", "quantity": 6}])") << j(R"([10.0, "COMPLETED", "POSTED"])");
    // With the next row this brackets the tolerance: 0.01 short is too much, 0.0000005 short is
    // let through, as rounding of fractions could cause that much.
    QTest::newRow("short by 0.01 is partial")
        << tenOfWhichFour << j(R"([{"productId": "p1", "quantity": 5.99}])") << j(R"([9.99, "PARTIAL", "POSTED"])");
    QTest::newRow("short by half a millionth is complete")
        << j(R"({"id": "SC-1", "outputs": [{"productId": "p1", "quantityExpected": 10, "quantityReceived": 0}]})")
        << j(R"([{"productId": "p1", "quantity": 9.9999995}])") << j(R"([9.9999995, "COMPLETED", "POSTED"])");
    // The items are added up before or while being applied, 4 + 3 + 3 = 10, with the second
    // quantity given as text.
    QTest::newRow("two receipts of one product in one request")
        << tenOfWhichFour << j(R"([{"productId": "p1", "quantity": 3}, {"productId": "p1", "quantity": "3"}])")
        << j(R"([10.0, "COMPLETED", "POSTED"])");
    // The output stays at 4, but the receipt itself still counts as posted.
    QTest::newRow("another product leaves the output short")
        << tenOfWhichFour << j(R"([{"productId": "p2", "quantity": 6}])") << j(R"([4, "PARTIAL", "POSTED"])");
    // With no expected quantity there is nothing to fall short of, so 1 + 1 = 2 completes it.
    QTest::newRow("an output without expected quantity counts as complete")
        << j(R"({"id": "SC-1", "outputs": [{"productId": "p1", "quantityReceived": 1}]})")
        << j(R"([{"productId": "p1", "quantity": 1}])") << j(R"([2.0, "COMPLETED", "POSTED"])");
    // An empty list is not taken as "all outputs complete", and the product and quantity on the
    // subcontract itself are not used in its place. Neither status nor posting status changes.
    QTest::newRow("empty outputs keep the status")
        << j(R"({"id": "SC-1", "status": "PARTIAL", "productId": "p1", "quantityExpected": 5, "outputs": []})")
        << j(R"([{"productId": "p1", "quantity": 2}])") << j(R"([null, "PARTIAL", null])");
    // A receipt of nothing sets no posting status.
    QTest::newRow("no items") << tenOfWhichFour << j("[]") << j(R"([4, "PARTIAL", null])");
}

void TestOfflineEffectRules::subcontractReceipts()
{
    QFETCH(Json, subcontract);
    QFETCH(Json, items);
    QFETCH(Json, expected);
    // The second subcontract has an output of the same product, so a match by product alone would
    // change it and fail the last check.
    Json data = Json::array({subcontract, j(R"({"id": "SC-2", "outputs": [{"productId": "p1", "quantityExpected": 10,
                                                                             "quantityReceived": 0}], "status": "SENT"})")});
    Json body = Json::object();
    body["items"] = items;
    // A copy taken first, to show that the projection leaves its input alone.
    const Json before = data;
    const Json out =
        projectSubcontractReceiptProgress(data, row("POST", "/companies/c1/subcontracts/SC-1/receive", body));
    QCOMPARE_JSON(data, before);
    const Json &outputs = jsonMember(out[0], "outputs");
    // The row with empty outputs has no first element to read, so null stands in for the received
    // quantity.
    const Json received = outputs.empty() ? Json() : jsonMember(outputs[0], "quantityReceived");
    QCOMPARE_JSON(Json::array({received, jsonMember(out[0], "status"), jsonMember(out[0], "receiptPostingStatus")}),
                  expected);
    QCOMPARE_JSON(out[1], before[1]);
}

void TestOfflineEffectRules::effectsAlreadyHeldAreNotAddedAgain()
{
    // A list read offline carries the pending postings' effects; stored back as a snapshot and
    // projected again, the same postings must not count twice, while a new one still does.
    const Json balances = j(R"([{"warehouseId": "w1", "productId": "p1", "quantity": 10}])");
    const std::vector<StockDelta> usage = {*stockDelta("w1", "p1", -2)};
    // 10 - 2 = 8, with the effect noted on the row under the id u1.
    Json once = applyStockDeltasToData(balances, usage, "u1");
    QCOMPARE_JSON(once[0]["quantity"], Json(8.0));
    QCOMPARE_JSON(applyStockDeltasToData(once, usage, "u1")[0]["quantity"], Json(8.0));
    // The same quantity under another id is another change: 8 - 2 = 6. The id decides, not the
    // content.
    QCOMPARE_JSON(applyStockDeltasToData(once, usage, "u2")[0]["quantity"], Json(6.0));

    const Json accounts = j(R"([{"id": "a1", "balance": 0}])");
    const AccountBalanceDelta invoice{QStringLiteral("a1"), 300};
    const Json posted = applyAccountBalanceDeltasToData(accounts, {invoice}, "i1");
    // The balance stays at 300; counting the invoice twice would make 600.
    QCOMPARE_JSON(applyAccountBalanceDeltasToData(posted, {invoice}, "i1")[0]["balance"], Json(300.0));

    // The projections for work orders and subcontracts take the whole change and read the id from
    // it, so the same record is passed twice below.
    const OfflineMutationRecord production = row("POST", "/companies/c1/work-orders/wo1/post-production",
                                                 j(R"({"materials": [{"productId": "m1", "quantity": 3}]})"), "pp1");
    const Json orders = j(R"([{"id": "wo1", "materials": [{"productId": "m1", "consumedQuantity": 1}]}])");
    const Json consumed = projectWorkOrderMaterialConsumption(orders, production);
    // 1 + 3 = 4, where a second count would make 7.
    QCOMPARE_JSON(projectWorkOrderMaterialConsumption(consumed, production)[0]["materials"][0]["consumedQuantity"],
                  Json(4.0));

    const OfflineMutationRecord receipt = row("POST", "/companies/c1/subcontracts/sc1/receive",
                                              j(R"({"items": [{"productId": "p1", "quantity": 6}]})"), "r1");
    const Json subcontracts =
        j(R"([{"id": "sc1", "outputs": [{"productId": "p1", "quantityExpected": 10, "quantityReceived": 4}]}])");
    const Json received = projectSubcontractReceiptProgress(subcontracts, receipt);
    const Json again = projectSubcontractReceiptProgress(received, receipt);
    // 4 + 6 = 10, where a second count would make 16.
    QCOMPARE_JSON(again[0]["outputs"][0]["quantityReceived"], Json(10.0));
    // Running over the receipt again must not disturb the status the first pass set.
    QCOMPARE_JSON(again[0]["status"], Json("COMPLETED"));
}

void TestOfflineEffectRules::aDayOfStockChangesCountsEachOnce_data()
{
    QTest::addColumn<int>("held");       // changes the list counted in an earlier read
    QTest::addColumn<bool>("twice");     // the last change comes again in a row of its own
    QTest::addColumn<QString>("prefix"); // of the changes' identifiers
    QTest::newRow("a day of postings") << 0 << false << "m";
    // The first 1500 changes are already noted on the row and must be passed over, while the other
    // 1500 still count.
    QTest::newRow("half of them counted before") << 1500 << false << "m";
    QTest::newRow("one change in two rows") << 0 << true << "m";
    // The ids contain letters that take more than one byte in UTF-8, so comparing the noted
    // effects must not rely on one byte for each character.
    QTest::newRow("identifiers beyond ASCII") << 10 << true << QStringLiteral("değişiklik-");
}

// One busy pair moved by thousands of changes: each counts once, its effect noted once, in order,
// however long the list of effects grows.
void TestOfflineEffectRules::aDayOfStockChangesCountsEachOnce()
{
    QFETCH(int, held);
    QFETCH(bool, twice);
    QFETCH(QString, prefix);
    // Fewer than the 5000 in stock, so the result stays positive: 5000 - 3000 = 2000 in each row
    // of the table.
    const int changes = 3000;
    std::vector<StockDeltaRow> rows;
    // The list the row must end up with: one entry for each change, in the order of the changes,
    // whether it was noted before or now.
    Json effects = Json::array();
    for (int i = 0; i < changes; ++i) {
        const QString id = prefix + QString::number(i);
        rows.push_back(StockDeltaRow{id, {*stockDelta("w1", "p1", -1)}});
        effects.push_back("stock:" + id.toStdString());
    }
    // The repeat is added to the rows but not to the expected effects, so it must neither count
    // nor be noted a second time.
    if (twice)
        rows.push_back(rows.back());
    Json balances = j(R"([{"warehouseId": "w1", "productId": "p1", "quantity": 5000}])");
    // Stands for an earlier read whose result was kept. The call below then gets the full list of
    // changes again, not just the remaining ones.
    if (held > 0)
        balances = applyStockDeltaRowsToData(balances, std::vector<StockDeltaRow>(rows.begin(), rows.begin() + held));

    const Json out = applyStockDeltaRowsToData(balances, rows);
    // The sum does not depend on held or twice: anything counted again would bring it below 2000.
    QCOMPARE_JSON(out[0]["quantity"], Json(5000.0 - changes));
    QCOMPARE_JSON(out[0]["availableQuantity"], Json(5000.0 - changes));
    // Comparing the whole list catches an entry that is doubled, missing or out of order, which
    // the quantity alone might not.
    QCOMPARE_JSON(out[0][kOfflineAppliedEffectsKey], effects);
    // The last change is number 2999, because counting starts at 0.
    QCOMPARE_JSON(out[0]["_offlineMutationId"], Json((prefix + QString::number(changes - 1)).toStdString()));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineEffectRules)

} // namespace tst_offlineeffectrules
#include "tst_offlineeffectrules.moc"
