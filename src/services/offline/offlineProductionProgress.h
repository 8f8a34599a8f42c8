#pragma once

// What a pending production posting and a pending subcontract receipt do inside the work order
// or subcontract they were sent to, as cached lists show them.

#include "core/json.h"
#include "services/offline/offlineModels.h"

namespace korvane {

// A production posting raises `consumedQuantity` of the posted materials inside its work
// order (a material posted without a warehouse: every record of that product). Any other row:
// the data as it came.
Json projectWorkOrderMaterialConsumption(const Json &data, const OfflineMutationRecord &row);

// A receipt raises `quantityReceived` of the received products inside its subcontract and sets
// the subcontract's status from its outputs ("COMPLETED" or "PARTIAL"). Any other row: the
// data as it came.
Json projectSubcontractReceiptProgress(const Json &data, const OfflineMutationRecord &row);

} // namespace korvane
