#pragma once

#include <QString>

namespace korvane {

// The identifier of the record a change's path names ("a1" of "/companies/c1/accounts/a1/status",
// "j1" of ".../field-service/jobs/j1"): the record the synchronisation centre opens for a change
// that ended in conflict. "" for a change of a collection (a creation) or of the company itself.
QString offlineChangeRecordId(const QString &path);

} // namespace korvane
