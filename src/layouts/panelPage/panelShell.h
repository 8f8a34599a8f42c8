#pragma once

#include "core/json.h"
#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/modules/kit/pieces/moduleEntryAware.h"
#include "layouts/panelPage/panelModuleIdentity.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace korvane {

class DarkLightController;
class PanelController;
class PanelUiModeController;
class WorkspaceCore;

// What an entry screen is made from: the workspace (the screen gets the core and its own family of
// it), the active catalogue entry (the digital tools read their address from it), the frame it
// is shown in and, for the simple home's start tile, the one-question chooser (may be empty).
struct PanelModuleScreenContext
{
    PanelController &workspace;
    Json entry;
    PanelFrameKind frame;
    std::function<void(QWidget *context)> openSimpleActionChooser;
};

using PanelModuleScreenFactory = std::function<QWidget *(const PanelModuleScreenContext &, QWidget *parent)>;

// The entry screens by identity (panelModuleScreenIdentity). An identity without a factory
// shows the empty state.
class PanelModuleScreens
{
public:
    // An empty factory removes the identity's screen.
    void setFactory(const QString &identity, PanelModuleScreenFactory factory);
    const PanelModuleScreenFactory *factory(const QString &identity) const;

private:
    std::map<QString, PanelModuleScreenFactory> m_factories;
};

class PanelShell;

// What a frame gets from the workspace page: the workspace, whose core its pieces observe and
// whose module switch makes the screens, and the page's shell, which holds the screens and dialogs.
struct PanelFrameContext
{
    PanelController &workspace;
    WorkspaceCore &core;
    PanelUiModeController &uiMode;
    DarkLightController &theme;
    const PanelShell &shell;
    std::function<void()> openQuickCommand;
    std::function<void()> openHelp;
};

// A frame's two parts: the header above the page's divider and the content area below the
// home bar.
struct PanelFrameParts
{
    QWidget *header = nullptr;
    QWidget *content = nullptr;
};

// Dialogs and frames that other parts of the workspace supply. Each may be empty: the shell
// then does nothing for it (and draws its own stand-in for the professional frame).
struct PanelShellHooks
{
    // The quick command palette over `context`; completes when it has closed.
    std::function<QCoro::Task<void>(QWidget *context)> showQuickCommandDialog;
    // The one-question chooser of the simple frame.
    std::function<void(QWidget *context)> showSimpleActionChooser;
    // The keyboard shortcuts list.
    std::function<void(QWidget *context)> showKeyboardShortcutsDialog;
    // The professional frame.
    std::function<PanelFrameParts(const PanelFrameContext &, QWidget *parent)> professionalFrame;
    // The dashboard's "Ana sayfayı özelleştir": sections, their order and the density; completes
    // when it has closed.
    std::function<QCoro::Task<void>(QWidget *context)> showDashboardCustomizationDialog;
};

// The workspace shell's registries for one workspace: the page makes one for its workspace
// (panelShellFor) and hands it to its frames; tests may replace single entries.
class PanelShell
{
public:
    PanelModuleScreens screens;
    PanelShellHooks hooks;
    // The create dialogs the one-question chooser opens.
    CreateDialogRegistry createDialogs;

    // Opens the one-question chooser with the hook as it is at the time.
    std::function<void(QWidget *context)> chooserOpener() const;
};

// The program's entry screens, each under the identity its module's description names
// (ModuleDescriptor::screen; the home once per frame).
std::vector<std::pair<QString, PanelModuleScreenFactory>> panelModuleScreenTable();

// Puts the program's entry screens into `screens`.
void installPanelScreens(PanelModuleScreens &screens);

// The program's shell for `workspace`: every entry screen and shell dialog of the workspace is
// listed there, in one place. The dialogs open for `workspace`; once it is gone, nothing opens.
PanelShell panelShellFor(PanelController &workspace);

} // namespace korvane
