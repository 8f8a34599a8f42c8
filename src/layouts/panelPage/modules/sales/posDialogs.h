#pragma once

// The point-of-sale screen's two small forms: "Yeni POS Terminali" (a terminal sells from one
// warehouse and belongs to that warehouse's branch) and "POS Satışını Geri Al" (a completed sale
// is reversed with a reason, never deleted).

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/sales/posRules.h"

#include <memory>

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

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    // The chosen warehouse with its branch, and the fields (tests find them by name).
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

class PosVoidDialog : public FormDialog
{
    Q_OBJECT
public:
    PosVoidDialog(PanelController &controller, QString saleId, QWidget *context);
    ~PosVoidDialog() override;

    const QString &saleId() const { return m_saleId; }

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
