/*
 * Knows the special names of the install folder: the installer's own entries and the write-test
 * file.
 */
#include "installFolderRules.h"

namespace korvane::updater {

bool isInstallerMaintenanceEntry(std::string_view path, PathStyle style)
{
    const PathParts parts = splitPath(path, style);
    if (parts.names.empty())
        return false;
    // A path that ends in a separator has an empty last name and does not match.
    const std::string &name = parts.names.back();
    constexpr std::string_view prefix = "unins";
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = name[i];
        // Lowering ASCII letters is enough for the prefix, so "Unins000.exe" matches.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string writeProbeFileName(ProcessId ownPid) { return ".korvane_updater_write_" + std::to_string(ownPid) + ".tmp"; }

} // namespace korvane::updater
