#pragma once

// Which texts are local identifiers. A record created by a change kept in the outbox is known as
// "offline:" and that change's mutation identifier until the server's identifier replaces it. The
// outbox row is the record of every such identifier this program made (and the entity map of
// every one delivered since), in the files of earlier versions as in new ones: no other mark is
// needed. Any other text that begins "offline:" (an account named "offline:1234") is the user's
// own, and is sent as it is.

#include "services/offline/offlineModels.h"

#include <QString>

namespace korvane {

class SqliteConnection;

// Runs on the store's worker thread. `error` is set when the database cannot be read.
OfflineLocalIdentity offlineLocalIdentity(SqliteConnection &db, const QString &text, QString *error);

} // namespace korvane
