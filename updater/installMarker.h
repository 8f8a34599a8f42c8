#pragma once

#include "installMarkerFormat.h"
#include "pathRules.h"
#include "updaterLog.h"
#include "updaterOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::updater {

// "Install in progress": a file beside the backup folder, written once the backup is whole and
// removed once the install folder holds one whole version again (the new one verified, or the
// old one put back). Found by a later run, or by the application at its start, it means the
// install folder may hold part of each version: the backup it names is put back first. Its text
// is in installMarkerFormat.h.

// The backup folder's path with ".installing" added.
std::string installMarkerPath(const std::string &backup);

InstallMarker installMarkerFor(const RunParameters &parameters, const std::string &updater);

// Written whole under a temporary name and then renamed, so a marker is never read half-written.
bool writeInstallMarker(const InstallMarker &marker, UpdaterLog &log);
void removeInstallMarker(const std::string &backup);

// The markers in the backup folder's parent that name `target`, newest first.
std::vector<InstallMarker> interruptedInstalls(const std::string &backup, const std::string &target, PathStyle style);

} // namespace korvane::updater
