/*
 * Opens a reason dialog without blocking and turns the way it finished into an answer, reading the
 * text before the dialog is scheduled for deletion.
 */
#include "layouts/panelPage/modules/kit/details/reasonPrompt.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QCoro/QCoroSignal>

namespace korvane {

QCoro::Task<std::optional<QString>> awaitReason(QPointer<ReasonDialog> dialog)
{
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> reason;
    // Null when the dialog was destroyed during the wait; the answer then stays none.
    if (dialog) {
        if (result == QDialog::Accepted)
            reason = dialog->reason();
        dialog->deleteLater(); // the input goes with it
    }
    co_return reason;
}

} // namespace korvane
