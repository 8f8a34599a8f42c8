#pragma once

// What a product cost snapshot sends: shared by the cost analysis screen, which reads the date
// from its input, and the controller operation that records it.

#include "core/json.h"

#include <QString>

namespace korvane {

// The snapshot's body: `asOf` with the trimmed date text, or an empty map when it is blank.
Json costSnapshotBody(const QString &dateText);

} // namespace korvane
