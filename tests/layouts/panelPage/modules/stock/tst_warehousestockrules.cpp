// The warehouse stock dialog's decisions: which warehouse is read, how a
// balance row is read with its held product, the search, the four counts and
// the quantity texts.
#include "layouts/panelPage/modules/stock/warehouseStockRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_warehousestockrules {

using namespace korvane;

namespace {

// Takes the JSON as UTF-8 text, so the Turkish letters in the tables below reach the parser
// intact.
Json parsed(const QString &text) { return Json::parse(text.toStdString()); }

// Gives a JSON array as the vector of records that the stock functions take. "[]" gives an empty
// vector, which is how the tables say that no products are held.
std::vector<Json> listOf(const QString &text)
{
    // The array is held in a local because both iterators must come from the same object; two
    // separate calls to parsed would give a begin and an end of different arrays.
    const Json array = parsed(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Builds the expected line. The defaults are what a row with no texts must read as: "-" for name
// and code, an empty barcode and the unit "birim". A table row therefore spells out just the texts
// it is about.
WarehouseStockLine lineOf(double onHand, double reserved, double available, const QString &name = QStringLiteral("-"),
                          const QString &code = QStringLiteral("-"), const QString &barcode = {},
                          const QString &unit = QStringLiteral("birim"))
{
    WarehouseStockLine line;
    line.onHand = onHand;
    line.reserved = reserved;
    line.available = available;
    line.unit = unit;
    line.productName = name;
    line.productCode = code;
    line.barcode = barcode;
    return line;
}

// Rows as a search sees them: one with its own barcode, one named only by its
// product.
const QString kRows = QStringLiteral(
    R"([{"productId":"p1","productCode":"KLM-01","productName":"Tükenmez Kalem","barcode":"8690001112223","quantity":5},)"
    R"({"productId":"p2","quantity":0},)"
    R"({"productId":"p3","productCode":"İPK-9","productName":"İPEK ŞAL","quantity":2}])");
// Holds a product for p2 alone. The p2 row has no texts of its own, so its name, code and barcode
// must come from here, while p1 and p3 have to manage with what their rows carry.
const QString kProducts =
    QStringLiteral(R"([{"id":"p2","productCode":"DFT-2","productName":"Defter","barcode":"4006381333931"}])");

} // namespace

} // namespace tst_warehousestockrules
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed before it and opened again after it. It lets addColumn and QFETCH carry a
// WarehouseStockLine.
Q_DECLARE_METATYPE(korvane::WarehouseStockLine)
namespace tst_warehousestockrules {

// Qt Test pairs the slots by name: it runs x_data first to fill a table, then x once for each row
// of it. A new check needs both slots under matching names, and QFETCH must use the column names
// and types that the _data slot declared.
class TestWarehouseStockRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warehouseId_data();
    void warehouseId();
    void title_data();
    void title();
    void number_data();
    void number();
    void line_data();
    void line();
    void filter_data();
    void filter();
    void metrics_data();
    void metrics();
    void quantityText_data();
    void quantityText();
    void availableColor_data();
    void availableColor();
};

void TestWarehouseStockRules::warehouseId_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("id"); // "none" when none
    QTest::newRow("text id") << QStringLiteral(R"({"id":"w1"})") << QStringLiteral("w1");
    QTest::newRow("number id") << QStringLiteral(R"({"id":42})") << QStringLiteral("42");
    QTest::newRow("trimmed") << QStringLiteral(R"({"id":" w 2 "})") << QStringLiteral("w 2");
    QTest::newRow("missing: nothing to read") << QStringLiteral(R"({"name":"Depo"})") << QStringLiteral("none");
    QTest::newRow("blank: nothing to read") << QStringLiteral(R"({"id":"  "})") << QStringLiteral("none");
}

void TestWarehouseStockRules::warehouseId()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, id);
    // The id comes back as an optional. An empty one is turned into "none" so that both outcomes
    // fit in one text column; a blank id must end up here too, not as an empty text.
    QCOMPARE(warehouseStockId(parsed(warehouse)).value_or(QStringLiteral("none")), id);
}

void TestWarehouseStockRules::title_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("title");
    QTest::newRow("name") << QStringLiteral(R"({"name":"Merkez Depo","warehouseName":"Yan"})")
                          << QStringLiteral("Merkez Depo • Güncel Stok");
    QTest::newRow("blank name gives warehouseName")
        << QStringLiteral(R"({"name":" ","warehouseName":"Yan Depo"})") << QStringLiteral("Yan Depo • Güncel Stok");
    QTest::newRow("no name") << QStringLiteral(R"({"id":"w1"})") << QStringLiteral("- • Güncel Stok");
}

void TestWarehouseStockRules::title()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, title);
    QCOMPARE(warehouseStockTitle(parsed(warehouse)), title);
}

// The value column holds JSON source, not plain text. R"("2.5")" keeps its inner quotes and parses
// as a JSON string, while 12.25 without them parses as a number.
void TestWarehouseStockRules::number_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("number");
    QTest::newRow("number") << QStringLiteral("12.25") << 12.25;
    QTest::newRow("negative number") << QStringLiteral("-3") << -3.0;
    QTest::newRow("text with point") << QStringLiteral(R"("2.5")") << 2.5;
    QTest::newRow("text with blanks") << QStringLiteral(R"(" 7 ")") << 7.0;
    // The whole text is refused: the result is 0, neither 1 from the part before the comma nor
    // 1.5.
    QTest::newRow("text with comma does not read") << QStringLiteral(R"("1,5")") << 0.0;
    QTest::newRow("word") << QStringLiteral(R"("çok")") << 0.0;
    QTest::newRow("null") << QStringLiteral("null") << 0.0;
    QTest::newRow("boolean") << QStringLiteral("true") << 0.0;
    // Qt's own text-to-double conversion accepts "inf", so a successful conversion is not enough
    // here. An infinite quantity would also spoil on hand minus reserved.
    QTest::newRow("infinity text") << QStringLiteral(R"("inf")") << 0.0;
}

void TestWarehouseStockRules::number()
{
    QFETCH(QString, value);
    QFETCH(double, number);
    // QCOMPARE on doubles allows a small relative difference. That leaves no room around zero, so
    // the rows expecting 0.0 need exactly zero.
    QCOMPARE(warehouseStockNumber(parsed(value)), number);
}

void TestWarehouseStockRules::line_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("products");
    QTest::addColumn<WarehouseStockLine>("line");

    const QString none = QStringLiteral("[]");
    QTest::newRow("everything on the row") << QStringLiteral(
        R"({"productId":"p1","productCode":"K-1","productName":"Kalem","barcode":"869","unitName":"Adet",)"
        R"("unitCode":"C62","quantity":10,"reservedQuantity":"2.5","availableQuantity":7.5})")
                                           << none
                                           << lineOf(10, 2.5, 7.5, QStringLiteral("Kalem"), QStringLiteral("K-1"),
                                                     QStringLiteral("869"), QStringLiteral("Adet"));
    // On hand is taken from quantity, then balance, then onHand. Here balance gives 8 and the 99
    // is ignored; with nothing reserved, available is 8 - 0 = 8.
    QTest::newRow("balance when quantity is absent")
        << QStringLiteral(R"({"balance":8,"onHand":99})") << none << lineOf(8, 0, 8);
    QTest::newRow("balance when quantity is null")
        << QStringLiteral(R"({"quantity":null,"balance":"6"})") << none << lineOf(6, 0, 6);
    QTest::newRow("onHand last") << QStringLiteral(R"({"onHand":3})") << none << lineOf(3, 0, 3);
    // The choice of key depends on it being present and not null, not on whether its value reads
    // as a number. "x" is therefore chosen and counts as 0, and the balance of 8 is left alone.
    QTest::newRow("unreadable quantity does not fall back")
        << QStringLiteral(R"({"quantity":"x","balance":8})") << none << lineOf(0, 0, 0);
    QTest::newRow("no available: on hand minus reserved")
        << QStringLiteral(R"({"quantity":4,"reservedQuantity":4})") << none << lineOf(4, 4, 0);
    QTest::newRow("null available: on hand minus reserved")
        << QStringLiteral(R"({"quantity":4,"reservedQuantity":1,"availableQuantity":null})") << none << lineOf(4, 1, 3);
    // A stored 0 counts as a value, unlike the null in the row above: available stays 0 although 4
    // - 1 would give 3.
    QTest::newRow("available as stored, even when it disagrees")
        << QStringLiteral(R"({"quantity":4,"reservedQuantity":1,"availableQuantity":0})") << none << lineOf(4, 1, 0);
    // The code read by its name.
    QTest::newRow("unit code when no unit name")
        << QStringLiteral(R"({"unitName":" ","unitCode":"KGM"})") << none
        << lineOf(0, 0, 0, QStringLiteral("-"), QStringLiteral("-"), {}, QStringLiteral("Kg"));
    // p1 stands first in the list, so taking the first product instead of matching the id would
    // show as "Başka". The code ADT is expected unchanged, whereas KGM above becomes "Kg".
    QTest::newRow("the product fills the gaps")
        << QStringLiteral(R"({"productId":"p2","quantity":1})")
        << QStringLiteral(R"([{"id":"p1","productName":"Başka"},{"id":"p2","productName":"Defter","productCode":"D-2",)"
                          R"("barcode":"400638","unitCode":"ADT"}])")
        << lineOf(1, 0, 1, QStringLiteral("Defter"), QStringLiteral("D-2"), QStringLiteral("400638"),
                  QStringLiteral("ADT"));
    QTest::newRow("the product's name and code keys")
        << QStringLiteral(R"({"productId":"p2"})") << QStringLiteral(R"([{"id":"p2","name":"Silgi","code":"S-1"}])")
        << lineOf(0, 0, 0, QStringLiteral("Silgi"), QStringLiteral("S-1"));
    QTest::newRow("the row wins over the product")
        << QStringLiteral(R"({"productId":"p2","productName":"Satır Adı","unitName":"Paket"})")
        << QStringLiteral(R"([{"id":"p2","productName":"Ürün Adı","unitName":"Adet"}])")
        << lineOf(0, 0, 0, QStringLiteral("Satır Adı"), QStringLiteral("-"), {}, QStringLiteral("Paket"));
    // The row holds the text "7" and the product the number 7, so comparing the JSON values
    // directly would miss the match.
    QTest::newRow("numeric ids match as text")
        << QStringLiteral(R"({"productId":"7"})") << QStringLiteral(R"([{"id":7,"productName":"Yedi"}])")
        << lineOf(0, 0, 0, QStringLiteral("Yedi"));
    // Neither side has an id here. If two missing ids counted as equal, the row would wrongly take
    // the name "Kimsesiz".
    QTest::newRow("no productId: no product, even one without id")
        << QStringLiteral(R"({"quantity":1})") << QStringLiteral(R"([{"productName":"Kimsesiz"}])") << lineOf(1, 0, 1);
    QTest::newRow("no unit anywhere reads birim")
        << QStringLiteral(R"({"productId":"p2"})") << QStringLiteral(R"([{"id":"p2","productName":"Defter"}])")
        << lineOf(0, 0, 0, QStringLiteral("Defter"));
}

void TestWarehouseStockRules::line()
{
    QFETCH(QString, row);
    QFETCH(QString, products);
    QFETCH(WarehouseStockLine, line);
    const Json record = parsed(row);
    const std::vector<Json> held = listOf(products);
    // The product is looked up among the held ones first, and the result, found or not, goes into
    // the reading of the row.
    const WarehouseStockLine read = warehouseStockLine(record, warehouseStockProduct(record, held));
    // Compared field by field, so a failure names the field that differs.
    QCOMPARE(read.productName, line.productName);
    QCOMPARE(read.productCode, line.productCode);
    QCOMPARE(read.barcode, line.barcode);
    QCOMPARE(read.unit, line.unit);
    QCOMPARE(read.onHand, line.onHand);
    QCOMPARE(read.reserved, line.reserved);
    QCOMPARE(read.available, line.available);
}

// The expected names are listed in the order of kRows, since filtering must keep the order of the
// lines.
void TestWarehouseStockRules::filter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");

    const QStringList all{QStringLiteral("Tükenmez Kalem"), QStringLiteral("Defter"), QStringLiteral("İPEK ŞAL")};
    QTest::newRow("empty keeps all, in order") << QString() << all;
    QTest::newRow("blanks keep all") << QStringLiteral("   ") << all;
    QTest::newRow("name, any case") << QStringLiteral(" KALEM ") << QStringList{QStringLiteral("Tükenmez Kalem")};
    QTest::newRow("code") << QStringLiteral("dft") << QStringList{QStringLiteral("Defter")};
    // The digits sit inside 4006381333931, which is on the product and not on the p2 row, so the
    // search has to work on the joined line.
    QTest::newRow("part of a barcode only the product holds")
        << QStringLiteral("381333") << QStringList{QStringLiteral("Defter")};
    // The locale-free lower case of İ is an i followed by a combining dot, so simply lowering both
    // sides would not find "ipek" in "İPEK".
    QTest::newRow("dotted capital I found by i") << QStringLiteral("ipek") << QStringList{QStringLiteral("İPEK ŞAL")};
    QTest::newRow("Turkish letters are not folded") << QStringLiteral("sal") << QStringList{};
    QTest::newRow("Turkish letters match themselves")
        << QStringLiteral("şal") << QStringList{QStringLiteral("İPEK ŞAL")};
    // The line itself keeps an empty barcode; the dash belongs to the searched text, which for p3
    // ends in "şal -".
    QTest::newRow("a missing barcode reads -") << QStringLiteral("şal -") << QStringList{QStringLiteral("İPEK ŞAL")};
    // The searched text runs code, name, barcode, so "kalem 869" spans the end of the name and the
    // start of 8690001112223.
    QTest::newRow("code, name and barcode joined with spaces")
        << QStringLiteral("kalem 869") << QStringList{QStringLiteral("Tükenmez Kalem")};
    QTest::newRow("nothing matches") << QStringLiteral("zımba") << QStringList{};
}

void TestWarehouseStockRules::filter()
{
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    const std::vector<WarehouseStockLine> lines = warehouseStockLines(listOf(kRows), listOf(kProducts));
    QStringList found;
    for (const WarehouseStockLine &line : warehouseStockFiltered(lines, search))
        found.append(line.productName);
    QCOMPARE(found, names);
}

void TestWarehouseStockRules::metrics_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("no rows") << QStringLiteral("[]") << QStringList{"0", "0 kalem", "0 kalem", "0 kalem"};
    // Available works out as 3, 0, -1, 0 and 0.001. Four rows have more than zero on hand, two
    // have something reserved, and three have nothing usable: the fully reserved one, the negative
    // one and the one stored as 0.
    QTest::newRow("mixed") << QStringLiteral(
        R"([{"quantity":5,"reservedQuantity":2},{"quantity":4,"reservedQuantity":4},)"
        R"({"quantity":-1},{"quantity":3,"availableQuantity":0},{"quantity":0.001}])")
                           << QStringList{"5", "4 kalem", "2 kalem", "3 kalem"};
    QTest::newRow("zero on hand is not positive, zero available is unusable")
        << QStringLiteral(R"([{"quantity":0}])") << QStringList{"1", "0 kalem", "0 kalem", "1 kalem"};
}

void TestWarehouseStockRules::metrics()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, values);
    const std::vector<WarehouseStockMetric> metrics = warehouseStockMetrics(warehouseStockLines(listOf(rows), {}));
    // QCOMPARE leaves the function when it fails, so this must come before the loop, which reads
    // four entries by index.
    QCOMPARE(int(metrics.size()), 4);
    // Labels, colors and the values column are matched by position, so the order of the four
    // counts is checked as well.
    const QStringList labels{QStringLiteral("Stok Kalemi"), QStringLiteral("Pozitif Stok"),
                             QStringLiteral("Rezerve Olan"), QStringLiteral("Kullanılamayan")};
    const QList<quint32> colors{0xFF3B82F6, 0xFF10B981, 0xFFF59E0B, 0xFFF43F5E};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(metrics[std::size_t(i)].label, labels[i]);
        QCOMPARE(metrics[std::size_t(i)].value, values[i]);
        QCOMPARE(metrics[std::size_t(i)].color, colors[i]);
    }
}

void TestWarehouseStockRules::quantityText_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");
    // The quantities are written as doubles because Qt Test checks each value's type against its
    // column; a plain 12 would be an int.
    QTest::newRow("whole") << 12.0 << QStringLiteral("12 Adet");
    // 2.504 rounds to 2.50, and the trailing zero is then dropped, leaving "2,5".
    QTest::newRow("two decimals at most") << 2.504 << QStringLiteral("2,5 Adet");
    QTest::newRow("no grouping") << 12345.75 << QStringLiteral("12345,75 Adet");
    QTest::newRow("negative") << -3.0 << QStringLiteral("-3 Adet");
    // -0.001 rounds to zero at two decimals, and the minus sign must go with it, or the text would
    // read "-0 Adet".
    QTest::newRow("a tiny negative rest is zero") << -0.001 << QStringLiteral("0 Adet");
}

void TestWarehouseStockRules::quantityText()
{
    QFETCH(double, quantity);
    QFETCH(QString, text);
    QCOMPARE(warehouseStockQuantityText(quantity, QStringLiteral("Adet")), text);
}

// Zero is the boundary: anything above it takes the color of the positive stock count, while zero
// and below share the color of the reserved count.
void TestWarehouseStockRules::availableColor_data()
{
    QTest::addColumn<double>("available");
    QTest::addColumn<quint32>("color");
    QTest::newRow("some") << 0.5 << quint32(0xFF10B981);
    QTest::newRow("none") << 0.0 << quint32(0xFFF59E0B);
    QTest::newRow("short") << -2.0 << quint32(0xFFF59E0B);
}

void TestWarehouseStockRules::availableColor()
{
    QFETCH(double, available);
    QFETCH(quint32, color);
    QCOMPARE(warehouseStockAvailableColor(available), color);
}

KORVANE_TEST_GUILESS_MAIN(TestWarehouseStockRules)

} // namespace tst_warehousestockrules
#include "tst_warehousestockrules.moc"
