#pragma once

// Waiting on a reason prompt that its caller made and shaped (a hint, a taller input): one place
// says what its answer is, whichever dialog asked.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace korvane {

class ReasonDialog;

// Opens `dialog` and waits for it: the trimmed reason, or none when it was cancelled or went away.
// The dialog is deleted afterwards, and the typed reason with it.
QCoro::Task<std::optional<QString>> awaitReason(QPointer<ReasonDialog> dialog);

} // namespace korvane
