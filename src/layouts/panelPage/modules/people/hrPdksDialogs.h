#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The two forms of the attendance screen: an employee card created or edited, and a check-in or
// check-out punch. Each validates, builds its body and calls one operation of the workspace;
// it closes when the change was saved or kept on this computer and stays open with its
// input otherwise. Neither asks about unsaved changes: Escape and "Vazgeç" close at once (not while
// saving) and Ctrl+S saves.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/forms/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/hrPdksRules.h"

#include <optional>

namespace korvane {

class HrEmployeePicker;
class PanelResponsiveFields;

class HrEmployeeDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    // No card: create mode.
    HrEmployeeDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> card, QWidget *context);
    ~HrEmployeeDialog() override;

    HrEmployeeDraft draft() const;

protected:
    // The card's id as it stands, untrimmed: changes go to the record the server named.
    std::optional<QString> editId() const override;
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    PeopleFamily &m_people;
    std::optional<QString> m_branchId; // the card's own until the picker is changed
    QString m_status;
    PanelTextField *m_personnelNo = nullptr;
    PanelTextField *m_firstName = nullptr;
    PanelTextField *m_lastName = nullptr;
    PanelTextField *m_department = nullptr;
    PanelTextField *m_title = nullptr;
    PanelTextField *m_email = nullptr;
    PanelTextField *m_phone = nullptr;
    PanelTextField *m_hireDate = nullptr;
    PanelTextField *m_leaveDate = nullptr;
    QComboBox *m_branchCombo = nullptr;
    QComboBox *m_statusCombo = nullptr;
    PanelResponsiveFields *m_firstRow = nullptr;
};

// What a punch records: the employee, "CHECK_IN" or "CHECK_OUT" and a note.
struct HrPunchDraft
{
    std::optional<QString> employeeId;
    QString eventType;
    QString note;
};

class HrPunchDialog final : public DraftFormDialog<HrPunchDraft>
{
    Q_OBJECT
public:
    HrPunchDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

} // namespace korvane
