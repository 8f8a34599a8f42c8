// The simple frame as widgets: the header's breakpoints and menu, the company chooser, the
// body's cases and banner, the content area and the home.
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelTestSupport.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/simpleBody.h"
#include "layouts/panelPage/simpleCompanyChooser.h"
#include "layouts/panelPage/simpleHeader.h"
#include "layouts/panelPage/simpleHome.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tst_simpleframe {

using namespace korvane;
using namespace korvane::test;

namespace {

// Builds parts of the simple frame as real widgets and checks their sizes, texts, visible parts
// and reactions to clicks. Each test starts from its own PanelFixture, whose core holds the shared
// state: companies, current company, active module and loading flag. A test changes that state or
// the window size, then reads the widget at once, or through waitUntil where the result needs the
// event loop. Where a Host supplies the window, it is declared after the fixture and controllers,
// so the widgets are destroyed before the objects they were built with.
Json membership(const QString &id, const QString &shortName)
{
    Json entry = Json::object();
    Json company = Json::object();
    // An empty argument leaves its key out instead of storing an empty string. The chooser test
    // uses this to get one membership without an id and one without a name.
    if (!id.isEmpty())
        company["id"] = toStd(id);
    if (!shortName.isEmpty())
        company["shortName"] = toStd(shortName);
    entry["company"] = company;
    return entry;
}

// Finds the button by object name, so these tests depend on the header keeping the name
// simpleMainButton.
simple::ElidedButton *mainButton(const simple::PanelHeader *header)
{
    return namedPart<simple::ElidedButton>(header, QStringLiteral("simpleMainButton"));
}

// A window of the given size holding one frame part.
struct Host
{
    // Sets the size before anything is shown, so a held part meets its test width from the first
    // layout. The layout has the window as parent and is deleted with it.
    explicit Host(QSize size)
    {
        window.resize(size);
        layout = new QVBoxLayout(&window);
        // Without margins the held widget gets the full window width. A default margin would make
        // a 760 pixel window give the header less than 760 and move it to the narrow side of the
        // breakpoint.
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Puts the widget into the window, which becomes its parent and deletes it with the Host;
    // callers must not delete it themselves. The pointer comes back with its own type, so creation
    // and holding fit in one expression.
    template <typename T>
    T *hold(T *widget)
    {
        layout->addWidget(widget);
        window.show();
        // Lets the pending show and layout events run, so that callers can read sizes straight
        // after this call.
        QCoreApplication::processEvents();
        return widget;
    }
    QWidget window;
    QVBoxLayout *layout = nullptr;
};

// Reduces a menu to the data strings of its actions in menu order, with "-" for a separator, so
// that tests can check both presence and position.
QStringList actionValues(QMenu *menu)
{
    QStringList values;
    for (QAction *action : menu->actions())
        values << (action->isSeparator() ? QStringLiteral("-") : action->data().toString());
    return values;
}

} // namespace

class TestSimpleFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerAtWindowWidths_data();
    void headerAtWindowWidths();
    void mainButtonFollowsTheModuleAndOpensTheChooser();
    void companyEntryNeedsTwoMemberships();
    void chooserListsEveryMembership();
    void choosingACompanyClosesAndSwitches();
    void bodyCases();
    void bannerBelongsToItsModule();
    void contentAreaWidthAndPadding();
    void homeTextsAndSizes();
    void importWithoutTheRightKeepsTheHome();
};

// The rows sit on the edges of the two breakpoints: 759 is the last narrow width, 760 the first
// wide one, and 1120 is wide with a labelled mode switch as well.
void TestSimpleFrame::headerAtWindowWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("labelledSwitch");
    QTest::addColumn<QString>("mainLabel");

    QTest::newRow("759") << 759 << false << false << "BAŞLA";
    QTest::newRow("760") << 760 << true << false << "BAŞLA — Ben seni yönlendireceğim";
    QTest::newRow("1120") << 1120 << true << true << "BAŞLA — Ben seni yönlendireceğim";
}

// Checks that one width drives all parts of the header together: height, visible parts, switch
// label, main button text and menu content.
void TestSimpleFrame::headerAtWindowWidths()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    DarkLightController theme(f.storage);
    PanelUiModeController uiMode(f.storage);
    Host host(QSize(width, 700));
    auto *header = host.hold(new simple::PanelHeader(f.panel->core(), theme, uiMode, shell));

    QCOMPARE(header->isWide(), wide);
    QCOMPARE(header->height(), wide ? 74 : 66);
    auto *modeSwitch = header->findChild<PanelUiModeSwitch *>();
    QVERIFY(modeSwitch);
    // isVisibleTo asks whether the part would show if the header did, so the result does not
    // depend on the state of the window itself.
    QCOMPARE(namedPart<QLabel>(header, QStringLiteral("simpleProductWord"))->isVisibleTo(header), wide);
    QCOMPARE(modeSwitch->isVisibleTo(header), wide);
    // The badge's parent is checked rather than the badge, so the badge's own visibility does not
    // enter the result.
    QCOMPARE(header->findChild<OfflineSyncBadge *>()->parentWidget()->isVisibleTo(header), wide);
    QTEST(modeSwitch->showLabel(), "labelledSwitch");
    QTEST(mainButton(header)->fullText(), "mainLabel");
    QCOMPARE(namedPart<QAbstractButton>(header, QStringLiteral("simpleHomeButton"))->accessibleName(),
             QStringLiteral("Ana sayfa"));
    QCOMPARE(namedPart<QToolButton>(header, QStringLiteral("simpleMenuButton"))->toolTip(), QStringLiteral("Menü"));

    // No parent is passed, so the unique_ptr is the owner that deletes the menu.
    std::unique_ptr<QMenu> menu(header->buildMenu(nullptr));
    // Where the header has no switch of its own, the menu offers the mode change.
    QCOMPARE(actionValues(menu.get()).contains(QStringLiteral("ui_mode")), !wide);
    QCOMPARE(actionValues(menu.get()).contains(QStringLiteral("company")), false);
}

// The window is 700 wide, below the 760 breakpoint, so the short label is expected once a module
// is active: "BAŞKA İŞ" and not "BAŞKA BİR İŞ YAP".
void TestSimpleFrame::mainButtonFollowsTheModuleAndOpensTheChooser()
{
    PanelFixture f;
    // Not const, unlike in the other tests, because a hook is replaced below.
    PanelShell shell = panelShellFor(*f.panel);
    DarkLightController theme(f.storage);
    PanelUiModeController uiMode(f.storage);
    Host host(QSize(700, 700));
    auto *header = host.hold(new simple::PanelHeader(f.panel->core(), theme, uiMode, shell));
    simple::ElidedButton *main = mainButton(header);
    QCOMPARE(main->accessibleName(), QStringLiteral("Başla. Korvane size ne yapmak istediğinizi soracak."));
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    QCOMPARE(main->fullText(), QStringLiteral("BAŞKA İŞ"));
    QCOMPARE(main->accessibleName(), QStringLiteral("Başka bir işlem yap"));

    int opened = 0;
    // The hook is replaced after the header was built. The click reaches the counter only if the
    // header looks the hook up through this shell at click time instead of keeping an earlier
    // copy.
    shell.hooks.showSimpleActionChooser = [&](QWidget *) { ++opened; };
    main->click();
    QCOMPARE(opened, 1);
}

// The entry for changing the company depends on the number of memberships when buildMenu runs, so
// a new menu is built after each change of the list.
void TestSimpleFrame::companyEntryNeedsTwoMemberships()
{
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    DarkLightController theme(f.storage);
    PanelUiModeController uiMode(f.storage);
    Host host(QSize(1000, 700));
    auto *header = host.hold(new simple::PanelHeader(f.panel->core(), theme, uiMode, shell));

    f.core().companies.assign({membership(QStringLiteral("c1"), QStringLiteral("Ege Gıda"))});
    f.core().currentCompany.set(f.core().companies.get().front());
    std::unique_ptr<QMenu> one(header->buildMenu(nullptr));
    QVERIFY(!actionValues(one.get()).contains(QStringLiteral("company")));

    f.core().companies.append(membership(QStringLiteral("c2"), QStringLiteral("Marmara")));
    std::unique_ptr<QMenu> two(header->buildMenu(nullptr));
    // Index 1 places the entry directly after the first one. The header is 1000 wide here, so no
    // mode entry is in the menu either.
    QCOMPARE(actionValues(two.get()).at(1), QStringLiteral("company"));
    auto *entry = qobject_cast<QWidgetAction *>(two->actions().at(1));
    QVERIFY(entry);
    // The entry is drawn by a widget inside the action. The company name is therefore read from a
    // label in that widget, while the title is still available as the action's text.
    auto *subtitle = entry->defaultWidget()->findChild<QLabel *>(QStringLiteral("simpleMenuCompanyName"));
    QVERIFY(subtitle);
    QCOMPARE(subtitle->text(), QStringLiteral("Ege Gıda"));
    QCOMPARE(entry->text(), QStringLiteral("Firma değiştir"));
}

// Covers a complete membership, one without an id and one without a name. All three get a button
// in list order: the missing id disables its button, and the missing name falls back to "Firma".
void TestSimpleFrame::chooserListsEveryMembership()
{
    PanelFixture f;
    f.core().companies.assign({membership(QStringLiteral("c1"), QStringLiteral("Ege Gıda")),
                               membership(QString(), QStringLiteral("Kimliksiz Şube")),
                               membership(QStringLiteral("c3"), QString())});
    f.core().currentCompany.set(f.core().companies.get().front());
    simple::CompanyChooserDialog chooser(f.panel->core());
    const auto &buttons = chooser.buttons();
    QCOMPARE(buttons.size(), std::size_t(3));
    QCOMPARE(buttons[0]->accessibleName(), QStringLiteral("Ege Gıda"));
    QVERIFY(buttons[0]->isChecked());
    QVERIFY(buttons[0]->isEnabled());
    QCOMPARE(buttons[1]->accessibleName(), QStringLiteral("Kimliksiz Şube"));
    QVERIFY(!buttons[1]->isEnabled());
    QCOMPARE(buttons[2]->accessibleName(), QStringLiteral("Firma"));
    QVERIFY(!buttons[2]->isChecked());
    QVERIFY(buttons[2]->isEnabled());

    // While a switch runs nothing can be chosen.
    f.core().moduleLoading.set(true);
    // The chooser was built before the flag changed, so it has to follow the flag while it exists.
    // The buttons are asked for again instead of reusing the earlier reference.
    for (simple::CompanyButton *button : chooser.buttons())
        QVERIFY(!button->isEnabled());
}

// Follows a choice from the click to the end of the switch: the dialog goes away, the current
// company changes, access is read for the new company, and loading ends.
void TestSimpleFrame::choosingACompanyClosesAndSwitches()
{
    PanelFixture f;
    // Prepares the fixture's access answer before the click, since the switch reads access for the
    // new company.
    f.serveAccess(QStringLiteral("*"), Json::array());
    f.core().companies.assign({membership(QStringLiteral("c1"), QStringLiteral("Ege Gıda")),
                               membership(QStringLiteral("c2"), QStringLiteral("Marmara"))});
    f.core().currentCompany.set(f.core().companies.get().front());
    Host host(QSize(900, 700));
    host.window.show();
    auto *chooser = new simple::CompanyChooserDialog(f.panel->core(), &host.window);
    // The dialog deletes itself on close, so it must live on the heap and the raw pointer must not
    // be used after the click. The guard turns null on deletion, which is how the test sees that
    // the dialog closed.
    QPointer<simple::CompanyChooserDialog> guard(chooser);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->open();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    // Long names are cut after the second line.
    chooser->buttons()[1]->click();
    QVERIFY(waitUntil([&] { return guard.isNull(); }));
    QCOMPARE(f.core().currentCompanyId(), QStringLiteral("c2"));
    // Exactly one access read is expected for c2; a second one would make the count pass 1.
    QVERIFY(waitUntil([&] { return f.accessReads(QStringLiteral("c2")) == 1; }));
    QVERIFY(waitUntil([&] { return !f.core().moduleLoading.get(); }));
}

// Drives one body through its pages by changing only core state. The order matters, since each
// step builds on the company, module and loading flag left by the step before.
void TestSimpleFrame::bodyCases()
{
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    Host host(QSize(1000, 700));
    auto *body = host.hold(new simple::PanelBody(*f.panel, shell));
    // Fetched once and used after several page changes, so the body has to keep this same button
    // alive.
    auto *back = body->findChild<QPushButton *>(QStringLiteral("simpleBackButton"));

    // No company: the home alone, whatever module is asked for ...
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    // Both sides need the same static type for QCOMPARE, hence the casts to QWidget in the
    // comparisons below.
    QCOMPARE(body->shownPage(), body->findChild<QWidget *>(QStringLiteral("simpleHomeOnly")));
    // Showing the home does not rewrite the requested module; the key stays "stok".
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("stok"));
    // ... but the support tickets open, with the way back.
    f.core().activeModuleKey.set(QStringLiteral("destek"));
    QCOMPARE(body->shownPage(), static_cast<QWidget *>(body->columnPage()));
    QVERIFY(back->isVisibleTo(body));
    QCOMPARE(back->text(), QStringLiteral("ANA SAYFAYA DÖN"));
    QCOMPARE(back->accessibleName(), QStringLiteral("Ana sayfaya dön"));

    f.core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Ege")));
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    f.core().moduleLoading.set(true);
    QCOMPARE(body->shownPage(), static_cast<QWidget *>(body->loadingState()));
    // The dashboard stays on screen while a company switch loads.
    f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    QCOMPARE(body->shownPage(), static_cast<QWidget *>(body->columnPage()));
    QVERIFY(!back->isVisibleTo(body));
    // The dashboard has a screen for each frame, and the cast succeeds only for the simple one.
    QVERIFY(qobject_cast<simple::DashboardModule *>(body->activeModule()->screen()));
}

// A result is shown only while its own module is active. The "cari" result stays hidden on "stok"
// and appears when the active module changes to "cari".
void TestSimpleFrame::bannerBelongsToItsModule()
{
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    f.core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Ege")));
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    Host host(QSize(1000, 700));
    auto *body = host.hold(new simple::PanelBody(*f.panel, shell));
    QVERIFY(!body->banner());

    f.core().lastOperationModule.set(QStringLiteral("cari"));
    f.core().lastOperationTitle.set(QStringLiteral("Cari Oluşturuldu"));
    f.core().lastOperationText.set(QStringLiteral("Cari kartı kaydedildi."));
    QVERIFY(!body->banner()); // another module's result

    f.core().activeModuleKey.set(QStringLiteral("cari"));
    QPointer<PanelOperationResultBanner> banner = body->banner();
    QVERIFY(banner);
    // The height is part of the condition because a banner can count as visible while it still has
    // almost no height.
    QVERIFY(waitUntil([&] { return banner->isVisible() && banner->height() > 20; }));

    banner->closeButton()->click();
    QCOMPARE(f.core().lastOperationTitle.get(), QString());
    QCOMPARE(f.core().lastOperationText.get(), QString());
    QCOMPARE(f.core().lastOperationModule.get(), QString());
    // The body gives up the banner at once, but the widget is destroyed later, so only its
    // deletion is waited for.
    QVERIFY(!body->banner());
    QVERIFY(waitUntil([&] { return banner.isNull(); }));
}

// Padding follows the window width and the maximum body width follows the active module. At 699
// the padding is 12, and from 700 it is 18; the maximum is 1040 on the dashboard and 1540 in a
// module.
void TestSimpleFrame::contentAreaWidthAndPadding()
{
    PanelFixture f;
    const PanelShell shell = panelShellFor(*f.panel);
    f.core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Ege")));
    Host host(QSize(699, 700));
    auto *content = host.hold(new simple::PanelContent(*f.panel, shell));
    auto *body = content->findChild<simple::PanelBody *>();
    QCOMPARE(content->padding(), 12);
    QCOMPARE(body->maximumWidth(), 1040);
    host.window.resize(1800, 700);
    QVERIFY(waitUntil([&] { return content->padding() == 18; }));
    // A window of 1800 leaves more room than the body may take, so its real width stops at the
    // maximum of 1040.
    QCOMPARE(body->width(), 1040);
    f.core().activeModuleKey.set(QStringLiteral("stok"));
    QCOMPARE(body->maximumWidth(), 1540);
}

// Starts one pixel below both limits, 620 for the width and 720 for the height, and then resizes
// to exactly those values. Vertical padding goes from 8 to 28 and the headline from 30 to 38
// pixels.
void TestSimpleFrame::homeTextsAndSizes()
{
    PanelFixture f;
    f.core().profile.set(Json{{"user", Json{{"firstName", "Ayşe"}, {"lastName", "Kaya"}}}});
    Host host(QSize(619, 719));
    int opened = 0;
    auto *home =
        host.hold(new simple::DashboardModule(f.panel->core(), f.panel->sales(), [&opened](QWidget *) { ++opened; }));
    QLabel *company = namedPart<QLabel>(home, QStringLiteral("simpleHomeCompany"));
    QLabel *headline = namedPart<QLabel>(home, QStringLiteral("simpleHomeHeadline"));
    auto *start = namedPart<simple::StartTile>(home, QStringLiteral("simpleStartTile"));
    auto *importButton = namedPart<QPushButton>(home, QStringLiteral("simpleImportButton"));
    QCOMPARE(namedPart<QLabel>(home, QStringLiteral("simpleHomeGreeting"))->text(),
             QStringLiteral("Merhaba Ayşe Kaya"));
    // Without a company the headline follows the greeting.
    QVERIFY(!company->isVisibleTo(home));
    QCOMPARE(home->verticalPadding(), 8);
    QCOMPARE(headline->font().pixelSize(), 30);
    QCOMPARE(headline->text(), QStringLiteral("Sistemi öğrenmene gerek yok."));
    QCOMPARE(start->accessibleName(), QStringLiteral("Başla. Korvane sizi adım adım yönlendirecek."));
    QCOMPARE(importButton->text(), QStringLiteral("Eski Programdan Kayıtları Aktar"));
    QCOMPARE(importButton->height(), 58);

    // The company label must react to the state while the home is already shown, without the
    // module being built again.
    f.core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Ege Gıda")));
    QVERIFY(company->isVisibleTo(home));
    QCOMPARE(company->text(), QStringLiteral("Ege Gıda"));

    host.window.resize(620, 720);
    QVERIFY(waitUntil([&] { return home->verticalPadding() == 28; }));
    QCOMPARE(headline->font().pixelSize(), 38);

    start->click();
    QCOMPARE(opened, 1);
}

// The fixture is given no access answer here. The click has to end in a notice about the missing
// right, and the active module must stay "dashboard".
void TestSimpleFrame::importWithoutTheRightKeepsTheHome()
{
    PanelFixture f;
    f.core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Ege")));
    Host host(QSize(1000, 800));
    int opened = 0;
    auto *home =
        host.hold(new simple::DashboardModule(f.panel->core(), f.panel->sales(), [&opened](QWidget *) { ++opened; }));
    namedPart<QPushButton>(home, QStringLiteral("simpleImportButton"))->click();
    // The notice may arrive after the click returns, so the test waits for it before reading the
    // first one.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Yetkiniz Bulunmuyor"));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("dashboard"));
}

KORVANE_TEST_MAIN(TestSimpleFrame)

} // namespace tst_simpleframe
#include "tst_simpleframe.moc"
