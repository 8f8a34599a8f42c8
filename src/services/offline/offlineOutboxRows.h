#pragma once

// One outbox row of a query's result as the record a read lays, made from its texts alone:
// callable on the store's worker thread, which decodes the rows of a long read beside the query.

#include "services/offline/offlineModels.h"
#include "services/offline/sqliteWorker.h"

#include <array>

namespace korvane {

// Where the record's columns stand in the result: query, body, mutation id, method, path,
// idempotency key, created and updated times (-1: missing).
using OfflineRowColumns = std::array<qsizetype, 8>;

// `orNow`: an unreadable time stands in as now; else it stays empty. `timesRead`, when given,
// tells whether both times were readable.
// The same from one row's values, as a statement reads them.
OfflineMutationRecord offlineRecordOfValues(const QVariantList &values, const OfflineRowColumns &columns, bool orNow,
                                            bool *timesRead);
// The same from a row as the statement holds it: the body and the query parsed from its UTF-8 as
// read, with no text made of them in between.
OfflineMutationRecord offlineRecordOfRowView(const SqlRowView &row, const OfflineRowColumns &columns, bool orNow,
                                             bool *timesRead);
OfflineMutationRecord offlineRecordOfRow(const SqlResult &rows, const OfflineRowColumns &columns, size_t row,
                                         bool orNow, bool *timesRead);

} // namespace korvane
