// Every module of the catalogue opens: it has a screen identity in both frames, a screen
// registered under that identity, and a loader unless its screen reads what it needs itself.
#include "cli/panelCli/panelCatalog.h"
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
    void everyModuleOpens_data();
    void everyModuleOpens();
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
    for (const PanelFrameKind frame : {PanelFrameKind::simple, PanelFrameKind::professional}) {
        const QString identity = panelModuleScreenIdentity(key, frame);
        QVERIFY2(!identity.isEmpty(), "no screen identity");
        QVERIFY2(PanelShell::instance().screens.factory(identity),
                 qPrintable(QStringLiteral("no screen registered as \"%1\"").arg(identity)));
    }
    // The migration screen and the digital tools read for themselves.
    const QStringList selfLoading = {"aktarim", "subcheck", "subqr", "subspeed"};
    PanelFixture f;
    QCOMPARE(f.panel->moduleLoaderFor(key) != nullptr, !selfLoading.contains(key));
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
