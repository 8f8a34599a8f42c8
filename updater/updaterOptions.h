#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane::updater {

// Option name, stored with its leading "--", to its value; names compare exactly.
using OptionsMap = std::map<std::string, std::string>;

// Reads the arguments after the program name as name/value pairs. A pair whose first
// argument is not an option name is passed over whole; a trailing name without a value
// is ignored; a repeated option keeps its last value.
OptionsMap parseOptions(const std::vector<std::string> &arguments);

// The value stored under name, or the empty text.
std::string optionValue(const OptionsMap &options, const std::string &name);

// The six values a run needs, as the command line gave them (UTF-8).
struct RunParameters
{
    std::string pid;
    std::string source;
    std::string target;
    std::string backup;
    std::string exe;
    std::string log;

    bool complete() const;
};

RunParameters readRunParameters(const OptionsMap &options);

} // namespace korvane::updater
