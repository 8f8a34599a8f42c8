// The kit's line list: which line a button belongs to as lines come and go, the minimum that
// stays, and nothing coming or going while a save runs.

#include "layouts/panelPage/modules/kit/lineEditor.h"

#include "support/testEntry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_lineeditor {

using namespace korvane;

namespace {

struct TestLine
{
    QWidget *box = nullptr;
    QLineEdit *text = nullptr;
    QToolButton *remove = nullptr;
};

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

} // namespace

class TestLineEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeButtonsFollowTheMinimum_data();
    void removeButtonsFollowTheMinimum();
    void aButtonRemovesItsOwnLineAfterOthersWent();
    void nothingComesOrGoesWhileBusy();
};

void TestLineEditor::removeButtonsFollowTheMinimum_data()
{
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
    for (const TestLine &line : added)
        QCOMPARE(!line.remove->isHidden(), removable);
    QCOMPARE(list.remove(0), removable);
    QCOMPARE(list.count(), removable ? lines - 1 : lines);
    // What is left at the minimum cannot be removed, and says so by hiding its buttons.
    while (list.count() > minimum)
        QVERIFY(list.remove(0));
    QVERIFY(!list.remove(0));
    QCOMPARE(list.count(), minimum);
}

void TestLineEditor::aButtonRemovesItsOwnLineAfterOthersWent()
{
    LineList list(options(1));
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
    QCOMPARE(list.line(0), second.box);
    QVERIFY(second.remove->isHidden());
}

void TestLineEditor::nothingComesOrGoesWhileBusy()
{
    LineList list(options(1));
    QSignalSpy added(&list, &LineList::addRequested);
    appendLine(list, QStringLiteral("a"));
    const TestLine second = appendLine(list, QStringLiteral("b"));

    list.setBusy(true);
    QVERIFY(!list.addButton()->isEnabled());
    QVERIFY(!second.remove->isEnabled());
    Q_EMIT list.addButton()->clicked(); // as a press that was on its way
    QVERIFY(!list.remove(1));
    const TestLine late = appendLine(list, QStringLiteral("c")); // added by the dialog meanwhile
    QVERIFY(!late.remove->isEnabled());
    QCOMPARE(added.count(), 0);
    QCOMPARE(list.count(), 3);

    list.setBusy(false);
    QVERIFY(list.addButton()->isEnabled());
    QVERIFY(late.remove->isEnabled());
    list.addButton()->click();
    QCOMPARE(added.count(), 1);
    QVERIFY(list.remove(1));
}

KORVANE_TEST_MAIN(TestLineEditor)

} // namespace tst_lineeditor
#include "tst_lineeditor.moc"
