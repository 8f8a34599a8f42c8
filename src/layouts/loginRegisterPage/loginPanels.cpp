/*
 * Builds the two forms of the sign-in card, one for signing in and one for registering, from
 * shared helpers for the column, links, rows and buttons. The typed values go to the controller:
 * each field is bound to one of its observables, and submitting calls the controller without
 * arguments. In the other direction its loading flag sets the text and state of both submit
 * buttons, so a running request disables both. The handlers keep the controller by reference, so
 * it has to live as long as the panels are in use.
 */
#include "layouts/loginRegisterPage/loginPanels.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "components/CustomTextField/customTextField.h"
#include "components/buttonComponent/darkButton.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/loginRegisterPage/loginLayoutRules.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace korvane {

namespace {

const QString kEmailHint = QStringLiteral("ornek@firma.com.tr");

// The form column: a field's width plus the button's shadow room, centred in the panel, so the
// headings, fields, link and a fixed-width button share one left edge however wide the card is.
constexpr int kInset = DarkButton::kShadowSide;
constexpr int kFormWidth = CustomTextField::kMaxWidth + 2 * kInset;

// The width is only capped, so the column can shrink in a narrow panel. The layout has to stay a
// QVBoxLayout: both constructors and setButtonFill() cast layout() back to that type without a
// check.
QWidget *formBlock(const QString &name, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    block->setMaximumWidth(kFormWidth);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return block;
}

// Text and links sit on the fields' left edge, inside the button's shadow room.
void addInset(QVBoxLayout *layout, QWidget *widget)
{
    // Only the sides are inset; vertical gaps come from the addSpacing() calls between the rows.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kInset, 0, kInset, 0);
    row->addWidget(widget);
    layout->addLayout(row);
}

QPushButton *linkButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *link = new QPushButton(text, parent);
    link->setObjectName(name);
    link->setProperty("linkButton", true);
    link->setFont(signInFont(12, QFont::Normal));
    link->setCursor(Qt::PointingHandCursor);
    link->setAutoDefault(false);
    return link;
}

// "Hesabınız yok mu? Hemen Kaydolun!": the question and the link, centred.
QWidget *switchRow(const QString &question, QPushButton *link, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *text = new SmallText(question, TextTone::Secondary, row);
    text->setWordWrap(false);
    layout->addStretch(1);
    layout->addWidget(text);
    // The caller made the link under the form block; the row becomes its parent and from then on
    // deletes it.
    link->setParent(row);
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}

QLabel *keyboardHint(const QString &text, QWidget *parent)
{
    auto *hint = new SmallText(text, TextTone::Secondary, parent, 9, QFont::Normal);
    hint->setObjectName(QStringLiteral("keyboardHint"));
    hint->setAlignment(Qt::AlignCenter);
    return hint;
}

// Keeps a submit button in step with the loading flag: the text comes from textFor, and the button
// can be pressed only while nothing is loading. The state is applied once directly, since the
// signal reports later changes only.
void bindButton(DarkButton *button, Observable<bool> &loading, QString (*textFor)(bool))
{
    // The capture refers to the observable itself, not to the parameter, so it stays valid after
    // this function returns, for as long as the observable lives.
    const auto apply = [button, &loading, textFor] {
        button->setText(textFor(loading.get()));
        button->setEnabled(!loading.get());
    };
    apply();
    QObject::connect(&loading, &ObservableBase::changed, button, apply);
}

// Enter in a field moves to the next one and submits in the last; Tab walks them in the same order.
void chainFields(QWidget *owner, std::initializer_list<CustomTextField *> fields, std::function<void()> submit)
{
    // Copied because an initializer_list has no index access. With {email, password} the loop runs
    // once and links e-mail to password; with the four registration fields it makes three links.
    const std::vector<CustomTextField *> chain(fields);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        QLineEdit *next = chain[i + 1]->lineEdit();
        QWidget::setTabOrder(chain[i]->lineEdit(), next);
        // With this reason a QLineEdit selects its text, so Enter behaves like Tab and typing
        // replaces the old content.
        QObject::connect(chain[i], &CustomTextField::submitted, owner, [next] { next->setFocus(Qt::TabFocusReason); });
    }
    // The last field has no successor, so its Enter submits. back() needs at least one field:
    // callers must not pass an empty list.
    QObject::connect(chain.back(), &CustomTextField::submitted, owner, submit);
}

} // namespace

// Creates the widgets first, then fills the form in visual order, then links the keyboard order
// and the clicks. The stretches above and below keep the form in the vertical middle of the panel.
PanelLeftLogin::PanelLeftLogin(LoginRegisterController &controller, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(0);
    m_form = formBlock(QStringLiteral("loginForm"), this);

    auto *title = new BigText(QStringLiteral("Tekrar Hoş Geldiniz!"), 24, QFont::Bold, TextTone::Primary, m_form);
    title->setObjectName(QStringLiteral("loginTitle"));
    auto *subtitle = new SmallText(QStringLiteral("Korvane Hesabınıza giriş yapın."), TextTone::Secondary, m_form);
    // Changes left waiting by the last session: the user learns they go out after signing in.
    auto *waiting = new SmallText(QString(), TextTone::Accent, m_form);
    waiting->setObjectName(QStringLiteral("loginWaitingChanges"));
    waiting->setWordWrap(true);
    // An empty text hides the note entirely. The spacings around it remain, 10 + 8 = 18 px, the
    // same gap as under the registration title.
    const auto showWaiting = [waiting, &controller] {
        const QString text = loginWaitingChangesText(controller.waitingChanges.get());
        waiting->setText(text);
        waiting->setVisible(!text.isEmpty());
    };
    // The note already has a parent, so making it visible here does not open a window of its own.
    showWaiting();
    connect(&controller.waitingChanges, &ObservableBase::changed, waiting, showWaiting);

    auto *email = new CustomTextField({.name = QStringLiteral("loginEmail"),
                                       .label = QStringLiteral("E-posta"),
                                       .hint = kEmailHint,
                                       .keyboard = CustomTextField::Keyboard::Email,
                                       .autofillHints = {QStringLiteral("username"), QStringLiteral("email")}},
                                      m_form);
    // login() is called without arguments, so the address and the password reach the controller
    // through these bindings.
    email->bind(controller.loginEmail);
    auto *password = new CustomTextField({.name = QStringLiteral("loginPassword"),
                                          .label = QStringLiteral("Şifre"),
                                          .hint = QStringLiteral("••••••••"),
                                          .obscureText = true,
                                          .autofillHints = {QStringLiteral("password")}},
                                         m_form);
    password->bind(controller.loginPassword);

    auto *forgot = linkButton(QStringLiteral("Şifrenizi mi unuttunuz?"), QStringLiteral("forgotPasswordLink"), m_form);
    forgot->setMinimumHeight(34);

    m_button = new DarkButton(loginButtonText(false), m_form);
    m_button->setObjectName(QStringLiteral("loginSubmit"));
    bindButton(m_button, controller.loading, &loginButtonText);

    auto *toRegister = linkButton(QStringLiteral("Hemen Kaydolun!"), QStringLiteral("showRegisterLink"), m_form);
    QWidget *row = switchRow(QStringLiteral("Hesabınız yok mu?"), toRegister, m_form);

    auto *form = static_cast<QVBoxLayout *>(m_form->layout());
    addInset(form, title);
    addInset(form, subtitle);
    form->addSpacing(10);
    addInset(form, waiting);
    form->addSpacing(8);
    form->addWidget(email, 0, Qt::AlignHCenter);
    form->addSpacing(12);
    form->addWidget(password, 0, Qt::AlignHCenter);
    auto *linkRow = new QHBoxLayout;
    // Inset on the left only: the stretch after the link takes up the rest of the row.
    linkRow->setContentsMargins(kInset, 0, 0, 0);
    linkRow->addWidget(forgot);
    linkRow->addStretch(1);
    form->addLayout(linkRow);
    // The button's box contains room for its shadow. Taking that room off the spacings above and
    // below leaves 12 px between what is visible.
    form->addSpacing(12 - DarkButton::kShadowTop);
    form->addWidget(m_button, 0, Qt::AlignLeft);
    form->addSpacing(12 - DarkButton::kShadowBottom);
    form->addWidget(row);
    form->addSpacing(6);
    form->addWidget(keyboardHint(QStringLiteral("Tab ile alanlar arasında geçin • Enter ile giriş yapın"), m_form));

    column->addStretch(1);
    column->addWidget(m_form, 0, Qt::AlignHCenter);
    column->addStretch(1);

    const auto submit = [&controller] {
        // The button is disabled meanwhile; Enter in the password field must be inert as well.
        if (!controller.loading.get())
            controller.login();
    };
    // Explicit keyboard order: e-mail, password, the link, the button.
    chainFields(this, {email, password}, submit);
    // setTabOrder() places its second widget right after the first, so the pairs have to be set
    // from front to back: each call continues where the one before ended.
    setTabOrder(password->lineEdit(), forgot);
    setTabOrder(forgot, m_button);
    setTabOrder(m_button, toRegister);
    m_first = email->lineEdit();

    connect(m_button, &QAbstractButton::clicked, this, submit);
    connect(forgot, &QPushButton::clicked, this, [&controller] { controller.openForgotPassword(); });
    connect(toRegister, &QPushButton::clicked, this, [&controller] { controller.toggleLoginRegister(); });
}

// Switches between a button of fixed width and one that spans the panel. The button, the cap on
// the form and both alignments have to change together: a button told to fill would otherwise stay
// as narrow as the column around it.
void PanelLeftLogin::setButtonFill(bool fill)
{
    m_button->setFillWidth(fill);
    if (!fill)
        m_button->setButtonWidth(DarkButton::kDefaultWidth);
    // A filling button needs the whole panel; the form column then spans it too.
    m_form->setMaximumWidth(fill ? QWIDGETSIZE_MAX : kFormWidth);
    // An empty alignment lets the item take the whole width of its cell; a horizontal alignment
    // would hold it at its preferred width.
    layout()->setAlignment(m_form, fill ? Qt::Alignment() : Qt::AlignHCenter);
    static_cast<QVBoxLayout *>(m_form->layout())->setAlignment(m_button, fill ? Qt::Alignment() : Qt::AlignLeft);
}

// Follows the same plan as the sign-in panel, but puts the form in a scroll area, so that its four
// fields stay reachable when the card is lower than the form. The block and the button are locals,
// because only the loading binding touches them after construction.
PanelLeftRegister::PanelLeftRegister(LoginRegisterController &controller, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RegisterPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("registerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size: with room to spare the stretches centre the form,
    // with too little it keeps its minimum height and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setProperty("transparentScroll", true);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(0);
    QWidget *block = formBlock(QStringLiteral("registerForm"), content);

    auto *title = new BigText(QStringLiteral("Ücretsiz Hesap Oluştur"), 24, QFont::Bold, TextTone::Primary, block);
    title->setObjectName(QStringLiteral("registerTitle"));
    auto *name = new CustomTextField({.name = QStringLiteral("registerName"),
                                      .label = QStringLiteral("Firma / Ad Soyad"),
                                      .hint = QStringLiteral("Örnek Ticaret A.Ş. / Ali Yılmaz"),
                                      .autofillHints = {QStringLiteral("name")}},
                                     block);
    // registerAccount() is called without arguments too, so all four values go through bindings
    // like this one.
    name->bind(controller.registerName);
    // Counted in digits: "5XX XXX XX XX" as in the hint fits, blanks and all.
    auto *phone = new CustomTextField({.name = QStringLiteral("registerPhone"),
                                       .label = QStringLiteral("Telefon Numarası"),
                                       .hint = QStringLiteral("5XX XXX XX XX"),
                                       .maxDigits = 10,
                                       .keyboard = CustomTextField::Keyboard::Phone,
                                       .autofillHints = {QStringLiteral("telephoneNumber")}},
                                      block);
    phone->bind(controller.registerPhone);
    auto *email = new CustomTextField({.name = QStringLiteral("registerEmail"),
                                       .label = QStringLiteral("E-posta"),
                                       .hint = kEmailHint,
                                       .keyboard = CustomTextField::Keyboard::Email,
                                       .autofillHints = {QStringLiteral("email")}},
                                      block);
    email->bind(controller.registerEmail);
    auto *password = new CustomTextField({.name = QStringLiteral("registerPassword"),
                                          .label = QStringLiteral("Şifre"),
                                          .hint = QStringLiteral("En az 12 karakter"),
                                          .obscureText = true,
                                          .autofillHints = {QStringLiteral("newPassword")}},
                                         block);
    password->bind(controller.registerPassword);

    auto *button = new DarkButton(registerButtonText(false), block);
    button->setObjectName(QStringLiteral("registerSubmit"));
    bindButton(button, controller.loading, &registerButtonText);

    auto *toLogin = linkButton(QStringLiteral("Giriş Yapın"), QStringLiteral("showLoginLink"), block);
    QWidget *row = switchRow(QStringLiteral("Zaten üye misiniz?"), toLogin, block);

    auto *form = static_cast<QVBoxLayout *>(block->layout());
    addInset(form, title);
    form->addSpacing(18);
    form->addWidget(name, 0, Qt::AlignHCenter);
    form->addSpacing(12);
    form->addWidget(phone, 0, Qt::AlignHCenter);
    form->addSpacing(12);
    form->addWidget(email, 0, Qt::AlignHCenter);
    form->addSpacing(12);
    form->addWidget(password, 0, Qt::AlignHCenter);
    // 24 px of visible gap, less the shadow room that the button brings itself.
    form->addSpacing(24 - DarkButton::kShadowTop);
    form->addWidget(button, 0, Qt::AlignLeft);
    form->addSpacing(12 - DarkButton::kShadowBottom);
    form->addWidget(row);
    form->addSpacing(6);
    form->addWidget(keyboardHint(QStringLiteral("Tab ile ilerleyin • Son alanda Enter ile hesabı oluşturun"), block));

    column->addStretch(1);
    column->addWidget(block, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Set only now that the content has its layout, as QScrollArea requires; the scroll area owns
    // the content from here on.
    scroll->setWidget(content);

    // Enter in the last field is not blocked by the disabled button, hence the test here.
    const auto submit = [&controller] {
        if (!controller.loading.get())
            controller.registerAccount();
    };
    chainFields(this, {name, phone, email, password}, submit);
    setTabOrder(password->lineEdit(), button);
    setTabOrder(button, toLogin);
    m_first = name->lineEdit();

    connect(button, &QAbstractButton::clicked, this, submit);
    connect(toLogin, &QPushButton::clicked, this, [&controller] { controller.toggleLoginRegister(); });
}

} // namespace korvane
