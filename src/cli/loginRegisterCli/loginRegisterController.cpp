#include "cli/loginRegisterCli/loginRegisterController.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "core/navigator.h"
#include "core/notifier.h"

#include <QPointer>

#include <utility>

namespace korvane {

namespace {

FormProblem missingCredentials()
{
    return {QStringLiteral("Eksik Bilgi"), QStringLiteral("E-posta ve şifre alanlarını doldurmalısınız.")};
}

const QString kResetRequestedFallback = QStringLiteral("Hesabınız uygunsa şifre sıfırlama talimatı gönderildi.");

} // namespace

LoginRegisterController::LoginRegisterController(ApiController &api, Navigator &navigator, Notifier &notifier,
                                                 QObject *parent)
    : QObject(parent), m_api(api), m_navigator(navigator), m_notifier(notifier)
{
    // Read at start from the outbox, for the user signed in last; may come after the page shows.
    waitingChanges.set(api.pendingCount.get());
    connect(&api.pendingCount, &ObservableBase::changed, this,
            [this] { waitingChanges.set(m_api.pendingCount.get()); });
}

QStringList LoginRegisterController::splitFullName(const QString &fullName)
{
    // QChar::isSpace is the same notion of white space that QString::trimmed uses, so a
    // no-break space pasted between two names separates them as well.
    QStringList words;
    QString word;
    for (const QChar c : fullName) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

std::optional<FormProblem> LoginRegisterController::registrationProblem(const QString &fullName, const QString &email,
                                                                        const QString &password)
{
    // The API takes first and last name separately, so one word is not enough.
    if (splitFullName(fullName.trimmed()).size() < 2)
        return FormProblem{QStringLiteral("Ad Soyad Gerekli"),
                           QStringLiteral("Korvane API kullanıcı kaydı için ad ve soyad bilgisini ayrı olarak "
                                          "istiyor. Lütfen bu alana en az iki kelime girin.")};
    if (email.trimmed().isEmpty() || password.isEmpty())
        return missingCredentials();
    // Counted in UTF-16 units, so every Turkish letter is one character.
    if (password.size() < kMinimumPasswordLength)
        return FormProblem{QStringLiteral("Şifre Çok Kısa"),
                           QStringLiteral("Korvane güvenlik politikası gereği şifre en az 12 karakter olmalıdır.")};
    return std::nullopt;
}

QCoro::Task<void> LoginRegisterController::login()
{
    if (loading.get())
        co_return;
    const QString email = loginEmail.get().trimmed();
    const QString password = loginPassword.get();
    if (email.isEmpty() || password.isEmpty()) {
        warn(missingCredentials());
        co_return;
    }

    // Named and moved: GCC 12 destroys a temporary handed to a coroutine twice.
    std::function<QCoro::Task<ApiResult>()> request = [this, email, password] { return m_api.login(email, password); };
    co_await signIn(std::move(request));
}

QCoro::Task<void> LoginRegisterController::registerAccount()
{
    if (loading.get())
        co_return;
    const QString fullName = registerName.get().trimmed();
    const QString email = registerEmail.get().trimmed();
    const QString phone = registerPhone.get().trimmed();
    const QString password = registerPassword.get();
    if (const std::optional<FormProblem> problem = registrationProblem(fullName, email, password)) {
        warn(*problem);
        co_return;
    }

    // First word is the first name; everything after it, one space apart, is the last name.
    QStringList words = splitFullName(fullName);
    const QString firstName = words.takeFirst();
    const QString lastName = words.join(u' ');

    std::function<QCoro::Task<ApiResult>()> request = [this, email, firstName, lastName, password, phone] {
        return m_api.registerUser(email, firstName, lastName, password, phone);
    };
    co_await signIn(std::move(request));
}

QCoro::Task<void> LoginRegisterController::signIn(std::function<QCoro::Task<ApiResult>()> request)
{
    // The page may go away while the answer is on its way; then there is nobody left to tell.
    const QPointer<LoginRegisterController> self(this);
    loading.set(true);
    const ApiResult answer = co_await request();
    if (!self)
        co_return;
    loading.set(false);

    if (answer.success())
        m_navigator.replaceAll(PageKind::Panel);
    else
        showApiError(answer);
}

void LoginRegisterController::toggleLoginRegister() { isLogin.set(!isLogin.get()); }

void LoginRegisterController::openForgotPassword()
{
    forgotEmail.set(loginEmail.get().trimmed());
    Q_EMIT forgotDialogRequested();
}

QCoro::Task<void> LoginRegisterController::forgotPassword()
{
    if (forgotLoading.get())
        co_return;
    const QString email = forgotEmail.get().trimmed();
    if (email.isEmpty()) {
        warn({QStringLiteral("E-posta Gerekli"), QStringLiteral("Şifre sıfırlama için e-posta adresinizi girin.")});
        co_return;
    }

    const QPointer<LoginRegisterController> self(this);
    forgotLoading.set(true);
    const ApiResult answer = co_await m_api.forgotPassword(email);
    if (!self)
        co_return;
    forgotLoading.set(false);

    if (!answer.success()) {
        showApiError(answer); // the dialog stays open so the address can be corrected
        co_return;
    }
    Q_EMIT forgotDialogCloseRequested();
    // The REST client fills in its own success sentence when the body had no "message" key,
    // so the fallback below covers an explicitly empty message only.
    const QString message = toQString(answer.message());
    m_notifier.showNotice(NoticeType::Success, QStringLiteral("Talep Alındı"),
                          message.isEmpty() ? kResetRequestedFallback : message);
}

void LoginRegisterController::showApiError(const ApiResult &answer)
{
    const std::string code = answer.codeText();
    if (code == "ACCOUNT_TEMPORARILY_LOCKED") {
        m_notifier.showNotice(NoticeType::Error, QStringLiteral("Hesap Geçici Olarak Kilitli"),
                              QStringLiteral("Çok fazla hatalı giriş denemesi yapıldı. Hesabınız güvenlik "
                                             "nedeniyle geçici olarak kilitlendi."));
        return;
    }
    if (code == "PUBLIC_REGISTRATION_DISABLED") {
        m_notifier.showNotice(NoticeType::Error, QStringLiteral("Kayıt Kapalı"),
                              QStringLiteral("Bu ortamda genel kullanıcı kaydı kapalı. Yönetici daveti ile "
                                             "hesap oluşturmanız gerekiyor."));
        return;
    }
    m_notifier.showNotice(NoticeType::Error, toQString(errorTitle(answer)), toQString(userMessage(answer)));
}

void LoginRegisterController::onClose()
{
    for (Observable<QString> *field :
         {&loginEmail, &loginPassword, &registerName, &registerPhone, &registerEmail, &registerPassword, &forgotEmail})
        field->set(QString());
}

void LoginRegisterController::warn(const FormProblem &problem)
{
    m_notifier.showNotice(NoticeType::Warning, problem.title, problem.message);
}

} // namespace korvane
