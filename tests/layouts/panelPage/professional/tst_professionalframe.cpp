// The professional frame on screen: header and content area at the window widths where they
// change, the sidebar's filter and groups, and the context banner, against a real controller.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"
#include "cli/panelCli/moduleAreas.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"
#include "layouts/panelPage/profileDialogs/changePasswordDialog.h"
#include "layouts/panelPage/profileDialogs/profileDialog.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/professional/professionalFrame.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>

#include <functional>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_professionalframe {

using namespace korvane;
using namespace korvane::test;

namespace {

// Puts the real frame in a window of a given width. The fixture's controller feeds the frame,
// makeProfessionalFrame returns header and content separately, and a column layout stacks them as
// a page would. A test changes values on the fixture's core, lets the event loop turn and then
// reads the widgets back through the accessors below.
struct FrameHost
{
    // `adjust` may replace entries of the shell before the frame is built.
    explicit FrameHost(int width, const std::function<void(PanelShell &)> &adjust = {})
        : theme(f.storage), uiMode(f.storage), shell(panelShellFor(*f.panel))
    {
        // An empty std::function tests false, so hosts made with a width alone keep the shell as
        // panelShellFor built it.
        if (adjust)
            adjust(shell);
        // The company comes before the frame is built, so the first build already has c1 and full
        // permissions. Tests for the state without a company take it away again afterwards.
        f.useCompany(QStringLiteral("c1"), f.everyPermission());
        // Registered as the page registers it (signing out takes it out again).
        ControllerRegistry::instance().putUnowned(*f.panel);
        // Only the width matters to the tests; 760 is tall enough to leave the content 688 under
        // the 72 high header.
        window.resize(width, 760);
        // Without margins or spacing, header and content are exactly as wide as the window. The
        // widths named in the tests are therefore the widths the frame itself sees.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The quick command callback captures this and counts into quickOpened, so the host has to
        // stay at its address for as long as the frame may call it.
        PanelFrameContext context{*f.panel, f.panel->core(), uiMode, theme, shell, [this] { ++quickOpened; }, {}};
        parts = makeProfessionalFrame(context, &window);
        layout->addWidget(parts.header);
        layout->addWidget(parts.content, 1);
        window.show();
        // Delivers the show, resize and layout events, so geometry and visibility can be read as
        // soon as the constructor returns.
        QCoreApplication::processEvents();
    }
    // The registration goes with the workspace: a later clear must not close one already gone.
    ~FrameHost()
    {
        // Removes the registration only if it is this host's own. With two hosts alive at once, as
        // in accountMenuEntries, the one that goes first must not take out a controller registered
        // by the other, and after a sign-out there may be nothing left to remove.
        if (ControllerRegistry::instance().find<PanelController>() == f.panel.get())
            ControllerRegistry::instance().remove<PanelController>();
    }

    // The casts here and in header() are unchecked: they hold only while makeProfessionalFrame
    // puts a ProfessionalContent and a PanelHeader into the parts it returns.
    ProfessionalContent *content() const { return static_cast<ProfessionalContent *>(parts.content); }
    professional::PanelHeader *header() const { return static_cast<professional::PanelHeader *>(parts.header); }
    professional::PanelBody *body() const { return content()->body(); }
    // Searches the whole tree under the window by object name and gives null when there is no such
    // widget, so tests also use it to check that something is gone.
    QWidget *child(const char *name) const { return window.findChild<QWidget *>(QString::fromLatin1(name)); }

    // Lists the texts of the category headers in the order findChildren meets them, with hidden
    // ones included.
    QStringList categoryTitles() const
    {
        QStringList titles;
        // A header marked with the "deleted" property is passed over, since it can still be a
        // child of the window while it waits for its deletion. A header without the property gives
        // an invalid QVariant, which reads as false and is kept.
        for (auto *button : window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarCategory")))
            if (!button->property("deleted").toBool())
                titles << button->text();
        return titles;
    }

    // The order of these members matters. theme, uiMode and shell are built from f, so f comes
    // first; window comes after them, so on destruction its widgets go before the controllers they
    // were built on.
    WorkspaceFixture f;
    DarkLightController theme;
    PanelUiModeController uiMode;
    PanelShell shell;
    QWidget window;
    PanelFrameParts parts;
    int quickOpened = 0;
};

// Finds an open dialog by its type, since the tests hold no pointer to the dialogs that the frame
// opens. A dialog that exists but is hidden does not count, and null means none is showing.
template <typename T>
T *visibleTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Collects what a banner says, as a list that can be compared in one step. Labels without text,
// such as those that hold only a pixmap, are left out.
QStringList bannerTexts(QWidget *banner)
{
    QStringList texts;
    for (auto *label : banner->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// The colour an icon is drawn in: its most opaque pixel.
QColor inkOf(const QPixmap &pixmap)
{
    // In this format the colour channels are not multiplied by alpha, so a half-transparent edge
    // pixel is not read as a darker colour.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starting from alpha 0 with a strict comparison, the first pixel of the highest alpha wins. A
    // null or fully transparent pixmap never replaces the start value and comes out as opaque
    // black.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > best.alpha())
                best = c;
    // Alpha only served to choose the pixel; the result is made opaque so that it stands for a
    // plain colour.
    best.setAlpha(255);
    return best;
}

// Allows 6 steps per channel for rounding and antialiasing: 100 against 106 is near, 100 against
// 107 is not. Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

// Brings the widgets to rest after a change. The first pass runs queued calls, which may end in
// deleteLater; processEvents alone can leave those objects in place, so their deletion is sent
// explicitly. The last pass handles what the deletions posted, such as new layout requests.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// The tests build their own fixture, so what can leak from one to the next is application-wide:
// the controller registry, open dialogs and the theme. cleanup() deals with the first two; tests
// that switch the theme set it back to light themselves.
class TestProfessionalFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    // Qt Test runs this after every test function and every data row, also when a check failed and
    // the function returned early. The local host is already destroyed by then.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        // Dialogs are deleted later instead of at once because one may own another: a direct
        // delete could leave a dangling pointer further on in this list. settle() then carries the
        // deletions out before the next test looks for open dialogs.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(widget))
                widget->deleteLater();
        settle();
    }
    void widths_data();
    void widths();
    void filterWritesAtOnceAndShowsHiddenMatches();
    void collapsingOneRunLeavesTheOther();
    void bannerListsTheImpact();
    void accountMenuEntries();
    void accountMenuOpensTheDialogs_data();
    void accountMenuOpensTheDialogs();
    void accountMenuSignsOut();
    void accountMenuAsksBeforeLeavingEveryDevice();
    void bodyChoosesItsPage_data();
    void bodyChoosesItsPage();
    void resultBannerFollowsTheLastSuccess();
    void resultBannerCloseRemovesItAtOnce();
    void contextBannerPlacesExplain_data();
    void contextBannerPlacesExplain();
    void contextBannerImpact_data();
    void contextBannerImpact();
    void explainOpensTheContextHelp();
    void moduleBarWaitsForTheLoad();
    void companyCard_data();
    void companyCard();
    void accountMenuDrawsItsIconsAt18();
    void iconsFollowTheTheme_data();
    void iconsFollowTheTheme();
    void sidebarGroupsCarryTheirFields();
    void themedRowsDrawTheirTitleOnce_data();
    void themedRowsDrawTheirTitleOnce();
};

// The rows stand on both sides of each change: the wide header starts at 721, the sidebar at 930,
// the switch's label at 1121 and the broader sidebar at 1200. The 0 in sidebarWidth is not
// compared, as those rows have no sidebar.
void TestProfessionalFrame::widths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wideHeader");
    QTest::addColumn<bool>("labelled");
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<int>("sidebarWidth");
    QTest::newRow("720") << 720 << false << false << false << 0;
    QTest::newRow("721") << 721 << true << false << false << 0;
    QTest::newRow("929") << 929 << true << false << false << 0;
    QTest::newRow("930") << 930 << true << false << true << 255;
    QTest::newRow("1120") << 1120 << true << false << true << 255;
    QTest::newRow("1121") << 1121 << true << true << true << 255;
    QTest::newRow("1199") << 1199 << true << true << true << 255;
    QTest::newRow("1200") << 1200 << true << true << true << 290;
    QTest::newRow("1300") << 1300 << true << true << true << 290;
}

// Checks one window width against its row. Sidebar and module bar exclude each other, so one flag
// decides both.
void TestProfessionalFrame::widths()
{
    QFETCH(int, width);
    FrameHost host(width);
    // isVisibleTo asks whether the widget would show inside the header, so the answer depends on
    // the frame's own hiding and not on the state of the window.
    QTEST(host.child("professionalHeaderWide")->isVisibleTo(host.parts.header), "wideHeader");
    QTEST(host.child("professionalShortcuts")->isVisibleTo(host.parts.header), "wideHeader");
    QTEST(host.parts.header->findChild<PanelUiModeSwitch *>()->showLabel(), "labelled");
    QFETCH(bool, sidebar);
    QCOMPARE(host.content()->sidebar()->isVisibleTo(host.parts.content), sidebar);
    QCOMPARE(host.content()->moduleBar()->isVisibleTo(host.parts.content), !sidebar);
    if (sidebar)
        QTEST(host.content()->sidebar()->width(), "sidebarWidth");
    QCOMPARE(host.parts.header->height(), 72);
    if (sidebar) {
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A sidebar at 0
        // with width 255 has right 254; with the body at 267 the gap is 267 - 254 - 1 = 12.
        const int gap = host.content()->body()->geometry().left() - host.content()->sidebar()->geometry().right() - 1;
        QCOMPARE(gap, width >= 1200 ? 18 : 12);
    }
    // The width is part of the picture's name so that the rows do not overwrite each other.
    QVERIFY(saveTestPicture(&host.window, QStringLiteral("professional-%1").arg(width)));
}

// The module is made both a favourite and hidden, so one search shows two rules: a hidden module
// is found all the same, and the favourites group gives way to the matches.
void TestProfessionalFrame::filterWritesAtOnceAndShowsHiddenMatches()
{
    FrameHost host(1300);
    host.f.core().sidebarFavorites.assign({QStringLiteral("stok")});
    host.f.core().sidebarHidden.assign({QStringLiteral("stok")});
    settle();
    auto *search = host.window.findChild<QLineEdit *>(QStringLiteral("professionalSidebarSearch"));
    // Its leading search icon is drawn at the small-icon size the field asks its style for.
    QCOMPARE(search->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, search), 18);
    // The leading space and the capitals are deliberate input: the query is kept exactly as typed,
    // yet it still has to find the module with the key stok.
    QTest::keyClicks(search, QStringLiteral(" STOK"));
    // Compared before any turn of the event loop, so a field that wrote its text through a timer
    // or a queued call would fail here.
    QCOMPARE(host.f.core().sidebarSearchQuery.get(), QStringLiteral(" STOK"));
    settle();
    QVERIFY(!host.categoryTitles().join(u'|').contains(QStringLiteral("FAVORILER")));
    QStringList keys;
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
        keys << button->property("moduleKey").toString();
    QVERIFY(keys.contains(QStringLiteral("stok")));
    // The matches stand under their categories, each category once, the best match's first.
    QStringList titles = host.categoryTitles();
    // removeDuplicates() returns how many entries it dropped and changes the list, so the message
    // reads the titles anew to show the repeated one. When the check passes nothing was dropped,
    // and the first title below is still the sidebar's first.
    QVERIFY2(titles.removeDuplicates() == 0, qPrintable(host.categoryTitles().join(u'|')));
    QCOMPARE(titles.value(0), QStringLiteral("OPERASYON && ÜRETIM")); // "&&" draws one "&"
    QVERIFY(saveTestPicture(&host.window, QStringLiteral("professional-search-stok")));

    // A text that matches no module must bring up the empty state instead of a blank sidebar.
    search->setText(QStringLiteral("qwertz"));
    settle();
    QVERIFY(host.child("professionalSidebarEmpty"));
}

// Modules of one category can stand in several runs with the same title. Collapsing is stored by a
// key made of title and number, so closing "Finans & E-Belge_1" must leave another run of that
// title open.
void TestProfessionalFrame::collapsingOneRunLeavesTheOther()
{
    FrameHost host(1300);
    QToolButton *first = nullptr;
    // The title alone would not tell the runs apart, so the header is chosen by its collapseKey
    // property.
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarCategory")))
        if (button->property("collapseKey").toString() == QStringLiteral("Finans & E-Belge_1"))
            first = button;
    QVERIFY(first);
    QVERIFY(first->text().startsWith(QStringLiteral("FINANS && E-BELGE")));
    first->click();
    settle();
    // Exactly one stored key shows that the click touched neither the other run nor any other
    // category.
    QCOMPARE(host.f.core().collapsedSidebarCategories().size(), std::size_t(1));
    QCOMPARE(host.f.core().collapsedSidebarCategories().front(), QStringLiteral("Finans & E-Belge_1"));
    QStringList keys;
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
        keys << button->property("moduleKey").toString();
    QVERIFY(keys.contains(QStringLiteral("kontor"))); // the second finance run stays open
}

// Follows the context banner through a change of module: cari has three impact lines, each a label
// of its own, while the dashboard has no banner at all.
void TestProfessionalFrame::bannerListsTheImpact()
{
    FrameHost host(1300);
    host.f.core().activeModuleKey.set(QStringLiteral("cari"));
    settle();
    QStringList lines;
    for (auto *label : host.window.findChildren<QLabel *>(QStringLiteral("professionalImpactLine")))
        lines << label->text();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.front(), QStringLiteral("• Cari bakiye değişir."));
    QVERIFY(saveTestPicture(&host.window, QStringLiteral("professional-cari")));

    host.f.core().activeModuleKey.set(QStringLiteral("dashboard"));
    settle();
    // Looks for the widget's existence, not its visibility, so settle() must first have carried
    // out any pending deletion.
    QVERIFY(!host.child("professionalContextBanner"));
}

// Separators are written as "-", which lets one comparison cover the texts, their order and the
// grouping.
void TestProfessionalFrame::accountMenuEntries()
{
    FrameHost host(1300);
    QStringList entries;
    for (QAction *action : host.header()->accountMenu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"Profilim", "Şifre Değiştir", "-", "Tüm Cihazlardan Çıkış", "Bu Cihazdan Çıkış"}));
    // The menu is there on the narrow header too.
    FrameHost narrow(700);
    QVERIFY(narrow.window.findChild<QToolButton *>(QStringLiteral("professionalAccount"))
                ->isVisibleTo(narrow.parts.header));
}

// The row name is the menu's text; the value is the ending of the action's object name, as in
// professionalAccount_profile.
void TestProfessionalFrame::accountMenuOpensTheDialogs_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("Profilim") << "profile";
    QTest::newRow("Şifre Değiştir") << "password";
}

void TestProfessionalFrame::accountMenuOpensTheDialogs()
{
    QFETCH(QString, value);
    FrameHost host(1300);
    // Triggering the action directly runs the same handler as a choice in the menu, without having
    // to open a popup.
    host.window.findChild<QAction *>(QStringLiteral("professionalAccount_") + value)->trigger();
    QVERIFY(waitUntil([&] {
        return value == QLatin1String("profile") ? visibleTopLevel<ProfileDialog>() != nullptr
                                                 : visibleTopLevel<ChangePasswordDialog>() != nullptr;
    }));
    // The other dialog must stay closed, which would reveal two entries wired to the same handler.
    QVERIFY(value == QLatin1String("profile") ? !visibleTopLevel<ChangePasswordDialog>()
                                              : !visibleTopLevel<ProfileDialog>());
}

void TestProfessionalFrame::accountMenuSignsOut()
{
    FrameHost host(1300);
    // Without a listening test server the logout request could not be answered or counted, so this
    // is checked before anything else.
    QVERIFY(host.f.listening);
    // The stored value and the server's reply have to be in place before the trigger, because the
    // sign-out may read and send them at once.
    host.f.storage.put(kRefreshKey, QStringLiteral("ref-1"));
    host.f.server.on("POST", apiRoute(QStringLiteral("/auth/logout")), envelopeOk());
    host.window.findChild<QAction *>(QStringLiteral("professionalAccount_logout"))->trigger();
    // The reply travels through the event loop, so the test waits for the navigation instead of
    // checking right after the trigger.
    QVERIFY(waitUntil([&] { return !host.f.navigator.pages.isEmpty(); }));
    QCOMPARE(host.f.navigator.pages, QList<PageKind>{PageKind::Login});
    // One request and one page: a sign-out that ran twice would fail here or in the line above.
    QCOMPARE(host.f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout"))).size(), 1);
}

void TestProfessionalFrame::accountMenuAsksBeforeLeavingEveryDevice()
{
    FrameHost host(1300);
    // The refusal is queued before the trigger, so that it is ready when the question comes.
    host.f.confirmer.answers.push_back(false);
    host.window.findChild<QAction *>(QStringLiteral("professionalAccount_logout_all"))->trigger();
    QVERIFY(waitUntil([&] { return !host.f.confirmer.asked.isEmpty(); }));
    // The question has been asked by now; this extra turn gives a wrongly sent request or
    // navigation the chance to appear before the test checks that there is none.
    settle();
    QVERIFY(host.f.navigator.pages.isEmpty());
    QVERIFY(host.f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout-all"))).isEmpty());
}

// The rows set company, module and loading against each other. Loading replaces the page for stok
// but not for the dashboard. Without a company stok falls to the guard page, while destek and
// subqr still open in the column.
void TestProfessionalFrame::bodyChoosesItsPage_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("contextBanner");
    QTest::newRow("no company, stock: the dashboard alone") << false << "stok" << false << "guard" << false;
    QTest::newRow("no company, support tickets") << false << "destek" << false << "column" << true;
    QTest::newRow("no company, digital tool") << false << "subqr" << false << "column" << true;
    QTest::newRow("stock loading") << true << "stok" << true << "loading" << false;
    QTest::newRow("dashboard loading stays") << true << "dashboard" << true << "column" << false;
    QTest::newRow("stock") << true << "stok" << false << "column" << true;
    QTest::newRow("help centre: no banner") << true << "yardim" << false << "column" << false;
}

void TestProfessionalFrame::bodyChoosesItsPage()
{
    QFETCH(bool, company);
    QFETCH(QString, key);
    QFETCH(bool, loading);
    QFETCH(QString, page);
    QFETCH(bool, contextBanner);
    const QString identity = panelModuleScreenIdentity(QStringLiteral("dashboard"), PanelFrameKind::professional);
    // A plain label takes the place of the dashboard screen, so these rows do not depend on what
    // the real one loads. Capturing identity by reference is fine, as adjust runs only inside the
    // host's constructor.
    FrameHost host(1300, [&identity](PanelShell &shell) {
        shell.screens.setFactory(identity, [](const PanelModuleScreenContext &, QWidget *parent) -> QWidget * {
            auto *stand = new QLabel(QStringLiteral("Ana sayfa"), parent);
            stand->setObjectName(QStringLiteral("testDashboard"));
            return stand;
        });
    });
    // An empty object means that no company is chosen. It is set on the finished frame, so the
    // body has to react to the change and not just start out right.
    if (!company)
        host.f.core().currentCompany.set(Json::object());
    host.f.core().moduleLoading.set(loading);
    host.f.core().activeModuleKey.set(key);
    settle();
    professional::PanelBody *body = host.body();
    // The data rows can only name a page, because the widgets exist only once the host is built;
    // this table turns the name into the widget.
    QHash<QString, QWidget *> pages;
    pages.insert(QStringLiteral("guard"), body->guardPage());
    pages.insert(QStringLiteral("loading"), body->loadingState());
    pages.insert(QStringLiteral("column"), body->columnPage());
    QCOMPARE(body->shownPage(), pages.value(page));
    // The banner may be missing or merely hidden; both count as not shown.
    QCOMPARE(body->contextBanner() != nullptr && body->contextBanner()->isVisibleTo(body), contextBanner);
    QCOMPARE(host.f.core().activeModuleKey.get(), key); // the guard never takes the key
    // The guard's screen may exist only while the guard page is the one shown.
    QCOMPARE(body->guardScreen() != nullptr, page == QLatin1String("guard"));
    if (page == QLatin1String("loading")) {
        const QStringList texts = bannerTexts(body->loadingState());
        QVERIFY(texts.contains(QStringLiteral("Modül yükleniyor")));
        QVERIFY(texts.contains(QStringLiteral("Güncel firma verileri hazırlanıyor.")));
    }
}

// Walks the result banner through its life: first message, repeated message, replacement, leaving
// the module and coming back.
void TestProfessionalFrame::resultBannerFollowsTheLastSuccess()
{
    FrameHost host(1300);
    PanelController &panel = *host.f.panel;
    panel.core().activeModuleKey.set(QStringLiteral("cari"));
    professional::ResultBannerSwitcher *banners = host.body()->resultBanners();

    // The first banner comes without an animation.
    panel.core().showSuccess(QStringLiteral("Kayıt Tamam"), QStringLiteral("Cari eklendi."));
    settle();
    QCOMPARE(banners->bannerCount(), 1);
    QVERIFY(!banners->animating());
    QVERIFY(banners->isVisibleTo(&host.window));
    PanelOperationResultBanner *first = banners->banner();
    QCOMPARE(bannerTexts(first), (QStringList{"Kayıt Tamam", "Cari eklendi."}));

    // The same texts again leave it as it is.
    panel.core().showSuccess(QStringLiteral("Kayıt Tamam"), QStringLiteral("Cari eklendi."));
    settle();
    // The same pointer proves that the banner was kept, not rebuilt with equal texts.
    QCOMPARE(banners->banner(), first);
    QVERIFY(!banners->animating());

    // Other texts take its place through the animation, and no mix of old and new shows.
    panel.core().showSuccess(QStringLiteral("Tahsilat Tamam"), QStringLiteral("Tahsilat kaydedildi."));
    // A single pass and no settle(): the test has to look while the animation is still running.
    QCoreApplication::processEvents();
    QVERIFY(banners->animating());
    // During the change the outgoing and the incoming banner exist side by side. Each must carry
    // the title and text of one message, never the title of one with the text of the other.
    QCOMPARE(banners->bannerCount(), 2);
    for (auto *shown : banners->findChildren<PanelOperationResultBanner *>()) {
        const QStringList texts = bannerTexts(shown);
        QVERIFY2(texts == (QStringList{"Kayıt Tamam", "Cari eklendi."})
                     || texts == (QStringList{"Tahsilat Tamam", "Tahsilat kaydedildi."}),
                 qPrintable(texts.join(u'|')));
    }
    QVERIFY(waitUntil([&] { return !banners->animating(); }));
    QCOMPARE(banners->bannerCount(), 1);
    QCOMPARE(bannerTexts(banners->banner()), (QStringList{"Tahsilat Tamam", "Tahsilat kaydedildi."}));

    // It belongs to its module.
    panel.core().activeModuleKey.set(QStringLiteral("stok"));
    settle();
    // Leaving the module removes the banner but not the stored result, which is why it is back
    // after the return to cari, and without an animation.
    QCOMPARE(banners->bannerCount(), 0);
    panel.core().activeModuleKey.set(QStringLiteral("cari"));
    settle();
    QCOMPARE(banners->bannerCount(), 1);
    QVERIFY(!banners->animating());
}

void TestProfessionalFrame::resultBannerCloseRemovesItAtOnce()
{
    FrameHost host(1300);
    PanelController &panel = *host.f.panel;
    panel.core().activeModuleKey.set(QStringLiteral("cari"));
    panel.core().showSuccess(QStringLiteral("Kayıt Tamam"), QStringLiteral("Cari eklendi."));
    settle();
    professional::ResultBannerSwitcher *banners = host.body()->resultBanners();
    QVERIFY(banners->banner());
    QVERIFY(saveTestPicture(&host.window, QStringLiteral("professional-result-banner")));
    // click() runs the connected handlers before it returns, so the checks that follow see the
    // state the close button leaves directly.
    banners->banner()->closeButton()->click();
    // No turn of the event loop in between.
    QCOMPARE(banners->bannerCount(), 0);
    QVERIFY(!banners->isVisibleTo(&host.window));
    // Title, text and module have to be emptied together with the banner; a result left in the
    // core could bring it back at the next refresh.
    QVERIFY(panel.core().lastOperationTitle.get().isEmpty());
    QVERIFY(panel.core().lastOperationText.get().isEmpty());
    QVERIFY(panel.core().lastOperationModule.get().isEmpty());
    // Lets pending deletions finish while the host is still alive.
    settle();
}

// The change lies between 619 and 620, measured on the banner's own width and not the window's.
void TestProfessionalFrame::contextBannerPlacesExplain_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");
    QTest::newRow("619 under") << 619 << false;
    QTest::newRow("620 beside") << 620 << true;
    QTest::newRow("900 beside") << 900 << true;
}

// The banner is built without the frame, so its width can be set to the pixel instead of following
// from the window, sidebar and margins.
void TestProfessionalFrame::contextBannerPlacesExplain()
{
    QFETCH(int, width);
    QFETCH(bool, beside);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), f.everyPermission());
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    professional::PanelContextHelpBanner banner(f.panel->core());
    banner.resize(width, 200);
    banner.show();
    // The height is asked for only after the banner is shown at its width, when its layout is in
    // effect. heightForWidth() gives -1 if the layout does not depend on width, and then the size
    // hint is used.
    banner.resize(width, banner.heightForWidth(width) > 0 ? banner.heightForWidth(width) : banner.sizeHint().height());
    QCoreApplication::processEvents();
    QCOMPARE(banner.sideBySide(), beside);
    const QToolButton *explain = banner.findChild<QToolButton *>(QStringLiteral("professionalContextExplain"));
    // Button and heading may sit in different parent widgets, so both rectangles are mapped into
    // the banner's coordinates before they are compared.
    const QRect button(explain->mapTo(&banner, QPoint(0, 0)), explain->size());
    const QLabel *heading = banner.findChild<QLabel *>(QStringLiteral("professionalImpactHeading"));
    QVERIFY(heading);
    const QRect text = QRect(heading->mapTo(&banner, QPoint(0, 0)), heading->size());
    if (beside) {
        QVERIFY(button.left() > text.left());
        QVERIFY(button.top() < text.top()); // at the top, beside the block
    } else {
        QVERIFY(button.top() > text.bottom()); // under the block
    }
    QVERIFY(saveTestPicture(&banner, QStringLiteral("context-banner-%1").arg(width)));
}

// Three impact lines come as bullets, a single one as a plain sentence, and a module without
// impact has no heading either.
void TestProfessionalFrame::contextBannerImpact_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("lines");
    QTest::newRow("cari: three bullets") << "cari" << true << 3;
    QTest::newRow("stok: the sentence") << "stok" << true << 1;
    QTest::newRow("avans: the sentence") << "avans" << true << 1;
    QTest::newRow("prim: the sentence") << "prim" << true << 1;
    QTest::newRow("destek: no impact") << "destek" << false << 0;
}

void TestProfessionalFrame::contextBannerImpact()
{
    QFETCH(QString, key);
    QFETCH(bool, heading);
    QFETCH(int, lines);
    FrameHost host(1300);
    host.f.core().activeModuleKey.set(key);
    settle();
    professional::PanelContextHelpBanner *banner = host.body()->contextBanner();
    // The banner itself must be there in every row, also for destek, where only the impact block
    // is missing.
    QVERIFY(banner);
    QCOMPARE(banner->findChild<QLabel *>(QStringLiteral("professionalImpactHeading")) != nullptr, heading);
    const QList<QLabel *> shown = banner->findChildren<QLabel *>(QStringLiteral("professionalImpactLine"));
    QCOMPARE(shown.size(), lines);
    if (lines == 1)
        QCOMPARE(shown.front()->text(), host.f.core().activeModuleImpactText()); // no "• "
    // Bullets belong to lists only: with three lines each must start with one, with a single line
    // it must not. For destek the list is empty and the loop does nothing.
    for (QLabel *line : shown)
        QCOMPARE(line->text().startsWith(QStringLiteral("• ")), lines > 1);
    const QLabel *desc = banner->findChild<QLabel *>(QStringLiteral("professionalContextDesc"));
    QVERIFY(desc);
    QCOMPARE(desc->text(), toQString(jsonText(jsonMember(host.f.core().activeModuleData(), "desc"))));
}

void TestProfessionalFrame::explainOpensTheContextHelp()
{
    FrameHost host(1300);
    host.f.core().activeModuleKey.set(QStringLiteral("cari"));
    settle();
    // Fetched only after settle(), because the banner has to belong to the newly chosen module.
    auto *explain =
        host.body()->contextBanner()->findChild<QToolButton *>(QStringLiteral("professionalContextExplain"));
    QCOMPARE(explain->text(), QStringLiteral("Açıkla"));
    explain->click();
    QVERIFY(waitUntil([] { return visibleTopLevel<ContextHelpDialog>() != nullptr; }));
}

// At 900 the window is below the sidebar's 930, so the module bar and its drop-down are in use.
void TestProfessionalFrame::moduleBarWaitsForTheLoad()
{
    FrameHost host(900);
    auto *choice = host.window.findChild<QComboBox *>(QStringLiteral("professionalModuleChoice"));
    QVERIFY(choice->isVisibleTo(&host.window));
    QVERIFY(choice->isEnabled());
    QCOMPARE(choice->currentData().toString(), host.f.core().activeModuleKey.get());
    host.f.core().moduleLoading.set(true);
    // No event loop turn comes in between: the drop-down has to be locked in the same call that
    // sets moduleLoading, or a second choice could slip in during a load.
    QVERIFY(!choice->isEnabled());
    host.f.core().moduleLoading.set(false);
    QVERIFY(choice->isEnabled());

    // Only a module that is not live yet carries the clock after its title (every module of
    // today's catalogue is live); the title stays the module's own.
    for (const Json &entry : host.f.core().mobileMenuModules()) {
        // findData() returns -1 for a key that is not in the list, so this also checks that the
        // bar offers every module of the mobile menu.
        const int row = choice->findData(QString::fromStdString(entry.value("key", std::string())));
        QVERIFY(row >= 0);
        const bool live = professional::moduleEntryLive(entry);
        // A row without a clock has no data under this role, and an invalid QVariant converts to a
        // null icon. Null therefore has to go with live.
        const auto clock = choice->itemData(row, professional::PanelMobileModuleBar::kClockRole).value<QIcon>();
        QCOMPARE(clock.isNull(), live);
        QCOMPARE(choice->itemText(row), QString::fromStdString(entry.value("title", std::string())));
    }
}

void TestProfessionalFrame::companyCard_data()
{
    QTest::addColumn<int>("memberships");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one company: its name") << 1 << false << false << true;
    QTest::newRow("two companies: a drop-down") << 2 << false << true << true;
    QTest::newRow("switch loading: disabled") << 2 << true << true << false;
}

// The number of memberships decides between a plain name and a drop-down, and loading only locks
// the drop-down. The last part takes the company away from the same frame.
void TestProfessionalFrame::companyCard()
{
    QFETCH(int, memberships);
    QFETCH(bool, loading);
    QFETCH(bool, dropDown);
    QFETCH(bool, enabled);
    FrameHost host(1300);
    std::vector<Json> companies;
    // The ids run from c1 upwards, so the first entry is the company the host has already chosen;
    // that is why the drop-down must stand on c1.
    for (int i = 1; i <= memberships; ++i)
        companies.push_back(
            Json{{"company", {{"id", "c" + std::to_string(i)}, {"shortName", "Firma " + std::to_string(i)}}}});
    host.f.core().companies.assign(companies);
    host.f.core().moduleLoading.set(loading);
    settle();
    auto *choice = host.window.findChild<QComboBox *>(QStringLiteral("professionalCompanySwitch"));
    QCOMPARE(choice != nullptr, dropDown);
    if (choice) {
        QCOMPARE(choice->isEnabled(), enabled);
        QCOMPARE(choice->count(), memberships);
        QCOMPARE(choice->currentData().toString(), QStringLiteral("c1"));
    }
    QCOMPARE(host.window.findChild<QLabel *>(QStringLiteral("professionalCompanyChip"))->text(),
             QStringLiteral("AKTİF"));

    // Without a company: no card and no quick command button, the rest stays.
    host.f.core().currentCompany.set(Json::object());
    settle();
    // The card has to be gone altogether, while the quick command button below still exists and is
    // only hidden.
    QVERIFY(!host.window.findChild<QWidget *>(QStringLiteral("professionalCompanyCard")));
    QVERIFY(!host.child("professionalSidebarQuick")->isVisibleTo(&host.window));
    QVERIFY(host.child("professionalSidebarSearch")->isVisibleTo(&host.window));
    QVERIFY(host.child("professionalSidebarCustomise")->isVisibleTo(&host.window));
}

void TestProfessionalFrame::accountMenuDrawsItsIconsAt18()
{
    FrameHost host(1300);
    QMenu *menu = host.header()->accountMenu();
    // The menu draws item icons at the small-icon size it asks its style for, without a widget.
    QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize), 18);
    // The menu is never opened here, so polishing and sizing are forced by hand; otherwise the
    // action geometries would not be laid out yet.
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction *action : menu->actions()) {
        // A separator takes 16 pixels and an entry 48, whatever the text or icon.
        QCOMPARE(menu->actionGeometry(action).height(), action->isSeparator() ? 16 : 48);
        if (!action->isSeparator())
            QVERIFY(!action->icon().isNull());
    }
}

// Four parts in both directions give eight rows. Both directions are needed, since a part that
// always drew in one theme's colour would pass in one of them.
void TestProfessionalFrame::iconsFollowTheTheme_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("toDark");
    for (const char *part : {"sidebar entry", "module bar item", "header quick command", "account menu entry"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, light to dark").arg(QLatin1String(part))))
            << QString::fromLatin1(part) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, dark to light").arg(QLatin1String(part))))
            << QString::fromLatin1(part) << false;
    }
}

// Icons drawn as pixmaps keep the colour of the theme they were made in unless the part redraws
// them: after a switch they must read in the new theme's colour.
void TestProfessionalFrame::iconsFollowTheTheme()
{
    QFETCH(QString, part);
    QFETCH(bool, toDark);
    // The frame is built under the opposite theme, so that the later switch is a real change for
    // it.
    applyTheme(*qApp, themeFor(!toDark));
    // The module bar exists only below 930, the sidebar only from there on, so the part decides
    // the width.
    FrameHost host(part == QLatin1String("module bar item") ? 800 : 1300);
    settle();
    // Looks the widget up anew at each call, because a theme switch may replace rows and a pointer
    // kept from before could be stale.
    auto ink = [&]() -> QColor {
        if (part == QLatin1String("sidebar entry")) {
            for (auto *button : host.window.findChildren<professional::PanelSidebarButton *>())
                if (button->property("moduleKey").toString() == QLatin1String("stok")
                    && button->isVisibleTo(&host.window))
                    return inkOf(button->findChild<QLabel *>()->pixmap());
            return {};
        }
        if (part == QLatin1String("module bar item")) {
            QComboBox *choice = host.content()->moduleBar()->choice();
            return inkOf(choice->itemIcon(choice->findData(QStringLiteral("stok"))).pixmap(17, 17));
        }
        if (part == QLatin1String("header quick command"))
            return inkOf(host.window.findChild<QToolButton *>(QStringLiteral("professionalQuickCommand"))
                             ->icon()
                             .pixmap(22, 22));
        return inkOf(
            host.window.findChild<QAction *>(QStringLiteral("professionalAccount_profile"))->icon().pixmap(18, 18));
    };
    const bool menuEntry = part == QLatin1String("account menu entry");
    // Also worked out at each call, as the colour comes from the window's current theme. Account
    // menu entries use the primary text colour, the other three parts the secondary one.
    auto expected = [&] {
        return menuEntry ? ThemaColor::textPrimary(&host.window) : ThemaColor::textSecondary(&host.window);
    };
    QVERIFY(near(ink(), expected()));
    // Kept so that the last check can show the ink really changed; matching the expected colour
    // would prove little if both themes gave the same one.
    const QColor before = ink();
    applyTheme(*qApp, themeFor(toDark));
    settle();
    QCOMPARE(ThemaColor::isDark(&host.window), toDark);
    // New rows are shown by a queued call: wait for them, no longer than the helper allows.
    waitUntil([&] { return near(ink(), expected()); });
    // Checks once more after the wait, so that a timeout fails with both colours in the message.
    QVERIFY2(near(ink(), expected()), qPrintable(ink().name() + QStringLiteral(" != ") + expected().name()));
    QVERIFY(!near(ink(), before));
    host.window.hide();
    // The theme belongs to the whole application, so it goes back to light for the tests that
    // follow.
    applyTheme(*qApp, themeFor(false));
}

// Checks the fields of the group widgets themselves. With one favourite saved, the favourites
// group comes first and the categories follow.
void TestProfessionalFrame::sidebarGroupsCarryTheirFields()
{
    FrameHost host(1300);
    // Waits for the save to finish, so the favourites are in the core before the groups are read.
    awaitTask(host.f.core().saveSidebarPreferences({"stok"}, {}, {}));
    settle();
    QList<professional::PanelSidebarCategory *> groups;
    for (auto *group : host.window.findChildren<professional::PanelSidebarCategory *>())
        if (group->isVisibleTo(&host.window))
            groups << group;
    QVERIFY(groups.size() > 2);
    QCOMPARE(groups.front()->title(), QStringLiteral("Favoriler"));
    QCOMPARE(groups.front()->collapseKey(), QStringLiteral("__favorites__"));
    QVERIFY(groups.front()->hasIcon());
    QCOMPARE(groups.front()->modules().size(), std::size_t(1));
    for (int i = 1; i < groups.size(); ++i) {
        QVERIFY(!groups.at(i)->hasIcon());
        // The number in the key counts the categories from 0 and leaves the favourites out: the
        // group at position 1 ends in _0, the next in _1. A favourite that comes or goes therefore
        // does not shift the stored collapse keys.
        QCOMPARE(groups.at(i)->collapseKey(), groups.at(i)->title() + QStringLiteral("_") + QString::number(i - 1));
        // One button per module of an open group, each standing for its entry.
        const auto buttons = groups.at(i)->findChildren<professional::PanelSidebarButton *>();
        QCOMPARE(std::size_t(buttons.size()), groups.at(i)->modules().size());
        // Compares position by position, so buttons in another order than the group's modules fail
        // as well.
        for (std::size_t b = 0; b < groups.at(i)->modules().size(); ++b)
            QVERIFY(buttons.at(int(b))->module() == groups.at(i)->modules().at(b));
    }
}

void TestProfessionalFrame::themedRowsDrawTheirTitleOnce_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    // Two themes at three widths give six rows. At 720 there is no sidebar, so those rows end
    // after the check of the cards.
    for (bool dark : {false, true})
        for (int width : {720, 1199, 1400})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 wide").arg(dark ? "dark" : "light").arg(width)))
                << dark << width;
}

// Under the application's stylesheet a menu row or group header must not paint its own text
// under the labels that lay it out: with the labels hidden, only the row's background remains.
void TestProfessionalFrame::themedRowsDrawTheirTitleOnce()
{
    QFETCH(bool, dark);
    QFETCH(int, width);
    applyTheme(*qApp, themeFor(dark));
    FrameHost host(width);
    host.theme.isDark.set(dark); // as the application's theme binder keeps it
    awaitTask(host.f.core().saveSidebarPreferences({"stok"}, {}, {}));
    settle();
    QVERIFY(
        saveTestPicture(&host.window, QStringLiteral("professional-%1-%2").arg(dark ? "dark" : "light").arg(width)));
    // A card inside the body's see-through scrolling column draws in the window's theme.
    const auto cards = host.body()->findChildren<PanelCard *>();
    QVERIFY(!cards.isEmpty());
    // Every card is asked for itself, because a container in between with its own palette or style
    // could cut it off from the window's theme.
    for (PanelCard *card : cards)
        QCOMPARE(ThemaColor::isDark(card), dark);
    if (!host.content()->sidebar()->isVisibleTo(&host.window)) {
        // The early return needs its own reset, or the dark theme would stay on for the next test.
        applyTheme(*qApp, themeFor(false));
        return;
    }
    // Module rows and group headers have different classes, so they are gathered as QToolButton
    // and put through the same check.
    QList<QToolButton *> rows;
    for (auto *button : host.window.findChildren<professional::PanelSidebarButton *>())
        if (button->isVisibleTo(&host.window))
            rows << button;
    for (auto *header : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarCategory")))
        if (header->isVisibleTo(&host.window))
            rows << header;
    QVERIFY(rows.size() > 4);
    for (QToolButton *row : rows) {
        // With its labels hidden, whatever text the grab still shows was painted by the button
        // itself.
        for (QLabel *label : row->findChildren<QLabel *>())
            label->hide();
        const QImage image = row->grab().toImage();
        QSet<QRgb> colours;
        // The outer 2 pixels are left out, so that borders and the blended edge of a rounded
        // corner do not add colours.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                colours.insert(image.pixel(x, y));
        // A flat background has very few colours, while antialiased text brings many blended
        // shades; up to 3 leaves room for a plain accent but not for a title.
        QVERIFY2(colours.size() <= 3, qPrintable(row->text() + QStringLiteral(": %1 colours").arg(colours.size())));
    }
    applyTheme(*qApp, themeFor(false));
}

// The moc include at the end is needed because the Q_OBJECT class is defined in a .cpp: it brings
// in the meta-object code through which Qt Test finds the slots.
KORVANE_TEST_MAIN(TestProfessionalFrame)

} // namespace tst_professionalframe
#include "tst_professionalframe.moc"
