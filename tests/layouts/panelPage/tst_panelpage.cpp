// The workspace page: its controller's life, the session's loading and error states, the frame of
// the UI mode, the global keys, the home bar and the release cycle as the user meets it.
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelTablePreferences.h"
#include "cli/panelCli/panelTestSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/appContext.h"
#include "layouts/panelPage/panelGlobalKeys.h"
#include "layouts/panelPage/panelHomeUtilityBar.h"
#include "layouts/panelPage/panelPage.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/releaseTestSupport.h"
#include "layouts/panelPage/simpleCompanyChooser.h"
#include "layouts/panelPage/simpleHeader.h"
#include "layouts/panelPage/windowsUpdateDialog.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace tst_panelpage {

using namespace korvane;
using namespace korvane::test;

namespace {

// Storage key of the UI mode. Tests put a mode under it before the page opens and read it back to
// see what a switch stored.
const QString kUiModeKey = QStringLiteral("korvane_panel_ui_mode");

class CloseSignal final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void closed();
};

// A page with a fake release service and a recorded exit over the fixture's server.
struct PageFixture
{
    // `theme` reads the fixture's storage, so `f` has to be declared before it.
    PageFixture() : theme(f.storage) {}

    // Builds and shows a new page. Whatever decides the start has to be set before the call: the
    // stored mode, the server's answers and `releaseAnswer`. On a second call, reset `page` first,
    // because the assignment would destroy the old page only after the new one is built.
    PanelPage &open(QSize size = QSize(1280, 800))
    {
        PanelPageServices services;
        auto fake = std::make_unique<FakeReleaseService>();
        // Keeps a plain pointer before ownership moves to the page, so that tests can still read
        // the counters. It is valid only as long as that page lives.
        release = fake.get();
        // The answer is copied here, before the page exists, because the page checks for a release
        // without being asked. A later change to `releaseAnswer` does not reach this service.
        release->answer = releaseAnswer;
        services.release = std::move(fake);
        services.exit = &exit;
        page = std::make_unique<PanelPage>(AppContext{*f.api, theme, f.navigator, f.notifier, f.confirmer},
                                           std::move(services));
        page->resize(size);
        page->show();
        return *page;
    }

    // Waits until the session has loaded and the page shows its frame in place of the loading or
    // error state. Gives false when the wait runs out, so callers wrap it in QVERIFY.
    bool waitForFrame()
    {
        return waitUntil([&] { return page->shownState() == page->frameState(); });
    }

    // Null while the professional frame is shown, which tests use to tell the two frames apart.
    simple::PanelHeader *simpleHeader() const { return qobject_cast<simple::PanelHeader *>(page->frameHeader()); }

    // Members are destroyed in reverse order, so `page`, the last one, goes first, while the
    // server, theme and exit it was given still exist. Keep it last when adding members.
    PanelFixture f;
    DarkLightController theme;
    RecordingExit exit;
    std::optional<WindowsReleaseCheckResult> releaseAnswer;
    FakeReleaseService *release = nullptr;
    std::unique_ptr<PanelPage> page;
};

// Finds the first visible dialog of type T anywhere below the page, or null. Hidden ones are
// passed over, so a dialog that is closed but not yet deleted does not count as open. The caller
// does not own the result.
template <typename T>
T *findDialog(QWidget *page)
{
    for (T *dialog : page->findChildren<T *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// Each test builds its own fixture, but the controller registry is one for the whole process. What
// a page leaves there would reach the next test if cleanup() did not empty it.
class TestPanelPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and every data row, once the test's local fixture is gone. The
    // registry has to be emptied because the UI mode controller outlives its page, and a
    // professional mode left there would choose the next test's frame.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        // Objects given to deleteLater() are normally deleted when control returns to the event
        // loop. Sending these events by hand deletes them now, inside the test that made them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pageRegistersAndReleasesItsController();
    void offlineBadgeReadsWhole_data();
    void offlineBadgeReadsWhole();
    void logoutFromTheMenuSignsOut();
    void sessionFailureShowsTheConnectionErrorAndRetries();
    void storedModeChoosesTheFrame_data();
    void storedModeChoosesTheFrame();
    void switchingTheModeKeepsTheModule();
    void modeOutlivesThePage();
    void globalKeyTable_data();
    void globalKeyTable();
    void quickCommandOpensOnce();
    void quickCommandOpensAgainByEveryTrigger_data();
    void quickCommandOpensAgainByEveryTrigger();
    void f1OpensTheHelpCentre();
    void homeBarOnTheDashboardOnly();
    void homeBarStacksBelow720();
    void requiredReleaseCannotBeDismissed();
    void optionalReleaseDismissedIsPutOff();
    void updateHandsOverAndExits();
    void notLiveModuleGetsItsDialog();
    void screenshots();
};

// Built without PageFixture, because the test needs the session answer held back and has to look
// at the registry before and after the page goes.
void TestPanelPage::pageRegistersAndReleasesItsController()
{
    PanelFixture f;
    QVERIFY(f.listening);
    DarkLightController theme(f.storage);
    ScriptedAnswer held = envelopeOk(Json{{"id", "u1"}});
    // The server keeps an answer with this tag until releaseAll(), so the page stays in its
    // loading state for as long as the test needs.
    held.holdTag = QStringLiteral("me");
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), held);

    auto &registry = ControllerRegistry::instance();
    PanelPageServices services;
    services.release = std::make_unique<FakeReleaseService>();
    auto page = std::make_unique<PanelPage>(AppContext{*f.api, theme, f.navigator, f.notifier, f.confirmer},
                                            std::move(services));
    // A QPointer turns null when its object is destroyed, so the check after the page's end never
    // touches freed memory.
    QPointer<PanelController> panel = registry.find<PanelController>();
    QVERIFY(panel);
    // Tables keep their layout in this controller's preferences while the page lives.
    QVERIFY(qobject_cast<PanelTablePreferences *>(&TablePreferenceStore::defaultStore()));
    // True straight after construction, with no event loop run in between: the constructor itself
    // starts the loading.
    QCOMPARE(panel->core().sessionLoading.get(), true);
    QVERIFY(panel->core().offlineSyncWorker);
    QCOMPARE(page->shownState(), namedPart<QWidget>(page.get(), QStringLiteral("panelPageLoading")));
    // The session is on its way before the page is first drawn.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("me")) == 1; }));

    page.reset();
    // Two steps are checked apart. The registry entry is gone as soon as the page is, while the
    // controller object is only required to be gone after the deferred deletes have run.
    QVERIFY(!registry.has<PanelController>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(panel.isNull());
    QVERIFY(!qobject_cast<PanelTablePreferences *>(&TablePreferenceStore::defaultStore()));
    // The answer of the gone page's read reaches nobody.
    f.server.releaseAll();
    QVERIFY(waitForClientIdle(*f.api)); // the client finishes its part (the answer goes into the offline cache)
    // One request in all, the held session read. Had the late answer reached a living controller,
    // further reads or a page change could have followed.
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(f.navigator.pages.isEmpty());
}

// Follows a logout from the menu entry to its four effects: the login page is asked for, the
// controller leaves the registry, the refresh token leaves the storage, and the server is told
// once which token to end.
void TestPanelPage::logoutFromTheMenuSignsOut()
{
    PageFixture p;
    QVERIFY(p.f.listening);
    p.f.serveSession(Json::array());
    p.f.server.on("POST", apiRoute(QStringLiteral("/auth/logout")), envelopeOk());
    auto &registry = ControllerRegistry::instance();
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());

    // Built without a parent, so no widget deletes the menu and the unique_ptr has to. The action
    // is triggered directly and the menu is never shown.
    std::unique_ptr<QMenu> menu(p.simpleHeader()->buildMenu(nullptr));
    auto *logout = menu->findChild<QAction *>(QStringLiteral("simpleMenu_logout"));
    QVERIFY(logout);
    QCOMPARE(logout->text(), QStringLiteral("Çıkış yap"));
    logout->trigger();
    // Signing out includes a server call, so the test waits for the navigation. The checks that
    // follow rely on the rest being finished by then.
    QVERIFY(waitUntil([&] { return !p.f.navigator.pages.isEmpty(); }));

    QCOMPARE(p.f.navigator.pages, QList<PageKind>{PageKind::Login});
    QVERIFY(!registry.has<PanelController>());
    QCOMPARE(p.f.storage.peek(kRefreshKey), std::nullopt);
    const auto sent = p.f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout")));
    QCOMPARE(sent.size(), 1);
    // The token is gone from the storage by now, yet the request carried it, so it has to be read
    // before the storage is cleared.
    QCOMPARE_JSON(sent.front().json(), (Json{{"refreshToken", "ref-1"}}));
    Q_UNUSED(page);
}

// The first session read fails and the second succeeds. The page has to show one error state with
// the session's own message, and its retry button has to lead to the frame.
void TestPanelPage::sessionFailureShowsTheConnectionErrorAndRetries()
{
    PageFixture p;
    QVERIFY(p.f.listening);
    p.f.server.on("GET", apiRoute(QStringLiteral("/auth/me")),
                  envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Sunucu hatası")));
    // Scripted after the failure: the page's first read of /auth/me takes the error, and the read
    // started by the retry button takes this answer. In the other order the error page would not
    // come first.
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QWidget *loading = namedPart<QWidget>(&page, QStringLiteral("panelPageLoading"));
    QVERIFY(waitUntil([&] { return page.shownState() != loading; }));

    // The error page holds only the last error state.
    const QList<PanelErrorState *> errors = page.findChildren<PanelErrorState *>();
    QCOMPARE(errors.size(), 1);
    PanelErrorState *error = errors.front();
    // The one error state has to sit inside the state now shown; one left in a hidden part of the
    // page would pass the count above but not this.
    QCOMPARE(page.shownState()->findChild<PanelErrorState *>(), error);
    QStringList texts;
    for (QLabel *label : error->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Korvane’ye bağlanılamadı")), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains(page.controller().core().sessionError.get()));
    QVERIFY(!page.controller().core().sessionError.get().isEmpty());
    QCOMPARE(error->retryButton()->text(), QStringLiteral("Tekrar Dene"));
    QVERIFY(error->maximumWidth() <= 600);

    error->retryButton()->click();
    QVERIFY(p.waitForFrame());
    // Two reads: the failed one and one from the button. A third would mean that the page also
    // retries by itself or that the click counted twice.
    QCOMPARE(p.f.server.countTo("GET", apiRoute(QStringLiteral("/auth/me"))), 2);
    QVERIFY(page.controller().core().sessionError.get().isEmpty());
}

void TestPanelPage::storedModeChoosesTheFrame_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("professional");
    QTest::newRow("professional") << QStringLiteral("professional") << true;
    // The stored text has to match exactly. With a capital letter it is not recognised, and the
    // simple frame is shown as if nothing were stored.
    QTest::newRow("Professional") << QStringLiteral("Professional") << false;
    QTest::newRow("nothing stored") << QString() << false;
}

void TestPanelPage::storedModeChoosesTheFrame()
{
    QFETCH(QString, stored);
    QFETCH(bool, professional);
    PageFixture p;
    // QString() in the last row is null and leaves the key out of the storage, which is not the
    // same case as storing an empty text.
    if (!stored.isNull())
        p.f.storage.put(kUiModeKey, stored);
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());
    // The frame may come up before the stored mode has been applied, so the comparison is repeated
    // until it holds or times out.
    QTRY_COMPARE(page.showsProfessionalFrame(), professional);
    QCOMPARE(p.simpleHeader() != nullptr, !professional);
    // Both frames carry the synchronisation badge in their header.
    QVERIFY(page.frameHeader()->findChild<QWidget *>(QStringLiteral("offlineSyncBadge")));
}

void TestPanelPage::offlineBadgeReadsWhole_data()
{
    QTest::addColumn<bool>("professional");
    QTest::newRow("simple") << false;
    QTest::newRow("professional") << true;
}

// On a 1920 px window the badge shows its whole text, in both frames, never "1 işlem bek…".
void TestPanelPage::offlineBadgeReadsWhole()
{
    QFETCH(bool, professional);
    // The theme is set on the whole application, so the width of the text does not depend on which
    // test ran before.
    applyTheme(*qApp, themeFor(false));
    PageFixture p;
    p.f.storage.put(kUiModeKey, professional ? QStringLiteral("professional") : QStringLiteral("simple"));
    p.f.serveSession(Json::array());
    PanelPage &page = p.open(QSize(1920, 1080));
    QVERIFY(p.waitForFrame());
    QTRY_COMPARE(page.showsProfessionalFrame(), professional);
    // Sets the two values behind the badge directly on the client, with no need to cut the
    // connection or queue real operations. With 12 pending, the text has to name 12 operations.
    p.f.api->isOffline.set(true);
    p.f.api->pendingCount.set(12);
    QWidget *badge = page.frameHeader()->findChild<QWidget *>(QStringLiteral("offlineSyncBadge"));
    QVERIFY(badge);
    QTRY_VERIFY(badge->isVisible());
    const QString whole = QStringLiteral("İnternet yok · 12 işlem bekliyor");
    // The accessible name has to be the full text at once. The visible label is compared with the
    // same string but may need a layout pass first; a shortened text would differ from it and
    // fail.
    QCOMPARE(badge->accessibleName(), whole);
    QTRY_COMPARE(namedPart<QLabel>(badge, QStringLiteral("offlineSyncBadgeText"))->text(), whole);
    QVERIFY(saveTestPicture(page.frameHeader(), professional ? QStringLiteral("offline-badge-header-professional")
                                                             : QStringLiteral("offline-badge-header-simple")));
}

// Switching the mode replaces the frame but not the controller, so the open module has to survive
// both directions. The address of the controller is compared to show that it was not built again.
void TestPanelPage::switchingTheModeKeepsTheModule()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());
    PanelController *controller = &page.controller();
    awaitTask(controller->core().openModuleByKey(QStringLiteral("destek")));
    QCOMPARE(controller->core().activeModuleKey.get(), QStringLiteral("destek"));

    awaitTask(page.uiModeController().toggleMode());
    QVERIFY(page.showsProfessionalFrame());
    QCOMPARE(&page.controller(), controller);
    QCOMPARE(controller->core().activeModuleKey.get(), QStringLiteral("destek"));
    // The switch is also written to the storage, so that a later start can find it.
    QCOMPARE(p.f.storage.peek(kUiModeKey), std::optional<QString>(QStringLiteral("professional")));

    awaitTask(page.uiModeController().toggleMode());
    QVERIFY(p.simpleHeader());
    QCOMPARE(controller->core().activeModuleKey.get(), QStringLiteral("destek"));
}

// The UI mode controller stays in the registry when its page goes. The storage is set to "simple"
// in between: a second read would give the simple frame, so the professional one proves that the
// value in memory was used.
void TestPanelPage::modeOutlivesThePage()
{
    PageFixture p;
    p.f.storage.put(kUiModeKey, QStringLiteral("professional"));
    p.f.serveSession(Json::array());
    p.open();
    QVERIFY(p.waitForFrame());
    QTRY_VERIFY(p.page->showsProfessionalFrame());
    PanelUiModeController *mode = &p.page->uiModeController();
    // Ends the first page before the next is built, as signing out and in again would.
    p.page.reset();

    // The next sign-in finds the mode as it was, without reading it again.
    p.f.storage.put(kUiModeKey, QStringLiteral("simple"));
    PanelPage &next = p.open();
    QCOMPARE(&next.uiModeController(), mode);
    QVERIFY(next.uiModeController().isProfessional());
    QVERIFY(p.waitForFrame());
    QVERIFY(next.showsProfessionalFrame());
}

// Each row gives a key, its modifiers, whether it is an auto-repeat, and the expected action. For
// K one of Ctrl, Meta or Alt is enough and Shift may be added, but Shift alone is not. N takes
// Ctrl or Meta only, and without Shift.
void TestPanelPage::globalKeyTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("action");

    const int quick = int(PanelKeyAction::quickCommand);
    const int help = int(PanelKeyAction::help);
    const int none = int(PanelKeyAction::none);
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier) << false << quick;
    QTest::newRow("Meta+K") << int(Qt::Key_K) << int(Qt::MetaModifier) << false << quick;
    QTest::newRow("Alt+K") << int(Qt::Key_K) << int(Qt::AltModifier) << false << quick;
    QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << quick;
    QTest::newRow("K alone") << int(Qt::Key_K) << int(Qt::NoModifier) << false << none;
    QTest::newRow("Shift+K") << int(Qt::Key_K) << int(Qt::ShiftModifier) << false << none;
    // A held key still gives the action for plain Ctrl+K and F1, but not once a further modifier
    // is added, as the Ctrl+Shift+K and Ctrl+F1 rows show. Ctrl+N never repeats.
    QTest::newRow("Ctrl+K held") << int(Qt::Key_K) << int(Qt::ControlModifier) << true << quick;
    QTest::newRow("Ctrl+Shift+K held") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::ShiftModifier) << true
                                       << none;
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << false << help;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << false << help;
    QTest::newRow("F1 held") << int(Qt::Key_F1) << int(Qt::NoModifier) << true << help;
    QTest::newRow("Ctrl+F1 held") << int(Qt::Key_F1) << int(Qt::ControlModifier) << true << none;
    QTest::newRow("Ctrl+J") << int(Qt::Key_J) << int(Qt::ControlModifier) << false << none;
    const int primary = int(PanelKeyAction::primaryAction);
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << false << primary;
    QTest::newRow("Meta+N") << int(Qt::Key_N) << int(Qt::MetaModifier) << false << primary;
    QTest::newRow("Ctrl+N held") << int(Qt::Key_N) << int(Qt::ControlModifier) << true << none;
    QTest::newRow("Ctrl+Shift+N") << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << none;
    QTest::newRow("Alt+N") << int(Qt::Key_N) << int(Qt::AltModifier) << false << none;
    QTest::newRow("N alone") << int(Qt::Key_N) << int(Qt::NoModifier) << false << none;
}

void TestPanelPage::globalKeyTable()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, repeat);
    // QTEST compares with the "action" column of the current row, which is why the enum is turned
    // into an int on both sides.
    QTEST(int(panelGlobalKeyAction(key, Qt::KeyboardModifiers(modifiers), repeat)), "action");
}

void TestPanelPage::quickCommandOpensOnce()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());

    int opened = 0;
    CloseSignal palette;
    auto &hooks = page.shell().hooks;
    // Replaces the real palette with a coroutine that counts the call and then stays suspended
    // until `closed` is emitted. For the page, the palette is open all that time. The lambda
    // refers to locals of this test, so it must not be called after they are gone.
    hooks.showQuickCommandDialog = [&](QWidget *) -> QCoro::Task<void> {
        ++opened;
        co_await qCoro(&palette, &CloseSignal::closed);
    };

    // Keys typed into a field count as well: the line edit's own Ctrl+K does not take them.
    auto *field = new QLineEdit(&page);
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&page, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Three key presses, one opening: the two that follow find the palette still open. The field
    // stays empty, so the shortcut's letter was not typed into it either.
    QCOMPARE(opened, 1);
    QVERIFY(page.quickCommandOpen());
    QVERIFY(field->text().isEmpty());

    Q_EMIT palette.closed();
    QTRY_VERIFY(!page.quickCommandOpen());
    QTest::keyClick(&page, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(opened, 2);
    // Ends the second wait while `palette` still exists, since the page outlives it.
    Q_EMIT palette.closed();
}

void TestPanelPage::quickCommandOpensAgainByEveryTrigger_data()
{
    QTest::addColumn<QString>("trigger");
    // An empty trigger stands for the keyboard; the other rows name the button to click.
    QTest::newRow("Ctrl+K") << QString();
    QTest::newRow("sidebar button") << QStringLiteral("professionalSidebarQuick");
    QTest::newRow("header button") << QStringLiteral("professionalQuickCommand");
}

// The real palette, closed by Esc each time: every trigger opens it again.
void TestPanelPage::quickCommandOpensAgainByEveryTrigger()
{
    QFETCH(QString, trigger);
    PageFixture p;
    p.f.storage.put(kUiModeKey, QStringLiteral("professional"));
    // The sidebar offers the palette once a company is chosen.
    p.f.serveSession(Json::array({Json{{"id", "c1"}, {"name", "Deneme A.Ş."}}}));
    PanelPage &page = p.open(QSize(1440, 900));
    QVERIFY(p.waitForFrame());
    QTRY_VERIFY(page.showsProfessionalFrame());

    // One opening would not show a flag left set after closing. Three rounds do, because a trigger
    // is ignored while the palette counts as open.
    for (int round = 1; round <= 3; ++round) {
        if (trigger.isEmpty()) {
            QTest::keyClick(&page, Qt::Key_K, Qt::ControlModifier);
        } else {
            QToolButton *button = nullptr;
            // The button is looked up again in every round, inside the retried condition, so that
            // a button built or shown late is still found and none is kept from an earlier round.
            QTRY_VERIFY2((button = page.findChild<QToolButton *>(trigger)) && button->isVisible(), qPrintable(trigger));
            button->click();
        }
        QuickCommandDialog *dialog = nullptr;
        QTRY_VERIFY2((dialog = findDialog<QuickCommandDialog>(&page)), qPrintable(QString::number(round)));
        QVERIFY(page.quickCommandOpen());
        const QPointer<QuickCommandDialog> open(dialog);
        QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
        // The dialog has to be deleted, not just hidden, and after that the page has to count the
        // palette as closed. Both are awaited, or the next round could start too early.
        QTRY_VERIFY(!open);
        QTRY_VERIFY(!page.quickCommandOpen());
    }
}

void TestPanelPage::f1OpensTheHelpCentre()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());
    QTest::keyClick(&page, Qt::Key_F1);
    // Opening a module is asynchronous, so the key is awaited, not read right after the key press.
    QTRY_COMPARE(page.controller().core().activeModuleKey.get(), QStringLiteral("yardim"));
}

void TestPanelPage::homeBarOnTheDashboardOnly()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    QVERIFY(p.waitForFrame());
    PanelHomeUtilityBar *bar = page.homeUtilityBar();
    QVERIFY(bar->isVisibleTo(&page));
    auto *check = namedPart<QPushButton>(bar, QStringLiteral("checkUpdates"));
    // The version and build are those that FakeReleaseService gives, 1.2.3 and 7. They are read
    // asynchronously, hence the retry.
    QTRY_COMPARE(namedPart<QLabel>(bar, QStringLiteral("installedVersion"))->text(),
                 QStringLiteral("Korvane v1.2.3 · Build 7"));
    QCOMPARE(check->text(), QStringLiteral("Güncellemeleri Kontrol Et"));

    // The support button goes straight to the support tickets, where the bar is not shown.
    namedPart<QPushButton>(bar, QStringLiteral("openSupport"))->click();
    QCOMPARE(page.controller().core().activeModuleKey.get(), QStringLiteral("destek"));
    QVERIFY(!bar->isVisibleTo(&page));

    // A manual check without an answer says so.
    awaitTask(page.controller().core().openModuleByKey(QStringLiteral("dashboard")));
    QVERIFY(bar->isVisibleTo(&page));
    // The page has already made checks of its own, so the click is measured against the count just
    // before it.
    const int before = p.release->checks;
    check->click();
    QTRY_COMPARE(p.release->checks, before + 1);
}

void TestPanelPage::homeBarStacksBelow720()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    // Narrow bar in the simple frame: 12 on each side outside, 14 inside the box.
    PanelPage &page = p.open(QSize(12 + 14 + 719 + 14 + 12, 800));
    QVERIFY(p.waitForFrame());
    QTRY_VERIFY(page.homeUtilityBar()->stacked());
    page.resize(12 + 14 + 720 + 14 + 12, 800);
    QTRY_VERIFY(!page.homeUtilityBar()->stacked());
}

void TestPanelPage::requiredReleaseCannotBeDismissed()
{
    PageFixture p;
    p.releaseAnswer = releaseOffer(releaseInfo(QStringLiteral("r9"), true));
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    WindowsUpdateDialog *dialog = nullptr;
    // The dialog is awaited without any action by the test: the page's own check brings it up.
    QVERIFY(waitUntil([&] { return (dialog = findDialog<WindowsUpdateDialog>(&page)) != nullptr; }));
    QPointer<WindowsUpdateDialog> guard(dialog);
    QVERIFY(dialog->required());
    QVERIFY(!dialog->laterButton());
    QCOMPARE(dialog->updateButton()->text(), QStringLiteral("Güncelle ve Yeniden Başlat"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("shellDialogTitle"))->text(),
             QStringLiteral("Zorunlu Korvane güncellemesi"));

    // Three ways to dismiss a dialog: a call to reject(), the Esc key and closing the window. The
    // events are flushed afterwards, so a close that was only queued would show as well.
    dialog->reject();
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    flushEvents();
    // `guard` is tested first, because a deleted dialog would leave `dialog` dangling.
    QVERIFY(guard && guard->isVisible());
    QVERIFY(page.releaseCycle().releaseDialogOpen());
    // Any later check meets the open dialog and does nothing.
    const int checks = p.release->checks;
    page.releaseCycle().resumed();
    QCOMPARE(p.release->checks, checks);
    Q_UNUSED(page);
}

void TestPanelPage::optionalReleaseDismissedIsPutOff()
{
    PageFixture p;
    p.releaseAnswer = releaseOffer(releaseInfo(QStringLiteral("r1")));
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    WindowsUpdateDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = findDialog<WindowsUpdateDialog>(&page)) != nullptr; }));
    QVERIFY(dialog->laterButton());
    QCOMPARE(dialog->laterButton()->text(), QStringLiteral("12 Saat Sonra"));
    // Esc counts as the "later" button here: the release is remembered as put off under its id,
    // and the dialog is closed.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(page.releaseCycle().deferredReleaseId(), QStringLiteral("r1"));
    QVERIFY(!page.releaseCycle().releaseDialogOpen());
}

void TestPanelPage::updateHandsOverAndExits()
{
    PageFixture p;
    p.releaseAnswer = releaseOffer(releaseInfo(QStringLiteral("r1")));
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    WindowsUpdateDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = findDialog<WindowsUpdateDialog>(&page)) != nullptr; }));
    // Started just before the click, so `elapsedAtExit` measures the whole way from the user's
    // choice to the exit.
    p.exit.sinceLaunch.start();
    dialog->updateButton()->click();

    WindowsUpdateProgressDialog *progress = nullptr;
    QVERIFY(waitUntil([&] { return (progress = findDialog<WindowsUpdateProgressDialog>(&page)) != nullptr; }));
    // The last text is the page's own, shown once the service has reported a successful launch;
    // the service's two progress texts come before it.
    QTRY_COMPARE(progress->progressText(), QStringLiteral("Güncelleme başlatıldı. Korvane yeniden açılıyor..."));
    // Nobody closes the progress while the hand-over runs.
    progress->reject();
    QVERIFY(progress->isVisible());
    QVERIFY(p.exit.codes.isEmpty());
    QVERIFY(waitUntil([&] { return !p.exit.codes.isEmpty(); }, 3000));
    QCOMPARE(p.exit.codes, QList<int>{0});
    // The exit has to come at least 700 ms after the click, which leaves the last text on screen
    // for a while. The wait above allows up to 3 seconds for it.
    QVERIFY(p.exit.elapsedAtExit >= 700);
    QCOMPARE(p.release->launched, QStringList{QStringLiteral("r1")});
}

void TestPanelPage::notLiveModuleGetsItsDialog()
{
    PageFixture p;
    p.f.serveSession(Json::array());
    PanelPage &page = p.open();
    // The signal is emitted directly, so no module of that kind has to exist. The box is looked up
    // at once, without waiting, so the page has to create and show it while handling the signal.
    Q_EMIT page.controller().core().nextVersionPopupRequested(QStringLiteral("Yakında"),
                                                              QStringLiteral("Bu modül 2.0 ile geliyor."));
    auto *box = page.findChild<QMessageBox *>(QStringLiteral("nextVersionPopup"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Bu modül 2.0 ile geliyor."));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().front()->text(), QStringLiteral("Tamam"));
}

// Takes the pictures for two themes and two window sizes, with a new page for each of the four
// pairs. What is checked is that each picture can be saved, not how it looks.
void TestPanelPage::screenshots()
{
    for (const bool dark : {false, true}) {
        for (const QSize size : {QSize(1280, 800), QSize(700, 760)}) {
            PageFixture p;
            applyTheme(*qApp, themeFor(dark));
            p.f.serveProfile();
            p.f.serveMemberships(Json::array({flatCompany(QStringLiteral("c1"), QStringLiteral("Ege Gıda A.Ş.")),
                                              flatCompany(QStringLiteral("c2"), QStringLiteral("Marmara Ltd"))}));
            p.f.serveAccess(QStringLiteral("*"), Json::array({"company.manage"}));
            PanelPage &page = p.open(size);
            QVERIFY(p.waitForFrame());
            // The frame may be up while the home still loads its data; without this wait the
            // picture could show the loading state.
            QTRY_VERIFY(!page.controller().core().moduleLoading.get());
            flushEvents();
            const QString name = QStringLiteral("simple-home-%1-%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width());
            QVERIFY(saveTestPicture(&page, name));
            // The pictures below have only the theme in their names, so they are taken at one
            // width; a second width would write to the same names.
            if (size.width() == 1280) {
                const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
                // The menu and the company chooser as they open.
                QMenu *menu = p.simpleHeader()->buildMenu(&page);
                // popup() returns at once, where exec() would block until the menu is closed and
                // no picture could be taken.
                menu->popup(page.mapToGlobal(QPoint(900, 60)));
                flushEvents();
                QVERIFY(saveTestPicture(menu, QStringLiteral("simple-menu-") + look));
                menu->close();
                QDialog *chooser = p.simpleHeader()->showCompanyChooser();
                flushEvents();
                QVERIFY(saveTestPicture(chooser, QStringLiteral("simple-chooser-") + look));
                chooser->close();
                // Lives on the stack although it has a parent. It is destroyed at the end of this
                // block, before the page, so the page does not delete it a second time.
                WindowsUpdateDialog offer(releaseInfo(QStringLiteral("r1")), &page);
                offer.show();
                flushEvents();
                QVERIFY(saveTestPicture(&offer, QStringLiteral("release-offer-") + look));
                offer.done(WindowsUpdateDialog::Later);
                // A module without its screen yet, with the way back and a result banner.
                PanelController &controller = page.controller();
                controller.core().activeModuleKey.set(QStringLiteral("stok"));
                // The result is written straight into the controller's state, for the same module
                // that is open, so no stock operation has to be served.
                controller.core().lastOperationModule.set(QStringLiteral("stok"));
                controller.core().lastOperationTitle.set(QStringLiteral("Stok Hareketi Kaydedildi"));
                controller.core().lastOperationText.set(QStringLiteral("Depo bakiyesi güncellendi."));
                flushEvents();
                QVERIFY(saveTestPicture(&page, QStringLiteral("simple-module-") + look));
            }
            // cleanup() runs only once, after all four rounds. Without this, the next round's page
            // would find the controllers left in the registry by this one.
            ControllerRegistry::instance().clear();
        }
    }
}

KORVANE_TEST_MAIN(TestPanelPage)

} // namespace tst_panelpage
#include "tst_panelpage.moc"
