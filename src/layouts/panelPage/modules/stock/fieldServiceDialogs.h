#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The field-service forms: a new job ("Yeni Saha Servis Kaydı"), the planned start of a draft job
// ("Servis Planlama") and a part used from stock ("Serviste Parça Kullan"). Each sends its one
// operation, closes when the controller answered true (accepted, or kept in the outbox) and
// stays open with its input otherwise; a press after an answer that may not have arrived sends
// the same request again under the same key, while a new dialog is a new action.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include <QDateTime>

#include <memory>

namespace korvane {

class FormPickers;
class TimePicker;

class FieldServiceCreateDialog final : public DraftFormDialog<FieldServiceDraft>
{
    Q_OBJECT
public:
    FieldServiceCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

class FieldServiceScheduleDialog final : public FormDialog
{
    Q_OBJECT
public:
    // The planned start begins an hour after the dialog opens.
    FieldServiceScheduleDialog(WorkspaceCore &core, StockFamily &stock, QString jobId, QWidget *context);
    ~FieldServiceScheduleDialog() override;

    QDateTime plannedStart() const { return m_start; }
    Json body() const;

    // The day and the time are asked through these (none: dialogs over this form).
    void setPickers(DatePicker *dates, TimePicker *times);
    // The calendar button: a day, then a time; closing either keeps the planned start.
    QCoro::Task<void> pickStart();

    QLabel *startLabel() const { return m_startLabel; }
    QPushButton *pickButton() const { return m_pick; }

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    void showStart();

    StockFamily &m_stock;
    QString m_jobId;
    QDateTime m_start;
    int m_micros = 0;
    std::unique_ptr<FormPickers> m_pickers;
    std::shared_ptr<RetrySafeActionKey> m_key;
    QLabel *m_startLabel = nullptr;
    QPushButton *m_pick = nullptr;
};

class FieldServicePartDialog final : public FormDialog
{
    Q_OBJECT
public:
    // `job` as the detail shows it: its default warehouse is chosen first.
    FieldServicePartDialog(WorkspaceCore &core, StockFamily &stock, QString jobId, const Json &job, QWidget *context);
    ~FieldServicePartDialog() override;

    PartCheckState checkState() const { return m_state; }
    double available() const { return m_available; }
    std::optional<QString> warehouseId() const { return m_warehouseId; }
    std::optional<QString> productId() const { return m_productId; }

    // As the user picks them: the known availability is forgotten and checked again.
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseProduct(const std::optional<QString> &id);
    // Reads every balance row of the chosen warehouse; only the read of the current choice sets
    // the line. A failed or cut-short read says so and offers a retry instead of a 0.
    QCoro::Task<void> check();

    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *productCombo() const { return m_product; }
    PanelTextField *quantityField() const { return m_quantity; }
    QLabel *availabilityLabel() const { return m_line; }
    QPushButton *retryButton() const { return m_retry; }

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override;

private:
    void showCheck();

    StockFamily &m_stock;
    QString m_jobId;
    std::optional<QString> m_warehouseId;
    std::optional<QString> m_productId;
    PartCheckState m_state = PartCheckState::NoChoice;
    double m_available = 0;
    quint64 m_checkSerial = 0;
    std::shared_ptr<RetrySafeActionKey> m_key;

    QComboBox *m_warehouse = nullptr;
    QComboBox *m_product = nullptr;
    PanelTextField *m_quantity = nullptr;
    QLabel *m_line = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace korvane
