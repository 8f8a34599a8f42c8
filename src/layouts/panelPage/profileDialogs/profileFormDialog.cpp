/*
 * Gives the account dialogs their common frame and runs their save. A subclass fills the column
 * from top to bottom by calling addContent() and then addButtons(). save() asks the subclass for a
 * problem, locks the buttons, awaits send() and closes the dialog on success. addButtons() has to
 * come before any save that passes the check, because setBusy() uses both buttons and the text
 * function.
 */
#include "layouts/panelPage/profileDialogs/profileFormDialog.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/panelCli/workspaceCore.h"
#include "layouts/panelPage/profileDialogs/profileDialogParts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

ProfileFormDialog::ProfileFormDialog(WorkspaceCore &core, const QString &name, LineIcon icon, const QString &title,
                                     QWidget *parent)
    : QDialog(parent), m_core(core)
{
    setObjectName(name);
    // Closing destroys the dialog, so code that continues after a wait has to check that it still
    // exists, as save() does.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("dialogSurface", QStringLiteral("card"));
    setWindowTitle(title);
    setModal(true);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 22, 24, 18);
    m_column->setSpacing(0);
    m_column->addWidget(accountDialogTitle(icon, title, this));
    m_column->addSpacing(16);
}

void ProfileFormDialog::addContent(QWidget *content, int stretch) { m_column->addWidget(content, stretch); }

void ProfileFormDialog::addButtons(const QString &prefix, int gapAbove, int gapBetween, QString (*saveText)(bool busy))
{
    m_saveText = saveText;
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    m_cancel->setProperty("textButton", true);
    m_save = new QPushButton(saveText(false), this);
    m_save->setObjectName(prefix + QStringLiteral("Save"));
    m_save->setProperty("primary", true);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them.
    m_cancel->setAutoDefault(false);
    m_save->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(gapBetween);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_column->addSpacing(gapAbove);
    m_column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without its task object.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

void ProfileFormDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setText(m_saveText(busy));
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

QCoro::Task<void> ProfileFormDialog::save()
{
    if (m_busy)
        co_return;
    // Checked before the buttons are locked, so a refused form stays open and ready for
    // correction.
    if (const std::optional<FormProblem> found = problem()) {
        m_core.showMessage(found->title, found->message);
        co_return;
    }
    setBusy(true);
    // Becomes null if the dialog is destroyed during the wait. Cancel is disabled by then, but
    // Escape can still close the dialog.
    const QPointer<ProfileFormDialog> self(this);
    const bool done = co_await send();
    // Closed meanwhile: the controller has told the user; the dialog has nothing left to do.
    if (!self || !self->isVisible())
        co_return;
    // Unlocks after a failure too, so the user can try again with the typed values still in place.
    setBusy(false);
    if (done)
        accept();
}

} // namespace korvane
