#pragma once

#include "core/apiResult.h"

#include <string>

namespace korvane {

// The Turkish sentence shown to the user for a failed call. Known codes get a fixed
// sentence; otherwise the status (429, 403, 422) or the kind of code decides, then the
// server's own message, then a general sentence. Always passed through userVisibleText.
std::string userMessage(const ApiResult &result);

// What the notice of an ended session says: the sentence of `userMessage`, or, for a change
// kept for the next sign-in, that it was kept.
std::string signInNoticeText(const ApiResult &result);

// The short heading of the message box / banner for a failed call. "Korvane" when
// no narrower heading applies.
std::string errorTitle(const ApiResult &result);

// The server refused a change because the record changed since this computer read it: its own
// version check ("RECORD_VERSION_CONFLICT") or a replay it names a synchronisation conflict.
// Told under the conflict title and kept for the synchronisation centre.
bool isRecordChangedConflict(const ApiResult &result);

// Replaces the infrastructure vendor's name and the word "provider" (any mix of capitals,
// also inside longer words) with the names the user knows. Only ASCII letters are folded,
// so Turkish UTF-8 text passes through untouched.
std::string userVisibleText(const std::string &text);

} // namespace korvane
