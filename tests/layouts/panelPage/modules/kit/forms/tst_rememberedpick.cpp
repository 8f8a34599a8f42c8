// A form's remembered picks: the user's pick is kept over a refill of its list while it is still
// offered, dropped as the dropdown's kind says when it is not, and a pick's follow-up sees it.

#include "core/observable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QTest>

namespace tst_rememberedpick {

using namespace korvane;

// Both tests drive a real combo box through pick() and stand in for a reread list with an
// Observable<int>: setting it to a new number tells the followed picks to refill.
class TestRememberedPick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickOverARefill_data();
    void pickOverARefill();
    void pickRunsItsFollowUp();
};

namespace {

// The shown text is the id in capitals, so a check can tell text from value: "b" is stored while
// "B" is displayed.
FormChoice choice(const char *id) { return FormChoice{QString::fromLatin1(id).toUpper(), QString::fromLatin1(id)}; }

const FormChoice kNone{QStringLiteral("Seçiniz"), std::nullopt};

// Plays the user's part. QComboBox does not emit activated when code sets the index, so the signal
// is sent by hand after the index has moved.
void pick(QComboBox &combo, const QString &value)
{
    const int index = combo.findData(value);
    QVERIFY(index >= 0);
    combo.setCurrentIndex(index);
    Q_EMIT combo.activated(index);
}

} // namespace

void TestRememberedPick::pickOverARefill_data()
{
    QTest::addColumn<bool>("withEntry");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("shown");

    const QStringList stillOffered{QStringLiteral("b"), QStringLiteral("c")};
    const QStringList gone{QStringLiteral("a"), QStringLiteral("c")};
    // In both "still offered" rows the new list is b, c, so the picked "b" moves from the last
    // place to the one before it. Keeping the index instead of the value would show "C".
    QTest::newRow("with a no-value entry, pick still offered") << true << stillOffered << "b"
                                                               << "B";
    QTest::newRow("with a no-value entry, pick gone: the entry") << true << gone << QString() << "Seçiniz";
    QTest::newRow("unchosen, pick still offered") << false << stillOffered << "b"
                                                  << "B";
    QTest::newRow("unchosen, pick gone: nothing shown") << false << gone << QString() << QString();
}

void TestRememberedPick::pickOverARefill()
{
    QFETCH(bool, withEntry);
    QFETCH(QStringList, after);
    QFETCH(QString, kept);
    QFETCH(QString, shown);

    QWidget form;
    auto *combo = new QComboBox(&form);
    Observable<int> list(0);
    std::vector<FormChoice> offered{choice("a"), choice("b")};
    if (withEntry)
        offered.insert(offered.begin(), kNone);
    std::optional<QString> value;

    auto *picks = new RememberedPicks(&form);
    // The choices come from a function that reads offered by reference, so a later refill sees
    // what the vector holds then, not what it held here.
    picks->add(
        combo, value, [&offered] { return offered; },
        withEntry ? RememberedPicks::Empty::Entry : RememberedPicks::Empty::None);
    picks->follow({&list});
    QCOMPARE(combo->count(), int(offered.size()));
    QVERIFY(!value);

    pick(*combo, QStringLiteral("b"));
    QCOMPARE(value, std::optional<QString>(QStringLiteral("b")));

    // The offer is rewritten before list.set(1) announces the change. In the other order the
    // refill would read the old choices.
    offered.clear();
    if (withEntry)
        offered.push_back(kNone);
    for (const QString &id : after)
        offered.push_back(choice(id.toLatin1().constData()));
    list.set(1);

    QCOMPARE(combo->count(), int(offered.size()));
    // A dropped pick leaves value without content, and value_or turns that into the empty string
    // the "gone" rows expect.
    QCOMPARE(value.value_or(QString()), kept);
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(formComboValue(combo).value_or(QString()), kept);
}

void TestRememberedPick::pickRunsItsFollowUp()
{
    QWidget form;
    auto *combo = new QComboBox(&form);
    Observable<int> list(0);
    std::optional<QString> value;
    QStringList seen;

    auto *picks = new RememberedPicks(&form);
    picks->add(
        combo, value,
        [] {
            return std::vector<FormChoice>{choice("a"), choice("b")};
        },
        RememberedPicks::Empty::None, [&] { seen << value.value_or(QStringLiteral("-")); });
    picks->follow({&list});
    // A refill is not a pick.
    list.set(1);
    QVERIFY(seen.isEmpty());

    // The follow-up reads value when it runs. It must find the new pick already stored, or seen
    // would start with "-" or lag one pick behind.
    pick(*combo, QStringLiteral("a"));
    pick(*combo, QStringLiteral("b"));
    QCOMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

KORVANE_TEST_MAIN(TestRememberedPick)

} // namespace tst_rememberedpick
#include "tst_rememberedpick.moc"
