// The dashboard customisation dialog writes every choice through the controller at once.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"

#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "cli/panelCli/panelTablePreferences.h"
#include "cli/registry/controllerRegistry.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/smartTableView.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"
#include "layouts/panelPage/professional/reorderableRows.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_dashboardcustomizationdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Finds a section's row by its key, passing over rows marked "gone", which can still be children
// of the dialog after the list has changed. The result is null if no row matches, and it should
// not be kept across a change: the tests look the row up again after each settle().
QWidget *rowOf(QWidget &dialog, const QString &key)
{
    for (QWidget *row : dialog.findChildren<QWidget *>(QStringLiteral("dashboardSectionRow")))
        if (row->property("sectionKey").toString() == key && !row->property("gone").toBool())
            return row;
    return nullptr;
}

// Lets queued work finish. processEvents() alone doesn't carry out deleteLater() calls made
// outside a running event loop, so the deferred deletions are sent explicitly. Three rounds are
// run because handling one event may post another. Pointers to replaced widgets may dangle
// afterwards.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

} // namespace

// Each test builds its own fixture with one company and full permissions, so no choice carries
// over from one test to the next. Where the dialog is a local, it is declared after the fixture
// and so destroyed before the controller it writes to.
class TestDashboardCustomizationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choicesAreWrittenAtOnce();
    void firstCannotGoUpLastCannotGoDown();
    void resetKeepsTheDensity();
    void draggingASectionStoresTheOrder_data();
    void draggingASectionStoresTheOrder();
    void compactSwitchesEveryTable();
    void theShellOpensItAndAClickBesideCloses();
    void theHooksTaskEndsWhenTheDialogGoes_data();
    void theHooksTaskEndsWhenTheDialogGoes();
};

// Nothing here confirms or closes the dialog. After each choice the controller is read directly,
// which shows that the choice was stored by the click itself, and then the control is read again
// to show that the dialog followed.
void TestDashboardCustomizationDialog::choicesAreWrittenAtOnce()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    DashboardCustomizationDialog dialog(f.panel->core());
    dialog.show();
    settle();
    rowOf(dialog, QStringLiteral("metrics"))->findChild<QCheckBox *>()->setChecked(false);
    settle();
    QVERIFY(!f.core().dashboardSectionVisible(QStringLiteral("metrics")));
    QVERIFY(!rowOf(dialog, QStringLiteral("metrics"))->findChild<QCheckBox *>()->isChecked());

    dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->click();
    settle();
    QCOMPARE(f.core().workspaceDensity.get(), QStringLiteral("compact"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->isChecked());

    // "goals" is second in the default order, so one step up swaps it with "gettingStarted".
    rowOf(dialog, QStringLiteral("goals"))->findChild<QToolButton *>(QStringLiteral("dashboardSectionUp"))->click();
    settle();
    QCOMPARE(listOf(f.core().dashboardSectionOrder()).mid(0, 2), (QStringList{"goals", "gettingStarted"}));
}

void TestDashboardCustomizationDialog::firstCannotGoUpLastCannotGoDown()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    DashboardCustomizationDialog dialog(f.panel->core());
    dialog.show();
    // With no order stored for this company the dialog shows the default keys, so their front and
    // back are the first and last rows.
    const QStringList keys = dashboardSectionKeys();
    QVERIFY(!rowOf(dialog, keys.front())->findChild<QToolButton *>(QStringLiteral("dashboardSectionUp"))->isEnabled());
    // The first row's other button must stay usable, which rules out that the whole row was
    // disabled.
    QVERIFY(rowOf(dialog, keys.front())->findChild<QToolButton *>(QStringLiteral("dashboardSectionDown"))->isEnabled());
    QVERIFY(!rowOf(dialog, keys.back())->findChild<QToolButton *>(QStringLiteral("dashboardSectionDown"))->isEnabled());
}

void TestDashboardCustomizationDialog::resetKeepsTheDensity()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Both settings are stored before the dialog is built, so it opens with a compact density and
    // a hidden section. A reset that touched the density would then be noticed.
    awaitTask(f.core().setWorkspaceDensity(QStringLiteral("compact")));
    awaitTask(f.core().setDashboardSectionVisibility(QStringLiteral("recent"), false));
    DashboardCustomizationDialog dialog(f.panel->core());
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("dashboardCustomizationReset"))->click();
    // The click only starts the reset. The section was hidden above, so its turning visible shows
    // that the stored choices have been replaced.
    QVERIFY(waitUntil([&] { return f.core().dashboardSectionVisible(QStringLiteral("recent")); }));
    settle();
    QCOMPARE(f.core().workspaceDensity.get(), QStringLiteral("compact"));
    QCOMPARE(listOf(f.core().dashboardSectionOrder()), dashboardSectionKeys());
    // A reset leaves the dialog open for further choices.
    QVERIFY(dialog.isVisible());
}

// "to" is a gap between rows, from 0 to the row count, counted before the moved row is taken out.
// Moving 0 to 3 therefore puts the row in place 2: "goals" and "metrics" slide up and
// "gettingStarted" follows them. With seven sections, 7 is the gap below the last.
void TestDashboardCustomizationDialog::draggingASectionStoresTheOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // a list's drop index, counting the moved row
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first below the third")
        << 0 << 3
        << QStringList{"goals", "metrics", "gettingStarted", "financial", "invoices", "recent", "quickAccess"};
    QTest::newRow("last to the top") << 6 << 0 << QStringList{"quickAccess", "gettingStarted", "goals", "metrics",
                                                              "financial",   "invoices",       "recent"};
    QTest::newRow("to the end") << 1 << 7 << QStringList{"gettingStarted", "metrics",     "financial", "invoices",
                                                         "recent",         "quickAccess", "goals"};
}

void TestDashboardCustomizationDialog::draggingASectionStoresTheOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    DashboardCustomizationDialog dialog(f.panel->core());
    dialog.show();
    // The rows need their final geometry before the drop point is worked out from it.
    settle();
    // Delivered as the window system drops it: onto the upper half of row `to`, or below the last.
    const QList<QWidget *> rows = dialog.rows()->rows();
    // Two pixels below a row's top edge is in its upper half, which means "before this row". For
    // the gap after the last row there is no such row, so the point lies just above the bottom
    // edge of the last one.
    const QPoint at = to < rows.size()
                          ? QPoint(rows[to]->geometry().center().x(), rows[to]->geometry().top() + 2)
                          : QPoint(rows.back()->geometry().center().x(), rows.back()->geometry().bottom() - 1);
    QMimeData mime;
    // The drag carries only the index of the moved row, as decimal text. The mime object must
    // outlive both events, as they merely point to it.
    mime.setData(ReorderableRows::mimeType(), QByteArray::number(from));
    // The enter event has to come before the drop: Qt hands a drop to a widget that has taken the
    // drag before.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.rows(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.rows(), &drop);
    settle();
    QCOMPARE(listOf(f.core().dashboardSectionOrder()), order);
    // The stored order and the rows on screen are checked separately, as one could change without
    // the other.
    QCOMPARE(dialog.rows()->rows().front()->property("sectionKey").toString(), order.front());
}

void TestDashboardCustomizationDialog::compactSwitchesEveryTable()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // The registry holds the fixture's panel without owning it, so it has to be cleared while the
    // fixture is still alive.
    ControllerRegistry::instance().putUnowned(*f.panel);
    // The tables keep their layout in the workspace's preferences, as the workspace page installs them.
    PanelTablePreferences workspacePreferences(f.panel->core());
    TablePreferenceStore::setDefaultStore(&workspacePreferences);
    // Builds a table with one column and two rows. Only the key differs between the two tables,
    // and with it the place of their preferences, so a density that reaches both can't belong to a
    // single table.
    auto tableWith = [](const QString &key) {
        SmartDataTableOptions options;
        options.tableKey = key;
        options.columns = {SmartTableColumn{}};
        options.columns.front().key = QStringLiteral("name");
        options.columns.front().label = QStringLiteral("Ad");
        options.columns.front().value = [](const Json &row) { return toQString(jsonText(jsonMember(row, "name"))); };
        options.rows = {Json{{"name", "Bir"}}, Json{{"name", "İki"}}};
        return std::make_unique<SmartDataTable>(std::move(options));
    };
    auto accounts = tableWith(QStringLiteral("accounts"));
    auto stock = tableWith(QStringLiteral("stock"));
    // The starting density is checked first; otherwise the compact one found later would prove
    // nothing.
    QCOMPARE(accounts->view()->density(), QStringLiteral("comfortable"));
    DashboardCustomizationDialog dialog(f.panel->core());
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->click();
    settle();
    QCOMPARE(accounts->view()->density(), QStringLiteral("compact"));
    QCOMPARE(stock->view()->density(), QStringLiteral("compact"));

    // Choosing the part already chosen keeps it chosen.
    dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->click();
    settle();
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_compact"))->isChecked());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("dashboardDensity_comfortable"))->isChecked());
    QCOMPARE(f.core().workspaceDensity.get(), QStringLiteral("compact"));
    QVERIFY(saveTestPicture(&dialog, QStringLiteral("dashboard-customization")));
    // Drops the entry for the local panel before the fixture goes, so that no pointer to it stays
    // behind for the next test.
    ControllerRegistry::instance().clear();
}

void TestDashboardCustomizationDialog::theShellOpensItAndAClickBesideCloses()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    const PanelShell shell = panelShellFor(*f.panel);
    QWidget window;
    window.resize(1200, 900);
    window.show();
    const auto &open = shell.hooks.showDashboardCustomizationDialog;
    QVERIFY(open);
    // A QCoro task starts running when it is called, so the dialog is already up when the call
    // returns and can be searched for without processing events. The task then waits for the
    // dialog and is kept here for as long as that lasts.
    QCoro::Task<void> running = open(&window);
    QPointer<DashboardCustomizationDialog> dialog;
    // The dialog is a window of its own, so it turns up among the application's top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<DashboardCustomizationDialog *>(widget); found && found->isVisible())
            dialog = found;
    QVERIFY(dialog);
    QCOMPARE(dialog->cardGeometry().width(), DashboardCustomizationDialog::kWidth);
    // The dialog's area is larger than its card. A point three pixels from its corner hits the
    // dialog beside the card, which counts as a wish to close.
    QTest::mouseClick(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The dialog may be hidden first or already deleted, and either is fine at this point. The
    // QPointer turns null on deletion, and the last wait insists on that.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    settle();
    QVERIFY(waitUntil([&] { return !dialog; }));
    ControllerRegistry::instance().clear();
}

// The first three ways close the dialog as a user would. The other two destroy it without a close,
// directly or as a child of its window.
void TestDashboardCustomizationDialog::theHooksTaskEndsWhenTheDialogGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click beside the card") << QStringLiteral("beside");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Tamam") << QStringLiteral("ok");
    QTest::newRow("deleted without closing") << QStringLiteral("delete");
    QTest::newRow("its window deleted") << QStringLiteral("window");
}

// The dashboard awaits this task to redraw; it must end however the dialog goes, also when the
// dialog is deleted on close before a queued wake-up could reach it.
void TestDashboardCustomizationDialog::theHooksTaskEndsWhenTheDialogGoes()
{
    QFETCH(QString, how);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    const PanelShell shell = panelShellFor(*f.panel);
    // The window lives on the heap because one of the cases deletes it while the task is still
    // waiting.
    auto *window = new QWidget;
    window->resize(1200, 900);
    window->show();
    QCoro::Task<void> running = shell.hooks.showDashboardCustomizationDialog(window);
    QPointer<DashboardCustomizationDialog> dialog = window->findChild<DashboardCustomizationDialog *>();
    QVERIFY(dialog);
    // The task must still be waiting before the dialog goes, or the wait for its end further down
    // would pass for nothing.
    QVERIFY(!running.isReady());
    if (how == QLatin1String("beside"))
        QTest::mouseClick(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    else if (how == QLatin1String("ok")) {
        // The button is found by its caption, so a changed text fails at the check below instead
        // of clicking on null.
        QPushButton *ok = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Tamam"))
                ok = button;
        QVERIFY(ok);
        ok->click();
    } else if (how == QLatin1String("delete"))
        delete dialog.data();
    if (how == QLatin1String("window"))
        delete window;
    // The task's end and the dialog's deletion are awaited separately, since either may come
    // first. Both waits use only the task and the QPointer, which stay valid after the dialog has
    // gone.
    QVERIFY(waitUntil([&] { return running.isReady(); }));
    QVERIFY(waitUntil([&] { return !dialog; }));
    // In the "window" case the window is gone already, and deleting it again would be a double
    // delete.
    if (how != QLatin1String("window"))
        delete window;
    // Runs while the fixture still exists, so the next row starts with an empty registry.
    ControllerRegistry::instance().clear();
}

KORVANE_TEST_MAIN(TestDashboardCustomizationDialog)

} // namespace tst_dashboardcustomizationdialog
#include "tst_dashboardcustomizationdialog.moc"
