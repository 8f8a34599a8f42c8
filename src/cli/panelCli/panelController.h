#pragma once

#include "cli/apiCli/apiResult.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvane {

class ApiController;
class Confirmer;
class Navigator;
class Notifier;

// The state of the signed-in workspace and every operation the screens call on it. One class
// whose members fall into families: the core below (session, company and access, catalogue,
// preferences, search, notices, core records, dashboard) and one base class per business
// domain (finance, sales, stock, people) holding that domain's fields, operations and module
// loaders. Screens find the single instance in the controller registry, observe its fields
// and call its operations.
//
// Life cycle: whoever registers the instance calls onInit() right after registering it (the
// workspace page does); the registry calls onClose() when the instance leaves it. Every
// coroutine here may outlive the instance (the page can go while a request runs), so each
// one checks a QPointer to itself after every suspension before it touches a field.
class PanelController : public QObject,
                        public PanelFinanceFamily,
                        public PanelSalesFamily,
                        public PanelStockFamily,
                        public PanelPeopleFamily
{
    Q_OBJECT
public:
    using ModuleLoader = std::function<QCoro::Task<void>()>;

    PanelController(ApiController &api, Navigator &navigator, Notifier &notifier, Confirmer &confirmer,
                    QObject *parent = nullptr);
    ~PanelController() override;

    // ---- Services, session and navigation ----
    ApiController &api;
    Observable<bool> sessionLoading{true};
    Observable<bool> moduleLoading{false};
    Observable<QString> sessionError;
    Observable<QString> sidebarSearchQuery;
    Observable<QString> activeModuleKey{QStringLiteral("dashboard")};
    Observable<QString> stockTab{QStringLiteral("products")}; // "products", "recipes", "balances", "movements"
    Observable<Json> profile{Json::object()};
    ObservableList<Json> companies;
    Observable<Json> currentCompany{Json::object()};
    Observable<Json> access{Json::object()};
    Observable<Json> companyDetail{Json::object()};
    ObservableList<QString> permissions;

    // ---- Company self-service and e-document provider reference data ----
    Observable<bool> selfServiceCompanyCreating{false};
    Observable<Json> providerReferenceReadiness{Json::object()};
    Observable<bool> providerReadinessLoading{false};
    Observable<bool> providerOnboardingBusy{false};
    Observable<Json> providerOnboardingPreview{Json::object()};
    ObservableList<Json> referenceCountries;
    ObservableList<Json> referenceCurrencies;
    ObservableList<Json> referenceUnits;
    ObservableList<Json> referenceTaxOffices;
    ObservableList<Json> referenceCities;
    Observable<Json> providerTaxpayerProfile{Json::object()};
    Observable<bool> taxpayerProfileLoading{false};
    Observable<bool> referenceCatalogsLoading{false};
    Observable<QString> referenceDataError;

    // ---- Workspace preferences ----
    ObservableList<QString> sidebarOrder;
    ObservableList<QString> sidebarHidden;
    ObservableList<QString> sidebarFavorites;
    ObservableList<QString> recentModuleKeys;        // newest first, at most 6
    ObservableList<QString> dashboardHiddenSections; // DashboardSectionKey values
    ObservableList<QString> dashboardSectionOrder;   // all seven keys; default order until loaded
    Observable<QString> workspaceDensity{QStringLiteral("comfortable")}; // or "compact"
    ObservableList<Json> recentEntities;             // WorkspaceEntityRef maps, newest first, at most 10
    Observable<std::map<QString, int>> moduleUsageCounts;
    Observable<Json> tablePreferences{Json::object()}; // table key -> {order, hidden}

    // ---- Record search ----
    ObservableList<Json> searchResults;
    Observable<bool> searching{false};
    Observable<QString> searchError;
    int searchSequence = 0; // answers of older searches are dropped

    // ---- Life cycle, sidebar, setup guide and last-operation banner ----
    QMetaObject::Connection offlineSyncWorker; // the watcher on api.syncRevision, from onInit to onClose
    ObservableList<QString> collapsedSidebarCategories;
    Observable<bool> setupGuideDismissed{false};
    Observable<bool> setupGuidePrepared{false};
    Observable<bool> setupGuidePreparing{false};
    Observable<QString> lastOperationTitle;
    Observable<QString> lastOperationText;
    Observable<QString> lastOperationModule;

    // ---- Core records ----
    ObservableList<Json> invoices;
    ObservableList<Json> accounts;
    ObservableList<Json> products;
    ObservableList<Json> warehouses;
    ObservableList<Json> stockBalances;
    ObservableList<Json> stockMovements;
    ObservableList<Json> productBoms;
    Observable<bool> productBomsLoading{false};
    QString productBomsLoadedKey; // company the recipe list was loaded for
    ObservableList<Json> members;
    ObservableList<Json> roles;
    ObservableList<Json> branches;

    // ---- Consistency checks ----
    ObservableList<Json> pilotCheckResults;
    Observable<bool> pilotChecksRunning{false};
    Observable<QString> pilotCheckedAt;

    // ---- Dashboard ----
    Observable<int> dashboardInvoiceTotal{0};
    Observable<int> dashboardAccountTotal{0};
    Observable<int> dashboardProductTotal{0};
    Observable<int> dashboardStockBalanceTotal{0};
    Observable<QString> dashboardCreditText{QStringLiteral("-")};
    Observable<bool> dashboardLoading{false};
    Observable<QString> dashboardError;
    ObservableList<Json> dashboardRecentInvoices;
    Observable<Json> dashboardFinancialSummary{Json::object()};
    Observable<bool> dashboardInvoicesOk{false};
    Observable<bool> dashboardAccountsOk{false};
    Observable<bool> dashboardProductsOk{false};
    Observable<bool> dashboardStockOk{false};
    Observable<bool> dashboardCounterOk{false};
    Observable<bool> dashboardSummaryOk{false};

    // ---- Module catalogue ----
    const std::vector<Json> moduleCatalog; // built once, never changed

    // The seven dashboard sections in their default order.
    static QStringList defaultDashboardSectionOrder();

    // ---- Life cycle ----
    // Starts watching finished synchronisation passes and starts loading the session.
    void onInit();
    // Stops watching synchronisation passes; the fields stay as they are.
    void onClose();

    // ---- Module loaders ----
    // The families put one loader per module key here; opening a module runs its loader.
    void registerModuleLoader(const QString &moduleKey, ModuleLoader loader);
    // The loader of a module key, or null when the module loads nothing of its own.
    const ModuleLoader *moduleLoaderFor(const QString &moduleKey) const;

    // ---- Session, company selection and access ----
    QCoro::Task<void> loadSession();
    QCoro::Task<void> selectCompany(Json entry);
    QCoro::Task<bool> loadAccess();
    void clearCompanyData();
    // Puts the changes at the top level of the selected entry and of its element in `companies`.
    void _mergeCurrentCompany(const Json &changes);

    QString currentCompanyId() const;
    QString currentCompanyName() const;
    Json currentCompanyData() const;
    QString currentCountryCode() const;
    QString currentCurrencyCode() const;
    QString userName() const;
    bool hasPermission(const QString &key) const;
    bool hasAnyPermission(const QStringList &keys) const;
    bool hasAllBranchAccess() const;
    QStringList allowedBranchIds() const;

    QCoro::Task<void> forceLogout(QString message);
    QCoro::Task<void> logout();
    QCoro::Task<void> logoutAllDevices();
    QCoro::Task<bool> updateProfile(Json changes);
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    // The created company, or none when nothing was created (or one creation already runs).
    QCoro::Task<std::optional<Json>> createSelfServiceCompany(Json form);

    // ---- Module access (what a company switch needs to keep the open module) ----
    bool canAccessModule(const Json &entry) const;
    // The first catalogue entry with that key; none when there is none.
    std::optional<Json> moduleByKey(const QString &key) const;
    // The entry of activeModuleKey, else the first entry (the dashboard).
    Json activeModuleData() const;

    // ---- Notices, confirmations and the last-operation banner ----
    void showMessage(const QString &title, const QString &message);
    void showError(const QString &title, const QString &message);
    void showSuccess(const QString &title, const QString &message);
    void showApiError(const ApiResult &result);
    QCoro::Task<bool> confirmAction(QString confirmLabel, QString message, QString title);
    static QString userVisibleText(const QString &text);
    static QString apiResultMessage(const ApiResult &result);
    void clearLastOperationSummary();

    // ---- Filled in by the preference, setup-guide, navigation and dashboard work ----
    // Until then they complete at once without doing anything. Virtual so that the session
    // flow can be driven on its own.
    virtual QCoro::Task<void> loadUiPreferences();
    virtual QCoro::Task<void> loadSetupGuidePreference();
    virtual QCoro::Task<void> loadDashboard();
    virtual QCoro::Task<void> primeOfflineCoreCache();
    virtual QCoro::Task<void> loadActiveModule();
    virtual QCoro::Task<void> refreshAfterOfflineSync();

private:
    void onSyncRevisionChanged();

    Navigator &m_navigator;
    Notifier &m_notifier;
    Confirmer &m_confirmer;
    std::map<QString, ModuleLoader> m_moduleLoaders;
};

} // namespace korvane
