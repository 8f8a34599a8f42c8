#pragma once

// The base of the module form dialogs: a titled card with the fields in a scroll area and
// "Vazgeç" and the save button under them. It knows the values the form opened with (changed
// means dirty), asks "Kaydedilmemiş Değişiklikler" before Escape or "Vazgeç" drops a change
// (each can be turned off),
// checks the form before sending and focuses the first field in question, and locks the form
// while its one controller operation runs: it closes when that answered true (saved, or kept
// in the outbox) and stays open and usable on false. Opened with open(), deleted on close.

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace korvane {

class Confirmer;
class PanelFormKeyboardScope;

// A form dialog's frame: `contentWidth` plus the card's padding and room for the scroll bar, so
// the rows keep their widths when it shows.
PanelOverlayDialog::Shape formDialogShape(int contentWidth, int maxHeight);

// Gives a form dialog's scroll area the height its content needs at the area's width, at most
// `maxHeight`: that height is known only once the width is (paired fields stack when narrow).
// Nothing happens without a scroll area.
void fitFormScroll(QScrollArea *scroll, QWidget *content, int maxHeight);

// Why a form is not sent: the message shown (its title and text) and the field it is about,
// which gets the focus (none: the focus stays where it is).
struct FormProblem
{
    QString title = QStringLiteral("Eksik Bilgi");
    QString message;
    QWidget *field = nullptr;
    bool asError = false; // an error notice rather than a warning
    // The message shows in this label under its field instead of a notice; the form hides it
    // again when the field changes.
    QLabel *fieldMessage = nullptr;
};

struct FormDialogOptions
{
    // A click beside the card: closes the dialog (even while it sends; the controller still
    // tells the outcome), closes it only while nothing is on its way, or does nothing.
    enum class OutsideClick { Closes, ClosesWhenIdle, Ignored };
    // The panel's primary button (it reads "İşleniyor..." while busy) or a filled button that
    // reads "Kaydediliyor..." with a spinner in place of its icon.
    enum class SaveLook { Primary, Filled };

    QString objectName;
    QString title;     // the heading and the window title
    QString titleName; // the heading's object name, when it has one
    PanelOverlayDialog::Shape shape;
    int columnSpacing = 14;  // between the heading, the fields and the buttons
    int contentMinWidth = 0; // the fields' column is never narrower (it does not scroll sideways)
    int formRightMargin = 0; // room between the fields and the scroll bar
    int formSpacing = 12;    // between the fields
    int buttonSpacing = 8;   // between "Vazgeç" and the save button
    int fitHeight = 0;       // > 0: the scroll area takes its content's height up to this
    SaveLook saveLook = SaveLook::Filled;
    QString saveText;
    QString busyText = QStringLiteral("Kaydediliyor..."); // the filled save button's text while busy
    QIcon saveIcon;
    QString saveToolTip;
    QString saveName;
    QString cancelName;
    // The card's style sheet in `dialog`'s colours; set again when the theme changes.
    std::function<QString(const QWidget *dialog)> styleSheet;
    OutsideClick outsideClick = OutsideClick::Closes;
    bool cancelAsks = true; // false: "Vazgeç" closes at once even when changed; Escape still asks
    bool escapeAsks = true; // false: Escape too closes at once even when changed (Ctrl+S stays)
    // false: no Ctrl+S, and Escape closes at once, with no discard question (still not while the
    // request runs), for the forms whose screens have no keyboard shortcuts.
    bool keyboardShortcuts = true;
    bool lockTexts = true; // false: the text fields stay editable while the request runs
};

class FormDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    ~FormDialog() override;

    // While the save request runs: the buttons are off, the form is locked, keys do nothing.
    bool saving() const { return m_busy; }
    // Something differs from the values the form opened with.
    bool isDirty() const;

    // Checks the form, then sends it once; a second save while one is on its way does nothing.
    QCoro::Task<void> save();
    // What "Vazgeç" does: closes a clean form at once, asks first on a changed one.
    QCoro::Task<void> cancel();

    // Who asks the discard question; a dialog when none is set.
    void setConfirmer(Confirmer *confirmer) { m_confirmer = confirmer; }
    Confirmer *confirmer() const { return m_confirmer; }

    // The save button's text from now on, for a form whose mode is known only after a read.
    void setSaveText(const QString &text);

    QLabel *titleLabel() const { return m_title; }
    // The form's notice box; none unless the form added one.
    NoticeBox *notice() const { return m_notice; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    PanelFormKeyboardScope *keyboardScope() const { return m_scope; }

protected:
    FormDialog(WorkspaceCore &core, FormDialogOptions options, QWidget *context);

    WorkspaceCore &core() const { return m_core; }
    // The fields go into `formLayout()`, as children of `formContent()`.
    QWidget *formContent() const { return m_content; }
    QVBoxLayout *formLayout() const { return m_form; }
    QVBoxLayout *cardLayout() const { return m_column; }

    // Takes what the form shows now as its opening values; the end of a subclass's constructor.
    void markClean();
    // Adds the form's notice box (a note, or a warning) at this point of the fields.
    NoticeBox *addNotice(const QString &text, bool warning = false);
    // Fields whose text (keys, secrets) is typed for one request: emptied when the form closes,
    // whatever way it closes, so nothing of them stays behind it.
    void forgetOnClose(std::initializer_list<PanelTextField *> fields);
    // The record the form acts on (a movement matched, a payment refunded): a form set to a
    // blank id sends nothing.
    void setRecordId(QString id);
    const QString &recordId() const { return m_recordId; }
    // Fits the scroll area to the content again, once shown (the content changed its height).
    void fitContent();

    // The values the user can change, in a fixed order; a blank at either end is no change.
    virtual QStringList formState() const = 0;
    // False when the form stands for nothing that can be sent (an edit without its record's
    // id): save then does nothing at all. By default, false only for a blank record id.
    virtual bool canSend() const { return !m_actsOnRecord || !m_recordId.isEmpty(); }
    // The first reason not to send; none when the form may go.
    virtual std::optional<FormProblem> formProblem() const = 0;
    // Asked after the checks, before the lock: false stops here (a declined confirmation).
    virtual QCoro::Task<bool> confirmSend();
    // The one controller operation: true when saved or kept in the outbox. It must not touch
    // the dialog after its await: the dialog may be gone by then.
    virtual QCoro::Task<bool> send() = 0;
    // Runs once the lock of a request is lifted: a form whose own progress keeps fields off (a
    // wizard's steps already done) turns them off again here.
    virtual void applyFormLocks() {}

    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setBusy(bool busy);
    void lockFields(bool locked);
    void showSaveBusy(bool busy);
    void focusField(QWidget *field);
    void forgetSecrets();

    WorkspaceCore &m_core;
    FormDialogOptions m_options;
    QStringList m_cleanState;
    bool m_busy = false;
    bool m_submitting = false; // from the checks to the answer
    Confirmer *m_confirmer = nullptr;
    std::unique_ptr<Confirmer> m_discardAsker;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_form = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    PanelSpinner *m_spinner = nullptr;
    PanelFormKeyboardScope *m_scope = nullptr;
    NoticeBox *m_notice = nullptr;
    QList<QPointer<PanelTextField>> m_secrets;
    QString m_recordId;
    bool m_actsOnRecord = false;
    // What the lock turned off or made read-only, and the focus it took; given back on unlock.
    QList<QPointer<QWidget>> m_disabledByLock;
    QList<QPointer<QWidget>> m_readOnlyByLock;
    QPointer<QWidget> m_focusBeforeLock;
};

} // namespace korvane
