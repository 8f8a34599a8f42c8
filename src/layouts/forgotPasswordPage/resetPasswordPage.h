#pragma once

#include "layouts/appContext.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;

namespace korvane {

class CustomTextField;
class DarkButton;
struct FormProblem;

// The password-reset page, opened by a reset link at start-up: two password fields and one
// request. Refusals and failures are snack bars; the typed passwords stay for correcting.
// After a successful reset the stored session is gone and the sign-in page takes over.
class ResetPasswordPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 470;

    ResetPasswordPage(AppContext context, QString token, QWidget *parent = nullptr);

    const QString &token() const { return m_token; }
    bool busy() const { return m_busy; }

    // The button's action; does nothing while a request runs.
    QCoro::Task<void> resetPassword();

private:
    void setBusy(bool busy);
    void showMessage(const FormProblem &text);

    AppContext m_context;
    QString m_token;
    bool m_busy = false;
    CustomTextField *m_password = nullptr;
    CustomTextField *m_confirm = nullptr;
    DarkButton *m_submit = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace korvane
