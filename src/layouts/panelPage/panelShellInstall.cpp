// Every entry screen and shell dialog of the workspace. The screens come from the areas' module
// lists (moduleDescription.h), each under its identity (panelModuleScreenIdentity); keys whose
// screen is not registered show the empty state.
#include "layouts/panelPage/panelShell.h"

#include "cli/panelCli/financeModules.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/peopleModules.h"
#include "cli/panelCli/salesModules.h"
#include "cli/panelCli/stockModules.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/workspaceModules.h"
#include "cli/registry/controllerRegistry.h"

#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"
#include "layouts/panelPage/professional/professionalDashboard.h"
#include "layouts/panelPage/professional/professionalFrame.h"
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/simpleActionChooser.h"
#include "layouts/panelPage/simpleHome.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Puts each screen of an area's list into the table, under the identity its description names;
// `familyOf` is the area's family in the workspace (the core for the workspace's own screens).
template <auto familyOf>
struct ScreenAdder
{
    std::vector<std::pair<QString, PanelModuleScreenFactory>> &table;

    template <typename Screen, typename State = void, typename Load = std::nullptr_t>
    void module(const ModuleDescriptor &entry, Load = nullptr)
    {
        if constexpr (!std::is_void_v<Screen>) {
            using Family = std::remove_reference_t<decltype((std::declval<PanelController &>().*familyOf)())>;
            const QString identity = QString::fromLatin1(entry.screen);
            // Keys that share a screen ("karzarar" and "nakit", the digital tools) share its row.
            for (const auto &row : table)
                if (row.first == identity)
                    return;
            table.emplace_back(identity, [](const PanelModuleScreenContext &context, QWidget *parent) {
                return makeModuleScreen<Screen, Family>(context.workspace.core(), (context.workspace.*familyOf)(),
                                                        context.entry, parent);
            });
        }
    }
};

// The home of a frame, made from the core and the sales family.
template <typename Screen>
PanelModuleScreenFactory homeScreen()
{
    return [](const PanelModuleScreenContext &context, QWidget *parent) -> QWidget * {
        return new Screen(context.workspace.core(), context.workspace.sales(), parent);
    };
}

// The workspace the page registered; none while no one is signed in.
PanelController *registeredWorkspace() { return ControllerRegistry::instance().find<PanelController>(); }

} // namespace

std::vector<std::pair<QString, PanelModuleScreenFactory>> panelModuleScreenTable()
{
    // The frames' homes, then one row per entry screen of the areas' lists.
    std::vector<std::pair<QString, PanelModuleScreenFactory>> table{
        {"simple.DashboardModule", homeScreen<simple::DashboardModule>()},
        {"professional.DashboardModule", homeScreen<professional::DashboardModule>()},
    };
    describeWorkspaceModules(ScreenAdder<&PanelController::core>{table});
    describeFinanceModules(ScreenAdder<&PanelController::finance>{table});
    describeSalesModules(ScreenAdder<&PanelController::sales>{table});
    describeStockModules(ScreenAdder<&PanelController::stock>{table});
    describePeopleModules(ScreenAdder<&PanelController::people>{table});
    return table;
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
