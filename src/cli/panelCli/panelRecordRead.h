#pragma once

// The reads the operation families share: one record (the detail dialogs' read), one map, and
// what a change reads again.

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace korvane {

class ApiResult;
class WorkspaceCore;

// GET "<listPath>/<recordId>", the record `recordId` of the list at `listPath`: none without a
// request for a blank id (the path would name the whole list), none after the error notice when
// the read failed, an empty map when the answer holds no record.
QCoro::Task<std::optional<Json>> readPanelRecord(WorkspaceCore &p, QString listPath, QString recordId);

// readPanelRecord for a record that must come back whole: an answer without a map is shown as
// an error, as a failed read is, and gives none.
QCoro::Task<std::optional<Json>> readRequiredRecord(WorkspaceCore &p, QString listPath, QString recordId);

// The record an answer brings back as a map in `data`; none, after the error notice, when the
// request failed or brought none.
std::optional<Json> panelRecordOf(WorkspaceCore &p, const ApiResult &answer);

// GET `path` with `query` (its pairs as in the REST client's query map): none after the error
// notice when the read failed or once the controller is gone, an empty map when the answer holds
// no map.
QCoro::Task<std::optional<Json>> readPanelMap(WorkspaceCore &p, QString path,
                                              std::vector<std::pair<QString, QString>> query);

// readPanelRecord for records that start as drafts (routes, field-service jobs, subcontract
// operations): one still only on this computer comes back as it was sent, without a status;
// every new one is a draft, so it reads "DRAFT".
QCoro::Task<std::optional<Json>> readDraftableRecord(WorkspaceCore &p, QString listPath, QString recordId);

// What a change reads again, started and not awaited: `list` (a read of `owner`, the family that
// made the change) and, once stock moved, the stock balances for a user who reads them; nothing
// once `owner` is gone.
std::function<void()> panelReloadAfter(WorkspaceCore &core, const QObject &owner, std::function<void()> list,
                                       bool stockMoved = false);

} // namespace korvane
