#pragma once

#include "cli/apiCli/apiRequest.h"
#include "cli/panelCli/workspaceParts.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "core/observable.h"
#include "services/offline/offlineConflicts.h"
#include "services/offline/offlineModels.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

class ApiController;
class Confirmer;
class Navigator;
class Notifier;
class PanelPreferenceStore;
class RetrySafeActionKey;
class UrlOpener;
class WorkspaceFamily;

// The open screen's figures as this computer's store gave them (the server could not be reached):
// when the server last gave them, the oldest of them; none for figures made of waiting changes
// alone. Not `shown` while the screen's figures are the server's.
struct StoredFigures
{
    bool shown = false;
    std::optional<QDateTime> readAt; // UTC
    bool operator==(const StoredFigures &) const = default;
};

// The core of the signed-in workspace: the session, the company and the user's access to it, the
// module catalogue with its loader table, preferences, search, notices, the dashboard, the setup
// guide and the core records (accounts, products, stock, warehouses, branches, the company, the
// invoices and the company's users) with their offline snapshots. The business families
// (finance, sales, stock, people) stand on it: each is made with the core, puts its modules'
// loaders into the table and empties its own fields when the company changes. A screen is
// handed the core and its family by its constructor, observes their fields and calls their
// operations.
//
// Life cycle: whoever owns the workspace calls onInit() once it is registered (the workspace
// page does); onClose() when it leaves the registry. Every coroutine here may outlive the core
// (the page can go while a request runs), so each one checks a QPointer to itself after every
// suspension before it touches a field.
class WorkspaceCore : public QObject
{
    Q_OBJECT
public:
    using ModuleLoader = std::function<QCoro::Task<void>()>;

    WorkspaceCore(ApiController &api, Navigator &navigator, Notifier &notifier, Confirmer &confirmer,
                  QObject *parent = nullptr);
    ~WorkspaceCore() override;

    // ---- Services, session and navigation ----
    Observable<bool> sessionLoading{true};
    Observable<bool> moduleLoading{false};
    Observable<QString> sessionError;
    Observable<QString> sidebarSearchQuery;
    Observable<QString> activeModuleKey{QStringLiteral("dashboard")};
    Observable<Json> profile{Json::object()};
    ObservableList<Json> companies;
    Observable<Json> currentCompany{Json::object()};
    Observable<Json> access{Json::object()};
    Observable<Json> companyDetail{Json::object()};
    ObservableList<QString> permissions;

    // ---- Workspace preferences ----
    ObservableList<QString> sidebarOrder;
    ObservableList<QString> sidebarHidden;
    ObservableList<QString> sidebarFavorites;
    ObservableList<QString> recentModuleKeys;                            // newest first, at most 6
    ObservableList<QString> dashboardHiddenSections;                     // DashboardSectionKey values
    ObservableList<QString> dashboardSectionOrder;                       // all seven keys; default order until loaded
    Observable<QString> workspaceDensity{QStringLiteral("comfortable")}; // or "compact"
    ObservableList<Json> recentEntities;                // WorkspaceEntityRef maps, newest first, at most 10
    Observable<Json> moduleUsageCounts{Json::object()}; // module key -> count, in first-counted order
    Observable<Json> tablePreferences{Json::object()};  // table key -> {order, hidden}

    // ---- Record search ----
    ObservableList<Json> searchResults;
    Observable<bool> searching{false};
    Observable<QString> searchError;
    int searchSequence = 0; // answers of older searches are dropped

    // ---- Life cycle, sidebar, setup guide and last-operation banner ----
    QMetaObject::Connection offlineSyncWorker; // the watcher on api.syncRevision, from onInit to onClose
    QMetaObject::Connection signInWatcher;     // ends the session when a background call asks for a sign-in
    QMetaObject::Connection conflictWatcher;   // tells the changes a synchronisation pass ended in conflict
    QMetaObject::Connection storedReadWatcher; // notes a read the store answered (storedFigures)
    QMetaObject::Connection returnWatcher;     // reads the open screen again when the server is found again
    ObservableList<QString> collapsedSidebarCategories;
    Observable<bool> setupGuideDismissed{false};
    Observable<bool> setupGuidePrepared{false};
    Observable<bool> setupGuidePreparing{false};
    Observable<QString> lastOperationTitle;
    Observable<QString> lastOperationText;
    Observable<QString> lastOperationModule;

    // ---- Core records ----
    // The invoices and the company's users are read by the setup guide and the home as well as
    // by their own screens.
    ObservableList<Json> invoices;
    ObservableList<Json> accounts{RowForm::Packed}; // may be long: kept packed, read through rows()
    ObservableList<Json> products;
    ObservableList<Json> warehouses;
    ObservableList<Json> stockBalances;
    ObservableList<Json> stockMovements;
    ObservableList<Json> members;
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
    // The families put one loader per module key here; opening a module runs its loader. A
    // loader with an `owner` goes when its owner goes. `withoutCompany`: the module also reads
    // while no company is chosen (the support tickets, which belong to the user).
    void registerModuleLoader(const QString &moduleKey, ModuleLoader loader, const QObject *owner = nullptr,
                              bool withoutCompany = false);
    // The loader of a module key, or null when the module loads nothing of its own.
    const ModuleLoader *moduleLoaderFor(const QString &moduleKey) const;

    // ---- Session, company selection and access ----
    QCoro::Task<void> loadSession();
    QCoro::Task<void> selectCompany(Json entry);
    QCoro::Task<bool> loadAccess();
    // Empties everything that belongs to one company: the core's company fields, then each
    // family's (WorkspaceFamily::clearCompanyData). The session, the memberships, preferences,
    // navigation and search stay.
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
    // PATCH "/auth/me"; on acceptance the profile takes the answer's user record, or the changes
    // sent when the answer brings none (the change was made all the same).
    QCoro::Task<bool> updateProfile(Json changes);
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    // The created company, or none when nothing was created (or one creation already runs).
    // "/companies" is never kept in the outbox: `key`, the dialog's, is kept across its retries
    // so that a press after a lost answer does not open a second company.
    QCoro::Task<std::optional<Json>> createSelfServiceCompany(Json form, std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Module access (what a company switch needs to keep the open module) ----
    bool canAccessModule(const Json &entry) const;
    // The first catalogue entry with that key; none when there is none.
    std::optional<Json> moduleByKey(const QString &key) const;
    // The entry of activeModuleKey, else the first entry (the dashboard).
    Json activeModuleData() const;

    // ---- The connection and the outbox, as the screens see them (workspaceOffline.cpp) ----
    // The REST client's own fields: whether the server is away, how many changes wait, how
    // many were refused, and when the last pass ended.
    const Observable<bool> &isOffline;
    const Observable<int> &pendingChanges;
    const Observable<int> &conflictingChanges;
    const Observable<std::optional<QDateTime>> &lastSyncAt;
    // What the open screen shows from the store; cleared when another module opens and when the
    // server is found again (the screen then reads again).
    Observable<StoredFigures> storedFigures;
    // A read has answered: noted when the store gave it (every read the REST client answers
    // from the store is told here, whichever screen or family asked).
    void noteReadSource(const ApiResult &answer);
    // A failure the server may not have the last word on (no connection, a time-out, a busy
    // server): a screen may show what this computer knows instead.
    static bool isTransientError(const ApiResult &result);
    // The API root the client talks to.
    QString serverAddress() const;
    // The offline database's file; empty when there is none.
    QString offlineDatabasePath() const;
    // The newest outbox rows, newest first.
    QCoro::Task<std::vector<Json>> recentOfflineChanges(int limit);
    // The database files set aside or not opened.
    QCoro::Task<std::vector<UnusableStoreFile>> unusableOfflineDatabases();
    // Takes a change out of the outbox.
    QCoro::Task<void> discardOfflineChange(QString mutationId);
    // Sends what waits now; once the server answered, the core lists are read again.
    QCoro::Task<void> syncOfflineChangesNow();

    // ---- Notices, confirmations and the last-operation banner ----
    void showMessage(const QString &title, const QString &message);
    void showError(const QString &title, const QString &message);
    void showSuccess(const QString &title, const QString &message);
    void showApiError(const ApiResult &result);
    QCoro::Task<bool> confirmAction(QString confirmLabel, QString message, QString title);
    static QString userVisibleText(const QString &text);
    static QString apiResultMessage(const ApiResult &result);
    void clearLastOperationSummary();

    // ---- Workspace preferences (panelPreferences.cpp) ----
    // Stored per user identity in secure storage; the fields are the working copy, each change
    // sets them first and then writes the whole preference. Writes of one key land in order.
    // Virtual so that the session flow can be driven on its own.
    virtual QCoro::Task<void> loadUiPreferences();
    QCoro::Task<void> loadProductivityPreferences();
    QCoro::Task<void> saveSidebarPreferences(QStringList favorites, QStringList hidden, QStringList order);
    QCoro::Task<void> resetSidebarPreferences();
    QCoro::Task<void> rememberRecentModule(QString moduleKey);
    QCoro::Task<void> rememberRecentEntity(Json ref);
    Json tablePreference(const QString &tableKey) const;
    QCoro::Task<void> saveTablePreference(QString tableKey, QStringList hidden, QStringList order);
    QCoro::Task<void> resetTablePreference(QString tableKey);
    QCoro::Task<void> setWorkspaceDensity(QString density);
    QCoro::Task<void> setDashboardSectionOrder(QStringList keys);
    QCoro::Task<void> setDashboardSectionVisibility(QString key, bool visible);
    bool dashboardSectionVisible(const QString &key) const;
    QCoro::Task<void> resetDashboardPreferences();
    QCoro::Task<void> _saveProductivityPreferences();
    // "korvane_ui_v1_" + the user's preference identity + "_" + name.
    QString _uiPreferenceKey(const QString &name) const;

    // ---- Module lists for the sidebar, menus and dashboard (panelModuleLists.cpp) ----
    // Computed anew on every read from the current fields.
    std::vector<Json> visibleModules() const;
    std::vector<Json> customizedSidebarModules() const;
    std::vector<Json> filteredModules() const;
    std::vector<Json> favoriteSidebarModules() const;
    std::vector<Json> favoriteReportModules() const;
    std::vector<Json> mobileMenuModules() const;
    std::vector<Json> recentModules() const;
    std::vector<Json> mostUsedModules() const; // copies with `usageCount`
    std::vector<Json> currentCompanyRecentEntities() const;
    void toggleSidebarCategory(const QString &categoryTitle);

    // ---- Setup guide (panelSetupGuide.cpp) ----
    std::vector<Json> setupGuideSteps() const;
    double setupGuideProgress() const;
    virtual QCoro::Task<void> loadSetupGuidePreference();
    QCoro::Task<void> dismissSetupGuide();
    QCoro::Task<void> showSetupGuideAgain();
    QCoro::Task<void> prepareSetupGuide();

    // ---- Record search (panelSearch.cpp) ----
    // The new results when this search is still the latest when it ends, else an empty list.
    QCoro::Task<std::vector<Json>> searchWorkspace(QString text);
    void clearWorkspaceSearch();
    QCoro::Task<void> openSearchResult(Json ref);

    // ---- Consistency checks (panelPilotChecks.cpp) ----
    QCoro::Task<void> runPilotConsistencyChecks(bool silent = false);
    // A copy of the answer's `data` when that is a map, else an empty map.
    static Json _dataMap(const ApiResult &result);

    // ---- Navigation and active-module loading (panelModuleLoading.cpp) ----
    // Refuses an entry the user may not open and offers a module that is not live yet;
    // otherwise makes it the active module and loads its data (again, when it already was).
    QCoro::Task<void> selectModule(Json entry);
    // A key that is not in the catalogue does nothing.
    QCoro::Task<void> openModuleByKey(QString key);
    // Loads what the active module's screen needs, by its key, through the loader table.
    // Virtual so that the session flow can be driven on its own.
    virtual QCoro::Task<void> loadActiveModule();
    // The shell's note on what the active module's actions change; "" for most modules.
    QString activeModuleImpactText() const;
    // Asks the shell for the "not released yet" dialog (nextVersionPopupRequested).
    void showNextVersionPopup(const Json &entry);
    static QString nextVersionPopupTitle(const Json &entry);
    static QString nextVersionPopupMessage(const Json &entry);
    // Hands a digital tool's address to the external browser. Only the addresses that the
    // catalogue's tools carry are opened; any other, and a refusal by the platform, gives the
    // warning "Dijital araç açılamadı: ".
    void openDigitalTool(const QString &address);
    // The browser hand-over; without one every address counts as refused.
    void setUrlOpener(UrlOpener &opener);

    // ---- Core records: loading and offline snapshots (panelCoreRecords.cpp) ----
    struct AccountQuery
    {
        QString q;
        QString accountType;
        QString status;
        QString sortBy = QStringLiteral("accountName");
        QString sortDir = QStringLiteral("asc");
    };
    // Every page of 100; an unfiltered load ends with the accounts snapshot. Pass the query as
    // a named local, never as a braced temporary (GCC 12 destroys that twice in a coroutine).
    QCoro::Task<void> loadAccounts();
    QCoro::Task<void> loadAccounts(AccountQuery query);
    QCoro::Task<void> loadProducts();
    QCoro::Task<void> loadStockBalances();
    QCoro::Task<void> loadStockMovements();
    QCoro::Task<void> loadWarehouses();
    QCoro::Task<void> loadBranches();
    QCoro::Task<void> loadCompanyDetail();
    QCoro::Task<void> loadInvoices();
    QCoro::Task<void> loadMembers();
    // The balance rows of one warehouse as far as they were read; `complete` is false when the
    // read stopped short of the server's last page (a failed page, the offset ceiling, a page
    // that says "more" but brings nothing to go on with), so a screen never shows part as all.
    struct WarehouseStockRead
    {
        std::vector<Json> rows;
        bool complete = true;
    };
    // Every balance row of one warehouse, 200 a page, no page at or past offset 5000.
    QCoro::Task<WarehouseStockRead> getWarehouseStockBalances(QString warehouseId);
    // Virtual so that the session flow can be driven on its own.
    virtual QCoro::Task<void> primeOfflineCoreCache();
    virtual QCoro::Task<void> refreshAfterOfflineSync();
    // The modules whose figures refreshAfterOfflineSync reads whole (the home, the accounts, the
    // stock, the branches): once that has run, a return has nothing more to read for them.
    static bool readAgainWithDeliveredChanges(const QString &moduleKey);

    // Snapshots: the list as it is now, stored as the answer of its loader's own request, so
    // that a cached read of that request shows the local state. Started, not awaited; nothing
    // without a selected company. Records keep every marker they carry: the offline store reads
    // from them which pending changes a record already holds.
    void _persistOfflineAccountsSnapshot(const QString &sortBy = QStringLiteral("accountName"),
                                         const QString &sortDir = QStringLiteral("asc"));
    void _persistOfflineProductsSnapshot();
    void _persistOfflineWarehousesSnapshot();
    void _persistOfflineBranchesSnapshot();
    void _persistOfflineCompanySnapshot();
    void _persistOfflineStockSnapshots(); // balances first, then movements

    // ---- Shared by the loaders of every family ----
    enum class ListFailure {
        EmptyAndShow,  // the list is emptied and the API error shown
        KeepAndShow,   // the list keeps its rows and the API error is shown
        EmptySilently, // the list is emptied without a notice
    };
    // One GET whose rows (ApiController::dataList with the preferred key) replace the list.
    // `loading` is true from the request until its answer is there. When a newer read of the
    // same list starts first (another filter, a refresh), this one's answer is dropped and the
    // newer read owns the list and the flag.
    QCoro::Task<void> readListInto(QString path, QueryMap query, ObservableList<Json> *list, const char *preferredKey,
                                   ListFailure onFailure, Observable<bool> *loading = nullptr);
    // The same newest-read guard for reads that fill a field themselves (several pages, a map):
    // `beginRead` before the request gives the read its turn, and its answer may change the field
    // (and its loading flag) only while `isNewestRead` holds; an older answer is dropped whole.
    quint64 beginRead(const ObservableBase &field);
    bool isNewestRead(const ObservableBase &field, quint64 turn) const;
    // What the latest answered read of a list said beyond its rows, set before the list changes
    // so that its observers see it when they rebuild. Both false before the first answer.
    // More rows on the server than the read brought: the screen says it shows only the first ones.
    bool listHasMore(const ObservableList<Json> &list) const;
    // The read failed (the list kept or dropped its rows as its loader chose).
    bool listReadFailed(const ObservableList<Json> &list) const;
    // A first page's `data` leaves rows out: its pagination says `hasMore` true, or gives a whole
    // `total` above the `shown` rows. No pagination: nothing left out.
    static bool pageHasMore(const Json &data, std::size_t shown);
    // The core lists that module loaders read beside their own, each under its read permission.
    enum class CoreRead { Accounts, Products, Warehouses, StockBalances, Branches };
    // Starts the given core reads, in the given order, that the user may make.
    void startCoreReads(std::vector<QCoro::Task<void>> &reads, std::initializer_list<CoreRead> which);
    // `q`, `status` and the like: appended trimmed, and only when something is left.
    static void addTrimmed(QueryMap &query, const QString &key, const QString &value);
    // Appended as given, and only when not empty.
    static void addGiven(QueryMap &query, const QString &key, const QString &value);
    // `limit` as given and `offset` "0": the first page of a list.
    static QueryMap firstPageQuery(const QString &limit);
    // The offset of the page after the one whose `data` is given: only when its pagination
    // says `hasMore` true and names a decimal `nextOffset` past `current`.
    static std::optional<long long> nextPageOffset(const Json &data, long long current);

    // ---- Core record changes (panelCoreRecordChanges.cpp) ----
    // Each ends in one of three ways. Kept in the outbox while offline: the list shows the change
    // at once, is stored as a snapshot and the user is told it waits on this computer (true).
    // Accepted: a success notice and the affected lists reloaded, not awaited (true). Refused:
    // the error is shown and nothing changes (false). An update of a blank id sends nothing
    // (false). All go through the one change path (panelChangePath.h). Bodies go out as the
    // dialogs built them; updates add `expectedUpdatedAt`, the version the server last gave.
    QCoro::Task<bool> createAccount(Json body);
    QCoro::Task<bool> updateAccount(QString accountId, Json changes);
    QCoro::Task<bool> createProduct(Json body);
    QCoro::Task<bool> updateProduct(QString productId, Json changes);
    QCoro::Task<bool> createWarehouse(Json body);
    QCoro::Task<bool> updateWarehouse(QString warehouseId, Json changes);
    // `updateWarehouse` with a body of `status` alone.
    QCoro::Task<bool> changeWarehouseStatus(QString warehouseId, QString status);
    // Needs the live server: never kept for later. `key`: the screen's for this warehouse, kept
    // until an answer settles the sync.
    QCoro::Task<void> syncWarehouse(QString warehouseId, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> createBranch(Json body);
    // An empty or "-" identifier gives false at once, silently.
    QCoro::Task<bool> updateBranch(QString branchId, Json changes);
    // A success must bring the company record back; one without it counts as refused.
    QCoro::Task<bool> updateCompany(Json changes);

    // Marker beside a record changed offline: the `updatedAt` the server last gave it, kept
    // because the local change overwrites `updatedAt` with this computer's time.
    static constexpr const char *kServerVersionKey = "_serverUpdatedAt";
    // The version a change of `record` is checked against (`expectedUpdatedAt`): the server's, kept
    // beside the record once a local change overwrote `updatedAt`; none for a record only this
    // computer knows, or one without a version.
    static std::optional<QString> _recordServerVersion(const Json &record);
    static bool _isOfflineQueued(const ApiResult &result);
    // `id`, the body, `extra`, the markers, then `createdAt` and `updatedAt` (now, UTC).
    static Json _pendingLocalRecord(const Json &body, const ApiResult &result, const Json &extra = Json::object());
    // The queued answer's `localEntityId`, else "offline:" and the microsecond clock.
    static QString _offlineLocalId(const ApiResult &result);
    // The first record with that `id` gets the changes, `_offlinePending` and a new `updatedAt`;
    // the version it had from the server stays beside it.
    static void _mergeOfflineUpdate(ObservableList<Json> &list, const QString &id, const Json &changes);
    static Json _withExpectedUpdatedAt(const Json &body, const std::optional<QString> &value);
    // The server's version of the record, trimmed; none for a record made on this computer, a
    // record not in the list, or one without a version.
    static std::optional<QString> _entityUpdatedAt(const ObservableList<Json> &list, const QString &id);
    // What this computer read of record `id` of `list` for a change of `changes` (offlineReadRecord,
    // at the version _entityUpdatedAt gives); null for a record not in the list or made here.
    static Json _recordReadFor(const ObservableList<Json> &list, const QString &id, const Json &changes);
    // The answer's `message`, or the fallback when it has none.
    static QString _successText(const ApiResult &result, const QString &fallback);

    // ---- Stock movements and transfers (panelStockChanges.cpp) ----
    // Kept offline, the movement rows go first into `stockMovements` and the balances move at
    // once (a missing balance row is made); both lists are stored as snapshots.
    QCoro::Task<bool> createStockMovement(Json body);
    QCoro::Task<bool> createStockTransfer(QString externalReference, QString note, QString productId,
                                          QString sourceWarehouseId, QString targetWarehouseId, double quantity,
                                          std::optional<double> unitCost);
    void _applyOfflineStockMovement(const Json &body, const ApiResult &result);
    // No rounding and no floor: a balance may go below zero. The row that moves notes the change
    // (`mutationId`, none for none); a row that notes it already is left alone.
    void _adjustOfflineStockBalance(const QString &warehouseId, const QString &productId, double change,
                                    const QString &mutationId = QString());
    static std::optional<Json> _findLocalEntity(const ObservableList<Json> &list, const QString &id);
    // A number, or decimal text with "." as the point; anything else 0.
    static double _numberValue(const Json &value);

    // ---- Dashboard data and credit counter text (panelDashboard.cpp) ----
    // Six reads together, each behind its permission. Virtual so that the session flow can be
    // driven on its own.
    virtual QCoro::Task<void> loadDashboard();
    // `pagination.total` as a whole number (0 when it is not one); without pagination, the
    // number of rows.
    static int paginationTotal(const Json &data);
    // The text of the first value that is set and not blank; "-" when none is.
    static QString firstValue(const Json &map, const std::vector<std::string> &keys);
    // The remaining e-document credits as shown: "79,5", "80", "-".
    static QString calculateCreditText(const Json &counter);

Q_SIGNALS:
    // The shell shows it as a modal dialog with one "Tamam" button.
    void nextVersionPopupRequested(const QString &title, const QString &message);
    // The user signed out on this device: whoever registered the workspace takes it out of the
    // registry (which may delete the core before the signal returns).
    void signedOut();

private:
    friend class WorkspaceFamily; // joins and leaves the company reset, hands its family the client
    friend struct WorkspaceClient;

    void onSyncRevisionChanged();
    // The server answers again after the client was offline: the open screen, whose figures came
    // from this computer's store, reads them again, once; not when the reload after the changes
    // that the same return delivered has read them already.
    void onConnectionRegained();
    quint64 m_deliveredReadPeriod = 0; // the offline period in which changes were last read again
    PanelPreferenceStore &preferenceStore();

    // The REST client: the core's own, the families' through WorkspaceFamily::api() and the core's
    // helpers' through WorkspaceClient. A screen cannot name it: it asks the core's and its
    // family's operations.
    ApiController &api;
    Navigator &m_navigator;
    Notifier &m_notifier;
    bool m_sessionEnded = false; // forceLogout ran; a new loadSession starts a session again
    Confirmer &m_confirmer;
    struct LoaderEntry
    {
        ModuleLoader load;
        QPointer<const QObject> owner;
        bool owned = false;
        bool withoutCompany = false;
    };
    std::map<QString, LoaderEntry> m_moduleLoaders;
    std::vector<WorkspaceFamily *> m_families; // in the order they were made
    // Per list (or field read by beginRead): how many reads it has started (only the latest one's
    // answer is kept) and what that answer said beyond the rows.
    struct ListRead
    {
        quint64 turn = 0;
        bool hasMore = false;
        bool failed = false;
    };
    std::map<const ObservableBase *, ListRead> m_listReads;
    UrlOpener *m_urlOpener = nullptr;
    std::shared_ptr<PanelPreferenceStore> m_preferenceStore; // made on first use
};

} // namespace korvane
