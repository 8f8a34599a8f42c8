// Enter on a focused button presses it, as Space does; other widgets and chords keep Enter. The
// control the keyboard moved to wears a ring; one the mouse chose does not.
#include "components/panelComponent/enterActivatesButton.h"
#include "components/panelComponent/keyboardFocusRing.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_enterbutton {

using namespace korvane;

// Sends real key presses and mouse clicks to small windows and checks which button is pressed and
// which one carries the focus ring. initTestCase runs before the other slots and installs both
// behaviours on the application, so the widgets each test builds later are covered without being
// registered. The ring object it returns is kept in m_ring, where the ring test asks which widget
// is ringed. Every test builds its own window on the stack and waits for focus before pressing
// anything.
class TestEnterButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        EnterActivatesButton::install(*qApp);
        m_ring = KeyboardFocusRing::install(*qApp);
    }
    void enterOnTheFocusedWidget_data();
    void enterOnTheFocusedWidget();
    void dialogDefaultStaysPutWhenAnotherButtonHasFocus();
    void ringFollowsTheKeyboardOnly();

private:
    KeyboardFocusRing *m_ring = nullptr;
};

void TestEnterButton::enterOnTheFocusedWidget_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("push button, Return") << "push" << int(Qt::Key_Return) << 0 << true << 1;
    // The keypad's Enter is a key code of its own and arrives with KeypadModifier set. That
    // modifier must not count as a chord, or this press would be ignored like Ctrl+Return.
    QTest::newRow("push button, keypad Enter") << "push" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
    QTest::newRow("tool button, Return") << "tool" << int(Qt::Key_Return) << 0 << true << 1;
    QTest::newRow("push button, Ctrl+Return") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
    QTest::newRow("disabled push button") << "push" << int(Qt::Key_Return) << 0 << false << 0;
    // A check box is a QAbstractButton too, so the behaviour can't simply apply to that base
    // class.
    QTest::newRow("check box") << "check" << int(Qt::Key_Return) << 0 << true << 0;
}

void TestEnterButton::enterOnTheFocusedWidget()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    QAbstractButton *button = nullptr;
    if (widget == QLatin1String("push"))
        button = new QPushButton(QStringLiteral("Yeni Cari"));
    else if (widget == QLatin1String("tool"))
        button = new QToolButton;
    else
        button = new QCheckBox(QStringLiteral("Aktif"));
    // The layout hands the button to the page as its child, so it is deleted with the page at the
    // end of the row.
    layout->addWidget(button);
    button->setFocusPolicy(Qt::StrongFocus);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // Disabled only after it has focus: a disabled widget doesn't take focus, and the wait above
    // would time out.
    button->setEnabled(enabled);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.size(), clicks);
}

void TestEnterButton::dialogDefaultStaysPutWhenAnotherButtonHasFocus()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"));
    auto *save = new QPushButton(QStringLiteral("Kaydet"));
    // With autoDefault on, a focused button becomes the dialog's default by itself, and Enter
    // would press it without any help. Off, the dialog's own handling would send Enter to Kaydet.
    cancel->setAutoDefault(false);
    save->setDefault(true);
    layout->addWidget(cancel);
    layout->addWidget(save);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    cancel->setFocus();
    QTRY_VERIFY(cancel->hasFocus());
    QSignalSpy cancelled(cancel, &QAbstractButton::clicked);
    QSignalSpy saved(save, &QAbstractButton::clicked);
    QTest::keyClick(cancel, Qt::Key_Return);
    // One click here and none on Kaydet shows that the press went to the focused button and did
    // not also reach the dialog's default.
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(saved.size(), 0);
}

KORVANE_TEST_MAIN(TestEnterButton)

void TestEnterButton::ringFollowsTheKeyboardOnly()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *search = new QPushButton(QStringLiteral("Ara"));
    auto *create = new QPushButton(QStringLiteral("Yeni Cari"));
    for (QPushButton *button : {search, create}) {
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
    }
    page.show();
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Focus given by code with a neutral reason isn't keyboard movement, so the test starts with
    // no ring.
    search->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(m_ring->ringed(), nullptr);

    QTest::keyClick(search, Qt::Key_Tab);
    QTRY_VERIFY(create->hasFocus());
    QCOMPARE(m_ring->ringed(), create);
    // The ring is a child of the button it marks, so its geometry is in the button's own
    // coordinates and must equal rect().
    auto *ring = create->findChild<QWidget *>(QStringLiteral("keyboardFocusRing"));
    QVERIFY(ring && ring->isVisible());
    QCOMPARE(ring->geometry(), create->rect());

    // Shift+Tab reaches Qt as Key_Backtab, and the ring has to move back with the focus.
    QTest::keyClick(create, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(m_ring->ringed(), search);

    // StrongFocus includes focus by click, so the focus does move to this button, but the ring
    // must vanish rather than follow it.
    QTest::mouseClick(create, Qt::LeftButton);
    QTRY_VERIFY(create->hasFocus());
    QCOMPARE(m_ring->ringed(), nullptr);
}

} // namespace tst_enterbutton
#include "tst_enterbutton.moc"
