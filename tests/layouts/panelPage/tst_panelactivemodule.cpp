// The module switch: which screen a key shows, and when a screen is kept.
#include "cli/panelCli/panelTestSupport.h"
#include "cli/panelCli/moduleAreas.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/panelModuleIdentity.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/simpleHome.h"
#include "support/testEntry.h"
#include "support/testPictures.h"
#include "support/testTimeZone.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

#include <optional>

namespace tst_panelactivemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kReports = QStringLiteral("FinancialReportsModule");
const QString kTools = QStringLiteral("DigitalToolModule");

// Stands in for a screen of a later module; remembers the entries it was handed.
class FakeScreen final : public QLabel, public PanelModuleEntryAware
{
public:
    FakeScreen(const Json &entry, QWidget *parent) : QLabel(parent) { entries.push_back(entry); }
    void setModuleEntry(const Json &entry) override { entries.push_back(entry); }
    std::vector<Json> entries;
};

QStringList emptyStateTexts(QWidget *screen)
{
    QStringList texts;
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace

class TestPanelActiveModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void init()
    {
        made = 0;
        auto factory = [this](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
            ++made;
            return new FakeScreen(context.entry, parent);
        };
        shell = PanelShell{};
        installPanelScreens(shell.screens);
        shell.screens.setFactory(kReports, factory);
        shell.screens.setFactory(kTools, factory);
    }
    void cleanup() { shell = PanelShell{}; }

    void keyWithoutScreenShowsTheEmptyState_data();
    void keyWithoutScreenShowsTheEmptyState();
    void sharedScreenIsKeptAcrossItsKeys();
    void keptScreenGetsTheNewEntry();
    void dashboardShowsTheFramesHome();
    void storedFiguresAreSaidOverTheScreen();

private:
    int made = 0;
    PanelShell shell; // the program's screens, the two shared ones replaced
};

void TestPanelActiveModule::keyWithoutScreenShowsTheEmptyState_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");

    // A key outside the catalogue takes the first entry's title.
    QTest::newRow("unknown key") << "yok"
                                 << "Ana Sayfa";
    QTest::newRow("letter case counts") << "Stok"
                                        << "Ana Sayfa";
    // A catalogue module whose screen is not registered shows its own title (the test takes
    // the screen away for the row).
    QTest::newRow("screen not registered") << "api"
                                           << "MYS AltYapı Sağlayıcı";
}

void TestPanelActiveModule::keyWithoutScreenShowsTheEmptyState()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    PanelFixture f;
    f.core().activeModuleKey.set(key);
    auto &screens = shell.screens;
    const QString identity = panelModuleScreenIdentity(key, PanelFrameKind::simple);
    std::optional<PanelModuleScreenFactory> kept;
    if (const PanelModuleScreenFactory *registered = screens.factory(identity)) {
        kept = *registered;
        screens.setFactory(identity, {});
    }
    const auto restore = qScopeGuard([&] {
        if (kept)
            screens.setFactory(identity, *kept);
    });
    PanelActiveModule view(*f.panel, shell, PanelFrameKind::simple);
    auto *empty = qobject_cast<PanelEmpty *>(view.screen());
    QVERIFY(empty);
    QVERIFY(view.screenIdentity().isEmpty());
    QCOMPARE(emptyStateTexts(empty),
             (QStringList{title, QStringLiteral("Bu modül için kullanılabilir bir ekran bulunamadı.")}));
    QVERIFY(!empty->actionButton());
}

void TestPanelActiveModule::sharedScreenIsKeptAcrossItsKeys()
{
    PanelFixture f;
    f.core().activeModuleKey.set(QStringLiteral("karzarar"));
    PanelActiveModule view(*f.panel, shell, PanelFrameKind::simple);
    QPointer<QWidget> reports = view.screen();
    QVERIFY(dynamic_cast<FakeScreen *>(reports.data()));
    QCOMPARE(view.screenIdentity(), kReports);

    f.core().activeModuleKey.set(QStringLiteral("nakit"));
    QCOMPARE(view.screen(), reports.data());
    f.core().activeModuleKey.set(QStringLiteral("karzarar"));
    QCOMPARE(view.screen(), reports.data());
    QCOMPARE(made, 1);

    // Another screen replaces it, and coming back builds it afresh.
    f.core().activeModuleKey.set(QStringLiteral("yok"));
    QVERIFY(reports.isNull());
    f.core().activeModuleKey.set(QStringLiteral("nakit"));
    QVERIFY(dynamic_cast<FakeScreen *>(view.screen()));
    QCOMPARE(made, 2);
}

void TestPanelActiveModule::keptScreenGetsTheNewEntry()
{
    PanelFixture f;
    f.core().activeModuleKey.set(QStringLiteral("subcheck"));
    PanelActiveModule view(*f.panel, shell, PanelFrameKind::professional);
    auto *tool = dynamic_cast<FakeScreen *>(view.screen());
    QVERIFY(tool);
    f.core().activeModuleKey.set(QStringLiteral("subqr"));
    QCOMPARE(view.screen(), static_cast<QWidget *>(tool));
    QCOMPARE(tool->entries.size(), std::size_t(2));
    QCOMPARE(toQString(jsonText(jsonMember(tool->entries.back(), "key"))), QStringLiteral("subqr"));
    QVERIFY(!jsonText(jsonMember(tool->entries.back(), "toolUrl")).empty());
}

void TestPanelActiveModule::dashboardShowsTheFramesHome()
{
    PanelFixture f;
    PanelActiveModule simpleView(*f.panel, shell, PanelFrameKind::simple);
    QVERIFY(qobject_cast<simple::DashboardModule *>(simpleView.screen()));
    // The professional dashboard comes with the professional frame's own screens.
    PanelActiveModule professionalView(*f.panel, shell, PanelFrameKind::professional);
    QVERIFY(!qobject_cast<simple::DashboardModule *>(professionalView.screen()));
}

// Figures the store gave are said over whatever screen is open (the home here), and the line
// goes when the screen's figures are the server's again.
void TestPanelActiveModule::storedFiguresAreSaidOverTheScreen()
{
    const ScopedTimeZone zone("Europe/Istanbul");
    PanelFixture f;
    PanelActiveModule view(*f.panel, shell, PanelFrameKind::simple);
    view.resize(900, 420);
    QLabel *note = view.storedNote();
    QVERIFY(note);
    QVERIFY(note->isHidden());

    f.core().storedFigures.set(StoredFigures{true, QDateTime(QDate(2026, 12, 18), QTime(7, 42), Qt::UTC)});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Çevrimdışı: 18.12.2026 10:42 itibarıyla okunan bilgiler"));
    QVERIFY(note->geometry().bottom() <= view.screen()->geometry().top()); // over the screen
    QVERIFY(saveTestPicture(view.grab(), QStringLiteral("stored-figures-note")));

    f.core().storedFigures.reset();
    QVERIFY(note->isHidden());
}

KORVANE_TEST_MAIN(TestPanelActiveModule)

} // namespace tst_panelactivemodule
#include "tst_panelactivemodule.moc"
