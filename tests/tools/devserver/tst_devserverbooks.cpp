// The demo company's books as the development server reports them: the six reports, the ledger,
// the valuation and the periods read through the real REST client must tell one story, the one
// an accountant would check (the trial balance balances, the result is income less expense, the
// balance sheet balances, VAT is what the invoices charged, stock in the books is stock at cost),
// and a journal posted in the demo moves every report.
#include "devServerFixture.h"
#include "support/testEntry.h"

#include <QDate>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace tst_devserverbooks {

using namespace korvane;
using namespace korvane::test;

namespace {

QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

// Figures may arrive as JSON numbers or as text, and both end up as a double. Text that is not a
// number becomes 0, so two absent figures would compare equal; the checks for values above zero
// further down rule that out for the main totals.
double num(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    return textOf(value).toDouble();
}

// Adds the figure under `key` over the rows. An empty list gives 0, and a row without the key adds
// 0 rather than failing.
double sumOf(const Json &items, const char *key)
{
    double total = 0;
    for (const Json &item : items)
        total += num(member(item, key));
    return total;
}

// Amounts agree to the kuruş.
bool sameMoney(double a, double b) { return std::abs(a - b) < 0.005; }
// The failure text for two amounts, both with two decimals: 1250.5 against 1250 reads "1250.50 !=
// 1250.00".
QString moneyPair(double a, double b) { return QStringLiteral("%1 != %2").arg(a, 0, 'f', 2).arg(b, 0, 'f', 2); }

// A macro because QVERIFY2 leaves the function it stands in: inside a helper function it would end
// only the helper and the test would run on. Each argument is evaluated once into a local, and the
// do/while makes the whole a single statement, so it can follow an `if` without braces. With the
// tolerance of half a kuruş, 10.00 and 10.004 agree while 10.00 and 10.01 do not.
#define COMPARE_MONEY(actual, expected)                                                            \
    do {                                                                                           \
        const double a_ = (actual);                                                                \
        const double e_ = (expected);                                                              \
        QVERIFY2(sameMoney(a_, e_), qPrintable(QStringLiteral(#actual ": ") + moneyPair(a_, e_))); \
    } while (false)

// An account's row of a trial balance or a report section, by its code; null when absent.
Json rowOf(const Json &items, const QString &code)
{
    for (const Json &item : items)
        if (textOf(member(item, "code")) == code)
            return item;
    // The null row reads as 0 through member() and num(), so an account without movements compares
    // as a zero balance. Rows are returned by value: a reference member() takes into the result
    // lasts only to the end of that expression, so callers either read the figure at once or keep
    // the row in a local first.
    return Json(nullptr);
}

// An empty argument leaves its parameter out of the query instead of sending it blank. With all
// three empty the reports are asked for without any limit of time or branch.
QueryMap rangeQuery(const QString &from, const QString &to, const QString &branch)
{
    QueryMap query;
    if (!from.isEmpty())
        query.emplace_back(QStringLiteral("from"), from);
    if (!to.isEmpty())
        query.emplace_back(QStringLiteral("to"), to);
    if (!branch.isEmpty())
        query.emplace_back(QStringLiteral("branchId"), branch);
    return query;
}

// One reading of the reports for the same range and branch, held as copies so that readings taken
// before and after a change can be compared.
struct Reports
{
    Json summary, profitLoss, balanceSheet, trial, vat, cashFlow;
};

// Reads the reports one after another through the signed-in client, so signIn() has to come first.
// The defaults ask for all entries of all branches.
Reports readReports(DevFixture &fx, const QString &from = {}, const QString &to = {}, const QString &branch = {})
{
    const QueryMap range = rangeQuery(from, to, branch);
    const auto read = [&](const char *name, const QueryMap &query) {
        const ApiResult answer =
            fx.get(fx.company(QStringLiteral("/accounting/reports/") + QLatin1String(name)), query);
        // This helper returns a value, so the QVERIFY macros, which return nothing, cannot be used
        // here. qFatal ends the whole test program, not just the current row.
        if (!answer.success())
            qFatal("report %s not read: %s", name, answer.message().c_str());
        return answer.data();
    };
    // The values fill the struct by position and all have the same type, so a changed order here
    // or in Reports would still compile and mix the reports up. The balance sheet alone is asked
    // without `from`: it states what stands on the last day, however long ago it was posted.
    return {read("financial-summary", range),
            read("profit-loss", range),
            read("balance-sheet", rangeQuery({}, to, branch)),
            read("trial-balance", range),
            read("vat-summary", range),
            read("cash-flow", range)};
}

// Reads a list in a single request of up to 1000 rows and follows no further pages, so a test that
// counts or sums relies on the seed staying below that. The rows are copied out because the answer
// ends with this function.
std::vector<Json> listOf(DevFixture &fx, const QString &rest)
{
    const ApiResult answer = fx.get(fx.company(rest), {{QStringLiteral("limit"), QStringLiteral("1000")}});
    if (!answer.success())
        qFatal("list not read");
    const Json &items = member(answer.data(), "items");
    return {items.begin(), items.end()};
}

// Gives an empty id when no branch is marked as headquarters, and rangeQuery would then drop the
// branch filter.
QString headOfficeId(DevFixture &fx)
{
    for (const Json &branch : listOf(fx, QStringLiteral("/branches")))
        if (member(branch, "isHeadquarters") == Json(true))
            return textOf(member(branch, "id"));
    return {};
}

// Looks an account of the chart up by its code, since the ledger path and the journal lines take
// ids. The result is empty when the code is not in the chart. These are not the current accounts,
// which come from "/accounts" and carry an `accountCode`.
QString chartId(DevFixture &fx, const QString &code)
{
    for (const Json &account : listOf(fx, QStringLiteral("/accounting/chart")))
        if (textOf(member(account, "code")) == code)
            return textOf(member(account, "id"));
    return {};
}

// Builds an entry of two lines, the first debit only and the second credit only. The two amounts
// are separate arguments so that a test can send an entry that does not balance, such as 100
// against 90.
Json manualJournal(const QString &day, const QString &debitAccount, const QString &creditAccount, double debit,
                   double credit)
{
    Json lines = Json::array();
    lines.push_back(Json{{"accountId", debitAccount.toStdString()},
                         {"debitAmount", debit},
                         {"creditAmount", 0},
                         {"description", "Kırtasiye"}});
    lines.push_back(Json{{"accountId", creditAccount.toStdString()},
                         {"debitAmount", 0},
                         {"creditAmount", credit},
                         {"description", nullptr}});
    // `branchId` is null, so the entry belongs to no branch. The category puts the cash side of
    // the entry among the operating flows of the cash flow report.
    return Json{{"branchId", nullptr},
                {"entryDate", day.toStdString()},
                {"description", "Ofis kırtasiye alımı"},
                {"cashFlowCategory", "OPERATING"},
                {"lines", std::move(lines)},
                {"metadata", Json::object()}};
}

} // namespace

// Each test function, and each row of a table-driven one, starts its own DevFixture with a freshly
// loaded seed. A journal posted in one test is therefore not seen by another, and the tests do not
// depend on their order.
class TestDevServerBooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsAgree_data();
    void reportsAgree();
    void nextYearCarriesTheResult();
    void booksAgreeWithTheDocuments();
    void costAnalysisHasTheProducts();
    void ledgerShowsEachMovement();
    void periodsAndCompanyHaveCodes();
    void postedJournalMovesTheReports();
    void journalRefused_data();
    void journalRefused();
};

// The ranges are chosen so that the same identities are tried on everything, on a month, on its
// two halves and on one branch. The halves meet between the 15th and the 16th, so no day is
// counted twice or left out.
void TestDevServerBooks::reportsAgree_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("headOffice");

    QTest::newRow("all entries") << ""
                                 << "" << false;
    QTest::newRow("January 2025") << "2025-01-01"
                                  << "2025-01-31" << false;
    QTest::newRow("first half of January") << "2025-01-01"
                                           << "2025-01-15" << false;
    // The one row whose range starts after the first entries. Its balance sheet still counts from
    // the beginning, so its result is not compared with the profit and loss below.
    QTest::newRow("second half of January") << "2025-01-16"
                                            << "2025-01-31" << false;
    QTest::newRow("head office") << "2025-01-01"
                                 << "2025-01-31" << true;
}

void TestDevServerBooks::reportsAgree()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, headOffice);

    DevFixture fx;
    QVERIFY(fx.signIn());
    const Reports r = readReports(fx, from, to, headOffice ? headOfficeId(fx) : QString());

    // Trial balance: every entry balances, so the totals do, and each row is its own debit less credit.
    const Json &items = member(r.trial, "items");
    // A floor on the number of rows, without which the loops and sums below would pass on an empty
    // trial balance.
    QVERIFY(items.size() >= 10);
    COMPARE_MONEY(num(member(r.trial, "totals", "debit")), num(member(r.trial, "totals", "credit")));
    COMPARE_MONEY(sumOf(items, "debitTotal"), num(member(r.trial, "totals", "debit")));
    // A balance is debit less credit, so its sign tells the side: debit 100 and credit 250 give
    // -150 and "CREDIT". A balance of exactly zero counts as "DEBIT".
    for (const Json &item : items) {
        COMPARE_MONEY(num(member(item, "balance")), num(member(item, "debitTotal")) - num(member(item, "creditTotal")));
        QCOMPARE(textOf(member(item, "balanceSide")), QString(num(member(item, "balance")) < 0 ? "CREDIT" : "DEBIT"));
        QVERIFY(!textOf(member(item, "name")).isEmpty());
    }

    // Profit and loss: the income and expense accounts of that same trial balance.
    double income = 0;
    double expense = 0;
    // Revenue accounts stand in credit, so their balance is negative and is turned round: a
    // balance of -1000 adds 1000 to the income. Expense accounts stand in debit and are added as
    // they are. Other account types add nothing to either sum.
    for (const Json &item : items) {
        const QString type = textOf(member(item, "accountType"));
        const double balance = num(member(item, "balance"));
        income += type == u"REVENUE" ? -balance : 0;
        expense += type == u"EXPENSE" ? balance : 0;
    }
    QVERIFY(income > 0 && expense > 0);
    COMPARE_MONEY(num(member(r.profitLoss, "revenue", "total")), income);
    COMPARE_MONEY(num(member(r.profitLoss, "expenses", "total")), expense);
    COMPARE_MONEY(num(member(r.profitLoss, "netProfitLoss")), income - expense);
    // The total was compared with the trial balance above; this checks that the listed expense
    // rows add up to that same total.
    COMPARE_MONEY(sumOf(member(r.profitLoss, "expenses", "items"), "amount"), expense);

    // Balance sheet: assets are liabilities, equity and the result; every entry lies after the
    // range's first day, so the result is the profit and loss of the range.
    const double assets = num(member(r.balanceSheet, "assets", "total"));
    const double liabilities = num(member(r.balanceSheet, "liabilities", "total"));
    const double equity = num(member(r.balanceSheet, "equity", "total"));
    const double result = num(member(r.balanceSheet, "currentPeriodResult"));
    QVERIFY(assets > 0 && liabilities > 0 && equity > 0);
    // The result is a term of its own because the period is not closed into equity yet. Assets of
    // 1500 against liabilities of 600 and equity of 700 need a result of 200.
    COMPARE_MONEY(assets, liabilities + equity + result);
    COMPARE_MONEY(num(member(r.balanceSheet, "equationDifference")), 0);
    COMPARE_MONEY(sumOf(member(r.balanceSheet, "assets", "items"), "amount"), assets);
    // Skipped for the second half of January: the balance sheet there also holds the result of the
    // first half, which the profit and loss of the range leaves out.
    if (from.isEmpty() || from == u"2025-01-01")
        COMPARE_MONEY(result, income - expense);

    // VAT: what the VAT accounts of the trial balance hold.
    const Json calculated = rowOf(items, QStringLiteral("391"));
    const Json deductible = rowOf(items, QStringLiteral("191"));
    // VAT charged on sales stands in credit on 391, so its balance is negated to match the
    // positive figure of the report. VAT paid on purchases stands in debit on 191 and keeps its
    // sign.
    COMPARE_MONEY(num(member(r.vat, "calculatedVat")), -num(member(calculated, "balance")));
    COMPARE_MONEY(num(member(r.vat, "deductibleVat")), num(member(deductible, "balance")));
    COMPARE_MONEY(num(member(r.vat, "netVatPayable")),
                  num(member(r.vat, "calculatedVat")) - num(member(r.vat, "deductibleVat")));
    // Without this the VAT comparisons would also hold if both the report and the trial balance
    // had nothing in them.
    QVERIFY(num(member(r.vat, "calculatedVat")) > 0);

    // Cash flow: its groups add up, and it is the movement of cash and banks in the range less
    // the opening balances.
    const Json &actual = member(r.cashFlow, "actual");
    // The net is checked from two sides: as the sum of the groups' nets, and as total inflow less
    // total outflow.
    COMPARE_MONEY(sumOf(member(actual, "groups"), "net"), num(member(actual, "net")));
    COMPARE_MONEY(num(member(actual, "totalInflow")) - num(member(actual, "totalOutflow")), num(member(actual, "net")));

    // The summary repeats the reports, never figures of its own.
    const Json &summary = r.summary;
    // The expected values are those already checked against the trial balance or read from the
    // detailed reports, so a summary that differs from its own detail fails here.
    COMPARE_MONEY(num(member(summary, "profitLoss", "revenue")), income);
    COMPARE_MONEY(num(member(summary, "profitLoss", "expenses")), expense);
    COMPARE_MONEY(num(member(summary, "profitLoss", "net")), income - expense);
    COMPARE_MONEY(num(member(summary, "balanceSheet", "assets")), assets);
    COMPARE_MONEY(num(member(summary, "balanceSheet", "liabilities")), liabilities);
    COMPARE_MONEY(num(member(summary, "balanceSheet", "equity")), equity);
    COMPARE_MONEY(num(member(summary, "balanceSheet", "currentPeriodResult")), result);
    COMPARE_MONEY(num(member(summary, "cashFlow", "net")), num(member(actual, "net")));
    COMPARE_MONEY(num(member(summary, "vat", "netPayable")), num(member(r.vat, "netVatPayable")));
    // Stock at cost on the last day is what the books hold for goods.
    COMPARE_MONEY(num(member(summary, "inventory", "value")),
                  num(member(rowOf(member(r.balanceSheet, "assets", "items"), QStringLiteral("153")), "amount")));
}

// A year without entries: nothing moved, and the balance sheet carries last year's result in
// its equity, so it still balances and its own result is the year's, nothing.
void TestDevServerBooks::nextYearCarriesTheResult()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // January stands for the whole of 2025 here. The comparisons at the end hold as long as the
    // seed has no later entry of that year that changes the result, the equity or the stock.
    const Reports january = readReports(fx, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"));
    const Reports r = readReports(fx, QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31"));
    // The trial balance lists movements within the range only, so it is empty although the
    // accounts still hold balances from 2025.
    QVERIFY(member(r.trial, "items").empty());
    COMPARE_MONEY(num(member(r.trial, "totals", "debit")), 0);
    COMPARE_MONEY(num(member(r.profitLoss, "netProfitLoss")), 0);
    COMPARE_MONEY(num(member(r.vat, "netVatPayable")), 0);
    COMPARE_MONEY(num(member(r.balanceSheet, "currentPeriodResult")), 0);
    COMPARE_MONEY(num(member(r.balanceSheet, "equationDifference")), 0);
    const double result = num(member(january.profitLoss, "netProfitLoss"));
    // A result of zero would make the carried amount below indistinguishable from an empty row.
    QVERIFY(result != 0);
    const Json &equity = member(r.balanceSheet, "equity", "items");
    // Last year's result appears as exactly one additional equity row, placed last. The opening
    // rows of January stay, so total equity grows by the result and by nothing else.
    QCOMPARE(equity.size(), member(january.balanceSheet, "equity", "items").size() + 1);
    COMPARE_MONEY(num(member(equity.back(), "amount")), result);
    QVERIFY(textOf(member(equity.back(), "name")).contains(QStringLiteral("devreden")));
    COMPARE_MONEY(num(member(r.balanceSheet, "equity", "total")),
                  num(member(january.balanceSheet, "equity", "total")) + result);
    COMPARE_MONEY(num(member(r.summary, "balanceSheet", "equity")), num(member(r.balanceSheet, "equity", "total")));
    // No goods move between the two dates, so the stock keeps its value across the turn of the
    // year.
    COMPARE_MONEY(num(member(r.summary, "inventory", "value")), num(member(january.summary, "inventory", "value")));
}

// The books against what the other screens show: invoices, current accounts, stock and cash.
void TestDevServerBooks::booksAgreeWithTheDocuments()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::vector<Json> journals = listOf(fx, QStringLiteral("/accounting/journals"));
    const Reports r = readReports(fx);

    // Every invoice that left the drafts is in the books with its own net and VAT.
    int issued = 0;
    // Each issued invoice is matched to its entry through the entry's `sourceId`. Drafts are
    // skipped because they are not posted yet.
    for (const Json &invoice : listOf(fx, QStringLiteral("/invoices"))) {
        if (textOf(member(invoice, "status")) == u"DRAFT")
            continue;
        ++issued;
        const auto entry = std::find_if(journals.begin(), journals.end(), [&](const Json &journal) {
            return textOf(member(journal, "sourceId")) == textOf(member(invoice, "id"));
        });
        // Has to come before `*entry` is read: a failure leaves the test here, with the invoice
        // number as its message, instead of reading past the end of the list.
        QVERIFY2(entry != journals.end(), qPrintable(textOf(member(invoice, "documentNo"))));
        const Json &lines = member(*entry, "lines");
        double net = 0, vat = 0, receivable = 0;
        // Sums the sides an issued invoice is posted on. For a net of 1000 with VAT of 200 that is
        // 1000 in credit on 600, 200 in credit on 391 and 1200 in debit on 120. An amount on the
        // opposite side is not counted, so an entry posted the wrong way round fails the
        // comparisons.
        for (const Json &line : lines) {
            const QString code = textOf(member(line, "accountCode"));
            net += code == u"600" ? num(member(line, "creditAmount")) : 0;
            vat += code == u"391" ? num(member(line, "creditAmount")) : 0;
            receivable += code == u"120" ? num(member(line, "debitAmount")) : 0;
        }
        COMPARE_MONEY(net, num(member(invoice, "totals", "lineExtensionAmount")));
        COMPARE_MONEY(vat, num(member(invoice, "totals", "taxTotalAmount")));
        COMPARE_MONEY(receivable, num(member(invoice, "totals", "grandTotalAmount")));
    }
    // Ties the test to the number of issued invoices in the demo seed. It also proves that the
    // loop had invoices to check; adding one to the seed means changing this figure.
    QCOMPARE(issued, 6);

    // The VAT summary is the sum of the entries' VAT lines.
    double calculated = 0, deductible = 0;
    // Both sides of each line are counted, so a correction posted on the opposite side lowers the
    // sum: 200 in credit and 50 in debit on 391 leave 150.
    for (const Json &journal : journals)
        for (const Json &line : member(journal, "lines")) {
            const QString code = textOf(member(line, "accountCode"));
            calculated += code == u"391" ? num(member(line, "creditAmount")) - num(member(line, "debitAmount")) : 0;
            deductible += code == u"191" ? num(member(line, "debitAmount")) - num(member(line, "creditAmount")) : 0;
        }
    COMPARE_MONEY(num(member(r.vat, "calculatedVat")), calculated);
    COMPARE_MONEY(num(member(r.vat, "deductibleVat")), deductible);
    QVERIFY(deductible > 0);

    // Receivables and payables in the books are the current accounts' balances.
    double customers = 0, suppliers = 0;
    // The chart holds one total for customers and one for suppliers, while the current accounts
    // are listed singly with codes that extend 120 and 320 by a dot. Suppliers stand in credit, so
    // their balances are negated to give what is owed as a positive amount.
    for (const Json &account : listOf(fx, QStringLiteral("/accounts"))) {
        const QString code = textOf(member(account, "accountCode"));
        customers += code.startsWith(u"120.") ? num(member(account, "balance")) : 0;
        suppliers += code.startsWith(u"320.") ? -num(member(account, "balance")) : 0;
    }
    const Json &trial = member(r.trial, "items");
    COMPARE_MONEY(num(member(rowOf(trial, QStringLiteral("120")), "balance")), customers);
    COMPARE_MONEY(-num(member(rowOf(trial, QStringLiteral("320")), "balance")), suppliers);

    // Goods: the valuation, the books and the dashboard's figure are one number.
    const ApiResult valuation = fx.get(fx.company(QStringLiteral("/accounting/costing/inventory-valuation")));
    QVERIFY(valuation.success());
    const double stock = num(member(valuation.data(), "totalInventoryValue"));
    // The lower bound keeps the comparisons that follow from passing on an empty warehouse.
    QVERIFY(stock > 1000000);
    COMPARE_MONEY(num(member(rowOf(trial, QStringLiteral("153")), "balance")), stock);
    COMPARE_MONEY(num(member(r.summary, "inventory", "value")), stock);

    // Cash, banks and card slips at the end are the opening balances plus the cash flow.
    double opening = 0;
    // The opening entry puts money on these accounts without any cash having flowed, so the cash
    // flow report leaves it out. It is added back here: an opening of 1000 and a net flow of -200
    // must leave 800 on the three accounts together.
    for (const Json &journal : journals)
        if (member(journal, "openingEntry") == Json(true))
            for (const Json &line : member(journal, "lines")) {
                const QString code = textOf(member(line, "accountCode"));
                if (code == u"100" || code == u"102" || code == u"108")
                    opening += num(member(line, "debitAmount")) - num(member(line, "creditAmount"));
            }
    // Card slips at the till (108) are cash the bank has not credited yet.
    const double cash = num(member(rowOf(trial, QStringLiteral("100")), "balance"))
                        + num(member(rowOf(trial, QStringLiteral("102")), "balance"))
                        + num(member(rowOf(trial, QStringLiteral("108")), "balance"));
    QVERIFY(opening > 0);
    COMPARE_MONEY(cash, opening + num(member(r.cashFlow, "actual", "net")));
}

void TestDevServerBooks::costAnalysisHasTheProducts()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::vector<Json> products = listOf(fx, QStringLiteral("/products"));
    // Balances come per warehouse while the valuation has one row per product, so the quantities
    // are added up first. A product without a balance row reads as 0 through operator[].
    std::map<QString, double> onHand;
    for (const Json &balance : listOf(fx, QStringLiteral("/stock/balances")))
        onHand[textOf(member(balance, "productId"))] += num(member(balance, "quantity"));
    // Only products of type STOCK are valued, so they, and not the whole product list, give the
    // expected number of rows.
    const auto stockProducts = std::count_if(products.begin(), products.end(), [](const Json &product) {
        return textOf(member(product, "productType")) == u"STOCK";
    });
    QVERIFY(stockProducts > 0);

    const QString path = fx.company(QStringLiteral("/accounting/costing/inventory-valuation"));
    const ApiResult answer = fx.get(path);
    QVERIFY(answer.success());
    const Json &items = member(answer.data(), "items");
    QCOMPARE(qsizetype(items.size()), qsizetype(stockProducts));
    QVERIFY(!textOf(member(answer.data(), "asOf")).isEmpty());
    COMPARE_MONEY(sumOf(items, "inventoryValue"), num(member(answer.data(), "totalInventoryValue")));
    for (const Json &item : items) {
        const QString name = textOf(member(item, "productName"));
        QVERIFY2(!textOf(member(item, "productCode")).isEmpty() && !name.isEmpty(), qPrintable(name));
        QCOMPARE(textOf(member(item, "method")), QStringLiteral("WEIGHTED_AVERAGE"));
        QVERIFY2(num(member(item, "unitCost")) > 0, qPrintable(name));
        QCOMPARE(num(member(item, "quantity")), onHand[textOf(member(item, "productId"))]);
        // The unit cost as shown has to reproduce the value to the kuruş, so a cost rounded too
        // early for a large quantity would fail: 0.004 lost on each of 1000 pieces is already
        // 4.00.
        COMPARE_MONEY(num(member(item, "inventoryValue")),
                      num(member(item, "quantity")) * num(member(item, "unitCost")));
    }

    // Pages of the same rows, as the client reads them.
    const ApiResult first = fx.get(path, {{QStringLiteral("limit"), QStringLiteral("20")},
                                          {QStringLiteral("offset"), QStringLiteral("0")}});
    QCOMPARE(qsizetype(member(first.data(), "items").size()), qsizetype(20));
    QVERIFY(member(first.data(), "pagination", "hasMore") == Json(true));
    QCOMPARE(num(member(first.data(), "pagination", "nextOffset")), 20.0);
    COMPARE_MONEY(num(member(first.data(), "totalInventoryValue")), num(member(answer.data(), "totalInventoryValue")));

    // Before the invoices of January the goods sold were still there.
    const ApiResult opening = fx.get(path, {{QStringLiteral("asOf"), QStringLiteral("2025-01-05")}});
    QCOMPARE(textOf(member(opening.data(), "asOf")), QStringLiteral("2025-01-05"));
    QVERIFY(num(member(opening.data(), "totalInventoryValue")) > num(member(answer.data(), "totalInventoryValue")));

    // One product's cost is its valuation row with the figures behind it.
    const Json &row = items.at(0);
    const ApiResult cost =
        fx.get(fx.company(QStringLiteral("/accounting/costing/products/") + textOf(member(row, "productId"))));
    QVERIFY(cost.success());
    QCOMPARE(dumped(member(cost.data(), "inventoryValue")), dumped(member(row, "inventoryValue")));
    QCOMPARE(dumped(member(cost.data(), "method")), dumped(member(row, "method")));
    QVERIFY(num(member(cost.data(), "details", "costedInboundQuantity")) > 0);
    // An id that no product has is answered with 404 rather than with a cost of zero.
    QCOMPARE(fx.get(fx.company(QStringLiteral("/accounting/costing/products/yok"))).statusCode(), 404);
}

void TestDevServerBooks::ledgerShowsEachMovement()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString bank = chartId(fx, QStringLiteral("102"));
    QVERIFY(!bank.isEmpty());
    const QString path = fx.company(QStringLiteral("/accounting/reports/general-ledger/") + bank);
    const ApiResult answer = fx.get(path, rangeQuery(QStringLiteral("2025-01-10"), QStringLiteral("2025-01-31"), {}));
    QVERIFY(answer.success());
    const Json &ledger = answer.data();
    QCOMPARE(textOf(member(ledger, "account", "code")), QStringLiteral("102"));
    QCOMPARE(textOf(member(ledger, "account", "name")), QStringLiteral("Bankalar"));

    // The opening entry lies before the range: it is the opening balance, not a movement.
    double running = num(member(ledger, "openingBalance"));
    QVERIFY(running > 0);
    const Json &items = member(ledger, "items");
    QVERIFY(items.size() >= 3);
    QString lastDay;
    for (const Json &item : items) {
        const QString day = textOf(member(item, "entryDate"));
        // ISO dates sort as text in the order of time, so plain string comparison is enough.
        // `lastDay` starts empty, which sorts before the first day; equal days are allowed.
        QVERIFY(day >= u"2025-01-10" && day >= lastDay);
        lastDay = day;
        QVERIFY(textOf(member(item, "entryNo")).startsWith(u"YEV-2025-"));
        QVERIFY(!textOf(member(item, "sourceType")).isEmpty());
        QVERIFY(!textOf(member(item, "description")).isEmpty());
        running += num(member(item, "debitAmount")) - num(member(item, "creditAmount"));
        COMPARE_MONEY(num(member(item, "runningDebitBalance")), running);
    }
    COMPARE_MONEY(num(member(ledger, "closingBalance")), running);
    // Read without `from` and up to the ledger's last day, so the balance sheet amount of the
    // account and the closing balance cover the same entries.
    const Reports r = readReports(fx, {}, QStringLiteral("2025-01-31"));
    COMPARE_MONEY(running,
                  num(member(rowOf(member(r.balanceSheet, "assets", "items"), QStringLiteral("102")), "amount")));

    QCOMPARE(fx.get(fx.company(QStringLiteral("/accounting/reports/general-ledger/yok"))).statusCode(), 404);
}

void TestDevServerBooks::periodsAndCompanyHaveCodes()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::vector<Json> periods = listOf(fx, QStringLiteral("/accounting/periods"));
    QVERIFY(!periods.empty());
    for (const Json &period : periods) {
        const QString start = textOf(member(period, "startDate"));
        const QString end = textOf(member(period, "endDate"));
        QVERIFY2(!textOf(member(period, "code")).isEmpty(), qPrintable(dumped(period)));
        QVERIFY2(QDate::fromString(start, Qt::ISODate).isValid() && QDate::fromString(end, Qt::ISODate).isValid(),
                 qPrintable(dumped(period)));
        QVERIFY(start < end);
    }
    // Every entry of the books lies in a period that is open for it.
    for (const Json &journal : listOf(fx, QStringLiteral("/accounting/journals"))) {
        const QString day = textOf(member(journal, "entryDate"));
        // Both ends of a period belong to it, so an entry dated on its first or last day finds its
        // home there. The check below tests for the end of the list before it reads the status.
        const auto home = std::find_if(periods.begin(), periods.end(), [&](const Json &period) {
            return textOf(member(period, "startDate")) <= day && day <= textOf(member(period, "endDate"));
        });
        QVERIFY2(home != periods.end() && textOf(member(*home, "status")) == u"OPEN", qPrintable(day));
    }

    // The sidebar shows the company's identifier as its code.
    const ApiResult company = fx.get(fx.company());
    QVERIFY(company.success());
    QCOMPARE(textOf(member(company.data(), "code")), fx.companyId);
    // The identifier is displayed as a code, so its length is held to 12 characters.
    QVERIFY(fx.companyId.size() <= 12);
}

// A manual entry as the journal dialog sends it moves every report, and its reversal takes it out.
void TestDevServerBooks::postedJournalMovesTheReports()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const Reports before = readReports(fx);
    // Counted from the server's own records instead of through the client, so no page limit can
    // affect the number expected for the next entry. Entries numbered in other years are left out.
    int entriesOf2025 = 0;
    for (const Json &journal : fx.server.records(fx.companyId, QStringLiteral("accounting/journals")))
        entriesOf2025 += textOf(member(journal, "entryNo")).startsWith(QStringLiteral("YEV-2025-")) ? 1 : 0;
    const QString office = chartId(fx, QStringLiteral("770"));
    const QString cash = chartId(fx, QStringLiteral("100"));

    const ApiResult posted = fx.post(fx.company(QStringLiteral("/accounting/journals")),
                                     manualJournal(QStringLiteral("2025-01-29"), office, cash, 1250.5, 1250.5));
    QCOMPARE(posted.statusCode(), 201);
    const Json &entry = posted.data();
    // Numbered after the demo's own entries of 2025.
    QCOMPARE(textOf(member(entry, "entryNo")),
             QStringLiteral("YEV-2025-%1").arg(entriesOf2025 + 1, 4, 10, QChar(u'0')));
    QCOMPARE(textOf(member(entry, "sourceType")), QStringLiteral("MANUAL_JOURNAL"));
    COMPARE_MONEY(num(member(entry, "debitTotal")), 1250.5);
    // The lines keep the order in which they were sent. The request held only account ids, so the
    // code and the name are filled in by the server.
    QCOMPARE(textOf(member(member(entry, "lines").at(0), "accountCode")), QStringLiteral("770"));
    QCOMPARE(textOf(member(member(entry, "lines").at(1), "accountName")), QStringLiteral("Kasa"));

    const Reports after = readReports(fx);
    // An expense paid in cash moves the reports together: expenses and cash outflow rise by
    // 1250.50, the net result falls by as much, and both totals of the trial balance grow while
    // the balance sheet still balances.
    COMPARE_MONEY(num(member(after.profitLoss, "expenses", "total")),
                  num(member(before.profitLoss, "expenses", "total")) + 1250.5);
    COMPARE_MONEY(num(member(after.summary, "profitLoss", "net")),
                  num(member(before.summary, "profitLoss", "net")) - 1250.5);
    COMPARE_MONEY(num(member(after.trial, "totals", "debit")), num(member(before.trial, "totals", "debit")) + 1250.5);
    COMPARE_MONEY(num(member(after.balanceSheet, "equationDifference")), 0);
    COMPARE_MONEY(num(member(after.cashFlow, "actual", "totalOutflow")),
                  num(member(before.cashFlow, "actual", "totalOutflow")) + 1250.5);
    const ApiResult ledger = fx.get(fx.company(QStringLiteral("/accounting/reports/general-ledger/") + office));
    // The ledger runs in order of date, so the new entry is last only while the seed has nothing
    // on this account after 29 January 2025.
    const Json &last = member(ledger.data(), "items").back();
    QCOMPARE(textOf(member(last, "entryNo")), textOf(member(entry, "entryNo")));
    QCOMPARE(textOf(member(last, "description")), QStringLiteral("Kırtasiye"));

    // Reversed, the entry no longer counts.
    const QString reverse =
        fx.company(QStringLiteral("/accounting/journals/") + textOf(member(entry, "id")) + QStringLiteral("/reverse"));
    QVERIFY(fx.post(reverse, Json{{"confirmReverse", true}, {"reason", "Yanlış hesap"}}).success());
    const Reports reversed = readReports(fx);
    // The whole reports are compared as text. A reversal that merely added an opposite entry to
    // the totals would fail here, because debit and credit would each stay higher by 1250.50 or
    // more even though the balances were back.
    QCOMPARE(dumped(reversed.trial), dumped(before.trial));
    QCOMPARE(dumped(reversed.summary), dumped(before.summary));
}

void TestDevServerBooks::journalRefused_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::addColumn<bool>("unknownAccount");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // Each row breaks one rule and keeps the others, so the status and code can come from that
    // rule alone. Faulty content is answered with 422, a correct entry on a day in a closed period
    // with 409.
    QTest::newRow("unbalanced") << "2025-01-29" << 100.0 << 90.0 << false << 422 << "VALIDATION_ERROR";
    QTest::newRow("account not in the chart") << "2025-01-29" << 100.0 << 100.0 << true << 422 << "VALIDATION_ERROR";
    QTest::newRow("closed period") << "2024-12-20" << 100.0 << 100.0 << false << 409 << "ACCOUNTING_PERIOD_CLOSED";
}

void TestDevServerBooks::journalRefused()
{
    QFETCH(QString, day);
    QFETCH(double, debit);
    QFETCH(double, credit);
    QFETCH(bool, unknownAccount);
    QFETCH(int, status);
    QFETCH(QString, code);

    DevFixture fx;
    QVERIFY(fx.signIn());
    // Taken before the attempt and kept as a copy, to show at the end that a refused entry left
    // nothing behind, not even one of its lines.
    const Json before = readReports(fx).trial;
    // Only the debit account is replaced by an id outside the chart; the credit account stays
    // valid in each row.
    const QString office = unknownAccount ? QStringLiteral("yok") : chartId(fx, QStringLiteral("770"));
    const ApiResult answer = fx.post(fx.company(QStringLiteral("/accounting/journals")),
                                     manualJournal(day, office, chartId(fx, QStringLiteral("100")), debit, credit));
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
    QCOMPARE(dumped(readReports(fx).trial), dumped(before));
}

// The unity build puts other test files after this one, each with its own.
#undef COMPARE_MONEY

KORVANE_TEST_GUILESS_MAIN(TestDevServerBooks)

} // namespace tst_devserverbooks
#include "tst_devserverbooks.moc"
