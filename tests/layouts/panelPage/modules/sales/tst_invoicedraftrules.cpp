// The new invoice draft's decisions apart from the widgets: what a line takes from its product
// card and how it moves between a product card and hand entry, the choices offered, the order in
// which a draft is refused (with unreadable or out-of-range rates refused rather than sent as 20 %
// VAT and no discount), and the body that goes to the server.
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_invoicedraftrules {

using namespace korvane;

} // namespace tst_invoicedraftrules
// The macro specialises a Qt template and must stand at global scope, which is why the namespace
// is closed above and opened again below. It also has to come before the first use of the type as
// a test column. The qualified name works because the using directive above makes korvane's types
// reachable through this namespace.
Q_DECLARE_METATYPE(tst_invoicedraftrules::InvoiceLineInput)
namespace tst_invoicedraftrules {

namespace {

// The two products are opposites: p1 has every figure under the main keys, while p2 uses the other
// keys for code, name and unit and has no price, VAT rate or stock. The fallbacks are tested
// through p2.
const std::vector<Json> kProducts = {
    Json::parse(R"({"id":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","salesPrice":1250.5,
                    "salesVatRate":18,"totalStockQuantity":12.5})"),
    Json::parse(R"({"id":"p2","code":"KB","name":"Kablo","unitName":"Metre"})"),
};

// Sets only the two texts a manual line cannot do without. The rest stays at the type's defaults,
// which the expected bodies show to be quantity 1, price 0, discount 0 and VAT 20.
InvoiceLineInput manualLine(const QString &name, const QString &unit)
{
    InvoiceLineInput line;
    line.name = name;
    line.unit = unit;
    return line;
}

// Supplies the account and one line, the least a draft needs to get past the checks on the whole
// draft, so that a refusal comes from the line itself.
InvoiceDraftInput draftWith(const InvoiceLineInput &line)
{
    InvoiceDraftInput input;
    input.accountId = QStringLiteral("a1");
    input.lines = {line};
    return input;
}

} // namespace

// Follows a draft line through its life: filled from a product card, switched between card and
// hand entry, checked, and written into the request. The rules work on values and return changed
// copies, so the slots share nothing but the constant products. The figures stay texts as typed
// until the body is built, which is why most expectations here are strings.
class TestInvoiceDraftRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newLine();
    void modeAndProduct();
    void choices();
    void problems_data();
    void problems();
    void body_data();
    void body();
};

void TestInvoiceDraftRules::newLine()
{
    const InvoiceLineInput fromProduct = invoiceNewLine(kProducts, QStringLiteral("p1"));
    QVERIFY(!fromProduct.manual);
    QCOMPARE(fromProduct.productId, std::optional<QString>(QStringLiteral("p1")));
    // The fields are compared as one list, so a failure names the first position that differs. The
    // extra parentheses are needed because the macro would otherwise split its arguments at the
    // commas inside the braces. The price 1250.5 has to arrive as "1250,5", the way it would be
    // typed.
    QCOMPARE((QStringList{fromProduct.code, fromProduct.name, fromProduct.unit, fromProduct.quantity,
                          fromProduct.unitPrice, fromProduct.discount, fromProduct.vatRate}),
             (QStringList{"MS-1", "Masa", "ADET", "1", "1250,5", "0", "18"}));
    // A product without price or rate: "0" and "20"; alternative keys for code, name and unit.
    const InvoiceLineInput bare = invoiceNewLine(kProducts, QStringLiteral("p2"));
    QCOMPARE((QStringList{bare.code, bare.name, bare.unit, bare.unitPrice, bare.vatRate}),
             (QStringList{"KB", "Kablo", "Metre", "0", "20"}));
    // No products (or no right to them): a manual line with nothing filled in.
    const InvoiceLineInput manual = invoiceNewLine({}, invoiceFirstProductId({}));
    QVERIFY(manual.manual);
    // Compares the whole line with a default one, so a field that gets filled in by mistake is
    // noticed even if no test names it.
    QCOMPARE(manual, InvoiceLineInput());
}

void TestInvoiceDraftRules::modeAndProduct()
{
    // Starts from the second product on purpose: when the line later returns to a card it must
    // take p1, and starting from p1 would hide the difference.
    InvoiceLineInput line = invoiceNewLine(kProducts, QStringLiteral("p2"));
    // Neither value is what a new line starts with, "1" and "0", so it shows later whether they
    // were kept or reset.
    line.quantity = QStringLiteral("4");
    line.discount = QStringLiteral("5");
    // Hand entry keeps the product's texts editable, without the product.
    const InvoiceLineInput manual = invoiceLineWithMode(line, true, kProducts);
    QVERIFY(manual.manual);
    QVERIFY(!manual.productId);
    QCOMPARE(manual.name, QStringLiteral("Kablo"));
    // Back to a product card: the first product, not the one chosen before; quantity and discount stay.
    const InvoiceLineInput back = invoiceLineWithMode(manual, false, kProducts);
    QCOMPARE(back.productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE((QStringList{back.name, back.unitPrice, back.vatRate, back.quantity, back.discount}),
             (QStringList{"Masa", "1250,5", "18", "4", "5"}));
    // A product no longer offered: tied to it, the typed texts stay.
    const InvoiceLineInput gone = invoiceLineWithProduct(manual, QStringLiteral("p9"), kProducts);
    QVERIFY(!gone.manual);
    QCOMPARE(gone.productId, std::optional<QString>(QStringLiteral("p9")));
    QCOMPARE(gone.name, QStringLiteral("Kablo"));
    // Product mode without products: no product, which the checks refuse.
    QVERIFY(!invoiceLineWithMode(manual, false, {}).productId);
}

void TestInvoiceDraftRules::choices()
{
    QStringList products;
    // Joins label and value as "label=value", so one list comparison covers the texts, the ids and
    // their order.
    for (const FormChoice &choice : invoiceProductChoices(kProducts))
        products.append(choice.label + u'=' + choice.value.value_or(QString()));
    // The stock 12.5 is written with a decimal comma. A product without stock data shows "-" and
    // not 0, which would claim that there is none left.
    QCOMPARE(products, (QStringList{QString::fromUtf8("MS-1 • Masa • Toplam stok: 12,5=p1"),
                                    QString::fromUtf8("KB • Kablo • Toplam stok: -=p2")}));
    // One account for each rule: a1 has two names and "accountName" wins; a2 is passive and left
    // out; a3 has no status and is still offered; a4 is left out because the status is compared
    // with its exact case.
    const std::vector<Json> accounts = {Json::parse(R"({"id":"a1","accountName":"Ada","name":"x"})"),
                                        Json::parse(R"({"id":"a2","status":"PASSIVE","name":"Eski"})"),
                                        Json::parse(R"({"id":"a3","shortName":"Kısa"})"),
                                        Json::parse(R"({"id":"a4","status":"active","name":"Küçük harf"})")};
    // a3 only has a "shortName", which is not used as a label, so it appears as "-" but can still
    // be chosen.
    QCOMPARE(invoiceAccountChoices(accounts), (std::vector<FormChoice>{{QStringLiteral("Ada"), QStringLiteral("a1")},
                                                                       {QStringLiteral("-"), QStringLiteral("a3")}}));
}

void TestInvoiceDraftRules::problems_data()
{
    QTest::addColumn<InvoiceLineInput>("line");
    QTest::addColumn<QString>("title"); // "" when the draft may go
    QTest::addColumn<int>("field");
    const QString line = QString::fromUtf8("Satır Hatası");
    const auto manual = manualLine(QStringLiteral("Montaj"), QStringLiteral("ADET"));
    // Copies the valid line and lets the row change it, so each row shows just the fault it is
    // about and the shared line stays intact.
    const auto with = [&](auto change) {
        InvoiceLineInput changed = manual;
        change(changed);
        return changed;
    };
    QTest::newRow("valid manual line") << manual << "" << int(InvoiceLineField::None);
    // Zero is allowed for the price but not for the quantity, as the next row shows.
    QTest::newRow("price of 0 is valid") << with([](auto &l) { l.unitPrice = "0"; }) << ""
                                         << int(InvoiceLineField::None);
    QTest::newRow("quantity 0") << with([](auto &l) { l.quantity = "0"; }) << line << int(InvoiceLineField::Quantity);
    // The comma is the decimal mark here. A text with both marks is refused, because a guess could
    // turn 1234.5 into about 1.2 without anybody noticing.
    QTest::newRow("quantity written the English way")
        << with([](auto &l) { l.quantity = "1,234.5"; }) << line << int(InvoiceLineField::Quantity);
    QTest::newRow("negative price") << with([](auto &l) { l.unitPrice = "-1"; }) << line
                                    << int(InvoiceLineField::UnitPrice);
    QTest::newRow("blank name") << with([](auto &l) { l.name = "  "; }) << line << int(InvoiceLineField::Name);
    QTest::newRow("blank unit") << with([](auto &l) { l.unit = ""; }) << line << int(InvoiceLineField::Unit);
    // Name and unit are still filled in, but in product mode only a chosen product counts.
    QTest::newRow("product line without product")
        << with([](auto &l) { l.manual = false; }) << line << int(InvoiceLineField::Product);
    QTest::newRow("VAT written with a percent sign")
        << with([](auto &l) { l.vatRate = "%18"; }) << line << int(InvoiceLineField::VatRate);
    // The figure itself is readable, so this row is about the upper limit, unlike the percent sign
    // above.
    QTest::newRow("VAT above 100") << with([](auto &l) { l.vatRate = "118"; }) << line
                                   << int(InvoiceLineField::VatRate);
    // A blank VAT rate is refused, while a blank discount further down passes as no discount. The
    // two rates must not share one rule for empty input.
    QTest::newRow("blank VAT") << with([](auto &l) { l.vatRate = " "; }) << line << int(InvoiceLineField::VatRate);
    // "on" is the Turkish word for ten; a figure spelled out is refused and not taken as 0.
    QTest::newRow("discount not a number")
        << with([](auto &l) { l.discount = "on"; }) << line << int(InvoiceLineField::Discount);
    QTest::newRow("negative discount") << with([](auto &l) { l.discount = "-5"; }) << line
                                       << int(InvoiceLineField::Discount);
    QTest::newRow("blank discount is none")
        << with([](auto &l) { l.discount = ""; }) << "" << int(InvoiceLineField::None);
    // Both limits belong to the allowed range: a discount of 100 and a VAT rate of 0 have to pass.
    QTest::newRow("rates at their ends") << with([](auto &l) {
        l.discount = "100";
        l.vatRate = "0";
    }) << "" << int(InvoiceLineField::None);
}

void TestInvoiceDraftRules::problems()
{
    QFETCH(InvoiceLineInput, line);
    QFETCH(QString, title);
    QFETCH(int, field);
    const std::optional<InvoiceDraftProblem> problem = invoiceDraftProblem(draftWith(line));
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    if (!problem)
        return;
    // Reached only by refused drafts. The drafts have a single line, so the index compared below
    // is 0.
    QCOMPARE(int(problem->field), field);
    QCOMPARE(problem->line, 0);
    const bool rates = problem->field == InvoiceLineField::Discount || problem->field == InvoiceLineField::VatRate;
    // A figure that is typed and does not read says how to write it.
    const bool refused = panelTypedNumberRefused(line.quantity) || panelTypedNumberRefused(line.unitPrice)
                         || panelTypedNumberRefused(line.discount) || panelTypedNumberRefused(line.vatRate);
    // The expected sentence is chosen in order of precedence: an unreadable figure first, then a
    // rate out of range, then the general one. "%18" gets the advice on writing numbers, "118" the
    // range from 0 to 100, and quantity "0" the general sentence.
    QCOMPARE(problem->warning.message,
             refused ? panelTypedNumberRefusal()
             : rates ? QString::fromUtf8("İskonto ve KDV oranı 0 ile 100 arasında bir sayı olmalıdır.")
                     : QString::fromUtf8("Ürün kartı seçin veya elle ürün adı ve birim girin. Miktar pozitif, birim "
                                         "fiyat geçerli olmalıdır."));
}

void TestInvoiceDraftRules::body_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("sent"); // the body, or the refusal's title and the line it names
    // A blank prefix leaves its key out, while a blank note still sends an empty "notes" list. A
    // line without a product sends its unit as both "unitCode" and "unitName", and the typed "2,5"
    // becomes the number 2.5.
    QTest::newRow("e-archive manual line, blank prefix and note")
        << "archive"
        << R"({"accountId":"a1","currencyCode":"TRY","currencyRate":1,"documentType":"EARSIVFATURA","invoiceType":"SATIS",)"
           R"("profile":"EARSIVFATURA","senderType":"ELEKTRONIK","notes":[],"lines":[{"productName":"Montaj","unitCode":"ADET",)"
           R"("unitName":"ADET","quantity":2.5,"unitPrice":100,"discountRate":0,"vatRate":20}]})";
    // A product line sends the id and its figures but no name or unit; a manual line sends its
    // texts and, if typed, its code.
    QTest::newRow("e-invoice product line and manual code, prefix and note trimmed")
        << "invoice"
        << R"({"accountId":"a1","currencyCode":"USD","currencyRate":1,"documentType":"EFATURA","invoiceType":"IADE",)"
           R"("profile":"TEMELFATURA","prefix":"KRV","notes":["Teslim edildi"],"lines":[{"productId":"p1","quantity":3,)"
           R"("unitPrice":1250.5,"discountRate":12.5,"vatRate":18},{"productCode":"HZ-1","productName":"Kurulum",)"
           R"("unitCode":"SAAT","unitName":"SAAT","quantity":1,"unitPrice":0,"discountRate":0,"vatRate":0}]})";
    // The -1 means that the refusal concerns the whole draft and not one of its lines.
    QTest::newRow("no account") << "no account" << QString::fromUtf8("Eksik Bilgi@-1");
    QTest::newRow("no lines") << "no lines" << QString::fromUtf8("Eksik Bilgi@-1");
    QTest::newRow("the first bad line is named") << "second line bad" << QString::fromUtf8("Satır Hatası@1");
}

void TestInvoiceDraftRules::body()
{
    QFETCH(QString, scenario);
    QFETCH(QString, sent);
    // The spaces around the name must be gone in the body, which expects "Montaj".
    InvoiceDraftInput input = draftWith(manualLine(QStringLiteral(" Montaj "), QStringLiteral("ADET")));
    input.lines.front().quantity = QStringLiteral("2,5");
    input.lines.front().unitPrice = QStringLiteral("100");
    input.prefix = QStringLiteral("  ");
    input.note = QStringLiteral(" ");
    // Only the document type is passed, yet the expected body also has EARSIVFATURA as its
    // profile: the helper keeps the two in step.
    input.header = invoiceHeaderWithDocumentType(input.header, QStringLiteral("EARSIVFATURA"));
    if (scenario == u"invoice") {
        input.currencyCode = QStringLiteral("USD");
        // Starts as a sale with the profile TICARIFATURA and then becomes a return. The body
        // expects TEMELFATURA, so changing the invoice type has to correct the profile as well.
        input.header =
            invoiceHeaderWithInvoiceType(InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TICARIFATURA"),
                                                       QStringLiteral("SATIS")},
                                         QStringLiteral("IADE"));
        input.prefix = QStringLiteral(" KRV ");
        input.note = QStringLiteral(" Teslim edildi ");
        // Price and VAT rate are not set here: 1250.5 and 18 in the expected body come from the
        // product card. Only quantity and discount are typed.
        InvoiceLineInput product = invoiceNewLine(kProducts, QStringLiteral("p1"));
        product.quantity = QStringLiteral(" 3 ");
        product.discount = QStringLiteral("12,5");
        InvoiceLineInput manual = manualLine(QStringLiteral("Kurulum"), QStringLiteral(" SAAT "));
        manual.code = QStringLiteral(" HZ-1 ");
        manual.vatRate = QStringLiteral("0");
        input.lines = {product, manual};
    } else if (scenario == u"no account") {
        input.accountId.reset();
    } else if (scenario == u"no lines") {
        input.lines.clear();
    } else if (scenario == u"second line bad") {
        input.lines.push_back(manualLine(QStringLiteral("Vida"), QStringLiteral("ADET")));
        input.lines.back().quantity = QStringLiteral("0");
        input.lines.push_back(manualLine(QString(), QString()));
    }
    const std::optional<InvoiceDraftProblem> problem = invoiceDraftProblem(input);
    // The check runs before the body is built, and a refused draft ends here, so no body is made
    // from input that did not pass. The title and line are joined to fit the single "sent" column.
    if (problem) {
        QCOMPARE(problem->warning.title + u'@' + QString::number(problem->line), sent);
        return;
    }
    QCOMPARE(QString::fromStdString(invoiceDraftBody(input).dump()), sent);
}

KORVANE_TEST_APPLESS_MAIN(TestInvoiceDraftRules)

} // namespace tst_invoicedraftrules
#include "tst_invoicedraftrules.moc"
