#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace korvane {

class DarkLightController;
class LoginRegisterController;

// The header of the sign-in page: logo, the plain menu labels, the theme button and the two
// shortcuts to the sign-in and registration panels. What shows depends on the window width.
class MainHeader : public QWidget
{
    Q_OBJECT
public:
    MainHeader(LoginRegisterController &controller, DarkLightController &theme, QWidget *parent = nullptr);

    void setWindowWidth(int width);

    QWidget *menu() const { return m_menu; }
    QWidget *links() const { return m_links; }
    QAbstractButton *themeButton() const { return m_themeButton; }

private:
    QHBoxLayout *m_row = nullptr;
    QWidget *m_menu = nullptr;
    QWidget *m_links = nullptr;
    QAbstractButton *m_themeButton = nullptr;
};

} // namespace korvane
