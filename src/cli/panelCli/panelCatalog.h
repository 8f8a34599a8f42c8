#pragma once

#include "core/json.h"

#include <QStringList>

#include <vector>

namespace korvane {

// The workspace's modules (ModuleCatalogEntry maps), in the order the sidebar lists them.
// Keys of an entry: `key`, `title`, `category`, `desc`, `icon` (the Material icon's name with
// its style, e.g. "groups_outlined"), `live`, and only where they apply `permissions` (any
// one of them opens the module), `alwaysVisible` (true), `version` (the planned release) and
// `toolUrl` (the three digital tools).
std::vector<Json> buildModuleCatalog();

// Every entry's `key` as text, empty keys dropped, in catalogue order.
QStringList moduleCatalogKeys(const std::vector<Json> &catalog);

} // namespace korvane
