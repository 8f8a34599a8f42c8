#pragma once

#include <string>
#include <string_view>

namespace korvane::updater {

// A UTF-8 name with its letters in upper case the way the Windows file system compares
// names: each letter mapped on its own (so "ı" and "i" become "I", while "İ" stays), for the
// Latin, Greek and Cyrillic letters. Other characters and broken UTF-8 stay as they are.
std::string upperCaseName(std::string_view name);

} // namespace korvane::updater
