#pragma once

#include <string>

namespace korvane::updater {

// The updater carries its texts as UTF-8; the wide-character Windows calls get them here.
std::wstring wideFromUtf8(const std::string &text);
std::string utf8FromWide(const std::wstring &text);

} // namespace korvane::updater
