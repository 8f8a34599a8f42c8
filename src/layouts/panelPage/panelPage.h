#pragma once

#include "cli/panelCli/panelController.h"
#include "layouts/appContext.h"
#include "layouts/panelPage/panelReleaseCycle.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace korvane {

class PanelGlobalKeys;
class PanelHomeUtilityBar;
class PanelPageStates;
class PanelReleaseDialogs;
class PanelShell;
class PanelUiModeController;
class ProcessExit;

// What the page takes from outside besides the application's controllers; the defaults are
// the program's own.
struct PanelPageServices
{
    std::unique_ptr<ReleaseService> release; // null: the release service against the API host
    ProcessExit *exit = nullptr;             // null: the application ends
    PanelReleaseCycle::Timing releaseTiming;
};

// The workspace page. It owns the workspace: it creates and registers the workspace
// for its own life, makes the shell of its screens and dialogs for it, makes sure the UI-mode controller is there for the whole run, and shows a
// spinner while the session loads, the connection error with a retry, or the frame of the
// current UI mode. Around the frames it keeps the global keys, the home bar and the release
// cycle, whose successful hand-over to the updater ends the application.
class PanelPage : public QWidget
{
    Q_OBJECT
public:
    explicit PanelPage(AppContext context, QWidget *parent = nullptr);
    PanelPage(AppContext context, PanelPageServices services, QWidget *parent = nullptr);
    ~PanelPage() override;

    PanelController &controller() const { return *m_controller; }
    PanelUiModeController &uiModeController() const { return *m_uiMode; }
    PanelReleaseCycle &releaseCycle() const { return *m_releaseCycle; }
    PanelReleaseDialogs &releaseDialogs() const { return *m_releaseDialogs; }
    // The screens and dialogs of this page's workspace, handed to its frames.
    PanelShell &shell() const { return *m_shell; }

    // What the page shows now: the spinner, the error state or the frame.
    QWidget *shownState() const;
    QWidget *frameState() const;
    bool showsProfessionalFrame() const;
    QWidget *frameHeader() const;
    QWidget *frameContent() const;
    PanelHomeUtilityBar *homeUtilityBar() const;
    bool quickCommandOpen() const { return m_quickCommandOpen; }

    // Opens the quick command unless this page's is already open.
    QCoro::Task<void> openQuickCommand();
    void openHelp();
    // The home bar's support button: straight to the support tickets.
    void openSupportTicketsFromHome();

    static QString connectionErrorTitle();

private:
    void refreshState();
    void buildFrame();
    void refreshUtilityBar();
    void showNextVersionPopup(const QString &title, const QString &message);

    AppContext m_context;
    QPointer<PanelController> m_controller;
    std::unique_ptr<PanelShell> m_shell;
    PanelUiModeController *m_uiMode = nullptr;
    std::unique_ptr<ReleaseService> m_releaseService;
    PanelReleaseDialogs *m_releaseDialogs = nullptr;
    PanelReleaseCycle *m_releaseCycle = nullptr;
    PanelGlobalKeys *m_keys = nullptr;
    bool m_quickCommandOpen = false;

    PanelPageStates *m_states = nullptr;
    bool m_frameBuilt = false;
};

} // namespace korvane
