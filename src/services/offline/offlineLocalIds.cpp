/*
 * Tells whether a text is the user's own or names a record created offline, asking the entity map
 * first and then the outbox.
 */
#include "services/offline/offlineLocalIds.h"

#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

namespace korvane {

OfflineLocalIdentity offlineLocalIdentity(SqliteConnection &db, const QString &text, QString *error)
{
    OfflineLocalIdentity identity;
    if (!isOfflineLocalEntityId(text))
        return identity;
    const SqlResult mapped =
        db.exec(QStringLiteral("SELECT server_entity_id FROM offline_entity_map WHERE local_entity_id = ?"), {text});
    // The kind is still UserText after a failed read, so a caller must look at the error before
    // the kind.
    if (!mapped.ok()) {
        *error = mapped.error;
        return identity;
    }
    if (!mapped.rows.empty()) {
        identity.kind = OfflineLocalIdentity::Kind::Delivered;
        identity.serverId = mapped.first().toString();
        return identity;
    }
    // Marking a change delivered leaves its row in the outbox, so asking here first would give
    // Waiting for a delivered record.
    const SqlResult made = db.exec(QStringLiteral("SELECT 1 FROM offline_outbox WHERE mutation_id = ?"),
                                   {offlineCreatingMutationId(text)});
    if (!made.ok()) {
        *error = made.error;
        return identity;
    }
    if (!made.rows.empty())
        identity.kind = OfflineLocalIdentity::Kind::Waiting;
    return identity;
}

} // namespace korvane
