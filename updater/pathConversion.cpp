/*
 * Converts between UTF-8 text and paths; it needs C++17, as u8string returns another string type
 * from C++20 on.
 */
#include "pathConversion.h"

namespace korvane::updater {

std::filesystem::path pathFromUtf8(const std::string &text) { return std::filesystem::u8path(text); }

std::string utf8FromPath(const std::filesystem::path &path) { return path.u8string(); }

} // namespace korvane::updater
