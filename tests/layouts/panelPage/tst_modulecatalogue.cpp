// Every module of the catalogue opens: it has a screen identity in both frames, a screen
// registered under that identity, and a loader unless its screen reads what it needs itself;
// nothing is registered for a module that is not described.
#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/panelTestSupport.h"
#include "layouts/panelPage/panelModuleIdentity.h"
#include "layouts/panelPage/panelShell.h"
#include "support/testEntry.h"

namespace tst_modulecatalogue {

using namespace korvane;
using namespace korvane::test;

class TestModuleCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void everyModuleOpens_data();
    void everyModuleOpens();
    void nothingIsRegisteredBesideTheDescription();
    void catalogueListsEveryDescribedModule();
};

void TestModuleCatalogue::everyModuleOpens_data()
{
    QTest::addColumn<QString>("key");
    for (const ModuleDescriptor &module : moduleDescriptors())
        QTest::newRow(module.key) << QString::fromLatin1(module.key);
}

void TestModuleCatalogue::everyModuleOpens()
{
    QFETCH(QString, key);
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    for (const PanelFrameKind frame : {PanelFrameKind::simple, PanelFrameKind::professional}) {
        const QString identity = panelModuleScreenIdentity(key, frame);
        QVERIFY2(!identity.isEmpty(), "no screen identity");
        QVERIFY2(shell.screens.factory(identity),
                 qPrintable(QStringLiteral("no screen registered as \"%1\"").arg(identity)));
    }
    QCOMPARE(f.core().moduleLoaderFor(key) != nullptr, !moduleDescriptor(key)->readsForItself);
}

// A loader or a screen registered for no described module never opens: a mistyped key or a
// module left out of the description.
void TestModuleCatalogue::nothingIsRegisteredBesideTheDescription()
{
    QSet<QString> identities;
    for (const ModuleDescriptor &module : moduleDescriptors()) {
        for (const PanelFrameKind frame : {PanelFrameKind::simple, PanelFrameKind::professional})
            identities.insert(panelModuleScreenIdentity(QString::fromLatin1(module.key), frame));
    }
    // The controller warns of a loader under a key that is not described as it registers it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("module loader")));
    PanelFixture f;
    for (const auto &[identity, factory] : panelModuleScreenTable()) {
        QVERIFY2(identities.contains(identity),
                 qPrintable(QStringLiteral("a screen \"%1\" that no module shows").arg(identity)));
        QVERIFY(factory);
    }
}

void TestModuleCatalogue::catalogueListsEveryDescribedModule()
{
    QStringList described;
    for (const ModuleDescriptor &module : moduleDescriptors())
        described.append(QString::fromLatin1(module.key));
    QCOMPARE(moduleCatalogKeys(buildModuleCatalog()), described);
    QCOMPARE(QSet<QString>(described.begin(), described.end()).size(), described.size());
}

KORVANE_TEST_MAIN(TestModuleCatalogue)

} // namespace tst_modulecatalogue
#include "tst_modulecatalogue.moc"
