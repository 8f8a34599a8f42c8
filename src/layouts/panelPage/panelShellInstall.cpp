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

#include <type_traits>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// A module screen made from the controller, and from the catalogue entry where its constructor
// takes one (the current accounts, the digital tools).
template <typename Screen>
PanelModuleScreenFactory screenOf()
{
    return [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
        if constexpr (std::is_constructible_v<Screen, PanelController &, const Json &, QWidget *>)
            return new Screen(context.controller, context.entry, parent);
        else
            return new Screen(context.controller, parent);
    };
}

} // namespace

std::vector<std::pair<QString, PanelModuleScreenFactory>> panelModuleScreenTable()
{
    // One row per entry screen, under the identity the module's description names.
    return {
        {"simple.DashboardModule", screenOf<simple::DashboardModule>()},
        {"AccountingModule", screenOf<AccountingModule>()},
        {"AccountModule", screenOf<AccountModule>()},
        {"HelpCenterModule", screenOf<HelpCenterModule>()},
        {"professional.DashboardModule", screenOf<professional::DashboardModule>()},
        {"DigitalToolModule", screenOf<DigitalToolModule>()},
        {"PurchaseAccountingModule", screenOf<PurchaseAccountingModule>()},
        {"ChequeBillModule", screenOf<ChequeBillModule>()},
        {"SupportTicketModule", screenOf<SupportTicketModule>()},
        {"MigrationModule", screenOf<MigrationModule>()},
        {"InvoiceModule", screenOf<InvoiceModule>()},
        {"StockModule", screenOf<StockModule>()},
        {"WarehouseModule", screenOf<WarehouseModule>()},
        {"DespatchModule", screenOf<DespatchModule>()},
        {"ProductionModule", screenOf<ProductionModule>()},
        {"MaterialUsageModule", screenOf<MaterialUsageModule>()},
        {"QualityModule", screenOf<QualityModule>()},
        {"LogisticsModule", screenOf<LogisticsModule>()},
        {"FieldServiceModule", screenOf<FieldServiceModule>()},
        {"SubcontractModule", screenOf<SubcontractModule>()},
        {"HandheldModule", screenOf<HandheldModule>()},
        {"ProfessionalReceiptModule", screenOf<ProfessionalReceiptModule>()},
        {"ReconciliationModule", screenOf<ReconciliationModule>()},
        {"QuoteModule", screenOf<QuoteModule>()},
        {"B2bModule", screenOf<B2bModule>()},
        {"CreditModule", screenOf<CreditModule>()},
        {"IntegrationModule", screenOf<IntegrationModule>()},
        {"PosModule", screenOf<PosModule>()},
        {"MarketplaceModule", screenOf<MarketplaceModule>()},
        {"FinancialReportsModule", screenOf<FinancialReportsModule>()},
        {"CostAnalysisModule", screenOf<CostAnalysisModule>()},
        {"BranchManagementModule", screenOf<BranchManagementModule>()},
        {"AuditLogModule", screenOf<AuditLogModule>()},
        {"CompanySettingsModule", screenOf<CompanySettingsModule>()},
        {"HrPdksModule", screenOf<HrPdksModule>()},
        {"MemberModule", screenOf<MemberModule>()},
        {"BackupModule", screenOf<BackupModule>()},
        {"BankingModule", screenOf<BankingModule>()},
        {"VirtualPosModule", screenOf<VirtualPosModule>()},
        {"NotificationsModule", screenOf<NotificationsModule>()},
        {"HrFinanceModule", screenOf<HrFinanceModule>()},
        {"HrCommissionModule", screenOf<HrCommissionModule>()},
    };
}

void installPanelShell(PanelShell &shell)
{
    for (auto &[identity, factory] : panelModuleScreenTable())
        shell.screens.setFactory(identity, std::move(factory));
    shell.hooks.showKeyboardShortcutsDialog = [](QWidget *context) { showKeyboardShortcutsDialog(context); };
    shell.hooks.showQuickCommandDialog = [](QWidget *context) { return showQuickCommandDialog(context); };
    shell.hooks.showSimpleActionChooser = [](QWidget *context) { showSimpleActionChooser(context); };
    shell.hooks.professionalFrame = &makeProfessionalFrame;
    shell.hooks.showDashboardCustomizationDialog = [](QWidget *context) {
        return showDashboardCustomizationDialog(context);
    };
    CreateDialogRegistry::registerDialog(CreateDialogKind::Account,
                                         [](QWidget *context) { AccountCreateDialog::openFor(context); });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Invoice,
                                         [](QWidget *context) { InvoiceCreateDialog::openFor(context); });
    AccountingModule::setPeriodViewFactory([](PanelController &controller, TextPrompter &prompter, QWidget *parent) {
        return new AccountingPeriodView(controller, prompter, parent);
    });
    installAccountStatementView();
    AccountFinanceExtensions::instance().openCashMovement = &AccountCashMovementDialog::ask;
    CreateDialogRegistry::registerDialog(CreateDialogKind::StockMovement, [](QWidget *context) {
        StockMovementDialog::openFor(context, {}, /*closesOnOutsideClick=*/false);
    });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Product,
                                         [](QWidget *context) { ProductCreateDialog::openFor(context); });
}

} // namespace korvane
