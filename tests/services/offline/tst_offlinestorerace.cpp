// Two programs that open a new offline database at the same moment: both open it, neither
// creates its tables a second time nor takes the other's new store for another program's file.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

using namespace korvane;
using namespace korvane::test;

namespace {

// Child mode: wait for the word on standard input, then open the store and keep one change.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString appData = QString::fromLocal8Bit(argv[2]);
    const QString id = QString::fromLocal8Bit(argv[3]);
    OfflineStore store(appDataIn(appData));
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    const StoreStatus opened = awaitTask(store.initialize());
    if (!opened.ok()) {
        std::printf("open failed: %s\n", qPrintable(opened.error));
        return 0;
    }
    const StoreResult<QString> kept = awaitTask(store.enqueueMutation(Json::object(), id, QStringLiteral("POST"), id,
                                                                      QStringLiteral("/companies/c1/accounts"), {}));
    std::printf("%s\n", kept.ok() ? "ok" : qPrintable(QStringLiteral("write failed: ") + kept.error));
    return 0;
}

} // namespace

class TestOfflineStoreRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoProgramsOpenANewStoreAtOnce();
};

void TestOfflineStoreRace::twoProgramsOpenANewStoreAtOnce()
{
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir appData;
        QVERIFY(appData.isValid());
        QProcess children[2];
        for (int i = 0; i < 2; ++i) {
            children[i].setProgram(QCoreApplication::applicationFilePath());
            children[i].setArguments({QStringLiteral("--child-open"), appData.path(), QStringLiteral("m%1").arg(i)});
            children[i].start();
            QVERIFY(children[i].waitForStarted());
        }
        // Both are ready before either is told to open: their openings overlap as closely as two
        // programs started together can.
        for (QProcess &child : children) {
            while (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(20000));
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess &child : children)
            child.write("go\n");
        // Each word leaves at once: a child's wait would flush only its own.
        for (QProcess &child : children)
            QVERIFY(child.waitForBytesWritten(20000));
        for (QProcess &child : children) {
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
        }

        const QString folder = QFileInfo(databaseFileIn(appData.path())).path();
        // Neither took the other's new store for a file of another program and set it aside.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files), QStringList());
        RawDatabase db(databaseFileIn(appData.path()));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM offline_outbox")), QStringLiteral("2"));
    }
}

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child-open") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestOfflineStoreRace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offlinestorerace.moc"
