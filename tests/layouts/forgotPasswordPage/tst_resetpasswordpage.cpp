// The reset-password page against the local server: checks before sending, the texts of a
// refused reset, the hand-over to the sign-in page and one request per tap.
#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themaColor.h"
#include "colors/themeApplier.h"
#include "components/buttonComponent/darkButton.h"
#include "components/snackBarComponent/snackBar.h"
#include "layouts/forgotPasswordPage/resetPasswordPage.h"
#include "layouts/forgotPasswordPage/resetPasswordRules.h"
#include "layouts/loginRegisterPage/loginPage.h"
#include "layouts/loginRegisterPage/loginRegisterWid.h"
#include "layouts/mainWindow.h"
#include "layouts/signInTestSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_resetpasswordpage {

using namespace korvane;
using namespace korvane::test;

namespace {

// The tests script and count requests under this one path, so a reset sent anywhere else would get
// none of the scripted answers.
const QString kResetPath = pagePath(QStringLiteral("/auth/reset-password"));
// Both fixtures store a value under this key and the next before the page exists. A test can then
// tell a flow that ends the stored session (both gone) from one that must leave it alone (old-ref
// and c-1 still there).
const QString kRefreshKey = QStringLiteral("korvane_refresh_token");
const QString kCompanyKey = QStringLiteral("korvane_company_id");
const QString kGoodPassword = QStringLiteral("yeni-sifre-123");
// Stands for an empty optional in checkOrder, so the expected column stays a plain QString and a
// mismatch prints both titles.
const QString kNoProblem = QStringLiteral("none");

// The page on its own, with recorded navigation.
struct PageFixture
{
    // The default token is not blank, so a test that passes none gets past the token check and
    // depends on the passwords alone.
    explicit PageFixture(const QString &token = QStringLiteral("tok-1"))
    {
        services.storage.put(kRefreshKey, QStringLiteral("old-ref"));
        services.storage.put(kCompanyKey, QStringLiteral("c-1"));
        // The page gets no parent here; the fixture owns it through the QPointer and deletes it in
        // its destructor.
        page = new ResetPasswordPage(services.context(navigator, notifier), token);
        page->resize(900, 760);
    }
    // Runs before the members are destroyed, so the page goes while the services, navigator and
    // notifier it was built with still exist. If a test has already deleted the page, the QPointer
    // is null and the delete does nothing.
    ~PageFixture() { delete page.data(); }

    QLineEdit *edit(const QString &name) const { return page->findChild<QLineEdit *>(name); }
    DarkButton *submit() const { return page->findChild<DarkButton *>(QStringLiteral("resetSubmit")); }
    QPushButton *back() const { return page->findChild<QPushButton *>(QStringLiteral("resetBackToLogin")); }
    void fill(const QString &password, const QString &repetition) const
    {
        QTest::keyClicks(edit(QStringLiteral("resetPassword")), password);
        QTest::keyClicks(edit(QStringLiteral("resetPasswordRepeat")), repetition);
    }
    // Aims at the centre of faceRect(), because without a position QTest would click the centre of
    // the whole widget.
    void tap() const { QTest::mouseClick(submit(), Qt::LeftButton, {}, submit()->faceRect().center()); }
    // Looks under the page itself; with WindowFixture the snack bar has to be looked up under the
    // window instead.
    SnackBar *snack() const { return SnackBar::current(page); }

    ServerServices services;
    SignInNavigator navigator;
    SignInNotifier notifier;
    QPointer<ResetPasswordPage> page;
};

// The application window with real pages, as after a start with a reset link.
struct WindowFixture
{
    WindowFixture()
    {
        services.storage.put(kRefreshKey, QStringLiteral("old-ref"));
        services.storage.put(kCompanyKey, QStringLiteral("c-1"));
        // The factory dereferences window, which is still null while make_unique runs. It may only
        // be called once the assignment is done, which is why the first page is opened by
        // replaceAll below and not during construction.
        window = std::make_unique<MainWindow>([this](PageKind kind, const QString &argument) -> QWidget * {
            const AppContext context = services.context(*window, *window);
            switch (kind) {
            case PageKind::Login:
                return new LoginPage(context);
            case PageKind::ResetPassword:
                return new ResetPasswordPage(context, argument);
            case PageKind::Panel:
                break;
            }
            // A panel page gets a bare widget, as these tests only need the sign-in and reset
            // pages to be real.
            return new QWidget;
        });
        // The blanks around the token are deliberate: the success test expects the request to
        // carry tok-7 without them.
        window->replaceAll(PageKind::ResetPassword, QStringLiteral("  tok-7  "));
        window->resize(1000, 760);
        window->show();
    }

    QLineEdit *edit(const QString &name) const { return window->currentPage()->findChild<QLineEdit *>(name); }
    DarkButton *submit() const { return window->currentPage()->findChild<DarkButton *>(QStringLiteral("resetSubmit")); }

    // Declared before the window so that it is destroyed after it; the window's pages hold a
    // context made from these services.
    ServerServices services;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// checkOrder calls the rule function directly, without a page. The other tests type and click on a
// real page: PageFixture where it is enough to record navigation and notices, WindowFixture where
// the change of page itself matters.
class TestResetPasswordPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp, themeFor(true)); }
    // Runs after every data row, when the row's fixture is already gone. Clearing the registry
    // keeps controllers from reaching the next row, and sending the DeferredDelete events carries
    // out pending deleteLater() calls now instead of in the middle of a later test.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void checkOrder_data();
    void checkOrder();
    void refusalIsASnackBarAndNothingIsSent();
    void enterInTheFieldsDoesNotSubmit();
    void failure_data();
    void failure();
    void successHandsOverToTheSignInPage_data();
    void successHandsOverToTheSignInPage();
    void doubleTapSendsOnce();
    void answerAfterThePageLeftChangesNothing();
    void backToSignInKeepsTheStoredSession();
    void screenshots_data();
    void screenshots();
};

// Rows with several mistakes at once pin the order of the checks: token first, then length, then
// equality. Only the first problem found is reported.
void TestResetPasswordPage::checkOrder_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repetition");
    QTest::addColumn<QString>("title");

    const QString twelve = QStringLiteral("abcdefghijkl");
    QTest::newRow("blank token before good passwords") << "   " << twelve << twelve << "Geçersiz Bağlantı";
    // All three inputs are wrong here, and the token is still the one named.
    QTest::newRow("blank token before short password") << ""
                                                       << "kisa"
                                                       << "baska"
                                                       << "Geçersiz Bağlantı";
    // With the next row this fixes the limit: 11 characters are refused as too short, 12 pass.
    QTest::newRow("11 characters before differing repetition") << "t"
                                                               << "abcdefghijk"
                                                               << "x"
                                                               << "Şifre Çok Kısa";
    QTest::newRow("12 characters, equal") << "t" << twelve << twelve << kNoProblem;
    // Compares 12 characters with 13, so the two are matched as typed, without trimming.
    QTest::newRow("trailing blank in the repetition") << "t" << twelve << twelve + " "
                                                      << "Şifreler Eşleşmiyor";
    // Blanks count towards the length like other characters; trimming would leave nothing and
    // report a short password.
    QTest::newRow("12 blanks, equal") << "t"
                                      << "            "
                                      << "            " << kNoProblem;
}

void TestResetPasswordPage::checkOrder()
{
    QFETCH(QString, token);
    QFETCH(QString, password);
    QFETCH(QString, repetition);
    QFETCH(QString, title);

    const std::optional<FormProblem> problem = resetPasswordProblem(token, password, repetition);
    QCOMPARE(problem ? problem->title : kNoProblem, title);
}

void TestResetPasswordPage::refusalIsASnackBarAndNothingIsSent()
{
    // The passwords are good, so the blank token is the only possible reason for the refusal.
    PageFixture f(QStringLiteral("   "));
    f.page->show();
    f.fill(kGoodPassword, kGoodPassword);
    f.tap();

    SnackBar *snack = f.snack();
    QVERIFY(snack && snack->isVisible());
    QCOMPARE(snack->title(), QStringLiteral("Geçersiz Bağlantı"));
    QCOMPARE(snack->message(), QStringLiteral("Şifre sıfırlama tokenı bulunamadı."));
    // Waiting first matters: a request that had only just started could otherwise be missed by the
    // count of 0.
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.services.server.requests().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty()); // a snack bar, not a notice
    QCOMPARE(f.edit(QStringLiteral("resetPassword"))->text(), kGoodPassword);
}

void TestResetPasswordPage::enterInTheFieldsDoesNotSubmit()
{
    PageFixture f;
    f.services.server.on("POST", kResetPath, envelopeOk());
    f.page->show();
    // Valid input is needed here. If Return did submit, the checks would pass and a request would
    // show up in the count; the snack bar check at the end would catch a submit that was refused.
    f.fill(kGoodPassword, kGoodPassword);
    QTest::keyClick(f.edit(QStringLiteral("resetPassword")), Qt::Key_Return);
    QTest::keyClick(f.edit(QStringLiteral("resetPasswordRepeat")), Qt::Key_Return);
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.services.server.requests().size(), 0);
    QVERIFY(!f.snack());
}

void TestResetPasswordPage::failure_data()
{
    // An empty expected message means that only the title is compared.
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    QTest::newRow("expired link") << envelopeFail(400, QStringLiteral("PASSWORD_RESET_TOKEN_INVALID"),
                                                  QStringLiteral("Token geçersiz"))
                                  << false << "Bağlantı Geçersiz"
                                  << "Şifre sıfırlama bağlantısı geçersiz veya süresi dolmuş. Yeni bağlantı isteyin.";
    // The answer in this row only fills the column; the server stops listening before the tap, so
    // it is not delivered.
    QTest::newRow("server unreachable")
        << envelopeOk() << true << "Bağlantı Kurulamadı"
        << "İnternet bağlantısı veya Korvane sunucusuna erişim kurulamadı. Bağlantınızı kontrol edip tekrar deneyin.";
    // The code changes the title shown, but failure() still demands that no page opens and the
    // stored refresh token stays.
    QTest::newRow("an expired session code means nothing here")
        << envelopeFail(401, QStringLiteral("SESSION_REVOKED"), QStringLiteral("x")) << false << "Oturum Sona Erdi"
        << "";
}

void TestResetPasswordPage::failure()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, unreachable);
    QFETCH(QString, title);
    QFETCH(QString, message);

    PageFixture f;
    f.services.server.on("POST", kResetPath, answer);
    if (unreachable)
        f.services.server.stopListening();
    f.page->show();
    f.fill(kGoodPassword, kGoodPassword);
    f.tap();

    // The answer comes in through the event loop, so the snack bar has to be waited for, unlike a
    // refusal made on the page.
    QTRY_VERIFY(f.snack());
    QCOMPARE(f.snack()->title(), title);
    if (!message.isEmpty())
        QCOMPARE(f.snack()->message(), message);
    // The page stays as it was, ready for another try; no session was touched.
    QVERIFY(f.navigator.pages.isEmpty());
    // While a request runs, the button is disabled and shows another text; these checks prove that
    // a failure undoes both.
    QVERIFY(!f.page->busy());
    QVERIFY(f.submit()->isEnabled());
    QCOMPARE(f.submit()->text(), QStringLiteral("Şifremi Güncelle →"));
    QCOMPARE(f.edit(QStringLiteral("resetPasswordRepeat"))->text(), kGoodPassword);
    QCOMPARE(f.services.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("old-ref")));
}

void TestResetPasswordPage::successHandsOverToTheSignInPage_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("message");

    // Built by hand to carry a message that is present but empty; the page must then show its own
    // text, not a blank snack bar.
    Json emptyMessage = Json::object();
    emptyMessage["success"] = true;
    emptyMessage["message"] = "";
    QTest::newRow("server's message") << envelopeOk(nullptr, QStringLiteral("Şifreniz yenilendi."))
                                      << "Şifreniz yenilendi.";
    QTest::newRow("empty message") << jsonAnswer(200, emptyMessage)
                                   << "Yeni şifreniz kaydedildi. Şimdi giriş yapabilirsiniz.";
}

void TestResetPasswordPage::successHandsOverToTheSignInPage()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, message);

    WindowFixture f;
    f.services.server.on("POST", kResetPath, answer);
    // A QPointer turns null when its object is destroyed, so the check below proves that the page
    // was deleted and not merely hidden.
    QPointer<QWidget> resetPage = f.window->currentPage();
    // 15 characters with blanks at both ends. The body checked at the end must hold them
    // unchanged, although the token loses its own blanks.
    QTest::keyClicks(f.edit(QStringLiteral("resetPassword")), QStringLiteral(" yeni sifre 12 "));
    QTest::keyClicks(f.edit(QStringLiteral("resetPasswordRepeat")), QStringLiteral(" yeni sifre 12 "));
    QTest::mouseClick(f.submit(), Qt::LeftButton, {}, f.submit()->faceRect().center());

    QTRY_COMPARE(int(f.window->currentPageKind()), int(PageKind::Login));
    QVERIFY(resetPage.isNull());
    auto *login = qobject_cast<LoginPage *>(f.window->currentPage());
    QVERIFY(login);
    QVERIFY(login->controller().isLogin.get());
    QCOMPARE(login->card()->switcher()->currentPanel()->objectName(), QStringLiteral("LoginPanel"));

    // The stored session and company choice are gone.
    QVERIFY(!f.services.storage.peek(kRefreshKey));
    QVERIFY(!f.services.storage.peek(kCompanyKey));

    // The snack bar belongs to the window and shows above the sign-in page.
    SnackBar *snack = SnackBar::current(f.window.get());
    QVERIFY(snack && snack->isVisible());
    QCOMPARE(snack->title(), QStringLiteral("Şifre Güncellendi"));
    QCOMPARE(snack->message(), message);
    QVERIFY(snack->geometry().bottom() < f.window->height());

    const QList<RecordedRequest> sent = f.services.server.requestsTo("POST", kResetPath);
    QCOMPARE(sent.size(), 1);
    // Comparing the whole body also proves that the repetition is not sent.
    QCOMPARE(dumped(sent.first().json()), QStringLiteral(R"({"token":"tok-7","newPassword":" yeni sifre 12 "})"));
    // The old refresh token was in storage at the time, yet the reset goes out without any sign-in
    // header.
    QVERIFY(!sent.first().hasHeader("Authorization"));
}

void TestResetPasswordPage::doubleTapSendsOnce()
{
    WindowFixture f;
    // Holding the answer keeps the page in its waiting state for as long as the test needs to look
    // at it.
    f.services.server.on("POST", kResetPath, heldAnswer(envelopeOk(), QStringLiteral("reset")));
    QTest::keyClicks(f.edit(QStringLiteral("resetPassword")), kGoodPassword);
    QTest::keyClicks(f.edit(QStringLiteral("resetPasswordRepeat")), kGoodPassword);
    DarkButton *submit = f.submit();
    QTest::mouseClick(submit, Qt::LeftButton, {}, submit->faceRect().center());
    QTest::mouseClick(submit, Qt::LeftButton, {}, submit->faceRect().center());
    QTest::mouseDClick(submit, Qt::LeftButton, {}, submit->faceRect().center());
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("reset")), 1);

    QCOMPARE(submit->text(), QStringLiteral("Şifre Güncelleniyor..."));
    QVERIFY(!submit->isEnabled());
    QVERIFY(!f.window->currentPage()->findChild<QPushButton *>(QStringLiteral("resetBackToLogin"))->isEnabled());
    QTest::qWait(100); // shows that no second request leaves meanwhile
    // Counts requests to every path, not just the reset path. The same count after the release
    // shows that opening the sign-in page sends nothing either.
    QCOMPARE(f.services.server.requests().size(), 1);

    f.services.server.release(QStringLiteral("reset"));
    QTRY_COMPARE(int(f.window->currentPageKind()), int(PageKind::Login));
    QCOMPARE(f.services.server.requests().size(), 1);
}

void TestResetPasswordPage::answerAfterThePageLeftChangesNothing()
{
    PageFixture f;
    f.services.server.on("POST", kResetPath, heldAnswer(envelopeOk(), QStringLiteral("reset")));
    f.page->show();
    f.fill(kGoodPassword, kGoodPassword);
    f.tap();
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("reset")), 1);

    // The page must go while its request is still open, so the delete comes before the release.
    // The released answer is a success, which with a living page would clear both stored keys and
    // open the sign-in page.
    delete f.page.data();
    f.services.server.release(QStringLiteral("reset"));
    // Without this wait the checks below could pass merely because the client had not yet handled
    // the answer.
    QVERIFY(waitForClientIdle(*f.services.api));
    QVERIFY(f.navigator.pages.isEmpty());
    QCOMPARE(f.services.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("old-ref")));
    QCOMPARE(f.services.storage.peek(kCompanyKey), std::optional<QString>(QStringLiteral("c-1")));
}

void TestResetPasswordPage::backToSignInKeepsTheStoredSession()
{
    WindowFixture f;
    QPointer<QWidget> resetPage = f.window->currentPage();
    QTest::mouseClick(resetPage->findChild<QPushButton *>(QStringLiteral("resetBackToLogin")), Qt::LeftButton);
    QTRY_COMPARE(int(f.window->currentPageKind()), int(PageKind::Login));
    QVERIFY(resetPage.isNull());
    QCOMPARE(f.services.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("old-ref")));
    QCOMPARE(f.services.storage.peek(kCompanyKey), std::optional<QString>(QStringLiteral("c-1")));
    // Neither leaving the reset page nor opening the sign-in page may contact the server.
    QCOMPARE(f.services.server.requests().size(), 0);
}

void TestResetPasswordPage::screenshots_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void TestResetPasswordPage::screenshots()
{
    QFETCH(bool, dark);
    // Set before the page is built, so that it is created under the theme being pictured.
    applyTheme(*qApp, themeFor(dark));
    PageFixture f;
    f.page->resize(1000, 720);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.data()));
    // Four characters are below the minimum of 12, so the refusal comes from the page itself and
    // no server answer has to be scripted.
    f.fill(QStringLiteral("kisa"), QStringLiteral("kisa"));
    f.tap(); // with its snack bar
    const QImage shot = f.page->grab().toImage();
    QVERIFY(saveTestPicture(shot, QStringLiteral("reset-") + QString::fromLatin1(QTest::currentDataTag())));

    auto *card = f.page->findChild<QWidget *>(QStringLiteral("resetCard"));
    QCOMPARE(card->width(), ResetPasswordPage::kCardWidth);
    // Samples a point 10 pixels inside the card's left edge at half its height, translated to page
    // coordinates because the picture shows the whole page.
    const QColor inCard = shot.pixelColor(card->mapTo(f.page.data(), QPoint(10, card->height() / 2)));
    // One colour channel is compared, with a tolerance of 3 levels, so slight rendering
    // differences do not fail the test.
    QVERIFY(std::abs(inCard.red() - ThemaColor::card(f.page.data()).red()) <= 3);
    const QColor outside = shot.pixelColor(QPoint(4, 4));
    QVERIFY(std::abs(outside.blue() - ThemaColor::background(f.page.data()).blue()) <= 3);
    // Back to the dark theme of initTestCase, which runs only once and would not restore it for
    // what follows.
    applyTheme(*qApp, themeFor(true));
}

KORVANE_TEST_MAIN(TestResetPasswordPage)

} // namespace tst_resetpasswordpage
#include "tst_resetpasswordpage.moc"
