#pragma once

// "Fatura Taslağına Dönüştür": turns one quote into a sales invoice draft. The user picks the
// invoice's document type and, where stock must leave a warehouse, the warehouse; "Devam Et"
// reads "Dönüştürülüyor..." while the controller asks its confirmation and sends. Declining keeps
// the dialog open and usable; it closes once the draft is made (or kept in the outbox).

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <optional>

namespace korvane {

class QuoteConvertDialog : public FormDialog
{
    Q_OBJECT
public:
    QuoteConvertDialog(PanelController &controller, QString quoteId, QWidget *context);
    ~QuoteConvertDialog() override;

    QString quoteId() const { return m_quoteId; }
    QString documentType() const { return m_documentType; }
    std::optional<QString> warehouseId() const { return m_warehouseId; }

    // ---- What the user does ----
    void chooseDocumentType(const QString &documentType);
    void chooseWarehouse(const std::optional<QString> &warehouseId);

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    void fillWarehouses();

    QString m_quoteId;
    QString m_documentType = QStringLiteral("EARSIVFATURA");
    std::optional<QString> m_warehouseId;
    QComboBox *m_type = nullptr;
    QComboBox *m_warehouse = nullptr;
};

} // namespace korvane
