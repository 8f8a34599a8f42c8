// The cost analysis screen's decisions: method labels and explanations, the figures behind a
// cost, the search over the valuation, the tiles, a row, the cost panel and the snapshot body.
#include "layouts/panelPage/modules/finance/costAnalysisRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_costanalysisrules {

using namespace korvane;

} // namespace tst_costanalysisrules
// Q_DECLARE_METATYPE specialises a Qt template, so it has to stand at global scope. That is why
// the test namespace is closed above and opened again below. QFETCH can read the tiles and row
// columns back only once their types are known to the meta-type system.
Q_DECLARE_METATYPE(korvane::CostValuationTiles)
Q_DECLARE_METATYPE(korvane::CostValuationRowTexts)
namespace tst_costanalysisrules {

namespace {

// Shared by the search, tiles and row tables. The plain string sits at index 3, so p4 is at index
// 4, and the row table picks its items by these positions. Inserting or removing an entry means
// adjusting those indices and the expected id lists.
const Json kValuation = Json::parse(R"({
  "asOf":"2026-03-31",
  "totalInventoryValue":4250.5,
  "items":[
    {"productId":"p1","productCode":"ABC-01","productName":"Kağıt A4","method":"WEIGHTED_AVERAGE","quantity":10,
     "unitCost":"12.5","inventoryValue":"125"},
    {"productId":"p2","productCode":"KLM","productName":"Zımba abc Teli","method":"ZERO","quantity":0},
    "not a row",
    {"productId":"p3","productCode":"XYZ","productName":"Toner","method":"BOM_ESTIMATE"},
    {"productId":"p4","productName":"İnce Kalem","method":"PURCHASE_PRICE"}
  ]})");

// Reduces a search result to its productId values in result order, so one list comparison checks
// both which rows were kept and how they are ordered.
QStringList codesOf(const std::vector<Json> &items)
{
    QStringList codes;
    for (const Json &item : items)
        codes.append(toQString(jsonText(jsonMember(item, "productId"))));
    return codes;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, and Qt Test runs that slot
// once per row. A column name must match the name given to QFETCH, and its type must match
// exactly.
class TestCostAnalysisRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void methodTexts_data();
    void methodTexts();
    void detailLabels_data();
    void detailLabels();
    void detailValues_data();
    void detailValues();
    void search_data();
    void search();
    void tiles_data();
    void tiles();
    void row_data();
    void row();
    // Has no data slot, so it runs once on a single full analysis.
    void panelKeepsTheServersOrder();
    void panelWithoutDetails_data();
    void panelWithoutDetails();
    void snapshotBody_data();
    void snapshotBody();
    void inputDate_data();
    void inputDate();
};

void TestCostAnalysisRules::methodTexts_data()
{
    QTest::addColumn<Json>("method");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("explanation");

    // Expected for four rows below: ZERO itself, an unknown method, a missing one and a blank one.
    // They share this sentence, while their labels differ.
    const QString zero = QStringLiteral("Ürün için henüz güvenilir maliyet kaynağı oluşmadı. Maliyetli alış veya "
                                        "stok hareketi oluştuğunda hesap otomatik güncellenir.");
    QTest::newRow("weighted average") << Json("WEIGHTED_AVERAGE") << QStringLiteral("Ağırlıklı Ortalama")
                                      << QStringLiteral("Birim maliyet stok hareketlerindeki maliyetli giriş ve "
                                                        "çıkışların ağırlıklı ortalamasından hesaplanır.");
    // Blanks are trimmed and case is ignored, so "  bom_estimate " is treated as BOM_ESTIMATE.
    QTest::newRow("recipe, lower case with blanks")
        << Json("  bom_estimate ") << QStringLiteral("Reçete Tahmini")
        << QStringLiteral("Henüz yeterli maliyetli stok hareketi olmadığı için birim maliyet aktif ürün reçetesinin "
                          "malzeme maliyetinden tahmin edilir.");
    QTest::newRow("purchase price") << Json("Purchase_Price") << QStringLiteral("Alış Fiyatı")
                                    << QStringLiteral("Stok hareketi veya reçete maliyeti bulunmadığı için ürün "
                                                      "kartındaki alış fiyatı referans alınır.");
    QTest::newRow("zero") << Json("ZERO") << QStringLiteral("Maliyet Oluşmadı") << zero;
    // An unknown method keeps its trimmed text as the label, so the user still sees what the
    // server sent.
    QTest::newRow("unknown FIFO: its own name, the zero sentence") << Json(" FIFO ") << QStringLiteral("FIFO") << zero;
    QTest::newRow("missing") << Json() << QStringLiteral("-") << zero;
    QTest::newRow("blank") << Json("   ") << QStringLiteral("-") << zero;
}

// Both functions get the same raw value, so they have to normalise it alike. Otherwise a label
// could appear beside another method's explanation.
void TestCostAnalysisRules::methodTexts()
{
    QFETCH(Json, method);
    QFETCH(QString, label);
    QFETCH(QString, explanation);
    QCOMPARE(costMethodText(method), label);
    QCOMPARE(costMethodExplanation(method), explanation);
}

void TestCostAnalysisRules::detailLabels_data()
{
    // The rows pass plain literals, which Qt Test converts to QString as UTF-8. The column must
    // therefore stay a QString, and this source must stay UTF-8 for the Turkish labels to compare
    // equal.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");

    QTest::newRow("costedQuantity") << "costedQuantity"
                                    << "Maliyetlenmiş Miktar";
    QTest::newRow("costedValue") << "costedValue"
                                 << "Maliyetlenmiş Toplam Değer";
    QTest::newRow("inboundQuantity") << "inboundQuantity"
                                     << "Toplam Giriş Miktarı";
    QTest::newRow("inboundValue") << "inboundValue"
                                  << "Toplam Giriş Değeri";
    QTest::newRow("costedInboundQuantity") << "costedInboundQuantity"
                                           << "Maliyetli Giriş Miktarı";
    QTest::newRow("costedInboundValue") << "costedInboundValue"
                                        << "Maliyetli Giriş Değeri";
    QTest::newRow("bomMaterialCost") << "bomMaterialCost"
                                     << "Reçete Malzeme Toplamı";
    QTest::newRow("bomOutputQuantity") << "bomOutputQuantity"
                                       << "Reçete Çıktı Miktarı";
    QTest::newRow("purchasePrice") << "purchasePrice"
                                   << "Ürün Kartı Alış Fiyatı";
    QTest::newRow("currencyCode") << "currencyCode"
                                  << "Para Birimi";
    // A key without a label falls back to the key text, so a new detail from the server is still
    // listed instead of dropped.
    QTest::newRow("unknown key shown as itself") << "scrapValue"
                                                 << "scrapValue";
    // Differs from purchasePrice only in its first letter and gets no label. Method names ignore
    // case, but detail keys do not.
    QTest::newRow("keys compare exactly") << "PurchasePrice"
                                          << "PurchasePrice";
}

void TestCostAnalysisRules::detailLabels()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QCOMPARE(costDetailLabel(key), label);
}

// The key decides how a value is written: as text for the currency code, as lira for amounts,
// otherwise as a plain number. Numbers may arrive as JSON numbers or as text.
void TestCostAnalysisRules::detailValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("currency as text") << "currencyCode" << Json(" TRY ") << "TRY";
    QTest::newRow("currency missing") << "currencyCode" << Json() << "-";
    // Money uses a dot for thousands and a comma with two decimals: 1500.5 becomes ₺1.500,50.
    QTest::newRow("a value as money") << "costedValue" << Json(1500.5) << "₺1.500,50";
    QTest::newRow("a value given as text") << "inboundValue" << Json("250.25") << "₺250,25";
    // The key is unknown, but it contains "value" when case is ignored, and that is enough to show
    // 10 as ₺10,00.
    QTest::newRow("unknown key with VALUE in capitals: money") << "scrapVALUE" << Json(10) << "₺10,00";
    // This key and bomMaterialCost do not contain "value", so the rule has to recognise them as
    // money in some other way.
    QTest::newRow("purchase price as money") << "purchasePrice" << Json(12.5) << "₺12,50";
    QTest::newRow("recipe material as money") << "bomMaterialCost" << Json(7) << "₺7,00";
    // Plain numbers are not padded: 2.5 stays "2,5" and 12 stays "12", whereas money would show
    // two decimals.
    QTest::newRow("recipe output as a number") << "bomOutputQuantity" << Json(2.5) << "2,5";
    QTest::newRow("quantity as a number") << "costedQuantity" << Json(12) << "12";
    // Plain numbers are rounded to two decimals, so the text "3.456" becomes "3,46".
    QTest::newRow("unknown key: a number") << "lotCount" << Json("3.456") << "3,46";
    // An unreadable amount shows a dash and not ₺0,00, which would look like a real zero cost.
    QTest::newRow("money unreadable") << "costedValue" << Json("yok") << "-";
    QTest::newRow("number missing") << "inboundQuantity" << Json() << "-";
}

void TestCostAnalysisRules::detailValues()
{
    QFETCH(QString, key);
    QFETCH(Json, value);
    QFETCH(QString, shown);
    QCOMPARE(costDetailValue(key, value), shown);
}

void TestCostAnalysisRules::search_data()
{
    QTest::addColumn<Json>("valuation");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // Five entries give four ids, because the plain string in the list is skipped without
    // disturbing the order of the others.
    QTest::newRow("no search: every map row in order")
        << kValuation << QString() << QStringList{"p1", "p2", "p3", "p4"};
    QTest::newRow("blanks only count as none")
        << kValuation << QStringLiteral("   ") << QStringList{"p1", "p2", "p3", "p4"};
    // After trimming, "ABC" matches p1 through its code ABC-01 and p2 through the lower-case "abc"
    // in its name.
    QTest::newRow("ABC with blanks: code or name, any case")
        << kValuation << QStringLiteral("  ABC ") << QStringList{"p1", "p2"};
    QTest::newRow("by name") << kValuation << QStringLiteral("toner") << QStringList{"p3"};
    // Unicode's simple case folding does not map İ (U+0130) to i, so an ordinary case-insensitive
    // comparison would miss "İnce Kalem". The search has to fold this letter itself.
    QTest::newRow("Turkish capital İ") << kValuation << QStringLiteral("ince") << QStringList{"p4"};
    QTest::newRow("nothing matches") << kValuation << QStringLiteral("yok") << QStringList{};
    // An object under "items" gives no rows. Its values are not taken as if they were list
    // entries.
    QTest::newRow("items not a list") << Json::parse(R"({"items":{"a":1}})") << QString() << QStringList{};
    QTest::newRow("empty valuation") << Json::object() << QStringLiteral("abc") << QStringList{};
}

void TestCostAnalysisRules::search()
{
    QFETCH(Json, valuation);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QCOMPARE(codesOf(costValuationItems(valuation, search)), shown);
}

void TestCostAnalysisRules::tiles_data()
{
    QTest::addColumn<Json>("valuation");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("input");
    QTest::addColumn<CostValuationTiles>("tiles");

    // The shown count is 2 although the valuation holds four products. The second tile repeats the
    // number handed in, so it can follow the search, while the total still comes from the
    // valuation.
    QTest::newRow("the valuation's own date wins")
        << kValuation << 2 << QStringLiteral("2026-03-05")
        << CostValuationTiles{QStringLiteral("₺4.250,50"), QStringLiteral("2"), QStringLiteral("31.03.2026")};
    // A total of 0 is a real figure and shows as ₺0,00. The input date is trimmed before it is
    // turned into day.month.year.
    QTest::newRow("no date: the input's")
        << Json::parse(R"({"totalInventoryValue":0,"items":[]})") << 0 << QStringLiteral(" 2026-03-05 ")
        << CostValuationTiles{QStringLiteral("₺0,00"), QStringLiteral("0"), QStringLiteral("05.03.2026")};
    // An asOf of blanks counts as missing, and a total given as text is still read: "12.3" becomes
    // ₺12,30.
    QTest::newRow("blank date: the input's")
        << Json::parse(R"({"asOf":" ","totalInventoryValue":"12.3"})") << 1 << QStringLiteral("2026-01-02")
        << CostValuationTiles{QStringLiteral("₺12,30"), QStringLiteral("1"), QStringLiteral("02.01.2026")};
    // Without a total the tile shows a dash, which keeps a failed read apart from a stock worth
    // zero in the row above.
    QTest::newRow("failed read: no total")
        << Json::object() << 0 << QStringLiteral("2026-03-05")
        << CostValuationTiles{QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("05.03.2026")};
}

void TestCostAnalysisRules::tiles()
{
    QFETCH(Json, valuation);
    QFETCH(int, shown);
    QFETCH(QString, input);
    QFETCH(CostValuationTiles, tiles);
    QCOMPARE(costValuationTiles(valuation, shown, input), tiles);
}

void TestCostAnalysisRules::row_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<CostValuationRowTexts>("texts");

    // The expected texts are in field order: id, title, method label, quantity, unit cost and
    // inventory value.
    QTest::newRow("full row")
        << kValuation["items"][0]
        << CostValuationRowTexts{"p1", "ABC-01 • Kağıt A4", "Ağırlıklı Ortalama", "10", "₺12,50", "₺125,00"};
    // Index 4 is p4, since the plain string takes index 3. A missing code leaves its side of the
    // bullet empty, while missing figures turn into dashes.
    QTest::newRow("no code: the place stays empty")
        << kValuation["items"][4] << CostValuationRowTexts{"p4", " • İnce Kalem", "Alış Fiyatı", "-", "-", "-"};
    // A missing name becomes a dash, unlike a missing code, and a missing id stays empty. Negative
    // money puts the minus before the currency sign: -3 becomes -₺3,00.
    QTest::newRow("no id, no name, no method")
        << Json::parse(R"({"productCode":"K1","quantity":"2.5","unitCost":-3,"inventoryValue":-7.5})")
        << CostValuationRowTexts{"", "K1 • -", "-", "2,5", "-₺3,00", "-₺7,50"};
    // An id sent as a number is turned into text, so 42 gives "42".
    QTest::newRow("numeric id") << Json::parse(R"({"productId":42,"productCode":"N","productName":"Sayı"})")
                                << CostValuationRowTexts{"42", "N • Sayı", "-", "-", "-", "-"};
}

void TestCostAnalysisRules::row()
{
    QFETCH(Json, item);
    QFETCH(CostValuationRowTexts, texts);
    QCOMPARE(costValuationRowTexts(item), texts);
}

void TestCostAnalysisRules::panelKeepsTheServersOrder()
{
    // The detail keys are not in alphabetical order, so a JSON type or container that sorts its
    // keys anywhere on the way to the panel makes this test fail.
    const Json analysis = Json::parse(R"({"productCode":"ABC-01","productName":"Kağıt A4","method":"bom_estimate",
      "quantity":4,"unitCost":2.5,"inventoryValue":10,
      "details":{"purchasePrice":3,"bomOutputQuantity":2,"scrapValue":1.5,"currencyCode":"TRY","bomMaterialCost":5}})");

    const CostPanelTexts texts = costPanelTexts(analysis);

    QCOMPARE(texts.title, QStringLiteral("ABC-01 • Kağıt A4"));
    QCOMPARE(texts.methodLine, QStringLiteral("Maliyet yöntemi: Reçete Tahmini"));
    QCOMPARE(texts.quantity, QStringLiteral("4"));
    QCOMPARE(texts.unitCost, QStringLiteral("₺2,50"));
    QCOMPARE(texts.value, QStringLiteral("₺10,00"));
    // Lines follow the order of the keys in the input. The unlabelled scrapValue keeps its place
    // between the known ones and shows as money because its key contains "Value".
    const std::vector<CostDetailLine> expected = {
        {QStringLiteral("Ürün Kartı Alış Fiyatı"), QStringLiteral("₺3,00")},
        {QStringLiteral("Reçete Çıktı Miktarı"), QStringLiteral("2")},
        {QStringLiteral("scrapValue"), QStringLiteral("₺1,50")},
        {QStringLiteral("Para Birimi"), QStringLiteral("TRY")},
        {QStringLiteral("Reçete Malzeme Toplamı"), QStringLiteral("₺5,00")},
    };
    QVERIFY(texts.details == expected);
    // The analysis gave the method in lower case, and the panel must still end up with the
    // sentence of the upper-case name.
    QCOMPARE(texts.explanation, costMethodExplanation(Json("BOM_ESTIMATE")));
}

void TestCostAnalysisRules::panelWithoutDetails_data()
{
    QTest::addColumn<Json>("analysis");
    QTest::newRow("no details") << Json::parse(R"({"productName":"Toner"})");
    // A list has no keys to label, so it yields no lines instead of two unnamed ones.
    QTest::newRow("details a list") << Json::parse(R"({"details":[1,2]})");
    QTest::newRow("details empty") << Json::parse(R"({"details":{}})");
}

void TestCostAnalysisRules::panelWithoutDetails()
{
    QFETCH(Json, analysis);
    const CostPanelTexts texts = costPanelTexts(analysis);
    QVERIFY(texts.details.empty());
    // None of the three inputs has a method, so the prefix stays and the label falls back to a
    // dash.
    QCOMPARE(texts.methodLine, QStringLiteral("Maliyet yöntemi: -"));
}

void TestCostAnalysisRules::snapshotBody_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a day, trimmed") << QStringLiteral(" 2026-03-31 ") << QByteArray(R"({"asOf":"2026-03-31"})");
    // Without a date the body must still be an object. A default-constructed JSON value would dump
    // as "null", not "{}".
    QTest::newRow("blank: empty body") << QStringLiteral("  ") << QByteArray("{}");
    QTest::newRow("none: empty body") << QString() << QByteArray("{}");
}

void TestCostAnalysisRules::snapshotBody()
{
    QFETCH(QString, date);
    QFETCH(QByteArray, body);
    // Comparing the dumped bytes also proves that asOf is the sole member and that a blank date
    // leaves it out.
    QCOMPARE(QByteArray::fromStdString(costSnapshotBody(date).dump()), body);
}

void TestCostAnalysisRules::inputDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    // Must equal the day that inputDate() passes as today, or the fallback rows fail.
    const QDate fallback(2026, 3, 5);
    QTest::newRow("a day") << QStringLiteral("2025-12-31") << QDate(2025, 12, 31);
    QTest::newRow("with blanks") << QStringLiteral(" 2025-01-02 ") << QDate(2025, 1, 2);
    QTest::newRow("empty: today") << QString() << fallback;
    QTest::newRow("day.month.year is not read: today") << QStringLiteral("31.12.2025") << fallback;
    // The text has the right shape, but February has no 30th, so it falls back to today and does
    // not roll over into March.
    QTest::newRow("impossible day: today") << QStringLiteral("2025-02-30") << fallback;
}

void TestCostAnalysisRules::inputDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    // Today is handed in as an argument, so the result does not depend on the clock of the machine
    // running the test.
    QCOMPARE(costInputDate(text, QDate(2026, 3, 5)), day);
}

// The class has Q_OBJECT inside a .cpp, so its moc output is included at the end, where the class
// is already defined.
KORVANE_TEST_GUILESS_MAIN(TestCostAnalysisRules)

} // namespace tst_costanalysisrules
#include "tst_costanalysisrules.moc"
