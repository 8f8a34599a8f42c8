/*
 * Checks when a controller registry gives up what it holds: on clear, when a second object of the
 * same type is registered, and when the page an entry was registered for is destroyed. Closable
 * writes its close hook and its destructor into a shared Journal, so tests can compare the exact
 * order of events. The hook runs at once, while deletion waits as a posted event that the tests
 * flush by hand.
 */
#include "cli/registry/controllerRegistry.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_controllerregistry {

using namespace korvane;

namespace {

struct Journal
{
    QStringList events;
};

// Keeps a reference to the journal and writes to it on destruction, so the journal must outlive
// each instance, including those awaiting deferred deletion.
class Closable : public QObject
{
public:
    Closable(Journal &journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    ~Closable() override { m_journal.events << m_name + ":deleted"; }
    void onClose() { m_journal.events << m_name + ":closed"; }
    QString name() const { return m_name; }

private:
    Journal &m_journal;
    QString m_name;
};

// Has no onClose, so registering it shows that the hook is optional.
class Plain : public QObject
{};

} // namespace

class TestControllerRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Deletion is deferred: flush it while the journal is still alive.
    void cleanup()
    {
        // The null receiver covers pending deletions of all objects. Flushing before the clear
        // keeps late ":deleted" entries out of the next test's journal.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        journal.events.clear();
    }
    void findByType();
    void pageScopedLeavesWithItsPage();
    void replacingRunsTheOldCloseHook();
    void oldPageDoesNotRemoveNewerRegistration();
    void permanentSurvivesPages();

private:
    Journal journal;
};

void TestControllerRegistry::findByType()
{
    ControllerRegistry registry;
    QVERIFY(!registry.find<Closable>());
    auto &c = registry.putPermanent(std::make_unique<Closable>(journal, "a"));
    registry.putPermanent(std::make_unique<Plain>());
    QCOMPARE(registry.find<Closable>(), &c);
    QVERIFY(registry.has<Plain>());
    registry.clear();
    // Without this flush the journal would hold only "a:closed" at the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(journal.events, QStringList({"a:closed", "a:deleted"}));
}

void TestControllerRegistry::pageScopedLeavesWithItsPage()
{
    ControllerRegistry registry;
    auto *page = new QObject;
    registry.putForPage(std::make_unique<Closable>(journal, "login"), page);
    QVERIFY(registry.has<Closable>());
    delete page;
    QVERIFY(!registry.has<Closable>());
    QCOMPARE(journal.events, QStringList({"login:closed"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(journal.events, QStringList({"login:closed", "login:deleted"}));
}

void TestControllerRegistry::replacingRunsTheOldCloseHook()
{
    ControllerRegistry registry;
    registry.putPermanent(std::make_unique<Closable>(journal, "first"));
    registry.putPermanent(std::make_unique<Closable>(journal, "second"));
    QCOMPARE(registry.find<Closable>()->name(), QStringLiteral("second"));
    // "first:deleted" is missing because that deletion is still pending.
    QCOMPARE(journal.events, QStringList({"first:closed"}));
    registry.clear();
}

void TestControllerRegistry::oldPageDoesNotRemoveNewerRegistration()
{
    ControllerRegistry registry;
    auto *oldPage = new QObject;
    auto *newPage = new QObject;
    registry.putForPage(std::make_unique<Closable>(journal, "old"), oldPage);
    registry.putForPage(std::make_unique<Closable>(journal, "new"), newPage);
    // "new" has already taken the place of "old", so this page's end must leave the entry alone.
    delete oldPage;
    QVERIFY(registry.has<Closable>());
    QCOMPARE(registry.find<Closable>()->name(), QStringLiteral("new"));
    delete newPage;
    QVERIFY(!registry.has<Closable>());
}

void TestControllerRegistry::permanentSurvivesPages()
{
    ControllerRegistry registry;
    registry.putPermanent(std::make_unique<Closable>(journal, "api"));
    auto *page = new QObject;
    registry.putForPage(std::make_unique<Plain>(), page);
    // Takes Plain with it, but not the permanent Closable.
    delete page;
    QVERIFY(registry.has<Closable>());
    QVERIFY(!registry.has<Plain>());
    registry.clear();
}

KORVANE_TEST_GUILESS_MAIN(TestControllerRegistry)

} // namespace tst_controllerregistry
#include "tst_controllerregistry.moc"
