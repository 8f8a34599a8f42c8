#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

class QProgressBar;

namespace korvane {

// "Korvane İlk Kurulum Rehberi": the recommended first steps, each marked from the company's
// records, with the progress and a jump to each step's module. Changes no data.
class SetupGuideDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    SetupGuideDialog(WorkspaceCore &core, QWidget *context);
};

// What the active module is for, where to start and what its actions change.
class ContextHelpDialog : public QDialog
{
    Q_OBJECT
public:
    ContextHelpDialog(WorkspaceCore &core, const Json &entry, QWidget *context);

private:
    QPointer<WorkspaceCore> m_core;
};

// "Klavye Kısayolları": the fixed list of the workspace's keys.
class KeyboardShortcutsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyboardShortcutsDialog(QWidget *context);
};

// Each {keys, action}, in the order the dialog lists them.
std::vector<Json> keyboardShortcutRows();

// Prepares the guide, then, when `context` is still there, shows it modally.
QCoro::Task<void> showSetupGuideDialog(WorkspaceCore &core, QWidget *context);
// The help of the open module.
QCoro::Task<void> showContextHelpDialog(WorkspaceCore &core, QWidget *context);
QCoro::Task<void> showKeyboardShortcutsDialog(QWidget *context);

// The same dialogs opened without waiting (tests and callers that keep them).
SetupGuideDialog *openSetupGuideDialog(WorkspaceCore &core, QWidget *context);
ContextHelpDialog *openContextHelpDialog(WorkspaceCore &core, QWidget *context);

} // namespace korvane
