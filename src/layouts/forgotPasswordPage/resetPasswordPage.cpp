#include "layouts/forgotPasswordPage/resetPasswordPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

ResetPasswordPage::ResetPasswordPage(AppContext context, QString token, QWidget *parent)
    : QWidget(parent), m_token(std::move(token))
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("resetPasswordPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Şifre Sıfırlama"), this);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace korvane
