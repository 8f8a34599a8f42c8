/*
 * Shows a fixed-size dialog that collects an e-mail address and asks the controller to send a
 * reset link. The address is mirrored both ways between the line edit and the controller's
 * forgotEmail, so send() passes nothing along. In return forgotLoading sets the text of the send
 * button and whether it can be pressed. Sending does not close the dialog here; that is left to
 * its owner.
 */
#include "layouts/loginRegisterPage/forgotPasswordDialog.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/loginRegisterPage/loginLayoutRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

ForgotPasswordDialog::ForgotPasswordDialog(LoginRegisterController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("forgotPasswordDialog"));
    // Closing deletes the object, so whoever keeps a pointer to it needs a guarded one, as
    // LoginPage does.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("dialogSurface", QStringLiteral("card"));
    setWindowTitle(QStringLiteral("Şifremi Unuttum"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);

    auto *title = new QLabel(QStringLiteral("Şifremi Unuttum"), this);
    title->setObjectName(QStringLiteral("forgotTitle"));
    title->setFont(signInFont(20, QFont::DemiBold));
    setTextTone(title, TextTone::Primary);
    auto *text = new QLabel(QStringLiteral("Hesabınıza bağlı e-posta adresini girin. Korvane size güvenli şifre "
                                           "sıfırlama bağlantısını gönderecek."),
                            this);
    text->setObjectName(QStringLiteral("forgotText"));
    text->setWordWrap(true);
    text->setFixedWidth(kContentWidth);
    setTextTone(text, TextTone::Secondary);

    auto *label = new QLabel(QStringLiteral("E-posta"), this);
    setTextTone(label, TextTone::Secondary);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("forgotEmail"));
    m_email->setProperty("fieldStyle", QStringLiteral("signIn"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_email->setFixedWidth(kContentWidth);
    label->setBuddy(m_email);
    // Filled before the connections below exist, so showing the kept address does not write it
    // back.
    m_email->setText(controller.forgotEmail.get());
    // The observable is the context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    connect(m_email, &QLineEdit::textChanged, &controller.forgotEmail,
            [&field = controller.forgotEmail](const QString &value) { field.set(value); });
    // The comparison stops the echo of the user's own typing: setText() would move the cursor to
    // the end at each key press, even in the middle of the address.
    connect(&controller.forgotEmail, &ObservableBase::changed, m_email, [this] {
        if (m_email->text() != m_controller.forgotEmail.get())
            m_email->setText(m_controller.forgotEmail.get());
    });

    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("forgotCancel"));
    cancel->setProperty("textButton", true);
    m_send = new QPushButton(forgotSendButtonText(false), this);
    m_send->setObjectName(QStringLiteral("forgotSend"));
    m_send->setProperty("primary", true);
    // Enter belongs to the field alone; a default button would send a second time.
    cancel->setAutoDefault(false);
    m_send->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_send);

    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(text);
    column->addSpacing(16);
    column->addWidget(label);
    column->addSpacing(4);
    column->addWidget(m_email);
    column->addSpacing(24);
    column->addLayout(buttons);
    // Measured after all rows are in the layout, since the size hint comes from them.
    setFixedSize(sizeHint());

    const auto applyLoading = [this] {
        const bool loading = m_controller.forgotLoading.get();
        m_send->setText(forgotSendButtonText(loading));
        m_send->setEnabled(!loading);
    };
    // Applied once by hand, because the signal reports later changes only and a request may
    // already be running when the dialog opens.
    applyLoading();
    connect(&controller.forgotLoading, &ObservableBase::changed, this, applyLoading);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &ForgotPasswordDialog::send);
    connect(m_email, &QLineEdit::returnPressed, this, &ForgotPasswordDialog::send);
    m_email->setFocus(Qt::OtherFocusReason);
}

void ForgotPasswordDialog::send()
{
    // The disabled button covers clicks only; Enter in the field still arrives here during a
    // request.
    if (m_controller.forgotLoading.get())
        return;
    m_controller.forgotPassword();
}

} // namespace korvane
