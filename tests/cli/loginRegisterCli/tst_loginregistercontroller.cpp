/*
 * Checks the sign-in page's controller: what it refuses before sending, what it puts in each
 * request, and what it does with the answer. The static name and form rules are called directly;
 * the other tests build a Fixture, which joins the real controller and REST client to a local HTTP
 * server and records page changes, notices, busy flags and requests to close the dialog. A test
 * scripts the server's answers first, fills the fields, runs the action to its end and then
 * compares the records. Held answers let a test act while a request is still on its way.
 */
#include "cli/apiCli/apiController.h"
#include "cli/loginRegisterCli/loginRegisterController.h"
#include "core/navigator.h"
#include "core/notifier.h"
#include "core/secureStorage.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_loginregistercontroller {

using namespace korvane;
using korvane::test::ScriptedAnswer;

namespace {

// Part of the client's base address and also the start of each scripted path: the server matches
// the full path, while the controller's own paths come after this prefix.
const QString kApiPath = QStringLiteral("/api/v1/korvane");
const QString kLoginPath = kApiPath + QStringLiteral("/auth/login");
const QString kRegisterPath = kApiPath + QStringLiteral("/auth/register");
const QString kForgotPath = kApiPath + QStringLiteral("/auth/forgot-password");

// These titles serve both as expected values and as keys into kWarningText, so a new form warning
// needs an entry in both places.
const QString kMissingTitle = QStringLiteral("Eksik Bilgi");
const QString kNameTitle = QStringLiteral("Ad Soyad Gerekli");
const QString kShortTitle = QStringLiteral("Şifre Çok Kısa");
// The sentence that belongs to each form warning.
const QHash<QString, QString> kWarningText = {
    {kMissingTitle, QStringLiteral("E-posta ve şifre alanlarını doldurmalısınız.")},
    {kNameTitle, QStringLiteral("Korvane API kullanıcı kaydı için ad ve soyad bilgisini ayrı olarak istiyor. Lütfen bu "
                                "alana en az iki kelime girin.")},
    {kShortTitle, QStringLiteral("Korvane güvenlik politikası gereği şifre en az 12 karakter olmalıdır.")},
};

// All three actions must show this same notice when the connection is refused.
const QString kNetworkTitle = QStringLiteral("Bağlantı Kurulamadı");
const QString kNetworkText = QStringLiteral(
    "İnternet bağlantısı veya Korvane sunucusuna erişim kurulamadı. Bağlantınızı kontrol edip tekrar deneyin.");

// Lets a table row name the action to run; Fixture::run() and Fixture::pathOf() turn it into a
// call and a path.
enum class Op { Login, Register, Forgot };

QString pageName(PageKind page)
{
    switch (page) {
    case PageKind::Login:
        return QStringLiteral("Login");
    case PageKind::Panel:
        return QStringLiteral("Panel");
    case PageKind::ResetPassword:
        return QStringLiteral("ResetPassword");
    }
    // Reached only for a value outside the cases above. A page kind added later would be recorded
    // as "?" and fail the comparison instead of passing unnoticed.
    return QStringLiteral("?");
}

struct Notice
{
    NoticeType type;
    QString title;
    QString message;
    // Compares type, title and text together, so a notice with the right words but the wrong type
    // still fails.
    bool operator==(const Notice &) const = default;
};

// Readable failure output for QCOMPARE on notices.
char *toString(const Notice &notice)
{
    // Indexed by the number of the NoticeType value, so the order here must follow that enum, and
    // a new type needs a name at its place.
    static const char *const names[] = {"success", "error", "warning", "info"};
    const QString text = QStringLiteral("%1 | %2 | %3")
                             .arg(QLatin1String(names[static_cast<int>(notice.type)]), notice.title, notice.message);
    // QCOMPARE frees the returned text with delete[], which is why it is made with qstrdup. It
    // finds this function through the namespace of Notice, so the two must stay together.
    return qstrdup(text.toUtf8().constData());
}

class RecordingNavigator final : public Navigator
{
public:
    // Keeps only the kind of page; the second argument is dropped, so no test here can check it.
    void replaceAll(PageKind page, const QString &) override { pages.append(pageName(page)); }
    QStringList pages;
};

class RecordingNotifier final : public Notifier
{
public:
    void showNotice(NoticeType type, const QString &title, const QString &message) override
    {
        // Notices are kept in the order shown, and the tests compare the whole list, so an extra
        // notice fails as surely as a missing one.
        notices.append({type, title, message});
    }
    QList<Notice> notices;
};

// The data part of a successful sign-in. "acc-1" is the token the tests later look for in the REST
// client, so the two texts must change together.
Json signedIn()
{
    Json authentication = Json::object();
    authentication["accessToken"] = "acc-1";
    authentication["refreshToken"] = "ref-1";
    Json data = Json::object();
    data["authentication"] = std::move(authentication);
    return data;
}

// Works on its own copy of the answer: the server keeps back an answer with this tag until
// release() is called with the same tag.
ScriptedAnswer held(ScriptedAnswer answer, const QString &tag)
{
    answer.holdTag = tag;
    return answer;
}

// One sign-in page against the local server: real REST client, recorded navigation and notices.
struct Fixture
{
    Fixture()
    {
        // The result is kept and not checked here, because QVERIFY in a constructor would not end
        // the test. Each test that talks to the server checks listening itself.
        listening = server.listen();
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kApiPath);
        controller = std::make_unique<LoginRegisterController>(*api, navigator, notifier);
        QObject::connect(controller.get(), &LoginRegisterController::forgotDialogCloseRequested,
                         [this] { ++closeRequests; });
        // Each change adds the new value, so the list shows the flag's whole course: {true, false}
        // is one busy spell, and an empty list means the action never became busy.
        QObject::connect(&controller->loading, &ObservableBase::changed,
                         [this] { loadingSeen.append(controller->loading.get()); });
        QObject::connect(&controller->forgotLoading, &ObservableBase::changed,
                         [this] { forgotLoadingSeen.append(controller->forgotLoading.get()); });
    }

    // Every form filled in so that it may be sent.
    void fillValidForms()
    {
        // These values pass the checks of all three actions: the name has two words and the
        // 17-character register password is above the limit of 12. The phone stays empty, since
        // registration goes out without one.
        controller->loginEmail.set(QStringLiteral("ali@example.com"));
        controller->loginPassword.set(QStringLiteral("dogru-sifre-123"));
        controller->registerName.set(QStringLiteral("Ali Veli"));
        controller->registerEmail.set(QStringLiteral("ali@example.com"));
        controller->registerPassword.set(QStringLiteral("uzun-bir-sifre-12"));
        controller->forgotEmail.set(QStringLiteral("ali@example.com"));
    }

    // Not a coroutine itself: it hands back the controller's own task, so isReady() and awaiting
    // it tell about the controller and not about a wrapper.
    QCoro::Task<void> run(Op op)
    {
        switch (op) {
        case Op::Login:
            return controller->login();
        case Op::Register:
            return controller->registerAccount();
        case Op::Forgot:
            return controller->forgotPassword();
        }
        // All three actions return above; this line only gives the function a value on every path.
        return controller->login();
    }

    static QString pathOf(Op op)
    {
        return op == Op::Login ? kLoginPath : op == Op::Register ? kRegisterPath : kForgotPath;
    }

    // Counts requests to all paths, unlike countTo(), so a request sent to the wrong address shows
    // up too.
    int sentCount() const { return server.requests().size(); }

    // Members are destroyed from the bottom up: the controller goes before the notifier, navigator
    // and client it was built with, and the client before its storage and the server.
    test::TestHttpServer server;
    bool listening = false;
    InMemorySecureStorage storage;
    std::unique_ptr<ApiController> api;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    // Held by pointer so that a test can destroy it while a request is still running and the rest
    // of the fixture lives on.
    std::unique_ptr<LoginRegisterController> controller;
    int closeRequests = 0;
    QList<bool> loadingSeen;
    QList<bool> forgotLoadingSeen;
};

// A title without an entry in kWarningText would give an empty message here, and the comparison
// would then fail on the text.
Notice warning(const QString &title) { return {NoticeType::Warning, title, kWarningText.value(title)}; }

} // namespace

} // namespace tst_loginregistercontroller
// This macro has to stand outside any namespace and before the first use of Op as a test column,
// so the namespace is closed here and opened again below.
Q_DECLARE_METATYPE(tst_loginregistercontroller::Op)
namespace tst_loginregistercontroller {

class TestLoginRegisterController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitFullName_data();
    void splitFullName();
    void registrationProblem_data();
    void registrationProblem();

    void loginChecksBeforeSending_data();
    void loginChecksBeforeSending();
    void registerChecksBeforeSending_data();
    void registerChecksBeforeSending();
    void registerRequestBody_data();
    void registerRequestBody();
    void loginSuccessOpensPanel();
    void secondSubmitWhileBusySendsNothing_data();
    void secondSubmitWhileBusySendsNothing();
    void failures_data();
    void failures();

    void openForgotPasswordCopiesTrimmedLoginEmail_data();
    void openForgotPasswordCopiesTrimmedLoginEmail();
    void forgotPasswordWithoutEmailSendsNothing();
    void forgotPasswordSuccess_data();
    void forgotPasswordSuccess();

    void togglingKeepsBothForms();
    void onCloseClearsEveryField();
    void answerAfterControllerIsGoneIsIgnored();
};

// White space of any kind separates, and a run of it counts once: "Ali  Veli   Can" gives three
// words and no empty ones between them. Text with nothing but white space gives an empty list, not
// a list with one empty word.
void TestLoginRegisterController::splitFullName_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("runs of spaces") << QStringLiteral("Ali  Veli   Can") << QStringList{"Ali", "Veli", "Can"};
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  Ali Veli  ") << QStringList{"Ali", "Veli"};
    QTest::newRow("tab and newline") << QStringLiteral("Ayşe\tNur\nYılmaz") << QStringList{"Ayşe", "Nur", "Yılmaz"};
    // U+00A0 looks like a space but is another character, so splitting at the plain space alone
    // would leave one word and refuse a proper full name.
    QTest::newRow("no-break space separates") << QStringLiteral("Ali\u00A0Veli") << QStringList{"Ali", "Veli"};
    QTest::newRow("one word") << QStringLiteral("Korvane") << QStringList{"Korvane"};
    QTest::newRow("only spaces") << QStringLiteral(" \t ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestLoginRegisterController::splitFullName()
{
    QFETCH(QString, fullName);
    QFETCH(QStringList, words);
    QCOMPARE(LoginRegisterController::splitFullName(fullName), words);
}

// The rows fix the order of the checks: first at least two words in the name, then e-mail and
// password present, then the password's length. Only the first problem is reported.
void TestLoginRegisterController::registrationProblem_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("title"); // empty: the form may be sent

    const QString name = QStringLiteral("Ali Veli");
    const QString email = QStringLiteral("ali@example.com");
    const QString twelve = QStringLiteral("abcdefghijkl");

    // Breaks the name rule and the missing-field rule at once, so the title shows which is looked
    // at first.
    QTest::newRow("one word, nothing else: name is checked first")
        << QStringLiteral("Ali") << QString() << QString() << kNameTitle;
    QTest::newRow("one word with padding") << QStringLiteral("  Ali  ") << email << twelve << kNameTitle;
    QTest::newRow("name of spaces only") << QStringLiteral("   ") << email << twelve << kNameTitle;
    QTest::newRow("e-mail of spaces only") << name << QStringLiteral("   ") << twelve << kMissingTitle;
    QTest::newRow("empty password") << name << email << QString() << kMissingTitle;
    QTest::newRow("missing e-mail beats short password") << name << QString() << QStringLiteral("abc") << kMissingTitle;
    QTest::newRow("11 characters") << name << email << QStringLiteral("abcdefghijk") << kShortTitle;
    // The limit counts characters, not bytes: these 11 letters take 22 bytes in UTF-8 and would
    // pass a check for 12 bytes.
    QTest::newRow("11 Turkish letters (22 UTF-8 bytes)")
        << name << email << QStringLiteral("şŞğĞüÜıİöÖç") << kShortTitle;
    QTest::newRow("12 characters") << name << email << twelve << QString();
    // The password is not trimmed before it is measured; trimmed, these 12 spaces would be empty
    // and refused as missing.
    QTest::newRow("12 spaces count as typed") << name << email << QStringLiteral("            ") << QString();
    QTest::newRow("padded e-mail") << name << QStringLiteral("  ali@example.com ") << twelve << QString();
}

void TestLoginRegisterController::registrationProblem()
{
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, title);

    const std::optional<FormProblem> problem = LoginRegisterController::registrationProblem(fullName, email, password);
    if (title.isEmpty()) {
        // The description may be worked out even when the check passes, so it must not read the
        // title of an empty problem.
        QVERIFY2(!problem, qPrintable(problem ? problem->title : QString()));
        return;
    }
    QVERIFY(problem);
    QCOMPARE(problem->title, title);
    QCOMPARE(problem->message, kWarningText.value(title));
}

// Sign-in asks only that both fields be filled. The e-mail is trimmed before that check, the
// password is not, and its length does not matter. sentPassword is read only in rows where sent is
// true.
void TestLoginRegisterController::loginChecksBeforeSending_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("sentPassword");

    QTest::newRow("e-mail of spaces only")
        << QStringLiteral("   ") << QStringLiteral("dogru-sifre-123") << false << QString();
    QTest::newRow("empty password") << QStringLiteral("ali@example.com") << QString() << false << QString();
    QTest::newRow("both empty") << QString() << QString() << false << QString();
    // Three spaces are neither empty nor too short here, though registration would refuse them for
    // their length.
    QTest::newRow("password of spaces goes as typed")
        << QStringLiteral("ali@example.com") << QStringLiteral("   ") << true << QStringLiteral("   ");
    QTest::newRow("padded password goes as typed")
        << QStringLiteral(" ali@example.com ") << QStringLiteral(" gizli ") << true << QStringLiteral(" gizli ");
}

void TestLoginRegisterController::loginChecksBeforeSending()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(QString, sentPassword);

    Fixture f;
    QVERIFY(f.listening);
    // Scripted for the refused rows as well: a request sent by mistake would then succeed and open
    // the panel, which the checks below would catch.
    f.server.on("POST", kLoginPath, test::envelopeOk(signedIn()));
    f.fillValidForms(); // the register panel holds usable values that must not be taken
    f.controller->loginEmail.set(email);
    f.controller->loginPassword.set(password);

    test::awaitTask(f.controller->login());

    if (!sent) {
        QCOMPARE(f.sentCount(), 0);
        QCOMPARE(f.notifier.notices, QList<Notice>{warning(kMissingTitle)});
        // The fields are checked before the busy flag is raised, so a refused form does not make
        // the page flicker.
        QCOMPARE(f.loadingSeen, QList<bool>{});
        QCOMPARE(f.navigator.pages, QStringList{});
        return;
    }
    QCOMPARE(f.server.countTo("POST", kLoginPath), 1);
    const Json body = f.server.requests().first().json();
    // Both rows that are sent use the same address, once with spaces around it, so one expected
    // value serves both.
    QCOMPARE(QString::fromStdString(jsonText(body["email"])), QStringLiteral("ali@example.com"));
    QCOMPARE(QString::fromStdString(jsonText(body["password"])), sentPassword);
    QCOMPARE(f.navigator.pages, QStringList{"Panel"});
}

// Takes a few of the registrationProblem() rows through the whole action, to show that
// registerAccount() applies those rules before it sends and reports the problem as a warning.
void TestLoginRegisterController::registerChecksBeforeSending_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("title"); // empty: the request goes out

    QTest::newRow("e-mail of spaces only")
        << QStringLiteral("Ali Veli") << QStringLiteral("   ") << QStringLiteral("uzun-bir-sifre-12") << kMissingTitle;
    QTest::newRow("one word, empty e-mail and password")
        << QStringLiteral("Ali") << QString() << QString() << kNameTitle;
    QTest::newRow("11-character password") << QStringLiteral("Ali Veli") << QStringLiteral("ali@example.com")
                                           << QStringLiteral("abcdefghijk") << kShortTitle;
    QTest::newRow("12-character password is sent") << QStringLiteral("Ali Veli") << QStringLiteral("ali@example.com")
                                                   << QStringLiteral("abcdefghijkl") << QString();
}

// A row with a title must end in that one warning and nothing else; a row without one must reach
// the server and open the panel.
void TestLoginRegisterController::registerChecksBeforeSending()
{
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, title);

    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kRegisterPath, test::envelopeOk(signedIn(), {}, 201));
    f.fillValidForms(); // the sign-in panel holds usable values that must not be taken
    f.controller->registerName.set(fullName);
    f.controller->registerEmail.set(email);
    f.controller->registerPassword.set(password);

    test::awaitTask(f.controller->registerAccount());

    if (!title.isEmpty()) {
        QCOMPARE(f.sentCount(), 0);
        QCOMPARE(f.notifier.notices, QList<Notice>{warning(title)});
        // As with sign-in, a refused form leaves the busy flag alone.
        QCOMPARE(f.loadingSeen, QList<bool>{});
        QCOMPARE(f.navigator.pages, QStringList{});
        return;
    }
    QCOMPARE(f.server.countTo("POST", kRegisterPath), 1);
    QCOMPARE(QString::fromStdString(jsonText(f.server.requests().first().json()["password"])), password);
    QCOMPARE(f.notifier.notices, QList<Notice>{});
    QCOMPARE(f.navigator.pages, QStringList{"Panel"});
    // The flag goes up once and comes down again after success as well, not only after a failure.
    QCOMPARE(f.loadingSeen, (QList<bool>{true, false}));
}

void TestLoginRegisterController::registerRequestBody_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("sentEmail");
    // An empty optional means that the body must have no phone key at all, which is different from
    // a key with an empty text.
    QTest::addColumn<std::optional<QString>>("sentPhone");

    // The first word becomes the first name and the others are joined by single spaces: "Ali  Veli
    // Can" gives "Ali" and "Veli Can". The e-mail loses its outer spaces and its capitals.
    QTest::newRow("runs of spaces, no phone")
        << QStringLiteral("Ali  Veli   Can") << QStringLiteral("  Ali@Example.COM ") << QString()
        << QStringLiteral("Ali") << QStringLiteral("Veli Can") << QStringLiteral("ali@example.com")
        << std::optional<QString>{};
    QTest::newRow("padded name, tab and newline inside, phone trimmed")
        << QStringLiteral("  Ayşe\tNur\nYılmaz ") << QStringLiteral("ayse@example.com")
        << QStringLiteral(" 0532 111 22 33 ") << QStringLiteral("Ayşe") << QStringLiteral("Nur Yılmaz")
        << QStringLiteral("ayse@example.com") << std::optional<QString>(QStringLiteral("0532 111 22 33"));
    // The phone is trimmed first and judged afterwards: three spaces become empty, and the key is
    // left out.
    QTest::newRow("phone of spaces only is left out")
        << QStringLiteral("Korvane Yazılım A.Ş.") << QStringLiteral("info@example.com") << QStringLiteral("   ")
        << QStringLiteral("Korvane") << QStringLiteral("Yazılım A.Ş.") << QStringLiteral("info@example.com")
        << std::optional<QString>{};
}

void TestLoginRegisterController::registerRequestBody()
{
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(QString, phone);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QString, sentEmail);
    QFETCH(std::optional<QString>, sentPhone);

    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kRegisterPath, test::envelopeOk(signedIn(), {}, 201));
    // The sign-in fields hold other values, so a body built from the wrong form would not match.
    f.controller->loginEmail.set(QStringLiteral("baska@example.com"));
    f.controller->loginPassword.set(QStringLiteral("baska-bir-sifre"));
    f.controller->registerName.set(fullName);
    f.controller->registerEmail.set(email);
    f.controller->registerPhone.set(phone);
    // 16 characters with the outer spaces, enough for the limit of 12. The spaces and the Turkish
    // letters must arrive unchanged, since a password altered on the way would no longer be the
    // one that was typed.
    const QString password = QStringLiteral(" boşluklu şifre ");
    f.controller->registerPassword.set(password);

    test::awaitTask(f.controller->registerAccount());

    QCOMPARE(f.server.countTo("POST", kRegisterPath), 1);
    const Json body = f.server.requests().first().json();
    QCOMPARE(QString::fromStdString(jsonText(body["firstName"])), firstName);
    QCOMPARE(QString::fromStdString(jsonText(body["lastName"])), lastName);
    QCOMPARE(QString::fromStdString(jsonText(body["email"])), sentEmail);
    QCOMPARE(QString::fromStdString(jsonText(body["password"])), password);
    // Compares the presence of the key itself, so an empty or null phone fails where none is
    // expected.
    QCOMPARE(body.contains("phone"), sentPhone.has_value());
    if (sentPhone)
        QCOMPARE(QString::fromStdString(jsonText(body["phone"])), *sentPhone);
    QCOMPARE(f.navigator.pages, QStringList{"Panel"});
}

void TestLoginRegisterController::loginSuccessOpensPanel()
{
    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kLoginPath, test::envelopeOk(signedIn()));
    f.controller->loginEmail.set(QStringLiteral("  Ali@Example.com "));
    f.controller->loginPassword.set(QStringLiteral("dogru-sifre-123"));

    test::awaitTask(f.controller->login());

    QCOMPARE(f.server.countTo("POST", kLoginPath), 1);
    QCOMPARE(f.navigator.pages, QStringList{"Panel"});
    // The test sets no token itself, so this one can only have come from the answer to the sign-in
    // request.
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-1")));
    QCOMPARE(f.notifier.notices, QList<Notice>{});
    QCOMPARE(f.loadingSeen, (QList<bool>{true, false}));
}

// Sign-in and registration share one busy flag, so each must block the other as well as itself.
// The reset link has a flag of its own and is tried against itself.
void TestLoginRegisterController::secondSubmitWhileBusySendsNothing_data()
{
    QTest::addColumn<Op>("first");
    QTest::addColumn<Op>("second");

    QTest::newRow("login twice") << Op::Login << Op::Login;
    QTest::newRow("register during login") << Op::Login << Op::Register;
    QTest::newRow("login during register") << Op::Register << Op::Login;
    QTest::newRow("reset link twice") << Op::Forgot << Op::Forgot;
}

void TestLoginRegisterController::secondSubmitWhileBusySendsNothing()
{
    QFETCH(Op, first);
    QFETCH(Op, second);

    Fixture f;
    QVERIFY(f.listening);
    const QString tag = QStringLiteral("first");
    // The first answer is held, so the first action stays busy for as long as the test needs. The
    // second has an answer ready at once, so a request that got through would not be kept waiting
    // by the server.
    f.server.on("POST", Fixture::pathOf(first), held(test::envelopeOk(signedIn()), tag));
    f.server.on("POST", Fixture::pathOf(second), test::envelopeOk(signedIn()));
    f.fillValidForms();
    // Refers to the flag of the first action, so the same checks serve both flags while it runs
    // and after it ends.
    Observable<bool> &busy = first == Op::Forgot ? f.controller->forgotLoading : f.controller->loading;

    // The action starts on this call and runs until it has to wait for the server; the task is
    // kept so that it can be finished below.
    QCoro::Task<void> running = f.run(first);
    // Once the server holds the request, it has certainly been sent, so the second call below
    // meets a busy controller and not one that is about to start.
    QVERIFY(test::waitUntil([&] { return f.server.heldCount(tag) == 1; }));
    QVERIFY(busy.get());

    QCoro::Task<void> repeated = f.run(second);
    QVERIFY(repeated.isReady()); // turned away at once, nothing awaited
    // Success here means that the wait runs out, so each row costs the full 300 ms. A request sent
    // late by the second call would be caught within that time.
    QVERIFY(!test::waitUntil([&] { return f.sentCount() > 1; }, 300));

    // Exactly one answer was waiting; another number would mean that the second action had also
    // reached the server.
    QCOMPARE(f.server.release(tag), 1);
    test::awaitTask(std::move(running));

    QCOMPARE(f.sentCount(), 1);
    QVERIFY(!busy.get());
    // The reset link ends with one notice and a closed dialog and opens no page; sign-in and
    // registration open the panel without a word.
    QCOMPARE(f.notifier.notices.size(), first == Op::Forgot ? 1 : 0);
    QCOMPARE(f.closeRequests, first == Op::Forgot ? 1 : 0);
    QCOMPARE(f.navigator.pages, first == Op::Forgot ? QStringList{} : QStringList{"Panel"});
}

// Lockout and closed registration have wording of their own, chosen by the answer's code; other
// refusals show the server's sentence under a shared title. The refused column stops the server
// before the action, so its rows never get an answer.
void TestLoginRegisterController::failures_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString locked = QStringLiteral("Hesap Geçici Olarak Kilitli");
    const QString lockedText = QStringLiteral(
        "Çok fazla hatalı giriş denemesi yapıldı. Hesabınız güvenlik nedeniyle geçici olarak kilitlendi.");
    const QString closed = QStringLiteral("Kayıt Kapalı");
    const QString closedText =
        QStringLiteral("Bu ortamda genel kullanıcı kaydı kapalı. Yönetici daveti ile hesap oluşturmanız gerekiyor.");

    QTest::newRow("locked account on sign-in")
        << Op::Login << test::envelopeFail(423, "ACCOUNT_TEMPORARILY_LOCKED", "Account locked") << false << locked
        << lockedText;
    // The same code as above with another status must give the same notice, so a general rule for
    // 429 may not come before the check of the code.
    QTest::newRow("locked account answered with 429 keeps its own wording")
        << Op::Login << test::envelopeFail(429, "ACCOUNT_TEMPORARILY_LOCKED", "Too many") << false << locked
        << lockedText;
    QTest::newRow("registration closed answered with 403")
        << Op::Register << test::envelopeFail(403, "PUBLIC_REGISTRATION_DISABLED", "Registration disabled") << false
        << closed << closedText;
    // Codes are compared with their case: in small letters this one is unknown, and the server's
    // own sentence is shown.
    QTest::newRow("lower-case lock code reads like any other failure")
        << Op::Login << test::envelopeFail(423, "account_temporarily_locked", "Hesap kilitli.") << false
        << QStringLiteral("Korvane") << QStringLiteral("Hesap kilitli.");
    QTest::newRow("wrong password: shared title, server's sentence")
        << Op::Login << test::envelopeFail(401, "INVALID_CREDENTIALS", "E-posta veya şifre hatalı.") << false
        << QStringLiteral("Korvane") << QStringLiteral("E-posta veya şifre hatalı.");
    QTest::newRow("e-mail taken on register")
        << Op::Register << test::envelopeFail(409, "EMAIL_ALREADY_EXISTS", "Bu e-posta adresi zaten kayıtlı.") << false
        << QStringLiteral("Korvane") << QStringLiteral("Bu e-posta adresi zaten kayıtlı.");
    // The body is empty, so there is no code or sentence to show and both texts have to come from
    // the program itself.
    QTest::newRow("server fault on reset link keeps the dialog")
        << Op::Forgot << test::rawAnswer(500, QByteArray()) << false
        << QStringLiteral("Korvane Sunucusuna Ulaşılamıyor")
        << QStringLiteral("Korvane servisinde geçici bir sorun oluştu. Birkaç saniye sonra tekrar deneyin.");
    // The answer only fills its column: the server has stopped listening, so it is not sent.
    QTest::newRow("refused connection on sign-in")
        << Op::Login << ScriptedAnswer{} << true << kNetworkTitle << kNetworkText;
    QTest::newRow("refused connection on register")
        << Op::Register << ScriptedAnswer{} << true << kNetworkTitle << kNetworkText;
    QTest::newRow("refused connection on reset link")
        << Op::Forgot << ScriptedAnswer{} << true << kNetworkTitle << kNetworkText;
}

void TestLoginRegisterController::failures()
{
    QFETCH(Op, op);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, refused);
    QFETCH(QString, title);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", Fixture::pathOf(op), answer);
    // The client already has the address from the fixture, so it tries a port where nobody listens
    // any more and is refused.
    if (refused)
        f.server.stopListening();
    f.fillValidForms();

    test::awaitTask(f.run(op));

    // Zero shows that the refusal came from the connection; one shows that a failed action was not
    // tried again by itself.
    QCOMPARE(f.sentCount(), refused ? 0 : 1);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Error, title, message}}));
    QCOMPARE(f.navigator.pages, QStringList{});
    // The reset dialog must stay open after a failure, so that the user can try again with the
    // address already typed.
    QCOMPARE(f.closeRequests, 0);
    QCOMPARE(f.controller->loading.get(), false);
    QCOMPARE(f.controller->forgotLoading.get(), false);
    // Reads the list of the flag that belongs to the action. A failure has to bring the flag down
    // too, or the busy check would turn away each later attempt.
    QCOMPARE(op == Op::Forgot ? f.forgotLoadingSeen : f.loadingSeen, (QList<bool>{true, false}));
}

void TestLoginRegisterController::openForgotPasswordCopiesTrimmedLoginEmail_data()
{
    QTest::addColumn<QString>("loginEmail");
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded sign-in e-mail")
        << QStringLiteral("  ali@example.com \t") << QString() << QStringLiteral("ali@example.com");
    QTest::newRow("replaces what the dialog held")
        << QStringLiteral("yeni@example.com") << QStringLiteral("eski@example.com")
        << QStringLiteral("yeni@example.com");
    // Empty text is copied as well: leaving the old address in place would offer one that the
    // sign-in form no longer shows.
    QTest::newRow("empty sign-in e-mail empties the dialog")
        << QString() << QStringLiteral("eski@example.com") << QString();
}

void TestLoginRegisterController::openForgotPasswordCopiesTrimmedLoginEmail()
{
    QFETCH(QString, loginEmail);
    QFETCH(QString, earlier);
    QFETCH(QString, expected);

    Fixture f;
    int opened = 0;
    // A failed QCOMPARE in here leaves only the lambda, before the counter goes up, so the check
    // of opened below fails as well.
    QObject::connect(f.controller.get(), &LoginRegisterController::forgotDialogRequested, [&] {
        // The page reads the field when it opens the dialog, so it has to be filled by then.
        QCOMPARE(f.controller->forgotEmail.get(), expected);
        ++opened;
    });
    f.controller->loginEmail.set(loginEmail);
    f.controller->forgotEmail.set(earlier);

    // An ordinary call and not a coroutine: the signal has already arrived when it returns, so
    // there is nothing to wait for.
    f.controller->openForgotPassword();

    QCOMPARE(opened, 1);
    QCOMPARE(f.controller->forgotEmail.get(), expected);
    // Only the copy is trimmed; the sign-in field keeps what was typed, spaces included.
    QCOMPARE(f.controller->loginEmail.get(), loginEmail);
    QCOMPARE(f.sentCount(), 0);
}

void TestLoginRegisterController::forgotPasswordWithoutEmailSendsNothing()
{
    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kForgotPath, test::envelopeOk());
    f.fillValidForms(); // a usable sign-in e-mail must not stand in for the dialog's
    // Spaces and a tab trim to nothing, so this counts as no address, though the field itself is
    // not empty.
    f.controller->forgotEmail.set(QStringLiteral("  \t "));

    test::awaitTask(f.controller->forgotPassword());

    QCOMPARE(f.sentCount(), 0);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, QStringLiteral("E-posta Gerekli"),
                                                 QStringLiteral("Şifre sıfırlama için e-posta adresinizi girin.")}}));
    QCOMPARE(f.closeRequests, 0);
    // The missing address is noticed before the busy flag is raised, just as in the other two
    // forms.
    QCOMPARE(f.forgotLoadingSeen, QList<bool>{});
}

// The notice takes the message of the result if there is one, and the controller's own sentence if
// it is empty. The three rows separate a message with text, an empty one and a missing one.
void TestLoginRegisterController::forgotPasswordSuccess_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("message");

    // Built by hand because this row needs a message key that is present but empty, while
    // envelopeOk() without a message leaves the key out.
    Json emptyMessage = Json::object();
    emptyMessage["success"] = true;
    emptyMessage["message"] = "";
    emptyMessage["data"] = nullptr;

    QTest::newRow("server's own sentence")
        << test::envelopeOk(nullptr, QStringLiteral("Sıfırlama bağlantısı e-posta adresinize gönderildi."))
        << QStringLiteral("Sıfırlama bağlantısı e-posta adresinize gönderildi.");
    QTest::newRow("empty message: our sentence")
        << test::jsonAnswer(200, emptyMessage)
        << QStringLiteral("Hesabınız uygunsa şifre sıfırlama talimatı gönderildi.");
    // The REST client puts its general success sentence in place of a missing message.
    QTest::newRow("no message key: the client's sentence") << test::envelopeOk() << QStringLiteral("İşlem başarılı.");
}

void TestLoginRegisterController::forgotPasswordSuccess()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kForgotPath, answer);
    // A different address in the sign-in form shows that the request takes the dialog's own field.
    f.controller->loginEmail.set(QStringLiteral("baska@example.com"));
    f.controller->forgotEmail.set(QStringLiteral("  Ali@Example.com "));

    test::awaitTask(f.controller->forgotPassword());

    QCOMPARE(f.server.countTo("POST", kForgotPath), 1);
    QCOMPARE(QString::fromStdString(jsonText(f.server.requests().first().json()["email"])),
             QStringLiteral("ali@example.com"));
    QCOMPARE(f.closeRequests, 1);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, QStringLiteral("Talep Alındı"), message}}));
    QCOMPARE(f.forgotLoadingSeen, (QList<bool>{true, false}));
    // The sign-in form's flag must not move, since the reset link has its own.
    QCOMPARE(f.loadingSeen, QList<bool>{});
    QCOMPARE(f.navigator.pages, QStringList{});
}

void TestLoginRegisterController::togglingKeepsBothForms()
{
    Fixture f;
    f.fillValidForms();
    f.controller->registerPhone.set(QStringLiteral("0532 111 22 33"));
    // Reads the fields anew on each call, so the copy taken before the toggles can be compared
    // with the state after each of them.
    const auto snapshot = [&f] {
        LoginRegisterController &c = *f.controller;
        return QStringList{c.loginEmail.get(),    c.loginPassword.get(),    c.registerName.get(), c.registerPhone.get(),
                           c.registerEmail.get(), c.registerPassword.get(), c.forgotEmail.get()};
    };
    const QStringList typed = snapshot();

    f.controller->toggleLoginRegister();
    // False after one toggle also shows that the page began with the sign-in form.
    QCOMPARE(f.controller->isLogin.get(), false);
    QCOMPARE(snapshot(), typed);

    f.controller->toggleLoginRegister();
    QCOMPARE(f.controller->isLogin.get(), true);
    QCOMPARE(snapshot(), typed);
}

void TestLoginRegisterController::onCloseClearsEveryField()
{
    Fixture f;
    LoginRegisterController &c = *f.controller;
    // Pointers to the controller's own fields, so the two loops below fill and check the same
    // objects. A new text field has to be added here, or nothing would notice that it is not
    // cleared.
    const QList<std::pair<const char *, Observable<QString> *>> fields = {
        {"loginEmail", &c.loginEmail},       {"loginPassword", &c.loginPassword},
        {"registerName", &c.registerName},   {"registerPhone", &c.registerPhone},
        {"registerEmail", &c.registerEmail}, {"registerPassword", &c.registerPassword},
        {"forgotEmail", &c.forgotEmail},
    };
    // Each field gets a text of its own and none is empty, so an empty field afterwards can only
    // be the work of onClose().
    for (const auto &[name, field] : fields)
        field->set(QStringLiteral("dolu-") + QLatin1String(name));

    c.onClose();

    for (const auto &[name, field] : fields)
        QVERIFY2(field->get().isEmpty(), name);
}

// Destroys the controller between request and answer. The waiting coroutine still resumes
// afterwards, so login() must notice that its controller is gone before it touches a field, the
// navigator or the notifier.
void TestLoginRegisterController::answerAfterControllerIsGoneIsIgnored()
{
    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", kLoginPath, held(test::envelopeOk(signedIn()), QStringLiteral("login")));
    f.fillValidForms();

    QCoro::Task<void> running = f.controller->login();
    // Without this wait the controller could be destroyed before the request had left, and the
    // test would not reach the case it is for.
    QVERIFY(test::waitUntil([&] { return f.server.heldCount(QStringLiteral("login")) == 1; }));
    f.controller.reset(); // the page went away while the answer was on its way
    QCOMPARE(f.server.release(QStringLiteral("login")), 1);
    // The task belongs to the test and outlives the controller; it must still run to its end and
    // not hang.
    test::awaitTask(std::move(running));

    // The REST client is still there and takes the token from the answer; only what the page would
    // have done, opening the panel or showing a notice, is left out.
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-1")));
    QCOMPARE(f.navigator.pages, QStringList{});
    QCOMPARE(f.notifier.notices, QList<Notice>{});
}

KORVANE_TEST_GUILESS_MAIN(TestLoginRegisterController)

} // namespace tst_loginregistercontroller
#include "tst_loginregistercontroller.moc"
