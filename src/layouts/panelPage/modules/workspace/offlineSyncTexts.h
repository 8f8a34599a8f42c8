#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "core/json.h"
#include "services/offline/offlineConflicts.h"
#include "services/offline/offlineModels.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// What the header badge shows; none when there is nothing to report.
struct OfflineBadge
{
    enum class Icon { Problem, CloudOff, CloudUpload };
    Icon icon;
    QString text;
    bool operator==(const OfflineBadge &) const = default;
};
std::optional<OfflineBadge> offlineSyncBadge(bool isOffline, int pendingCount, int conflictCount);

// Texts of the synchronisation centre.
QString offlineConnectionText(bool isOffline);
QString offlineStatusText(const QString &status);
QString offlineClock(const QDateTime &localTime);
QString offlineLastSyncText(const std::optional<QDateTime> &lastSyncAt);

// The lasting line of a database file that could not be used: how many changes were waiting in
// a file set aside, and where it is.
QString offlineUnusableFileText(const UnusableStoreFile &file);

// One outbox row as the centre lists it.
struct OfflineRowView
{
    enum class Icon { Synced, Problem, Waiting };
    Icon icon;
    QString title;    // "METHOD /path"
    QString subtitle; // status text, then " · " and the last error when there is one
    bool discardable; // CONFLICT and FAILED rows can be removed from the queue
    // A CONFLICT row shows its change: the record, one line a field (the value sent and the
    // record's value now where known), and the module that opens the record ("" when none) with
    // the record's identifier there ("" for a change that made no record yet: the module alone).
    QString recordText;
    QStringList changeLines;
    QString moduleKey;
    QString recordId;
};
OfflineRowView offlineRowView(const Json &row);

// One line a field of a conflicting change: "telephone: gönderilen «…» · şu an «…»".
QStringList offlineChangeLines(const std::vector<OfflineChangeField> &fields);

} // namespace korvane
