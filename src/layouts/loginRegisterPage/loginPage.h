#pragma once

#include "layouts/appContext.h"

#include <QWidget>

namespace korvane {

class LoginRegisterController;

// The sign-in page. It registers its own sign-in controller, which leaves with the page.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(AppContext context, QWidget *parent = nullptr);

    LoginRegisterController &controller() const { return *m_controller; }

private:
    LoginRegisterController *m_controller = nullptr;
};

} // namespace korvane
