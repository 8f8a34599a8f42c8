#pragma once

// The four forms of the banking screen: a bank account (new, or an existing one whose IBAN is
// shown but never sent), a movement entered by hand, the match of a movement to a current
// account and the reversal of a match. Each checks its input, builds its request and calls one
// operation of the workspace controller; it closes when the change was taken or kept in the
// outbox, and stays open with its input otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <optional>

namespace korvane {

class BankAccountDialog : public FormDialog
{
    Q_OBJECT
public:
    // `account`: the account to change; none for a new one.
    BankAccountDialog(PanelController &controller, std::optional<Json> account, QWidget *context);
    ~BankAccountDialog() override;

    bool isNew() const { return !m_id; }
    BankAccountDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    std::optional<QString> m_id;
    PanelTextField *m_bankName = nullptr;
    PanelTextField *m_accountName = nullptr;
    PanelTextField *m_iban = nullptr;
    QComboBox *m_currency = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_branch = nullptr;
};

class ManualBankTransactionDialog : public FormDialog
{
    Q_OBJECT
public:
    ManualBankTransactionDialog(PanelController &controller, QWidget *context);
    ~ManualBankTransactionDialog() override;

    ManualBankDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QComboBox *m_account = nullptr;
    QComboBox *m_direction = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_counterparty = nullptr;
    PanelTextField *m_description = nullptr;
    PanelTextField *m_reference = nullptr;
};

class BankMatchDialog : public FormDialog
{
    Q_OBJECT
public:
    BankMatchDialog(PanelController &controller, const Json &transaction, QWidget *context);
    ~BankMatchDialog() override;

    BankMatchDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QComboBox *m_account = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_note = nullptr;
};

class BankReverseDialog : public FormDialog
{
    Q_OBJECT
public:
    BankReverseDialog(PanelController &controller, const Json &transaction, QWidget *context);
    ~BankReverseDialog() override;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    PanelTextField *m_reason = nullptr;
};

} // namespace korvane
