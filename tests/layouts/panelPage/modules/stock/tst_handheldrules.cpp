// The handheld screen's decisions: what a session's exact status offers, the completion's
// question and button by one count rule, when a typed scan leaves, the cards' and the lookup's
// texts, the detail of a full and of an empty record, the two creation bodies and their checks,
// and the dropdowns' choices.
#include "layouts/panelPage/modules/stock/handheldRules.h"

#include "components/panelComponent/rules/logisticsHelpers.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QtTest>

namespace tst_handheldrules {

using namespace korvane;

} // namespace tst_handheldrules
// Q_DECLARE_METATYPE specialises a Qt template and so has to stand at global scope, which is why
// the test namespace is closed above and opened again below. Without it HandheldLookupTexts could
// not be a data column in lookupTexts_data().
Q_DECLARE_METATYPE(korvane::HandheldLookupTexts)
namespace tst_handheldrules {

namespace {

QStringList labelsOf(const std::vector<FormChoice> &choices)
{
    QStringList labels;
    for (const FormChoice &choice : choices)
        labels.append(choice.label + u'=' + choice.value.value_or(QStringLiteral("<none>")));
    return labels;
}

} // namespace

// QtTest finds the private slots through moc and calls each "_data" slot before its partner, which
// then runs once per row. A new test has to be a private slot here, and its table must carry the
// same name plus "_data". Because the Q_OBJECT class lives in a .cpp, the .moc include at the end
// is needed too.
class TestHandheldRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. detailTexts() expects UTC stamps shown three hours later,
    // so without a fixed zone its result would depend on the machine.
    void initTestCase() { test::useTimeZone("Europe/Istanbul"); }
    void buttonsByExactStatus_data();
    void buttonsByExactStatus();
    void countDecidedOnce_data();
    void countDecidedOnce();
    void scanToSend_data();
    void scanToSend();
    void cardTexts();
    void lookupTexts_data();
    void lookupTexts();
    void detailTexts();
    void postingsReversible_data();
    void postingsReversible();
    void deviceForm_data();
    void deviceForm();
    void sessionForm_data();
    void sessionForm();
    void choices();
};

// The button lists are compared as lists, so the order inside a row is part of the expectation,
// with "close" last. Rows with manage false check that a read-only user is left with "close"
// whatever the status offers.
void TestHandheldRules::buttonsByExactStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("scanRow");
    QTest::newRow("open") << "OPEN" << true << QStringList{"cancel", "complete", "close"} << true;
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{"archive", "close"} << false;
    QTest::newRow("reversed") << "REVERSED" << true << QStringList{"archive", "close"} << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{"archive", "close"} << false;
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{"close"} << false;
    // Status matching is case-sensitive: "open" gets neither the OPEN buttons nor the scan row,
    // and is handled like a blank status. Operation types follow the opposite rule, see
    // countDecidedOnce_data().
    QTest::newRow("open in lower case") << "open" << true << QStringList{"close"} << false;
    QTest::newRow("no status") << "" << true << QStringList{"close"} << false;
    QTest::newRow("read-only open") << "OPEN" << false << QStringList{"close"} << false;
    QTest::newRow("read-only completed") << "COMPLETED" << false << QStringList{"close"} << false;
}

void TestHandheldRules::buttonsByExactStatus()
{
    // QFETCH looks the column up by the variable's name and type at run time, so renaming either
    // side alone still compiles but stops the test when it runs.
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, scanRow);
    QCOMPARE(handheldSessionButtons(status, manage), buttons);
    QCOMPARE(handheldScanRowShown(status, manage), scanRow);
}

// Types are matched without regard to case but as a whole word. "Count" is a count, while
// "COUNTER" would slip through if the rule only looked at the beginning.
void TestHandheldRules::countDecidedOnce_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("count");
    QTest::newRow("COUNT") << "COUNT" << true;
    QTest::newRow("count in lower case") << "count" << true;
    QTest::newRow("mixed case") << "Count" << true;
    QTest::newRow("PICK") << "PICK" << false;
    QTest::newRow("RECEIVE") << "RECEIVE" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("longer word") << "COUNTER" << false;
}

// The question, the button and the posting key follow one rule, so a session typed "count" is
// asked, labelled and posted as a count alike.
void TestHandheldRules::countDecidedOnce()
{
    QFETCH(QString, type);
    QFETCH(bool, count);
    QCOMPARE(handheldIsCount(type), count);
    const HandheldCompletionQuestion question = handheldCompletionQuestion(type);
    if (count) {
        QCOMPARE(handheldCompleteLabel(type), QStringLiteral("Sayımı Stoklara İşle"));
        QCOMPARE(question.title, QStringLiteral("Sayımı Stoklara İşle"));
        QCOMPARE(question.confirmLabel, QStringLiteral("Sayımı İşle"));
        // Only the opening of the long question is pinned here, and only its ending in the other
        // branch, so the wording between can change without touching the test. Titles and button
        // labels are compared in full.
        QVERIFY(question.text.startsWith(QStringLiteral("Okutulan ürünlerin sayım miktarı")));
    } else {
        QCOMPARE(handheldCompleteLabel(type), QStringLiteral("Oturumu Tamamla"));
        QCOMPARE(question.title, QStringLiteral("Tarama Oturumunu Tamamla"));
        QCOMPARE(question.confirmLabel, QStringLiteral("Tamamla"));
        QVERIFY(question.text.endsWith(QStringLiteral("tek başına stok miktarını değiştirmez.")));
    }
}

void TestHandheldRules::scanToSend_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("code");
    // Qt checks each streamed value against its column's type at run time, hence 1.0 and 0.0
    // rather than 1 and 0. In rows that are not sent, code and value are fillers that scanToSend()
    // never compares.
    QTest::addColumn<double>("value");
    QTest::newRow("one unit") << "8690001"
                              << "1" << true << "8690001" << 1.0;
    QTest::newRow("comma decimal") << "8690001"
                                   << "2,5" << true << "8690001" << 2.5;
    // Only the outer blanks go: "  869 0001 " is sent as "869 0001", its inner space kept.
    QTest::newRow("blanks trimmed") << "  869 0001 "
                                    << " 3 " << true << "869 0001" << 3.0;
    // A quantity has to be above zero; zero itself is refused just like a negative number.
    QTest::newRow("zero") << "8690001"
                          << "0" << false << "" << 0.0;
    QTest::newRow("negative") << "8690001"
                              << "-1" << false << "" << 0.0;
    QTest::newRow("letters") << "8690001"
                             << "bir" << false << "" << 0.0;
    // Quantities are read in Turkish notation, where the point groups thousands and the comma
    // starts the decimals. "1.500" is therefore 1500, and reading it as 1.5 would send a
    // thousandth of what was typed.
    QTest::newRow("thousands point: fifteen hundred") << "8690001"
                                                      << "1.500" << true << "8690001" << 1500.0;
    QTest::newRow("thousands and decimals") << "8690001"
                                            << "1.500,5" << true << "8690001" << 1500.5;
    // A point after the comma cannot be grouping, so the text is refused instead of being guessed
    // at as 1500.5.
    QTest::newRow("written the English way") << "8690001"
                                             << "1,500.5" << false << "" << 0.0;
    // Floating-point parsers commonly accept "inf", and infinity would pass a plain "greater than
    // zero" check, so this row holds the rule that the quantity must be finite.
    QTest::newRow("infinite") << "8690001"
                              << "inf" << false << "" << 0.0;
    QTest::newRow("blank quantity") << "8690001"
                                    << "" << false << "" << 0.0;
    QTest::newRow("blank barcode") << "   "
                                   << "1" << false << "" << 0.0;
}

void TestHandheldRules::scanToSend()
{
    QFETCH(QString, barcode);
    QFETCH(QString, quantity);
    QFETCH(bool, sent);
    QFETCH(QString, code);
    QFETCH(double, value);
    const std::optional<HandheldScan> scan = handheldScanToSend(barcode, quantity);
    QCOMPARE(scan.has_value(), sent);
    // The scan is dereferenced only for rows that expect one; a failed QCOMPARE above has already
    // left the function, so the optional holds a value here. The extra parentheses keep the macro
    // from splitting the braced initialiser at its comma.
    if (sent)
        QCOMPARE(*scan, (HandheldScan{code, value}));
}

void TestHandheldRules::cardTexts()
{
    const Json full = Json::parse(R"({"id":"h1","code":"SAY-1","operationType":"COUNT","status":"OPEN",
      "warehouseName":"Merkez Depo","deviceName":"El Terminali 1","scanCount":3})");
    QCOMPARE(handheldSessionCardTexts(full),
             (HandheldSessionCardTexts{"h1", "SAY-1 • Stok Sayımı", "Merkez Depo • El Terminali 1 • 3 tarama",
                                       "Açık"}));
    // An empty record still gives a readable card. Code, type and status become "-", the warehouse
    // falls back to "Depo", the device to "Cihazsız", and a missing count reads as 0.
    QCOMPARE(handheldSessionCardTexts(Json::object()),
             (HandheldSessionCardTexts{"", "- • -", "Depo • Cihazsız • 0 tarama", "-"}));
    // A count that came as text is shown as it came.
    QCOMPARE(handheldSessionCardTexts(Json::parse(R"({"scanCount":"12"})")).subtitle,
             QStringLiteral("Depo • Cihazsız • 12 tarama"));

    QCOMPARE(handheldDeviceCardTexts(Json::parse(
                 R"({"code":"HT-1","name":"El Terminali 1","warehouseName":"Merkez Depo","status":"ACTIVE"})")),
             (HandheldDeviceCardTexts{"HT-1 • El Terminali 1", "Varsayılan depo: Merkez Depo", "Aktif"}));
    // The missing warehouse has its own wording on the device card, "Tanımlanmadı", where the
    // session card above falls back to "Depo".
    QCOMPARE(handheldDeviceCardTexts(Json::object()),
             (HandheldDeviceCardTexts{"- • -", "Varsayılan depo: Tanımlanmadı", "-"}));
}

void TestHandheldRules::lookupTexts_data()
{
    QTest::addColumn<Json>("result");
    QTest::addColumn<HandheldLookupTexts>("texts");
    // Quantities may arrive as numbers or as text: 2.5 shows as "2,5" and the string "9.5" as
    // "9,5", both with a decimal comma. When unitName is present it wins, so the unit code C62
    // does not appear.
    QTest::newRow("product with stock") << Json::parse(
        R"({"product":{"productCode":"P-1","productName":"Çay 500 g","barcode":"8690001","unitName":"Adet",
             "unitCode":"C62"},"stock":{"quantity":12,"reservedQuantity":2.5,"availableQuantity":"9.5"}})")
                                        << HandheldLookupTexts{"P-1 • Çay 500 g",
                                                               "Barkod: 8690001",
                                                               "Birim: Adet",
                                                               true,
                                                               {"Mevcut: 12", "Rezerve: 2,5", "Kullanılabilir: 9,5"}};
    QTest::newRow("unit code only, no stock")
        << Json::parse(R"({"product":{"productCode":"P-2","productName":"Şeker","unitCode":"KGM"}})")
        << HandheldLookupTexts{"P-2 • Şeker", "Barkod: -", "Birim: Kg", false, {}}; // the code by its name
    // An empty stock object is treated like an absent one: the flag is false and the list is
    // empty, not three lines of dashes.
    QTest::newRow("empty stock map shows no quantities")
        << Json::parse(R"({"product":{"productName":"Tuz"},"stock":{}})")
        << HandheldLookupTexts{"- • Tuz", "Barkod: -", "Birim: -", false, {}};
    // One known quantity is enough to show the stock block. The two missing ones read "-" and not
    // 0, so unknown stock is not taken for none. The product here is a string instead of an
    // object, and its fields fall back to dashes.
    QTest::newRow("stock with a missing quantity")
        << Json::parse(R"({"product":"bozuk","stock":{"quantity":4}})")
        << HandheldLookupTexts{"- • -",
                               "Barkod: -",
                               "Birim: -",
                               true,
                               {"Mevcut: 4", "Rezerve: -", "Kullanılabilir: -"}};
}

void TestHandheldRules::lookupTexts()
{
    QFETCH(Json, result);
    QFETCH(HandheldLookupTexts, texts);
    QCOMPARE(handheldLookupTexts(result), texts);
}

void TestHandheldRules::detailTexts()
{
    // The sample mixes sound and broken entries on purpose: a scan that is plain text, a posting
    // without postedAt and a posting with no fields. The lower-case "count" checks that the raw
    // type is passed on unchanged while the title still gets its label.
    const Json session = Json::parse(R"({"code":"SAY-1","operationType":"count","status":"COMPLETED",
      "warehouseName":"Merkez Depo",
      "scans":[{"sequenceNo":1,"productName":"Çay 500 g","productCode":"P-1","barcode":"8690001","quantity":2.5},
               "bozuk"],
      "postings":[{"id":"cp1","status":"POSTED","postedAt":"2026-03-04T10:15:00Z","createdAt":"2026-03-04T09:00:00Z"},
                  {"id":"cp2","status":"REVERSED","createdAt":"2026-03-04T11:00:00Z"},
                  {}]})");
    const HandheldSessionTexts texts = handheldSessionTexts(session);
    QCOMPARE(texts.status, QStringLiteral("COMPLETED"));
    QCOMPARE(texts.operationType, QStringLiteral("count"));
    QCOMPARE(texts.title, QStringLiteral("SAY-1 • Stok Sayımı"));
    QCOMPARE(texts.chip, QStringLiteral("Tamamlandı"));
    QCOMPARE(texts.warehouse, QStringLiteral("Depo: Merkez Depo"));
    QCOMPARE(texts.device, QStringLiteral("Cihaz: Bağlı değil"));
    // The heading counts the broken scan as well, so it agrees with the number of lines built
    // below.
    QCOMPARE(texts.scansHeading, QStringLiteral("Taramalar (2)"));
    // The size is compared before indexing: a failed QCOMPARE returns, so a shorter list ends the
    // test here and is not read past its end.
    QCOMPARE(texts.scans.size(), std::size_t(2));
    QCOMPARE(texts.scans[0], (HandheldScanLine{"#1", "Çay 500 g", "P-1 • 8690001", "2,5"}));
    // An entry that is not an object keeps its place in the list as a line of placeholders; it is
    // not dropped.
    QCOMPARE(texts.scans[1], (HandheldScanLine{"#-", "Ürün", "- • -", "-"}));
    QCOMPARE(texts.postings.size(), std::size_t(3));
    // postedAt is preferred over createdAt: 10:15 UTC becomes 13:15 in Istanbul, where createdAt
    // would have given 12:00.
    QCOMPARE(texts.postings[0], (HandheldPostingLine{"cp1", "Sayım Kaydı • POSTED", "04.03.2026 13:15", "POSTED"}));
    // With no postedAt the line falls back to createdAt, 11:00 UTC shown as 14:00.
    QCOMPARE(texts.postings[1], (HandheldPostingLine{"cp2", "Sayım Kaydı • REVERSED", "04.03.2026 14:00", "REVERSED"}));
    // The visible label turns a missing status into "-", but the separate status field stays
    // empty. handheldPostingReversible() reads that raw field together with the id, so display
    // placeholders must not end up in either.
    QCOMPARE(texts.postings[2], (HandheldPostingLine{"", "Sayım Kaydı • -", "-", ""}));

    // A failed read shows an empty record.
    const HandheldSessionTexts empty = handheldSessionTexts(Json::object());
    // The detail differs from the card for an empty record: nothing follows the bullet and the
    // chip is empty, where handheldSessionCardTexts() puts "-" in both places.
    QCOMPARE(empty.title, QStringLiteral("- • "));
    QCOMPARE(empty.chip, QString());
    QCOMPARE(empty.warehouse, QStringLiteral("Depo: -"));
    QCOMPARE(empty.device, QStringLiteral("Cihaz: Bağlı değil"));
    QCOMPARE(empty.scansHeading, QStringLiteral("Taramalar (0)"));
    QVERIFY(empty.scans.empty() && empty.postings.empty());
    // Lists that are not lists count as empty.
    QVERIFY(handheldSessionTexts(Json::parse(R"({"scans":{"a":1},"postings":"x"})")).scans.empty());
}

// Three conditions must hold together: the user may manage, the posting has an id, and its status
// is not exactly "REVERSED". Any other status, even a blank one, leaves the posting reversible.
void TestHandheldRules::postingsReversible_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("reversible");
    QTest::newRow("posted") << true << "cp1"
                            << "POSTED" << true;
    QTest::newRow("no status") << true << "cp1"
                               << "" << true;
    QTest::newRow("reversed") << true << "cp1"
                              << "REVERSED" << false;
    QTest::newRow("reversed in lower case is another status") << true << "cp1"
                                                              << "reversed" << true;
    QTest::newRow("no id") << true << ""
                           << "POSTED" << false;
    QTest::newRow("read-only user") << false << "cp1"
                                    << "POSTED" << false;
}

void TestHandheldRules::postingsReversible()
{
    QFETCH(bool, manage);
    QFETCH(QString, id);
    QFETCH(QString, status);
    QFETCH(bool, reversible);
    // Only the two fields the rule depends on are filled; title and time stay empty and must not
    // affect the answer.
    HandheldPostingLine line;
    line.id = id;
    line.status = status;
    QCOMPARE(handheldPostingReversible(manage, line), reversible);
}

// An empty problem column stands for "no problem", since deviceForm() turns a missing message into
// an empty string before comparing.
void TestHandheldRules::deviceForm_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("both given") << "HT-1"
                                << "El Terminali"
                                << "";
    QTest::newRow("name blank") << "HT-1"
                                << "  "
                                << "Cihaz adı zorunludur.";
    QTest::newRow("code blank") << " "
                                << "El Terminali"
                                << "Cihaz kodu zorunludur.";
    // Two blank fields give one combined message, not just the first problem found.
    QTest::newRow("both blank") << ""
                                << ""
                                << "Cihaz kodu ve cihaz adı zorunludur.";
}

void TestHandheldRules::deviceForm()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, problem);
    HandheldDeviceDraft draft{code, name, std::nullopt, QString()};
    QCOMPARE(handheldDeviceProblem(draft).value_or(QString()), problem);
    // Refused drafts have no body to check. The expected JSON below spells out HT-1 and El
    // Terminali, so another accepted row with different values would not match it.
    if (!problem.isEmpty())
        return;
    // Bodies are compared as dumped text, so key order counts as well as content: code follows
    // defaultWarehouseId, which is not alphabetical. Unset values are written as null and metadata
    // as an empty object; no key is left out.
    QCOMPARE(QString::fromStdString(handheldDeviceBody(draft).dump()),
             QStringLiteral(R"({"branchId":null,"defaultWarehouseId":null,"code":"HT-1","name":"El Terminali",)"
                            R"("deviceRef":null,"metadata":{}})"));
    // Code, name and device reference are trimmed on the way into the body, so " SN-77 " is sent
    // as "SN-77". The blank reference of the first draft became null, not "".
    draft = HandheldDeviceDraft{" HT-2 ", " Sabit Okuyucu ", QStringLiteral("w1"), QStringLiteral(" SN-77 ")};
    QCOMPARE(QString::fromStdString(handheldDeviceBody(draft).dump()),
             QStringLiteral(R"({"branchId":null,"defaultWarehouseId":"w1","code":"HT-2","name":"Sabit Okuyucu",)"
                            R"("deviceRef":"SN-77","metadata":{}})"));
}

void TestHandheldRules::sessionForm_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("warehouse"); // "" for none chosen
    QTest::addColumn<bool>("refused");
    QTest::newRow("code and warehouse") << "SAY-1"
                                        << "w1" << false;
    QTest::newRow("no warehouse") << "SAY-1"
                                  << "" << true;
    // Either missing field gives the same message here, unlike the device form, which names the
    // field at fault.
    QTest::newRow("blank code") << "  "
                                << "w1" << true;
}

void TestHandheldRules::sessionForm()
{
    QFETCH(QString, code);
    QFETCH(QString, warehouse);
    QFETCH(bool, refused);
    HandheldSessionDraft draft;
    draft.code = code;
    // An empty column leaves warehouseId without a value, which is how the draft says that no
    // warehouse was chosen.
    if (!warehouse.isEmpty())
        draft.warehouseId = warehouse;
    // The optional is compared as a whole, so an accepted draft must return no value at all; an
    // empty message would fail.
    QCOMPARE(handheldSessionProblem(draft),
             refused ? std::optional<QString>(QStringLiteral("Oturum kodu ve depo zorunludur.")) : std::nullopt);
    if (refused)
        return;
    // The draft's operation type has not been touched, so "COUNT" in this body also pins the
    // default of a new draft.
    QCOMPARE(QString::fromStdString(handheldSessionBody(draft).dump()),
             QStringLiteral(
                 R"({"branchId":null,"warehouseId":"w1","deviceId":null,"operationType":"COUNT","code":"SAY-1",)"
                 R"("referenceType":null,"referenceId":null,"note":null,"metadata":{}})"));
    // The same draft is changed further and keeps warehouse w1 from the row. This second body
    // shows the optional device and note filled in, with code and note trimmed: " Raf A " becomes
    // "Raf A".
    draft.operationType = QStringLiteral("PICK");
    draft.code = QStringLiteral(" TOP-9 ");
    draft.deviceId = QStringLiteral("d1");
    draft.note = QStringLiteral(" Raf A ");
    QCOMPARE(QString::fromStdString(handheldSessionBody(draft).dump()),
             QStringLiteral(
                 R"({"branchId":null,"warehouseId":"w1","deviceId":"d1","operationType":"PICK","code":"TOP-9",)"
                 R"("referenceType":null,"referenceId":null,"note":"Raf A","metadata":{}})"));
}

void TestHandheldRules::choices()
{
    QCOMPARE(labelsOf(handheldOperationChoices()),
             (QStringList{"Stok Sayımı=COUNT", "Toplama / Çıkış Hazırlığı=PICK", "Mal Kabul Tarama=RECEIVE"}));
    // One warehouse for each case: complete, without a name, and without an id. The nameless one
    // is offered as "Depo", while the one without an id is left out, as there would be nothing to
    // send for it.
    const std::vector<Json> warehouses = {Json::parse(R"({"id":"w1","name":"Merkez Depo"})"),
                                          Json::parse(R"({"id":"w2"})"), Json::parse(R"({"name":"Kimliksiz"})")};
    QCOMPARE(labelsOf(handheldWarehouseChoices(warehouses)), (QStringList{"Merkez Depo=w1", "Depo=w2"}));
    // The second argument adds a leading choice with that label and no value, so picking it means
    // no warehouse. Without the argument the list starts with a real warehouse.
    QCOMPARE(labelsOf(handheldWarehouseChoices(warehouses, QStringLiteral("Sadece ürün sorgula"))),
             (QStringList{"Sadece ürün sorgula=<none>", "Merkez Depo=w1", "Depo=w2"}));
    // Only devices exactly ACTIVE are offered.
    const std::vector<Json> devices = {Json::parse(R"({"id":"d1","name":"El Terminali 1","status":"ACTIVE"})"),
                                       Json::parse(R"({"id":"d2","name":"Eski Okuyucu","status":"PASSIVE"})"),
                                       Json::parse(R"({"id":"d3","name":"Küçük harf","status":"active"})"),
                                       Json::parse(R"({"id":"d4","name":"Durumsuz"})"),
                                       Json::parse(R"({"id":"d5","status":"ACTIVE"})")};
    // The device list begins with its own no-device choice without being asked. Of the five
    // devices d1 and d5 remain: d2 is passive, d3 has its status in lower case and d4 has none.
    // The nameless d5 is labelled "Cihaz".
    QCOMPARE(labelsOf(handheldDeviceChoices(devices)),
             (QStringList{"Cihaz bağlama=<none>", "El Terminali 1=d1", "Cihaz=d5"}));
}

KORVANE_TEST_GUILESS_MAIN(TestHandheldRules)

} // namespace tst_handheldrules
#include "tst_handheldrules.moc"
