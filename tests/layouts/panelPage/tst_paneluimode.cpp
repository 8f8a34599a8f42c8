// The UI mode of the computer: how the stored value reads, and when it is written.
#include "core/secureStorage.h"
#include "layouts/panelPage/panelUiMode.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

namespace tst_paneluimode {

using namespace korvane;
using namespace korvane::test;

namespace {

// Has to match the key the controller uses; with another key the seeded "professional" would not
// be found and would read as simple.
const QString kKey = QStringLiteral("korvane_panel_ui_mode");

// Counts the writes so a test sees which switch wrote what.
class CountingStorage final : public SecureStorage
{
public:
    // The key is taken by value, so it stays valid in the coroutine frame.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        co_return values.peek(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        // Keeps the values in call order, repeats included, so a needless second write shows up in
        // the list.
        writes.append(value);
        values.put(key, value);
        co_return;
    }
    // Leaves the stored value in place and is not counted.
    QCoro::Task<void> remove(QString) override { co_return; }

    // Tests seed this store directly with `put`, which keeps the seeding out of `writes`.
    InMemorySecureStorage values;
    int reads = 0;
    QStringList writes;
};

} // namespace

class TestPanelUiMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedValueReads_data();
    void storedValueReads();
    void startsSimpleUntilTheStoredModeArrives();
    void setModeWritesOnlyChanges();
    void toggleSwitchesAtOnceAndStoresTheLastChoice();
};

// The match is exact: another letter case, a leading blank or a shortened word all fall back to
// simple, as does a missing value.
void TestPanelUiMode::storedValueReads_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("professional");

    QTest::newRow("nothing stored") << false << QString() << false;
    QTest::newRow("professional") << true << QStringLiteral("professional") << true;
    QTest::newRow("other letter case") << true << QStringLiteral("Professional") << false;
    QTest::newRow("with blanks") << true << QStringLiteral(" professional") << false;
    QTest::newRow("simple") << true << QStringLiteral("simple") << false;
    QTest::newRow("anything else") << true << QStringLiteral("pro") << false;
}

void TestPanelUiMode::storedValueReads()
{
    QFETCH(bool, stored);
    QFETCH(QString, value);
    CountingStorage storage;
    if (stored)
        storage.values.put(kKey, value);
    PanelUiModeController controller(storage);
    awaitTask(controller.loadMode());
    QTEST(controller.isProfessional(), "professional");
    // Loading never writes back, so a value that was not understood stays as it was.
    QVERIFY(storage.writes.isEmpty());
}

void TestPanelUiMode::startsSimpleUntilTheStoredModeArrives()
{
    CountingStorage storage;
    storage.values.put(kKey, QStringLiteral("professional"));
    PanelUiModeController controller(storage);
    // The stored mode is professional, but nothing has been read yet.
    QCOMPARE(controller.mode.get(), PanelUiMode::simple);
    int changes = 0;
    connect(&controller.mode, &ObservableBase::changed, this, [&] { ++changes; });
    // Starts the load without handing back a task, hence the wait. One change and one read show
    // that the mode goes straight from simple to professional.
    controller.onInit();
    QVERIFY(waitUntil([&] { return controller.isProfessional(); }));
    QCOMPARE(changes, 1);
    QCOMPARE(storage.reads, 1);
}

void TestPanelUiMode::setModeWritesOnlyChanges()
{
    CountingStorage storage;
    PanelUiModeController controller(storage);
    // Simple is already the current mode, so nothing is written although the storage holds no
    // value.
    awaitTask(controller.setMode(PanelUiMode::simple));
    QVERIFY(storage.writes.isEmpty());
    awaitTask(controller.setMode(PanelUiMode::professional));
    awaitTask(controller.setMode(PanelUiMode::professional));
    QCOMPARE(storage.writes, QStringList{QStringLiteral("professional")});
}

void TestPanelUiMode::toggleSwitchesAtOnceAndStoresTheLastChoice()
{
    CountingStorage storage;
    PanelUiModeController controller(storage);
    // The mode switches before the task first suspends, so both toggles are visible while neither
    // task has been awaited.
    auto first = controller.toggleMode();
    QVERIFY(controller.isProfessional());
    auto second = controller.toggleMode();
    QVERIFY(!controller.isProfessional());
    // Both tasks are finished before the writes are compared. The order matters: if the first
    // write landed last, the storage would keep professional while the screen shows simple.
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    QCOMPARE(storage.writes, (QStringList{QStringLiteral("professional"), QStringLiteral("simple")}));
    QCOMPARE(storage.values.peek(kKey), std::optional<QString>(QStringLiteral("simple")));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelUiMode)

} // namespace tst_paneluimode
#include "tst_paneluimode.moc"
