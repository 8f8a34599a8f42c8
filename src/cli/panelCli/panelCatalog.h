#pragma once

#include "core/json.h"

#include <QStringList>

#include <span>
#include <vector>

namespace korvane {

// A module's catalogue entry and identity, as its area's list describes it (moduleDescription.h):
// its place in the sidebar, the catalogue entry, the screen that shows it and whether it opens
// while no company is chosen. Its loader and its screen are named in the same row of the list;
// the catalogue test checks that every module has both and that nothing is registered for a
// module not described.
struct ModuleDescriptor
{
    // The sidebar lists the modules by this number, whatever area describes them; every module
    // has its own.
    int place;
    const char *key;
    const char *title;
    const char *category;
    const char *desc;
    const char *icon;
    const char *permissions[2]; // unused places stay null
    bool alwaysVisible;
    const char *version; // only for modules planned for a later release
    const char *toolUrl; // only for the digital tools
    // The entry screen's identity, named by its class; keys that share a screen share it. Each
    // frame has a home of its own: "DashboardModule" is prefixed with the frame's name.
    const char *screen;
    bool opensWithoutCompany; // help, support, the digital tools and the home
    // The screen reads what it needs itself, so the module has no loader (the migration screen,
    // the digital tools); every other module has one.
    bool readsForItself = false;
    // The loader also reads while no company is chosen (the support tickets, which belong to the
    // user).
    bool loadsWithoutCompany = false;
};

// Every module, in the order the sidebar lists them.
std::span<const ModuleDescriptor> moduleDescriptors();
// The module of `key` (compared exactly); null for an unknown key.
const ModuleDescriptor *moduleDescriptor(const QString &key);
// Whether `key` opens while no company is chosen; an unknown key does not.
bool moduleOpensWithoutCompany(const QString &key);

// The workspace's modules (ModuleCatalogEntry maps), in the order the sidebar lists them.
// Keys of an entry: `key`, `title`, `category`, `desc`, `icon` (the Material icon's name with
// its style, e.g. "groups_outlined"), `live`, and only where they apply `permissions` (any
// one of them opens the module), `alwaysVisible` (true), `version` (the planned release) and
// `toolUrl` (the three digital tools).
std::vector<Json> buildModuleCatalog();

// Every entry's `key` as text, empty keys dropped, in catalogue order.
QStringList moduleCatalogKeys(const std::vector<Json> &catalog);

} // namespace korvane
