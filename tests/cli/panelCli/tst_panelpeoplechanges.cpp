// The company-user and backup changes of the workspace controller against the local server:
// path, body, key and notice of each, what each reads again; the keys of a backup run kept
// across retries that may have reached the server and renewed once the run is settled; the
// run whose answer was lost told as not known, with the runs read again first; every change
// refused while offline and never kept; the S3 keys nowhere but in their one request.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/apiCli/retrySafeKey.h"

namespace tst_panelpeoplechanges {

using namespace korvane;
using namespace korvane::test;

namespace {

// Sends the user and backup changes of one controller to a scripted server, then inspects the
// recorded requests, the notices and the stored bytes. A Change value in a data table names the
// operation; make() turns it into the real call, with the body from bodyOf(), so that several
// tests share the same calls. Answers have to be scripted before the call they serve. A read may
// follow a change in the background, so the tests wait for the client to fall idle, or for the
// expected line, before they judge the reads.
const QString kMembers = QStringLiteral("/companies/c1/members");
const QString kBackups = QStringLiteral("/companies/c1/backups");
const QString kServerText = QStringLiteral("Sunucu: tamam.");
const char *const kAccessKey = "AKIA-TEST-7781";
const char *const kSecretKey = "s3cr3t-Qx9-wL2";

// A new value needs its own case in make(): without one it would leave the switch there and be
// sent as a restore drill.
enum class Change { CreateMember, UpdateMember, MemberStatus, Destination, Policy, Run, Simulation, Drill };

// The body a change is made with (built outside the coroutine: GCC 12 mishandles braced JSON there).
Json bodyOf(Change change)
{
    switch (change) {
    case Change::CreateMember:
        return Json::parse(R"({"email":"a@b.com","roleCodes":["ADMIN"]})");
    case Change::UpdateMember:
        // An explicit null is a value of its own and has to arrive as null; the "user changed" row
        // compares the sent body with exactly this text.
        return Json::parse(R"({"title":null})");
    case Change::Destination:
        return Json::parse(R"({"name":"Yerel","providerCode":"LOCAL"})");
    case Change::Policy:
        return Json::parse(R"({"destinationId":"d1","name":"Gece"})");
    // MemberStatus, the runs and the drill are called with separate arguments. make() asks for a
    // body before it looks at the change, so they get an empty object that is never used.
    default:
        return Json::object();
    }
}

// The result is the operation's own: the tests expect true for an accepted change and false for a
// refused or unanswered one. The fixture is taken by reference and used inside the coroutine, so
// it must outlive the task.
QCoro::Task<bool> make(ChangesFixture &f, Change change)
{
    PanelController &p = *f.panel;
    Json body = bodyOf(change);
    switch (change) {
    case Change::CreateMember:
        co_return co_await p.people().createMember(std::move(body));
    case Change::UpdateMember:
        co_return co_await p.people().updateMember(QStringLiteral("m1"), std::move(body));
    case Change::MemberStatus:
        co_return co_await p.people().changeMemberStatus(QStringLiteral("m1"), QStringLiteral("SUSPENDED"));
    case Change::Destination:
        co_return co_await p.people().createBackupDestination(std::move(body));
    case Change::Policy:
        co_return co_await p.people().createBackupPolicy(std::move(body));
    case Change::Run:
        // The empty plan id has to leave policyId out of the body altogether; the "run without a
        // plan" row expects just destinationId and mode beside the run key.
        co_return co_await p.people().createBackupRun(QStringLiteral("d1"), QStringLiteral("REAL"), QString());
    case Change::Simulation:
        // The blanks around p1 are deliberate input: the row expects policyId "p1". The mode
        // SIMULATE also adds allowSimulationInProduction to the expected body, which a REAL run
        // does not carry.
        co_return co_await p.people().createBackupRun(QStringLiteral("d1"), QStringLiteral("SIMULATE"),
                                                      QStringLiteral(" p1 "));
    case Change::Drill:
        break;
    }
    // The blank first argument is the note. It must not be sent as blank text, so the drill row
    // expects only backupRunId and status.
    co_return co_await p.people().recordBackupRestoreDrill(QStringLiteral("  "), QStringLiteral("r1"),
                                                           QStringLiteral("FAILED"));
}

// Leaves the reads out, because a reload may or may not have reached the server when the lines are
// compared. What remains is the changes in the order they arrived.
QStringList changeLines(const ChangesFixture &f)
{
    QStringList lines;
    for (const QString &line : f.requestLines())
        if (!line.startsWith(QLatin1String("GET ")))
            lines.append(line);
    return lines;
}

// With 1500 ms against a client time-out of 400 ms, the answer comes after the client has given
// up, although the server did receive the request.
ScriptedAnswer delayed(ScriptedAnswer answer, int ms)
{
    answer.delayMs = ms;
    return answer;
}

// Here the request is recorded but the connection ends without an answer, so the client cannot
// tell whether the change was made.
ScriptedAnswer dropped()
{
    ScriptedAnswer answer;
    answer.dropBeforeAnswer = true;
    return answer;
}

} // namespace

} // namespace tst_panelpeoplechanges
// The macro specialises a Qt template and has to stand in the global namespace, so the test
// namespace is closed before it and opened again after it. It must also come before the first use
// of Change as a table column.
Q_DECLARE_METATYPE(tst_panelpeoplechanges::Change)
namespace tst_panelpeoplechanges {

class TestPanelPeopleChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void memberRefusalReadsNothing();
    void blankMemberIdSendsNothing();
    void runKeysAcrossRetries_data();
    void runKeysAcrossRetries();
    void runsWithoutKeyGetNewOnes();
    void lostRunAnswerIsNotKnown();
    void offlineChangesAreRefused_data();
    void offlineChangesAreRefused();
    void s3KeysOnlyInTheRequest_data();
    void s3KeysOnlyInTheRequest();
};

void TestPanelPeopleChanges::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reload"); // "" when nothing is read again

    // The server says "Sunucu: tamam.": the user changes show the answer's own text, the backup
    // changes their fixed one.
    const QString members = QStringLiteral("GET /companies/c1/members");
    QTest::newRow("user added") << Change::CreateMember << "POST /companies/c1/members"
                                << R"({"email":"a@b.com","roleCodes":["ADMIN"]})" << true << "Kullanıcı Eklendi"
                                << kServerText << members;
    // A PATCH carries no Idempotency-Key: false in this column means that the header must be
    // absent, not merely that it goes unchecked.
    QTest::newRow("user changed, no key")
        << Change::UpdateMember << "PATCH /companies/c1/members/m1"
        << R"({"title":null})" << false << "Kullanıcı Güncellendi" << kServerText << members;
    QTest::newRow("user suspended") << Change::MemberStatus << "PATCH /companies/c1/members/m1"
                                    << R"({"status":"SUSPENDED"})" << false << "Kullanıcı Güncellendi" << kServerText
                                    << members;
    QTest::newRow("destination") << Change::Destination << "POST /companies/c1/backups/destinations"
                                 << R"({"name":"Yerel","providerCode":"LOCAL"})" << true << "Yedek Hedefi Oluşturuldu"
                                 << "Şifreli yedeklerin yazılacağı hedef kaydedildi."
                                 << "GET /companies/c1/backups/destinations";
    QTest::newRow("plan") << Change::Policy << "POST /companies/c1/backups/policies"
                          << R"({"destinationId":"d1","name":"Gece"})" << true << "Yedekleme Planı Oluşturuldu"
                          << "Otomatik yedekleme planı kaydedildi."
                          << "GET /companies/c1/backups/policies";
    QTest::newRow("run without a plan") << Change::Run << "POST /companies/c1/backups/runs"
                                        << R"({"destinationId":"d1","mode":"REAL"})" << true << "Yedekleme Başlatıldı"
                                        << "Yedek sunucu tarafında güvenli kuyruğa alındı."
                                        << "GET /companies/c1/backups/runs";
    QTest::newRow("simulation of a plan")
        << Change::Simulation << "POST /companies/c1/backups/runs"
        << R"({"destinationId":"d1","policyId":"p1","mode":"SIMULATE","allowSimulationInProduction":true})" << true
        << "Yedek Simülasyonu Oluşturuldu"
        << "Simülasyon kaydı oluşturuldu; veri dosyası üretilmedi."
        << "GET /companies/c1/backups/runs";
    QTest::newRow("drill without a note reads nothing")
        << Change::Drill << "POST /companies/c1/backups/restore-drills"
        << R"({"backupRunId":"r1","status":"FAILED"})" << true << "Kurtarma Testi Kaydedildi"
        << "Yedeğin geri yüklenebilirlik testi sonucu kayıt altına alındı."
        << "";
}

void TestPanelPeopleChanges::changes()
{
    QFETCH(Change, change);
    QFETCH(QString, line);
    QFETCH(QString, body);
    QFETCH(bool, keyed);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, reload);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The star serves the POST and the PATCH rows alike. The reads get an empty list, so a reload
    // has a well-formed answer to take in.
    f.server.on("*", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"id", "x"}}, kServerText));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"items", Json::array()}}));

    QVERIFY(awaitTask(make(f, change)));

    QCOMPARE(changeLines(f), QStringList{line});
    // The change has to be the very first request. A read sent ahead of it would be picked up here
    // and fail the body comparison.
    const RecordedRequest sent = f.server.requests().front();
    Json sentBody = sent.json();
    // A run key is new for every run and cannot stand in the table. Its length is checked, then it
    // is taken out so that the rest can be compared with the fixed text.
    if (sentBody.contains("runKey")) {
        QCOMPARE(QString::fromStdString(jsonText(sentBody["runKey"])).size(), 36);
        sentBody.erase("runKey");
    }
    QCOMPARE_JSON(sentBody, Json::parse(body.toStdString()));
    QCOMPARE(!sent.header("Idempotency-Key").isEmpty(), keyed);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // That nothing is read again can only be judged once the client is idle; then the change must
    // be the single request. An expected reload is polled for instead, since it may be sent after
    // the operation has already answered.
    if (reload.isEmpty()) {
        QVERIFY(waitForClientIdle(*f.api));
        QCOMPARE(f.requestLines().size(), 1);
    } else {
        QVERIFY(waitUntil([&] { return f.requestLines().contains(reload); }));
    }
    // An accepted change must not leave a copy waiting in the outbox, from where it could be sent
    // a second time.
    QVERIFY(f.outboxBodies().empty());
}

void TestPanelPeopleChanges::memberRefusalReadsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kMembers),
                envelopeFail(422, QStringLiteral("USER_NOT_FOUND"),
                             QStringLiteral("Bu e-posta ile kullanıcı bulunamadı.")));
    QVERIFY(!awaitTask(make(f, Change::CreateMember)));
    // Without this wait, a reload wrongly started after the refusal could still be on its way and
    // be missed by the next line.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/members")});
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

// The member id is a segment of the path. With an empty one the PATCH would be aimed at the
// members list instead of a member, so the call ends with false before anything is sent, and
// without a notice.
void TestPanelPeopleChanges::blankMemberIdSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    QVERIFY(!awaitTask(f.people().changeMemberStatus(QStringLiteral(" "), QStringLiteral("LEFT"))));
    QVERIFY(!awaitTask(f.people().updateMember(QString(), Json{{"title", "x"}})));
    QCOMPARE(f.requestLines(), QStringList());
    QVERIFY(f.notifier.notices.isEmpty());
}

// A second press of the same run after its first attempt: the same keys while the server may
// have the first one, new ones once it is settled.
void TestPanelPeopleChanges::runKeysAcrossRetries_data()
{
    QTest::addColumn<ScriptedAnswer>("first");
    QTest::addColumn<int>("repeat"); // a dropped POST is sent again once by the network stack itself
    QTest::addColumn<bool>("sameKeys");
    // The answer is a success, but it comes 1100 ms after the client has stopped waiting. The run
    // may exist, so the second press must be recognisable as the same one.
    QTest::newRow("time-out") << delayed(envelopeOk(Json{{"id", "r1"}}), 1500) << 1 << true;
    // The first press uses up two scripted drops, its own sending and the automatic resending. The
    // second press then meets the good answer, which makes three requests in all.
    QTest::newRow("dropped after sending") << dropped() << 2 << true;
    QTest::newRow("server error") << envelopeFail(503, QStringLiteral("SERVICE_UNAVAILABLE"), QStringLiteral("Bakım."))
                                  << 1 << true;
    // This refusal says that the first request is still being worked on. New keys at this point
    // would ask for a second run beside it.
    QTest::newRow("request still in progress")
        << envelopeFail(409, QStringLiteral("IDEMPOTENCY_REQUEST_IN_PROGRESS"), QStringLiteral("Sürüyor.")) << 1
        << true;
    QTest::newRow("started") << envelopeOk(Json{{"id", "r1"}}) << 1 << false;
    // A 422 settles the matter: no run was started, so the next press is a new attempt and gets
    // new keys.
    QTest::newRow("refused") << envelopeFail(422, QStringLiteral("DESTINATION_DISABLED"),
                                             QStringLiteral("Hedef kapalı."))
                             << 1 << false;
}

void TestPanelPeopleChanges::runKeysAcrossRetries()
{
    QFETCH(ScriptedAnswer, first);
    QFETCH(int, repeat);
    QFETCH(bool, sameKeys);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Must stay below the 1500 ms delay of the time-out row, otherwise the first press would
    // succeed and the row would test nothing.
    f.api->setDefaultTimeoutMs(400);
    // Answers for one route are used in the order they were added, so the first press meets these
    // and the second press the success added after the loop.
    for (int i = 0; i < repeat; ++i)
        f.server.on("POST", apiRoute(kBackups + QStringLiteral("/runs")), first);
    f.server.on("POST", apiRoute(kBackups + QStringLiteral("/runs")), envelopeOk(Json{{"id", "r1"}}));
    // The key object lives outside the calls, as a form would hold it. It carries the keys from
    // one press to the next, and the operation renews it once the run is settled.
    auto key = std::make_shared<RetrySafeActionKey>();

    // The result is not checked because it differs by row: the "started" row succeeds here, the
    // others fail.
    awaitTask(f.people().createBackupRun(QStringLiteral("d1"), QStringLiteral("REAL"), QString(), key));
    QVERIFY(awaitTask(f.people().createBackupRun(QStringLiteral("d1"), QStringLiteral("REAL"), QString(), key)));

    const QList<RecordedRequest> runs = f.server.requestsTo("POST", apiRoute(kBackups + QStringLiteral("/runs")));
    QCOMPARE(runs.size(), repeat + 1);
    const RecordedRequest &retry = runs.back();
    // The first and the last request are compared, so in the dropped row this spans both presses
    // and not just the resending. The body key and the header key must change or stay together.
    QCOMPARE(runs.front().json()["runKey"] == retry.json()["runKey"], sameKeys);
    QCOMPARE(runs.front().header("Idempotency-Key") == retry.header("Idempotency-Key"), sameKeys);
    QCOMPARE(retry.header("X-Korvane-Offline-Mutation-Id"), retry.header("Idempotency-Key"));
    // Settled by its success: the next run is a new one.
    QVERIFY(QString::fromStdString(jsonText(retry.json()["runKey"])) != key->actionKey());
}

// No key object is passed here, so every call has to make its own keys. Were they equal, a server
// that honours idempotency keys would take the second run for a repeat of the first.
void TestPanelPeopleChanges::runsWithoutKeyGetNewOnes()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kBackups + QStringLiteral("/runs")), envelopeOk(Json{{"id", "r1"}}));
    QVERIFY(awaitTask(make(f, Change::Run)));
    QVERIFY(awaitTask(make(f, Change::Run)));
    const QList<RecordedRequest> runs = f.server.requestsTo("POST", apiRoute(kBackups + QStringLiteral("/runs")));
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs[0].json()["runKey"] != runs[1].json()["runKey"]);
    QVERIFY(runs[0].header("Idempotency-Key") != runs[1].header("Idempotency-Key"));
}

// Not "needs a live connection": the run may be on its way. The runs are read again before the
// operation answers, so the form stays locked until the list can show it.
void TestPanelPeopleChanges::lostRunAnswerIsNotKnown()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.api->setDefaultTimeoutMs(400);
    f.server.on("POST", apiRoute(kBackups + QStringLiteral("/runs")), delayed(envelopeOk(Json{{"id", "r1"}}), 1500));
    f.server.on("GET", apiRoute(kBackups + QStringLiteral("/runs")),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "r1"}, {"status", "RUNNING"}}})}}));

    // False although the run may have started: the caller learns from the warning, not from the
    // result, that the outcome is open.
    QVERIFY(!awaitTask(make(f, Change::Run)));

    // There is deliberately no wait before this line. The list must already be filled when the
    // task ends, which proves that the read belongs to the operation and is not left running
    // behind it.
    QCOMPARE(f.people().backupRuns.size(), std::size_t(1));
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Warning, QStringLiteral("Yedekleme Sonucu Bilinmiyor"),
                             QStringLiteral("Sunucunun yanıtı alınamadı; yedekleme başlamış olabilir. Yedek geçmişi "
                                            "yenileniyor; tekrar başlatmadan önce kontrol edin.")}}));
}

// The simulation has no row of its own because it goes through the same createBackupRun call as
// the run.
void TestPanelPeopleChanges::offlineChangesAreRefused_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("user added") << Change::CreateMember;
    QTest::newRow("user changed") << Change::UpdateMember;
    QTest::newRow("user status") << Change::MemberStatus;
    QTest::newRow("destination") << Change::Destination;
    QTest::newRow("plan") << Change::Policy;
    QTest::newRow("run") << Change::Run;
    QTest::newRow("drill") << Change::Drill;
}

void TestPanelPeopleChanges::offlineChangesAreRefused()
{
    QFETCH(Change, change);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The helper is given a function instead of a task: a task stands for one run of the
    // coroutine, and every attempt needs a fresh one.
    QVERIFY(f.refusedTwiceAsLiveOnly([&] { return make(f, change); }));
}

void TestPanelPeopleChanges::s3KeysOnlyInTheRequest_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("answered") << "answered";
    QTest::newRow("refused") << "refused";
    QTest::newRow("server stopped") << "stopped";
}

void TestPanelPeopleChanges::s3KeysOnlyInTheRequest()
{
    QFETCH(QString, outcome);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Created before the first call so that the log lines of the loads and of the create are all
    // captured.
    const RecordedLog log;
    const QString route = apiRoute(kBackups + QStringLiteral("/destinations"));
    if (outcome == u"answered")
        f.server.on("POST", route, envelopeOk(Json{{"id", "d9"}, {"hasCredentials", true}}));
    else if (outcome == u"refused")
        f.server.on("POST", route,
                    envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Bucket yok.")));
    else
        f.goOffline();
    // A read of the list as the screen makes it, so the cache holds what it holds after a create.
    f.server.on("GET", route, envelopeOk(Json{{"items", Json::array({Json{{"id", "d9"}, {"hasCredentials", true}}})}}));
    // This load and the one after the create frame the change, so that whatever either of them
    // puts into the local database is part of the bytes searched below.
    awaitTask(f.people().loadBackupDestinations());

    const Json body = Json{{"name", "Bulut"},
                           {"providerCode", "S3_COMPATIBLE"},
                           {"config", {{"endpoint", "https://s3.local"}, {"bucket", "kova"}, {"region", "eu"}}},
                           {"credentials", {{"accessKeyId", kAccessKey}, {"secretAccessKey", kSecretKey}}}};
    // The result is left unchecked, as it depends on the outcome. What matters is where the keys
    // end up, and that has to hold for success, refusal and a stopped server alike.
    awaitTask(f.people().createBackupDestination(body));
    QVERIFY(waitForClientIdle(*f.api));
    awaitTask(f.people().loadBackupDestinations());

    // A stopped server records no request, so there is nothing to count in that row.
    if (outcome != u"stopped") {
        // It left once, in the create request.
        const QList<RecordedRequest> sent = f.server.requestsTo("POST", route);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.front().body.contains(kSecretKey));
    }
    QVERIFY(f.outboxBodies().empty());
    // The database is searched as raw bytes and not by query, so the search does not depend on
    // knowing which table a key might have slipped into.
    const QByteArray database = f.offlineDatabaseBytes();
    // An empty result would let every search below succeed without having looked at anything.
    QVERIFY(!database.isEmpty());
    for (const char *secret : {kAccessKey, kSecretKey}) {
        QVERIFY2(!database.contains(secret), secret);
        for (const Notice &notice : f.notifier.notices)
            QVERIFY(!notice.title.contains(QLatin1String(secret)) && !notice.message.contains(QLatin1String(secret)));
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(QLatin1String(secret)));
    }
}

KORVANE_TEST_GUILESS_MAIN(TestPanelPeopleChanges)

} // namespace tst_panelpeoplechanges
#include "tst_panelpeoplechanges.moc"
