#pragma once

// The REST client of a workspace core, for the core's own helpers beside it (the change path, the
// paged and record reads, the operations shared by several families). A family reaches it through
// WorkspaceFamily::api(); a module file never does: it asks its family's and the core's operations,
// and a file built for an area or the kit stops here.
#if defined(KORVANE_AREA_RULES)
#error "the core's door to its REST client is for the core's own helpers: a module file asks the operations"
#endif

namespace korvane {

class ApiController;
class WorkspaceCore;

struct WorkspaceClient
{
    static ApiController &of(const WorkspaceCore &core);
};

} // namespace korvane
