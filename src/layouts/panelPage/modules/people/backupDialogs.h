#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The four forms of the backup screen: a destination (the server's storage or an S3-compatible
// bucket), an automatic plan, a run started by hand and the recorded result of a restore test.
// Each checks its input, builds its request and calls one operation of the workspace;
// it closes when the server took it and stays open with its input otherwise (nothing is kept
// offline). The S3 keys live only in the destination form's masked fields: they leave once, in
// the creating request, and the fields are emptied when the form closes. Each keeps the keys of
// its action while it is open: a press after an answer that was lost or a server failure sends
// the same keys, so the server makes one record or starts one backup; a press after a success or
// a refusal is a new action.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/backupRules.h"

#include <optional>

namespace korvane {

class BackupDestinationDialog final : public DraftFormDialog<BackupDestinationDraft>
{
    Q_OBJECT
public:
    BackupDestinationDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

class BackupPolicyDialog final : public DraftFormDialog<BackupPolicyDraft>
{
    Q_OBJECT
public:
    BackupPolicyDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

// What a run started by hand is given: the destination, the plan it counts for (optional) and
// "REAL" or "SIMULATE".
struct BackupRunChoice
{
    std::optional<QString> destinationId;
    std::optional<QString> policyId;
    QString mode;
};

class BackupRunDialog final : public DraftFormDialog<BackupRunChoice>
{
    Q_OBJECT
public:
    BackupRunDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

// What a restore test records: its result and a note.
struct RestoreDrillNote
{
    QString result;
    QString note;
};

class RestoreDrillDialog final : public DraftFormDialog<RestoreDrillNote>
{
    Q_OBJECT
public:
    RestoreDrillDialog(WorkspaceCore &core, PeopleFamily &people, const Json &run, QWidget *context);
};

} // namespace korvane
