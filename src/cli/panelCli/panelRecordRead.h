#pragma once

// The one-record read of the detail dialogs.

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

class PanelController;

// GET `path` (the record's own path) for the record `recordId`: none without a request for a
// blank id (the path would name the whole list), none after the error notice when the read
// failed, an empty map when the answer holds no record.
QCoro::Task<std::optional<Json>> readPanelRecord(PanelController &p, QString path, QString recordId);

// GET `path` with `query` (its pairs as in the REST client's query map): none after the error
// notice when the read failed or once the controller is gone, an empty map when the answer holds
// no map.
QCoro::Task<std::optional<Json>> readPanelMap(PanelController &p, QString path,
                                              std::vector<std::pair<QString, QString>> query);

// readPanelRecord for records that start as drafts (routes, field-service jobs, subcontract
// operations): one still only on this computer comes back as it was sent, without a status;
// every new one is a draft, so it reads "DRAFT".
QCoro::Task<std::optional<Json>> readDraftableRecord(PanelController &p, QString path, QString recordId);

} // namespace korvane
