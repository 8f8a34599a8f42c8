/*
 * Builds the form for the signed-in user's names, username and phone, with the e-mail as
 * selectable text only. The constructor reads the core's profile once, fills the fields and keeps
 * that record. On saving, the base dialog asks problem() for a reason to stop and then send() for
 * the request, which compares the typed values with the kept record. Two later events finish the
 * layout: showing the dialog fixes its height, and a resize of the scroll viewport decides whether
 * the names share a row.
 */
#include "layouts/panelPage/profileDialogs/profileDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/panelPage/profileDialogs/profileDialogParts.h"
#include "layouts/panelPage/profileDialogs/profileDialogRules.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Width of the form without the frame's side margins. The constructor adds 48 for them, 24 on each
// side, so the dialog opens 608 wide.
constexpr int kContentWidth = 560;

} // namespace

ProfileDialog::ProfileDialog(WorkspaceCore &core, QWidget *parent)
    : ProfileFormDialog(core, QStringLiteral("profileDialog"), LineIcon::Account, QStringLiteral("Profilim"), parent)
{
    // Filled once: a change made elsewhere while the dialog is open does not show here.
    m_opened = core.profile.get();
    const ProfileForm form = profileFormFor(m_opened);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no horizontal bar the form has to fit the viewport's width, which is why the two names
    // stack when it gets narrow.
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
    auto *emailNote =
        new QLabel(QStringLiteral("E-posta adresi giriş kimliğiniz olduğu için bu ekrandan değiştirilemez."), emailBox);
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
    // Only a hint for input methods such as on-screen keyboards. No validator is set, so typed or
    // pasted text of another kind still gets into the field.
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
    // From here on eventFilter() can run, and it uses m_scroll, the grid and both name boxes, so
    // all of them have to be set before this line.
    scroll->viewport()->installEventFilter(this);
    addContent(scroll, 1);
    // Puts the name boxes into the grid for the first time; until now they are in no layout. 560
    // is at least 480, so they start side by side, and later viewport resizes correct that if
    // needed.
    arrangeNames(profileNamesSideBySide(kContentWidth));
    addButtons(QStringLiteral("profile"), 16, 16, &profileSaveButtonText);
    m_content = content;
    // The height is provisional: showEvent() replaces it and keeps the width.
    resize(kContentWidth + 48, 480);
}

void ProfileDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Tall enough for the whole form on an ordinary screen; it scrolls only on a low one. The
    // height is known only now, with the stylesheet's paddings applied.
    QLayout *form = m_content->layout();
    // The e-mail note wraps, so the form's height depends on its width and is asked for the
    // viewport's real width where the layout supports that.
    const int needed = form->hasHeightForWidth() ? form->totalHeightForWidth(m_scroll->viewport()->width())
                                                 : form->totalSizeHint().height();
    // The minimum stops at 480: a form that needs 430 gets 430 and does not scroll, one that needs
    // 520 gets 480 and scrolls.
    m_scroll->setMinimumHeight(std::min(needed, 480));
    // Read after the minimum is set, because the scroll area's minimum height goes into the
    // dialog's size hint.
    resize(width(), sizeHint().height());
}

bool ProfileDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The content is 560 wide on a roomy screen; the names stack when it gets narrow.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        arrangeNames(profileNamesSideBySide(m_scroll->viewport()->width()));
    // The resize is only observed here; the viewport still has to receive it.
    return QDialog::eventFilter(watched, event);
}

// Does nothing when the arrangement already fits, so dragging the window's edge does not rebuild
// the grid at each step. The initial -1 equals neither 0 nor 1, so the first call goes through.
void ProfileDialog::arrangeNames(bool sideBySide)
{
    if (int(sideBySide) == m_namesSideBySide)
        return;
    m_namesSideBySide = int(sideBySide);
    // Takes only the grid's items away; the boxes and the text typed in them stay. On the first
    // call there is nothing to remove.
    m_names->removeWidget(m_firstBox);
    m_names->removeWidget(m_lastBox);
    m_names->addWidget(m_firstBox, 0, 0);
    if (sideBySide)
        m_names->addWidget(m_lastBox, 0, 1);
    else
        m_names->addWidget(m_lastBox, 1, 0);
    m_names->setColumnStretch(0, 1);
    // Stretch factors outlive the widgets in a column, so the second one is set back to 0 when the
    // names stack; otherwise the empty column would claim half the width.
    m_names->setColumnStretch(1, sideBySide ? 1 : 0);
}

// Only the names can stop a save here; username and phone are not checked.
std::optional<FormProblem> ProfileDialog::problem() const
{
    return profileProblem(m_firstName->text(), m_lastName->text());
}

// Compares with the record kept at opening, not with the core's present profile, so "cleared"
// means cleared from what the user saw. The fields are read before the task is handed back, since
// this function is not a coroutine itself.
QCoro::Task<bool> ProfileDialog::send()
{
    const ProfileForm opened = profileFormFor(m_opened);
    ProfileForm typed = opened;
    typed.firstName = m_firstName->text();
    typed.lastName = m_lastName->text();
    typed.username = m_username->text();
    typed.phone = m_phone->text();
    return m_core.updateProfile(profileChanges(typed, opened));
}

} // namespace korvane
