// The stock and warehouse screens' decisions: tabs, header and row actions by the user's rights
// (with the module loading's tab correction), the balance and movement cards, the balance card's
// presets, and the warehouse card's status look, detail line, menu and questions.
#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/stock/stockModuleRules.h"
#include "layouts/panelPage/modules/stock/warehouseModuleRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_stockmodulerules {

using namespace korvane;

} // namespace tst_stockmodulerules
// Lets a test column hold this struct. Qt wants the macro at global scope, which is why the
// namespace is closed before it and opened again after, and it must stand ahead of the first
// addColumn() or QFETCH that names the type.
Q_DECLARE_METATYPE(tst_stockmodulerules::StockHeaderActions)
namespace tst_stockmodulerules {

namespace {

// Shortens the inline records. The text must be valid JSON, since a mistake in it fails in the
// parser and not in the rule under test.
Json parsed(const char *text) { return Json::parse(text); }

// The rules ask for each right through a callback, so a plain list of keys can stand in for a
// signed-in user and his company.
StockRights rightsFrom(const QStringList &granted)
{
    return stockRights([&](const QString &key) { return granted.contains(key); });
}

// The warehouse sync right is included here because this file also covers the warehouse card,
// which the stock screen's own tests do not.
const QStringList kEveryRight = {"inventory.product.read", "inventory.product.create", "inventory.product.update",
                                 "inventory.stock.read",   "inventory.stock.manage",   "inventory.transfer.manage",
                                 "inventory.bom.read",     "inventory.bom.manage",     "inventory.warehouse.sync"};

} // namespace

// Calls the decision functions directly with small JSON records and compares plain values, with no
// screen, controller lists or server. Where a name has a _data twin, Qt Test runs the twin first
// and then the test once per row, so a new case is usually just a new row.
class TestStockModuleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rightsShapeTheScreen_data();
    void rightsShapeTheScreen();
    void movementNeedsAProductAndAWarehouse();
    void productTable();
    void balanceCard_data();
    void balanceCard();
    void balancePresets_data();
    void balancePresets();
    void movementCard_data();
    void movementCard();
    void warehouseMenu_data();
    void warehouseMenu();
    void warehouseLookAndDetail_data();
    void warehouseLookAndDetail();
    void warehouseQuestions();
};

// One user a row: what the screen offers, and which tab the module loading leaves when the user
// comes back with another one remembered.
void TestStockModuleRules::rightsShapeTheScreen_data()
{
    // "granted" is the only input to the first three answers; "remembered" and "corrected" are the
    // tab before and after the check.
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<StockHeaderActions>("header");
    QTest::addColumn<QStringList>("rowActions");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("corrected");

    // A remembered tab that the user may not see is replaced by the first one he may: movements
    // becomes products here, and products becomes balances in the next row.
    QTest::newRow("product read only") << QStringList{"inventory.product.read"} << QStringList{"products"}
                                       << StockHeaderActions{false, false} << QStringList{} << "movements"
                                       << "products";
    QTest::newRow("stock read only") << QStringList{"inventory.stock.read"} << QStringList{"balances", "movements"}
                                     << StockHeaderActions{false, false} << QStringList{} << "products"
                                     << "balances";
    // The correction steps in only when needed. Movements is not the first tab of this user, but
    // he may see it, so it stays.
    QTest::newRow("stock read only keeps movements")
        << QStringList{"inventory.stock.read"} << QStringList{"balances", "movements"}
        << StockHeaderActions{false, false} << QStringList{} << "movements"
        << "movements";
    QTest::newRow("product and recipe read")
        << QStringList{"inventory.product.read", "inventory.bom.read"} << QStringList{"products", "recipes"}
        << StockHeaderActions{false, false} << QStringList{} << "recipes"
        << "recipes";
    // Reading products does not bring the recipes along; without their own right the remembered
    // tab falls back to products.
    QTest::newRow("recipes without the recipe right")
        << QStringList{"inventory.product.read"} << QStringList{"products"} << StockHeaderActions{false, false}
        << QStringList{} << "recipes"
        << "products";
    QTest::newRow("every right") << kEveryRight << QStringList{"products", "recipes", "balances", "movements"}
                                 << StockHeaderActions{true, true} << QStringList{"Düzenle", "Ürün Reçetesi"}
                                 << "balances"
                                 << "balances";
    // The header's changes need both lists they act on.
    QTest::newRow("manage rights without product read")
        << QStringList{"inventory.stock.read", "inventory.stock.manage", "inventory.transfer.manage"}
        << QStringList{"balances", "movements"} << StockHeaderActions{false, false} << QStringList{} << "recipes"
        << "balances";
}

void TestStockModuleRules::rightsShapeTheScreen()
{
    QFETCH(QStringList, granted);
    QFETCH(QStringList, tabs);
    QFETCH(StockHeaderActions, header);
    QFETCH(QStringList, rowActions);
    QFETCH(QString, remembered);
    QFETCH(QString, corrected);

    const StockRights rights = rightsFrom(granted);
    QCOMPARE(stockTabs(rights), tabs);
    QCOMPARE(stockHeaderActions(rights), header);
    QCOMPARE(stockProductRowActions(rights), rowActions);
    // The correction takes the three read rights one by one. The manage rights play no part in it,
    // so a user with manage but without read gains no tab.
    const QString tab = StockFamily::checkedStockTab(remembered, rights.productRead, rights.stockRead, rights.bomRead);
    QCOMPARE(tab, corrected);
    // The corrected tab always has a body the user may see.
    QVERIFY(stockTabBodyShown(tab, rights) || tabs.isEmpty());
}

void TestStockModuleRules::movementNeedsAProductAndAWarehouse()
{
    const std::vector<Json> product{parsed(R"({"id":"p1","status":"PASSIVE","productType":"INCOME"})")};
    const std::vector<Json> warehouse{parsed(R"({"id":"w1","status":"ARCHIVED"})")};
    // Any type and status will do.
    QVERIFY(!stockMovementNotReady(product, warehouse));
    // Each pair leaves one of the two lists empty. The same warning, naming both needs, is
    // expected either way, so the rule does not say which one is missing.
    for (const auto &[products, warehouses] :
         {std::pair{product, std::vector<Json>{}}, std::pair{std::vector<Json>{}, warehouse}}) {
        const std::optional<FormWarning> warning = stockMovementNotReady(products, warehouses);
        QVERIFY(warning);
        QCOMPARE(warning->title, QStringLiteral("Önce Kartları Oluşturun"));
        QCOMPARE(warning->message, QStringLiteral("Stok hareketi için en az bir ürün ve bir depo gereklidir."));
    }
}

void TestStockModuleRules::productTable()
{
    const std::vector<SmartTableColumn> columns = stockProductColumns();
    QStringList keys;
    QStringList filterable;
    for (const SmartTableColumn &column : columns) {
        keys.append(column.key);
        if (column.filterable)
            filterable.append(column.key);
    }
    // The order is the order of the columns on screen. The extra parentheses keep the commas
    // inside the braces from being taken as further arguments of the macro.
    QCOMPARE(keys, (QStringList{"name", "code", "type", "barcode", "unit", "price", "status"}));
    QCOMPARE(filterable, (QStringList{"type", "status"}));
    // This row leaves out the barcode and the status and gives the price as text with a decimal
    // comma, so that the fallbacks are tested together with the plain values.
    const Json row = parsed(R"({"id":"p1","name":"Kalem","code":"K1","type":"STOCK","unitCode":"ADET",)"
                            R"("price":"12,5","currencyCode":"USD"})");
    QStringList shown;
    for (const SmartTableColumn &column : columns)
        shown.append(column.value(row));
    // Traced by column: the type STOCK reads "Stok", the missing barcode "-", the unit falls back
    // to its code ADET, the text "12,5" with USD becomes "$12,50", and a missing status counts as
    // active.
    QCOMPARE(shown, (QStringList{"Kalem", "K1", "Stok", "-", "ADET", "$12,50", "Aktif"}));
    // The whole text is compared, so the order of the keys counts as well as their values.
    QCOMPARE(QString::fromStdString(stockProductEntityRef(row).dump()),
             QStringLiteral(R"({"moduleKey":"stok","id":"p1","type":"Ürün","title":"Kalem","subtitle":"K1"})"));
}

void TestStockModuleRules::balanceCard_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("onHand");

    // Both quantities are given and differ, which shows that the detail line takes the available
    // 10 and the on-hand text the 12.5, written as "12,5".
    QTest::newRow("available given") << R"({"productName":"Kalem","warehouseName":"Merkez","unitName":"Adet",)"
                                        R"("quantity":12.5,"availableQuantity":10})"
                                     << "Merkez  •  Kullanılabilir: 10 Adet"
                                     << "12,5 Adet";
    // The second set of field names: name, unitCode, and the quantity as the text "3" under
    // balance. With no available quantity, the on-hand 3 is used in both places.
    QTest::newRow("without available the on-hand quantity")
        << R"({"name":"Kalem","warehouseName":"Merkez","unitCode":"KG","balance":"3"})"
        << "Merkez  •  Kullanılabilir: 3 KG"
        << "3 KG";
}

void TestStockModuleRules::balanceCard()
{
    QFETCH(QString, row);
    QFETCH(QString, detail);
    QFETCH(QString, onHand);
    // The record travels through the table as text and is parsed here, so its column needs no
    // registered type of its own.
    const StockBalanceCardTexts texts = stockBalanceCardTexts(Json::parse(row.toStdString()));
    QCOMPARE(texts.title, QStringLiteral("Kalem"));
    QCOMPARE(texts.detail, detail);
    QCOMPARE(texts.onHand, onHand);
}

void TestStockModuleRules::balancePresets_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("type"); // "" when nothing opens

    // The smallest row that can preset a movement; names and quantities are not needed for it.
    const QString full = R"({"productId":"p1","warehouseId":"w1"})";
    QTest::newRow("in") << full << "in"
                        << "PURCHASE";
    QTest::newRow("out") << full << "out"
                         << "SALE";
    QTest::newRow("no product") << R"({"warehouseId":"w1"})"
                                << "in"
                                << "";
    // An id of nothing but spaces counts as missing, so the dialog is not opened with a warehouse
    // that cannot be found.
    QTest::newRow("blank warehouse") << R"({"productId":"p1","warehouseId":"  "})"
                                     << "out"
                                     << "";
}

void TestStockModuleRules::balancePresets()
{
    QFETCH(QString, row);
    QFETCH(QString, choice);
    QFETCH(QString, type);
    const std::optional<StockMovementPresets> presets = stockBalancePresets(Json::parse(row.toStdString()), choice);
    // A missing result and an empty expected type must go together; only then are the presets
    // looked into.
    QCOMPARE(presets.has_value(), !type.isEmpty());
    if (!presets)
        return;
    QCOMPARE(presets->productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(presets->warehouseId, std::optional<QString>(QStringLiteral("w1")));
    QCOMPARE(presets->movementType, std::optional<QString>(type));
}

void TestStockModuleRules::movementCard_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("title");

    // An entry is shown as a bare 5 without a plus sign, so the card has to tell the direction by
    // the entry flag.
    QTest::newRow("entry by its delta") << R"({"productName":"Kalem","movementType":"PURCHASE","quantityDelta":5})"
                                        << true << "5"
                                        << "Kalem • Alış / Stok Girişi";
    // The movement's code comes under type here and under movementType in the row above, and both
    // lead to a readable title.
    QTest::newRow("exit by its delta") << R"({"productName":"Kalem","type":"SALE","quantityDelta":-2.5})" << false
                                       << "-2,5"
                                       << "Kalem • Satış / Stok Çıkışı";
    // Only the quantity given: its sign is the direction.
    QTest::newRow("negative quantity without delta")
        << R"({"productName":"Kalem","movementType":"ADJUSTMENT","quantity":-4})" << false << "-4"
        << "Kalem • Düzeltme";
    // A delta that is no number is shown as it came and is not taken for an entry, so bad data
    // never looks like incoming stock. An unknown type code is likewise shown as itself.
    QTest::newRow("unreadable delta") << R"({"productName":"Kalem","movementType":"X_TYPE","quantityDelta":"abc"})"
                                      << false << "abc"
                                      << "Kalem • X_TYPE";
    // With no quantity at all the card counts as an entry, unlike the unreadable delta above, and
    // both the quantity and the type read "-".
    QTest::newRow("nothing given") << R"({"productName":"Kalem"})" << true << "-"
                                   << "Kalem • -";
}

void TestStockModuleRules::movementCard()
{
    QFETCH(QString, row);
    QFETCH(bool, entry);
    QFETCH(QString, quantity);
    QFETCH(QString, title);
    const StockMovementCardTexts texts = stockMovementCardTexts(Json::parse(row.toStdString()));
    QCOMPARE(texts.entry, entry);
    QCOMPARE(texts.quantity, quantity);
    QCOMPARE(texts.title, title);
}

// Status × rights: the entries in their order ("" the divider).
void TestStockModuleRules::warehouseMenu_data()
{
    // This column holds JSON text, quotes included, and not a bare word. That is how one row can
    // give a real null while the others give strings.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QStringList>("entries");

    const QString edit = "Depoyu Düzenle";
    const QString syncEntry = "MYS AltYapı Sağlayıcı ile Senkronize Et";
    // The menu offers only changes that lead somewhere else: an active warehouse can be made
    // passive or archived, but not activated.
    QTest::newRow("active, every right") << R"("ACTIVE")" << true << true
                                         << QStringList{edit, syncEntry, "", "Pasife Al", "Arşivle"};
    // The status is matched without regard to case, so "passive" gets the entries of PASSIVE.
    // Without the sync right its entry is gone, but the divider still parts editing from the
    // status changes.
    QTest::newRow("lower-case passive") << R"("passive")" << true << false
                                        << QStringList{edit, "", "Aktifleştir", "Arşivle"};
    QTest::newRow("archived") << R"("ARCHIVED")" << true << false << QStringList{edit, "", "Aktifleştir"};
    // An unknown code is neither active nor archived, so both ways out are offered, activating and
    // archiving.
    QTest::newRow("unknown code") << R"("BLOCKED")" << true << false << QStringList{edit, "", "Aktifleştir", "Arşivle"};
    // A null status counts as active, and so the first change offered is making the warehouse
    // passive.
    QTest::newRow("missing status") << "null" << true << false << QStringList{edit, "", "Pasife Al", "Arşivle"};
    // Without the manage right the divider goes together with the entries around it, so the menu
    // does not end in an empty section.
    QTest::newRow("sync only") << R"("ACTIVE")" << false << true << QStringList{syncEntry};
    // Synchronising does not depend on the status: an archived warehouse offers it too.
    QTest::newRow("archived, sync only") << R"("ARCHIVED")" << false << true << QStringList{syncEntry};
}

void TestStockModuleRules::warehouseMenu()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(bool, sync);
    QFETCH(QStringList, entries);
    Json record = Json::object();
    record["status"] = Json::parse(status.toStdString());
    QStringList labels;
    // The record's status is first brought to one form by warehouseCardStatus(), the same step the
    // look test uses, so the menu and the label cannot judge a record differently.
    for (const WarehouseMenuEntry &entry : warehouseMenuEntries(warehouseCardStatus(record), manage, sync))
        labels.append(entry.label);
    QCOMPARE(labels, entries);
}

void TestStockModuleRules::warehouseLookAndDetail_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("faded");
    QTest::addColumn<QString>("detail");

    // The detail line is built as code, city, default mark and stock count. No status is given, so
    // the label reads "Aktif", and two of the balance rows below carry w1.
    QTest::newRow("default active") << R"({"id":"w1","code":"D-01","city":"İzmir","isDefault":true})"
                                    << "Aktif" << false << "D-01  •  İzmir  •  Varsayılan Depo  •  2 stok kalemi";
    // Only a true boolean makes a default warehouse; the text "true" does not. The code is found
    // under warehouseCode here, and the missing city leaves a "-" in its place so the parts keep
    // their positions.
    QTest::newRow("text true is no default")
        << R"({"id":"w2","warehouseCode":"D-02","status":"passive","isDefault":"true"})"
        << "Pasif" << false << "D-02  •  -  •  Depo  •  1 stok kalemi";
    // Archived is the only status in these rows that fades the card; a passive one keeps its full
    // look.
    QTest::newRow("archived fades") << R"({"id":"w3","status":"ARCHIVED"})"
                                    << "Arşivde" << true << "-  •  -  •  Depo  •  0 stok kalemi";
    // A code without a label of its own is shown in capitals, "bloke" as "BLOKE", rather than
    // passed off as one of the known ones.
    QTest::newRow("unknown code as itself") << R"({"id":"w4","status":"bloke"})"
                                            << "BLOKE" << false << "-  •  -  •  Depo  •  0 stok kalemi";
}

void TestStockModuleRules::warehouseLookAndDetail()
{
    QFETCH(QString, record);
    QFETCH(QString, label);
    QFETCH(bool, faded);
    QFETCH(QString, detail);
    const Json warehouse = Json::parse(record.toStdString());
    // The rows the controller holds: two of w1, one of w2 (its id given as a number elsewhere).
    const std::vector<Json> balances{parsed(R"({"warehouseId":"w1"})"), parsed(R"({"warehouseId":"w1"})"),
                                     parsed(R"({"warehouseId":"w2"})"), parsed(R"({"warehouseId":"w9"})")};
    // The count is made by matching warehouse ids: 2 for w1, 1 for w2, and 0 for w3 and w4. The w9
    // row belongs to none of the tested warehouses and must not add to any count.
    const WarehouseStatusLook look = warehouseStatusLook(warehouseCardStatus(warehouse));
    QCOMPARE(look.label, label);
    QCOMPARE(look.faded, faded);
    QCOMPARE(warehouseCardDetail(warehouse, balances, true), detail);
    // Without the stock right the count is not shown.
    QVERIFY(!warehouseCardDetail(warehouse, balances, false).contains(QStringLiteral("stok kalemi")));
}

void TestStockModuleRules::warehouseQuestions()
{
    // The choices are lower-case words from the menu, while the question carries the upper-case
    // status to be sent: passive leads to PASSIVE and active to ACTIVE.
    const std::optional<WarehouseStatusQuestion> passive = warehouseStatusQuestion("passive", "Merkez Depo");
    QVERIFY(passive);
    // All four parts are compared at once: title, text with the warehouse's name put in, button
    // and new status.
    QCOMPARE(*passive, (WarehouseStatusQuestion{"Depoyu Pasife Al",
                                                "Merkez Depo pasife alınsın mı? Stok ve hareket geçmişi korunacaktır.",
                                                "Pasife Al", "PASSIVE"}));
    QCOMPARE(warehouseStatusQuestion("active", "A")->newStatus, QStringLiteral("ACTIVE"));
    QCOMPARE(warehouseStatusQuestion("archive", "A")->text,
             QStringLiteral("A arşivlensin mi? ERP kayıt bütünlüğü için depo kalıcı olarak silinmez."));
    // Synchronising changes no status, so it has no question; an empty result tells the caller
    // that this choice is not a status change.
    QVERIFY(!warehouseStatusQuestion("sync", "A"));
    // A card reading "-" acts on nothing.
    QVERIFY(!warehouseCardId(parsed(R"({"name":"Yeni"})")));
    // An id given as a number is turned into text, 7 into "7", so it can be compared with ids that
    // come as strings.
    QCOMPARE(warehouseCardId(parsed(R"({"id":7})")), std::optional<QString>(QStringLiteral("7")));
}

KORVANE_TEST_APPLESS_MAIN(TestStockModuleRules)

} // namespace tst_stockmodulerules
#include "tst_stockmodulerules.moc"
