#pragma once

// Texts and the stock rule the logistics screens share: the labels of route, stop, field-service
// job, priority, task, scan-session and handheld operation codes, and the quantity still usable
// in one stock-balance row. The
// work-order screens show priorities through `fieldServicePriorityText`; the subcontract material
// check reads balance rows through `logisticsAvailableStock`.

#include "core/json.h"

#include <QString>

namespace korvane {

// Codes are compared in capitals. These six take any value: a missing one reads "-", a code
// outside the table comes back as its own text, unchanged (an empty text stays empty).
QString logisticsRouteStatusText(const Json &value);
QString logisticsStopTypeText(const Json &value);
QString fieldServiceStatusText(const Json &value);
QString fieldServicePriorityText(const Json &value);
// "OPEN" → "Açık", "COMPLETED" → "Tamamlandı", "REVERSED" → "Geri Alındı" …
QString handheldSessionStatusText(const Json &value);
// "COUNT" → "Stok Sayımı", "PICK" → "Toplama / Çıkış Hazırlığı", "RECEIVE" → "Mal Kabul Tarama".
QString handheldOperationText(const Json &value);
// A stock count: the operation type, upper-cased, is COUNT ("count" too). The completion's
// question, its button and the posting key all follow this one rule.
bool handheldIsCount(const QString &operationType);

// These two take a text (callers give "PENDING" for a stop or task without one); a code outside
// the table comes back unchanged.
QString logisticsStopStatusText(const QString &code);
QString fieldServiceTaskStatusText(const QString &code);

// The quantity that can still be taken from one balance row: a present `availableQuantity` as it
// reads (a number as is, a text with "." as the point, else 0; the other keys then unread), else
// `quantity` − `reservedQuantity`, each read the same way. Neither rounded nor bounded: it may be
// negative. No row: 0.
double logisticsAvailableStock(const Json &row);

// A requested quantity fits the available one within 0.000001.
bool logisticsWithinStock(double requested, double available);

} // namespace korvane
