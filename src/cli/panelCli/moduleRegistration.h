#pragma once

// How an area puts its modules into the catalogue (panelCatalog.h) at start: the catalogue and the
// core name no area; each area's registration walks its own list with ModuleRowAdder.

#include "cli/panelCli/panelCatalog.h"

#include <cstddef>

namespace korvane {

// Puts one module into the catalogue (panelCatalog.cpp), in its place; a key registered again keeps
// its first row (a warning says so). Rows handed out before stay valid only until the next
// registration, which is why every area registers at start, before the first workspace is made.
void registerModuleDescriptor(const ModuleDescriptor &module);

// Registers each described module's catalogue entry; its loader and screen are other readers'.
struct ModuleRowAdder
{
    template <typename Screen, typename State = void, typename Load = std::nullptr_t>
    void module(const ModuleDescriptor &entry, Load = nullptr)
    {
        registerModuleDescriptor(entry);
    }
};

} // namespace korvane
