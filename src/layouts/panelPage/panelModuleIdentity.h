#pragma once

#include <QString>

namespace korvane {

// The two arrangements of the workspace page; they differ in the screen of "dashboard".
enum class PanelFrameKind { simple, professional };

// The entry screen that shows a module key, named by its class. Keys that share a screen share
// its identity ("karzarar" and "nakit"; the three digital tools), so the screen is kept when
// the key moves between them. Keys are compared exactly; an unknown key has no screen (empty).
QString panelModuleScreenIdentity(const QString &key, PanelFrameKind frame);

// The modules a frame shows while no company is selected; every other key gets the home.
bool panelModuleOpensWithoutCompany(const QString &key);

} // namespace korvane
