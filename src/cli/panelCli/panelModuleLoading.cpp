// Opening a module and loading what its screen needs. Every module key has at most one loader
// in the core's table, from its area's list (moduleDescription.h): the workspace area puts in
// its own (installWorkspaceModuleLoaders), each business family those of its area.
#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/panelCatalog.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "core/taskGroup.h"
#include "core/urlOpener.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

QString keyOf(const Json &entry) { return toQString(jsonText(jsonMember(entry, "key"))); }

} // namespace

QString WorkspaceCore::activeModuleImpactText() const { return moduleImpactText(activeModuleKey.get()); }

QCoro::Task<void> WorkspaceCore::selectModule(Json entry)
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
    const QPointer<WorkspaceCore> self(this);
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

QCoro::Task<void> WorkspaceCore::openModuleByKey(QString key)
{
    std::optional<Json> entry = moduleByKey(key);
    if (!entry)
        co_return;
    co_await selectModule(std::move(*entry));
}

QCoro::Task<void> WorkspaceCore::loadActiveModule()
{
    const QPointer<WorkspaceCore> self(this);
    if (currentCompanyId().isEmpty()) {
        // Without a company only the screens that need none stay open, and only what belongs to
        // the user (the support tickets) is read.
        if (!moduleOpensWithoutCompany(activeModuleKey.get()))
            activeModuleKey.set(kDashboard);
        moduleLoading.set(true);
        const auto found = m_moduleLoaders.find(activeModuleKey.get());
        const ModuleLoader *loader = moduleLoaderFor(activeModuleKey.get());
        if (loader && found->second.withoutCompany)
            co_await (*loader)();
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

QString WorkspaceCore::nextVersionPopupTitle(const Json &entry)
{
    const Json &title = jsonMember(entry, "title");
    return title.is_null() ? QStringLiteral("Korvane Modülü") : toQString(jsonText(title));
}

QString WorkspaceCore::nextVersionPopupMessage(const Json &entry)
{
    const Json &version = jsonMember(entry, "version");
    const QString planned = version.is_null() ? QStringLiteral("Korvane V2.0.0") : toQString(jsonText(version));
    return QStringLiteral("Bu özellik henüz Korvane uygulamasında kullanıma açılmadı. Hazır olmayan bir ekran sahte "
                          "veriyle gösterilmez.\n\nPlanlanan sürüm: ")
           + planned;
}

void WorkspaceCore::showNextVersionPopup(const Json &entry)
{
    Q_EMIT nextVersionPopupRequested(nextVersionPopupTitle(entry), nextVersionPopupMessage(entry));
}

void WorkspaceCore::setUrlOpener(UrlOpener &opener) { m_urlOpener = &opener; }

void WorkspaceCore::openDigitalTool(const QString &address)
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
