/*
 * Adds readable names to stock records that refer to products, warehouses, accounts or devices by
 * id, looking them up in lists the caller passes. Each record is taken by value and returned, so
 * the caller's own copy stays as it was. Some cards read a nested map such as `product`, others a
 * flat text such as `warehouseName`, and the choice between fillChosenMap and fillChosenText
 * follows that.
 */
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"

#include <QStringList>

namespace korvane {

namespace {

const QStringList kProductCode{QStringLiteral("productCode"), QStringLiteral("code")};
const QStringList kProductName{QStringLiteral("productName"), QStringLiteral("name")};
const QStringList kName{QStringLiteral("name")};
const QStringList kAccountName{QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")};

// Shared by material usages and quality inspections, so both get a product map with the same two
// keys.
void fillProduct(Json &record, const std::vector<Json> &products)
{
    fillChosenMap(record, "product", "productId", products, {{"code", kProductCode}, {"name", kProductName}});
}

} // namespace

Json materialUsageShown(Json usage, const std::vector<Json> &products, const std::vector<Json> &warehouses)
{
    fillProduct(usage, products);
    fillChosenMap(usage, "warehouse", "warehouseId", warehouses, {{"name", kName}});
    return usage;
}

// Both warehouses come from the same list, but each is looked up through its own id key.
Json subcontractShown(Json record, JsonRows accounts, const std::vector<Json> &warehouses)
{
    fillChosenMap(record, "supplier", "supplierAccountId", accounts, {{"name", kAccountName}});
    fillChosenMap(record, "sourceWarehouse", "sourceWarehouseId", warehouses, {{"name", kName}});
    fillChosenMap(record, "targetWarehouse", "targetWarehouseId", warehouses, {{"name", kName}});
    return record;
}

Json qualityShown(Json inspection, const std::vector<Json> &products)
{
    fillProduct(inspection, products);
    return inspection;
}

Json routeShown(Json route, const std::vector<Json> &warehouses)
{
    fillChosenText(route, "warehouseName", "warehouseId", warehouses, kName);
    // Only an object can take a new key, so that is tested first. A count the record already has
    // wins; otherwise three stops give a stopCount of 3.
    if (route.is_object() && !chosenPresent(route, "stopCount") && jsonMember(route, "stops").is_array())
        route["stopCount"] = route["stops"].size();
    return route;
}

Json fieldServiceShown(Json job, JsonRows accounts)
{
    fillChosenText(job, "accountName", "accountId", accounts, kAccountName);
    return job;
}

Json handheldDeviceShown(Json device, const std::vector<Json> &warehouses)
{
    // Both calls write the same key, so their order sets the precedence: `warehouseId` matters
    // only when the default warehouse gave no name.
    fillChosenText(device, "warehouseName", "defaultWarehouseId", warehouses, kName);
    fillChosenText(device, "warehouseName", "warehouseId", warehouses, kName);
    return device;
}

Json handheldSessionShown(Json session, const std::vector<Json> &warehouses, const std::vector<Json> &devices)
{
    fillChosenText(session, "warehouseName", "warehouseId", warehouses, kName);
    fillChosenText(session, "deviceName", "deviceId", devices, kName);
    return session;
}

Json stockMovementShown(Json movement, const std::vector<Json> &products, const std::vector<Json> &warehouses)
{
    fillChosenText(movement, "productName", "productId", products, kProductName);
    fillChosenText(movement, "warehouseName", "warehouseId", warehouses, kName);
    return movement;
}

} // namespace korvane
