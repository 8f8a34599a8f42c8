#include "messageBox.h"

#include <cstdio>

namespace korvane::updater {

// Without a desktop dialog of our own, the box is one "caption: text" line on stderr.
void showErrorMessage(const std::string &caption, const std::string &text, bool)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace korvane::updater
