// The workspace preferences of the signed-in user: the sidebar arrangement and the productivity
// preferences (recent modules and records, usage counts, dashboard sections, density, table
// layouts), kept as JSON texts in secure storage under keys that hold the user's identity.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/panelIdentity.h"
#include "cli/panelCli/panelPreferenceStore.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

// The first two names end a storage key, so renaming one would leave the text already stored under
// the old key unread. The third is a module key and takes no part in storage keys.
const QString kSidebar = QStringLiteral("sidebar");
const QString kProductivity = QStringLiteral("productivity");
const QString kDashboard = QStringLiteral("dashboard");

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }
std::vector<QString> vectorOf(const QStringList &items) { return std::vector<QString>(items.cbegin(), items.cend()); }

// Each item in its text form.
QStringList textsOf(const Json &array)
{
    QStringList texts;
    for (const Json &item : array)
        texts.append(toQString(jsonText(item)));
    return texts;
}

// Starts from an empty array rather than a null value, so an emptied list is stored as [] and
// passes the loaders' is_array() checks. A null would be skipped there and the old list would
// stay.
Json textArray(const std::vector<QString> &items)
{
    Json array = Json::array();
    for (const QString &item : items)
        array.push_back(toStd(item));
    return array;
}

// A usage count as stored: its text must be a whole number ("3.5" counts as 0).
int storedCount(const Json &value)
{
    const std::optional<long long> count = jsonWholeNumber(value);
    if (!count)
        return 0;
    // A count beyond the range of int is pinned to the nearest limit before the cast: 3000000000
    // becomes 2147483647. Negative counts pass through unchanged.
    return static_cast<int>(
        std::clamp<long long>(*count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A stored preference as its loader takes it: a text that holds nothing worth decoding leaves the
// fields as they are (`present` false); one that cannot be read (or storage that could not be)
// has no `decoded` value, and the fields start over.
struct StoredPreference
{
    bool present = false;
    std::optional<Json> decoded;
};

StoredPreference storedPreference(const PreferenceRead &stored)
{
    // `failed` is tested first because a failed read also has no value. Without that test it would
    // pass for "nothing stored" and the fields would be kept instead of starting over.
    if (!stored.failed && (!stored.value || stored.value->trimmed().isEmpty()))
        return {};
    // Past the check above, a read that did not fail has a value, so it can be dereferenced here.
    // A failed one has none and must take the nullopt branch.
    return {true, stored.failed ? std::nullopt : parseJson(stored.value->toUtf8())};
}

} // namespace

// Made on first use and then shared by each load and save here. The queues that keep the changes
// of one key in order live inside the store, so a second store would not wait for writes begun in
// the first.
PanelPreferenceStore &WorkspaceCore::preferenceStore()
{
    if (!m_preferenceStore)
        m_preferenceStore = std::make_shared<PanelPreferenceStore>(api.secureStorage());
    return *m_preferenceStore;
}

QString WorkspaceCore::_uiPreferenceKey(const QString &name) const
{
    // With the name "sidebar" the key reads korvane_ui_v1_, the identity, then _sidebar. The
    // identity is taken from the profile at the moment of the call, so a key should be built
    // together with the text it is meant for.
    return QStringLiteral("korvane_ui_v1_") + uiPreferenceIdentity(profile.get()) + u'_' + name;
}

QCoro::Task<void> WorkspaceCore::loadUiPreferences()
{
    // The object can be destroyed while this coroutine is suspended, so `self` is checked after
    // each co_await before a member is touched.
    const QPointer<WorkspaceCore> self(this);
    // An early return in there ends only that load. The sidebar is still read when no productivity
    // text is stored.
    co_await loadProductivityPreferences();
    if (!self)
        co_return;

    const QString key = _uiPreferenceKey(kSidebar);
    const StoredPreference stored = storedPreference(co_await preferenceStore().read(key));
    if (!self || !stored.present)
        co_return;
    const std::optional<Json> &decoded = stored.decoded;
    // Empty lists are the sidebar's starting state here, whereas the productivity loader puts the
    // full default section order back.
    if (!decoded) {
        sidebarOrder.clear();
        sidebarHidden.clear();
        sidebarFavorites.clear();
        co_return;
    }
    // Text that decodes to something other than an object, such as [1], leaves the lists as they
    // are. Only text that cannot be decoded, or a failed read, clears them.
    if (!decoded->is_object())
        co_return;
    // Taken as stored; the module lists filter them when they are used.
    if (const Json &order = jsonMember(*decoded, "order"); order.is_array())
        sidebarOrder.assign(vectorOf(textsOf(order)));
    // Each list is judged by itself: a member that is not an array leaves its own list alone and
    // does not stop the others from loading.
    if (const Json &hidden = jsonMember(*decoded, "hidden"); hidden.is_array())
        sidebarHidden.assign(vectorOf(textsOf(hidden)));
    if (const Json &favorites = jsonMember(*decoded, "favorites"); favorites.is_array())
        sidebarFavorites.assign(vectorOf(textsOf(favorites)));
}

QCoro::Task<void> WorkspaceCore::loadProductivityPreferences()
{
    const QPointer<WorkspaceCore> self(this);
    const QString key = _uiPreferenceKey(kProductivity);
    const StoredPreference stored = storedPreference(co_await preferenceStore().read(key));
    if (!self || !stored.present)
        co_return;
    const std::optional<Json> &decoded = stored.decoded;
    if (!decoded) {
        // Unreadable: start over from the defaults rather than from half a preference.
        recentModuleKeys.clear();
        dashboardHiddenSections.clear();
        // Set to the full list of sections, not cleared, the same state that
        // resetDashboardPreferences() produces.
        dashboardSectionOrder.assign(vectorOf(dashboardSectionKeys()));
        workspaceDensity.set(QStringLiteral("comfortable"));
        recentEntities.clear();
        moduleUsageCounts.set(Json::object());
        tablePreferences.set(Json::object());
        co_return;
    }
    const Json &stored_ = *decoded;
    if (!stored_.is_object())
        co_return;

    // Stored module keys are judged against the catalogue as it stands now. A usage count whose
    // key is not in it is dropped, and the next save then stores the counts without it.
    const QStringList catalogKeys = moduleCatalogKeys(moduleCatalog);
    if (const Json &recent = jsonMember(stored_, "recentModules"); recent.is_array())
        recentModuleKeys.assign(vectorOf(normalizeRecentModuleKeys(textsOf(recent), catalogKeys)));
    if (const Json &hidden = jsonMember(stored_, "dashboardHiddenSections"); hidden.is_array())
        dashboardHiddenSections.assign(vectorOf(sanitizeDashboardHiddenSections(textsOf(hidden))));
    if (const Json &order = jsonMember(stored_, "dashboardSectionOrder"); order.is_array())
        dashboardSectionOrder.assign(vectorOf(normalizeWorkspaceOrder(textsOf(order), dashboardSectionKeys())));
    // Always assigned: a missing density is the comfortable one.
    workspaceDensity.set(normalizeDensity(toQString(jsonText(jsonMember(stored_, "workspaceDensity")))));
    // Items that are not objects are left out before the normaliser sees the list, so it works on
    // records only.
    if (const Json &entities = jsonMember(stored_, "recentEntities"); entities.is_array()) {
        std::vector<Json> records;
        for (const Json &item : entities)
            if (item.is_object())
                records.push_back(item);
        recentEntities.assign(normalizeRecentEntities(records));
    }
    if (const Json &counts = jsonMember(stored_, "moduleUsageCounts"); counts.is_object()) {
        // Built anew instead of edited in place. With "stock" in the catalogue and "old" not,
        // {"stock": 7, "old": 3} becomes {"stock": 7}.
        Json kept = Json::object();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (catalogKeys.contains(toQString(it.key())))
                kept[it.key()] = storedCount(it.value());
        moduleUsageCounts.set(std::move(kept));
    }
    // Table keys are not checked against a list; an entry only has to be an object, which is also
    // what tablePreference() asks of it.
    if (const Json &tables = jsonMember(stored_, "tablePreferences"); tables.is_object()) {
        Json kept = Json::object();
        for (auto it = tables.begin(); it != tables.end(); ++it)
            if (it.value().is_object())
                kept[it.key()] = it.value();
        tablePreferences.set(std::move(kept));
    }
}

// All three parameters have the same type, so a call that swaps favorites, hidden and order still
// compiles.
QCoro::Task<void> WorkspaceCore::saveSidebarPreferences(QStringList favorites, QStringList hidden, QStringList order)
{
    const QStringList catalogKeys = moduleCatalogKeys(moduleCatalog);
    hidden.removeAll(kDashboard); // the dashboard cannot be hidden
    // The stored order always names every module; later additions stand at the end.
    sidebarOrder.assign(vectorOf(normalizeModuleOrder(order, catalogKeys)));
    sidebarHidden.assign(vectorOf(sanitizeFavoriteKeys(hidden, catalogKeys)));
    sidebarFavorites.assign(vectorOf(sanitizeFavoriteKeys(favorites, catalogKeys)));

    Json doc = Json::object();
    // Written from the fields, not from the arguments, so the stored text matches the normalised
    // lists now in use.
    doc["order"] = textArray(sidebarOrder.get());
    doc["hidden"] = textArray(sidebarHidden.get());
    doc["favorites"] = textArray(sidebarFavorites.get());
    const QString key = _uiPreferenceKey(kSidebar);
    const QString text = toQString(doc.dump());
    // The fields have already changed by now. Completion does not mean success, because the store
    // swallows a failed write.
    co_await preferenceStore().write(key, text);
}

QCoro::Task<void> WorkspaceCore::resetSidebarPreferences()
{
    sidebarOrder.clear();
    sidebarHidden.clear();
    sidebarFavorites.clear();
    const QString key = _uiPreferenceKey(kSidebar);
    // Goes through the same queue as the saves, so it overtakes a sidebar save still waiting. With
    // the key gone, the next load finds nothing stored and leaves the lists alone.
    co_await preferenceStore().remove(key);
}

QCoro::Task<void> WorkspaceCore::rememberRecentModule(QString moduleKey)
{
    // The home screen is where the user starts, not something the user opened.
    if (moduleKey.isEmpty() || moduleKey == kDashboard)
        co_return;
    // The opened module goes to the front with its earlier entry still in place: opening b on [a,
    // b] hands [b, a, b] to the normaliser.
    QStringList recent = listOf(recentModuleKeys.get());
    recent.prepend(moduleKey);
    recentModuleKeys.assign(vectorOf(normalizeRecentModuleKeys(recent, moduleCatalogKeys(moduleCatalog))));

    Json counts = moduleUsageCounts.get();
    const std::string name = toStd(moduleKey);
    // Looked up with contains() first, since operator[] would insert a missing key. A module
    // opened for the first time gets 0 + 1 = 1, a stored 4 becomes 5.
    const int previous = counts.contains(name) ? storedCount(counts[name]) : 0;
    counts[name] = previous + 1; // a new key goes to the end: ties keep the order of first use
    moduleUsageCounts.set(std::move(counts));
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::rememberRecentEntity(Json ref)
{
    // Anything but an object is replaced by an empty one, so that the company id can be set as a
    // member below.
    Json entry = ref.is_object() ? std::move(ref) : Json::object();
    // A blank id counts as missing: a record with companyId " " gets the current company's id,
    // while one that names a company keeps it.
    if (toQString(jsonText(jsonMember(entry, "companyId"))).trimmed().isEmpty())
        entry["companyId"] = toStd(currentCompanyId());
    // The new record comes first and the earlier ones follow in their order, so the normaliser
    // receives the list newest first.
    std::vector<Json> records{std::move(entry)};
    for (const Json &previous : recentEntities.get())
        records.push_back(previous);
    recentEntities.assign(normalizeRecentEntities(records));
    co_await _saveProductivityPreferences();
}

// The result is an object even for a table with nothing saved, so a caller can look up "order" and
// "hidden" without checking its type.
Json WorkspaceCore::tablePreference(const QString &tableKey) const
{
    const Json &stored = jsonMember(tablePreferences.get(), toStd(tableKey));
    return stored.is_object() ? stored : Json::object();
}

QCoro::Task<void> WorkspaceCore::saveTablePreference(QString tableKey, QStringList hidden, QStringList order)
{
    Json entry = Json::object();
    entry["order"] = textArray(vectorOf(order));
    entry["hidden"] = textArray(vectorOf(hidden));
    Json tables = tablePreferences.get();
    // Replaces the table's whole entry: members of an earlier entry other than these two are not
    // carried over. The other tables stay as they were.
    tables[toStd(tableKey)] = std::move(entry);
    tablePreferences.set(std::move(tables));
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::resetTablePreference(QString tableKey)
{
    Json tables = tablePreferences.get();
    // Without its entry the table reads as {} again. The remaining tables share one stored text
    // with it, so that text is written anew rather than its key removed.
    tables.erase(toStd(tableKey));
    tablePreferences.set(std::move(tables));
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::setWorkspaceDensity(QString density)
{
    workspaceDensity.set(normalizeDensity(density));
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::setDashboardSectionOrder(QStringList keys)
{
    dashboardSectionOrder.assign(vectorOf(normalizeWorkspaceOrder(keys, dashboardSectionKeys())));
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::setDashboardSectionVisibility(QString key, bool visible)
{
    // Hiding a section twice adds it once, and showing it removes each occurrence, so repeated
    // calls do no harm.
    QStringList hidden = listOf(dashboardHiddenSections.get());
    if (visible)
        hidden.removeAll(key);
    else if (!hidden.contains(key))
        hidden.append(key);
    // Sanitised so that an unknown key is never stored.
    dashboardHiddenSections.assign(vectorOf(sanitizeDashboardHiddenSections(hidden)));
    co_await _saveProductivityPreferences();
}

bool WorkspaceCore::dashboardSectionVisible(const QString &key) const
{
    const auto &hidden = dashboardHiddenSections.get();
    // Only the hidden keys are listed, so a key that is not a known section also counts as
    // visible.
    return std::find(hidden.cbegin(), hidden.cend(), key) == hidden.cend();
}

QCoro::Task<void> WorkspaceCore::resetDashboardPreferences()
{
    dashboardHiddenSections.clear();
    dashboardSectionOrder.assign(vectorOf(dashboardSectionKeys()));
    // Saved, not removed from storage, because density, recent items, counts and table layouts
    // live under the same key and must survive this reset.
    co_await _saveProductivityPreferences();
}

QCoro::Task<void> WorkspaceCore::_saveProductivityPreferences()
{
    // The whole state as it is now; the store writes only the newest of quick changes.
    Json doc = Json::object();
    // The text replaces the stored one entirely, so a field left out here would be lost on the
    // next load. Member names must match those in loadProductivityPreferences().
    doc["recentModules"] = textArray(recentModuleKeys.get());
    doc["dashboardHiddenSections"] = textArray(dashboardHiddenSections.get());
    doc["dashboardSectionOrder"] = textArray(dashboardSectionOrder.get());
    doc["workspaceDensity"] = toStd(workspaceDensity.get());
    Json entities = Json::array();
    for (const Json &entity : recentEntities.get())
        entities.push_back(entity);
    doc["recentEntities"] = std::move(entities);
    doc["moduleUsageCounts"] = moduleUsageCounts.get().is_object() ? moduleUsageCounts.get() : Json::object();
    doc["tablePreferences"] = tablePreferences.get().is_object() ? tablePreferences.get() : Json::object();
    // Key and text are both made before the coroutine suspends, so a profile or field that changes
    // during the wait cannot mix one user's key with another state.
    const QString key = _uiPreferenceKey(kProductivity);
    const QString text = toQString(doc.dump());
    co_await preferenceStore().write(key, text);
}

} // namespace korvane
