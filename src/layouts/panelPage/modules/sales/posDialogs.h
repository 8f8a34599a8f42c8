#pragma once

// The point-of-sale screen's two small forms: "Yeni POS Terminali" (a terminal sells from one
// warehouse and belongs to that warehouse's branch) and "POS Satışını Geri Al" (a completed sale
// is reversed with a reason, never deleted).

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/sales/posRules.h"

namespace korvane {

class PosTerminalDialog : public FormDialog
{
    Q_OBJECT
public:
    PosTerminalDialog(PanelController &controller, QWidget *context);
    ~PosTerminalDialog() override;

    PosTerminalInput input() const;
    // "Satış Deposu *": the warehouse and its branch.
    void chooseWarehouse(const std::optional<QString> &warehouseId);

    QComboBox *warehouseCombo() const { return m_warehouse; }
    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void fillWarehouses();

    std::optional<QString> m_warehouseId;
    std::optional<QString> m_branchId;
    QComboBox *m_warehouse = nullptr;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
};

class PosVoidDialog : public FormDialog
{
    Q_OBJECT
public:
    PosVoidDialog(PanelController &controller, QString saleId, QWidget *context);
    ~PosVoidDialog() override;

    const QString &saleId() const { return m_saleId; }
    PanelTextField *reasonField() const { return m_reason; }

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QString m_saleId;
    PanelTextField *m_reason = nullptr;
};

} // namespace korvane
