// Subcontract postings and handheld counts made through the workspace controller against the
// development server, online and kept offline: the client's stock check reads what the server
// sends, the figures the screens show while a posting waits are the ones the server holds once it
// is delivered, and a delivered posting moves the stock once.
#include "panelDevServerSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerStock.h"

#include <QTest>

namespace tst_paneldevstockpostings {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::quantityOfPair;
using devstock::textOf;

namespace {

// A value of another type, including null, counts as 0.0, so a figure the server never wrote
// compares equal to a plain zero instead of stopping the test with a type error.
double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

// Gives the tests two views of the same data. The shown functions read the lists the controller
// publishes to the screens, while stored and movements ask the server object directly, so they see
// only what has reached it.
struct Fixture : DevPanelFixture
{
    Fixture()
    {
        panel->core().permissions.assign({QStringLiteral("procurement.subcontract.read"),
                                          QStringLiteral("procurement.subcontract.manage"),
                                          QStringLiteral("handheld.read"), QStringLiteral("handheld.manage"),
                                          QStringLiteral("inventory.stock.read")});
    }

    QString id(const char *collection, const char *field, const char *value)
    {
        return idWhere(fx, collection, field, value);
    }

    // The balance row the controller shows for one warehouse and product.
    double shownQuantity(const QString &warehouseId, const QString &productId)
    {
        // Both ids have to match, since a product can have a row in several warehouses; the first
        // such row is returned.
        for (const Json &row : panel->core().stockBalances.get())
            if (textOf(jsonMember(row, "warehouseId")) == warehouseId
                && textOf(jsonMember(row, "productId")) == productId)
                return numberOf(jsonMember(row, "quantity"));
        // NaN means that no row is shown, which zero could not express. It fails a comparison with
        // a real balance, so a caller for whom a missing row is acceptable has to test qIsNaN
        // first.
        return qQNaN();
    }

    Json shownSubcontract(const QString &subcontractId)
    {
        for (const Json &row : panel->stock().subcontracts.get())
            if (textOf(jsonMember(row, "id")) == subcontractId)
                return row;
        return nullptr;
    }

    Json stored(const QString &collection, const QString &recordId)
    {
        for (const Json &row : fx.server.records(fx.companyId, collection))
            if (textOf(jsonMember(row, "id")) == recordId)
                return row;
        return nullptr;
    }

    // Counts the movements of the whole company, not of one product, so a test takes the count
    // beforehand and compares the difference.
    std::size_t movements() { return fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size(); }
};

} // namespace

class TestPanelDevStockPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subcontractFiguresMatchTheServer_data();
    void subcontractFiguresMatchTheServer();
    void countPostsOnceAndIsTakenBack_data();
    void countPostsOnceAndIsTakenBack();
};

void TestPanelDevStockPostings::subcontractFiguresMatchTheServer_data()
{
    // The flag only decides whether the postings reach the server at once or on delivery; the
    // final figures expected are the same for both rows.
    QTest::addColumn<bool>("offline");
    QTest::newRow("online") << false;
    QTest::newRow("kept offline, delivered later") << true;
}

void TestPanelDevStockPostings::subcontractFiguresMatchTheServer()
{
    QFETCH(bool, offline);
    Fixture f;
    const QString source = f.id("warehouses", "code", "D02");
    const QString target = f.id("warehouses", "code", "D01");
    const QString material = f.id("products", "productCode", "URN-001");
    const QString output = f.id("products", "productCode", "URN-005");
    // Ten of the material go out of D02 and six of the output are expected in D01. The test later
    // receives only four, which leaves the order partly fulfilled.
    const Json body{{"supplierAccountId", f.id("accounts", "accountCode", "320.01.001").toStdString()},
                    {"workOrderId", nullptr},
                    {"sourceWarehouseId", source.toStdString()},
                    {"targetWarehouseId", target.toStdString()},
                    {"code", "FSN-7"},
                    {"title", "Ambalaj fasonu"},
                    {"currencyCode", "TRY"},
                    {"serviceAmount", 900},
                    {"vatRate", 20},
                    {"materials",
                     Json::array(
                         {Json{{"productId", material.toStdString()}, {"quantitySent", 10}, {"unitCode", "C62"}}})},
                    {"outputs",
                     Json::array(
                         {Json{{"productId", output.toStdString()}, {"quantityExpected", 6}, {"unitCode", "C62"}}})}};
    // Created while the server still listens in both rows, because the id used by every later step
    // is read from the server's newest subcontract record.
    QVERIFY(awaitTask(f.stock().createSubcontract(body)));
    const QString id =
        textOf(jsonMember(f.fx.server.records(f.fx.companyId, QStringLiteral("subcontracts")).back(), "id"));
    // Taken after the creation and before the first posting, so the differences checked below
    // belong to the sending and the receipt alone.
    const double sourceBefore = quantityOfPair(f.fx, QStringLiteral("D02/URN-001"));
    const double targetBefore = quantityOfPair(f.fx, QStringLiteral("D01/URN-005"));
    // What the screens read before the connection goes: the list, the record, the balances.
    awaitTask(f.stock().loadSubcontracts());
    QVERIFY(awaitTask(f.stock().getSubcontract(id)));
    awaitTask(f.core().getWarehouseStockBalances(source));
    awaitTask(f.core().loadStockBalances());
    const std::size_t movements = f.movements();

    // Only the connection goes away. The server object keeps its records, so the direct reads
    // below still work and show what has not arrived yet.
    if (offline)
        f.fx.server.stopListening();
    // One yes for the sending and one for the receipt; the count of questions asked is checked
    // once both are done.
    f.confirmer.answers = {true, true};
    QVERIFY(awaitTask(f.stock().sendSubcontractMaterials(id)));
    // Moves the fixture's clock on two seconds, so the receipt is made at a later time than the
    // sending it depends on.
    f.time.clock.advanceMs(2000);
    QVERIFY(awaitTask(f.stock().receiveSubcontract(id, Json::array({Json{{"productId", output.toStdString()},
                                                                         {"quantity", 4.0},
                                                                         {"unitCost", 35.0}}}))));
    QCOMPARE(f.confirmer.asked.size(), 2);
    // Online the server is already ten lower. Offline it must still hold the old balance, which
    // proves that the posting is waiting and was not delivered.
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), offline ? sourceBefore : sourceBefore - 10);

    // What the screens show now, from the server or from the cache with the waiting postings.
    awaitTask(f.core().loadStockBalances());
    awaitTask(f.stock().loadSubcontracts());
    const double shownSource = f.shownQuantity(source, material);
    const double shownTarget = f.shownQuantity(target, output);
    const Json shown = f.shownSubcontract(id);
    // The screen has to show the ten as gone in both rows, even though the server has not heard of
    // them in the offline one.
    QCOMPARE(shownSource, sourceBefore - 10);
    QCOMPARE(textOf(jsonMember(shown, "status")), QStringLiteral("PARTIAL"));

    // The second delivery is part of the check: a posting sent again would take the material down
    // by 20 instead of 10 and add movements beyond the two expected.
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), shownSource);
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D01/URN-005")), targetBefore + 4);
    // The screens may have no balance row for the output in D01, so the shown figure is compared
    // only when there is one. The server's own figure is checked on the line above in either case.
    if (!qIsNaN(shownTarget))
        QCOMPARE(shownTarget, targetBefore + 4);
    const Json record = f.stored(QStringLiteral("subcontracts"), id);
    QCOMPARE(textOf(jsonMember(record, "status")), textOf(jsonMember(shown, "status")));
    // The received quantity shown before the delivery has to equal the one the server worked out
    // itself, so the client's estimate and the server's rule are held together.
    QCOMPARE(numberOf(jsonMember(record, "outputs").at(0)["quantityReceived"]),
             numberOf(jsonMember(shown, "outputs").at(0)["quantityReceived"]));
    // One movement for the material sent and one for the output received.
    QCOMPARE(f.movements(), movements + 2);
}

void TestPanelDevStockPostings::countPostsOnceAndIsTakenBack_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("online") << false;
    QTest::newRow("scanned and completed offline") << true;
}

void TestPanelDevStockPostings::countPostsOnceAndIsTakenBack()
{
    QFETCH(bool, offline);
    Fixture f;
    const QString warehouse = f.id("warehouses", "code", "D02");
    // A count is tied to a warehouse only; the product comes in later through the scanned barcode.
    const Json session{{"branchId", nullptr},       {"warehouseId", warehouse.toStdString()},
                       {"deviceId", nullptr},       {"operationType", "COUNT"},
                       {"code", "SAY-7"},           {"referenceType", nullptr},
                       {"referenceId", nullptr},    {"note", nullptr},
                       {"metadata", Json::object()}};
    QVERIFY(awaitTask(f.stock().createHandheldSession(session)));
    const QString id =
        textOf(jsonMember(f.fx.server.records(f.fx.companyId, QStringLiteral("handheld/sessions")).back(), "id"));
    const double before = quantityOfPair(f.fx, QStringLiteral("D02/URN-001"));
    const std::size_t movements = f.movements();
    // Scans are made by barcode, so the product's own is looked up by its code while its balance
    // is followed under the same code.
    QString barcode;
    for (const Json &product : f.fx.server.records(f.fx.companyId, QStringLiteral("products")))
        if (jsonText(jsonMember(product, "productCode")) == "URN-001")
            barcode = textOf(jsonMember(product, "barcode"));

    if (offline)
        f.fx.server.stopListening();
    // Two scans of one product, 6 and 1.5, have to add up to a counted quantity of 7.5.
    QVERIFY(awaitTask(f.stock().scanHandheld(id, barcode, 6)));
    f.time.clock.advanceMs(2000);
    QVERIFY(awaitTask(f.stock().scanHandheld(id, barcode, 1.5)));
    QVERIFY(awaitTask(f.stock().completeHandheldSession(id, QStringLiteral("COUNT"))));
    QVERIFY(f.deliver());
    QVERIFY(f.deliver());

    // The count sets the balance to 7.5 whatever it was before; it is not added to the old
    // quantity.
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), 7.5);
    // The two scans make one movement between them, for the difference to the old balance. Had the
    // balance been 7.5 already, there would be no difference and no movement.
    QCOMPARE(f.movements(), movements + (before == 7.5 ? 0 : 1));
    const std::optional<Json> read = awaitTask(f.stock().getHandheldSession(id));
    QVERIFY(read);
    QCOMPARE(textOf(jsonMember(*read, "status")), QStringLiteral("COMPLETED"));
    QCOMPARE(int(jsonMember(*read, "scans").size()), 2);
    // Refers into the record held by read, which therefore has to stay alive until the reversal
    // below has taken the posting's id.
    const Json &postings = jsonMember(*read, "postings");
    QCOMPARE(int(postings.size()), 1);

    QVERIFY(
        awaitTask(f.stock().reverseHandheldPosting(id, textOf(postings.at(0)["id"]), QStringLiteral("Yanlış raf"))));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Sayım Geri Alındı"));
    // The reversal brings back the balance from before the count, not zero, and the session itself
    // is marked as reversed on the server.
    QCOMPARE(quantityOfPair(f.fx, QStringLiteral("D02/URN-001")), before);
    QCOMPARE(textOf(jsonMember(f.stored(QStringLiteral("handheld/sessions"), id), "status")),
             QStringLiteral("REVERSED"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDevStockPostings)

} // namespace tst_paneldevstockpostings
#include "tst_paneldevstockpostings.moc"
