/*
 * Fetches the current company's notes with one unfiltered GET into an observable list, keeping the
 * old rows on failure.
 */
#include "cli/panelCli/scratchNotesState.h"

#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/workspaceCore.h"

namespace korvane {

QCoro::Task<void> ScratchNotesState::load()
{
    const QString path = companyPath(core().currentCompanyId(), {QStringLiteral("notes")});
    co_await core().readListInto(path, QueryMap(), &notes, "items", WorkspaceCore::ListFailure::KeepAndShow);
}

} // namespace korvane
