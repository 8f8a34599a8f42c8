// The product dialogs' decisions: the type choices, the start values of a record, the typed
// numbers, the unsaved-changes tests, the order of the missing-field messages and both bodies.
#include "layouts/panelPage/modules/stock/productDialogRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_productdialogrules {

using namespace korvane;

namespace {

// Turns a body into readable text for the failure message, so a failed comparison shows what was
// really built.
QString dump(const Json &value) { return QString::fromStdString(value.dump()); }

// The defaults match what the dialog shows for an empty record: price 0, VAT 20 and type STOCK. A
// row therefore names just the fields it is about; passing {} for a text means a cleared field and
// not the default.
ProductForm form(const QString &code, const QString &name, const QString &barcode = {},
                 const QString &price = QStringLiteral("0"), const QString &vat = QStringLiteral("20"),
                 const QString &type = QStringLiteral("STOCK"))
{
    ProductForm f;
    f.code = code;
    f.name = name;
    f.barcode = barcode;
    f.price = price;
    f.vatRate = vat;
    f.productType = type;
    return f;
}

} // namespace

class TestProductDialogRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The slots with the suffix _data fill a table, and Qt Test then runs the slot of the same
    // name once for each row.
    void typeChoices();
    void typeOf_data();
    void typeOf();
    void typeText_data();
    void typeText();
    void startValues_data();
    void startValues();
    void readNumber_data();
    void readNumber();
    void signature_data();
    void signature();
    void problem_data();
    void problem();
    void createBody_data();
    void createBody();
    void updateBody_data();
    void updateBody();
};

void TestProductDialogRules::typeChoices()
{
    // The order is part of the check, since vectors compare element by element. Each pair holds
    // the label shown and then the code sent, and the list of codes below must follow the same
    // order.
    const std::vector<FormChoice> expected{{QStringLiteral("Stok"), QStringLiteral("STOCK")},
                                           {QStringLiteral("Gelir / Hizmet"), QStringLiteral("INCOME")},
                                           {QStringLiteral("Gider / Masraf"), QStringLiteral("EXPENSE")}};
    QCOMPARE(productTypeChoices(), expected);
    QCOMPARE(productTypeCodes(),
             (QStringList{QStringLiteral("STOCK"), QStringLiteral("INCOME"), QStringLiteral("EXPENSE")}));
}

void TestProductDialogRules::typeOf_data()
{
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QString>("type");
    // The choice box can be empty, which arrives as nullopt. It ends as STOCK, as do a blank text
    // and a code outside the three types, so a body built from the form has a type the list knows.
    QTest::newRow("cleared choice") << std::optional<QString>() << QStringLiteral("STOCK");
    QTest::newRow("income") << std::optional<QString>(QStringLiteral("INCOME")) << QStringLiteral("INCOME");
    QTest::newRow("small letters") << std::optional<QString>(QStringLiteral("expense")) << QStringLiteral("EXPENSE");
    // SERVICE is not one of the three choices and so becomes STOCK in the form, although the
    // display text below has a label of its own for it.
    QTest::newRow("not a product type") << std::optional<QString>(QStringLiteral("SERVICE")) << QStringLiteral("STOCK");
    QTest::newRow("blank") << std::optional<QString>(QString()) << QStringLiteral("STOCK");
}

void TestProductDialogRules::typeOf()
{
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QString, type);
    QCOMPARE(productTypeOf(chosen), type);
}

void TestProductDialogRules::typeText_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stock") << R"({"productType":"STOCK"})"
                           << "Stok";
    // Showing a type is more lenient than editing one: SERVICE gets the label "Hizmet" here even
    // though the dialog cannot choose it.
    QTest::newRow("service, as the demo books send it") << R"({"productType":"SERVICE"})"
                                                        << "Hizmet";
    // Two things at once: the value is found under type when productType is missing, and its
    // lower-case letters do not matter.
    QTest::newRow("income under the short key") << R"({"type":"income"})"
                                                << "Gelir / Hizmet";
    // With both keys present productType wins. The next row shows the limit of that: a productType
    // of nothing but blanks counts as missing, and type is read.
    QTest::newRow("expense") << R"({"productType":"EXPENSE","type":"STOCK"})"
                             << "Gider / Masraf";
    QTest::newRow("a blank type, the short key read") << R"({"productType":" ","type":"STOCK"})"
                                                      << "Stok";
    // A type nobody knows is shown unchanged instead of being hidden or taken for stock; the dash
    // is kept for a record that has no type at all.
    QTest::newRow("outside the list: as it came") << R"({"productType":"Hammadde"})"
                                                  << "Hammadde";
    QTest::newRow("missing") << R"({})"
                             << "-";
}

void TestProductDialogRules::typeText()
{
    QFETCH(QString, product);
    QFETCH(QString, shown);
    QCOMPARE(productTypeText(Json::parse(product.toStdString())), shown);
}

void TestProductDialogRules::startValues_data()
{
    // The records are kept as bytes and parsed in the test body. The texts column is matched by
    // position, so its order must stay that of the list built in startValues.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts"); // code, name, barcode, price, VAT, type
    // The stored 1250.5 is shown with a decimal comma and without thousands points, a form that
    // can be typed back and read again by the same rules.
    QTest::newRow("full record") << QByteArray(
        R"({"id":"p1","productCode":"URN-1","productName":"Vida","barcode":"869001","salesPrice":1250.5,)"
        R"("salesVatRate":10,"productType":"INCOME"})")
                                 << QStringList{"URN-1", "Vida", "869001", "1250,5", "10", "INCOME"};
    QTest::newRow("empty record: the create dialog's defaults")
        << QByteArray("{}") << QStringList{"", "", "", "0", "20", "STOCK"};
    // A JSON null must not reach the field as a text; it gives the same defaults as a key that is
    // not there.
    QTest::newRow("nulls count as missing")
        << QByteArray(R"({"productCode":null,"barcode":null,"salesPrice":null,"salesVatRate":null})")
        << QStringList{"", "", "", "0", "20", "STOCK"};
    // The short keys code, name, price and type stand in for the long ones. The price is a text
    // with a decimal point and is still shown as 12,5.
    QTest::newRow("the list's other keys")
        << QByteArray(R"({"code":"K-9","name":"Somun","price":"12.5","type":"expense"})")
        << QStringList{"K-9", "Somun", "", "12,5", "20", "EXPENSE"};
    QTest::newRow("unknown type opens as stock")
        << QByteArray(R"({"productCode":"A","productName":"B","productType":"SERVICE"})")
        << QStringList{"A", "B", "", "0", "20", "STOCK"};
    // The price 1234.567 becomes 1234,57 after rounding. The VAT of "0" must stay 0: treating zero
    // as missing would turn it into the default of 20.
    QTest::newRow("numbers as texts, rounded to two decimals, zero VAT kept")
        << QByteArray(R"({"salesPrice":"1234.567","salesVatRate":"0"})")
        << QStringList{"", "", "", "1234,57", "0", "STOCK"};
    // Replacing "yok" by 0 would hide the stored value and could overwrite it on the next save.
    // Shown as it is, the text is refused by the price check until someone corrects it.
    QTest::newRow("a price that does not read is shown as stored")
        << QByteArray(R"({"salesPrice":"yok"})") << QStringList{"", "", "", "yok", "20", "STOCK"};
}

void TestProductDialogRules::startValues()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    const ProductForm f = productFormFor(Json::parse(record.toStdString()));
    // All six fields are compared as one list, so a value that lands in the wrong field fails as
    // well.
    QCOMPARE((QStringList{f.code, f.name, f.barcode, f.price, f.vatRate, f.productType}), texts);
}

// Every text is read once as price and once as VAT rate. The fallbacks differ, 0 for the price and
// 20 for VAT, so a row with 0 and 20 is one whose text was empty or did not read.
void TestProductDialogRules::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("vat");
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << 12.5 << 12.5;
    QTest::newRow("decimal point") << QStringLiteral("12.5") << 12.5 << 12.5;
    QTest::newRow("thousands point and decimal comma") << QStringLiteral("1.234,56") << 1234.56 << 1234.56;
    // One point followed by exactly three digits separates thousands, so "1.500" is 1500, while
    // "12.5" above is a decimal because a single digit follows.
    QTest::newRow("a thousands point alone") << QStringLiteral("1.500") << 1500.0 << 1500.0;
    // The comma is the decimal sign, so a point after it makes no sense and the text is refused as
    // a whole; it is not cut down to 1,234 or guessed as 1234.56.
    QTest::newRow("written the English way does not read") << QStringLiteral("1,234.56") << 0.0 << 20.0;
    // No thousands group starts with a lone zero, so the point in "0.500" can only be a decimal
    // one, although three digits follow it.
    QTest::newRow("a leading zero is a decimal point") << QStringLiteral("0.500") << 0.5 << 0.5;
    QTest::newRow("three decimals after a comma") << QStringLiteral("1,500") << 1.5 << 1.5;
    QTest::newRow("two commas do not read") << QStringLiteral("1,234,56") << 0.0 << 20.0;
    QTest::newRow("cleared") << QString() << 0.0 << 20.0;
    QTest::newRow("blanks around") << QStringLiteral(" 8 ") << 8.0 << 8.0;
    // Tells a typed zero from an empty field: both give a price of 0, but the VAT rate is 0 here
    // and 20 for the cleared text.
    QTest::newRow("zero VAT is a rate, not a gap") << QStringLiteral("0") << 0.0 << 0.0;
    QTest::newRow("a lone minus") << QStringLiteral("-") << 0.0 << 20.0;
    // Reading does not judge the range: the VAT rate comes out as -3.25 here. Refusing a rate
    // below 0 or above 100 is left to productFormProblem.
    QTest::newRow("negative") << QStringLiteral("-3,25") << -3.25 << -3.25;
    // Qt's own number parsing accepts "inf" as a valid double, so infinity needs to be turned away
    // separately before it can reach a body.
    QTest::newRow("not finite") << QStringLiteral("inf") << 0.0 << 20.0;
}

void TestProductDialogRules::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, price);
    QFETCH(double, vat);
    // QCOMPARE allows doubles a small relative difference, but an expected 0 is matched by 0
    // alone, so the fallback rows are exact.
    QCOMPARE(productPriceValue(form({}, {}, {}, text, {})), price);
    QCOMPARE(productVatRateValue(form({}, {}, {}, {}, text)), vat);
}

void TestProductDialogRules::signature_data()
{
    QTest::addColumn<ProductForm>("changed");
    QTest::addColumn<bool>("same");
    // This start form is built a second time in signature(), because the rows hold just the
    // changed form. Both copies must stay equal, or the "untouched" row fails.
    const ProductForm start = form(QStringLiteral("U-1"), QStringLiteral("Vida"), QStringLiteral("869"),
                                   QStringLiteral("12,5"), QStringLiteral("20"), QStringLiteral("INCOME"));
    QTest::newRow("untouched") << start << true;
    // The signature trims its fields, so a stray blank at the end does not bring up the question
    // about unsaved changes.
    ProductForm padded = start;
    padded.name = QStringLiteral(" Vida ");
    padded.price = QStringLiteral("12,5 ");
    QTest::newRow("blanks around are no change") << padded << true;
    // The texts are compared, not the numbers: "12,5" and "12.5" both read as 12.5 and still count
    // as a change.
    ProductForm price = start;
    price.price = QStringLiteral("12.5");
    QTest::newRow("same price, other separator") << price << false;
    ProductForm type = start;
    type.productType = QStringLiteral("STOCK");
    QTest::newRow("type") << type << false;
    ProductForm barcode = start;
    barcode.barcode.clear();
    QTest::newRow("barcode cleared") << barcode << false;
    // Without a separator "U-1"+"Vida" and "U-1V"+"ida" would read alike.
    ProductForm shifted = start;
    shifted.code = QStringLiteral("U-1V");
    shifted.name = QStringLiteral("ida");
    QTest::newRow("text moved between fields") << shifted << false;
}

void TestProductDialogRules::signature()
{
    QFETCH(ProductForm, changed);
    QFETCH(bool, same);
    const ProductForm start = form(QStringLiteral("U-1"), QStringLiteral("Vida"), QStringLiteral("869"),
                                   QStringLiteral("12,5"), QStringLiteral("20"), QStringLiteral("INCOME"));
    QCOMPARE(productFormSignature(changed) == productFormSignature(start), same);
    QCOMPARE(productFormSignature(start), QStringLiteral("U-1\x1FVida\x1F"
                                                         "869\x1F"
                                                         "12,5\x1F"
                                                         "20\x1FINCOME"));
}

void TestProductDialogRules::problem_data()
{
    QTest::addColumn<ProductForm>("form");
    // The field is stored as an int so that -1 can stand for no problem, a value the enum does not
    // have to offer.
    QTest::addColumn<int>("field"); // -1: none
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Eksik Bilgi");
    const QString price = QStringLiteral("Satış Fiyatını Kontrol Edin");
    // The refusal text is asked from the shared panel rule and not copied, so rewording it there
    // does not break these rows.
    const QString priceText = panelTypedNumberRefusal();
    const QString vat = QStringLiteral("KDV Oranını Kontrol Edin");
    const QString vatText = panelTypedNumberRefusal();
    const QString code = QStringLiteral("U-1");
    const QString name = QStringLiteral("Vida");
    QTest::newRow("both missing: the code first")
        << form({}, {}) << int(ProductFormField::Code) << missing << QStringLiteral("Ürün kodu zorunludur.");
    QTest::newRow("blank code") << form(QStringLiteral("   "), name) << int(ProductFormField::Code) << missing
                                << QStringLiteral("Ürün kodu zorunludur.");
    // Two faults in one form: the missing name is reported and the unread price waits, so the user
    // gets one message at a time, from the top field down.
    QTest::newRow("blank name before an unread price")
        << form(code, QStringLiteral(" "), {}, QStringLiteral("x")) << int(ProductFormField::Name) << missing
        << QStringLiteral("Ürün adı zorunludur.");
    // Blank and unreadable are different things: a blank price or VAT is allowed and is sent as 0
    // or 20, while text that cannot be read stops the save.
    QTest::newRow("blank price and VAT take their fallbacks")
        << form(code, name, {}, QStringLiteral(" "), QString()) << -1 << QString() << QString();
    // What does not read is never sent as a guessed 0 or 20.
    QTest::newRow("price in words") << form(code, name, {}, QStringLiteral("on iki")) << int(ProductFormField::Price)
                                    << price << priceText;
    QTest::newRow("price written the English way")
        << form(code, name, {}, QStringLiteral("1,234.56")) << int(ProductFormField::Price) << price << priceText;
    QTest::newRow("price before VAT") << form(code, name, {}, QStringLiteral("x"), QStringLiteral("y"))
                                      << int(ProductFormField::Price) << price << priceText;
    // The percent sign makes the text unreadable, so the answer is the hint on how to write
    // numbers and not the one about the range.
    QTest::newRow("VAT that does not read") << form(code, name, {}, QStringLiteral("12,5"), QStringLiteral("%20"))
                                            << int(ProductFormField::VatRate) << vat << vatText;
    const QString range = QStringLiteral("KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
    // "1.500" is read as 1500 by the thousands rule. The number is fine but lies above 100, so the
    // message names the range instead of the way of writing.
    QTest::newRow("VAT 1.500 reads but is no rate")
        << form(code, name, {}, QStringLiteral("10"), QStringLiteral("1.500")) << int(ProductFormField::VatRate) << vat
        << range;
    QTest::newRow("VAT below 0") << form(code, name, {}, QStringLiteral("10"), QStringLiteral("-1"))
                                 << int(ProductFormField::VatRate) << vat << range;
    // The upper end belongs to the range: 100 passes, just as the row above shows -1 failing below
    // the lower end.
    QTest::newRow("VAT 100 is the top") << form(code, name, {}, QStringLiteral("10"), QStringLiteral("100")) << -1
                                        << QString() << QString();
}

void TestProductDialogRules::problem()
{
    // From here on the fetched form hides the helper function of the same name, so inside this
    // test form means the row's value. The same holds in createBody and updateBody.
    QFETCH(ProductForm, form);
    QFETCH(int, field);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const std::optional<ProductFormProblem> found = productFormProblem(form);
    // Settles first whether there should be a problem at all; the details below are compared only
    // when one was found.
    QCOMPARE(found.has_value(), field >= 0);
    if (found) {
        QCOMPARE(int(found->field), field);
        QCOMPARE(found->title, title);
        QCOMPARE(found->message, message);
    }
}

void TestProductDialogRules::createBody_data()
{
    QTest::addColumn<ProductForm>("form");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QByteArray>("body");
    // Code and name are trimmed. The barcode key is left out entirely when there is none, unlike
    // in the update body, where it is sent as null.
    QTest::newRow("defaults, no barcode key")
        << form(QStringLiteral(" URN-0001 "), QStringLiteral(" Vida ")) << QStringLiteral("TRY")
        << QByteArray(
               R"({"productCode":"URN-0001","productName":"Vida","productType":"STOCK","unitCode":"C62",)"
               R"("unitName":"ADET","salesPrice":0,"salesCurrencyCode":"TRY","salesVatRate":20,"salesVatStatus":"HARIC"})");
    // The barcode stands between unitName and salesPrice, and since key order counts, it must be
    // added at that place and not at the end. The unit stays C62 and ADET in all three rows.
    QTest::newRow("comma price, barcode, other currency")
        << form(QStringLiteral("U"), QStringLiteral("V"), QStringLiteral(" 869 "), QStringLiteral("12,5"),
                QStringLiteral("10"), QStringLiteral("INCOME"))
        << QStringLiteral("EUR")
        << QByteArray(
               R"({"productCode":"U","productName":"V","productType":"INCOME","unitCode":"C62","unitName":"ADET",)"
               R"("barcode":"869","salesPrice":12.5,"salesCurrencyCode":"EUR","salesVatRate":10,"salesVatStatus":"HARIC"})");
    // A barcode of nothing but blanks counts as none, and an empty currency becomes TRY, so the
    // request still names a currency.
    QTest::newRow("cleared price as 0, cleared VAT as 20, no currency as TRY")
        << form(QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("  "), QString(), QString()) << QString()
        << QByteArray(
               R"({"productCode":"U","productName":"V","productType":"STOCK","unitCode":"C62","unitName":"ADET",)"
               R"("salesPrice":0,"salesCurrencyCode":"TRY","salesVatRate":20,"salesVatStatus":"HARIC"})");
}

void TestProductDialogRules::createBody()
{
    QFETCH(ProductForm, form);
    QFETCH(QString, currency);
    QFETCH(QByteArray, body);
    const Json built = productCreateBody(form, currency);
    // Ordered maps compare key by key in order: the keys go out in the request's order.
    const Json expected = Json::parse(body.toStdString());
    QVERIFY2(built == expected, qPrintable(dump(built)));
}

void TestProductDialogRules::updateBody_data()
{
    QTest::addColumn<ProductForm>("form");
    QTest::addColumn<QByteArray>("body");
    // An update has to say that the barcode was removed: null clears it, whereas a missing key
    // would not tell the receiver of any change.
    QTest::newRow("cleared barcode goes as null")
        << form(QStringLiteral("U-1 "), QStringLiteral("Vida"), QStringLiteral(" "), QStringLiteral("1250,5"),
                QStringLiteral("20"), QStringLiteral("EXPENSE"))
        << QByteArray(R"({"productCode":"U-1","productName":"Vida","productType":"EXPENSE","barcode":null,)"
                      R"("salesPrice":1250.5,"salesVatRate":20})");
    // The form can still hold a type outside the list, so the body runs it through the same
    // fallback to STOCK. The cleared VAT goes out as 20, just as it does on create.
    QTest::newRow("barcode kept, cleared VAT as 20, unknown type as stock")
        << form(QStringLiteral("U-1"), QStringLiteral("Vida"), QStringLiteral("869"), QStringLiteral("7"), QString(),
                QStringLiteral("SERVICE"))
        << QByteArray(R"({"productCode":"U-1","productName":"Vida","productType":"STOCK","barcode":"869",)"
                      R"("salesPrice":7,"salesVatRate":20})");
}

void TestProductDialogRules::updateBody()
{
    QFETCH(ProductForm, form);
    QFETCH(QByteArray, body);
    const Json built = productUpdateBody(form);
    const Json expected = Json::parse(body.toStdString());
    QVERIFY2(built == expected, qPrintable(dump(built)));
    // Unit, currency and VAT status are the card's and never sent from here.
    QVERIFY(!built.contains("unitCode") && !built.contains("salesCurrencyCode") && !built.contains("salesVatStatus"));
}

KORVANE_TEST_GUILESS_MAIN(TestProductDialogRules)

} // namespace tst_productdialogrules
#include "tst_productdialogrules.moc"
