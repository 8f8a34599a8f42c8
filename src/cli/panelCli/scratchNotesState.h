#pragma once

#include "cli/panelCli/moduleDescription.h"
#include "core/json.h"
#include "core/observable.h"

namespace korvane {

// The company's notes, kept apart from the people family's fields.
class ScratchNotesState : public ModuleStateOf<ScratchNotesState>
{
    Q_OBJECT
public:
    using ModuleStateOf::ModuleStateOf;

    ObservableList<Json> notes;

    QCoro::Task<void> load() override;
    std::vector<ObservableBase *> companyFields() override { return {&notes}; }
};

} // namespace korvane
