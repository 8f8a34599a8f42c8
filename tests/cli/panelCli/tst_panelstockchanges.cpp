// Stock movements and transfers: kept offline they move this computer's balances at once and
// put their movement rows first; accepted they reload the stock lists; refused they change
// nothing.
#include "panelChangesSupport.h"
#include "services/offline/offlineEffects.h"
#include "support/testEntry.h"

namespace tst_panelstockchanges {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kMovements = QStringLiteral("/companies/c1/stock/movements");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
const QString kTransfers = QStringLiteral("/companies/c1/stock/transfers");

// The rows made offline take their codes, names and units from these two lists. Tests that compare
// such rows whole depend on these exact values.
void fillCatalogue(PanelController &panel)
{
    panel.core().warehouses.assign({Json::parse(R"({"id":"wA","code":"A","name":"Ana Depo"})"),
                                    Json::parse(R"({"id":"wB","code":"B","name":"Yan Depo"})")});
    panel.core().products.assign({Json::parse(R"({"id":"p1","productCode":"VIDA","productName":"Vida","barcode":"869",)"
                                              R"("unitCode":"C62","unitName":"Adet"})")});
}

// Gives NaN for a missing value and for a number stored as text, so a comparison with a real
// quantity fails instead of passing through a silent conversion.
double numberAt(const Json &row, const char *key)
{
    const Json &value = jsonMember(row, key);
    return value.is_number() ? value.get<double>() : qQNaN();
}

// The balance row of a pair; null when there is none.
Json balanceOf(const PanelController &panel, const char *warehouseId)
{
    // The product is fixed to p1 and the first match is returned, so a duplicate row for the pair
    // would go unseen here; tests that care check the number of rows as well.
    for (const Json &row : panel.core().stockBalances.get())
        if (jsonText(jsonMember(row, "warehouseId")) == warehouseId && jsonText(jsonMember(row, "productId")) == "p1")
            return row;
    return nullptr;
}

} // namespace

// Each test fills the lists in memory by hand, makes one change through core(), then looks at
// those lists, at the stored snapshots and at the outbox or the requests. A fixture belongs to one
// test run, so rows do not affect each other.
class TestPanelStockChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queuedMovementRaisesBalance();
    void queuedMovementWithoutBalanceRow_data();
    void queuedMovementWithoutBalanceRow();
    void balanceQuantityReadAsNumber_data();
    void balanceQuantityReadAsNumber();
    void queuedTransfer();
    void transferBody_data();
    void transferBody();
    void acceptedChangesReloadStock_data();
    void acceptedChangesReloadStock();
    void refusedChangesLeaveStockAlone_data();
    void refusedChangesLeaveStockAlone();
    void deliveredChangeStaysInCachedBalances_data();
    void deliveredChangeStaysInCachedBalances();
    void productCreatedHereMovesTheRowOfEitherName_data();
    void productCreatedHereMovesTheRowOfEitherName();
    void changeAlreadyLaidByAReadIsNotAddedAgain_data();
    void changeAlreadyLaidByAReadIsNotAddedAgain();
};

void TestPanelStockChanges::queuedMovementRaisesBalance()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    const Json otherBalance = Json::parse(R"({"warehouseId":"wB","productId":"p1","quantity":1})");
    // The row of the other warehouse stands first on purpose: the row that changes must be found
    // by its pair and must keep its place at index 1.
    f.core().stockBalances.assign(
        {otherBalance, Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":10,"reservedQuantity":2,)"
                                   R"("availableQuantity":8,"updatedAt":"2026-01-01T00:00:00Z"})")});
    const Json serverMovement = Json::parse(R"({"id":"m-server","quantityDelta":1})");
    f.core().stockMovements.assign({serverMovement});
    f.goOffline();

    const Json body = Json::parse(R"({"warehouseId":"wA","productId":"p1","movementType":"PURCHASE",)"
                                  R"("quantityDelta":5,"unitCost":3.5})");
    // Answers true while offline, because the movement has been kept for later delivery.
    QVERIFY(awaitTask(f.core().createStockMovement(body)));

    const Json balance = f.core().stockBalances.get()[1];
    // 10 + 5 = 15 in stock. The 2 reserved are not touched by a movement, which leaves 15 - 2 = 13
    // available.
    QCOMPARE(numberAt(balance, "quantity"), 15.0);
    QCOMPARE(numberAt(balance, "availableQuantity"), 13.0);
    QCOMPARE(numberAt(balance, "reservedQuantity"), 2.0);
    QCOMPARE_JSON(jsonMember(balance, "_offlinePending"), true);
    // The time comes from the fixture's clock and replaces the one the server gave, so the row
    // shows when it was changed here.
    QCOMPARE(textAt(balance, "updatedAt"), QString::fromStdString(kNowText));
    QCOMPARE_JSON(f.core().stockBalances.get()[0], otherBalance);

    QCOMPARE(f.core().stockMovements.size(), std::size_t(2));
    // The new movement goes before the server's rows. Its mutation identifier ties it to the entry
    // waiting in the outbox.
    const Json movement = f.core().stockMovements.get().front();
    const QString mutationId = textAt(movement, "_offlineMutationId");
    QVERIFY(!mutationId.isEmpty());
    // The blanks hold the places of the values known only at run time: the identifiers and the
    // times. The codes and names are not in the request; they were looked up in the catalogue.
    Json expected = Json::parse(R"({"id":"","warehouseId":"wA","productId":"p1","movementType":"PURCHASE",)"
                                R"("quantityDelta":5,"unitCost":3.5,"_offlinePending":true,"_offlineMutationId":"",)"
                                R"("createdAt":"","updatedAt":"","warehouseCode":"A","warehouseName":"Ana Depo",)"
                                R"("productCode":"VIDA","productName":"Vida"})");
    // The local row is named after its mutation with the prefix "offline:", which keeps it apart
    // from a server identifier.
    expected["id"] = "offline:" + mutationId.toStdString();
    expected["_offlineMutationId"] = mutationId.toStdString();
    expected["createdAt"] = kNowText;
    expected["updatedAt"] = kNowText;
    QCOMPARE_JSON(movement, expected);
    QCOMPARE_JSON(f.core().stockMovements.get().back(), serverMovement);

    // Sent later with the same body and key.
    QCOMPARE_JSON(f.firstOutboxBody(), body);
    // The change must also be in the stored lists, not just in memory, or the next offline read
    // would bring the old quantity back. The order is the same there: the balance stays second and
    // the movement is first.
    const std::optional<Json> balances = f.snapshotData(kBalances, kFirstHundred);
    const std::optional<Json> movements = f.snapshotData(kMovements, kFirstHundred);
    QVERIFY(balances && movements);
    QCOMPARE(numberAt(jsonMember(*balances, "items")[1], "quantity"), 15.0);
    QCOMPARE(textAt(jsonMember(*movements, "items")[0], "id"), QStringLiteral("offline:") + mutationId);
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Stok Hareketi Yerelde Kaydedildi"),
                             QStringLiteral("Stok hareketi bu bilgisayarda işlendi. İnternet geldiğinde aynı "
                                            "Idempotency-Key ile merkezi Korvane veritabanına aktarılacak.")}}));
    // A change that is only queued asks for no dashboard refresh; an accepted one does, as
    // acceptedChangesReloadStock() shows.
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

void TestPanelStockChanges::queuedMovementWithoutBalanceRow_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");
    // With no row for the pair the count starts at zero, so a sale of 3 gives -3. The negative
    // stock is kept and not cut off at zero.
    QTest::newRow("known warehouse and product")
        << QByteArray(R"({"warehouseId":"wA","productId":"p1","movementType":"SALE","quantityDelta":-3})")
        << QByteArray(R"({"warehouseId":"wA","warehouseCode":"A","warehouseName":"Ana Depo","productId":"p1",)"
                      R"("productCode":"VIDA","productName":"Vida","barcode":"869","unitCode":"C62","unitName":"Adet",)"
                      R"("quantity":-3.0,"reservedQuantity":0,"availableQuantity":-3.0,"_offlinePending":true,)"
                      R"("updatedAt":"2026-03-04T10:00:00.000000Z"})");
    // Names that cannot be looked up are written as null, not left out, so the row has the same
    // members as any other. The quantity given as the text "2.5" is read as a number.
    QTest::newRow("unknown warehouse and product")
        << QByteArray(R"({"warehouseId":"wX","productId":"pX","movementType":"ADJUSTMENT","quantityDelta":"2.5"})")
        << QByteArray(R"({"warehouseId":"wX","warehouseCode":null,"warehouseName":null,"productId":"pX",)"
                      R"("productCode":null,"productName":null,"barcode":null,"unitCode":null,"unitName":null,)"
                      R"("quantity":2.5,"reservedQuantity":0,"availableQuantity":2.5,"_offlinePending":true,)"
                      R"("updatedAt":"2026-03-04T10:00:00.000000Z"})");
    // Text that is no number moves the stock by 0, yet the row is still created and the movement
    // is still kept.
    QTest::newRow("unreadable quantity counts as zero")
        << QByteArray(R"({"warehouseId":"wA","productId":"p1","movementType":"ADJUSTMENT","quantityDelta":"beş"})")
        << QByteArray(R"({"warehouseId":"wA","warehouseCode":"A","warehouseName":"Ana Depo","productId":"p1",)"
                      R"("productCode":"VIDA","productName":"Vida","barcode":"869","unitCode":"C62","unitName":"Adet",)"
                      R"("quantity":0.0,"reservedQuantity":0,"availableQuantity":0.0,"_offlinePending":true,)"
                      R"("updatedAt":"2026-03-04T10:00:00.000000Z"})");
}

void TestPanelStockChanges::queuedMovementWithoutBalanceRow()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    // The same product in another warehouse: both halves of the pair must match, so this row may
    // not be used for wA and has to come out unchanged.
    const Json existing = Json::parse(R"({"warehouseId":"wB","productId":"p1","quantity":4})");
    f.core().stockBalances.assign({existing});
    f.goOffline();

    QVERIFY(awaitTask(f.core().createStockMovement(Json::parse(body.toStdString()))));

    // One row is added, and it goes before the existing one.
    QCOMPARE(f.core().stockBalances.size(), std::size_t(2));
    // The new row says it holds the queued movement, so a cached read adds it no second time.
    Json created = f.core().stockBalances.get()[0];
    // The identifier is new on every run, so it is taken from the movement row and used to work
    // out the note expected on the balance row.
    const std::string mutationId = jsonText(jsonMember(f.core().stockMovements.get().front(), "_offlineMutationId"));
    QVERIFY(!mutationId.empty());
    QCOMPARE_JSON(jsonMember(created, kOfflineAppliedEffectsKey), Json::array({"stock:" + mutationId}));
    // Removed after its own check, because its value cannot be written into the table of expected
    // rows.
    created.erase(kOfflineAppliedEffectsKey);
    QCOMPARE_JSON(created, Json::parse(expected.toStdString()));
    QCOMPARE_JSON(f.core().stockBalances.get()[1], existing);
    QCOMPARE(f.core().stockMovements.size(), std::size_t(1));
}

// The last column is the quantity after adding 1, so a value that cannot be read, counted as 0,
// gives 1.
void TestPanelStockChanges::balanceQuantityReadAsNumber_data()
{
    QTest::addColumn<QByteArray>("quantity");
    QTest::addColumn<double>("after");
    QTest::newRow("number") << QByteArray("10") << 11.0;
    // Spaces around numeric text are ignored: 10.5 + 1 = 11.5.
    QTest::newRow("numeric text") << QByteArray(R"(" 10.5 ")") << 11.5;
    // Only a decimal point is understood. "10,5" is not read as 10 or as 10.5 but counts as 0, so
    // the result is 1.
    QTest::newRow("text with decimal comma") << QByteArray(R"("10,5")") << 1.0;
    QTest::newRow("not a number") << QByteArray(R"({"x":1})") << 1.0;
    QTest::newRow("missing") << QByteArray("null") << 1.0;
}

// Calls the adjustment directly, without a request or a queued change, so the server is not needed
// and its state is not checked.
void TestPanelStockChanges::balanceQuantityReadAsNumber()
{
    QFETCH(QByteArray, quantity);
    QFETCH(double, after);
    ChangesFixture f;
    // The reserved quantity is text on purpose: it has to be read by the same rule before it is
    // taken off.
    Json row = Json::parse(R"({"warehouseId":"wA","productId":"p1","reservedQuantity":"0.5"})");
    row["quantity"] = Json::parse(quantity.toStdString());
    f.core().stockBalances.assign({row});

    f.core()._adjustOfflineStockBalance(QStringLiteral("wA"), QStringLiteral("p1"), 1);

    // The row is corrected in place even when its quantity was unreadable; a second row for the
    // pair would be wrong.
    QCOMPARE(f.core().stockBalances.size(), std::size_t(1));
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), after);
    // Available is the new quantity less the reserved 0.5, for example 11 - 0.5 = 10.5. The row
    // had no such member before, so it is worked out and not merely shifted by the change.
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "availableQuantity"), after - 0.5);
}

void TestPanelStockChanges::queuedTransfer()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    // Only warehouse A has a row, so one transfer covers both cases: a row that is changed and a
    // row that must be created.
    f.core().stockBalances.assign({Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":10,)"
                                               R"("reservedQuantity":1})")});
    f.core().stockMovements.assign({Json::parse(R"({"id":"m-server"})")});
    f.goOffline();

    QVERIFY(
        awaitTask(f.core().createStockTransfer(QStringLiteral(" REF-7 "), QStringLiteral("   "), QStringLiteral("p1"),
                                               QStringLiteral("wA"), QStringLiteral("wB"), 4, std::nullopt)));

    // A loses 4, B is created with 4.
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), 6.0);
    // 10 - 4 = 6 in stock, less 1 reserved, leaves 5.
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "availableQuantity"), 5.0);
    QCOMPARE(numberAt(balanceOf(*f.panel, "wB"), "quantity"), 4.0);
    // The row created for B is put at the front, as for a single movement.
    QCOMPARE(textAt(f.core().stockBalances.get().front(), "warehouseId"), QStringLiteral("wB"));

    // Outgoing first, then incoming, both before the older rows and with one time.
    const std::vector<Json> &movements = f.core().stockMovements.get();
    QCOMPARE(movements.size(), std::size_t(3));
    const std::vector<Json> outbox = f.outboxBodies();
    // The transfer gives two movement rows but is kept as one request, so both halves are
    // delivered or refused together.
    QCOMPARE(outbox.size(), std::size_t(1));
    // Blank texts stay out of the request; the rows keep them as typed.
    QCOMPARE_JSON(outbox.front(), Json::parse(R"({"sourceWarehouseId":"wA","targetWarehouseId":"wB","productId":"p1",)"
                                              R"("quantity":4.0,"externalReference":"REF-7"})"));
    // Both rows share one local identifier and differ by a suffix. Cutting the 4 characters of
    // ":out" leaves the common part, from which the two expected identifiers are built.
    const QString localId = textAt(movements[0], "id").chopped(4);
    QVERIFY(localId.startsWith(u"offline:"));
    // Unlike the request, which leaves out a cost that was not given, the row holds it as null.
    Json out =
        Json::parse(R"({"id":"","warehouseId":"wA","warehouseCode":"A","warehouseName":"Ana Depo",)"
                    R"("productId":"p1","productCode":"VIDA","productName":"Vida","movementType":"TRANSFER_OUT",)"
                    R"("quantityDelta":-4.0,"unitCost":null,"externalReference":" REF-7 ","note":"   ",)"
                    R"("createdAt":"2026-03-04T10:00:00.000000Z","_offlinePending":true})");
    out["id"] = (localId + QStringLiteral(":out")).toStdString();
    // The incoming row is a copy with its identifier, warehouse fields, type and sign changed. The
    // rest, including the time, must be equal in both.
    Json in = out;
    in["id"] = (localId + QStringLiteral(":in")).toStdString();
    in["warehouseId"] = "wB";
    in["warehouseCode"] = "B";
    in["warehouseName"] = "Yan Depo";
    in["movementType"] = "TRANSFER_IN";
    in["quantityDelta"] = 4.0;
    QCOMPARE_JSON(movements[0], out);
    QCOMPARE_JSON(movements[1], in);
    QCOMPARE(textAt(movements[2], "id"), QStringLiteral("m-server"));

    // The stored movement list must have the outgoing row first too, so an offline read shows the
    // same order as the screen.
    const std::optional<Json> snapshot = f.snapshotData(kMovements, kFirstHundred);
    QVERIFY(snapshot);
    QCOMPARE(textAt(jsonMember(*snapshot, "items")[0], "id"), localId + QStringLiteral(":out"));
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Depo Transferi Yerelde Kaydedildi"),
                             QStringLiteral("Transfer bu bilgisayardaki stok kopyasına işlendi ve internet geldiğinde "
                                            "merkezi Korvane veritabanına aktarılacak.")}}));
}

void TestPanelStockChanges::transferBody_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("withCost");
    QTest::addColumn<QByteArray>("sent");
    // An empty text or a missing cost leaves its member out of the request altogether; it is not
    // sent as null or as an empty string.
    QTest::newRow("blank texts, no cost") << " "
                                          << "   " << false
                                          << QByteArray(R"({"sourceWarehouseId":"wA","targetWarehouseId":"wB",)"
                                                        R"("productId":"p1","quantity":2.5})");
    // A cost of 0.0 is a given value and must be sent. A test for zero in place of a test for
    // presence would drop it.
    QTest::newRow("texts trimmed, cost given") << " REF-7 "
                                               << " acil " << true
                                               << QByteArray(R"({"sourceWarehouseId":"wA","targetWarehouseId":"wB",)"
                                                             R"("productId":"p1","quantity":2.5,"unitCost":0.0,)"
                                                             R"("externalReference":"REF-7","note":"acil"})");
}

void TestPanelStockChanges::transferBody()
{
    QFETCH(QString, reference);
    QFETCH(QString, note);
    QFETCH(bool, withCost);
    QFETCH(QByteArray, sent);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kTransfers), envelopeOk(Json{{"id", "t1"}}));

    QVERIFY(awaitTask(f.core().createStockTransfer(reference, note, QStringLiteral("p1"), QStringLiteral("wA"),
                                                   QStringLiteral("wB"), 2.5,
                                                   withCost ? std::optional<double>(0.0) : std::nullopt)));

    // value(0) gives an empty request when none was recorded, so a missing request fails the
    // comparison below instead of reading outside the list.
    const RecordedRequest request = f.server.requestsTo("POST", apiRoute(kTransfers)).value(0);
    QCOMPARE_JSON(request.json(), Json::parse(sent.toStdString()));
    QVERIFY(!request.header("Idempotency-Key").isEmpty());
}

void TestPanelStockChanges::acceptedChangesReloadStock_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<QString>("title");
    QTest::newRow("movement") << false << "Stok Hareketi Kaydedildi";
    QTest::newRow("transfer") << true << "Depo Transferi Tamamlandı";
}

void TestPanelStockChanges::acceptedChangesReloadStock()
{
    QFETCH(bool, transfer);
    QFETCH(QString, title);
    ChangesFixture f;
    QVERIFY(f.listening);
    const QString path = transfer ? kTransfers : kMovements;
    // The message of this answer is expected as the text of the notice, while the title is the
    // application's own.
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "s1"}}, QStringLiteral("Kaydedildi."), 201));
    // The server does not have this row. It is there to be replaced, which shows that the list was
    // really read again.
    f.core().stockBalances.assign({Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":10})")});

    const bool done = transfer
                          ? awaitTask(f.core().createStockTransfer({}, {}, QStringLiteral("p1"), QStringLiteral("wA"),
                                                                   QStringLiteral("wB"), 1, std::nullopt))
                          : awaitTask(f.core().createStockMovement(Json::parse(
                              R"({"warehouseId":"wA","productId":"p1","movementType":"SALE","quantityDelta":-1})")));
    QVERIFY(done);

    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, QStringLiteral("Kaydedildi.")}}));
    // The server's lists, not a local adjustment, show the change.
    QStringList expected{QStringLiteral("GET ") + kBalances + QStringLiteral("?limit=100&offset=0"),
                         QStringLiteral("GET ") + kMovements + QStringLiteral("?limit=100&offset=0")};
    // The first line is the POST itself and is skipped. The two reads may arrive in either order,
    // so the lines are sorted before comparing; the expected list is already in sorted order.
    QVERIFY(waitUntil([&] {
        QStringList lines = f.requestLines().mid(1);
        lines.sort();
        return lines == expected;
    }));
    // Exactly one dashboard refresh, for the company of the change.
    QCOMPARE(f.probe->dashboardForCompany, QStringList{"c1"});
    // A request seen by the server does not mean that its answer has been applied, so the end of
    // the seeded row is waited for separately.
    QVERIFY(waitUntil([&] { return f.core().stockBalances.empty(); }));
}

void TestPanelStockChanges::refusedChangesLeaveStockAlone_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::newRow("movement") << false;
    QTest::newRow("transfer") << true;
}

// The server was reached and said no, so the change must not be treated like one made offline:
// nothing is moved in memory and nothing is stored.
void TestPanelStockChanges::refusedChangesLeaveStockAlone()
{
    QFETCH(bool, transfer);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(transfer ? kTransfers : kMovements),
                envelopeFail(400, QStringLiteral("INSUFFICIENT_STOCK"), QStringLiteral("Stok yetersiz.")));
    // One piece in stock against a change of 5, so a local adjustment made by mistake would show
    // as -4.
    const Json balance = Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":1})");
    const Json movement = Json::parse(R"({"id":"m-server"})");
    f.core().stockBalances.assign({balance});
    f.core().stockMovements.assign({movement});

    const bool done = transfer
                          ? awaitTask(f.core().createStockTransfer({}, {}, QStringLiteral("p1"), QStringLiteral("wA"),
                                                                   QStringLiteral("wB"), 5, std::nullopt))
                          : awaitTask(f.core().createStockMovement(Json::parse(
                              R"({"warehouseId":"wA","productId":"p1","movementType":"SALE","quantityDelta":-5})")));
    QVERIFY(!done);

    // The whole lists are compared, which also catches an added row, a pending mark or a changed
    // time.
    QCOMPARE_JSON(Json(f.core().stockBalances.get()), Json::array({balance}));
    QCOMPARE_JSON(Json(f.core().stockMovements.get()), Json::array({movement}));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Stok yetersiz."));
    // No balance list was stored before the attempt, so finding one here would mean that the
    // refused change had written its own copy.
    QVERIFY(!f.storedAnswer(kBalances, kFirstHundred));
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

void TestPanelStockChanges::deliveredChangeStaysInCachedBalances_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("inA");
    QTest::addColumn<double>("inB");
    // The server's list has 544 in A and 10 in B. The movement gives 544 + 5 = 549 and leaves B
    // alone; the transfer gives 544 - 5 = 539 and 10 + 5 = 15.
    QTest::newRow("movement of +5 in A") << "movement" << 549.0 << 10.0;
    QTest::newRow("transfer of 5 from A to B") << "transfer" << 539.0 << 15.0;
}

// A change kept offline moves the cached balances until a read after its delivery replaces
// them: counted once over the list stored when it was kept, and still counted over a server
// answer read before the server had it.
void TestPanelStockChanges::deliveredChangeStaysInCachedBalances()
{
    QFETCH(QString, kind);
    QFETCH(double, inA);
    QFETCH(double, inB);
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    const Json server = Json::parse(R"({"items":[{"warehouseId":"wA","productId":"p1","quantity":544},)"
                                    R"({"warehouseId":"wB","productId":"p1","quantity":10}]})");
    // The script gives the same numbers at every read, even after the delivery. Any difference
    // from 544 and 10 therefore comes from the change laid over them locally.
    f.server.on("GET", apiRoute(kBalances), envelopeOk(server));
    f.server.on("POST", apiRoute(kMovements), envelopeOk(Json{{"id", "sm1"}}));
    f.server.on("POST", apiRoute(kTransfers), envelopeOk(Json{{"id", "st1"}}));
    // This read, made while online, stores the list that the later offline reads fall back on.
    awaitTask(f.core().loadStockBalances());
    f.goOffline();
    // The clock moves between the steps so that the reads, the keeping and the delivery have
    // different times and their order can be told. With equal times it would be ambiguous which
    // came first.
    f.clock.advanceMs(1000);
    const bool queued =
        kind == u"movement"
            ? awaitTask(f.core().createStockMovement(
                Json::parse(R"({"warehouseId":"wA","productId":"p1","movementType":"ADJUSTMENT","quantityDelta":5})")))
            : awaitTask(f.core().createStockTransfer(QString(), QString(), QStringLiteral("p1"), QStringLiteral("wA"),
                                                     QStringLiteral("wB"), 5, std::nullopt));
    QVERIFY(queued);
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), inA);
    QVERIFY(f.snapshotData(kBalances, kFirstHundred));

    // Read back from the stored list while the change waits: counted once.
    f.clock.advanceMs(1000);
    // The stored list was already moved when the change was kept. Adding the waiting change again
    // at this read would give 554 in place of 549.
    awaitTask(f.core().loadStockBalances());
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), inA);
    QCOMPARE(numberAt(balanceOf(*f.panel, "wB"), "quantity"), inB);

    // The server answers before the change reaches it, then the change is delivered.
    QVERIFY(f.server.resumeListening());
    // The offline state is cleared by hand before the read, so that it goes to the server and not
    // to the stored list.
    f.api->isOffline.set(false);
    f.clock.advanceMs(1000);
    awaitTask(f.core().loadStockBalances());
    // An online read shows the server's answer as it is: the change still waits and is not laid
    // over it.
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), 544.0);
    f.clock.advanceMs(1000);
    // The delivery comes after the last read of the balances, so the stored answer is older than
    // the change the server now holds.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0; })); // a pass started on its own may run

    // Offline again without a new read, so the list comes from the answer stored before the
    // delivery. Dropping the change just because it was delivered would show 544 until the next
    // online read.
    f.goOffline();
    f.clock.advanceMs(1000);
    awaitTask(f.core().loadStockBalances());
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), inA);
    QCOMPARE(numberAt(balanceOf(*f.panel, "wB"), "quantity"), inB);
}

void TestPanelStockChanges::productCreatedHereMovesTheRowOfEitherName_data()
{
    QTest::addColumn<QString>("named");  // as the change names the product
    QTest::addColumn<QString>("listed"); // as the balance row of B names it
    QTest::addColumn<QString>("listedCode");
    QTest::addColumn<int>("rowsInB");
    QTest::addColumn<double>("sumInB");
    // The products list still shows the creation by its local identifier; the balances were read
    // after its delivery, under the server's.
    QTest::newRow("change by the local id, row by the server's") << "offline:m1"
                                                                 << "srv-1"
                                                                 << "YENI" << 1 << 7.0;
    QTest::newRow("change by the server's id, row by the local one") << "srv-1"
                                                                     << "offline:m1"
                                                                     << "YENI" << 1 << 7.0;
    // Two records of the server: a code is no name of the other.
    QTest::newRow("two server records with one code") << "srv-1"
                                                      << "srv-2"
                                                      << "YENI" << 2 << 7.0;
}

// A product created here has two names, its local identifier and, once the creation is
// delivered, the server's. A transfer kept offline moves the pair's one row whatever name each
// list uses: a second row for the pair, stored in the snapshot, is counted again by a read after
// the delivery (the store renames the local one) beside the row that holds the transfer.
void TestPanelStockChanges::productCreatedHereMovesTheRowOfEitherName()
{
    QFETCH(QString, named);
    QFETCH(QString, listed);
    QFETCH(QString, listedCode);
    QFETCH(int, rowsInB);
    QFETCH(double, sumInB);
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    Json product = Json::parse(R"({"productCode":"YENI","productName":"Yeni","unitCode":"C62","unitName":"Adet"})");
    product["id"] = named.toStdString();
    // Replaces the catalogue's product, so the list knows the product only by the name the change
    // uses. The balance row may use the other name, and the shared code is what links the two.
    f.core().products.assign({product});
    Json row = Json::parse(R"({"warehouseId":"wB","quantity":3,"reservedQuantity":0})");
    row["productId"] = listed.toStdString();
    row["productCode"] = listedCode.toStdString();
    f.core().stockBalances.assign({row});
    f.goOffline();

    QVERIFY(awaitTask(f.core().createStockTransfer(QString(), QString(), named, QStringLiteral("wA"),
                                                   QStringLiteral("wB"), 4, std::nullopt)));

    // The sum is 7 in every case, as 3 + 4 in one row or as 3 and 4 in two. The number of rows
    // tells the cases apart, while the sum shows that nothing was lost or counted twice.
    int rows = 0;
    double sum = 0;
    QString noted;
    for (const Json &balance : f.core().stockBalances.get()) {
        // The transfer also touches warehouse A, which has no row at the start; only the receiving
        // side is looked at here.
        if (jsonText(jsonMember(balance, "warehouseId")) != "wB")
            continue;
        ++rows;
        sum += numberAt(balance, "quantity");
        for (const Json &effect : jsonMember(balance, kOfflineAppliedEffectsKey))
            noted = QString::fromStdString(jsonText(effect));
    }
    QCOMPARE(rows, rowsInB);
    QCOMPARE(sum, sumInB);
    // The rest of the note is a mutation identifier that is new on every run, so only the kind of
    // effect is checked.
    QVERIFY(noted.startsWith(u"stock:"));
}

void TestPanelStockChanges::changeAlreadyLaidByAReadIsNotAddedAgain_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::newRow("movement of +5 in A") << false;
    QTest::newRow("transfer of 5 from A to B") << true;
}

// A read of the stored lists may end between the moment a change is kept and the moment the
// workspace moves its own lists for it: the list it gives holds the change already (the store
// laid it and noted it). Moving the rows again would show it twice until the next read.
void TestPanelStockChanges::changeAlreadyLaidByAReadIsNotAddedAgain()
{
    QFETCH(bool, transfer);
    ChangesFixture f;
    QVERIFY(f.listening);
    fillCatalogue(*f.panel);
    // The lists as they were before the change: 10 in A and 1 in B.
    f.core().stockBalances.assign({Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":10})"),
                                   Json::parse(R"({"warehouseId":"wB","productId":"p1","quantity":1})")});
    f.goOffline();
    // As soon as the change is in the outbox, the list a read of the store gives lands: both
    // rows moved and noted as holding it.
    const QMetaObject::Connection landing = QObject::connect(&f.api->pendingCount, &ObservableBase::changed, [&] {
        // The operation has not returned yet and its movement rows do not exist, so the identifier
        // is read straight from the outbox table. The newest row is the change just kept.
        const std::vector<QStringList> kept =
            RawDatabase(databaseFileIn(f.appData.path()))
                .query(QStringLiteral("SELECT mutation_id FROM offline_outbox ORDER BY rowid DESC LIMIT 1"));
        // A failed check here leaves only this handler. The failure is recorded, but the test
        // function goes on.
        QVERIFY(!kept.empty());
        const QString mutationId = kept.front().front();
        // These are the quantities after the change: 10 + 5 = 15 and 1 for the movement. The
        // transfer overwrites them below with 10 - 5 = 5 and 1 + 5 = 6.
        std::vector<Json> rows = {Json::parse(R"({"warehouseId":"wA","productId":"p1","quantity":15})"),
                                  Json::parse(R"({"warehouseId":"wB","productId":"p1","quantity":1})")};
        if (transfer) {
            rows[0]["quantity"] = 5;
            rows[1]["quantity"] = 6;
        }
        // The note with the mutation identifier is what lets the workspace see that the row holds
        // the change; the quantity alone cannot tell it. In the movement case B is noted too,
        // though its quantity stays the same.
        for (Json &row : rows)
            noteOfflineEffectApplied(row, OfflineEffect::Stock, mutationId);
        // Replaces the whole list while the operation is still running, so the workspace must look
        // at the rows as they are now and not at a copy taken earlier.
        f.core().stockBalances.assign(std::move(rows));
    });
    const bool queued =
        transfer ? awaitTask(f.core().createStockTransfer(QString(), QString(), QStringLiteral("p1"),
                                                          QStringLiteral("wA"), QStringLiteral("wB"), 5, std::nullopt))
                 : awaitTask(f.core().createStockMovement(Json::parse(
                     R"({"warehouseId":"wA","productId":"p1","movementType":"ADJUSTMENT","quantityDelta":5})")));
    // Disconnected before the first check, because a failed check returns at once and the handler
    // refers to local variables of this function.
    QObject::disconnect(landing);
    QVERIFY(queued);
    // Moving the rows a second time would give 20 in A for the movement, and 0 in A with 11 in B
    // for the transfer.
    QCOMPARE(numberAt(balanceOf(*f.panel, "wA"), "quantity"), transfer ? 5.0 : 15.0);
    QCOMPARE(numberAt(balanceOf(*f.panel, "wB"), "quantity"), transfer ? 6.0 : 1.0);
    const std::optional<Json> snapshot = f.snapshotData(kBalances, kFirstHundred);
    QVERIFY(snapshot);
    // The stored list must hold the change once as well, or the wrong quantity would come back
    // with the next offline read.
    QCOMPARE(numberAt(jsonMember(*snapshot, "items")[0], "quantity"), transfer ? 5.0 : 15.0);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelStockChanges)

} // namespace tst_panelstockchanges
#include "tst_panelstockchanges.moc"
