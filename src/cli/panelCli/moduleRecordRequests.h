#pragma once

// Opening one record of a module from outside the module (the synchronisation centre's "Kaydı
// Aç"): the module opens as it opens any other way, and once its data is read the screen that
// shows it is asked for the record (PanelRecordOpening), which it opens as the user would from
// its list. The request travels on an object of the workspace core's own.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace korvane {

class WorkspaceCore;

class ModuleRecordRequests : public QObject
{
    Q_OBJECT
public:
    // The core's own, made at its first use; it goes with the core.
    static ModuleRecordRequests &of(WorkspaceCore &core);

Q_SIGNALS:
    // The module `key`, open now, is to show its record `recordId`.
    void recordAsked(const QString &key, const QString &recordId);

private:
    explicit ModuleRecordRequests(QObject *core);
};

// Opens the module `key` (refused, or offered as not released yet, as any opening is), and once
// its data is read asks its screen for the record `recordId`, unless the user is on another
// module by then. An empty identifier opens the module alone.
QCoro::Task<void> openModuleRecord(WorkspaceCore &core, QString key, QString recordId);

} // namespace korvane
