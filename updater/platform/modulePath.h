#pragma once

#include <string>

namespace korvane::updater {

// The full path of the running updater's executable; empty when it cannot be read.
std::string ownExecutablePath();

} // namespace korvane::updater
