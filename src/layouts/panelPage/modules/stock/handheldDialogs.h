#pragma once

// The handheld forms: a new device ("Yeni El Terminali / Cihaz") and a new scan session ("Yeni
// Tarama Oturumu"). Each sends its one operation, closes when the controller answered true
// (accepted, or kept in the outbox) and stays open with its input otherwise; a press after an
// answer that may not have arrived sends the same request again under the same key.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/handheldRules.h"

#include <memory>

namespace korvane {

// A field a barcode reader types into: the QR-code glyph in front, and Enter submits it without
// moving the focus on, ready for the next code.
PanelTextField *handheldScanField(const QString &label, const QString &hint, const char *objectName, QWidget *parent);

class HandheldDeviceDialog final : public FormDialog
{
    Q_OBJECT
public:
    HandheldDeviceDialog(PanelController &controller, QWidget *context);
    ~HandheldDeviceDialog() override;

    HandheldDeviceDraft draft() const;

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *referenceField() const { return m_reference; }
    QComboBox *warehouseCombo() const { return m_warehouse; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    std::optional<QString> m_warehouseId;
    std::shared_ptr<RetrySafeActionKey> m_key;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    QComboBox *m_warehouse = nullptr;
    PanelTextField *m_reference = nullptr;
};

class HandheldSessionCreateDialog final : public FormDialog
{
    Q_OBJECT
public:
    HandheldSessionCreateDialog(PanelController &controller, QWidget *context);
    ~HandheldSessionCreateDialog() override;

    HandheldSessionDraft draft() const;

    QComboBox *operationCombo() const { return m_operation; }
    PanelTextField *codeField() const { return m_code; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *deviceCombo() const { return m_device; }
    PanelTextField *noteField() const { return m_note; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    std::optional<QString> m_warehouseId;
    std::optional<QString> m_deviceId;
    std::shared_ptr<RetrySafeActionKey> m_key;
    QComboBox *m_operation = nullptr;
    PanelTextField *m_code = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_device = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
