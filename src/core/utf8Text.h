#pragma once

#include <string_view>

namespace korvane {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF): what Qt's decoder accepts without replacing anything.
bool isWellFormedUtf8(std::string_view text);

} // namespace korvane
