#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The two route forms. "Yeni Rota" creates a route as a draft together with its first stop; the
// stop form ("3. Durağı Ekle") adds the next stop to a route still being prepared. Both send
// through the workspace, close when it answered true (accepted, or kept in the
// outbox) and stay open with their input otherwise. A press after an answer that may not have
// arrived sends the same request again under the same key, so the server makes it once.

#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <QDateTime>

#include <memory>

namespace korvane {

class RouteCreateDialog final : public FormDialog
{
    Q_OBJECT
public:
    RouteCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
    ~RouteCreateDialog() override;

    RouteDraft draft() const;

    // The day is asked through `picker` (none: the calendar dialog over this form).
    void setDatePicker(DatePicker *picker) { m_picker = picker; }
    // The date button: a day picked replaces the route date with that day at local midnight;
    // closing the picker keeps the date.
    QCoro::Task<void> pickRouteDate();

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *plateField() const { return m_plate; }
    PanelTextField *driverField() const { return m_driver; }
    PanelTextField *stopTitleField() const { return m_stopTitle; }
    PanelTextField *addressField() const { return m_address; }
    QComboBox *branchCombo() const { return m_branch; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *stopTypeCombo() const { return m_stopType; }
    QComboBox *accountCombo() const { return m_account; }
    QPushButton *dateButton() const { return m_dateButton; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showRouteDate();

    StockFamily &m_stock;
    QDateTime m_routeDate;
    int m_routeDateMicros = 0;
    std::optional<QString> m_branchId;
    std::optional<QString> m_warehouseId;
    std::optional<QString> m_accountId;
    DatePicker *m_picker = nullptr;
    std::unique_ptr<DatePicker> m_dialogPicker;
    std::shared_ptr<RetrySafeActionKey> m_key;

    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    QComboBox *m_branch = nullptr;
    QComboBox *m_warehouse = nullptr;
    PanelTextField *m_plate = nullptr;
    PanelTextField *m_driver = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_stopType = nullptr;
    QComboBox *m_account = nullptr;
    PanelTextField *m_stopTitle = nullptr;
    PanelTextField *m_address = nullptr;
};

class RouteStopDialog final : public DraftFormDialog<RouteStopDraft>
{
    Q_OBJECT
public:
    // `sequenceNo` is the number the new stop gets, in the title and the body.
    RouteStopDialog(WorkspaceCore &core, StockFamily &stock, QString routeId, int sequenceNo, QWidget *context);

protected:
    bool canSend() const override;

private:
    QString m_routeId;
};

} // namespace korvane
