// Stock that moves without a sale or a purchase keeps the development server's books: a stock
// movement entered by hand, a handheld count, a part used on a service job and a subcontract's
// materials and output each book what they move at cost, so the books' goods stay what the
// valuation says; a cheque endorsed over to a supplier leaves the portfolio.
#include "devServerFixture.h"
#include "devServerJournals.h"
#include "devServerStock.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_devserverstockjournals {

using namespace korvane;
using namespace korvane::test;
using namespace korvane::test::devjournals;

namespace {

// A count session of D01 that finds `difference` more (or less) of URN-032 than it holds; the
// count posting it completes with.
QString countOff(DevFixture &fx, double difference)
{
    const QString warehouse = idWhere(fx, "warehouses", "code", "D01");
    const QString product = idWhere(fx, "products", "productCode", "URN-032");
    QString barcode;
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("products")))
        if (textOf(member(row, "id")) == product)
            barcode = textOf(member(row, "barcode"));
    const ApiResult opened =
        fx.post(fx.company(QStringLiteral("/handheld/sessions")), Json{{"warehouseId", warehouse.toStdString()},
                                                                       {"operationType", "COUNT"},
                                                                       {"code", "SAY-77"},
                                                                       {"metadata", Json::object()}});
    const QString session = fx.company(QStringLiteral("/handheld/sessions/")) + textOf(member(opened.data(), "id"));
    const double counted = devstock::quantityIn(fx, warehouse, product) + difference;
    fx.post(session + QStringLiteral("/scans"),
            Json{{"barcode", barcode.toStdString()}, {"quantity", counted}, {"metadata", Json::object()}});
    const ApiResult done = fx.post(session + QStringLiteral("/complete"),
                                   Json{{"note", nullptr}, {"postingKey", "5d1c0e7a-8f0b-4c33-9a77-2f6e1b7c4d90"}});
    const Json postings = member(done.data(), "postings");
    return postings.empty() ? QString() : session + QStringLiteral("/postings/") + textOf(member(postings.at(0), "id"));
}

} // namespace

class TestDevServerStockJournals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stockPostingWritesItsEntry_data();
    void stockPostingWritesItsEntry();
    void subcontractPostingsBookTheirGoods();
    void seededServicePartsAreInTheBooks();
};

void TestDevServerStockJournals::stockPostingWritesItsEntry_data()
{
    QTest::addColumn<QString>("kind"); // movement, count, part or endorse
    QTest::addColumn<Json>("body");
    QTest::addColumn<double>("quantity"); // of URN-032 in D01, as the posting moves it
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QStringList>("lines"); // "%1": the cost of what moved; none: the posting books nothing
    QTest::addColumn<bool>("takenBack");

    const auto moved = [](const char *type, double delta) {
        return Json{{"warehouseId", "$D01"},
                    {"productId", "$URN-032"},
                    {"quantityDelta", delta},
                    {"movementType", type},
                    {"note", "Sayım farkı"}};
    };
    const QStringList shortage{"197 D %1", "153 C %1"};
    const QStringList surplus{"153 D %1", "397 C %1"};
    QTest::newRow("adjustment, goods short")
        << "movement" << moved("ADJUSTMENT", -3) << -3.0 << "STOCK_MOVEMENT" << shortage << false;
    QTest::newRow("adjustment, goods over")
        << "movement" << moved("ADJUSTMENT", 2) << 2.0 << "STOCK_MOVEMENT" << surplus << false;
    QTest::newRow("opening stock") << "movement" << moved("OPENING", 5) << 5.0 << "STOCK_MOVEMENT"
                                   << QStringList{"153 D %1", "500 C %1"} << false;
    // Its cost comes into the books with the purchase document.
    QTest::newRow("purchase by hand, left to its document")
        << "movement" << moved("PURCHASE", 5) << 5.0 << "" << QStringList{} << false;
    QTest::newRow("count finds less") << "count" << Json() << -3.0 << "STOCK_COUNT" << shortage << false;
    QTest::newRow("count finds more") << "count" << Json() << 4.0 << "STOCK_COUNT" << surplus << false;
    QTest::newRow("count posting taken back") << "count" << Json() << -3.0 << "STOCK_COUNT" << shortage << true;
    QTest::newRow("service part used") << "part" << Json() << -2.0 << "FIELD_SERVICE"
                                       << QStringList{"740 D %1", "153 C %1"} << false;
    QTest::newRow("service part taken back")
        << "part" << Json() << -2.0 << "FIELD_SERVICE" << QStringList{"740 D %1", "153 C %1"} << true;
    QTest::newRow("cheque endorsed to a supplier")
        << "endorse" << Json() << 0.0 << "CHEQUE_BILL" << QStringList{"320 D 5000.00", "101 C 5000.00"} << false;
}

// Stock that moves without a sale or a purchase moves the books' goods by what it costs, so 153
// stays what the valuation says; an endorsed cheque pays the supplier out of the portfolio.
void TestDevServerStockJournals::stockPostingWritesItsEntry()
{
    QFETCH(QString, kind);
    QFETCH(Json, body);
    QFETCH(double, quantity);
    QFETCH(QString, sourceType);
    QFETCH(QStringList, lines);
    QFETCH(bool, takenBack);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const double cost = costOfGoods(fx, "URN-032", std::abs(quantity));
    QVERIFY(cost > 0 || quantity == 0);
    const std::size_t journals = fx.server.records(fx.companyId, QStringLiteral("accounting/journals")).size();

    QString sourceId;
    QString backPath;
    if (kind == u"movement") {
        resolveCodes(fx, body);
        const ApiResult answer = fx.post(fx.company(QStringLiteral("/stock/movements")), body);
        QVERIFY2(answer.success(), answer.message().c_str());
        sourceId = textOf(member(answer.data(), "id"));
    } else if (kind == u"count") {
        backPath = countOff(fx, quantity);
        QVERIFY(!backPath.isEmpty());
        sourceId = backPath.section(u'/', -1);
        backPath += QStringLiteral("/reverse");
    } else if (kind == u"part") {
        const Made job =
            make(fx, QStringLiteral("/field-service/jobs"), Json{{"code", "SRV-2025-0077"}, {"title", "Bakım"}});
        Json part{{"warehouseId", "$D01"}, {"productId", "$URN-032"}, {"quantity", -quantity}};
        resolveCodes(fx, part);
        const ApiResult used = act(fx, job, QStringLiteral("parts"), part);
        QVERIFY2(used.success(), used.message().c_str());
        sourceId = textOf(member(used.data(), "id"));
        backPath = job.path + QStringLiteral("/parts/") + sourceId + QStringLiteral("/reverse");
    } else {
        const Made made =
            make(fx, QStringLiteral("/cheque-bills"), cheque("$120.01.003", "CHEQUE", "RECEIVED", "2025-01-28"));
        // The supplier it pays owes the company that much less.
        const QString supplier = idWhere(fx, "accounts", "accountCode", "320.01.004");
        const double owed = balanceOf(fx, supplier);
        QVERIFY(
            act(fx, made, QStringLiteral("status"),
                Json{{"status", "ENDORSED"}, {"note", "Ergün Plastik"}, {"endorsedAccountId", supplier.toStdString()}})
                .success());
        QCOMPARE(cents(balanceOf(fx, supplier)), cents(owed + 5000.0));
        sourceId = made.id;
    }

    std::vector<Json> entries = entriesOf(fx, sourceId);
    if (lines.isEmpty()) {
        QVERIFY(entries.empty());
        QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("accounting/journals")).size(), journals);
        return;
    }
    QVERIFY(!entries.empty());
    const Json &entry = entries.back();
    QCOMPARE(textOf(member(entry, "sourceType")), sourceType);
    QCOMPARE(textOf(member(entry, "entryDate")), today());
    QStringList expected = lines;
    for (QString &line : expected)
        line = line.contains(QStringLiteral("%1")) ? line.arg(cost, 0, 'f', 2) : line;
    QCOMPARE(linesOf(entry), expected);
    if (takenBack) {
        const ApiResult back = fx.post(backPath, Json{{"reason", "Hatalı kayıt"}});
        QVERIFY2(back.success(), back.message().c_str());
        entries = entriesOf(fx, sourceId);
        QCOMPARE(int(entries.size()), 2);
        for (const auto &[code, left] : netByCode(entries))
            QVERIFY2(left == 0.0, qPrintable(code));
    }
    const auto [goods, valued] = goodsAndValuation(fx);
    QCOMPARE(goods, valued);
}

// Materials sent to the subcontractor leave stock for production costs; what comes back enters
// stock against their reflection, with the subcontractor's fee; the same posting sent again
// books nothing more.
void TestDevServerStockJournals::subcontractPostingsBookTheirGoods()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const double sent = costOfGoods(fx, "URN-001", 10);
    QVERIFY(sent > 0);
    const Json order{{"supplierAccountId", "$320.01.001"},
                     {"sourceWarehouseId", "$D02"},
                     {"targetWarehouseId", "$D01"},
                     {"code", "FSN-077"},
                     {"title", "Boya fasonu"},
                     {"currencyCode", "TRY"},
                     {"serviceAmount", 1500},
                     {"vatRate", 20},
                     {"materials", Json::array({Json{{"productId", "$URN-001"}, {"quantitySent", 10}}})},
                     {"outputs", Json::array({Json{{"productId", "$URN-005"}, {"quantityExpected", 10}}})}};
    const Made made = make(fx, QStringLiteral("/subcontracts"), order);
    const Json send{{"confirmStockPosting", true}, {"postingKey", "0e5b8f0a-77a1-4b7e-9c2d-5f3e1a2b3c4d"}};
    for (int attempt = 0; attempt < 2; ++attempt)
        QVERIFY(act(fx, made, QStringLiteral("send-materials"), send).success());
    std::vector<Json> entries = entriesOf(fx, made.id);
    QCOMPARE(int(entries.size()), 1);
    const QString s = QString::number(sent, 'f', 2);
    QCOMPARE(linesOf(entries.at(0)), (QStringList{QStringLiteral("710 D ") + s, QStringLiteral("153 C ") + s}));
    auto [goods, valued] = goodsAndValuation(fx);
    QCOMPARE(goods, valued);

    // 10 back at 42,50 each: what stock's value grows by, at the new average; and the
    // subcontractor's fee of 1.500,00 with 300,00 VAT, which the company now owes it.
    const double before = valued;
    const QString supplier = idWhere(fx, "accounts", "accountCode", "320.01.001");
    const double owed = balanceOf(fx, supplier);
    Json receive{{"confirmStockPosting", true},
                 {"receiptKey", "6a0c2d9e-1b3f-4e8a-8c7d-9e0f1a2b3c4d"},
                 {"items", Json::array({Json{{"productId", "$URN-005"}, {"quantity", 10}, {"unitCost", 42.5}}})}};
    resolveCodes(fx, receive);
    for (int attempt = 0; attempt < 2; ++attempt)
        QVERIFY(act(fx, made, QStringLiteral("receive"), receive).success());
    entries = entriesOf(fx, made.id);
    QCOMPARE(int(entries.size()), 2);
    std::tie(goods, valued) = goodsAndValuation(fx);
    QCOMPARE(goods, valued);
    const QString r = QString::number((valued - before) / 100.0, 'f', 2);
    QVERIFY(valued > before);
    QCOMPARE(linesOf(entries.at(1)), (QStringList{QStringLiteral("153 D ") + r, QStringLiteral("711 C ") + r,
                                                  "730 D 1500.00", "191 D 300.00", "320 C 1800.00"}));
    QCOMPARE(cents(balanceOf(fx, supplier)), cents(owed - 1800.0));
}

// The parts the demo's service job used left their warehouse and went to the job's costs on its day.
void TestDevServerStockJournals::seededServicePartsAreInTheBooks()
{
    DevFixture fx;
    int checked = 0;
    for (const Json &job : fx.server.records(fx.companyId, QStringLiteral("field-service/jobs"))) {
        for (const Json &part : member(job, "parts")) {
            ++checked;
            const std::vector<Json> entries = entriesOf(fx, textOf(member(part, "id")));
            QCOMPARE(int(entries.size()), 1);
            QCOMPARE(textOf(member(entries.front(), "entryDate")), QStringLiteral("2025-01-17"));
            const QStringList lines = linesOf(entries.front());
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines.at(0).startsWith(QStringLiteral("740 D "))
                    && lines.at(1).startsWith(QStringLiteral("153 C ")));
            double moved = 0;
            for (const Json &movement : fx.server.records(fx.companyId, QStringLiteral("stock/movements")))
                if (textOf(member(movement, "sourceId")) == textOf(member(job, "id"))
                    && textOf(member(movement, "productId")) == textOf(member(part, "productId")))
                    moved += num(member(movement, "quantityDelta"));
            QCOMPARE(moved, -num(member(part, "quantity")));
        }
    }
    QVERIFY(checked > 0);
    QVERIFY(fx.signIn());
    const auto [goods, valued] = goodsAndValuation(fx);
    QCOMPARE(goods, valued);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerStockJournals)

} // namespace tst_devserverstockjournals
#include "tst_devserverstockjournals.moc"
