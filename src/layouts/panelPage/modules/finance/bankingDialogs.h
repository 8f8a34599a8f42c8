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

    // ---- What tests look at ----
    PanelTextField *bankNameField() const { return m_bankName; }
    PanelTextField *accountNameField() const { return m_accountName; }
    PanelTextField *ibanField() const { return m_iban; }
    QComboBox *currencyCombo() const { return m_currency; }
    QComboBox *statusCombo() const { return m_status; }
    QComboBox *branchCombo() const { return m_branch; } // null without branches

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

    // ---- What tests look at ----
    QComboBox *accountCombo() const { return m_account; }
    QComboBox *directionCombo() const { return m_direction; }
    PanelTextField *amountField() const { return m_amount; }
    PanelTextField *counterpartyField() const { return m_counterparty; }
    PanelTextField *descriptionField() const { return m_description; }
    PanelTextField *referenceField() const { return m_reference; }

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

    // ---- What tests look at ----
    NoticeBox *notice() const { return m_notice; }
    QComboBox *accountCombo() const { return m_account; }
    PanelTextField *rateField() const { return m_rate; }
    PanelTextField *noteField() const { return m_note; }

protected:
    QStringList formState() const override;
    bool canSend() const override { return !m_transactionId.isEmpty(); }
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QString m_transactionId;
    NoticeBox *m_notice = nullptr;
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

    // ---- What tests look at ----
    NoticeBox *notice() const { return m_notice; }
    PanelTextField *reasonField() const { return m_reason; }

protected:
    QStringList formState() const override;
    bool canSend() const override { return !m_transactionId.isEmpty(); }
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QString m_transactionId;
    NoticeBox *m_notice = nullptr;
    PanelTextField *m_reason = nullptr;
};

} // namespace korvane
