/*
 * Copies argv into owned strings, starting at 1 to skip the program name.
 */
#include "commandLine.h"

namespace korvane::updater {

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

} // namespace korvane::updater
