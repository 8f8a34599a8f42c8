// The kit's line list: which line a button belongs to as lines come and go, the minimum that
// stays, and nothing coming or going while a save runs.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"
#include "layouts/panelPage/modules/kit/lines/lineEditor.h"

#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_lineeditor {

using namespace korvane;

namespace {

// Plain pointers into one line of a LineList. The box is a child of the list, and the text and
// button are children of the box, so they must not be used once the line is removed and its
// widgets deleted.
struct TestLine
{
    QWidget *box = nullptr;
    QLineEdit *text = nullptr;
    QToolButton *remove = nullptr;
};

// Builds a line the way a dialog would and hands the list both the box and its remove button,
// which is how the list can tie a press to that line.
TestLine appendLine(LineList &list, const QString &text)
{
    TestLine line;
    line.box = new QWidget(&list);
    auto *row = new QHBoxLayout(line.box);
    line.text = new QLineEdit(text, line.box);
    line.remove = lineRemoveButton(QStringLiteral("Satırı Sil"), line.box);
    row->addWidget(line.text);
    row->addWidget(line.remove);
    list.append(line.box, line.remove);
    return line;
}

LineListOptions options(int minimum)
{
    LineListOptions options;
    options.heading = QStringLiteral("Satırlar");
    options.addName = QStringLiteral("testAddLine");
    options.minimum = minimum;
    return options;
}

// The order must match the inputs in fieldOptions: the product choice is input 0 and the amount
// input 1, and the list is read and written by these places.
enum Column { kProduct, kAmount };

// Finds the button by the object name that fieldOptions passes as removeName, so the two strings
// must stay equal.
QAbstractButton *namedRemove(const FieldLineList &list, int line)
{
    return list.line(line)->findChild<QAbstractButton *>(QStringLiteral("testRemove"));
}

// A line of a product choice and an amount the rules know as field 7.
FieldLinesOptions fieldOptions(bool dropUnoffered, int unchosenIndex)
{
    // The minimum of one line means a test needs at least two lines before a removal can succeed.
    // The two parameters set what a line does when its pick is no longer offered, and which entry
    // shows while nothing is picked.
    return {.list = options(1),
            .lineName = QStringLiteral("testLine"),
            .inputs = {{.kind = LineInput::Kind::Choice,
                        .name = "testProduct",
                        .label = QStringLiteral("Ürün"),
                        .unchosenIndex = unchosenIndex,
                        .dropUnoffered = dropUnoffered},
                       {.name = "testAmount",
                        .label = QStringLiteral("Tutar"),
                        .start = QStringLiteral("0"),
                        .ruleField = 7,
                        .figures = true}},
            .title = QStringLiteral("Satır %1"),
            .totalName = QStringLiteral("testTotal"),
            .removeName = QStringLiteral("testRemove")};
}

// The first entry has no value, so choosing it means no product. The value "p2" sits at index 2,
// which the pick test relies on.
const std::vector<FormChoice> kProducts = {{QStringLiteral("Serbest satır"), std::nullopt},
                                           {QStringLiteral("Masa"), QStringLiteral("p1")},
                                           {QStringLiteral("Sandalye"), QStringLiteral("p2")}};

} // namespace

class TestLineEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeButtonsFollowTheMinimum_data();
    void removeButtonsFollowTheMinimum();
    void aButtonRemovesItsOwnLineAfterOthersWent();
    void nothingComesOrGoesWhileBusy();
    void fieldLinesKeepAPickOverNewChoices_data();
    void fieldLinesKeepAPickOverNewChoices();
    void fieldLinesReadByPlaceAfterALineWent();
};

void TestLineEditor::removeButtonsFollowTheMinimum_data()
{
    // A line is removable when there are more lines than the minimum: 2 lines over 1 can lose one,
    // 2 lines over 2 cannot, and 1 line over 0 can.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("removable");
    QTest::newRow("one line that must stay") << 1 << 1 << false;
    QTest::newRow("two lines over a minimum of one") << 1 << 2 << true;
    QTest::newRow("two lines an entry needs") << 2 << 2 << false;
    QTest::newRow("three lines over a minimum of two") << 2 << 3 << true;
    QTest::newRow("a list that may be empty") << 0 << 1 << true;
}

void TestLineEditor::removeButtonsFollowTheMinimum()
{
    QFETCH(int, minimum);
    QFETCH(int, lines);
    QFETCH(bool, removable);
    LineList list(options(minimum));
    std::vector<TestLine> added;
    for (int i = 0; i < lines; ++i)
        added.push_back(appendLine(list, QString::number(i)));
    // The list is never shown in this test, so isVisible would be false for every button. isHidden
    // tells whether the button itself was hidden.
    for (const TestLine &line : added)
        QCOMPARE(!line.remove->isHidden(), removable);
    // The refusal must hold for a direct call too, not just through the hidden button. With 3
    // lines over a minimum of 2 the call succeeds and leaves 2; with 2 over 2 it returns false and
    // leaves 2.
    QCOMPARE(list.remove(0), removable);
    QCOMPARE(list.count(), removable ? lines - 1 : lines);
    // What is left at the minimum cannot be removed, and says so by hiding its buttons.
    while (list.count() > minimum)
        QVERIFY(list.remove(0));
    // With a minimum of 0 the list is empty by now, so this also checks that removing a place that
    // does not exist returns false.
    QVERIFY(!list.remove(0));
    QCOMPARE(list.count(), minimum);
}

void TestLineEditor::aButtonRemovesItsOwnLineAfterOthersWent()
{
    LineList list(options(1));
    // The signal carries the place the line had when it was removed. takeFirst empties the spy as
    // it reads, so each check below sees the signal of the latest click.
    QSignalSpy removed(&list, &LineList::removed);
    const TestLine first = appendLine(list, QStringLiteral("a"));
    const TestLine second = appendLine(list, QStringLiteral("b"));
    const TestLine third = appendLine(list, QStringLiteral("c"));
    QCOMPARE(list.indexOf(third.text), 2); // a child names its line

    first.remove->click();
    QCOMPARE(removed.takeFirst().at(0).toInt(), 0);
    // The third line now stands second: its button takes it, not the line that was second.
    third.remove->click();
    QCOMPARE(removed.takeFirst().at(0).toInt(), 1);
    QCOMPARE(list.count(), 1);
    // From a, b, c the first click leaves b, c and the second leaves b. That one line equals the
    // minimum, so its button must now be hidden.
    QCOMPARE(list.line(0), second.box);
    QVERIFY(second.remove->isHidden());
}

void TestLineEditor::nothingComesOrGoesWhileBusy()
{
    LineList list(options(1));
    QSignalSpy added(&list, &LineList::addRequested);
    appendLine(list, QStringLiteral("a"));
    // Two lines over a minimum of one would normally allow a removal, so the refusals below can
    // come only from the busy state.
    const TestLine second = appendLine(list, QStringLiteral("b"));

    list.setBusy(true);
    QVERIFY(!list.addButton()->isEnabled());
    QVERIFY(!second.remove->isEnabled());
    // A click() on a disabled button does nothing, so the signal is emitted directly to reach the
    // list's own handler, which must not pass the request on.
    Q_EMIT list.addButton()->clicked(); // as a press that was on its way
    QVERIFY(!list.remove(1));
    const TestLine late = appendLine(list, QStringLiteral("c")); // added by the dialog meanwhile
    QVERIFY(!late.remove->isEnabled());
    QCOMPARE(added.count(), 0);
    QCOMPARE(list.count(), 3);

    // Ending the busy state must also enable the button of the line that was added during it, not
    // just those that were there when it began.
    list.setBusy(false);
    QVERIFY(list.addButton()->isEnabled());
    QVERIFY(late.remove->isEnabled());
    list.addButton()->click();
    QCOMPARE(added.count(), 1);
    QVERIFY(list.remove(1));
}

void TestLineEditor::fieldLinesKeepAPickOverNewChoices_data()
{
    QTest::addColumn<bool>("dropUnoffered");
    QTest::addColumn<int>("unchosenIndex");
    QTest::addColumn<bool>("stillOffered");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("shown");
    // The shown index is the place in the new choices: "p2" is still at 2 when offered. When it is
    // gone, the line shows its unchosen index: 0 for the free entry, or -1, which in a QComboBox
    // means no current entry.
    QTest::newRow("still offered") << true << -1 << true << QStringLiteral("p2") << 2;
    // Here the stored value and the shown entry differ on purpose: chosen still answers "p2"
    // although the combo stands on the free entry.
    QTest::newRow("gone, kept as the line's, free entry shown") << false << 0 << false << QStringLiteral("p2") << 0;
    QTest::newRow("gone, dropped, nothing shown") << true << -1 << false << QString() << -1;
}

void TestLineEditor::fieldLinesKeepAPickOverNewChoices()
{
    QFETCH(bool, dropUnoffered);
    QFETCH(int, unchosenIndex);
    QFETCH(bool, stillOffered);
    QFETCH(QString, kept);
    QFETCH(int, shown);
    FieldLineList list(fieldOptions(dropUnoffered, unchosenIndex));
    // The choices are set before a line exists, so the line added next has to be filled from what
    // the list remembers.
    list.setChoices(kProduct, kProducts);
    list.addLine();
    auto *combo = qobject_cast<QComboBox *>(list.input(0, "testProduct"));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), unchosenIndex); // nothing picked yet
    QSignalSpy picked(&list, &FieldLineList::picked);
    // Moving the index in code does not count as a pick; the activated signal does. The count of
    // exactly one below would fail if both were reported.
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(list.chosen(0, kProduct), std::optional<QString>(QStringLiteral("p2")));

    // The products are read again: the chosen one may be among them or not.
    std::vector<FormChoice> fresh = {kProducts[0], kProducts[1]};
    if (stillOffered)
        fresh.push_back(kProducts[2]);
    // The same combo is refilled in place, so the pointer taken earlier stays in use for the check
    // after it.
    list.setChoices(kProduct, fresh);
    QCOMPARE(list.chosen(0, kProduct).value_or(QString()), kept);
    QCOMPARE(combo->currentIndex(), shown);
}

void TestLineEditor::fieldLinesReadByPlaceAfterALineWent()
{
    FieldLineList list(fieldOptions(false, 0));
    QSignalSpy edited(&list, &FieldLineList::figuresEdited);
    for (int i = 0; i < 3; ++i) {
        list.addLine();
        // The amounts 10, 20 and 30 name their lines, so after the first line goes, 20 must be
        // read at place 0 and 30 at place 1.
        list.setText(i, kAmount, QString::number((i + 1) * 10));
    }
    // One signal per setText: adding a line with its starting "0" must not be reported as an edit,
    // or the count would be above three.
    QCOMPARE(edited.count(), 3);
    namedRemove(list, 0)->click();

    QCOMPARE(list.count(), 2);
    QCOMPARE(list.text(0, kAmount), QStringLiteral("20"));
    QCOMPARE(list.text(1, kAmount), QStringLiteral("30"));
    QCOMPARE(list.inputFor(1, 7), list.input(1, kAmount)); // a refusal about line 2 focuses its amount
    QVERIFY(!list.inputFor(1, 3));                         // a field no line input answers for
    QVERIFY(!list.inputFor(2, 7));                         // a line that is gone
    // The titles count the lines as they stand now.
    QCOMPARE(list.line(1)->findChild<QLabel *>()->text(), QStringLiteral("Satır 2"));
    // The total is set by the line's present place, so place 1 is the line that was added third.
    list.setLineTotal(1, QStringLiteral("30,00"));
    QCOMPARE(list.line(1)->findChild<QLabel *>(QStringLiteral("testTotal"))->text(), QStringLiteral("30,00"));
}

KORVANE_TEST_MAIN(TestLineEditor)

} // namespace tst_lineeditor
#include "tst_lineeditor.moc"
