#pragma once

#include <string>
#include <vector>

namespace korvane::updater {

// The arguments after the program name, as UTF-8 texts. Windows reads them from the
// process command line itself; elsewhere they are argv.
std::vector<std::string> commandLineArguments(int argc, char **argv);

} // namespace korvane::updater
