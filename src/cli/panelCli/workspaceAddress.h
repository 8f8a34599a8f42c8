#pragma once

#include <QString>

namespace korvane {

class WorkspaceCore;

// The root of the service the workspace talks to ("https://…/api/v1/korvane"), as a screen
// shows it; the screen learns it from the core without reaching the client that holds it.
QString workspaceServiceAddress(const WorkspaceCore &core);

} // namespace korvane
