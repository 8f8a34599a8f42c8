/*
 * Fills the lists of the production, logistics, field service and handheld screens from the
 * current company's endpoints. The loaders share one path: check a read right, build the company
 * path and query, then hand both to the core's list reader with the list to fill and its loading
 * flag. They return no value, so callers see the outcome through those observable fields. The
 * constructor registers the loaders with the core, and the company's data is cleared as one group.
 * The tab check stands apart, working from its arguments alone.
 */
#include "cli/panelCli/panelStockFamily.h"

#include "cli/panelCli/stockModules.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/moduleRegistration.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

namespace korvane {

namespace {

using ListFailure = WorkspaceCore::ListFailure;
using CoreRead = WorkspaceCore::CoreRead;

// Shared by the work order and shift loaders, so both lists open or stay shut under the same
// right.
const QString kWorkOrderRead = QStringLiteral("production.workorder.read");

} // namespace

// The base is built first, so the core is already bound when the loaders are registered against
// this object.
StockFamily::StockFamily(WorkspaceCore &core) : WorkspaceFamily(core) { registerModuleLoaders(); }

StockFamily::~StockFamily() = default;

void StockFamily::clearCompanyData()
{
    // The fields are named by hand: a new company list or flag must be added here, or its rows
    // outlast a company change. The chosen stock tab is left out and keeps its value.
    resetFields({&productBoms, &productBomsLoading, &workOrders, &productionShifts, &materialUsages, &subcontracts,
                 &qualityInspections, &productionLoading, &materialUsagesLoading, &subcontractsLoading, &qualityLoading,
                 &logisticsRoutes, &logisticsLoading, &fieldServiceJobs, &fieldServiceLoading, &handheldDevices,
                 &handheldSessions, &handheldLoading});
    // A plain string, not an observable, so it is cleared on its own. Left set, it would still
    // name a company whose recipes were just emptied.
    productBomsLoadedKey.clear();
}

void StockFamily::registerModuleLoaders()
{
    // The stock area's list says which modules this family loads, and how.
    describeStockModules(ModuleLoaderAdder<StockFamily>{*this});
}

// Walks the same description as the family's loaders but with the row adder, so it needs no family
// or core. A module added to that description reaches both uses.
void registerStockModules() { describeStockModules(ModuleRowAdder{}); }

// An early return for a missing right leaves the list and flag untouched: rows already held stay.
QCoro::Task<void> StockFamily::loadWorkOrders(QString q, QString status)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kWorkOrderRead))
        co_return;
    // The path is built before the read suspends, so a company switched during the wait does not
    // change the address of this request.
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    // The reader gets pointers to this object's fields, so the family must live until the awaited
    // read ends. Work orders and shifts pass the same flag, which therefore cannot tell which of
    // the two is being read.
    co_await p.readListInto(path, std::move(query), &workOrders, "items", ListFailure::EmptyAndShow,
                            &productionLoading);
}

QCoro::Task<void> StockFamily::loadProductionShifts()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kWorkOrderRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders"), QStringLiteral("shifts")});
    // Shifts go out with an empty query, without the first-page values the other loaders send.
    co_await p.readListInto(path, QueryMap(), &productionShifts, "items", ListFailure::EmptyAndShow,
                            &productionLoading);
}

QCoro::Task<void> StockFamily::loadMaterialUsages(QString usageType, QString status)
{
    WorkspaceCore &p = core();
    // Usage has its own right, so a user may read work orders and still get no usage rows, or the
    // reverse.
    if (!p.hasPermission(QStringLiteral("production.usage.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("material-usages")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("usageType"), usageType);
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &materialUsages, "items", ListFailure::EmptyAndShow,
                            &materialUsagesLoading);
}

QCoro::Task<void> StockFamily::loadSubcontracts(QString q, QString status)
{
    WorkspaceCore &p = core();
    // The right belongs to procurement, not production, although the rows sit beside the
    // production lists.
    if (!p.hasPermission(QStringLiteral("procurement.subcontract.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("subcontracts")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &subcontracts, "items", ListFailure::EmptyAndShow,
                            &subcontractsLoading);
}

QCoro::Task<void> StockFamily::loadQualityInspections(QString status, QString inspectionType)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("quality.inspection.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("quality-inspections")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addGiven(query, QStringLiteral("inspectionType"), inspectionType);
    // Like usage and subcontracts, inspections have a flag of their own, so this read does not
    // show as loading on the other lists.
    co_await p.readListInto(path, std::move(query), &qualityInspections, "items", ListFailure::EmptyAndShow,
                            &qualityLoading);
}

QCoro::Task<void> StockFamily::loadLogisticsRoutes(QString status)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("logistics.route.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("logistics"), QStringLiteral("routes")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &logisticsRoutes, "items", ListFailure::EmptyAndShow,
                            &logisticsLoading);
}

QCoro::Task<void> StockFamily::loadFieldServiceJobs(QString status, QString priority)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("field_service.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("field-service"), QStringLiteral("jobs")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addGiven(query, QStringLiteral("priority"), priority);
    co_await p.readListInto(path, std::move(query), &fieldServiceJobs, "items", ListFailure::EmptyAndShow,
                            &fieldServiceLoading);
}

QCoro::Task<void> StockFamily::loadHandheldDevices()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("handheld.read")))
        co_return;
    // Devices and sessions share one right and one flag but fill separate lists, so each can be
    // read again without replacing the other's rows.
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("handheld"), QStringLiteral("devices")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &handheldDevices, "items", ListFailure::EmptyAndShow,
                            &handheldLoading);
}

QCoro::Task<void> StockFamily::loadHandheldSessions()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("handheld.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("handheld"), QStringLiteral("sessions")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &handheldSessions, "items", ListFailure::EmptyAndShow,
                            &handheldLoading);
}

// Keeps a requested tab only when its rights are held, else picks a fallback. For example,
// "recipes" with product read but no recipe read gives "products", while "movements" without stock
// read gives "products" or, lacking product read too, "balances".
QString StockFamily::checkedStockTab(const QString &tab, bool productRead, bool stockRead, bool bomRead)
{
    if (tab == QLatin1String("products") && productRead)
        return tab;
    // Recipes need both rights, since they are shown per product; the recipe right alone falls
    // through.
    if (tab == QLatin1String("recipes") && productRead && bomRead)
        return tab;
    if ((tab == QLatin1String("balances") || tab == QLatin1String("movements")) && stockRead)
        return tab;
    // Unknown or empty names end here too. With no rights at all the answer is still "balances",
    // so a caller must not take the result as proof of the stock right.
    return productRead ? QStringLiteral("products") : QStringLiteral("balances");
}

} // namespace korvane
