// The base of the screens of several lists behind tabs: every tab's view made at once and kept,
// or only the shown tab's made when it shows; the strip's button form following the shown key;
// a block put between the strip and the views.
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QMap>
#include <QPointer>

namespace tst_moduletabsscreen {

using namespace korvane;
using namespace korvane::test;

namespace {

// Two tabs in the button form; a view is a label named after its tab, counted as it is made.
class DemoTabsScreen : public ModuleTabsScreen
{
public:
    // The button form and the choice of when views are made are both set before addTabs hands over
    // the pages, and the note follows once the tabs are in.
    DemoTabsScreen(WorkspaceCore &core, bool madeWhenShown, QWidget *parent)
        : ModuleTabsScreen(core, QStringLiteral("demoTabs"), true, parent)
    {
        std::vector<ModuleTabPage> pages;
        for (const QString &key : {QStringLiteral("first"), QStringLiteral("second")}) {
            // The maker runs after this loop has ended whenever a view is made on showing, so it
            // holds its own copy of key. The title is the key in capitals, "first" giving "FIRST",
            // so a check can tell a button's text from its key.
            ModuleTabPage page{key, key.toUpper(), [this, key] {
                                   // Counted on every call, so a view built twice shows as 2 even
                                   // when the second replaced the first.
                                   ++made[key];
                                   auto *view = new QLabel(key, this);
                                   view->setObjectName(QStringLiteral("demoView_") + key);
                                   return view;
                               }};
            // An empty icon will do, since no check here looks at the glyph.
            page.glyph = [](const QColor &) { return QIcon(); };
            pages.push_back(std::move(page));
        }
        // The second name is a prefix: the key is put after it, so the button of "first" is found
        // as "demoTab_first".
        useButtonTabs({QStringLiteral("demoTabBar"), QStringLiteral("demoTab_"), {}, 16, false});
        if (madeWhenShown)
            makeViewsWhenShown(true);
        // A click on a tab comes back through this callback into showKey, the same call the tests
        // make directly.
        addTabs(QStringLiteral("first"), std::move(pages), [this](const QString &key) { showKey(key); });
        note = new QLabel(QStringLiteral("Not"), this);
        addUnderTabs(note);
    }

    using ModuleTabsScreen::remakeShownView;
    using ModuleTabsScreen::showKey;

    // Runs of the maker by key. A key whose view was never made is missing rather than 0, which
    // matters when the whole map is compared.
    QMap<QString, int> made;
    QLabel *note = nullptr;
};

// The cast gives null for a chip of another class. Callers use the result at once, so this serves
// only screens in the button form.
ModuleTabButton *tabButton(const DemoTabsScreen &screen, const QString &key)
{
    return qobject_cast<ModuleTabButton *>(screen.tabs()->chip(key));
}

} // namespace

class TestModuleTabsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewsKeptOrMadeWhenShown_data();
    void viewsKeptOrMadeWhenShown();
    void buttonTabsFollowTheShownKey();
    void blockStandsBetweenTabsAndViews();
};

void TestModuleTabsScreen::viewsKeptOrMadeWhenShown_data()
{
    QTest::addColumn<bool>("madeWhenShown");
    QTest::newRow("kept") << false;
    QTest::newRow("made when shown") << true;
}

void TestModuleTabsScreen::viewsKeptOrMadeWhenShown()
{
    QFETCH(bool, madeWhenShown);
    ModuleTestFixture f;
    DemoTabsScreen screen(f.core(), madeWhenShown, &f.host);
    screen.show();
    // QPointer turns null when the widget is destroyed, which lets the wait further down see the
    // deletion itself.
    const QPointer<QWidget> first = screen.viewOf(QStringLiteral("first"));
    QVERIFY(first && first->isVisible());
    QCOMPARE(screen.viewOf(QStringLiteral("second")) != nullptr, !madeWhenShown);

    // A real click tests the whole way from button through callback to the shown view.
    tabButton(screen, QStringLiteral("second"))->click();
    QCOMPARE(screen.shownKey(), QStringLiteral("second"));
    QWidget *second = screen.viewOf(QStringLiteral("second"));
    QVERIFY(second && second->isVisible());
    QCOMPARE(first->isVisible(), false);
    // Kept views stay; a view made when shown goes once another tab shows.
    QCOMPARE(screen.viewOf(QStringLiteral("first")) != nullptr, !madeWhenShown);
    // viewOf already gives null here, but the widget may be destroyed only later, so the test
    // waits for the pointer to clear.
    if (madeWhenShown)
        QVERIFY(waitUntil([&] { return !first; }));

    // The same tab again changes nothing; a remade view is a new one.
    screen.showKey(QStringLiteral("second"));
    QCOMPARE(screen.viewOf(QStringLiteral("second")), second);
    // Both modes end at one each: kept views were made together, the others one by one as they
    // showed. The second showKey on the same tab added nothing.
    QCOMPARE(screen.made, (QMap<QString, int>{{"first", 1}, {"second", 1}}));
    if (madeWhenShown) {
        screen.remakeShownView();
        // The old pointer is only compared, not followed, as its view has been replaced.
        QVERIFY(screen.viewOf(QStringLiteral("second")) != second);
        QCOMPARE(screen.made.value(QStringLiteral("second")), 2);
    }
}

void TestModuleTabsScreen::buttonTabsFollowTheShownKey()
{
    ModuleTestFixture f;
    DemoTabsScreen screen(f.core(), true, &f.host);
    QCOMPARE(screen.tabs()->objectName(), QStringLiteral("demoTabBar"));
    QStringList names;
    // Name and text are joined as "name=text", so one list comparison covers order, object names
    // and labels.
    for (const QPushButton *chip : screen.tabs()->chips())
        names.append(chip->objectName() + u'=' + chip->text());
    QCOMPARE(names, (QStringList{"demoTab_first=FIRST", "demoTab_second=SECOND"}));
    QVERIFY(tabButton(screen, QStringLiteral("first"))->isSelected());
    QVERIFY(!tabButton(screen, QStringLiteral("second"))->isSelected());
    screen.showKey(QStringLiteral("second"));
    QVERIFY(!tabButton(screen, QStringLiteral("first"))->isSelected());
    QVERIFY(tabButton(screen, QStringLiteral("second"))->isSelected());
    QCOMPARE(screen.tabs()->selectedChip(), screen.tabs()->chip(QStringLiteral("second")));
}

void TestModuleTabsScreen::blockStandsBetweenTabsAndViews()
{
    ModuleTestFixture f;
    // Without a parent the screen is a window of its own, which the wait for exposure below relies
    // on.
    DemoTabsScreen screen(f.core(), true, nullptr);
    screen.resize(600, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QWidget *view = screen.viewOf(QStringLiteral("first"));
    // QRect's bottom is top + height - 1, so blocks that touch still pass: a strip at 0 with
    // height 40 ends at 39, and a note may start at 40.
    QVERIFY(screen.tabs()->geometry().bottom() < screen.note->geometry().top());
    QVERIFY(screen.note->geometry().bottom() < view->geometry().top());
}

KORVANE_TEST_MAIN(TestModuleTabsScreen)

} // namespace tst_moduletabsscreen
#include "tst_moduletabsscreen.moc"
