#pragma once

#include <QString>

namespace korvane {

// A change that needs the live server (e-document provider, payments, backups, members…):
// never queued, and refused while offline.
bool isOfflineProviderSensitivePath(const QString &relPath);

// A change that may wait in the outbox: POST or PATCH under "/companies/", not provider-sensitive.
bool isOfflineSafeMutationPath(const QString &method, const QString &relPath);

} // namespace korvane
