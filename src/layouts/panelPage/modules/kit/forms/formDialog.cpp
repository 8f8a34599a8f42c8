/*
 * Runs a form card from opening to sending: a heading, a scrolling column of fields, and a row
 * with the cancel and save buttons. A subclass calls markClean once its inputs are filled, so
 * isDirty has a state to compare with. save() goes through formProblem, confirmSend and send in
 * that order; the last two are awaited, and the dialog may be gone when either returns. While send
 * runs, setBusy locks the fields and buttons, and a successful answer closes the form through
 * accept(). Accepting and rejecting both end in done(), which blanks the fields named to
 * forgetOnClose.
 */
#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/confirmer.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

constexpr int kSpinnerSize = 15;

// What takes typing or a choice: a text (not read-only), a dropdown, a number or date box.
bool takesInput(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A form opens with the caret in its first input (in Tab order) under `content`, so typing starts
// at once; a form that put the focus on an input of its own keeps it there.
void focusFirstInput(QWidget *dialog, const QWidget *content)
{
    // focusWidget() also names a child that was given the focus before the window became active,
    // which is how a choice made in a subclass's constructor is noticed here.
    if (QWidget *held = dialog->focusWidget(); held && takesInput(held) && dialog->isAncestorOf(held))
        return;
    // The focus chain is a ring, so coming back to the dialog means that no input qualified.
    for (QWidget *widget = dialog->nextInFocusChain(); widget && widget != dialog;
         widget = widget->nextInFocusChain()) {
        if (content->isAncestorOf(widget) && takesInput(widget) && widget->isVisibleTo(dialog) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Hands the question to the confirmer the dialog names at the moment it is asked (tests set one
// after the dialog was built); with none named, the confirmation dialog over the form.
class ChosenConfirmer final : public Confirmer
{
public:
    // Takes the address of the dialog's confirmer pointer, not its value, so a confirmer set later
    // is still found. That pointer must outlive this object.
    ChosenConfirmer(QWidget *context, Confirmer *const *chosen) : m_context(context), m_chosen(chosen) {}
    QCoro::Task<bool> confirm(ConfirmRequest request) override
    {
        if (*m_chosen)
            return (*m_chosen)->confirm(std::move(request));
        return askInDialog(m_context, std::move(request));
    }

private:
    // A coroutine of its own: the DialogConfirmer lives in its frame until the answer comes, and
    // the context is passed in so that nothing is read from this object after the wait.
    static QCoro::Task<bool> askInDialog(QWidget *context, ConfirmRequest request)
    {
        DialogConfirmer dialog(context);
        co_return co_await dialog.confirm(std::move(request));
    }

    QWidget *m_context;
    Confirmer *const *m_chosen;
};

// Used on both sides of the dirty check, so blanks around a value do not count as a change: " 12 "
// equals "12".
QStringList trimmed(QStringList values)
{
    for (QString &value : values)
        value = value.trimmed();
    return values;
}

} // namespace

namespace {

// However short the window, the fields keep this much of it.
constexpr int kShortestFormScroll = 160;

} // namespace

PanelOverlayDialog::Shape formDialogShape(int contentWidth, int maxHeight)
{
    PanelOverlayDialog::Shape shape;
    // The two 24s match the column's side margins. A content width of 400 gives 400 + 48 + 16 =
    // 464.
    shape.maxWidth = contentWidth + 2 * 24 + 16;
    shape.maxHeight = maxHeight;
    return shape;
}

void fitFormScroll(QScrollArea *scroll, QWidget *content, int maxHeight)
{
    if (!scroll || !content || !content->layout())
        return;
    QLayout *layout = content->layout();
    const int width = scroll->viewport()->width();
    // Wrapped labels grow taller as the viewport narrows, so the height is asked for at the
    // current width where the layout supports it. With a maxHeight of 500, content needing 300
    // gets 300, and content needing 700 gets 500 and scrolls.
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    scroll->setMinimumHeight(std::min(needed, maxHeight));
}

FormDialog::FormDialog(WorkspaceCore &core, FormDialogOptions options, QWidget *context)
    : PanelOverlayDialog(context, options.shape), m_core(core), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    // The dialog deletes itself on closing, which is why save() checks a QPointer after each
    // await.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_options.title);
    if (m_options.styleSheet)
        card()->setStyleSheet(m_options.styleSheet(this));

    m_column = new QVBoxLayout(card());
    m_column->setContentsMargins(24, 22, 24, 18);
    m_column->setSpacing(m_options.columnSpacing);
    m_title = panelLabel(m_options.title, "dialogTitle", card());
    if (!m_options.titleName.isEmpty())
        m_title->setObjectName(m_options.titleName);
    m_column->addWidget(m_title);

    // No background of its own: the card shows through the area and the fields' column.
    m_scroll = new QScrollArea(card());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setMinimumWidth(m_options.contentMinWidth);
    m_form = new QVBoxLayout(m_content);
    m_form->setContentsMargins(0, 0, m_options.formRightMargin, 0);
    m_form->setSpacing(m_options.formSpacing);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_column->addWidget(m_scroll, 1);

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(m_options.cancelName);
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press cancel.
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    if (m_options.cancelAsks)
        connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    else
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The save key is told where the user looks for it: on the button.
    if (m_options.saveToolTip.isEmpty() && m_options.keyboardShortcuts)
        m_options.saveToolTip = m_options.saveText + QStringLiteral(" (Ctrl/⌘ + S)");
    // Only the filled look creates m_spinner; the primary button shows its busy state itself, and
    // showSaveBusy tells the two apart by type.
    if (m_options.saveLook == FormDialogOptions::SaveLook::Primary) {
        m_save = new PanelPrimaryButton(
            m_options.saveText, [this] { save(); }, m_options.saveIcon, m_options.saveToolTip, card());
    } else {
        m_save = new QPushButton(m_options.saveIcon, m_options.saveText, card());
        m_save->setProperty("panelButton", QStringLiteral("filled"));
        m_save->setAutoDefault(false);
        m_save->setCursor(Qt::PointingHandCursor);
        m_save->setToolTip(m_options.saveToolTip);
        m_spinner = new PanelSpinner(kSpinnerSize, m_save);
        m_spinner->setColor(Qt::white);
        m_spinner->hide();
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    }
    m_save->setObjectName(m_options.saveName);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(m_options.buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_column->addLayout(buttons);

    // Created before the scope, which keeps a plain pointer to it.
    m_discardAsker = std::make_unique<ChosenConfirmer>(this, &m_confirmer);
    PanelFormKeyboardScopeOptions keys;
    keys.onCancel = [this] { reject(); };
    if (m_options.keyboardShortcuts) {
        keys.onSave = [this] { save(); };
        if (m_options.escapeAsks)
            keys.isDirty = [this] { return isDirty(); };
    }
    keys.confirmer = m_discardAsker.get();
    m_scope = new PanelFormKeyboardScope(this, std::move(keys));
}

// Covers a dialog destroyed without passing through done().
FormDialog::~FormDialog() { forgetSecrets(); }

// Call it after the inputs hold their starting values; whatever they hold now is what isDirty
// compares with later.
void FormDialog::markClean() { m_cleanState = trimmed(formState()); }

NoticeBox *FormDialog::addNotice(const QString &text, bool warning)
{
    // The notice sits in the scrolling column at the place reached so far, so the order of calls
    // decides where it appears. m_notice keeps only the latest one.
    m_notice = new NoticeBox(text, warning, m_content);
    m_form->addWidget(m_notice);
    return m_notice;
}

void FormDialog::forgetOnClose(std::initializer_list<PanelTextField *> fields)
{
    for (PanelTextField *field : fields)
        m_secrets.append(field);
}

// The fields are held weakly, so one deleted earlier is skipped.
void FormDialog::forgetSecrets()
{
    for (const QPointer<PanelTextField> &field : std::as_const(m_secrets)) {
        if (field)
            field->setText(QString());
    }
}

void FormDialog::setRecordId(QString id)
{
    // The flag is separate from the id, so setting an empty id still marks the form as acting on a
    // record.
    m_actsOnRecord = true;
    m_recordId = std::move(id);
}

void FormDialog::done(int result)
{
    forgetSecrets();
    PanelOverlayDialog::done(result);
}

bool FormDialog::isDirty() const { return trimmed(formState()) != m_cleanState; }

// The default agrees at once; a form that has a question to ask before sending overrides it.
QCoro::Task<bool> FormDialog::confirmSend() { co_return true; }

QCoro::Task<void> FormDialog::save()
{
    if (m_busy || m_submitting || !canSend())
        co_return;
    if (const std::optional<FormProblem> problem = formProblem()) {
        if (problem->fieldMessage) {
            problem->fieldMessage->setText(problem->message);
            problem->fieldMessage->show();
        } else if (problem->asError)
            m_core.showError(problem->title, problem->message);
        else
            m_core.showMessage(problem->title, problem->message);
        focusField(problem->field);
        co_return;
    }
    const QPointer<FormDialog> self(this);
    // Set before the question is asked, because m_busy turns true only after the answer. Without
    // it a second save during the question would start another send.
    m_submitting = true;
    const bool go = co_await confirmSend();
    if (!self)
        co_return;
    // Declined, or the form was hidden during the question: the flag is released so that a later
    // save can run.
    if (!go || !isVisible()) {
        m_submitting = false;
        co_return;
    }
    setBusy(true);
    const bool done = co_await send();
    // Closed meanwhile: the controller has told the user; nothing here is left to update.
    if (!self || !isVisible())
        co_return;
    m_submitting = false;
    setBusy(false);
    // After a false answer the form stays open, already unlocked, with what was typed still in it.
    if (done)
        accept();
}

QCoro::Task<void> FormDialog::cancel() { return m_scope->cancel(); }

void FormDialog::setSaveText(const QString &text)
{
    // During a send the text is only stored; showSaveBusy puts it on the filled button when the
    // send ends.
    m_options.saveText = text;
    if (!m_busy)
        m_save->setText(text);
}

void FormDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_scope->setBusy(busy);
    m_cancel->setEnabled(!busy);
    showSaveBusy(busy);
    lockFields(busy);
}

void FormDialog::showSaveBusy(bool busy)
{
    if (auto *primary = qobject_cast<PanelPrimaryButton *>(m_save)) {
        primary->setBusy(busy);
        return;
    }
    m_save->setEnabled(!busy);
    m_save->setText(busy ? m_options.busyText : m_options.saveText);
    m_save->setIcon(busy ? QIcon() : m_options.saveIcon);
    // The spinner is placed by hand at each switch, centred on the button's present height: 40
    // high gives (40 - 15) / 2 = 12 from the top.
    m_spinner->move(14, (m_save->height() - kSpinnerSize) / 2);
    m_spinner->setVisible(busy);
}

// Locking records exactly which widgets it changed, and unlocking reverts only those. Texts become
// read-only rather than disabled, and only when lockTexts is set.
void FormDialog::lockFields(bool locked)
{
    if (!locked) {
        for (const QPointer<QWidget> &widget : std::as_const(m_disabledByLock)) {
            if (widget)
                widget->setEnabled(true);
        }
        for (const QPointer<QWidget> &widget : std::as_const(m_readOnlyByLock)) {
            if (auto *line = qobject_cast<QLineEdit *>(widget.data()))
                line->setReadOnly(false);
            else if (auto *text = qobject_cast<QPlainTextEdit *>(widget.data()))
                text->setReadOnly(false);
        }
        m_disabledByLock.clear();
        m_readOnlyByLock.clear();
        // The form's own rules run after the general unlock, so they have the last word, and
        // before the focus returns, so the enabled check below sees the final state.
        applyFormLocks();
        if (m_focusBeforeLock && m_focusBeforeLock->isEnabled())
            m_focusBeforeLock->setFocus(Qt::OtherFocusReason);
        m_focusBeforeLock = nullptr;
        return;
    }
    // Noted before the loop, since disabling the focused widget moves the focus elsewhere.
    m_focusBeforeLock = focusWidget();
    // Only what is usable now: a field the form keeps off stays off when the lock ends.
    for (QWidget *widget : m_content->findChildren<QWidget *>()) {
        if (!widget->isEnabled())
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            if (m_options.lockTexts && !line->isReadOnly()) {
                line->setReadOnly(true);
                m_readOnlyByLock.append(line);
            }
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
            if (m_options.lockTexts && !text->isReadOnly()) {
                text->setReadOnly(true);
                m_readOnlyByLock.append(text);
            }
        } else if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractButton *>(widget)
                   || qobject_cast<QAbstractSpinBox *>(widget)) {
            widget->setEnabled(false);
            m_disabledByLock.append(widget);
        }
    }
}

void FormDialog::focusField(QWidget *field)
{
    if (!field)
        return;
    // The text field is a wrapper; the caret belongs in its inner input.
    if (auto *text = qobject_cast<PanelTextField *>(field))
        field = text->input();
    field->setFocus(Qt::OtherFocusReason);
}

void FormDialog::fitContent()
{
    if (m_options.fitHeight <= 0 || !isVisible() || !m_scroll)
        return;
    // In a short window the fields scroll sooner: the heading and the buttons keep their room
    // instead of being laid over the last fields.
    int most = m_options.fitHeight;
    if (QLayout *column = card()->layout()) {
        // Example: a greatest height of 600, a window 500 high and an edge margin of 20 leave
        // min(600, 460) = 460 for the card. If the rest takes 140, the fields may have 320.
        const int cardRoom = std::min(m_options.shape.maxHeight, height() - 2 * m_options.shape.edgeMargin);
        // The column's minimum already includes the height set by the last fit, so that part is
        // taken off again; otherwise each fit would shrink the next.
        const int besides = column->totalMinimumSize().height() - m_scroll->minimumHeight();
        // The lower bound is capped at `most` because std::clamp needs its low end not above its
        // high end, as with a fitHeight under 160.
        most = std::clamp(cardRoom - besides, std::min(kShortestFormScroll, most), most);
    }
    fitFormScroll(m_scroll, m_content, most);
}

void FormDialog::resizeEvent(QResizeEvent *event)
{
    PanelOverlayDialog::resizeEvent(event);
    fitContent();
}

void FormDialog::showEvent(QShowEvent *event)
{
    PanelOverlayDialog::showEvent(event);
    // Runs after the base has handled the show, as fitContent does nothing on an invisible dialog.
    fitContent();
    focusFirstInput(this, m_content);
}

void FormDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    // The sheet is text produced for the palette at that moment, so it has to be produced again
    // when the palette changes.
    if (event->type() == QEvent::PaletteChange && m_options.styleSheet)
        card()->setStyleSheet(m_options.styleSheet(this));
}

void FormDialog::mousePressEvent(QMouseEvent *event)
{
    using OutsideClick = FormDialogOptions::OutsideClick;
    // A press beside the card is swallowed when the option is Ignored, or when it is
    // ClosesWhenIdle and a send is running. Other presses go on to the base class.
    const bool beside = !cardGeometry().contains(event->position().toPoint());
    const bool stays = m_options.outsideClick == OutsideClick::Ignored
                       || (m_options.outsideClick == OutsideClick::ClosesWhenIdle && m_busy);
    if (beside && stays) {
        event->accept();
        return;
    }
    PanelOverlayDialog::mousePressEvent(event);
}

} // namespace korvane
