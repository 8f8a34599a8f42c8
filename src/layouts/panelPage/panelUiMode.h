#pragma once

#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace korvane {

class SecureStorage;

// The two arrangements of the workspace: the guided simple frame and the professional frame
// with its sidebar.
enum class PanelUiMode { simple, professional };

// The UI mode of this computer (not of the user): stored under a fixed key, so everybody who
// uses the same system account sees the mode chosen last. One instance for the whole run; the
// workspace page registers it when it is not there yet.
class PanelUiModeController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *storageKey = "korvane_panel_ui_mode";

    explicit PanelUiModeController(SecureStorage &storage, QObject *parent = nullptr);

    SecureStorage &storage;
    Observable<PanelUiMode> mode{PanelUiMode::simple};

    // Starts reading the stored mode; until it arrives the mode is simple.
    void onInit();
    QCoro::Task<void> loadMode();
    // Switches at once, then stores the new mode; the same mode again writes nothing.
    QCoro::Task<void> setMode(PanelUiMode next);
    QCoro::Task<void> toggleMode();
    bool isProfessional() const { return mode.get() == PanelUiMode::professional; }

    // Only the exact word "professional" gives the professional mode.
    static PanelUiMode modeFromStored(const std::optional<QString> &stored);
    static QString storedText(PanelUiMode mode);
};

} // namespace korvane
