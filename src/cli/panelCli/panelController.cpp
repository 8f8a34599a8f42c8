#include "cli/panelCli/panelController.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/registry/controllerRegistry.h"

namespace korvane {

void registerModuleAreas()
{
    static const bool registered = [] {
        registerWorkspaceModules();
        registerFinanceModules();
        registerSalesModules();
        registerStockModules();
        registerPeopleModules();
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// The core reads the catalogue when it is made, so the areas register first.
std::unique_ptr<WorkspaceCore> madeCore(ApiController &api, Navigator &navigator, Notifier &notifier,
                                        Confirmer &confirmer)
{
    registerModuleAreas();
    return std::make_unique<WorkspaceCore>(api, navigator, notifier, confirmer);
}

} // namespace

PanelController::PanelController(ApiController &api, Navigator &navigator, Notifier &notifier, Confirmer &confirmer,
                                 QObject *parent)
    : PanelController(madeCore(api, navigator, notifier, confirmer), parent)
{}

PanelController::PanelController(std::unique_ptr<WorkspaceCore> core, QObject *parent)
    : QObject(parent), m_core((registerModuleAreas(), std::move(core))),
      m_finance(std::make_unique<FinanceFamily>(*m_core)), m_sales(std::make_unique<SalesFamily>(*m_core)),
      m_stock(std::make_unique<StockFamily>(*m_core)), m_people(std::make_unique<PeopleFamily>(*m_core))
{
    // A core made before the areas registered holds an empty catalogue.
    if (m_core->moduleCatalog.empty())
        qWarning("The workspace's core was made before the areas registered their modules");
    installWorkspaceModuleLoaders(*m_core);
    // Signing out ends the workspace: it leaves the registry, which may delete it.
    connect(m_core.get(), &WorkspaceCore::signedOut, this, [this] {
        ControllerRegistry &registry = ControllerRegistry::instance();
        if (registry.find<PanelController>() == this)
            registry.remove<PanelController>();
    });
}

// Made after the core, the families go before it.
PanelController::~PanelController() = default;

void PanelController::onInit() { m_core->onInit(); }

void PanelController::onClose() { m_core->onClose(); }

} // namespace korvane
