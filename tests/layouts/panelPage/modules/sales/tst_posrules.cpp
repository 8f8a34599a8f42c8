// The point-of-sale decisions apart from the widgets: status labels, the cards and when a sale
// offers its void, a terminal's branch and checks, the sale's checks in the order the user is
// told, with the stock check only against what the terminal's warehouse is known to hold (not
// read, failed, or beyond the pages read: the server decides), the totals and the body.
#include "layouts/panelPage/modules/sales/posRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/sales/marketplaceRules.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QRegularExpression>
#include <QTest>

namespace tst_posrules {

using namespace korvane;

namespace {

// The expected texts are compared with this compact dump character by character, so a test pins
// key order, null against a missing key, and number form: 10 and 10.0 would differ.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// Takes quantity, price and VAT as typed text, so the number reading of the rules is exercised
// too. Everything not passed keeps what posNewLine gives. An empty product leaves productId
// untouched instead of storing an empty id; product is dereferenced, so it must not be null.
InvoiceLineInput line(const char *product, const char *quantity, const char *price, const char *vat)
{
    InvoiceLineInput made = posNewLine();
    if (*product)
        made.productId = QString::fromUtf8(product);
    made.quantity = QString::fromUtf8(quantity);
    made.unitPrice = QString::fromUtf8(price);
    made.vatRate = QString::fromUtf8(vat);
    return made;
}

// The amount stays text, as in a form field. Most cases turn on amounts only, hence the cash type
// and the empty reference as defaults.
PosPaymentInput payment(const char *amount, const char *type = "CASH", const char *reference = "")
{
    PosPaymentInput made;
    made.paymentType = QString::fromUtf8(type);
    made.amount = QString::fromUtf8(amount);
    made.reference = QString::fromUtf8(reference);
    return made;
}

// W1 read whole: 2 of P1 available (5 on hand), P2 with a quantity only.
PosWarehouseStock knownStock()
{
    PosWarehouseStock stock;
    stock.known = true;
    stock.warehouseId = QStringLiteral("W1");
    // The rows differ in form on purpose: P1 has a number in quantity and text in
    // availableQuantity, P2 has no availableQuantity and a decimal comma. Tests that expect 2 or
    // 4,5 depend on these values. The complete flag is not set here, so it keeps its default
    // unless a test changes it.
    stock.rows = {Json{{"warehouseId", "W1"}, {"productId", "P1"}, {"quantity", 5}, {"availableQuantity", "2"}},
                  Json{{"warehouseId", "W1"}, {"productId", "P2"}, {"quantity", "4,5"}}};
    return stock;
}

// Builds a sale whose terminal and number are filled in, so that a refusal comes from the lines,
// the payments or the stock. No account is set.
PosSaleInput sale(std::vector<InvoiceLineInput> lines, std::vector<PosPaymentInput> payments)
{
    PosSaleInput input;
    input.terminalId = QStringLiteral("t1");
    // The spaces around the number are deliberate: saleBody expects POS-1 without them.
    input.saleNo = QStringLiteral(" POS-1 ");
    input.lines = std::move(lines);
    input.payments = std::move(payments);
    return input;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. A new test needs its declaration here,
// and a renamed one must be renamed together with its _data slot.
class TestPosRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusTexts_data();
    void statusTexts();
    void cards();
    void voidOffered_data();
    void voidOffered();
    void terminal_data();
    void terminal();
    void available_data();
    void available();
    void saleProblems_data();
    void saleProblems();
    void totals_data();
    void totals();
    void saleBody();
    void lineWithProduct();
    void productVatTheSameInEveryLine_data();
    void productVatTheSameInEveryLine();
    void saleNumber();
};

// Columns are fetched by name and type in statusTexts, so a renamed column must change in both
// places. String literals streamed into a row are stored as QString, which is why the columns are
// declared with that type.
void TestPosRules::statusTexts_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("completed") << "COMPLETED"
                               << "Tamamlandı";
    QTest::newRow("lower case labelled") << "completed"
                                         << "Tamamlandı";
    QTest::newRow("voided") << "VOIDED"
                            << "Geri Alındı";
    QTest::newRow("draft") << "DRAFT"
                           << "Taslak";
    QTest::newRow("archived") << "ARCHIVED"
                              << "Arşivde";
    // A status without a label is shown as it came, so a new server status stays visible instead
    // of turning into a blank or a dash.
    QTest::newRow("unknown as itself") << "ON_HOLD"
                                       << "ON_HOLD";
    QTest::newRow("blank") << "  "
                           << "-";
}

void TestPosRules::statusTexts()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QCOMPARE(posStatusText(status), text);
}

void TestPosRules::cards()
{
    // The warehouse is a nested object here, and its code and name are joined after the "Depo:"
    // prefix.
    const PosTerminalCardTexts terminal = posTerminalCardTexts(Json{{"code", "KASA-01"},
                                                                    {"name", "Merkez"},
                                                                    {"status", "ACTIVE"},
                                                                    {"warehouse", {{"code", "W1"}, {"name", "Ana"}}}});
    QCOMPARE(terminal.title, QStringLiteral("KASA-01 • Merkez"));
    QCOMPARE(terminal.warehouse, QStringLiteral("Depo: W1 Ana"));
    QCOMPARE(terminal.status, QStringLiteral("ACTIVE"));
    // No warehouse map, no status: an empty code, "-" for the name and the status.
    const PosTerminalCardTexts bare = posTerminalCardTexts(Json{{"code", "K2"}, {"warehouse", "W1"}});
    // Two spaces stand before the dash: one follows the colon, the other separates the empty code
    // from the name. Tidying the expected text would break the comparison.
    QCOMPARE(bare.warehouse, QStringLiteral("Depo:  -"));
    QCOMPARE(bare.status, QStringLiteral("-"));

    // The grand total arrives as the text "118" and comes out as $118,00: the currency code picks
    // the symbol, and the decimals follow a comma.
    const PosSaleCardTexts sold = posSaleCardTexts(Json{{"id", "s1"},
                                                        {"saleNo", "POS-9"},
                                                        {"status", "VOIDED"},
                                                        {"terminal", {{"code", "KASA-01"}, {"name", "Merkez"}}},
                                                        {"totals", {{"grand", "118"}}},
                                                        {"currencyCode", "USD"}});
    QCOMPARE(sold.title, QStringLiteral("Satış POS-9"));
    QCOMPARE(sold.statusText, QStringLiteral("Geri Alındı"));
    QCOMPARE(sold.terminal, QStringLiteral("KASA-01 • Merkez"));
    QCOMPARE(sold.total, QStringLiteral("$118,00"));
    // A sale without totals shows a dash, which keeps an unknown total apart from a total of zero.
    QCOMPARE(posSaleCardTexts(Json{{"id", "s2"}}).total, QStringLiteral("-"));
}

// Three conditions must hold together: the right to manage, the status COMPLETED and an id. Each
// refused row breaks just one of them, so a failure points at its condition.
void TestPosRules::voidOffered_data()
{
    QTest::addColumn<Json>("sale");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("offered");
    QTest::newRow("completed, manager") << Json{{"id", "s1"}, {"status", "COMPLETED"}} << true << true;
    QTest::newRow("completed, no right") << Json{{"id", "s1"}, {"status", "COMPLETED"}} << false << false;
    // The void needs the exact upper case status, while posStatusText labels "completed" like
    // COMPLETED. A sale can therefore read as completed on its card and still offer no void.
    QTest::newRow("stored lower case") << Json{{"id", "s1"}, {"status", "completed"}} << true << false;
    QTest::newRow("voided") << Json{{"id", "s1"}, {"status", "VOIDED"}} << true << false;
    QTest::newRow("no id") << Json{{"status", "COMPLETED"}} << true << false;
}

void TestPosRules::voidOffered()
{
    QFETCH(Json, sale);
    QFETCH(bool, canManage);
    QFETCH(bool, offered);
    QCOMPARE(posVoidOffered(sale, canManage), offered);
}

// The body column is read only for accepted rows, so refused rows leave it empty.
void TestPosRules::terminal_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("body");
    QTest::newRow("branch of the warehouse")
        << "w1"
        << " K1 "
        << " Kasa " << false << R"({"branchId":"b1","warehouseId":"w1","code":"K1","name":"Kasa"})";
    // The second warehouse has an empty branchId, and the body must carry null for it, not an
    // empty string. The row also shows that a code of one character is enough.
    QTest::newRow("warehouse without branch: null")
        << "w2"
        << "K"
        << "Kasa" << false << R"({"branchId":null,"warehouseId":"w2","code":"K","name":"Kasa"})";
    // The length of the name is judged after trimming: " K " has three characters as typed but
    // counts as one and is refused, while the code has no such minimum.
    QTest::newRow("one-character name") << "w1"
                                        << "K1"
                                        << " K " << true << "";
    QTest::newRow("no code") << "w1"
                             << "  "
                             << "Kasa" << true << "";
    QTest::newRow("no warehouse") << ""
                                  << "K1"
                                  << "Kasa" << true << "";
}

void TestPosRules::terminal()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(QString, body);
    // w1 has a branch and w2 an empty one, which gives both outcomes of the branch lookup.
    const std::vector<Json> warehouses{Json{{"id", "w1"}, {"branchId", "b1"}}, Json{{"id", "w2"}, {"branchId", ""}}};
    PosTerminalInput input;
    // An empty table value means that nothing was chosen, so warehouseId is left unset rather than
    // set to an empty string.
    if (!warehouse.isEmpty())
        input.warehouseId = warehouse;
    // The branch is never typed: it follows from the chosen warehouse, so it must be looked up
    // after warehouseId is set and before the body is built.
    input.branchId = posWarehouseBranch(warehouses, input.warehouseId);
    input.code = code;
    input.name = name;
    const std::optional<FormWarning> problem = posTerminalProblem(input);
    // A mismatch ends the test here, so problem holds a value whenever the refused branch below
    // dereferences it.
    QCOMPARE(problem.has_value(), refused);
    if (refused) {
        QCOMPARE(problem->title, QStringLiteral("Eksik Bilgi"));
        // One message covers all three fields, so each refused row expects the same text whichever
        // field is at fault.
        QCOMPARE(problem->message, QStringLiteral("Depo, terminal kodu ve terminal adını doldurun."));
        return;
    }
    QCOMPARE(bodyText(posTerminalBody(input)), body);
}

// The three states separate "none" from "not known". P9 has no row in either read: after a whole
// read that means 0, after a partial one it means unknown, because its row may lie on a page not
// read.
void TestPosRules::available_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("shown"); // "unknown" for none
    // P1 has 5 on hand but 2 available, and the answer must be 2.
    QTest::newRow("available quantity first") << "known"
                                              << "P1"
                                              << "2";
    QTest::newRow("else the quantity") << "known"
                                       << "P2"
                                       << "4,5";
    QTest::newRow("no row in a whole read: none") << "known"
                                                  << "P9"
                                                  << "0";
    QTest::newRow("no row beyond the pages read") << "partial"
                                                  << "P9"
                                                  << "unknown";
    QTest::newRow("a row among the pages read") << "partial"
                                                << "P1"
                                                << "2";
    QTest::newRow("not read (reading, failed or no right)") << "unknown"
                                                            << "P1"
                                                            << "unknown";
}

void TestPosRules::available()
{
    QFETCH(QString, state);
    QFETCH(QString, product);
    QFETCH(QString, shown);
    PosWarehouseStock stock = knownStock();
    // Only "unknown" clears known, and only "partial" clears complete. A partial read is thus
    // still a known one, and its rows count.
    stock.known = state != u"unknown";
    stock.complete = state != u"partial";
    const std::optional<double> found = posAvailableFor(stock, product);
    // QString::number writes a decimal point, so it is replaced to match the table: 4.5 becomes
    // "4,5".
    QCOMPARE(found ? QString::number(*found).replace(u'.', u',') : QStringLiteral("unknown"), shown);
    // The label of the product choice must agree with posAvailableFor for the same stock, with a
    // dash where the amount is unknown.
    const std::vector<FormChoice> choices =
        posProductChoices({Json{{"id", toStd(product)}, {"code", "K"}, {"name", "Ürün"}}}, stock);
    QCOMPARE(choices.front().label,
             QStringLiteral("K • Ürün — Kullanılabilir: ") + (found ? shown : QStringLiteral("-")));
}

// Each row is one line of P1 at a unit price of 100, against 2 available. An empty title and
// message mean that the sale passes. Payments are chosen to match the total where a later mismatch
// would blur the result.
void TestPosRules::saleProblems_data()
{
    QTest::addColumn<QString>("stockState");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString line1 = QStringLiteral("Satır 1 Eksik");
    const QString lineText = QStringLiteral("Ürün, miktar, fiyat ve KDV bilgilerini kontrol edin.");
    // 3 x 100 plus 18 percent is 354, which the payment covers exactly, so the stock is the only
    // thing left to refuse.
    QTest::newRow("more than the warehouse holds")
        << "known"
        << "3"
        << "18" << QStringList{"354"} << "Yetersiz Kullanılabilir Stok"
        << "Seçilen POS deposunda 2 kullanılabilir stok var. İstenen miktar 3.";
    // The same sale as in the row above passes once the stock is not known, which shows that
    // missing stock data never blocks a sale by itself.
    QTest::newRow("stock not known: the server decides") << "unknown"
                                                         << "3"
                                                         << "18" << QStringList{"354"} << ""
                                                         << "";
    QTest::newRow("equal to the available amount") << "known"
                                                   << "2"
                                                   << "18" << QStringList{"236"} << ""
                                                   << "";
    // The tolerance is inclusive in effect: 2,0001 against 2 passes. With VAT 0 the total is
    // 200.01, so the payment matches too.
    QTest::newRow("within 0.0001 above") << "known"
                                         << "2,0001"
                                         << "0" << QStringList{"200.01"} << ""
                                         << "";
    // Ten times the tolerance is refused. The message gives the quantity without its third
    // decimal, so it reads 2 although 2,001 was asked.
    QTest::newRow("0.001 above") << "known"
                                 << "2,001"
                                 << "0" << QStringList{"200.1"} << "Yetersiz Kullanılabilir Stok"
                                 << "Seçilen POS deposunda 2 kullanılabilir stok var. İstenen miktar 2.";
    // Text that is no number gets the refusal for typed numbers under the line's title, not the
    // general text about missing fields.
    QTest::newRow("quantity that does not read") << "known"
                                                 << "iki"
                                                 << "18" << QStringList{"1"} << line1 << panelTypedNumberRefusal();
    // A point followed by three digits groups thousands, while "100.5" and "200.01" in other rows
    // are decimals. The payment of 1 is far from the total, yet the stock message comes first,
    // which fixes the order of the two checks.
    QTest::newRow("1.500 is fifteen hundred")
        << "known"
        << "1.500"
        << "18" << QStringList{"1"} << "Yetersiz Kullanılabilir Stok"
        << "Seçilen POS deposunda 2 kullanılabilir stok var. İstenen miktar 1500.";
    // The payment of 100 is what the total would be at VAT 0. If a blank rate were read as 0, the
    // sale would pass, so this row catches exactly that.
    QTest::newRow("blank VAT refused, never 0") << "known"
                                                << "1"
                                                << "" << QStringList{"100"} << line1 << lineText;
    // 100 is the highest rate accepted: it doubles the line to 200, which the payment covers. The
    // next row goes just over the limit.
    QTest::newRow("VAT 100 passes") << "known"
                                    << "1"
                                    << "100" << QStringList{"200"} << ""
                                    << "";
    QTest::newRow("VAT 100.5 refused") << "known"
                                       << "1"
                                       << "100.5" << QStringList{"200"} << line1 << lineText;
    QTest::newRow("no payment row") << "known"
                                    << "1"
                                    << "18" << QStringList{} << "Ödeme Eksik"
                                    << "En az bir geçerli ödeme satırı ekleyin.";
    // The first payment already covers the total of 118, but the blank second row still causes the
    // refusal: every row needs an amount of its own.
    QTest::newRow("a row of 0") << "known"
                                << "1"
                                << "18" << QStringList{"118", ""} << "Ödeme Eksik"
                                << "En az bir geçerli ödeme satırı ekleyin.";
    // 50 + 60 is 110 against 118. The message names the sale total twice, as the total and as what
    // the payments must reach, and not the 110 that was entered.
    QTest::newRow("split not adding up") << "known"
                                         << "1"
                                         << "18" << QStringList{"50", "60"} << "Ödeme Toplamı Eşleşmiyor"
                                         << "Satış toplamı ₺118,00; ödeme toplamı ₺118,00 olmalıdır.";
    // 58 + 60.004 is 118.004, which is 0.004 off and inside the tolerance of 0.01.
    QTest::newRow("split within 0.01") << "known"
                                       << "1"
                                       << "18" << QStringList{"58", "60,004"} << ""
                                       << "";
}

void TestPosRules::saleProblems()
{
    QFETCH(QString, stockState);
    QFETCH(QString, quantity);
    QFETCH(QString, vat);
    QFETCH(QStringList, payments);
    QFETCH(QString, title);
    QFETCH(QString, message);
    PosWarehouseStock stock = knownStock();
    // Only known varies here; the rows of the stock stay in place, so the "unknown" case proves
    // that they are ignored and not merely absent.
    stock.known = stockState == u"known";
    // Quantity and VAT are left empty in the helper call and filled in from the table right after,
    // since those values are already QString.
    InvoiceLineInput sold = line("P1", "", "100", "");
    sold.quantity = quantity;
    sold.vatRate = vat;
    std::vector<PosPaymentInput> paid;
    for (const QString &amount : payments)
        paid.push_back(payment(amount.toUtf8().constData()));
    // No problem is mapped to empty texts below, so passing and refused rows share the same two
    // comparisons.
    const std::optional<PosSaleProblem> problem = posSaleProblem(sale({sold}, paid), stock);
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    QCOMPARE(problem ? problem->warning.message : QString(), message);
}

// Every row uses the same two lines: 100 plus 18 percent is 118, and 10 at VAT 0 is 10, so the
// grand total stays 128 and only the payments vary.
void TestPosRules::totals_data()
{
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QString>("grand");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("balanced") << QStringList{"128.00"} << "128"
                              << "Durum"
                              << "Dengede";
    // 128 - 110 leaves 18 to pay. The balance is the total minus the payments, so a positive
    // amount is still owed.
    QTest::newRow("still to pay") << QStringList{"50", "60"} << "128"
                                  << "Kalan / Fazla"
                                  << "₺18,00";
    // 128 - 133 is -5: an overpayment keeps the same label and is told apart by the minus sign,
    // which stands before the currency symbol.
    QTest::newRow("paid 5 too much") << QStringList{"100", "33"} << "128"
                                     << "Kalan / Fazla"
                                     << "-₺5,00";
}

void TestPosRules::totals()
{
    QFETCH(QStringList, payments);
    QFETCH(QString, grand);
    QFETCH(QString, label);
    QFETCH(QString, text);
    std::vector<PosPaymentInput> paid;
    for (const QString &amount : payments)
        paid.push_back(payment(amount.toUtf8().constData()));
    // A line without a product still counts.
    const PosTotals totals = posTotals({line("P1", "1", "100", "18"), line("", "1", "10", "0")}, paid);
    QCOMPARE(QString::number(totals.grand), grand);
    const PosBalanceText balance = posBalanceText(totals);
    QCOMPARE(balance.label, label);
    QCOMPARE(balance.text, text);
    // The amount offered for a single payment is text with a point and two decimals. The
    // "balanced" row types in this same text and must come out even, so the two formats have to
    // stay compatible.
    QCOMPARE(posSinglePaymentAmount(totals.grand), QStringLiteral("128.00"));
}

void TestPosRules::saleBody()
{
    // The line comes to 2.5 x 10 x 1.18 = 29.5 while the payments add up to 30. The body is still
    // built, because balance is checked by posSaleProblem and not here. The references cover the
    // blank one, which becomes null, and " R1 ", which is trimmed.
    PosSaleInput input =
        sale({line("P1", "2,5", "10", "18")}, {payment("29.5", "CARD", "  "), payment("0,5", "CASH", " R1 ")});
    const QString key = QStringLiteral("0b6c2f8e-4a1d-4c3e-9f00-123456789abc");
    // Typed numbers with a comma or a point become JSON numbers, and whole ones carry no fraction.
    // The posting key is passed in by the caller and goes into the body unchanged.
    QCOMPARE(bodyText(posSaleBody(input, key)),
             QStringLiteral(R"({"terminalId":"t1","accountId":null,"saleNo":"POS-1","currencyCode":"TRY",)"
                            R"("postingKey":"0b6c2f8e-4a1d-4c3e-9f00-123456789abc",)"
                            R"("lines":[{"productId":"P1","quantity":2.5,"unitPrice":10,"vatRate":18}],)"
                            R"("payments":[{"paymentType":"CARD","amount":29.5,"reference":null,"metadata":{}},)"
                            R"({"paymentType":"CASH","amount":0.5,"reference":"R1","metadata":{}}]})"));
    // The first body had a null account; with one set, the id must replace the null.
    input.accountId = QStringLiteral("a1");
    QCOMPARE(QString::fromStdString(jsonText(posSaleBody(input, key)["accountId"])), QStringLiteral("a1"));
}

void TestPosRules::lineWithProduct()
{
    // The products cover a sales rate that wins over the VAT rate, a dash that counts as no rate,
    // and a blank sales rate that gives way to the VAT rate.
    const std::vector<Json> products{Json{{"id", "P1"}, {"salesVatRate", 8}, {"vatRate", 18}},
                                     Json{{"id", "P2"}, {"vatRate", "-"}},
                                     Json{{"id", "P3"}, {"salesVatRate", " "}, {"vatRate", 1}}};
    InvoiceLineInput typed = line("", "3", "45", "20");
    // Choosing a product replaces the VAT but must keep the quantity and price already typed.
    const InvoiceLineInput first = posLineWithProduct(typed, QStringLiteral("P1"), products);
    QCOMPARE(first.vatRate, QStringLiteral("8"));
    QCOMPARE(first.quantity, QStringLiteral("3"));
    QCOMPARE(first.unitPrice, QStringLiteral("45"));
    // P2 has no usable rate, so the result is 20, which is both the rate typed in the line and the
    // general fallback.
    QCOMPARE(posLineWithProduct(typed, QStringLiteral("P2"), products).vatRate, QStringLiteral("20"));
    QCOMPARE(posLineWithProduct(typed, QStringLiteral("P3"), products).vatRate, QStringLiteral("1"));
}

// Quote, POS, import and invoice lines take one product's VAT the same way: a "-" or blank
// sales rate falls back to the VAT rate, and only without either to 20.
void TestPosRules::productVatTheSameInEveryLine_data()
{
    // The product is kept as JSON text, so a row can leave a key out altogether, which is a
    // different case from a dash or a blank.
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("vat");
    QTest::newRow("sales rate first") << R"({"salesVatRate":8,"vatRate":18})"
                                      << "8";
    QTest::newRow("sales rate \"-\" falls back to the VAT rate") << R"({"salesVatRate":"-","vatRate":"8"})"
                                                                 << "8";
    QTest::newRow("blank sales rate falls back") << R"({"salesVatRate":" ","vatRate":1})"
                                                 << "1";
    QTest::newRow("only a VAT rate") << R"({"vatRate":10})"
                                     << "10";
    QTest::newRow("both \"-\"") << R"({"salesVatRate":"-","vatRate":"-"})"
                                << "20";
    QTest::newRow("neither") << R"({})"
                             << "20";
    // The rate goes into a text field, so 8.5 is written with a comma.
    QTest::newRow("decimals as a form writes them") << R"({"salesVatRate":8.5})"
                                                    << "8,5";
}

void TestPosRules::productVatTheSameInEveryLine()
{
    QFETCH(QString, product);
    QFETCH(QString, vat);
    Json card = Json::parse(product.toStdString());
    // The line functions find the product by its id, so the parsed card needs the same id as the
    // one looked up below.
    card["id"] = "P1";
    card["productName"] = "Masa";
    const std::vector<Json> products{card};
    const std::optional<QString> id = QStringLiteral("P1");
    // The shared rule is checked first, then each kind of line against the same expected value. If
    // one line function picked its rate in its own way, only its comparison would fail.
    QCOMPARE(salesProductVat(card), vat);
    QCOMPARE(quoteLineWithProduct(InvoiceLineInput(), id, products).vatRate, vat);
    QCOMPARE(posLineWithProduct(InvoiceLineInput(), id, products).vatRate, vat);
    QCOMPARE(marketplaceLineWithProduct(InvoiceLineInput(), id, products).vatRate, vat);
    QCOMPARE(invoiceLineWithProduct(InvoiceLineInput(), id, products).vatRate, vat);
}

void TestPosRules::saleNumber()
{
    // The number keeps the last eight digits of the value passed in: 1772618400123 ends in
    // 18400123.
    QCOMPARE(posSaleNumber(1772618400123), QStringLiteral("POS-18400123"));
    // Anchored at both ends, the pattern rules out a longer or shorter run of digits.
    QVERIFY(QRegularExpression(QStringLiteral("^POS-\\d{8}$")).match(posSaleNumber(1772618400123)).hasMatch());
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated meta-object code must be
// included after it, as happens below. That include stands outside the namespace because the
// generated code names the class with its full qualification.
KORVANE_TEST_APPLESS_MAIN(TestPosRules)

} // namespace tst_posrules
#include "tst_posrules.moc"
