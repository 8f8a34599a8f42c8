// The wheel over a choice or a number field: it scrolls the page unless the field has the focus.
#include "components/panelComponent/widgets/wheelGuard.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tst_wheelguard {

using namespace korvane;

namespace {

// A tall page in a short scroll area, a choice and a number field at its top.
struct Page
{
    QScrollArea area;
    QWidget *content = new QWidget;
    QComboBox *choice = new QComboBox(content);
    QDoubleSpinBox *amount = new QDoubleSpinBox(content);
    QLineEdit *other = new QLineEdit(content);

    Page()
    {
        choice->addItems({QStringLiteral("Nakit"), QStringLiteral("Havale"), QStringLiteral("Kredi Kartı")});
        amount->setValue(10);
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(choice);
        layout->addWidget(amount);
        layout->addWidget(other);
        layout->addSpacing(2000);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
    }
    // One notch down over the middle of `target`.
    static void turnWheelOver(QWidget *target)
    {
        const QPointF local(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
};

} // namespace

class TestWheelGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installWheelGuard(*qApp); }
    void unfocusedFieldsScrollThePage();
    void focusedFieldsTakeTheWheel();
};

void TestWheelGuard::unfocusedFieldsScrollThePage()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    // Qt's own choices take the focus from a passing wheel; here only a click or Tab gives it.
    QCOMPARE(page.choice->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(page.amount->focusPolicy(), Qt::StrongFocus);
    page.other->setFocus();

    Page::turnWheelOver(page.choice);
    QCOMPARE(page.choice->currentIndex(), 0);
    const int scrolled = page.area.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    Page::turnWheelOver(page.amount);
    QCOMPARE(page.amount->value(), 10.0);
    QVERIFY(page.area.verticalScrollBar()->value() > scrolled);
}

void TestWheelGuard::focusedFieldsTakeTheWheel()
{
    Page page;
    QApplication::setActiveWindow(&page.area);
    QVERIFY(QTest::qWaitForWindowActive(&page.area));

    page.choice->setFocus();
    QVERIFY(page.choice->hasFocus());
    Page::turnWheelOver(page.choice);
    QCOMPARE(page.choice->currentIndex(), 1);

    page.amount->setFocus();
    QVERIFY(page.amount->hasFocus());
    Page::turnWheelOver(page.amount);
    QCOMPARE(page.amount->value(), 9.0);
    QCOMPARE(page.area.verticalScrollBar()->value(), 0);
}

KORVANE_TEST_MAIN(TestWheelGuard)

} // namespace tst_wheelguard
#include "tst_wheelguard.moc"
