/*
 * Answers with the API root held by the core's REST client, reached through WorkspaceClient::of.
 */
#include "cli/panelCli/workspaceAddress.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"

namespace korvane {

QString workspaceServiceAddress(const WorkspaceCore &core) { return WorkspaceClient::of(core).apiRoot(); }

} // namespace korvane
