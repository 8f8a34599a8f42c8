#pragma once

#include "layouts/appContext.h"
#include "layouts/loginRegisterPage/forgotPasswordDialog.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class LoginRegisterController;
class LoginRegisterWid;
class MainHeader;

// The sign-in page: header, a thin divider and the card with the sign-in or registration
// form. It registers its own sign-in controller, which leaves with the page; the page itself
// validates and sends nothing.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(AppContext context, QWidget *parent = nullptr);

    LoginRegisterController &controller() const { return *m_controller; }
    LoginRegisterWid *card() const { return m_card; }
    ForgotPasswordDialog *forgotDialog() const { return m_forgotDialog; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void openForgotDialog();

    LoginRegisterController *m_controller = nullptr;
    MainHeader *m_header = nullptr;
    LoginRegisterWid *m_card = nullptr;
    QPointer<ForgotPasswordDialog> m_forgotDialog;
    bool m_focusedOnce = false;
};

} // namespace korvane
