// Which modules the user may open, and which one is open.
#include "cli/panelCli/workspaceCore.h"

namespace korvane {

namespace {

QString keyOf(const Json &entry) { return toQString(jsonText(jsonMember(entry, "key"))); }

} // namespace

bool WorkspaceCore::canAccessModule(const Json &entry) const
{
    static const QStringList openToEveryone = {QStringLiteral("yardim"), QStringLiteral("destek"),
                                               QStringLiteral("subcheck"), QStringLiteral("subqr"),
                                               QStringLiteral("subspeed")};
    if (openToEveryone.contains(keyOf(entry)))
        return true;
    // Only a JSON boolean true counts; the text "true" or the number 1 falls through to the
    // permission check.
    if (jsonMember(entry, "alwaysVisible") == Json(true))
        return true;
    const Json &required = jsonMember(entry, "permissions");
    // Holding any one listed permission is enough: with two listed, the second alone opens the
    // module. A missing, empty or non-array list restricts nobody.
    if (required.is_array() && !required.empty()) {
        for (const Json &permission : required)
            if (hasPermission(toQString(jsonText(permission))))
                return true;
        return false;
    }
    return true;
}

// Returns a copy of the first match, so openModuleByKey can move it into selectModule without
// touching the catalogue.
std::optional<Json> WorkspaceCore::moduleByKey(const QString &key) const
{
    for (const Json &entry : moduleCatalog)
        if (keyOf(entry) == key)
            return entry;
    return std::nullopt;
}

Json WorkspaceCore::activeModuleData() const
{
    if (auto entry = moduleByKey(activeModuleKey.get()))
        return *entry;
    // An unknown active key yields the first catalogue entry, leaving activeModuleKey unchanged;
    // the catalogue must not be empty.
    return moduleCatalog.front();
}

} // namespace korvane
