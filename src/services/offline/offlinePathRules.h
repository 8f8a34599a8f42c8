#pragma once

#include <QString>

namespace korvane {

// A change that needs the live server (e-document provider, payments, backups, members…):
// never queued, and refused while offline.
bool isOfflineProviderSensitivePath(const QString &relPath);

// A change that may wait in the outbox: POST or PATCH under "/companies/", not provider-sensitive.
bool isOfflineSafeMutationPath(const QString &method, const QString &relPath);

// Answers that say who the user is and what the user may open ("/auth/me", "/companies", a
// company's "/access"): kept and served only while the signed-in user is known, so that they
// never pass from one user to the next.
bool isOfflineIdentityPath(const QString &relPath);

} // namespace korvane
