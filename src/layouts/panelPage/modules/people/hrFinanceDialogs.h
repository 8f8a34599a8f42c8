#pragma once

// The forms of new HR money records and performance scores. Each validates, builds its body and
// calls one operation of the workspace controller; it closes when the record was saved or kept
// on this computer and stays open with its input otherwise. Escape and "Vazgeç" close at once
// (not while saving), Ctrl+S saves.

#include "cli/panelCli/panelPeopleFamily.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/people/hrFinanceRules.h"

namespace korvane {

class HrEmployeePicker;

// A new advance ("Yeni Avans Talebi"), expense ("Yeni Masraf Kaydı") or commission ("Yeni Prim /
// Komisyon"): the employee, the number and the date, the category of an expense, the amount in
// lira and a note.
class HrFinanceCreateDialog : public FormDialog
{
    Q_OBJECT
public:
    HrFinanceCreateDialog(PanelController &controller, HrFinanceKind kind, QWidget *context);
    ~HrFinanceCreateDialog() override;

    HrFinanceKind kind() const { return m_kind; }
    HrFinanceDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    HrFinanceKind m_kind;
    HrEmployeePicker *m_employee = nullptr;
    PanelTextField *m_number = nullptr;
    PanelTextField *m_date = nullptr;
    PanelTextField *m_category = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_note = nullptr;
};

// "Yeni Performans Kaydı": the employee, the period (this month so far), the score out of 100
// and a note.
class HrPerformanceDialog : public FormDialog
{
    Q_OBJECT
public:
    HrPerformanceDialog(PanelController &controller, QWidget *context);
    ~HrPerformanceDialog() override;

    HrPerformanceDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    HrEmployeePicker *m_employee = nullptr;
    PanelTextField *m_start = nullptr;
    PanelTextField *m_end = nullptr;
    PanelTextField *m_score = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
