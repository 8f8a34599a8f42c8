#include "layouts/panelPage/panelModuleIdentity.h"

#include <QHash>
#include <QStringList>

namespace korvane {

QString panelModuleScreenIdentity(const QString &key, PanelFrameKind frame)
{
    if (key == QLatin1String("dashboard"))
        return frame == PanelFrameKind::simple ? QStringLiteral("simple.DashboardModule")
                                               : QStringLiteral("professional.DashboardModule");
    static const QHash<QString, QString> screens = {
        {QStringLiteral("yardim"), QStringLiteral("HelpCenterModule")},
        {QStringLiteral("destek"), QStringLiteral("SupportTicketModule")},
        {QStringLiteral("aktarim"), QStringLiteral("MigrationModule")},
        {QStringLiteral("teklif"), QStringLiteral("QuoteModule")},
        {QStringLiteral("pos"), QStringLiteral("PosModule")},
        {QStringLiteral("pazaryeri"), QStringLiteral("MarketplaceModule")},
        {QStringLiteral("b2b"), QStringLiteral("B2bModule")},
        {QStringLiteral("fatura"), QStringLiteral("InvoiceModule")},
        {QStringLiteral("irsaliye"), QStringLiteral("DespatchModule")},
        {QStringLiteral("smm"), QStringLiteral("ProfessionalReceiptModule")},
        {QStringLiteral("mutabakat"), QStringLiteral("ReconciliationModule")},
        {QStringLiteral("muhasebe"), QStringLiteral("AccountingModule")},
        {QStringLiteral("alis"), QStringLiteral("PurchaseAccountingModule")},
        {QStringLiteral("karzarar"), QStringLiteral("FinancialReportsModule")},
        {QStringLiteral("nakit"), QStringLiteral("FinancialReportsModule")},
        {QStringLiteral("maliyet"), QStringLiteral("CostAnalysisModule")},
        {QStringLiteral("isemri"), QStringLiteral("ProductionModule")},
        {QStringLiteral("fire"), QStringLiteral("MaterialUsageModule")},
        {QStringLiteral("fason"), QStringLiteral("SubcontractModule")},
        {QStringLiteral("kalite"), QStringLiteral("QualityModule")},
        {QStringLiteral("stok"), QStringLiteral("StockModule")},
        {QStringLiteral("cari"), QStringLiteral("AccountModule")},
        {QStringLiteral("sevkiyat"), QStringLiteral("LogisticsModule")},
        {QStringLiteral("saha"), QStringLiteral("FieldServiceModule")},
        {QStringLiteral("barkod"), QStringLiteral("HandheldModule")},
        {QStringLiteral("pdks"), QStringLiteral("HrPdksModule")},
        {QStringLiteral("avans"), QStringLiteral("HrFinanceModule")},
        {QStringLiteral("prim"), QStringLiteral("HrCommissionModule")},
        {QStringLiteral("banka"), QStringLiteral("BankingModule")},
        {QStringLiteral("ceksenet"), QStringLiteral("ChequeBillModule")},
        {QStringLiteral("sms"), QStringLiteral("NotificationsModule")},
        {QStringLiteral("odeme"), QStringLiteral("VirtualPosModule")},
        {QStringLiteral("yedek"), QStringLiteral("BackupModule")},
        {QStringLiteral("log"), QStringLiteral("AuditLogModule")},
        {QStringLiteral("depo"), QStringLiteral("WarehouseModule")},
        {QStringLiteral("firma"), QStringLiteral("CompanySettingsModule")},
        {QStringLiteral("sube"), QStringLiteral("BranchManagementModule")},
        {QStringLiteral("personel"), QStringLiteral("MemberModule")},
        {QStringLiteral("api"), QStringLiteral("IntegrationModule")},
        {QStringLiteral("kontor"), QStringLiteral("CreditModule")},
        {QStringLiteral("subcheck"), QStringLiteral("DigitalToolModule")},
        {QStringLiteral("subqr"), QStringLiteral("DigitalToolModule")},
        {QStringLiteral("subspeed"), QStringLiteral("DigitalToolModule")},
    };
    return screens.value(key);
}

bool panelModuleOpensWithoutCompany(const QString &key)
{
    static const QStringList keys = {QStringLiteral("dashboard"), QStringLiteral("yardim"), QStringLiteral("destek"),
                                     QStringLiteral("subcheck"),  QStringLiteral("subqr"),  QStringLiteral("subspeed")};
    return keys.contains(key);
}

} // namespace korvane
