#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The branch form: a new branch, or one of the list edited. It validates, builds the body and
// calls the workspace's create or update; it closes when the change was saved or kept
// on this computer, and stays open with its inputs otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/branchRules.h"

#include <optional>

namespace korvane {

class BranchEditDialog final : public DraftFormDialog<BranchDraft>
{
    Q_OBJECT
public:
    // No record: create mode.
    BranchEditDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> record, QWidget *context);
};

} // namespace korvane
