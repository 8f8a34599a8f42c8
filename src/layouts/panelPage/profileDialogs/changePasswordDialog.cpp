/*
 * Asks for the current password and twice for the new one, inside the form that the base class
 * provides. problem() judges the three texts together, and send() passes the current and the new
 * one to the core; the repetition serves the check alone. Two flags say what is hidden, one for
 * the current password and one shared by both new fields. applyVisibility() is the one place that
 * carries the flags over to the fields and icons, so it has to follow each change of a flag.
 */
#include "layouts/panelPage/profileDialogs/changePasswordDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/panelPage/profileDialogs/profileDialogParts.h"
#include "layouts/panelPage/profileDialogs/profileDialogRules.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kContentWidth = 500;

QAction *eyeAction(QLineEdit *field, const QString &name)
{
    // A child of the field, so it is deleted along with it.
    auto *action = new QAction(field);
    action->setObjectName(name);
    field->addAction(action, QLineEdit::TrailingPosition);
    return action;
}

void setSecret(QLineEdit *field, bool hidden)
{
    field->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // Hidden characters must not reach predictive input.
    const Qt::InputMethodHints secret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    // Just these three hints are added or taken away; others set on the field pass through a
    // toggle unchanged.
    field->setInputMethodHints(hidden ? (field->inputMethodHints() | secret) : (field->inputMethodHints() & ~secret));
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(WorkspaceCore &core, QWidget *parent)
    : ProfileFormDialog(core, QStringLiteral("changePasswordDialog"), LineIcon::LockReset,
                        QStringLiteral("Şifre Değiştir"), parent)
{
    // accountDialogField() fills in the field pointer it is given, so all three calls have to come
    // before eyeAction() and applyVisibility() use those pointers.
    QWidget *currentBox =
        accountDialogField(QStringLiteral("currentPassword"), QStringLiteral("Mevcut Şifre"), {}, &m_current, this);
    QWidget *newBox = accountDialogField(QStringLiteral("newPassword"), QStringLiteral("Yeni Şifre"), {}, &m_new, this);
    // The number is only text here. The decision is made by passwordChangeProblem(), and the two
    // have to agree.
    auto *support = new QLabel(QStringLiteral("En az 12 karakter olmalıdır."), newBox);
    support->setObjectName(QStringLiteral("newPasswordSupport"));
    support->setFont(signInFont(12, QFont::Normal));
    setTextTone(support, TextTone::Secondary);
    // Placed in the new password's own box, so it stays directly under that field and the gap to
    // the next one comes after it.
    newBox->layout()->addWidget(support);
    QWidget *confirmBox = accountDialogField(QStringLiteral("confirmPassword"), QStringLiteral("Yeni Şifre Tekrar"), {},
                                             &m_confirm, this);
    // There is no third eye: the repeated password follows the one of the new password.
    m_currentEye = eyeAction(m_current, QStringLiteral("currentPasswordEye"));
    m_newEye = eyeAction(m_new, QStringLiteral("newPasswordEye"));

    auto *warning = new QFrame(this);
    warning->setObjectName(QStringLiteral("passwordSessionNote"));
    warning->setProperty("accountBox", QStringLiteral("warning"));
    warning->setAttribute(Qt::WA_StyledBackground);
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(11, 11, 11, 11);
    warningRow->setSpacing(8);
    auto *shield = new QLabel(warning);
    shield->setPixmap(lineIcon(LineIcon::Shield, 18, QColor::fromRgba(tone::amber500)).pixmap(18, 18));
    auto *warningText = new QLabel(QStringLiteral("Şifreniz değiştirildiğinde güvenlik amacıyla diğer cihazlardaki "
                                                  "oturumlar kapatılır. Bu cihazdaki oturumunuz yeni güvenlik "
                                                  "bilgileriyle devam eder."),
                                   warning);
    warningText->setWordWrap(true);
    warningText->setFont(signInFont(12.5, QFont::Normal));
    setTextTone(warningText, TextTone::Primary);
    warningRow->addWidget(shield, 0, Qt::AlignTop);
    warningRow->addWidget(warningText, 1);

    auto *content = new QWidget(this);
    // A fixed width gives the wrapped note a known line length.
    content->setFixedWidth(kContentWidth);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    // No general spacing, because the gaps differ: 10 between the fields and 12 before the note.
    fields->setSpacing(0);
    fields->addWidget(currentBox);
    fields->addSpacing(10);
    fields->addWidget(newBox);
    fields->addSpacing(10);
    fields->addWidget(confirmBox);
    fields->addSpacing(12);
    fields->addWidget(warning);
    addContent(content);
    addButtons(QStringLiteral("password"), 18, 0, &passwordSaveButtonText);

    // Run once before any click, so that echo modes, icons and tooltips match the flags from the
    // start.
    applyVisibility();
    connect(m_currentEye, &QAction::triggered, this, [this] {
        m_hideCurrent = !m_hideCurrent;
        applyVisibility();
    });
    connect(m_newEye, &QAction::triggered, this, [this] {
        m_hideNew = !m_hideNew;
        applyVisibility();
    });
}

void ChangePasswordDialog::applyVisibility()
{
    setSecret(m_current, m_hideCurrent);
    setSecret(m_new, m_hideNew);
    // The repetition uses the new password's flag, so the two can be compared by eye when shown.
    setSecret(m_confirm, m_hideNew);
    // Read on each call, so the icons take the theme's colour as it is at that moment.
    const QColor iconColor = ThemaColor::textSecondary(this);
    // The icon shows what a click will do, not the present state: an open eye while the text is
    // hidden, a crossed one while it is readable.
    m_currentEye->setIcon(lineIcon(m_hideCurrent ? LineIcon::Eye : LineIcon::EyeOff, 20, iconColor));
    m_currentEye->setToolTip(passwordEyeTooltip(m_hideCurrent));
    m_newEye->setIcon(lineIcon(m_hideNew ? LineIcon::Eye : LineIcon::EyeOff, 20, iconColor));
    m_newEye->setToolTip(passwordEyeTooltip(m_hideNew));
}

std::optional<FormProblem> ChangePasswordDialog::problem() const
{
    // Never trimmed: a blank is part of a password.
    return passwordChangeProblem(m_current->text(), m_new->text(), m_confirm->text());
}

// Hands on the core's task instead of awaiting it, and checks nothing, which is the part of
// problem().
QCoro::Task<bool> ChangePasswordDialog::send() { return m_core.changePassword(m_current->text(), m_new->text()); }

} // namespace korvane
