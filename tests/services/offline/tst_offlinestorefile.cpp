// The offline database as a file: who may read it, how its commits reach the disk, and a file
// that is no store set aside for a new one.
#include "services/offline/offlineStoreFile.h"

#include "cli/startup/startupRules.h"
#include "offlineTestSupport.h"
#include "services/offline/offlineStore.h"
#include "services/offline/sqliteWorker.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_offlinestorefile {

using namespace korvane;
using namespace korvane::test;

namespace {

// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    QString enqueue(const QString &id, const QString &path, Json body = Json::object())
    {
        const StoreResult<QString> result =
            awaitTask(store->enqueueMutation(body, id, QStringLiteral("POST"), id, path, {}));
        if (!result.ok())
            qFatal("enqueue failed: %s", qPrintable(result.error));
        return result.value;
    }
    int rowCount() const
    {
        return RawDatabase(file()).scalar(QStringLiteral("SELECT COUNT(*) FROM offline_outbox")).toInt();
    }
};

} // namespace

class TestOfflineStoreFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void lockedFileIsReported();
    void lockedFileIsLearntOnce();
    void storeFilesAreTheOwnersAlone();
    void linkInPlaceIsNotFollowed_data();
    void linkInPlaceIsNotFollowed();
    void lockCheckGoesByElapsedTime();
    void openingFault_data();
    void openingFault();
    void durabilityByFileSystem_data();
    void durabilityByFileSystem();
};

void TestOfflineStoreFile::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("waiting"); // changes waiting in the file set aside; -1: not countable
    QTest::newRow("text, not a database") << "text" << -1;
    QTest::newRow("another program's database") << "foreign" << 0;
    QTest::newRow("a store of this version without its outbox") << "no outbox" << 0;
    QTest::newRow("a newer store with other tables") << "newer, other tables" << 0;
    QTest::newRow("three waiting changes, meta table gone") << "no meta" << 3;
    QTest::newRow("a folder at the file's place") << "folder" << 0;
    QTest::newRow("outbox pages damaged") << "damaged" << -2; // whatever could be counted
}

void TestOfflineStoreFile::unreadableFileIsSetAside()
{
    QFETCH(QString, kind);
    QFETCH(int, waiting);
    Fixture f;
    QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
    if (kind == QLatin1String("text")) {
        QFile text(f.file());
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("not a database\n").repeated(400));
    } else if (kind == QLatin1String("foreign")) {
        QVERIFY(RawDatabase(f.file()).run("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL);"
                                          "INSERT INTO orders VALUES (1, 9.5);"));
    } else if (kind == QLatin1String("no outbox")) {
        QVERIFY(RawDatabase(f.file()).run("CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
                                          "updated_at TEXT NOT NULL); PRAGMA user_version = 2;"));
    } else if (kind == QLatin1String("newer, other tables")) {
        QVERIFY(RawDatabase(f.file()).run("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL);"
                                          "INSERT INTO orders VALUES (1, 9.5); PRAGMA user_version = 7;"));
    } else if (kind == QLatin1String("no meta")) {
        for (int i = 0; i < 3; ++i)
            f.enqueue(QStringLiteral("m%1").arg(i), QStringLiteral("/companies/c1/accounts"));
        f.store.reset();
        QVERIFY(RawDatabase(f.file()).run("DROP TABLE offline_meta;"));
        f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(f.file()));
        QFile inside(f.file() + QStringLiteral("/notes.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    } else {
        for (int i = 0; i < 300; ++i)
            f.enqueue(QStringLiteral("m%1").arg(i), QStringLiteral("/companies/c1/accounts"),
                      Json{{"name", std::string(600, char('a' + i % 26))}});
        f.store.reset();
        QFile file(f.file());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        QVERIFY(size > 100'000);
        // The schema page stays; the pages after it are overwritten.
        file.seek(8192);
        file.write(QByteArray(size - 16384, char(0x5a)));
        file.close();
        f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    }
    QByteArray before;
    if (kind != QLatin1String("folder")) {
        QFile original(f.file());
        QVERIFY(original.open(QIODevice::ReadOnly));
        before = original.readAll();
    }

    QVERIFY(awaitTask(f.store->initialize()).ok());
    const QString kept = QDir::toNativeSeparators(QFileInfo(f.file()).path()
                                                  + QStringLiteral("/korvane_offline_v1.damaged-20250304-050607.db"));
    const std::optional<UnusableStoreFile> notice = f.store->takeUnusableStoreNotice();
    QVERIFY(notice);
    QCOMPARE(notice->path, kept);
    QVERIFY(notice->setAside);
    if (waiting >= -1)
        QCOMPARE(notice->waitingChanges, waiting < 0 ? std::nullopt : std::optional<qint64>(waiting));
    else
        QVERIFY(notice->waitingChanges.value_or(0) < 300);
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt); // told once
    // Nothing of it is lost.
    if (kind == QLatin1String("folder")) {
        QFile inside(kept + QStringLiteral("/notes.txt"));
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("kept"));
    } else {
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), before);
    }

    // A new store in its place keeps new changes.
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("PRAGMA user_version"), QStringLiteral("2"));
    QCOMPARE(f.enqueue(QStringLiteral("new"), QStringLiteral("/companies/c1/accounts")), QStringLiteral("new"));
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 1);
    QCOMPARE(f.rowCount(), 1);

    // The next start tells nothing again, and still knows the file set aside.
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt);
    QCOMPARE(awaitTask(f.store->unusableStoreFiles()), std::vector<UnusableStoreFile>{*notice});
}

// A file another program holds locked is left where it is, told once, and kept in view; offline
// work resumes as soon as it can be opened, with what was waiting in it.
void TestOfflineStoreFile::lockedFileIsReported()
{
    Fixture f;
    f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    auto holder = std::make_unique<RawDatabase>(f.file());
    QVERIFY(holder->run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                        "INSERT INTO offline_meta VALUES ('held', '1', 'now'); COMMIT;"));

    QVERIFY(!awaitTask(f.store->initialize()).ok());
    const std::optional<UnusableStoreFile> notice = f.store->takeUnusableStoreNotice();
    QVERIFY(notice);
    QCOMPARE(notice->path, QDir::toNativeSeparators(f.file()));
    QVERIFY(!notice->setAside);
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt);
    QCOMPARE(awaitTask(f.store->unusableStoreFiles()), std::vector<UnusableStoreFile>{*notice});
    QVERIFY(QFileInfo(f.file()).isFile());

    holder.reset();
    // Checked again once a check is due, not at every call.
    f.clock.advanceSeconds(SqliteWorker::kLockRecheckMs / 1000 + 1);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 1);
    QCOMPARE(awaitTask(f.store->unusableStoreFiles()), std::vector<UnusableStoreFile>());
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt);
}

// A file another program locks while the store works: the first statement that meets the lock
// waits for it once; every later one fails at once (it does not even go to the file) until a
// check is due, and the user is told once.
void TestOfflineStoreFile::lockedFileIsLearntOnce()
{
    Fixture f;
    f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
    QSignalSpy found(f.store.get(), &OfflineStore::unusableStoreFound);
    QSignalSpy freed(f.store.get(), &OfflineStore::fileFreed);
    auto holder = std::make_unique<RawDatabase>(f.file());
    // Another program in the middle of a long write: readers still get in, writers wait.
    QVERIFY(holder->run("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', '1', 'now');"));

    QVERIFY(!awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("1"))).ok());
    QVERIFY(f.store->fileLocked());
    QCOMPARE(found.count(), 1);
    const std::optional<UnusableStoreFile> notice = f.store->takeUnusableStoreNotice();
    QVERIFY(notice);
    QCOMPARE(notice->fault, StoreFault::InUse);
    QVERIFY(!notice->setAside);
    QCOMPARE(awaitTask(f.store->unusableStoreFiles()), std::vector<UnusableStoreFile>{*notice});

    // Free again, but nothing looks before the check is due: the calls fail without touching it.
    holder.reset();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("2"))).ok());
    QVERIFY(!awaitTask(f.store->pendingCount()).ok());
    QCOMPARE(freed.count(), 0);

    f.clock.advanceSeconds(SqliteWorker::kLockRecheckMs / 1000 + 1);
    QVERIFY(awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("3"))).ok());
    QVERIFY(!f.store->fileLocked());
    QCOMPARE(freed.count(), 1);
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 1);
    QCOMPARE(awaitTask(f.store->unusableStoreFiles()), std::vector<UnusableStoreFile>());
    QCOMPARE(found.count(), 1);
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt);
}

void TestOfflineStoreFile::storeFilesAreTheOwnersAlone()
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther;
    {
        Fixture f;
        QVERIFY(awaitTask(f.store->initialize()).ok());
        f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
        // The write-ahead log and its index hold the same rows.
        for (const QString &file : {f.file(), f.file() + QStringLiteral("-wal"), f.file() + QStringLiteral("-shm")}) {
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        }
        QCOMPARE(QFileInfo(QFileInfo(f.file()).path()).permissions() & others, QFileDevice::Permissions());
    }
    {
        // A file an earlier version left readable to everyone is closed to others when opened.
        Fixture f;
        QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
        QVERIFY(RawDatabase(f.file()).run("PRAGMA user_version = 0;"));
        QVERIFY(QFile::setPermissions(f.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(awaitTask(f.store->initialize()).ok());
        QCOMPARE(QFileInfo(f.file()).permissions() & others, QFileDevice::Permissions());
    }
}

void TestOfflineStoreFile::linkInPlaceIsNotFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("a link to a user's file") << false;
    QTest::newRow("a dangling link") << true;
}

// A link where the store's file belongs is refused: its target keeps its mode and content, a
// dangling one makes no store elsewhere, and the user is told once why.
void TestOfflineStoreFile::linkInPlaceIsNotFollowed()
{
    QFETCH(bool, dangling);
    Fixture f;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
    constexpr QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!dangling) {
        QFile notes(target);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("alışveriş listesi\n");
        notes.close();
        QVERIFY(QFile::setPermissions(target, readable));
    }
    QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
    QVERIFY(QFile::link(target, f.file()));
    QSignalSpy found(f.store.get(), &OfflineStore::unusableStoreFound);

    const StoreStatus opened = awaitTask(f.store->initialize());
    QVERIFY(!opened.ok());
    QCOMPARE(opened.fault, StoreFault::Link);
    QVERIFY(!awaitTask(f.store->pendingCount()).ok());
    QCOMPARE(found.count(), 1);
    const std::optional<UnusableStoreFile> notice = f.store->takeUnusableStoreNotice();
    QVERIFY(notice);
    QCOMPARE(notice->fault, StoreFault::Link);
    QVERIFY(!notice->setAside);
    QVERIFY2(unusableOfflineDatabaseNotice(*notice).message.contains(QStringLiteral("bağlantı var")),
             qPrintable(unusableOfflineDatabaseNotice(*notice).message));
    QVERIFY(QFileInfo(f.file()).isSymLink());
    if (dangling) {
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QCOMPARE(QFileInfo(target).permissions() & readable, readable);
        QFile notes(target);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("alışveriş listesi\n"));
    }

    // Once the link is gone, the store is made in its place, the owner's alone.
    QVERIFY(QFile::remove(f.file()));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QVERIFY(!QFileInfo(f.file()).isSymLink());
    QCOMPARE(QFileInfo(f.file()).permissions()
                 & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::Permissions());
}

// The lock's recheck is timed by elapsed time, not by the wall clock: a clock put a year
// forward and back while the file is locked does not keep the store refusing once it is free.
void TestOfflineStoreFile::lockCheckGoesByElapsedTime()
{
    Fixture f;
    f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
    auto holder = std::make_unique<RawDatabase>(f.file());
    QVERIFY(holder->run("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', '1', 'now');"));
    QVERIFY(!awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("1"))).ok());
    QVERIFY(f.store->fileLocked());

    // A year ahead: a check is due by the wall clock, and still finds the file locked.
    f.clock.set(kT0 + qint64(366) * 24 * 3600 * 1'000'000);
    f.clock.advanceSeconds(SqliteWorker::kLockRecheckMs / 1000 + 1);
    QVERIFY(!awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("2"))).ok());
    QVERIFY(f.store->fileLocked());

    // Set right, and the file freed: the next check comes after the usual wait.
    f.clock.set(kT0);
    holder.reset();
    f.clock.advanceSeconds(SqliteWorker::kLockRecheckMs / 1000 + 1);
    QVERIFY(awaitTask(f.store->saveMeta(QStringLiteral("k"), QStringLiteral("3"))).ok());
    QVERIFY(!f.store->fileLocked());
}

void TestOfflineStoreFile::openingFault_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("room"); // -1: unknown
    QTest::addColumn<int>("fault");
    const qint64 plenty = qint64(50) * 1024 * 1024 * 1024;
    QTest::newRow("disk full said so") << SQLITE_FULL << plenty << int(StoreFault::DiskFull);
    QTest::newRow("I/O error on a nearly full disk") << SQLITE_IOERR << qint64(12 * 1024) << int(StoreFault::DiskFull);
    QTest::newRow("file not made on a full disk") << SQLITE_CANTOPEN << qint64(0) << int(StoreFault::DiskFull);
    QTest::newRow("I/O error with room left") << SQLITE_IOERR << plenty << int(StoreFault::Other);
    QTest::newRow("I/O error, room unknown") << SQLITE_IOERR << qint64(-1) << int(StoreFault::Other);
    QTest::newRow("not writable with room left") << SQLITE_CANTOPEN << plenty << int(StoreFault::NotWritable);
    QTest::newRow("locked on a full disk") << SQLITE_BUSY << qint64(0) << int(StoreFault::InUse);
    QTest::newRow("damaged on a full disk") << SQLITE_CORRUPT << qint64(0) << int(StoreFault::Other);
}

// A nearly full disk is told as such whatever SQLite made of it.
void TestOfflineStoreFile::openingFault()
{
    QFETCH(int, code);
    QFETCH(qint64, room);
    QFETCH(int, fault);
    QCOMPARE(storeOpeningFault(code, room < 0 ? std::nullopt : std::optional<qint64>(room)), StoreFault(fault));
    if (StoreFault(fault) == StoreFault::DiskFull)
        QCOMPARE(storeFaultText(StoreFault::DiskFull, QStringLiteral("K:/ERP")),
                 QStringLiteral("Diskte yer kalmadı (K:/ERP)."));
}

void TestOfflineStoreFile::durabilityByFileSystem_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("network");
    QTest::newRow("local disk") << QByteArray("ext4") << "/" << false;
    QTest::newRow("Windows disk") << QByteArray("NTFS") << "C:/" << false;
    QTest::newRow("redirected to a share") << QByteArray("NTFS") << "//server/profiles/" << true;
    QTest::newRow("share, backslashes") << QByteArray("") << "\\\\server\\profiles\\" << true;
    QTest::newRow("SMB mount") << QByteArray("cifs") << "/mnt/home" << true;
    QTest::newRow("NFS mount") << QByteArray("NFS4") << "/home" << true;
}

void TestOfflineStoreFile::durabilityByFileSystem()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, root);
    QFETCH(bool, network);
    QCOMPARE(isNetworkFileSystem(type, root), network);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineStoreFile)

} // namespace tst_offlinestorefile
#include "tst_offlinestorefile.moc"
