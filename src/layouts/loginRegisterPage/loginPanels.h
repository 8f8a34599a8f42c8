#pragma once

#include <QWidget>

class QPushButton;

namespace korvane {

class DarkButton;
class LoginRegisterController;

// The sign-in form: e-mail, password, the forgotten-password link and the button. Enter in
// the e-mail moves on to the password; Enter in the password submits.
class PanelLeftLogin : public QWidget
{
    Q_OBJECT
public:
    explicit PanelLeftLogin(LoginRegisterController &controller, QWidget *parent = nullptr);

    // The button spans the panel on narrow windows.
    void setButtonFill(bool fill);
    // The field that takes the focus when the panel is shown.
    QWidget *firstField() const { return m_first; }

private:
    QWidget *m_form = nullptr;
    QWidget *m_first = nullptr;
    DarkButton *m_button = nullptr;
};

// The registration form: name, phone, e-mail, password and the button; Enter walks the fields
// in this order and submits in the last one. Scrolls when the card is too low for it.
class PanelLeftRegister : public QWidget
{
    Q_OBJECT
public:
    explicit PanelLeftRegister(LoginRegisterController &controller, QWidget *parent = nullptr);

    QWidget *firstField() const { return m_first; }

private:
    QWidget *m_first = nullptr;
};

} // namespace korvane
