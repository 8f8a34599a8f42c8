#pragma once

#include "core/apiResult.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

class ApiController;
class Navigator;
class Notifier;

// A warning shown instead of sending a form: its heading and its sentence.
struct FormProblem
{
    QString title;
    QString message;

    bool operator==(const FormProblem &) const = default;
};

// The sign-in page's state and actions: sign in, create an account, ask for a reset link.
// Both panels keep what was typed while the user switches between them. The page binds to
// the observables and to the two dialog signals; it never talks to the REST client itself.
class LoginRegisterController : public QObject
{
    Q_OBJECT
public:
    // Shortest password accepted for a new account, counted in UTF-16 units (QString::size).
    static constexpr int kMinimumPasswordLength = 12;

    LoginRegisterController(ApiController &api, Navigator &navigator, Notifier &notifier, QObject *parent = nullptr);

    Observable<bool> isLogin{true};
    Observable<bool> loading{false};       // a sign-in or registration is on its way
    Observable<bool> forgotLoading{false}; // a reset-link request is on its way

    Observable<QString> loginEmail;       // "E-posta"
    Observable<QString> loginPassword;    // "Şifre"
    Observable<QString> registerName;     // "Firma / Ad Soyad"
    Observable<QString> registerPhone;    // "Telefon Numarası"
    Observable<QString> registerEmail;    // "E-posta"
    Observable<QString> registerPassword; // "Şifre"
    Observable<QString> forgotEmail;      // e-mail in the reset-link dialog
    // Changes of the last signed-in user that wait on this computer (the REST client's count).
    Observable<int> waitingChanges{0};

    // The words of a full name: split at every run of white space, empty pieces dropped.
    static QStringList splitFullName(const QString &fullName);

    // Why the registration form may not be sent yet, first failing check only; none when it
    // may go. Name and e-mail are trimmed here, the password counts as typed.
    static std::optional<FormProblem> registrationProblem(const QString &fullName, const QString &email,
                                                          const QString &password);

    // Does nothing while a sign-in or registration is running.
    QCoro::Task<void> login();
    QCoro::Task<void> registerAccount();

    void toggleLoginRegister();

    // Opens the reset-link dialog with the sign-in e-mail already filled in.
    void openForgotPassword();
    // Sends the reset-link request; the dialog closes only when the server accepted it.
    QCoro::Task<void> forgotPassword();

    // The error notice for a failed call. Two sign-in codes get their own wording; every
    // other failure reads like it does elsewhere in the application.
    void showApiError(const ApiResult &answer);

    // The page is leaving: nothing typed may stay behind (passwords included).
    void onClose();

Q_SIGNALS:
    void forgotDialogRequested();
    void forgotDialogCloseRequested();

private:
    void warn(const FormProblem &problem);
    // Runs a sign-in request (login or registration) under the loading flag: the workspace on
    // success, the error otherwise.
    QCoro::Task<void> signIn(std::function<QCoro::Task<ApiResult>()> request);

    ApiController &m_api;
    Navigator &m_navigator;
    Notifier &m_notifier;
};

} // namespace korvane
