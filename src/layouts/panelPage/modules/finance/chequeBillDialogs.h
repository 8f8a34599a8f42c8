#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The dialogs of the cheques and promissory notes screen: a record created or its descriptive
// fields edited, a record moved to one of its next statuses, and its history shown. Each
// validates, builds its body and calls one workspace-controller operation; it closes on
// success (a change kept in the outbox included) and stays open with its inputs otherwise.

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/chequeBillRules.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <memory>
#include <optional>
#include <vector>

namespace korvane {

class ChequeBillEditDialog : public FormDialog
{
    Q_OBJECT
public:
    // No record: create mode.
    ChequeBillEditDialog(WorkspaceCore &core, FinanceFamily &finance, std::optional<Json> record, QWidget *context);
    ~ChequeBillEditDialog() override;

    bool creating() const { return !m_record; }
    // What the form holds now, as the checks and the bodies read it.
    ChequeBillDraft draft() const;

    // Tests answer the date pickers themselves; the default asks in a calendar.
    void setDatePicker(DatePicker *picker);
    QCoro::Task<void> pickIssueDate();
    QCoro::Task<void> pickDueDate();
    // What a chosen day does: it becomes the local midnight of that day.
    void setIssueDay(const QDate &day);
    void setDueDay(const QDate &day);
    void chooseAccount(const QString &id);
    void chooseBranch(const std::optional<QString> &id);

    // ---- What tests look at (the create-only inputs are null in edit mode) ----
    QComboBox *accountCombo() const { return m_account; }
    QComboBox *typeCombo() const { return m_type; }
    QComboBox *directionCombo() const { return m_direction; }
    QComboBox *branchCombo() const { return m_branch; } // also null without branches
    PanelTextField *serialField() const { return m_serial; }
    PanelTextField *documentField() const { return m_document; }
    QPushButton *issueButton() const { return m_issueButton; }
    QPushButton *dueButton() const { return m_dueButton; }
    PanelTextField *amountField() const { return m_amount; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *rateField() const { return m_rate; }
    PanelTextField *drawerField() const { return m_drawer; }
    PanelTextField *bankField() const { return m_bank; }
    PanelTextField *bankBranchField() const { return m_bankBranch; }
    PanelTextField *descriptionField() const { return m_description; }
    QLabel *accountNote() const { return m_note; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QCoro::Task<void> pick(bool issue);
    void fillAccounts();
    void fillBranches();
    void refreshDates();
    void currencyEdited(const QString &text);
    QWidget *problemField(ChequeBillField field) const;

    FinanceFamily &m_finance;
    std::optional<Json> m_record;
    std::unique_ptr<DatePicker> m_dialogPicker;
    DatePicker *m_picker = nullptr;
    ChequeBillDraft m_start; // kind, direction, account, branch and the dates live here
    QComboBox *m_account = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_direction = nullptr;
    QComboBox *m_branch = nullptr;
    PanelTextField *m_serial = nullptr;
    PanelTextField *m_document = nullptr;
    QPushButton *m_issueButton = nullptr;
    QPushButton *m_dueButton = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_drawer = nullptr;
    PanelTextField *m_bank = nullptr;
    PanelTextField *m_bankBranch = nullptr;
    PanelTextField *m_description = nullptr;
    QLabel *m_note = nullptr;
};

class ChequeBillStatusDialog : public FormDialog
{
    Q_OBJECT
public:
    // Offered only for a record with at least one next status.
    ChequeBillStatusDialog(WorkspaceCore &core, FinanceFamily &finance, Json record, QWidget *context);

    QString status() const { return m_status; }
    bool busy() const { return saving(); }
    void chooseStatus(const QString &status);

    QLabel *currentLabel() const { return m_current; }
    QComboBox *statusCombo() const { return m_combo; }
    PanelTextField *noteField() const { return m_noteField; }
    QLabel *reversalNote() const { return m_reversal; }
    QPushButton *applyButton() const { return saveButton(); }

protected:
    QStringList formState() const override { return {m_status, noteText()}; }
    // One request at a time, and none without a status to go to.
    bool canSend() const override { return !m_status.isEmpty(); }
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    QString noteText() const;

    FinanceFamily &m_finance;
    Json m_record;
    QString m_status;
    QLabel *m_current = nullptr;
    QComboBox *m_combo = nullptr;
    PanelTextField *m_noteField = nullptr;
    QLabel *m_reversal = nullptr;
};

// "Hareket Geçmişi": one row per event in the order received, or "Hareket bulunamadı.".
class ChequeBillHistoryDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    ChequeBillHistoryDialog(const std::vector<Json> &events, QWidget *context);

    const std::vector<ChequeBillHistoryRow> &rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; } // null with events
    QPushButton *closeButton() const { return m_close; }

private:
    std::vector<ChequeBillHistoryRow> m_rows;
    QLabel *m_empty = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace korvane
