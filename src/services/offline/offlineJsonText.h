#pragma once

// Compact JSON text of a value, for the answers the cache stores: the general serialiser checks
// and escapes every byte one at a time, which for a list of a thousand records took longer than
// the rest of the write together. Reading the text back gives the same value (numbers keep
// their kind: a whole double stays a double).

#include "core/json.h"

#include <QByteArray>

namespace korvane {

// Strings are written as they are apart from `"`, `\` and control characters; a double that
// is not finite is written as null, as the general serialiser does. The text is UTF-8, ready to
// bind to SQLite.
QByteArray offlineJsonText(const Json &value);

} // namespace korvane
