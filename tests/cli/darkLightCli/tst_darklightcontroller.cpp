/*
 * Checks the light or dark choice: the mode a controller starts in, how a stored text changes it,
 * and how a toggle flips and saves it. The tests run the real controller over storage held in
 * memory and drive its coroutines to the end with QCoro::waitFor, then compare isDark, themeMode()
 * and the stored text. Where the order or number of storage calls matters, a wrapper around that
 * storage counts reads and runs a hook just before a write. Each test makes its own storage and
 * controller, so no state passes between them.
 */
#include "cli/darkLightCli/darkLightController.h"
#include "core/secureStorage.h"
#include "support/testEntry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

namespace tst_darklightcontroller {

using namespace korvane;

namespace {

// Must be the key the controller itself uses: under another one the tests would seed and read an
// entry it does not look at.
const QString kKey = QStringLiteral("korvane_theme");

// Lets a test see the controller's state at the moment the choice is written.
class ObservingStorage final : public SecureStorage
{
public:
    // The key is taken by value, so the coroutine keeps its own copy while it is suspended.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        co_return co_await inner.read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        // The hook runs before the inner write, so it sees the controller while the old text is
        // still stored. It is checked first because calling an empty std::function throws, and
        // loadTheme() sets none.
        if (onWrite)
            onWrite();
        co_await inner.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override { co_await inner.remove(key); }

    // Open to the tests, so they can seed and look at the stored text without going through the
    // counter or the hook.
    InMemorySecureStorage inner;
    std::function<void()> onWrite;
    int reads = 0;
};

} // namespace

class TestDarkLightController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsDark();
    void loadTheme_data();
    void loadTheme();
    void toggleTheme_data();
    void toggleTheme();
    void toggleFlipsBeforeSaving();
    void isDarkEmitsChangedOnEveryToggle();
};

void TestDarkLightController::startsDark()
{
    InMemorySecureStorage storage;
    DarkLightController controller(storage);
    QCOMPARE(controller.isDark.get(), true);
    QCOMPARE(controller.themeMode(), ThemeMode::Dark);
}

// Only the exact texts "light" and "dark" choose a mode; anything else leaves the current one. The
// rows with unusable text start in the mode that a looser reading would change: "DARK" starts
// light, " light" starts dark.
void TestDarkLightController::loadTheme_data()
{
    QTest::addColumn<bool>("hasSaved");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("startDark");
    QTest::addColumn<bool>("expectDark");

    QTest::newRow("nothing saved -> dark") << false << QString() << true << true;
    QTest::newRow("nothing saved keeps light") << false << QString() << false << false;
    QTest::newRow("light -> light") << true << QStringLiteral("light") << true << false;
    QTest::newRow("Light (wrong case) stays dark") << true << QStringLiteral("Light") << true << true;
    QTest::newRow("DARK (wrong case) stays light") << true << QStringLiteral("DARK") << false << false;
    QTest::newRow("dark after a light start -> dark") << true << QStringLiteral("dark") << false << true;
    // A stored but empty text, unlike the first two rows, where there is no entry at all.
    QTest::newRow("empty text stays dark") << true << QString() << true << true;
    QTest::newRow("padded ' light' stays dark") << true << QStringLiteral(" light") << true << true;
    QTest::newRow("other text stays light") << true << QStringLiteral("system") << false << false;
}

void TestDarkLightController::loadTheme()
{
    QFETCH(bool, hasSaved);
    QFETCH(QString, saved);
    QFETCH(bool, startDark);
    QFETCH(bool, expectDark);

    ObservingStorage storage;
    if (hasSaved)
        storage.inner.put(kKey, saved);
    DarkLightController controller(storage);
    // A new controller is dark, so a light start has to be set by hand before loading.
    controller.isDark.set(startDark);

    QCoro::waitFor(controller.loadTheme());

    QCOMPARE(storage.reads, 1);
    QCOMPARE(controller.isDark.get(), expectDark);
    QCOMPARE(controller.themeMode(), expectDark ? ThemeMode::Dark : ThemeMode::Light);
    // Loading never rewrites what is stored.
    QCOMPARE(storage.inner.peek(kKey), hasSaved ? std::optional<QString>(saved) : std::nullopt);
}

// An odd number of toggles ends in the other mode and an even one in the first: three from dark go
// light, dark, light, and "light" is what stays saved.
void TestDarkLightController::toggleTheme_data()
{
    QTest::addColumn<bool>("startDark");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<bool>("expectDark");
    QTest::addColumn<QString>("expectSaved");

    QTest::newRow("one toggle from dark saves light") << true << 1 << false << QStringLiteral("light");
    QTest::newRow("two toggles from dark save dark") << true << 2 << true << QStringLiteral("dark");
    QTest::newRow("one toggle from light saves dark") << false << 1 << true << QStringLiteral("dark");
    QTest::newRow("three toggles from dark save light") << true << 3 << false << QStringLiteral("light");
}

void TestDarkLightController::toggleTheme()
{
    QFETCH(bool, startDark);
    QFETCH(int, toggles);
    QFETCH(bool, expectDark);
    QFETCH(QString, expectSaved);

    InMemorySecureStorage storage;
    DarkLightController controller(storage);
    controller.isDark.set(startDark);

    for (int i = 0; i < toggles; ++i)
        QCoro::waitFor(controller.toggleTheme());

    QCOMPARE(controller.isDark.get(), expectDark);
    QCOMPARE(controller.themeMode(), expectDark ? ThemeMode::Dark : ThemeMode::Light);
    QCOMPARE(storage.peek(kKey), std::optional<QString>(expectSaved));

    // What was saved is what the next start reads back.
    DarkLightController nextRun(storage);
    // The rows that expect light prove the reading, since a new controller would be dark without
    // it.
    QCoro::waitFor(nextRun.loadTheme());
    QCOMPARE(nextRun.isDark.get(), expectDark);
}

void TestDarkLightController::toggleFlipsBeforeSaving()
{
    ObservingStorage storage;
    DarkLightController controller(storage);
    // Empty until the hook runs, which tells "nothing was written" apart from "written while
    // light".
    std::optional<bool> darkWhenWritten;
    storage.onWrite = [&] { darkWhenWritten = controller.isDark.get(); };

    QCoro::waitFor(controller.toggleTheme());

    QVERIFY(darkWhenWritten.has_value());
    // The controller started dark, so false at the time of writing means the flip came first.
    QCOMPARE(*darkWhenWritten, false);
    QCOMPARE(storage.inner.peek(kKey), std::optional<QString>(QStringLiteral("light")));
}

void TestDarkLightController::isDarkEmitsChangedOnEveryToggle()
{
    InMemorySecureStorage storage;
    DarkLightController controller(storage);
    QSignalSpy spy(&controller.isDark, &ObservableBase::changed);

    QCoro::waitFor(controller.toggleTheme());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(controller.isDark.get(), false);

    QCoro::waitFor(controller.toggleTheme());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(controller.isDark.get(), true);

    // Loading the value already shown is not a change.
    storage.put(kKey, QStringLiteral("dark"));
    // "dark" is stored and the controller is already dark after two toggles, so the count must
    // stay at two.
    QCoro::waitFor(controller.loadTheme());
    QCOMPARE(spy.count(), 2);
}

KORVANE_TEST_GUILESS_MAIN(TestDarkLightController)

} // namespace tst_darklightcontroller
#include "tst_darklightcontroller.moc"
