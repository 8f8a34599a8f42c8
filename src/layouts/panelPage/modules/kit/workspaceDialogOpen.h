#pragma once

// Opening a workspace dialog from anywhere (a screen's button, the chooser, the quick command):
// the dialog works on the registered workspace controller; without one nothing opens.

#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"

#include <utility>

class QWidget;

namespace korvane {

// Makes `Dialog(controller, args..., context)`, opens it and hands it back; null without a
// workspace controller.
template<typename Dialog, typename... Args>
Dialog *openWorkspaceDialog(QWidget *context, Args &&...args)
{
    PanelController *controller = ControllerRegistry::instance().find<PanelController>();
    if (!controller)
        return nullptr;
    auto *dialog = new Dialog(*controller, std::forward<Args>(args)..., context);
    dialog->open();
    return dialog;
}

} // namespace korvane
