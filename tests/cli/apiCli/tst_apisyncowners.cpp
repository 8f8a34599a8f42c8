// Changes of two users on one computer against the development server: a version one user's
// change made is never the version another user's kept change is sent against.
#include "cli/apiCli/apiController.h"

#include "services/offline/offlineTestSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace tst_apisyncowners {

using namespace korvane;
using namespace korvane::test;

namespace {

const char *const kAccount = "69ecc001-d43d-5eca-9190-8305d3a9c9eb"; // 120.01.001 of the demo company

// The client signed in as seed user 0 of the development server, passes only when a test runs them.
struct Shop : DevFixture
{
    Shop()
    {
        api->setSyncIntervalMs(24 * 3600 * 1000);
        if (!awaitTask(api->initializeOfflineSupport()).ok() || signInAs(0).isEmpty())
            qFatal("client did not sign in");
    }
    // The seed user's id; "" when refused. Whoever was signed in signs out first.
    QString signInAs(int user)
    {
        if (api->accessToken())
            awaitTask(api->logout());
        const devserver::DemoCredentials &who = server.demoUsers().at(size_t(user));
        const ApiResult answer = awaitTask(api->login(who.email, who.password));
        return QString::fromStdString(jsonText(member(answer.data(), "user", "id")));
    }
    QString accountPath() const { return company(QStringLiteral("/accounts/")) + QString::fromLatin1(kAccount); }
    Json account() const
    {
        for (const Json &row : server.records(companyId, QStringLiteral("accounts")))
            if (jsonText(jsonMember(row, "id")) == kAccount)
                return row;
        return nullptr;
    }
    ApiResult editEmail(const char *email, const Json &read)
    {
        return patch(accountPath(), Json{{"email", email}, {"expectedUpdatedAt", read}});
    }
    // A pass of its own. One the sign-in's answers started may still be running, and a pass asked
    // for meanwhile returns at once: it is let end first.
    bool deliver()
    {
        if (!QTest::qWaitFor([this] { return !api->syncing(); }, 30000))
            return false;
        return awaitTask(api->syncPendingOfflineMutations()).ok();
    }
    std::vector<QStringList> outbox(const QString &columns) const
    {
        return RawDatabase(databaseFileIn(appData.filePath(QStringLiteral("client1"))))
            .query(QStringLiteral("SELECT %1 FROM offline_outbox ORDER BY rowid").arg(columns));
    }
};

} // namespace

class TestApiSyncOwners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptEditAndAnOnlineEditOfTheSameAccount_data();
    void keptEditAndAnOnlineEditOfTheSameAccount();
    void ownEditWhileAPassDeliversTheKeptOne();
    void keptChangeGoesOutWhenItsUserSignsInAgain();
    void keptChangeGoesOutWhenItsSessionIsRestored_data();
    void keptChangeGoesOutWhenItsSessionIsRestored();
    void versionsKeptBeforeTheyNamedTheirUser();
};

void TestApiSyncOwners::keptEditAndAnOnlineEditOfTheSameAccount_data()
{
    QTest::addColumn<int>("editor");          // the seed user who edits the account online
    QTest::addColumn<bool>("editedBefore");   // online before seed user 0 kept an edit, else after
    QTest::addColumn<QString>("outcome");     // the kept edit's row at the end
    QTest::addColumn<QString>("serverEmail"); // what the server keeps

    QTest::newRow("another user edits after the edit was kept")
        << 1 << false << QStringLiteral("CONFLICT") << QStringLiteral("ikinci@anadolu.com.tr");
    QTest::newRow("another user edits before, the list not read again")
        << 1 << true << QStringLiteral("CONFLICT") << QStringLiteral("ikinci@anadolu.com.tr");
    // The same user, signed in again: their own edits follow one another, the later one stays.
    QTest::newRow("the same user signed in again edits after")
        << 0 << false << QStringLiteral("SYNCED") << QStringLiteral("ikinci@anadolu.com.tr");
    QTest::newRow("the same user signed in again edits before")
        << 0 << true << QStringLiteral("SYNCED") << QStringLiteral("kept@anadolu.com.tr");
}

// Seed user 0 keeps an e-mail edit of an account made against the version the list showed; the
// account is also edited online against that version, by another user or by the same user after
// signing in again. Replayed, the kept edit never overwrites another user's edit without a
// conflict; the same user's edits are their own line and both are delivered.
void TestApiSyncOwners::keptEditAndAnOnlineEditOfTheSameAccount()
{
    QFETCH(int, editor);
    QFETCH(bool, editedBefore);
    QFETCH(QString, outcome);
    QFETCH(QString, serverEmail);
    Shop s;
    const Json read = s.account()["updatedAt"];
    const auto editOnline = [&] {
        // Signing in again with a change waiting starts a pass. The same user's kept edit is held
        // at the server until the online edit is made, so the edit meets it still waiting
        // however quickly that pass runs (one delivered before the edit began is another case:
        // ownEditWhileAPassDeliversTheKeptOne).
        s.server.faults().holdRequests = editor == 0 && !editedBefore;
        QVERIFY(!s.signInAs(editor).isEmpty());
        const ApiResult online = s.editEmail("ikinci@anadolu.com.tr", read);
        s.server.faults().holdRequests = false;
        s.server.releaseHeld();
        QVERIFY2(online.success(), online.codeText().c_str());
        // The same user's edit after their kept one goes behind it; any other is sent at once.
        if (editor == 0 && !editedBefore)
            QCOMPARE(QString::fromStdString(online.codeText()), QStringLiteral("OFFLINE_QUEUED"));
        else
            QVERIFY(!online.offline());
    };
    const auto keepEdit = [&] {
        QVERIFY(!s.signInAs(0).isEmpty());
        s.server.stopListening();
        QCOMPARE(s.editEmail("kept@anadolu.com.tr", read).codeText(), std::string("OFFLINE_QUEUED"));
        QVERIFY(s.server.resumeListening());
    };
    if (editedBefore) {
        editOnline();
        keepEdit();
    } else {
        keepEdit();
        editOnline();
    }

    QVERIFY(!s.signInAs(0).isEmpty());
    QVERIFY(s.deliver());
    QTRY_COMPARE(s.api->pendingCount.get(), 0);

    const auto rows = s.outbox(QStringLiteral("status, body_json"));
    const auto kept = std::find_if(rows.begin(), rows.end(), [](const QStringList &row) {
        return row[1].contains(QLatin1String("kept@anadolu.com.tr"));
    });
    QVERIFY(kept != rows.end());
    QCOMPARE((*kept)[0], outcome);
    QCOMPARE(QString::fromStdString(jsonText(s.account()["email"])), serverEmail);
    QCOMPARE(s.api->conflictCount.get(), outcome == QLatin1String("CONFLICT") ? 1 : 0);
}

// The same user edits the account online while a pass delivers the edit they kept of it: the
// online edit is made the moment the server has carried out the kept one, before its answer is
// back. It goes behind the kept edit, or is sent against the version that edit made, and both
// are delivered; never against the version both were made on, which the server refuses as a
// conflict (the later edit was lost so).
void TestApiSyncOwners::ownEditWhileAPassDeliversTheKeptOne()
{
    Shop s;
    const Json read = s.account()["updatedAt"];
    s.server.stopListening();
    QCOMPARE(s.editEmail("kept@anadolu.com.tr", read).codeText(), std::string("OFFLINE_QUEUED"));
    QVERIFY(s.server.resumeListening());
    // The server is back; the pass below is the only one, and it delivers the kept edit.
    s.api->isOffline.set(false);

    std::optional<QCoro::Task<ApiResult>> online;
    const QByteArray account = s.accountPath().toUtf8();
    QObject::connect(&s.server, &devserver::DevServer::served, &s.server,
                     [&](const QByteArray &method, const QByteArray &path, int status) {
                         if (!online && method == "PATCH" && path.endsWith(account) && status == 200)
                             online.emplace(s.api->patch(s.accountPath(), Json{{"email", "ikinci@anadolu.com.tr"},
                                                                               {"expectedUpdatedAt", read}}));
                     });
    QVERIFY(awaitTask(s.api->syncPendingOfflineMutations()).ok());
    QVERIFY(online);
    const ApiResult answer = awaitTask(std::move(*online));
    QVERIFY2(answer.success(), answer.codeText().c_str());

    QVERIFY(s.deliver());
    QTRY_COMPARE(s.api->pendingCount.get(), 0);
    QCOMPARE(s.outbox(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
    QCOMPARE(QString::fromStdString(jsonText(s.account()["email"])), QStringLiteral("ikinci@anadolu.com.tr"));
    QCOMPARE(s.api->conflictCount.get(), 0);
}

// A change kept while the server was away goes out once its user signs in again with the server
// answering, also when another user's session came in between: nothing else is asked of the
// client (passes run only when a test asks for them).
void TestApiSyncOwners::keptChangeGoesOutWhenItsUserSignsInAgain()
{
    Shop s;
    const Json read = s.account()["updatedAt"];
    s.server.stopListening();
    QCOMPARE(s.editEmail("kept@anadolu.com.tr", read).codeText(), std::string("OFFLINE_QUEUED"));
    QVERIFY(s.server.resumeListening());
    QVERIFY(!s.signInAs(2).isEmpty());
    QTRY_COMPARE(s.api->pendingCount.get(), 0); // the other user has nothing waiting

    QVERIFY(!s.signInAs(0).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(jsonText(s.account()["email"])),
                              QStringLiteral("kept@anadolu.com.tr"), 10000);
    QTRY_COMPARE(s.api->pendingCount.get(), 0);
    QCOMPARE(s.outbox(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}}));
}

// The program closes with a change kept while the server was away; it starts again with the
// server there and takes up the stored session: the change goes out as after a sign-in, with
// nothing else asked of the client.
void TestApiSyncOwners::keptChangeGoesOutWhenItsSessionIsRestored_data()
{
    // The file names the user last signed in (else it does not, as one written before it did):
    // the count read at the start is theirs, or nobody's until the session says whose it is.
    QTest::addColumn<bool>("remembered");
    QTest::newRow("the file remembers the user") << true;
    QTest::newRow("the file does not remember the user") << false;
}

void TestApiSyncOwners::keptChangeGoesOutWhenItsSessionIsRestored()
{
    QFETCH(bool, remembered);
    Shop s;
    const Json read = s.account()["updatedAt"];
    s.server.stopListening();
    QCOMPARE(s.editEmail("restored@anadolu.com.tr", read).codeText(), std::string("OFFLINE_QUEUED"));
    s.api.reset();
    if (!remembered)
        RawDatabase(databaseFileIn(s.appData.filePath(QStringLiteral("client1"))))
            .query(QStringLiteral("DELETE FROM offline_meta WHERE key = 'user_key'"));

    QVERIFY(s.server.resumeListening());
    const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), s.appData.filePath(QStringLiteral("client1"))}};
    s.api =
        std::make_unique<ApiController>(s.storage, s.server.apiRoot(), std::make_shared<FixedEnvironment>(variables));
    s.api->setSyncIntervalMs(24 * 3600 * 1000);
    QVERIFY(awaitTask(s.api->initializeOfflineSupport()).ok());
    QVERIFY(awaitTask(s.api->restoreSession()));
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(jsonText(s.account()["email"])),
                              QStringLiteral("restored@anadolu.com.tr"), 10000);
    QTRY_COMPARE(s.api->pendingCount.get(), 0);
    QCOMPARE(s.outbox(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}}));
}

// A file written before the delivered versions named who delivered them: it opens, keeps its
// lines, and a signed-in user's change is not checked against a line that names nobody.
void TestApiSyncOwners::versionsKeptBeforeTheyNamedTheirUser()
{
    QTemporaryDir appData;
    QVERIFY(appData.isValid());
    QVERIFY(awaitTask(OfflineStore(appDataIn(appData.path())).initialize()).ok());
    {
        RawDatabase db(databaseFileIn(appData.path()));
        QVERIFY(db.run("DROP TABLE offline_delivered_versions;"
                       "CREATE TABLE offline_delivered_versions (record_path TEXT PRIMARY KEY, "
                       "expected_updated_at TEXT NOT NULL, server_updated_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
                       "INSERT INTO offline_delivered_versions VALUES ('/companies/c1/accounts/a1', 'v1', 'v2', "
                       "'2026-03-01T10:00:00.000000Z');"));
    }
    OfflineStore store(appDataIn(appData.path()));
    QVERIFY(awaitTask(store.initialize()).ok());
    const QString account = QStringLiteral("/companies/c1/accounts/a1");
    QCOMPARE(awaitTask(store.deliveredVersion(account, QStringLiteral("v1"), {QStringLiteral("u1"), {}})).value,
             std::nullopt);
    QCOMPARE(RawDatabase(databaseFileIn(appData.path()))
                 .scalar(
                     QStringLiteral("SELECT recorded_by || '|' || server_updated_at FROM offline_delivered_versions")),
             QStringLiteral("|v2"));

    // The user's own delivered change begins their line.
    QVERIFY(awaitTask(store.saveDeliveredVersion(account, QStringLiteral("v2"), QStringLiteral("v3"),
                                                 {QStringLiteral("u1"), QStringLiteral("k1")}))
                .ok());
    QCOMPARE(awaitTask(store.deliveredVersion(account, QStringLiteral("v2"), {QStringLiteral("u1"), {}})).value,
             std::optional<QString>(QStringLiteral("v3")));
    QCOMPARE(awaitTask(store.deliveredVersion(account, QStringLiteral("v2"), {QStringLiteral("u2"), {}})).value,
             std::nullopt);
}

KORVANE_TEST_GUILESS_MAIN(TestApiSyncOwners)

} // namespace tst_apisyncowners
#include "tst_apisyncowners.moc"
