// Start-up end to end: stored session, server answers and reset links decide the first screen.
#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themaColor.h"
#include "core/secureStorage.h"
#include "layouts/forgotPasswordPage/resetPasswordPage.h"
#include "layouts/mainWindow.h"
#include "components/noticeComponent/korvaneNotice.h"
#include "layouts/myApp.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace tst_myapp {

using namespace korvane;
using namespace korvane::test;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable
{
public:
    // An unset variable and an empty one both read as an empty QByteArray, so whether it was set
    // is recorded separately. The initialisers read the old state before the body overwrites it.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was not set before is removed again, since writing back an empty value would
    // leave it defined.
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// Counts the notice on display together with those still waiting, so the result does not depend on
// whether the title has had its turn yet.
int noticesTitled(const QString &title)
{
    QList<KorvaneNoticeEntry> entries = KorvaneNotice::instance().queued();
    if (const auto current = KorvaneNotice::instance().current())
        entries.prepend(*current);
    int count = 0;
    // The comparison adds 1 for an equal title and 0 otherwise; titles must match exactly,
    // capitals included.
    for (const KorvaneNoticeEntry &entry : entries)
        count += entry.title == title;
    return count;
}

} // namespace

// The tests share one process, and with it the ControllerRegistry and KorvaneNotice singletons, so
// what one test leaves there is visible to the next. Qt Test runs a slot once for each row of the
// slot with the same name plus "_data".
class TestMyApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed one. By then
    // the test's own window is gone, so the registry can be emptied. Deletions asked for with
    // deleteLater are then carried out by hand, because no event loop runs here to do it.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void firstScreen_data();
    void firstScreen();
    void resetLinkSkipsTheSession();
    void replacingTheHistoryReleasesPageControllers();
    void savedLightThemeFromTheFirstFrame_data();
    void savedLightThemeFromTheFirstFrame();
    void unreadableOfflineDatabaseIsSetAside();
    void nothingAsksTheServerWhileTheStoreOpens();
};

void TestMyApp::firstScreen_data()
{
    QTest::addColumn<QString>("stored"); // refresh token, "" for none
    QTest::addColumn<int>("refresh");    // 0 ok, -1 refused connection, else failure status
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("page");

    // The refresh would succeed in this row, so the login page can come only from the missing
    // token, not from a refused one.
    QTest::newRow("nothing stored") << "" << 0 << "" << int(PageKind::Login);
    QTest::newRow("restored") << "r1" << 0 << "" << int(PageKind::Panel);
    // A stored session survives an unreachable server and a 503: both rows expect the panel. The
    // 401 row below, with its expiry code, expects the login page.
    QTest::newRow("server unreachable") << "r1" << -1 << "" << int(PageKind::Panel);
    QTest::newRow("server error") << "r1" << 503 << "" << int(PageKind::Panel);
    QTest::newRow("expired") << "r1" << 401 << "REFRESH_TOKEN_EXPIRED" << int(PageKind::Login);
}

void TestMyApp::firstScreen()
{
    QFETCH(QString, stored);
    QFETCH(int, refresh);
    QFETCH(QString, code);
    QFETCH(int, page);

    TestHttpServer server;
    QVERIFY(server.listen());
    Json auth = Json::object();
    auth["authentication"] = Json{{"accessToken", "a"}, {"refreshToken", "r2"}};
    // One refresh outcome is set up per row: 0 answers with new tokens, a positive number such as
    // 503 becomes the failure status, and -1 closes the port so that the connection itself fails.
    if (refresh == 0)
        server.on("POST", QStringLiteral("/api/v1/korvane/auth/refresh"), envelopeOk(auth));
    else if (refresh > 0)
        server.on("POST", QStringLiteral("/api/v1/korvane/auth/refresh"),
                  envelopeFail(refresh, code, QStringLiteral("x")));
    else
        server.stopListening();

    InMemorySecureStorage storage;
    if (!stored.isEmpty())
        storage.put(QStringLiteral("korvane_refresh_token"), stored);
    std::unique_ptr<MainWindow> window;
    awaitTask(
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window));
    // QVERIFY leaves the test on failure, so the lines below never dereference a null window.
    QVERIFY(window);
    QCOMPARE(int(window->currentPageKind()), page);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral(KORVANE_WEB_DOMAIN " Panel"));
    // Without a stored token there is nothing to renew, so the start must not contact the server
    // at all.
    if (stored.isEmpty())
        QCOMPARE(server.requests().size(), 0);
}

void TestMyApp::resetLinkSkipsTheSession()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    InMemorySecureStorage storage;
    // A session is stored on purpose: without it, the absence of requests below would prove
    // nothing about the link taking precedence.
    storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    std::unique_ptr<MainWindow> window;
    awaitTask(startApplication({QStringLiteral("korvane_erp"),
                                QStringLiteral("https://korvane.com.tr/#/sifre-sifirla?token=a%20b")},
                               &storage, server.baseUrl() + "/api/v1/korvane", &window));
    QCOMPARE(int(window->currentPageKind()), int(PageKind::ResetPassword));
    auto *reset = qobject_cast<ResetPasswordPage *>(window->currentPage());
    QVERIFY(reset);
    // The token arrives percent-decoded: "a%20b" in the link becomes "a b" on the page.
    QCOMPARE(reset->token(), QStringLiteral("a b"));
    QCOMPARE(server.requests().size(), 0);
    // The link must leave the stored session as it was, neither used up nor removed.
    QCOMPARE(storage.peek(QStringLiteral("korvane_refresh_token")), std::optional<QString>(QStringLiteral("r1")));
}

void TestMyApp::replacingTheHistoryReleasesPageControllers()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    InMemorySecureStorage storage;
    std::unique_ptr<MainWindow> window;
    awaitTask(
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window));
    auto &registry = ControllerRegistry::instance();
    QVERIFY(registry.has<LoginRegisterController>());
    // QPointer turns null by itself when the widget is destroyed, which lets the test observe the
    // deletion without owning the page.
    QPointer<QWidget> loginPage = window->currentPage();

    window->replaceAll(PageKind::Panel);
    // The test runs no event loop between the replacement and this check, so the old page has to
    // be gone by the time replaceAll returns.
    QVERIFY(loginPage.isNull());
    QVERIFY(!registry.has<LoginRegisterController>());
    // The client and the theme belong to the whole run, not to a page, and must outlast the change
    // of history.
    QVERIFY(registry.has<ApiController>());
    QVERIFY(registry.has<DarkLightController>());

    // A later sign-out brings a new page with a new, empty controller.
    window->replaceAll(PageKind::Login);
    QVERIFY(registry.has<LoginRegisterController>());
    QVERIFY(registry.find<LoginRegisterController>()->loginEmail.get().isEmpty());
}

void TestMyApp::savedLightThemeFromTheFirstFrame_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << "light" << false;
    QTest::newRow("nothing") << "" << true;
    // The saved value is matched with its case: "Light" does not count as "light" and gives the
    // dark default, just as a missing value does.
    QTest::newRow("other capitals") << "Light" << true;
}

void TestMyApp::savedLightThemeFromTheFirstFrame()
{
    QFETCH(QString, saved);
    QFETCH(bool, dark);
    TestHttpServer server;
    QVERIFY(server.listen());
    InMemorySecureStorage storage;
    // For the empty row the key is left out altogether, so the test covers a missing entry and not
    // an empty one.
    if (!saved.isEmpty())
        storage.put(QStringLiteral("korvane_theme"), saved);
    std::unique_ptr<MainWindow> window;
    awaitTask(
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window));
    // Both are checked straight after the start, before the test lets further events run, so a
    // theme applied later would fail here.
    QCOMPARE(ThemaColor::isDark(window.get()), dark);
    QCOMPARE(ThemaColor::isDark(window->currentPage()), dark);
}

void TestMyApp::unreadableOfflineDatabaseIsSetAside()
{
    QTemporaryDir appData;
    QVERIFY(appData.isValid());
    // Must be set before the application starts, so that the store is looked for in the temporary
    // folder. Being declared after that folder, it is also restored before the folder is deleted.
    const ScopedVariable appDataVariable("APPDATA", QFile::encodeName(appData.path()));
    const QString folder = appData.path() + QStringLiteral("/Korvane/ERP");
    const QString file = folder + QStringLiteral("/korvane_offline_v1.db");
    QVERIFY(QDir().mkpath(folder));
    // The text is 25 bytes long, so the file holds 7500 bytes that do not begin with SQLite's
    // header.
    const QByteArray damaged = QByteArray("\x13 damaged offline store \xff").repeated(300);
    {
        // The inner block closes the file, and so flushes it, before the application opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
    }
    // Notices left by earlier tests would spoil the exact counts below, and cleanup() does not
    // remove them.
    KorvaneNotice::instance().clear();
    const QString title = QStringLiteral("Bekleyen İşlemler Okunamadı");

    TestHttpServer server;
    QVERIFY(server.listen());
    server.stopListening(); // changes made now are kept on this computer
    InMemorySecureStorage storage;
    storage.put(QStringLiteral("korvane_theme"), QStringLiteral("light"));
    std::unique_ptr<MainWindow> window;
    awaitTask(
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window));
    QVERIFY(window && window->isVisible());

    // The file is kept beside the new one, as it was, and the user is told where.
    const QStringList kept = QDir(folder).entryList({QStringLiteral("korvane_offline_v1.damaged-*.db")});
    // A mismatch ends the test here, so first() below is not reached with an empty list.
    QCOMPARE(kept.size(), 1);
    QFile keptFile(folder + u'/' + kept.first());
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damaged);
    QCOMPARE(noticesTitled(title), 1);
    // The list is held in a local variable so that begin() and end() belong to the same container
    // and the iterator stays valid for the checks that follow.
    const auto entries = KorvaneNotice::instance().queued();
    const auto notice =
        std::find_if(entries.begin(), entries.end(), [&](const KorvaneNoticeEntry &e) { return e.title == title; });
    QVERIFY(notice != entries.end());
    QVERIFY2(notice->message.contains(QDir::toNativeSeparators(keptFile.fileName())), qPrintable(notice->message));
    QCOMPARE(notice->type, NoticeType::Warning);
    window->resize(1100, 720);
    KorvaneNotice::instance().setAnimationMs(0);
    // Runs the event loop until the notice has its turn on display, so that the picture shows it.
    QTRY_VERIFY(KorvaneNotice::instance().current() && KorvaneNotice::instance().current()->title == title);
    saveTestPicture(window.get(), QStringLiteral("unreadable-offline-database-light"));

    // New changes are kept in the new store.
    ApiController *api = ControllerRegistry::instance().find<ApiController>();
    QVERIFY(api);
    // No refresh token was stored, so no session was restored and the access token is set by hand.
    api->setAccessToken(QStringLiteral("t"));
    ApiController::PostOptions account;
    account.body = Json{{"name", "Yılmaz"}};
    const ApiResult queued = awaitTask(api->post(QStringLiteral("/companies/c1/accounts"), account));
    QCOMPARE(queued.codeText(), std::string("OFFLINE_QUEUED"));
    // A separate connection reads the file under its usual name, so the count of 1 shows that the
    // change was committed there and not merely held in memory.
    QCOMPARE(RawDatabase(file).scalar(QStringLiteral("SELECT COUNT(*) FROM offline_outbox")), QStringLiteral("1"));
    QCOMPARE(api->pendingCount.get(), 1);

    // The next start finds a store it can read: nothing more to tell.
    window.reset();
    ControllerRegistry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KorvaneNotice::instance().clear();
    awaitTask(
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window));
    QCOMPARE(noticesTitled(title), 0);
    // Still one file: the second start set nothing more aside. The pending count of 1 below shows
    // that the queued change survived the restart.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("korvane_offline_v1.damaged-*.db")}).size(), 1);
    QCOMPARE(ControllerRegistry::instance().find<ApiController>()->pendingCount.get(), 1);
}

// Another program holds the offline database for a moment at start. The window is made meanwhile,
// but nothing asks the server and nothing shows until the store is open: the session's renewal
// goes out with the device known.
void TestMyApp::nothingAsksTheServerWhileTheStoreOpens()
{
    QTemporaryDir appData;
    QVERIFY(appData.isValid());
    const ScopedVariable appDataVariable("APPDATA", QFile::encodeName(appData.path()));
    {
        // This store creates the tables and saves the device, and is destroyed at the end of the
        // block, before the other connection takes its lock.
        OfflineStore earlier(appDataIn(appData.path()));
        QVERIFY(awaitTask(earlier.initialize()).ok());
        QVERIFY(awaitTask(earlier.saveMeta(QStringLiteral("device_id"), QStringLiteral("device-1"))).ok());
    }
    // Held by pointer so that the test can close the connection, and with it the lock, at a chosen
    // moment.
    auto holder = std::make_unique<RawDatabase>(databaseFileIn(appData.path()));
    // In exclusive locking mode SQLite keeps its file lock after COMMIT until the connection
    // closes. The write makes sure that the lock is really taken.
    QVERIFY(holder->run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                        "INSERT INTO offline_meta VALUES ('held', '1', 'now'); COMMIT;"));

    TestHttpServer server;
    QVERIFY(server.listen());
    Json auth = Json::object();
    auth["authentication"] = Json{{"accessToken", "a"}, {"refreshToken", "r2"}};
    server.on("POST", QStringLiteral("/api/v1/korvane/auth/refresh"), envelopeOk(auth));
    // The device the client knows as each request arrives.
    QStringList devices;
    // The device is read as each request comes in; asked at the end, it would be known even if the
    // request had gone out too early.
    connect(&server, &TestHttpServer::requestReceived, this, [&devices] {
        const ApiController *api = ControllerRegistry::instance().find<ApiController>();
        devices << (api ? api->deviceId() : QStringLiteral("no client"));
    });
    InMemorySecureStorage storage;
    storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    std::unique_ptr<MainWindow> window;
    // The task starts running at once and is kept instead of awaited, so the test can look at the
    // state while the start is suspended. The window and storage it points to must outlive it.
    QCoro::Task<void> starting =
        startApplication({QStringLiteral("korvane_erp")}, &storage, server.baseUrl() + "/api/v1/korvane", &window);

    // A fixed wait: nothing may happen while the file is held.
    QTest::qWait(300);
    QCOMPARE(server.requests().size(), 0);
    for (const QWidget *shown : QApplication::topLevelWidgets())
        QVERIFY2(!shown->isVisible(), qPrintable(shown->objectName()));

    // Closing the connection frees the file, and the suspended start can then run to its end.
    holder.reset();
    awaitTask(std::move(starting));
    QVERIFY(window && window->isVisible());
    QCOMPARE(int(window->currentPageKind()), int(PageKind::Panel));
    QVERIFY(!devices.isEmpty());
    QCOMPARE(devices.front(), QStringLiteral("device-1"));
    // Ties the first recorded device to the session's renewal: that was the first request, and it
    // left with "device-1" already known.
    QCOMPARE(server.requests().front().rawPath, QByteArray("/api/v1/korvane/auth/refresh"));
}

KORVANE_TEST_MAIN(TestMyApp)

} // namespace tst_myapp
#include "tst_myapp.moc"
