#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvane {

class LoginRegisterController;

// "Şifremi Unuttum": asks for the e-mail that a reset link goes to. Opened with open(), deleted
// when closed; only "Vazgeç", Escape or a successful request close it.
class ForgotPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 390;

    explicit ForgotPasswordDialog(LoginRegisterController &controller, QWidget *parent = nullptr);

private:
    void send();

    LoginRegisterController &m_controller;
    QLineEdit *m_email = nullptr;
    QPushButton *m_send = nullptr;
};

} // namespace korvane
