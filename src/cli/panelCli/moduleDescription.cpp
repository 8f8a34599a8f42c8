/*
 * Finds a family's module states by walking its direct QObject children, so a state counts once it
 * is constructed on the family and no separate register has to be kept in step.
 */
#include "cli/panelCli/moduleDescription.h"

#include "core/observable.h"

namespace korvane {

std::vector<ModuleState *> moduleStates(const WorkspaceFamily &family)
{
    std::vector<ModuleState *> states;
    for (QObject *child : family.children())
        if (auto *state = qobject_cast<ModuleState *>(child))
            states.push_back(state);
    return states;
}

void clearModuleStates(const WorkspaceFamily &family)
{
    for (ModuleState *state : moduleStates(family))
        for (ObservableBase *field : state->companyFields())
            field->reset();
}

} // namespace korvane
