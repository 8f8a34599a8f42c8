// The dashboard customisation dialog writes every choice through the controller at once.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"

#include "components/panelComponent/uxFoundationHelpers.h"
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korvane;
using namespace korvane::test;

namespace {

QWidget *rowOf(QWidget &dialog, const QString &key)
{
    for (QWidget *row : dialog.findChildren<QWidget *>(QStringLiteral("dashboardSectionRow")))
        if (row->property("sectionKey").toString() == key && !row->property("gone").toBool())
            return row;
    return nullptr;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

} // namespace

class TestDashboardCustomizationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choicesAreWrittenAtOnce();
    void firstCannotGoUpLastCannotGoDown();
    void resetKeepsTheDensity();
};

void TestDashboardCustomizationDialog::choicesAreWrittenAtOnce()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    DashboardCustomizationDialog dialog(*f.panel);
    dialog.show();
    settle();
    rowOf(dialog, QStringLiteral("metrics"))->findChild<QCheckBox *>()->setChecked(false);
    settle();
    QVERIFY(!f.panel->dashboardSectionVisible(QStringLiteral("metrics")));
    QVERIFY(!rowOf(dialog, QStringLiteral("metrics"))->findChild<QCheckBox *>()->isChecked());

    dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->click();
    settle();
    QCOMPARE(f.panel->workspaceDensity.get(), QStringLiteral("compact"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->isChecked());

    rowOf(dialog, QStringLiteral("goals"))->findChild<QToolButton *>(QStringLiteral("dashboardSectionUp"))->click();
    settle();
    QCOMPARE(listOf(f.panel->dashboardSectionOrder()).mid(0, 2), (QStringList{"goals", "gettingStarted"}));
}

void TestDashboardCustomizationDialog::firstCannotGoUpLastCannotGoDown()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    DashboardCustomizationDialog dialog(*f.panel);
    dialog.show();
    const QStringList keys = dashboardSectionKeys();
    QVERIFY(!rowOf(dialog, keys.front())->findChild<QToolButton *>(QStringLiteral("dashboardSectionUp"))->isEnabled());
    QVERIFY(rowOf(dialog, keys.front())->findChild<QToolButton *>(QStringLiteral("dashboardSectionDown"))->isEnabled());
    QVERIFY(!rowOf(dialog, keys.back())->findChild<QToolButton *>(QStringLiteral("dashboardSectionDown"))->isEnabled());
}

void TestDashboardCustomizationDialog::resetKeepsTheDensity()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.panel->setWorkspaceDensity(QStringLiteral("compact")));
    awaitTask(f.panel->setDashboardSectionVisibility(QStringLiteral("recent"), false));
    DashboardCustomizationDialog dialog(*f.panel);
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("dashboardCustomizationReset"))->click();
    QVERIFY(waitUntil([&] { return f.panel->dashboardSectionVisible(QStringLiteral("recent")); }));
    settle();
    QCOMPARE(f.panel->workspaceDensity.get(), QStringLiteral("compact"));
    QCOMPARE(listOf(f.panel->dashboardSectionOrder()), dashboardSectionKeys());
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestDashboardCustomizationDialog)
#include "tst_dashboardcustomizationdialog.moc"
