#pragma once

// Opening a workspace dialog from anywhere (a screen's button, the chooser, the quick command):
// the dialog works on the registered workspace controller; without one nothing opens. The lookup
// lives in the .cpp, so that this header needs no controller header.

#include <utility>

class QWidget;

namespace korvane {

class PanelController;

// The registered workspace controller; none while no workspace registered one.
PanelController *workspaceController();

// Makes `Dialog(controller, args..., context)`, opens it and hands it back; null without a
// workspace controller.
template<typename Dialog, typename... Args>
Dialog *openWorkspaceDialog(QWidget *context, Args &&...args)
{
    PanelController *controller = workspaceController();
    if (!controller)
        return nullptr;
    auto *dialog = new Dialog(*controller, std::forward<Args>(args)..., context);
    dialog->open();
    return dialog;
}

} // namespace korvane
