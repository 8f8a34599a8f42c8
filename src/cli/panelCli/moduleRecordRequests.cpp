/*
 * Opens a module, waits for that to finish, then emits the record request on a direct child of the
 * core; a screen not connected by then misses it.
 */
#include "cli/panelCli/moduleRecordRequests.h"

#include "cli/panelCli/workspaceCore.h"

#include <QPointer>

namespace korvane {

ModuleRecordRequests::ModuleRecordRequests(QObject *core) : QObject(core) {}

ModuleRecordRequests &ModuleRecordRequests::of(WorkspaceCore &core)
{
    if (auto *made = core.findChild<ModuleRecordRequests *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new ModuleRecordRequests(&core);
}

QCoro::Task<void> openModuleRecord(WorkspaceCore &core, QString key, QString recordId)
{
    // The core may be destroyed during the await, so this is tested before `core` is used again.
    const QPointer<WorkspaceCore> alive(&core);
    co_await core.openModuleByKey(key);
    if (!alive || recordId.isEmpty() || core.activeModuleKey.get() != key)
        co_return;
    Q_EMIT ModuleRecordRequests::of(core).recordAsked(key, recordId);
}

} // namespace korvane
