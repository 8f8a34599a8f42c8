#pragma once

// Texts and the stock rule the logistics screens share: the labels of route, stop, field-service
// job, priority, task, scan-session and handheld operation codes, and the quantity still usable
// in one stock-balance row. The
// work-order screens show priorities through `fieldServicePriorities`; the subcontract material
// check reads balance rows through `logisticsAvailableStock`.

#include "components/panelComponent/rules/panelCodeLabels.h"
#include "core/json.h"

#include <QString>

namespace korvane {

// The label tables of route, stop, field-service job, priority, scan-session and handheld
// operation codes, read through panelCodeLabel: codes in capitals, a missing value "-", a code
// outside the table as its own text, unchanged. Callers give "PENDING" for a stop or task
// without a status.
const PanelCodeTable &logisticsRouteStatuses();
const PanelCodeTable &logisticsStopTypes();
const PanelCodeTable &logisticsStopStatuses();
const PanelCodeTable &fieldServiceStatuses();
const PanelCodeTable &fieldServicePriorities();
const PanelCodeTable &fieldServiceTaskStatuses();
// "OPEN" → "Açık", "COMPLETED" → "Tamamlandı", "REVERSED" → "Geri Alındı" …
const PanelCodeTable &handheldSessionStatuses();
// "COUNT" → "Stok Sayımı", "PICK" → "Toplama / Çıkış Hazırlığı", "RECEIVE" → "Mal Kabul Tarama".
const PanelCodeTable &handheldOperations();

// A stock count: the operation type, upper-cased, is COUNT ("count" too). The completion's
// question, its button and the posting key all follow this one rule.
bool handheldIsCount(const QString &operationType);

// The quantity that can still be taken from one balance row: a present `availableQuantity` as it
// reads (a number as is, a text with "." as the point, else 0; the other keys then unread), else
// `quantity` − `reservedQuantity`, each read the same way. Neither rounded nor bounded: it may be
// negative. No row: 0.
double logisticsAvailableStock(const Json &row);

// A requested quantity fits the available one within 0.000001.
bool logisticsWithinStock(double requested, double available);

} // namespace korvane
