#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The two dialogs of the e-document credits screen. "Kontör Paketi Talebi" confirms one package
// of a tariff and creates an order that waits for payment. The payment notice reports how and
// when an order was paid; it starts from the order's earlier notice, checks the reference under
// its field and the order's amount and id before anything leaves, and closes once the credits
// were read again. Both keep the idempotency key of their action across retries.

#include "components/panelComponent/rules/creditRules.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QDateTime>

#include <memory>

namespace korvane {

class TimePicker;

class CreditOrderConfirmDialog : public FormDialog
{
    Q_OBJECT
public:
    CreditOrderConfirmDialog(WorkspaceCore &core, SalesFamily &sales, QString tariffCode, QString tariffTitle,
                             long long creditQty, QString priceText, QString currency, QWidget *context);
    ~CreditOrderConfirmDialog() override;

protected:
    QStringList formState() const override { return {}; }
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    // The package asked for and the order's key.
    struct Parts;
    SalesFamily &m_sales;
    std::unique_ptr<Parts> m_parts;
};

class CreditPaymentNoticeDialog : public FormDialog
{
    Q_OBJECT
public:
    CreditPaymentNoticeDialog(WorkspaceCore &core, SalesFamily &sales, Json order, QWidget *context);
    ~CreditPaymentNoticeDialog() override;

    // Tests answer the pickers; the dialogs over this one otherwise.
    void setDatePicker(DatePicker *picker);
    void setTimePicker(TimePicker *picker);

    // The day, then the time; either cancelled leaves the moment as it was.
    QCoro::Task<void> selectPaidAt();

    QString paymentMethod() const;
    QDateTime paidAt() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showPaidAt();

    // The order, what the notice says so far, its key, the pickers and the fields; tests find the
    // fields by name.
    struct Parts;
    SalesFamily &m_sales;
    std::unique_ptr<Parts> m_parts;
};

} // namespace korvane
