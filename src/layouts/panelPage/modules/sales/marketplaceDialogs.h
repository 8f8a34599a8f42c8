#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The marketplace screen's forms: "Pazaryeri Bağlantısı Ekle" (a logical record of a sales
// channel; no credential is asked for) and "Pazaryeri Siparişi İçe Aktar" (an order typed in by
// hand, with its lines and a live total). The texts stay editable while either sends.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/marketplaceRules.h"

namespace korvane {

class MarketplaceConnectionDialog : public FormDialog
{
    Q_OBJECT
public:
    MarketplaceConnectionDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~MarketplaceConnectionDialog() override;

    MarketplaceConnectionInput input() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    SalesFamily &m_sales;
    QComboBox *m_provider = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_merchant = nullptr;
};

class MarketplaceImportOrderDialog : public DraftLineFormDialog<MarketplaceImportInput>
{
    Q_OBJECT
public:
    MarketplaceImportOrderDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~MarketplaceImportOrderDialog() override;

    // ---- What the user does ----
    void chooseConnection(const std::optional<QString> &id);
    void chooseAccount(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void choosePaymentStatus(const QString &status);

protected:
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void fillChoices() override;
    void refreshTotals() override;

private:
    SalesFamily &m_sales;
    QComboBox *m_connection = nullptr;
    QComboBox *m_account = nullptr;
    QComboBox *m_paymentStatus = nullptr;
    QComboBox *m_warehouse = nullptr;
    PanelTextField *m_externalId = nullptr;
    PanelTextField *m_orderNo = nullptr;
    QLabel *m_total = nullptr;
};

} // namespace korvane
