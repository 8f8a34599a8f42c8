/*
 * Pairs arguments into a map, then copies the run's values out; an absent option becomes empty
 * text, which complete() rejects.
 */
#include "updaterOptions.h"

namespace korvane::updater {

OptionsMap parseOptions(const std::vector<std::string> &arguments)
{
    OptionsMap options;
    // Testing i + 1 rather than size() - 1 avoids unsigned wrap on an empty list; with five
    // arguments, i takes 0 and 2.
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string &name = arguments[i];
        if (name.size() >= 2 && name.compare(0, 2, "--") == 0)
            options[name] = arguments[i + 1];
    }
    return options;
}

std::string optionValue(const OptionsMap &options, const std::string &name)
{
    const auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
}

bool RunParameters::complete() const
{
    // An option given with an empty value counts as missing too.
    return !pid.empty() && !source.empty() && !target.empty() && !backup.empty() && !exe.empty() && !log.empty();
}

RunParameters readRunParameters(const OptionsMap &options)
{
    RunParameters p;
    p.pid = optionValue(options, "--pid");
    p.source = optionValue(options, "--source");
    p.target = optionValue(options, "--target");
    p.backup = optionValue(options, "--backup");
    p.exe = optionValue(options, "--exe");
    p.log = optionValue(options, "--log");
    return p;
}

} // namespace korvane::updater
