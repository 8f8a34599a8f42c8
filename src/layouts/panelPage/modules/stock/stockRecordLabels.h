#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The stock area's records as their cards show them. A record just created comes back from the
// server (or waits in the outbox) as it was sent: it names the product, warehouse, account or
// device chosen by id alone. Each function here adds the name the card reads from the lists the
// workspace holds, and leaves alone whatever the record says itself.

#include "core/json.h"
#include "core/rowStore.h"

#include <vector>

namespace korvane {

// `product` {code, name} and `warehouse` {name} of a material usage.
Json materialUsageShown(Json usage, const std::vector<Json> &products, const std::vector<Json> &warehouses);
// `supplier` {name} from `supplierAccountId`, `sourceWarehouse` and `targetWarehouse` {name}.
Json subcontractShown(Json record, JsonRows accounts, const std::vector<Json> &warehouses);
// `product` {code, name} of a quality inspection.
Json qualityShown(Json inspection, const std::vector<Json> &products);
// `warehouseName`, and `stopCount` from the stops the route was made with.
Json routeShown(Json route, const std::vector<Json> &warehouses);
// `accountName` of a field-service job.
Json fieldServiceShown(Json job, JsonRows accounts);
// `warehouseName` of a terminal, from `defaultWarehouseId` (or `warehouseId`).
Json handheldDeviceShown(Json device, const std::vector<Json> &warehouses);
// `warehouseName` and `deviceName` of a scan session.
Json handheldSessionShown(Json session, const std::vector<Json> &warehouses, const std::vector<Json> &devices);
// `productName` and `warehouseName` of a stock movement.
Json stockMovementShown(Json movement, const std::vector<Json> &products, const std::vector<Json> &warehouses);

} // namespace korvane
