/*
 * Puts the release cycle's question, progress and messages on screen over one host widget.
 * PanelReleaseDialogs opens window-modal dialogs without blocking: the answer to an offer travels
 * as a QDialog result through a relay signal back into the suspended coroutine, while the progress
 * dialog stays open between calls and only has its text replaced. Both dialogs guard reject() and
 * closeEvent() together, because Escape and a window close arrive by different routes. Code that
 * ends a dialog on purpose sets a result or a flag first, and the guards read it to tell that end
 * from an attempt to dismiss.
 */
#include "layouts/panelPage/windowsUpdateDialog.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/snackBarComponent/snackBar.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// Carries a dialog's end to the coroutine that waits for it, also when the dialog is destroyed
// without finishing (its page went).
class DialogEndRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended(int result);
};

// Gives both dialogs the same frame. setWindowFlags replaces the whole set of flags, so a caller
// that wants one more has to add it after this call.
void prepareFrame(QDialog *dialog, const char *name, int contentWidth)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setProperty("shellDialog", true);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowModality(Qt::WindowModal);
    // 24 is the left and right margin of the callers' columns: 520 of content allows a width of
    // 568, and 460 allows 508. The resize() calls at the end of the constructors use the same
    // sums.
    dialog->setMaximumWidth(contentWidth + 2 * 24);
}

QLabel *dialogTitle(const QString &text, QWidget *parent)
{
    QLabel *title = panelLabel(text, "dialogTitle", parent);
    title->setObjectName(QStringLiteral("shellDialogTitle"));
    title->setWordWrap(true);
    return title;
}

} // namespace

WindowsUpdateDialog::WindowsUpdateDialog(const WindowsReleaseInfo &release, QWidget *parent)
    : QDialog(parent), m_required(release.required)
{
    prepareFrame(this, "windowsUpdateDialog", 520);
    // A release that may wait closes with a click outside it as well.
    if (!m_required)
        setWindowFlag(Qt::Popup, true);
    const WindowsUpdateDialogTexts texts = windowsUpdateDialogTexts(release);
    setWindowTitle(texts.title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.title, this));

    // Only version, notes and footer scroll. The area takes the spare height through its stretch
    // of 1, so the title and the buttons keep their place however long the notes are.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("windowsUpdateContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setMaximumWidth(520);
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(12);
    QLabel *version = panelLabel(texts.versionLine, "shellStrong", content);
    version->setObjectName(QStringLiteral("windowsUpdateVersion"));
    QLabel *notes = panelLabel(texts.notes, "dialogMessage", content);
    notes->setObjectName(QStringLiteral("windowsUpdateNotes"));
    QLabel *footer = panelLabel(texts.footer, "dialogMessage", content);
    footer->setObjectName(QStringLiteral("windowsUpdateFooter"));
    // The horizontal scroll bar is off, so a line that did not wrap would be cut at the edge with
    // no way to reach the rest.
    for (QLabel *label : {version, notes, footer}) {
        label->setWordWrap(true);
        lines->addWidget(label);
    }
    lines->addStretch(1);
    scroll->setWidget(content);
    scroll->setMinimumWidth(420);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // m_later stays null when the texts do not offer the choice, so users of laterButton() have to
    // check it.
    if (texts.offersLater) {
        m_later = new QPushButton(releaseText::later, this);
        m_later->setObjectName(QStringLiteral("windowsUpdateLater"));
        m_later->setProperty("panelButton", QStringLiteral("text"));
        connect(m_later, &QPushButton::clicked, this, [this] { done(Later); });
        buttons->addWidget(m_later);
    }
    m_update = new QPushButton(shellIcon(ShellIcon::Update, Qt::white), releaseText::updateNow, this);
    m_update->setObjectName(QStringLiteral("windowsUpdateNow"));
    m_update->setProperty("panelButton", QStringLiteral("filled"));
    m_update->setIconSize(QSize(18, 18));
    // Enter starts the update, unless the focus is on another button.
    m_update->setDefault(true);
    connect(m_update, &QPushButton::clicked, this, [this] { done(Update); });
    buttons->addWidget(m_update);
    column->addLayout(buttons);
    resize(520 + 48, sizeHint().height());
}

// The two buttons call done() directly and pass this guard by. For a required release nothing
// happens here: no result is set, finished is not emitted and the caller goes on waiting.
void WindowsUpdateDialog::reject()
{
    // Escape, a click outside or the window's close: only a release that may wait goes.
    if (!m_required)
        done(Dismissed);
}

void WindowsUpdateDialog::closeEvent(QCloseEvent *event)
{
    // A button gave the answer: the dialog goes, required or not.
    if (result() != Dismissed) {
        event->accept();
        return;
    }
    if (m_required) {
        event->ignore();
        return;
    }
    // QDialog's handler calls reject(), which ends with Dismissed, so a window close also emits
    // finished and wakes the waiting coroutine.
    QDialog::closeEvent(event);
}

WindowsUpdateProgressDialog::WindowsUpdateProgressDialog(QWidget *parent) : QDialog(parent)
{
    prepareFrame(this, "windowsUpdateProgressDialog", 460);
    setWindowTitle(releaseText::progressTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 24);
    column->setSpacing(0);
    column->addWidget(dialogTitle(releaseText::progressTitle, this));
    column->addSpacing(18);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("windowsUpdateProgressBar"));
    bar->setRange(0, 0); // no value: the steps take as long as they take
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    column->addWidget(bar);
    column->addSpacing(16);
    m_text = panelLabel(releaseText::preparing, "shellStrong", this);
    m_text->setObjectName(QStringLiteral("windowsUpdateProgressText"));
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    column->addSpacing(8);
    QLabel *note = panelLabel(releaseText::progressNote, "dialogMessage", this);
    note->setWordWrap(true);
    column->addWidget(note);
    resize(460 + 48, sizeHint().height());
}

void WindowsUpdateProgressDialog::setProgressText(const QString &text) { m_text->setText(text); }

QString WindowsUpdateProgressDialog::progressText() const { return m_text->text(); }

void WindowsUpdateProgressDialog::finish()
{
    // Has to come before done(): while the flag is false, closeEvent() refuses every close. done()
    // itself does not go through the reject() override.
    m_closing = true;
    done(Rejected);
}

// Escape ends here and is swallowed until finish() has set m_closing.
void WindowsUpdateProgressDialog::reject()
{
    if (m_closing)
        QDialog::reject();
}

void WindowsUpdateProgressDialog::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

// The host is the parent and so deletes this object. It is also held in a QPointer, which the
// methods that show something check first, since a call may come when the widget has gone.
PanelReleaseDialogs::PanelReleaseDialogs(QWidget *host) : QObject(host), m_host(host) {}

// Suspends until the offer is answered. An update click, for example, runs done(1), finished(1)
// and ended(1), and comes back as WindowsUpdateDialogAction::update. The release is taken by
// value, so it lives in the coroutine's frame.
QCoro::Task<std::optional<WindowsUpdateDialogAction>> PanelReleaseDialogs::askWindowsUpdate(WindowsReleaseInfo release)
{
    if (!m_host)
        co_return std::nullopt;
    auto relay = std::make_unique<DialogEndRelay>();
    DialogEndRelay *target = relay.get();
    QPointer<WindowsUpdateDialog> dialog = new WindowsUpdateDialog(release, m_host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The relay is the receiver of both connections. If the coroutine is destroyed while waiting,
    // the relay goes with it and Qt drops the connections, so neither lambda runs with a dangling
    // target.
    connect(dialog, &QDialog::finished, target, [target](int result) { Q_EMIT target->ended(result); });
    connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(WindowsUpdateDialog::Dismissed); });
    dialog->open();
    const int result = co_await qCoro(target, &DialogEndRelay::ended);
    // The dialog may be gone already, which the QPointer shows. If it still exists, its later
    // deletion must not emit ended a second time.
    if (dialog)
        QObject::disconnect(dialog, nullptr, target, nullptr);
    switch (result) {
    case WindowsUpdateDialog::Update:
        co_return WindowsUpdateDialogAction::update;
    case WindowsUpdateDialog::Later:
        co_return WindowsUpdateDialogAction::later;
    // Dismissed lands here, so the caller gets the same nullopt for a dialog closed without a
    // button, a destroyed dialog and a missing host.
    default:
        co_return std::nullopt;
    }
}

void PanelReleaseDialogs::showUpdateProgress(const QString &text)
{
    if (!m_host)
        return;
    // The first call opens the dialog and later ones only change its text. The QPointer turns null
    // once the dialog is deleted, and the next call then builds a new one.
    if (!m_progress) {
        m_progress = new WindowsUpdateProgressDialog(m_host);
        m_progress->setAttribute(Qt::WA_DeleteOnClose);
        m_progress->open();
    }
    m_progress->setProgressText(text);
}

// Does nothing when no progress is shown, so it may be called without a showUpdateProgress()
// before it.
void PanelReleaseDialogs::closeUpdateProgress()
{
    if (m_progress)
        m_progress->finish();
}

void PanelReleaseDialogs::showReleaseMessage(const QString &text)
{
    if (m_host)
        SnackBar::show(m_host, QString(), text);
}

} // namespace korvane

#include "windowsUpdateDialog.moc"
