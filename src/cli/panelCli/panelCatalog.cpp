#include "cli/panelCli/panelCatalog.h"

#include "cli/panelCli/financeModules.h"
#include "cli/panelCli/peopleModules.h"
#include "cli/panelCli/salesModules.h"
#include "cli/panelCli/stockModules.h"
#include "cli/panelCli/workspaceModules.h"

#include <algorithm>
#include <cstddef>

namespace korvane {

namespace {

// Takes the catalogue entries of an area's list; its loaders and screens are not its business.
struct CatalogueAdder
{
    std::vector<ModuleDescriptor> &entries;

    template <typename Screen, typename State = void, typename Load = std::nullptr_t>
    void module(const ModuleDescriptor &entry, Load = nullptr)
    {
        entries.push_back(entry);
    }
};

// Every area's modules, in sidebar order.
std::vector<ModuleDescriptor> describedModules()
{
    std::vector<ModuleDescriptor> entries;
    CatalogueAdder add{entries};
    describeWorkspaceModules(add);
    describeFinanceModules(add);
    describeSalesModules(add);
    describeStockModules(add);
    describePeopleModules(add);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ModuleDescriptor &a, const ModuleDescriptor &b) { return a.place < b.place; });
    return entries;
}

const std::vector<ModuleDescriptor> &modules()
{
    static const std::vector<ModuleDescriptor> described = describedModules();
    return described;
}

} // namespace

std::span<const ModuleDescriptor> moduleDescriptors() { return modules(); }

const ModuleDescriptor *moduleDescriptor(const QString &key)
{
    for (const ModuleDescriptor &module : modules())
        if (key == QLatin1String(module.key))
            return &module;
    return nullptr;
}

bool moduleOpensWithoutCompany(const QString &key)
{
    const ModuleDescriptor *module = moduleDescriptor(key);
    return module && module->opensWithoutCompany;
}

std::vector<Json> buildModuleCatalog()
{
    std::vector<Json> catalog;
    catalog.reserve(modules().size());
    for (const ModuleDescriptor &row : modules()) {
        Json entry = Json::object();
        entry["key"] = row.key;
        entry["title"] = row.title;
        entry["category"] = row.category;
        entry["desc"] = row.desc;
        entry["icon"] = row.icon;
        entry["live"] = true;
        // Keys that do not apply stay absent: no permissions means open to every member.
        if (row.alwaysVisible)
            entry["alwaysVisible"] = true;
        Json permissions = Json::array();
        for (const char *permission : row.permissions)
            if (permission)
                permissions.push_back(permission);
        if (!permissions.empty())
            entry["permissions"] = std::move(permissions);
        if (row.version)
            entry["version"] = row.version;
        if (row.toolUrl)
            entry["toolUrl"] = row.toolUrl;
        catalog.push_back(std::move(entry));
    }
    return catalog;
}

QStringList moduleCatalogKeys(const std::vector<Json> &catalog)
{
    QStringList keys;
    for (const Json &entry : catalog) {
        const QString key = toQString(jsonText(jsonMember(entry, "key")));
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

} // namespace korvane
