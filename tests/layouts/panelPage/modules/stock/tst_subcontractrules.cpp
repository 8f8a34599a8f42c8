// The subcontracting decisions: the status labels, the source warehouse's stock check and its
// shortage text, what the detail offers by exact status, the receipt rows and items, the card's
// lines, and the new operation's suppliers, checks and body.
#include "layouts/panelPage/modules/stock/subcontractRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QtTest>

namespace tst_subcontractrules {

using namespace korvane;

namespace {

// Comparing the dumped text rather than the values also pins member order and number form: a
// double four prints as 4.0, an integer as 4.
QString dump(const Json &value) { return QString::fromStdString(value.dump()); }

// "Çelik Sac" (p1) to send from w1, as one record.
Json order(const Json &materials, const Json &source = Json{{"id", "w1"}, {"name", "Merkez Depo"}})
{
    // The materials go in untouched, so a caller can pass null, an empty array or an array holding
    // something that is not an object. The source can likewise be swapped for a bare string or a
    // map with an odd id.
    return Json{{"id", "s1"}, {"sourceWarehouse", source}, {"materials", materials}};
}

// The quantity is a Json rather than a double so that rows can send a number, a numeric text or a
// word that does not read as a number.
Json material(const Json &quantity, const char *product = "p1", const char *name = "Çelik Sac")
{
    Json line{{"productId", product}, {"quantitySent", quantity}};
    // A null name leaves productName out altogether instead of storing an empty one, which is what
    // brings the name fallbacks into play.
    if (name)
        line["productName"] = name;
    return line;
}

} // namespace

// Q_OBJECT inside a source file needs the .moc include at the end of this file; without it the
// class's meta-object code is never compiled in.
class TestSubcontractRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs a slot with its _data slot by name alone and runs it once per row, so the two
    // must be renamed together or QFETCH finds no data.
    void statusText_data();
    void statusText();
    void stockCheck_data();
    void stockCheck();
    void shortageText_data();
    void shortageText();
    void checkLinesAndRows();
    void detailOffer_data();
    void detailOffer();
    void receiveRowsAndItems();
    void cardTexts();
    void suppliersAreSupplierOrBothInAnyCase();
    void draft_data();
    void draft();
};

void TestSubcontractRules::statusText_data()
{
    // The input is Json, not QString, so that a missing value (null) and an empty string can be
    // told apart.
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("draft") << Json("DRAFT") << "Taslak";
    // The label ignores case here, while the detail's offer does not: there a lower-case draft can
    // neither be sent nor show stock.
    QTest::newRow("lower case draft") << Json("draft") << "Taslak";
    QTest::newRow("material sent") << Json("MATERIAL_SENT") << "Malzeme Gönderildi";
    QTest::newRow("in progress") << Json("IN_PROGRESS") << "Fason İşlemde";
    QTest::newRow("partial") << Json("PARTIAL") << "Kısmi Kabul";
    QTest::newRow("completed") << Json("COMPLETED") << "Tamamlandı";
    QTest::newRow("cancelled") << Json("CANCELLED") << "İptal Edildi";
    QTest::newRow("archived") << Json("ARCHIVED") << "Arşivde";
    QTest::newRow("unknown as stored") << Json("on_hold") << "on_hold";
    // Only a missing value becomes a dash; the empty string in the next row is returned as it is.
    QTest::newRow("missing") << Json() << "-";
    QTest::newRow("empty") << Json("") << "";
}

void TestSubcontractRules::statusText()
{
    QFETCH(Json, value);
    QFETCH(QString, label);
    QCOMPARE(subcontractStatusText(value), label);
}

void TestSubcontractRules::stockCheck_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<Json>("rows");
    QTest::addColumn<bool>("enough");
    // A negative number is a marker, not a quantity: it tells stockCheck() to expect no lines at
    // all.
    QTest::addColumn<double>("available");
    const Json ten = Json::array({material(10)});
    // Wraps one available quantity in a single stock row that matches the default order's
    // warehouse w1 and product p1.
    const auto row = [](const Json &available) {
        return Json::array({Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"availableQuantity", available}}});
    };
    // The comparison with the required amount has a small tolerance. Here 10 - 9.9999995 =
    // 0.0000005 still passes, while in the next row 10 - 9.99999 = 0.00001 is already a shortage.
    QTest::newRow("within a millionth") << order(ten) << row(9.9999995) << true << 9.9999995;
    QTest::newRow("short by more") << order(ten) << row(9.99999) << false << 9.99999;
    QTest::newRow("exactly enough, as text") << order(Json::array({material("10")})) << row("10") << true << 10.0;
    // Enough is more than available >= required: a required quantity of 0 fails even with 50 in
    // stock, so an order that would send nothing cannot pass.
    QTest::newRow("nothing to send is short") << order(Json::array({material(0)})) << row(50) << false << 50.0;
    QTest::newRow("unreadable quantity is short") << order(Json::array({material("on")})) << row(50) << false << 50.0;
    QTest::newRow("no row has 0") << order(ten) << Json::array() << false << 0.0;
    // With no availableQuantity in the row it is derived as quantity minus reserved, 12 - 3 = 9,
    // which is below the 10 needed although 12 are on hand.
    QTest::newRow("quantity less reserved without available")
        << order(ten)
        << Json::array({Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"quantity", 12}, {"reservedQuantity", 3}}})
        << false << 9.0;
    // Counting both rows would give 44 and pass. Only the 4 in the order's own source warehouse w1
    // may count.
    QTest::newRow("another warehouse's row is not counted")
        << order(ten)
        << Json::array({Json{{"warehouseId", "w2"}, {"productId", "p1"}, {"availableQuantity", 40}},
                        Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"availableQuantity", 4}}})
        << false << 4.0;
    QTest::newRow("a row without warehouse is the checked one's")
        << order(ten) << Json::array({Json{{"productId", "p1"}, {"availableQuantity", 11}}}) << true << 11.0;
    // Each line of 6 would fit into 10 by itself, but together they need 12. The two also have to
    // come back as one line, since stockCheck() expects a single entry.
    QTest::newRow("two lines of one product are summed")
        << order(Json::array({material(6), material(6)})) << row(10) << false << 10.0;
    // An order without materials is not enough rather than trivially satisfied, so an
    // all-lines-pass loop over an empty list would give the wrong answer.
    QTest::newRow("no material lines") << order(Json::array()) << row(10) << false << -1.0;
    // Both the material and the stock row lack a productId. Two absent ids must not count as
    // equal, or the 5 available here would be credited to an unknown product.
    QTest::newRow("a line without a product matches no row")
        << order(Json::array({Json{{"quantitySent", 1}}}))
        << Json::array({Json{{"warehouseId", "w1"}, {"availableQuantity", 5}}}) << false << 0.0;
}

// Whether the warehouse can give every material, and what the first line found available.
void TestSubcontractRules::stockCheck()
{
    QFETCH(Json, record);
    QFETCH(Json, rows);
    QFETCH(bool, enough);
    QFETCH(double, available);
    // The column holds the rows as one Json array, while the function takes a vector, hence the
    // copy through iterators.
    const Json check = subcontractStockCheck(record, std::vector<Json>(rows.begin(), rows.end()));
    QCOMPARE(jsonMember(check, "enough"), Json(enough));
    const Json &lines = jsonMember(check, "lines");
    // This has to return before the checks below, because there is no first line to index.
    if (available < 0) {
        QVERIFY(lines.empty());
        return;
    }
    QCOMPARE(lines.size(), std::size_t(1));
    // QCOMPARE on doubles is fuzzy, but only to about one part in 10^12, so 9.9999995 is still
    // told apart from 10.
    QCOMPARE(lines[0]["availableQuantity"].get<double>(), available);
    // With exactly one line, its own flag has to agree with the flag for the whole check.
    QCOMPARE(lines[0]["enough"], Json(enough));
}

void TestSubcontractRules::shortageText_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<Json>("rows");
    QTest::addColumn<QString>("text");
    // The closing sentence shared by the rows that name a product; the row without material lines
    // gets a different text and does not use it.
    const QString tail =
        QStringLiteral(". Mevcut stok ile kullanılabilir stok aynı olmayabilir; rezerve miktarlar gönderilemez.");
    // Stock for both products: 4 of p1 and 2.5 of p2.
    const Json four = Json::array({Json{{"warehouseId", "w1"}, {"productId", "p1"}, {"availableQuantity", 4}},
                                   Json{{"warehouseId", "w1"}, {"productId", "p2"}, {"availableQuantity", 2.5}}});
    QTest::newRow("one short") << order(Json::array({material(10)})) << four
                               << QStringLiteral("Çelik Sac: gerekli 10.0, kullanılabilir 4.0") + tail;
    // The two p1 lines add up to 3 + 3 = 6 against 4 and are named once. Boya needs exactly the
    // 2.5 it has, so it is left out of the text.
    QTest::newRow("one product named once with its sum")
        << order(Json::array({material(3), material(2.5, "p2", "Boya"), material(3)})) << four
        << QStringLiteral("Çelik Sac: gerekli 6.0, kullanılabilir 4.0") + tail;
    // The p1 line has no stock row and counts as 0.0 available. The p2 line carries no name, so
    // the name comes from its stock row; the two shortages are joined with a bullet.
    QTest::newRow("two short, name from the row")
        << order(Json::array({material(5), material(3, "p2", nullptr)}))
        << Json::array(
               {Json{{"warehouseId", "w1"}, {"productId", "p2"}, {"productName", "Boya"}, {"availableQuantity", 2.5}}})
        << QStringLiteral("Çelik Sac: gerekli 5.0, kullanılabilir 0.0 • Boya: gerekli 3.0, kullanılabilir 2.5") + tail;
    // Neither the material nor a stock row gives a name, so the generic word stands in and the
    // sentence stays readable.
    QTest::newRow("no name anywhere") << order(Json::array({material(1, "p9", nullptr)})) << Json::array()
                                      << QStringLiteral("Malzeme: gerekli 1.0, kullanılabilir 0.0") + tail;
    // With null materials there is no product to name, yet the check is still not enough, so a
    // general sentence is given in place of an empty list.
    QTest::newRow("no material lines") << order(
        Json()) << four << QStringLiteral("Kaynak depoda fason gönderimi için yeterli kullanılabilir stok yok.");
    // Needing 4 with 4 available is no shortage; the empty text here is what value_or() yields
    // when no text is returned.
    QTest::newRow("enough") << order(Json::array({material(4)})) << four << QString();
}

void TestSubcontractRules::shortageText()
{
    QFETCH(Json, record);
    QFETCH(Json, rows);
    QFETCH(QString, text);
    // The text is built from the real check's result, not from a hand-written map, so these rows
    // also hold the two functions to the same member names.
    const std::optional<QString> shortage =
        subcontractShortageText(subcontractStockCheck(record, std::vector<Json>(rows.begin(), rows.end())));
    QCOMPARE(shortage.value_or(QString()), text);
}

// The check's map as the detail reads it, and the stock rows it shows.
void TestSubcontractRules::checkLinesAndRows()
{
    // The second entry is a bare string. It is not skipped but becomes a line with an empty
    // product and zero amounts.
    const Json record = order(Json::array({material(4), "not a line"}));
    // The quantity is text and no availableQuantity is given, so the available amount must come
    // out as 12 - 2 = 10.
    const Json check = subcontractStockCheck(record, {Json{{"warehouseId", "w1"},
                                                           {"productId", "p1"},
                                                           {"quantity", "12"},
                                                           {"reservedQuantity", 2}}});
    QCOMPARE(dump(check["warehouse"]), QStringLiteral(R"({"id":"w1","name":"Merkez Depo"})"));
    QCOMPARE(
        dump(check["lines"]),
        QStringLiteral(
            R"([{"productId":"p1","productName":"Çelik Sac","required":4.0,"quantity":12.0,"reservedQuantity":2.0,"availableQuantity":10.0,"enough":true},)"
            R"({"productId":"","productName":"Malzeme","required":0.0,"quantity":0.0,"reservedQuantity":0.0,"availableQuantity":0.0,"enough":false}])"));
    // The first line passes with 10 against 4, but the malformed second one fails, and one failing
    // line is sufficient to fail the whole check.
    QCOMPARE(check["enough"], Json(false));
    const std::vector<SubcontractStockRow> rows = subcontractStockRows(check);
    QCOMPARE(rows.size(), std::size_t(2));
    // Whole amounts are shown here without a decimal, as 12, unlike the shortage text, which
    // writes 10.0. The two formats are separate on purpose of display and must not be merged.
    QCOMPARE(rows[0],
             (SubcontractStockRow{QStringLiteral("Çelik Sac"),
                                  QStringLiteral("Mevcut: 12 • Rezerve: 2 • Kullanılabilir: 10 • Gönderilecek: 4"),
                                  true}));
    QVERIFY(!rows[1].enough);
    // A source given as a bare string yields no id, a blank id counts as none, and a numeric id is
    // turned into text.
    QCOMPARE(subcontractSourceWarehouseId(order(Json::array(), Json("w1"))), QString());
    QCOMPARE(subcontractSourceWarehouseId(order(Json::array(), Json{{"id", " "}})), QString());
    QCOMPARE(subcontractSourceWarehouseId(order(Json::array(), Json{{"id", 7}})), QStringLiteral("7"));
    // As created offline: the flat id it was sent with; a map, where there is one, wins.
    QCOMPARE(subcontractSourceWarehouseId(Json{{"sourceWarehouseId", "w9"}}), QStringLiteral("w9"));
    QCOMPARE(subcontractSourceWarehouseId(Json{{"sourceWarehouseId", "w9"}, {"sourceWarehouse", Json{{"id", "w1"}}}}),
             QStringLiteral("w1"));
}

void TestSubcontractRules::detailOffer_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("posting");
    // This column is an input, the right to manage; the three after it are the expected offer.
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("receive");
    QTest::newRow("draft") << "DRAFT"
                           << "" << true << true << true << false;
    // The posting matters as well as the status: once the material is posted, a draft can no
    // longer be sent but can be received, and its stock stays visible.
    QTest::newRow("draft already posted") << "DRAFT"
                                          << "POSTED" << true << true << false << true;
    // The status is compared exactly, so this one matches no known state and nothing is offered.
    QTest::newRow("lower-case draft") << "draft"
                                      << "" << true << false << false << false;
    QTest::newRow("material sent") << "MATERIAL_SENT"
                                   << "POSTED" << true << false << false << true;
    QTest::newRow("in progress") << "IN_PROGRESS"
                                 << "POSTED" << true << false << false << true;
    QTest::newRow("partial") << "PARTIAL"
                             << "POSTED" << true << false << false << true;
    QTest::newRow("completed") << "COMPLETED"
                               << "POSTED" << true << false << false << false;
    QTest::newRow("cancelled") << "CANCELLED"
                               << "POSTED" << true << false << false << false;
    QTest::newRow("archived") << "ARCHIVED"
                              << "POSTED" << true << false << false << false;
    // The status alone would allow receiving, but the material's posting is not finished, so the
    // receipt is held back.
    QTest::newRow("material sent, posting pending") << "MATERIAL_SENT"
                                                    << "PENDING" << true << false << false << false;
    // Without the right to manage everything is off, including the stock view a draft would
    // otherwise show.
    QTest::newRow("read-only draft") << "DRAFT"
                                     << "" << false << false << false << false;
    QTest::newRow("read-only partial") << "PARTIAL"
                                       << "POSTED" << false << false << false << false;
}

void TestSubcontractRules::detailOffer()
{
    QFETCH(QString, status);
    QFETCH(QString, posting);
    QFETCH(bool, manage);
    QFETCH(bool, stock);
    QFETCH(bool, send);
    QFETCH(bool, receive);
    Json record{{"id", "s1"}, {"status", toStd(status)}};
    // An empty posting leaves the member out, so those rows cover a record that has no posting at
    // all rather than one with a blank status.
    if (!posting.isEmpty())
        record["materialPosting"] = Json{{"status", toStd(posting)}};
    QCOMPARE(subcontractDetailOffer(record, manage), (SubcontractDetailOffer{stock, send, receive}));

    // The send button: only a finished check that was enough, never while a check or a send runs.
    const Json enough{{"enough", true}};
    QVERIFY(subcontractSendEnabled(false, false, enough));
    QVERIFY(!subcontractSendEnabled(true, false, enough));
    QVERIFY(!subcontractSendEnabled(false, true, enough));
    QVERIFY(!subcontractSendEnabled(false, false, Json{{"enough", false}}));
    // No result yet is treated like a failed check, so the button stays off until a check has come
    // back.
    QVERIFY(!subcontractSendEnabled(false, false, std::nullopt));
}

void TestSubcontractRules::receiveRowsAndItems()
{
    // The outputs mix camelCase and snake_case members, numbers and numeric texts, and one entry
    // that is not an object; each spelling has to be read.
    const Json record = Json::parse(R"({"outputs":[
        {"productId":"o1","productName":"Kasa","quantityExpected":10,"quantityReceived":5,"unitCost":12.5},
        {"productId":"o2","quantity_expected":"4","quantity_received":"4"},
        {"productId":"o3","productName":"Kapak","quantityExpected":2,"quantityReceived":3,"unit_cost":"7"},
        "not an output"]})");
    const std::vector<SubcontractReceiveRow> rows = subcontractReceiveRows(record);
    QCOMPARE(rows.size(), std::size_t(4));
    // The quantity offered is what is still expected, 10 - 5 = 5, written as 5.0.
    QCOMPARE(rows[0], (SubcontractReceiveRow{"o1", "Kasa", "5.0", "12.5"}));
    // A fully received output is still listed, with 0 (not 0.0) to receive. Its missing cost stays
    // blank, since a 0 would read as a real price.
    QCOMPARE(rows[1], (SubcontractReceiveRow{"o2", "Çıktı", "0", ""}));
    QCOMPARE(rows[2], (SubcontractReceiveRow{"o3", "Kapak", "0", "7"})); // received beyond: never below 0
    QCOMPARE(rows[3], (SubcontractReceiveRow{"", "Çıktı", "0", ""}));

    // As typed: 0 and below left out; "12,5" → 12.5, blank or letters → null.
    const std::vector<SubcontractReceiveRow> typed = {{"o1", "Kasa", "2,5", "12,5"}, {"o2", "-", "0", "9"},
                                                      {"o3", "Kapak", "-1", "1"},    {"o4", "-", "1", "  "},
                                                      {"o5", "-", "3", "on iki"},    {"o6", "-", "abc", "1"}};
    // o2 and o3 drop out for 0 and -1, and o6 because abc is no quantity. A bad cost does not drop
    // a row: o4 and o5 stay with a null cost.
    QCOMPARE(
        dump(subcontractReceiptItems(typed)),
        QStringLiteral(
            R"([{"productId":"o1","quantity":2.5,"unitCost":12.5},{"productId":"o4","quantity":1.0,"unitCost":null},)"
            R"({"productId":"o5","quantity":3.0,"unitCost":null}])"));
    QCOMPARE(dump(subcontractReceiptItems({{"o1", "-", "0", ""}})), QStringLiteral("[]"));
}

void TestSubcontractRules::cardTexts()
{
    // The amount 1500 must come out grouped the Turkish way, with a dot for thousands and a comma
    // for decimals, behind the sign of the record's own currency.
    const Json full = Json::parse(R"({"id":"s1","code":"FS-12","title":"Kasa kaynağı","status":"PARTIAL",
        "supplier":{"name":"Demir Metal"},"sourceWarehouse":{"id":"w1","name":"Merkez Depo"},
        "targetWarehouse":{"name":"Mamul Depo"},"serviceAmount":1500,"currencyCode":"EUR","vatRate":18})");
    QCOMPARE(subcontractCardTexts(full),
             (SubcontractCardTexts{"s1", "FS-12 • Kasa kaynağı", "Demir Metal • Merkez Depo → Mamul Depo",
                                   "Hizmet: €1.500,00 • KDV %18", "Kısmi Kabul"}));
    // Here the supplier is a bare string, not a map, so its text is ignored and the placeholder
    // shown. The numbers come as text, and with no currency the lira sign is used.
    const Json bare = Json::parse(R"({"supplier":"Demir","serviceAmount":"250.5","vatRate":"20"})");
    QCOMPARE(subcontractCardTexts(bare),
             (SubcontractCardTexts{"", "- • Fason Operasyon", "Tedarikçi • Kaynak Depo → Hedef Depo",
                                   "Hizmet: ₺250,50 • KDV %20", "-"}));
}

void TestSubcontractRules::suppliersAreSupplierOrBothInAnyCase()
{
    const std::vector<Json> accounts =
        {Json{{"id", "a1"}, {"accountName", "Demir Metal"}, {"accountType", "supplier"}},
         Json{{"id", "a2"}, {"accountName", "Ada Market"}, {"accountType", "CUSTOMER"}},
         Json{{"id", "a3"}, {"name", "Kuzey Yapı"}, {"accountType", " "}, {"type", "Both"}},
         Json{{"id", "a4"}, {"accountName", "Tipsiz"}},
         Json{{"accountName", "Kimliksiz"}, {"accountType", "SUPPLIER"}}};
    const std::vector<FormChoice> choices = subcontractSupplierChoices(accounts);
    // Three of the five are dropped: the customer, the account without a type, and the supplier
    // without an id, which could not be stored as a choice.
    QCOMPARE(choices.size(), std::size_t(2));
    QCOMPARE(choices[0], (FormChoice{"Demir Metal", QStringLiteral("a1")}));
    // A blank accountType does not hide the other type member, and the label falls back to name
    // where accountName is absent.
    QCOMPARE(choices[1], (FormChoice{"Kuzey Yapı", QStringLiteral("a3")}));
    // The work order is at index 1 because the list starts with the choice for linking none, which
    // is there even when no work orders exist.
    QCOMPARE(subcontractWorkOrderChoices({Json{{"id", "wo1"}, {"code", "İE-1"}}}).at(1).label,
             QStringLiteral("İE-1 • -"));
    QCOMPARE(subcontractWorkOrderChoices({}).front(), (FormChoice{"Bağlama", std::nullopt}));
}

void TestSubcontractRules::draft_data()
{
    // The change is a key that draft() turns into an edit of a valid draft. The problem is the
    // refusal's title and message joined by a bar, empty when the draft is accepted.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("body");
    const QString missing = QStringLiteral("Eksik Bilgi|Tedarikçi, depolar, malzeme, çıktı ve miktarlar zorunludur.");
    const QString amount = QStringLiteral("Tutarı Kontrol Edin|Hizmet tutarı ve KDV oranı sayı olmalıdır.");
    // Blank optional fields are still sent: amount 0.0, rate 20.0, unit Adet, and the work order
    // as an explicit null. The currency is the one passed to the body builder.
    QTest::newRow("blanks take defaults")
        << ""
        << ""
        << R"({"supplierAccountId":"a1","workOrderId":null,"sourceWarehouseId":"w1",)"
           R"("targetWarehouseId":"w1","code":"FS-1","title":"Kasa","currencyCode":"USD",)"
           R"("serviceAmount":0.0,"vatRate":20.0,)"
           R"("materials":[{"productId":"p1","quantitySent":1.5,"unitCode":"Adet"}],)"
           R"("outputs":[{"productId":"p1","quantityExpected":2.0,"unitCode":"Adet"}]})";
    // The single unit field is written to both the material and the output, and the comma in
    // 1500,5 is read as a decimal point.
    QTest::newRow("typed amount, rate, unit, work order")
        << "typed"
        << ""
        << R"({"supplierAccountId":"a1","workOrderId":"wo1","sourceWarehouseId":"w1","targetWarehouseId":"w1",)"
           R"("code":"FS-1","title":"Kasa","currencyCode":"USD","serviceAmount":1500.5,"vatRate":10.0,)"
           R"("materials":[{"productId":"p1","quantitySent":1.5,"unitCode":"Kg"}],)"
           R"("outputs":[{"productId":"p1","quantityExpected":2.0,"unitCode":"Kg"}]})";
    QTest::newRow("blank code") << "code" << missing << "";
    QTest::newRow("no supplier") << "supplier" << missing << "";
    QTest::newRow("no target") << "target" << missing << "";
    // A quantity that does not read says how to write it.
    QTest::newRow("unreadable quantity") << "quantity"
                                         << "Eksik Bilgi|" + panelTypedNumberRefusal() << "";
    // Zero reads as a number but is not a usable quantity, so it gets the missing-fields message
    // and not the one on how to write numbers.
    QTest::newRow("zero expected") << "expected" << missing << "";
    // The mixed separators in 1,500.00 are refused rather than guessed at, since a wrong guess
    // would change the amount.
    QTest::newRow("amount written the English way") << "amount" << amount << "";
    QTest::newRow("rate with a percent sign") << "vat" << amount << "";
}

// A filled draft with one field changed: its refusal, or the body it sends.
void TestSubcontractRules::draft()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    QFETCH(QString, body);
    SubcontractDraft d;
    // The spaces around the code and after the title are there to show that the body carries
    // trimmed values.
    d.code = QStringLiteral(" FS-1 ");
    d.title = QStringLiteral("Kasa ");
    d.supplierId = QStringLiteral("a1");
    d.sourceWarehouseId = QStringLiteral("w1");
    d.targetWarehouseId = QStringLiteral("w1"); // the same warehouse and product may be both
    d.materialProductId = QStringLiteral("p1");
    d.outputProductId = QStringLiteral("p1");
    d.materialQuantity = QStringLiteral("1,5");
    d.expectedQuantity = QStringLiteral("2");
    // A key that matches no branch leaves the draft as filled above, which is what the empty key
    // relies on; a new row therefore needs its own branch here.
    if (change == QLatin1String("typed")) {
        d.serviceAmount = QStringLiteral("1500,5");
        d.vatRate = QStringLiteral(" 10 ");
        d.unit = QStringLiteral(" Kg ");
        d.workOrderId = QStringLiteral("wo1");
    } else if (change == QLatin1String("code")) {
        // Only spaces, not an empty text, so the check has to trim before deciding that the code
        // is missing.
        d.code = QStringLiteral("  ");
    } else if (change == QLatin1String("supplier")) {
        d.supplierId.reset();
    } else if (change == QLatin1String("target")) {
        d.targetWarehouseId.reset();
    } else if (change == QLatin1String("quantity")) {
        d.materialQuantity = QStringLiteral("bir");
    } else if (change == QLatin1String("expected")) {
        d.expectedQuantity = QStringLiteral("0");
    } else if (change == QLatin1String("amount")) {
        d.serviceAmount = QStringLiteral("1,500.00");
    } else if (change == QLatin1String("vat")) {
        d.vatRate = QStringLiteral("%18");
    }
    const std::optional<SubcontractDraftProblem> refused = subcontractDraftProblem(d);
    QCOMPARE(refused ? refused->title + u'|' + refused->message : QString(), problem);
    // The body is compared only for an accepted draft, so rows that expect a refusal leave that
    // column empty.
    if (!refused)
        QCOMPARE(dump(subcontractCreateBody(d, QStringLiteral("USD"))), body);
}

KORVANE_TEST_MAIN(TestSubcontractRules)

} // namespace tst_subcontractrules
#include "tst_subcontractrules.moc"
