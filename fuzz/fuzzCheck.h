#pragma once

// What every fuzz target shares: the entry point libFuzzer calls, and a check that ends the run
// where a property does not hold (under the fuzzer a crash is a finding; in the corpus test it
// fails the test).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace korvane::fuzz {

inline void check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property does not hold: %s\n", property);
    std::abort();
}

inline std::string_view bytesOf(const std::uint8_t *data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char *>(data), size);
}

} // namespace korvane::fuzz
