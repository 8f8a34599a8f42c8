#include "layouts/panelPage/panelUiMode.h"

#include "core/secureStorage.h"

#include <QPointer>

namespace korvane {

PanelUiModeController::PanelUiModeController(SecureStorage &storage_, QObject *parent)
    : QObject(parent), storage(storage_)
{}

void PanelUiModeController::onInit()
{
    loadMode(); // runs on its own; the simple frame shows until the stored mode is known
}

PanelUiMode PanelUiModeController::modeFromStored(const std::optional<QString> &stored)
{
    return stored && *stored == QLatin1String("professional") ? PanelUiMode::professional : PanelUiMode::simple;
}

QString PanelUiModeController::storedText(PanelUiMode mode)
{
    return mode == PanelUiMode::professional ? QStringLiteral("professional") : QStringLiteral("simple");
}

QCoro::Task<void> PanelUiModeController::loadMode()
{
    const QPointer<PanelUiModeController> self(this);
    const std::optional<QString> stored = co_await storage.read(QString::fromLatin1(storageKey));
    if (!self)
        co_return;
    mode.set(modeFromStored(stored));
}

QCoro::Task<void> PanelUiModeController::setMode(PanelUiMode next)
{
    if (next == mode.get())
        co_return;
    mode.set(next);
    // The write of the last switch is the one kept; a failed write leaves the mode for this run.
    co_await storage.write(QString::fromLatin1(storageKey), storedText(next));
}

QCoro::Task<void> PanelUiModeController::toggleMode()
{
    co_await setMode(isProfessional() ? PanelUiMode::simple : PanelUiMode::professional);
}

} // namespace korvane
