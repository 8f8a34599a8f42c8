/*
 * Writes and reads the marker's text from one table of fields, so both directions share the same
 * names. The writer refuses what the reader could not take back, and the reader refuses anything
 * incomplete instead of filling gaps.
 */
#include "installMarkerFormat.h"

#include <utility>
#include <vector>

namespace korvane::updater {

namespace {

const char *const kFormatLine = "korvane-install-in-progress 1";

// The fields in the order they are written; all but the last must have a value.
std::pair<const char *, std::string InstallMarker::*> const kFields[] = {
    {"source", &InstallMarker::source}, {"target", &InstallMarker::target}, {"backup", &InstallMarker::backup},
    {"exe", &InstallMarker::exe},       {"log", &InstallMarker::log},       {"updater", &InstallMarker::updater},
};
constexpr std::size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
// The exemption from having a value belongs to the last table row, so a field appended after
// "updater" would take it over.
constexpr std::size_t kOptionalField = kFieldCount - 1;

} // namespace

std::optional<std::string> installMarkerText(const InstallMarker &marker)
{
    std::string text = std::string(kFormatLine) + "\n";
    for (const auto &[name, field] : kFields) {
        const std::string &value = marker.*field;
        // A line break inside a value would read back as a further line.
        if (value.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        text += std::string(name) + "=" + value + "\n";
    }
    return text;
}

std::optional<InstallMarker> parseInstallMarker(std::string_view text)
{
    // Written whole and renamed into place: a text without its last line break was cut short.
    if (text.empty() || text.back() != '\n' || text.find('\r') != std::string_view::npos)
        return std::nullopt;
    // Dropping the final line break keeps the loop from adding an empty last line.
    text.remove_suffix(1);
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text = text.substr(end + 1);
    }
    // Six fields and the first line make seven lines. With this count fixed and repeated or
    // unknown names refused below, no field can be missing at the end, though their order is free.
    if (lines.front() != kFormatLine || lines.size() != kFieldCount + 1)
        return std::nullopt;
    InstallMarker marker;
    bool seen[kFieldCount] = {};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // The first "=" splits the line, so a value may hold more of them: "target=C:\a=b" gives
        // the value "C:\a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = line.substr(0, eq);
        std::size_t f = 0;
        while (f < kFieldCount && name != kFields[f].first)
            ++f;
        if (f == kFieldCount || seen[f])
            return std::nullopt;
        seen[f] = true;
        marker.*kFields[f].second = std::string(line.substr(eq + 1));
        if (f != kOptionalField && (marker.*kFields[f].second).empty())
            return std::nullopt;
    }
    return marker;
}

} // namespace korvane::updater
