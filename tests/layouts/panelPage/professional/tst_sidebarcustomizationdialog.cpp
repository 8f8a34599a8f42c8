// The sidebar customisation dialog against a real controller: edits stay in the dialog until
// "Kaydet", leaving with changes asks, and a save keeps what the user cannot open now.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"

#include "components/panelComponent/widgets/panelSwitch.h"
#include "layouts/panelPage/professional/reorderableRows.h"
#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QMimeData>
#include <QTest>
#include <QToolButton>

namespace tst_sidebarcustomizationdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

// Widgets given up with deleteLater are not reliably removed by processEvents outside a running
// event loop, so their deletion is sent explicitly. One round can post further events, such as a
// new layout pass, hence the repeats.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Drops the row taken from `from` onto the list at the middle of row `over` (its upper or
// lower half), as the window system would deliver it.
void dropOnto(ReorderableRows *rows, int from, int over, bool lowerHalf)
{
    // A row's geometry is relative to its parent, the same coordinates in which the list receives
    // the drop.
    const QRect target = rows->rows().at(over)->geometry();
    // Two pixels inside the edge keeps the point within this row and clearly in the wanted half.
    const QPoint at(target.center().x(), lowerHalf ? target.bottom() - 2 : target.top() + 2);
    // Both events below only point to this data, so it has to outlive them. Its content is the
    // source row's index as decimal text.
    QMimeData mime;
    mime.setData(ReorderableRows::mimeType(), QByteArray::number(from));
    // Qt hands a drop to the widget that accepted the drag on entering, so a drop sent on its own
    // would not arrive.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &drop);
}

} // namespace

// Every test builds its own fixture first and the dialog after it. The dialog works on the
// fixture's controller and confirmer, and in this order it is destroyed before them.
class TestSidebarCustomizationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movingDownAndBackClosesWithoutAsking();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void hidingDropsTheStarAndSaveWritesIt();
    void resetClearsWithoutAsking();
    void draggingARowMovesIt_data();
    void draggingARowMovesIt();
    void rowsFollowTheDraft();
    void aClickBesideTheCardKeepsIt();
    void theVisibilitySwitch_data();
    void theVisibilitySwitch();
};

void TestSidebarCustomizationDialog::movingDownAndBackClosesWithoutAsking()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.show();
    QCOMPARE(dialog.draft().orderedKeys().front(), QStringLiteral("dashboard"));
    // The module at row 1 goes to row 2 and comes back, which leaves the draft as it started, so
    // closing has nothing to ask about.
    dialog.moveDown(1);
    dialog.moveUp(2);
    awaitTask(dialog.confirmClose());
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(!dialog.isVisible());
}

// The answer is what the confirmer returns: false for the cancel button, which here means staying,
// and true for leaving without saving.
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
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.show();
    dialog.toggleFavorite(QStringLiteral("cari"));
    // The answer is queued before closing starts, because the wait below ends only once the
    // question has been answered.
    f.confirmer.answers.push_back(answer);
    awaitTask(dialog.confirmClose());
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
    QCOMPARE(f.confirmer.asked.front().cancelText, QStringLiteral("Düzenlemeye Devam Et"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Kaydetmeden Çık"));
    QCOMPARE(dialog.isVisible(), !answer);
    // The edit stays in the draft after either answer. The dialog is a local object, so its draft
    // can still be read when it is closed.
    QVERIFY(dialog.draft().favorite(QStringLiteral("cari")));
    QVERIFY(f.core().sidebarFavorites().empty()); // nothing written
}

void TestSidebarCustomizationDialog::hidingDropsTheStarAndSaveWritesIt()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Stored before the dialog is built, so that its draft starts with both stars.
    awaitTask(f.core().saveSidebarPreferences({"stok", "pos"}, {}, {}));
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.show();
    dialog.setShown(QStringLiteral("stok"), false);
    QVERIFY(!dialog.draft().favorite(QStringLiteral("stok")));
    awaitTask(dialog.save());
    QVERIFY(!dialog.isVisible());
    QVERIFY(listOf(f.core().sidebarHidden()).contains(QStringLiteral("stok")));
    // Comparing the whole list shows that hiding one module takes away only its own star.
    QCOMPARE(listOf(f.core().sidebarFavorites()), QStringList{"pos"});
}

void TestSidebarCustomizationDialog::resetClearsWithoutAsking()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    // Gives the reset a stored star, a hidden module and an order to clear.
    awaitTask(f.core().saveSidebarPreferences({"stok"}, {"pos"}, {"stok"}));
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.show();
    // An unsaved edit would make an ordinary close ask. The reset discards it and closes without a
    // question.
    dialog.toggleFavorite(QStringLiteral("cari"));
    awaitTask(dialog.resetToDefaults());
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(!dialog.isVisible());
    QVERIFY(f.core().sidebarFavorites().empty());
    QVERIFY(f.core().sidebarHidden().empty());
}

// The half chooses the gap above or below the row. From row 1, the lower half of row 3 is gap 4,
// which becomes index 3 once the row has left its old place; the upper half is gap 3 and becomes
// index 2. From row 4 up to gap 1 nothing shifts, so it lands at 1.
void TestSidebarCustomizationDialog::draggingARowMovesIt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("over");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<int>("landsAt");
    QTest::newRow("down, onto the lower half of row 3") << 1 << 3 << true << 3;
    QTest::newRow("down, onto the upper half of row 3") << 1 << 3 << false << 2;
    QTest::newRow("up, onto the upper half of row 1") << 4 << 1 << false << 1;
    QTest::newRow("onto itself") << 2 << 2 << false << 2;
}

void TestSidebarCustomizationDialog::draggingARowMovesIt()
{
    QFETCH(int, from);
    QFETCH(int, over);
    QFETCH(bool, lowerHalf);
    QFETCH(int, landsAt);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    // The drop point is computed from row geometry, so the dialog needs a size, has to be shown
    // and must finish its layout first.
    dialog.resize(900, 800);
    dialog.show();
    settle();
    const QStringList before = dialog.draft().orderedKeys();
    // The module is followed by key, because its index is what the drop changes.
    const QString moved = before.at(from);
    dropOnto(dialog.rows(), from, over, lowerHalf);
    settle();
    QCOMPARE(dialog.draft().orderedKeys().indexOf(moved), landsAt);
    // A move must neither lose a row nor add one.
    QCOMPARE(dialog.draft().orderedKeys().size(), before.size());
    // A drop that leaves the row in place is not an edit, so closing afterwards would not ask.
    QCOMPARE(dialog.hasChanges(), landsAt != from);
    // The rows are drawn in the new order; nothing reached the controller.
    QCOMPARE(dialog.rows()->rows().at(landsAt)->property("moduleKey").toString(), moved);
    QVERIFY(f.core().sidebarOrder().empty());
}

void TestSidebarCustomizationDialog::rowsFollowTheDraft()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    awaitTask(f.core().saveSidebarPreferences({"stok"}, {}, {}));
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.show();
    settle();
    const QList<QWidget *> rows = dialog.rows()->rows();
    // There is one row for each key of the draft, so a row's index can be used as an index into
    // the draft.
    QCOMPARE(rows.size(), dialog.draft().orderedKeys().size());
    // The first row cannot go up, the last cannot go down; the dashboard cannot be hidden.
    QVERIFY(!rows.front()->findChild<QToolButton *>(QStringLiteral("sidebarCustomizationUp"))->isEnabled());
    QVERIFY(!rows.back()->findChild<QToolButton *>(QStringLiteral("sidebarCustomizationDown"))->isEnabled());
    QCOMPARE(rows.front()->property("moduleKey").toString(), QStringLiteral("dashboard"));
    QVERIFY(!rows.front()->findChild<QWidget *>(QStringLiteral("sidebarCustomizationShown"))->isEnabled());
    for (QWidget *row : rows)
        if (row->property("moduleKey").toString() == QLatin1String("stok")) {
            // The tooltip names what a press would do next, so a starred module offers to remove
            // the star.
            auto *star = row->findChild<QToolButton *>(QStringLiteral("sidebarCustomizationStar"));
            QCOMPARE(star->toolTip(), QStringLiteral("Favorilerden çıkar"));
        }
    QVERIFY(saveTestPicture(&dialog, QStringLiteral("sidebar-customization")));
}

void TestSidebarCustomizationDialog::aClickBesideTheCardKeepsIt()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.resize(1400, 900);
    dialog.show();
    settle();
    // Makes sure the chosen point lies outside the card at this size; a click inside it would
    // prove nothing.
    QVERIFY(!dialog.cardGeometry().contains(QPoint(2, 2)));
    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(dialog.isVisible());
}

namespace {

// Looks the row up afresh on each call and returns nullptr when no row has the key. Fetch it again
// after an edit instead of keeping the pointer, since the row may have been replaced.
QWidget *rowFor(SidebarCustomizationDialog &dialog, const QString &key)
{
    for (QWidget *row : dialog.rows()->rows())
        if (row->property("moduleKey").toString() == key)
            return row;
    return nullptr;
}

} // namespace

// Every row starts with only stok starred. pos and the dashboard therefore end without a star
// because they never had one, while stok loses its own by being hidden.
void TestSidebarCustomizationDialog::theVisibilitySwitch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hiddenBefore");
    QTest::addColumn<bool>("byKey"); // Space instead of a click
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<bool>("starAfter");
    QTest::newRow("a click hides a favourite and drops its star") << "stok" << false << false << false << false;
    QTest::newRow("Space hides a favourite") << "stok" << false << true << false << false;
    QTest::newRow("a click shows a hidden module, without a star") << "pos" << true << false << true << false;
    // The dashboard is stored as hidden here, yet its switch starts on and a click leaves it on.
    QTest::newRow("the dashboard's switch stays on") << "dashboard" << true << false << true << false;
}

// The switch is the row's real control: pressing it edits the draft and the row follows.
void TestSidebarCustomizationDialog::theVisibilitySwitch()
{
    QFETCH(QString, key);
    QFETCH(bool, hiddenBefore);
    QFETCH(bool, byKey);
    QFETCH(bool, shownAfter);
    QFETCH(bool, starAfter);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    QStringList hidden;
    if (hiddenBefore)
        hidden << key;
    awaitTask(f.core().saveSidebarPreferences({"stok"}, hidden, {}));
    SidebarCustomizationDialog dialog(f.panel->core(), f.confirmer);
    dialog.resize(900, 800);
    dialog.show();
    settle();
    auto *toggle = rowFor(dialog, key)->findChild<PanelSwitch *>(QStringLiteral("sidebarCustomizationShown"));
    QVERIFY(toggle);
    // The switch shows the opposite of the stored hidden state, except for the dashboard, which is
    // on whatever was stored.
    QCOMPARE(toggle->isChecked(), !hiddenBefore || key == QLatin1String("dashboard"));
    if (byKey) {
        // The key press stands for a user who reached the switch by keyboard, so it gets the focus
        // first.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
    } else
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    // Pending updates and deletions are finished before the row is fetched again, so the checks
    // read the row as it is drawn after the edit.
    settle();
    QWidget *row = rowFor(dialog, key);
    QCOMPARE(row->findChild<PanelSwitch *>(QStringLiteral("sidebarCustomizationShown"))->isChecked(), shownAfter);
    QCOMPARE(dialog.draft().favorite(key), starAfter);
    auto *star = row->findChild<QToolButton *>(QStringLiteral("sidebarCustomizationStar"));
    // A hidden module's star is disabled, in step with the draft, which refuses to star it.
    QCOMPARE(star->isEnabled(), shownAfter);
    QCOMPARE(star->toolTip(), starAfter ? QStringLiteral("Favorilerden çıkar") : QStringLiteral("Favorilere ekle"));
}

// Widgets need a QApplication before the first one is built, so this suite starts through a
// different macro from one that tests only rules.
KORVANE_TEST_MAIN(TestSidebarCustomizationDialog)

} // namespace tst_sidebarcustomizationdialog
#include "tst_sidebarcustomizationdialog.moc"
