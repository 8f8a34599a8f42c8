#pragma once

// The three forms of the virtual POS screen: an account at a payment provider, a collection
// recorded for a later charge, and the refund of a charged collection. Nothing is kept offline.
// The provider's API token and callback secret live only in the account form's masked fields:
// they leave once, in the creating request, and are emptied when the form closes. The collection
// and refund forms keep the keys of their action while open, so a press after a lost answer is
// the same collection or refund to the server.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/virtualPosRules.h"
#include "layouts/panelPage/modules/kit/keyedFormDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <memory>
#include <optional>

namespace korvane {

class VirtualPosAccountDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    VirtualPosAccountDialog(PanelController &controller, QWidget *context);
    ~VirtualPosAccountDialog() override;

    VirtualPosAccountDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showProvider();

    QComboBox *m_provider = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_merchantRef = nullptr;
    QWidget *m_keys = nullptr;
    PanelTextField *m_apiToken = nullptr;
    PanelTextField *m_callbackSecret = nullptr;
    QComboBox *m_branch = nullptr;
};

class PaymentIntentDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    PaymentIntentDialog(PanelController &controller, QWidget *context);
    ~PaymentIntentDialog() override;

    PaymentIntentDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QComboBox *m_posAccount = nullptr;
    QComboBox *m_account = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_description = nullptr;
    PanelTextField *m_orderRef = nullptr;
    QComboBox *m_branch = nullptr;
};

class PaymentRefundDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    PaymentRefundDialog(PanelController &controller, const Json &intent, QWidget *context);
    ~PaymentRefundDialog() override;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_reason = nullptr;
};

} // namespace korvane
