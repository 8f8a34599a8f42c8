// The stock movement dialog's decisions: the offered types, the sign of the quantity, the hint,
// where the form starts, the one refusal and the body with its optional keys.
#include "layouts/panelPage/modules/stock/stockMovementRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_stockmovementrules {

using namespace korvane;

namespace {

// Turns JSON text into the record vector the rules take. The text must be an array; "[]" gives an
// empty vector.
std::vector<Json> rows(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Sets only the two ids and leaves the other fields at the defaults of the struct. The refusal and
// body tests start here and then overwrite what their row is about.
StockMovementForm validForm()
{
    StockMovementForm form;
    form.productId = QStringLiteral("p1");
    form.warehouseId = QStringLiteral("w1");
    return form;
}

QStringList labelsOf(const std::vector<FormChoice> &choices)
{
    QStringList labels;
    for (const FormChoice &choice : choices)
        labels.append(choice.label + u'=' + choice.value.value_or(QStringLiteral("<none>")));
    return labels;
}

} // namespace

// Calls the rule functions directly with plain values, without a dialog, a server or a workspace.
// Apart from the list of offered types, each rule has a table of named rows and one short body
// that runs them, so a new case is normally just a new row.
class TestStockMovementRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredTypesInOrder();
    void signedQuantity_data();
    void signedQuantity();
    void hintByType_data();
    void hintByType();
    void effectiveType_data();
    void effectiveType();
    void initialForm_data();
    void initialForm();
    void choices_data();
    void choices();
    void refusal_data();
    void refusal();
    void body_data();
    void body();
};

void TestStockMovementRules::offeredTypesInOrder()
{
    // The order counts as well as the content, because the comparison runs over whole lists and
    // the combo's first entries depend on it.
    QCOMPARE(labelsOf(stockMovementTypeChoices()),
             QStringList({QStringLiteral("Açılış=OPENING"), QStringLiteral("Alış / Stok Girişi=PURCHASE"),
                          QStringLiteral("Satış / Stok Çıkışı=SALE"), QStringLiteral("İade Giriş=RETURN_IN"),
                          QStringLiteral("İade Çıkış=RETURN_OUT"), QStringLiteral("Düzeltme=ADJUSTMENT"),
                          QStringLiteral("Üretim Giriş=PRODUCTION_IN"),
                          QStringLiteral("Üretim Çıkış=PRODUCTION_OUT")}));
}

// Three groups of types: exits end up negative and entries positive whatever sign was typed, while
// an adjustment goes through untouched. So 5 and -5 both leave as -5 for a SALE, and -3 becomes 3
// for a PURCHASE.
void TestStockMovementRules::signedQuantity_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("sent");

    QTest::newRow("sale 5 goes out") << "SALE" << 5.0 << -5.0;
    QTest::newRow("sale -5 stays out") << "SALE" << -5.0 << -5.0;
    QTest::newRow("return out") << "RETURN_OUT" << 2.0 << -2.0;
    QTest::newRow("production out") << "PRODUCTION_OUT" << 1.5 << -1.5;
    // The sign rule also knows the two transfer codes, although the dialog does not offer them and
    // effectiveType turns a transfer into OPENING.
    QTest::newRow("transfer out") << "TRANSFER_OUT" << 4.0 << -4.0;
    QTest::newRow("purchase -3 comes in") << "PURCHASE" << -3.0 << 3.0;
    QTest::newRow("opening") << "OPENING" << -10.0 << 10.0;
    QTest::newRow("return in") << "RETURN_IN" << -1.0 << 1.0;
    QTest::newRow("production in") << "PRODUCTION_IN" << -7.25 << 7.25;
    QTest::newRow("transfer in") << "TRANSFER_IN" << -4.0 << 4.0;
    // An adjustment can correct the stock either way, so both signs are tried and both must
    // survive.
    QTest::newRow("adjustment -2.5 as typed") << "ADJUSTMENT" << -2.5 << -2.5;
    QTest::newRow("adjustment 2.5 as typed") << "ADJUSTMENT" << 2.5 << 2.5;
}

void TestStockMovementRules::signedQuantity()
{
    QFETCH(QString, type);
    QFETCH(double, typed);
    QFETCH(double, sent);
    QCOMPARE(stockMovementSignedQuantity(type, typed), sent);
}

void TestStockMovementRules::hintByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("exit");

    // The type code serves as row name and as input, so a failing row names the type at once.
    for (const char *type : {"SALE", "RETURN_OUT", "PRODUCTION_OUT"})
        QTest::newRow(type) << QString::fromLatin1(type) << true;
    // ADJUSTMENT gets the entry hint even though its sign is kept as typed, so the hint does not
    // follow the same grouping as the sign.
    for (const char *type : {"OPENING", "PURCHASE", "RETURN_IN", "ADJUSTMENT", "PRODUCTION_IN"})
        QTest::newRow(type) << QString::fromLatin1(type) << false;
}

void TestStockMovementRules::hintByType()
{
    QFETCH(QString, type);
    QFETCH(bool, exit);
    QCOMPARE(stockMovementHint(type),
             exit ? QStringLiteral("Çıkış hareketlerinde miktarı pozitif yazabilirsiniz; Korvane API için otomatik "
                                   "eksiye çevrilir.")
                  : QStringLiteral("Giriş hareketlerinde miktarı pozitif girin."));
}

// Whatever the combo hands over, the result must be one of the offered codes. No choice, a
// transfer and an unknown code each fall back to OPENING.
void TestStockMovementRules::effectiveType_data()
{
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QString>("type");

    QTest::newRow("cleared choice") << std::optional<QString>() << "OPENING";
    QTest::newRow("offered type kept") << std::optional<QString>(QStringLiteral("SALE")) << "SALE";
    // TRANSFER_IN has a sign rule of its own, yet it is replaced here, because being known to the
    // sign rule does not make a type offered.
    QTest::newRow("transfer is not offered") << std::optional<QString>(QStringLiteral("TRANSFER_IN")) << "OPENING";
    QTest::newRow("unknown code") << std::optional<QString>(QStringLiteral("LOSS")) << "OPENING";
}

void TestStockMovementRules::effectiveType()
{
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QString, type);
    QCOMPARE(stockMovementEffectiveType(chosen), type);
}

// The first four columns are the input, the last three the expected start. There is no column for
// a warehouse preset, so the warehouse in these rows comes from the list alone.
void TestStockMovementRules::initialForm_data()
{
    QTest::addColumn<QString>("products");
    QTest::addColumn<QString>("warehouses");
    QTest::addColumn<std::optional<QString>>("productPreset");
    QTest::addColumn<std::optional<QString>>("typePreset");
    QTest::addColumn<std::optional<QString>>("productId");
    QTest::addColumn<std::optional<QString>>("warehouseId");
    QTest::addColumn<QString>("type");

    const QString twoProducts = R"([{"id":"p1","productName":"Vida"},{"id":"p2","name":"Somun"}])";
    const QString oneWarehouse = R"([{"id":"w1","name":"Merkez"}])";
    const std::optional<QString> none;
    QTest::newRow("no presets: first of each, opening")
        << twoProducts << oneWarehouse << none << none << std::optional<QString>(QStringLiteral("p1"))
        << std::optional<QString>(QStringLiteral("w1")) << "OPENING";
    // The preset p2 must win over the first product p1, and the warehouse without a preset still
    // falls back to w1 independently of it.
    QTest::newRow("balance card exit preset")
        << twoProducts << oneWarehouse << std::optional<QString>(QStringLiteral("p2"))
        << std::optional<QString>(QStringLiteral("SALE")) << std::optional<QString>(QStringLiteral("p2"))
        << std::optional<QString>(QStringLiteral("w1")) << "SALE";
    // With nothing to choose from, both ids stay without a value instead of becoming empty
    // strings. The type does not depend on the lists and is still OPENING.
    QTest::newRow("empty lists: nothing chosen") << "[]"
                                                 << "[]" << none << none << none << none << "OPENING";
    // A record without an id could not be sent, so the start moves on to the first one that has an
    // id, here p9.
    QTest::newRow("first row without id is passed over")
        << R"([{"productName":"Kimliksiz"},{"id":"p9","productName":"Civata"}])" << oneWarehouse << none << none
        << std::optional<QString>(QStringLiteral("p9")) << std::optional<QString>(QStringLiteral("w1")) << "OPENING";
    // A preset of two spaces must not be taken as an id. It is treated like a missing one, and the
    // first product p1 is chosen.
    QTest::newRow("blank preset counts as none")
        << twoProducts << oneWarehouse << std::optional<QString>(QStringLiteral("  ")) << none
        << std::optional<QString>(QStringLiteral("p1")) << std::optional<QString>(QStringLiteral("w1")) << "OPENING";
}

void TestStockMovementRules::initialForm()
{
    QFETCH(QString, products);
    QFETCH(QString, warehouses);
    QFETCH(std::optional<QString>, productPreset);
    QFETCH(std::optional<QString>, typePreset);
    QFETCH(std::optional<QString>, productId);
    QFETCH(std::optional<QString>, warehouseId);
    QFETCH(QString, type);

    StockMovementPresets presets;
    presets.productId = productPreset;
    presets.movementType = typePreset;
    // The temporary byte arrays live until the end of this whole statement, so the pointers given
    // to rows() stay valid while the text is parsed.
    const StockMovementForm form =
        stockMovementInitialForm(presets, rows(products.toUtf8().constData()), rows(warehouses.toUtf8().constData()));
    QCOMPARE(form.productId, productId);
    QCOMPARE(form.warehouseId, warehouseId);
    QCOMPARE(form.movementType, type);
    // Quantity, cost and note start the same in each row, whatever the presets and lists say.
    QCOMPARE(form.quantity, QStringLiteral("1"));
    QCOMPARE(form.unitCost, QString());
    QCOMPARE(form.note, QString());
}

void TestStockMovementRules::choices_data()
{
    QTest::addColumn<bool>("warehouses");
    QTest::addColumn<QString>("records");
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QStringList>("labels");

    const std::optional<QString> none;
    // The label comes from productName, else from name, and a record with neither shows "-" but
    // remains selectable as p3. Neither the INCOME type nor the PASSIVE status removes a row.
    QTest::newRow("products by name keys, any type and status")
        << false
        << R"([{"id":"p1","productName":"Vida","productType":"INCOME","status":"PASSIVE"},{"id":"p2","name":"Somun"},{"id":"p3"}])"
        << none << QStringList({"Vida=p1", "Somun=p2", "-=p3"});
    // A choice needs an id as its value, so the named record without one disappears from the list.
    QTest::newRow("product without id left out")
        << false << R"([{"productName":"Kimliksiz"},{"id":"p1","productName":"Vida"}])" << none
        << QStringList({"Vida=p1"});
    // An id that is not in the list gets an entry of its own in first place, with the id in its
    // label, so the combo can show a preset it has no record for.
    QTest::newRow("unlisted preset product on top")
        << false << R"([{"id":"p1","productName":"Vida"}])" << std::optional<QString>(QStringLiteral("p7"))
        << QStringList({"Listede olmayan ürün (p7)=p7", "Vida=p1"});
    // The chosen w2 is in the list, so no extra entry is added for it and the order stays as
    // delivered.
    QTest::newRow("warehouses by name, else warehouseName, any status")
        << true << R"([{"id":"w1","name":"Merkez","status":"ARCHIVED"},{"id":"w2","warehouseName":"Ankara"}])"
        << std::optional<QString>(QStringLiteral("w2")) << QStringList({"Merkez=w1", "Ankara=w2"});
    // The extra entry does not need a filled list: with no warehouses at all, the preset is the
    // only choice.
    QTest::newRow("unlisted preset warehouse on top") << true << "[]" << std::optional<QString>(QStringLiteral("w5"))
                                                      << QStringList({"Listede olmayan depo (w5)=w5"});
}

void TestStockMovementRules::choices()
{
    QFETCH(bool, warehouses);
    QFETCH(QString, records);
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QStringList, labels);
    const std::vector<Json> list = rows(records.toUtf8().constData());
    // The flag picks the function under test, since both take the records and the chosen id in the
    // same form and answer with the same kind of list.
    QCOMPARE(labelsOf(warehouses ? stockMovementWarehouseChoices(list, chosen)
                                 : stockMovementProductChoices(list, chosen)),
             labels);
}

// breakWhat names the id to damage, and an empty one leaves the form whole. Only the title is
// listed as expected result, because the test body derives the message from it.
void TestStockMovementRules::refusal_data()
{
    QTest::addColumn<QString>("breakWhat");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitCost");
    QTest::addColumn<QString>("title"); // empty: accepted

    const QString missing = QStringLiteral("Eksik Bilgi");
    const QString quantity = QStringLiteral("Miktarı Kontrol Edin");
    const QString cost = QStringLiteral("Birim Maliyeti Kontrol Edin");
    QTest::newRow("valid") << ""
                           << "1"
                           << ""
                           << "";
    QTest::newRow("decimal comma") << ""
                                   << "2,5"
                                   << ""
                                   << "";
    QTest::newRow("three decimals after a comma") << ""
                                                  << "1,500"
                                                  << ""
                                                  << "";
    QTest::newRow("negative") << ""
                              << "-5"
                              << ""
                              << "";
    QTest::newRow("zero") << ""
                          << "0"
                          << "" << missing;
    QTest::newRow("zero with comma") << ""
                                     << "0,0"
                                     << "" << missing;
    // "-0" is read as a number and still counts as zero, so the minus does not get it past the
    // rule.
    QTest::newRow("minus zero") << ""
                                << "-0"
                                << "" << missing;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << missing;
    // Blanks alone count as nothing typed. They give the missing-data warning, not the one for
    // text that cannot be read.
    QTest::newRow("blanks") << ""
                            << "   "
                            << "" << missing;
    // Typed but not a number: said so, never read another way.
    QTest::newRow("thousands point and comma") << ""
                                               << "1.234,5"
                                               << ""
                                               << "";
    // Only acceptance is checked in this row, not the number that the text becomes.
    QTest::newRow("thousands point alone is not 1.5") << ""
                                                      << "1.500"
                                                      << ""
                                                      << "";
    // Several points are fine as long as each is followed by a group of three digits, and a
    // leading minus does not disturb the grouping.
    QTest::newRow("two thousands points") << ""
                                          << "-1.500.000"
                                          << ""
                                          << "";
    QTest::newRow("written the English way") << ""
                                             << "1,234.5"
                                             << "" << quantity;
    // Something was typed, but it holds no digit. This is therefore an unreadable quantity and not
    // a missing one.
    QTest::newRow("only a minus") << ""
                                  << "-"
                                  << "" << quantity;
    QTest::newRow("words") << ""
                           << "beş"
                           << "" << quantity;
    // Two things are wrong at once here. The missing warehouse has to be reported first, and the
    // unreadable quantity does not get a warning of its own.
    QTest::newRow("missing warehouse before an unread quantity") << "warehouse"
                                                                 << "1,234.5"
                                                                 << "" << missing;
    QTest::newRow("no product") << "product"
                                << "1"
                                << "" << missing;
    // Here the id has a value, but an empty one. It must be refused like an id that was never set,
    // which the row before covers.
    QTest::newRow("blank product id") << "blankProduct"
                                      << "1"
                                      << "" << missing;
    QTest::newRow("no warehouse") << "warehouse"
                                  << "1"
                                  << "" << missing;
    QTest::newRow("cost with a comma") << ""
                                       << "1"
                                       << "12,75"
                                       << "";
    QTest::newRow("cost with a thousands point") << ""
                                                 << "1"
                                                 << "1.250,00"
                                                 << "";
    // The quantity is valid, so the refusal has to carry the cost's title and not the quantity's.
    QTest::newRow("cost written the English way") << ""
                                                  << "1"
                                                  << "1,250.00" << cost;
    QTest::newRow("cost in words") << ""
                                   << "1"
                                   << "on lira" << cost;
    // The cost is optional: three spaces count as no cost, whereas "on lira" is refused because
    // something was typed that is no number.
    QTest::newRow("blank cost is left out") << ""
                                            << "1"
                                            << "   "
                                            << "";
}

void TestStockMovementRules::refusal()
{
    QFETCH(QString, breakWhat);
    QFETCH(QString, quantity);
    QFETCH(QString, unitCost);
    QFETCH(QString, title);
    StockMovementForm form = validForm();
    form.quantity = quantity;
    form.unitCost = unitCost;
    // The damage is done after the valid form is built, so exactly one id differs from a form that
    // would be accepted.
    if (breakWhat == QLatin1String("product"))
        form.productId.reset();
    else if (breakWhat == QLatin1String("blankProduct"))
        form.productId = QString();
    else if (breakWhat == QLatin1String("warehouse"))
        form.warehouseId.reset();

    const std::optional<FormWarning> problem = stockMovementProblem(form);
    // Accepted rows end here, since there is no warning left to look into.
    if (title.isEmpty()) {
        QCOMPARE(problem, std::nullopt);
        return;
    }
    // Stops the test when no warning came back; the lines below read through the optional and need
    // a value in it.
    QVERIFY(problem);
    QCOMPARE(problem->title, title);
    // The missing-data title has a fixed sentence of its own, while the quantity and the cost
    // share one text for a number that cannot be read.
    const QString message = title == QStringLiteral("Eksik Bilgi")
                                ? QStringLiteral("Ürün, depo ve sıfırdan farklı miktar zorunludur.")
                                : panelTypedNumberRefusal();
    QCOMPARE(problem->message, message);
}

// The expected column holds the complete body as text, so a key that should have been left out
// fails a row just as a wrong value does.
void TestStockMovementRules::body_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitCost");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank cost and note left out")
        << "OPENING"
        << "1"
        << "  "
        << "   "
        << R"({"warehouseId":"w1","productId":"p1","movementType":"OPENING","quantityDelta":1.0})";
    // Three changes meet in one row: 5 becomes -5.0 for the sale, "12,75" becomes 12.75, and the
    // note loses its outer blanks but keeps the one between its words.
    QTest::newRow("sale signed, cost with comma, note trimmed")
        << "SALE"
        << "5"
        << "12,75"
        << "  Mağaza satışı "
        << R"({"warehouseId":"w1","productId":"p1","movementType":"SALE","quantityDelta":-5.0,"unitCost":12.75,"note":"Mağaza satışı"})";
    // A typed "0" is a real cost and is sent as 0.0. Only a blank field drops the key, so the two
    // cases must not be merged into one test for zero.
    QTest::newRow("purchase comes in, zero cost sent")
        << "PURCHASE"
        << "-3"
        << "0"
        << ""
        << R"({"warehouseId":"w1","productId":"p1","movementType":"PURCHASE","quantityDelta":3.0,"unitCost":0.0})";
    QTest::newRow("adjustment keeps the sign")
        << "ADJUSTMENT"
        << "-2,5"
        << ""
        << ""
        << R"({"warehouseId":"w1","productId":"p1","movementType":"ADJUSTMENT","quantityDelta":-2.5})";
}

void TestStockMovementRules::body()
{
    QFETCH(QString, type);
    QFETCH(QString, quantity);
    QFETCH(QString, unitCost);
    QFETCH(QString, note);
    QFETCH(QString, expected);
    // Type, quantity, cost and note are all overwritten below; only the ids w1 and p1 remain from
    // the valid form.
    StockMovementForm form = validForm();
    form.movementType = type;
    form.quantity = quantity;
    form.unitCost = unitCost;
    form.note = note;
    // The dumped text is compared, so the keys must come in the order warehouseId, productId,
    // movementType, quantityDelta, then unitCost and note if present. Whole quantities must keep
    // their decimal form, as in 1.0.
    QCOMPARE(QString::fromStdString(stockMovementBody(form).dump()), expected);
}

KORVANE_TEST_GUILESS_MAIN(TestStockMovementRules)

} // namespace tst_stockmovementrules
#include "tst_stockmovementrules.moc"
