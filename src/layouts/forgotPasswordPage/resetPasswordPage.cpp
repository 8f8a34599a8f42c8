/*
 * Builds the form for choosing a new password and drives its one request. The submit button calls
 * resetPassword(), which has the entries checked by the functions of resetPasswordRules, locks the
 * buttons, sends the password with the token given to the constructor, and on success clears the
 * session before the sign-in page replaces this one. Since the page can be destroyed during either
 * wait, the code after each wait looks at a guarded pointer first.
 */
#include "layouts/forgotPasswordPage/resetPasswordPage.h"

#include "cli/apiCli/apiController.h"
#include "colors/themaColor.h"
#include "components/CustomTextField/customTextField.h"
#include "components/buttonComponent/darkButton.h"
#include "components/iconComponent/lineIcons.h"
#include "components/snackBarComponent/snackBar.h"
#include "components/textComponent/signInTexts.h"
#include "core/navigator.h"
#include "layouts/forgotPasswordPage/resetPasswordRules.h"

#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The 44 × 44 accent tile with the lock-reset sign.
class LockResetTile final : public QWidget
{
public:
    explicit LockResetTile(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("resetIconTile"));
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(tone::blue500);
        // The tile is the sign's own colour at 12 % opacity, so what lies behind it shows through.
        fill.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 13, 13);
        // 24 px of sign in a 44 px tile leaves (44 - 24) / 2 = 10 px on each side.
        paintLineIcon(p, LineIcon::LockReset, QRectF(10, 10, 24, 24), QColor::fromRgba(tone::blue500));
    }
};

CustomTextField *resetTextField(const QString &name, const QString &label, QWidget *parent)
{
    return new CustomTextField({.name = name,
                                .label = label,
                                .hint = QStringLiteral("En az 12 karakter"),
                                .obscureText = true,
                                .look = CustomTextField::Look::Reset},
                               parent);
}

} // namespace

ResetPasswordPage::ResetPasswordPage(AppContext context, QString token, QWidget *parent)
    : QWidget(parent), m_context(context), m_token(std::move(token))
{
    setObjectName(QStringLiteral("resetPasswordPage"));
    setProperty("signInSurface", QStringLiteral("page"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area grows with the viewport, so the stretches around the card can centre it; in a low
    // window the area keeps its minimum height and scrolls.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setProperty("transparentScroll", true);
    outer->addWidget(scroll);
    auto *area = new QWidget(scroll);
    area->setAutoFillBackground(false);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(18, 18, 18, 18);

    auto *card = new QFrame(area);
    card->setObjectName(QStringLiteral("resetCard"));
    card->setProperty("signInSurface", QStringLiteral("resetCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(kCardWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);

    auto *title =
        new BigText(QStringLiteral("Yeni Şifrenizi Belirleyin"), 21, QFont::ExtraBold, TextTone::Primary, card);
    title->setObjectName(QStringLiteral("resetTitle"));
    auto *text = new SmallText(QStringLiteral("Korvane hesabınız için en az 12 karakterli yeni bir şifre oluşturun."),
                               TextTone::Secondary, card, 12, QFont::Normal);
    m_password = resetTextField(QStringLiteral("resetPassword"), QStringLiteral("Yeni Şifre"), card);
    m_confirm = resetTextField(QStringLiteral("resetPasswordRepeat"), QStringLiteral("Yeni Şifre Tekrar"), card);
    m_submit = new DarkButton(resetButtonText(false), card);
    m_submit->setObjectName(QStringLiteral("resetSubmit"));
    m_submit->setFillWidth(true);
    m_back = new QPushButton(QStringLiteral("Giriş ekranına dön"), card);
    m_back->setObjectName(QStringLiteral("resetBackToLogin"));
    m_back->setProperty("textButton", true);
    m_back->setCursor(Qt::PointingHandCursor);

    column->addWidget(new LockResetTile(card), 0, Qt::AlignLeft);
    column->addSpacing(18);
    column->addWidget(title);
    column->addSpacing(7);
    column->addWidget(text);
    column->addSpacing(22);
    column->addWidget(m_password);
    column->addSpacing(12);
    column->addWidget(m_confirm);
    // The button's own box includes room for its shadow, so that room is taken off and the visible
    // gap stays 22 px.
    column->addSpacing(22 - DarkButton::kShadowTop);
    column->addWidget(m_submit);
    column->addSpacing(10 - DarkButton::kShadowBottom);
    column->addWidget(m_back, 0, Qt::AlignHCenter);

    areaLayout->addStretch(1);
    areaLayout->addWidget(card, 0, Qt::AlignHCenter);
    areaLayout->addStretch(1);
    // QScrollArea needs the area to have its layout by now; it takes ownership of the area here.
    scroll->setWidget(area);

    // Enter in the fields does not submit: only the button does.
    connect(m_submit, &QAbstractButton::clicked, this, [this] { resetPassword(); });
    connect(m_back, &QPushButton::clicked, this, [this] {
        // Leaves any stored session as it is: the next start may restore it. Queued, because the
        // page (and the button still inside its click) goes away with the navigation.
        QMetaObject::invokeMethod(
            this, [this] { m_context.navigator.replaceAll(PageKind::Login); }, Qt::QueuedConnection);
    });
}

// Changes the flag, the button text and the state of both buttons in one step. The two fields stay
// editable; typing during a request does not alter it, because resetPassword() has already copied
// the texts.
void ResetPasswordPage::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setText(resetButtonText(busy));
    m_submit->setEnabled(!busy);
    m_back->setEnabled(!busy);
}

void ResetPasswordPage::showMessage(const FormProblem &text) { SnackBar::show(this, text.title, text.message); }

// Each exit before setBusy(true) leaves the form as it was, with what was typed still in the
// fields.
QCoro::Task<void> ResetPasswordPage::resetPassword()
{
    if (m_busy)
        co_return;
    // Read once, so that the text that passed the check is the text that is sent.
    const QString password = m_password->text();
    const QString repetition = m_confirm->text();
    if (const std::optional<FormProblem> problem = resetPasswordProblem(m_token, password, repetition)) {
        showMessage(*problem);
        co_return;
    }

    setBusy(true);
    // What the rest needs once this page may be gone: the page is replaced on success.
    const QPointer<ResetPasswordPage> self(this);
    // Taken out of m_context now, because after replaceAll() the members of this page may no
    // longer exist.
    ApiController &api = m_context.api;
    Navigator &navigator = m_context.navigator;
    // The message after success goes to the window, which stays when the page is replaced; the
    // guard covers the window being closed during the request.
    const QPointer<QWidget> host = window();
    const ApiResult answer = co_await api.resetPassword(password, m_token);
    if (!self)
        co_return; // left meanwhile: neither the session nor the navigation changes
    // Only a failure unlocks the buttons again, so the user can correct the entry or go back.
    if (!answer.success()) {
        setBusy(false);
        showMessage(resetPasswordFailure(answer));
        co_return;
    }
    // The page stays busy until it is replaced, so "Giriş ekranına dön" cannot race the hand-over.
    co_await api.clearSession();
    if (!self)
        co_return; // someone else moved on meanwhile; their page stays
    // From here on only locals are used, since this call may destroy the page.
    navigator.replaceAll(PageKind::Login);
    const FormProblem done = resetPasswordSuccess(answer);
    if (host)
        SnackBar::show(host, done.title, done.message);
}

} // namespace korvane
