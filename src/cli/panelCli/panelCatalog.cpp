#include "cli/panelCli/panelCatalog.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

// The registered rows, kept in place order.
std::vector<ModuleDescriptor> &modules()
{
    static std::vector<ModuleDescriptor> registered;
    return registered;
}

} // namespace

// The areas' door into the catalogue, declared for them in moduleRegistration.h.
void registerModuleDescriptor(const ModuleDescriptor &module)
{
    std::vector<ModuleDescriptor> &rows = modules();
    for (const ModuleDescriptor &row : rows)
        if (std::strcmp(row.key, module.key) == 0) {
            qWarning("The module \"%s\" is registered twice; the first row stands", module.key);
            return;
        }
    // After every row of the same place: two modules on one place keep the order they came in.
    const auto at = std::upper_bound(rows.begin(), rows.end(), module.place,
                                     [](int place, const ModuleDescriptor &row) { return place < row.place; });
    rows.insert(at, module);
}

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
