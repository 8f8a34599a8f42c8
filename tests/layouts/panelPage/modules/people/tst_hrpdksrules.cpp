// The attendance screen's decisions: the employee form from a card and back to a body, the
// branches it offers, the punch body, what an opened card remembers, the table's texts and the
// lines of an attendance day.
#include "layouts/panelPage/modules/people/hrPdksRules.h"

#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_hrpdksrules {

using namespace korvane;
using namespace korvane::test;

} // namespace tst_hrpdksrules
// Qt needs these declarations at global scope, which is why the test namespace closes above them
// and opens again below. They let addColumn and QFETCH carry a whole draft or a set of attendance
// texts as one column.
Q_DECLARE_METATYPE(korvane::HrEmployeeDraft)
Q_DECLARE_METATYPE(korvane::HrAttendanceTexts)
namespace tst_hrpdksrules {

namespace {

// Shared by draftFromCard, entityRef and tableTexts, so changing a value here moves the expected
// texts in all three. Its oddities are deliberate input: blanks around the personnel number, a
// null phone, one date without a time and one with a time and Z.
const Json kCard = Json::parse(R"({"id":"e1","personnelNo":" P-001 ","firstName":"Ayşe","lastName":"Kaya",
  "title":"Muhasebe Uzmanı","department":"Finans","email":"ayse@ornek.com","phone":null,"branchId":"b9",
  "branchName":"Kapalı Şube","hireDate":"2024-02-01","leaveDate":"2025-06-30T00:00:00Z","status":"ACTIVE"})");

// Calls the text function stored in the column, so a test reads what a table cell shows without
// building a table.
QString shown(const SmartTableColumn &column, const Json &row) { return column.value(row); }

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and the others
// once. The expected values sit in the rows, so a new case is normally a new row and the body
// stays as it is.
class TestHrPdksRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Istanbul is three hours ahead of UTC on the dates used
    // here, and the expected texts count on it: 06:00Z must show as 09:00, and a punch at 13:05:07
    // local must leave as 10:05:07Z. Without a fixed zone the results would change with the
    // machine.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void requestBody_data();
    void requestBody();
    void draftFromCard();
    void requiredFields_data();
    void requiredFields();
    void branchChoices();
    void punchBody_data();
    void punchBody();
    void entityRef_data();
    void entityRef();
    void tableTexts();
    void attendanceTexts_data();
    void attendanceTexts();
};

// The two rows differ in the creating flag as well as in the draft. The personnel number belongs
// to the body only when creating, while the other keys are sent both times, with null for what is
// blank.
void TestHrPdksRules::requestBody_data()
{
    QTest::addColumn<bool>("creating");
    QTest::addColumn<HrEmployeeDraft>("draft");
    QTest::addColumn<QByteArray>("body");

    HrEmployeeDraft full;
    full.personnelNo = QStringLiteral(" P-7 ");
    full.firstName = QStringLiteral(" Ayşe ");
    full.lastName = QStringLiteral("Kaya ");
    full.title = QStringLiteral(" Uzman ");
    // Only blanks, so after trimming nothing is left and the key goes out as null, just as the
    // null phone does.
    full.department = QStringLiteral("  ");
    full.email = QStringLiteral(" a@b.c ");
    full.phone = QString();
    // Day and month without leading zeros, with blanks around them: 1.2.2024 is read day first and
    // becomes 2024-02-01.
    full.hireDate = QStringLiteral(" 1.2.2024 ");
    // Month 13 makes this no date at all. Text that cannot be read as a date is passed on as
    // typed, neither dropped nor turned into null.
    full.leaveDate = QStringLiteral("2024-13-45");
    full.branchId = QStringLiteral("b1");
    full.status = QStringLiteral("PASSIVE");
    QTest::newRow("create: every key in order, blanks null, dates normalised")
        << true << full
        << QByteArray(R"({"branchId":"b1","personnelNo":"P-7","firstName":"Ayşe","lastName":"Kaya","title":"Uzman",)"
                      R"("department":null,"email":"a@b.c","phone":null,"hireDate":"2024-02-01",)"
                      R"("leaveDate":"2024-13-45","status":"PASSIVE"})");
    // Only the three names are filled in. The row therefore also pins the defaults of a draft: no
    // branch, which is sent as null, and the status ACTIVE.
    HrEmployeeDraft bare;
    bare.personnelNo = QStringLiteral("P-8");
    bare.firstName = QStringLiteral("Can");
    bare.lastName = QStringLiteral("Er");
    QTest::newRow("edit: no personnel number, branch key still there")
        << false << bare
        << QByteArray(R"({"branchId":null,"firstName":"Can","lastName":"Er","title":null,"department":null,)"
                      R"("email":null,"phone":null,"hireDate":null,"leaveDate":null,"status":"ACTIVE"})");
}

void TestHrPdksRules::requestBody()
{
    QFETCH(bool, creating);
    QFETCH(HrEmployeeDraft, draft);
    QFETCH(QByteArray, body);
    // Compares the dumped bytes, not parsed values, so the order of keys and the difference
    // between a null and a missing key count too.
    QCOMPARE(QByteArray::fromStdString(hrEmployeeRequestBody(draft, creating).dump()), body);
}

// A stored date shows day first and, untouched, goes back as it was stored; a branch not offered
// stays the card's own.
void TestHrPdksRules::draftFromCard()
{
    const HrEmployeeDraft draft = hrEmployeeDraftFrom(kCard);
    QCOMPARE(draft.personnelNo, QStringLiteral("P-001"));
    QCOMPARE(draft.phone, QString());
    QCOMPARE(draft.hireDate, QStringLiteral("01.02.2024"));
    // The card stores this date as 2025-06-30T00:00:00Z; only the day is shown.
    QCOMPARE(draft.leaveDate, QStringLiteral("30.06.2025"));
    // The draft holds the branch as an optional, so that no branch differs from an empty id. The
    // card's b9 is kept without any list of branches being passed in.
    QCOMPARE(draft.branchId, std::optional<QString>(QStringLiteral("b9")));
    QCOMPARE(draft.status, QStringLiteral("ACTIVE"));
    // The way back, as an edit. 01.02.2024 must be read day first again to give 2024-02-01, and
    // the leave date returns as a plain day without the time it was stored with.
    const Json body = hrEmployeeRequestBody(draft, false);
    QCOMPARE(toQString(jsonText(body["hireDate"])), QStringLiteral("2024-02-01"));
    QCOMPARE(toQString(jsonText(body["leaveDate"])), QStringLiteral("2025-06-30"));
    QCOMPARE(toQString(jsonText(body["branchId"])), QStringLiteral("b9"));

    // Without a card the result must equal a default draft, so the defaults of the struct are the
    // starting values of the form for a new employee.
    const HrEmployeeDraft fresh = hrEmployeeDraftFrom(std::nullopt);
    QCOMPARE(fresh, HrEmployeeDraft());
    QCOMPARE(fresh.status, QStringLiteral("ACTIVE"));
    // No status: a new card's; a blank branch: none.
    const HrEmployeeDraft sparse = hrEmployeeDraftFrom(Json{{"id", "e2"}, {"branchId", " "}, {"status", "left"}});
    QVERIFY(!sparse.branchId);
    // The code is carried as received, in lower case too; nothing here turns it into LEFT.
    QCOMPARE(sparse.status, QStringLiteral("left"));
}

void TestHrPdksRules::requiredFields_data()
{
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("missing"); // -1 none, else HrEmployeeField

    // A single blank counts as empty, so the check must trim before it decides.
    QTest::newRow("create without number") << true << " "
                                           << "Ayşe"
                                           << "Kaya" << int(HrEmployeeField::PersonnelNo);
    // The same blank number passes for an edit, in line with the edit body, which leaves the
    // personnel number out.
    QTest::newRow("edit needs no number") << false << ""
                                          << "Ayşe"
                                          << "Kaya" << -1;
    QTest::newRow("blank first name") << false << ""
                                      << "  "
                                      << "Kaya" << int(HrEmployeeField::FirstName);
    QTest::newRow("blank last name") << true << "P-1"
                                     << "Ayşe"
                                     << "" << int(HrEmployeeField::LastName);
    QTest::newRow("complete") << true << "P-1"
                              << "Ayşe"
                              << "Kaya" << -1;
}

void TestHrPdksRules::requiredFields()
{
    QFETCH(bool, creating);
    QFETCH(QString, number);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, missing);
    // Only the three checked fields are set and the rest stay at their defaults, so the complete
    // row also shows that no other field is required.
    HrEmployeeDraft draft;
    draft.personnelNo = number;
    draft.firstName = first;
    draft.lastName = last;
    const std::optional<HrEmployeeField> found = hrEmployeeDraftProblem(draft, creating);
    // The optional is flattened to an int, because the rows hold plain numbers and -1 stands for
    // no problem.
    QCOMPARE(found ? int(*found) : -1, missing);
}

void TestHrPdksRules::branchChoices()
{
    // One branch for each rule: ACTIVE is offered, ARCHIVED is not, a missing status counts as
    // active, and "active" in lower case is accepted. The last one also has a numeric id and
    // blanks around its name.
    const std::vector<Json> branches = {Json{{"id", "b1"}, {"name", "Merkez"}, {"status", "ACTIVE"}},
                                        Json{{"id", "b2"}, {"name", "Eski"}, {"status", "ARCHIVED"}},
                                        Json{{"id", "b3"}, {"name", "Depo"}},
                                        Json{{"id", 4}, {"name", " Ankara "}, {"status", "active"}}};
    // The first entry has no value, which leaves the employee without a branch. The others keep
    // the order of the list, id 4 becomes the text "4" and " Ankara " is trimmed.
    const std::vector<FormChoice> expected = {{QStringLiteral("Şube seçilmedi"), std::nullopt},
                                              {QStringLiteral("Merkez"), QStringLiteral("b1")},
                                              {QStringLiteral("Depo"), QStringLiteral("b3")},
                                              {QStringLiteral("Ankara"), QStringLiteral("4")}};
    QCOMPARE(hrBranchChoices(branches), expected);
}

void TestHrPdksRules::punchBody_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QByteArray>("body");
    // 13:05:07.250 in Istanbul is 10:05:07.250 in UTC, so both the shift by three hours and the
    // milliseconds are checked.
    QTest::newRow("local moment in UTC, note trimmed")
        << QStringLiteral(" Geç geldi ") << QDateTime(QDate(2026, 3, 4), QTime(13, 5, 7, 250), Qt::LocalTime)
        << QByteArray(R"({"employeeId":"e1","eventType":"CHECK_OUT","occurredAt":"2026-03-04T10:05:07.250Z",)"
                      R"("source":"WEB","note":"Geç geldi"})");
    // A moment already in UTC must not be shifted again. The fraction is written even when it is
    // zero, so the text has the same length for any time of day.
    QTest::newRow("blank note null, whole second keeps its fraction")
        << QStringLiteral("   ") << QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)
        << QByteArray(R"({"employeeId":"e1","eventType":"CHECK_OUT","occurredAt":"2026-03-04T10:00:00.000Z",)"
                      R"("source":"WEB","note":null})");
}

void TestHrPdksRules::punchBody()
{
    QFETCH(QString, note);
    QFETCH(QDateTime, at);
    QFETCH(QByteArray, body);
    // The employee id and the event type are the same for each row. The source "WEB" is not passed
    // in; the function adds it itself.
    QCOMPARE(QByteArray::fromStdString(
                 hrPunchRequestBody(QStringLiteral("e1"), QStringLiteral("CHECK_OUT"), note, at).dump()),
             body);
}

void TestHrPdksRules::entityRef_data()
{
    QTest::addColumn<Json>("card");
    QTest::addColumn<QString>("id"); // empty: nothing remembered
    QTest::addColumn<QString>("editId");

    QTest::newRow("own id") << kCard << "e1"
                            << "e1";
    // The two functions differ here on purpose: the remembered entity accepts employeeId as a
    // fallback, while hrEmployeeId reads only the card's own id and gives an empty text.
    QTest::newRow("employeeId stands in, but no edit") << Json{{"employeeId", "e7"}, {"firstName", "Can"}} << "e7"
                                                       << "";
    // An id made of blanks counts as no id. The result must be no entity at all, not one with "-"
    // as its id.
    QTest::newRow("neither: no \"-\" entity, no edit") << Json{{"firstName", "Can"}, {"id", "  "}} << ""
                                                       << "";
}

void TestHrPdksRules::entityRef()
{
    QFETCH(Json, card);
    QFETCH(QString, id);
    QFETCH(QString, editId);
    const std::optional<Json> ref = hrEmployeeEntityRef(card);
    // Checked before the early return below, so that the rows without an entity test the edit id
    // as well.
    QCOMPARE(hrEmployeeId(card), editId);
    if (id.isEmpty()) {
        QVERIFY(!ref);
        return;
    }
    // Must come before the dereference below: QVERIFY leaves the function when it fails, so an
    // empty optional is never read.
    QVERIFY(ref);
    // The expected title and subtitle follow from the id: e1 is the shared card, while the other
    // row has only a first name, so its missing personnel number shows as "-". Dumping both sides
    // makes the key order part of the check.
    QCOMPARE(QByteArray::fromStdString(ref->dump()),
             QByteArray::fromStdString(Json{{"moduleKey", "pdks"},
                                            {"id", toStd(id)},
                                            {"type", "Personel"},
                                            {"title", toStd(QString(id == "e1" ? "Ayşe Kaya" : "Can"))},
                                            {"subtitle", id == "e1" ? "P-001" : "-"}}
                                           .dump()));
}

void TestHrPdksRules::tableTexts()
{
    const std::vector<SmartTableColumn> columns = hrEmployeeColumns();
    QStringList keys;
    QStringList texts;
    QStringList filterable;
    // Gathers keys, texts and filterable keys in one pass, in column order, so the lists compared
    // below fix the order of the columns as well as their content.
    for (const SmartTableColumn &column : columns) {
        keys << column.key;
        texts << shown(column, kCard);
        if (column.filterable)
            filterable << column.key;
        QVERIFY(column.sortable);
        // No column brings a sort value of its own, dates included, although they are shown day
        // first.
        QVERIFY(!column.sortValue);
    }
    QCOMPARE(keys, (QStringList{"name", "no", "department", "title", "branch", "hireDate", "status"}));
    QCOMPARE(texts,
             (QStringList{"Ayşe Kaya", "P-001", "Finans", "Muhasebe Uzmanı", "Kapalı Şube", "01.02.2024", "Aktif"}));
    QCOMPARE(filterable, (QStringList{"department", "branch", "status"}));
    const Json empty = Json::object();
    // Positions 1 and 6 are the "no" and "status" columns; they hold only because the key order
    // was compared above.
    QCOMPARE(shown(columns[1], empty), QStringLiteral("-"));
    QCOMPARE(shown(columns[6], Json{{"status", "left"}}), QStringLiteral("İşten Ayrıldı"));
}

void TestHrPdksRules::attendanceTexts_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<HrAttendanceTexts>("expected");

    // 495 minutes are 8 × 60 + 15, hence 8 sa 15 dk. The overtime arrives as the text "15" and
    // must read like a number.
    const QString minutes = QStringLiteral("Çalışma: 8 sa 15 dk • Fazla mesai: 15 dk");
    // The nested employee wins over the record's own first name "X". Times move by three hours:
    // 06:00Z shows as 09:00 and 14:15Z as 17:15.
    QTest::newRow("closed day, nested employee")
        << Json::parse(R"({"employee":{"firstName":"Ayşe","lastName":"Kaya"},"firstName":"X","workDate":"2026-03-03",
                          "status":"CLOSED","firstIn":"2026-03-03T06:00:00Z","lastOut":"2026-03-03T14:15:00Z",
                          "workedMinutes":495,"overtimeMinutes":"15"})")
        << HrAttendanceTexts{QStringLiteral("Ayşe Kaya • 03.03.2026"), QStringLiteral("Çıkış Yapıldı"),
                             QStringLiteral("Giriş: 03.03.2026 09:00 • Çıkış: 03.03.2026 17:15"), minutes};
    // The record has no names, so the heading falls back to the personnel number, and the missing
    // exit shows as "-". The zero minutes are not shown while the day is OPEN; a fixed sentence
    // takes their place.
    QTest::newRow("open day: minutes held back")
        << Json::parse(R"({"personnelNo":"P-2","workDate":"2026-03-04","status":"OPEN",
                          "firstIn":"2026-03-04T06:30:00Z","workedMinutes":0})")
        << HrAttendanceTexts{QStringLiteral("P-2 • 04.03.2026"), QStringLiteral("Çalışıyor"),
                             QStringLiteral("Giriş: 04.03.2026 09:30 • Çıkış: -"),
                             QStringLiteral("Çalışma süresi çıkış kaydıyla kesinleşir.")};
    // The duration line holds the minutes back only for exactly "OPEN", so here 90 minutes still
    // give 1 sa 30 dk, and the absent overtime gives "-".
    QTest::newRow("\"open\" in lower case: the badge reads it, the minutes line does not")
        << Json::parse(R"({"firstName":"Can","workDate":"2026-03-04","status":"open","workedMinutes":90})")
        << HrAttendanceTexts{QStringLiteral("Can • 04.03.2026"), QStringLiteral("Çalışıyor"),
                             QStringLiteral("Giriş: - • Çıkış: -"),
                             QStringLiteral("Çalışma: 1 sa 30 dk • Fazla mesai: -")};
}

void TestHrPdksRules::attendanceTexts()
{
    QFETCH(Json, record);
    QFETCH(HrAttendanceTexts, expected);
    const HrAttendanceTexts texts = hrAttendanceTexts(record);
    // Compared field by field, so a failure names the line of text that differs.
    QCOMPARE(texts.heading, expected.heading);
    QCOMPARE(texts.badge, expected.badge);
    QCOMPARE(texts.times, expected.times);
    QCOMPARE(texts.duration, expected.duration);
}

KORVANE_TEST_GUILESS_MAIN(TestHrPdksRules)

} // namespace tst_hrpdksrules
#include "tst_hrpdksrules.moc"
