#pragma once

#include <string>

namespace korvane::updater {

// Shows an error to the user and returns when it has been seen. bringToFront asks for the
// box to come before other windows where the system draws one.
void showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront);

} // namespace korvane::updater
