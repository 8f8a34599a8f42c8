/*
 * Reads a process identifier strictly, digit by digit, and checks its range before narrowing it.
 */
#include "processId.h"

namespace korvane::updater {

std::optional<ProcessId> parseProcessId(std::string_view text, ProcessId maxValue)
{
    // Ten digits cannot overflow 64 bits, so "4294967296" reaches the range test whole instead of
    // wrapping to 0.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value == 0 || value > maxValue)
        return std::nullopt;
    return static_cast<ProcessId>(value);
}

} // namespace korvane::updater
