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

#include <QPointer>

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

// The homes of the frames, made from the core and the sales family; the simple one's start tile
// opens the chooser.
QWidget *simpleHome(const PanelModuleScreenContext &context, QWidget *parent)
{
    return new simple::DashboardModule(context.workspace.core(), context.workspace.sales(),
                                       context.openSimpleActionChooser, parent);
}

QWidget *professionalHome(const PanelModuleScreenContext &context, QWidget *parent)
{
    return new professional::DashboardModule(context.workspace.core(), context.workspace.sales(), parent);
}

} // namespace

std::vector<std::pair<QString, PanelModuleScreenFactory>> panelModuleScreenTable()
{
    // The frames' homes, then one row per entry screen of the areas' lists.
    std::vector<std::pair<QString, PanelModuleScreenFactory>> table{
        {"simple.DashboardModule", &simpleHome},
        {"professional.DashboardModule", &professionalHome},
    };
    describeWorkspaceModules(ScreenAdder<&PanelController::core>{table});
    describeFinanceModules(ScreenAdder<&PanelController::finance>{table});
    describeSalesModules(ScreenAdder<&PanelController::sales>{table});
    describeStockModules(ScreenAdder<&PanelController::stock>{table});
    describePeopleModules(ScreenAdder<&PanelController::people>{table});
    return table;
}

void installPanelScreens(PanelModuleScreens &screens)
{
    for (auto &[identity, factory] : panelModuleScreenTable())
        screens.setFactory(identity, std::move(factory));
}

PanelShell panelShellFor(PanelController &workspace)
{
    PanelShell shell;
    installPanelScreens(shell.screens);
    // The dialogs below open for the page's workspace; once it has gone nothing opens.
    const QPointer<PanelController> alive(&workspace);
    auto &dialogs = shell.createDialogs;
    dialogs.registerDialog(CreateDialogKind::Account, [alive](QWidget *context) {
        if (alive)
            AccountCreateDialog::openFor(alive->core(), context);
    });
    dialogs.registerDialog(CreateDialogKind::Invoice, [alive](QWidget *context) {
        if (alive)
            InvoiceCreateDialog::openFor(alive->core(), alive->sales(), context);
    });
    dialogs.registerDialog(CreateDialogKind::StockMovement, [alive](QWidget *context) {
        if (alive)
            StockMovementDialog::openFor(alive->core(), context, {}, /*closesOnOutsideClick=*/false);
    });
    dialogs.registerDialog(CreateDialogKind::Product, [alive](QWidget *context) {
        if (alive)
            ProductCreateDialog::openFor(alive->core(), context);
    });
    shell.hooks.showKeyboardShortcutsDialog = [](QWidget *context) { showKeyboardShortcutsDialog(context); };
    shell.hooks.showQuickCommandDialog = [alive](QWidget *context) -> QCoro::Task<void> {
        if (alive)
            co_await showQuickCommandDialog(alive->core(), context);
    };
    shell.hooks.showSimpleActionChooser = [alive, open = dialogs.opener()](QWidget *context) {
        if (alive)
            openSimpleActionChooser(alive->core(), open, context);
    };
    shell.hooks.professionalFrame = &makeProfessionalFrame;
    shell.hooks.showDashboardCustomizationDialog = [alive](QWidget *context) -> QCoro::Task<void> {
        if (alive)
            co_await showDashboardCustomizationDialog(alive->core(), context);
    };
    return shell;
}

} // namespace korvane
