// The shared system-operation views: tab chips that keep no choice of their own, the icon tile
// and the notice box in its two forms.
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include "colors/panelStyleSheet.h"
#include "support/testEntry.h"

#include <QPushButton>
#include <QTest>

namespace tst_screenpieces {

using namespace korvane;

// The pieces are built straight on the stack with no screen around them, so what the checks see
// comes from the constructor arguments and the clicks alone.
class TestScreenPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsInOrderWithTheSelectedChip_data();
    void tabsInOrderWithTheSelectedChip();
    void tabsHandOverEveryClick();
    void noticeForms_data();
    void noticeForms();
};

namespace {

// The order matters: the tests expect the labels in it and reach chips by index, 0 being
// "accounts" and 1 "transactions".
const ModuleTabList kTabs = {{QStringLiteral("accounts"), QStringLiteral("Hesaplar")},
                             {QStringLiteral("transactions"), QStringLiteral("Hareketler")},
                             {QStringLiteral("rules"), QStringLiteral("Kurallar")}};

} // namespace

void TestScreenPieces::tabsInOrderWithTheSelectedChip_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("shownSelected"); // "" when no chip is
    QTest::newRow("first") << QStringLiteral("accounts") << QStringLiteral("Hesaplar");
    QTest::newRow("last") << QStringLiteral("rules") << QStringLiteral("Kurallar");
    // An unknown key leaves every chip unchecked; the strip does not fall back to the first tab.
    QTest::newRow("key no tab has") << QStringLiteral("sms") << QString();
}

void TestScreenPieces::tabsInOrderWithTheSelectedChip()
{
    QFETCH(QString, selected);
    QFETCH(QString, shownSelected);
    // The callback is left empty because nothing is clicked in this test.
    ModuleTabStrip tabs(selected, kTabs, {});
    QStringList labels;
    QStringList checked;
    for (const QPushButton *chip : tabs.chips()) {
        labels.append(chip->text());
        // All checked chips are gathered, not just the first, so a second one checked by mistake
        // would fail the comparison.
        if (chip->isChecked())
            checked.append(chip->text());
    }
    QCOMPARE(labels, (QStringList{"Hesaplar", "Hareketler", "Kurallar"}));
    QCOMPARE(checked, shownSelected.isEmpty() ? QStringList() : QStringList{shownSelected});
    // No selected chip is read as an empty text, to match the empty column of the unknown key.
    QCOMPARE(tabs.selectedChip() ? tabs.selectedChip()->text() : QString(), shownSelected);
}

void TestScreenPieces::tabsHandOverEveryClick()
{
    QStringList chosen;
    // The callback writes to chosen by reference, so the list is declared before the strip and
    // outlives it.
    ModuleTabStrip tabs(QStringLiteral("accounts"), kTabs, [&chosen](const QString &key) { chosen.append(key); });
    tabs.chips()[1]->click();
    tabs.chips()[0]->click(); // the selected one as well
    QCOMPARE(chosen, (QStringList{"transactions", "accounts"}));
    // Until the screen builds it again, the selection stays where the screen put it.
    QVERIFY(!tabs.chips()[1]->isChecked());
    QVERIFY(tabs.chips()[0]->isChecked());
}

void TestScreenPieces::noticeForms_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QColor>("color");
    // fromRgba reads the value as alpha, red, green, blue and keeps the alpha, here FF for opaque.
    // QColor's comparison includes the alpha, so it has to agree as well.
    QTest::newRow("information") << false << QColor::fromRgba(0xFF3B82F6);
    QTest::newRow("warning") << true << QColor::fromRgba(panelTone::orange);
}

void TestScreenPieces::noticeForms()
{
    QFETCH(bool, warning);
    QFETCH(QColor, color);
    NoticeBox box(QStringLiteral("Yedekler şifreli saklanır."), warning);
    QCOMPARE(box.text(), QStringLiteral("Yedekler şifreli saklanır."));
    QCOMPARE(box.isWarning(), warning);
    QCOMPARE(box.kindColor(), color);
}

KORVANE_TEST_MAIN(TestScreenPieces)

} // namespace tst_screenpieces
#include "tst_screenpieces.moc"
