#pragma once

// The Windows rules for splitting a command line (those of CommandLineToArgvW and the C
// runtime), written down so the quoting of the elevated copy's arguments can be checked
// here: blanks are space and tab; 2n backslashes before a double quote give n backslashes
// and the quote opens or closes a quoted part; 2n+1 give n backslashes and a literal quote;
// other backslashes are literal. The program name ends at the next blank, or at the closing
// quote when it starts with one, without any escapes. A doubled quote inside a quoted part
// is read differently by different runtimes; the quoting never writes one, so it is left out.

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> splitWindowsCommandLine(std::string_view line)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::vector<std::string> arguments;
    std::size_t i = 0;

    std::string program;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i)
            program += line[i];
        if (i < line.size())
            ++i;
    } else {
        for (; i < line.size() && !isBlank(line[i]); ++i)
            program += line[i];
    }
    arguments.push_back(program);

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t backslashes = 0;
                for (; i < line.size() && line[i] == '\\'; ++i)
                    ++backslashes;
                if (i < line.size() && line[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += line[i++];
        }
        arguments.push_back(argument);
    }
    return arguments;
}
