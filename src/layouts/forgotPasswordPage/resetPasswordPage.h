#pragma once

#include "layouts/appContext.h"

#include <QWidget>

namespace korvane {

// The password-reset page, opened by a reset link at start-up.
class ResetPasswordPage : public QWidget
{
    Q_OBJECT
public:
    ResetPasswordPage(AppContext context, QString token, QWidget *parent = nullptr);

    const QString &token() const { return m_token; }

private:
    QString m_token;
};

} // namespace korvane
