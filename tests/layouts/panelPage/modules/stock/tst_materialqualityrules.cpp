// The material usage and quality decisions as pure functions: the labels, the quantity rule at
// its edge, the usage form's check and body, what a usage card offers, the inspection form's
// source and body, the detail's texts and actions by exact status, the completion's check items
// (a result stored in lower case keeps its meaning) and the rules that tie the outcome to the
// quantities and the items.
#include "components/panelComponent/rules/productionHelpers.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/stock/materialUsageRules.h"
#include "layouts/panelPage/modules/stock/qualityRules.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_materialqualityrules {

using namespace korvane;

} // namespace tst_materialqualityrules
// Qt needs a type to be declared as a metatype before a test table can hold it in a column, and
// the macro has to be expanded at global scope. That is why the test's namespace is closed above
// and opened again below.
Q_DECLARE_METATYPE(korvane::QualityDetailTexts)
namespace tst_materialqualityrules {

namespace {

// JSON written with single quotes for readability.
Json json(const char *text)
{
    // The text is copied first because the replacement changes it in place. Each single quote
    // becomes a double quote, so a sample written this way cannot hold an apostrophe inside a
    // value.
    QByteArray real(text);
    real.replace('\'', '"');
    return Json::parse(real.constData());
}

// The result always holds a value, even for "". That keeps an empty answer apart from an optional
// without a value, which the reversal rows use for a cancelled question.
std::optional<QString> some(const char *text) { return QString::fromUtf8(text); }

// Sets the result and leaves the other fields at their defaults, which is enough for the
// completion rows because they vary an item by its result alone.
QualityCheckDraft check(const char *result)
{
    QualityCheckDraft draft;
    draft.result = QString::fromLatin1(result);
    return draft;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus "_data", or once if
// there is no such slot. Q_OBJECT in a .cpp file is also why the generated .moc is included at the
// end.
class TestMaterialQualityRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A table slot and its test belong together by name, and each QFETCH finds its column by the
    // variable's name. Renaming one side alone breaks the link at run time, not at compile time.
    void labels_data();
    void labels();
    void quantityRule_data();
    void quantityRule();
    void usageForm_data();
    void usageForm();
    // This slot has no table and runs once, as do usageWorkOrderChoices and completionBody.
    void usageBodyKeysInOrder();
    void usageWorkOrderChoices();
    void usageCard_data();
    void usageCard();
    void reversalReason_data();
    void reversalReason();
    void inspectionForm_data();
    void inspectionForm();
    void inspectionCard_data();
    void inspectionCard();
    void detailTexts_data();
    void detailTexts();
    void detailActions_data();
    void detailActions();
    void checkDraft_data();
    void checkDraft();
    void completion_data();
    void completion();
    void completionBody();
};

void TestMaterialQualityRules::labels_data()
{
    // Selects the label function for the row, so that one table can serve four of them.
    QTest::addColumn<QString>("function");
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("scrap") << "usageType" << Json("SCRAP") << "Fire";
    // The stored code is looked up without regard to case: "consumption" gets the label of
    // CONSUMPTION.
    QTest::newRow("consumption in lower case") << "usageType" << Json("consumption") << "Sarf";
    // A null value is shown as "-", so the place on screen is not left empty.
    QTest::newRow("usage type none") << "usageType" << Json() << "-";
    // A code the table does not know is shown exactly as stored, with its case kept, rather than
    // hidden behind "-".
    QTest::newRow("usage type outside") << "usageType" << Json("Waste") << "Waste";
    QTest::newRow("posted") << "usageStatus" << Json("POSTED") << "Stoka İşlendi";
    QTest::newRow("reversed in lower case") << "usageStatus" << Json("reversed") << "Geri Alındı";
    QTest::newRow("approved in lower case") << "qualityStatus" << Json("approved") << "Onaylandı";
    QTest::newRow("conditional") << "qualityStatus" << Json("CONDITIONAL") << "Şartlı Onay";
    // COMPLETED is the name of no quality status here, so it comes back as it stands. A finished
    // inspection carries its outcome as the status instead, as completionBody shows.
    QTest::newRow("completed is outside the table") << "qualityStatus" << Json("COMPLETED") << "COMPLETED";
    QTest::newRow("quality status none") << "qualityStatus" << Json() << "-";
    QTest::newRow("in process") << "qualityType" << Json("IN_PROCESS") << "Üretim İçi Kontrol";
    QTest::newRow("outgoing") << "qualityType" << Json("outgoing") << "Sevk Öncesi Kontrol";
}

void TestMaterialQualityRules::labels()
{
    QFETCH(QString, function);
    QFETCH(Json, value);
    QFETCH(QString, label);
    QString shown;
    // The last branch takes whatever is not named before it, so a misspelt name in the table would
    // silently test the inspection type's labels.
    if (function == QLatin1String("usageType"))
        shown = materialUsageTypeText(value);
    else if (function == QLatin1String("usageStatus"))
        shown = materialUsageStatusText(value);
    else if (function == QLatin1String("qualityStatus"))
        shown = qualityStatusText(value);
    else
        shown = qualityInspectionTypeText(value);
    QCOMPARE(shown, label);
}

void TestMaterialQualityRules::quantityRule_data()
{
    // The columns are Json and not double because the rule reads values as a record may hold them:
    // numbers, text or null.
    QTest::addColumn<Json>("sample");
    QTest::addColumn<Json>("accepted");
    QTest::addColumn<Json>("rejected");
    QTest::addColumn<bool>("valid");
    // The sum may equal the sample: 7 + 3 = 10 passes, so the upper limit is inclusive.
    QTest::newRow("7 + 3 of 10") << Json(10) << Json(7) << Json(3) << true;
    // The sum is 10.0000005, over the sample by 0.0000005. The rule tolerates so small an excess,
    // which keeps rounding in real numbers from refusing a correct split.
    QTest::newRow("within a millionth") << Json(10) << Json(7) << Json(3.0000005) << true;
    // Here the sum is 10.01. An excess of 0.01 is far beyond the tolerance and is refused.
    QTest::newRow("3.01 over") << Json(10) << Json(7) << Json(3.01) << false;
    // Text that reads as a number counts as that number, so "10" is a sample of 10.
    QTest::newRow("sample as text, all accepted") << Json("10") << Json(10) << Json(0) << true;
    // The two quantities need not add up to the sample; 5 + 0 of 10 is accepted.
    QTest::newRow("less than the sample") << Json(10) << Json(5) << Json(0) << true;
    // 0 + 0 does not exceed 0, so the sum alone would pass. The row holds the separate condition
    // that the sample is above zero.
    QTest::newRow("sample 0") << Json(0) << Json(0) << Json(0) << false;
    // A missing sample is treated like a sample of 0 and refused, whatever the other quantities
    // are.
    QTest::newRow("sample missing") << Json() << Json(0) << Json(0) << false;
    // -1 + 0 stays below 10, so the sum cannot catch this; the sign of the accepted quantity has
    // to be checked by itself.
    QTest::newRow("negative accepted") << Json(10) << Json(-1) << Json(0) << false;
    // The sum is 0.5 and would fit. The rejected quantity has its own sign check too, otherwise a
    // negative one could hide behind a positive accepted one.
    QTest::newRow("negative rejected") << Json(10) << Json(1) << Json(-0.5) << false;
    // The text "nan" can be read as a real that is not a number, and comparisons with such a value
    // are false. A rule that only asked whether the sum is too large would let it through.
    QTest::newRow("not a number") << Json(10) << Json("nan") << Json(0) << false;
    // "abc" becomes 0, so the sum is 0 + 2 = 2. This leniency belongs to this rule; the completion
    // form refuses unreadable typed text with its own message, as the completion rows show.
    QTest::newRow("unreadable text counts as 0") << Json(10) << Json("abc") << Json(2) << true;
}

void TestMaterialQualityRules::quantityRule()
{
    QFETCH(Json, sample);
    QFETCH(Json, accepted);
    QFETCH(Json, rejected);
    QFETCH(bool, valid);
    QCOMPARE(qualityQuantityIsValid(sample, accepted, rejected), valid);
}

void TestMaterialQualityRules::usageForm_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitCost");
    QTest::addColumn<QString>("problem"); // the field in question, "" when it goes
    QTest::addColumn<QString>("sent");    // quantity and unitCost as sent
    // A whole quantity goes out as the real 1.0, and a blank cost as null, which is different from
    // a cost of 0.
    QTest::newRow("one as a real") << "w1"
                                   << "p1"
                                   << "1"
                                   << ""
                                   << ""
                                   << "{'quantity':1.0,'unitCost':null}";
    // Typed numbers use the comma as the decimal sign: "0,75" is sent as 0.75 and "12,5" as 12.5.
    QTest::newRow("comma decimals") << "w1"
                                    << "p1"
                                    << "0,75"
                                    << "12,5"
                                    << ""
                                    << "{'quantity':0.75,'unitCost':12.5}";
    // Dots group the thousands and the comma starts the decimals, so "1.234,50" is sent as 1234.5.
    QTest::newRow("grouped cost") << "w1"
                                  << "p1"
                                  << "2"
                                  << "1.234,50"
                                  << ""
                                  << "{'quantity':2.0,'unitCost':1234.5}";
    // A blank cost is allowed but an unreadable one is a problem. Treating both as null would post
    // the usage without the cost the user meant to give.
    QTest::newRow("letters as cost are refused, not sent as no cost") << "w1"
                                                                      << "p1"
                                                                      << "2"
                                                                      << "abc"
                                                                      << "unitCost"
                                                                      << "";
    // With the comma for thousands and the dot for decimals the text does not read, and it is
    // refused instead of being guessed at.
    QTest::newRow("cost written the English way") << "w1"
                                                  << "p1"
                                                  << "2"
                                                  << "12,345.6"
                                                  << "unitCost"
                                                  << "";
    QTest::newRow("no warehouse") << ""
                                  << "p1"
                                  << "1"
                                  << ""
                                  << "warehouse"
                                  << "";
    QTest::newRow("no product") << "w1"
                                << ""
                                << "1"
                                << ""
                                << "product"
                                << "";
    // The quantity has to be above zero; 0 is reported on the same field as a negative or
    // unreadable one.
    QTest::newRow("zero") << "w1"
                          << "p1"
                          << "0"
                          << ""
                          << "quantity"
                          << "";
    QTest::newRow("negative") << "w1"
                              << "p1"
                              << "-2"
                              << ""
                              << "quantity"
                              << "";
    QTest::newRow("letters") << "w1"
                             << "p1"
                             << "iki"
                             << ""
                             << "quantity"
                             << "";
    // The quantity follows the same notation as the cost, but its problem is reported under the
    // title for missing information.
    QTest::newRow("written the English way does not read") << "w1"
                                                           << "p1"
                                                           << "1,500.5"
                                                           << ""
                                                           << "quantity"
                                                           << "";
    // The counterpart of the row above: the same amount with dot and comma in their expected
    // places reads as 1500.5.
    QTest::newRow("thousands and decimals") << "w1"
                                            << "p1"
                                            << "1.500,5"
                                            << ""
                                            << ""
                                            << "{'quantity':1500.5,'unitCost':null}";
}

void TestMaterialQualityRules::usageForm()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, product);
    QFETCH(QString, quantity);
    QFETCH(QString, unitCost);
    QFETCH(QString, problem);
    QFETCH(QString, sent);
    MaterialUsageDraft draft;
    // An empty column means that nothing was chosen, so the draft's id is left as constructed
    // instead of being set to an empty text.
    if (!warehouse.isEmpty())
        draft.warehouseId = warehouse;
    if (!product.isEmpty())
        draft.productId = product;
    draft.quantity = quantity;
    draft.unitCost = unitCost;
    // The check comes before the body is built, and the body is only looked at for rows without a
    // problem.
    const auto found = materialUsageDraftProblem(draft);
    if (problem.isEmpty()) {
        QVERIFY(!found);
        const Json body = materialUsageBody(draft);
        const Json expected = json(sent.toUtf8().constData());
        // The quantity is compared as written text because 1 and 1.0 are equal as numbers.
        // Comparing the values would not notice if the quantity were sent as an integer.
        QCOMPARE(QString::fromStdString(body["quantity"].dump()), QString::fromStdString(expected["quantity"].dump()));
        QCOMPARE_JSON(body["unitCost"], expected["unitCost"]);
        return;
    }
    QVERIFY(found);
    // A bad cost has its own title and message, since the cost is optional and the text about
    // missing mandatory fields would not fit.
    if (problem == QLatin1String("unitCost")) {
        QCOMPARE(found->title, QStringLiteral("Birim Maliyeti Kontrol Edin"));
        QCOMPARE(found->message, panelTypedNumberRefusal());
        QCOMPARE(found->field, MaterialUsageField::UnitCost);
        return;
    }
    QCOMPARE(found->title, QStringLiteral("Eksik Bilgi"));
    // The message depends on the typed quantity as well as on the general text. It is built here
    // with the same helper, so the row checks that the form passes both on, not the helper's
    // wording.
    QCOMPARE(found->message, panelTypedNumberMessage(quantity, QStringLiteral("Depo, ürün ve miktar zorunludur.")));
    // Every other name in the problem column is taken as the quantity; the cost has already
    // returned above.
    const MaterialUsageField field = problem == QLatin1String("warehouse") ? MaterialUsageField::Warehouse
                                     : problem == QLatin1String("product") ? MaterialUsageField::Product
                                                                           : MaterialUsageField::Quantity;
    QCOMPARE(found->field, field);
}

void TestMaterialQualityRules::usageBodyKeysInOrder()
{
    // Quantity, cost and work order are left untouched on purpose: the expected text below shows
    // their defaults as 1.0, null and null.
    MaterialUsageDraft draft;
    draft.usageType = QStringLiteral("SCRAP");
    draft.warehouseId = QStringLiteral("w1");
    draft.productId = QStringLiteral("p1");
    // A reason of blanks alone is sent as null, not as an empty text.
    draft.reasonCode = QStringLiteral("  ");
    // The note loses its outer blanks, while the blank between its words stays.
    draft.note = QStringLiteral(" kesimde kırıldı ");
    // The whole body is compared as text, so the order of the keys counts as well as their values.
    // The confirmation of the stock posting is sent as true although the draft here sets nothing
    // for it.
    QCOMPARE(QString::fromStdString(materialUsageBody(draft).dump()),
             QStringLiteral(R"({"warehouseId":"w1","productId":"p1","workOrderId":null,"usageType":"SCRAP",)"
                            R"("quantity":1.0,"unitCost":null,"reasonCode":null,"note":"kesimde kırıldı",)"
                            R"("confirmStockPosting":true})"));
}

void TestMaterialQualityRules::usageWorkOrderChoices()
{
    // The orders vary in status and in missing parts. COMPLETED and the lower-case "in_progress"
    // are left out of the choices, while DRAFT, PAUSED and PLANNED remain.
    const std::vector<Json> orders = {json("{'id':'a','code':'WO-1','title':'Masa','status':'DRAFT'}"),
                                      json("{'id':'b','code':'WO-2','status':'COMPLETED'}"),
                                      json("{'id':'c','title':'Raf','status':'PAUSED'}"),
                                      json("{'id':'d','code':'WO-4','status':'in_progress'}"),
                                      json("{'id':'e','code':'WO-5','status':'PLANNED'}")};
    // The first choice carries no id and stands for a usage without a work order. The others keep
    // the order of the input, and a missing code or title is shown as "-", so "c" and "e" stay
    // selectable.
    const std::vector<FormChoice> expected = {{QStringLiteral("İş Emrine Bağlama"), std::nullopt},
                                              {QStringLiteral("WO-1 • Masa"), QStringLiteral("a")},
                                              {QStringLiteral("- • Raf"), QStringLiteral("c")},
                                              {QStringLiteral("WO-5 • -"), QStringLiteral("e")}};
    QCOMPARE(materialUsageWorkOrderChoices(orders), expected);
}

void TestMaterialQualityRules::usageCard_data()
{
    QTest::addColumn<Json>("usage");
    // Whether the user may manage usages. It affects the undo alone, not the texts.
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("scrap");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("reversible");
    // The full case: the quantity 2.5 is shown with a decimal comma, and the work order's code
    // closes the details. Posted, with an id and the right to manage, the usage can be undone.
    QTest::newRow("scrap with a work order")
        << json("{'id':'u1','usageType':'SCRAP','status':'POSTED','quantity':2.5,'product':{'code':'SAC','name':'Sac'},"
                "'warehouse':{'name':'Merkez'},'workOrder':{'code':'WO-1'}}")
        << true << "Fire • SAC Sac"
        << "2,5 • Merkez • İş Emri WO-1"
        << "" << true << false << true;
    // The code's place stays when it is missing: the Part joins code and name with a blank.
    QTest::newRow("consumption without a work order, with a note")
        << json("{'id':'u2','usageType':'CONSUMPTION','status':'POSTED','quantity':1,'product':{},'warehouse':'x',"
                "'workOrder':{},'note':' Boya '}")
        << true << "Sarf •  Ürün"
        << "1 • Depo"
        << " Boya " << false << false << true;
    // Being scrap and being reversed are independent flags, so both are true here. The status
    // takes the undo away even though the user may manage and the id is present.
    QTest::newRow("reversed: grey, no undo")
        << json("{'id':'u3','usageType':'SCRAP','status':'REVERSED','quantity':3}") << true << "Fire •  Ürün"
        << "3 • Depo"
        << "" << true << true << false;
    // The label ignores case and still says "Fire", but the scrap flag compares the exact code.
    // Lower-case "scrap" therefore gets the label without the flag. The missing quantity is shown
    // as "-".
    QTest::newRow("lower-case scrap is another type")
        << json("{'id':'u4','usageType':'scrap','status':'POSTED'}") << true << "Fire •  Ürün"
        << "- • Depo"
        << "" << false << false << true;
    // A work order with some content but no code is named with "-", whereas an empty object, as in
    // the second row, is left out of the details. The undo is missing because the user may not
    // manage.
    QTest::newRow("work order without a code")
        << json("{'id':'u5','status':'POSTED','workOrder':{'id':'w'}}") << false << "- •  Ürün"
        << "- • Depo • İş Emri -"
        << "" << false << false << false;
    // An undo has to name its usage, so without an id it is not offered even to a user who may
    // manage. A note of blanks alone becomes "", while a note with text keeps its outer blanks, as
    // " Boya " does above.
    QTest::newRow("without an id nothing is offered") << json("{'status':'POSTED','note':'  '}") << true << "- •  Ürün"
                                                      << "- • Depo"
                                                      << "" << false << false << false;
}

void TestMaterialQualityRules::usageCard()
{
    QFETCH(Json, usage);
    QFETCH(bool, manage);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, note);
    QFETCH(bool, scrap);
    QFETCH(bool, reversed);
    QFETCH(bool, reversible);
    const MaterialUsageCardTexts texts = materialUsageCardTexts(usage, manage);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.details, details);
    QCOMPARE(texts.note, note);
    QCOMPARE(texts.scrap, scrap);
    QCOMPARE(texts.reversed, reversed);
    QCOMPARE(texts.reversible, reversible);
}

void TestMaterialQualityRules::reversalReason_data()
{
    // An optional, because closing the question and confirming an empty answer are different
    // inputs, although both are refused.
    QTest::addColumn<std::optional<QString>>("reason");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("cancelled") << std::optional<QString>() << false;
    QTest::newRow("blank") << some("") << false;
    QTest::newRow("two characters") << some("ab") << false;
    // The length is taken after trimming: the text has five characters, two remain, and the
    // minimum is three.
    QTest::newRow("two once trimmed") << some("  ab ") << false;
    QTest::newRow("three characters") << some("abc") << true;
}

void TestMaterialQualityRules::reversalReason()
{
    QFETCH(std::optional<QString>, reason);
    QFETCH(bool, accepted);
    QCOMPARE(materialUsageReasonAccepted(reason), accepted);
}

void TestMaterialQualityRules::inspectionForm_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("workOrder");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("checkName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem"); // "title / field", "" when it goes
    QTest::addColumn<QString>("body");
    // With a product alone the source is MANUAL. The single check item gets number 1, result
    // PENDING and severity NORMAL without the form asking for them.
    QTest::newRow("defaults with a product") << "p1"
                                             << ""
                                             << "1"
                                             << "Görsel kontrol"
                                             << "Uygun"
                                             << ""
                                             << "{'productId':'p1','workOrderId':null,'inspectionType':'INCOMING',"
                                                "'sourceType':'MANUAL','sampleQuantity':1.0,'checks':[{'sequenceNo':1,"
                                                "'name':'Görsel kontrol','expectedValue':'Uygun','result':'PENDING',"
                                                "'severity':'NORMAL'}]}";
    // A work order suffices as source and turns the source type into WORK_ORDER. The item's name
    // is trimmed, a blank expected value is sent as null, and "0,5" becomes 0.5.
    QTest::newRow("a work order without a product")
        << ""
        << "wo1"
        << "0,5"
        << " Ölçü "
        << "  "
        << ""
        << "{'productId':null,'workOrderId':'wo1','inspectionType':'INCOMING','sourceType':'WORK_ORDER',"
           "'sampleQuantity':0.5,'checks':[{'sequenceNo':1,'name':'Ölçü','expectedValue':null,'result':'PENDING',"
           "'severity':'NORMAL'}]}";
    // Both ids are sent, but the work order decides the source type; the product does not turn it
    // back to MANUAL.
    QTest::newRow("both: the work order is the source")
        << "p1"
        << "wo1"
        << "2"
        << "Görsel kontrol"
        << "Uygun"
        << ""
        << "{'productId':'p1','workOrderId':'wo1','inspectionType':'INCOMING','sourceType':'WORK_ORDER',"
           "'sampleQuantity':2.0,'checks':[{'sequenceNo':1,'name':'Görsel kontrol','expectedValue':'Uygun',"
           "'result':'PENDING','severity':'NORMAL'}]}";
    // Source, sample and check item are all wrong here, and the source is the one reported. This
    // fixes which problem the user sees first.
    QTest::newRow("no source before anything else") << ""
                                                    << ""
                                                    << "0"
                                                    << ""
                                                    << ""
                                                    << "Kaynak Gerekli / source"
                                                    << "";
    QTest::newRow("sample 0") << "p1"
                              << ""
                              << "0"
                              << "Görsel kontrol"
                              << ""
                              << "Eksik Bilgi / sample"
                              << "";
    // Same title and field as a sample of 0, but another message, which the end of the test tells
    // apart by this exact text.
    QTest::newRow("unreadable sample") << "p1"
                                       << ""
                                       << "bir"
                                       << "Görsel kontrol"
                                       << ""
                                       << "Eksik Bilgi / sample"
                                       << "";
    // Three blanks count as no name, so a check item cannot be made of blanks.
    QTest::newRow("blank check item") << "p1"
                                      << ""
                                      << "1"
                                      << "   "
                                      << ""
                                      << "Eksik Bilgi / check"
                                      << "";
}

void TestMaterialQualityRules::inspectionForm()
{
    QFETCH(QString, product);
    QFETCH(QString, workOrder);
    QFETCH(QString, sample);
    QFETCH(QString, checkName);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    QFETCH(QString, body);
    // The inspection type is not set by the test, so INCOMING in the expected bodies comes from
    // the draft's default.
    QualityDraft draft;
    if (!product.isEmpty())
        draft.productId = product;
    if (!workOrder.isEmpty())
        draft.workOrderId = workOrder;
    draft.sampleQuantity = sample;
    draft.checkName = checkName;
    draft.expectedValue = expected;
    const auto found = qualityDraftProblem(draft);
    if (problem.isEmpty()) {
        QVERIFY(!found);
        // The complete body is compared, so a key that changes its value or goes missing is
        // noticed as well.
        QCOMPARE_JSON(qualityDraftBody(draft), json(body.toUtf8().constData()));
        return;
    }
    QVERIFY(found);
    const QString field = found->field == QualityField::Source   ? QStringLiteral("source")
                          : found->field == QualityField::Sample ? QStringLiteral("sample")
                                                                 : QStringLiteral("check");
    // Title and field are joined into one text to match the column, so a row fails if either of
    // them is wrong.
    QCOMPARE(found->title + QStringLiteral(" / ") + field, problem);
    // A sample that does not read says how to write it.
    QCOMPARE(found->message, found->title == QLatin1String("Kaynak Gerekli")
                                 ? QStringLiteral("En az ürün veya iş emri seçin.")
                             : sample == QLatin1String("bir")
                                 ? panelTypedNumberRefusal()
                                 : QStringLiteral("Numune miktarı ve en az bir kontrol maddesi zorunludur."));
}

void TestMaterialQualityRules::inspectionCard_data()
{
    QTest::addColumn<Json>("inspection");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("quantities");
    QTest::addColumn<QString>("status");
    // The sample is stored as the text "10" and the others as numbers, yet all three are shown
    // alike.
    QTest::newRow("product and work order")
        << json("{'id':'q1','inspectionType':'FINAL','status':'IN_PROGRESS','product':{'code':'MS','name':'Masa'},"
                "'workOrder':{'code':'WO-1'},'sampleQuantity':'10','acceptedQuantity':6,'rejectedQuantity':4}")
        << "Final Kontrol • MS Masa"
        << "Numune: 10 • Kabul: 6 • Red: 4 • İş Emri WO-1"
        << "Kontrol Ediliyor";
    // Without a product the title ends right after the bullet, with no blank behind it. The empty
    // work order adds nothing to the quantities, and missing quantities are shown as "-".
    QTest::newRow("no product, empty work order")
        << json("{'inspectionType':'INCOMING','status':'DRAFT','workOrder':{},'sampleQuantity':2.5}")
        << "Girdi Kontrolü •"
        << "Numune: 2,5 • Kabul: - • Red: -"
        << "Taslak";
}

void TestMaterialQualityRules::inspectionCard()
{
    QFETCH(Json, inspection);
    QFETCH(QString, title);
    QFETCH(QString, quantities);
    QFETCH(QString, status);
    const QualityCardTexts texts = qualityCardTexts(inspection);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.quantities, quantities);
    QCOMPARE(texts.status, status);
}

void TestMaterialQualityRules::detailTexts_data()
{
    QTest::addColumn<Json>("inspection");
    QTest::addColumn<QualityDetailTexts>("texts");
    // An empty object stands for a record that could not be read. The texts still have their
    // places filled with "-", there are no items, and the conclusion is "" so that its caption
    // does not appear alone.
    QTest::newRow("failed read") << Json::object()
                                 << QualityDetailTexts{QStringLiteral("- • "),
                                                       QStringLiteral("Numune: - • Kabul: - • Red: -"),
                                                       {},
                                                       QString()};
    QTest::newRow("started with items and a note")
        << json("{'inspectionType':'FINAL','status':'IN_PROGRESS','sampleQuantity':10,'conclusion':'Tamam',"
                "'checks':[{'sequenceNo':1,'name':'Ölçü','expectedValue':'10 mm','result':'PENDING'},"
                "{'result':'FAIL'},'x']}")
        << QualityDetailTexts{QStringLiteral("Final Kontrol • Kontrol Ediliyor"),
                              QStringLiteral("Numune: 10 • Kabul: - • Red: -"),
                              {{QStringLiteral("1"), QStringLiteral("Ölçü"),
                                QStringLiteral("Beklenen: 10 mm • Sonuç: Bekliyor")},
                               {QStringLiteral("-"), QStringLiteral("Kontrol"),
                                QStringLiteral("Beklenen: - • Sonuç: FAIL")},
                               {QStringLiteral("-"), QStringLiteral("Kontrol"),
                                QStringLiteral("Beklenen: - • Sonuç: -")}},
                              QStringLiteral("Sonuç: Tamam")};
}

void TestMaterialQualityRules::detailTexts()
{
    QFETCH(Json, inspection);
    QFETCH(QualityDetailTexts, texts);
    const QualityDetailTexts shown = qualityDetailTexts(inspection);
    // The parts are compared one by one, so a failure points at the text that differs and not just
    // at the whole.
    QCOMPARE(shown.title, texts.title);
    QCOMPARE(shown.quantities, texts.quantities);
    // QCOMPARE leaves the slot when it fails. Comparing the sizes first therefore keeps the loop
    // from reading past the end of the expected items.
    QCOMPARE(shown.checks.size(), texts.checks.size());
    for (std::size_t i = 0; i < shown.checks.size(); ++i) {
        QCOMPARE(shown.checks[i].sequence, texts.checks[i].sequence);
        QCOMPARE(shown.checks[i].name, texts.checks[i].name);
        QCOMPARE(shown.checks[i].line, texts.checks[i].line);
    }
    QCOMPARE(shown.conclusion, texts.conclusion);
}

void TestMaterialQualityRules::detailActions_data()
{
    // The status is compared exactly, unlike in the labels.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"start"};
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"complete"};
    // The label functions would accept "draft", but no action is offered for it: an action depends
    // on the exact stored code.
    QTest::newRow("draft in lower case") << "draft" << true << QStringList{};
    QTest::newRow("in progress in lower case") << "in_progress" << true << QStringList{};
    QTest::newRow("approved") << "APPROVED" << true << QStringList{};
    // A user who may not manage gets no action, even in a status that has one.
    QTest::newRow("read-only user") << "DRAFT" << false << QStringList{};
}

void TestMaterialQualityRules::detailActions()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, actions);
    QCOMPARE(qualityDetailActions(status, manage), actions);
}

void TestMaterialQualityRules::checkDraft_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("severity");
    // An item still pending is preset to PASS, so the user changes the items that did not pass
    // instead of answering each one. A missing severity becomes NORMAL.
    QTest::newRow("pending starts as a pass")
        << json("{'sequenceNo':2,'name':'Ölçü','result':'PENDING'}") << 2 << "Ölçü"
        << "PASS"
        << "NORMAL";
    // Without the case-insensitive reading "fail" would count as unknown and be preset to PASS,
    // turning a recorded failure into a pass. The number given as the text "3" is read as 3, and
    // the missing name becomes "Kontrol".
    QTest::newRow("fail in lower case stays a fail")
        << json("{'sequenceNo':'3','result':'fail','severity':'CRITICAL'}") << 3 << "Kontrol"
        << "FAIL"
        << "CRITICAL";
    // A number stored as the real 4.0 is taken as the integer 4.
    QTest::newRow("pass in lower case") << json("{'sequenceNo':4.0,'result':'pass'}") << 4 << "Kontrol"
                                        << "PASS"
                                        << "NORMAL";
    // NA is a result of its own and is kept. The missing number becomes 1 here, where the detail's
    // texts show "-", because the draft needs a number to send.
    QTest::newRow("na") << json("{'result':'NA'}") << 1 << "Kontrol"
                        << "NA"
                        << "NORMAL";
    // An unreadable number falls back to 1 and an unknown result to PASS, the same defaults as for
    // missing ones.
    QTest::newRow("unknown result") << json("{'sequenceNo':'x','result':'SKIPPED'}") << 1 << "Kontrol"
                                    << "PASS"
                                    << "NORMAL";
    // Plain text in place of an object gives a draft made of defaults; the text itself is not
    // taken as the item's name.
    QTest::newRow("not a map") << Json("Ölçü") << 1 << "Kontrol"
                               << "PASS"
                               << "NORMAL";
}

void TestMaterialQualityRules::checkDraft()
{
    QFETCH(Json, item);
    QFETCH(int, sequence);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QFETCH(QString, severity);
    const QualityCheckDraft draft = qualityCheckDraft(item);
    QCOMPARE(draft.sequenceNo, sequence);
    QCOMPARE(draft.name, name);
    QCOMPARE(draft.result, result);
    QCOMPARE(draft.severity, severity);
}

// Sample 10 throughout.
void TestMaterialQualityRules::completion_data()
{
    // The outcome decides which further rule applies once the quantities have passed.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("problem"); // the title, "" when it goes
    // 6 + 4 = 10 reaches the sample exactly, and a conditional outcome asks nothing further of
    // quantities or items.
    QTest::newRow("6 + 4 conditional") << "CONDITIONAL"
                                       << "6"
                                       << "4" << QStringList{"PASS"} << "";
    // 6 + 5 = 11 exceeds the sample of 10, so the quantities are refused before the outcome
    // matters.
    QTest::newRow("6 + 5 too many") << "CONDITIONAL"
                                    << "6"
                                    << "5" << QStringList{} << "Miktarlar Geçersiz";
    // 5 + 0 stays below the sample, which is allowed. NA does not stand in the way of an approval.
    QTest::newRow("5 + 0 need not reach the sample") << "APPROVED"
                                                     << "5"
                                                     << "0" << QStringList{"PASS", "NA"} << "";
    // 9 + 0.5 = 9.5 fits the sample, so the quantity rule passes; the refusal comes from the
    // approval, which demands a rejected quantity of 0.
    QTest::newRow("approved with 0,5 rejected") << "APPROVED"
                                                << "9"
                                                << "0,5" << QStringList{"PASS"} << "Onay Sonucu Uyuşmuyor";
    // The quantities are perfect for an approval, so the single FAIL among the items is what
    // refuses it.
    QTest::newRow("approved with a failed item") << "APPROVED"
                                                 << "10"
                                                 << "0" << QStringList{"PASS", "FAIL"} << "Onay Sonucu Uyuşmuyor";
    // With no items there is none that failed, so the condition on the items holds for an empty
    // list.
    QTest::newRow("approved without items") << "APPROVED"
                                            << "10"
                                            << "0" << QStringList{} << "";
    // Nothing is rejected and no item failed: a rejection needs at least one of the two, and NA
    // does not count as a failure.
    QTest::newRow("rejected without a reason") << "REJECTED"
                                               << "10"
                                               << "0" << QStringList{"PASS", "NA"} << "Red Nedeni Gerekli";
    QTest::newRow("rejected by one failed item") << "REJECTED"
                                                 << "10"
                                                 << "0" << QStringList{"FAIL"} << "";
    // The other way to justify a rejection: 2 rejected pieces are enough although the item passed.
    QTest::newRow("rejected by quantity") << "REJECTED"
                                          << "8"
                                          << "2" << QStringList{"PASS"} << "";
    // An empty list cannot supply the failed item, so the rejected quantity is the one reason
    // left, and it is 0.
    QTest::newRow("rejected without items needs a quantity") << "REJECTED"
                                                             << "10"
                                                             << "0" << QStringList{} << "Red Nedeni Gerekli";
    // Failed items and rejected pieces are both compatible with a conditional outcome.
    QTest::newRow("conditional with failures") << "CONDITIONAL"
                                               << "7"
                                               << "3" << QStringList{"FAIL", "FAIL"} << "";
    // 11 + 1 = 12 is too many, and the approval is contradicted by the rejected piece and the
    // failed item as well. The quantities' title has to win, because the outcome is only judged on
    // valid quantities.
    QTest::newRow("quantities come first") << "APPROVED"
                                           << "11"
                                           << "1" << QStringList{"FAIL"} << "Miktarlar Geçersiz";
    // A quantity that does not read is said so, not counted as 0.
    QTest::newRow("accepted written the English way") << "CONDITIONAL"
                                                      << "1,234.5"
                                                      << "0" << QStringList{"PASS"} << "Miktarlar Geçersiz";
    // A number can have one decimal comma, so "1,2,5" does not read. The failed item would justify
    // the rejection, but the quantity is refused first.
    QTest::newRow("rejected with two commas") << "REJECTED"
                                              << "5"
                                              << "1,2,5" << QStringList{"FAIL"} << "Miktarlar Geçersiz";
    // Blank differs from unreadable: it is taken as 0, and 0 + 4 = 4 fits the sample.
    QTest::newRow("blank accepted counts as 0") << "CONDITIONAL"
                                                << ""
                                                << "4" << QStringList{"PASS"} << "";
}

void TestMaterialQualityRules::completion()
{
    QFETCH(QString, outcome);
    QFETCH(QString, accepted);
    QFETCH(QString, rejected);
    QFETCH(QStringList, results);
    QFETCH(QString, problem);
    QualityCompletionDraft draft;
    draft.outcome = outcome;
    draft.accepted = accepted;
    draft.rejected = rejected;
    // The temporary Latin-1 bytes live until the end of this statement, and check() has copied
    // them into a QString by then.
    for (const QString &result : results)
        draft.checks.push_back(check(result.toLatin1().constData()));
    // The sample is not part of the draft but is handed over beside it, as the record holds it.
    const auto found = qualityCompletionProblem(draft, Json(10));
    // If a row expects a title and no problem was found, the test ends here, so the lines below
    // can read the message of a problem that exists.
    QCOMPARE(found ? found->title : QString(), problem);
    // Unreadable quantities share their title with quantities that are too large, so the two
    // messages are told apart by the typed text. A new row with another unreadable text has to be
    // added to this condition.
    const bool refused = QStringList{accepted, rejected}.contains(QStringLiteral("1,234.5"))
                         || rejected == QLatin1String("1,2,5");
    if (refused)
        QCOMPARE(found->message, panelTypedNumberRefusal());
    else if (problem == QLatin1String("Miktarlar Geçersiz"))
        QCOMPARE(found->message, QStringLiteral("Kabul + red miktarı numune miktarını aşamaz."));
    else if (problem == QLatin1String("Onay Sonucu Uyuşmuyor"))
        QCOMPARE(found->message, QStringLiteral("Onaylandı sonucu için red miktarı 0 olmalı ve tüm kontrol maddeleri "
                                                "Geçti veya Uygulanmaz olmalıdır."));
    else if (problem == QLatin1String("Red Nedeni Gerekli"))
        QCOMPARE(found->message, QStringLiteral("Reddedildi sonucu için red miktarı veya en az bir Başarısız kontrol "
                                                "maddesi gerekir."));
}

// The drafts made from the record go back with what the form did not change; the one stored as
// "fail" is sent as FAIL.
void TestMaterialQualityRules::completionBody()
{
    // The first item carries fields the completion has to hand back untouched, such as the note.
    // The second lacks the actual value, severity and note, to show what is sent in their place.
    const Json inspection =
        json("{'id':'q1','sampleQuantity':10,'checks':[{'sequenceNo':1,'name':'Ölçü','expectedValue':'10 mm',"
             "'actualValue':'10,2 mm','result':'PENDING','severity':'MAJOR','note':'Kumpas'},"
             "{'sequenceNo':2,'name':'Renk','expectedValue':null,'result':'fail'}]}");
    // The form opens on the most favourable answer: the whole sample accepted, nothing rejected,
    // approved.
    QualityCompletionDraft draft = qualityCompletionDraftFrom(inspection);
    QCOMPARE(draft.accepted, QStringLiteral("10"));
    QCOMPARE(draft.rejected, QStringLiteral("0"));
    QCOMPARE(draft.outcome, QStringLiteral("APPROVED"));
    // The changes a user would make. 6 + 4 fills the sample of 10, and the rejected quantity
    // together with the failed second item fits the new outcome.
    draft.outcome = QStringLiteral("REJECTED");
    draft.accepted = QStringLiteral("6");
    draft.rejected = QStringLiteral("4");
    draft.conclusion = QStringLiteral("   ");
    // Blanks in the actual value have to come out as null, like the blank conclusion above.
    draft.checks[1].actualValue = QStringLiteral("  ");
    // The outcome is sent under the key "status" and the typed quantities as reals. The pending
    // item goes out as PASS, the preset from the draft, while "10,2 mm" stays text and is not read
    // as a number.
    QCOMPARE_JSON(qualityCompletionBody(draft),
                  json("{'status':'REJECTED','acceptedQuantity':6.0,'rejectedQuantity':4.0,'conclusion':null,"
                       "'checks':[{'sequenceNo':1,'name':'Ölçü','expectedValue':'10 mm','actualValue':'10,2 mm',"
                       "'result':'PASS','severity':'MAJOR','note':'Kumpas'},{'sequenceNo':2,'name':'Renk',"
                       "'expectedValue':null,'actualValue':null,'result':'FAIL','severity':'NORMAL','note':null}]}"));
    // Without a sample the form starts at "1" and cannot be completed.
    const QualityCompletionDraft bare = qualityCompletionDraftFrom(Json::object());
    QCOMPARE(bare.accepted, QStringLiteral("1"));
    // The preset quantities 1 and 0 are fine in themselves; it is the missing sample that the
    // quantity rule refuses, the same case as "sample missing" in quantityRule.
    QCOMPARE(qualityCompletionProblem(bare, Json())->title, QStringLiteral("Miktarlar Geçersiz"));
}

KORVANE_TEST_GUILESS_MAIN(TestMaterialQualityRules)

} // namespace tst_materialqualityrules
#include "tst_materialqualityrules.moc"
