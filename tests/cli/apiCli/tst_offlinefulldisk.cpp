// The offline store on a file system that is really full: a small tmpfs of this process's own,
// mounted in a mount namespace no other process sees (gone when the process ends). Where the
// system allows no such namespace the tests are skipped, with the reason.
#include "cli/apiCli/apiController.h"

#include "cli/startup/startupRules.h"
#include "core/secureStorage.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const char *const kNotKeptLead = "İşlem bu bilgisayarda saklanamadı ve sunucuya da bağlanılamadı; işlem kaydedilmedi. ";

// Why the process could not have a mount namespace of its own; empty when it has one. Called
// first thing in main(), while the process has one thread: a new user namespace needs that.
QString why;

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

QString enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // An administrator gets a mount namespace at once; anyone else through a user namespace of
    // their own, in which they may mount a tmpfs.
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (!writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return QStringLiteral("the user namespace could not be set up");
    }
    // Nothing mounted here reaches the system's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts could not be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// A tmpfs of a few megabytes over a temporary folder, for the test that makes it.
class SmallDisk
{
public:
    SmallDisk()
    {
        const QByteArray path = QFile::encodeName(m_mountPoint.path());
        m_mounted =
            m_mountPoint.isValid()
            && ::mount("korvane-test", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4m,mode=0700")
                   == 0;
        if (!m_mounted)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_mountPoint.path(); }

    // Another program's file takes every byte left.
    bool fill()
    {
        QFile filler(m_mountPoint.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // The last partial page too.
        while (filler.write("x", 1) == 1) {
        }
        filler.close();
        return true;
    }
    bool free() { return QFile::remove(m_mountPoint.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_error;
};

struct Client
{
    InMemorySecureStorage storage;
    std::unique_ptr<ApiController> api;

    Client(const TestHttpServer &server, const QString &appData)
    {
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot, appDataIn(appData));
        api->setAccessToken(QStringLiteral("token"));
    }
    ApiResult create(const char *name)
    {
        Json body = Json::object();
        body["name"] = name;
        return awaitTask(api->post(kAccounts, {.body = body}));
    }
};

QString diskFullText(const QString &appData)
{
    return QStringLiteral("Diskte yer kalmadı (%1).")
        .arg(QDir::toNativeSeparators(appData + QStringLiteral("/Korvane/ERP")));
}

} // namespace

class TestOfflineFullDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void changesWaitThroughAFullDisk();
    void storeOpenedOnAFullDisk();
};

void TestOfflineFullDisk::init()
{
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

// Changes kept before the disk filled stay kept and wait; a change made while it is full is told
// as a full disk, never as a lost connection and never as kept; once there is room again the
// waiting changes go out, each once.
void TestOfflineFullDisk::changesWaitThroughAFullDisk()
{
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("no tmpfs could be mounted: ") + disk.error()));
    TestHttpServer server;
    QVERIFY(server.listen());
    server.on("POST", kRoot + kAccounts, envelopeOk(Json{{"id", "a1"}}, {}, 201));
    server.on("POST", kRoot + kAccounts, envelopeOk(Json{{"id", "a2"}}, {}, 201));
    const QString appData = disk.path();
    std::optional<Client> client(std::in_place, server, appData);
    QVERIFY(awaitTask(client->api->initializeOfflineSupport()).ok());

    server.stopListening();
    QCOMPARE(client->create("Birinci").codeText(), std::string("OFFLINE_QUEUED"));
    QCOMPARE(client->create("İkinci").codeText(), std::string("OFFLINE_QUEUED"));
    QCOMPARE(client->api->pendingCount.get(), 2);

    QVERIFY(disk.fill());
    const ApiResult refused = client->create("Üçüncü");
    QCOMPARE(refused.codeText(), std::string("OFFLINE_STORE_UNAVAILABLE"));
    QCOMPARE(QString::fromStdString(refused.message()), QString::fromUtf8(kNotKeptLead) + diskFullText(appData)
                                                            + QStringLiteral(" Diskte yer açıp tekrar deneyin."));

    // The server back, the disk still full: a pass cannot mark what it would send, so it sends
    // nothing, ends on the full disk, and both changes wait.
    QVERIFY(server.resumeListening());
    server.clearRequests();
    const StoreStatus pass = awaitTask(client->api->syncPendingOfflineMutations());
    QVERIFY(!pass.ok());
    QCOMPARE(pass.fault, StoreFault::DiskFull);
    QCOMPARE(server.countTo("POST", kRoot + kAccounts), 0);
    QCOMPARE(client->api->pendingCount.get(), 2);

    // Room again, and a new start of the program: both are still there, and go out.
    QVERIFY(disk.free());
    client.reset();
    client.emplace(server, appData);
    QVERIFY(awaitTask(client->api->initializeOfflineSupport()).ok());
    QCOMPARE(client->api->pendingCount.get(), 2);
    QVERIFY(awaitTask(client->api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> sent = server.requestsTo("POST", kRoot + kAccounts);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(jsonText(sent[0].json()["name"]), std::string("Birinci"));
    QCOMPARE(jsonText(sent[1].json()["name"]), std::string("İkinci"));
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
    QCOMPARE(client->api->pendingCount.get(), 0);
    client.reset();
    const std::vector<QStringList> rows =
        RawDatabase(databaseFileIn(appData)).query(QStringLiteral("SELECT status FROM offline_outbox ORDER BY rowid"));
    QCOMPARE(rows, (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
}

// A store first opened on a full disk: told as a full disk when it opens and when a change is
// made, and opened normally once there is room.
void TestOfflineFullDisk::storeOpenedOnAFullDisk()
{
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("no tmpfs could be mounted: ") + disk.error()));
    TestHttpServer server;
    QVERIFY(server.listen());
    server.stopListening();
    const QString appData = disk.path();
    QVERIFY(QDir().mkpath(appData + QStringLiteral("/Korvane/ERP")));
    QVERIFY(disk.fill());
    Client client(server, appData);

    const StoreStatus opened = awaitTask(client.api->initializeOfflineSupport());
    QVERIFY(!opened.ok());
    QCOMPARE(opened.fault, StoreFault::DiskFull);
    const std::optional<UnusableStoreFile> notice = client.api->offlineStore().takeUnusableStoreNotice();
    QVERIFY(notice);
    QVERIFY2(unusableOfflineDatabaseNotice(*notice).message.startsWith(diskFullText(appData)),
             qPrintable(unusableOfflineDatabaseNotice(*notice).message));
    const ApiResult refused = client.create("Birinci");
    QCOMPARE(refused.codeText(), std::string("OFFLINE_STORE_UNAVAILABLE"));
    QCOMPARE(QString::fromStdString(refused.message()), QString::fromUtf8(kNotKeptLead) + diskFullText(appData)
                                                            + QStringLiteral(" Diskte yer açıp tekrar deneyin."));

    QVERIFY(disk.free());
    QVERIFY(awaitTask(client.api->initializeOfflineSupport()).ok());
    QCOMPARE(client.create("İkinci").codeText(), std::string("OFFLINE_QUEUED"));
    QCOMPARE(client.api->pendingCount.get(), 1);
}

int main(int argc, char *argv[])
{
    why = enterOwnMountNamespace();
    QCoreApplication app(argc, argv);
    TestOfflineFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offlinefulldisk.moc"
