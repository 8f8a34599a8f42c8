// The module lists that the sidebar, the menus and the dashboard read: derived on every read
// from the catalogue, the user's access and the workspace preferences, never cached.
#include "cli/panelCli/workspaceCore.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"

#include <algorithm>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

QString keyOf(const Json &entry) { return toQString(jsonText(jsonMember(entry, "key"))); }
QString lowerText(const Json &entry, std::string_view key)
{
    return panelSearchLower(toQString(jsonText(jsonMember(entry, key))));
}

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

bool contains(const std::vector<QString> &items, const QString &item)
{
    return std::find(items.cbegin(), items.cend(), item) != items.cend();
}

const Json *findByKey(const std::vector<Json> &entries, const QString &key)
{
    const auto it = std::find_if(entries.cbegin(), entries.cend(), [&](const Json &e) { return keyOf(e) == key; });
    return it == entries.cend() ? nullptr : &*it;
}

} // namespace

std::vector<Json> WorkspaceCore::visibleModules() const
{
    std::vector<Json> visible;
    for (const Json &entry : moduleCatalog)
        if (canAccessModule(entry))
            visible.push_back(entry);
    return visible;
}

std::vector<Json> WorkspaceCore::customizedSidebarModules() const
{
    return applyModuleMenuPreferences(listOf(sidebarHidden.get()), visibleModules(), listOf(sidebarOrder.get()));
}

std::vector<Json> WorkspaceCore::filteredModules() const
{
    const QString query = panelSearchLower(sidebarSearchQuery.get().trimmed());
    if (query.isEmpty())
        return customizedSidebarModules();
    // A search looks through everything the user may open, hidden modules too. Both sides are
    // lower-cased by the Turkish rule, not folded to ASCII. Title matches come first (the exact
    // title, its start, a word of it, anywhere in it) and category or description matches
    // after; each rank keeps the catalogue order. The menu shows matches by category: each
    // category once, the one of the best match first, its modules in their ranked order.
    std::vector<Json> found;
    for (const Json &entry : visibleModules())
        if (lowerText(entry, "title").contains(query) || lowerText(entry, "category").contains(query)
            || lowerText(entry, "desc").contains(query))
            found.push_back(entry);
    return modulesGroupedByCategory(panelRankedByTitle(std::move(found), query));
}

std::vector<Json> WorkspaceCore::favoriteSidebarModules() const
{
    std::vector<Json> favorites;
    for (const Json &entry : customizedSidebarModules())
        if (contains(sidebarFavorites.get(), keyOf(entry)))
            favorites.push_back(entry);
    return favorites;
}

std::vector<Json> WorkspaceCore::favoriteReportModules() const
{
    std::vector<Json> reports;
    for (const Json &entry : visibleModules())
        if (jsonMember(entry, "category") == Json("Analitik & Raporlar")
            && contains(sidebarFavorites.get(), keyOf(entry)))
            reports.push_back(entry);
    return reports;
}

std::vector<Json> WorkspaceCore::mobileMenuModules() const
{
    std::vector<Json> modules = customizedSidebarModules();
    // The open module stays reachable even when the user has hidden it.
    if (!findByKey(modules, activeModuleKey.get())) {
        const Json active = activeModuleData();
        if (canAccessModule(active))
            modules.insert(modules.begin(), active);
    }
    return modules;
}

std::vector<Json> WorkspaceCore::recentModules() const
{
    constexpr std::size_t kLimit = 6;
    const std::vector<Json> visible = visibleModules();
    std::vector<Json> recent;
    for (const QString &key : recentModuleKeys.get()) {
        if (key == kDashboard)
            continue;
        if (const Json *entry = findByKey(visible, key))
            recent.push_back(*entry);
        if (recent.size() >= kLimit)
            break;
    }
    return recent;
}

std::vector<Json> WorkspaceCore::mostUsedModules() const
{
    constexpr std::size_t kLimit = 5;
    const std::vector<Json> visible = visibleModules();
    struct Used
    {
        const Json *entry;
        long long count;
    };
    std::vector<Used> used;
    const Json &counts = moduleUsageCounts.get();
    if (counts.is_object()) {
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            const long long count = jsonWholeNumber(it.value()).value_or(0);
            if (count <= 0)
                continue;
            if (const Json *entry = findByKey(visible, toQString(it.key())))
                used.push_back({entry, count});
        }
    }
    // Stable: equal counts keep the order in which the modules were first counted.
    std::stable_sort(used.begin(), used.end(), [](const Used &a, const Used &b) { return a.count > b.count; });
    std::vector<Json> top;
    for (const Used &item : used) {
        if (top.size() >= kLimit)
            break;
        Json copy = *item.entry;
        copy["usageCount"] = item.count;
        top.push_back(std::move(copy));
    }
    return top;
}

std::vector<Json> WorkspaceCore::currentCompanyRecentEntities() const
{
    constexpr std::size_t kLimit = 10;
    const std::string companyId = toStd(currentCompanyId());
    std::vector<Json> records;
    for (const Json &ref : recentEntities.get()) {
        if (jsonText(jsonMember(ref, "companyId")) != companyId)
            continue;
        const std::optional<Json> module = moduleByKey(toQString(jsonText(jsonMember(ref, "moduleKey"))));
        if (!module || !canAccessModule(*module))
            continue;
        records.push_back(ref);
        if (records.size() >= kLimit)
            break;
    }
    return records;
}

void WorkspaceCore::toggleSidebarCategory(const QString &categoryTitle)
{
    std::vector<QString> collapsed = collapsedSidebarCategories.get();
    const auto it = std::find(collapsed.begin(), collapsed.end(), categoryTitle);
    if (it != collapsed.end())
        collapsed.erase(it);
    else
        collapsed.push_back(categoryTitle);
    collapsedSidebarCategories.assign(std::move(collapsed));
}

} // namespace korvane
