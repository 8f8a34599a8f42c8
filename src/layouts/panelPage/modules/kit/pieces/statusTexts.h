#pragma once

// Turkish labels of server codes shared by several areas (audit log, backups, banking, SMS and
// notifications, virtual POS) and the readable fallback for a code no table holds, so a new
// server code shows sensibly without a client change.

#include "components/panelComponent/rules/panelStatusTexts.h"
#include "core/json.h"

#include <QString>

#include <utility>
#include <vector>

namespace korvane {

// Statuses, directions, modes, frequencies and provider codes alike.
QString systemOpsStatusText(const Json &value);
// A backup run's status: its own labels win over the status table ("PENDING" is a queued run
// here, not a provider waiting).
QString backupRunStatusText(const QString &status);
// An audit event's entity types and action codes, read through systemOpsCodeText.
const PanelCodeTable &systemOpsEntities();
const PanelCodeTable &systemOpsAuditActions();
// The label of the value's code, trimmed and in capitals, from `table`; else the fallback below.
QString systemOpsCodeText(const PanelCodeTable &table, const Json &value);

// The fallback of the tables: "-" for nothing, else the pieces between underscores, a piece of
// four characters or more as a capitalised word, shorter ones (SMS, API) as they are.
QString systemOpsHumanizeCode(const QString &code);

// The tabs of a system-operation screen, in order: key and label.
using ModuleTabList = std::vector<std::pair<QString, QString>>;

} // namespace korvane
