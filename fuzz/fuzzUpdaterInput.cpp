// The updater's outside input: its command line and the install marker a cut-off run left. The
// marker is read strictly, so whatever it takes it writes back byte for byte.
#include "fuzzCheck.h"

#include "argumentQuoting.h"
#include "installMarkerFormat.h"
#include "updaterOptions.h"

#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::updater;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::bytesOf(data, size);

    if (const std::optional<InstallMarker> marker = parseInstallMarker(text)) {
        const std::optional<std::string> written = installMarkerText(*marker);
        fuzz::check(written && *written == text, "a marker read is written back as it was");
    }

    // The same bytes as a command line, one argument per NUL-separated piece.
    std::vector<std::string> arguments;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\0', from), text.size());
        arguments.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    const OptionsMap options = parseOptions(arguments);
    for (const auto &[name, value] : options)
        fuzz::check(name.rfind("--", 0) == 0, "an option's name begins with --");
    const RunParameters run = readRunParameters(options);
    if (run.complete()) {
        // Handed on to the elevated run as one command line: each value kept whole.
        buildElevatedParameters(arguments);
    }
    for (const std::string &argument : arguments)
        quoteArgument(argument);
    return 0;
}
