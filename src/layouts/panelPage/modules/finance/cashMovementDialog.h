#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/finance/cashMovementRules.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <memory>
#include <vector>

class QProgressBar;

namespace korvane {

class AccountChoiceField;

// Records one cash collection or payment for a current account. It checks the amount, the
// currency, the rate and the branch, asks for a confirmation, hands the movement to the
// workspace and closes with true when it was recorded or kept in the outbox; the
// opener then reloads. Only its own buttons close it ("Vazgeç" at once; Escape asks first when
// something was typed); the text fields stay editable while the request runs.
class AccountCashMovementDialog final : public FormDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;

    AccountCashMovementDialog(WorkspaceCore &core, FinanceFamily &finance, Json account, bool isCollection,
                              QWidget *context);
    ~AccountCashMovementDialog() override;

    // Opens it over `context` and answers when it closes: true when the movement was recorded or kept for later sending, false otherwise.
    static QCoro::Task<bool> ask(WorkspaceCore &core, FinanceFamily &finance, QWidget *context, Json account,
                                 bool isCollection);

    bool isCollection() const { return m_isCollection; }
    bool branchesLoading() const { return m_branchesLoading; }
    QString branchId() const { return m_branchId; }
    QString paymentMethod() const { return m_paymentMethod; }
    QDate paymentDate() const { return m_paymentDate; }
    std::vector<CashBranchOption> branchOptions() const;
    CashMovementForm form() const;

    // The form's save: the checks, the confirmation, then the movement.
    QCoro::Task<void> submit() { return save(); }
    QCoro::Task<void> selectPaymentDate();

    // Who picks the payment day; a calendar when none is set.
    void setDatePicker(DatePicker *picker) { m_picker = picker; }

    // ---- What tests look at ----
    QLabel *bannerLabel() const { return m_banner; }
    QLabel *explanationLabel() const { return m_explanation; }
    PanelTextField *amountField() const { return m_amount; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *rateField() const { return m_rate; }
    PanelTextField *referenceField() const { return m_reference; }
    PanelTextField *noteField() const { return m_note; }
    AccountChoiceField *methodField() const { return m_method; }
    QPushButton *dateButton() const { return m_date; }
    QWidget *branchSection() const { return m_branchSection; }
    QProgressBar *branchProgress() const { return m_branchProgress; }
    AccountChoiceField *branchField() const { return m_branch; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> confirmSend() override;
    QCoro::Task<bool> send() override;

private:
    void buildContent();
    QCoro::Task<void> prepareBranches();
    void refreshBranches();
    void currencyEdited(const QString &text);
    void showPaymentDate();
    QWidget *problemField(const CashMovementProblem &problem) const;

    FinanceFamily &m_finance;
    Json m_account;
    bool m_isCollection;
    CashMovementTexts m_texts;
    QString m_paymentMethod = QStringLiteral("CASH");
    QString m_branchId;
    QDate m_paymentDate;
    bool m_branchesLoading = false;
    AccountCashMovement m_confirmed; // what the user confirmed; what is sent
    DatePicker *m_picker = nullptr;
    std::unique_ptr<DatePicker> m_dialogPicker;

    QLabel *m_banner = nullptr;
    QLabel *m_explanation = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_reference = nullptr;
    PanelTextField *m_note = nullptr;
    AccountChoiceField *m_method = nullptr;
    QPushButton *m_date = nullptr;
    QWidget *m_branchSection = nullptr;
    QProgressBar *m_branchProgress = nullptr;
    AccountChoiceField *m_branch = nullptr;
};

} // namespace korvane
