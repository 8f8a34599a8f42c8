// The sign-in page against the local server: what the panels send, Enter and Tab, the panel
// switch, the breakpoints, the forgotten-password dialog and the look in both themes.
#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themaColor.h"
#include "colors/themeApplier.h"
#include "components/buttonComponent/darkButton.h"
#include "layouts/loginRegisterPage/forgotPasswordDialog.h"
#include "layouts/loginRegisterPage/loginLayoutRules.h"
#include "layouts/loginRegisterPage/loginPage.h"
#include "layouts/loginRegisterPage/loginRegisterWid.h"
#include "layouts/loginRegisterPage/mainHeader.h"
#include "layouts/mainWindow.h"
#include "layouts/signInTestSupport.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineTestSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_loginpage {

using namespace korvane;
using namespace korvane::test;

namespace {

// These paths serve both to script the server's answer and to look up what it recorded, so the two
// sides of a check cannot drift apart.
const QString kLoginPath = pagePath(QStringLiteral("/auth/login"));
const QString kRegisterPath = pagePath(QStringLiteral("/auth/register"));
const QString kForgotPath = pagePath(QStringLiteral("/auth/forgot-password"));

// The titles and the missing-fields text must stay above kWarningText: objects at namespace scope
// in one file are initialised in the order they are written, and the hash copies these strings as
// its keys and values.
const QString kMissingTitle = QStringLiteral("Eksik Bilgi");
const QString kMissingText = QStringLiteral("E-posta ve şifre alanlarını doldurmalısınız.");
const QString kNameTitle = QStringLiteral("Ad Soyad Gerekli");
const QString kShortTitle = QStringLiteral("Şifre Çok Kısa");
// Marks the registration rows that expect a request instead of a warning. It is no key of
// kWarningText, so registrationChecks() has to branch on it before it looks a sentence up.
const QString kSentRow = QStringLiteral("sent");
// The sentence that belongs to each registration warning.
const QHash<QString, QString> kWarningText = {
    {kMissingTitle, kMissingText},
    {kNameTitle, QStringLiteral("Korvane API kullanıcı kaydı için ad ve soyad bilgisini ayrı olarak istiyor. Lütfen bu "
                                "alana en az iki kelime girin.")},
    {kShortTitle, QStringLiteral("Korvane güvenlik politikası gereği şifre en az 12 karakter olmalıdır.")},
};

// One sign-in page on its own, with recorded navigation and notices.
struct PageFixture
{
    // Builds the page but leaves it hidden; a test that checks visibility or focus shows it
    // itself. The default 1280 lies above every breakpoint, so the header has its menu and links
    // and the card its promo panel.
    explicit PageFixture(int width = 1280, int height = 1000)
    {
        page = std::make_unique<LoginPage>(services.context(navigator, notifier));
        page->resize(width, height);
    }

    // Shown and active, so that focus moves can be checked.
    bool showActive()
    {
        // Focus is reported for the active window, so the page is shown first and then activated.
        // The result is false when the window does not become active in time, which is why callers
        // wrap this in QVERIFY.
        page->show();
        QApplication::setActiveWindow(page.get());
        return QTest::qWaitForWindowActive(page.get());
    }

    // Searches the whole tree below the page by object name and gives null when nothing matches,
    // which the tests also use to prove that a panel or the overlay is gone. The default type
    // allows a lookup by name alone.
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    DarkButton *button(const QString &name) const { return find<DarkButton>(name); }
    LoginFormSwitcher *switcher() const { return page->card()->switcher(); }
    LoginRegisterController &controller() const { return page->controller(); }

    // Sends one key event per character straight to the named field, so signals fire as for real
    // typing and the field needs no focus. Text already there stays; the new text goes in at the
    // cursor.
    void type(const QString &name, const QString &text) const { QTest::keyClicks(edit(name), text); }
    void pressEnter(const QString &name) const { QTest::keyClick(edit(name), Qt::Key_Return); }
    // Aims at the drawn face and not at the middle of the widget, because the widget also holds
    // room for the shadow. The click goes through normal event delivery, so a disabled button
    // ignores it.
    static void tap(DarkButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->faceRect().center()); }

    // Switches panels through the controller and lets the cross-fade end at once.
    void showPanel(bool login)
    {
        // Setting the controller's value is what starts the switch; finishSwitch() then ends it
        // without the 400 ms wait. It is also called when the wanted panel already shows, and then
        // there is no switch to end.
        controller().isLogin.set(login);
        switcher()->finishSwitch();
    }

    // Counts requests to every path, so a check for 0 or 1 also catches a stray call to some other
    // address.
    int sent() const { return services.server.requests().size(); }

    // The order of these members matters: the page is built from the three above it and is
    // declared last, so it is destroyed first, while the services, navigator and notifier it was
    // given still exist.
    ServerServices services;
    SignInNavigator navigator;
    SignInNotifier notifier;
    std::unique_ptr<LoginPage> page;
};

// Allows each channel to differ by up to 3, so 120 against 123 passes and 120 against 124 fails.
// Alpha is not compared.
bool colorsClose(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. The class keeps no fields: each test builds
// its own services, and what carries over between tests is the application's theme and the
// controller registry.
class TestLoginPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dark is the starting point for every test. A test that applies another theme puts dark back
    // at its end, since the theme belongs to the application and would otherwise reach the tests
    // after it.
    void initTestCase() { applyTheme(*qApp, themeFor(true)); }
    void cleanup()
    {
        // Runs after every test and every row, when the test's own objects are already destroyed.
        // Emptying the registry keeps a controller with old field values from being found by the
        // next page.
        ControllerRegistry::instance().clear();
        // Objects handed to deleteLater() wait for an event loop that may not run between two
        // tests, so their deletion is forced here and none of them lives on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void breakpointRules_data();
    void breakpointRules();
    void breakpointsOnThePage_data();
    void breakpointsOnThePage();

    void signInSendsTrimmedLowerCaseEmailAndReplacesTheHistory();
    void lockedAccountKeepsTheFields();
    void enterAndTabInTheSignInPanel();
    void buttonAndEnterAreInertWhileSigningIn();

    void panelSwitchCrossFadesFor400Ms();
    void secondSwitchDuringTheFirstEndsOnTheRightPanel();
    void headerShortcutsLeadToTheirOwnPanel_data();
    void headerShortcutsLeadToTheirOwnPanel();

    void registrationChecks_data();
    void registrationChecks();
    void registrationBody_data();
    void registrationBody();
    void enterWalksTheRegistrationFields();
    void phoneFieldCountsDigits_data();
    void phoneFieldCountsDigits();

    void forgotDialogOpensWithTheTrimmedEmail();
    void forgotDialogWithoutEmail();
    void forgotDialogSuccess_data();
    void forgotDialogSuccess();
    void forgotDialogFailureKeepsItOpen();
    void forgotDialogSendsOnceWhileSending();

    void themeButtonSwitchesAndStoresTheTheme();
    void waitingChangesAfterARestart_data();
    void waitingChangesAfterARestart();
    void screenshots_data();
    void screenshots();
};

// The rows come in pairs on both sides of a limit: 1040 and 1039 for the menu, 760 and 759 for the
// button, 711 and 710 for the links, 700 and 699 for the padding. A limit moved by one pixel, or a
// >= turned into >, fails one row of its pair.
void TestLoginPage::breakpointRules_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("links");
    QTest::addColumn<bool>("buttonFills");

    QTest::newRow("1040: menu") << 1040 << 44 << true << true << false;
    QTest::newRow("1039: no menu") << 1039 << 44 << false << true << false;
    QTest::newRow("760: fixed button") << 760 << 44 << false << true << false;
    QTest::newRow("759: button fills") << 759 << 44 << false << true << true;
    QTest::newRow("711: links") << 711 << 44 << false << true << true;
    QTest::newRow("710: no links") << 710 << 44 << false << false << true;
    QTest::newRow("700: wide padding") << 700 << 44 << false << false << true;
    QTest::newRow("699: narrow padding") << 699 << 16 << false << false << true;
}

// Checks the rules as plain functions of a width, with no page built. breakpointsOnThePage() then
// shows that the page really applies them.
void TestLoginPage::breakpointRules()
{
    QFETCH(int, width);
    QFETCH(int, padding);
    QFETCH(bool, menu);
    QFETCH(bool, links);
    QFETCH(bool, buttonFills);
    QCOMPARE(loginHeaderPadding(width), padding);
    QCOMPARE(loginHeaderMenuVisible(width), menu);
    QCOMPARE(loginHeaderLinksVisible(width), links);
    QCOMPARE(loginButtonFillsPanel(width), buttonFills);
}

// Two widths are at work here. Menu, links, padding and the filling button follow the window's
// width, while the promo panel and the card's size follow the area, which is 32 less. The limit of
// 760 therefore falls at different window widths for the button and for the promo panel.
void TestLoginPage::breakpointsOnThePage_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("links");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("promo");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<bool>("buttonFills");

    // The card's area is the window less 16 on each side.
    QTest::newRow("1280") << 1280 << true << true << 44 << true << QSize(900, 550) << false;
    QTest::newRow("1040") << 1040 << true << true << 44 << true << QSize(900, 550) << false;
    // The area is 1039 - 32 = 1007 here, but the card stops growing at 900.
    QTest::newRow("1039") << 1039 << false << true << 44 << true << QSize(900, 550) << false;
    // 792 - 32 = 760, the narrowest area that still shows the promo panel; the card now takes the
    // whole area.
    QTest::newRow("area 760") << 792 << false << true << 44 << true << QSize(760, 550) << false;
    // One pixel less hides the promo panel and makes the card 570 high instead of 550. The button
    // still does not fill, because its rule looks at the window's 791 and not at the area's 759.
    QTest::newRow("area 759") << 791 << false << true << 44 << false << QSize(759, 570) << false;
    // Now the window itself is below 760, so the button fills as well. The card is 759 - 32 = 727
    // wide.
    QTest::newRow("759") << 759 << false << true << 44 << false << QSize(727, 570) << true;
    QTest::newRow("711") << 711 << false << true << 44 << false << QSize(679, 570) << true;
    QTest::newRow("710") << 710 << false << false << 44 << false << QSize(678, 570) << true;
    QTest::newRow("699") << 699 << false << false << 16 << false << QSize(667, 570) << true;
    QTest::newRow("phone") << 390 << false << false << 16 << false << QSize(358, 570) << true;
}

void TestLoginPage::breakpointsOnThePage()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, menu);
    QFETCH(bool, links);
    QFETCH(int, padding);
    QFETCH(bool, promo);
    QFETCH(QSize, card);
    QFETCH(bool, buttonFills);

    PageFixture f(windowWidth, 1000);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    // Guards the rows below: if the platform or a minimum size kept the window from taking the
    // asked width, such as 390, the other checks would be measuring a different width.
    QCOMPARE(f.page->width(), windowWidth);

    MainHeader *header = f.page->findChild<MainHeader *>();
    QCOMPARE(header->menu()->isVisible(), menu);
    QCOMPARE(header->links()->isVisible(), links);
    QCOMPARE(header->layout()->contentsMargins().left(), padding);
    QCOMPARE(header->layout()->contentsMargins().right(), padding);
    // The theme button has no column because it has to stay visible at every width.
    QVERIFY(header->themeButton()->isVisible());

    QCOMPARE(f.page->findChild<QFrame *>(QStringLiteral("loginCard"))->size(), card);
    QCOMPARE(f.page->findChild<QWidget *>(QStringLiteral("PanelRightContainer"))->isVisible(), promo);

    // The face spans the panel between its 40 px paddings, or is 357 wide (less only where the
    // half card is narrower than that).
    DarkButton *signIn = f.button(QStringLiteral("loginSubmit"));
    // The 80 is the two paddings of 40. A panel of 450, for example, leaves 370 less both shadow
    // sides, so the fixed 357 fits as long as the two sides together take no more than 13.
    const int room = f.switcher()->width() - 80 - 2 * DarkButton::kShadowSide;
    QCOMPARE(signIn->fillsWidth(), buttonFills);
    QCOMPARE(signIn->faceRect().width(), buttonFills ? room : std::min(357, room));

    // The registration button never fills.
    f.showPanel(false);
    QCOMPARE(f.button(QStringLiteral("registerSubmit"))->faceRect().width(), std::min(357, room));
    QCOMPARE(f.button(QStringLiteral("registerSubmit"))->fillsWidth(), false);
}

// Uses a real MainWindow instead of the fixture's recorded navigation, because the replaced
// history, the deleted page and the released controller show only when pages are really exchanged.
void TestLoginPage::signInSendsTrimmedLowerCaseEmailAndReplacesTheHistory()
{
    ServerServices services;
    QVERIFY(services.listening);
    services.server.on("POST", kLoginPath, envelopeOk(signedInData("ref-9")));
    // The factory needs the window it is being passed to, which does not exist yet while the
    // lambda is written. The pointer is captured by reference and set right after construction, so
    // no page may be opened before that assignment.
    MainWindow *window = nullptr;
    MainWindow created([&](PageKind kind, const QString &) -> QWidget * {
        if (kind == PageKind::Login)
            return new LoginPage(services.context(*window, *window));
        // Every other page kind gets a bare widget with a known name, which is enough to see where
        // the sign-in led.
        auto *workspace = new QWidget;
        workspace->setObjectName(QStringLiteral("workspaceStandIn"));
        return workspace;
    });
    window = &created;
    created.replaceAll(PageKind::Login);
    created.show();
    // A QPointer turns null when its widget is destroyed, so the test can later prove that the
    // page was deleted and not just hidden.
    QPointer<QWidget> loginPage = created.currentPage();
    QVERIFY(qobject_cast<LoginPage *>(loginPage.data()));

    // The e-mail carries outer blanks and capitals, the password outer and inner blanks. The body
    // must show the first trimmed and in lower case and the second untouched, since blanks may
    // belong to a password.
    QTest::keyClicks(loginPage->findChild<QLineEdit *>(QStringLiteral("loginEmail")), QStringLiteral(" Ali@X.com "));
    QTest::keyClicks(loginPage->findChild<QLineEdit *>(QStringLiteral("loginPassword")), QStringLiteral(" sifre 1 "));
    PageFixture::tap(loginPage->findChild<DarkButton *>(QStringLiteral("loginSubmit")));

    // The answer arrives through the event loop, so the page kind is polled. Once it has changed,
    // the checks that follow can compare at once.
    QTRY_COMPARE(int(created.currentPageKind()), int(PageKind::Panel));
    QCOMPARE(created.currentPage()->objectName(), QStringLiteral("workspaceStandIn"));
    QVERIFY(loginPage.isNull());
    // The controller has to leave the registry along with its page; otherwise the next sign-in
    // page could find one that still holds the old user's input.
    QVERIFY(!ControllerRegistry::instance().has<LoginRegisterController>());

    const QList<RecordedRequest> sent = services.server.requestsTo("POST", kLoginPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bodyText(sent.first().json(), "email"), QStringLiteral("ali@x.com"));
    QCOMPARE(bodyText(sent.first().json(), "password"), QStringLiteral(" sifre 1 ")); // as typed
    QCOMPARE(services.storage.peek(QStringLiteral("korvane_refresh_token")),
             std::optional<QString>(QStringLiteral("ref-9")));
}

// The expected title and sentence are the client's own for this error code; the server's message
// "Kilitli" must not show up in the notice. The typed values stay, so the user can try again
// without entering them anew.
void TestLoginPage::lockedAccountKeepsTheFields()
{
    PageFixture f;
    f.services.server.on("POST", kLoginPath,
                         envelopeFail(423, QStringLiteral("ACCOUNT_TEMPORARILY_LOCKED"), QStringLiteral("Kilitli")));
    f.type(QStringLiteral("loginEmail"), QStringLiteral("ali@x.com"));
    f.type(QStringLiteral("loginPassword"), QStringLiteral("yanlis-sifre"));
    PageFixture::tap(f.button(QStringLiteral("loginSubmit")));

    QTRY_COMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first(),
             (SignInNotice{NoticeType::Error, QStringLiteral("Hesap Geçici Olarak Kilitli"),
                           QStringLiteral(
                               "Çok fazla hatalı giriş denemesi yapıldı. Hesabınız güvenlik nedeniyle geçici "
                               "olarak kilitlendi.")}));
    QCOMPARE(f.edit(QStringLiteral("loginEmail"))->text(), QStringLiteral("ali@x.com"));
    QCOMPARE(f.edit(QStringLiteral("loginPassword"))->text(), QStringLiteral("yanlis-sifre"));
    DarkButton *button = f.button(QStringLiteral("loginSubmit"));
    // The button must be back in its idle state, both enabled and with its usual text, or a failed
    // attempt would block the next one.
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Giriş Yap →"));
    QVERIFY(f.navigator.pages.isEmpty());
    QVERIFY(!f.services.storage.peek(QStringLiteral("korvane_refresh_token")));
}

// Walks the sign-in panel by keyboard. The scripted 401 keeps the page open after each attempt, so
// one test can submit several times and follow the request count from 0 to 2.
void TestLoginPage::enterAndTabInTheSignInPanel()
{
    PageFixture f;
    f.services.server.on("POST", kLoginPath,
                         envelopeFail(401, QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("x")));
    QVERIFY(f.showActive());
    QLineEdit *email = f.edit(QStringLiteral("loginEmail"));
    QLineEdit *password = f.edit(QStringLiteral("loginPassword"));
    QTRY_COMPARE(QApplication::focusWidget(), email); // the panel opens on the e-mail

    // Tab follows e-mail, password, the forgotten-password link, the button.
    QTest::keyClick(email, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), password);
    QTest::keyClick(password, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("forgotPasswordLink"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("loginSubmit"));

    // Enter in the e-mail only moves on.
    email->setFocus();
    QTest::keyClicks(email, QStringLiteral("ali@x.com"));
    f.pressEnter(QStringLiteral("loginEmail"));
    QCOMPARE(QApplication::focusWidget(), password);
    // Without this wait the count of 0 could pass merely because a request was still on its way to
    // the server.
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.sent(), 0);
    QVERIFY(f.notifier.notices.isEmpty());

    // Enter in the password submits, also with the e-mail empty: then the controller warns.
    email->clear();
    QTest::keyClicks(password, QStringLiteral("sifre-123"));
    f.pressEnter(QStringLiteral("loginPassword"));
    // Compared without polling: the warning has to be there as soon as the key press returns,
    // since an empty e-mail is caught before anything is sent.
    QCOMPARE(f.notifier.notices, (QList<SignInNotice>{{NoticeType::Warning, kMissingTitle, kMissingText}}));
    QCOMPARE(f.sent(), 0);

    // The password still holds its text from above, so filling in the e-mail is all the next Enter
    // needs.
    QTest::keyClicks(email, QStringLiteral("ali@x.com"));
    f.pressEnter(QStringLiteral("loginPassword"));
    QTRY_COMPARE(f.sent(), 1);
    // The second notice shows that the failed answer has been dealt with. The button is disabled
    // during a sign-in and could neither take the focus nor react to Enter, so the next step has
    // to wait for this.
    QTRY_COMPARE(f.notifier.notices.size(), 2);

    // Enter on the focused button presses it.
    f.button(QStringLiteral("loginSubmit"))->setFocus();
    QTest::keyClick(f.button(QStringLiteral("loginSubmit")), Qt::Key_Return);
    QTRY_COMPARE(f.sent(), 2);
}

// The server holds its answer back until release(), so the busy state lasts as long as the test
// needs and does not depend on timing. The held count of 1 proves that the request has arrived
// before the button is looked at.
void TestLoginPage::buttonAndEnterAreInertWhileSigningIn()
{
    PageFixture f;
    f.services.server.on("POST", kLoginPath, heldAnswer(envelopeOk(signedInData()), QStringLiteral("login")));
    f.type(QStringLiteral("loginEmail"), QStringLiteral("ali@x.com"));
    f.type(QStringLiteral("loginPassword"), QStringLiteral("sifre-123"));
    f.pressEnter(QStringLiteral("loginPassword"));
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("login")), 1);

    DarkButton *button = f.button(QStringLiteral("loginSubmit"));
    QCOMPARE(button->text(), QStringLiteral("Giriş Yapılıyor..."));
    QVERIFY(!button->isEnabled());
    // Tries both ways to submit. Enter in the password does not go through the button, so
    // disabling the button alone would not stop it.
    PageFixture::tap(button);
    f.pressEnter(QStringLiteral("loginPassword"));
    QTest::qWait(100); // shows that no second sign-in leaves meanwhile
    QCOMPARE(f.sent(), 1);

    f.services.server.release(QStringLiteral("login"));
    QTRY_COMPARE(f.navigator.pages, QStringList{QStringLiteral("Panel")});
    // Counted again after the release, in case a second sign-in had been put off until the first
    // one ended.
    QCOMPARE(f.sent(), 1);
}

// Follows one switch from start to end: the incoming panel is current at once, an overlay lies
// over it for 400 ms, and then the overlay and the old panel go. Afterwards it checks that typed
// text outlives the panels.
void TestLoginPage::panelSwitchCrossFadesFor400Ms()
{
    PageFixture f;
    QVERIFY(f.showActive());
    f.type(QStringLiteral("loginEmail"), QStringLiteral("ali@x.com"));
    QPointer<QWidget> loginPanel = f.switcher()->currentPanel();
    QCOMPARE(loginPanel->objectName(), QStringLiteral("LoginPanel"));

    // The clock starts before the click, so the measured time includes the whole switch and a late
    // wake-up can only make it longer.
    QElapsedTimer clock;
    clock.start();
    // A busy machine may wake the waits below late: the switch only has to last its 400 ms.
    const auto switchingOrOver = [&] { return f.switcher()->switching() || clock.elapsed() >= 390; };
    f.find<QPushButton>(QStringLiteral("showRegisterLink"))->click();
    QVERIFY(f.switcher()->switching());
    QVERIFY(f.find(QStringLiteral("panelSwitchOverlay")));
    // currentPanel() names the incoming panel from the first moment, not just after the fade.
    QCOMPARE(f.switcher()->currentPanel()->objectName(), QStringLiteral("RegisterPanel"));
    QTest::qWait(200); // halfway through the switch
    QVERIFY(switchingOrOver());
    // Drawn halfway through; written once the switch is over, so the writing takes none of its time.
    const QImage midSwitch = f.page->grab().toImage();
    // 200 + 50 = 250 ms have passed by now, well inside the 400, so the switch must still be
    // running unless the machine woke up late.
    QTest::qWait(50); // still within the switch
    QVERIFY(switchingOrOver());
    QTRY_VERIFY_WITH_TIMEOUT(!f.switcher()->switching(), 2000);
    // This is the lower limit, with 10 ms of slack for timer rounding; the 2000 ms timeout above
    // is the upper one. Together they catch a switch that ends early and one that hangs.
    QVERIFY2(clock.elapsed() >= 390, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!f.find(QStringLiteral("panelSwitchOverlay")));
    QVERIFY(saveTestPicture(midSwitch, QStringLiteral("signin-dark-mid-switch")));

    // The old panel and its focus order are gone; the new one takes the focus.
    QTRY_VERIFY(loginPanel.isNull());
    QCOMPARE(QApplication::focusWidget(), f.edit(QStringLiteral("registerName")));

    // What was typed stays when switching back.
    f.type(QStringLiteral("registerName"), QStringLiteral("Ali Veli"));
    // The panel that took the e-mail has been deleted by now, so the text can come back only if it
    // is kept outside the panel's widgets. The same goes for the name checked after it.
    f.find<QPushButton>(QStringLiteral("showLoginLink"))->click();
    f.switcher()->finishSwitch();
    QCOMPARE(f.edit(QStringLiteral("loginEmail"))->text(), QStringLiteral("ali@x.com"));
    f.showPanel(false);
    QCOMPARE(f.edit(QStringLiteral("registerName"))->text(), QStringLiteral("Ali Veli"));
}

// Reverses a switch about 100 ms into its 400. Opening the sign-in panel again must cut the first
// switch short and not let its end bring the registration panel back.
void TestLoginPage::secondSwitchDuringTheFirstEndsOnTheRightPanel()
{
    PageFixture f;
    QVERIFY(f.showActive());
    f.find<QPushButton>(QStringLiteral("showRegisterLink"))->click();
    QTest::qWait(100);                                             // the switch is under way
    f.find<QPushButton>(QStringLiteral("showLoginLink"))->click(); // the link of the panel coming in
    QVERIFY(f.switcher()->switching());
    // A second switch has to replace the running overlay and not lay another over it.
    QCOMPARE(f.page->findChildren<QWidget *>(QStringLiteral("panelSwitchOverlay")).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!f.switcher()->switching(), 2000);
    // Polled because the panel that has been left may be deleted a little later than the switch
    // ends.
    QTRY_VERIFY(!f.find(QStringLiteral("RegisterPanel")));
    QCOMPARE(f.switcher()->currentPanel()->objectName(), QStringLiteral("LoginPanel"));
    QCOMPARE(QApplication::focusWidget(), f.edit(QStringLiteral("loginEmail")));
}

// Pairs each shortcut with each panel. In the two "nothing" rows the shortcut's own panel already
// shows, so a shortcut that simply toggled the panels would fail them.
void TestLoginPage::headerShortcutsLeadToTheirOwnPanel_data()
{
    QTest::addColumn<bool>("loginShown");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("loginAfter");

    QTest::newRow("Giriş Yap on sign-in: nothing") << true << "headerSignIn" << true;
    QTest::newRow("Giriş Yap on registration") << false << "headerSignIn" << true;
    QTest::newRow("Ücretsiz Başla on sign-in") << true << "headerStartFree" << false;
    QTest::newRow("Ücretsiz Başla on registration: nothing") << false << "headerStartFree" << false;
}

void TestLoginPage::headerShortcutsLeadToTheirOwnPanel()
{
    QFETCH(bool, loginShown);
    QFETCH(QString, shortcut);
    QFETCH(bool, loginAfter);

    PageFixture f;
    f.page->show();
    // Ends its own switch at once, so that switching() below reports on the click alone.
    f.showPanel(loginShown);
    auto *button = f.find<QAbstractButton>(shortcut);
    QVERIFY(button && button->isVisible());
    button->click();
    QCOMPARE(f.controller().isLogin.get(), loginAfter);
    // A fade may run just when the panel really changes; asking for the panel already shown must
    // not start one.
    QCOMPARE(f.switcher()->switching(), loginAfter != loginShown);
}

// The rows fix the order of the checks as well as their limits: first the name, then missing
// fields, then the password's length. Where several fields are wrong, the outcome names the first
// check that fails.
void TestLoginPage::registrationChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("outcome"); // a warning's title, or "sent"

    const QString twelve = QStringLiteral("abcdefghijkl");
    // Name, e-mail and password are all unacceptable here, and the name's warning must win.
    QTest::newRow("one word before empty e-mail") << "Ali"
                                                  << ""
                                                  << "" << kNameTitle;
    // Outer blanks do not make a second word: "  Ali  " still counts as one.
    QTest::newRow("one word with blanks") << "  Ali  "
                                          << "a@b.com" << twelve << kNameTitle;
    QTest::newRow("e-mail of blanks") << "Ali Veli"
                                      << "   " << twelve << kMissingTitle;
    // An empty password is also shorter than 12, so this title shows that the check for missing
    // fields comes before the one for length.
    QTest::newRow("no password") << "Ali Veli"
                                 << "a@b.com"
                                 << "" << kMissingTitle;
    // Eleven characters, one below the limit; the next row adds one more and is sent.
    QTest::newRow("11 characters") << "Ali Veli"
                                   << "a@b.com"
                                   << "abcdefghijk" << kShortTitle;
    QTest::newRow("12 characters") << "Ali Veli"
                                   << "a@b.com" << twelve << kSentRow;
    // The password is measured and sent as typed. Trimmed, these 12 blanks would count as missing,
    // although a trimmed e-mail of blanks is refused above.
    QTest::newRow("12 blanks") << "Ali Veli"
                               << "a@b.com"
                               << "            " << kSentRow;
}

void TestLoginPage::registrationChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, outcome);

    PageFixture f;
    f.services.server.on("POST", kRegisterPath, envelopeOk(signedInData()));
    f.showPanel(false);
    f.type(QStringLiteral("registerName"), name);
    f.type(QStringLiteral("registerEmail"), email);
    f.type(QStringLiteral("registerPassword"), password);
    PageFixture::tap(f.button(QStringLiteral("registerSubmit")));

    if (outcome == kSentRow) {
        QTRY_COMPARE(f.navigator.pages, QStringList{QStringLiteral("Panel")});
        // Compares with the raw input, which matters for the row of 12 blanks: the server must get
        // all of them.
        QCOMPARE(bodyText(f.services.server.requestsTo("POST", kRegisterPath).first().json(), "password"), password);
        QVERIFY(f.notifier.notices.isEmpty());
        return;
    }
    // Comparing the whole list also proves that one warning appears and not one for each failing
    // check.
    QCOMPARE(f.notifier.notices, (QList<SignInNotice>{{NoticeType::Warning, outcome, kWarningText.value(outcome)}}));
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.sent(), 0);
}

// The first word becomes the first name and the remaining words, joined by single blanks, the last
// name: "  Ali   Veli  Can " gives "Ali" and "Veli Can". The phone loses its outer blanks and
// keeps the inner ones.
void TestLoginPage::registrationBody_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("sentPhone"); // "" when the key must be left out

    QTest::newRow("three words, runs of blanks") << "  Ali   Veli  Can "
                                                 << ""
                                                 << "Ali"
                                                 << "Veli Can"
                                                 << "";
    QTest::newRow("phone typed as its hint") << "Ali Veli"
                                             << " 532 123 45 67 "
                                             << "Ali"
                                             << "Veli"
                                             << "532 123 45 67";
    QTest::newRow("phone of blanks") << "Ali Veli"
                                     << "   "
                                     << "Ali"
                                     << "Veli"
                                     << "";
}

void TestLoginPage::registrationBody()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QString, sentPhone);

    PageFixture f;
    f.services.server.on("POST", kRegisterPath, envelopeOk(signedInData("ref-r")));
    f.showPanel(false);
    f.type(QStringLiteral("registerName"), name);
    f.type(QStringLiteral("registerPhone"), phone);
    f.type(QStringLiteral("registerEmail"), QStringLiteral(" Ali@X.com "));
    f.type(QStringLiteral("registerPassword"), QStringLiteral("uzun-bir-sifre"));
    PageFixture::tap(f.button(QStringLiteral("registerSubmit")));

    QTRY_COMPARE(f.navigator.pages, QStringList{QStringLiteral("Panel")});
    const Json body = f.services.server.requestsTo("POST", kRegisterPath).first().json();
    QCOMPARE(bodyText(body, "firstName"), firstName);
    QCOMPARE(bodyText(body, "lastName"), lastName);
    QCOMPARE(bodyText(body, "email"), QStringLiteral("ali@x.com"));
    // Checked apart from the text below, because bodyText() gives an empty string for a missing
    // key too. Without this line a phone sent as "" would pass for one that was left out.
    QCOMPARE(body.contains("phone"), !sentPhone.isEmpty());
    QCOMPARE(bodyText(body, "phone"), sentPhone);
    QCOMPARE(f.services.storage.peek(QStringLiteral("korvane_refresh_token")),
             std::optional<QString>(QStringLiteral("ref-r")));
}

// Types into whichever field has the focus instead of naming it, so a wrong step in the Enter
// order shows at once. The switch runs its normal course here, as the focus it leaves behind is
// the starting point.
void TestLoginPage::enterWalksTheRegistrationFields()
{
    PageFixture f;
    f.services.server.on("POST", kRegisterPath, envelopeOk(signedInData()));
    QVERIFY(f.showActive());
    f.controller().isLogin.set(false);
    QTRY_VERIFY(!f.switcher()->switching());
    QCOMPARE(QApplication::focusWidget(), f.edit(QStringLiteral("registerName")));

    const QStringList order = {QStringLiteral("registerName"), QStringLiteral("registerPhone"),
                               QStringLiteral("registerEmail"), QStringLiteral("registerPassword")};
    const QStringList values = {QStringLiteral("Ali Veli"), QStringLiteral("5321234567"), QStringLiteral("a@b.com"),
                                QStringLiteral("uzun-bir-sifre")};
    // Stops one short of the last field: with four fields, i runs from 0 to 2 and each Enter must
    // lead to order[i + 1] without sending anything. The password is filled in after the loop,
    // because Enter there submits.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QTest::keyClicks(QApplication::focusWidget(), values[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.edit(order[i + 1]));
        QCOMPARE(f.sent(), 0);
    }
    // Tab leaves the last field for the button.
    QTest::keyClicks(QApplication::focusWidget(), values.last());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("registerSubmit"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);

    f.pressEnter(QStringLiteral("registerPassword"));
    QTRY_COMPARE(f.sent(), 1);
    QCOMPARE(bodyText(f.services.server.requestsTo("POST", kRegisterPath).first().json(), "phone"),
             QStringLiteral("5321234567"));
}

// The limit is ten digits, and other characters do not count towards it. A plain limit on the
// text's length would not do: ten digits with a blank after each make 20 characters and must all
// be kept.
void TestLoginPage::phoneFieldCountsDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("as in the hint") << "532 123 45 67" << false << "532 123 45 67";
    // The first ten digits end at "67", so the 8 is refused.
    QTest::newRow("an eleventh digit") << "532 123 45 678" << false << "532 123 45 67";
    QTest::newRow("blank after every digit") << "5 3 2 1 2 3 4 5 6 7 " << false << "5 3 2 1 2 3 4 5 6 7 ";
    // "+90 532 123 45" already holds 2 + 3 + 3 + 2 = 10 digits. The blank after it is still
    // accepted, the 6 and the 7 are not, which leaves a blank at the end.
    QTest::newRow("country code counts") << "+90 532 123 45 67" << false << "+90 532 123 45 ";
    // The leading zero counts as well: 4 + 3 + 2 + 1 = 10, so the text is cut after the 6 and not
    // refused as a whole.
    QTest::newRow("pasted long number") << "0532 123 45 67" << true << "0532 123 45 6";
}

void TestLoginPage::phoneFieldCountsDigits()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);

    PageFixture f;
    f.showPanel(false);
    QLineEdit *phone = f.edit(QStringLiteral("registerPhone"));
    // insert() hands over the whole text in one step, as pasting does, while keyClicks() offers it
    // character by character. The limit has to hold both ways.
    if (pasted)
        phone->insert(typed);
    else
        QTest::keyClicks(phone, typed);
    QCOMPARE(phone->text(), kept);
    // The controller must hold the shortened text too, since the request is built from its values
    // and not from what was typed.
    QCOMPARE(f.controller().registerPhone.get(), kept);
}

// The dialog takes the sign-in e-mail over trimmed but with its capitals; lower case comes in when
// it is sent, as forgotDialogSuccess() shows.
void TestLoginPage::forgotDialogOpensWithTheTrimmedEmail()
{
    PageFixture f;
    QVERIFY(f.showActive());
    f.type(QStringLiteral("loginEmail"), QStringLiteral("  Ali@X.com "));
    // click() returns while the dialog is still open, and the rest of the test depends on that:
    // opening must not block in an event loop of its own.
    f.find<QPushButton>(QStringLiteral("forgotPasswordLink"))->click();

    ForgotPasswordDialog *dialog = f.page->forgotDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail"))->text(), QStringLiteral("Ali@X.com"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail"))->width(),
             ForgotPasswordDialog::kContentWidth);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")));
    QVERIFY(saveTestPicture(dialog, QStringLiteral("forgot-dark")));

    // A second request while it is open brings no second dialog.
    f.controller().openForgotPassword();
    QCOMPARE(f.page->findChildren<ForgotPasswordDialog *>().size(), 1);

    // The dialog deletes itself on closing, which would leave the plain pointer dangling. The
    // guard is taken while the dialog still lives and turns null once it is gone.
    QPointer<ForgotPasswordDialog> guard(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("forgotCancel"))->click();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(f.sent(), 0);
}

// An e-mail of blanks counts as empty. The warning comes without a request, and the dialog stays
// open so the address can be entered.
void TestLoginPage::forgotDialogWithoutEmail()
{
    PageFixture f;
    f.page->show();
    f.find<QPushButton>(QStringLiteral("forgotPasswordLink"))->click();
    ForgotPasswordDialog *dialog = f.page->forgotDialog();
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")), QStringLiteral("   "));
    dialog->findChild<QPushButton *>(QStringLiteral("forgotSend"))->click();

    QCOMPARE(f.notifier.notices,
             (QList<SignInNotice>{{NoticeType::Warning, QStringLiteral("E-posta Gerekli"),
                                   QStringLiteral("Şifre sıfırlama için e-posta adresinizi girin.")}}));
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.sent(), 0);
    QVERIFY(f.page->forgotDialog() && f.page->forgotDialog()->isVisible());
}

// The server's message is shown when there is one; an empty message falls back to the client's own
// sentence.
void TestLoginPage::forgotDialogSuccess_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("text");

    Json emptyMessage = Json::object();
    emptyMessage["success"] = true;
    emptyMessage["message"] = "";
    QTest::newRow("empty message") << jsonAnswer(200, emptyMessage)
                                   << QStringLiteral("Hesabınız uygunsa şifre sıfırlama talimatı gönderildi.");
    QTest::newRow("server's message") << envelopeOk(nullptr, QStringLiteral("Bağlantı yola çıktı."))
                                      << QStringLiteral("Bağlantı yola çıktı.");
}

void TestLoginPage::forgotDialogSuccess()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, text);

    PageFixture f;
    f.services.server.on("POST", kForgotPath, answer);
    f.page->show();
    f.type(QStringLiteral("loginEmail"), QStringLiteral(" Ali@X.com"));
    f.find<QPushButton>(QStringLiteral("forgotPasswordLink"))->click();
    // Held in a QPointer because a successful request closes the dialog, which then deletes
    // itself.
    QPointer<ForgotPasswordDialog> dialog = f.page->forgotDialog();
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")), Qt::Key_Return); // Enter sends too

    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(f.notifier.notices, (QList<SignInNotice>{{NoticeType::Success, QStringLiteral("Talep Alındı"), text}}));
    const QList<RecordedRequest> sent = f.services.server.requestsTo("POST", kForgotPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(dumped(sent.first().json()), QStringLiteral(R"({"email":"ali@x.com"})"));
    // Nobody is signed in at this point, so the request must carry no token.
    QVERIFY(!sent.first().hasHeader("Authorization"));
}

// The counterpart of the success case: an error is reported and the dialog keeps the address, with
// its button enabled and named as before, ready for another try.
void TestLoginPage::forgotDialogFailureKeepsItOpen()
{
    PageFixture f;
    f.services.server.on("POST", kForgotPath,
                         envelopeFail(423, QStringLiteral("ACCOUNT_TEMPORARILY_LOCKED"), QStringLiteral("Kilitli")));
    f.page->show();
    f.controller().openForgotPassword();
    ForgotPasswordDialog *dialog = f.page->forgotDialog();
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")), QStringLiteral("ali@x.com"));
    auto *send = dialog->findChild<QPushButton *>(QStringLiteral("forgotSend"));
    send->click();

    QTRY_COMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Hesap Geçici Olarak Kilitli"));
    // The page is asked first, and && stops there if it has no dialog any more; only then is the
    // plain pointer used.
    QVERIFY(f.page->forgotDialog() && dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail"))->text(), QStringLiteral("ali@x.com"));
    QVERIFY(send->isEnabled());
    QCOMPARE(send->text(), QStringLiteral("Bağlantı Gönder"));
}

// Holds the answer back to look at the dialog while it is sending. Enter in the field is tried as
// well, because it reaches the dialog without passing the disabled button.
void TestLoginPage::forgotDialogSendsOnceWhileSending()
{
    PageFixture f;
    f.services.server.on("POST", kForgotPath, heldAnswer(envelopeOk(), QStringLiteral("forgot")));
    f.page->show();
    f.controller().openForgotPassword();
    ForgotPasswordDialog *dialog = f.page->forgotDialog();
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")), QStringLiteral("ali@x.com"));
    auto *send = dialog->findChild<QPushButton *>(QStringLiteral("forgotSend"));
    send->click();
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("forgot")), 1);
    QCOMPARE(send->text(), QStringLiteral("Gönderiliyor..."));
    QVERIFY(!send->isEnabled());
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("forgotEmail")), Qt::Key_Return);
    QTest::qWait(100); // shows that no second request leaves meanwhile
    QCOMPARE(f.sent(), 1);
    f.services.server.release(QStringLiteral("forgot"));
    QTRY_VERIFY(!f.page->forgotDialog());
}

void TestLoginPage::themeButtonSwitchesAndStoresTheTheme()
{
    PageFixture f;
    f.page->show();
    // Confirms the dark start, since each click flips the current theme and the expected values
    // "light" and "dark" depend on where it begins.
    QVERIFY(f.services.theme->isDark.get());
    QAbstractButton *button = f.page->findChild<MainHeader *>()->themeButton();
    // Taken before the click, as the picture to compare with once the icon should have changed.
    const QImage darkIcon = button->grab().toImage();
    button->click();
    QVERIFY(!f.services.theme->isDark.get());
    // The theme flips at once but is stored a little later, so the flag above is compared directly
    // and the stored value is polled.
    QTRY_COMPARE(f.services.storage.peek(QStringLiteral("korvane_theme")),
                 std::optional<QString>(QStringLiteral("light")));
    QVERIFY(button->grab().toImage() != darkIcon); // sun became moon
    button->click();
    QTRY_COMPARE(f.services.storage.peek(QStringLiteral("korvane_theme")),
                 std::optional<QString>(QStringLiteral("dark")));
}

// Makes 2 x 2 x 2 = 8 rows. The row name, such as dark-wide-signin, also becomes part of the
// picture's file name, so it has to differ for each combination.
void TestLoginPage::screenshots_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("login");

    for (const bool dark : {true, false}) {
        for (const int width : {1280, 700}) {
            for (const bool login : {true, false}) {
                const QString name = QStringLiteral("%1-%2-%3")
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(width >= 760 ? QStringLiteral("wide") : QStringLiteral("narrow"))
                                         .arg(login ? QStringLiteral("signin") : QStringLiteral("register"));
                QTest::newRow(qPrintable(name)) << dark << width << login;
            }
        }
    }
}

void TestLoginPage::waitingChangesAfterARestart_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<bool>("dark");
    QTest::newRow("nothing waits") << 0 << false;
    QTest::newRow("one change waits, light") << 1 << false;
    QTest::newRow("two changes wait, dark") << 2 << true;
}

// A change the last user left waiting on this computer, the program started again: the sign-in
// page says how many wait for that user to sign in; with none it says nothing.
void TestLoginPage::waitingChangesAfterARestart()
{
    QFETCH(int, waiting);
    QFETCH(bool, dark);
    // Applied before the page is built, so the page is drawn in the row's theme from the start.
    applyTheme(*qApp, themeFor(dark));
    ServerServices services;
    {
        // The earlier run: the user's changes kept in the outbox, the user remembered.
        OfflineStore store(appDataIn(services.appData.path()));
        QVERIFY(awaitTask(store.initialize()).ok());
        store.setUserKey(QStringLiteral("u1"));
        // The user is also written to the store's metadata, because this store object ends with
        // the block and the next start can learn the user only from what lies in the data folder.
        QVERIFY(awaitTask(store.saveMeta(QStringLiteral("user_key"), QStringLiteral("u1"))).ok());
        for (int i = 0; i < waiting; ++i) {
            // A key of its own for each change (k0, k1) keeps two changes apart, so the count read
            // later matches the row.
            const QString key = QStringLiteral("k%1").arg(i);
            QVERIFY(awaitTask(store.enqueueMutation(Json{{"accountName", "Ada " + std::to_string(i)}}, key,
                                                    QStringLiteral("POST"), key,
                                                    QStringLiteral("/companies/c1/accounts"), {}))
                        .ok());
        }
    }
    // One day in milliseconds, 86,400,000, which fits an int. It keeps the periodic sync from
    // starting during the test and changing the number of waiting entries.
    services.api->setSyncIntervalMs(24 * 3600 * 1000);
    SignInNavigator navigator;
    SignInNotifier notifier;
    // Built by hand and not with PageFixture, which creates services and page in one go; here the
    // outbox has to be filled in between. Coming after the services, navigator and notifier, the
    // page is also destroyed before them.
    LoginPage page(services.context(navigator, notifier));
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The count is read while the page already shows, as at start.
    QVERIFY(awaitTask(services.api->initializeOfflineSupport()).ok());
    auto *note = page.findChild<QLabel *>(QStringLiteral("loginWaitingChanges"));
    QVERIFY(note);
    if (waiting == 0) {
        // Checked without polling: the offline start has been awaited above, and the note has to
        // be hidden with nothing waiting.
        QVERIFY(!note->isVisible());
    } else {
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QStringLiteral("Bu bilgisayarda son oturumunuzdan gönderilmeyi bekleyen %1 değişiklik var. "
                                "Aynı hesapla giriş yaptığınızda gönderilecek.")
                     .arg(waiting));
    }
    // Holds for every row: for zero the text itself is empty, apart from whether the label shows.
    QCOMPARE(loginWaitingChangesText(0), QString());
    QVERIFY(saveTestPicture(&page, QStringLiteral("signin-waiting-%1-%2").arg(waiting).arg(dark ? "dark" : "light")));
    // Puts the dark theme back for the tests that follow.
    applyTheme(*qApp, themeFor(true));
}

// Saves a picture for each combination and then samples two pixels, so a page drawn in the wrong
// theme fails without anyone looking at the pictures.
void TestLoginPage::screenshots()
{
    QFETCH(bool, dark);
    QFETCH(int, width);
    QFETCH(bool, login);

    // The theme goes on before the page is created, so its widgets start out with the row's
    // colours.
    applyTheme(*qApp, themeFor(dark));
    PageFixture f(width, 800);
    f.services.theme->isDark.set(dark); // the theme button follows the choice, as with the binder
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    f.showPanel(login);
    // Handles the events left over from the finished switch, so the picture shows the settled
    // panel.
    QApplication::processEvents();
    const QImage shot = f.page->grab().toImage();
    QVERIFY(saveTestPicture(shot, QStringLiteral("signin-") + QString::fromLatin1(QTest::currentDataTag())));

    // The card and the page carry the theme's own colours.
    QWidget *card = f.page->findChild<QFrame *>(QStringLiteral("loginCard"));
    // A point 8 px in from the card's left edge at half its height: clear of the corners, and
    // within the panel's 40 px padding, so no field or text lies on it. It is mapped to the page
    // because the picture shows the whole page.
    const QPoint inCard = card->mapTo(f.page.get(), QPoint(8, card->height() / 2));
    QVERIFY(colorsClose(shot.pixelColor(inCard), ThemaColor::card(f.page.get())));
    // Samples 4 px in from the bottom left corner, outside the card, where the page's own
    // background shows.
    QVERIFY(colorsClose(shot.pixelColor(QPoint(4, shot.height() - 4)), ThemaColor::background(f.page.get())));

    applyTheme(*qApp, themeFor(true));
}

KORVANE_TEST_MAIN(TestLoginPage)

} // namespace tst_loginpage
#include "tst_loginpage.moc"
