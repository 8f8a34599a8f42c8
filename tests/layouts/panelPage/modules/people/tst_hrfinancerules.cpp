// The decisions of the advance, expense, commission and performance screens: the steps each status
// offers (exact, while the badge is not), the card texts, where the forms start, what stops a save
// and the bodies sent.
#include "layouts/panelPage/modules/people/hrFinanceRules.h"
#include "layouts/panelPage/modules/people/hrRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>
#include <QTimeZone>

namespace tst_hrfinancerules {

using namespace korvane;

} // namespace tst_hrfinancerules
// Checks pure rule functions: a record or a draft goes in, and texts, steps, a problem field or a
// request body come out, with no server or screen involved. A slot whose name ends in _data fills
// a table, and Qt Test runs the slot of the same name once per row, fetching the columns by name.
// The rows share no state, so their order does not matter. Column types of the program's own have
// to be known to Qt's meta-type system, and the macro has to stand in the global namespace, which
// is why the test namespace is closed here and opened again below.
Q_DECLARE_METATYPE(korvane::HrFinanceKind)
Q_DECLARE_METATYPE(korvane::HrFinanceCardTexts)
Q_DECLARE_METATYPE(korvane::HrFinanceDraft)
Q_DECLARE_METATYPE(std::optional<korvane::HrFinanceField>)
Q_DECLARE_METATYPE(std::optional<korvane::HrPerformanceField>)
namespace tst_hrfinancerules {

namespace {

// Short names for the rows of the tables below, where the kind is the first column of many lines.
const HrFinanceKind kAdvance = HrFinanceKind::Advance;
const HrFinanceKind kExpense = HrFinanceKind::Expense;
const HrFinanceKind kCommission = HrFinanceKind::Commission;

// A null status leaves the key out altogether, while a blank text is stored as it is, so the
// tables can tell a missing status from a blank one.
Json withStatus(const char *status)
{
    // The id has to be there: without one no step is offered, and each row that expects buttons
    // would fail.
    Json record{{"id", "r1"}};
    if (status)
        record["status"] = status;
    return record;
}

// Keeps the order of the steps, so comparing two lists checks which buttons there are, how many,
// and their order from left to right.
QStringList labels(const std::vector<HrStep> &steps)
{
    QStringList found;
    for (const HrStep &step : steps)
        found << step.label;
    return found;
}

// A draft that passes for each kind when the amount is valid. Tests start from it and spoil one
// field, so a reported problem can come from that field alone. The number is "AVN-1" whatever the
// kind, which is why the expense and commission bodies further down carry it too.
HrFinanceDraft filled(const QString &amount)
{
    HrFinanceDraft draft;
    draft.employeeId = QStringLiteral("e1");
    draft.number = QStringLiteral("AVN-1");
    draft.date = QStringLiteral("2026-03-04");
    // Needed by an expense alone, yet set for each kind; the commission body shows that it is not
    // sent where it does not belong.
    draft.category = QStringLiteral("Yakıt");
    draft.amount = amount;
    return draft;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. The
// class is declared in a .cpp file, so the .moc include at the end of the file is needed for it to
// link.
class TestHrFinanceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsByStatus_data();
    void stepsByStatus();
    void cardTexts_data();
    void cardTexts();
    void performanceCard_data();
    void performanceCard();
    // Has no _data partner, so it runs once and carries its own values.
    void formStart();
    void draftProblems_data();
    void draftProblems();
    void scoreProblems_data();
    void scoreProblems();
    void requestBodies_data();
    void requestBodies();
};

void TestHrFinanceRules::stepsByStatus_data()
{
    // An int and not HrFinanceKind, because performance is no finance kind but shares this table.
    // The numbers 0 to 2 are cast to the enum later, so they have to match the values of its
    // members.
    QTest::addColumn<int>("kind"); // 0 advance, 1 expense, 2 commission, 3 performance
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("buttons");

    // Row one has no status key, row two a status of two spaces; both read as a draft and may be
    // sent for approval.
    QTest::newRow("no status: a draft") << 0 << withStatus(nullptr) << "Taslak" << QStringList{"Onaya Gönder"};
    QTest::newRow("blank status: a draft") << 1 << withStatus("  ") << "Taslak" << QStringList{"Onaya Gönder"};
    QTest::newRow("SUBMITTED") << 0 << withStatus("SUBMITTED") << "Onay Bekliyor" << QStringList{"Onayla", "Reddet"};
    QTest::newRow("APPROVED") << 1 << withStatus("APPROVED") << "Onaylandı" << QStringList{"Ödendi Olarak İşle"};
    QTest::newRow("PAID") << 0 << withStatus("PAID") << "Ödendi" << QStringList{"Ödeme Etkisini Geri Al"};
    // The pair to the PAID row above: the same badge, but no button to take the payment back,
    // since the steps compare the status exactly.
    QTest::newRow("paid: the badge ignores case, the buttons do not")
        << 0 << withStatus("paid") << "Ödendi" << QStringList();
    QTest::newRow("REJECTED") << 1 << withStatus("REJECTED") << "Reddedildi" << QStringList();
    QTest::newRow("REVERSED") << 0 << withStatus("REVERSED") << "Geri Alındı" << QStringList();
    // A status without a text of its own is shown unchanged and offers nothing, so a new status on
    // the server does not lead to a wrong button.
    QTest::newRow("unknown status as received") << 0 << withStatus("ON_HOLD") << "ON_HOLD" << QStringList();
    // The badge does not depend on the id, so it still reads "Taslak"; the steps do, and the list
    // is empty.
    Json noId = withStatus("DRAFT");
    noId.erase("id");
    QTest::newRow("no id: nothing offered") << 0 << noId << "Taslak" << QStringList();
    // A commission skips the approval round: its draft offers approval itself where an advance or
    // expense offers "Onaya Gönder". SUBMITTED therefore gives a commission a badge but no button,
    // unlike the advance row above.
    QTest::newRow("commission DRAFT: accrued at once")
        << 2 << withStatus("DRAFT") << "Taslak" << QStringList{"Onayla ve Tahakkuk Et"};
    QTest::newRow("commission SUBMITTED: label only")
        << 2 << withStatus("SUBMITTED") << "Onay Bekliyor" << QStringList();
    QTest::newRow("commission REJECTED: label only") << 2 << withStatus("REJECTED") << "Reddedildi" << QStringList();
    QTest::newRow("commission APPROVED") << 2 << withStatus("APPROVED") << "Onaylandı"
                                         << QStringList{"Ödendi Olarak İşle"};
    QTest::newRow("commission PAID") << 2 << withStatus("PAID") << "Ödendi" << QStringList{"Ödeme Etkisini Geri Al"};
    QTest::newRow("performance DRAFT") << 3 << withStatus("DRAFT") << "Taslak" << QStringList{"Kesinleştir"};
    QTest::newRow("performance without status") << 3 << withStatus(nullptr) << "Taslak" << QStringList{"Kesinleştir"};
    QTest::newRow("performance FINAL") << 3 << withStatus("FINAL") << "Kesinleşti" << QStringList{"Arşivle"};
    // The same split as for "paid": the lower-case status gets the badge of FINAL but not its
    // "Arşivle" step.
    QTest::newRow("performance final: label only") << 3 << withStatus("final") << "Kesinleşti" << QStringList();
    QTest::newRow("performance ARCHIVED") << 3 << withStatus("ARCHIVED") << "Arşivde" << QStringList();
    // FINALIZED gets a text of its own when the record also carries the _offlinePending mark. The
    // last row has the same status without the mark and shows the raw word, so the two rows
    // together pin the mark as the deciding part.
    Json queued = withStatus("FINALIZED");
    queued["_offlinePending"] = true;
    QTest::newRow("performance finalised on this computer") << 3 << queued << "Kesinleşti" << QStringList();
    QTest::newRow("FINALIZED from the server stays as received")
        << 3 << withStatus("FINALIZED") << "FINALIZED" << QStringList();
}

void TestHrFinanceRules::stepsByStatus()
{
    QFETCH(int, kind);
    QFETCH(Json, record);
    QFETCH(QString, badge);
    QFETCH(QStringList, buttons);
    // Has to come before the cast below, because 3 stands for no member of HrFinanceKind.
    if (kind == 3) {
        // QCOMPARE leaves the function when it fails, so a wrong badge hides the result of the
        // steps for that row.
        QCOMPARE(hrPerformanceCardTexts(record).badge, badge);
        QCOMPARE(labels(hrPerformanceSteps(record)), buttons);
        return;
    }
    const HrFinanceKind finance = static_cast<HrFinanceKind>(kind);
    QCOMPARE(hrFinanceCardTexts(finance, record).badge, badge);
    QCOMPARE(labels(hrFinanceSteps(finance, record)), buttons);
}

// The expected texts are given in the order heading, badge, amount, date line, note.
void TestHrFinanceRules::cardTexts_data()
{
    QTest::addColumn<HrFinanceKind>("kind");
    QTest::addColumn<Json>("record");
    QTest::addColumn<HrFinanceCardTexts>("texts");

    // The amount arrives as text with a decimal comma: "1500,5" becomes ₺1.500,50, with a dot
    // between thousands and two decimals. The time is cut from the date, the spaces around the
    // reason are trimmed, and a missing currency counts as lira.
    QTest::newRow("advance in lira, nested employee")
        << kAdvance
        << Json::parse(R"({"number":"AVN-7","employee":{"firstName":"Ayşe","lastName":"Kaya"},"amount":"1500,5",
                           "date":"2026-03-02T00:00:00Z","reason":" Kira "})")
        << HrFinanceCardTexts{"AVN-7 • Ayşe Kaya", "Taslak", "₺1.500,50", "02.03.2026", "Kira"};
    // A missing number and a missing category each become "-", while an empty description leaves
    // the note empty. The first name is read from the record itself here, not from a nested
    // employee.
    QTest::newRow("expense without category, in euros")
        << kExpense << Json::parse(R"({"firstName":"Bora","amount":42,"currencyCode":"EUR","date":"2026-03-01",
                           "status":"PAID","description":""})")
        << HrFinanceCardTexts{"- • Bora", "Ödendi", "€42,00", "01.03.2026 • -", ""};
    // Without a name the heading falls back to the personnel number, and a blank currency code is
    // treated like a missing one.
    QTest::newRow("expense with category and description")
        << kExpense
        << Json::parse(R"({"number":"MSR-2","personnelNo":"P-2","amount":80,"currencyCode":"","date":"2026-03-03",
                           "category":"Yakıt","description":"Servis"})")
        << HrFinanceCardTexts{"MSR-2 • P-2", "Taslak", "₺80,00", "03.03.2026 • Yakıt", "Servis"};
    // A commission puts its description in the date line, with "Açıklama yok" in its place when
    // there is none, and the note stays empty in both cases. An expense has its category there and
    // its description in the note.
    QTest::newRow("commission without description")
        << kCommission << Json::parse(R"({"number":"PRM-1","firstName":"Can","amount":250,"date":"2026-03-04"})")
        << HrFinanceCardTexts{"PRM-1 • Can", "Taslak", "₺250,00", "04.03.2026 • Açıklama yok", ""};
    QTest::newRow("commission with description")
        << kCommission
        << Json::parse(R"({"number":"PRM-2","firstName":"Can","amount":250,"date":"2026-03-04","description":"Şubat"})")
        << HrFinanceCardTexts{"PRM-2 • Can", "Taslak", "₺250,00", "04.03.2026 • Şubat", ""};
    // A record as the server stores it: under the names it was sent with, the employee by id
    // alone (named from the employee list).
    QTest::newRow("advance under the names it was sent with")
        << kAdvance << Json::parse(R"({"requestNo":"AVN-9","requestDate":"2026-12-15","employeeId":"e1","amount":300,
                           "reason":"Yol"})")
        << HrFinanceCardTexts{"AVN-9 • Ayşe Kaya", "Taslak", "₺300,00", "15.12.2026", "Yol"};
    QTest::newRow("expense under the names it was sent with")
        << kExpense << Json::parse(R"({"claimNo":"MSR-9","expenseDate":"2026-12-14","employeeId":"e1","amount":80,
                           "category":"Yakıt","description":"Servis"})")
        << HrFinanceCardTexts{"MSR-9 • Ayşe Kaya", "Taslak", "₺80,00", "14.12.2026 • Yakıt", "Servis"};
    QTest::newRow("commission under the names it was sent with")
        << kCommission
        << Json::parse(R"({"commissionNo":"PRM-9","commissionDate":"2026-12-13","employeeId":"e1","amount":250})")
        << HrFinanceCardTexts{"PRM-9 • Ayşe Kaya", "Taslak", "₺250,00", "13.12.2026 • Açıklama yok", ""};
    // Blank counts as missing: requestNo " " gives way to number, and requestDate "" to date. The
    // record also has both a nested employee and an employeeId; the nested one wins, or the
    // heading would read "Ayşe Kaya".
    QTest::newRow("blank sent names fall back to number and date")
        << kAdvance << Json::parse(R"({"requestNo":" ","number":"AVN-8","requestDate":"","date":"2026-12-12",
                           "employee":{"firstName":"Can"},"employeeId":"e1","amount":10})")
        << HrFinanceCardTexts{"AVN-8 • Can", "Taslak", "₺10,00", "12.12.2026", ""};
    // The list in the test holds e1 and no e9, so the lookup finds nobody and the heading ends in
    // "-"; the raw id is not shown.
    QTest::newRow("an employee not listed stays unnamed")
        << kAdvance << Json::parse(R"({"requestNo":"AVN-10","requestDate":"2026-12-15","employeeId":"e9","amount":5})")
        << HrFinanceCardTexts{"AVN-10 • -", "Taslak", "₺5,00", "15.12.2026", ""};
}

void TestHrFinanceRules::cardTexts()
{
    QFETCH(HrFinanceKind, kind);
    QFETCH(Json, record);
    QFETCH(HrFinanceCardTexts, texts);
    // The one employee that records with employeeId "e1" are named from.
    const std::vector<Json> employees{Json{{"id", "e1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"}}};
    // The employee is added to the record first, since the card texts take the name from the
    // record and know nothing of the list.
    const HrFinanceCardTexts shown = hrFinanceCardTexts(kind, hrRecordWithEmployee(record, employees));
    // Compared text by text, so a failure shows which part of the card differs.
    QCOMPARE(shown.heading, texts.heading);
    QCOMPARE(shown.badge, texts.badge);
    QCOMPARE(shown.amount, texts.amount);
    QCOMPARE(shown.dateLine, texts.dateLine);
    QCOMPARE(shown.note, texts.note);
}

void TestHrFinanceRules::performanceCard_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("note");
    // The score takes a decimal comma and two places, 72.5 giving "72,50"; the note is trimmed.
    QTest::newRow("fraction kept to two places")
        << Json::parse(R"({"periodStart":"2026-03-01","periodEnd":"2026-03-04","score":72.5,"note":" İyi "})")
        << "01.03.2026 — 04.03.2026 • Puan: 72,50 / 100"
        << "İyi";
    // A score sent as the text "85" is read like a number and gets its two decimals; a missing
    // note gives an empty text.
    QTest::newRow("whole score, text") << Json::parse(
        R"({"periodStart":"2026-02-01","periodEnd":"2026-02-28","score":"85"})")
                                       << "01.02.2026 — 28.02.2026 • Puan: 85,00 / 100"
                                       << "";
}

void TestHrFinanceRules::performanceCard()
{
    QFETCH(Json, record);
    QFETCH(QString, line);
    QFETCH(QString, note);
    QCOMPARE(hrPerformanceCardTexts(record).line, line);
    QCOMPARE(hrPerformanceCardTexts(record).note, note);
}

void TestHrFinanceRules::formStart()
{
    const QTimeZone istanbul("Europe/Istanbul");
    // 4 March 2026 10:00 UTC; the day is the local one.
    const QDateTime now(QDate(2026, 3, 4), QTime(13, 0), istanbul);
    // The number is a prefix for the kind and the moment in milliseconds since 1970, here 10:00
    // UTC. The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(hrFinanceFormStart(kAdvance, now), (HrFinanceFormStart{"AVN-1772618400000", "2026-03-04"}));
    QCOMPARE(hrFinanceFormStart(kExpense, now).number, QStringLiteral("MSR-1772618400000"));
    QCOMPARE(hrFinanceFormStart(kCommission, now).number, QStringLiteral("PRM-1772618400000"));
    // The period runs from the first day of the current month to today, both as local days.
    QCOMPARE(hrPerformancePeriod(now), (HrPeriod{"2026-03-01", "2026-03-04"}));
    // Just after midnight on the first: that one day, though UTC still has the month before.
    const QDateTime first(QDate(2026, 4, 1), QTime(0, 30), istanbul);
    // 00:30 in Istanbul is 21:30 UTC on 31 March. Taking the day in UTC would give a period in
    // March instead of the single day 1 April.
    QCOMPARE(hrPerformancePeriod(first), (HrPeriod{"2026-04-01", "2026-04-01"}));
    QCOMPARE(hrFinanceFormStart(kAdvance, first).date, QStringLiteral("2026-04-01"));
}

void TestHrFinanceRules::draftProblems_data()
{
    QTest::addColumn<HrFinanceKind>("kind");
    QTest::addColumn<HrFinanceDraft>("draft");
    QTest::addColumn<std::optional<HrFinanceField>>("problem");

    // An empty optional means that the draft may be saved. Comma and dot both work as the decimal
    // sign.
    QTest::newRow("12,5 passes") << kAdvance << filled("12,5") << std::optional<HrFinanceField>();
    QTest::newRow("12.5 passes") << kCommission << filled("12.5") << std::optional<HrFinanceField>();
    // The amount has to be a number above zero. "1,234.50" mixes both signs and "1.50.0" has two
    // dots; both are refused, not read as some nearby number.
    for (const char *amount : {"0", "-3", "", "abc", "1,234.50", "1.50.0"})
        QTest::addRow("amount \"%s\"", amount)
            << kExpense << filled(QString::fromUtf8(amount)) << std::optional<HrFinanceField>(HrFinanceField::Amount);
    HrFinanceDraft noEmployee = filled("5");
    noEmployee.employeeId.reset();
    QTest::newRow("no employee first") << kAdvance << noEmployee
                                       << std::optional<HrFinanceField>(HrFinanceField::Employee);
    // Two spaces are not empty, so this row fails if the check looks at the text before trimming
    // it.
    HrFinanceDraft blankNumber = filled("5");
    blankNumber.number = QStringLiteral("  ");
    QTest::newRow("blank number") << kCommission << blankNumber
                                  << std::optional<HrFinanceField>(HrFinanceField::Number);
    // The same draft is used twice: refused as an expense, accepted as an advance.
    HrFinanceDraft noCategory = filled("5");
    noCategory.category = QStringLiteral(" ");
    QTest::newRow("expense needs a category")
        << kExpense << noCategory << std::optional<HrFinanceField>(HrFinanceField::Category);
    QTest::newRow("an advance does not") << kAdvance << noCategory << std::optional<HrFinanceField>();
}

void TestHrFinanceRules::draftProblems()
{
    QFETCH(HrFinanceKind, kind);
    QFETCH(HrFinanceDraft, draft);
    QFETCH(std::optional<HrFinanceField>, problem);
    QCOMPARE(hrFinanceDraftProblem(kind, draft), problem);
}

void TestHrFinanceRules::scoreProblems_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("passes");
    // Both ends of the range pass, so a score of 0 is valid although an amount of 0 is not.
    for (const char *score : {"0", "100", "72,5", "100.0"})
        QTest::addRow("%s passes", score) << QString::fromUtf8(score) << true;
    for (const char *score : {"100,5", "-1", "", "abc"})
        QTest::addRow("\"%s\" refused", score) << QString::fromUtf8(score) << false;
}

void TestHrFinanceRules::scoreProblems()
{
    QFETCH(QString, score);
    QFETCH(bool, passes);
    HrPerformanceDraft draft;
    draft.employeeId = QStringLiteral("e1");
    draft.score = score;
    QCOMPARE(hrPerformanceDraftProblem(draft), passes ? std::optional<HrPerformanceField>()
                                                      : std::optional<HrPerformanceField>(HrPerformanceField::Score));
    // In the refused rows the score is still wrong at this point, so getting Employee back shows
    // that the employee is checked before the score.
    draft.employeeId.reset();
    QCOMPARE(hrPerformanceDraftProblem(draft), std::optional<HrPerformanceField>(HrPerformanceField::Employee));
}

// The bodies are compared as text, so the order of the keys, the form of the numbers and null
// against an empty text all count.
void TestHrFinanceRules::requestBodies_data()
{
    QTest::addColumn<int>("kind"); // 3: performance
    QTest::addColumn<QString>("body");

    QTest::newRow("advance: day.month.year converted, blank reason null")
        << 0
        << R"({"employeeId":"e1","requestNo":"AVN-1","requestDate":"2025-03-05","amount":12.5,"currencyCode":"TRY","reason":null})";
    QTest::newRow("expense: keys in order, description trimmed")
        << 1
        << R"({"employeeId":"e1","claimNo":"AVN-1","expenseDate":"2025-03-05","category":"Yakıt","amount":12.5,"currencyCode":"TRY","description":"Not"})";
    // The draft has a category here as well, but a commission body leaves it out.
    QTest::newRow("commission")
        << 2
        << R"({"employeeId":"e1","commissionNo":"AVN-1","commissionDate":"2025-03-05","amount":12.5,"currencyCode":"TRY","description":"Not"})";
    // Blank texts differ by field: a blank period end goes as "", a blank note as null.
    QTest::newRow("performance: score as read")
        << 3 << R"({"employeeId":"e1","periodStart":"2025-03-01","periodEnd":"","score":72.5,"note":null})";
}

void TestHrFinanceRules::requestBodies()
{
    QFETCH(int, kind);
    QFETCH(QString, body);
    if (kind == 3) {
        HrPerformanceDraft draft;
        draft.employeeId = QStringLiteral("e1");
        // Day and month without leading zeros; the body has to carry 2025-03-01.
        draft.periodStart = QStringLiteral("1.3.2025");
        draft.periodEnd = QStringLiteral("  ");
        draft.score = QStringLiteral("72,5");
        draft.note = QStringLiteral("   ");
        QCOMPARE(QString::fromStdString(hrPerformanceRequestBody(draft).dump()), body);
        return;
    }
    // The values get spaces around them on purpose: " 12,5 " has to arrive as the number 12.5, and
    // the number and category trimmed.
    HrFinanceDraft draft = filled(QStringLiteral(" 12,5 "));
    draft.number = QStringLiteral(" AVN-1 ");
    draft.date = QStringLiteral("5.3.2025");
    draft.category = QStringLiteral(" Yakıt ");
    // The advance gets a blank note and expects "reason":null; the other two expect the trimmed
    // "Not" under "description".
    draft.note = kind == 0 ? QStringLiteral("  ") : QStringLiteral(" Not ");
    QCOMPARE(QString::fromStdString(hrFinanceRequestBody(static_cast<HrFinanceKind>(kind), draft).dump()), body);
}

KORVANE_TEST_GUILESS_MAIN(TestHrFinanceRules)

} // namespace tst_hrfinancerules
#include "tst_hrfinancerules.moc"
