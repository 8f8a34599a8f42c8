// Documents of the stock-side modules on the development server, as the client sends them: what
// each moves (stock, an account), the figures the server makes from the lines, and the shape and
// statuses of the records it keeps.
#include "devServerStock.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

#include <cmath>

namespace tst_devserverdocuments {

using namespace korvane;
using namespace korvane::test;

using devstock::idWhere;
using devstock::quantityOfPair;
using devstock::resolveCodes;
using devstock::StockChanges;
using devstock::textOf;

namespace {

double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

double toKurus(double value) { return std::round(value * 100) / 100; }

Json stored(DevFixture &fx, const QString &collection, const QString &id)
{
    for (const Json &row : fx.server.records(fx.companyId, collection))
        if (textOf(member(row, "id")) == id)
            return row;
    return nullptr;
}

struct Fixture
{
    Fixture()
    {
        if (!fx.signIn())
            qFatal("sign-in failed");
    }

    // Created as the client creates it ("$code" names a seed record); its id.
    QString create(const QString &collection, Json body)
    {
        resolveCodes(fx, body);
        const ApiResult created = fx.post(fx.company(u'/' + collection), body);
        if (!created.success())
            qFatal("%s not created: %s", qPrintable(collection), created.message().c_str());
        return textOf(member(created.data(), "id"));
    }

    ApiResult act(const QString &path, Json body = Json::object())
    {
        resolveCodes(fx, body);
        return fx.send(QStringLiteral("POST"), fx.company(path), body);
    }

    DevFixture fx;
};

} // namespace

class TestDevServerDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moduleDocumentsMoveStock_data();
    void moduleDocumentsMoveStock();
    void professionalReceiptMovesItsAccount();
    void purchaseTotalsComeFromLines();
    void workOrderKeepsItsShapeAndStatuses();
};

void TestDevServerDocuments::moduleDocumentsMoveStock_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<StockChanges>("changes");
    QTest::newRow("point-of-sale sale") << "sale" << QStringList{}
                                        << StockChanges{{"D02/URN-001", -3}, {"D02/URN-005", -1}};
    QTest::newRow("point-of-sale sale voided")
        << "sale" << QStringList{"void"} << StockChanges{{"D02/URN-001", 0}, {"D02/URN-005", 0}};
    QTest::newRow("field-service part used") << "part" << QStringList{} << StockChanges{{"D01/URN-004", -2}};
    QTest::newRow("field-service part reversed")
        << "part" << QStringList{"reverse"} << StockChanges{{"D01/URN-004", 0}};
    QTest::newRow("despatch posted to stock")
        << "despatch" << QStringList{"post-stock"} << StockChanges{{"D02/URN-001", -4}};
    QTest::newRow("despatch posted to a chosen warehouse")
        << "despatch to D03" << QStringList{"post-stock"} << StockChanges{{"D02/URN-001", 0}, {"D03/URN-001", -4}};
    QTest::newRow("despatch posting taken back")
        << "despatch" << QStringList{"post-stock", "reverse-stock"} << StockChanges{{"D02/URN-001", 0}};
}

void TestDevServerDocuments::moduleDocumentsMoveStock()
{
    QFETCH(QString, document);
    QFETCH(QStringList, actions);
    QFETCH(StockChanges, changes);
    Fixture f;
    std::map<QString, double> before;
    for (const auto &[pair, change] : changes)
        before[pair] = quantityOfPair(f.fx, pair);

    QString path;
    Json actionBody = Json::object();
    if (document == u"sale") {
        const QString terminal = f.create(QStringLiteral("pos/terminals"),
                                          Json{{"code", "K1"}, {"name", "Kasa 1"}, {"warehouseId", "$D02"}});
        const QString sale =
            f.create(QStringLiteral("pos/sales"),
                     Json{{"terminalId", terminal.toStdString()},
                          {"saleNo", "S-1"},
                          {"currencyCode", "TRY"},
                          {"postingKey", "k-1"},
                          {"lines",
                           Json::array(
                               {Json{{"productId", "$URN-001"}, {"quantity", 3}, {"unitPrice", 10}, {"vatRate", 20}},
                                Json{{"productId", "$URN-005"}, {"quantity", 1}, {"unitPrice", 5}, {"vatRate", 20}}})},
                          {"payments", Json::array()}});
        QCOMPARE(textOf(member(stored(f.fx, QStringLiteral("pos/sales"), sale), "status")),
                 QStringLiteral("COMPLETED"));
        path = QStringLiteral("/pos/sales/") + sale;
        actionBody = Json{{"confirmVoid", true}, {"reason", "İade"}};
    } else if (document == u"part") {
        const QString job = f.create(QStringLiteral("field-service/jobs"), Json{{"code", "SH-1"}, {"title", "Bakım"}});
        const ApiResult used = f.act(QStringLiteral("/field-service/jobs/") + job + QStringLiteral("/parts"),
                                     Json{{"warehouseId", "$D01"}, {"productId", "$URN-004"}, {"quantity", 2}});
        QVERIFY2(used.success(), used.message().c_str());
        const Json parts = member(stored(f.fx, QStringLiteral("field-service/jobs"), job), "parts");
        QCOMPARE(int(parts.size()), 1);
        QCOMPARE(numberOf(member(parts.at(0), "quantity")), 2.0);
        path = QStringLiteral("/field-service/jobs/") + job + QStringLiteral("/parts/")
               + textOf(member(used.data(), "id"));
        actionBody = Json{{"reason", "Yanlış parça"}};
    } else {
        const QString despatch =
            f.create(QStringLiteral("despatches"),
                     Json{{"warehouseId", "$D02"},
                          {"lines", Json::array({Json{{"productId", "$URN-001"}, {"quantity", 4}}})}});
        path = QStringLiteral("/despatches/") + despatch;
        if (document.endsWith(u"D03"))
            actionBody = Json{{"warehouseId", "$D03"}};
    }
    for (const QString &action : actions) {
        const ApiResult answer = f.act(path + u'/' + action, actionBody);
        QVERIFY2(answer.success(), qPrintable(action + u' ' + QString::fromStdString(answer.message())));
    }
    for (const auto &[pair, change] : changes)
        QVERIFY2(quantityOfPair(f.fx, pair) == before[pair] + change,
                 qPrintable(QStringLiteral("%1: %2 → %3").arg(pair).arg(before[pair]).arg(quantityOfPair(f.fx, pair))));
}

// Posted, a receipt raises what its account owes by its payable amount; taken back, it undoes that.
void TestDevServerDocuments::professionalReceiptMovesItsAccount()
{
    Fixture f;
    const QString account = idWhere(f.fx, "accounts", "accountCode", "320.01.001");
    const double before = numberOf(member(stored(f.fx, QStringLiteral("accounts"), account), "balance"));
    const QString receipt =
        f.create(QStringLiteral("professional-receipts"), Json{{"accountId", account.toStdString()},
                                                               {"status", "DRAFT"},
                                                               {"totals", Json{{"payableAmount", 850.25}}}});
    const QString path = QStringLiteral("/professional-receipts/") + receipt;
    QVERIFY(f.act(path + QStringLiteral("/post")).success());
    QCOMPARE(numberOf(member(stored(f.fx, QStringLiteral("accounts"), account), "balance")), toKurus(before + 850.25));
    const Json posted = stored(f.fx, QStringLiteral("professional-receipts"), receipt);
    QCOMPARE(textOf(member(posted, "erpPosting", "status")), QStringLiteral("POSTED"));
    QCOMPARE(textOf(member(posted, "status")), QStringLiteral("DRAFT"));
    QCOMPARE(f.act(path + QStringLiteral("/post")).statusCode(), 422);

    QVERIFY(f.act(path + QStringLiteral("/reverse-posting")).success());
    QCOMPARE(numberOf(member(stored(f.fx, QStringLiteral("accounts"), account), "balance")), before);
    QCOMPARE(textOf(member(stored(f.fx, QStringLiteral("professional-receipts"), receipt), "erpPosting", "status")),
             QStringLiteral("REVERSED"));
}

// Each line's net to the kuruş and its VAT on that net; a total sent along does not count.
void TestDevServerDocuments::purchaseTotalsComeFromLines()
{
    Fixture f;
    const QString account = idWhere(f.fx, "accounts", "accountCode", "320.01.001");
    const double before = numberOf(member(stored(f.fx, QStringLiteral("accounts"), account), "balance"));
    const Json lines =
        Json::array({Json{{"productId", "$URN-004"}, {"quantity", 3}, {"unitPrice", 10.125}, {"vatRate", 20}},
                     Json{{"productId", nullptr}, {"quantity", 1}, {"unitPrice", 100}, {"vatRate", 1}}});
    const QString purchase =
        f.create(QStringLiteral("accounting/purchases"), Json{{"supplierAccountId", account.toStdString()},
                                                              {"warehouseId", "$D01"},
                                                              {"currencyRate", 1},
                                                              {"grandTotalAmount", 5},
                                                              {"lines", lines}});
    const Json record = stored(f.fx, QStringLiteral("accounting/purchases"), purchase);
    QCOMPARE(numberOf(member(record, "lines").at(0)["lineTotal"]), 30.38);
    QCOMPARE(numberOf(member(record, "subtotalAmount")), 130.38);
    QCOMPARE(numberOf(member(record, "vatTotalAmount")), 7.08);
    QCOMPARE(numberOf(member(record, "grandTotalAmount")), 137.46);

    QVERIFY(f.act(QStringLiteral("/accounting/purchases/") + purchase + QStringLiteral("/post")).success());
    QCOMPARE(numberOf(member(stored(f.fx, QStringLiteral("accounts"), account), "balance")), toKurus(before - 137.46));
}

// Kept with the warehouse and product maps the production screens read; created as a draft;
// a posting adds to its figures and completes it only when it is the final one.
void TestDevServerDocuments::workOrderKeepsItsShapeAndStatuses()
{
    Fixture f;
    const QString order =
        f.create(QStringLiteral("work-orders"),
                 Json{{"warehouseId", "$D01"},
                      {"outputProductId", "$URN-005"},
                      {"code", "IE-1"},
                      {"title", "Karo"},
                      {"status", "DRAFT"},
                      {"plannedQuantity", 10},
                      {"materials",
                       Json::array(
                           {Json{{"productId", "$URN-004"}, {"warehouseId", "$D01"}, {"requiredQuantity", 3}}})}});
    Json record = stored(f.fx, QStringLiteral("work-orders"), order);
    QCOMPARE(textOf(member(record, "status")), QStringLiteral("DRAFT"));
    QCOMPARE(textOf(member(record, "warehouse", "code")), QStringLiteral("D01"));
    QCOMPARE(textOf(member(record, "outputProduct", "code")), QStringLiteral("URN-005"));
    QCOMPARE(textOf(member(record, "warehouse", "id")), textOf(member(record, "warehouseId")));

    const QString path = QStringLiteral("/work-orders/") + order;
    QVERIFY(f.act(path + QStringLiteral("/start")).success());
    const Json posting{{"outputQuantity", 4},
                       {"scrapQuantity", 1},
                       {"finalPosting", false},
                       {"confirmStockPosting", true},
                       {"postingKey", "p-1"},
                       {"materials",
                        Json::array({Json{{"productId", "$URN-004"}, {"warehouseId", "$D01"}, {"quantity", 2}}})}};
    QVERIFY(f.act(path + QStringLiteral("/post-production"), posting).success());
    record = stored(f.fx, QStringLiteral("work-orders"), order);
    QCOMPARE(textOf(member(record, "status")), QStringLiteral("IN_PROGRESS"));
    QCOMPARE(numberOf(member(record, "completedQuantity")), 4.0);
    QCOMPARE(numberOf(member(record, "scrapQuantity")), 1.0);
    QCOMPARE(numberOf(member(record, "materials").at(0)["consumedQuantity"]), 2.0);

    Json last = posting;
    last["finalPosting"] = true;
    last["postingKey"] = "p-2";
    QVERIFY(f.act(path + QStringLiteral("/post-production"), last).success());
    record = stored(f.fx, QStringLiteral("work-orders"), order);
    QCOMPARE(textOf(member(record, "status")), QStringLiteral("COMPLETED"));
    QCOMPARE(numberOf(member(record, "completedQuantity")), 8.0);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerDocuments)

} // namespace tst_devserverdocuments
#include "tst_devserverdocuments.moc"
