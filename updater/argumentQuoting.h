#pragma once

#include <string>
#include <vector>

namespace korvane::updater {

// Quotes one argument so that the Windows command-line splitter gives it back unchanged.
std::string quoteArgument(const std::string &argument);

// Every argument after the program name, quoted and joined with single spaces: the
// parameters of the elevated copy.
std::string buildElevatedParameters(const std::vector<std::string> &arguments);

} // namespace korvane::updater
