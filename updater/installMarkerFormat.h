#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::updater {

// The text of the "install in progress" marker: the one format the updater writes and both the
// updater and the application read (with this reader, so that both always take the same run
// from one file).
struct InstallMarker
{
    std::string source;
    std::string target;
    std::string backup;
    std::string exe;
    std::string log;
    std::string updater; // the updater that wrote it, for the application to start again; may be empty
};

// One "name=value" line per field after a first line that names the format; none when a value
// holds a line break.
std::optional<std::string> installMarkerText(const InstallMarker &marker);
// Read strictly, as it is written: the first line, then each field exactly once and nothing else,
// each line ended by a line break. None when a line is missing, repeated, unknown or holds a
// carriage return, or when one of the run's five values is empty.
std::optional<InstallMarker> parseInstallMarker(std::string_view text);

} // namespace korvane::updater
