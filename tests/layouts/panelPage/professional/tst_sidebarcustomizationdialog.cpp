// The sidebar customisation dialog against a real controller: edits stay in the dialog until
// "Kaydet", leaving with changes asks, and a save keeps what the user cannot open now.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"

#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"

#include <QTest>

using namespace korvane;
using namespace korvane::test;

namespace {

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

} // namespace

class TestSidebarCustomizationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movingDownAndBackClosesWithoutAsking();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void hidingDropsTheStarAndSaveWritesIt();
    void resetClearsWithoutAsking();
};

void TestSidebarCustomizationDialog::movingDownAndBackClosesWithoutAsking()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarCustomizationDialog dialog(*f.panel, f.confirmer);
    dialog.show();
    QCOMPARE(dialog.draft().orderedKeys().front(), QStringLiteral("dashboard"));
    dialog.moveDown(1);
    dialog.moveUp(2);
    awaitTask(dialog.confirmClose());
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(!dialog.isVisible());
}

void TestSidebarCustomizationDialog::leavingWithChangesAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Düzenlemeye Devam Et keeps the edits") << false;
    QTest::newRow("Kaydetmeden Çık closes") << true;
}

void TestSidebarCustomizationDialog::leavingWithChangesAsks()
{
    QFETCH(bool, answer);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarCustomizationDialog dialog(*f.panel, f.confirmer);
    dialog.show();
    dialog.toggleFavorite(QStringLiteral("cari"));
    f.confirmer.answers.push_back(answer);
    awaitTask(dialog.confirmClose());
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
    QCOMPARE(f.confirmer.asked.front().cancelText, QStringLiteral("Düzenlemeye Devam Et"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Kaydetmeden Çık"));
    QCOMPARE(dialog.isVisible(), !answer);
    QVERIFY(dialog.draft().favorite(QStringLiteral("cari")));
    QVERIFY(f.panel->sidebarFavorites().empty()); // nothing written
}

void TestSidebarCustomizationDialog::hidingDropsTheStarAndSaveWritesIt()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.panel->saveSidebarPreferences({"stok", "pos"}, {}, {}));
    SidebarCustomizationDialog dialog(*f.panel, f.confirmer);
    dialog.show();
    dialog.setShown(QStringLiteral("stok"), false);
    QVERIFY(!dialog.draft().favorite(QStringLiteral("stok")));
    awaitTask(dialog.save());
    QVERIFY(!dialog.isVisible());
    QVERIFY(listOf(f.panel->sidebarHidden()).contains(QStringLiteral("stok")));
    QCOMPARE(listOf(f.panel->sidebarFavorites()), QStringList{"pos"});
}

void TestSidebarCustomizationDialog::resetClearsWithoutAsking()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.panel->saveSidebarPreferences({"stok"}, {"pos"}, {"stok"}));
    SidebarCustomizationDialog dialog(*f.panel, f.confirmer);
    dialog.show();
    dialog.toggleFavorite(QStringLiteral("cari"));
    awaitTask(dialog.resetToDefaults());
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(!dialog.isVisible());
    QVERIFY(f.panel->sidebarFavorites().empty());
    QVERIFY(f.panel->sidebarHidden().empty());
}

QTEST_MAIN(TestSidebarCustomizationDialog)
#include "tst_sidebarcustomizationdialog.moc"
