// The human-resources part of the workspace controller against the local server: what opening
// "pdks" reads by right; a card created and edited, a punch, each
// with its path, key, notice and the list it reads again; a blank id sends nothing; a refusal
// reads nothing again; kept in the outbox while offline and replayed with the key of the first
// attempt.
#include "panelChangesSupport.h"
#include "panelLoadingSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include "cli/panelCli/panelChangePath.h"

namespace tst_panelhr {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths are kept bare, as requestLines() reports them. Routes set on the server and raw request
// paths need apiRoute() around them.
const QString kEmployees = QStringLiteral("/companies/c1/hr/employees");
const QString kAttendance = QStringLiteral("/companies/c1/hr/attendance");
// Reloads are matched as whole lines, so the page size, the offset and the absence of a filter are
// all part of the expectation. One more query parameter would make the match fail.
const QString kEmployeesReload = QStringLiteral("GET /companies/c1/hr/employees?limit=100&offset=0");
const QString kAttendanceReload = QStringLiteral("GET /companies/c1/hr/attendance?limit=100&offset=0");

// Chooses the controller call that run() makes for a row of accepted_data().
enum class Operation { Create, Update, Punch };

// Fields without a value are present as null. accepted() compares the sent bytes with this dump,
// so a null that was dropped on the way would fail there.
const Json kCardBody = Json::parse(R"({"branchId":null,"personnelNo":"P-1","firstName":"Ayşe","lastName":"Kaya",
  "title":null,"department":null,"email":null,"phone":null,"hireDate":null,"leaveDate":null,"status":"ACTIVE"})");

// Only the event type varies. The notice title follows from it: CHECK_IN expects "Giriş
// Kaydedildi", CHECK_OUT "Çıkış Kaydedildi".
Json punchBody(const char *eventType)
{
    return Json{{"employeeId", "e1"},
                {"eventType", eventType},
                {"occurredAt", "2026-03-04T10:00:00.000Z"},
                {"source", "WEB"},
                {"note", nullptr}};
}

// The id and the body are taken by value, so the coroutine frame owns them while it is suspended.
// The fixture is only referenced and must outlive the task, which holds because the caller waits
// for the task in the fixture's own scope.
QCoro::Task<bool> run(ChangesFixture &f, Operation operation, QString id, Json body)
{
    switch (operation) {
    case Operation::Create:
        co_return co_await f.people().createHrEmployee(std::move(body));
    case Operation::Update:
        co_return co_await f.people().updateHrEmployee(std::move(id), std::move(body));
    // A punch leaves the switch for the return below it, so the function ends in a co_return on
    // every path. The id has no use here.
    case Operation::Punch:
        break;
    }
    co_return co_await f.people().punchHrAttendance(std::move(body));
}

// The reload is started, not awaited: it has been asked and has ended.
bool reloaded(ChangesFixture &f, const QString &line)
{
    // Both conditions are needed: the line alone shows that the request arrived, not that its
    // answer was handled, and hrLoading alone is also false before the reload has begun.
    return waitUntil([&] { return f.requestLines().contains(line) && !f.people().hrLoading.get(); });
}

} // namespace

} // namespace tst_panelhr
// The macro specialises a Qt template and must stand at global scope, which is why the namespace
// is closed and opened again around it. It has to come before the first addColumn or QFETCH with
// this type.
Q_DECLARE_METATYPE(tst_panelhr::Operation)
namespace tst_panelhr {

// Each test builds its own fixture, so no request, notice or queued change passes from one test or
// row to the next. QtTest pairs a test with its table through the _data suffix.
class TestPanelHr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingReadsWhatIsPermitted_data();
    void openingReadsWhatIsPermitted();
    void accepted_data();
    void accepted();
    void blankIdSendsNothing();
    void refusedReadsNothingAgain();
    void keptOfflineAndReplayedWithItsKey();
};

// The expected reads must be written in sorted order, because the test sorts what was sent before
// it compares: branches, then hr/attendance, then hr/employees.
void TestPanelHr::openingReadsWhatIsPermitted_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("reads");
    const QString branches = QStringLiteral("GET /companies/c1/branches");
    const QStringList hr = {QStringLiteral("hr.attendance.read"), QStringLiteral("hr.employee.read")};
    QTest::newRow("every read") << (hr + QStringList{QStringLiteral("branch.read")})
                                << QStringList{branches, kAttendanceReload, kEmployeesReload};
    QTest::newRow("no branch.read: no branches") << hr << QStringList{kAttendanceReload, kEmployeesReload};
    QTest::newRow("attendance only") << QStringList{QStringLiteral("hr.attendance.read")}
                                     << QStringList{kAttendanceReload};
}

// Side by side, each only with its right; the employees without a filter.
void TestPanelHr::openingReadsWhatIsPermitted()
{
    QFETCH(QStringList, rights);
    QFETCH(QStringList, reads);
    LoadingFixture f;
    QVERIFY(f.listening);
    f.serveEmptyLists();
    f.openCompany(rights);
    // loadActiveModule() takes no argument; the module to open is the one set here, so this has to
    // come first.
    f.workspace.core().activeModuleKey.set(QStringLiteral("pdks"));
    awaitTask(f.workspace.core().loadActiveModule());
    QStringList sent = f.requestLines();
    // Reads that run side by side can arrive in any order, and sorting makes the comparison
    // stable. Comparing the whole list also shows that nothing was asked without its right: with
    // hr.attendance.read alone, one further GET would fail the row.
    sent.sort();
    QCOMPARE(sent, reads);
    QVERIFY(!f.workspace.people().hrLoading.get());
}

// The id column matters only to the update; the other rows leave it empty. The line column holds
// the method and the path as encoded on the wire.
void TestPanelHr::accepted_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("body");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reload");

    QTest::newRow("create") << Operation::Create << QString() << kCardBody
                            << QStringLiteral("POST /companies/c1/hr/employees")
                            << QStringLiteral("Personel Oluşturuldu")
                            << QStringLiteral("Çalışan kartı İK kayıtlarına eklendi.") << kEmployeesReload;
    // The space becomes %20 and the slash %2F. Left as it is, the slash would split "e 1/x" into
    // two path segments and address something else.
    QTest::newRow("update, id one segment")
        << Operation::Update << QStringLiteral("e 1/x") << kCardBody
        << QStringLiteral("PATCH /companies/c1/hr/employees/e%201%2Fx") << QStringLiteral("Personel Güncellendi")
        << QStringLiteral("Çalışan bilgileri güncellendi.") << kEmployeesReload;
    QTest::newRow("check-in") << Operation::Punch << QString() << punchBody("CHECK_IN")
                              << QStringLiteral("POST /companies/c1/hr/attendance/punch")
                              << QStringLiteral("Giriş Kaydedildi")
                              << QStringLiteral("PDKS hareketi başarıyla kayıt altına alındı.") << kAttendanceReload;
    // Same path and same text as the check-in; only the body and the title differ.
    QTest::newRow("check-out") << Operation::Punch << QString() << punchBody("CHECK_OUT")
                               << QStringLiteral("POST /companies/c1/hr/attendance/punch")
                               << QStringLiteral("Çıkış Kaydedildi")
                               << QStringLiteral("PDKS hareketi başarıyla kayıt altına alındı.") << kAttendanceReload;
}

void TestPanelHr::accepted()
{
    QFETCH(Operation, operation);
    QFETCH(QString, id);
    QFETCH(Json, body);
    QFETCH(QString, line);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, reload);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The wildcard accepts any path, so a wrong one shows up as a readable difference in the line
    // comparison below. No GET answer is set here, since reloaded() needs only a read that was
    // sent and has ended.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}, {}, 201));
    f.server.on("PATCH", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}));

    QVERIFY(awaitTask(run(f, operation, id, body)));

    // The change goes first; the reload follows it.
    QCOMPARE(f.requestLines().front(), line);
    // Copied out of the server's record, which the reload may still be adding to.
    const std::optional<RecordedRequest> change = f.server.requests().front();
    // A comparison of bytes: the controller must pass the body on with no field added, dropped or
    // moved.
    QCOMPARE(change->body, QByteArray::fromStdString(body.dump()));
    // Every one of them may be kept offline: it goes with a key and says who sends it.
    QVERIFY(!change->header("Idempotency-Key").isEmpty());
    QCOMPARE(change->header("X-Korvane-Client"), QByteArray("WINDOWS_DESKTOP"));
    // The whole list is compared, so a second notice would fail as surely as a wrong one.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, text}}));
    // The employees again without the screen's filter, or the attendance.
    QVERIFY(reloaded(f, reload));
}

void TestPanelHr::blankIdSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // Two spaces rather than an empty string: the check has to treat white space as blank, or this
    // would go out as a PATCH with %20%20 for its id.
    QVERIFY(!awaitTask(f.people().updateHrEmployee(QStringLiteral("  "), kCardBody)));
    // Absence can only be checked once the client is idle; a request still on its way would
    // otherwise be missed. The call ends in false without a notice.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelHr::refusedReadsNothingAgain()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kEmployees),
                envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Personel numarası kullanılıyor.")));
    QVERIFY(!awaitTask(f.people().createHrEmployee(kCardBody)));
    // A reload is started without being awaited, so the false result alone does not show that none
    // will follow.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The POST is the only line, hence no GET came after the refusal.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/hr/employees")});
}

// Offline: the queued notice, never the done text; the cached list shows the new card under its
// local id; once the server listens again the replay carries the key the outbox kept.
void TestPanelHr::keptOfflineAndReplayedWithItsKey()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // One known card is read while the server still answers. It gives the offline list its
    // starting row, so the queued card must bring the count from 1 to 2.
    f.server.on("GET", apiRoute(kEmployees),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "e1"}, {"personnelNo", "P-0"}}})}}));
    awaitTask(f.people().loadHrEmployees());
    QCOMPARE(f.people().hrEmployees.size(), std::size_t(1));
    f.goOffline();

    // Both calls return true although nothing reaches the server: a change kept in the outbox
    // counts as done for the caller.
    QVERIFY(awaitTask(f.people().createHrEmployee(kCardBody)));
    QVERIFY(awaitTask(f.people().punchHrAttendance(punchBody("CHECK_IN"))));

    QCOMPARE(f.notifier.notices.size(), 2);
    for (const Notice &notice : f.notifier.notices) {
        QCOMPARE(notice.type, NoticeType::Success);
        QCOMPARE(notice.title, panelQueuedTitle());
    }
    // The list is refreshed by a reload that is not awaited, hence the wait for both the second
    // row and the end of loading.
    QVERIFY(waitUntil([&] { return f.people().hrEmployees.size() == 2 && !f.people().hrLoading.get(); }));
    // The number and the local id must meet in the same row; the cached card P-0 is in the list as
    // well and must not satisfy either half.
    bool listed = false;
    for (const Json &row : f.people().hrEmployees.get())
        listed = listed || (textAt(row, "personnelNo") == "P-1" && textAt(row, "id").startsWith(u"offline:"));
    QVERIFY(listed);

    const std::vector<Json> kept = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(kept.size(), std::size_t(2));
    // The card was queued before the punch, so its row is the last of the two.
    const QString createKey = textAt(kept.back(), "idempotency_key"); // oldest last
    QVERIFY(!createKey.isEmpty());

    // The answer is set before the server listens again, so it is already in place when the first
    // replay arrives.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "e2"}}, {}, 201));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    std::optional<RecordedRequest> replay;
    // The record also holds the first GET and the replayed punch. The punch is a POST too, but its
    // path goes on to hr/attendance/punch, so comparing the full path picks out the card.
    for (const RecordedRequest &request : f.server.requests()) {
        if (request.method == "POST" && QString::fromLatin1(request.rawPath) == apiRoute(kEmployees))
            replay = request;
    }
    QVERIFY(replay);
    QCOMPARE(QString::fromLatin1(replay->header("Idempotency-Key")), createKey);
    // The body is replayed as it was first given; the local "offline:" id shown in the list does
    // not get into it.
    QCOMPARE(replay->json().dump(), kCardBody.dump());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelHr)

} // namespace tst_panelhr
#include "tst_panelhr.moc"
