#pragma once

#include <filesystem>
#include <string>

namespace korvane::updater {

// Texts travel as UTF-8 through the updater; paths are made from them only here, so the
// wide paths of Windows and the byte paths of POSIX both come out right.
std::filesystem::path pathFromUtf8(const std::string &text);
std::string utf8FromPath(const std::filesystem::path &path);

} // namespace korvane::updater
