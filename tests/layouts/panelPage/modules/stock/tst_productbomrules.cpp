// The recipe list's and the recipe dialog's decisions: the card texts, which read opens which
// mode (only a missing recipe opens create mode), what an existing recipe fills in, the
// component choices, the live summary, the save checks in their order, the question and the
// body's keys in order.
#include "layouts/panelPage/modules/stock/productBomRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_productbomrules {

using namespace korvane;

} // namespace tst_productbomrules
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace closes before it and reopens after it. The enum is found through the using directive
// inside tst_productbomrules. The registration lets ProductBomOpening travel through the test
// table as a column type.
Q_DECLARE_METATYPE(tst_productbomrules::ProductBomOpening)
namespace tst_productbomrules {

namespace {

// Two overloads, because rows and fixtures arrive in different forms: raw literals in this file
// bind here, while texts fetched from a test table come as QString and take the overload below.
Json parsed(const char *text) { return Json::parse(text); }
Json parsed(const QString &text) { return Json::parse(text.toStdString()); }

// Shared by nearly all the tests, so a change here moves many expected texts: "MAS-1" leads to the
// code MAS-1-RECETE, "Masa" to the name Masa Reçetesi, and "Adet" is the unit of the output. The
// id p1 is what keeps the product out of its own component list.
const Json kProduct = parsed(R"({"id":"p1","productCode":"MAS-1","productName":"Masa","unitName":"Adet"})");

// Each entry stands for one case of the component filter: the product itself, a plain component,
// one that uses the short keys code and name with a lower-case status, a passive one, a second c1,
// and one without an id. Filtered for p1, c1 and c2 remain, in that order.
std::vector<Json> products()
{
    return {kProduct,
            parsed(R"({"id":"c1","productCode":"VDA","productName":"Vida","unitCode":"ADT"})"),
            parsed(R"({"id":"c2","code":"TAH","name":"Tahta","unitName":"m2","status":"active"})"),
            parsed(R"({"id":"c3","productCode":"ESK","productName":"Eski Boya","status":"PASSIVE"})"),
            parsed(R"({"id":"c1","productCode":"VDA-2","productName":"Vida kopya"})"),
            parsed(R"({"productCode":"KMS","productName":"Kimliksiz"})")};
}

// A form that passes every save check, so a test can break one field and know which check
// answered. The status is not set here, yet the body test expects ACTIVE from this form. The
// figures also serve the summary: 2 with 10 % waste is 2,2, and for an output of 4 that is 0,55
// each.
ProductBomForm validForm()
{
    ProductBomForm form;
    form.code = QStringLiteral("MAS-1-RECETE");
    form.name = QStringLiteral("Masa Reçetesi");
    form.output = QStringLiteral("4");
    // The values go in by position: component id, quantity, waste, notes. Numbers stay as the text
    // the user typed, with a decimal comma, and are read as numbers when checked, summed up or
    // sent.
    form.lines = {{QStringLiteral("c1"), QStringLiteral("2"), QStringLiteral("10"), QString()}};
    return form;
}

} // namespace

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end of this same file; without that include its meta-object code is missing at link time.
class TestProductBomRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: cardTexts_data fills the table, then cardTexts runs once for
    // each row. Renaming one of the two without the other breaks the pair, and the QFETCH names
    // must match the column names as well.
    void cardTexts_data();
    void cardTexts();
    void opening_data();
    void opening();
    void defaultsAndLoadedRecipe();
    void components();
    void summary_data();
    void summary();
    void saveChecks_data();
    void saveChecks();
    void questionAndBody();
};

void TestProductBomRules::cardTexts_data()
{
    // The recipe is kept as JSON text and parsed in the test body. Qt Test stores a char literal
    // streamed into a row as a QString, so the text columns have to be declared as QString.
    QTest::addColumn<QString>("bom");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("productLine");
    QTest::addColumn<QString>("detail");

    // The long keys bomName and bomCode are read here, and itemCount is taken as given since there
    // is no items array. The unit after the output quantity comes from the product, and a cost of
    // 150 is written as ₺150,00.
    QTest::newRow("current with count and cost")
        << R"({"bomName":"Ana","bomCode":"R1","status":"ACTIVE","outputQuantity":2,"itemCount":3,"estimatedMaterialCost":150})"
        << true << "Ana"
        << "Aktif"
        << "MAS-1 • Masa • Güncel reçete"
        << "Reçete: R1 • Çıktı: 2 Adet • 3 bileşen • Tahmini malzeme: ₺150,00";
    // Without itemCount the four entries of items are counted, even though they are empty objects.
    // The missing output quantity is shown as 1, and with no cost the last part of the line is
    // left out instead of showing zero.
    QTest::newRow("archived history counted by its items")
        << R"({"name":"Eski","code":"R0","status":"ARCHIVED","items":[{},{},{},{}]})" << false << "Eski"
        << "Pasif"
        << "MAS-1 • Masa • Geçmiş reçete"
        << "Reçete: R0 • Çıktı: 1 Adet • 4 bileşen";
    // Fallbacks for an empty recipe: the title is built from the product name, a missing status
    // reads as active, the code becomes a dash, and the component count is 0.
    QTest::newRow("nothing given") << "{}" << false << "Masa Reçetesi"
                                   << "Aktif"
                                   << "MAS-1 • Masa • Geçmiş reçete"
                                   << "Reçete: - • Çıktı: 1 Adet • 0 bileşen";
}

void TestProductBomRules::cardTexts()
{
    QFETCH(QString, bom);
    QFETCH(bool, current);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QString, productLine);
    QFETCH(QString, detail);
    // The card rules take one entry holding the product, the recipe and the isCurrent flag side by
    // side. Whether a recipe is current comes from that flag and not from the recipe's own status.
    Json entry = Json::object();
    entry["product"] = kProduct;
    entry["bom"] = parsed(bom);
    entry["isCurrent"] = current;
    const ProductBomCardTexts texts = productBomCardTexts(entry);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.statusText, status);
    QCOMPARE(texts.productLine, productLine);
    QCOMPARE(texts.detailLine, detail);
    // "Aç" only on the current recipe and only with the manage right.
    QCOMPARE(productBomCardOpens(entry, true), current);
    // Without the manage right the card stays closed in every row, the current recipe included.
    QVERIFY(!productBomCardOpens(entry, false));
}

// Only a product without a recipe may start one; a read that failed otherwise never does.
void TestProductBomRules::opening_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<ProductBomOpening>("opening");

    // An empty items array is still a recipe: the answer carries data with a code, so the dialog
    // opens for update and not for a new one.
    QTest::newRow("recipe") << R"({"success":true,"data":{"code":"R1","items":[]}})" << ProductBomOpening::Update;
    // The two Create rows are both successful answers, one marked with empty and an empty object,
    // the other with null data and no mark. Success is what separates them from the failures
    // below.
    QTest::newRow("no recipe") << R"({"success":true,"empty":true,"data":{}})" << ProductBomOpening::Create;
    QTest::newRow("empty data") << R"({"success":true,"data":null})" << ProductBomOpening::Create;
    // A failed read says nothing about whether a recipe exists. Opening create mode on it could
    // start a second recipe over one that is there, so time-out, server error and network error
    // all end in Unreadable, with status code 0 as well as 500.
    QTest::newRow("time-out") << R"({"success":false,"statusCode":0,"code":"TIMEOUT"})"
                              << ProductBomOpening::Unreadable;
    QTest::newRow("server error") << R"({"success":false,"statusCode":500,"code":"SERVER_ERROR"})"
                                  << ProductBomOpening::Unreadable;
    QTest::newRow("offline without a copy")
        << R"({"success":false,"statusCode":0,"code":"NETWORK_ERROR"})" << ProductBomOpening::Unreadable;
}

void TestProductBomRules::opening()
{
    QFETCH(QString, answer);
    QFETCH(ProductBomOpening, opening);
    QCOMPARE(productBomOpening(ApiResult(parsed(answer))), opening);
}

void TestProductBomRules::defaultsAndLoadedRecipe()
{
    const ProductBomForm defaults = productBomDefaults(kProduct);
    QCOMPARE(defaults.code, QStringLiteral("MAS-1-RECETE"));
    QCOMPARE(defaults.name, QStringLiteral("Masa Reçetesi"));
    QCOMPARE(defaults.output, QStringLiteral("1"));
    QCOMPARE(defaults.status, QStringLiteral("ACTIVE"));
    // A product without a code is shown as "-", and the suffix "-RECETE" follows it, hence the two
    // dashes. A missing name is replaced by the word "Ürün" in the same way.
    QCOMPARE(productBomDefaults(parsed(R"({"id":"x"})")).code, QStringLiteral("--RECETE"));
    QCOMPARE(productBomDefaults(parsed(R"({"id":"x"})")).name, QStringLiteral("Ürün Reçetesi"));

    // One recipe covers several cases: a blank code, a decimal output, padded notes, a lower-case
    // status, and four items of which two cannot be used, one for its empty component id and one
    // for not being an object.
    const Json recipe = parsed(R"({"code":" ","name":"Yeni ad","outputQuantity":2.5,"notes":" not ","status":"draft",)"
                               R"("items":[{"componentProductId":"c1","quantity":3,"wasteRate":"2,5","notes":" a "},)"
                               R"({"componentProductId":""},"bad",{"componentProductId":"c9"}]})");
    const ProductBomForm loaded = productBomFormFrom(kProduct, recipe);
    QCOMPARE(loaded.code, QStringLiteral("MAS-1-RECETE")); // blank keeps the default
    QCOMPARE(loaded.name, QStringLiteral("Yeni ad"));
    QCOMPARE(loaded.output, QStringLiteral("2,5"));
    QCOMPARE(loaded.notes, QStringLiteral("not"));
    QCOMPARE(loaded.status, QStringLiteral("DRAFT")); // kept and sent back as it came
    // Of the four items c1 and c9 survive, in their old order. The unusable ones are skipped
    // without failing the load.
    QCOMPARE(loaded.lines.size(), std::size_t(2));
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas and hand QCOMPARE too many arguments.
    QCOMPARE(loaded.lines[0], (ProductBomLine{"c1", "3", "2,5", "a"}));
    // An item that names just its component gets quantity 1 and waste 0, so the line passes the
    // save checks as loaded.
    QCOMPARE(loaded.lines[1], (ProductBomLine{"c9", "1", "0", ""}));
    // The loaded status has to be among the choices, or the dialog could not show it; here it
    // stands last in the list.
    QCOMPARE(productBomStatusChoices(loaded.status).back().value, std::optional<QString>(QStringLiteral("DRAFT")));
}

void TestProductBomRules::components()
{
    const std::vector<Json> eligible = productBomEligible(products(), QStringLiteral("p1"));
    QStringList ids;
    for (const Json &product : eligible)
        ids.append(QString::fromStdString(jsonText(jsonMember(product, "id"))));
    // Not its own product, not a passive one, not one without id, and an id once.
    QCOMPARE(ids, (QStringList{"c1", "c2"}));
    // Giving just the id leaves the other fields at their defaults; the summary test shows such a
    // line as quantity 1 with 0 % waste.
    const std::vector<ProductBomLine> usesVida{{QStringLiteral("c1")}};
    // With nothing chosen and no lines yet, the first eligible product is taken. If the chosen one
    // is already on a line, as c1 is in the next check, the first free one follows, c2. Once both
    // are in use there is nothing to add and the answer is nullopt.
    QCOMPARE(productBomComponentToAdd(eligible, {}, std::nullopt), std::optional<QString>(QStringLiteral("c1")));
    QCOMPARE(productBomComponentToAdd(eligible, usesVida, QStringLiteral("c1")),
             std::optional<QString>(QStringLiteral("c2")));
    QCOMPARE(productBomComponentToAdd(eligible, {{QStringLiteral("c1")}, {QStringLiteral("c2")}}, std::nullopt),
             std::nullopt);
    QCOMPARE(productBomComponentLabel(eligible, QStringLiteral("c2")), QStringLiteral("TAH • Tahta"));
    // c3 is passive and so not in the eligible list; the label then falls back to a general text
    // instead of showing the id.
    QCOMPARE(productBomComponentLabel(eligible, QStringLiteral("c3")), QStringLiteral("Bileşen Ürün"));
}

void TestProductBomRules::summary_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("waste");
    QTest::addColumn<QString>("effective");
    QTest::addColumn<QString>("perOutput");

    // The effective quantity is 2 × (1 + 10 / 100) = 2,2, and divided by the output of 4 it gives
    // 0,55. ADT is the component's own unit, while "1 Adet" takes the unit of the finished
    // product.
    QTest::newRow("2 with 10 % for 4") << "4"
                                       << "2"
                                       << "10"
                                       << "2,2 ADT"
                                       << "1 Adet çıktı için 0,55 ADT";
    // The summary is live and sees half-typed forms, so an output of 0 must not lead to a division
    // by zero. The whole effective quantity is shown instead, and the empty output in the next row
    // is treated alike.
    QTest::newRow("output 0: per unit is the effective") << "0"
                                                         << "2"
                                                         << "10"
                                                         << "2,2 ADT"
                                                         << "1 Adet çıktı için 2,2 ADT";
    QTest::newRow("empty output") << ""
                                  << "2"
                                  << "10"
                                  << "2,2 ADT"
                                  << "1 Adet çıktı için 2,2 ADT";
    // Waste is added on top of the quantity: 1,5 × (1 + 100 / 100) = 3.
    QTest::newRow("waste 100 doubles") << "1"
                                       << "1,5"
                                       << "100"
                                       << "3 ADT"
                                       << "1 Adet çıktı için 3 ADT";
}

void TestProductBomRules::summary()
{
    QFETCH(QString, output);
    QFETCH(QString, quantity);
    QFETCH(QString, waste);
    QFETCH(QString, effective);
    QFETCH(QString, perOutput);
    ProductBomForm form = validForm();
    form.output = output;
    // The second line names c3, which the eligible list leaves out, so each row also covers a line
    // whose product cannot be looked up.
    form.lines = {{QStringLiteral("c1"), quantity, waste, QString()}, {QStringLiteral("c3")}};
    const ProductBomSummary shown = productBomSummary(form, kProduct, productBomEligible(products(), "p1"));
    QCOMPARE(shown.lineCount, QStringLiteral("2 kalem"));
    QCOMPARE(shown.lines[0].name, QStringLiteral("Vida"));
    QCOMPARE(shown.lines[0].effective, effective);
    QCOMPARE(shown.lines[0].perOutput, perOutput);
    // A component no longer offered (passive now) is named generically.
    QCOMPARE(shown.lines[1],
             (ProductBomSummaryLine{"Bileşen ürün", "-", "1 birim + %0 fire", "1 birim", shown.lines[1].perOutput}));
}

void TestProductBomRules::saveChecks_data()
{
    // Changes are written as small texts such as "output=0;lines=none", which saveChecks takes
    // apart. Several can be joined by a semicolon to see which check answers first.
    QTest::addColumn<QString>("change"); // field=value, applied to a valid form
    QTest::addColumn<QString>("title");  // "" when it may go

    QTest::newRow("valid") << ""
                           << "";
    QTest::newRow("blank code") << "code= "
                                << "Reçete Bilgilerini Tamamlayın";
    QTest::newRow("blank name") << "name="
                                << "Reçete Bilgilerini Tamamlayın";
    QTest::newRow("output 0") << "output=0"
                              << "Çıktı Miktarını Kontrol Edin";
    QTest::newRow("output empty") << "output="
                                  << "Çıktı Miktarını Kontrol Edin";
    QTest::newRow("output unreadable") << "output=1,500.5"
                                       << "Çıktı Miktarını Kontrol Edin";
    // Two commas cannot be read as a number. The title is the same as for a quantity of 0, so the
    // test body tells the two apart by the message.
    QTest::newRow("quantity unreadable on the second line") << "quantity2=1,2,5"
                                                            << "Bileşen Miktarını Kontrol Edin";
    QTest::newRow("no lines") << "lines=none"
                              << "Bileşen Ekleyin";
    QTest::newRow("quantity 0 on the second line") << "quantity2=0"
                                                   << "Bileşen Miktarını Kontrol Edin";
    // Both ends of the range count as valid: 0 and 100 pass, while 100,5 and -1 are refused. An
    // empty waste is refused too and not taken as 0.
    QTest::newRow("waste 100 accepted") << "waste=100"
                                        << "";
    QTest::newRow("waste 0 accepted") << "waste=0"
                                      << "";
    QTest::newRow("waste 100,5") << "waste=100,5"
                                 << "Fire Oranını Kontrol Edin";
    QTest::newRow("waste -1") << "waste=-1"
                              << "Fire Oranını Kontrol Edin";
    QTest::newRow("waste empty") << "waste="
                                 << "Fire Oranını Kontrol Edin";
    // In order: the output is told before the lines.
    QTest::newRow("output before lines") << "output=0;lines=none"
                                         << "Çıktı Miktarını Kontrol Edin";
}

void TestProductBomRules::saveChecks()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    ProductBomForm form = validForm();
    // A second valid line gives quantity2 something to change and proves that the check goes past
    // the first line.
    form.lines.push_back({QStringLiteral("c2"), QStringLiteral("1"), QStringLiteral("0"), QString()});
    // Skipping empty parts lets the "valid" row leave the form untouched. Parts apply from left to
    // right, so a row must not put quantity2 or waste after lines=none: the index would then point
    // into an empty list.
    for (const QString &part : change.split(u';', Qt::SkipEmptyParts)) {
        const QString field = part.section(u'=', 0, 0);
        // Takes everything after the first equals sign untrimmed, so "code= " really puts a blank
        // into the field.
        const QString value = part.section(u'=', 1);
        if (field == QLatin1String("code"))
            form.code = value;
        else if (field == QLatin1String("name"))
            form.name = value;
        else if (field == QLatin1String("output"))
            form.output = value;
        else if (field == QLatin1String("lines"))
            form.lines.clear();
        else if (field == QLatin1String("quantity2"))
            form.lines[1].quantity = value;
        else if (field == QLatin1String("waste"))
            form.lines[0].waste = value;
    }
    const std::optional<ProductBomProblem> problem = productBomProblem(form);
    // No problem is compared as an empty title, which equals the "" of the rows that may be saved.
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    if (problem && title == QLatin1String("Bileşen Miktarını Kontrol Edin")) {
        // The line is a zero-based index, so 1 means the second line, the one changed by
        // quantity2.
        QCOMPARE(problem->line, 1);
        QCOMPARE(problem->warning.message, change.endsWith(QLatin1String("=0"))
                                               ? QStringLiteral("Her bileşenin miktarı sıfırdan büyük olmalıdır.")
                                               : panelTypedNumberRefusal());
    }
    // A figure that does not read says how to write it.
    if (problem && change == QLatin1String("output=1,500.5"))
        QCOMPARE(problem->warning.message, panelTypedNumberRefusal());
}

void TestProductBomRules::questionAndBody()
{
    ProductBomForm form = validForm();
    // The blanks here and in the notes below must be gone from the body: the code is trimmed,
    // notes of nothing but blanks lose their key, and " cila " is sent as "cila".
    form.code = QStringLiteral(" MAS-1-RECETE ");
    form.output = QStringLiteral("2,5");
    form.notes = QStringLiteral("  ");
    form.lines.push_back({QStringLiteral("c2"), QStringLiteral("1,25"), QStringLiteral("0"), QStringLiteral(" cila ")});

    // The last argument says whether a recipe already exists: false asks about creating, true
    // about updating. The "2 bileşenli" in the text is the number of lines.
    const ProductBomQuestion create = productBomQuestion(form, kProduct, false);
    QCOMPARE(create.title, QStringLiteral("Ürün Reçetesi Oluştur"));
    QCOMPARE(create.text, QStringLiteral("Masa için 2 bileşenli reçete oluşturulacak. Bu reçete üretim ve maliyet "
                                         "hesaplarında kullanılabilir."));
    QCOMPARE(create.confirmLabel, QStringLiteral("Reçeteyi Oluştur"));
    const ProductBomQuestion update = productBomQuestion(form, kProduct, true);
    QCOMPARE(update.title, QStringLiteral("Ürün Reçetesini Güncelle"));
    QVERIFY(update.text.contains(QStringLiteral("güncellenecek")));
    QCOMPARE(update.confirmLabel, QStringLiteral("Reçeteyi Güncelle"));

    // Keys in this order; blank notes left out.
    QCOMPARE(QString::fromStdString(productBomBody(form).dump()),
             QStringLiteral(R"({"code":"MAS-1-RECETE","name":"Masa Reçetesi","outputQuantity":2.5,"status":"ACTIVE",)"
                            R"("items":[{"componentProductId":"c1","quantity":2.0,"wasteRate":10.0},)"
                            R"({"componentProductId":"c2","quantity":1.25,"wasteRate":0.0,"notes":"cila"}]})"));
}

KORVANE_TEST_APPLESS_MAIN(TestProductBomRules)

} // namespace tst_productbomrules
#include "tst_productbomrules.moc"
