// Enter on a focused button presses it, as Space does; other widgets and chords keep Enter. The
// control the keyboard moved to wears a ring; one the mouse chose does not.
#include "components/panelComponent/widgets/enterActivatesButton.h"
#include "components/panelComponent/widgets/keyboardFocusRing.h"
#include "colors/themeApplier.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_enterbutton {

using namespace korvane;

// Drives buttons with simulated keys and clicks, checking who receives Enter and where the focus
// ring sits, and also reads pixels from a rendered page to see that the ring is visible.
// initTestCase must come first: it installs both behaviours on the application and fills m_ring,
// which the ring tests query. The theme is application-wide as well, so the theme test applies one
// per row and puts the light one back at its end. Windows are local to each test.
class TestEnterButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        installEnterActivatesButton(*qApp);
        m_ring = KeyboardFocusRing::install(*qApp);
    }
    void enterOnTheFocusedWidget_data();
    void enterOnTheFocusedWidget();
    void dialogDefaultStaysPutWhenAnotherButtonHasFocus();
    void ringFollowsTheKeyboardOnly();
    void ringStandsOutInBothThemes_data();
    void ringStandsOutInBothThemes();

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
    // Keypad Enter carries KeypadModifier by nature, so it has to press the button while Ctrl in
    // the row below does not.
    QTest::newRow("push button, keypad Enter") << "push" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
    QTest::newRow("tool button, Return") << "tool" << int(Qt::Key_Return) << 0 << true << 1;
    QTest::newRow("push button, Ctrl+Return") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
    QTest::newRow("disabled push button") << "push" << int(Qt::Key_Return) << 0 << false << 0;
    // Qt itself leaves Return alone on a check box, and the installed behaviour must keep it so:
    // zero clicks.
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
    layout->addWidget(button);
    button->setFocusPolicy(Qt::StrongFocus);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // Comes after the focus wait because a disabled widget can't gain focus. The key is then sent
    // straight to the button, whatever has focus by now.
    button->setEnabled(enabled);
    // Created just before the key press, so that it counts clicks from this press alone.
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
    // Keeps the dialog from making Vazgeç its default as soon as it gets focus. Otherwise the test
    // would pass through QDialog's own handling of Enter.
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
    QCOMPARE(cancelled.size(), 1);
    // Kaydet is still the dialog's default, so a press that was handled but also passed on would
    // count a click here.
    QCOMPARE(saved.size(), 0);
}

void TestEnterButton::ringStandsOutInBothThemes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The ring around a button the keyboard reached is plainly there on either page colour.
void TestEnterButton::ringStandsOutInBothThemes()
{
    QFETCH(bool, dark);
    const ThemeData theme = themeFor(dark);
    // Applied before the widgets are built, so the page is drawn in this row's theme from the
    // start.
    applyTheme(*qApp, theme);
    QWidget page;
    page.setObjectName(QStringLiteral("panelPage"));
    auto *layout = new QHBoxLayout(&page);
    // Leaves 24 pixels of bare page around the buttons, which the last check needs to sample the
    // page colour beside Vazgeç.
    layout->setContentsMargins(24, 24, 24, 24);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"));
    cancel->setProperty("panelButton", QStringLiteral("text"));
    auto *save = new QPushButton(QStringLiteral("Kaydet"));
    save->setProperty("panelButton", QStringLiteral("filled"));
    for (QPushButton *button : {cancel, save}) {
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
    }
    page.show();
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // A neutral reason places the focus without a ring, so that the Tab below is the first
    // keyboard move.
    cancel->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(cancel->hasFocus());
    // Compares lightness only, on a scale of 0 to 255, and ignores hue: pure red and pure blue
    // both have 127 and count as no contrast.
    const auto contrast = [](const QColor &a, const QColor &b) { return std::abs(a.lightness() - b.lightness()); };

    // On the filled button the ring's inner line stands out from the button's own fill.
    QTest::keyClick(cancel, Qt::Key_Tab);
    QTRY_COMPARE(m_ring->ringed(), save);
    // Lets pending paint and layout events run before the page is grabbed, so the picture includes
    // the ring.
    QApplication::processEvents();
    QImage drawn = page.grab().toImage();
    // The middle of the button's left edge in page coordinates, because the picture is of the
    // whole page. Half-way down keeps the samples clear of the corners.
    const QPoint saveEdge = save->mapTo(&page, QPoint(0, save->height() / 2));
    // Three pixels in lies on the ring's inner line, and twelve pixels in is past the ring, on the
    // fill. A change to the ring's width or inset means moving these offsets too.
    const QColor inner = drawn.pixelColor(saveEdge + QPoint(3, 0));
    const QColor fill = drawn.pixelColor(saveEdge + QPoint(12, 0));
    // Lightness 200 against 100 differs by 100 and passes; a difference of exactly 60 fails. The
    // message names both colours.
    QVERIFY2(contrast(inner, fill) > 60, qPrintable(inner.name() + QStringLiteral(" on ") + fill.name()));
    // The theme is part of the picture's name, so the dark row doesn't overwrite the light one.
    QVERIFY(korvane::test::saveTestPicture(drawn, QStringLiteral("focus-ring-filled-")
                                                      + QLatin1String(dark ? "dark" : "light")));

    // On the text button the ring's blue stands out from the page beside it.
    QTest::keyClick(save, Qt::Key_Backtab, Qt::ShiftModifier);
    // Waits for the ring rather than the focus, since the ring is what gets drawn.
    QTRY_COMPARE(m_ring->ringed(), cancel);
    QApplication::processEvents();
    drawn = page.grab().toImage();
    // Only one pixel in, to hit the ring's outer line, where the check above sampled its inner
    // one.
    const QPoint cancelEdge = cancel->mapTo(&page, QPoint(1, cancel->height() / 2));
    const QColor ring = drawn.pixelColor(cancelEdge);
    // The button starts at x = 24, so the ring is sampled at 25 and the page at 17, inside the
    // left margin.
    const QColor beside = drawn.pixelColor(cancelEdge - QPoint(8, 0));
    QVERIFY2(contrast(ring, beside) > 50, qPrintable(ring.name() + QStringLiteral(" on ") + beside.name()));
    QVERIFY(korvane::test::saveTestPicture(drawn, QStringLiteral("focus-ring-text-")
                                                      + QLatin1String(dark ? "dark" : "light")));
    // The theme would otherwise stay dark for the tests that run after the dark row.
    applyTheme(*qApp, themeFor(false));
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
    // No ring may appear yet: focus set by code counts as neither Tab nor Backtab.
    search->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(m_ring->ringed(), nullptr);

    QTest::keyClick(search, Qt::Key_Tab);
    QTRY_VERIFY(create->hasFocus());
    QCOMPARE(m_ring->ringed(), create);
    // Looked up by object name among the button's children, so both the name and the parent are
    // part of what is checked. The ring covers the button's whole rect.
    auto *ring = create->findChild<QWidget *>(QStringLiteral("keyboardFocusRing"));
    QVERIFY(ring && ring->isVisible());
    QCOMPARE(ring->geometry(), create->rect());

    QTest::keyClick(create, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(m_ring->ringed(), search);

    // The ring was on the other button, so the click must clear it there without drawing one here.
    QTest::mouseClick(create, Qt::LeftButton);
    QTRY_VERIFY(create->hasFocus());
    QCOMPARE(m_ring->ringed(), nullptr);
}

} // namespace tst_enterbutton
#include "tst_enterbutton.moc"
