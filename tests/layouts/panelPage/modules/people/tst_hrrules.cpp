// What every HR screen reads alike: names (also through a nested employee), the two status tables
// kept apart from the shared one, worked minutes, and the employees a picker offers.
#include "layouts/panelPage/modules/people/hrRules.h"

#include "components/panelComponent/rules/panelStatusTexts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_hrrules {

using namespace korvane;

// Each group tests one helper as a plain function from JSON to text or choices. The rows lean on
// the edges, such as absent, blank, wrong type or wrong case, because records are not assumed to
// be complete or uniform.
class TestHrRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void employeeName_data();
    void employeeName();
    void statusTexts_data();
    void statusTexts();
    void minutes_data();
    void minutes();
    void activeEmployees();
};

// The order of fallbacks is first and last name, then the personnel number, then "-". A nested
// employee object replaces the record as the source before that order starts.
void TestHrRules::employeeName_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("expected");

    QTest::newRow("names trimmed and joined") << Json{{"firstName", " A "}, {"lastName", "B"}} << "A B";
    QTest::newRow("last name only") << Json{{"lastName", "B"}} << "B";
    QTest::newRow("blank names: personnel number") << Json{{"firstName", "  "}, {"personnelNo", " P-7 "}} << "P-7";
    QTest::newRow("nothing") << Json::object() << "-";
    QTest::newRow("nested employee alone, though the record has names")
        << Json{{"firstName", "Kayıt"},
                {"lastName", "Sahibi"},
                {"employee", {{"firstName", "Ayşe"}, {"lastName", "Kaya"}}}}
        << "Ayşe Kaya";
    // Once a nested employee is present the fallback stays inside it. Mixing in the outer first
    // name would join data from two different sources.
    QTest::newRow("nested employee without names: its number, not the record's names")
        << Json{{"firstName", "Kayıt"}, {"employee", {{"personnelNo", "P-9"}}}} << "P-9";
    // Here "employee" is a plain text, so there is nothing to read names from and the record
    // itself is used.
    QTest::newRow("nested employee not a map: the record") << Json{{"employee", "e1"}, {"firstName", "Can"}} << "Can";
}

void TestHrRules::employeeName()
{
    QFETCH(Json, record);
    QFETCH(QString, expected);
    QCOMPARE(hrEmployeeName(record), expected);
}

void TestHrRules::statusTexts_data()
{
    QTest::addColumn<bool>("attendance");
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("employee ACTIVE") << false << Json("ACTIVE") << "Aktif";
    // "left" finds the LEFT entry, so the case of a known code does not matter.
    QTest::newRow("employee, lower case looked up in capitals") << false << Json("left") << "İşten Ayrıldı";
    QTest::newRow("employee passive") << false << Json("Passive") << "Pasif";
    QTest::newRow("employee archived") << false << Json("ARCHIVED") << "Arşivde";
    QTest::newRow("employee unknown: as received") << false << Json("SUSPENDED") << "SUSPENDED";
    // Upper case is used only for the lookup. When no entry matches, the received text comes back
    // untouched, with its leading blank and lower case.
    QTest::newRow("employee unknown lower case: not upper-cased") << false << Json(" on_leave") << " on_leave";
    QTest::newRow("employee absent") << false << Json() << "-";
    // An empty text is a value and stays empty; only an absent one becomes "-".
    QTest::newRow("employee empty text") << false << Json("") << "";
    QTest::newRow("attendance open, lower case") << true << Json("open") << "Çalışıyor";
    QTest::newRow("attendance closed") << true << Json("CLOSED") << "Çıkış Yapıldı";
    QTest::newRow("attendance does not know employee codes") << true << Json("ACTIVE") << "ACTIVE";
    QTest::newRow("attendance absent") << true << Json() << "-";
}

void TestHrRules::statusTexts()
{
    QFETCH(bool, attendance);
    QFETCH(Json, value);
    QFETCH(QString, expected);
    // One lookup serves both tables, so the rules for case, unknown codes and absent values are
    // shared, and only the entries differ.
    QCOMPARE(panelCodeLabel(attendance ? hrAttendanceStatuses() : hrEmployeeStatuses(), value), expected);
    // An employee leaves the company; a company user leaves the firm: the tables stay apart.
    if (!attendance && value == Json("left"))
        QVERIFY(panelStatusText(value) != expected);
}

void TestHrRules::minutes_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << Json(0) << "0 dk";
    // Negative minutes are held at zero, not shown with a sign or as "-".
    QTest::newRow("negative") << Json(-15) << "0 dk";
    QTest::newRow("minutes only") << Json(45) << "45 dk";
    // A part that is zero is left out: 60 gives "1 sa" without "0 dk", while 125 gives 2 × 60 + 5,
    // so both parts.
    QTest::newRow("whole hour") << Json(60) << "1 sa";
    QTest::newRow("hours and minutes") << Json(125) << "2 sa 5 dk";
    QTest::newRow("numeric text") << Json("90") << "1 sa 30 dk";
    // A number loses its fraction, 90.9 becoming 90, which is 1 sa 30 dk. Text is stricter: "90.5"
    // in the next row is not a whole number and gives "-".
    QTest::newRow("number with a fraction: whole part") << Json(90.9) << "1 sa 30 dk";
    QTest::newRow("text with a fraction: unreadable") << Json("90.5") << "-";
    QTest::newRow("not a number") << Json("abc") << "-";
    QTest::newRow("absent") << Json() << "-";
    // Cut down to zero, but still a readable value, so it shows "0 dk" and not "-".
    QTest::newRow("under a minute") << Json(0.7) << "0 dk";
}

void TestHrRules::minutes()
{
    QFETCH(Json, value);
    QFETCH(QString, expected);
    QCOMPARE(hrMinutesText(value), expected);
}

// Exactly "ACTIVE" and with an id, in list order, "number • name" standing for the id.
void TestHrRules::activeEmployees()
{
    // Only the first and the last card qualify. The others fail for one reason each: "active" in
    // lower case, no status, PASSIVE, and no id. This is stricter than the status labels, which
    // ignore case.
    const std::vector<Json> cards = {
        Json{{"id", "e1"}, {"personnelNo", "P-1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"}, {"status", "ACTIVE"}},
        Json{{"id", "e2"}, {"personnelNo", "P-2"}, {"firstName", "Bora"}, {"status", "active"}},
        Json{{"id", "e3"}, {"personnelNo", "P-3"}, {"firstName", "Cem"}},
        Json{{"id", "e4"}, {"personnelNo", "P-4"}, {"firstName", "Deniz"}, {"status", "PASSIVE"}},
        Json{{"personnelNo", "P-5"}, {"firstName", "Ece"}, {"status", "ACTIVE"}},
        Json{{"id", 6}, {"firstName", "Fikret"}, {"lastName", "Öz"}, {"status", "ACTIVE"}},
    };
    // The numeric id 6 becomes the text "6". A missing personnel number does not exclude an
    // employee; "-" takes its place in the label.
    const std::vector<FormChoice> expected = {{QStringLiteral("P-1 • Ayşe Kaya"), QStringLiteral("e1")},
                                              {QStringLiteral("- • Fikret Öz"), QStringLiteral("6")}};
    QCOMPARE(hrActiveEmployeeChoices(cards), expected);
    // An empty list gives no choices at all, not even a placeholder entry.
    QVERIFY(hrActiveEmployeeChoices({}).empty());
}

KORVANE_TEST_GUILESS_MAIN(TestHrRules)

} // namespace tst_hrrules
#include "tst_hrrules.moc"
