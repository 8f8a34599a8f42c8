#pragma once

// The versions this computer's own delivered changes gave records, as the REST client's sending
// paths (online and in a pass) use and keep them.

#include "core/apiResult.h"
#include "services/offline/offlineStore.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

// A change kept on this computer was checked against the version the list showed when it was
// made; when a change of the same user to the record, written before `change`, has been delivered
// since (in an earlier pass, or before a restart), it is checked against the version that
// delivery produced. A version another user's change made, or a later change, is no version it
// was made on: the change goes as it was made, and the server says whether it still fits.
QCoro::Task<void> checkAgainstDeliveredVersion(OfflineStore &store, QString recordPath, Json &body,
                                               OfflineOutboxChange change);
// Kept for the record (offlineVersionedRecordPath) when the answer names the version `change` made.
QCoro::Task<void> keepDeliveredVersion(OfflineStore &store, QString recordPath, Json body, const ApiResult &answer,
                                       OfflineOutboxChange change);

} // namespace korvane
