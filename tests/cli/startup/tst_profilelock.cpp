// One program per profile, with real processes: a later start on the same profile hands over to
// the first and ends; a profile whose program is gone, or another profile, is taken.
#include "cli/startup/profileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <csignal>
#include <memory>

using namespace korvane;

namespace {

const char *outcomeWord(ProfileLock::Outcome outcome)
{
    switch (outcome) {
    case ProfileLock::Outcome::Held:
        return "held";
    case ProfileLock::Outcome::HeldElsewhere:
        return "handed over";
    case ProfileLock::Outcome::Unanswered:
        return "not answered";
    case ProfileLock::Outcome::NotHeld:
        return "not held";
    }
    return "?";
}

// Child mode: takes the profile as the program does at its start and says how it went; one that
// holds it keeps running and says so each time a later start hands over.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProfileLock profile(QString::fromLocal8Bit(argv[2]));
    const ProfileLock::Outcome outcome = profile.acquire(argc >= 4 ? QByteArray(argv[3]).toInt() : 5000);
    std::printf("%s\n", outcomeWord(outcome));
    std::fflush(stdout);
    if (outcome != ProfileLock::Outcome::Held)
        return 0;
    QObject::connect(&profile, &ProfileLock::laterStart, [] {
        std::printf("brought forward\n");
        std::fflush(stdout);
    });
    return app.exec();
}

std::unique_ptr<QProcess> start(const QString &folder, int handOverMs = 5000)
{
    auto child = std::make_unique<QProcess>();
    child->setProgram(QCoreApplication::applicationFilePath());
    child->setArguments({QStringLiteral("--child-profile"), folder, QString::number(handOverMs)});
    child->start();
    return child;
}

QByteArray nextLine(QProcess &child)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(20000))
            return "(nothing)";
    }
    return child.readLine().trimmed();
}

} // namespace

class TestProfileLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStart_data();
    void secondStart();
};

void TestProfileLock::secondStart_data()
{
    QTest::addColumn<bool>("sameProfile");
    QTest::addColumn<bool>("firstKilled");
    QTest::addColumn<bool>("firstFrozen");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("same profile: hands over to the first and ends")
        << true << false << false << QByteArray("handed over");
    QTest::newRow("same profile, first one killed: takes it") << true << true << false << QByteArray("held");
    QTest::newRow("same profile, first one frozen: says so and ends")
        << true << false << true << QByteArray("not answered");
    QTest::newRow("another profile: takes its own") << false << false << false << QByteArray("held");
}

void TestProfileLock::secondStart()
{
    QFETCH(bool, sameProfile);
    QFETCH(bool, firstKilled);
    QFETCH(bool, firstFrozen);
    QFETCH(QByteArray, second);
    QTemporaryDir profiles;
    const QString folder = profiles.filePath(QStringLiteral("Korvane/ERP"));
    const QString other = profiles.filePath(QStringLiteral("other/Korvane/ERP"));

    const std::unique_ptr<QProcess> first = start(folder);
    QCOMPARE(nextLine(*first), QByteArray("held"));
    if (firstKilled) {
        first->kill(); // no clean exit: its lock file and its listening name stay behind
        QVERIFY(first->waitForFinished(20000));
    }

    if (firstFrozen)
        QCOMPARE(::kill(pid_t(first->processId()), SIGSTOP), 0); // holds the lock, answers nothing

    const std::unique_ptr<QProcess> later = start(sameProfile ? folder : other, 1000);
    QCOMPARE(nextLine(*later), second);
    if (firstFrozen) {
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitCode(), 0);
        ::kill(pid_t(first->processId()), SIGCONT);
    }
    if (second == "handed over") {
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(nextLine(*first), QByteArray("brought forward"));
    } else if (!firstKilled && !firstFrozen) {
        // Nobody handed over to the first.
        QVERIFY(!first->waitForReadyRead(300));
    }
    for (QProcess *child : {first.get(), later.get()}) {
        child->kill();
        child->waitForFinished(20000);
    }
}

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child-profile") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestProfileLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profilelock.moc"
