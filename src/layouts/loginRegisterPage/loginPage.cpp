#include "layouts/loginRegisterPage/loginPage.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/registry/controllerRegistry.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
// Two-way binding of a line edit to a text field of the controller.
void bindText(QLineEdit *edit, Observable<QString> &field)
{
    edit->setText(field.get());
    QObject::connect(edit, &QLineEdit::textEdited, &field, [&field](const QString &text) { field.set(text); });
    QObject::connect(&field, &ObservableBase::changed, edit, [edit, &field] {
        if (edit->text() != field.get())
            edit->setText(field.get());
    });
}
} // namespace

LoginPage::LoginPage(AppContext context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    m_controller = &ControllerRegistry::instance().putForPage(
        std::make_unique<LoginRegisterController>(context.api, context.navigator, context.notifier), this);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *card = new QWidget(this);
    card->setProperty("panelCard", true);
    card->setFixedWidth(420);
    auto *form = new QFormLayout(card);
    auto *title = new QLabel(QStringLiteral("Korvane'ye Giriş"), card);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    form->addRow(title);

    auto *email = new QLineEdit(card);
    email->setObjectName(QStringLiteral("loginEmail"));
    bindText(email, m_controller->loginEmail);
    form->addRow(QStringLiteral("E-posta"), email);
    auto *password = new QLineEdit(card);
    password->setObjectName(QStringLiteral("loginPassword"));
    password->setEchoMode(QLineEdit::Password);
    bindText(password, m_controller->loginPassword);
    form->addRow(QStringLiteral("Şifre"), password);

    auto *submit = new QPushButton(QStringLiteral("Giriş Yap"), card);
    submit->setObjectName(QStringLiteral("loginSubmit"));
    submit->setProperty("primary", true);
    form->addRow(submit);

    LoginRegisterController *controller = m_controller;
    auto login = [controller] { controller->login(); };
    connect(submit, &QPushButton::clicked, this, login);
    connect(password, &QLineEdit::returnPressed, this, login);
    connect(&controller->loading, &ObservableBase::changed, submit,
            [submit, controller] { submit->setEnabled(!controller->loading.get()); });

    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
}

} // namespace korvane
