/*
 * Asks the user for existing files in a window-modal QFileDialog while the calling coroutine is
 * suspended. Both ways the dialog can end, finished and destroyed, are turned into one relay
 * signal that carries accepted or not, and the paths are read from the dialog after the coroutine
 * resumes.
 */
#include "services/desktopFileOpenChooser.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace korvane {

namespace {

// Carries the dialog's answer out, and a cancel when the dialog is destroyed unanswered.
class OpenRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended(bool accepted);
};

} // namespace

QCoro::Task<FileOpenAnswer> DesktopFileOpenChooser::chooseOpenFiles(FileOpenRequest request)
{
    auto relay = std::make_unique<OpenRelay>();
    OpenRelay *target = relay.get();
    // If the context widget has gone, the QPointer gives null and the dialog opens without a
    // parent.
    QPointer<QFileDialog> dialog = new QFileDialog(m_context.data(), request.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Extensions are expected without a dot: the label "Tables" with csv and xlsx becomes "Tables
    // (*.csv *.xlsx)".
    QStringList patterns;
    for (const QString &extension : request.extensions)
        patterns.append(QStringLiteral("*.") + extension);
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterLabel, patterns.join(u' ')));
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    dialog->open();
    const bool accepted = co_await qCoro(target, &OpenRelay::ended);
    FileOpenAnswer answer;
    // The dialog is not deleted on close, because selectedFiles() is still needed here. It is null
    // only if something else destroyed it; the default answer is then returned, as on a cancel.
    if (dialog) {
        QObject::disconnect(dialog, nullptr, target, nullptr);
        if (accepted)
            answer.paths = dialog->selectedFiles();
        dialog->deleteLater();
    }
    co_return answer;
}

} // namespace korvane

#include "desktopFileOpenChooser.moc"
