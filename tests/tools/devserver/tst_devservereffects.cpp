// The development server's business effects through the real REST client: collections and
// payments move their account, stock movements and transfers move the warehouses' balances, ids
// that are not the company's are refused, a key is honoured as a real server honours it, and the
// faults tests use (a dropped answer, a slow server, refused connections) behave as they say.
#include "devServerStock.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QElapsedTimer>

#include <functional>
#include <QTest>

namespace tst_devservereffects {

using namespace korvane;
using namespace korvane::test;

using devstock::balanceRow;
using devstock::idWhere;
using devstock::quantityIn;
using devstock::StockChanges;

namespace {

QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

double numberOf(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

Json accountRecord(DevFixture &fx, const QString &id)
{
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("accounts")))
        if (textOf(member(row, "id")) == id)
            return row;
    return nullptr;
}

// How many movements the account lists; the demo's accounts start with theirs.
int movementCount(DevFixture &fx, const QString &accountId)
{
    return int(
        fx.server.records(fx.companyId, QStringLiteral("accounts/") + accountId + QStringLiteral("/movements")).size());
}

Json cashBody(double amount, double rate = 1.0)
{
    return Json{{"amount", amount},        {"currencyCode", rate == 1.0 ? "TRY" : "EUR"}, {"currencyRate", rate},
                {"paymentMethod", "CASH"}, {"paymentDate", "2026-03-04T12:00:00.000Z"},   {"note", "Kasa"}};
}

} // namespace

class TestDevServerEffects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cashMovementMovesBalance_data();
    void cashMovementMovesBalance();
    void cashMovementRefusals_data();
    void cashMovementRefusals();
    void stockMovementMovesBalance_data();
    void stockMovementMovesBalance();
    void transferMovesBothWarehouses();
    void postingMovesAccount_data();
    void postingMovesAccount();
    void documentMovesStock_data();
    void documentMovesStock();
    void stockRefusals_data();
    void stockRefusals();
    void localIdsAreRefused_data();
    void localIdsAreRefused();
    void textThatReadsAsALocalIdIsKept_data();
    void textThatReadsAsALocalIdIsKept();
    void replayedKeyMovesOnce();
    void repeatWhileFirstIsHandledIsInProgress();
    void droppedAnswerKeepsTheWork();
    void refusedConnectionsComeBack();
    void secondCompanyBelongsToItsUser();
};

void TestDevServerEffects::cashMovementMovesBalance_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("delta");

    QTest::newRow("collection lowers the receivable") << "collections" << 1000.5 << 1.0 << -1000.5;
    QTest::newRow("payment raises it") << "payments" << 250.0 << 1.0 << 250.0;
    QTest::newRow("foreign currency counts at its rate") << "collections" << 100.0 << 35.25 << -3525.0;
    QTest::newRow("kuruş stay exact") << "payments" << 0.1 << 1.0 << 0.1;
}

void TestDevServerEffects::cashMovementMovesBalance()
{
    QFETCH(QString, kind);
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(double, delta);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.001");
    const double before = numberOf(member(accountRecord(fx, id), "balance"));
    const int movedBefore = movementCount(fx, id);
    const QString account = fx.company(QStringLiteral("/accounts/")) + id;

    const ApiResult answer = fx.post(account + u'/' + kind, cashBody(amount, rate));
    QVERIFY2(answer.success(), answer.message().c_str());
    QCOMPARE(answer.statusCode(), 201);

    const ApiResult balance = fx.get(account + QStringLiteral("/balance"));
    QVERIFY(balance.success());
    const double expected = std::round((before + delta) * 100) / 100;
    QCOMPARE(numberOf(member(balance.data(), "balance")), expected);
    QCOMPARE(textOf(member(balance.data(), "balanceSide")), QStringLiteral("RECEIVABLE"));
    // The account in the list tells the same figure.
    QCOMPARE(numberOf(member(accountRecord(fx, id), "balance")), expected);

    const ApiResult movements = fx.get(account + QStringLiteral("/movements"));
    QVERIFY(movements.success());
    const Json &items = member(movements.data(), "items");
    QCOMPARE(int(items.size()), movedBefore + 1);
    const Json &movement = items.at(0); // the newest day comes first
    QCOMPARE(textOf(member(movement, "movementType")),
             QString::fromLatin1(kind == u"collections" ? "COLLECTION" : "PAYMENT"));
    QCOMPARE(numberOf(member(movement, "balanceDelta")), delta);
    QCOMPARE(numberOf(member(movement, "currencyAmount")), amount);
    QCOMPARE(textOf(member(movement, "sourceId")), textOf(member(answer.data(), "id")));
    QCOMPARE(int(fx.server.records(fx.companyId, QStringLiteral("accounts/") + id + u'/' + kind).size()), 1);
}

void TestDevServerEffects::cashMovementRefusals_data()
{
    QTest::addColumn<QString>("accountId"); // "$known": a seed account
    QTest::addColumn<Json>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("unknown account") << "00000000-0000-0000-0000-000000000001" << cashBody(10) << 404
                                     << "RECORD_NOT_FOUND";
    QTest::newRow("account made offline") << "offline:1741000000000000" << cashBody(10) << 404 << "RECORD_NOT_FOUND";
    QTest::newRow("amount zero") << "$known" << cashBody(0) << 422 << "VALIDATION_ERROR";
    QTest::newRow("amount below zero") << "$known" << cashBody(-5) << 422 << "VALIDATION_ERROR";
    QTest::newRow("amount not a number") << "$known" << Json{{"amount", "on bin"}} << 422 << "VALIDATION_ERROR";
    QTest::newRow("rate zero") << "$known" << cashBody(10, 0) << 422 << "VALIDATION_ERROR";
    Json branch = cashBody(10);
    branch["branchId"] = "00000000-0000-0000-0000-000000000002";
    QTest::newRow("unknown branch") << "$known" << branch << 404 << "RECORD_NOT_FOUND";
}

void TestDevServerEffects::cashMovementRefusals()
{
    QFETCH(QString, accountId);
    QFETCH(Json, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString known = idWhere(fx, "accounts", "accountCode", "120.01.001");
    const Json before = accountRecord(fx, known);
    const int movedBefore = movementCount(fx, known);
    if (accountId == u"$known")
        accountId = known;

    const ApiResult answer =
        fx.send(QStringLiteral("POST"),
                fx.company(QStringLiteral("/accounts/")) + accountId + QStringLiteral("/collections"), body);
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(textOf(Json(answer.codeText())), code);
    QVERIFY(!answer.message().empty());
    QCOMPARE(dumped(accountRecord(fx, known)), dumped(before));
    QCOMPARE(movementCount(fx, known), movedBefore);
}

void TestDevServerEffects::stockMovementMovesBalance_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("change");
    QTest::addColumn<bool>("rowExisted");

    QTest::newRow("into a held product") << "D02"
                                         << "URN-001" << 5.0 << true;
    QTest::newRow("out of a held product") << "D02"
                                           << "URN-001" << -12.5 << true;
    // The row is made by the movement, as the first receipt of a product in a warehouse makes it.
    QTest::newRow("first receipt in a warehouse") << "D01"
                                                  << "URN-001" << 7.0 << false;
    QTest::newRow("out of nothing goes below zero") << "D03"
                                                    << "URN-001" << -2.0 << false;
}

void TestDevServerEffects::stockMovementMovesBalance()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, product);
    QFETCH(double, change);
    QFETCH(bool, rowExisted);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString warehouseId = idWhere(fx, "warehouses", "code", warehouse.toUtf8().constData());
    const QString productId = idWhere(fx, "products", "productCode", product.toUtf8().constData());
    QCOMPARE(!balanceRow(fx, warehouseId, productId).is_null(), rowExisted);
    const double before = quantityIn(fx, warehouseId, productId);
    const std::size_t movements = fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size();

    const Json body{{"warehouseId", warehouseId.toStdString()},
                    {"productId", productId.toStdString()},
                    {"movementType", change > 0 ? "IN" : "OUT"},
                    {"quantityDelta", change},
                    {"note", "Sayım farkı"}};
    const ApiResult answer = fx.post(fx.company(QStringLiteral("/stock/movements")), body);
    QVERIFY2(answer.success(), answer.message().c_str());

    const Json row = balanceRow(fx, warehouseId, productId);
    QCOMPARE(numberOf(member(row, "quantity")), before + change);
    QCOMPARE(numberOf(member(row, "availableQuantity")), before + change - numberOf(member(row, "reservedQuantity")));
    QCOMPARE(textOf(member(row, "productCode")), product);
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size(), movements + 1);
    // The balances list as the client reads it tells the same.
    const ApiResult list =
        fx.get(fx.company(QStringLiteral("/stock/balances")),
               {{QStringLiteral("warehouseId"), warehouseId}, {QStringLiteral("productId"), productId}});
    QCOMPARE(int(member(list.data(), "items").size()), 1);
    QCOMPARE(numberOf(member(list.data(), "items").at(0)["quantity"]), before + change);
}

void TestDevServerEffects::transferMovesBothWarehouses()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString source = idWhere(fx, "warehouses", "code", "D02");
    const QString target = idWhere(fx, "warehouses", "code", "D01");
    const QString product = idWhere(fx, "products", "productCode", "URN-005");
    const double sourceBefore = quantityIn(fx, source, product);
    const double targetBefore = quantityIn(fx, target, product);

    const Json body{{"sourceWarehouseId", source.toStdString()},
                    {"targetWarehouseId", target.toStdString()},
                    {"productId", product.toStdString()},
                    {"quantity", 3.5},
                    {"note", "Şube ihtiyacı"}};
    const ApiResult answer = fx.post(fx.company(QStringLiteral("/stock/transfers")), body);
    QVERIFY2(answer.success(), answer.message().c_str());

    QCOMPARE(quantityIn(fx, source, product), sourceBefore - 3.5);
    QCOMPARE(quantityIn(fx, target, product), targetBefore + 3.5);
    QCOMPARE(int(fx.server.records(fx.companyId, QStringLiteral("stock/transfers")).size()), 1);
    int legs = 0;
    for (const Json &movement : fx.server.records(fx.companyId, QStringLiteral("stock/movements"))) {
        if (textOf(member(movement, "transferId")) != textOf(member(answer.data(), "id")))
            continue;
        ++legs;
        const bool out = textOf(member(movement, "movementType")) == u"TRANSFER_OUT";
        QCOMPARE(textOf(member(movement, "warehouseId")), out ? source : target);
        QCOMPARE(numberOf(member(movement, "quantityDelta")), out ? -3.5 : 3.5);
    }
    QCOMPARE(legs, 2);
}

void TestDevServerEffects::postingMovesAccount_data()
{
    QTest::addColumn<QString>("document"); // "invoice": a draft invoice of the seed; "purchase": a new purchase
    QTest::addColumn<QStringList>("verbs");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("sign"); // of the net movement, in units of the document's total

    QTest::newRow("invoice posted") << "invoice" << QStringList{"post"} << QList<int>{200} << 1;
    QTest::newRow("invoice posted and taken back")
        << "invoice" << QStringList{"post", "reverse-posting"} << QList<int>{200, 200} << 0;
    QTest::newRow("invoice posted twice moves once")
        << "invoice" << QStringList{"post", "post"} << QList<int>{200, 422} << 1;
    QTest::newRow("draft cannot be taken back") << "invoice" << QStringList{"reverse-posting"} << QList<int>{422} << 0;
    QTest::newRow("purchase posted") << "purchase" << QStringList{"post"} << QList<int>{200} << -1;
    QTest::newRow("purchase posted and reversed")
        << "purchase" << QStringList{"post", "reverse"} << QList<int>{200, 200} << 0;
}

void TestDevServerEffects::postingMovesAccount()
{
    QFETCH(QString, document);
    QFETCH(QStringList, verbs);
    QFETCH(QList<int>, statuses);
    QFETCH(int, sign);
    DevFixture fx;
    QVERIFY(fx.signIn());
    QString path;
    QString accountId;
    double total = 0;
    if (document == u"invoice") {
        for (const Json &invoice : fx.server.records(fx.companyId, QStringLiteral("invoices")))
            if (jsonText(member(invoice, "status")) == "DRAFT") {
                path = fx.company(QStringLiteral("/invoices/")) + textOf(member(invoice, "id"));
                accountId = textOf(member(invoice, "accountId"));
                total = numberOf(member(invoice, "totals", "payableAmount"));
            }
    } else {
        accountId = idWhere(fx, "accounts", "accountCode", "320.01.001");
        total = 1180.4;
        // The server makes the total from the lines: 983,67 + 20 % VAT (196,73).
        const Json line{{"description", "Hizmet"}, {"quantity", 1}, {"unitPrice", 983.67}, {"vatRate", 20}};
        const ApiResult created =
            fx.post(fx.company(QStringLiteral("/accounting/purchases")),
                    Json{{"supplierAccountId", accountId.toStdString()}, {"lines", Json::array({line})}});
        QVERIFY(created.success());
        path = fx.company(QStringLiteral("/accounting/purchases/")) + textOf(member(created.data(), "id"));
    }
    QVERIFY(!path.isEmpty() && total > 0);
    const double before = numberOf(member(accountRecord(fx, accountId), "balance"));
    const int movedBefore = movementCount(fx, accountId);

    for (qsizetype i = 0; i < verbs.size(); ++i)
        QCOMPARE(fx.send(QStringLiteral("POST"), path + u'/' + verbs.at(i), Json::object()).statusCode(),
                 statuses.at(i));

    QCOMPARE(numberOf(member(accountRecord(fx, accountId), "balance")),
             std::round((before + sign * total) * 100) / 100);
    const ApiResult movements =
        fx.get(fx.company(QStringLiteral("/accounts/")) + accountId + QStringLiteral("/movements"));
    int moved = 0;
    for (int status : statuses)
        moved += status == 200 ? 1 : 0;
    QCOMPARE(int(member(movements.data(), "items").size()), movedBefore + moved);
}

void TestDevServerEffects::documentMovesStock_data()
{
    QTest::addColumn<QString>("createPath");
    QTest::addColumn<Json>("createBody"); // "$D01", "$URN-001": the seed's ids
    QTest::addColumn<QStringList>("verbs");
    QTest::addColumn<Json>("verbBody");
    QTest::addColumn<StockChanges>("changes");

    const Json line1{{"productId", "$URN-001"}, {"quantity", 3}};
    const Json invoice{{"documentType", "EFATURA"}, {"warehouseId", "$D02"}, {"lines", Json::array({line1})}};
    QTest::newRow("invoice posted takes its lines out")
        << "/invoices" << invoice << QStringList{"post"} << Json::object() << StockChanges{{"D02/URN-001", -3}};
    QTest::newRow("invoice posting taken back returns them")
        << "/invoices" << invoice << QStringList{"post", "reverse-posting"} << Json::object()
        << StockChanges{{"D02/URN-001", 0}};
    const Json purchase{{"supplierAccountId", "$320.01.001"},
                        {"warehouseId", "$D01"},
                        {"grandTotalAmount", 600},
                        {"lines", Json::array({Json{{"productId", "$URN-004"}, {"quantity", 5}}})}};
    QTest::newRow("purchase posted brings its lines in") << "/accounting/purchases" << purchase << QStringList{"post"}
                                                         << Json::object() << StockChanges{{"D01/URN-004", 5}};
    const Json usage{{"warehouseId", "$D02"}, {"productId", "$URN-001"}, {"quantity", 2}};
    QTest::newRow("material used") << "/material-usages" << usage << QStringList{} << Json::object()
                                   << StockChanges{{"D02/URN-001", -2}};
    QTest::newRow("material usage taken back")
        << "/material-usages" << usage << QStringList{"reverse"} << Json::object() << StockChanges{{"D02/URN-001", 0}};
    const Json order{{"warehouseId", "$D01"}, {"outputProductId", "$URN-005"}};
    const Json production{{"outputQuantity", 4},
                          {"materials",
                           Json::array({Json{{"productId", "$URN-001"}, {"warehouseId", "$D02"}, {"quantity", 6}},
                                        Json{{"productId", "$URN-004"}, {"quantity", 1}}})}};
    QTest::newRow("production posted") << "/work-orders" << order << QStringList{"post-production"} << production
                                       << StockChanges{{"D01/URN-005", 4}, {"D02/URN-001", -6}, {"D01/URN-004", -1}};
}

void TestDevServerEffects::documentMovesStock()
{
    QFETCH(QString, createPath);
    QFETCH(Json, createBody);
    QFETCH(QStringList, verbs);
    QFETCH(Json, verbBody);
    QFETCH(StockChanges, changes);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // "$code" names a seed record by its code.
    devstock::resolveCodes(fx, createBody);
    devstock::resolveCodes(fx, verbBody);
    const auto quantityOf = [&](const QString &pair) { return devstock::quantityOfPair(fx, pair); };
    std::map<QString, double> before;
    for (const auto &[pair, change] : changes)
        before[pair] = quantityOf(pair);

    const ApiResult created = fx.post(fx.company(createPath), createBody);
    QVERIFY2(created.success(), created.message().c_str());
    const QString path = fx.company(createPath) + u'/' + textOf(member(created.data(), "id"));
    for (const QString &verb : verbs) {
        const ApiResult answer = fx.send(QStringLiteral("POST"), path + u'/' + verb, verbBody);
        QVERIFY2(answer.success(), qPrintable(verb + u' ' + QString::fromStdString(answer.message())));
    }
    for (const auto &[pair, change] : changes)
        QVERIFY2(quantityOf(pair) == before[pair] + change,
                 qPrintable(QStringLiteral("%1: %2 → %3").arg(pair).arg(before[pair]).arg(quantityOf(pair))));
}

void TestDevServerEffects::stockRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body"); // "$w1", "$w2", "$p": seed ids
    QTest::addColumn<int>("status");

    const Json movement{{"warehouseId", "$w1"}, {"productId", "$p"}, {"quantityDelta", 4}};
    const Json transfer{{"sourceWarehouseId", "$w1"},
                        {"targetWarehouseId", "$w2"},
                        {"productId", "$p"},
                        {"quantity", 4}};
    const auto with = [](Json body, const char *key, Json value) {
        if (value.is_null())
            body.erase(key);
        else
            body[key] = std::move(value);
        return body;
    };
    QTest::newRow("movement: unknown product")
        << "/stock/movements" << with(movement, "productId", "00000000-0000-0000-0000-000000000003") << 404;
    QTest::newRow("movement: no warehouse") << "/stock/movements" << with(movement, "warehouseId", nullptr) << 422;
    QTest::newRow("movement: zero") << "/stock/movements" << with(movement, "quantityDelta", 0) << 422;
    QTest::newRow("movement: no quantity") << "/stock/movements" << with(movement, "quantityDelta", nullptr) << 422;
    QTest::newRow("transfer: unknown target")
        << "/stock/transfers" << with(transfer, "targetWarehouseId", "00000000-0000-0000-0000-000000000004") << 404;
    QTest::newRow("transfer: to the same warehouse")
        << "/stock/transfers" << with(transfer, "targetWarehouseId", "$w1") << 422;
    QTest::newRow("transfer: below zero") << "/stock/transfers" << with(transfer, "quantity", -1) << 422;
}

void TestDevServerEffects::stockRefusals()
{
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(int, status);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::map<std::string, std::string> ids{{"$w1", idWhere(fx, "warehouses", "code", "D02").toStdString()},
                                                 {"$w2", idWhere(fx, "warehouses", "code", "D01").toStdString()},
                                                 {"$p",
                                                  idWhere(fx, "products", "productCode", "URN-005").toStdString()}};
    for (auto &[key, value] : body.items())
        if (value.is_string() && ids.count(value.get<std::string>()))
            value = ids.at(value.get<std::string>());
    const std::vector<Json> balances = fx.server.records(fx.companyId, QStringLiteral("stock/balances"));
    const std::size_t movements = fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size();

    const ApiResult answer = fx.send(QStringLiteral("POST"), fx.company(path), body);
    QCOMPARE(answer.statusCode(), status);
    QVERIFY(!answer.message().empty());
    QCOMPARE(dumped(Json(fx.server.records(fx.companyId, QStringLiteral("stock/balances")))), dumped(Json(balances)));
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("stock/movements")).size(), movements);
    QVERIFY(fx.server.records(fx.companyId, QStringLiteral("stock/transfers")).empty());
}

void TestDevServerEffects::localIdsAreRefused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<int>("status");

    QTest::newRow("edit of a record made offline")
        << "PATCH"
        << "/accounts/offline:1741000000000000" << Json{{"city", "Bursa"}} << 404;
    QTest::newRow("action on a record made offline")
        << "POST"
        << "/invoices/offline:1741000000000001/cancel" << Json::object() << 404;
    QTest::newRow("new record naming one made offline")
        << "POST"
        << "/invoices" << Json{{"accountId", "offline:1741000000000002"}} << 422;
    QTest::newRow("local id inside a line")
        << "POST"
        << "/quotes" << Json{{"lines", Json::array({Json{{"productId", "offline:17"}}})}} << 422;
}

void TestDevServerEffects::localIdsAreRefused()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(int, status);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::size_t invoices = fx.server.records(fx.companyId, QStringLiteral("invoices")).size();
    const std::size_t quotes = fx.server.records(fx.companyId, QStringLiteral("quotes")).size();

    const ApiResult answer = fx.send(method, fx.company(path), body);
    QCOMPARE(answer.statusCode(), status);
    QVERIFY(!answer.success());
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("invoices")).size(), invoices);
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("quotes")).size(), quotes);
}

void TestDevServerEffects::textThatReadsAsALocalIdIsKept_data()
{
    QTest::addColumn<Json>("body");
    QTest::addColumn<QString>("field");

    QTest::newRow("an account named so") << Json{{"name", "offline:1234"}, {"accountType", "CUSTOMER"}} << "name";
    QTest::newRow("a note beside the name")
        << Json{{"name", "Not Cari"}, {"accountType", "CUSTOMER"}, {"notes", "offline:99"}} << "notes";
}

// Free text is the user's: only references to records are refused when they name a local one.
void TestDevServerEffects::textThatReadsAsALocalIdIsKept()
{
    QFETCH(Json, body);
    QFETCH(QString, field);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const ApiResult answer = fx.send(QStringLiteral("POST"), fx.company(QStringLiteral("/accounts")), body);
    QVERIFY2(answer.success(), answer.codeText().c_str());
    QCOMPARE(jsonText(jsonMember(answer.data(), field.toStdString())), jsonText(body[field.toStdString()]));
}

void TestDevServerEffects::replayedKeyMovesOnce()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.002");
    const QString path = fx.company(QStringLiteral("/accounts/")) + id + QStringLiteral("/payments");
    const double before = numberOf(member(accountRecord(fx, id), "balance"));
    const int movedBefore = movementCount(fx, id);
    const QString key = QStringLiteral("korvane-1741000000000000-7");

    const ApiResult first = fx.send(QStringLiteral("POST"), path, cashBody(40), key);
    const ApiResult again = fx.send(QStringLiteral("POST"), path, cashBody(40), key);
    QCOMPARE(first.statusCode(), 201);
    QCOMPARE(again.statusCode(), 201);
    QCOMPARE(textOf(member(again.data(), "id")), textOf(member(first.data(), "id")));
    // The version a change was checked against may be brought up to date when it is sent again.
    Json withVersion = cashBody(40);
    withVersion["expectedUpdatedAt"] = "2026-03-04T09:00:00.000Z";
    QCOMPARE(fx.send(QStringLiteral("POST"), path, withVersion, key).statusCode(), 201);
    // The same key with another amount is another request, not a retry.
    const ApiResult changed = fx.send(QStringLiteral("POST"), path, cashBody(41), key);
    QCOMPARE(changed.statusCode(), 422);
    QCOMPARE(changed.codeText(), std::string("IDEMPOTENCY_KEY_REUSED"));

    QCOMPARE(numberOf(member(accountRecord(fx, id), "balance")), std::round((before + 40) * 100) / 100);
    QCOMPARE(movementCount(fx, id), movedBefore + 1);
}

void TestDevServerEffects::repeatWhileFirstIsHandledIsInProgress()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.002");
    const QString path = fx.company(QStringLiteral("/accounts/")) + id + QStringLiteral("/collections");
    const QString key = QStringLiteral("korvane-1741000000000000-8");
    const auto collected = [&] {
        return int(
            fx.server.records(fx.companyId, QStringLiteral("accounts/") + id + QStringLiteral("/collections")).size());
    };
    const int collectedBefore = collected(); // the demo's own collection of January
    auto second = fx.makeClient(fx.storage); // the same user on a second connection
    QVERIFY(
        awaitTask(second->login(fx.server.demoCredentials().email, fx.server.demoCredentials().password)).success());

    fx.server.faults().delayMs = 400;
    const auto sendWith = [&](ApiController &client) {
        ApiController::SendOptions options;
        options.body = cashBody(15);
        options.idempotency = true;
        options.idempotencyKey = key;
        options.offlineReplay = true;
        return client.sendRequest(QStringLiteral("POST"), client.buildUri(path), true, false, std::move(options));
    };
    QCoro::Task<ApiResult> firstTask = sendWith(*fx.api);
    QTest::qWait(100); // the first is under way before the second starts
    const ApiResult repeat = awaitTask(sendWith(*second));
    const ApiResult first = awaitTask(std::move(firstTask));
    fx.server.faults().delayMs = 0;

    QCOMPARE(first.statusCode(), 201);
    QCOMPARE(repeat.statusCode(), 409);
    QCOMPARE(repeat.codeText(), std::string("IDEMPOTENCY_REQUEST_IN_PROGRESS"));
    // Once the first is done, the repeat gets its answer.
    const ApiResult later = fx.send(QStringLiteral("POST"), path, cashBody(15), key, second.get());
    QCOMPARE(later.statusCode(), 201);
    QCOMPARE(textOf(member(later.data(), "id")), textOf(member(first.data(), "id")));
    QCOMPARE(collected(), collectedBefore + 1);
}

void TestDevServerEffects::droppedAnswerKeepsTheWork()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString id = idWhere(fx, "accounts", "accountCode", "120.01.003");
    const QString path = fx.company(QStringLiteral("/accounts/")) + id + QStringLiteral("/collections");
    const QString key = QStringLiteral("korvane-1741000000000000-9");
    const double before = numberOf(member(accountRecord(fx, id), "balance"));

    fx.server.faults().dropAnswers = 1;
    const ApiResult lost = fx.send(QStringLiteral("POST"), path, cashBody(500), key);
    QCOMPARE(lost.statusCode(), 0);
    QVERIFY(!lost.success());
    // The work was done: the retry with the same key gets the first answer, and nothing twice.
    QCOMPARE(numberOf(member(accountRecord(fx, id), "balance")), std::round((before - 500) * 100) / 100);
    const ApiResult retry = fx.send(QStringLiteral("POST"), path, cashBody(500), key);
    QCOMPARE(retry.statusCode(), 201);
    QCOMPARE(numberOf(member(accountRecord(fx, id), "balance")), std::round((before - 500) * 100) / 100);
    // Reads are never dropped, and the count ran out with the one change.
    QVERIFY(fx.get(path.section(u'/', 0, -2) + QStringLiteral("/balance")).success());
    QCOMPARE(fx.server.faults().dropAnswers, 0);
}

void TestDevServerEffects::refusedConnectionsComeBack()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    fx.server.refuseConnectionsFor(300);
    QVERIFY(!fx.server.isListening());
    QCOMPARE(fx.send(QStringLiteral("POST"), fx.company(QStringLiteral("/test-items")), Json{{"code", "A"}})
                 .statusCode(),
             0);
    QVERIFY(QTest::qWaitFor([&] { return fx.server.isListening(); }, 3000));
    QVERIFY(fx.send(QStringLiteral("POST"), fx.company(QStringLiteral("/test-items")), Json{{"code", "B"}}).success());
    QCOMPARE(int(fx.server.records(fx.companyId, QStringLiteral("test-items")).size()), 1);
}

void TestDevServerEffects::secondCompanyBelongsToItsUser()
{
    DevFixture fx;
    QVERIFY(fx.server.demoUsers().size() >= 3);
    const devserver::DemoCredentials other = fx.server.demoUsers().at(2);
    QVERIFY(awaitTask(fx.api->login(other.email, other.password)).success());
    const ApiResult companies = fx.get(QStringLiteral("/companies"));
    QCOMPARE(int(member(companies.data(), "companies").size()), 1);
    const QString otherCompany = textOf(member(companies.data(), "companies").at(0)["company"]["id"]);
    QVERIFY(otherCompany != fx.companyId);
    const ApiResult warehouses = fx.get(QStringLiteral("/companies/") + otherCompany + QStringLiteral("/warehouses"));
    QVERIFY(!member(warehouses.data(), "items").empty());
    QCOMPARE(fx.get(fx.company(QStringLiteral("/accounts"))).statusCode(), 403);

    // The demo user sees only the demo company, and cannot reach the other.
    QVERIFY(fx.signIn());
    QCOMPARE(int(member(fx.get(QStringLiteral("/companies")).data(), "companies").size()), 1);
    QCOMPARE(fx.get(QStringLiteral("/companies/") + otherCompany + QStringLiteral("/warehouses")).statusCode(), 403);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerEffects)

} // namespace tst_devservereffects
#include "tst_devservereffects.moc"
