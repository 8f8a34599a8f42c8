// Every entry screen and shell dialog of the workspace, listed in one place. A screen is
// registered under its identity (panelModuleScreenIdentity); keys whose screen is not listed
// here show the empty state.
#include "layouts/panelPage/panelShell.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/registry/controllerRegistry.h"

#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"
#include "layouts/panelPage/modules/finance/accountingModule.h"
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

// A screen of the workspace's own (the help centre, the digital tools): made from the core, and
// from the catalogue entry where its constructor takes one.
template <typename Screen>
PanelModuleScreenFactory coreScreen()
{
    return [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
        WorkspaceCore &core = context.workspace.core();
        if constexpr (std::is_constructible_v<Screen, WorkspaceCore &, const Json &, QWidget *>)
            return new Screen(core, context.entry, parent);
        else
            return new Screen(core, parent);
    };
}

// A screen of a business area: made from the core and the area's family (`family` names it in the
// workspace), and from the catalogue entry where its constructor takes one.
template <typename Screen, auto family>
PanelModuleScreenFactory familyScreen()
{
    return [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
        WorkspaceCore &core = context.workspace.core();
        auto &parts = (context.workspace.*family)();
        if constexpr (std::is_constructible_v<Screen, WorkspaceCore &, decltype(parts), const Json &, QWidget *>)
            return new Screen(core, parts, context.entry, parent);
        else
            return new Screen(core, parts, parent);
    };
}

// The workspace the page registered; none while no one is signed in.
PanelController *registeredWorkspace() { return ControllerRegistry::instance().find<PanelController>(); }

} // namespace

std::vector<std::pair<QString, PanelModuleScreenFactory>> panelModuleScreenTable()
{
    // One row per entry screen, under the identity the module's description names.
    return {
        {"simple.DashboardModule", familyScreen<simple::DashboardModule, &PanelController::sales>()},
        {"AccountingModule", familyScreen<AccountingModule, &PanelController::finance>()},
        {"AccountModule", familyScreen<AccountModule, &PanelController::finance>()},
        {"HelpCenterModule", coreScreen<HelpCenterModule>()},
        {"professional.DashboardModule", familyScreen<professional::DashboardModule, &PanelController::sales>()},
        {"DigitalToolModule", coreScreen<DigitalToolModule>()},
        {"PurchaseAccountingModule", familyScreen<PurchaseAccountingModule, &PanelController::finance>()},
        {"ChequeBillModule", familyScreen<ChequeBillModule, &PanelController::finance>()},
        {"SupportTicketModule", familyScreen<SupportTicketModule, &PanelController::people>()},
        {"MigrationModule", familyScreen<MigrationModule, &PanelController::people>()},
        {"InvoiceModule", familyScreen<InvoiceModule, &PanelController::sales>()},
        {"StockModule", familyScreen<StockModule, &PanelController::stock>()},
        {"WarehouseModule", familyScreen<WarehouseModule, &PanelController::stock>()},
        {"DespatchModule", familyScreen<DespatchModule, &PanelController::sales>()},
        {"ProductionModule", familyScreen<ProductionModule, &PanelController::stock>()},
        {"MaterialUsageModule", familyScreen<MaterialUsageModule, &PanelController::stock>()},
        {"QualityModule", familyScreen<QualityModule, &PanelController::stock>()},
        {"LogisticsModule", familyScreen<LogisticsModule, &PanelController::stock>()},
        {"FieldServiceModule", familyScreen<FieldServiceModule, &PanelController::stock>()},
        {"SubcontractModule", familyScreen<SubcontractModule, &PanelController::stock>()},
        {"HandheldModule", familyScreen<HandheldModule, &PanelController::stock>()},
        {"ProfessionalReceiptModule", familyScreen<ProfessionalReceiptModule, &PanelController::sales>()},
        {"ReconciliationModule", familyScreen<ReconciliationModule, &PanelController::sales>()},
        {"QuoteModule", familyScreen<QuoteModule, &PanelController::sales>()},
        {"B2bModule", familyScreen<B2bModule, &PanelController::sales>()},
        {"CreditModule", familyScreen<CreditModule, &PanelController::sales>()},
        {"IntegrationModule", familyScreen<IntegrationModule, &PanelController::sales>()},
        {"PosModule", familyScreen<PosModule, &PanelController::sales>()},
        {"MarketplaceModule", familyScreen<MarketplaceModule, &PanelController::sales>()},
        {"FinancialReportsModule", familyScreen<FinancialReportsModule, &PanelController::finance>()},
        {"CostAnalysisModule", familyScreen<CostAnalysisModule, &PanelController::finance>()},
        {"BranchManagementModule", familyScreen<BranchManagementModule, &PanelController::people>()},
        {"AuditLogModule", familyScreen<AuditLogModule, &PanelController::people>()},
        {"CompanySettingsModule", familyScreen<CompanySettingsModule, &PanelController::people>()},
        {"HrPdksModule", familyScreen<HrPdksModule, &PanelController::people>()},
        {"MemberModule", familyScreen<MemberModule, &PanelController::people>()},
        {"BackupModule", familyScreen<BackupModule, &PanelController::people>()},
        {"BankingModule", familyScreen<BankingModule, &PanelController::finance>()},
        {"VirtualPosModule", familyScreen<VirtualPosModule, &PanelController::finance>()},
        {"NotificationsModule", familyScreen<NotificationsModule, &PanelController::people>()},
        {"HrFinanceModule", familyScreen<HrFinanceModule, &PanelController::people>()},
        {"HrCommissionModule", familyScreen<HrCommissionModule, &PanelController::people>()},
    };
}

void installPanelShell(PanelShell &shell)
{
    for (auto &[identity, factory] : panelModuleScreenTable())
        shell.screens.setFactory(identity, std::move(factory));
    // The dialogs below open for the registered workspace; without one nothing opens.
    shell.hooks.showKeyboardShortcutsDialog = [](QWidget *context) { showKeyboardShortcutsDialog(context); };
    shell.hooks.showQuickCommandDialog = [](QWidget *context) -> QCoro::Task<void> {
        if (PanelController *workspace = registeredWorkspace())
            co_await showQuickCommandDialog(workspace->core(), context);
    };
    shell.hooks.showSimpleActionChooser = [](QWidget *context) { showSimpleActionChooser(context); };
    shell.hooks.professionalFrame = &makeProfessionalFrame;
    shell.hooks.showDashboardCustomizationDialog = [](QWidget *context) -> QCoro::Task<void> {
        if (PanelController *workspace = registeredWorkspace())
            co_await showDashboardCustomizationDialog(workspace->core(), context);
    };
    CreateDialogRegistry::registerDialog(CreateDialogKind::Account, [](QWidget *context) {
        if (PanelController *workspace = registeredWorkspace())
            AccountCreateDialog::openFor(workspace->core(), context);
    });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Invoice, [](QWidget *context) {
        if (PanelController *workspace = registeredWorkspace())
            InvoiceCreateDialog::openFor(workspace->core(), workspace->sales(), context);
    });
    installAccountStatementView();
    AccountFinanceExtensions::instance().openCashMovement = &AccountCashMovementDialog::ask;
    CreateDialogRegistry::registerDialog(CreateDialogKind::StockMovement, [](QWidget *context) {
        if (PanelController *workspace = registeredWorkspace())
            StockMovementDialog::openFor(workspace->core(), context, {}, /*closesOnOutsideClick=*/false);
    });
    CreateDialogRegistry::registerDialog(CreateDialogKind::Product, [](QWidget *context) {
        if (PanelController *workspace = registeredWorkspace())
            ProductCreateDialog::openFor(workspace->core(), context);
    });
}

} // namespace korvane
