// The stock transfer dialog's decisions: what it offers, where it starts, the warehouse cards,
// the refusals in their order, the confirmation text and the transfer's arguments.
#include "layouts/panelPage/modules/stock/stockTransferRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_stocktransferrules {

using namespace korvane;

namespace {

// Turns a JSON array into the record list the rules take. The array is kept in a variable so that
// both iterators belong to one parsed value.
std::vector<Json> rows(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The records vary in spelling on purpose: p1 has its type in lower case, p2 and p3 use the short
// keys code, name and type, and p3 has a blank status and "-" as its unit. A blank status counts
// as active and "-" counts as no unit.
const std::vector<Json> kProducts = rows(R"([
  {"id":"p0","productCode":"HZ-1","productName":"Montaj Hizmeti","productType":"SERVICE"},
  {"id":"p1","productCode":"VD-10","productName":"Vida M10","productType":"stock","unitName":"ADET"},
  {"id":"p2","code":"SM-10","name":"Somun M10","type":"STOCK","status":"PASSIVE"},
  {"id":"p3","code":"PL-1","name":"Pul","type":"STOCK","status":" ","unitCode":"-"}
])");

// The archived w0 comes first, so "the first warehouse" has to mean the first active one. A
// missing status and a lower-case "active" both count as active, and w2 carries its name under
// another key.
const std::vector<Json> kWarehouses = rows(R"([
  {"id":"w0","name":"Eski Depo","status":"ARCHIVED"},
  {"id":"w1","name":"Merkez Depo"},
  {"id":"w2","warehouseName":"Ankara Depo","status":"active"},
  {"id":"w3","name":"İzmir Depo","status":"PASSIVE"}
])");

QStringList labelsOf(const std::vector<FormChoice> &choices)
{
    QStringList labels;
    for (const FormChoice &choice : choices)
        labels.append(choice.label + u'=' + choice.value.value_or(QStringLiteral("<none>")));
    return labels;
}

// A form that passes the checks against the balances used below: p1 from w1 to w2, with cost,
// reference and note left blank. Tests change the part they are about and leave the rest valid.
StockTransferForm validForm(const QString &quantity = QStringLiteral("1"))
{
    StockTransferForm form;
    form.productId = QStringLiteral("p1");
    form.sourceId = QStringLiteral("w1");
    form.targetId = QStringLiteral("w2");
    form.quantity = quantity;
    return form;
}

using Optional = std::optional<QString>;

} // namespace

// These tests call the rule functions directly with literal lists, without a dialog or a server. A
// slot with a _data partner runs once for each of its rows.
class TestStockTransferRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersOnlyActiveStock();
    void canOpen_data();
    void canOpen();
    void startsWithFirstTwoWarehouses();
    void targetAfterSource_data();
    void targetAfterSource();
    void quantities_data();
    void quantities();
    void cards_data();
    void cards();
    void refusals_data();
    void refusals();
    void confirmText_data();
    void confirmText();
    void sourceRowsStandInForTheHeldPage();
    void request_data();
    void request();
};

void TestStockTransferRules::offersOnlyActiveStock()
{
    // The service p0 and the passive p2 drop out, while p3 stays in spite of its blank status. Its
    // label is built from the short keys.
    QCOMPARE(labelsOf(stockTransferProductChoices(kProducts)),
             QStringList({QStringLiteral("VD-10 • Vida M10=p1"), QStringLiteral("PL-1 • Pul=p3")}));
    QCOMPARE(labelsOf(stockTransferSourceChoices(kWarehouses)),
             QStringList({QStringLiteral("Merkez Depo=w1"), QStringLiteral("Ankara Depo=w2")}));
    // The target list is the source list without the chosen source.
    QCOMPARE(labelsOf(stockTransferTargetChoices(kWarehouses, QStringLiteral("w1"))),
             QStringList({QStringLiteral("Ankara Depo=w2")}));
}

// The first row meets every condition, and each later row breaks exactly one, so a failure points
// at the condition concerned.
void TestStockTransferRules::canOpen_data()
{
    QTest::addColumn<QString>("products");
    QTest::addColumn<QString>("warehouses");
    QTest::addColumn<bool>("opens");

    QTest::newRow("stock product, two active") << R"([{"id":"p1","productType":"STOCK"}])"
                                               << R"([{"id":"w1"},{"id":"w2","status":"ACTIVE"}])" << true;
    // w1 has no status and counts as active, so the passive w2 leaves one warehouse where two are
    // needed.
    QTest::newRow("second warehouse passive") << R"([{"id":"p1","productType":"STOCK"}])"
                                              << R"([{"id":"w1"},{"id":"w2","status":"PASSIVE"}])" << false;
    QTest::newRow("only a service product") << R"([{"id":"p1","productType":"SERVICE"}])"
                                            << R"([{"id":"w1"},{"id":"w2"}])" << false;
    QTest::newRow("stock product passive") << R"([{"id":"p1","productType":"STOCK","status":"PASSIVE"}])"
                                           << R"([{"id":"w1"},{"id":"w2"}])" << false;
}

void TestStockTransferRules::canOpen()
{
    QFETCH(QString, products);
    QFETCH(QString, warehouses);
    QFETCH(bool, opens);
    QCOMPARE(stockTransferCanOpen(rows(qPrintable(products)), rows(qPrintable(warehouses))), opens);
    // The warning takes no arguments: one text covers a missing product and a missing warehouse
    // alike.
    QCOMPARE(stockTransferNotReadyWarning(),
             (FormWarning{QStringLiteral("Transfer İçin Hazırlık Gerekli"),
                          QStringLiteral("Depolar arası transfer için en az bir stok ürünü ve iki aktif depo "
                                         "gereklidir.")}));
}

void TestStockTransferRules::startsWithFirstTwoWarehouses()
{
    // The first records of both lists are unusable, a service and an archived warehouse. The form
    // must start from the first usable ones, p1 and w1, with w2 as the next active warehouse for
    // the target.
    const StockTransferForm form = stockTransferInitialForm(kProducts, kWarehouses);
    QCOMPARE(form.productId, Optional(QStringLiteral("p1")));
    QCOMPARE(form.sourceId, Optional(QStringLiteral("w1")));
    QCOMPARE(form.targetId, Optional(QStringLiteral("w2")));
    QCOMPARE(form.quantity, QStringLiteral("1"));
    QVERIFY(form.unitCost.isEmpty() && form.externalReference.isEmpty() && form.note.isEmpty());
}

void TestStockTransferRules::targetAfterSource_data()
{
    QTest::addColumn<Optional>("source");
    QTest::addColumn<Optional>("target");
    QTest::addColumn<Optional>("after");

    // Source and target are both w2, so the target falls to the first other active warehouse, w1,
    // and skips the archived w0.
    QTest::newRow("B as source turns target to A") << Optional("w2") << Optional("w2") << Optional("w1");
    // The target w1 already differs from the source, so it is left alone.
    QTest::newRow("other target kept") << Optional("w2") << Optional("w1") << Optional("w1");
    // With w1 as the sole warehouse nothing is left to aim at, and the target becomes empty
    // instead of staying equal to the source.
    QTest::newRow("no other active warehouse") << Optional("w1") << Optional("w1") << Optional();
}

void TestStockTransferRules::targetAfterSource()
{
    QFETCH(Optional, source);
    QFETCH(Optional, target);
    QFETCH(Optional, after);
    // The row's name selects the one-warehouse list, so renaming the row means changing it here
    // too. With the shared list the same input would give w2 instead of an empty target.
    const std::vector<Json> warehouses =
        QTest::currentDataTag() == QByteArray("no other active warehouse") ? rows(R"([{"id":"w1"}])") : kWarehouses;
    QCOMPARE(stockTransferTargetAfterSource(warehouses, source, target), after);
}

void TestStockTransferRules::quantities_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<double>("onHand");
    QTest::addColumn<double>("reserved");
    QTest::addColumn<double>("available");

    // Subtracting would give 10 - 2 = 8, but the row states 5 and that figure is used.
    QTest::newRow("available held wins over on hand minus reserved")
        << R"({"quantity":10,"reservedQuantity":2,"availableQuantity":5})" << 10.0 << 2.0 << 5.0;
    // Numbers held as text are read with a point as the decimal sign: 10.5 - 2 = 8.5.
    QTest::newRow("no available: on hand minus reserved")
        << R"({"quantity":"10.5","reservedQuantity":"2"})" << 10.5 << 2.0 << 8.5;
    // A null counts as absent, so the next key is tried. The balance of 7 comes before onHand,
    // whose 9 is ignored.
    QTest::newRow("null quantity falls to balance")
        << R"({"quantity":null,"balance":7,"onHand":9})" << 7.0 << 0.0 << 7.0;
    QTest::newRow("then onHand") << R"({"onHand":9})" << 9.0 << 0.0 << 9.0;
    // Stored text is not read like typed input: a comma makes it unreadable here and it counts as
    // 0, while the form's quantity accepts the comma.
    QTest::newRow("comma text counts as 0") << R"({"quantity":"4,5"})" << 0.0 << 0.0 << 0.0;
    // A null available quantity must not be taken as 0; it is worked out as 3 - 0 = 3.
    QTest::newRow("null available is not held") << R"({"quantity":3,"availableQuantity":null})" << 3.0 << 0.0 << 3.0;
}

void TestStockTransferRules::quantities()
{
    QFETCH(QString, row);
    QFETCH(double, onHand);
    QFETCH(double, reserved);
    QFETCH(double, available);
    const StockTransferQuantities read = stockTransferQuantities(Json::parse(row.toStdString()));
    QCOMPARE(read.onHand, onHand);
    QCOMPARE(read.reserved, reserved);
    QCOMPARE(read.available, available);
    // With no row at all, the three figures are zero. Callers that must tell "no row" from "none
    // left" use stockTransferSourceUnknown().
    const StockTransferQuantities none = stockTransferQuantities(std::nullopt);
    QCOMPARE(none.onHand + none.reserved + none.available, 0.0);
}

void TestStockTransferRules::cards_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sourceEstimate");
    QTest::addColumn<QString>("targetEstimate");

    // The source would end at 3 - 5 = -2 and is shown as 0, while the target still gains the full
    // amount: 4,5 + 5 = 9,5. The card just estimates; refusing the quantity is the job of
    // stockTransferProblem().
    QTest::newRow("5 from 3 on hand: source floors at 0") << "5"
                                                          << "w1"
                                                          << "w2"
                                                          << "Transfer sonrası tahmini stok: 0 KOLI"
                                                          << "Transfer sonrası tahmini stok: 9,5 ADET";
    // 3 - 1,25 = 1,75 at the source and 4,5 + 1,25 = 5,75 at the target, each in the unit of its
    // own card.
    QTest::newRow("comma quantity") << "1,25"
                                    << "w1"
                                    << "w2"
                                    << "Transfer sonrası tahmini stok: 1,75 KOLI"
                                    << "Transfer sonrası tahmini stok: 5,75 ADET";
    QTest::newRow("zero: no estimate") << "0"
                                       << "w1"
                                       << "w2"
                                       << ""
                                       << "";
    // Text that is not a number gives the same blank estimate as zero, so the cards stay quiet
    // while the user is still typing.
    QTest::newRow("unreadable: no estimate") << "abc"
                                             << "w1"
                                             << "w2"
                                             << ""
                                             << "";
}

void TestStockTransferRules::cards()
{
    QFETCH(QString, quantity);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, sourceEstimate);
    QFETCH(QString, targetEstimate);
    // Source row: its own unit; target row: no unit, so the product's.
    const std::vector<Json> balances = rows(R"([
      {"warehouseId":"w1","productId":"p1","quantity":3,"reservedQuantity":3,"unitName":"KOLI"},
      {"warehouseId":"w2","productId":"p1","quantity":4.5,"reservedQuantity":1,"availableQuantity":3.5,"unitName":"-"}
    ])");
    const StockTransferLists lists{kProducts, kWarehouses, balances};
    StockTransferForm form = validForm(quantity);
    form.sourceId = source;
    form.targetId = target;

    // All 3 on hand are reserved, which leaves 0 available and turns the positive flag off. The
    // estimate still starts from the 3 on hand.
    const StockTransferCard from = stockTransferCard(StockTransferSide::Source, form, lists);
    QCOMPARE(from,
             (StockTransferCard{QStringLiteral("Kaynak Depo"), QStringLiteral("Merkez Depo"), QStringLiteral("3 KOLI"),
                                QStringLiteral("3 KOLI"), QStringLiteral("0 KOLI"), false, sourceEstimate}));
    // The unit "-" in the row counts as none, so the card falls back to ADET from the product.
    const StockTransferCard to = stockTransferCard(StockTransferSide::Target, form, lists);
    QCOMPARE(to,
             (StockTransferCard{QStringLiteral("Hedef Depo"), QStringLiteral("Ankara Depo"), QStringLiteral("4,5 ADET"),
                                QStringLiteral("1 ADET"), QStringLiteral("3,5 ADET"), true, targetEstimate}));
}

// A change is a list of key=value parts split by semicolons and applied to a valid form. An empty
// title means that the form must pass.
void TestStockTransferRules::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Ürün, kaynak depo ve hedef depo seçmelisiniz.");
    const QString quantity = QStringLiteral("Transfer miktarı sıfırdan büyük olmalıdır.");
    const QString cost = QStringLiteral("Birim maliyet boş bırakılabilir veya sıfırdan büyük/eşit olmalıdır.");
    QTest::newRow("no product") << "product="
                                << "Eksik Bilgi" << missing;
    // Rows with two faults fix the order of the checks: missing choices come first, then equal
    // warehouses, then the quantity and then the cost.
    QTest::newRow("no target, even with bad quantity") << "target=;quantity=0"
                                                       << "Eksik Bilgi" << missing;
    QTest::newRow("same warehouse before quantity") << "target=w1;quantity=0"
                                                    << "Depoları Kontrol Edin"
                                                    << "Kaynak depo ile hedef depo farklı olmalıdır.";
    QTest::newRow("quantity 0") << "quantity=0"
                                << "Miktarı Kontrol Edin" << quantity;
    QTest::newRow("quantity negative") << "quantity=-2"
                                       << "Miktarı Kontrol Edin" << quantity;
    // Text that cannot be read gets the message about typing numbers, not the one about the
    // allowed range.
    QTest::newRow("quantity text") << "quantity=abc"
                                   << "Miktarı Kontrol Edin" << panelTypedNumberRefusal();
    // The comma is the decimal sign here, so mixed separators are refused instead of being guessed
    // at.
    QTest::newRow("quantity written the English way") << "quantity=1,234.5"
                                                      << "Miktarı Kontrol Edin" << panelTypedNumberRefusal();
    // A blank quantity counts as not above zero and gets the range message, unlike unreadable
    // text. The negative cost goes unmentioned because the quantity is checked first.
    QTest::newRow("bad quantity before bad cost") << "quantity=;cost=-1"
                                                  << "Miktarı Kontrol Edin" << quantity;
    QTest::newRow("cost negative") << "cost=-0,5"
                                   << "Birim Maliyeti Kontrol Edin" << cost;
    QTest::newRow("cost text") << "cost=x"
                               << "Birim Maliyeti Kontrol Edin" << panelTypedNumberRefusal();
    QTest::newRow("cost zero passes") << "cost=0"
                                      << ""
                                      << "";
    // A cost of spaces is the same as no cost, which is allowed.
    QTest::newRow("cost blank passes") << "cost=   "
                                       << ""
                                       << "";
    // The limit is 8 - 3 = 5, and a transfer of exactly that much passes.
    QTest::newRow("available 5: 5 passes") << "quantity=5"
                                           << ""
                                           << "";
    QTest::newRow("available 5: 5,01 refused")
        << "quantity=5,01"
        << "Yetersiz Kullanılabilir Stok"
        << "Kaynak depoda 5 ADET kullanılabilir stok var. 5,01 birim transfer edilemez.";
    // The balances hold no row for p3, so even 500 is not refused here: unknown stock is not the
    // same as none.
    QTest::newRow("no row held for the source: server decides") << "product=p3;quantity=500"
                                                                << ""
                                                                << "";
}

void TestStockTransferRules::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // Source w1 holds 8 with 3 reserved: 5 available.
    const std::vector<Json> balances =
        rows(R"([{"warehouseId":"w1","productId":"p1","quantity":8,"reservedQuantity":3,"unitName":"ADET"}])");
    const StockTransferLists lists{kProducts, kWarehouses, balances};
    StockTransferForm form = validForm();
    // Applies the row's parts one by one, so a single row can carry several faults.
    for (const QString &part : change.split(u';')) {
        const QString key = part.section(u'=', 0, 0);
        // Takes everything after the first equals sign; "target=" therefore gives an empty value.
        const QString value = part.section(u'=', 1);
        // For product and target an empty value means no choice. Quantity and cost keep the raw
        // text, since a blank there has a meaning of its own.
        const Optional id = value.isEmpty() ? Optional() : Optional(value);
        if (key == QStringLiteral("product"))
            form.productId = id;
        else if (key == QStringLiteral("target"))
            form.targetId = id;
        else if (key == QStringLiteral("quantity"))
            form.quantity = value;
        else if (key == QStringLiteral("cost"))
            form.unitCost = value;
    }
    const std::optional<FormWarning> problem = stockTransferProblem(form, lists);
    if (title.isEmpty()) {
        // The conditional keeps the failure text from reading an optional that holds nothing.
        QVERIFY2(!problem, qPrintable(problem ? problem->title : QString()));
        return;
    }
    // Ends the test when no problem was found, before the lines below read its fields.
    QVERIFY(problem);
    QCOMPARE(problem->title, title);
    QCOMPARE(problem->message, message);
}

void TestStockTransferRules::confirmText_data()
{
    QTest::addColumn<QString>("balances");
    QTest::addColumn<QString>("text");

    // Available is 8 - 0,5 = 7,5, and the unit comes from the row's unitCode, as the row has no
    // unitName.
    QTest::newRow("held row")
        << R"([{"warehouseId":"w1","productId":"p1","quantity":8,"reservedQuantity":0.5,"unitCode":"KG"}])"
        << "Vida M10 ürününden 2,5 birim Merkez Depo deposundan Ankara Depo deposuna aktarılacak. Kaynak depoda şu "
           "anda 7,5 KG kullanılabilir stok bulunuyor. Bu işlem iki ayrı stok hareketi oluşturur ve depo "
           "bakiyelerini anında değiştirir.";
    // Without a row nothing is known of the source: never "0 available".
    QTest::newRow("no row: unknown, the server decides")
        << "[]"
        << "Vida M10 ürününden 2,5 birim Merkez Depo deposundan Ankara Depo deposuna aktarılacak. Kaynak depodaki "
           "kullanılabilir stok bilinmiyor; stok yetmezse transfer sunucu tarafından engellenir. Bu işlem iki ayrı "
           "stok hareketi oluşturur ve depo bakiyelerini anında değiştirir.";
}

void TestStockTransferRules::confirmText()
{
    QFETCH(QString, balances);
    QFETCH(QString, text);
    const std::vector<Json> held = rows(qPrintable(balances));
    const StockTransferLists lists{kProducts, kWarehouses, held};
    // The typed 2,5 keeps its comma in the text, and the balance is written the same way.
    QCOMPARE(stockTransferConfirmText(validForm(QStringLiteral("2,5")), lists), text);
    // Unknown records are named by their role; a product without a unit is counted in "birim".
    StockTransferForm unknown = validForm(QStringLiteral("2"));
    unknown.productId = QStringLiteral("p3");
    // w9 is in no list, while w3 is listed but passive; both are named by their role. Neither data
    // row holds p3 at w9, so the text says "unknown" in both runs.
    unknown.sourceId = QStringLiteral("w9");
    unknown.targetId = QStringLiteral("w3");
    QCOMPARE(stockTransferConfirmText(unknown, lists),
             QStringLiteral("Pul ürününden 2 birim Kaynak depo deposundan Hedef depo deposuna aktarılacak. Kaynak "
                            "depodaki kullanılabilir stok bilinmiyor; stok yetmezse transfer sunucu tarafından "
                            "engellenir. Bu işlem iki ayrı stok hareketi oluşturur ve depo bakiyelerini anında "
                            "değiştirir."));
}

// The held balances are one page over all warehouses; the source's own rows, read by the dialog,
// stand in for a row that page left out. A held row still comes first.
void TestStockTransferRules::sourceRowsStandInForTheHeldPage()
{
    // The held page knows w2 alone, so it says nothing about the source w1.
    const std::vector<Json> held = rows(R"([{"warehouseId":"w2","productId":"p1","quantity":1}])");
    // The first row belongs to the same warehouse but to another product, and its 50 must not
    // count. The second gives 4 - 1 = 3 available.
    const std::vector<Json> read = rows(R"([{"warehouseId":"w1","productId":"p0","quantity":50},
        {"warehouseId":"w1","productId":"p1","quantity":4,"reservedQuantity":1,"unitName":"ADET"}])");
    const StockTransferForm form = validForm(QStringLiteral("5"));
    // While the source is unknown, the quantity of 5 raises no problem; the same form is refused
    // once the rows that were read are added.
    QVERIFY(stockTransferSourceUnknown(form, {kProducts, kWarehouses, held}));
    QVERIFY(!stockTransferProblem(form, {kProducts, kWarehouses, held}));

    // The fourth list holds the rows read for the source. Leaving it out, as above, means that
    // none were read.
    const StockTransferLists withRead{kProducts, kWarehouses, held, read};
    QVERIFY(!stockTransferSourceUnknown(form, withRead));
    const std::optional<FormWarning> problem = stockTransferProblem(form, withRead);
    QVERIFY(problem);
    QCOMPARE(problem->message,
             QStringLiteral("Kaynak depoda 3 ADET kullanılabilir stok var. 5 birim transfer edilemez."));
    // The question and the card use the same fallback row as the check, so the three cannot
    // contradict each other.
    QVERIFY(stockTransferConfirmText(form, withRead).contains(QStringLiteral("Kaynak depoda şu anda 3 ADET")));
    QCOMPARE(stockTransferCard(StockTransferSide::Source, form, withRead).available, QStringLiteral("3 ADET"));

    const std::vector<Json> heldSource =
        rows(R"([{"warehouseId":"w1","productId":"p1","quantity":9,"unitName":"ADET"}])");
    // The held row has 9 available and the read one 3. The 5 passes, which shows that the held row
    // is the one used.
    QVERIFY(!stockTransferProblem(form, {kProducts, kWarehouses, heldSource, read}));
    // Nothing of the chosen source: unknown, whatever other warehouses hold.
    StockTransferForm other = form;
    other.sourceId = QStringLiteral("w2");
    other.targetId = QStringLiteral("w1");
    // With the sides swapped, w2 is the source and its held row of p1 makes it known.
    QVERIFY(!stockTransferSourceUnknown(other, withRead));
    other.productId = QStringLiteral("p3");
    // Neither list has a row of p3 at w2, so the rows of p1 there must not make it known.
    QVERIFY(stockTransferSourceUnknown(other, withRead));
}

// The hasCost column tells "no cost" apart from a cost of 0, which the sentCost column alone could
// not do.
void TestStockTransferRules::request_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("sentQuantity");
    QTest::addColumn<bool>("hasCost");
    QTest::addColumn<double>("sentCost");

    // Spaces around the typed quantity are ignored, and the commas become decimal points: 2.5 and
    // 12.75.
    QTest::newRow("comma quantity, comma cost") << " 2,5 "
                                                << "12,75" << 2.5 << true << 12.75;
    QTest::newRow("zero cost sent as 0") << "3"
                                         << "0" << 3.0 << true << 0.0;
    // Reading "-0" as a number can give a negative zero; the request must carry a plain 0.
    QTest::newRow("negative zero cost sent as 0") << "3"
                                                  << "-0" << 3.0 << true << 0.0;
    QTest::newRow("blank cost not sent") << "3"
                                         << "  " << 3.0 << false << 0.0;
}

void TestStockTransferRules::request()
{
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(double, sentQuantity);
    QFETCH(bool, hasCost);
    QFETCH(double, sentCost);
    StockTransferForm form = validForm(quantity);
    form.unitCost = cost;
    form.externalReference = QStringLiteral("  TR-1 ");
    form.note = QStringLiteral(" not ");
    const StockTransferRequest request = stockTransferRequest(form);
    QCOMPARE(request.productId, QStringLiteral("p1"));
    QCOMPARE(request.sourceWarehouseId, QStringLiteral("w1"));
    QCOMPARE(request.targetWarehouseId, QStringLiteral("w2"));
    QCOMPARE(request.quantity, sentQuantity);
    // A blank cost has to stay absent. Sending 0 instead would state a cost the user did not
    // enter.
    QCOMPARE(request.unitCost.has_value(), hasCost);
    if (hasCost) {
        QCOMPARE(*request.unitCost, sentCost);
        // Negative and positive zero compare as equal, so the comparison above cannot tell them
        // apart and the sign is checked on its own.
        QVERIFY(!std::signbit(*request.unitCost));
    }
    // As typed: the controller trims and drops blanks.
    QCOMPARE(request.externalReference, QStringLiteral("  TR-1 "));
    QCOMPARE(request.note, QStringLiteral(" not "));
}

KORVANE_TEST_MAIN(TestStockTransferRules)

} // namespace tst_stocktransferrules
#include "tst_stocktransferrules.moc"
