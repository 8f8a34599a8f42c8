// The filters of the panel text field's kinds: what they keep, where the caret ends up.
#include "components/panelComponent/rules/panelInputFilters.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_panelinputfilters {

using namespace korvane;

// Runs single edits of a text field through the filters of its kind and compares the resulting
// text and caret with the expected ones. kinds_data() lists the edits, each with the text and
// caret before it, those it would give unfiltered and those expected to show; Qt Test then calls
// kinds() once for each row. No state passes from row to row, so each edit must carry its own
// starting text.
class TestPanelInputFilters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
};

void TestPanelInputFilters::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("beforeCursor");
    QTest::addColumn<QString>("after"); // the text the edit would give
    QTest::addColumn<int>("afterCursor");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownCursor");

    // The kinds travel as int, which Qt's metatype system already knows; kinds() casts them back
    // to the enum.
    const int text = int(PanelInputKind::text);
    const int money = int(PanelInputKind::money);
    const int phone = int(PanelInputKind::phone);
    const int iban = int(PanelInputKind::iban);
    const int date = int(PanelInputKind::date);
    const QString full24 = QStringLiteral("123456789012345678901234");

    QTest::newRow("text keeps everything") << text << "" << 0 << "Ağaç & Şube" << 11 << "Ağaç & Şube" << 11;
    QTest::newRow("money refuses a letter") << money << "12" << 2 << "12a" << 3 << "12" << 2;
    QTest::newRow("money takes a signed grouped amount") << money << "" << 0 << "-1.234,50" << 9 << "-1.234,50" << 9;
    // The caret stood after "12ab34"; with the two letters gone, four characters remain before it,
    // hence 4.
    QTest::newRow("money: letters pasted in the middle, caret kept among the rest")
        << money << "1290" << 2 << "12ab3490" << 6 << "123490" << 4;
    QTest::newRow("money: the 25th character is refused")
        << money << full24 << 24 << full24 + "5" << 25 << full24 << 24;
    // Cutting the edited text at 24 would keep the 9 and lose the last digit. The whole edit is
    // undone instead, with the caret back at 3.
    QTest::newRow("money: the 25th in the middle is refused too")
        << money << full24 << 3 << full24.left(3) + "9" + full24.mid(3) << 4 << full24 << 3;
    QTest::newRow("money: a long paste is cut") << money << "" << 0 << full24 + "999" << 27 << full24 << 24;
    QTest::newRow("phone keeps + ( ) - and spaces")
        << phone << "" << 0 << "+90 (532) 000-00x" << 17 << "+90 (532) 000-00" << 16;
    QTest::newRow("iban pasted") << iban << "" << 0 << "tr12 0001-0000" << 14 << "TR12 00010000" << 13;
    QTest::newRow("iban: caret goes to the end after a middle edit")
        << iban << "TR1200" << 2 << "TR1x200" << 3 << "TR1X200" << 7;
    // ş and ü vanish but the blanks on both sides of them stay, so ten characters become eight,
    // with two blanks in a row.
    QTest::newRow("iban: Turkish letters removed, ı becomes I")
        << iban << "" << 0 << "tr şü ıban" << 10 << "TR  IBAN" << 8;
    QTest::newRow("iban: cut at 42, caret at the end")
        << iban << "" << 0 << QString(50, QLatin1Char('1')) << 50 << QString(42, QLatin1Char('1')) << 42;
    QTest::newRow("date keeps . - /") << date << "" << 0 << "31.12.2025x" << 11 << "31.12.2025" << 10;
    QTest::newRow("date cut at 10") << date << "" << 0 << "2025-12-31-01" << 13 << "2025-12-31" << 10;
}

void TestPanelInputFilters::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, before);
    QFETCH(int, beforeCursor);
    QFETCH(QString, after);
    QFETCH(int, afterCursor);
    QFETCH(QString, shown);
    QFETCH(int, shownCursor);

    const PanelEditValue out =
        panelApplyFilters(panelKindFilters(PanelInputKind(kind)), {before, beforeCursor}, {after, afterCursor});
    QCOMPARE(out.text, shown);
    QCOMPARE(out.cursor, shownCursor);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelInputFilters)

} // namespace tst_panelinputfilters
#include "tst_panelinputfilters.moc"
