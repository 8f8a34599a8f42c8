#include "layouts/panelPage/profileDialogs/profileDialog.h"

#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/panelPage/profileDialogs/profileDialogParts.h"
#include "layouts/panelPage/profileDialogs/profileDialogRules.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

ProfileDialog::ProfileDialog(PanelController &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("profileDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("dialogSurface", QStringLiteral("card"));
    setWindowTitle(QStringLiteral("Profilim"));
    setModal(true);

    // Filled once: a change made elsewhere while the dialog is open does not show here.
    m_opened = controller.profile.get();
    const ProfileForm form = profileFormFor(m_opened);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addWidget(accountDialogTitle(LineIcon::Account, QStringLiteral("Profilim"), this));

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setProperty("transparentScroll", true);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("profileContent"));
    content->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);

    auto *emailBox = new QFrame(content);
    emailBox->setObjectName(QStringLiteral("profileEmailBox"));
    emailBox->setProperty("accountBox", QStringLiteral("info"));
    emailBox->setAttribute(Qt::WA_StyledBackground);
    auto *emailColumn = new QVBoxLayout(emailBox);
    emailColumn->setContentsMargins(12, 12, 12, 12);
    emailColumn->setSpacing(0);
    auto *emailCaption = new QLabel(QStringLiteral("Hesap E-postası"), emailBox);
    emailCaption->setFont(signInFont(12, QFont::Normal));
    setTextTone(emailCaption, TextTone::Secondary);
    auto *email = new QLabel(form.email, emailBox);
    email->setObjectName(QStringLiteral("profileEmail"));
    email->setFont(signInFont(12, QFont::ExtraBold));
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextTone(email, TextTone::Primary);
    auto *emailNote = new QLabel(
        QStringLiteral("E-posta adresi giriş kimliğiniz olduğu için bu ekrandan değiştirilemez."), emailBox);
    emailNote->setFont(signInFont(12, QFont::Normal));
    emailNote->setWordWrap(true);
    setTextTone(emailNote, TextTone::Secondary);
    emailColumn->addWidget(emailCaption);
    emailColumn->addSpacing(3);
    emailColumn->addWidget(email);
    emailColumn->addSpacing(4);
    emailColumn->addWidget(emailNote);

    m_firstBox = accountDialogField(QStringLiteral("profileFirstName"), QStringLiteral("Ad"), QStringLiteral("Adınız"),
                                    &m_firstName, content);
    m_lastBox = accountDialogField(QStringLiteral("profileLastName"), QStringLiteral("Soyad"),
                                   QStringLiteral("Soyadınız"), &m_lastName, content);
    auto *namesHost = new QWidget(content);
    m_names = new QGridLayout(namesHost);
    m_names->setContentsMargins(0, 0, 0, 0);
    m_names->setHorizontalSpacing(10);
    m_names->setVerticalSpacing(10);
    QWidget *usernameBox = accountDialogField(QStringLiteral("profileUsername"), QStringLiteral("Kullanıcı Adı"),
                                              QStringLiteral("Opsiyonel kullanıcı adı"), &m_username, content);
    QWidget *phoneBox = accountDialogField(QStringLiteral("profilePhone"), QStringLiteral("Telefon"),
                                           QStringLiteral("+90..."), &m_phone, content);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    m_firstName->setText(form.firstName);
    m_lastName->setText(form.lastName);
    m_username->setText(form.username);
    m_phone->setText(form.phone);

    fields->addWidget(emailBox);
    fields->addSpacing(12);
    fields->addWidget(namesHost);
    fields->addSpacing(10);
    fields->addWidget(usernameBox);
    fields->addSpacing(10);
    fields->addWidget(phoneBox);
    fields->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->installEventFilter(this);
    column->addWidget(scroll, 1);
    arrangeNames(profileNamesSideBySide(kContentWidth));

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_cancel->setObjectName(QStringLiteral("profileCancel"));
    m_cancel->setProperty("textButton", true);
    m_save = new QPushButton(profileSaveButtonText(false), this);
    m_save->setObjectName(QStringLiteral("profileSave"));
    m_save->setProperty("primary", true);
    m_cancel->setAutoDefault(false);
    m_save->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_content = content;
    resize(kContentWidth + 48, 480);
}

ProfileDialog *ProfileDialog::openFor(QWidget *parent)
{
    PanelController *controller = ControllerRegistry::instance().find<PanelController>();
    if (!controller)
        return nullptr;
    auto *dialog = new ProfileDialog(*controller, parent);
    dialog->open();
    return dialog;
}

void ProfileDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Tall enough for the whole form on an ordinary screen; it scrolls only on a low one. The
    // height is known only now, with the stylesheet's paddings applied.
    QLayout *form = m_content->layout();
    const int needed = form->hasHeightForWidth() ? form->totalHeightForWidth(m_scroll->viewport()->width())
                                                 : form->totalSizeHint().height();
    m_scroll->setMinimumHeight(std::min(needed, 480));
    resize(width(), sizeHint().height());
}

bool ProfileDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The content is 560 wide on a roomy screen; the names stack when it gets narrow.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        arrangeNames(profileNamesSideBySide(m_scroll->viewport()->width()));
    return QDialog::eventFilter(watched, event);
}

void ProfileDialog::arrangeNames(bool sideBySide)
{
    if (int(sideBySide) == m_namesSideBySide)
        return;
    m_namesSideBySide = int(sideBySide);
    m_names->removeWidget(m_firstBox);
    m_names->removeWidget(m_lastBox);
    m_names->addWidget(m_firstBox, 0, 0);
    if (sideBySide)
        m_names->addWidget(m_lastBox, 0, 1);
    else
        m_names->addWidget(m_lastBox, 1, 0);
    m_names->setColumnStretch(0, 1);
    m_names->setColumnStretch(1, sideBySide ? 1 : 0);
}

void ProfileDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setText(profileSaveButtonText(saving));
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

QCoro::Task<void> ProfileDialog::save()
{
    if (m_saving)
        co_return;
    if (const std::optional<FormProblem> problem = profileProblem(m_firstName->text(), m_lastName->text())) {
        m_controller.showMessage(problem->title, problem->message);
        co_return;
    }
    setSaving(true);
    const ProfileForm opened = profileFormFor(m_opened);
    ProfileForm typed = opened;
    typed.firstName = m_firstName->text();
    typed.lastName = m_lastName->text();
    typed.username = m_username->text();
    typed.phone = m_phone->text();
    Json changes = profileChanges(typed, opened);
    const QPointer<ProfileDialog> self(this);
    const bool saved = co_await m_controller.updateProfile(std::move(changes));
    // Closed meanwhile: the controller has told the user; the dialog has nothing left to do.
    if (!self || !self->isVisible())
        co_return;
    setSaving(false);
    if (saved)
        accept();
}

} // namespace korvane
