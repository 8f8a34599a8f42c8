#include "services/desktopFileSaveChooser.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace korvane {

namespace {

// Carries the dialog's answer out, and a cancel when the dialog is destroyed unanswered (its
// window closed under it), so the waiting question always ends.
class SaveRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended(bool accepted);
};

} // namespace

QCoro::Task<std::optional<QString>> DesktopFileSaveChooser::chooseSaveFile(FileSaveRequest request)
{
    auto relay = std::make_unique<SaveRelay>();
    SaveRelay *target = relay.get();
    QPointer<QFileDialog> dialog = new QFileDialog(m_context.data(), request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The suffix goes on before the dialog checks for an existing file, so its question about
    // replacing covers the name that is really written.
    dialog->setDefaultSuffix(request.suffix);
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(request.filterLabel, request.suffix));
    dialog->selectFile(request.suggestedName);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    dialog->open();
    const bool accepted = co_await qCoro(target, &SaveRelay::ended);
    std::optional<QString> chosen;
    if (dialog) {
        QObject::disconnect(dialog, nullptr, target, nullptr);
        const QStringList files = dialog->selectedFiles();
        if (accepted && !files.isEmpty() && !files.front().isEmpty())
            chosen = files.front();
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace korvane

#include "desktopFileSaveChooser.moc"
