#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The forms of new HR money records and performance scores. Each validates, builds its body and
// calls one operation of the workspace; it closes when the record was saved or kept
// on this computer and stays open with its input otherwise. Escape and "Vazgeç" close at once
// (not while saving), Ctrl+S saves.

#include "cli/panelCli/panelPeopleFamily.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/hrFinanceRules.h"

namespace korvane {

// A new advance ("Yeni Avans Talebi"), expense ("Yeni Masraf Kaydı") or commission ("Yeni Prim /
// Komisyon"): the employee, the number and the date, the category of an expense, the amount in
// lira and a note.
class HrFinanceCreateDialog final : public DraftFormDialog<HrFinanceDraft>
{
    Q_OBJECT
public:
    HrFinanceCreateDialog(WorkspaceCore &core, PeopleFamily &people, HrFinanceKind kind, QWidget *context);
};

// "Yeni Performans Kaydı": the employee, the period (this month so far), the score out of 100
// and a note.
class HrPerformanceDialog final : public DraftFormDialog<HrPerformanceDraft>
{
    Q_OBJECT
public:
    HrPerformanceDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

} // namespace korvane
