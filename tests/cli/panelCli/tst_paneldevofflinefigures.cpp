// Records created and postings made while the development server cannot be reached: the stock
// the screens show before delivery is what the server holds after it.
#include "panelDevServerSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerStock.h"

#include <QTest>

namespace tst_paneldevofflinefigures {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::quantityOfPair;
using devstock::textOf;

namespace {

// A value that is not a JSON number, text such as "4" included, reads as 0.0 instead of making
// get<double>() throw. A figure missing from a row therefore looks like zero; only shown() tells a
// missing row apart, by its NaN.
double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

// Adds to the shared panel fixture the rights these tests need and two kinds of lookup: id() and
// serverName() give the server's side, shown() gives what the panel would display. Comparing one
// side with the other is what the tests below rest on.
struct Fixture : DevPanelFixture
{
    // The rights are set in the constructor, so they are in place before a test body makes its
    // first read or change. They cover the work order, subcontract, handheld, stock and accounting
    // calls made below.
    Fixture()
    {
        panel->core().permissions.assign(
            {QStringLiteral("production.workorder.read"), QStringLiteral("production.workorder.manage"),
             QStringLiteral("procurement.subcontract.read"), QStringLiteral("procurement.subcontract.manage"),
             QStringLiteral("handheld.read"), QStringLiteral("handheld.manage"), QStringLiteral("inventory.stock.read"),
             QStringLiteral("accounting.read")});
    }

    // Looks a record up by a readable code, so the tests need no fixed ids. Tests also call it
    // after stopListening(), so it must not depend on the server answering requests.
    QString id(const char *collection, const char *field, const char *value)
    {
        return idWhere(fx, collection, field, value);
    }

    // Takes the expected name straight from the server's records, not from the panel, so a wrong
    // name in a locally made record cannot confirm itself. Gives an empty string when no record
    // has the id.
    QString serverName(const char *collection, const QString &id, const char *field)
    {
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            if (textOf(jsonMember(row, "id")) == id)
                return textOf(jsonMember(row, field));
        return {};
    }

    // What the stock list shows for "<warehouse code>/<product code>"; NaN without a row.
    double shown(const QString &pair)
    {
        // Splits at the first slash: "D02/URN-001" gives the warehouse code "D02" and the product
        // code "URN-001". The temporary byte array behind constData() lives until the end of the
        // full statement, so the pointer stays valid during the call to id().
        const QString warehouse = id("warehouses", "code", pair.section(u'/', 0, 0).toUtf8().constData());
        const QString product = id("products", "productCode", pair.section(u'/', 1).toUtf8().constData());
        // Loads the list again on every call, so a test sees what the screen would show at that
        // moment and not the rows left by an earlier read.
        awaitTask(panel->core().loadStockBalances());
        for (const Json &row : panel->core().stockBalances.get())
            if (textOf(jsonMember(row, "warehouseId")) == warehouse && textOf(jsonMember(row, "productId")) == product)
                return numberOf(jsonMember(row, "quantity"));
        // NaN keeps "no row for this pair" apart from "a row holding 0"; a comparison with an
        // expected quantity then fails instead of passing on a zero.
        return qQNaN();
    }
};

} // namespace

// Each test builds its own Fixture, so no kept change or clock step passes from one to the next.
// The usual course is to read the figures online, stop the server, make the change, compare what
// the panel shows, then deliver and compare what the server holds.
class TestPanelDevOfflineFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productionOfOfflineWorkOrder();
    void subcontractCreatedOfflineSendsMaterials();
    // Qt Test runs the function of the same name without the suffix once for every row added here.
    void countCompletedOfflineSetsTheCount_data();
    void countCompletedOfflineSetsTheCount();
    void countScannedOnlineCompletedOffline();
    void purchaseCreatedOfflineMovesItsSupplier();
    void secondMovementIntoANewPair_data();
    void secondMovementIntoANewPair();
};

// The work order goes with flat ids: its output shows as well as what it used.
void TestPanelDevOfflineFigures::productionOfOfflineWorkOrder()
{
    Fixture f;
    const QString warehouse = f.id("warehouses", "code", "D02");
    const QString output = f.id("products", "productCode", "URN-005");
    const QString material = f.id("products", "productCode", "URN-001");
    const double outputBefore = f.shown(QStringLiteral("D02/URN-005"));
    const double materialBefore = f.shown(QStringLiteral("D02/URN-001"));
    // Pins the starting stock, so changed seed data fails here and not in the sums further down.
    QCOMPARE(outputBefore, 215.0);
    // Both lists are read while the server still answers. The order body carries ids only, so the
    // names checked after the offline creation can come only from what the panel has read by then.
    awaitTask(f.core().loadWarehouses());
    awaitTask(f.core().loadProducts());

    // From here until deliver() no request reaches the server: the creation, the posting and the
    // figures shown are all worked out on this side.
    f.fx.server.stopListening();
    const Json order{{"warehouseId", warehouse.toStdString()},
                     {"outputProductId", output.toStdString()},
                     {"shiftId", nullptr},
                     {"code", "IE-7"},
                     {"title", "Karo üretimi"},
                     {"description", nullptr},
                     {"priority", "NORMAL"},
                     {"status", "DRAFT"},
                     {"plannedQuantity", 10.0},
                     {"unitCode", "Adet"},
                     {"operations", Json::array()},
                     {"materials", Json::array({Json{{"productId", material.toStdString()},
                                                     {"warehouseId", warehouse.toStdString()},
                                                     {"requiredQuantity", 3.0},
                                                     {"unitCode", "Adet"}}})}};
    QVERIFY(awaitTask(f.stock().createWorkOrder(order)));
    awaitTask(f.stock().loadWorkOrders());
    // The order has no server id yet; the posting below has to name it by its local id. The check
    // that follows stops the test before an empty id could be used.
    const QString orderId = Fixture::localIdIn(f.stock().workOrders.get());
    QVERIFY(!orderId.isEmpty());
    // Shown as the server will keep it: its warehouse and output by name.
    const Json created = WorkspaceCore::_findLocalEntity(f.stock().workOrders, orderId).value_or(Json());
    // The body sent above held no names, so a match means the panel filled them in from its own
    // lists.
    QCOMPARE(textOf(jsonMember(jsonMember(created, "warehouse"), "name")),
             f.serverName("warehouses", warehouse, "name"));
    QCOMPARE(textOf(jsonMember(jsonMember(created, "outputProduct"), "name")),
             f.serverName("products", output, "productName"));
    QCOMPARE(textOf(jsonMember(jsonMember(created, "outputProduct"), "code")), QStringLiteral("URN-005"));
    // The answer given when the posting asks for confirmation; it has to be set before the call.
    f.confirmer.answers = {true};
    // Produces 7 of the 10 planned and leaves the order open. The two quantities differ on purpose
    // of the check: 215 + 7 = 222, while a figure taken from the plan would show 225.
    const Json posting{{"outputQuantity", 7.0},
                       {"scrapQuantity", 0.0},
                       {"finalPosting", false},
                       {"materials", Json::array({Json{{"productId", material.toStdString()},
                                                       {"warehouseId", warehouse.toStdString()},
                                                       {"quantity", 3.0}}})}};
    QVERIFY(awaitTask(f.stock().postWorkOrderProduction(orderId, posting)));

    // Still offline: both sides of the posting must show, the output going up by 7 and the
    // material going down by 3.
    QCOMPARE(f.shown(QStringLiteral("D02/URN-005")), outputBefore + 7);
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), materialBefore - 3);
    // The server is compared only after a second delivery has succeeded too, so a posting carried
    // out twice would show as 229 and not 222.
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-005")), outputBefore + 7);
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), materialBefore - 3);
}

// The record made offline names its source warehouse by a flat id; the check reads it.
void TestPanelDevOfflineFigures::subcontractCreatedOfflineSendsMaterials()
{
    Fixture f;
    const QString source = f.id("warehouses", "code", "D02");
    const QString material = f.id("products", "productCode", "URN-001");
    const double before = f.shown(QStringLiteral("D02/URN-001"));
    // These reads must come before the server stops. The material check and the names below are
    // answered offline and have only what was read by then to work from.
    awaitTask(f.core().getWarehouseStockBalances(source));
    awaitTask(f.core().loadWarehouses());
    awaitTask(f.core().loadAccounts());

    f.fx.server.stopListening();
    // The warehouses and the supplier are given as plain ids, with no nested objects. The 10 sent
    // is the quantity that matters later; the 6 expected back does not enter the figures compared
    // here.
    const Json body{{"supplierAccountId", f.id("accounts", "accountCode", "320.01.001").toStdString()},
                    {"workOrderId", nullptr},
                    {"sourceWarehouseId", source.toStdString()},
                    {"targetWarehouseId", f.id("warehouses", "code", "D01").toStdString()},
                    {"code", "FSN-8"},
                    {"title", "Ambalaj fasonu"},
                    {"currencyCode", "TRY"},
                    {"serviceAmount", 900},
                    {"vatRate", 20},
                    {"materials",
                     Json::array(
                         {Json{{"productId", material.toStdString()}, {"quantitySent", 10}, {"unitCode", "C62"}}})},
                    {"outputs",
                     Json::array({Json{{"productId", f.id("products", "productCode", "URN-005").toStdString()},
                                       {"quantityExpected", 6},
                                       {"unitCode", "C62"}}})}};
    QVERIFY(awaitTask(f.stock().createSubcontract(body)));
    awaitTask(f.stock().loadSubcontracts());
    const QString subcontractId = Fixture::localIdIn(f.stock().subcontracts.get());
    QVERIFY(!subcontractId.isEmpty());
    const Json created = WorkspaceCore::_findLocalEntity(f.stock().subcontracts, subcontractId).value_or(Json());
    // The warehouse name and the supplier code were not in the body; both have to be looked up in
    // the lists loaded before the server stopped.
    QCOMPARE(textOf(jsonMember(jsonMember(created, "sourceWarehouse"), "name")),
             f.serverName("warehouses", source, "name"));
    QCOMPARE(textOf(jsonMember(jsonMember(created, "supplier"), "code")), QStringLiteral("320.01.001"));
    // Asked with the local id while the server is away, so the answer must come from the local
    // record and the balances already read.
    const std::optional<Json> check = awaitTask(f.stock().checkSubcontractMaterialStock(subcontractId));
    // QVERIFY leaves the test on failure, which keeps the dereference on the next line from
    // touching an empty optional.
    QVERIFY(check);
    // Compared as JSON, so only the boolean true passes; a null or the text "true" does not.
    QVERIFY(jsonMember(*check, "enough") == Json(true));
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.stock().sendSubcontractMaterials(subcontractId)));
    // Sending takes the 10 out of the source warehouse at once, before anything is delivered.
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), before - 10);

    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), before - 10);
}

void TestPanelDevOfflineFigures::countCompletedOfflineSetsTheCount_data()
{
    // Decides whether the server stops before the session is created or only after it was created
    // and read. The scans and the completion are offline in both rows, and both expect the same
    // count.
    QTest::addColumn<bool>("sessionOffline");
    QTest::newRow("session opened online") << false;
    QTest::newRow("session opened offline") << true;
}

// The server posts counted − held for each scanned product: the product holds what was counted.
void TestPanelDevOfflineFigures::countCompletedOfflineSetsTheCount()
{
    QFETCH(bool, sessionOffline);
    Fixture f;
    const QString warehouse = f.id("warehouses", "code", "D02");
    // Taken from the server's product record, so that one scan can use the barcode and the other
    // the product code.
    QString barcode;
    for (const Json &product : f.fx.server.records(f.fx.companyId, QStringLiteral("products")))
        if (jsonText(jsonMember(product, "productCode")) == "URN-001")
            barcode = textOf(jsonMember(product, "barcode"));
    // The scans are made offline and name the product by barcode or code, so the products must be
    // known here before the server stops.
    awaitTask(f.core().loadProducts());
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), 791.0);
    // A product of the same warehouse that is not scanned. Completing the count must leave it as
    // it is, not set it to zero.
    const double untouched = f.shown(QStringLiteral("D02/URN-005"));

    if (sessionOffline)
        f.fx.server.stopListening();
    const Json session{{"branchId", nullptr},       {"warehouseId", warehouse.toStdString()},
                       {"deviceId", nullptr},       {"operationType", "COUNT"},
                       {"code", "SAY-8"},           {"referenceType", nullptr},
                       {"referenceId", nullptr},    {"note", nullptr},
                       {"metadata", Json::object()}};
    QVERIFY(awaitTask(f.stock().createHandheldSession(session)));
    awaitTask(f.stock().loadHandheldSessions());
    QString sessionId = Fixture::localIdIn(f.stock().handheldSessions.get());
    // Opened online, the session has a server id, read from the last record since it was just
    // created. It is fetched once more before the server stops, so that the offline scans have a
    // session to work on.
    if (!sessionOffline) {
        sessionId =
            textOf(jsonMember(f.fx.server.records(f.fx.companyId, QStringLiteral("handheld/sessions")).back(), "id"));
        QVERIFY(awaitTask(f.stock().getHandheldSession(sessionId)));
        f.fx.server.stopListening();
    }
    QVERIFY(!sessionId.isEmpty());
    QVERIFY(awaitTask(f.stock().scanHandheld(sessionId, barcode, 3)));
    // Gives the second scan a time of its own, apart from the first.
    f.time.clock.advanceMs(1000);
    // The code is typed in lower case and must still find URN-001, so this scan adds to the one
    // made by barcode.
    QVERIFY(awaitTask(f.stock().scanHandheld(sessionId, QStringLiteral("urn-001"), 2)));
    QVERIFY(awaitTask(f.stock().completeHandheldSession(sessionId, QStringLiteral("COUNT"))));

    // The scans add up to 3 + 2 = 5 against 791 held, so the completion moves the stock by 5 − 791
    // = −786 and leaves 5.
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), 5.0);
    QCOMPARE(f.shown(QStringLiteral("D02/URN-005")), untouched);
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), 5.0);
}

// Scanned while the server answered, completed while it was away: the scans are counted once,
// before the completion is delivered and after.
void TestPanelDevOfflineFigures::countScannedOnlineCompletedOffline()
{
    Fixture f;
    const QString warehouse = f.id("warehouses", "code", "D02");
    awaitTask(f.core().loadProducts());
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), 791.0);
    const Json session{{"branchId", nullptr},       {"warehouseId", warehouse.toStdString()},
                       {"deviceId", nullptr},       {"operationType", "COUNT"},
                       {"code", "SAY-9"},           {"referenceType", nullptr},
                       {"referenceId", nullptr},    {"note", nullptr},
                       {"metadata", Json::object()}};
    QVERIFY(awaitTask(f.stock().createHandheldSession(session)));
    awaitTask(f.stock().loadHandheldSessions());
    // The session was created online, so its record is the last one the server holds, and its id
    // is the server's own.
    const QString sessionId =
        textOf(jsonMember(f.fx.server.records(f.fx.companyId, QStringLiteral("handheld/sessions")).back(), "id"));
    QVERIFY(awaitTask(f.stock().getHandheldSession(sessionId)));
    f.time.clock.advanceMs(1000);
    QVERIFY(awaitTask(f.stock().scanHandheld(sessionId, QStringLiteral("urn-001"), 3)));
    f.time.clock.advanceMs(1000);
    QVERIFY(awaitTask(f.stock().scanHandheld(sessionId, QStringLiteral("URN-005"), 2)));
    f.time.clock.advanceMs(1000);
    // Read again after both scans and before the server stops: the completion below is worked out
    // offline and needs the scanned lines.
    QVERIFY(awaitTask(f.stock().getHandheldSession(sessionId)));
    f.time.clock.advanceMs(1000);

    f.fx.server.stopListening();
    QVERIFY(awaitTask(f.stock().completeHandheldSession(sessionId, QStringLiteral("COUNT"))));
    // Two products with different counts show that each gets its own: 3 − 791 = −788 for the
    // first. Scans counted both from the server's session and from here would show 6 and 4.
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), 3.0);
    QCOMPARE(f.shown(QStringLiteral("D02/URN-005")), 2.0);
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), 3.0);
    // With the server away once more, the lists fall back on what the panel keeps. The delivered
    // completion must be in those figures once.
    f.fx.server.stopListening();
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), 3.0);
    QCOMPARE(f.shown(QStringLiteral("D02/URN-005")), 2.0);
}

// A purchase made here holds its lines only: posted before its creation is delivered, it moves
// the supplier by the total the server works out from them, on both screens that show it.
void TestPanelDevOfflineFigures::purchaseCreatedOfflineMovesItsSupplier()
{
    Fixture f;
    const QString supplier = f.id("accounts", "accountCode", "320.01.001");
    const QString warehouse = f.id("warehouses", "code", "D02");
    awaitTask(f.core().loadWarehouses());
    awaitTask(f.core().loadProducts());
    awaitTask(f.core().loadAccounts());
    // Read online through the dialog, so that both the table and the dialog have a figure to start
    // from once the server is away.
    const double before = financeDialogBalance(*f.panel, supplier);
    const double stockBefore = f.shown(QStringLiteral("D02/URN-001"));

    f.fx.server.stopListening();
    // 3 × 12.35 = 37.05 + 7.41 VAT; 2 × 7.125 = 14.25 (14.25 to the kuruş) + 1.43 VAT: 60.14.
    const Json purchase{{"supplierAccountId", supplier.toStdString()},
                        {"warehouseId", warehouse.toStdString()},
                        {"documentNo", "ALS-77"},
                        {"currencyRate", 1},
                        {"lines",
                         Json::array({Json{{"productId", f.id("products", "productCode", "URN-001").toStdString()},
                                           {"quantity", 3},
                                           {"unitPrice", 12.35},
                                           {"vatRate", 20}},
                                      Json{{"productId", f.id("products", "productCode", "URN-004").toStdString()},
                                           {"quantity", 2},
                                           {"unitPrice", 7.125},
                                           {"vatRate", 10}}})}};
    QVERIFY(awaitTask(f.finance().createAccountingPurchase(purchase)));
    awaitTask(f.finance().loadAccountingPurchases());
    // The purchase is posted under this local id, its creation still waiting to be sent, so the
    // posting has only the lines given above to take its total from.
    const QString purchaseId = Fixture::localIdIn(f.finance().accountingPurchases.get());
    QVERIFY(!purchaseId.isEmpty());
    f.confirmer.answers = {true};
    QVERIFY(awaitTask(f.finance().postAccountingPurchase(purchaseId)));

    awaitTask(f.core().loadAccounts());
    const Json row = WorkspaceCore::_findLocalEntity(f.core().accounts, supplier).value_or(Json());
    // A purchase raises what is owed to the supplier, so the balance goes down by the total with
    // VAT. QCOMPARE allows for rounding in doubles, which the subtraction of 60.14 needs.
    QCOMPARE(numberOf(jsonMember(row, "balance")), before - 60.14);
    QCOMPARE(financeDialogBalance(*f.panel, supplier), before - 60.14);
    // The same posting also brings the goods in: the 3 of the first line arrive in the purchase's
    // warehouse.
    QCOMPARE(f.shown(QStringLiteral("D02/URN-001")), stockBefore + 3);

    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    // The server works the total out itself from the delivered lines; its balance is the check on
    // the 60.14 shown offline.
    double held = 0;
    for (const Json &account : f.fx.server.records(f.fx.companyId, QStringLiteral("accounts")))
        if (textOf(jsonMember(account, "id")) == supplier)
            held = numberOf(jsonMember(account, "balance"));
    QCOMPARE(held, before - 60.14);
}

void TestPanelDevOfflineFigures::secondMovementIntoANewPair_data()
{
    // Three points at which the lists may be read or the first movement delivered before the
    // second one is made. Each combination leaves different copies of the balances and movements
    // behind, yet all rows expect the same figures.
    QTest::addColumn<bool>("readBetween");
    QTest::addColumn<bool>("firstDelivered");
    QTest::addColumn<bool>("readOnlineAfterDelivery");
    QTest::newRow("lists read between") << true << false << false;
    QTest::newRow("nothing read between") << false << false << false;
    QTest::newRow("first delivered, nothing read") << false << true << false;
    QTest::newRow("lists read, first delivered, read again offline") << true << true << false;
    // Reading online has an effect only after a delivery, so the rows that set the last flag set
    // firstDelivered as well.
    QTest::newRow("first delivered, lists read online") << false << true << true;
    QTest::newRow("lists read, first delivered, read online and offline") << true << true << true;
}

// A pair no balance row stood for gains one; what moves it next adds to that row once, whatever
// was read and delivered in between (+4, +35 once showed 74).
void TestPanelDevOfflineFigures::secondMovementIntoANewPair()
{
    QFETCH(bool, readBetween);
    QFETCH(bool, firstDelivered);
    QFETCH(bool, readOnlineAfterDelivery);
    Fixture f;
    const QString pair = QStringLiteral("D03/URN-001");
    const QString warehouse = f.id("warehouses", "code", "D03");
    const QString product = f.id("products", "productCode", "URN-001");
    awaitTask(f.core().loadWarehouses());
    awaitTask(f.core().loadProducts());
    // Confirms the premise: the warehouse holds no row for this product, not even one of zero.
    // Seed data that adds one would make the test check something else.
    QVERIFY(qIsNaN(f.shown(pair)));
    awaitTask(f.core().loadStockMovements());
    // The balances, then again after the movements were read.
    const auto readLists = [&] {
        // Kept before the movements are loaded, so the pair returned shows whether reading them
        // changes the balance. The pairs are compared exactly, which is fine for these whole
        // numbers, and a NaN in either half fails.
        const double first = f.shown(pair);
        awaitTask(f.core().loadStockMovements());
        return std::pair(first, f.shown(pair));
    };

    f.fx.server.stopListening();
    // Each call adds to the same warehouse and product, so the second movement must find the row
    // the first one made.
    const auto movement = [&](double quantity) {
        const Json body{{"warehouseId", warehouse.toStdString()},
                        {"productId", product.toStdString()},
                        {"movementType", "IN"},
                        {"quantityDelta", quantity}};
        return awaitTask(f.core().createStockMovement(body));
    };
    // Kept offline, this makes the row: no balance from the server stands behind the 4.
    QVERIFY(movement(4));
    if (readBetween)
        QCOMPARE(readLists(), std::pair(4.0, 4.0));
    // After this the 4 is in the server's figure, so it must no longer be added on top of a
    // balance read from there.
    if (firstDelivered) {
        QVERIFY(f.deliver());
        QCOMPARE(quantityOfPair(f.fx, pair), 4.0);
        if (readOnlineAfterDelivery)
            QCOMPARE(readLists(), std::pair(4.0, 4.0));
        // Stopped again, because the delivery needed the server, so that the second movement is
        // kept here too.
        f.fx.server.stopListening();
        if (readBetween)
            QCOMPARE(readLists(), std::pair(4.0, 4.0));
    }
    // Sets the second movement later than the first and its delivery, so the order of the two can
    // be told by time.
    f.time.clock.advanceMs(1000);
    QVERIFY(movement(35));
    // 4 + 35 = 39 in both reads. 74 would mean the 35 was added twice, and 43 the 4.
    QCOMPARE(readLists(), std::pair(39.0, 39.0));

    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, pair), 39.0);
    // Read with nothing left to deliver: the server's 39 has to show as it is, with neither
    // movement added to it again.
    QCOMPARE(f.shown(pair), 39.0);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDevOfflineFigures)

} // namespace tst_paneldevofflinefigures
#include "tst_paneldevofflinefigures.moc"
