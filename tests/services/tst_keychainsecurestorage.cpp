// KeychainSecureStorage against the real QtKeychain.
//
// QtKeychain and libsecret keep their D-Bus connection for the life of the process, so every
// scenario runs in a child process of this binary with an environment made for it: one with
// no session bus at all (the fallback), one with a private bus and a throw-away
// gnome-keyring-daemon (the real keychain). The parent only sets up and checks the children.

#include "services/keychainSecureStorage.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace korvane;

namespace {

// Read in main() to choose which test class runs. isolatedEnvironment() strips it and runChild()
// sets it again, so a process without it takes the parent's role.
constexpr char kChildModeVar[] = "KORVANE_KEYCHAIN_TEST_CHILD";
constexpr int kChildTimeoutMs = 60'000;

// Both child classes store under this name; the keychain checks add "-other" to it for a second
// service whose entries must stay apart.
const QString kService = QStringLiteral("KorvaneTest");
// The one key here that the fallback must keep out of the settings file; the other three are plain
// settings and are expected in it.
const QString kRefreshTokenKey = QStringLiteral("korvane_refresh_token");
const QString kThemeKey = QStringLiteral("korvane_theme");
const QString kCompanyKey = QStringLiteral("korvane_company_id");
const QString kUiModeKey = QStringLiteral("korvane_ui_mode");

// Made-up values, distinctive enough to search for in a file.
const QString kToken = QStringLiteral("rt-5b0e7c1d9a44f2e8-not-a-real-token");
// Differs from kToken, so a check can tell an overwrite, a planted value or another service's
// entry from the first token.
const QString kOtherToken = QStringLiteral("rt-88d1aa03be7f6c10-second-fake-token");
const QString kCompanyId = QStringLiteral("company-7f3a91c2");

using Opt = std::optional<QString>;

// Blocks by running an event loop until the coroutine is done, which needs the application object
// main() creates. An absent key gives an empty optional, which is not equal to an optional holding
// an empty string.
Opt readKey(KeychainSecureStorage &storage, const QString &key) { return QCoro::waitFor(storage.read(key)); }

void writeKey(KeychainSecureStorage &storage, const QString &key, const QString &value)
{
    QCoro::waitFor(storage.write(key, value));
}

void removeKey(KeychainSecureStorage &storage, const QString &key) { QCoro::waitFor(storage.remove(key)); }

// A file that cannot be opened reads as empty bytes, so a check that some text is absent also
// holds when the file was never written. Checks that text is present are what show that a file
// exists.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// --- Child: no session bus --------------------------------------------------------------

class FallbackChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase() first and then the other slots in the order declared here. A
    // failed check in it keeps the rest of the class from running.
    void initTestCase();
    void firstFailingCallIsServedByTheFallback();
    void secretsStayInMemoryAndSettingsGoToTheFile();
    void overwriteReplaces();
    void nextRunKeepsSettingsButNotTheSignIn();
    void removeClearsWhicheverPlaceHoldsTheKey();
    // The _data suffix ties this slot to the test of the same name, which then runs once for each
    // row it adds.
    void valuesSurviveTheSettingsFile_data();
    void valuesSurviveTheSettingsFile();
    void defaultSettingsLocation();

private:
    QTemporaryDir m_dir;
    // Counts up for the whole class, so the cases and data rows that share m_dir never share a
    // file: the first call to freshPath() gives settings-1.ini, the next settings-2.ini.
    int m_fileNo = 0;
    QString freshPath() { return m_dir.filePath(QStringLiteral("settings-%1.ini").arg(++m_fileNo)); }
};

void FallbackChecks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Guard: this case is only meaningful (and only harmless) in the environment the parent made.
    QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
}

void FallbackChecks::firstFailingCallIsServedByTheFallback()
{
    // A sign-in as the very first call: it must not be lost while the storage switches over.
    const QString tokenPath = freshPath();
    KeychainSecureStorage first(kService, tokenPath);
    // Still true here although there is no bus: the lack of a keychain shows only once a call has
    // been tried.
    QVERIFY(first.keychainAvailable());
    writeKey(first, kRefreshTokenKey, kToken);
    // The same write that found the keychain missing also stored the token, as the read below
    // proves; the caller does not have to repeat it.
    QVERIFY(!first.keychainAvailable());
    QCOMPARE(readKey(first, kRefreshTokenKey), Opt(kToken));
    QVERIFY(!fileText(tokenPath).contains(kToken.toUtf8()));

    // A setting as the very first call lands in the file.
    const QString themePath = freshPath();
    // A new object is needed for each kind of first call, since the one above has already switched
    // to the fallback.
    KeychainSecureStorage second(kService, themePath);
    writeKey(second, kThemeKey, QStringLiteral("light"));
    QVERIFY(!second.keychainAvailable());
    QVERIFY(fileText(themePath).contains("light"));

    // A read as the very first call: nothing stored yet is none, not an error.
    KeychainSecureStorage third(kService, freshPath());
    // Opt() is the empty optional, so this would fail if a missing key came back as an empty
    // string.
    QCOMPARE(readKey(third, kCompanyKey), Opt());
    QVERIFY(!third.keychainAvailable());
}

void FallbackChecks::secretsStayInMemoryAndSettingsGoToTheFile()
{
    const QString path = freshPath();
    KeychainSecureStorage storage(kService, path);
    writeKey(storage, kRefreshTokenKey, kToken);
    writeKey(storage, kThemeKey, QStringLiteral("light"));
    writeKey(storage, kCompanyKey, kCompanyId);
    writeKey(storage, kUiModeKey, QStringLiteral("compact"));

    // Reading back through the storage cannot show where a value is kept, so these checks only
    // prove that all four are found. The raw file text below tells memory and file apart.
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt(kToken));
    QCOMPARE(readKey(storage, kThemeKey), Opt(QStringLiteral("light")));
    QCOMPARE(readKey(storage, kCompanyKey), Opt(kCompanyId));
    QCOMPARE(readKey(storage, kUiModeKey), Opt(QStringLiteral("compact")));

    const QByteArray text = fileText(path);
    QVERIFY2(!text.contains(kToken.toUtf8()), "the refresh token reached the settings file");
    // The key's name must be missing too; an entry with an empty or encoded value would pass the
    // check on the token alone.
    QVERIFY2(!text.contains(kRefreshTokenKey.toUtf8()), "the refresh token key reached the settings file");
    QVERIFY(text.contains("light"));
    QVERIFY(text.contains(kCompanyId.toUtf8()));
    QVERIFY(text.contains("compact"));
    // Nothing else on disk next to it carries the token either.
    for (const QFileInfo &entry : QDir(m_dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
        QVERIFY2(!fileText(entry.filePath()).contains(kToken.toUtf8()), qPrintable(entry.filePath()));
}

void FallbackChecks::overwriteReplaces()
{
    const QString path = freshPath();
    KeychainSecureStorage storage(kService, path);
    writeKey(storage, kThemeKey, QStringLiteral("dark"));
    writeKey(storage, kThemeKey, QStringLiteral("light"));
    writeKey(storage, kRefreshTokenKey, kToken);
    writeKey(storage, kRefreshTokenKey, kOtherToken);

    QCOMPARE(readKey(storage, kThemeKey), Opt(QStringLiteral("light")));
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt(kOtherToken));
    const QByteArray text = fileText(path);
    // Looks at the raw text, because a stale line left beside the new one could go unnoticed when
    // read through the storage.
    QVERIFY(!text.contains("dark"));
    QVERIFY(!text.contains(kOtherToken.toUtf8()));
}

void FallbackChecks::nextRunKeepsSettingsButNotTheSignIn()
{
    const QString path = freshPath();
    {
        // The inner block ends this object before run2 is made, so what run2 finds can only have
        // come through the file.
        KeychainSecureStorage run1(kService, path);
        writeKey(run1, kRefreshTokenKey, kToken);
        writeKey(run1, kThemeKey, QStringLiteral("light"));
        writeKey(run1, kCompanyKey, kCompanyId);
    }
    KeychainSecureStorage run2(kService, path);
    QCOMPARE(readKey(run2, kThemeKey), Opt(QStringLiteral("light")));
    QCOMPARE(readKey(run2, kCompanyKey), Opt(kCompanyId));
    // The token lived in the memory of run1 and went with it; the user has to sign in again after
    // a restart without a keychain.
    QCOMPARE(readKey(run2, kRefreshTokenKey), Opt());

    // A token found in the file (hand-edited, or left by something else) is never picked up.
    {
        // QSettings writes its pending changes when it is destroyed, so the block has to close
        // before run3 looks at the file.
        QSettings planted(path, QSettings::IniFormat);
        planted.setValue(kRefreshTokenKey, kOtherToken);
    }
    KeychainSecureStorage run3(kService, path);
    QCOMPARE(readKey(run3, kRefreshTokenKey), Opt());
    // Shows that the planting left the file readable, so the missing token above is a refusal and
    // not the result of a broken file.
    QCOMPARE(readKey(run3, kThemeKey), Opt(QStringLiteral("light")));
}

void FallbackChecks::removeClearsWhicheverPlaceHoldsTheKey()
{
    const QString path = freshPath();
    KeychainSecureStorage storage(kService, path);
    writeKey(storage, kRefreshTokenKey, kToken);
    writeKey(storage, kThemeKey, QStringLiteral("light"));
    writeKey(storage, kCompanyKey, kCompanyId);

    // The token is held in memory and the theme in the file, so the two removals take different
    // paths. After each one a neighbouring key is read to show that it was left alone.
    removeKey(storage, kRefreshTokenKey);
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt());
    QCOMPARE(readKey(storage, kThemeKey), Opt(QStringLiteral("light")));

    removeKey(storage, kThemeKey);
    QCOMPARE(readKey(storage, kThemeKey), Opt());
    QVERIFY(!fileText(path).contains("light"));
    QCOMPARE(readKey(storage, kCompanyKey), Opt(kCompanyId));

    // Removing what is not there is fine and touches nothing else.
    removeKey(storage, kUiModeKey);
    // Second removal of the same token, now absent from memory, while kUiModeKey above was never
    // written to the file. Together they cover a missing key in both places.
    removeKey(storage, kRefreshTokenKey);
    QCOMPARE(readKey(storage, kCompanyKey), Opt(kCompanyId));

    // A fresh object has only the file to go by, so this shows that the removal of the theme was
    // saved and not just remembered by the first object.
    KeychainSecureStorage nextRun(kService, path);
    QCOMPARE(readKey(nextRun, kThemeKey), Opt());
    QCOMPARE(readKey(nextRun, kCompanyKey), Opt(kCompanyId));
}

// Each row is a text that the INI format or QSettings' own value encoding could change on the way
// through the file.
void FallbackChecks::valuesSurviveTheSettingsFile_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("Turkish letters") << QStringLiteral("Şirket Ğüİıöç A.Ş.");
    // An unquoted comma separates list items in a QSettings INI file, so without quoting this
    // would come back as a list of three.
    QTest::newRow("commas") << QStringLiteral("compact, wide, tall");
    // QSettings marks encoded types with a leading @, so a plain string that starts with one has
    // to be escaped.
    QTest::newRow("leading @") << QStringLiteral("@Variant(x)");
    // The line break matters most: written raw, it would end the entry and leave a second line
    // that parses as a key of its own.
    QTest::newRow("ini syntax") << QStringLiteral("[group]\nkey=value ; #comment");
    QTest::newRow("padded") << QStringLiteral("  padded  ");
    // Must come back as the text 007; a trip through a number would turn it into 7.
    QTest::newRow("number-like") << QStringLiteral("007");
    QTest::newRow("bool-like") << QStringLiteral("true");
    // Expected as Opt("") and not Opt(), so the storage has to tell a key with an empty value from
    // a missing key.
    QTest::newRow("empty is a value, not absence") << QStringLiteral("");
}

void FallbackChecks::valuesSurviveTheSettingsFile()
{
    QFETCH(QString, value);
    const QString path = freshPath();
    {
        KeychainSecureStorage run1(kService, path);
        writeKey(run1, kUiModeKey, value);
        // Written straight after the tested value, so that a badly escaped line break or quote
        // would show up as damage to this key.
        writeKey(run1, kThemeKey, QStringLiteral("after"));
        // Checks the value within the same run; the read by run2 below repeats it from the file
        // alone, which is where the encoding is put to the test.
        QCOMPARE(readKey(run1, kUiModeKey), Opt(value));
    }
    KeychainSecureStorage run2(kService, path);
    QCOMPARE(readKey(run2, kUiModeKey), Opt(value));
    // The value did not bleed into the key written after it.
    QCOMPARE(readKey(run2, kThemeKey), Opt(QStringLiteral("after")));
}

void FallbackChecks::defaultSettingsLocation()
{
    // Made up of the config folder, the organization name, the application name and the file name.
    // Both names are Korvane, as main() sets them, hence the doubled folder.
    const QString expected =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Korvane/Korvane/korvane-settings.ini");
    // Must hold before the storage is used, or the file found afterwards could be someone else's.
    // The other cases pass a path of their own and so leave this place untouched.
    QVERIFY(!QFile::exists(expected));

    KeychainSecureStorage storage(kService);
    writeKey(storage, kThemeKey, QStringLiteral("light"));
    writeKey(storage, kRefreshTokenKey, kToken);

    QVERIFY2(QFile::exists(expected), qPrintable(expected));
    const QByteArray text = fileText(expected);
    QVERIFY(text.contains("light"));
    QVERIFY(!text.contains(kToken.toUtf8()));
}

// --- Child: a private bus with a throw-away gnome-keyring-daemon ----------------------------

class KeychainChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTripThroughTheKeychain();
    void valuesPersistAndStayInTheirService();

private:
    QTemporaryDir m_dir;
};

// Runs in the child that the parent has given a private bus. Without an address there is no such
// bus to test against, so the class stops here.
void KeychainChecks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty());
}

void KeychainChecks::roundTripThroughTheKeychain()
{
    // Only ever a path: no file may appear there. Both cases use the same name, so a file left by
    // one would also fail the other.
    const QString fallbackPath = m_dir.filePath(QStringLiteral("unused.ini"));
    KeychainSecureStorage storage(kService, fallbackPath);

    // The keyring starts empty, so this first read asks for an entry that does not exist. If that
    // switched the storage to its fallback, the round trips below would still pass, from memory;
    // the check on keychainAvailable() rules that out.
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt());
    QVERIFY2(storage.keychainAvailable(), "a missing entry was taken for a missing keychain");

    writeKey(storage, kRefreshTokenKey, kToken);
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt(kToken));

    writeKey(storage, kRefreshTokenKey, kOtherToken);
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt(kOtherToken));

    removeKey(storage, kRefreshTokenKey);
    QCOMPARE(readKey(storage, kRefreshTokenKey), Opt());
    removeKey(storage, kRefreshTokenKey); // already gone
    // Covers the second removal above as well: a missing entry on remove must not count as a
    // missing keychain either.
    QVERIFY(storage.keychainAvailable());

    // With a working keychain nothing is written to the fallback file.
    writeKey(storage, kThemeKey, QStringLiteral("light"));
    QVERIFY(storage.keychainAvailable());
    QVERIFY(!QFile::exists(fallbackPath));
    // Leaves the keyring empty, since the next case talks to the same daemon.
    removeKey(storage, kThemeKey);
}

void KeychainChecks::valuesPersistAndStayInTheirService()
{
    const QString fallbackPath = m_dir.filePath(QStringLiteral("unused.ini"));
    const QString otherService = kService + QStringLiteral("-other");
    const QString company = QStringLiteral("Şirket Ğüİıöç A.Ş.");
    {
        // This object is gone before run2 is created and the fallback file must not exist at the
        // end, so the values can only have been kept by the keyring.
        KeychainSecureStorage run1(kService, fallbackPath);
        writeKey(run1, kCompanyKey, company);
        writeKey(run1, kRefreshTokenKey, kToken);
    }
    KeychainSecureStorage run2(kService, fallbackPath);
    QCOMPARE(readKey(run2, kCompanyKey), Opt(company));
    QCOMPARE(readKey(run2, kRefreshTokenKey), Opt(kToken));

    KeychainSecureStorage other(otherService, fallbackPath);
    // The same key already holds kToken under kService, so finding nothing here shows that the
    // service name is part of the lookup.
    QCOMPARE(readKey(other, kRefreshTokenKey), Opt());
    writeKey(other, kRefreshTokenKey, kOtherToken);
    // This key was never stored under the other service. The two reads through run2 below show
    // that neither this removal nor the write before it reached the first service's entries.
    removeKey(other, kCompanyKey);
    QCOMPARE(readKey(run2, kRefreshTokenKey), Opt(kToken));
    QCOMPARE(readKey(run2, kCompanyKey), Opt(company));

    removeKey(run2, kCompanyKey);
    removeKey(run2, kRefreshTokenKey);
    // Each service has to clear its own token; removing it through run2 leaves the other service's
    // entry in place.
    removeKey(other, kRefreshTokenKey);
    QCOMPARE(readKey(run2, kRefreshTokenKey), Opt());
    QCOMPARE(readKey(other, kRefreshTokenKey), Opt());
    QVERIFY(run2.keychainAvailable());
    QVERIFY(other.keychainAvailable());
    QVERIFY(!QFile::exists(fallbackPath));
}

// --- Parent -------------------------------------------------------------------------------

namespace {

// A helper process that is always stopped when the test leaves, however it leaves.
class OwnedProcess
{
public:
    ~OwnedProcess() { stop(); }
    // Asks politely first and kills only after five seconds, then waits again so that the process
    // is collected. Calling it twice is harmless, because a process that is not running returns at
    // once; the destructor relies on that after an explicit stop().
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

// An environment with nothing of the user's desktop session in it: no bus, no display, no
// keyring, and HOME/XDG folders inside `root`.
QProcessEnvironment isolatedEnvironment(const QString &root)
{
    // Starts from the real environment so that things like PATH survive, then takes out the
    // desktop's variables by name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                             "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION",
                             "KDE_SESSION_VERSION", "GNOME_KEYRING_CONTROL", kChildModeVar})
        env.remove(QString::fromLatin1(name));
    // Creates the folder as well as naming it, with access for the owner only, which the XDG rules
    // demand of the runtime folder.
    const auto dir = [&](const QString &name) {
        const QString path = root + QLatin1Char('/') + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    env.insert(QStringLiteral("HOME"), dir(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir(QStringLiteral("runtime")));
    return env;
}

} // namespace

class TestKeychainSecureStorage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fallbackWithoutSessionBus_data();
    void fallbackWithoutSessionBus();
    void realKeychain();

private:
    void runChild(const QByteArray &mode, QProcessEnvironment env);
};

// Starts this same binary again with the mode set and turns its exit code into a pass or fail.
// `env` is a copy, so the mode does not leak back to the caller. A failed check returns from this
// method only, so callers should do nothing after it that depends on success.
void TestKeychainSecureStorage::runChild(const QByteArray &mode, QProcessEnvironment env)
{
    env.insert(QString::fromLatin1(kChildModeVar), QString::fromLatin1(mode));
    OwnedProcess child;
    child.process.setProcessEnvironment(env);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    // The parent's own arguments are not passed on, so a child runs its whole class even when the
    // parent was asked for a single test.
    child.process.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.process.waitForStarted(10'000), qPrintable(child.process.errorString()));
    const bool finished = child.process.waitForFinished(kChildTimeoutMs);
    // Stopped before the output is read, so that whatever the child printed until its end is
    // included in the report.
    if (!finished)
        child.stop();
    const QByteArray output = child.process.readAll();
    // QTest::qExec() returns the number of failed tests and main() passes it on, so 0 means that
    // none failed. A crash is caught by the exit status instead.
    if (!finished || child.process.exitStatus() != QProcess::NormalExit || child.process.exitCode() != 0) {
        qWarning().noquote() << "---- child (" + QString::fromLatin1(mode) + ") output ----\n"
                                    + QString::fromUtf8(output);
        QVERIFY2(finished, "the child did not finish in time");
        QFAIL("the child's checks failed");
    }
    // On success only the summary line is repeated, so skipped tests in the child still show up in
    // the parent's output.
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("Totals:"))
            qInfo().noquote() << QString::fromLatin1(mode) << QString::fromUtf8(line);
    }
}

void TestKeychainSecureStorage::fallbackWithoutSessionBus_data()
{
    QTest::addColumn<bool>("pointAtMissingSocket");
    // Here a bus is named but connecting to it fails; in the other row there is no name to try.
    // The fallback has to cope with both.
    QTest::newRow("bus address points at a missing socket") << true;
    QTest::newRow("no bus address at all") << false;
}

void TestKeychainSecureStorage::fallbackWithoutSessionBus()
{
    QFETCH(bool, pointAtMissingSocket);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = isolatedEnvironment(root.path());
    if (pointAtMissingSocket) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-such-bus")));
    }
    runChild("fallback", env);
}

// Builds the chain in the order of its needs: the bus, its address, the keyring on that bus, then
// the child that uses both. A missing or failing daemon skips the test, since that says nothing
// about the storage itself.
void TestKeychainSecureStorage::realKeychain()
{
    const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (dbusDaemon.isEmpty())
        QSKIP("dbus-daemon is not installed: no session bus for the keychain");
    if (keyringDaemon.isEmpty())
        QSKIP("gnome-keyring-daemon is not installed");

    // Declared before the two processes, so it is destroyed after them: the keyring stops first,
    // then the bus, and only then does their folder go.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = isolatedEnvironment(root.path());

    // A bus of our own: the keyring started below can never meet the user's own keyring, and
    // services the bus starts on demand get the throw-away HOME too.
    OwnedProcess bus;
    bus.process.setProcessEnvironment(env);
    // Only the address may arrive on standard output; a warning mixed in could be read as the
    // address.
    bus.process.setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon as the process started here, so that stop() reaches it.
    // --print-address=1 writes the address to standard output, where the loop below waits for it.
    bus.process.start(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                   QStringLiteral("--address=unix:path=") + root.filePath(QStringLiteral("bus")),
                                   QStringLiteral("--print-address=1")});
    if (!bus.process.waitForStarted(10'000))
        QSKIP(qPrintable(QStringLiteral("could not start dbus-daemon: ") + bus.process.errorString()));
    QDeadlineTimer busDeadline(10'000);
    // Waits in short steps and gives up on whichever comes first: a full line, the daemon's end or
    // ten seconds.
    while (!bus.process.canReadLine() && bus.process.state() == QProcess::Running && !busDeadline.hasExpired())
        bus.process.waitForReadyRead(200);
    const QString address = QString::fromUtf8(bus.process.readLine()).trimmed();
    if (address.isEmpty())
        QSKIP(qPrintable(QStringLiteral("dbus-daemon gave no address: ")
                         + QString::fromUtf8(bus.process.readAllStandardError())));
    // Set only now, after the bus itself was started, and needed by both the keyring daemon and
    // the child.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    // The keyring daemon stays our child (--foreground) so it is certain to be stopped.
    OwnedProcess keyring;
    keyring.process.setProcessEnvironment(env);
    keyring.process.setProcessChannelMode(QProcess::MergedChannels);
    keyring.process.start(keyringDaemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                          QStringLiteral("--components=secrets")});
    if (!keyring.process.waitForStarted(10'000))
        QSKIP(qPrintable(QStringLiteral("could not start gnome-keyring-daemon: ") + keyring.process.errorString()));
    // --unlock reads the login password up to end of input. An empty line is the empty
    // password; no input at all would leave the login keyring uncreated.
    keyring.process.write("\n");
    keyring.process.closeWriteChannel();

    const QString connectionName = QStringLiteral("korvane-test-keyring-probe");
    bool registered = false;
    {
        // Kept in a block of its own so that this object is gone before disconnectFromBus() is
        // called; the named connection closes only when no copy of it is left.
        QDBusConnection probe = QDBusConnection::connectToBus(address, connectionName);
        QDeadlineTimer deadline(15'000);
        // Having started is not enough: the child may run only once the daemon owns its name on
        // the bus, or it would find no keychain. A lost bus or a dead daemon ends the wait early.
        while (probe.isConnected() && keyring.process.state() == QProcess::Running && !deadline.hasExpired()) {
            if (probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
                registered = true;
                break;
            }
            QTest::qWait(50); // polls until the service is registered
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (!registered) {
        // Stopped first so that readAll() below gets everything the daemon had to say.
        keyring.stop();
        QSKIP(qPrintable(QStringLiteral("gnome-keyring-daemon did not come up on the bus: ")
                         + QString::fromUtf8(keyring.process.readAll()).trimmed()));
    }

    runChild("keychain", env);
}

int main(int argc, char **argv)
{
    // Comes before the test objects because their event loops, processes and bus connections
    // depend on it.
    QCoreApplication app(argc, argv);
    // As the program sets them: the default settings location is derived from these.
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QTEST_SET_MAIN_SOURCE_PATH

    const QByteArray mode = qgetenv(kChildModeVar);
    if (mode == "fallback") {
        FallbackChecks checks;
        return QTest::qExec(&checks, argc, argv);
    }
    if (mode == "keychain") {
        KeychainChecks checks;
        return QTest::qExec(&checks, argc, argv);
    }
    // Reached when the mode is unset or is neither of the two above, so a normal start from the
    // command line runs the parent.
    TestKeychainSecureStorage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychainsecurestorage.moc"
