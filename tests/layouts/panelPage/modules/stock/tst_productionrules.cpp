// The production screen's decisions: which buttons a work order's exact status offers, its
// detail texts, the table's cells, the new work order's check and body, where the posting form
// starts from, what it refuses before anything is confirmed and the body it sends, and the shift.
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/stock/productionRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_productionrules {

using namespace korvane;

namespace {

// Malformed text makes the parse throw, so a typing slip in a row's JSON stops the run instead of
// passing as an empty row.
Json json(const char *text) { return Json::parse(text); }

// Looks a column up by key in the real column list and runs its value function on the row, so the
// tests check the same formatting the table shows. The first column with the key wins.
QString cell(const Json &row, const QString &key)
{
    for (const SmartTableColumn &column : workOrderColumns())
        if (column.key == key)
            return column.value(row);
    // A marker no row expects: if a column key is renamed, the comparison fails with this text
    // instead of looking like an empty cell.
    return QStringLiteral("<no column>");
}

// The work order of the posting examples: 10 planned, 4 made; three materials.
const Json kWorkOrder = Json::parse(R"({
  "id":"wo1","code":"WO-1","title":"Masa","status":"IN_PROGRESS","priority":"HIGH",
  "plannedQuantity":10,"completedQuantity":"4","scrapQuantity":0,"unitCode":"Adet",
  "materials":[
    {"productId":"m1","warehouseId":"w1","productCode":"SAC","productName":"Sac","requiredQuantity":5,"consumedQuantity":2,"unitCode":"Kg"},
    {"productId":"m2","warehouseId":"w1","productName":"Vida","requiredQuantity":5,"consumedQuantity":5},
    {"productId":"m3","productName":"Boya","requiredQuantity":5,"consumedQuantity":7},
    {"productName":"Etiket","requiredQuantity":1},
    "bozuk"
  ],
  "operations":[{"id":"op1","sequenceNo":1,"name":"Kesim"},{"id":"op2","sequenceNo":2,"name":"Kaynak","status":"IN_PROGRESS"},
                {"id":"op3","sequenceNo":3,"name":"Montaj","status":"COMPLETED"}]
})");

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a test with its rows by
// name: detailActions_data fills the table, then detailActions runs once per row. Renaming one of
// a pair means renaming both. The tests share no changing state; the one common object,
// kWorkOrder, is const, and the drafts are built anew inside the tests.
class TestProductionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailActions_data();
    void detailActions();
    void operationActions_data();
    void operationActions();
    void detailTexts();
    void unitsByName_data();
    void unitsByName();
    void emptyDetail();
    void tableCells_data();
    void tableCells();
    void statusFilter();
    void createChoices();
    void createProblems_data();
    void createProblems();
    void createBody();
    void postingStartsFromWhatIsLeft_data();
    void postingStartsFromWhatIsLeft();
    void postingChecks_data();
    void postingChecks();
    void postingUnitCost_data();
    void postingUnitCost();
    void postingBody();
    void shift();
};

// The status is matched exactly, capitals included. DRAFT and PLANNED can be started, PAUSED and
// IN_PROGRESS can also take postings, and other values offer nothing.
void TestProductionRules::detailActions_data()
{
    // The column names and types here must match the QFETCH lines of the test, which look them up
    // by variable name at run time.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"start"};
    QTest::newRow("planned") << "PLANNED" << true << QStringList{"start"};
    QTest::newRow("paused continues") << "PAUSED" << true << QStringList{"resume", "post"};
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"pause", "post"};
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{};
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{};
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{};
    QTest::newRow("lower case offers nothing") << "in_progress" << true << QStringList{};
    QTest::newRow("no status") << "" << true << QStringList{};
    // The same status that gives pause and post above gives nothing without the manage right, so
    // the right is shown to outweigh the status.
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << QStringList{};
}

void TestProductionRules::detailActions()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, actions);
    // Whole lists are compared, so an extra button or a changed order fails as well as a missing
    // one.
    QCOMPARE(workOrderDetailActions(status, manage), actions);
}

// Two statuses decide together: the work order must be IN_PROGRESS or PAUSED before its steps
// offer anything, and then the step's own status picks the buttons.
void TestProductionRules::operationActions_data()
{
    QTest::addColumn<QString>("workOrder");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("actions");
    // A pending step may be completed directly, without being started first.
    QTest::newRow("pending step while producing") << "IN_PROGRESS"
                                                  << "PENDING" << true << QStringList{"start", "complete"};
    // A step already running cannot be started again, so completing it is what remains.
    QTest::newRow("running step") << "IN_PROGRESS"
                                  << "IN_PROGRESS" << true << QStringList{"complete"};
    QTest::newRow("done step") << "IN_PROGRESS"
                               << "COMPLETED" << true << QStringList{};
    // Pausing the work order does not lock its steps; they offer the same buttons as while
    // producing.
    QTest::newRow("paused work order") << "PAUSED"
                                       << "PENDING" << true << QStringList{"start", "complete"};
    // Before the work order itself is started, a pending step has no buttons, although the same
    // step under IN_PROGRESS has two.
    QTest::newRow("draft work order") << "DRAFT"
                                      << "PENDING" << true << QStringList{};
    QTest::newRow("planned work order") << "PLANNED"
                                        << "PENDING" << true << QStringList{};
    QTest::newRow("completed work order") << "COMPLETED"
                                          << "PENDING" << true << QStringList{};
    QTest::newRow("read-only user") << "IN_PROGRESS"
                                    << "PENDING" << false << QStringList{};
}

void TestProductionRules::operationActions()
{
    QFETCH(QString, workOrder);
    QFETCH(QString, operation);
    QFETCH(bool, manage);
    QFETCH(QStringList, actions);
    QCOMPARE(workOrderOperationActions(workOrder, operation, manage), actions);
}

void TestProductionRules::detailTexts()
{
    // The true is the manage right. With it off, the operation lines below would carry no actions.
    const WorkOrderDetailTexts texts = workOrderDetailTexts(kWorkOrder, true);
    QCOMPARE(texts.title, QStringLiteral("WO-1 • Masa"));
    QCOMPARE(texts.status, QStringLiteral("Üretimde"));
    QCOMPARE(texts.priority, QStringLiteral("Yüksek"));
    QCOMPARE(texts.planned, QStringLiteral("Plan: 10 Adet"));
    // The completed quantity is the text "4" in the JSON and the planned one is the number 10;
    // both must read as numbers. The unit is written after the plan and not repeated here.
    QCOMPARE(texts.completed, QStringLiteral("Tamamlanan: 4"));
    QCOMPARE(texts.scrap, QStringLiteral("Fire: 0"));
    // Five entries give five lines: the stray text at the end of the array is kept as a line, so a
    // line's index is still the index of its material.
    QCOMPARE(texts.materials.size(), std::size_t(5));
    QCOMPARE(texts.materials[0], (WorkOrderMaterialLine{"SAC Sac", "Plan: 5 Kg • Tüketilen: 2"}));
    QCOMPARE(texts.materials[4].name, QStringLiteral("Malzeme")); // not a map: an empty one
    QCOMPARE(texts.operations.size(), std::size_t(3));
    QCOMPARE(texts.operations[0].statusText, QStringLiteral("Bekliyor")); // no status: PENDING
    // The default status also drives the buttons: the first step has none in the JSON, counts as
    // pending, and so can be started or completed under this IN_PROGRESS work order.
    QCOMPARE(texts.operations[0].actions, (QStringList{"start", "complete"}));
    QCOMPARE(texts.operations[1].actions, QStringList{"complete"});
    QVERIFY(texts.operations[2].actions.isEmpty());
}

// A work order planned in pieces and a material the catalogue keeps as "C62": both read "Adet",
// in the table and in the detail.
void TestProductionRules::unitsByName_data()
{
    // Known codes are turned into names, while a text that is already a name passes through
    // unchanged. The empty unit is there to test the spacing around a missing one.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("piece code") << "C62"
                                << "Adet";
    QTest::newRow("kilogram code") << "KGM"
                                   << "Kg";
    QTest::newRow("already a name") << "Adet"
                                    << "Adet";
    QTest::newRow("no unit") << ""
                             << "";
}

void TestProductionRules::unitsByName()
{
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    // A copy, because kWorkOrder is const and shared with the other tests. The same unit goes into
    // the work order and its first material, so one row checks both places.
    Json workOrder = kWorkOrder;
    workOrder["unitCode"] = unit.toStdString();
    workOrder["materials"][0]["unitCode"] = unit.toStdString();
    const WorkOrderDetailTexts texts = workOrderDetailTexts(workOrder, true);
    // With no unit the text ends right after the number, "Plan: 10", with no trailing space;
    // trimming the expected text gives that form.
    QCOMPARE(texts.planned, (QStringLiteral("Plan: 10 ") + shown).trimmed());
    // Here the unit stands in the middle of the line and nothing is trimmed, so an empty unit
    // leaves two spaces between the 5 and the bullet.
    QCOMPARE(texts.materials[0].amount, QStringLiteral("Plan: 5 %1 • Tüketilen: 2").arg(shown));
    // The table cell must name the unit as the detail does, just without the "Plan: " prefix.
    for (const SmartTableColumn &column : workOrderColumns())
        if (column.key == QLatin1String("planned"))
            QCOMPARE(column.value(workOrder), (QStringLiteral("10 ") + shown).trimmed());
}

void TestProductionRules::emptyDetail()
{
    // An object without any keys must still give a usable screen: a dash for the code, a general
    // word for the title, an empty status, and no lines where the arrays are absent.
    const WorkOrderDetailTexts texts = workOrderDetailTexts(Json::object(), true);
    QCOMPARE(texts.title, QStringLiteral("- • İş Emri"));
    QCOMPARE(texts.status, QString());
    QVERIFY(texts.materials.empty() && texts.operations.empty());
}

void TestProductionRules::tableCells_data()
{
    QTest::addColumn<Json>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // No product at all reads as a dash, while a product that has a code but no name, as in the
    // next row, gets a general word in place of the name.
    QTest::newRow("no product") << json("{}") << "product"
                                << "-";
    QTest::newRow("product without a name") << json(R"({"outputProduct":{"code":"MS-1"}})") << "product"
                                            << "MS-1 Mamul";
    QTest::newRow("product with name") << json(R"({"outputProduct":{"code":"MS-1","name":"Masa"}})") << "product"
                                       << "MS-1 Masa";
    // A value of the wrong type is treated like a missing one instead of throwing or showing the
    // raw text.
    QTest::newRow("warehouse not a map") << json(R"({"warehouse":"Merkez"})") << "warehouse"
                                         << "-";
    // The quantity may arrive as text with a decimal point; the cell shows it with a decimal
    // comma, so "12.5" becomes "12,5".
    QTest::newRow("planned with unit") << json(R"({"plannedQuantity":"12.5","unitCode":"Kg"})") << "planned"
                                       << "12,5 Kg";
    QTest::newRow("priority") << json(R"({"priority":"LOW"})") << "priority"
                              << "Düşük";
    // A status the table has no label for is shown as it came, so an unknown value stays visible
    // to the user.
    QTest::newRow("status outside the table") << json(R"({"status":"Waiting"})") << "status"
                                              << "Waiting";
    QTest::newRow("no code") << json("{}") << "code"
                             << "-";
    QTest::newRow("no title") << json("{}") << "title"
                              << "İş Emri";
}

void TestProductionRules::tableCells()
{
    QFETCH(Json, row);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // An unknown key would come back from cell as its marker text, which no row expects.
    QCOMPARE(cell(row, key), text);
}

void TestProductionRules::statusFilter()
{
    const std::vector<FormChoice> choices = workOrderStatusFilterChoices();
    QStringList labels;
    for (const FormChoice &choice : choices)
        labels << choice.label;
    // The order of the labels is part of the check, because the test below reads a choice by its
    // position.
    QCOMPARE(labels, (QStringList{"Tüm Durumlar", "Taslak", "Planlandı", "Üretimde", "Duraklatıldı", "Tamamlandı",
                                  "İptal Edildi", "Arşivde"}));
    // The first choice means no filter, and says so with an empty optional, not with an empty
    // text.
    QVERIFY(!choices.front().value);
    // Behind the translated label is the exact status value; position 3 is "Üretimde", so it must
    // carry IN_PROGRESS.
    QCOMPARE(choices[3].value, std::optional<QString>(QStringLiteral("IN_PROGRESS")));
}

void TestProductionRules::createChoices()
{
    const std::vector<Json> products = {json(R"({"id":"p1","productCode":"MS","productName":"Masa"})"),
                                        json(R"({"id":"p2","productName":"Sac","status":"active"})"),
                                        json(R"({"id":"p3","productName":"Eski","status":"PASSIVE"})")};
    std::vector<FormChoice> offered = workOrderProductChoices(products);
    // Two of three remain: a product without a status counts as usable, "active" is accepted in
    // lower case, and PASSIVE is dropped.
    QCOMPARE(offered.size(), std::size_t(2));
    QCOMPARE(offered[0].label, QStringLiteral("MS Masa"));
    // The product being made is not its own material.
    offered = workOrderMaterialChoices(products, QStringLiteral("p1"));
    // Of the two usable products p1 is the one being made, which leaves p2; the passive p3 stays
    // out here too.
    QCOMPARE(offered.size(), std::size_t(1));
    QCOMPARE(offered[0].value, std::optional<QString>(QStringLiteral("p2")));

    const std::vector<Json> shifts = {json(R"({"id":"s1","name":"Gündüz","status":"ACTIVE"})"),
                                      json(R"({"id":"s2","name":"Gece","status":"active"})"), json(R"({"id":"s3"})")};
    offered = workOrderShiftChoices(shifts);
    // Shifts are stricter than products: "active" in lower case and a missing status are both left
    // out. The two entries are the leading "none selected" choice and the one shift marked ACTIVE.
    QCOMPARE(offered.size(), std::size_t(2));
    QCOMPARE(offered[0].label, QStringLiteral("Vardiya Seçilmedi"));
    QCOMPARE(offered[1].label, QStringLiteral("Gündüz"));
}

void TestProductionRules::createProblems_data()
{
    // The change text is a small command for the test: a field word empties that field,
    // "material:" or "loose:" sets up material rows with the quantity that follows, and other text
    // is typed as the planned quantity.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("field"); // -1: none
    // Nothing is changed and the planned quantity is not set by the test either, so this row also
    // requires the draft's own default quantity to be acceptable.
    QTest::newRow("complete") << "" << -1;
    QTest::newRow("blank code") << "code" << int(WorkOrderField::Code);
    QTest::newRow("no product") << "product" << int(WorkOrderField::Product);
    QTest::newRow("no warehouse") << "warehouse" << int(WorkOrderField::Warehouse);
    QTest::newRow("zero planned") << "0" << int(WorkOrderField::PlannedQuantity);
    QTest::newRow("negative planned") << "-2" << int(WorkOrderField::PlannedQuantity);
    QTest::newRow("words planned") << "on" << int(WorkOrderField::PlannedQuantity);
    // The comma is the decimal sign, so this is two and a half and passes; a dot after a comma, as
    // in the next row, does not read as a number.
    QTest::newRow("comma planned") << "2,5" << -1;
    QTest::newRow("planned written the English way") << "1,500.5" << int(WorkOrderField::PlannedQuantity);
    // A material row whose quantity does not read is refused, not left out unseen.
    QTest::newRow("material written the English way") << "material:1,500.5" << int(WorkOrderField::MaterialQuantity);
    // The dot groups thousands, so "1.500" is 1500 and not one and a half.
    QTest::newRow("material of fifteen hundred") << "material:1.500" << -1;
    QTest::newRow("material left at 0 is left out") << "material:0" << -1;
    // The same text that is refused on a row with a product passes here, because a row with no
    // product chosen is skipped before its quantity is read.
    QTest::newRow("material without a product is not read") << "loose:1,500.5" << -1;
}

void TestProductionRules::createProblems()
{
    QFETCH(QString, change);
    QFETCH(int, field);
    WorkOrderDraft draft;
    draft.code = QStringLiteral("WO-1");
    draft.title = QStringLiteral("Masa");
    draft.outputProductId = QStringLiteral("p1");
    draft.warehouseId = QStringLiteral("w1");
    // The words and prefixes must be tested before the last branch, which takes any remaining text
    // as the planned quantity. The 9 and the 6 in the branches below are the lengths of
    // "material:" and "loose:", so "material:0" leaves "0".
    if (change == QLatin1String("code"))
        draft.code = QStringLiteral("  ");
    else if (change == QLatin1String("product"))
        draft.outputProductId.reset();
    else if (change == QLatin1String("warehouse"))
        draft.warehouseId.reset();
    else if (change.startsWith(QLatin1String("material:")))
        draft.materials = {{std::nullopt, QStringLiteral("1")}, {QStringLiteral("m1"), change.mid(9)}};
    else if (change.startsWith(QLatin1String("loose:")))
        draft.materials = {{std::nullopt, change.mid(6)}};
    else if (!change.isEmpty())
        draft.plannedQuantity = change;
    const auto problem = workOrderDraftProblem(draft);
    // An absent problem is mapped to -1 so that one integer column can hold both outcomes.
    QCOMPARE(problem ? int(problem->field) : -1, field);
    if (problem && problem->field == WorkOrderField::MaterialQuantity) {
        QCOMPARE(problem->title, QStringLiteral("Miktarları Kontrol Edin"));
        QCOMPARE(problem->message, panelTypedNumberRefusal());
        // The row is the position in the draft's own list. The row before it has no product and is
        // skipped, yet it still counts, so the faulty row is 1 and the form can mark the right
        // line.
        QCOMPARE(problem->row, 1);
    } else if (problem) {
        QCOMPARE(problem->title, QStringLiteral("Eksik Bilgi"));
        // A planned quantity that was typed but does not read gets the hint on how to write
        // numbers; other gaps get the list of required fields. The expected text asks the same
        // function that judges typed numbers.
        QCOMPARE(problem->message,
                 panelTypedNumberRefused(draft.plannedQuantity)
                     ? panelTypedNumberRefusal()
                     : QStringLiteral("Kod, başlık, mamul, üretim deposu ve planlanan miktar zorunludur."));
    }
}

void TestProductionRules::createBody()
{
    WorkOrderDraft draft;
    // The spaces around the code must be gone in the body, which has "WO-7".
    draft.code = QStringLiteral(" WO-7 ");
    draft.title = QStringLiteral("Masa");
    draft.outputProductId = QStringLiteral("p1");
    draft.warehouseId = QStringLiteral("w1");
    draft.plannedQuantity = QStringLiteral("2,5");
    // A unit of spaces counts as not given, and the body falls back to "Adet".
    draft.unit = QStringLiteral("  ");
    draft.priority = QStringLiteral("URGENT");
    // One operation per line. The blank line is dropped before numbering, so Kaynak gets sequence
    // number 2 and not 3, and its surrounding spaces are trimmed.
    draft.operations = QStringLiteral("Kesim\n\n  Kaynak  \n");
    // Two of the four rows are sent: the second has no product and the third has quantity 0. The
    // m3 row is sent as 1.5 with the unit "Adet", and both sent rows take the warehouse of the
    // draft.
    draft.materials = {{QStringLiteral("m1"), QStringLiteral("3"), QStringLiteral("Kg")},
                       {std::nullopt, QStringLiteral("2"), QString()},
                       {QStringLiteral("m2"), QStringLiteral("0"), QString()},
                       {QStringLiteral("m3"), QStringLiteral("1,5"), QString()}};
    const Json body = workOrderBody(draft);
    // Comparing the dumped text fixes the key order and the number form as well as the values. The
    // shift and description left unset are sent as null, not omitted, and the status is DRAFT
    // without the draft having set it.
    QCOMPARE(QString::fromStdString(body.dump()),
             QStringLiteral(
                 R"({"warehouseId":"w1","outputProductId":"p1","shiftId":null,"code":"WO-7","title":"Masa",)"
                 R"("description":null,"priority":"URGENT","status":"DRAFT","plannedQuantity":2.5,"unitCode":"Adet",)"
                 R"("operations":[{"sequenceNo":1,"name":"Kesim"},{"sequenceNo":2,"name":"Kaynak"}],)"
                 R"("materials":[{"productId":"m1","warehouseId":"w1","requiredQuantity":3.0,"unitCode":"Kg"},)"
                 R"({"productId":"m3","warehouseId":"w1","requiredQuantity":1.5,"unitCode":"Adet"}]})"));
}

void TestProductionRules::postingStartsFromWhatIsLeft_data()
{
    QTest::addColumn<Json>("workOrder");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("materials");
    // Output is 10 planned minus 4 made. Materials are required minus consumed: 5-2 gives 3.0, 5-5
    // gives 0.0, and 5-7 would be negative and is held at "0". The fourth has no consumed
    // quantity, so its whole 1.0 is left, and the stray text entry gives 0.0.
    QTest::newRow("the examples") << kWorkOrder << "6.0" << QStringList{"3.0", "0.0", "0", "1.0", "0.0"};
    // For the output, a plan exactly reached is written "0", like one that is passed. The
    // comparison is on text, so "0.0" would fail here.
    QTest::newRow("plan reached") << json(R"({"plannedQuantity":5,"completedQuantity":5})") << "0" << QStringList{};
    QTest::newRow("plan passed") << json(R"({"plannedQuantity":5,"completedQuantity":"6"})") << "0" << QStringList{};
    QTest::newRow("a half left") << json(R"({"plannedQuantity":"3","completedQuantity":0.5})") << "2.5"
                                 << QStringList{};
}

void TestProductionRules::postingStartsFromWhatIsLeft()
{
    QFETCH(Json, workOrder);
    QFETCH(QString, output);
    QFETCH(QStringList, materials);
    // Scrap, cost and the final flag do not come from the work order: the form opens with scrap at
    // 0, no cost and the final posting off.
    const ProductionPostingDraft draft = productionPostingDraftFrom(workOrder);
    QCOMPARE(draft.outputQuantity, output);
    QCOMPARE(draft.scrapQuantity, QStringLiteral("0"));
    QCOMPARE(draft.unitCost, QString());
    QVERIFY(!draft.finalPosting);
    QStringList left;
    for (const PostingMaterialDraft &row : draft.materials)
        left << row.quantity;
    // One draft row per material in the same order, including those with nothing left, so the user
    // can still type a quantity for them.
    QCOMPARE(left, materials);
}

void TestProductionRules::postingChecks_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("scrap");
    QTest::addColumn<QString>("material"); // the quantity of the first row (product m1)
    QTest::addColumn<QString>("title");    // "" when it may go
    // The 0 in the rows without a title is a filler; the test returns before it looks at the
    // field.
    QTest::addColumn<int>("field");        // PostingField::Kind
    const QString check = QStringLiteral("Miktarları Kontrol Edin");
    const QString none = QStringLiteral("Hareket Yok");
    QTest::newRow("output and material") << "6.0"
                                         << "0"
                                         << "3.0"
                                         << "" << 0;
    QTest::newRow("output alone") << "4,5"
                                  << "0"
                                  << "0"
                                  << "" << 0;
    // Consumed material may be posted before any output is made; one of the two is enough.
    QTest::newRow("material alone") << "0"
                                    << "0"
                                    << "2"
                                    << "" << 0;
    QTest::newRow("nothing") << "0"
                             << "0"
                             << "0" << none << int(PostingField::Output);
    // Scrap does not count as a movement by itself, so 3 scrapped with no output and no material
    // is still refused.
    QTest::newRow("scrap alone is nothing") << "0"
                                            << "3"
                                            << "0" << none << int(PostingField::Output);
    // Blank fields read as zero, so the answer is the missing movement and not an unreadable
    // number.
    QTest::newRow("blank counts as nothing") << ""
                                             << ""
                                             << "" << none << int(PostingField::Output);
    // The material of 3 would be enough of a movement, so it is the sign of the output that causes
    // the refusal.
    QTest::newRow("negative output") << "-2"
                                     << "0"
                                     << "3" << check << int(PostingField::Output);
    QTest::newRow("negative scrap") << "5"
                                    << "-1"
                                    << "3" << check << int(PostingField::Scrap);
    QTest::newRow("unreadable output") << "5 adet"
                                       << "0"
                                       << "3" << check << int(PostingField::Output);
    QTest::newRow("scrap written the English way") << "5"
                                                   << "1,200.5"
                                                   << "3" << check << int(PostingField::Scrap);
    QTest::newRow("unreadable material") << "5"
                                         << "0"
                                         << "üç" << check << int(PostingField::Material);
    QTest::newRow("negative material") << "5"
                                       << "0"
                                       << "-3" << check << int(PostingField::Material);
}

void TestProductionRules::postingChecks()
{
    QFETCH(QString, output);
    QFETCH(QString, scrap);
    QFETCH(QString, material);
    QFETCH(QString, title);
    QFETCH(int, field);
    ProductionPostingDraft draft;
    draft.outputQuantity = output;
    draft.scrapQuantity = scrap;
    // The first row takes the tested quantity. The second holds a word where a number belongs, so
    // a check that did not skip rows without a product would refuse even the good cases.
    draft.materials = {{QStringLiteral("m1"), QStringLiteral("w1"), QStringLiteral("Sac"), material},
                       // No product: shown, never sent and never checked.
                       {QString(), std::nullopt, QStringLiteral("Etiket"), QStringLiteral("bir")}};
    const auto problem = productionPostingProblem(draft);
    QCOMPARE(problem ? problem->title : QString(), title);
    // A posting that may go has no field or message to compare, and reading the empty optional
    // below would be undefined.
    if (!problem)
        return;
    QCOMPARE(int(problem->field.kind), field);
    // What does not read says how to write it.
    const bool refused = panelTypedNumberRefused(output) || panelTypedNumberRefused(scrap)
                         || panelTypedNumberRefused(material);
    // Three messages are possible: nothing to post, a number that does not read, and a number that
    // reads but is negative. The title settles the first, the typed-number check separates the
    // other two.
    QCOMPARE(problem->message, title == QLatin1String("Hareket Yok")
                                   ? QStringLiteral("En az üretilen mamul veya tüketilen malzeme miktarı girin.")
                               : refused ? panelTypedNumberRefusal()
                                         : QStringLiteral("Miktarlar sıfır veya pozitif bir sayı olmalıdır."));
    // The row has a meaning for a material problem alone, where it must point at the m1 row.
    if (problem->field.kind == PostingField::Material)
        QCOMPARE(problem->field.row, 0);
}

void TestProductionRules::postingUnitCost_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("sent"); // outputUnitCost as sent
    QTest::newRow("blank is no cost") << "  " << false << "null";
    QTest::newRow("comma decimals") << "12,75" << false << "12.75";
    // Dots group thousands and the comma starts the decimals, so "1.234,50" is sent as 1234.5.
    QTest::newRow("grouped thousands") << "1.234,50" << false << "1234.5";
    QTest::newRow("fifteen hundred") << "1.500" << false << "1500.0";
    // The comma comes first and the dot after it, the reverse of the accepted order, so the text
    // is refused instead of being read as some other amount.
    QTest::newRow("written the English way") << "12,345.6" << true << "";
    QTest::newRow("two commas") << "1,2,3" << true << "";
}

// A cost may be left out, but one typed that does not read is refused with its field, never sent
// as no cost.
void TestProductionRules::postingUnitCost()
{
    QFETCH(QString, cost);
    QFETCH(bool, refused);
    QFETCH(QString, sent);
    // The prefilled draft already has 6.0 to produce and passes the quantity checks, so any
    // problem found must come from the cost.
    ProductionPostingDraft draft = productionPostingDraftFrom(kWorkOrder);
    draft.unitCost = cost;
    const auto problem = productionPostingProblem(draft);
    QCOMPARE(bool(problem), refused);
    // A refused cost has no sent value; the row leaves that column empty and the test stops before
    // building a body.
    if (refused) {
        QCOMPARE(problem->title, QStringLiteral("Birim Maliyeti Kontrol Edin"));
        QCOMPARE(problem->message, panelTypedNumberRefusal());
        QCOMPARE(problem->field, PostingField{PostingField::UnitCost});
        return;
    }
    QCOMPARE(QString::fromStdString(productionPostingBody(draft)["outputUnitCost"].dump()), sent);
}

void TestProductionRules::postingBody()
{
    ProductionPostingDraft draft = productionPostingDraftFrom(kWorkOrder);
    // The prefilled "6.0" must read back as six, although a dot can also group thousands. One of
    // five materials is sent: m2 and m3 have nothing left, and the last two have no product, even
    // though one of them has 1.0 left.
    QCOMPARE(QString::fromStdString(productionPostingBody(draft).dump()),
             QStringLiteral(R"({"outputQuantity":6.0,"outputUnitCost":null,"scrapQuantity":0.0,"finalPosting":false,)"
                            R"("materials":[{"productId":"m1","warehouseId":"w1","quantity":3.0}]})"));
    draft.unitCost = QStringLiteral("12,75");
    draft.finalPosting = true;
    // Index 2 is m3, whose prefilled quantity was 0. With 1 typed in, it joins the body as the
    // second material, because m2 before it is still left out.
    draft.materials[2].quantity = QStringLiteral("1");
    const Json body = productionPostingBody(draft);
    QVERIFY(body["outputUnitCost"] == Json(12.75));
    QVERIFY(body["finalPosting"] == Json(true));
    // This material has no warehouse in the work order, and the body says so with null instead of
    // dropping the key or the row.
    QVERIFY(body["materials"][1] == json(R"({"productId":"m3","warehouseId":null,"quantity":1.0})"));
    // Clearing the field after a cost was typed must bring back null, so spaces are not sent as a
    // zero cost.
    draft.unitCost = QStringLiteral("  ");
    QVERIFY(productionPostingBody(draft)["outputUnitCost"].is_null());
}

void TestProductionRules::shift()
{
    ShiftDraft draft;
    draft.code = QStringLiteral("GC");
    // The code is filled in, so the name is the first thing missing. The optional is read directly
    // here, which relies on a problem being found.
    QCOMPARE(shiftDraftProblem(draft)->field, ShiftField::Name);
    QCOMPARE(shiftDraftProblem(draft)->message, QStringLiteral("Vardiya kodu ve adı zorunludur."));
    draft.name = QStringLiteral(" Gece ");
    draft.startTime = QStringLiteral("22:00 ");
    draft.endTime = QStringLiteral("06:00");
    // The draft is complete now; the padded name and start time are accepted and trimmed in the
    // body below.
    QVERIFY(!shiftDraftProblem(draft));
    // The shift runs from 22:00 to 06:00, yet crossesMidnight is false: the flag was not set on
    // the draft and is not worked out from the times.
    QCOMPARE(QString::fromStdString(shiftBody(draft).dump()),
             QStringLiteral(
                 R"({"code":"GC","name":"Gece","startTime":"22:00","endTime":"06:00","crossesMidnight":false,)"
                 R"("status":"ACTIVE"})"));

    // The end time is missing on purpose: the card puts a dash in its place and keeps the start.
    // The midnight note is added after the times because the flag is true.
    const ShiftCardTexts card = shiftCardTexts(
        json(R"({"code":"GC","name":"Gece","startTime":"22:00","crossesMidnight":true,"status":"PASSIVE"})"));
    QCOMPARE(card, (ShiftCardTexts{"GC • Gece", "22:00 — - • Geceyi aşar", "Pasif"}));
}

// The moc output included after the namespace holds the meta-object code for the Q_OBJECT class.
// Since the class is declared in this .cpp and not in a header, that include must stay below it,
// or the class will not be known there.
KORVANE_TEST_APPLESS_MAIN(TestProductionRules)

} // namespace tst_productionrules
#include "tst_productionrules.moc"
