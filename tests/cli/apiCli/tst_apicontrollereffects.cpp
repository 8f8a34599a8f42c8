// Effects of postings kept offline on other resources, end to end through the REST client
// against a real local HTTP server: stock balances and account balances read while offline
// show the pending postings, and a sale made offline shows as completed.
#include "cli/apiCli/apiController.h"

#include "core/secureStorage.h"
#include "services/offline/offlineTestSupport.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

namespace tst_apicontrollereffects {

using namespace korvane;
using namespace korvane::test;

namespace {

// Checks that what is read while offline already reflects changes still waiting on this computer.
// Each test builds its own Fixture, which points a client at a local HTTP server and a temporary
// data folder. The balances test must read its lists and the invoice online first, because the
// later offline answers are built on those cached copies; only then does it stop the server, post
// and read again. The sale test stops the server before its first call, so its answers can come
// from the kept change alone.
const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kInvoice = QStringLiteral("/companies/c1/invoices/INV-1");

Json j(const char *text) { return Json::parse(text); }

// `api` is declared last and so destroyed first, while the server, storage and folder it was built
// on still exist. Keep that order when adding members.
struct Fixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    Fixture()
    {
        // A QVERIFY here would only leave the constructor and let the test go on with a half-built
        // fixture, so a failed start ends the process.
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot, appDataIn(appData.path()));
    }
    QString path(const QString &p) const { return kRoot + p; }
};

} // namespace

class TestApiControllerEffects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingPostingsShowInCachedBalances();
    void saleMadeOfflineShowsCompleted();
};

void TestApiControllerEffects::pendingPostingsShowInCachedBalances()
{
    Fixture f;
    const QueryMap page{{"limit", "100"}, {"offset", "0"}};
    // The rows name their warehouse and product in two shapes, nested objects in b1 and flat
    // identifiers in b2; a posting has to find its row in both.
    f.server.on("GET", f.path(kBalances), envelopeOk(j(R"({"items": [
        {"id": "b1", "warehouse": {"id": "w1", "name": "Merkez"}, "product": {"id": "P-1"}, "quantity": 10,
         "reservedQuantity": 2, "availableQuantity": 8},
        {"id": "b2", "warehouseId": "w2", "productId": "P-1", "quantity": 4, "availableQuantity": 4}]})")));
    // Read ahead because the posting below sends only a confirmation: the warehouse, the 3 pieces
    // and the total of 120 have to come from this cached copy.
    f.server.on("GET", f.path(kInvoice), envelopeOk(j(R"({"id": "INV-1", "status": "DRAFT", "warehouseId": "w1",
        "accountId": "a1", "currencyRate": 1, "totals": {"grand": 120},
        "lines": [{"productId": "P-1", "quantity": 3, "productSnapshot": {"productType": "STOCK"}}]})")));
    f.server.on("GET", f.path(kAccounts),
                envelopeOk(j(R"({"items": [{"id": "a1", "name": "Yılmaz", "balance": 0, "balanceSide": "CLOSED"}]})")));
    QVERIFY(awaitTask(f.api->get(kBalances, page)).success());
    QVERIFY(awaitTask(f.api->get(kInvoice)).success());
    QVERIFY(awaitTask(f.api->get(kAccounts)).success());

    f.server.stopListening();
    const ApiResult posted =
        awaitTask(f.api->post(kInvoice + "/post", {.body = j(R"({"confirmStockPosting": true})")}));
    QCOMPARE(posted.codeText(), std::string("OFFLINE_QUEUED"));
    const ApiResult used =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/material-usages"),
                              {.body = j(R"({"warehouseId": "w2", "productId": "P-1", "quantity": "1.5"})")}));
    QCOMPARE(used.codeText(), std::string("OFFLINE_QUEUED"));
    QVERIFY(f.api->isOffline.get());

    const ApiResult balances = awaitTask(f.api->get(kBalances, page));
    QVERIFY(balances.success());
    QVERIFY(balances.offline());
    const Json &rows = balances.data()["items"];
    // The invoice takes 3 from warehouse w1: 10 - 3 = 7 in stock and 8 - 3 = 5 available.
    QCOMPARE_JSON(rows[0]["quantity"], Json(7.0));
    QCOMPARE_JSON(rows[0]["availableQuantity"], Json(5.0));
    QCOMPARE_JSON(rows[0]["_offlinePending"], Json(true));
    QCOMPARE_JSON(rows[0]["_offlineMutationId"], posted.data()["localMutationId"]);
    // The usage came from w2 with its quantity as text, "1.5": 4 - 1.5 = 2.5. Each row names the
    // one posting that touched it.
    QCOMPARE_JSON(rows[1]["quantity"], Json(2.5));
    QCOMPARE_JSON(rows[1]["_offlineMutationId"], used.data()["localMutationId"]);

    const ApiResult accounts = awaitTask(f.api->get(kAccounts));
    // 0 plus the invoice total of 120 at rate 1 leaves the customer owing, so the side moves from
    // CLOSED to RECEIVABLE as well.
    QCOMPARE_JSON(accounts.data()["items"][0]["balance"], Json(120.0));
    QCOMPARE_JSON(accounts.data()["items"][0]["balanceSide"], Json("RECEIVABLE"));
    // Read again: the same pending postings, counted once.
    QCOMPARE_JSON(awaitTask(f.api->get(kBalances, page)).data()["items"][0]["quantity"], Json(7.0));
}

void TestApiControllerEffects::saleMadeOfflineShowsCompleted()
{
    Fixture f;
    f.server.stopListening();
    const ApiResult sale =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/pos/sales"),
                              {.body = j(R"({"terminalId": "T1", "lines": [{"productId": "P-1", "quantity": 1}]})")}));
    QCOMPARE(sale.statusCode(), 202);
    // The only identifier the sale has so far; the server never saw it, so the reads below cannot
    // be answered by anyone else.
    const QString localId = QString::fromStdString(jsonText(sale.data()["localEntityId"]));
    QVERIFY(localId.startsWith(QLatin1String("offline:")));

    const ApiResult detail = awaitTask(f.api->get(QStringLiteral("/companies/c1/pos/sales/") + localId));
    QVERIFY(detail.success());
    QCOMPARE_JSON(detail.data()["status"], Json("COMPLETED"));
    QCOMPARE_JSON(detail.data()["_offlinePending"], Json(true));

    // This list was never read online, so there is no cached copy under it and its row is made
    // from the waiting sale.
    const ApiResult list = awaitTask(f.api->get(QStringLiteral("/companies/c1/pos/sales")));
    QCOMPARE_JSON(list.data()["items"][0]["id"], Json(localId.toStdString()));
    QCOMPARE_JSON(list.data()["items"][0]["status"], Json("COMPLETED"));
}

KORVANE_TEST_GUILESS_MAIN(TestApiControllerEffects)

} // namespace tst_apicontrollereffects
#include "tst_apicontrollereffects.moc"
