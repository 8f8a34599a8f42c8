/*
 * Keeps the note on disk that an install is under way. Writing goes from run parameters to a
 * marker, to its text, to a temporary file and then to the final name beside the backup. Reading
 * lists that same folder, parses what carries the suffix and keeps the markers of one install
 * folder. Both directions depend on the shared suffix and text format.
 */
#include "installMarker.h"

#include "pathConversion.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace korvane::updater {

namespace {

const char *const kSuffix = ".installing";

std::optional<std::string> readWhole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool endsWith(const std::string &text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string installMarkerPath(const std::string &backup) { return backup + kSuffix; }

InstallMarker installMarkerFor(const RunParameters &p, const std::string &updater)
{
    return InstallMarker{p.source, p.target, p.backup, p.exe, p.log, updater};
}

bool writeInstallMarker(const InstallMarker &marker, UpdaterLog &log)
{
    const std::string path = installMarkerPath(marker.backup);
    const std::optional<std::string> text = installMarkerText(marker);
    const fs::path final = pathFromUtf8(path);
    // The name ends in ".installing.tmp", not in ".installing", so interruptedInstalls never takes
    // a leftover for a marker.
    const fs::path partial = pathFromUtf8(path + ".tmp");
    bool written = false;
    if (text) {
        // The stream closes at the end of this block, before the rename, which Windows can refuse
        // for an open file. The flush brings a write error to light while it can still be
        // reported.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        written = static_cast<bool>(out << *text) && static_cast<bool>(out.flush());
    }
    std::error_code ec;
    if (written) {
        fs::remove(final, ec);
        // The rename sets ec anew, so a failed removal of the old marker counts only if the rename
        // fails as well.
        fs::rename(partial, final, ec);
        written = !ec;
    }
    if (!written) {
        fs::remove(partial, ec);
        log.line("Kurulum işareti yazılamadı: " + path);
    }
    return written;
}

void removeInstallMarker(const std::string &backup)
{
    std::error_code ec;
    fs::remove(pathFromUtf8(installMarkerPath(backup)), ec);
}

std::vector<InstallMarker> interruptedInstalls(const std::string &backup, const std::string &target, PathStyle style)
{
    std::vector<std::pair<fs::file_time_type, InstallMarker>> found;
    std::error_code listing;
    fs::directory_iterator it(pathFromUtf8(backup).parent_path(), listing);
    // A folder that cannot be listed gives no markers; an error midway keeps those found so far.
    for (const fs::directory_iterator end; !listing && it != end; it.increment(listing)) {
        std::error_code ec;
        const std::string name = utf8FromPath(it->path().filename());
        if (!endsWith(name, kSuffix) || !it->is_regular_file(ec))
            continue;
        const std::optional<std::string> text = readWhole(it->path());
        const std::optional<InstallMarker> marker = text ? parseInstallMarker(*text) : std::nullopt;
        // Unreadable or malformed files are skipped, as are markers of another install folder.
        if (!marker || pathsDiffer(marker->target, target, style))
            continue;
        // If the time cannot be read, the call gives the smallest time value, which sorts this
        // marker last.
        found.emplace_back(it->last_write_time(ec), *marker);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<InstallMarker> markers;
    std::transform(found.begin(), found.end(), std::back_inserter(markers), [](const auto &f) { return f.second; });
    return markers;
}

} // namespace korvane::updater
