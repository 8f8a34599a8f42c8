// The sign-in pages' shared views: the labelled field, the gradient button and the snack bar.
#include "colors/themeApplier.h"
#include "components/CustomTextField/customTextField.h"
#include "components/buttonComponent/darkButton.h"
#include "components/snackBarComponent/snackBar.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

namespace tst_signincomponents {

using namespace korvane;

class TestSignInComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the widgets below are built under the
    // applied theme.
    void initTestCase() { applyTheme(*qApp, themeFor(true)); }

    void clipToDigitCount_data();
    void clipToDigitCount();
    void fieldShowsLabelHintAndLimits();
    void obscuredFieldHidesEveryCharacterAsBullet();
    void bindingGoesBothWays();
    void darkButtonWidths();
    void disabledDarkButtonIsFadedAndInert();
    void darkButtonKeys_data();
    void darkButtonKeys();
    void snackBarReplacesTheOneShowingAndGoesAway();
};

// The limit counts digits, not characters. Digits past it are dropped, while other characters stay
// wherever they stand.
void TestSignInComponents::clipToDigitCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<QString>("kept");

    QTest::newRow("short") << "532" << 10 << "532";
    QTest::newRow("exactly ten with blanks") << "532 123 45 67" << 10 << "532 123 45 67";
    QTest::newRow("eleven digits") << "53212345678" << 10 << "5321234567";
    // The tenth digit is the 7. The 8 and 9 after it go, but the dash between them and the 7 is
    // kept.
    QTest::newRow("later digits dropped, signs kept") << "(532) 123-45-67-89" << 10 << "(532) 123-45-67-";
    QTest::newRow("no digits") << "abc def" << 10 << "abc def";
    // With a limit of 0 both digits go and the letter remains.
    QTest::newRow("zero allowed") << "1a2" << 0 << "a";
}

void TestSignInComponents::clipToDigitCount()
{
    QFETCH(QString, text);
    QFETCH(int, maxDigits);
    QFETCH(QString, kept);
    // The qualified name is needed: inside the class, the test slot of the same name hides the
    // free function.
    QCOMPARE(korvane::clipToDigitCount(text, maxDigits), kept);
}

void TestSignInComponents::fieldShowsLabelHintAndLimits()
{
    CustomTextField field({.name = QStringLiteral("phone"),
                           .label = QStringLiteral("Telefon Numarası"),
                           .hint = QStringLiteral("5XX XXX XX XX"),
                           .maxDigits = 10,
                           .keyboard = CustomTextField::Keyboard::Phone});
    // One given name yields two object names: the plain one for the inner line edit and the one
    // ending in "Field" for the whole view.
    QCOMPARE(field.objectName(), QStringLiteral("phoneField"));
    QCOMPARE(field.lineEdit()->objectName(), QStringLiteral("phone"));
    QCOMPARE(field.findChild<QLabel *>()->text(), QStringLiteral("Telefon Numarası"));
    QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("5XX XXX XX XX"));
    QCOMPARE(field.maximumWidth(), CustomTextField::kMaxWidth);
    QVERIFY(field.lineEdit()->inputMethodHints() & Qt::ImhDialableCharactersOnly);

    QSignalSpy submitted(&field, &CustomTextField::submitted);
    // The text holds eleven digits. The limit works while typing, so the last key, 7, is refused
    // and the blanks before it stay.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("0 532 123 45 67"));
    QCOMPARE(field.text(), QStringLiteral("0 532 123 45 6"));
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    QCOMPARE(submitted.size(), 1);
    // The signal carries the text after clipping, not the keys that were pressed.
    QCOMPARE(submitted.first().first().toString(), QStringLiteral("0 532 123 45 6"));

    CustomTextField wide({.name = QStringLiteral("x"), .look = CustomTextField::Look::Reset});
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so this look is not held to kMaxWidth.
    QCOMPARE(wide.maximumWidth(), QWIDGETSIZE_MAX);
}

void TestSignInComponents::obscuredFieldHidesEveryCharacterAsBullet()
{
    CustomTextField field({.name = QStringLiteral("pw"), .obscureText = true});
    field.show();
    QLineEdit *edit = field.lineEdit();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // 0x2022 is the bullet character. The edit is passed along so that the style can answer for
    // this very widget.
    QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), 0x2022);
    QVERIFY(edit->inputMethodHints() & Qt::ImhSensitiveData);
}

void TestSignInComponents::bindingGoesBothWays()
{
    // Declared before the field, so it is destroyed after it and the bound value outlives the
    // view.
    Observable<QString> value{QStringLiteral("ilk")};
    CustomTextField field({.name = QStringLiteral("mail")});
    field.bind(value);
    QCOMPARE(field.text(), QStringLiteral("ilk"));
    // The key is typed at the end of the bound text, and the observable must follow without a
    // separate commit.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("x"));
    QCOMPARE(value.get(), QStringLiteral("ilkx"));
    value.set(QStringLiteral("yeni"));
    QCOMPARE(field.text(), QStringLiteral("yeni"));
}

void TestSignInComponents::darkButtonWidths()
{
    QWidget host;
    host.resize(800, 200);
    auto *layout = new QVBoxLayout(&host);
    // Without margins the layout has the full 800 pixels to give, so the expected widths need no
    // other term than the shadow.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *fixed = new DarkButton(QStringLiteral("Giriş Yap →"), &host);
    auto *fill = new DarkButton(QStringLiteral("Giriş Yap →"), &host);
    fill->setFillWidth(true);
    // The alignment lets this button keep its own width; added without one, the second button is
    // stretched over the row.
    layout->addWidget(fixed, 0, Qt::AlignLeft);
    layout->addWidget(fill);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(fixed->faceRect().width(), DarkButton::kDefaultWidth);
    QCOMPARE(fill->faceRect().width(), 800 - 2 * DarkButton::kShadowSide);
    // 12 above and below the label.
    QCOMPARE(fixed->faceRect().height(), 24 + fixed->fontMetrics().height());

    host.resize(300, 200); // narrower than the fixed width: the face shrinks rather than spills
    // The new size reaches the button through the event loop, so the check is repeated until the
    // layout has run.
    QTRY_COMPARE(fixed->faceRect().width(), 300 - 2 * DarkButton::kShadowSide);
}

void TestSignInComponents::disabledDarkButtonIsFadedAndInert()
{
    QWidget host;
    host.setProperty("signInSurface", QStringLiteral("page"));
    auto *button = new DarkButton(QStringLiteral("Gönder"), &host);
    host.resize(400, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // The same point of the face is read in both grabs, so a change of colour can come from the
    // enabled state alone. grab() renders the widget afresh, so no repaint has to be waited for.
    const QPoint face = button->faceRect().topLeft() + QPoint(30, 20);
    const QColor enabledColor = button->grab().toImage().pixelColor(face);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->faceRect().center());
    QCOMPARE(clicked.size(), 0);
    const QColor disabledColor = button->grab().toImage().pixelColor(face);
    // Drawn at 30 %: far less of the blue comes through.
    QVERIFY2(disabledColor.alpha() < enabledColor.alpha() * 0.5 || disabledColor.blue() < enabledColor.blue() * 0.6,
             qPrintable(disabledColor.name(QColor::HexArgb) + QLatin1Char(' ') + enabledColor.name(QColor::HexArgb)));

    button->setEnabled(true);
    // The same click now counts, which shows that the earlier silence came from the disabled state
    // and not from a missed target.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->faceRect().center());
    QCOMPARE(clicked.size(), 1);
    // The shadow's room is not part of the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() - 2));
    // The click landed two pixels above the widget's lower edge, inside its rectangle but below
    // the face, so the count stays at 1.
    QCOMPARE(clicked.size(), 1);
}

void TestSignInComponents::darkButtonKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
    // Qt gives the main and the keypad Enter different key codes, so a button that handles one
    // does not handle the other by itself.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0;
}

void TestSignInComponents::darkButtonKeys()
{
    QFETCH(int, key);
    QFETCH(int, clicks);
    DarkButton button(QStringLiteral("Gönder"));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::keyClick(&button, Qt::Key(key));
    QCOMPARE(clicked.size(), clicks);
    // The same key goes to the disabled button, and the spy's total must not grow: 1 stays 1 for
    // Enter and 0 stays 0 for a letter.
    button.setEnabled(false);
    QTest::keyClick(&button, Qt::Key(key));
    QCOMPARE(clicked.size(), clicks);
}

void TestSignInComponents::snackBarReplacesTheOneShowingAndGoesAway()
{
    QWidget window;
    window.resize(900, 600);
    auto *child = new QWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A QPointer turns null when the bar is destroyed, which is how the test sees it go.
    QPointer<SnackBar> first = SnackBar::show(child, QStringLiteral("Bir"), QStringLiteral("ilk"));
    QCOMPARE(first->parentWidget(), &window); // the window's, not the asking widget's
    QVERIFY(first->isVisible());
    QVERIFY(first->geometry().bottom() <= window.height());
    QCOMPARE(SnackBar::current(child), first.data());

    // Asked from the window itself this time, while the first came from a child: both lead to the
    // same window, so the new bar takes the old one's place.
    SnackBar *second = SnackBar::show(&window, QStringLiteral("İki"), QStringLiteral("ikinci"));
    QCOMPARE(SnackBar::current(&window), second);
    // The old bar may be destroyed a little later through the event loop, so this waits for it.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(second->title(), QStringLiteral("İki"));
    QCOMPARE(second->message(), QStringLiteral("ikinci"));

    // Follows the window's size.
    window.resize(500, 400);
    QTRY_VERIFY(second->geometry().bottom() <= 400);
    // At least 32 pixels of the window's width stay free: at 500 wide the bar is 468 at most.
    QVERIFY(second->width() <= 500 - 32);

    QPointer<SnackBar> guard(second);
    // Waits for the bar's own duration plus two seconds of slack, since the default limit of
    // QTRY_VERIFY need not cover it. After this `second` dangles and must not be used.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), SnackBar::kDurationMs + 2000);
    QVERIFY(!SnackBar::current(&window));
}

KORVANE_TEST_MAIN(TestSignInComponents)

} // namespace tst_signincomponents
#include "tst_signincomponents.moc"
