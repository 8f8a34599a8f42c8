// The panel text field as the user meets it: typing, pasting, Enter, and fields side by side.
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"

#include "colors/themeApplier.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tst_paneltextfield {

using namespace korvane;

namespace {

// A shown window holding the field, with the field focused, as a user would have it.
struct FieldWindow
{
    // The layout on the window takes the field as a child, so the window deletes it. The options
    // are moved in because they may carry callbacks and filters the caller no longer needs.
    explicit FieldWindow(PanelTextFieldOptions options)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new PanelTextField(std::move(options));
        layout->addWidget(field);
        window.show();
        window.activateWindow();
    }
    QWidget window;
    // Not owned here: the pointer is good for as long as the window is.
    PanelTextField *field = nullptr;
};

// Goes through the system clipboard, as a user's paste does, and so replaces whatever the
// clipboard held before.
void paste(QLineEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
}

// A filter gets the value before and after an edit and returns the one to keep. This one ignores
// the first and hands the cursor back unchanged, which fits as long as upper-casing keeps the
// length, as it does for "ab1".
PanelInputFilter upperCase()
{
    return [](const PanelEditValue &, const PanelEditValue &after) {
        return PanelEditValue{after.text.toUpper(), after.cursor};
    };
}

} // namespace

// QTest runs the private slots in the order declared, with initTestCase once before the rest. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. Each test builds its own field, so no text or focus carries over.
class TestPanelTextField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void typingAndPasting_data();
    void typingAndPasting();
    void explicitFiltersReplaceTheKind();
    void listenersNeverSeeUnfilteredText();
    void pastingInTheMiddleKeepsTheCaretAmongTheKept();
    void obscuredFieldHasOneLine();
    void severalLinesGiveATextArea();
    void labelRequiredMarkHelperAndSuffix();
    void enterMovesToTheNextField();
    void enterSubmitsWithoutPressingTheDialogButton();
    void responsiveFields_data();
    void responsiveFields();
    void responsiveFieldsWithFewChildren();
};

void TestPanelTextField::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestPanelTextField::typingAndPasting_data()
{
    // The kind travels as a plain int, which QTest can carry without knowing the enum. The test
    // casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("numericKeyboard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursor");

    const int text = int(PanelInputKind::text);
    const int money = int(PanelInputKind::money);
    const int phone = int(PanelInputKind::phone);
    const int iban = int(PanelInputKind::iban);
    const int date = int(PanelInputKind::date);
    // Ten characters five times over, each of which the IBAN field accepts, so the row using it
    // tests the length limit alone.
    const QString fifty = QStringLiteral("TR12 0001 ").repeated(5);

    // Of the 14 pasted characters the dash is dropped and the space stays, which leaves 13 and
    // puts the caret at the end.
    QTest::newRow("iban: pasted") << iban << false << ""
                                  << "tr12 0001-0000"
                                  << "TR12 00010000" << 13;
    // Four whole groups make 40 characters, and the "TR" of the fifth fills the field up to 42.
    QTest::newRow("iban: 50 pasted characters cut at 42") << iban << false << "" << fifty << fifty.left(42) << 42;
    // The ş and ü are dropped while the spaces on both sides of them stay, hence two spaces in the
    // result. The dotless ı becomes a plain I, so it counts as a letter to keep: 2 + 2 + 4 = 8.
    QTest::newRow("iban: Turkish letters pasted") << iban << false << ""
                                                  << "tr şü ıban"
                                                  << "TR  IBAN" << 8;
    // Typed keys pass the filter one at a time, so the upper-casing has to hold after every key
    // and not just for a whole paste.
    QTest::newRow("iban: typed in small letters") << iban << false << "tr12x"
                                                  << ""
                                                  << "TR12X" << 5;
    // A refused letter leaves the text and caret as they were, so the keys after it land in the
    // right place.
    QTest::newRow("money refuses letters") << money << false << "12a,5b"
                                           << ""
                                           << "12,5" << 4;
    QTest::newRow("money takes a signed grouped amount") << money << false << "-1.234,50"
                                                         << ""
                                                         << "-1.234,50" << 9;
    // 25 digits are typed and the last one, the 5, does not get in.
    QTest::newRow("money: the 25th character is refused") << money << false << "1234567890123456789012345"
                                                          << ""
                                                          << "123456789012345678901234" << 24;
    QTest::newRow("phone") << phone << false << "+90 (532) 1x2"
                           << ""
                           << "+90 (532) 12" << 12;
    // The x goes because it is no date character. The 1 after it would be allowed, but the field
    // already holds its ten characters.
    QTest::newRow("date") << date << false << "31.12.2025x1"
                          << ""
                          << "31.12.2025" << 10;
    // Asking for the number keyboard filters a plain text field as well. The trailing minus stays,
    // so characters are checked here and not the form of the number.
    QTest::newRow("text asked for numbers") << text << true << "12abc,5-"
                                            << ""
                                            << "12,5-" << 5;
    // The counterpart of the row above: the same kind without the number keyboard keeps letters,
    // spaces and signs.
    QTest::newRow("text keeps everything") << text << false << "a1 b-2"
                                           << ""
                                           << "a1 b-2" << 6;
}

void TestPanelTextField::typingAndPasting()
{
    QFETCH(int, kind);
    QFETCH(bool, numericKeyboard);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, cursor);

    PanelTextFieldOptions options;
    options.label = QStringLiteral("Alan");
    options.kind = PanelInputKind(kind);
    // Set just for the row that asks for it, so the other rows run with whatever keyboard the
    // field picks for their kind.
    if (numericKeyboard)
        options.keyboardType = PanelKeyboardType::number;
    FieldWindow host(std::move(options));
    QLineEdit *edit = host.field->lineEdit();
    // A failed QVERIFY returns from the test, which keeps the lines below from using a null
    // pointer.
    QVERIFY(edit);
    edit->setFocus();
    // Typing comes before pasting, and an empty column skips its step. The rows each fill one of
    // the two.
    if (!typed.isEmpty())
        QTest::keyClicks(edit, typed);
    if (!pasted.isEmpty())
        paste(edit, pasted);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->cursorPosition(), cursor);
    // The field's own text has to agree with what the inner line edit shows.
    QCOMPARE(host.field->text(), shown);
}

void TestPanelTextField::explicitFiltersReplaceTheKind()
{
    PanelTextFieldOptions options;
    options.kind = PanelInputKind::money;
    // Under the money filter "ab1" would come out as "1". "AB1" shows both that the kind's filter
    // did not run and that the given one did.
    options.inputFormatters = PanelInputFilters{upperCase()};
    FieldWindow host(std::move(options));
    QTest::keyClicks(host.field->lineEdit(), QStringLiteral("ab1"));
    QCOMPARE(host.field->text(), QStringLiteral("AB1")); // letters pass: the money filter is gone
}

void TestPanelTextField::listenersNeverSeeUnfilteredText()
{
    // Declared before the field's window, so the list the callback writes to by reference outlives
    // the field.
    QStringList changes;
    PanelTextFieldOptions options;
    options.kind = PanelInputKind::iban;
    options.onChanged = [&changes](const QString &text) { changes.append(text); };
    FieldWindow host(std::move(options));
    QStringList signalled;
    connect(host.field, &PanelTextField::textChanged, this, [&signalled](const QString &t) { signalled.append(t); });
    paste(host.field->lineEdit(), QStringLiteral("tr12 0001-0000"));
    // Exactly one entry, already filtered. Announcing the raw paste first and correcting it
    // afterwards would add a second one.
    QCOMPARE(changes, QStringList{QStringLiteral("TR12 00010000")});
    QCOMPARE(signalled, changes);
}

void TestPanelTextField::pastingInTheMiddleKeepsTheCaretAmongTheKept()
{
    PanelTextFieldOptions options;
    options.kind = PanelInputKind::money;
    FieldWindow host(std::move(options));
    QLineEdit *edit = host.field->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("1290"));
    // The caret stands between "12" and "90". Of "ab34" only "34" is kept, so the text becomes
    // "123490" and the caret moves by the two kept characters to 4, not by the four pasted ones to
    // 6.
    edit->setCursorPosition(2);
    paste(edit, QStringLiteral("ab34"));
    QCOMPARE(edit->text(), QStringLiteral("123490"));
    QCOMPARE(edit->cursorPosition(), 4);
}

void TestPanelTextField::obscuredFieldHasOneLine()
{
    PanelTextFieldOptions options;
    options.label = QStringLiteral("Şifre");
    options.obscureText = true;
    // Asks for three lines on purpose: hiding the text wins over the line count, and the field
    // falls back to a single-line input, the one with an echo mode.
    options.maxLines = 3;
    PanelTextField field(std::move(options));
    QVERIFY(field.lineEdit());
    QVERIFY(!field.textEdit());
    QCOMPARE(field.lines(), 1);
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
}

void TestPanelTextField::severalLinesGiveATextArea()
{
    PanelTextFieldOptions options;
    options.label = QStringLiteral("Not");
    options.maxLines = 3;
    FieldWindow host(std::move(options));
    QVERIFY(host.field->textEdit());
    QVERIFY(!host.field->lineEdit());
    // No keyboard was asked for. More than one line is enough to make it the multiline one.
    QCOMPARE(host.field->keyboardType(), PanelKeyboardType::multiline);
    host.field->textEdit()->setFocus();
    QTest::keyClicks(host.field->textEdit(), QStringLiteral("bir"));
    // In a text area Return is a line break and does not submit or move on, as it does in the
    // single-line fields further down.
    QTest::keyClick(host.field->textEdit(), Qt::Key_Return);
    QTest::keyClicks(host.field->textEdit(), QStringLiteral("iki"));
    QCOMPARE(host.field->text(), QStringLiteral("bir\niki"));
}

void TestPanelTextField::labelRequiredMarkHelperAndSuffix()
{
    PanelTextFieldOptions options;
    options.label = QStringLiteral("Tutar");
    options.hint = QStringLiteral("0,00");
    options.required = true;
    options.helperText = QStringLiteral("Virgülle yazın");
    options.suffixText = QStringLiteral("TL");
    options.kind = PanelInputKind::money;
    FieldWindow host(std::move(options));
    PanelTextField *field = host.field;
    QCOMPARE(field->findChild<QLabel *>(QStringLiteral("panelFieldLabel"))->text(), QStringLiteral("Tutar"));
    // The mark is a label of its own with a leading space, so the label text beside it stays
    // exactly as given.
    QCOMPARE(field->findChild<QLabel *>(QStringLiteral("panelFieldRequired"))->text(), QStringLiteral(" *"));
    QCOMPARE(field->findChild<QLabel *>(QStringLiteral("panelFieldHelper"))->text(), QStringLiteral("Virgülle yazın"));
    // For screen readers the star is spelled out in words and joined to the label.
    QCOMPARE(field->lineEdit()->accessibleName(), QStringLiteral("Tutar, zorunlu alan"));
    QCOMPARE(field->lineEdit()->placeholderText(), QStringLiteral("0,00"));
    // Not set above: it follows from the money kind.
    QCOMPARE(field->keyboardType(), PanelKeyboardType::number);
    auto *suffix = field->findChild<QLabel *>(QStringLiteral("panelFieldSuffix"));
    QVERIFY(suffix);
    QCOMPARE(suffix->text(), QStringLiteral("TL"));
    // The unit sits inside the input at its right end and the text stops before it.
    QVERIFY(suffix->geometry().right() < field->lineEdit()->width());
    QVERIFY(field->lineEdit()->textMargins().right() >= suffix->width());

    // Without the required option the mark is not created at all, rather than created and hidden,
    // and the accessible name is the bare label.
    PanelTextFieldOptions plain;
    plain.label = QStringLiteral("Ad");
    PanelTextField optional(std::move(plain));
    QVERIFY(!optional.findChild<QLabel *>(QStringLiteral("panelFieldRequired")));
    QCOMPARE(optional.lineEdit()->accessibleName(), QStringLiteral("Ad"));
}

void TestPanelTextField::enterMovesToTheNextField()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    PanelTextFieldOptions first;
    first.label = QStringLiteral("Ad");
    PanelTextFieldOptions second;
    second.label = QStringLiteral("Soyad");
    auto *a = new PanelTextField(std::move(first));
    auto *b = new PanelTextField(std::move(second));
    layout->addWidget(a);
    layout->addWidget(b);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks have to
    // wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    a->lineEdit()->setFocus();
    QTRY_VERIFY(a->lineEdit()->hasFocus());
    // Neither field has onSubmitted set, and this is the case in which Enter moves on. The next
    // test sets it and the focus stays.
    QTest::keyClick(a->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(b->lineEdit()->hasFocus());
}

void TestPanelTextField::enterSubmitsWithoutPressingTheDialogButton()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    QStringList submitted;
    PanelTextFieldOptions options;
    options.label = QStringLiteral("Ara");
    options.onSubmitted = [&submitted](const QString &text) { submitted.append(text); };
    auto *field = new PanelTextField(std::move(options));
    auto *button = new QPushButton(QStringLiteral("Tamam"));
    // A dialog clicks its default button when an Enter key reaches it. The count staying at 0
    // therefore shows that the field kept the key to itself.
    button->setDefault(true);
    int pressed = 0;
    connect(button, &QPushButton::clicked, this, [&pressed] { ++pressed; });
    layout->addWidget(field);
    layout->addWidget(button);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("cari"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(submitted, QStringList{QStringLiteral("cari")});
    QCOMPARE(pressed, 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(field->lineEdit()->hasFocus()); // submitting does not move on
}

void TestPanelTextField::responsiveFields_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("row");

    // 519 and 520 stand on either side of the switch, so moving it by a single pixel fails a row.
    QTest::newRow("519 px stacks") << 519 << false;
    QTest::newRow("520 px side by side") << 520 << true;
    QTest::newRow("900 px side by side") << 900 << true;
}

void TestPanelTextField::responsiveFields()
{
    QFETCH(int, width);
    QFETCH(bool, row);

    PanelTextFieldOptions a;
    a.label = QStringLiteral("IBAN");
    a.kind = PanelInputKind::iban;
    PanelTextFieldOptions b;
    b.label = QStringLiteral("Tutar");
    b.kind = PanelInputKind::money;
    auto *first = new PanelTextField(std::move(a));
    auto *second = new PanelTextField(std::move(b));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without margins the fields get the full window width, so the width in the table is the one
    // the switch is judged by.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *fields = new PanelResponsiveFields({first, second});
    layout->addWidget(fields);
    // The stretch takes the spare height, so the fields are not pulled apart and the gap between
    // them can be measured.
    layout->addStretch(1);
    window.resize(width, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(fields->inOneRow(), row);
    if (row) {
        QCOMPARE(first->y(), second->y());
        // QRect's right() is x + width - 1, hence the extra 1. At 520 px each field is 255 wide:
        // the first ends at 254, the second starts at 265, and 265 - 254 - 1 = 10.
        QCOMPARE(second->x() - first->geometry().right() - 1, 10);
        // Leaves a pixel for widths that do not halve evenly.
        QVERIFY(std::abs(first->width() - second->width()) <= 1);
    } else {
        QCOMPARE(first->x(), second->x());
        // bottom() is one less than y + height, just as right() is for x, so the 1 is taken off
        // here too.
        QCOMPARE(second->y() - first->geometry().bottom() - 1, 10);
        QCOMPARE(first->width(), width);
    }
}

void TestPanelTextField::responsiveFieldsWithFewChildren()
{
    PanelResponsiveFields none({});
    // An empty layout may hint a negative size, which expandedTo lifts to zero before the
    // comparison.
    QCOMPARE(none.sizeHint().expandedTo(QSize(0, 0)), QSize(0, 0));
    // With a maximum of zero the empty container takes no room in a surrounding layout.
    QCOMPARE(none.maximumSize(), QSize(0, 0));

    auto *only = new QLabel(QStringLiteral("tek"));
    PanelResponsiveFields one({only});
    // Well past the 520 px switch, so it is the lone child and not the width that keeps this from
    // being a row.
    one.resize(900, 100);
    one.show();
    QVERIFY(QTest::qWaitForWindowExposed(&one));
    QVERIFY(!one.inOneRow());
    QCOMPARE(only->width(), 900);
}

KORVANE_TEST_MAIN(TestPanelTextField)

} // namespace tst_paneltextfield
#include "tst_paneltextfield.moc"
