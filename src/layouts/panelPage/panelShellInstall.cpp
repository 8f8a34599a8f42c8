// Every entry screen and shell dialog of the workspace, listed in one place. A screen is
// registered under its identity (panelModuleScreenIdentity); keys whose screen is not listed
// here show the empty state.
#include "layouts/panelPage/panelShell.h"

#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"
#include "layouts/panelPage/modules/finance/accountingModule.h"
#include "layouts/panelPage/modules/finance/accountingPeriodView.h"
#include "layouts/panelPage/modules/finance/accountStatementView.h"
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"
#include "layouts/panelPage/modules/finance/financialReportsModule.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingModule.h"
#include "layouts/panelPage/modules/finance/chequeBillModule.h"
#include "layouts/panelPage/modules/finance/bankingModule.h"
#include "layouts/panelPage/modules/finance/virtualPosModule.h"
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"
#include "layouts/panelPage/modules/sales/invoiceModule.h"
#include "layouts/panelPage/modules/stock/stockModule.h"
#include "layouts/panelPage/modules/stock/warehouseModule.h"
#include "layouts/panelPage/modules/sales/despatchModule.h"
#include "layouts/panelPage/modules/stock/productionModule.h"
#include "layouts/panelPage/modules/stock/materialUsageModule.h"
#include "layouts/panelPage/modules/stock/qualityModule.h"
#include "layouts/panelPage/modules/stock/logisticsModule.h"
#include "layouts/panelPage/modules/stock/fieldServiceModule.h"
#include "layouts/panelPage/modules/stock/subcontractModule.h"
#include "layouts/panelPage/modules/stock/handheldModule.h"
#include "layouts/panelPage/modules/sales/professionalReceiptModule.h"
#include "layouts/panelPage/modules/sales/reconciliationModule.h"
#include "layouts/panelPage/modules/sales/quoteModule.h"
#include "layouts/panelPage/modules/sales/b2bModule.h"
#include "layouts/panelPage/modules/sales/creditModule.h"
#include "layouts/panelPage/modules/sales/integrationModule.h"
#include "layouts/panelPage/modules/sales/posModule.h"
#include "layouts/panelPage/modules/sales/marketplaceModule.h"
#include "layouts/panelPage/modules/people/branchModule.h"
#include "layouts/panelPage/modules/people/companySettingsModule.h"
#include "layouts/panelPage/modules/people/auditLogModule.h"
#include "layouts/panelPage/modules/people/hrPdksModule.h"
#include "layouts/panelPage/modules/people/memberModule.h"
#include "layouts/panelPage/modules/people/backupModule.h"
#include "layouts/panelPage/modules/people/notificationsModule.h"
#include "layouts/panelPage/modules/people/migrationModule.h"
#include "layouts/panelPage/modules/people/supportTicketModule.h"
#include "layouts/panelPage/modules/people/hrFinanceModule.h"
#include "layouts/panelPage/modules/finance/costAnalysisModule.h"
#include "layouts/panelPage/modules/workspace/digitalToolsModule.h"
#include "layouts/panelPage/professional/professionalDashboard.h"
#include "layouts/panelPage/professional/professionalFrame.h"
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"
#include "layouts/panelPage/modules/workspace/helpCenterModule.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/simpleActionChooser.h"
#include "layouts/panelPage/simpleHome.h"

namespace korvane {

void installPanelShell(PanelShell &shell)
{
    shell.screens.setFactory(QStringLiteral("simple.DashboardModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new simple::DashboardModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("AccountingModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new AccountingModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("AccountModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new AccountModule(context.controller, context.entry, parent);
                             });
    shell.screens.setFactory(QStringLiteral("HelpCenterModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new HelpCenterModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("professional.DashboardModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new professional::DashboardModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("DigitalToolModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new DigitalToolModule(context.controller, context.entry, parent);
                             });
    shell.hooks.showKeyboardShortcutsDialog = [](QWidget *context) { showKeyboardShortcutsDialog(context); };
    shell.hooks.showQuickCommandDialog = [](QWidget *context) { return showQuickCommandDialog(context); };
    shell.hooks.showSimpleActionChooser = [](QWidget *context) { showSimpleActionChooser(context); };
    shell.hooks.professionalFrame = &makeProfessionalFrame;
    shell.hooks.showDashboardCustomizationDialog = [](QWidget *context) {
        return showDashboardCustomizationDialog(context);
    };
    CreateDialogRegistry::registerDialog(CreateDialogKind::Account,
                                         [](QWidget *context) { AccountCreateDialog::openFor(context); });
    shell.screens.setFactory(QStringLiteral("PurchaseAccountingModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new PurchaseAccountingModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("ChequeBillModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new ChequeBillModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("SupportTicketModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new SupportTicketModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("MigrationModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new MigrationModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("InvoiceModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new InvoiceModule(context.controller, parent);
                             });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Invoice,
                                         [](QWidget *context) { InvoiceCreateDialog::openFor(context); });
    shell.screens.setFactory(QStringLiteral("StockModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new StockModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("WarehouseModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new WarehouseModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("DespatchModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new DespatchModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("ProductionModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new ProductionModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("MaterialUsageModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new MaterialUsageModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("QualityModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new QualityModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("LogisticsModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new LogisticsModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("FieldServiceModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new FieldServiceModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("SubcontractModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new SubcontractModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("HandheldModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new HandheldModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("ProfessionalReceiptModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new ProfessionalReceiptModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("ReconciliationModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new ReconciliationModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("QuoteModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new QuoteModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("B2bModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new B2bModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("CreditModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new CreditModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("IntegrationModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new IntegrationModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("PosModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new PosModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("MarketplaceModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new MarketplaceModule(context.controller, parent);
                             });
    AccountingModule::setPeriodViewFactory([](PanelController &controller, TextPrompter &prompter, QWidget *parent) {
        return new AccountingPeriodView(controller, prompter, parent);
    });
    shell.screens.setFactory(QStringLiteral("FinancialReportsModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new FinancialReportsModule(context.controller, parent);
                             });
    installAccountStatementView();
    AccountFinanceExtensions::instance().openCashMovement = &AccountCashMovementDialog::ask;
    shell.screens.setFactory(QStringLiteral("CostAnalysisModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new CostAnalysisModule(context.controller, parent);
                             });
    CreateDialogRegistry::registerDialog(CreateDialogKind::StockMovement, [](QWidget *context) {
        StockMovementDialog::openFor(context, {}, /*closesOnOutsideClick=*/false);
    });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Product,
                                         [](QWidget *context) { ProductCreateDialog::openFor(context); });
    shell.screens.setFactory(QStringLiteral("BranchManagementModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new BranchManagementModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("AuditLogModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new AuditLogModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("CompanySettingsModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new CompanySettingsModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("HrPdksModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new HrPdksModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("MemberModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new MemberModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("BackupModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new BackupModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("BankingModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new BankingModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("VirtualPosModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new VirtualPosModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("NotificationsModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new NotificationsModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("HrFinanceModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new HrFinanceModule(context.controller, parent);
                             });
    shell.screens.setFactory(QStringLiteral("HrCommissionModule"),
                             [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
                                 return new HrCommissionModule(context.controller, parent);
                             });
}

} // namespace korvane
