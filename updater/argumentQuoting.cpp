/*
 * Builds the parameter text of a command line from a list: each argument is quoted on its own,
 * then joined, so argument borders survive the splitting.
 */
#include "argumentQuoting.h"

namespace korvane::updater {

std::string quoteArgument(const std::string &argument)
{
    // Without the pair of quotes an empty argument would vanish and the later ones would move up.
    if (argument.empty())
        return "\"\"";
    if (argument.find_first_of(" \t\"") == std::string::npos)
        return argument;

    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: one backslash and a quote become 1 * 2 + 1
        // = 3 backslashes and the quote.
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    // The closing quote must not be escaped by the backslashes before it.
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string buildElevatedParameters(const std::vector<std::string> &arguments)
{
    std::string parameters;
    for (const std::string &argument : arguments) {
        if (!parameters.empty())
            parameters.push_back(' ');
        parameters += quoteArgument(argument);
    }
    return parameters;
}

} // namespace korvane::updater
