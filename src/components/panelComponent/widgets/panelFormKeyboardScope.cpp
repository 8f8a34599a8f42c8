/*
 * Gives a form its save and cancel keys and asks before unsaved changes are dropped. The scope
 * turns shortcuts into calls to save and cancel, which run the callbacks from its options. On a
 * dirty form cancel suspends while a confirmer, or a dialog when none was given, puts the
 * question, and goes on only if the scope still exists and the answer was yes. The busy and asking
 * flags keep a key press from starting work a second time.
 */
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "components/panelComponent/widgets/panelStates.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// Carries the dialog's answer out of it, and a "no" when the dialog is destroyed unanswered
// (its window closed under it), so the waiting question always ends.
class AnswerRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // confirm resumes on the first emission, whichever of finished and destroyed comes first.
    void answered(bool yes);
};

// The question as a card over the window it was asked from, as the kit's other dialogs are.
QDialog *makeConfirmDialog(QWidget *context, const ConfirmRequest &request)
{
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = 460;
    shape.maxHeight = 360;
    auto *dialog = new PanelOverlayDialog(context, shape);
    dialog->setObjectName(QStringLiteral("panelConfirmDialog"));
    dialog->setWindowTitle(request.title);
    QFrame *card = dialog->card();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    column->addWidget(panelLabel(request.title, "dialogTitle", card));
    QLabel *message = panelLabel(request.message, "dialogMessage", card);
    message->setWordWrap(true);
    column->addWidget(message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *no = new QPushButton(request.cancelText, card);
    no->setObjectName(QStringLiteral("panelConfirmCancel"));
    no->setProperty("panelButton", QStringLiteral("text"));
    auto *yes = new QPushButton(request.confirmText, card);
    yes->setObjectName(QStringLiteral("panelConfirmAccept"));
    yes->setProperty("panelButton", QStringLiteral("filled"));
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    no->setFocus(); // Enter on the question keeps the form
    return dialog;
}

} // namespace

ConfirmRequest panelDiscardChangesRequest()
{
    // Filled by position, so the order matters: the last text belongs to the button that accepts,
    // the one before it to the button that rejects.
    return ConfirmRequest{
        QStringLiteral("Kaydedilmemiş Değişiklikler"),
        QStringLiteral("Bu formda kaydedilmemiş değişiklikler var. Değişiklikleri kaybetmek istiyor musunuz?"),
        QStringLiteral("Forma Dön"),
        QStringLiteral("Değişiklikleri Kaybet"),
    };
}

QCoro::Task<bool> DialogConfirmer::confirm(ConfirmRequest request)
{
    auto relay = std::make_unique<AnswerRelay>();
    // Guarded because the window can take the dialog down with it during the wait; the pointer is
    // then null on resuming.
    QPointer<QDialog> dialog = makeConfirmDialog(m_context, request);
    AnswerRelay *target = relay.get();
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->answered(result == QDialog::Accepted); });
    // A destroyed dialog counts as "no", so losing the window never reads as consent to discard.
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->answered(false); });
    dialog->open();
    const bool answer = co_await qCoro(target, &AnswerRelay::answered);
    // From here a late emission has no listener, and the block below also stops the dialog from
    // causing one.
    relay->disconnect();
    if (dialog) {
        QObject::disconnect(dialog, nullptr, target, nullptr);
        dialog->deleteLater();
    }
    co_return answer;
}

QCoro::Task<bool> panelConfirmDiscardChanges(QWidget *context, Confirmer *confirmer)
{
    ConfirmRequest request = panelDiscardChangesRequest();
    if (confirmer)
        co_return co_await confirmer->confirm(std::move(request));
    // Lives in this coroutine's frame, so its confirm has to be awaited here; returning the task
    // directly would destroy the confirmer while the question is still open.
    DialogConfirmer dialogs(context);
    co_return co_await dialogs.confirm(std::move(request));
}

PanelFormKeyboardScope::PanelFormKeyboardScope(QWidget *dialog, PanelFormKeyboardScopeOptions options)
    : QObject(dialog), m_dialog(dialog), m_options(std::move(options))
{
    setObjectName(QStringLiteral("panelFormKeyboardScope"));
    // A form embedded in another window gets its keys just while focus is inside it; a top-level
    // one gets them anywhere in its window.
    const Qt::ShortcutContext context = dialog->isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut;
    // On macOS Qt maps CTRL to the Command key and META to Control, so registering both covers
    // either key there.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::META | Qt::Key_S)}) {
        auto *shortcut = new QShortcut(keys, dialog);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, &PanelFormKeyboardScope::save);
    }
    if (m_options.onCancel) {
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
        escape->setContext(context);
        // The returned task is dropped; a QCoro coroutine keeps running without it.
        connect(escape, &QShortcut::activated, this, [this] { cancel(); });
    }
    // Focus on the dialog itself when it opens, so the keys work before any field is focused.
    if (dialog->focusPolicy() == Qt::NoFocus)
        dialog->setFocusPolicy(Qt::StrongFocus);
    dialog->installEventFilter(this);
}

bool PanelFormKeyboardScope::eventFilter(QObject *watched, QEvent *event)
{
    // A field that already has the focus inside the dialog keeps it. The event is watched and not
    // consumed.
    if (watched == m_dialog && event->type() == QEvent::Show && !m_dialog->focusWidget())
        m_dialog->setFocus(Qt::OtherFocusReason);
    return QObject::eventFilter(watched, event);
}

void PanelFormKeyboardScope::save()
{
    if (m_busy || !m_options.onSave)
        return;
    m_options.onSave();
}

QCoro::Task<void> PanelFormKeyboardScope::cancel()
{
    // m_asking stops a second Escape from stacking another question on the open one.
    if (m_busy || m_asking || !m_options.onCancel)
        co_return;
    // Without an isDirty callback the form counts as unchanged and is cancelled without a
    // question.
    if (m_options.isDirty && m_options.isDirty()) {
        // The scope is a child of the dialog and can be deleted with it during the wait, so self
        // is checked before a member is touched again.
        QPointer<PanelFormKeyboardScope> self(this);
        m_asking = true;
        const bool discard = co_await panelConfirmDiscardChanges(m_dialog, m_options.confirmer);
        if (!self)
            co_return;
        // Reset before the answer is looked at, so after a "no" the next Escape can ask again.
        m_asking = false;
        if (!discard)
            co_return;
    }
    m_options.onCancel();
}

} // namespace korvane

#include "panelFormKeyboardScope.moc"
