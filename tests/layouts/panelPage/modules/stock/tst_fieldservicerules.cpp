// The field-service screen's decisions: which actions a job's exact status offers, when tasks
// and parts can be acted on, a card's and the detail's texts, the new job's body, the planned
// start, and the part dialog's availability and quantity check.
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QtTest>

namespace tst_fieldservicerules {

using namespace korvane;

} // namespace tst_fieldservicerules
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed above it and opened again below. Without it partDecision_data() could not
// carry an Outcome through addColumn and QFETCH.
Q_DECLARE_METATYPE(tst_fieldservicerules::PartUseDecision::Outcome)
namespace tst_fieldservicerules {

// Calls the rule functions directly with texts and Json and compares what they return, so no
// widget or server takes part. Qt Test runs the private slots in the order declared, and a slot
// with a partner ending in _data runs once for each row of that table. A new case is therefore
// usually a new row, while a new column has to be added to the table, to its rows and to the
// QFETCH list together.
class TestFieldServiceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test. The planned times below carry no offset, so the zone is fixed to
    // keep the expected date texts from depending on the machine.
    void initTestCase() { test::useTimeZone("Europe/Istanbul"); }
    void actionsByExactStatus_data();
    void actionsByExactStatus();
    void tasksAndParts_data();
    void tasksAndParts();
    void cardAndDetailTexts();
    void createBody_data();
    void createBody();
    void plannedStart();
    void availabilityCountsOnlyTheChosenWarehouse_data();
    void availabilityCountsOnlyTheChosenWarehouse();
    void partDecision_data();
    void partDecision();
    void partChoicesOfferStockProductsOnly();
};

// The expected lists are compared with their order, so "cancel" standing last and "archive"
// standing alone are part of the rule.
void TestFieldServiceRules::actionsByExactStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("partUse");
    QTest::newRow("draft") << "DRAFT" << true << QStringList{"schedule", "cancel"} << false;
    QTest::newRow("scheduled") << "SCHEDULED" << true << QStringList{"dispatch", "cancel"} << false;
    QTest::newRow("dispatched") << "DISPATCHED" << true << QStringList{"arrive", "cancel"} << false;
    QTest::newRow("arrived") << "ARRIVED" << true << QStringList{"start", "cancel"} << false;
    // IN_PROGRESS is the one status here that offers "complete"; a paused job has to be resumed
    // first, yet it still takes parts.
    QTest::newRow("in progress") << "IN_PROGRESS" << true << QStringList{"pause", "complete", "cancel"} << true;
    QTest::newRow("paused") << "PAUSED" << true << QStringList{"resume", "cancel"} << true;
    // Once a job is completed or cancelled, "cancel" is gone and archiving is what remains; after
    // archiving the list is empty.
    QTest::newRow("completed") << "COMPLETED" << true << QStringList{"archive"} << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << QStringList{"archive"} << false;
    QTest::newRow("archived") << "ARCHIVED" << true << QStringList{} << false;
    // The status is matched by exact case, so "in_progress" gives no actions and no part use, just
    // like an empty status.
    QTest::newRow("lower case") << "in_progress" << true << QStringList{} << false;
    QTest::newRow("no status") << "" << true << QStringList{} << false;
    // The same status as the "in progress" row: taking away the manage right alone empties three
    // actions and hides part use.
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << QStringList{} << false;
}

void TestFieldServiceRules::actionsByExactStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, actions);
    QFETCH(bool, partUse);
    QCOMPARE(fieldServiceDetailActions(status, manage), actions);
    QCOMPARE(fieldServicePartUseShown(status, manage), partUse);
}

void TestFieldServiceRules::tasksAndParts_data()
{
    QTest::addColumn<QString>("jobStatus");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<Json>("task");
    QTest::addColumn<bool>("taskMenu");
    QTest::addColumn<Json>("part");
    QTest::addColumn<bool>("reversible");
    // Both records carry an id because the rules ask for one; the "without ids" row shows the same
    // statuses refused for lack of it.
    const Json pending = Json{{"id", "t1"}, {"status", "PENDING"}};
    const Json active = Json{{"id", "p1"}, {"status", "USED"}};
    QTest::newRow("arrived") << "ARRIVED" << true << pending << true << active << true;
    QTest::newRow("in progress") << "IN_PROGRESS" << true << pending << true << active << true;
    QTest::newRow("paused") << "PAUSED" << true << pending << true << active << true;
    // The job's status governs the task menu but not the reversal of a part: before arrival the
    // menu is hidden while the used part can still be taken back.
    QTest::newRow("dispatched") << "DISPATCHED" << true << pending << false << active << true;
    QTest::newRow("completed job keeps Geri Al") << "COMPLETED" << true << pending << false << active << true;
    QTest::newRow("task without status counts as pending")
        << "IN_PROGRESS" << true << Json{{"id", "t1"}} << true << Json{{"id", "p1"}} << true;
    QTest::newRow("done task, reversed part") << "IN_PROGRESS" << true << Json{{"id", "t1"}, {"status", "DONE"}}
                                              << false << Json{{"id", "p1"}, {"status", "REVERSED"}} << false;
    // The two lower-case values have opposite effects. The menu needs a status equal to PENDING,
    // so "pending" hides it; the reversal is barred by a status equal to REVERSED, so "reversed"
    // does not bar it.
    QTest::newRow("lower-case pending") << "IN_PROGRESS" << true << Json{{"id", "t1"}, {"status", "pending"}} << false
                                        << Json{{"id", "p1"}, {"status", "reversed"}} << true;
    QTest::newRow("without ids") << "IN_PROGRESS" << true << Json{{"status", "PENDING"}} << false
                                 << Json{{"status", "USED"}} << false;
    QTest::newRow("read-only user") << "IN_PROGRESS" << false << pending << false << active << false;
}

void TestFieldServiceRules::tasksAndParts()
{
    QFETCH(QString, jobStatus);
    QFETCH(bool, manage);
    QFETCH(Json, task);
    QFETCH(bool, taskMenu);
    QFETCH(Json, part);
    QFETCH(bool, reversible);
    // The records go through the detail texts first, as the rules take the prepared row and not
    // the raw Json. The braces around task and part make arrays of one element, which is why at(0)
    // is read below.
    const FieldServiceDetailTexts texts =
        fieldServiceDetailTexts(Json{{"status", toStd(jobStatus)}, {"tasks", {task}}, {"parts", {part}}});
    QCOMPARE(fieldServiceTaskMenuShown(jobStatus, manage, texts.tasks.at(0)), taskMenu);
    QCOMPARE(fieldServicePartReversible(manage, texts.parts.at(0)), reversible);
}

void TestFieldServiceRules::cardAndDetailTexts()
{
    // The record mixes full and sparse entries on purpose for the checks below: a "-" address, a
    // description among blanks, a task without a title or status, a bare string in the task list
    // and a part without a name or status.
    const Json job = Json::parse(R"({"id":"j1","code":"FS-7","title":"Klima bakımı","status":"IN_PROGRESS",
      "priority":"URGENT","accountName":"Doğu Gıda","scheduledStart":"2026-03-04T13:30:00","addressText":"-",
      "description":"  Gaz kaçağı ","tasks":[{"id":"t1","title":"Kontrol","required":true,"status":"DONE"},
      {"id":"t2","required":"true"},"x"],"parts":[{"id":"p1","productName":"Filtre","quantity":2.5,"status":"REVERSED"},
      {"id":"p2","quantity":1}]})");
    const FieldServiceCardTexts card = fieldServiceCardTexts(job);
    QCOMPARE(card.title, QStringLiteral("FS-7 • Klima bakımı"));
    QCOMPARE(card.customer, QStringLiteral("Doğu Gıda • Acil"));
    QCOMPARE(card.schedule, QStringLiteral("Plan: 04.03.2026 13:30"));
    QCOMPARE(card.status, QStringLiteral("Servis Devam Ediyor"));
    const FieldServiceCardTexts bare = fieldServiceCardTexts(Json::object());
    QCOMPARE(bare.title, QStringLiteral("- • Servis"));
    QCOMPARE(bare.customer, QStringLiteral("Cari • -"));
    QCOMPARE(bare.schedule, QStringLiteral("Henüz planlama tarihi yok"));
    QVERIFY(bare.id.isEmpty());

    const FieldServiceDetailTexts detail = fieldServiceDetailTexts(job);
    QCOMPARE(detail.facts, (QStringList{"Cari: Doğu Gıda", "Öncelik: Acil", "Plan: 04.03.2026 13:30"}));
    QVERIFY(detail.address.isEmpty()); // a single "-" is no address
    QCOMPARE(detail.description, QStringLiteral("Açıklama: Gaz kaçağı"));
    // The bare string "x" keeps its place as a third row with the default title, so the rows stay
    // in step with the positions in the record.
    QCOMPARE(detail.tasks.size(), std::size_t(3));
    QCOMPARE(detail.tasks[0].subtitle, QStringLiteral("Zorunlu • Tamamlandı"));
    QVERIFY(detail.tasks[0].done);
    QCOMPARE(detail.tasks[1].subtitle, QStringLiteral("Opsiyonel • Bekliyor")); // "true" as text is not required
    QCOMPARE(detail.tasks[2].title, QStringLiteral("Görev"));
    // The quantity 2.5 is written with a decimal comma, while the whole number 1 below gets no
    // decimals.
    QCOMPARE(detail.parts[0].subtitle, QStringLiteral("2,5 • Geri Alındı"));
    QCOMPARE(detail.parts[1].title, QStringLiteral("Parça"));
    // A part without a status reads as used, in line with the rule that lets such a part be
    // reversed.
    QCOMPARE(detail.parts[1].subtitle, QStringLiteral("1 • Stoktan Kullanıldı"));
}

// The body is compared as one string, so key order matters, and so does the difference between a
// key that is null and a key that is left out.
void TestFieldServiceRules::createBody_data()
{
    QTest::addColumn<QString>("firstTask");
    QTest::addColumn<QString>("body");
    QTest::newRow("blank first task")
        << "   "
        << R"({"branchId":null,"accountId":"a1","defaultWarehouseId":"w1","assignedUserId":null,"code":"FS-1","title":"Kurulum","priority":"HIGH","addressText":"Moda Cd. 5","description":null,"metadata":{},"tasks":[]})";
    // The typed text is trimmed and becomes a single task numbered 1 and marked required; in the
    // row above, blanks alone give an empty array.
    QTest::newRow("typed first task")
        << " Elektrik kontrol "
        << R"({"branchId":null,"accountId":"a1","defaultWarehouseId":"w1","assignedUserId":null,"code":"FS-1","title":"Kurulum","priority":"HIGH","addressText":"Moda Cd. 5","description":null,"metadata":{},"tasks":[{"sequenceNo":1,"title":"Elektrik kontrol","required":true}]})";
}

void TestFieldServiceRules::createBody()
{
    QFETCH(QString, firstTask);
    QFETCH(QString, body);
    // Branch and assigned user are not set here, yet the body names both as null. The blanks
    // around code and address must go, and a description of blanks becomes null.
    FieldServiceDraft draft;
    draft.code = QStringLiteral(" FS-1 ");
    draft.title = QStringLiteral("Kurulum");
    draft.accountId = QStringLiteral("a1");
    draft.warehouseId = QStringLiteral("w1");
    draft.priority = QStringLiteral("HIGH");
    draft.address = QStringLiteral(" Moda Cd. 5 ");
    draft.description = QStringLiteral("  ");
    draft.firstTask = firstTask;
    QVERIFY(!fieldServiceDraftProblem(draft));
    QCOMPARE(QString::fromStdString(fieldServiceCreateBody(draft).dump()), body);
    // Taking away the customer alone is enough for the refusal, whose one message names the three
    // required entries together.
    draft.accountId.reset();
    QCOMPARE(fieldServiceDraftProblem(draft),
             std::optional<QString>(QStringLiteral("Servis kodu, başlık ve müşteri/cari seçimi zorunludur.")));
}

void TestFieldServiceRules::plannedStart()
{
    // The milliseconds of the time and the separate 456 join into six digits: .123 and 456 give
    // .123456. The picked start below passes no second number and gets three digits.
    const QDateTime opened(QDate(2026, 3, 4), QTime(14, 5, 7, 123));
    QCOMPARE(QString::fromStdString(fieldServiceScheduleBody(opened, 456).dump()),
             QStringLiteral(
                 R"({"scheduledStart":"2026-03-04T14:05:07.123456","scheduledEnd":null,"assignedUserId":null})"));
    // A picked time counts to the minute: 08:45:33 goes out as 08:45:00.000.
    const QDateTime picked = fieldServicePickedStart(QDate(2026, 3, 9), QTime(8, 45, 33));
    QCOMPARE(QString::fromStdString(fieldServiceScheduleBody(picked).dump()),
             QStringLiteral(
                 R"({"scheduledStart":"2026-03-09T08:45:00.000","scheduledEnd":null,"assignedUserId":null})"));
}

void TestFieldServiceRules::availabilityCountsOnlyTheChosenWarehouse_data()
{
    QTest::addColumn<Json>("rows");
    QTest::addColumn<double>("available");
    QTest::newRow("no row") << Json::array() << 0.0;
    QTest::newRow("row of another product")
        << Json::parse(R"([{"warehouseId":"w1","productId":"p2","quantity":9}])") << 0.0;
    // The other warehouse's 40 stands first, so taking the first row of the product would show
    // here. The right row gives 8 - 3 = 5, with the reserved amount read from text.
    QTest::newRow("another warehouse's cached row first")
        << Json::parse(R"([{"warehouseId":"w2","productId":"p1","quantity":40},
                           {"warehouseId":"w1","productId":"p1","quantity":8,"reservedQuantity":"3"}])")
        << 5.0;
    QTest::newRow("only another warehouse")
        << Json::parse(R"([{"warehouseId":"w2","productId":"p1","quantity":40}])") << 0.0;
    // A row that names no warehouse counts for the chosen one, and its own availableQuantity of
    // 12.5 is taken before the quantity of 40.
    QTest::newRow("row without a warehouse")
        << Json::parse(R"([{"productId":"p1","availableQuantity":"12.5","quantity":40}])") << 12.5;
}

void TestFieldServiceRules::availabilityCountsOnlyTheChosenWarehouse()
{
    QFETCH(Json, rows);
    QFETCH(double, available);
    QCOMPARE(fieldServiceAvailable(std::vector<Json>(rows.begin(), rows.end()), QStringLiteral("w1"),
                                   QStringLiteral("p1")),
             available);
}

void TestFieldServiceRules::partDecision_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("available");
    QTest::addColumn<PartUseDecision::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Parça deposu, stok parçası ve 0'dan büyük miktar zorunludur.");
    // The request is above the stock by 0.0000005, which is less than the tolerance of 0.000001,
    // so it is sent. "5,01" two rows below is 0.01 above and is refused.
    QTest::newRow("within 1e-6") << true << "5.0000005" << 5.0 << PartUseDecision::Outcome::Send << "";
    QTest::newRow("comma decimal") << true << "4,5" << 5.0 << PartUseDecision::Outcome::Send << "";
    QTest::newRow("above") << true << "5,01" << 5.0 << PartUseDecision::Outcome::Short
                           << "İstenen 5,01, kullanılabilir 5.";
    QTest::newRow("no balance row") << true << "1" << 0.0 << PartUseDecision::Outcome::Short
                                    << "İstenen 1, kullanılabilir 0.";
    QTest::newRow("thousands point and decimal comma")
        << true << "1.234,5" << 9999.0 << PartUseDecision::Outcome::Send << "";
    // The point groups thousands, so 1500 is asked of 1000 and falls short. Read as 1.5 it would
    // be sent, which is what this row guards against.
    QTest::newRow("1.500 is fifteen hundred")
        << true << "1.500" << 1000.0 << PartUseDecision::Outcome::Short << "İstenen 1500, kullanılabilir 1000.";
    // A comma before a point is refused and not guessed at, with a message of its own instead of
    // the one for missing entries.
    QTest::newRow("written the English way")
        << true << "1,234.5" << 9999.0 << PartUseDecision::Outcome::Missing << panelTypedNumberRefusal();
    QTest::newRow("zero") << true << "0" << 5.0 << PartUseDecision::Outcome::Missing << missing;
    QTest::newRow("nothing chosen") << false << "1" << 5.0 << PartUseDecision::Outcome::Missing << missing;
}

void TestFieldServiceRules::partDecision()
{
    QFETCH(bool, chosen);
    QFETCH(QString, typed);
    QFETCH(double, available);
    QFETCH(PartUseDecision::Outcome, outcome);
    QFETCH(QString, message);
    const std::optional<QString> warehouse = QStringLiteral("w1");
    // An unchosen product is passed as nullopt while the warehouse stays set, so the "nothing
    // chosen" row is about the product.
    const std::optional<QString> product = chosen ? std::optional<QString>(QStringLiteral("p1")) : std::nullopt;
    const PartUseDecision decision = fieldServicePartDecision(warehouse, product, typed, available);
    QCOMPARE(decision.outcome, outcome);
    QCOMPARE(decision.message, message);
}

void TestFieldServiceRules::partChoicesOfferStockProductsOnly()
{
    // p1 shows that "stock" counts in any case, p3 that "type" serves when productType is absent,
    // and p4 that productType wins when the two differ. p5 has no type and is still offered; the
    // entry without an id is dropped, as there would be nothing to send.
    const Json products = Json::parse(R"([{"id":"p1","productName":"Filtre","productType":"stock"},
      {"id":"p2","name":"Montaj","productType":"SERVICE"},{"id":"p3","name":"Kablo","type":"STOCK"},
      {"id":"p4","type":"SERVICE","productType":"STOCK"},{"name":"Kimliksiz"},{"id":"p5"}])");
    // Label and value are joined so that one comparison covers both, along with the order.
    std::vector<QString> labels;
    for (const FormChoice &choice : fieldServicePartProductChoices(std::vector<Json>(products.begin(), products.end())))
        labels.push_back(choice.label + u'=' + choice.value.value_or(QString()));
    QCOMPARE(labels, (std::vector<QString>{"Filtre=p1", "Kablo=p3", "Ürün=p4", "Ürün=p5"}));
    // The number is 0 in both calls; the state decides whether the user is asked to choose or told
    // that the stock is 0.
    QCOMPARE(fieldServiceAvailabilityText(PartCheckState::NoChoice, 0),
             QStringLiteral("Ürün seçince kullanılabilir stok gösterilir."));
    QCOMPARE(fieldServiceAvailabilityText(PartCheckState::Known, 0), QStringLiteral("Kullanılabilir: 0"));
}

// The class has Q_OBJECT in a .cpp file, so the moc output is included after this line, outside
// the namespace.
KORVANE_TEST_GUILESS_MAIN(TestFieldServiceRules)

} // namespace tst_fieldservicerules
#include "tst_fieldservicerules.moc"
