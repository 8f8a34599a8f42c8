#pragma once

// The two dialogs of the e-document credits screen. "Kontör Paketi Talebi" confirms one package
// of a tariff and creates an order that waits for payment. The payment notice reports how and
// when an order was paid; it starts from the order's earlier notice, checks the reference under
// its field and the order's amount and id before anything leaves, and closes once the credits
// were read again. Both keep the idempotency key of their action across retries.

#include "components/panelComponent/creditRules.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QDateTime>

#include <memory>

namespace korvane {

class TimePicker;

class CreditOrderConfirmDialog : public FormDialog
{
    Q_OBJECT
public:
    CreditOrderConfirmDialog(PanelController &controller, QString tariffCode, QString tariffTitle, long long creditQty,
                             QString priceText, QString currency, QWidget *context);
    ~CreditOrderConfirmDialog() override;

    QLabel *textLabel() const { return m_text; }
    const RetrySafeActionKey &actionKey() const { return *m_key; }

protected:
    QStringList formState() const override { return {}; }
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    QString m_tariffCode;
    long long m_creditQty = 0;
    std::shared_ptr<RetrySafeActionKey> m_key;
    QLabel *m_text = nullptr;
};

class CreditPaymentNoticeDialog : public FormDialog
{
    Q_OBJECT
public:
    CreditPaymentNoticeDialog(PanelController &controller, Json order, QWidget *context);
    ~CreditPaymentNoticeDialog() override;

    // Tests answer the pickers; the dialogs over this one otherwise.
    void setDatePicker(DatePicker *picker) { m_datePicker = picker; }
    void setTimePicker(TimePicker *picker) { m_timePicker = picker; }

    // The day, then the time; either cancelled leaves the moment as it was.
    QCoro::Task<void> selectPaidAt();

    QString paymentMethod() const { return m_method; }
    QDateTime paidAt() const { return m_paidAt; }

    QLabel *summaryLabel() const { return m_summary; }
    QLabel *rejectionLabel() const { return m_rejection; } // null unless the last notice was rejected
    QComboBox *methodCombo() const { return m_methodCombo; }
    PanelTextField *referenceField() const { return m_reference; }
    QLabel *referenceMessage() const { return m_referenceMessage; }
    QPushButton *paidAtButton() const { return m_paidAtButton; }
    PanelTextField *noteField() const { return m_note; }
    QLabel *noteCounter() const { return m_noteCounter; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showPaidAt();

    Json m_order;
    QString m_method;
    QDateTime m_paidAt;
    int m_paidAtMicros = 0;
    std::shared_ptr<RetrySafeActionKey> m_key;
    std::unique_ptr<DatePicker> m_ownDatePicker;
    std::unique_ptr<TimePicker> m_ownTimePicker;
    DatePicker *m_datePicker = nullptr;
    TimePicker *m_timePicker = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_rejection = nullptr;
    QComboBox *m_methodCombo = nullptr;
    PanelTextField *m_reference = nullptr;
    QLabel *m_referenceMessage = nullptr;
    QPushButton *m_paidAtButton = nullptr;
    PanelTextField *m_note = nullptr;
    QLabel *m_noteCounter = nullptr;
};

} // namespace korvane
