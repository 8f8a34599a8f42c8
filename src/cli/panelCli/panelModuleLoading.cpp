// Opening a module and loading what its screen needs. Every module key has at most one loader
// in the controller's table: the core serves its own modules here, each business family puts
// its modules' loaders in from its own file.
#include "cli/panelCli/panelController.h"

#include "cli/panelCli/panelCatalog.h"
#include "components/panelComponent/uxFoundationHelpers.h"
#include "core/taskGroup.h"
#include "core/urlOpener.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");
const QString kSupport = QStringLiteral("destek");

QCoro::Task<void> nothingToRead() { co_return; }

QString keyOf(const Json &entry) { return toQString(jsonText(jsonMember(entry, "key"))); }

} // namespace

QString PanelController::activeModuleImpactText() const { return moduleImpactText(activeModuleKey.get()); }

QCoro::Task<void> PanelController::selectModule(Json entry)
{
    if (!canAccessModule(entry)) {
        showMessage(QStringLiteral("Yetkiniz Bulunmuyor"),
                    QStringLiteral("Bu modülü görüntülemek için gerekli erişim yetkiniz bulunmuyor."));
        co_return;
    }
    if (jsonMember(entry, "live") != Json(true)) {
        showNextVersionPopup(entry);
        co_return;
    }
    const QPointer<PanelController> self(this);
    const QString key = keyOf(entry);
    // The banner belongs to the module it was made in; opening the same module again keeps it.
    if (activeModuleKey.get() != key)
        clearLastOperationSummary();
    activeModuleKey.set(key);
    co_await rememberRecentModule(key);
    if (!self)
        co_return;
    co_await loadActiveModule();
}

QCoro::Task<void> PanelController::openModuleByKey(QString key)
{
    std::optional<Json> entry = moduleByKey(key);
    if (!entry)
        co_return;
    co_await selectModule(std::move(*entry));
}

QCoro::Task<void> PanelController::loadActiveModule()
{
    const QPointer<PanelController> self(this);
    if (currentCompanyId().isEmpty()) {
        // Without a company only the screens that need none stay open, and only the support
        // tickets (not bound to a company) are read.
        if (!moduleOpensWithoutCompany(activeModuleKey.get()))
            activeModuleKey.set(kDashboard);
        moduleLoading.set(true);
        if (activeModuleKey.get() == kSupport)
            co_await loadSupportTickets();
        if (!self)
            co_return;
        moduleLoading.set(false);
        co_return;
    }

    moduleLoading.set(true);
    if (const ModuleLoader *loader = moduleLoaderFor(activeModuleKey.get()))
        co_await (*loader)();
    if (!self)
        co_return;
    // Loaders report their own failures; the module stays open either way.
    moduleLoading.set(false);
}

void PanelController::registerCoreModuleLoaders()
{
    registerModuleLoader(kDashboard, [this] { return loadDashboard(); });
    registerModuleLoader(QStringLiteral("yardim"), [this]() -> QCoro::Task<void> {
        if (hasPermission(QStringLiteral("accounting.report.read")))
            return runPilotConsistencyChecks(true);
        return nothingToRead();
    });
    registerModuleLoader(QStringLiteral("cari"), [this] { return loadAccounts(); });
    registerModuleLoader(QStringLiteral("stok"), [this] { return loadStockModule(); });
    registerModuleLoader(QStringLiteral("depo"), [this] { return loadWarehouseModule(); });
    registerModuleLoader(QStringLiteral("firma"), [this] { return loadCompanyDetail(); });
    registerModuleLoader(QStringLiteral("sube"), [this] { return loadBranches(); });
}

QString PanelController::checkedStockTab(const QString &tab, bool productRead, bool stockRead, bool bomRead)
{
    if (tab == QLatin1String("products") && productRead)
        return tab;
    if (tab == QLatin1String("recipes") && productRead && bomRead)
        return tab;
    if ((tab == QLatin1String("balances") || tab == QLatin1String("movements")) && stockRead)
        return tab;
    return productRead ? QStringLiteral("products") : QStringLiteral("balances");
}

QCoro::Task<void> PanelController::loadStockModule()
{
    const bool productRead = hasPermission(QStringLiteral("inventory.product.read"));
    const bool stockRead = hasPermission(QStringLiteral("inventory.stock.read"));
    stockTab.set(checkedStockTab(stockTab.get(), productRead, stockRead,
                                 hasPermission(QStringLiteral("inventory.bom.read"))));
    // In turn: the recipes tab reads its own data, the rest comes from here.
    std::vector<std::function<QCoro::Task<void>()>> steps;
    if (productRead)
        steps.emplace_back([this] { return loadProducts(); });
    if (stockRead) {
        steps.emplace_back([this] { return loadStockBalances(); });
        steps.emplace_back([this] { return loadStockMovements(); });
        steps.emplace_back([this] { return loadWarehouses(); });
    }
    co_await awaitInTurn(QPointer<QObject>(this), std::move(steps));
}

QCoro::Task<void> PanelController::loadWarehouseModule()
{
    std::vector<std::function<QCoro::Task<void>()>> steps;
    steps.emplace_back([this] { return loadWarehouses(); });
    if (hasPermission(QStringLiteral("inventory.product.read")))
        steps.emplace_back([this] { return loadProducts(); });
    if (hasPermission(QStringLiteral("inventory.stock.read")))
        steps.emplace_back([this] { return loadStockBalances(); });
    if (hasPermission(QStringLiteral("branch.read")))
        steps.emplace_back([this] { return loadBranches(); });
    co_await awaitInTurn(QPointer<QObject>(this), std::move(steps));
}

QString PanelController::nextVersionPopupTitle(const Json &entry)
{
    const Json &title = jsonMember(entry, "title");
    return title.is_null() ? QStringLiteral("Korvane Modülü") : toQString(jsonText(title));
}

QString PanelController::nextVersionPopupMessage(const Json &entry)
{
    const Json &version = jsonMember(entry, "version");
    const QString planned = version.is_null() ? QStringLiteral("Korvane V2.0.0") : toQString(jsonText(version));
    return QStringLiteral("Bu özellik henüz Korvane uygulamasında kullanıma açılmadı. Hazır olmayan bir ekran sahte "
                          "veriyle gösterilmez.\n\nPlanlanan sürüm: ")
           + planned;
}

void PanelController::showNextVersionPopup(const Json &entry)
{
    Q_EMIT nextVersionPopupRequested(nextVersionPopupTitle(entry), nextVersionPopupMessage(entry));
}

void PanelController::setUrlOpener(UrlOpener &opener) { m_urlOpener = &opener; }

void PanelController::openDigitalTool(const QString &address)
{
    // Only the tool addresses fixed in the catalogue leave for the browser: whatever a screen
    // passes, nothing else (another host, a local file, a custom scheme) is handed over.
    bool known = false;
    for (const Json &entry : moduleCatalog) {
        const Json &toolUrl = jsonMember(entry, "toolUrl");
        if (toolUrl.is_string() && toQString(toolUrl.get<std::string>()) == address)
            known = true;
    }
    const QUrl url(address, QUrl::StrictMode);
    const bool opened = known && url.isValid() && m_urlOpener && m_urlOpener->openUrl(url);
    if (!opened)
        showMessage(QStringLiteral("Korvane"), QStringLiteral("Dijital araç açılamadı: ") + address);
}

} // namespace korvane
