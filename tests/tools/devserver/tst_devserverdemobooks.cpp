// The demo company's figures come from its movements, and every answer of the development server
// tells the same story: each account's balance and totals are the sum of its movements (the list,
// the balance read and the statement agree), the current accounts add up to the receivables,
// payables and personnel accounts of the books, each stock row holds what its movements brought
// with on hand = available + reserved, and each product's total is the sum of its rows and of the
// valuation. Checked as loaded and after the changes a user makes in the demo.
#include "devServerJournals.h"
#include "support/testEntry.h"

#include <QTest>

#include <cmath>
#include <map>

namespace tst_devserverdemobooks {

using namespace korvane;
using namespace korvane::test;
using devjournals::num;
using devstock::resolveCodes;
using devstock::textOf;

namespace {

// Amounts are compared as whole hundredths, so 12500.75 becomes 1250075 and sums stay exact.
// llround rounds halves away from zero, so a debit and the credit that mirrors it round to the
// same size.
qint64 kurus(double amount) { return std::llround(amount * 100.0); }
// Quantities keep three decimals: 9.5 becomes 9500.
qint64 thousandths(double quantity) { return std::llround(quantity * 1000.0); }

// Asks for a single page of up to 1000 rows and follows no further pages, so the demo lists have
// to fit in one. A refusal is logged, and the rows are still taken from whatever the answer holds.
std::vector<Json> listOf(DevFixture &fx, const QString &rest)
{
    const ApiResult answer = fx.get(fx.company(rest), {{QStringLiteral("limit"), QStringLiteral("1000")}});
    if (!answer.success())
        qWarning("%s: %s", qPrintable(rest), answer.message().c_str());
    return ApiController::dataList(answer.data(), {"items"});
}

// Each step posts a body to a path given by its segments; "$code" names a seed record, "@" the
// record the step before made.
Json step(const QStringList &path, Json body)
{
    Json segments = Json::array();
    for (const QString &segment : path)
        segments.push_back(segment.toStdString());
    return Json{{"path", std::move(segments)}, {"body", std::move(body)}};
}

// The line comes to 4 x 245 = 980 before VAT. "$URN-001" stays a code here; runSteps resolves it
// in its own copy of the steps, so this constant can be shared between rows.
const Json kSaleLines =
    Json::array({Json{{"productId", "$URN-001"}, {"quantity", 4}, {"unitPrice", 245}, {"vatRate", 20}}});

// Names no warehouse: the step that posts the invoice supplies it.
Json invoiceBody()
{
    return Json{{"accountId", "$120.01.005"}, {"currencyCode", "TRY"},     {"currencyRate", 1},
                {"documentType", "EFATURA"},  {"issueDate", "2025-01-29"}, {"lines", kSaleLines}};
}

// The day is given as yyyy-MM-dd and completed to noon UTC, which falls on the same calendar day
// in zones from UTC-12 to just short of UTC+12.
Json cashBody(const char *day, double amount)
{
    return Json{{"amount", amount},
                {"currencyCode", "TRY"},
                {"currencyRate", 1},
                {"paymentMethod", "BANK"},
                {"paymentDate", std::string(day) + "T12:00:00.000Z"},
                {"note", "Demo"}};
}

// Runs the steps in order; false, with the refusal shown, when the server refused one.
bool runSteps(DevFixture &fx, Json steps)
{
    // The steps were taken by value, so the caller's rows keep their codes. Codes are resolved
    // once, before the first post, so a "$code" cannot name a record that a step makes; that is
    // what "@" is for.
    resolveCodes(fx, steps);
    QString made;
    for (const Json &one : steps) {
        QStringList segments;
        // "@" counts only as a whole path segment and is not replaced in bodies. With made = X,
        // the segments invoices, @, post give /invoices/X/post. In a first step it would leave an
        // empty segment, as nothing has been made yet.
        for (const Json &segment : member(one, "path"))
            segments << (textOf(segment) == u"@" ? made : textOf(segment));
        const ApiResult answer = fx.post(fx.company(u'/' + segments.join(u'/')), member(one, "body"));
        if (!answer.success()) {
            qWarning("%s: %s", qPrintable(segments.join(u'/')), answer.message().c_str());
            return false;
        }
        // An answer without an id leaves the earlier one in place, so several steps in a row can
        // act on the same record. An answer with an id replaces it, even if the step only changed
        // a record.
        if (!textOf(member(answer.data(), "id")).isEmpty())
            made = textOf(member(answer.data(), "id"));
    }
    return true;
}

// The first way the answers disagree, as a line to read; "" when they all agree.
QString accountsDisagree(DevFixture &fx)
{
    // Signed total of the balances in hundredths, set against the books once each account has
    // passed its own checks.
    qint64 accounts = 0;
    for (const Json &account : listOf(fx, QStringLiteral("/accounts"))) {
        const QString id = textOf(member(account, "id"));
        const QString code = textOf(member(account, "accountCode"));
        const QString path = QStringLiteral("/accounts/") + id;
        const ApiResult read = fx.get(fx.company(path + QStringLiteral("/movements")),
                                      {{QStringLiteral("limit"), QStringLiteral("1000")}});
        const Json &movements = member(read.data(), "items");
        qint64 sum = 0;
        qint64 debit = 0;
        qint64 credit = 0;
        for (const Json &movement : movements) {
            // Each movement is rounded before it is added, so the sums are integer sums without
            // floating-point drift.
            const qint64 delta = kurus(num(member(movement, "balanceDelta")));
            // A positive delta is a debit, and a credit is gathered as a positive figure. Deltas
            // of +1176 and -500 give sum 67600, debit 117600 and credit 50000. A zero delta lands
            // on the credit side and adds nothing.
            sum += delta;
            (delta > 0 ? debit : credit) += std::abs(delta);
        }
        // An account without movements has sum 0, so it passes only with a zero balance. The
        // message shows both figures in hundredths.
        const qint64 balance = kurus(num(member(account, "balance")));
        if (sum != balance)
            return QStringLiteral("%1: balance %2, movements %3").arg(code).arg(balance).arg(sum);
        if (debit != kurus(num(member(account, "debitTotal"))) || credit != kurus(num(member(account, "creditTotal"))))
            return QStringLiteral("%1: debit and credit totals are not its movements'").arg(code);
        // The stated total must equal the rows on this one page, so a list cut short by the limit
        // fails here when the total counts the rest.
        if (int(num(member(read.data(), "pagination", "total"))) != int(movements.size()))
            return QStringLiteral("%1: %2 movements listed, %3 counted")
                .arg(code)
                .arg(movements.size())
                .arg(num(member(read.data(), "pagination", "total")));
        // Relies on the movements coming newest first. The empty check has to stand before at(0),
        // which needs an element.
        if (!movements.empty() && kurus(num(member(movements.at(0), "balanceAfter"))) != balance)
            return QStringLiteral("%1: the newest movement leaves another balance").arg(code);
        // Held by value, since the result it is read from is a temporary that ends with this
        // statement.
        const Json side = fx.get(fx.company(path + QStringLiteral("/balance"))).data();
        if (kurus(num(member(side, "balance"))) != balance)
            return QStringLiteral("%1: the balance read says otherwise").arg(code);
        // Uses the same limit as the movements read, so the two row counts can be compared.
        const Json statement =
            fx.get(fx.company(path + QStringLiteral("/statement")), {{QStringLiteral("limit"), QStringLiteral("1000")}})
                .data();
        if (kurus(num(member(statement, "closingBalance"))) != balance
            || member(statement, "items").size() != movements.size())
            return QStringLiteral("%1: the statement says otherwise").arg(code);
        accounts += balance;
    }
    // What the current accounts hold is what the books hold on receivables, payables and personnel.
    qint64 ledger = 0;
    const Json trial = fx.get(fx.company(QStringLiteral("/accounting/reports/trial-balance"))).data();
    for (const Json &row : member(trial, "items")) {
        const QString code = textOf(member(row, "code"));
        // Codes must match exactly, so a row with a longer code such as 120.01 is not added on top
        // of its parent. Debit minus credit gives the same sign as the balances: debit 1000 and
        // credit 4000 on 320 add -300000.
        if (code == u"120" || code == u"320" || code == u"335")
            ledger += kurus(num(member(row, "debitTotal")) - num(member(row, "creditTotal")));
    }
    if (ledger != accounts)
        return QStringLiteral("current accounts %1, books %2").arg(accounts).arg(ledger);
    return {};
}

// Works from the movements up: sums per warehouse and product are held against the stock rows, the
// rows are gathered per product, and the products are held against those and the valuation.
// Returns at the first mismatch, or an empty string.
QString stockDisagrees(DevFixture &fx)
{
    std::map<QString, qint64> moved; // "<warehouse>/<product>"
    for (const Json &movement : listOf(fx, QStringLiteral("/stock/movements")))
        moved[textOf(member(movement, "warehouseId")) + u'/' + textOf(member(movement, "productId"))] +=
            thousandths(num(member(movement, "quantityDelta")));
    std::map<QString, qint64> heldByProduct;
    std::map<QString, int> rowsByProduct;
    for (const Json &row : listOf(fx, QStringLiteral("/stock/balances"))) {
        const QString what = textOf(member(row, "warehouseName")) + u'/' + textOf(member(row, "productCode"));
        const qint64 onHand = thousandths(num(member(row, "quantity")));
        // The parts are rounded separately and then added: 2.5 available and 1.5 reserved must
        // make 2500 + 1500 = 4000.
        if (onHand
            != thousandths(num(member(row, "availableQuantity"))) + thousandths(num(member(row, "reservedQuantity"))))
            return what + QStringLiteral(": on hand is not available + reserved");
        // A pair no movement touched reads as 0 from the map, so its row must hold 0.
        if (onHand != moved[textOf(member(row, "warehouseId")) + u'/' + textOf(member(row, "productId"))])
            return what + QStringLiteral(": on hand is not what its movements brought");
        if (onHand < 0)
            return what + QStringLiteral(": more left the warehouse than it held");
        heldByProduct[textOf(member(row, "productId"))] += onHand;
        // Rows holding 0 count too, because the product's warehouse list is compared by its number
        // of entries.
        ++rowsByProduct[textOf(member(row, "productId"))];
    }
    std::map<QString, qint64> valued;
    // Assigned rather than added, so the valuation is expected to give one item per product.
    for (const Json &item : listOf(fx, QStringLiteral("/accounting/costing/inventory-valuation")))
        valued[textOf(member(item, "productId"))] = thousandths(num(member(item, "quantity")));
    for (const Json &product : listOf(fx, QStringLiteral("/products"))) {
        const QString id = textOf(member(product, "id"));
        const QString code = textOf(member(product, "productCode"));
        // A service must have a null total, not 0, and skips the stock checks below.
        if (textOf(member(product, "productType")) == u"SERVICE") {
            if (!member(product, "totalStockQuantity").is_null())
                return code + QStringLiteral(": a service carries a stock total");
            continue;
        }
        if (!member(product, "totalStockQuantity").is_number())
            return code + QStringLiteral(": no stock total");
        const qint64 total = thousandths(num(member(product, "totalStockQuantity")));
        if (total != heldByProduct[id] || int(member(product, "stockByWarehouse").size()) != rowsByProduct[id])
            return code + QStringLiteral(": the total is not the sum of its rows");
        // A product absent from the valuation reads as 0 and passes only when its total is 0 as
        // well.
        if (total != valued[id])
            return code + QStringLiteral(": the valuation holds another quantity");
        const Json single = fx.get(fx.company(QStringLiteral("/products/")) + id).data();
        if (thousandths(num(member(single, "totalStockQuantity"))) != total)
            return code + QStringLiteral(": its own read says otherwise");
    }
    return {};
}

} // namespace

// Declared in a .cpp file, so the moc include at the end is needed for its meta-object. The test
// functions build their own DevFixture on each run.
class TestDevServerDemoBooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figuresComeFromMovements_data();
    void figuresComeFromMovements();
    void secondCompanyToo();
};

// Qt Test calls this first, by its _data suffix, then runs figuresComeFromMovements once per row.
// The column name and type must match the QFETCH there.
void TestDevServerDemoBooks::figuresComeFromMovements_data()
{
    QTest::addColumn<Json>("steps");

    // With no steps runSteps posts nothing and returns true, so the seed data itself is checked.
    QTest::newRow("as loaded") << Json::array();
    QTest::newRow("a collection and a payment")
        << Json::array({step({"accounts", "$120.01.001", "collections"}, cashBody("2025-01-29", 12500.75)),
                        step({"accounts", "$320.01.004", "payments"}, cashBody("2025-01-30", 4000))});
    QTest::newRow("a sales invoice posted") << Json::array(
        {step({"invoices"}, invoiceBody()), step({"invoices", "@", "post"}, Json{{"warehouseId", "$D02"}})});
    // The last "@" means the invoice as long as the posting step answers with the invoice's id or
    // with none.
    QTest::newRow("a sales invoice posted and taken back") << Json::array(
        {step({"invoices"}, invoiceBody()), step({"invoices", "@", "post"}, Json{{"warehouseId", "$D02"}}),
         step({"invoices", "@", "reverse-posting"}, Json::object())});
    // Here the warehouse is named when the purchase is made, not when it is posted. The line comes
    // to 12 x 9.5 = 114 before VAT.
    QTest::newRow("a purchase posted") << Json::array(
        {step({"accounting", "purchases"},
              Json{{"supplierAccountId", "$320.01.002"},
                   {"warehouseId", "$D02"},
                   {"issueDate", "2025-01-29"},
                   {"documentNo", "ALS-2025-0098"},
                   {"currencyCode", "TRY"},
                   {"currencyRate", 1},
                   {"lines",
                    Json::array(
                        {Json{{"productId", "$URN-003"}, {"quantity", 12}, {"unitPrice", 9.5}, {"vatRate", 20}}})}}),
         step({"accounting", "purchases", "@", "post"}, Json{{"confirmAccountingPosting", true}})});
    // The adjustment carries a signed change, -4, while the transfer takes a plain quantity and
    // names both warehouses.
    QTest::newRow("stock moved by hand and transferred")
        << Json::array({step({"stock", "movements"}, Json{{"warehouseId", "$D01"},
                                                          {"productId", "$URN-004"},
                                                          {"movementType", "ADJUSTMENT"},
                                                          {"quantityDelta", -4}}),
                        step({"stock", "transfers"}, Json{{"sourceWarehouseId", "$D01"},
                                                          {"targetWarehouseId", "$D03"},
                                                          {"productId", "$URN-005"},
                                                          {"quantity", 5}})});
    QTest::newRow("a cheque taken and bounced")
        << Json::array({step({"cheque-bills"}, devjournals::cheque("$120.01.003", "CHEQUE", "RECEIVED", "2025-01-28")),
                        step({"cheque-bills", "@", "status"}, Json{{"status", "BOUNCED"}})});
}

void TestDevServerDemoBooks::figuresComeFromMovements()
{
    QFETCH(Json, steps);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // A refused step ends the test here, so the books are not compared after half a scenario.
    QVERIFY(runSteps(fx, steps));

    // Both checks run even if the first finds a fault, so one failure can report accounts and
    // stock together. Agreement gives an empty string, which is removed before the list is judged.
    QStringList faults{accountsDisagree(fx), stockDisagrees(fx)};
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// The company of the third demo user holds no books; its figures come from movements all the same.
void TestDevServerDemoBooks::secondCompanyToo()
{
    DevFixture fx;
    const QString company = QStringLiteral("ADT-0002");
    // Reads the records straight from the server object, without signing in or going through the
    // API paths.
    const std::vector<Json> accounts = fx.server.records(company, QStringLiteral("accounts"));
    QCOMPARE(int(accounts.size()), 2);
    for (const Json &account : accounts) {
        double moved = 0;
        for (const Json &movement :
             fx.server.records(company, QStringLiteral("accounts/") + textOf(member(account, "id"))
                                            + QStringLiteral("/movements")))
            moved += num(member(movement, "balanceDelta"));
        QCOMPARE(kurus(num(member(account, "balance"))), kurus(moved));
        // Keeps an account without movements from passing merely because 0 equals 0.
        QVERIFY(moved != 0);
    }
    std::map<QString, double> moved;
    for (const Json &movement : fx.server.records(company, QStringLiteral("stock/movements")))
        moved[textOf(member(movement, "warehouseId")) + textOf(member(movement, "productId"))] +=
            num(member(movement, "quantityDelta"));
    for (const Json &row : fx.server.records(company, QStringLiteral("stock/balances"))) {
        // Sums are kept as doubles here and rounded once, at the comparison. A row without
        // movements must again hold 0.
        QCOMPARE(thousandths(num(member(row, "quantity"))),
                 thousandths(moved[textOf(member(row, "warehouseId")) + textOf(member(row, "productId"))]));
        QCOMPARE(thousandths(num(member(row, "quantity"))),
                 thousandths(num(member(row, "availableQuantity")) + num(member(row, "reservedQuantity"))));
    }
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerDemoBooks)

} // namespace tst_devserverdemobooks
#include "tst_devserverdemobooks.moc"
