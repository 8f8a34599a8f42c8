#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::updater {

using ProcessId = std::uint32_t;

// 1 to 10 ASCII digits and nothing else, with a value from 1 to maxValue. Signs, blanks
// and overflow are refused, so no value can ever reach the system as 0 or negative.
std::optional<ProcessId> parseProcessId(std::string_view text, ProcessId maxValue);

} // namespace korvane::updater
